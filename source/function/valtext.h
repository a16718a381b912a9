// The text of any value, as the library shows and logs values.
#pragma once
#include <string>

#include "runtime/value.h"
#include "runtime/functions.h"

namespace xb {

// Text and memo as they are, a date as DTOC gives it (a timestamp with its
// time, "hh:mm:ss.fff"), ".T." / ".F.", a
// number trimmed, "{|| ... }" for a block, "{ ... }" for an array, "Object"
// for an object, "" for anything else.
std::string cValToChar(const Value& v);

// Whether a text reads entirely as a number, as VAL would take all of it
// (blanks around it allowed; an empty text is zero).
bool readsAsNumber(const std::string& text);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CVALTOCHAR)
XB_FUNC_DECL(CVALTOSTR)
XB_FUNC_DECL(TRIMZERO)
