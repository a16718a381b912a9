/*
 * Keeps two registries of INIT and EXIT procedures keyed by upper-cased name, the process's error
 * level and a flag saying the EXIT procedures have run. runtimeInit runs each INIT procedure
 * through runProc, which gives it a call frame and turns an unhandled error or a BREAK into error
 * level 1. runProgram catches the QuitRequest that quit throws, so the order runtimeInit,
 * runProgram, runtimeExit lets a QUIT anywhere in the body still reach the EXIT procedures.
 */
#include "runtime/program.h"

#include <cstdio>

#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"

namespace xb {

namespace {
struct ProcList {
  std::vector<std::pair<std::string, Procedure>> procs;
  // A name registered again keeps its first place in the list and only takes the new procedure, so
  // the run order is the order of first registration.
  void add(std::string_view name, Procedure p) {
    std::string key = upper(name);
    for (auto& e : procs)
      if (e.first == key) {
        e.second = p;
        return;
      }
    procs.emplace_back(std::move(key), p);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : procs) out.push_back(e.first);
    return out;
  }
};

// Function-local statics exist by their first use, so registrars running in other files' static
// initialisers find the list ready whatever the order of those initialisers.
ProcList& inits() {
  static ProcList l;
  return l;
}
ProcList& exits() {
  static ProcList l;
  return l;
}

int g_errorLevel = 0;
bool g_exitsRun = false;

bool isRuntimeSwitch(std::string_view a) {
  return a.starts_with("//") || a.starts_with("--hb:") || a.starts_with("--HB:");
}

// Runs one procedure with its frame; reports what escapes it.
bool runProc(const std::string& name, Procedure p) {
  CallFrame frame(name);
  try {
    // A QuitRequest is not caught here: from an INIT procedure it leaves runtimeInit.
    p();
    return true;
  } catch (UnhandledError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (BreakException&) {
  }
  setErrorLevel(1);
  return false;
}
}  // namespace

void addInitProc(std::string_view name, Procedure p) { inits().add(name, p); }
void addExitProc(std::string_view name, Procedure p) { exits().add(name, p); }
std::vector<std::string> initProcNames() { return inits().names(); }
std::vector<std::string> exitProcNames() { return exits().names(); }

int errorLevel() noexcept { return g_errorLevel; }
void setErrorLevel(int level) noexcept { g_errorLevel = level; }

void quit() { throw QuitRequest{g_errorLevel}; }

std::vector<std::string> runtimeInit(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    if (!isRuntimeSwitch(argv[i])) args.emplace_back(argv[i]);
  // Cleared again so that a runtime started anew runs its EXIT procedures once more.
  g_exitsRun = false;
  memvarPublic("GETLIST") = Value::array(size_t{0});
  if (FunctionTable::instance().find("ERRORSYS")) call("ERRORSYS");
  for (auto& [name, p] : inits().procs) runProc(name, p);
  return args;
}

void runProgram(const std::function<void()>& body) {
  try {
    body();
  } catch (QuitRequest&) {
  } catch (UnhandledError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    setErrorLevel(1);
  } catch (BreakException&) {
    setErrorLevel(1);
  }
}

int runtimeExit() {
  if (!g_exitsRun) {
    g_exitsRun = true;
    // A QUIT inside an EXIT procedure ends that procedure only.
    for (auto& e : exits().procs) runProgram([&] { runProc(e.first, e.second); });
    if (FunctionTable::instance().find("DBCLOSEALL")) runProgram([] { call("DBCLOSEALL"); });
    memvarClearAll();
  }
  return g_errorLevel;
}

// ERRORLEVEL([nNew]) answers the level in force before the call.
XB_FUNC(ERRORLEVEL) {
  int old = g_errorLevel;
  // A missing or non-numeric argument leaves the level as it is.
  if (args.given(1) && args[1].isNumber()) g_errorLevel = static_cast<int>(args.ni(1));
  return old;
}

XB_FUNC(QUIT) { quit(); }

}  // namespace xb
