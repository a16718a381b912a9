// Runtime values as automation VARIANTs and back.
//
//   value                      VARIANT
//   nil                        VT_EMPTY (VT_EMPTY, VT_NULL and VT_ERROR read as nil)
//   logical                    VT_BOOL
//   integer of 32 bits         VT_I4
//   larger integer             VT_R8 while a double holds it exactly, else VT_I8
//   floating number            VT_R8
//   text                       VT_BSTR through the ANSI code page
//   date                       VT_DATE; the empty date is VT_NULL
//   array                      SAFEARRAY of VARIANT, arrays inside as nested SAFEARRAYs
//   automation object          VT_DISPATCH (its interface)
//
// Read back: every integer type as an integer, VT_R4/VT_R8 as floating
// numbers, VT_CY with its 4 decimals, VT_DECIMAL as an integer when it has
// no scale and fits, else as a floating number with its scale as decimals;
// VT_DATE as the day (the time of day is dropped); SAFEARRAYs of any
// element type and dimension count as arrays nested by dimension, the first
// dimension outermost; VT_DISPATCH (and VT_UNKNOWN that answers IDispatch)
// as a TOleAuto object; a by-reference VARIANT as what it refers to.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include "runtime/value.h"

namespace xb::native {

// Fills `out`, which must be empty or cleared, with the value. False for a
// value that has no automation form (a block, a symbol, a pointer, an object
// that is not an automation object, arrays nested too deeply or in a cycle);
// `out` is then left VT_EMPTY.
bool toVariant(const Value& v, VARIANT& out);

// The value a VARIANT holds. The VARIANT is not changed.
Value fromVariant(const VARIANT& v);

// OLE dates count days from 30 December 1899; julian day numbers and back.
double oleDateFromJulian(int32_t julian) noexcept;
int32_t julianFromOleDate(double date) noexcept;

}  // namespace xb::native
