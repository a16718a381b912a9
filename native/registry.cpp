// Registry functions: each passes its arguments to one Windows function and
// returns the Windows result code (0 = success). Names and data are read
// into 256-byte buffers; by-reference results are written even after a
// failure (an empty text, or 0 for a key).
#include "native/registry.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr DWORD kRegBuffer = 256;

HKEY keyArg(const Args& a, size_t pos) noexcept { return registryKey(a.ni(pos)); }

Value code(LONG r) { return Value(static_cast<int64_t>(r)); }

// The text of a buffer with the length Windows reports, never past the
// buffer; nothing after a failure.
Value bufferText(LONG r, const char* buffer, DWORD length) {
  if (r != ERROR_SUCCESS) return Value("");
  return Value(std::string(buffer, std::min(length, kRegBuffer)));
}

// A REG_SZ value as text, a REG_DWORD value as a signed 32-bit number; nil
// for other types.
Value dataValue(DWORD type, const BYTE* data, DWORD length) {
  if (type == REG_SZ) return Value(std::string(reinterpret_cast<const char*>(data), std::min(length, kRegBuffer)));
  if (type == REG_DWORD && length >= sizeof(DWORD)) {
    int32_t v;
    std::memcpy(&v, data, sizeof v);
    return Value(static_cast<int64_t>(v));
  }
  return {};
}

}  // namespace
}  // namespace xb::native

using namespace xb::native;
using xb::Value;

XB_FUNC(REGCREATEKEY) {
  HKEY key = nullptr;
  const LONG r = RegCreateKeyA(keyArg(args, 1), textArg(args, 2), &key);
  args.out(3, handleValue(key));
  return code(r);
}

XB_FUNC(REGDELETEKEY) { return code(RegDeleteKeyA(keyArg(args, 1), textArg(args, 2))); }

XB_FUNC(NREGOPENKEY) {
  HKEY key = nullptr;
  const LONG r = RegOpenKeyA(keyArg(args, 1), textArg(args, 2), &key);
  args.out(3, handleValue(key));
  return code(r);
}

XB_FUNC(NREGCLOSEKEY) { return code(RegCloseKey(keyArg(args, 1))); }

XB_FUNC(NREGQUERYVALUE) {
  char buffer[kRegBuffer] = {};
  LONG length = kRegBuffer;
  const LONG r = RegQueryValueA(keyArg(args, 1), textArg(args, 2), buffer, &length);
  args.out(3, bufferText(r, buffer, static_cast<DWORD>(length)));
  return code(r);
}

XB_FUNC(NREGQUERYVALUEEX) {
  BYTE data[kRegBuffer] = {};
  DWORD type = REG_NONE, length = kRegBuffer;
  const LONG r = RegQueryValueExA(keyArg(args, 1), textArg(args, 2), nullptr, &type, data, &length);
  if (r == ERROR_SUCCESS) {
    Value v = dataValue(type, data, length);
    if (!v.isNil()) args.out(3, std::move(v));
  }
  return code(r);
}

XB_FUNC(NREGSETVALUE) {
  const Value& v = args[3];
  if (v.isIntegral()) {
    const DWORD dw = static_cast<DWORD>(v.asInt());
    return code(RegSetValueExA(keyArg(args, 1), textArg(args, 2), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&dw), sizeof dw));
  }
  if (v.isString())
    return code(RegSetValueA(keyArg(args, 1), textArg(args, 2), REG_SZ, v.asString().c_str(),
                             static_cast<DWORD>(v.asString().size())));
  return {};
}

XB_FUNC(NREGENUMKEY) {
  char name[kRegBuffer] = {};
  const LONG r = RegEnumKeyA(keyArg(args, 1), static_cast<DWORD>(args.ni(2)), name, kRegBuffer);
  args.out(3, Value(r == ERROR_SUCCESS ? std::string(name) : std::string()));
  return code(r);
}

XB_FUNC(NREGENUMVALUE) {
  char name[kRegBuffer] = {};
  BYTE data[kRegBuffer] = {};
  DWORD nameLength = kRegBuffer, type = REG_NONE, length = kRegBuffer;
  const LONG r = RegEnumValueA(keyArg(args, 1), static_cast<DWORD>(args.ni(2)), name, &nameLength, nullptr,
                               &type, data, &length);
  args.out(3, bufferText(r, name, nameLength));
  if (r == ERROR_SUCCESS) {
    Value v = dataValue(type, data, length);
    if (!v.isNil()) args.out(4, std::move(v));
  }
  return code(r);
}
