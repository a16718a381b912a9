// The macro compiler beyond the reference expression data: fields and
// aliases through a resolver, assignment, ++/-- and the compound
// assignments, arguments by
// reference, object data, blocks and their text, errors that retry or
// substitute, and texts too deep to compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/error.h"
#include "runtime/fields.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "runtime/valuetext.h"

using namespace xb;

namespace {

// Generations never repeat, even across resolvers (see runtime/fields.h).
uint64_t nextGeneration() {
  static uint64_t g = 0;
  return g += 1000000;
}

// Two work areas: 1 "CUST" (NAME, AGE) and 2 "ITEMS" (NAME, QTY).
class TwoAreas final : public FieldResolver {
public:
  struct Area {
    std::string alias;
    std::vector<std::string> names;
    std::vector<Value> values;
  };
  std::vector<Area> areas{{"CUST", {"NAME", "AGE"}, {Value("Smith"), Value(42)}},
                          {"ITEMS", {"NAME", "QTY"}, {Value("bolt"), Value(7)}}};
  int current = 1;
  uint64_t gen = nextGeneration();
  int finds = 0;

  FieldLookup find(const Value& area, std::string_view name, FieldRef& out) override {
    ++finds;
    int a = area.isNil() ? current : area.isNumber() ? static_cast<int>(area.asInt()) : byAlias(area.asString());
    if (a < 1 || a > static_cast<int>(areas.size())) return FieldLookup::NoAlias;
    const auto& names = areas[a - 1].names;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) {
        out = FieldRef{a, static_cast<int>(i)};
        return FieldLookup::Found;
      }
    return FieldLookup::NoField;
  }
  Value get(const FieldRef& f) override { return areas[f.area - 1].values[f.field]; }
  void put(const FieldRef& f, const Value& v) override { areas[f.area - 1].values[f.field] = v; }
  bool select(const Value& area, int& previous) override {
    int a = area.isNumber() ? static_cast<int>(area.asInt()) : byAlias(area.asString());
    if (a < 1 || a > static_cast<int>(areas.size())) return false;
    previous = current;
    current = a;
    ++gen;
    return true;
  }
  void restore(int previous) override {
    current = previous;
    ++gen;
  }
  uint64_t generation() const noexcept override { return gen; }

private:
  int byAlias(const std::string& s) {
    for (size_t i = 0; i < areas.size(); ++i)
      if (upper(s) == areas[i].alias) return static_cast<int>(i) + 1;
    return 0;
  }
};

// Evaluates with an error block that breaks out; an error reads
// "ERROR gencode subcode operation".
std::string run(std::string_view expr) {
  Value old = setErrorBlock(block([](Args& a) -> Value { doBreak(a[1]); }));
  std::string out;
  try {
    out = valueText(macroEval(expr));
  } catch (BreakException& b) {
    auto* e = dynamic_cast<ErrorObject*>(b.value.asObject());
    out = e ? "ERROR " + std::to_string(e->GenCode.asInt()) + " " + std::to_string(e->SubCode.asInt()) + " " +
                  e->Operation.asString()
            : "BREAK";
  }
  setErrorBlock(old);
  return out;
}

class MacroTest : public ::testing::Test {
protected:
  void SetUp() override { previous_ = setFieldResolver(&table_); }
  void TearDown() override { setFieldResolver(previous_); }

  TwoAreas table_;
  FieldResolver* previous_ = nullptr;
  PrivateScope scope_;
};

TEST_F(MacroTest, Expressions) {
  memvarPrivate("nX") = 5;
  memvarPrivate("aArr") = Value::array({1, 2, 3});
  memvarPrivate("cAlias") = "items";
  memvarPrivate("NAME") = "memvar";
  struct Case {
    const char* expr;
    const char* want;
  } cases[] = {
      // fields before memvars; M-> and MEMVAR-> reach the memvar
      {"NAME", "\"Smith\""},
      {"M->NAME", "\"memvar\""},
      {"MEMVAR->NAME", "\"memvar\""},
      {"FIELD->AGE + 1", "43"},
      {"CUST->NAME", "\"Smith\""},
      {"items->NAME", "\"bolt\""},
      {"(cAlias)->QTY", "7"},
      {"2->QTY", "7"},
      {"ITEMS->(NAME + Str(QTY, 2))", "\"bolt 7\""},
      {"(cAlias)->(QTY * 2)", "14"},
      {"NAME", "\"Smith\""},  // the area is current again after ->( )
      {"NOPE->NAME", "ERROR 15 1002 NOPE"},
      {"FIELD->NOPE", "ERROR 14 1003 NOPE"},
      {"ITEMS->AGE", "ERROR 14 1003 AGE"},
      {"NOPE->(1)", "ERROR 15 1002 NOPE"},
      // assignment and ++/-- on memvars, fields, elements
      {"nX++", "5"},
      {"nX", "6"},
      {"++nX", "7"},
      {"nX--", "7"},
      {"--nX", "5"},
      {"AGE++", "42"},
      {"AGE", "43"},
      {"ITEMS->QTY := 9", "9"},
      {"ITEMS->QTY", "9"},
      {"aArr[2]++", "2"},
      {"aArr", "{1, 3, 3}"},
      {"aArr[3] := 'x'", "\"x\""},
      {"aArr[4] := 1", "ERROR 2 1133 array assign"},
      {"1 := 2", "ERROR 7 1449 &"},
      {"nX + 1 := 2", "ERROR 7 1449 &"},
      {"nX++ ++", "ERROR 7 1449 &"},
      {"\"a\"++", "ERROR 7 1449 &"},
      {"lNo := .T.", ".T."},  // an undeclared name becomes a PRIVATE
      {"lNo", ".T."},
      // precedence
      {"2+3*4", "14"},
      {"-2^2", "4.00"},
      {"2^3^2", "64.00"},
      {"!1 = 2", ".T."},  // .NOT. takes the whole comparison
      {".NOT. .F. .AND. .F.", ".F."},
      {"(1, 2, 3)", "3"},
      {"1 < 2 == .T.", ".T."},
      {"\"ab  \" - \"cd\"", "\"abcd  \""},
      {"\"a\" + \"b\" + 1", "ERROR 1 1081 +"},
      {"1 + 2 + \"a\"", "ERROR 1 1081 +"},
      {"\"x\" + \"y\" + \"z\" + \"w\"", "\"xyzw\""},
      // .AND. / .OR. stop once the left side decides; otherwise the right
      // side is the answer, of whatever type; a left side that is not
      // logical is an error; a logical constant on the right is worked out
      // when compiling
      {".F. .AND. undefvar", ".F."},
      {".T. .OR. undefvar", ".T."},
      {"1 .AND. nX > 0", "ERROR 1 1066 conditional"},
      {"NIL .OR. .F.", "NIL"},
      {"undefvar .OR. 1 < 2", ".T."},
      {".F. .OR. 2", "2"},
      {".T. .AND. 'x'", "\"x\""},
      // blocks: own parameters only; PCOUNT of the block
      {"Eval({|a| a + nX}, 1)", "6"},
      {"Eval({|a, b| {|| a}}, 1):eval()", "ERROR 14 1003 A"},
      {"Eval({|| PCount()})", "0"},
      {"{|a, a| a}", "ERROR 7 1449 &"},
      {"Eval({||})", "NIL"},
      {"Upper(\"a\",)", "\"A\""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.want) << c.expr;
}

// A compound assignment to a bare name is one to the variable, even where
// a field of that name exists; FIELD->, aliases, elements at any depth,
// object data and block parameters take it as their own.
TEST_F(MacroTest, CompoundAssignment) {
  memvarPrivate("NAME") = "memvar";
  memvarPrivate("aDeep") = macroEval("{1, {2, {3, 4}}}");
  memvarPrivate("oErr") = Value(make<ErrorObject>());
  struct Case {
    const char* expr;
    const char* want;
  } cases[] = {
      {"NAME += '!'", "\"memvar!\""},
      {"CUST->NAME", "\"Smith\""},
      {"AGE += 1", "ERROR 14 1003 AGE"},
      {"AGE *= 1000", "ERROR 14 1003 AGE"},
      {"AGE", "42"},
      {"FIELD->AGE += 1", "43"},
      {"ITEMS->QTY **= 2", "49.00"},
      {"ITEMS->QTY", "49.00"},
      {"aDeep[2][2][1] += 10", "13"},
      {"aDeep[2, 2, 2] ^= 2", "16.00"},
      {"aDeep", "{1, {2, {13, 16.00}}}"},
      {"aDeep[2][3] += 1", "ERROR 2 1132 array access"},
      {"aDeep[1][1] += 1", "ERROR 1 1068 array access"},
      {"(oErr:Cargo := 2, oErr:Cargo *= 21)", "42"},
      {"Eval({|a, b| a -= b, a}, 10, 4)", "6"},
      {"Eval({|a| {|| a += 1}}, 1)", "{|| a += 1}"},
      {"(nNew := 1, nNew+=1, nNew-=5)", "-3"},
      {"nMissing += 1", "ERROR 14 1003 NMISSING"},
      {"1 += 2", "ERROR 7 1449 &"},
      {"aDeep[1] + 1 -= 2", "ERROR 7 1449 &"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.want) << c.expr;
}

// Operands that are only joined into text (the terms of +, the argument of
// UPPER and LOWER) and UPPER, LOWER, DTOS and STR within them make their
// text without intermediate values: results, kinds and errors stay those
// of the operators and functions.
TEST_F(MacroTest, JoinedTextMatchesTheOperatorsAndFunctions) {
  memvarPrivate("mMemo") = Value::memo("Memo text");
  memvarPrivate("dBorn") = Value::date(julianFromYMD(1980, 5, 17));
  memvarPrivate("cRef") = "abc";
  memvarPrivate("dNone") = Value::date(0);
  struct Case {
    const char* expr;
    const char* want;
  } cases[] = {
      {"UPPER(NAME) + LOWER(ITEMS->NAME) + DTOS(dBorn) + STR(AGE, 4)", "\"SMITHbolt19800517  42\""},
      {"UPPER(NAME)", "\"SMITH\""},
      {"STR(AGE) + '|' + DTOS(dNone) + '|'", "\"        42|        |\""},
      {"STR(AGE, 5, 1) + STR(-1.5, 6, 2) + 'x'", "\" 42.0 -1.50x\""},
      {"VALTYPE(mMemo + '' + '')", "\"C\""},
      {"VALTYPE(UPPER(mMemo))", "\"C\""},
      {"UPPER(mMemo) + LOWER(mMemo) + '!'", "\"MEMO TEXTmemo text!\""},
      {"VALTYPE(mMemo)", "\"M\""},
      {"'a' + UPPER(1) + 'b'", "ERROR 1 1102 UPPER"},
      {"LOWER(AGE) + 'b'", "ERROR 1 1103 LOWER"},
      {"'a' + DTOS('1980') + 'b'", "ERROR 1 1120 DTOS"},
      {"STR('1') + 'b'", "ERROR 1 1099 STR"},
      {"'a' + 1 + 'b'", "ERROR 1 1081 +"},
      {"mMemo + 1 + 'b'", "ERROR 1 1081 +"},
      {"1 + 2 + 3 + 4", "10"},
      {"dBorn + 1 + 1 - dBorn", "2"},
      {"UPPER(@cRef) + '!'", "\"ABC!\""},
      {"UPPER(NOSUCH) + 'x'", "ERROR 14 1003 NOSUCH"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.want) << c.expr;

  // A function registered again under the name is the one called.
  Ref<Macro> m = macroCompile("UPPER(NAME) + '|'");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->eval().asString(), "SMITH|");
  const FunctionEntry* upperFn = FunctionTable::instance().find("UPPER");
  NativeFn original = upperFn->fn;
  FunctionTable::instance().add("UPPER", [](Args&) -> Value { return "replaced"; });
  EXPECT_EQ(m->eval().asString(), "replaced|");
  FunctionTable::instance().add("UPPER", original);
  EXPECT_EQ(m->eval().asString(), "SMITH|");
}

TEST_F(MacroTest, FieldLookupIsKeptUntilTheAreasChange) {
  Ref<Macro> m = macroCompile("NAME + Str(AGE, 3)");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->eval().asString(), "Smith 42");
  int finds = table_.finds;
  for (int i = 0; i < 10; ++i) m->eval();
  EXPECT_EQ(table_.finds, finds);  // no lookup per evaluation
  table_.current = 2;               // another area is selected
  table_.areas[1].names = {"AGE", "NAME"};
  table_.areas[1].values = {Value(7), Value("Bolt ")};
  ++table_.gen;
  EXPECT_EQ(m->eval().asString(), "Bolt   7");
}

TEST_F(MacroTest, ArgumentsByReference) {
  static const FunctionRegistrar setTen("XBTEST_SETTEN", [](Args& a) -> Value {
    a.out(1, Value(10));
    return Value();
  });
  memvarPrivate("nR") = 1;
  EXPECT_EQ(run("XbTest_SetTen(@nR), nR"), "ERROR 7 1449 &");  // a list only in parentheses
  EXPECT_EQ(run("(XbTest_SetTen(@nR), nR)"), "10");
  EXPECT_EQ(run("Eval({|p| XbTest_SetTen(@p), p}, 1)"), "10");
  EXPECT_EQ(run("(Eval({|p| p := 5}, @nR), nR)"), "5");
  EXPECT_EQ(run("XbTest_SetTen(@undefvar)"), "ERROR 14 1003 UNDEFVAR");
  EXPECT_EQ(run("XbTest_SetTen(@1)"), "ERROR 7 1449 &");

  // A block parameter passed by reference is the caller's variable.
  Value blk = macroBlock("{|n| n := n * 3}");
  Value x = 4;
  eval(blk, byRef(x));
  EXPECT_EQ(x.asInt(), 12);
}

TEST_F(MacroTest, ObjectData) {
  memvarPrivate("oErr") = Value(make<ErrorObject>());
  EXPECT_EQ(run("oErr:Cargo := 5"), "5");
  EXPECT_EQ(run("oErr:Cargo++"), "5");
  EXPECT_EQ(run("oErr:cargo"), "6");
  EXPECT_EQ(run("oErr:Cargo() := 1"), "ERROR 7 1449 &");
  EXPECT_EQ(run("oErr:NoSuch := 1"), "ERROR 16 1005 NOSUCH");
}

TEST_F(MacroTest, BlocksAnswerTheirText) {
  EXPECT_EQ(macroBlock("{|a, b| a + b}").asBlock()->text(), "{|a, b| a + b}");
  EXPECT_EQ(macroExprBlock("UPPER(NAME)+STR(AGE,3)").asBlock()->text(), "UPPER(NAME)+STR(AGE,3)");
  EXPECT_EQ(macroEval("Eval({|x| {|| x}}, 1)").asBlock()->text(), "{|| x}");
  std::string longKey = "NAME";  // its tree and text take more than one block of memory
  for (int i = 0; i < 300; ++i) longKey += " + 'x'";
  EXPECT_EQ(macroExprBlock(longKey).asBlock()->text(), longKey);
  EXPECT_EQ(eval(macroExprBlock("UPPER(NAME)+STR(AGE,3)")).asString(), "SMITH 42");
  Value old = setErrorBlock(block([](Args&) -> Value { return Value("substituted"); }));
  EXPECT_EQ(macroBlock("1 + 1").asString(), "substituted");  // not a block literal
  setErrorBlock(old);
}

// & inside the text: expanded when the text is compiled, from memvars only
// (a field of that name is not read), the replacement compiled as it
// stands; & in a string literal expanded when the literal is evaluated.
TEST_F(MacroTest, MacrosInsideTheText) {
  memvarPrivate("cVar") = "nX";
  memvarPrivate("cPre") = "n";
  memvarPrivate("cFun") = "Upper";
  memvarPrivate("cArr") = "aArr";
  memvarPrivate("cAmp") = "&cVar";
  memvarPrivate("cSum") = "1 + 2";
  memvarPrivate("nNum") = 3;
  memvarPrivate("nX") = 5;
  memvarPrivate("aArr") = Value::array({"p", "q"});
  memvarPrivate("cArea") = "ITEMS";
  memvarPrivate("cFld") = "QTY";
  memvarPrivate("NAME") = "nX";  // a memvar that a field of the same name hides
  struct Case {
    const char* expr;
    const char* want;
  } cases[] = {
      {"&cVar", "5"},
      {"&cVar + 1", "6"},
      {"&cPre.X * 2", "10"},
      {"&cPre.X.", "ERROR 7 1449 &"},  // only one point ends the name
      {"&(cPre + 'X')", "5"},
      {"&(&cPre.X > 4 .AND. .T.)", "ERROR 1 1065 &"},  // the value is no text
      {"&('cV' + 'ar')", "\"nX\""},
      {"&(&cVar.)", "ERROR 1 1065 &"},
      {"&cVar := 8", "8"},
      {"nX", "8"},
      {"&cVar += 2", "10"},
      {"&cVar++", "10"},
      {"M->&cVar", "11"},
      {"&cArr[2]", "\"q\""},
      {"Len(&cArr)", "2"},
      {"&cFun('ab')", "\"AB\""},
      {"&cFun.('ab')", "\"AB\""},
      {"&cArea->&cFld", "7"},
      {"&cArea->(&cFld * 2)", "14"},
      {"&NAME", "11"},  // the memvar, not the field
      {"&cSum * 2", "5"},
      {"&cArea->&cFld + Len('a long text after the expansion')", "38"},  // the text goes in as it stands: 1 + 2 * 2
      {"&(cSum) * 2", "5"},
      {"&cAmp", "ERROR 7 1449 &"},  // what came in is not expanded again
      {"&nNum", "ERROR 1 1065 &"},
      {"&cNope", "ERROR 14 1003 CNOPE"},
      {"& cVar", "ERROR 7 1449 &"},
      {"&", "ERROR 7 1449 &"},
      {"&(cVar", "ERROR 7 1449 &"},
      {"&(nNope)", "ERROR 14 1003 NNOPE"},
      {"{|n| &cVar + n}", "{|n| nX + n}"},  // a block's text is the expanded one
      {"Eval({|n| &cVar + n}, 1)", "12"},
      // string literals
      {"'is &cVar.'", "\"is nX\""},
      {"'&cVar, &cVar.s and &cVar'", "\"nX, nXs and nX\""},
      {"'&cVar.X'", "\"nXX\""},
      {"'&cVar..'", "\"nX.\""},
      {"'a & b &'", "\"a & b &\""},
      {"'&cNope. and &nNum.'", "\"&cNope. and &nNum.\""},
      {"'&cAmp'", "\"&cVar\""},  // not expanded again
      {"[&cFun]", "\"Upper\""},
      {"&(\"[ab]\") + 'c'", "\"abc\""},  // what comes in is read after what came before
      {"Eval({|| '&cFun'})", "\"Upper\""},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.want) << c.expr;
}

// A block made while an &(expr) is expanded lives on after the compile.
TEST_F(MacroTest, ABlockMadeWhileExpandingLivesOn) {
  memvarPrivate("nX") = 4;
  EXPECT_EQ(run("&((bKeep := {|| 'nX'}, Eval(bKeep))) + 1"), "5");
  EXPECT_EQ(run("Eval(bKeep)"), "\"nX\"");
}

// A compiled text whose & read a memvar stands only while the memvar holds
// the same text; one that expanded an &(expr) is compiled every time. A
// string literal's & is read at each evaluation, from the cached tree.
TEST_F(MacroTest, TheCacheFollowsTheMemvarsAMacroRead) {
  memvarPrivate("nA") = 1;
  memvarPrivate("nB") = 2;
  Value& which = memvarPrivate("cWhich") = "nA";
  macroCompile("&cWhich * 10");  // kept from the second compile on
  Ref<Macro> first = macroCompile("&cWhich * 10");
  EXPECT_EQ(first->eval().asInt(), 10);
  EXPECT_EQ(macroCompile("&cWhich * 10").get(), first.get());  // unchanged: the same tree
  which = "nB";
  EXPECT_EQ(macroEval("&cWhich * 10").asInt(), 20);
  EXPECT_NE(macroCompile("&cWhich * 10").get(), first.get());
  which = Value(7);
  EXPECT_EQ(run("&cWhich * 10"), "ERROR 1 1065 &");
  which = "nA";
  EXPECT_EQ(macroEval("&cWhich * 10").asInt(), 10);

  Ref<Macro> evaluated = macroCompile("&(cWhich) + 0");
  EXPECT_NE(macroCompile("&(cWhich) + 0").get(), evaluated.get());
  which = "nB";
  EXPECT_EQ(macroEval("&(cWhich) + 0").asInt(), 2);

  macroCompile("'=&cWhich'");
  Ref<Macro> literal = macroCompile("'=&cWhich'");
  EXPECT_EQ(literal->eval().asString(), "=nB");
  which = "nA";
  EXPECT_EQ(macroCompile("'=&cWhich'").get(), literal.get());
  EXPECT_EQ(literal->eval().asString(), "=nA");
}

// TYPE() of a text with &: "U" for a name that is no variable, "UE" for a
// value that is no text, the expanded expression's type otherwise; it
// raises nothing.
TEST_F(MacroTest, TypeOfATextWithMacros) {
  memvarPrivate("cVar") = "nX";
  memvarPrivate("nX") = 5;
  memvarPrivate("nNum") = 1;
  memvarPrivate("cGone") = "undefvar";
  Value old = setErrorBlock(Value());
  EXPECT_EQ(macroType("&cVar"), "N");
  EXPECT_EQ(macroType("'&cVar'"), "C");
  EXPECT_EQ(macroType("&cNope"), "U");
  EXPECT_EQ(macroType("&cGone"), "U");
  EXPECT_EQ(macroType("&nNum"), "UE");
  EXPECT_EQ(macroType("&(1/0)"), "UE");
  EXPECT_EQ(macroType("&(cVar)"), "N");
  setErrorBlock(old);
}

// A text is kept compiled from its second compile on, and shared by every
// compile after it; a text compiled once is not kept. A full cache lets
// the text kept longest ago go, one for each new one.
TEST_F(MacroTest, CompileCacheSharesTheCompiledText) {
  Ref<Macro> once = macroCompile("nOne + 1");
  Ref<Macro> a = macroCompile("nOne + 1");
  Ref<Macro> b = macroCompile("nOne + 1");
  EXPECT_NE(once.get(), a.get());
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(macroCompileFresh("nOne + 1").get(), a.get());
  EXPECT_EQ(a->text(), "nOne + 1");

  auto keep = [](const std::string& text) {
    macroCompile(text);
    return macroCompile(text);
  };
  constexpr int kKept = 4096;  // what the cache holds
  for (int i = 0; i < kKept; ++i) keep("nOne + " + std::to_string(1000 + i));
  Ref<Macro> oldest = keep("nOne * 2"), next = keep("nOne * 3");
  for (int i = 1; i < kKept; ++i) keep("nOne - " + std::to_string(i));
  EXPECT_EQ(macroCompile("nOne * 3").get(), next.get());
  EXPECT_NE(macroCompile("nOne * 2").get(), oldest.get());
}

TEST_F(MacroTest, SyntaxErrorsRaiseWithTheText) {
  std::vector<Value> seen;
  Value old = setErrorBlock(block([&](Args& a) -> Value {
    auto* e = dynamic_cast<ErrorObject*>(a[1].asObject());
    seen.push_back(e->Args);
    EXPECT_TRUE(e->CanSubstitute.asLogical());
    return Value(99);
  }));
  EXPECT_EQ(macroEval("1 +").asInt(), 99);  // the error block's answer is the result
  EXPECT_FALSE(macroCompile("(1"));
  setErrorBlock(old);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(valueText(seen[0]), "{\"1 +\"}");
  EXPECT_EQ(valueText(seen[1]), "{\"(1\"}");
}

TEST_F(MacroTest, AMissingVariableCanBeRetried) {
  Value old = setErrorBlock(block([](Args& a) -> Value {
    auto* e = dynamic_cast<ErrorObject*>(a[1].asObject());
    if (e->GenCode.asInt() != EG_NOVAR || !e->CanRetry.asLogical()) return false;
    memvarPrivate(e->Operation.asString()) = 3;  // the handler creates it
    return true;
  }));
  EXPECT_EQ(macroEval("nLate * 2").asInt(), 6);
  setErrorBlock(old);
}

// A compiled call to a function nobody has registered raises "Undefined
// function" each time it is evaluated, and calls the function once one is
// registered; a function registered again over a runtime function that a
// compiled call makes in place (UPPER joined into a text) is the one called.
TEST_F(MacroTest, CallsFollowTheFunctionsRegisteredAfterTheCompile) {
  const Value blk = macroExprBlock("'<' + LATEDEF(NAME) + '>'");
  const Value joined = macroExprBlock("'<' + UPPER(NAME) + '>'");
  EXPECT_EQ(eval(joined).asString(), "<SMITH>");
  const auto evalOrError = [](const Value& b) {
    Value old = setErrorBlock(block([](Args& a) -> Value { doBreak(a[1]); }));
    std::string out;
    try {
      out = eval(b).asString();
    } catch (BreakException& e) {
      auto* err = dynamic_cast<ErrorObject*>(e.value.asObject());
      out = err ? "ERROR " + std::to_string(err->SubCode.asInt()) + " " + err->Operation.asString() : "BREAK";
    }
    setErrorBlock(old);
    return out;
  };
  EXPECT_EQ(evalOrError(blk), "ERROR 1001 LATEDEF");
  EXPECT_EQ(evalOrError(blk), "ERROR 1001 LATEDEF");
  FunctionTable::instance().add("LATEDEF", [](Args& a) { return Value("late " + a.cs(1)); }, FnKind::User);
  EXPECT_EQ(evalOrError(blk), "<late Smith>");
  FunctionTable::instance().add("LATEDEF", [](Args& a) { return Value("again " + a.cs(1)); }, FnKind::User);
  EXPECT_EQ(evalOrError(blk), "<again Smith>");
  FunctionTable::instance().add("UPPER", [](Args& a) { return Value("mine " + a.cs(1)); }, FnKind::User);
  EXPECT_EQ(eval(joined).asString(), "<mine Smith>");
  FunctionTable::instance().add("UPPER", &xbfn_UPPER);
  EXPECT_EQ(eval(joined).asString(), "<SMITH>");
}

TEST_F(MacroTest, TypeEvaluatesWithoutRaising) {
  memvarPrivate("nSide") = 0;
  static int udfCalls = 0;
  static const FunctionRegistrar udf(
      "XBTEST_UDF", [](Args&) -> Value { return ++udfCalls; }, FnKind::User);
  Value old = setErrorBlock(Value());  // no handler: TYPE must not let anything escape
  EXPECT_EQ(macroType("1/0"), "UE");
  EXPECT_EQ(macroType("Eval({|| undefvar})"), "UE");
  EXPECT_EQ(macroType("XbTest_Udf()"), "UI");
  EXPECT_EQ(udfCalls, 0);
  EXPECT_EQ(macroType("NAME"), "C");
  EXPECT_EQ(macroType("ITEMS->QTY"), "N");
  EXPECT_EQ(macroType("ITEMS->NOPE"), "U");
  EXPECT_EQ(macroType("NOPE->NAME"), "U");
  EXPECT_EQ(macroType("{|| undefvar}"), "B");
  EXPECT_EQ(macroType("nSide := 'x'"), "C");
  EXPECT_EQ(memvarFind("nSide")->asString(), "x");
  EXPECT_EQ(macroType("Break(1)"), "UE");
  setErrorBlock(old);
}

TEST_F(MacroTest, HostileTextsDoNotOverflowTheStack) {
  std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_EQ(run(deep), "ERROR 7 1449 &");
  std::string minus;
  for (int i = 0; i < 50000; ++i) minus += "- ";
  EXPECT_EQ(run(minus + "1"), "ERROR 7 1449 &");
  std::string calls;
  for (int i = 0; i < 20000; ++i) calls += "Abs(";
  EXPECT_EQ(run(calls + "1" + std::string(20000, ')')), "ERROR 7 1449 &");
  std::string sends = "oErr";
  for (int i = 0; i < 20000; ++i) sends += ":Cargo";
  EXPECT_EQ(run(sends), "ERROR 7 1449 &");
  std::string indexes = "aA";
  for (int i = 0; i < 20000; ++i) indexes += "[1]";
  EXPECT_EQ(run(indexes), "ERROR 7 1449 &");
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  EXPECT_EQ(run(sum), "20001");  // a long run of + is one node
  EXPECT_EQ(run("{|| " + std::string(3000, '{') + "1" + std::string(3000, '}') + "}"), "ERROR 7 1449 &");
}

}  // namespace
