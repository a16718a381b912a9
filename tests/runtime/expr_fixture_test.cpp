// Every row of the reference runtime's expression data (expr/values.tsv
// and expr/values-2.tsv), evaluated through the macro operator as the generator did it and
// compared column by column: VALTYPE, the value, STR() and its length, and
// the number's kind, width and decimals or the error's details.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "runtime/set.h"
#include "runtime/valuetext.h"

using namespace xb;

namespace {

// The generator's user-defined function, which TYPE() reports as "UI".
Value fxUdf(Args&) { return Value("udf"); }
const FunctionRegistrar kFxUdf("FXUDF", &fxUdf, FnKind::User);

struct Row {
  int line = 0;
  std::string expr, settings, valtype, value, str, strlen, detail;
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

std::vector<Row> loadRows(const std::string& path) {
  std::vector<Row> rows;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (++n == 1) continue;  // the header
    std::vector<std::string> f = split(line, '\t');
    if (f.size() != 7) {
      ADD_FAILURE() << path << ":" << n << ": " << f.size() << " columns";
      continue;
    }
    rows.push_back(Row{n, unescapeText(f[0]), f[1], f[2], f[3], f[4], f[5], f[6]});
  }
  return rows;
}

// The PRIVATE variables the expressions use, for the life of the object.
class Variables {
public:
  Variables() {
    auto put = [](const char* name, Value v) { memvarPrivate(name) = std::move(v); };
    put("nOne", 1);
    put("nTwo", 2);
    put("nThree", 3);
    put("nFour", 4);
    put("nTen", 10);
    // Compiled from their literals, so that they carry the literals' decimals.
    put("nHalf", macroEval("0.5"));
    put("nNeg", macroEval("-7"));
    put("nPi", macroEval("3.14159"));
    put("nBig", macroEval("1234567.891"));
    put("cAbc", "abc");
    put("cHello", "Hello World");
    put("cSp", "  padded  ");
    put("cEmpty", "");
    put("dD", Value::date(julianFromYMD(2024, 2, 29)));
    put("dE", Value::date(0));
    put("dX", Value::date(julianFromYMD(1999, 12, 31)));
    put("lT", true);
    put("lF", false);
    put("xNil", Value());
    put("aA", macroEval("{1, \"two\", {3}}"));
    put("bAdd", macroBlock("{|a, b| a + b}"));
    put("nScratch", 0);
    put("aScratch", Value::array(size_t{0}));
    put("cScratch", "");
    put("dScratch", Value::date(0));
    put("cMemo",
        "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. How vexingly "
        "quick daft zebras jump!\r\nSecond paragraph: a line that is long enough to wrap at the default width "
        "of seventy-nine columns, and then some more words to fill a third line.\r\n\r\n"
        "Supercalifragilisticexpialidocious-antidisestablishmentarianism-floccinaucinihilipilification-word "
        "end.");
  }

private:
  PrivateScope scope_;
};

// The settings column: the settings it names at their defaults, then the
// ones the row changes. Other settings (SET EPOCH) carry over from the rows
// before, as they did for the generator. Answers false for a setting the
// test does not know.
bool applySettings(const std::string& settings, std::string& why) {
  setPut(SET_EXACT, false);
  setPut(SET_FIXED, false);
  setPut(SET_DECIMALS, 2);
  setPut(SET_DATEFORMAT, "mm/dd/yy");
  if (settings == "-") return true;
  for (const std::string& item : split(settings, ';')) {
    size_t eq = item.find('=');
    std::string key = item.substr(0, eq), val = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (key == "EXACT" && val == "ON") {
      setPut(SET_EXACT, true);
    } else if (key == "FIXED" && val == "ON") {
      setPut(SET_FIXED, true);
    } else if (key == "DECIMALS") {
      setPut(SET_DECIMALS, std::atoi(val.c_str()));
    } else if (key == "DATEFORMAT") {
      setPut(SET_DATEFORMAT, val);
    } else if (key == "CENTURY" && val == "ON") {
      // SET CENTURY ON is the four-digit year of the format the row gives.
      if (upper(settings).find("YYYY") == std::string::npos) {
        why = "CENTURY=ON without a four-digit year in the date format";
        return false;
      }
    } else {
      why = "unknown setting " + item;
      return false;
    }
  }
  return true;
}

std::string numberText(double d) {
  if (std::isnan(d)) return std::signbit(d) ? "-nan" : "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

struct Outcome {
  std::string valtype, value, str, strlen, detail;
};

// Evaluates as the generator did: &(expr) in a sequence whose error block
// breaks out with the error. Rendering runs inside it too.
Outcome evaluate(const std::string& expr) {
  Outcome o;
  Value old = setErrorBlock(block([](Args& a) -> Value { doBreak(a[1]); }));
  try {
    Value v = macroEval(expr);
    o.valtype = std::string(1, v.valType());
    o.value = valueText(v);
    if (v.isNumber()) {
      o.str = call("STR", v).asString();
      o.strlen = std::to_string(o.str.size());
      o.str = escapeText(o.str);
      std::string shown = v.numKind() == NumKind::Double ? numberText(v.asDouble()) : std::to_string(v.asInt());
      o.detail = std::string(v.numKind() == NumKind::Double ? "double " : "int ") + std::to_string(v.width()) + " " +
                 std::to_string(v.decimals()) + " " + shown;
    }
  } catch (BreakException& b) {
    o = Outcome{};
    o.valtype = "-";
    if (auto* e = dynamic_cast<ErrorObject*>(b.value.asObject())) {
      o.value = "ERROR " + std::to_string(e->GenCode.asInt()) + " " + std::to_string(e->SubCode.asInt()) + " " +
                e->Description.asString();
      o.detail = "subsystem=" + e->SubSystem.asString() + " operation=" + e->Operation.asString() +
                 " args=" + valueText(e->Args);
    } else {
      o.value = "BREAK " + valueText(b.value);
    }
  }
  setErrorBlock(old);
  return o;
}

// The functions a row calls that nobody has registered: a mismatch they
// cause belongs to whoever writes them.
std::string missingFunctions(const std::string& expr) {
  std::string out;
  for (size_t i = 0; i < expr.size(); ++i) {
    if (!std::isalpha(static_cast<unsigned char>(expr[i])) && expr[i] != '_') continue;
    size_t j = i;
    while (j < expr.size() && (std::isalnum(static_cast<unsigned char>(expr[j])) || expr[j] == '_')) ++j;
    std::string name = expr.substr(i, j - i);
    if (j < expr.size() && expr[j] == '(' && (i == 0 || expr[i - 1] != '"') &&
        !FunctionTable::instance().find(name) && upper(name) != "IIF" && upper(name) != "IF" &&
        out.find(upper(name)) == std::string::npos)
      out += (out.empty() ? "" : ", ") + upper(name);
    i = j;
  }
  return out;
}

// Every row of one file of the data, with its settings and the variables
// (fresh at each @RESET).
void checkEveryRow(const char* file, size_t minRows) {
  const char* dir = std::getenv("XB_FIXTURES");
  ASSERT_NE(dir, nullptr) << "XB_FIXTURES must name the fixtures folder";
  std::vector<Row> rows = loadRows(std::string(dir) + "/expr/" + file);
  ASSERT_GE(rows.size(), minRows) << file;

  setResetAll();
  auto vars = std::make_unique<Variables>();
  int matched = 0;
  for (const Row& r : rows) {
    if (r.expr == "@RESET") {
      setResetAll();
      vars.reset();
      vars = std::make_unique<Variables>();
      ++matched;
      continue;
    }
    std::string why;
    if (!applySettings(r.settings, why)) {
      ADD_FAILURE() << file << " line " << r.line << ": " << r.expr << ": " << why;
      continue;
    }
    Outcome got = evaluate(r.expr);
    bool same = got.valtype == r.valtype && got.value == r.value && got.str == r.str && got.strlen == r.strlen &&
                got.detail == r.detail;
    matched += same;
    std::string missing = missingFunctions(r.expr);
    EXPECT_TRUE(same) << file << " line " << r.line << ": " << r.expr << "   [" << r.settings << "]"
                      << (missing.empty() ? "" : "   (unregistered: " + missing + ")") << "\n  want: " << r.valtype
                      << " | " << r.value << " | " << r.str << " | " << r.strlen << " | " << r.detail
                      << "\n  got:  " << got.valtype << " | " << got.value << " | " << got.str << " | " << got.strlen
                      << " | " << got.detail;
  }
  setResetAll();
  std::printf("%s: %d of %zu rows match\n", file, matched, rows.size());
}

TEST(ExprFixture, EveryRowMatchesTheReference) { checkEveryRow("values.tsv", 1000); }

// Compound assignment, ++/--, the character tests, DESCEND, very large
// numbers, SET() checks and MEMOLINE/MLCOUNT past the end of the text.
TEST(ExprFixture, EveryRowOfTheSecondSetMatchesTheReference) { checkEveryRow("values-2.tsv", 150); }

}  // namespace
