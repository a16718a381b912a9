// xbeval: evaluates expressions, one a line, from the files named on the
// command line or from standard input, and prints one line for each:
//
//   VALTYPE<TAB>value
//
// numbers as STR() gives them, strings raw (escaped as the reference data
// escapes them), dates as DTOS(), .T./.F., NIL; arrays as {a, b} (numbers
// trimmed, strings quoted, dates as 0dYYYYMMDD), blocks as {|| ... },
// objects as OBJECT <class name>. An error, alone on its line, as
// "ERROR <gencode> <subcode> <description>" (a BREAK as "BREAK <value>").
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

// A value inside an array (and a block or object anywhere).
std::string element(const Value& v) {
  switch (v.type()) {
    case Type::Number: {
      std::string s = call("STR", v).asString();
      return s.substr(std::min(s.find_first_not_of(' '), s.size()));
    }
    case Type::String: return "\"" + escapeText(v.asString()) + "\"";
    case Type::Date: return v.asDate() == 0 ? "0d00000000" : "0d" + call("DTOS", v).asString();
    case Type::Array: {
      std::string s = "{";
      const auto& items = v.asArray()->items;
      for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + element(items[i]);
      return s + "}";
    }
    case Type::Block: return "{|| ... }";
    case Type::Object: return "OBJECT " + v.asObject()->className();
    default: return valueText(v);
  }
}

std::string render(const Value& v) {
  std::string text;
  switch (v.type()) {
    case Type::Number: text = call("STR", v).asString(); break;
    case Type::String: text = escapeText(v.asString()); break;
    case Type::Date: text = call("DTOS", v).asString(); break;
    default: text = element(v); break;
  }
  return std::string(1, v.valType()) + "\t" + text;
}

std::string failure(const Value& broken) {
  if (auto* e = dynamic_cast<ErrorObject*>(broken.asObject()))
    return "ERROR " + std::to_string(e->GenCode.asInt()) + " " + std::to_string(e->SubCode.asInt()) + " " +
           e->Description.asString();
  return "BREAK " + element(broken);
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
