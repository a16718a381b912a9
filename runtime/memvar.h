// PUBLIC and PRIVATE variables (memvars), found by name, case-insensitive.
//
// A PRIVATE hides a variable of the same name while the scope that
// declared it is alive (PrivateScope); a PUBLIC lives until it is released
// or the program ends. The variable a name finds is the most recent
// declaration still alive.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace xb {

// The visible variable of that name, or null when none is declared.
Value* memvarFind(std::string_view name);

// PUBLIC name: declares a public variable, which starts as .F. When a
// variable of that name is already visible the declaration changes nothing
// and answers that variable, as the language does.
Value& memvarPublic(std::string_view name);

// PRIVATE name: declares a private variable at the current scope; it starts
// as nil and hides any variable of that name until the scope ends.
// Declaring it again in the same scope resets it to nil.
Value& memvarPrivate(std::string_view name);

// RELEASE name: the visible variable of that name becomes nil (it stays
// declared until its scope ends, as the language does). Answers false when
// no variable of that name is visible.
bool memvarRelease(std::string_view name);

// Privates declared while a PrivateScope is alive end with it, and the
// variables they hid are visible again. Procedures (and anything that runs
// class or application code declaring privates) open one on entry, and so
// does every call of a compiled block.
class PrivateScope {
public:
  PrivateScope() noexcept;
  ~PrivateScope();
  PrivateScope(const PrivateScope&) = delete;
  PrivateScope& operator=(const PrivateScope&) = delete;

private:
  size_t mark_;
};

enum class MemvarScope : uint8_t { Public, Private };

struct MemvarEntry {
  std::string name;  // upper case
  MemvarScope scope;
  Value* value;
  bool visible;  // false when a later private of the same name hides it
};

// Every declared variable: publics in order of declaration, then privates
// from the oldest to the newest.
std::vector<MemvarEntry> memvarList();

// Removes every variable (the program's end, and tests).
void memvarClearAll();

}  // namespace xb
