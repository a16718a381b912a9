#include "tests/fuzz/support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "runtime/block.h"
#include "runtime/collect.h"
#include "runtime/error.h"
#include "runtime/memvar.h"
#include "runtime/set.h"

using namespace xb;

namespace fuzz {

namespace {

// Functions that create, write, delete, rename, read or run files or
// programs, read the environment, wait, or end the process. Inputs see them as
// functions that do nothing and answer NIL.
constexpr const char* kOutsideReaching[] = {
    "FOPEN",  "FCREATE",  "FCLOSE",    "FREAD",        "FWRITE",     "FSEEK",      "FILE",
    "FERASE", "FRENAME",  "DIRECTORY", "GETENV",       "MEMOREAD",   "MEMOWRIT",   "DBUSEAREA",
    "DBCREATE", "DBCREATEINDEX", "DBSETINDEX", "ORDLISTADD", "ORDCREATE", "DBREINDEX", "QUIT",
    "TONE",
};

Value harmless(Args&) { return Value(); }

std::map<std::string, NativeFn>& originals() {
  static std::map<std::string, NativeFn> m;
  return m;
}

std::filesystem::path& scratch() {
  static std::filesystem::path p;
  return p;
}

void removeScratch() {
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  std::filesystem::remove_all(scratch(), ec);
}

Value& breakingBlock() {
  static Value b = block([](Args& a) -> Value { doBreak(a[1]); });
  return b;
}

void makeScratch() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "xbfuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
  scratch() = tmpl;
  std::filesystem::current_path(scratch());
  std::atexit(removeScratch);
}

void replaceOutsideReaching() {
  FunctionTable& t = FunctionTable::instance();
  for (const char* name : kOutsideReaching) {
    const FunctionEntry* e = t.find(name);
    // A renamed function must not stay reachable by accident.
    if (!e || !e->fn) {
      std::fprintf(stderr, "fuzz: no function %s to replace\n", name);
      std::abort();
    }
    originals()[name] = e->fn;
    t.add(name, &harmless);
  }
}

}  // namespace

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  makeScratch();
  replaceOutsideReaching();
  setErrorBlock(breakingBlock());
}

void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(scratch() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string table(const std::string& name) {
  std::ifstream in(std::filesystem::path(XB_FUZZ_TABLES) / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the table " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool attempt(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const BreakException&) {
  } catch (const UnhandledError&) {
  } catch (const QuitRequest&) {
  }
  return false;
}

Value realArgs(const char* name, Args& args) { return detail::callNative(name, originals().at(name), args); }

void reset() {
  setErrorBlock(breakingBlock());
  // A table that fails to close is released all the same, so this ends.
  while (!attempt([] { call("DBCLOSEALL"); })) {
  }
  memvarClearAll();
  setResetAll();
  setErrorBlock(breakingBlock());
  // The cycles an input made go before the next one.
  collectGarbage();
}

}  // namespace fuzz
