/*
 * Opens one registry key under a root and reads or writes typed values in it, using front ends
 * that call the ADVAPI32 registry functions by name. New or Create fills cRegKey, nKey, nHandle
 * and nError. Get, GetBinary, Set, Close and Delete then work on nHandle, and each stores the
 * result code of its last registry call in nError. Every method except New returns at once while
 * lError is set: nil, or self in Create. Nothing shown here sets lError true. Numbers travel as
 * four bytes copied from a 32-bit value, and other values travel as text.
 */
#include "source/classes/reg32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "native/registry.h"
#include "runtime/fn_date.h"
#include "runtime/functions.h"
#include "source/function/dllfunction.h"
#include "source/function/valtext.h"

namespace xb {

XB_CLASS(TReg32, HBObject) {
  c.data("cRegKey", &TReg32::cRegKey)
      .data("nKey", &TReg32::nKey)
      .data("nHandle", &TReg32::nHandle)
      .data("nError", &TReg32::nError)
      .data("lError", &TReg32::lError)
      .method<&TReg32::New>("New")
      .method<&TReg32::Create>("Create")
      .method<&TReg32::Get>("Get")
      .method<&TReg32::GetBinary>("GetBinary")
      .method<&TReg32::Set>("Set")
      .method<&TReg32::Close>("Close")
      .method<&TReg32::Delete>("Delete");
}

namespace {

using namespace native;

constexpr int64_t kReadWrite = 0x3F;  // KEY_ALL_ACCESS without DELETE and the standard rights
constexpr int64_t kRead = 0x19;       // KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY
constexpr int64_t kRegSz = 1, kRegDword = 4;

Value rootKey(const Value& nKey) { return Value(registryKeyNumber(nKey.asInt())); }

// Opens a sub-key of a root with `access` into `handle` (0 when it is not
// opened); the result code.
Value openKey(const Value& nKey, const Value& cRegKey, int64_t access, Value& handle) {
  // The handle starts at 0, so a handle left over from an earlier open is not kept if the call
  // writes nothing back.
  handle = Value(int64_t{0});
  return fn::REGOPENKEYEXA(rootKey(nKey), cRegKey, 0, access, byRef(handle));
}

// Keeps only the low 32 bits and copies them in machine byte order into a 4-byte string, which is
// the form a REG_DWORD buffer takes. For example, 4294967301 (2^32 + 5) is stored as 5.
std::string dwordBytes(int64_t n) {
  const uint32_t v = static_cast<uint32_t>(n);
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

}  // namespace

Value TReg32::New(const Value& nKeyArg, const Value& cRegKeyArg) {
  nKey = nKeyArg;
  cRegKey = cRegKeyArg.isString() ? cRegKeyArg : Value("");
  lError = Value(false);
  // Read-write access is tried first. When it fails, the key is opened again for reading only, so
  // Get can still work. nError then holds the second attempt's code.
  nError = openKey(nKey, cRegKey, kReadWrite, nHandle);
  if (nError.asInt() != 0) nError = openKey(nKey, cRegKey, kRead, nHandle);
  return Value(this);
}

Value TReg32::Create(const Value& nKeyArg, const Value& cRegKeyArg) {
  // While lError is set, the key and its names are left unchanged and the object itself is
  // returned.
  if (lError.asLogical()) return Value(this);
  nKey = nKeyArg;
  cRegKey = cRegKeyArg.isString() ? cRegKeyArg : Value("");
  Value created(int64_t{0});
  fn::REGCREATEKEY(rootKey(nKey), cRegKey, byRef(created));
  // The key is opened again with its access; the handle of the creation
  // is closed rather than left open.
  if (created.asInt() != 0) fn::REGCLOSEKEY(created);
  // Only the read-write open is tried here. Its code becomes nError, and the code from the
  // creation call is not kept.
  nError = openKey(nKey, cRegKey, kReadWrite, nHandle);
  return Value(this);
}

// Uses two queries. The first passes no buffer and only learns the data size. The second fills a
// buffer of that many zero bytes. The result is cut to the size reported by the second call, and a
// negative size counts as 0. A failure in either query leaves nil, with its code in nError.
Value TReg32::bytes(const Value& cName) {
  Value type(int64_t{0}), size(int64_t{0});
  nError = fn::REGQUERYVALUEEXA(nHandle, cName, 0, byRef(type), Value(), byRef(size));
  if (nError.asInt() != 0) return {};
  Value buffer(std::string(static_cast<size_t>(std::max<int64_t>(size.asInt(), 0)), '\0'));
  nError = fn::REGQUERYVALUEEXA(nHandle, cName, 0, byRef(type), byRef(buffer), byRef(size));
  if (nError.asInt() != 0) return {};
  const std::string& s = buffer.asString();
  return Value(s.substr(0, std::min(s.size(), static_cast<size_t>(std::max<int64_t>(size.asInt(), 0)))));
}

std::string TReg32::text(const Value& cName) {
  std::string s = bytes(cName).asString();
  // Every zero byte is removed, not just the ending one. The stored bytes "ab\0" become "ab", and
  // embedded zeros vanish too.
  std::erase(s, '\0');
  return s;
}

Value TReg32::Get(const Value& cName, const Value& uDefault) {
  if (lError.asLogical()) return {};
  // A numeric default reads the value straight into a 4-byte buffer with the type preset to DWORD.
  // The bytes are read as a signed 32-bit value, so a stored 0xFFFFFFFF comes back as -1.
  if (uDefault.isNumber()) {
    Value type(kRegDword), size(int64_t{4}), buffer(dwordBytes(0));
    nError = fn::REGQUERYVALUEEXA(nHandle, cName, 0, byRef(type), byRef(buffer), byRef(size));
    if (nError.asInt() != 0) return uDefault;
    int32_t v;
    std::memcpy(&v, buffer.asString().data(), 4);
    return Value(int64_t{v});
  }
  const std::string s = text(cName);
  // Dates are parsed from the stored text with CTOD. A logical is true only when the text,
  // uppercased, is ".T.", so ".t." also gives true.
  if (uDefault.isDate()) return fn::CTOD(s);
  if (uDefault.isLogical()) return Value(upper(s) == ".T.");
  return Value(s);
}

Value TReg32::GetBinary(const Value& cName) {
  if (lError.asLogical()) return {};
  return bytes(cName);
}

Value TReg32::Set(const Value& cName, const Value& uValue) {
  if (lError.asLogical()) return {};
  if (uValue.isNumber()) {
    // A number is written as a 4-byte DWORD. dwordBytes cuts it to its low 32 bits before the
    // write.
    nError = fn::REGSETVALUEEXA(nHandle, cName, 0, kRegDword, dwordBytes(uValue.asInt()), 4);
    return nError;
  }
  // REG_SZ data includes its ending NUL.
  const std::string s = cValToChar(uValue);
  // For example, the text "abc" is written with a size of 4.
  nError = fn::REGSETVALUEEXA(nHandle, cName, 0, kRegSz, s, static_cast<int64_t>(s.size() + 1));
  return nError;
}

Value TReg32::Close() {
  if (lError.asLogical()) return {};
  // The result code is stored in nError and also returned. nHandle keeps its value after the key
  // is closed.
  return nError = fn::REGCLOSEKEY(nHandle);
}

Value TReg32::Delete(const Value& cSubKey) {
  if (lError.asLogical()) return {};
  return nError = fn::REGDELETEKEY(nHandle, cSubKey);
}

}  // namespace xb

// Front ends of the registry functions of ADVAPI32.DLL, called by name.
namespace {
using namespace xb::native;
// Each front end below builds a DllFunction from this DLL name, the export name, a DWORD return
// kind and one kind per argument, then calls it with the caller's arguments.
constexpr auto kAdvapi = "ADVAPI32.DLL";
}  // namespace

// REGCLOSEKEY(hKey)
XB_FUNC(REGCLOSEKEY) { return xb::DllFunction(kAdvapi, "RegCloseKey", kDllDword, {kDllHandle}).withArgs(args); }

// REGOPENKEYEXA(hKey, cSubKey, nOptions, nAccess, @hResult)
XB_FUNC(REGOPENKEYEXA) {
  return xb::DllFunction(kAdvapi, "RegOpenKeyExA", kDllDword, {kDllHandle, kDllBuffer, kDllHandle, kDllHandle, kDllHandle})
      .withArgs(args);
}

// REGQUERYVALUEEXA(hKey, cName, nReserved, @nType, @cData, @nSize)
XB_FUNC(REGQUERYVALUEEXA) {
  // Arguments shown with @ in the signature comment are the ones declared as buffer or pointer
  // kinds, so the function can write results back through them.
  return xb::DllFunction(kAdvapi, "RegQueryValueExA", kDllDword,
                         {kDllHandle, kDllBuffer, kDllHandle, kDllLongPtr, kDllBuffer, kDllLongPtr})
      .withArgs(args);
}

// REGSETVALUEEXA(hKey, cName, nReserved, nType, cData, nSize)
XB_FUNC(REGSETVALUEEXA) {
  return xb::DllFunction(kAdvapi, "RegSetValueExA", kDllDword,
                         {kDllHandle, kDllBuffer, kDllHandle, kDllHandle, kDllBuffer, kDllHandle})
      .withArgs(args);
}

// REGENUMKEYEXA(hKey, nIndex, @cName, @nNameSize, nReserved, @cClass,
//               @nClassSize, @cLastWriteTime)
XB_FUNC(REGENUMKEYEXA) {
  // Returns the export's DWORD result code in the same way as the other front ends.
  return xb::DllFunction(kAdvapi, "RegEnumKeyExA", kDllDword,
                         {kDllHandle, kDllHandle, kDllBuffer, kDllLongPtr, kDllHandle, kDllBuffer, kDllLongPtr,
                          kDllBuffer})
      .withArgs(args);
}
