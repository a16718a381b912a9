/*
 * Converts runtime values to automation VARIANTs and back. toVariant starts the recursive
 * toVariantAt at depth 0, which chooses a form by the value's type. Arrays become one-dimensional
 * SAFEARRAYs of VARIANT, filled element by element, and any failure clears what was already built.
 * fromVariant first resolves by-reference VARIANTs, then turns SAFEARRAYs into nested arrays with
 * one recursion level per dimension, and maps each scalar VARTYPE to an integer, a floating
 * number, text, a date or an automation object. Dates on both sides are counted from the julian
 * day of 30 December 1899.
 */
#include "native/variant.h"

#include <oleauto.h>

#include <cmath>
#include <limits>
#include <vector>

#include "native/oleauto.h"
#include "native/widetext.h"
#include "runtime/date.h"
#include "runtime/object.h"

namespace xb::native {

namespace {

// Arrays nested deeper than this are taken for a cycle.
constexpr int kMaxDepth = 64;
// The largest integer a double holds exactly.
constexpr int64_t kExactInDouble = int64_t{1} << 53;

// The static is set on the first call, so julianFromYMD runs only once.
int32_t oleEpoch() noexcept {
  static const int32_t epoch = julianFromYMD(1899, 12, 30);
  return epoch;
}

// Integral values take the narrowest exact form. For example, 100 goes as VT_I4. 2^40 is outside
// LONG's range but within 2^53, so it goes as VT_R8. 2^60 goes as VT_I8. Non-integral values go as
// VT_R8.
bool numberToVariant(const Value& v, VARIANT& out) {
  if (!v.isIntegral()) {
    out.vt = VT_R8;
    out.dblVal = v.asDouble();
    return true;
  }
  const int64_t i = v.asInt();
  if (i >= std::numeric_limits<LONG>::min() && i <= std::numeric_limits<LONG>::max()) {
    out.vt = VT_I4;
    out.lVal = static_cast<LONG>(i);
  } else if (i >= -kExactInDouble && i <= kExactInDouble) {
    out.vt = VT_R8;
    out.dblVal = static_cast<double>(i);
  } else {
    out.vt = VT_I8;
    out.llVal = i;
  }
  return true;
}

bool toVariantAt(const Value& v, VARIANT& out, int depth);

bool arrayToVariant(const ArrayData& a, VARIANT& out, int depth) {
  // The depth limit stops the recursion on an array that contains itself. A false answer here
  // makes toVariant clear the result.
  if (depth >= kMaxDepth) return false;
  // One dimension with lower bound 0, so item i of the array is element i of the SAFEARRAY.
  SAFEARRAYBOUND bound{static_cast<ULONG>(a.items.size()), 0};
  SAFEARRAY* sa = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (!sa) return false;
  VARIANT* items = nullptr;
  // Locking gives direct access to the element VARIANTs so each can be filled in place. The lock
  // is released before any SafeArrayDestroy.
  if (FAILED(SafeArrayAccessData(sa, reinterpret_cast<void**>(&items)))) {
    SafeArrayDestroy(sa);
    return false;
  }
  bool ok = true;
  // Stops at the first item that fails. Each item is written straight into the array's storage,
  // and nested arrays count one level deeper.
  for (size_t i = 0; ok && i < a.items.size(); ++i) ok = toVariantAt(a.items[i], items[i], depth + 1);
  SafeArrayUnaccessData(sa);
  if (!ok) {
    SafeArrayDestroy(sa);  // clears the items made so far
    return false;
  }
  out.vt = VT_ARRAY | VT_VARIANT;
  out.parray = sa;
  return true;
}

bool toVariantAt(const Value& v, VARIANT& out, int depth) {
  // VariantInit leaves out as VT_EMPTY, which is also the answer for nil. Any early false
  // therefore leaves a VARIANT that VariantClear can take.
  VariantInit(&out);
  switch (v.type()) {
    case Type::Nil:
      return true;
    case Type::Logical:
      out.vt = VT_BOOL;
      out.boolVal = v.asLogical() ? VARIANT_TRUE : VARIANT_FALSE;
      return true;
    case Type::Number:
      return numberToVariant(v, out);
    case Type::String: {
      const std::wstring w = widen(v.asString());
      // The explicit wide length keeps zero characters inside the text.
      out.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
      if (!out.bstrVal) return false;
      out.vt = VT_BSTR;
      return true;
    }
    case Type::Date:
      // Date 0 is the empty date and goes as VT_NULL. Any other day is counted from the OLE epoch.
      if (v.asDate() == 0) {
        out.vt = VT_NULL;
      } else {
        out.vt = VT_DATE;
        out.date = oleDateFromJulian(v.asDate());
      }
      return true;
    case Type::Array:
      return arrayToVariant(*v.asArray(), out, depth);
    case Type::Object:
      // Only a TOleAuto that holds an interface qualifies. AddRef gives the VARIANT its own
      // reference, which VariantClear releases.
      if (auto* o = as<TOleAuto>(v); o && o->dispatch()) {
        out.vt = VT_DISPATCH;
        out.pdispVal = o->dispatch();
        out.pdispVal->AddRef();
        return true;
      }
      return false;
    default:
      return false;
  }
}

Value integerValue(int64_t i) { return Value(i); }

// A DECIMAL with scale 0 that fits in 64 bits becomes an integer. Any other goes through a double,
// keeping the scale as its decimals: 12.345 with scale 3 keeps three decimals.
Value decimalValue(DECIMAL d) {
  if (d.scale == 0) {
    LONG64 i = 0;
    if (SUCCEEDED(VarI8FromDec(&d, &i))) return integerValue(i);
  }
  double r = 0;
  VarR8FromDec(&d, &r);
  return Value::number(r, defaultDoubleWidth(r), d.scale);
}

// Null, or an interface that does not answer IDispatch, reads as nil. The reference QueryInterface
// added is released after wrapping.
Value objectValue(IUnknown* unk) {
  if (!unk) return Value();
  IDispatch* disp = nullptr;
  if (FAILED(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))) || !disp) return Value();
  Value v = TOleAuto::wrap(disp);
  disp->Release();
  return v;
}

// One element of a SAFEARRAY of element type vt as a VARIANT of its own.
Value elementValue(SAFEARRAY* sa, VARTYPE vt, LONG* indices) {
  VARIANT e;
  VariantInit(&e);
  HRESULT hr;
  // VT_VARIANT elements are copied whole. Other types are read straight into the value union and
  // then tagged with vt, so VariantClear frees any text or interface the copy brought.
  if (vt == VT_VARIANT) {
    hr = SafeArrayGetElement(sa, indices, &e);
  } else if (vt == VT_DECIMAL) {
    hr = SafeArrayGetElement(sa, indices, &e.decVal);
    e.vt = VT_DECIMAL;  // the DECIMAL's first field overlays vt
  } else if (vt == VT_RECORD) {
    return Value();
  } else {
    hr = SafeArrayGetElement(sa, indices, &e.llVal);
    e.vt = vt;
  }
  if (FAILED(hr)) return Value();
  Value r = fromVariant(e);
  VariantClear(&e);
  return r;
}

// The dimension `dim` (1 the leftmost) of the array, with the indices of
// the outer dimensions already in `indices`.
Value dimensionValue(SAFEARRAY* sa, VARTYPE vt, UINT dim, std::vector<LONG>& indices) {
  // If the bound calls fail, the defaults of 0 and -1 give an empty loop.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(sa, dim, &lower);
  SafeArrayGetUBound(sa, dim, &upper);
  std::vector<Value> items;
  if (upper >= lower) items.reserve(static_cast<size_t>(upper - lower + 1));
  for (LONG i = lower; i <= upper; ++i) {
    indices[dim - 1] = i;
    // The last dimension reads elements; every other dimension recurses one level inward. A 2 by 3
    // array becomes two arrays of three items, the first dimension outermost.
    items.push_back(dim == SafeArrayGetDim(sa) ? elementValue(sa, vt, indices.data())
                                               : dimensionValue(sa, vt, dim + 1, indices));
  }
  return Value::array(std::move(items));
}

Value arrayValue(SAFEARRAY* sa) {
  // A null array or one with no dimensions reads as an empty array. An element type that cannot be
  // read gives nil.
  if (!sa || SafeArrayGetDim(sa) == 0) return Value::array(size_t{0});
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(sa, &vt))) return Value();
  // One index per dimension, written by dimensionValue as it descends.
  std::vector<LONG> indices(SafeArrayGetDim(sa), 0);
  return dimensionValue(sa, vt, 1, indices);
}

}  // namespace

bool toVariant(const Value& v, VARIANT& out) {
  // VariantClear frees anything the failed conversion had already made, such as a BSTR or nested
  // array, and leaves out as VT_EMPTY.
  if (toVariantAt(v, out, 0)) return true;
  VariantClear(&out);
  return false;
}

Value fromVariant(const VARIANT& v) {
  // The referenced value is copied into a direct VARIANT and converted. The copy is cleared
  // afterwards, and the caller's VARIANT stays as it was.
  if (v.vt & VT_BYREF) {
    VARIANT direct;
    VariantInit(&direct);
    if (FAILED(VariantCopyInd(&direct, const_cast<VARIANT*>(&v)))) return Value();
    Value r = fromVariant(direct);
    VariantClear(&direct);
    return r;
  }
  // Any VARIANT with the array flag goes to the SAFEARRAY walk, whatever its element type.
  if (v.vt & VT_ARRAY) return arrayValue(v.parray);
  switch (v.vt) {
    case VT_BOOL: return Value(v.boolVal != VARIANT_FALSE);
    case VT_I1: return integerValue(v.cVal);
    case VT_UI1: return integerValue(v.bVal);
    case VT_I2: return integerValue(v.iVal);
    case VT_UI2: return integerValue(v.uiVal);
    case VT_I4: return integerValue(v.lVal);
    case VT_UI4: return integerValue(v.ulVal);
    case VT_INT: return integerValue(v.intVal);
    case VT_UINT: return integerValue(v.uintVal);
    case VT_I8: return integerValue(v.llVal);
    case VT_UI8:
      // Values above INT64_MAX go as doubles and may lose their low digits.
      if (v.ullVal <= static_cast<ULONGLONG>(std::numeric_limits<int64_t>::max()))
        return integerValue(static_cast<int64_t>(v.ullVal));
      return Value(static_cast<double>(v.ullVal));
    case VT_R4: return Value(static_cast<double>(v.fltVal));
    case VT_R8: return Value(v.dblVal);
    case VT_CY: {
      // Currency is an integer scaled by 10000: 123456 means 12.3456, shown with 4 decimals.
      const double d = static_cast<double>(v.cyVal.int64) / 10000.0;
      return Value::number(d, defaultDoubleWidth(d), 4);
    }
    case VT_DECIMAL: return decimalValue(v.decVal);
    // The length comes from SysStringLen, so embedded zeros survive. A null BSTR reads as empty
    // text.
    case VT_BSTR: return Value(narrow(std::wstring_view(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal))));
    case VT_DATE: return Value::date(julianFromOleDate(v.date));
    case VT_DISPATCH: return objectValue(v.pdispVal);
    case VT_UNKNOWN: return objectValue(v.punkVal);
    default: return Value();  // VT_EMPTY, VT_NULL, VT_ERROR and types with no value here
  }
}

// The julian day of 31 December 1899 gives 1.0.
double oleDateFromJulian(int32_t julian) noexcept { return static_cast<double>(julian - oleEpoch()); }

// The whole part is the day, counted from the epoch either way; the
// fraction is the time of day whatever the sign.
int32_t julianFromOleDate(double date) noexcept {
  // Truncation is toward zero, so 1.75 gives the day after the epoch and -0.75 gives the epoch
  // day. Non-finite values, and values over 4e6 days, read as the empty date 0.
  if (!std::isfinite(date) || std::fabs(date) > 4e6) return 0;  // beyond any calendar date
  return static_cast<int32_t>(std::trunc(date)) + oleEpoch();
}

}  // namespace xb::native
