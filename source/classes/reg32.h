// One registry key held open, with typed values read and written in it:
// numbers as REG_DWORD, texts, dates and logicals as REG_SZ.
#pragma once
#include <string>

#include "runtime/object.h"
#include "runtime/functions.h"

namespace xb {

class TReg32 : public HBObject {
  XB_OBJECT(TReg32)
public:
  Value cRegKey, nKey, nHandle, nError, lError;

  // New(nKey, cRegKey): opens the sub-key of a root (0x80000001 the
  // current user) for reading and writing, else for reading.
  Value New(const Value& nKeyArg, const Value& cRegKeyArg);
  // Create(nKey, cRegKey): creates the key and opens it for writing.
  Value Create(const Value& nKeyArg, const Value& cRegKeyArg);
  // Get(cName, uDefault): the value typed by uDefault; a number that cannot
  // be read gives uDefault, any other missing value "" (an empty date,
  // false).
  Value Get(const Value& cName, const Value& uDefault);
  // The raw bytes of a value; nil when it cannot be read.
  Value GetBinary(const Value& cName);
  Value Set(const Value& cName, const Value& uValue);
  // Close(): closes the key; Delete(cSubKey): deletes a sub-key of it. Both
  // answer the result code (nil while lError is set).
  Value Close();
  Value Delete(const Value& cSubKey);

private:
  // The value's text: its bytes without zero bytes; "" when it cannot be
  // read.
  std::string text(const Value& cName);
  // The value's bytes; nil when it cannot be read.
  Value bytes(const Value& cName);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(REGCLOSEKEY)
XB_FUNC_DECL(REGOPENKEYEXA)
XB_FUNC_DECL(REGQUERYVALUEEXA)
XB_FUNC_DECL(REGSETVALUEEXA)
