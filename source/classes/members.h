// Small helpers the class modules share: window handles of objects,
// argument defaults, system colours and the figures of generated source.
#pragma once
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/args.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/value.h"

namespace xb {

// A window handle held in a runtime number.
inline HWND hwndOf(const Value& v) noexcept { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

// The window handle of a window object (0 for anything else).
inline HWND windowOf(const Value& obj) { return obj.isObject() ? hwndOf(send(obj, "hWnd")) : nullptr; }

// True for a window object that has its window.
inline bool hasWindow(const Value& wnd) { return windowOf(wnd) != nullptr; }

// True when the object's class is one of the names (upper case).
inline bool classIs(const Value& obj, std::initializer_list<std::string_view> names) {
  if (!obj.isObject()) return false;
  for (std::string_view n : names)
    if (obj.asObject()->className() == n) return true;
  return false;
}

// An argument, or the default when it is nil.
inline Value argOr(const Args& a, size_t pos, Value fallback) { return a.isNil(pos) ? std::move(fallback) : a[pos]; }
inline bool flagOr(const Args& a, size_t pos, bool fallback) { return a.isNil(pos) ? fallback : a.lg(pos); }

// A message sent to an object; nil for anything else.
inline Value sendIfObject(const Value& obj, const char* message) { return obj.isObject() ? send(obj, message) : Value(); }

inline Value sysColor(int index) { return Value(static_cast<int64_t>(GetSysColor(index))); }

// A pixel figure: an integer when it is whole.
inline Value pixels(double d) { return d == std::floor(d) ? Value(static_cast<int64_t>(d)) : Value(d); }

// A number right-aligned in three characters, as STR writes it.
inline std::string str3(const Value& n) { return call("STR", n, 3).asString(); }

}  // namespace xb
