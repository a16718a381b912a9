#include "source/classes/brwscope.h"

#include <cstdint>
#include <string>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/macro.h"
#include "runtime/operators.h"
#include "runtime/workarea.h"
#include "source/classes/wbrowse.h"

namespace xb {

InWorkArea::InWorkArea(const Value& alias) {
  if (!alias.isString() || alias.asString().empty()) return;
  WorkAreas& areas = workAreas();
  const int n = areas.findAlias(alias.asString());
  if (n == 0 || n == areas.currentNumber()) return;
  previous_ = areas.currentNumber();
  areas.select(n);
}

InWorkArea::~InWorkArea() {
  if (previous_) workAreas().select(previous_);
}

Value ScopeRangeTest(const Value& cField, const Value& uValue1, const Value& uValue2) {
  Ref<Macro> expr = cField.isString() && !cField.asString().empty() ? macroCompile(cField.asString()) : Ref<Macro>();
  return block([expr, low = uValue1, high = uValue2](Args&) -> Value {
    if (!expr) return false;
    const Value v = expr->eval();
    return opGreaterEqual(v, low).asLogical() && opLessEqual(v, high).asLogical();
  });
}

namespace {

bool atEnd() { return fn::Eof().asLogical(); }
bool atBegin() { return fn::BOF().asLogical(); }

// The seek key just past every key that equals the bound: the text with
// its last character raised by one (trailing characters 255 dropped
// first), the number or date plus one, true after false. Nil when nothing
// lies past the bound.
Value pastBound(const Value& bound) {
  if (bound.isString()) {
    std::string key = bound.asString();
    while (!key.empty() && static_cast<unsigned char>(key.back()) == 0xFF) key.pop_back();
    if (key.empty()) return Value();
    key.back() = static_cast<char>(static_cast<unsigned char>(key.back()) + 1);
    return key;
  }
  if (bound.isNumber()) return bound.asDouble() + 1;
  if (bound.isDate()) return Value::date(bound.asDate() + 1);
  if (bound.isLogical()) return bound.asLogical() ? Value() : Value(true);
  return Value();
}

}  // namespace

}  // namespace xb

using namespace xb;

// BRWGOTO(n, bRangeTest): moves up to n records (backwards when negative)
// one at a time while the records stay in range and neither end is
// passed; answers the signed count moved.
XB_FUNC(BRWGOTO) {
  const int64_t n = args.ni(1);
  const Value inRange = args[2];
  if (n == 0 || atEnd() || !eval(inRange).asLogical()) return int64_t{0};
  const int64_t step = n > 0 ? 1 : -1, wanted = n > 0 ? n : -n;
  int64_t moved = 0;
  bool out = false;
  while (moved < wanted) {
    fn::DBSKIP(step);
    ++moved;
    if (atEnd() || atBegin()) break;
    if (!eval(inRange).asLogical()) {
      out = true;
      break;
    }
  }
  if (atEnd()) {
    fn::DBSKIP(-1);
    --moved;
  } else if (atBegin()) {
    fn::DBGOTO(fn::RECNO());
    --moved;
  } else if (out) {
    fn::DBSKIP(-step);
    --moved;
  }
  return step * moved;
}

// BRWGOBOTTOM(uValue2): the last record whose key is not above the bound:
// a soft seek just past the bound, one record back, and further back while
// the key is still above it (fractional numbers between the bound and the
// key sought, keys that only the soft seek put after it).
XB_FUNC(BRWGOBOTTOM) {
  const Value bound = args[1];
  const Value past = pastBound(bound);
  if (past.isNil()) {
    fn::DBGOBOTTOM();
  } else {
    fn::DBSEEK(past, true);
    if (atEnd())
      fn::DBGOBOTTOM();
    else
      fn::DBSKIP(-1);
  }
  const std::string keyText = fn::INDEXKEY(0).asString();
  if (keyText.empty()) return Value();
  Ref<Macro> key = macroCompile(keyText);
  while (key && !atBegin() && !atEnd() && opGreater(key->eval(), bound).asLogical()) fn::DBSKIP(-1);
  if (atBegin()) fn::DBGOTO(fn::RECNO());
  return Value();
}

// BUILDSKIP(cAlias, cField, uValue1, uValue2): the skip block of a scope,
// evaluated in the work area.
XB_FUNC(BUILDSKIP) {
  const Value alias = args[1];
  const Value inRange = ScopeRangeTest(args[2], args[3], args[4]);
  return block([alias, inRange](Args& a) -> Value {
    InWorkArea area(alias);
    return fn::BRWGOTO(a[1], inRange);
  });
}
