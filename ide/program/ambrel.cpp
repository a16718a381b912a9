// The environment's program: the runtime started with the command line,
// the start procedure MAIN called with the first argument (nil without
// one), and the process ended with the error level.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ide/ambrelide.h"
#include "runtime/program.h"
#include "runtime/value.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::vector<std::string> args = xb::runtimeInit(__argc, __argv);
  xb::runProgram([&] { xb::fn::MAIN(args.empty() ? xb::Value() : xb::Value(args.front())); });
  return xb::runtimeExit();
}
