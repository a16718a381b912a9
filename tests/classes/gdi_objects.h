// Helpers for the tests of the font, brush and pen objects.
#pragma once
#include <windows.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xbtest {

// A fresh instance of a class, reached by its class function, sent New.
inline xb::Value make(const char* cls, std::vector<xb::Value> args = {}) {
  xb::Value obj = xb::call(cls);
  xb::Args a(args.data(), args.size());
  return xb::sendArgs(obj, "New", a);
}

template <class H = HGDIOBJ>
H handleOf(const xb::Value& v) {
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

inline bool alive(const xb::Value& handle) { return handle.asInt() != 0 && GetObjectType(handleOf(handle)) != 0; }

// The GDI objects of the process, where the system counts them (Wine
// does not: then -1).
inline long gdiObjects() {
  const DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  return n ? static_cast<long>(n) : -1;
}

inline std::string readFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace xbtest
