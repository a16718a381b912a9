// What the fuzz targets share: a scratch folder made once per process and
// made the current directory, the function table with every function that
// reaches outside the process replaced, a guarded way to run runtime code,
// and the reset of the runtime's state between inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/functions.h"

namespace fuzz {

// Prepares the process once: makes the scratch folder, enters it and
// replaces the outside-reaching functions. Every target calls it first.
void setUp();

// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Writes a file in the scratch folder.
void writeFile(const std::string& name, std::string_view bytes);
// The bytes of a table kept with the fuzz targets (tests/fuzz/tables/).
std::string table(const std::string& name);

// Runs a step of runtime code: a runtime error or BREAK ends the step, not
// the input (the error block is one that breaks). Answers false when it
// did not complete.
bool attempt(const std::function<void()>& step);

// Calls one of the replaced functions as it was before the replacement: the
// harness itself opens tables and indexes, the inputs cannot.
xb::Value realArgs(const char* name, xb::Args& args);
template <class... A>
xb::Value real(const char* name, A&&... a) {
  xb::ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  xb::Args args = pack.args();
  return realArgs(name, args);
}

// Closes every work area, releases every variable and restores the
// settings and the error block: the state the next input starts from.
void reset();

}  // namespace fuzz
