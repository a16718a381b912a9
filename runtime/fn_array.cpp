// The array functions. Positions are 1-based; a start or count out of
// range is clipped to the array, as the language does.
#include "runtime/fn_array.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/argerror.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/operators.h"

namespace xb {

namespace {

// The part [start, start + count) of an array of `size` items, 0-based,
// from a 1-based start (nil or 0: the first item) and a count (nil: to the
// end). The reference reads both as unsigned sizes: a negative start lies
// past the end and takes in nothing, a negative count runs to the end.
struct Range {
  size_t begin = 0, end = 0;
};

Range range(const Args& a, size_t startPos, size_t countPos, size_t size, bool zeroIsRest = false) {
  const int64_t start = a.ni(startPos);
  Range r;
  if (start < 0 || static_cast<uint64_t>(start) > size) return r;
  r.begin = start > 0 ? static_cast<size_t>(start - 1) : 0;
  const size_t rest = size - r.begin;
  const int64_t n = a[countPos].isNumber() && !(zeroIsRest && a.ni(countPos) == 0) ? a.ni(countPos) : -1;
  r.end = r.begin + (n < 0 ? rest : std::min<size_t>(static_cast<size_t>(n), rest));
  return r;
}

// ASCAN's equality: values of the same kind, strings as "=" compares them;
// never an error.
bool scanEqual(const Value& item, const Value& x) {
  if (item.type() != x.type()) return false;
  if (item.isString()) return compareStrings(item.asString(), x.asString(), false) == 0;
  if (item.isNumber()) return item.asDouble() == x.asDouble();
  return item.sameAs(x);
}

// The default order of ASORT: values of one kind by value; of different
// kinds arrays and objects first, then blocks, strings, logicals, dates,
// numbers and nil.
int kindWeight(const Value& v) {
  switch (v.type()) {
    case Type::Array:
    case Type::Object: return 1;
    case Type::Block: return 2;
    case Type::String: return 3;
    case Type::Logical: return 4;
    case Type::Date: return 5;
    case Type::Number: return 6;
    case Type::Nil: return 7;
    default: return 8;
  }
}

bool defaultLess(const Value& a, const Value& b) {
  if (a.isString() && b.isString()) return compareStrings(a.asString(), b.asString(), false) < 0;
  if (a.isNumber() && b.isNumber()) {
    if (a.isIntegral() && b.isIntegral()) return a.asInt() < b.asInt();
    return a.asDouble() < b.asDouble();
  }
  if (a.isDate() && b.isDate()) return a.asDate() < b.asDate();
  if (a.isLogical() && b.isLogical()) return !a.asLogical() && b.asLogical();
  return kindWeight(a) < kindWeight(b);
}

// A merge sort: stable, and safe with a block that does not order
// consistently (it only ever compares items inside the range).
template <class Less>
void mergeSort(std::vector<Value>& v, Less less) {
  std::vector<Value> tmp(v.size());
  for (size_t width = 1; width < v.size(); width *= 2) {
    for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

Value cloneArray(const Value& v, std::unordered_map<const ArrayData*, Value>& done) {
  const ArrayData* src = v.asArray();
  if (!src) return v;
  if (auto it = done.find(src); it != done.end()) return it->second;
  Value copy = Value::array(src->items.size());
  done.emplace(src, copy);
  ArrayData* dst = copy.asArray();
  for (size_t i = 0; i < src->items.size() && i < dst->items.size(); ++i) dst->items[i] = cloneArray(src->items[i], done);
  return copy;
}

// The most elements an array may be given at once (by ARRAY, its nested
// arrays counted, or by ASIZE): 16 Mi, a quarter of a gigabyte of values.
// More is refused as a bound error rather than left to fail in memory.
constexpr uint64_t kMaxArrayElements = uint64_t{1} << 24;

// The elements ARRAY makes for the dimensions from `pos` on, or more than
// kMaxArrayElements when that is too many.
uint64_t elementsFor(const Args& a, size_t pos) {
  uint64_t total = 0, level = 1;
  // Past an empty dimension there are no more arrays to make.
  for (size_t i = pos; i <= a.count() && level > 0; ++i) {
    const auto n = static_cast<uint64_t>(a.ni(i));
    if (n > kMaxArrayElements || level > kMaxArrayElements / std::max<uint64_t>(n, 1)) return kMaxArrayElements + 1;
    level *= n;
    total += level;
    if (total > kMaxArrayElements) return total;
  }
  return total;
}

Value makeArray(const Args& a, size_t pos) {
  size_t n = static_cast<size_t>(a.ni(pos));
  Value arr = Value::array(n);
  if (pos < a.count())
    for (Value& item : arr.asArray()->items) item = makeArray(a, pos + 1);
  return arr;
}

}  // namespace

// AADD(aArray, xValue): answers xValue.
XB_FUNC(AADD) {
  ArrayData* a = args[1].asArray();
  if (!a) return argError(args, 1123, "AADD");
  a->items.push_back(args[2]);
  return args[2];
}

XB_FUNC(ASIZE) {
  ArrayData* a = args[1].asArray();
  if (!a || !args[2].isNumber()) return argError(args, 2023, "ASIZE");
  int64_t n = args.ni(2);
  if (n > 0 && static_cast<uint64_t>(n) > kMaxArrayElements) return argError(args, 2023, "ASIZE");
  a->items.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return args[1];
}

// ADEL(aArray, nPos): removes the item, the rest moves up, the last is nil.
// Position 0 (or none) is the first item, as in the reference.
XB_FUNC(ADEL) {
  ArrayData* a = args[1].asArray();
  if (!a) return Value();
  const int64_t pos = args.ni(2) == 0 ? 1 : args.ni(2);
  if (pos >= 1 && static_cast<uint64_t>(pos) <= a->items.size()) {
    a->items.erase(a->items.begin() + (pos - 1));
    a->items.emplace_back();
  }
  return args[1];
}

// AINS(aArray, nPos): a nil at nPos, the rest moves down, the last is lost.
// Position 0 (or none) is the first item, as in the reference.
XB_FUNC(AINS) {
  ArrayData* a = args[1].asArray();
  if (!a) return Value();
  const int64_t pos = args.ni(2) == 0 ? 1 : args.ni(2);
  if (pos >= 1 && static_cast<uint64_t>(pos) <= a->items.size()) {
    a->items.pop_back();
    a->items.insert(a->items.begin() + (pos - 1), Value());
  }
  return args[1];
}

// ASCAN(aArray, xValue | bBlock [, nStart [, nCount]]): the position of the
// first match, 0 when none. An array or object is never found, not even
// the very same one (a block comparing with == finds it).
XB_FUNC(ASCAN) {
  ArrayData* a = args[1].asArray();
  if (!a || args[2].isArray() || args[2].isObject()) return 0;
  Value keep = args[1];
  Range r = range(args, 3, 4, a->items.size());
  const Value& x = args[2];
  for (size_t i = r.begin; i < r.end && i < a->items.size(); ++i) {
    Value item = a->items[i];
    bool hit = x.isBlock() ? eval(x, item, static_cast<int64_t>(i + 1)).asLogical() : scanEqual(item, x);
    if (hit) return static_cast<int64_t>(i + 1);
  }
  return 0;
}

// ASORT(aArray [, nStart [, nCount [, bOrder]]]): bOrder answers .T. when
// its first argument goes before its second; as in the reference, an
// answer of 0 counts as .F. and any other that is not logical as .T. A
// count of 0 sorts to the end.
XB_FUNC(ASORT) {
  ArrayData* a = args[1].asArray();
  if (!a) return Value();
  Value keep = args[1];
  Range r = range(args, 2, 3, a->items.size(), true);
  if (r.end - r.begin < 2) return args[1];
  std::vector<Value> part(a->items.begin() + static_cast<std::ptrdiff_t>(r.begin),
                          a->items.begin() + static_cast<std::ptrdiff_t>(r.end));
  const Value& blk = args[4];
  if (blk.isBlock())
    mergeSort(part, [&](const Value& x, const Value& y) {
      const Value before = eval(blk, x, y);
      return before.isLogical() ? before.asLogical() : !before.isNumber() || before.asDouble() != 0;
    });
  else
    mergeSort(part, defaultLess);
  for (size_t i = 0; i < part.size() && r.begin + i < a->items.size(); ++i) a->items[r.begin + i] = part[i];
  return args[1];
}

// ACLONE(aArray): a deep copy; shared and circular parts stay so.
XB_FUNC(ACLONE) {
  if (!args[1].isArray()) return Value();
  std::unordered_map<const ArrayData*, Value> done;
  return cloneArray(args[1], done);
}

// AEVAL(aArray, bBlock [, nStart [, nCount]]): evaluates the block with
// each item and its position; answers the array.
XB_FUNC(AEVAL) {
  ArrayData* a = args[1].asArray();
  if (!a || !args[2].isBlock()) return argError(args, 2017, "AEVAL");
  Value keep = args[1];
  Range r = range(args, 3, 4, a->items.size());
  for (size_t i = r.begin; i < r.end && i < a->items.size(); ++i) {
    Value item = a->items[i];
    eval(args[2], item, static_cast<int64_t>(i + 1));
  }
  return args[1];
}

XB_FUNC(ATAIL) {
  ArrayData* a = args[1].asArray();
  return (a && !a->items.empty()) ? a->items.back() : Value();
}

// ARRAY(nRows [, nCols ...]): nested arrays of nils.
XB_FUNC(ARRAY) {
  if (args.count() == 0) return Value();
  for (size_t i = 1; i <= args.count(); ++i) {
    if (!args[i].isNumber()) return Value();
    if (args.ni(i) < 0) return argError(args, 1131, "ARRAY", EG_BOUND, "Bound error");
  }
  if (elementsFor(args, 1) > kMaxArrayElements) return argError(args, 1131, "ARRAY", EG_BOUND, "Bound error");
  return makeArray(args, 1);
}

// AFILL(aArray, xValue [, nStart [, nCount]]). As in the reference, a
// negative start fills nothing, and a negative count fills to the end only
// when the start and the count together come below the first item; without
// xValue the array is left as it is. A first argument that is not an array
// is an argument error; an object answers nil, as ASCAN answers 0 for one.
XB_FUNC(AFILL) {
  ArrayData* a = args[1].asArray();
  if (!a) return args[1].isObject() ? Value() : argError(args, 6004, "AFILL");
  if (args.count() < 2) return args[1];
  const int64_t start = args.ni(3), size = static_cast<int64_t>(a->items.size());
  if (start < 0 || start > size) return args[1];
  const int64_t from = start > 0 ? start - 1 : 0;
  int64_t n = args[4].isNumber() ? args.ni(4) : size - from;
  if (n < 0 && from + n < 0) n = size - from;
  for (int64_t i = from; i < from + std::min(n, size - from); ++i) a->items[static_cast<size_t>(i)] = args[2];
  return args[1];
}

// ACOPY(aSource, aTarget [, nStart [, nCount [, nTargetPos]]]): answers
// aTarget. A target position past the end (or negative) is the last item.
XB_FUNC(ACOPY) {
  ArrayData* src = args[1].asArray();
  ArrayData* dst = args[2].asArray();
  if (!src || !dst) return Value();
  Range r = range(args, 3, 4, src->items.size());
  if (dst->items.empty()) return args[2];
  const int64_t to = args.ni(5);
  size_t t = to == 0 ? 0 : to < 0 || static_cast<uint64_t>(to) > dst->items.size() ? dst->items.size() - 1
                                                                                      : static_cast<size_t>(to - 1);
  std::vector<Value> items(src->items.begin() + static_cast<std::ptrdiff_t>(r.begin),
                           src->items.begin() + static_cast<std::ptrdiff_t>(r.end));
  for (size_t i = 0; i < items.size() && t < dst->items.size(); ++i, ++t) dst->items[t] = items[i];
  return args[2];
}

}  // namespace xb
