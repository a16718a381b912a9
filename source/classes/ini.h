// Typed values in an ini file, or in the Windows profile (win.ini) when the
// file name is empty. By default a value read as its default is written
// back, so that the file documents every setting it was asked for.
#pragma once
#include "runtime/object.h"
#include "runtime/functions.h"

namespace xb {

class TIni : public HBObject {
  XB_OBJECT(TIni)
public:
  Value cIniFile, lAutoSet;

  // New(cFile): a non-empty name without "." gets ".ini" appended.
  Value New(const Value& cFile);
  // Get(cSection, cEntry, uDefault, uVar): the value, of the type of
  // uDefault (of uVar when uDefault is nil).
  Value Get(const Value& cSection, const Value& cEntry, const Value& uDefault, const Value& uVar);
  // Set(cSection, cEntry, uValue): writes the value as text.
  Value Set(const Value& cSection, const Value& cEntry, const Value& uValue);
  // The file's section names.
  Value Sections();

private:
  bool usesProfile() const { return cIniFile.asString().empty(); }
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETPVPRFSE)
