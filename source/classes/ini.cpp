/*
 * Reads and writes typed settings through the Windows profile functions. When cIniFile is empty
 * the calls without a file name are used; otherwise the private-profile calls receive the file.
 * Get chooses an integer or a string read from the type of the default (or of uVar), turns strings
 * back into dates or logicals, and with lAutoSet writes the default back when the value read
 * equals it. Set writes any value as text through cValToChar. Sections reads the section-name list
 * through GETPVPRFSE, which limits the size passed to Windows to the buffer's real length.
 */
#include "source/classes/ini.h"

#include <algorithm>
#include <string>
#include <vector>

#include "native/profile.h"
#include "runtime/fn_date.h"
#include "runtime/functions.h"
#include "runtime/operators.h"
#include "source/function/dllfunction.h"
#include "source/function/valtext.h"

namespace xb {

XB_CLASS(TIni, HBObject) {
  c.data("cIniFile", &TIni::cIniFile)
      .data("lAutoSet", &TIni::lAutoSet)
      .method<&TIni::New>("New")
      .method<&TIni::Get>("Get")
      .method<&TIni::Set>("Set")
      .method<&TIni::Sections>("Sections")
      .inlineMethod("DelSection",
                    [](TIni& self, Args& a) { return fn::DELINISECTION(a[1], self.cIniFile); })
      .inlineMethod("DelEntry",
                    [](TIni& self, Args& a) { return fn::DELINIENTRY(a[1], a[2], self.cIniFile); });
}

namespace {

// Buffer of the section-name list, and the bytes Windows may fill.
constexpr size_t kSectionsBuffer = 4096;

// True when a value read back equals the default: same kind, and == says so.
bool sameValue(const Value& a, const Value& b) {
  // Values of different types never match; the number 5 and the text "5" do not.
  if (a.valType() != b.valType()) return false;
  // Arrays, objects and nil never count as equal, so a nil default is never written back.
  if (!(a.isString() || a.isNumber() || a.isDate() || a.isLogical())) return false;
  return opExactEqual(a, b).asLogical();
}

}  // namespace

Value TIni::New(const Value& cFile) {
  std::string name = cFile.asString();
  // "app" becomes "app.ini" and "app.cfg" stays as it is; an empty name stays empty and selects
  // the profile.
  if (!name.empty() && name.find('.') == std::string::npos) name += ".ini";
  cIniFile = Value(name);
  // Write-back is on for every new object.
  lAutoSet = Value(true);
  return Value(this);
}

Value TIni::Get(const Value& cSection, const Value& cEntry, const Value& uDefault, const Value& uVar) {
  // The model's type selects the read: a default of 10 gives an integer read, while "x", a date or
  // a logical give a string read.
  const Value& model = uDefault.isNil() ? uVar : uDefault;
  Value value;
  if (model.isNumber()) {
    value = usesProfile() ? fn::GETPROFINT(cSection, cEntry, uDefault)
                          : fn::GETPVPROFINT(cSection, cEntry, uDefault, cIniFile);
  } else {
    // The default goes to Windows as text, so a missing entry comes back as that text and converts
    // to the default's type.
    const Value fallback(cValToChar(uDefault));
    value = usesProfile() ? fn::GETPROFSTRING(cSection, cEntry, fallback)
                          : fn::GETPVPROFSTRING(cSection, cEntry, fallback, cIniFile);
    if (model.isDate()) value = fn::CTOD(value);
    else if (model.isLogical()) value = Value(upper(value.asString()) == ".T.");
  }
  // A missing entry returns the default and so matches it, which writes the entry into the file;
  // an entry holding exactly the default is rewritten unchanged.
  if (lAutoSet.asLogical() && sameValue(value, uDefault)) Set(cSection, cEntry, uDefault);
  return value;
}

Value TIni::Set(const Value& cSection, const Value& cEntry, const Value& uValue) {
  const Value text(cValToChar(uValue));
  if (usesProfile()) fn::WRITEPROFSTRING(cSection, cEntry, text);
  else fn::WRITEPPROSTRING(cSection, cEntry, text, cIniFile);
  return {};
}

Value TIni::Sections() {
  // The buffer is filled with spaces, not zeros, and passed by reference so Windows writes into
  // it.
  Value buffer(std::string(kSectionsBuffer, ' '));
  // One byte less than the buffer.
  fn::GETPVPRFSE(byRef(buffer), int64_t{kSectionsBuffer - 1}, cIniFile);
  std::vector<Value> names;
  const std::string& s = buffer.asString();
  // The list is names separated by zero bytes and ended by an empty name. The loop stops at that
  // empty name, or when no zero byte is left, so a buffer Windows left untouched gives an empty
  // array.
  for (size_t start = 0; start < s.size();) {
    const size_t end = s.find('\0', start);
    if (end == std::string::npos || end == start) break;
    names.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return Value::array(std::move(names));
}

}  // namespace xb

// GETPVPRFSE(@cBuffer, nSize, cIniFile): GetPrivateProfileSectionNamesA.
// Windows fills as many bytes as nSize says: never more than cBuffer holds.
XB_FUNC(GETPVPRFSE) {
  using namespace xb::native;
  // The buffer's real length, or 0 when the first argument is not text.
  const auto room = static_cast<int64_t>(args[1].isString() ? args.cs(1).size() : 0);
  // A size of 8000 with a 4096-byte buffer goes to Windows as 4096, and a negative size as 0.
  xb::Value values[3] = {args[1], xb::Value(std::clamp<int64_t>(args.ni(2), 0, room)), args[3]};
  // Only the buffer is passed by reference, so the caller's variable receives the filled text.
  xb::Value* refs[3] = {args.ref(1), nullptr, nullptr};
  xb::Args held(values, 3, refs);
  return xb::DllFunction("Kernel32.dll", "GetPrivateProfileSectionNamesA", kDllDword,
                         {kDllBuffer, kDllDword, kDllBuffer})
      .withArgs(held);
}
