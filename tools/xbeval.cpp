// xbeval: evaluates expressions, one a line, from the files named on the
// command line or from standard input, and prints one line for each:
//
//   VALTYPE<TAB>value
//
// numbers as STR() gives them, strings raw (escaped as the reference data
// escapes them), dates as DTOS(), .T./.F., NIL, arrays and objects in a
// readable form; an error as "-<TAB>ERROR <gencode> <subcode> <description>".
// Blank lines are skipped. What a line does (a variable assigned, a table
// opened) stays for the next.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/program.h"
#include "runtime/valuetext.h"

using namespace xb;

namespace {

std::string render(const Value& v) {
  std::string text;
  switch (v.type()) {
    case Type::Number: text = call("STR", v).asString(); break;
    case Type::String: text = escapeText(v.asString()); break;
    case Type::Date: text = call("DTOS", v).asString(); break;
    case Type::Logical: text = v.asLogical() ? ".T." : ".F."; break;
    case Type::Nil: text = "NIL"; break;
    default: text = valueText(v); break;
  }
  return std::string(1, v.valType()) + "\t" + text;
}

std::string failure(const Value& broken) {
  if (auto* e = dynamic_cast<ErrorObject*>(broken.asObject()))
    return "-\tERROR " + std::to_string(e->GenCode.asInt()) + " " + std::to_string(e->SubCode.asInt()) + " " +
           e->Description.asString();
  return "-\tBREAK " + valueText(broken);
}

// One line's result; an error or BREAK, also one raised while rendering,
// ends only that line.
std::string evaluate(const std::string& expr) {
  Value old = setErrorBlock(block([](Args& a) -> Value { doBreak(a[1]); }));
  std::string out;
  try {
    out = render(macroEval(expr));
  } catch (BreakException& b) {
    out = failure(b.value);
  }
  setErrorBlock(old);
  return out;
}

void run(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::string out = evaluate(line) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes as they are: LF line ends out, and no end of input at a 0x1A byte.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::vector<std::string> files = runtimeInit(argc, argv);
  runProgram([&] {
    if (files.empty()) {
      run(std::cin);
      return;
    }
    for (const std::string& f : files) {
      std::ifstream in(f, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "xbeval: cannot read %s\n", f.c_str());
        setErrorLevel(2);
        continue;
      }
      run(in);
    }
  });
  return runtimeExit();
}
