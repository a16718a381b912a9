// Small helpers the class modules share: window handles of objects,
// argument defaults, system colours, the figures of generated source and
// bitmaps by name.
#pragma once
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "native/bitmappair.h"
#include "native/dib.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/args.h"
#include "runtime/fn_number.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/value.h"
#include "source/classes/window.h"

namespace xb {

// A handle held in a runtime number.
template <class H = HWND>
H handleOf(const Value& v) noexcept {
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}
inline HWND hwndOf(const Value& v) noexcept { return handleOf<HWND>(v); }

// The window handle of a window object (0 for anything else).
inline HWND windowOf(const Value& obj) noexcept {
  const TWindow* w = as<TWindow>(obj);
  return w ? hwndOf(w->hWnd) : nullptr;
}

// What a window object answers to nHeight and nWidth (its window's size,
// or its class's own answer); 0 for anything else.
inline int64_t heightOf(const Value& wnd) {
  auto* w = as<TWindow>(wnd);
  return w ? w->heightByName() : 0;
}
inline int64_t widthOf(const Value& wnd) {
  auto* w = as<TWindow>(wnd);
  return w ? w->widthByName() : 0;
}

// True for a window object that has its window.
inline bool hasWindow(const Value& wnd) noexcept { return windowOf(wnd) != nullptr; }

// A number as Windows takes an int.
inline int intOf(const Value& v) noexcept { return static_cast<int>(v.asInt()); }

// An argument, or the default when it is nil.
inline Value argOr(const Args& a, size_t pos, Value fallback) { return a.isNil(pos) ? std::move(fallback) : a[pos]; }
inline bool flagOr(const Args& a, size_t pos, bool fallback) { return a.isNil(pos) ? fallback : a.lg(pos); }

inline Value sysColor(int index) { return Value(static_cast<int64_t>(GetSysColor(index))); }

// A pixel figure: an integer when it is whole.
inline Value pixels(double d) { return d == std::floor(d) ? Value(static_cast<int64_t>(d)) : Value(d); }

// A number right-aligned in three characters, as STR writes it.
inline std::string str3(const Value& n) { return fn::STR(n, 3).asString(); }

// True for the name of a resource or file: a non-empty text or a non-zero
// number.
inline bool isPictureName(const Value& name) {
  if (name.isString()) return !name.asString().empty();
  return name.isNumber() && name.asInt() != 0;
}

// Element i (from 0) of an array, as a bitmap pair's parts are read; 0 for
// anything else or past its end.
inline Value elementAt(const Value& array, size_t i) {
  const ArrayData* a = array.asArray();
  return a && i < a->items.size() ? a->items[i] : Value(0);
}

// A bitmap by name: the .bmp file of that name when there is one, else the
// bitmap resource of that name (or number) in the current resource module;
// 0 without a name.
inline Value bitmapByName(const Value& name) {
  if (name.isString()) {
    const std::string& file = name.asString();
    if (file.empty()) return Value(0);
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return fn::READBITMAP(0, name);
  } else if (!name.isNumber()) {
    return Value(0);
  }
  return fn::LOADBITMAP(fn::GETRESOURCES(), name);
}

// A bitmap's size; 0 by 0 for anything that is not a bitmap.
using native::bitmapSize;
inline SIZE bitmapSize(const Value& hBitmap) noexcept { return bitmapSize(handleOf<HBITMAP>(hBitmap)); }

}  // namespace xb
