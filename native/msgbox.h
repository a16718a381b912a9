// The text of any value, as the message boxes show it.
#pragma once
#include <string>

#include "runtime/functions.h"
#include "runtime/value.h"

namespace xb::native {

// nil "nil", numbers by their kind ("%d", or "%f" for floating numbers and,
// cut at the point, for long integers), dates through DTOC, logicals
// ".T."/".F.", strings as they are, "Object", "Array", and a fixed notice
// for the other kinds.
std::string ValueToText(const Value& value);

}  // namespace xb::native

// The stock message boxes: MSGALERT(xText, cTitle) and the others.
XB_FUNC_DECL(MSGABOUT)
XB_FUNC_DECL(MSGALERT)
XB_FUNC_DECL(MSGINFO)
XB_FUNC_DECL(MSGSTOP)
XB_FUNC_DECL(MSGYESNO)

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MSGBEEP)
