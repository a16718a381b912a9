// The scoped range of a row browse over an indexed work area: the skip
// that stays within the range, the range's bottom, and running code in
// the browse's own work area.
#pragma once
#include <string>

#include "runtime/value.h"

namespace xb {

// Selects the work area of an alias for as long as it lives (nothing when
// the alias is empty or unknown) and selects the previous one again.
class InWorkArea {
public:
  explicit InWorkArea(const Value& alias);
  ~InWorkArea();
  InWorkArea(const InWorkArea&) = delete;
  InWorkArea& operator=(const InWorkArea&) = delete;

private:
  int previous_ = 0;
};

// The range test of a scope: a block, compiled once over the expression,
// true while its value for the current record lies between the bounds
// (texts by the standard comparison, so a key that begins with a bound
// equals it).
Value ScopeRangeTest(const Value& cField, const Value& uValue1, const Value& uValue2);

}  // namespace xb
