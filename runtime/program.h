// The program's life: INIT procedures at start, EXIT procedures at the end,
// QUIT and the error level.
//
//   int main(int argc, char** argv) {
//     std::vector<std::string> args = xb::runtimeInit(argc, argv);
//     xb::runProgram([&] { xb::call("MAIN", args...); });
//     return xb::runtimeExit();
//   }
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

using Procedure = void (*)();

// Registers an INIT or EXIT procedure under its name; both run in the
// order of registration. Registering a name again replaces its procedure.
void addInitProc(std::string_view name, Procedure p);
void addExitProc(std::string_view name, Procedure p);
std::vector<std::string> initProcNames();
std::vector<std::string> exitProcNames();

// Starts the runtime: takes the runtime's own switches ("//hb:...",
// "--hb:...", "//...") out of the command line, declares the public
// GETLIST, installs the error handler (ERRORSYS, where the program has one)
// and runs the INIT procedures. Answers the program's arguments (argv[1]
// on, without the switches).
std::vector<std::string> runtimeInit(int argc, char** argv);

// Runs the program's body: a QUIT ends it; an error that no error block
// handles, or a BREAK outside any sequence, is written to the standard
// error output and sets the error level to 1.
void runProgram(const std::function<void()>& body);

// Ends the runtime: runs the EXIT procedures (once; an EXIT procedure that
// fails does not stop the others), closes the work areas and releases the
// variables. Answers the error level, the process's exit code.
int runtimeExit();

// ERRORLEVEL(): the code the process ends with (0 at start).
int errorLevel() noexcept;
void setErrorLevel(int level) noexcept;

// QUIT: ends the program with the current error level, running the EXIT
// procedures on the way out (throws QuitRequest).
[[noreturn]] void quit();

struct ProcRegistrar {
  ProcRegistrar(bool exit, const char* name, Procedure p) { exit ? addExitProc(name, p) : addInitProc(name, p); }
};

}  // namespace xb

// Defines an INIT or EXIT procedure; NAME is the procedure's name in the
// language, which need not be a C++ identifier:
//   XB_EXIT_PROC(ChmExit, "CHMEXIT$") { call("FREEHTMLDLL"); }
#define XB_INIT_PROC(ID, NAME)                                                           \
  static void xb_init_##ID();                                                            \
  [[maybe_unused]] static const ::xb::ProcRegistrar xb_initreg_##ID(false, NAME, &xb_init_##ID); \
  static void xb_init_##ID()
#define XB_EXIT_PROC(ID, NAME)                                                           \
  static void xb_exit_##ID();                                                            \
  [[maybe_unused]] static const ::xb::ProcRegistrar xb_exitreg_##ID(true, NAME, &xb_exit_##ID); \
  static void xb_exit_##ID()
