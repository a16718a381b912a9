// Every case of the reference runtime's Get data (get/get.tsv): a fresh Get
// on a PRIVATE xVar, driven through the case's operations, with every state
// column compared after every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/get.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "runtime/set.h"
#include "runtime/valuetext.h"

using namespace xb;

namespace {

// Columns after `op`, in the file's order.
const char* const kStateColumns[] = {"buffer", "pos",      "changed", "rejected", "typeOut",
                                     "clear",  "hasFocus", "badDate", "decPos",   "value"};
// Fields 0, 2, 3, 4 and 6 of a row hold the case id, init, picture, date format and operation; the
// state columns start at field 7, so a valid row has 7 + 10 = 17 fields.
constexpr size_t kFirstState = 7;

struct Step {
  int line = 0;
  std::string op;
  std::vector<std::string> state;  // kStateColumns
};

struct Case {
  std::string id, init, picture, dateFormat;
  std::vector<Step> steps;
};

// The loop runs to i == s.size() so the last field is always pushed: "a\t\tb" gives three fields
// with an empty middle one, which keeps column positions fixed, and an empty line gives one empty
// field.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// A missing file reads no lines and yields no cases, which the test then reports through its
// ASSERT on an empty list.
std::vector<Case> loadCases(const std::string& path) {
  std::vector<Case> cases;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (++n == 1) continue;  // the header
    std::vector<std::string> f = split(line, '\t');
    if (f.size() != kFirstState + std::size(kStateColumns)) {
      ADD_FAILURE() << path << ":" << n << ": " << f.size() << " columns";
      continue;
    }
    // Only a change of id from the row before starts a case, so a case's rows must be adjacent;
    // its init, picture and date format come from its first row.
    if (cases.empty() || cases.back().id != f[0]) cases.push_back(Case{f[0], f[2], f[3], f[4], {}});
    cases.back().steps.push_back(Step{n, f[6], std::vector<std::string>(f.begin() + kFirstState, f.end())});
  }
  return cases;
}

// A quoted text of the file ("..." with the common escapes).
std::string quoted(const std::string& s) {
  // The quotes are stripped only when both ends have one; otherwise the whole text is unescaped as
  // it stands.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return unescapeText(s.substr(1, s.size() - 2));
  return unescapeText(s);
}

std::string logical(const Value& v) { return v.asLogical() ? ".T." : ".F."; }

// The texts come out in kStateColumns order because the caller compares them to the expected state
// by index; a nil buffer shows as "NIL".
std::vector<std::string> stateOf(const Value& get, const Value& var) {
  Get& g = static_cast<Get&>(*get.asObject());
  return {g.buffer.isNil() ? "NIL" : valueText(g.buffer),
          std::to_string(g.pos.asInt()),
          logical(g.changed),
          logical(g.rejected),
          logical(g.typeOut),
          logical(g.clear),
          logical(g.hasFocus),
          logical(g.badDate),
          std::to_string(g.decPos.asInt()),
          valueText(var)};
}

// Runs one operation of the `op` column; false when the test does not know
// it. `result` gets the text of unTransform's answer.
bool runOp(const Value& get, const std::string& op, std::string& result) {
  // argOf drops the head and the last character, assuming a closing parenthesis: "Insert(a)" gives
  // "a".
  auto argOf = [&](const std::string& head) { return op.substr(head.size(), op.size() - head.size() - 1); };
  auto starts = [&](const char* head) { return op.rfind(head, 0) == 0; };
  if (op == "SET(_SET_INSERT,.T.)" || op == "SET(_SET_INSERT,.F.)") {
    setPut(SET_INSERT, op.find(".T.") != std::string::npos);
  } else if (starts("Insert(") || starts("OverStrike(")) {
    std::string head = starts("Insert(") ? "Insert(" : "OverStrike(";
    // The message name is the head without its parenthesis, "Insert" or "OverStrike".
    send(get, head.substr(0, head.size() - 1), Value(unescapeText(argOf(head))));
  } else if (starts("buffer:=")) {
    // 8 and 5 are the lengths of "buffer:=" and "pos:=".
    send(get, "_buffer", Value(quoted(op.substr(8))));
  } else if (starts("pos:=")) {
    send(get, "_pos", Value(static_cast<int64_t>(std::stoll(op.substr(5)))));
  } else if (starts("VarPut(")) {
    // The argument is evaluated as a macro, so the row can pass a value of any type.
    send(get, "VarPut", macroEval(argOf("VarPut(")));
  } else if (starts("unTransform=")) {
    result = valueText(send(get, "unTransform"));
  } else if (op.find_first_of("(:= ") == std::string::npos) {
    send(get, op);
  } else {
    return false;
  }
  return true;
}

// Where the project differs from the reference on purpose: case id and
// column, with the reason.
struct Known {
  const char* caseId;
  const char* column;
  const char* reason;
};
const Known kKnownDifferences[] = {
    {"n42", "value",
     "a template without integer places (\".99\"): the reference assigns \".7 \" as 0.7, one decimal fewer "
     "than the template; the value is the same, and we give it the template's two decimals (0.70) as the "
     "reference does for every other numeric template (\"1234.6 \" gives 1234.60)"},
};

// A difference is excused only when both the case id and the column match an entry.
const Known* known(const std::string& caseId, const char* column) {
  for (const Known& k : kKnownDifferences)
    if (caseId == k.caseId && std::string(column) == k.column) return &k;
  return nullptr;
}

std::string fixturesDir() {
  const char* dir = std::getenv("XB_FIXTURES");
  return dir ? dir : "../shared/fixtures";
}

}  // namespace

TEST(GetFixture, EveryStepMatchesTheReference) {
  std::vector<Case> cases = loadCases(fixturesDir() + "/get/get.tsv");
  ASSERT_FALSE(cases.empty()) << "no cases in " << fixturesDir() << "/get/get.tsv";
  int steps = 0, good = 0, listed = 0;
  for (const Case& c : cases) {
    // Each case starts from reset settings with insert off, epoch 1900 and its own date format, so
    // nothing carries over from the case before.
    setResetAll();
    setPut(SET_INSERT, false);
    setPut(SET_EPOCH, 1900);
    setPut(SET_DATEFORMAT, Value(c.dateFormat));
    PrivateScope scope;
    memvarPrivate("xVar") = macroEval(c.init);
    // With no argument the block answers xVar, with one it assigns it; it looks the variable up by
    // name on each call.
    Value blk = block([](Args& a) -> Value {
      Value* v = memvarFind("xVar");
      if (a.count() == 0) return *v;
      return *v = a[1];
    });
    Value picture = c.picture == "NIL" ? Value() : Value(quoted(c.picture));
    Value get = Value(make<Get>());
    for (const Step& s : c.steps) {
      ++steps;
      std::string result;
      if (s.op == "GetNew") {
        send(get, "New", 1, 1, blk, "xVar", picture);
      } else if (!runOp(get, s.op, result)) {
        ADD_FAILURE() << "line " << s.line << ": unknown operation " << s.op;
        // An unknown operation skips the state check for that step.
        continue;
      }
      std::vector<std::string> got = stateOf(get, *memvarFind("xVar"));
      std::string diff;
      bool stepListed = false;
      for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == s.state[i]) continue;
        // A listed difference is printed and counted rather than failed, and the step then does
        // not count as good even when no other column differs.
        if (const Known* k = known(c.id, kStateColumns[i])) {
          std::printf("line %d: %s %s %s: want %s, got %s (listed: %s)\n", s.line, c.id.c_str(), s.op.c_str(),
                      kStateColumns[i], s.state[i].c_str(), got[i].c_str(), k->reason);
          ++listed;
          stepListed = true;
          continue;
        }
        diff += std::string("\n  ") + kStateColumns[i] + ": want " + s.state[i] + ", got " + got[i];
      }
      // 12 is the length of "unTransform="; the expected answer is the rest of the operation text.
      if (s.op.rfind("unTransform=", 0) == 0 && result != s.op.substr(12))
        diff += "\n  unTransform: want " + s.op.substr(12) + ", got " + result;
      if (!diff.empty())
        ADD_FAILURE() << "line " << s.line << ": " << c.id << " step " << s.op << diff;
      else if (!stepListed)
        ++good;
    }
  }
  // Settings are reset once more so later tests do not inherit the last case's date format or
  // epoch.
  setResetAll();
  std::printf("get fixture: %d of %d steps match (%d differences listed)\n", good, steps, listed);
}
