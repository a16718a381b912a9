// The automation client against stand-in servers of our own, reached
// through real COM: a spreadsheet program made by CoCreateInstance from its
// ProgID, a recordset served the same way, and a
// probe for the conversions. Calls are written in the language's own form
// (macros) where the library writes them so.
#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/oleauto.h"
#include "native/variant.h"
#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "tests/native/standin.h"

using namespace xb;
using namespace xb::native;
using xbtest::StandIn;

namespace {

// Class ids under which this file's servers are registered; each registered server needs one of
// its own.
constexpr CLSID kExcelClass = {0x5d2a7e10, 0x41c3, 0x4f6b, {0x9a, 0x11, 0x2c, 0x63, 0x70, 0x1e, 0x0b, 0x01}};
constexpr CLSID kProbeClass = {0x5d2a7e10, 0x41c3, 0x4f6b, {0x9a, 0x11, 0x2c, 0x63, 0x70, 0x1e, 0x0b, 0x02}};
constexpr CLSID kRecordsetClass = {0x5d2a7e10, 0x41c3, 0x4f6b, {0x9a, 0x11, 0x2c, 0x63, 0x70, 0x1e, 0x0b, 0x03}};
constexpr CLSID kIdleClass = {0x5d2a7e10, 0x41c3, 0x4f6b, {0x9a, 0x11, 0x2c, 0x63, 0x70, 0x1e, 0x0b, 0x04}};
// The scode the probe's Fail member reports; the test expects it back as the error's OsCode.
constexpr HRESULT kRefused = static_cast<HRESULT>(0x80040201);

// A VARIANT that copies and clears itself.
struct Held {
  VARIANT v;
  Held() { VariantInit(&v); }
  // VariantCopyInd follows a by-reference argument, so a Held made from c.args owns a value and
  // not a pointer into the caller's variable.
  explicit Held(const VARIANT& from) : Held() { VariantCopyInd(&v, const_cast<VARIANT*>(&from)); }
  Held(const Held& o) : Held(o.v) {}
  Held& operator=(const Held& o) {
    // Without the self check, VariantClear would free the source before it is copied.
    if (this != &o) {
      VariantClear(&v);
      VariantCopy(&v, const_cast<VARIANT*>(&o.v));
    }
    return *this;
  }
  ~Held() { VariantClear(&v); }
};

// ---- The spreadsheet program: Application, Workbooks, Workbook, sheet, cells.

struct Spreadsheet {
  // Spreadsheet state shared by every Range, Workbooks and Application object; SetUp resets it for
  // each test.
  bool visible = false;
  int workbooks = 0;
  // Keyed by (row, column). A cell never written has no entry, so reading it copies nothing into
  // the result.
  std::map<std::pair<LONG, LONG>, Held> values;
  std::map<std::pair<LONG, LONG>, std::wstring> formulas;
  // Kept so a test can read the application's reference count after a chain of calls.
  StandIn* application = nullptr;  // the last one made
};
Spreadsheet g_sheet;

// Each Cells call makes a new Range that stores nothing itself. Reads and writes go to g_sheet at
// its coordinates, so two Ranges for the same cell always agree.
StandIn* makeRange(LONG row, LONG col) {
  auto* r = new StandIn("Range");
  const std::pair<LONG, LONG> at{row, col};
  r->on(L"Value", [at](StandIn::Call& c) {
     if (c.puts()) {
       // In a property put, the assigned value is the last argument.
       g_sheet.values[at] = Held(*c.args.back());
       return S_OK;
     }
     auto found = g_sheet.values.find(at);
     // For an unwritten cell the result is left as the caller passed it and S_OK is answered; the
     // test then reads nil.
     return found == g_sheet.values.end() ? S_OK : VariantCopy(c.result, &found->second.v);
   }).on(L"FormulaR1C1", [at](StandIn::Call& c) {
    if (c.puts()) {
      g_sheet.formulas[at] = xbtest::textArg(c, 0);
      return S_OK;
    }
    // operator[] makes an empty entry for an unset cell, so reading its formula answers empty
    // text.
    return xbtest::answerText(c, g_sheet.formulas[at]);
  });
  return r;
}

StandIn* makeSheet() {
  auto* s = new StandIn("Worksheet");
  s->on(L"Cells", [](StandIn::Call& c) {
    // Exactly two arguments, row and column; any other count fails with DISP_E_BADPARAMCOUNT.
    if (c.args.size() != 2) return DISP_E_BADPARAMCOUNT;
    return xbtest::answerObject(c, makeRange(xbtest::intArg(c, 0), xbtest::intArg(c, 1)));
  });
  return s;
}

StandIn* makeWorkbooks() {
  auto* w = new StandIn("Workbooks");
  w->on(L"Add", [](StandIn::Call& c) {
     // Counts every Add since SetUp, across all Workbooks objects, since each read of Workbooks
     // makes a new one.
     ++g_sheet.workbooks;
     auto* book = new StandIn("Workbook");
     // Each read of ActiveSheet makes a new sheet, and all sheets share g_sheet's cells.
     book->on(L"ActiveSheet", [](StandIn::Call& c) { return xbtest::answerObject(c, makeSheet()); });
     return xbtest::answerObject(c, book);
   }).on(L"Count", [](StandIn::Call& c) { return xbtest::answerInt(c, g_sheet.workbooks); });
  return w;
}

StandIn* makeApplication() {
  auto* app = new StandIn("Application");
  app->on(L"Workbooks", [](StandIn::Call& c) { return xbtest::answerObject(c, makeWorkbooks()); })
      .on(L"LanguageSettings",
          [](StandIn::Call& c) {
            auto* settings = new StandIn("LanguageSettings");
            // The user-interface language (msoLanguageIDUI, 2) is Spanish.
            settings->on(L"LanguageID", [](StandIn::Call& c) {
              if (c.args.size() != 1) return DISP_E_BADPARAMCOUNT;
              // Argument 2 answers 3082 and any other argument answers 1033.
              return xbtest::answerInt(c, xbtest::intArg(c, 0) == 2 ? 3082 : 1033);
            });
            return xbtest::answerObject(c, settings);
          })
      .on(L"Visible", [](StandIn::Call& c) {
        if (c.puts()) {
          // Any nonzero argument makes the application visible.
          g_sheet.visible = xbtest::intArg(c, 0) != 0;
          return S_OK;
        }
        V_VT(c.result) = VT_BOOL;
        V_BOOL(c.result) = g_sheet.visible ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      });
  // Overwritten on each creation, so it always points at the newest application.
  g_sheet.application = app;
  return app;
}

// ---- The probe: echoes, by-reference arguments, number kinds, a grid, failures.

// Writes `value` where a by-reference argument points, in its own type.
HRESULT writeBack(VARIANT* ref, VARIANT value) {
  // Only a by-reference target can be written. A VARIANT target takes the value unchanged; any
  // other target gets it converted to its own type by VariantChangeType. For example, Swap writes
  // the integer 2 into a VT_I4 reference. Only I4, R8 and BSTR targets are handled; others give
  // DISP_E_TYPEMISMATCH.
  if (!(V_VT(ref) & VT_BYREF)) return DISP_E_TYPEMISMATCH;
  const VARTYPE type = V_VT(ref) & ~VT_BYREF;
  if (type == VT_VARIANT) return VariantCopy(V_VARIANTREF(ref), &value);
  Held converted;
  const HRESULT hr = VariantChangeType(&converted.v, &value, 0, type);
  if (FAILED(hr)) return hr;
  switch (type) {
    case VT_I4: *V_I4REF(ref) = V_I4(&converted.v); return S_OK;
    case VT_R8: *V_R8REF(ref) = V_R8(&converted.v); return S_OK;
    case VT_BSTR:
      // The old string is freed before the new one takes its place, since only the pointer left
      // after the call is freed later.
      SysFreeString(*V_BSTRREF(ref));
      *V_BSTRREF(ref) = SysAllocString(V_BSTR(&converted.v));
      return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Each n from 1 to 8 answers one VARIANT kind, and any other n fails with DISP_E_BADINDEX.
// Currency stores the value times 10000, which is why the test expects 4 decimals. The decimal
// with scale 2 comes back with 2 decimals.
HRESULT answerKind(StandIn::Call& c, LONG n) {
  VARIANT& r = *c.result;
  switch (n) {
    case 1: V_VT(&r) = VT_CY; V_CY(&r).int64 = 123456; return S_OK;  // 12.3456
    case 2: VarDecFromI4(12345, &V_DECIMAL(&r)); V_DECIMAL(&r).scale = 2; V_VT(&r) = VT_DECIMAL; return S_OK;  // 123.45
    case 3: VarDecFromI4(42, &V_DECIMAL(&r)); V_VT(&r) = VT_DECIMAL; return S_OK;
    case 4: V_VT(&r) = VT_I8; V_I8(&r) = LONGLONG{1} << 40; return S_OK;
    case 5: V_VT(&r) = VT_UI1; V_UI1(&r) = 200; return S_OK;
    case 6: V_VT(&r) = VT_R4; V_R4(&r) = 1.5f; return S_OK;
    case 7: V_VT(&r) = VT_NULL; return S_OK;
    case 8: V_VT(&r) = VT_ERROR; V_ERROR(&r) = DISP_E_PARAMNOTFOUND; return S_OK;
    default: return DISP_E_BADINDEX;
  }
}

// {{1, "b", 3}, {4, 5, "f"}} as a two-dimensional array from 1, as a
// spreadsheet answers a range's values.
HRESULT answerGrid(StandIn::Call& c) {
  // Each bound is {element count, lower bound}: 2 rows and 3 columns, both counted from 1.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 1}};
  SAFEARRAY* sa = SafeArrayCreate(VT_VARIANT, 2, bounds);
  const wchar_t* texts[2][3] = {{nullptr, L"b", nullptr}, {nullptr, nullptr, L"f"}};
  for (LONG row = 1; row <= 2; ++row)
    for (LONG col = 1; col <= 3; ++col) {
      Held cell;
      if (const wchar_t* t = texts[row - 1][col - 1]) {
        V_VT(&cell.v) = VT_BSTR;
        V_BSTR(&cell.v) = SysAllocString(t);
      } else {
        V_VT(&cell.v) = VT_I4;
        // A numeric cell holds its position in row order: row 2, column 1 gives (2-1)*3+1 = 4.
        V_I4(&cell.v) = (row - 1) * 3 + col;
      }
      LONG at[2] = {row, col};
      // SafeArrayPutElement stores a copy, so Held can clear cell at the end of each pass.
      SafeArrayPutElement(sa, at, &cell.v);
    }
  // The array passes to the result, and the client frees it when it clears the result.
  V_VT(c.result) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(c.result) = sa;
  return S_OK;
}

// Set when the probe's Target took an object by reference.
bool g_targetByRef = false;

StandIn* makeProbe() {
  auto* p = new StandIn("Probe");
  p->on(L"Echo",
        [](StandIn::Call& c) { return c.args.empty() ? DISP_E_BADPARAMCOUNT : VariantCopyInd(c.result, c.args[0]); })
      .on(L"Swap",
          [](StandIn::Call& c) {
            if (c.args.size() != 2) return DISP_E_BADPARAMCOUNT;
            // Both values are copied before either write, because writing the first argument would
            // otherwise lose the value meant for the second.
            Held a(*c.args[0]), b(*c.args[1]);
            HRESULT hr = writeBack(c.args[0], b.v);
            // A failed first write stops the call before the second.
            return FAILED(hr) ? hr : writeBack(c.args[1], a.v);
          })
      .on(L"Fill",
          [](StandIn::Call& c) {
            Held text;
            V_VT(&text.v) = VT_BSTR;
            V_BSTR(&text.v) = SysAllocString(L"filled");
            // The first argument must be by reference, or writeBack refuses it.
            return c.args.empty() ? DISP_E_BADPARAMCOUNT : writeBack(c.args[0], text.v);
          })
      .on(L"Append",
          [](StandIn::Call& c) {
            Held joined;
            V_VT(&joined.v) = VT_BSTR;
            V_BSTR(&joined.v) = SysAllocString((xbtest::textArg(c, 0) + xbtest::textArg(c, 1)).c_str());
            // The write-back happens only when the first argument came by reference, so a by-value
            // caller keeps its variable; the joined text is answered either way.
            if (!c.args.empty() && (V_VT(c.args[0]) & VT_BYREF)) writeBack(c.args[0], joined.v);
            return VariantCopy(c.result, &joined.v);
          })
      .on(L"Kind", [](StandIn::Call& c) { return answerKind(c, xbtest::intArg(c, 0)); })
      .on(L"Grid", [](StandIn::Call& c) { return answerGrid(c); })
      .on(L"IsProbe",
          [](StandIn::Call& c) {
            // True when the argument is a probe's own interface.
            V_VT(c.result) = VT_BOOL;
            V_BOOL(c.result) = VARIANT_FALSE;
            // An object counts as a probe when its IDispatch resolves the name IsProbe; the
            // spreadsheet application does not, so it is answered false.
            if (!c.args.empty() && V_VT(c.args[0]) == VT_DISPATCH && V_DISPATCH(c.args[0])) {
              DISPID id = 0;
              LPOLESTR name = const_cast<LPOLESTR>(L"IsProbe");
              if (V_DISPATCH(c.args[0])->GetIDsOfNames(IID_NULL, &name, 1, 0, &id) == S_OK)
                V_BOOL(c.result) = VARIANT_TRUE;
            }
            return S_OK;
          })
      .on(L"Target",
          [](StandIn::Call& c) {
            // An object property written only by reference, as some servers keep them.
            if (c.flags & DISPATCH_PROPERTYPUT) return DISP_E_MEMBERNOTFOUND;
            // A plain put fails just above, so g_targetByRef becomes true only when the client
            // puts an object by reference.
            g_targetByRef = (c.flags & DISPATCH_PROPERTYPUTREF) && V_VT(c.args.back()) == VT_DISPATCH;
            return S_OK;
          })
      .on(L"Fail", [](StandIn::Call& c) {
        // DISP_E_EXCEPTION with EXCEPINFO filled in: the test expects this description back, and
        // kRefused as OsCode.
        c.exception->bstrSource = SysAllocString(L"Probe");
        c.exception->bstrDescription = SysAllocString(L"The stand-in refuses");
        c.exception->scode = kRefused;
        return DISP_E_EXCEPTION;
      });
  return p;
}

// ---- The recordset: three rows of ID, NAME and BORN, with ADO's members.

struct Recordset {
  struct Row {
    LONG id;
    std::wstring name;
    int32_t born;  // julian, 0 for none
  };
  std::vector<Row> rows;
  // at is 1-based, so a three-row recordset runs from 1 to 3, with 0 and 4 as the two ends.
  LONG at = 1;  // 0 before the first row, rows + 1 after the last
  // An empty recordset is at BOF and at EOF at once.
  bool bof() const { return rows.empty() || at < 1; }
  bool eof() const { return rows.empty() || at > static_cast<LONG>(rows.size()); }
};
Recordset g_rs;

HRESULT answerBool(StandIn::Call& c, bool b) {
  V_VT(c.result) = VT_BOOL;
  V_BOOL(c.result) = b ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

StandIn* makeField(LONG index) {
  auto* f = new StandIn("Field");
  static const wchar_t* names[] = {L"ID", L"NAME", L"BORN"};
  // The type codes and sizes line up with names by index 0 to 2; the test reads them back
  // unchanged.
  static const LONG types[] = {3, 202, 133}, sizes[] = {4, 20, 8};
  f->on(L"Name", [index](StandIn::Call& c) { return xbtest::answerText(c, names[index]); })
      .on(L"Type", [index](StandIn::Call& c) { return xbtest::answerInt(c, types[index]); })
      .on(L"DefinedSize", [index](StandIn::Call& c) { return xbtest::answerInt(c, sizes[index]); })
      .on(L"Value", [index](StandIn::Call& c) {
        // A read or write at either end is refused with an exception; the test checks its
        // description after moving past the last row.
        if (g_rs.bof() || g_rs.eof()) {
          c.exception->bstrDescription = SysAllocString(L"Either BOF or EOF is True");
          c.exception->scode = static_cast<HRESULT>(0x800A0BCD);
          return DISP_E_EXCEPTION;
        }
        // at is 1-based while rows is 0-based.
        Recordset::Row& row = g_rs.rows[static_cast<size_t>(g_rs.at) - 1];
        if (c.puts()) {
          // Only NAME can be written; a put to another field succeeds and changes nothing.
          if (index == 1) row.name = xbtest::textArg(c, 0);
          return S_OK;
        }
        if (index == 0) return xbtest::answerInt(c, row.id);
        if (index == 1) return xbtest::answerText(c, row.name);
        // born 0 means no date and is answered as VT_NULL, which the client reads as nil.
        if (row.born == 0) {
          V_VT(c.result) = VT_NULL;
        } else {
          V_VT(c.result) = VT_DATE;
          V_DATE(c.result) = oleDateFromJulian(row.born);
        }
        return S_OK;
      });
  return f;
}

StandIn* makeRecordset() {
  auto* rs = new StandIn("Recordset");
  // count reads the size at each call, so it follows g_rs after the test fills it.
  const auto count = [] { return static_cast<LONG>(g_rs.rows.size()); };
  rs->on(L"RecordCount", [count](StandIn::Call& c) { return xbtest::answerInt(c, count()); })
      .on(L"Fields",
          [](StandIn::Call& c) {
            auto* fields = new StandIn("Fields");
            fields->on(L"Count", [](StandIn::Call& c) { return xbtest::answerInt(c, 3); })
                .on(L"Item", [](StandIn::Call& c) {
                  if (c.args.empty()) return DISP_E_BADPARAMCOUNT;
                  LONG index = xbtest::intArg(c, 0);
                  // Item takes either a 0-based number or a field name; an unknown name becomes -1
                  // and falls to DISP_E_BADINDEX.
                  if (V_VT(c.args[0]) == VT_BSTR) {
                    const std::wstring name = xbtest::textArg(c, 0);
                    index = name == L"ID" ? 0 : name == L"NAME" ? 1 : name == L"BORN" ? 2 : -1;
                  }
                  if (index < 0 || index > 2) return DISP_E_BADINDEX;
                  return xbtest::answerObject(c, makeField(index));
                });
            return xbtest::answerObject(c, fields);
          })
      .on(L"MoveFirst", [](StandIn::Call&) { g_rs.at = 1; return S_OK; })
      .on(L"MoveLast", [count](StandIn::Call&) { g_rs.at = count(); return S_OK; })
      .on(L"MoveNext", [](StandIn::Call&) { ++g_rs.at; return S_OK; })
      .on(L"Move", [count](StandIn::Call& c) {
        // Move is clamped to one step beyond either end. From row 3, +5 gives min(4, 8) = 4, which
        // is EOF; from row 3, -10 gives max(0, -7) = 0, which is BOF.
        g_rs.at = std::max(0L, std::min(count() + 1, g_rs.at + xbtest::intArg(c, 0)));
        return S_OK;
      })
      .on(L"BOF", [](StandIn::Call& c) { return answerBool(c, g_rs.bof()); })
      .on(L"EOF", [](StandIn::Call& c) { return answerBool(c, g_rs.eof()); })
      .on(L"AbsolutePosition", [](StandIn::Call& c) {
        if (c.puts()) {
          g_rs.at = xbtest::intArg(c, 0);
          return S_OK;
        }
        // At either end the answer is -2 or -3 rather than the position.
        return xbtest::answerInt(c, g_rs.bof() ? -2 : g_rs.eof() ? -3 : g_rs.at);  // adPosBOF, adPosEOF
      })
      .on(L"Bookmark", [](StandIn::Call& c) {
        if (c.puts()) {
          // Assigned positions are not clamped.
          g_rs.at = xbtest::intArg(c, 0);
          return S_OK;
        }
        V_VT(c.result) = VT_R8;  // ADO's bookmarks are doubles
        V_R8(c.result) = g_rs.at;
        return S_OK;
      });
  return rs;
}

// The factories the fixture's registrations use to make a new top object for each creation.
xbtest::StandInFactory g_excelFactory(makeApplication);
xbtest::StandInFactory g_probeFactory(makeProbe);

// The error block of one test: keeps the error raised and answers `answer`
// (a block's value when `answer` is a block).
class Raised {
public:
  // Installs an error block for the object's lifetime and restores the previous one on
  // destruction. Copying is deleted because the block captures this.
  explicit Raised(Value answer = Value())
      : old_(setErrorBlock(block([this, answer](Args& a) {
          // The block's second argument is the error object; it is kept, and count records how
          // many errors were raised.
          error = a[1];
          ++count;
          // An answer that is a block is evaluated with the error, so it can decide per call, as
          // the retry test does.
          return answer.isBlock() ? eval(answer, a[1]) : answer;
        }))) {}
  ~Raised() { setErrorBlock(old_); }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

  // Valid only after an error has been raised; before that, error is nil.
  ErrorObject& e() const { return *as<ErrorObject>(error); }
  Value error;
  int count = 0;

private:
  Value old_;
};

// The same value kind and content, arrays element by element.
::testing::AssertionResult sameValue(const Value& a, const Value& b) {
  // Kinds are compared first. Arrays recurse and report the 1-based element of the first
  // difference. Anything that is not a number, string, date or array is compared as a logical.
  if (a.valType() != b.valType()) return ::testing::AssertionFailure() << a.valType() << " for " << b.valType();
  if (a.isArray()) {
    const auto &x = a.asArray()->items, &y = b.asArray()->items;
    if (x.size() != y.size()) return ::testing::AssertionFailure() << x.size() << " elements for " << y.size();
    for (size_t i = 0; i < x.size(); ++i)
      if (auto r = sameValue(x[i], y[i]); !r) return r << " at " << i + 1;
    return ::testing::AssertionSuccess();
  }
  const bool same = a.isNumber()   ? a.asDouble() == b.asDouble()
                    : a.isString() ? a.asString() == b.asString()
                    : a.isDate()   ? a.asDate() == b.asDate()
                                   : a.asLogical() == b.asLogical();
  return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "different " << a.valType();
}

class OleAuto : public ::testing::Test {
protected:
  // One apartment-threaded COM start for the whole suite.
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

  void SetUp() override {
    // Clears the cells, workbooks and call log so each test starts from nothing.
    g_sheet = Spreadsheet{};
    StandIn::log().clear();
    // The live object count at the start; TearDown expects the same count at the end.
    aliveBefore_ = StandIn::alive();
  }
  void TearDown() override {
    // Memory variables are cleared first so the objects they hold are released before the count is
    // compared.
    memvarClearAll();
    EXPECT_EQ(StandIn::alive(), aliveBefore_) << "every interface is released";
  }

  xbtest::RegisteredServer excel_{L"Xb.StandIn.Excel", kExcelClass, g_excelFactory};
  xbtest::RegisteredServer probe_{L"Xb.StandIn.Probe", kProbeClass, g_probeFactory};
  int aliveBefore_ = 0;
};

// A reference to a private variable; assigning through it makes the value visible to macroEval.
Value& privateVar(const char* name) { return memvarPrivate(name); }

}  // namespace

TEST_F(OleAuto, SpreadsheetCallsChainReadAndWrite) {
  PrivateScope scope;
  privateVar("oExcel") = create<TOleAuto>("Xb.StandIn.Excel");
  // A non-null dispatch shows that creation from the ProgID reached the registered server.
  ASSERT_NE(as<TOleAuto>(*memvarFind("oExcel"))->dispatch(), nullptr);

  // A property read with an argument, on an object a read answered.
  EXPECT_EQ(macroEval("oExcel:LanguageSettings:LanguageID(2)").asInt(), 3082);
  // A method of an object answered, chained into a property read.
  macroEval("oSheet := oExcel:Workbooks:Add():ActiveSheet");
  ASSERT_NE(as<TOleAuto>(*memvarFind("oSheet")), nullptr);
  EXPECT_EQ(macroEval("oExcel:Workbooks:Count").asInt(), 1);

  // Property writes through the assign form, read back.
  EXPECT_EQ(macroEval("oSheet:Cells(1, 2):Value := 'Name'").asString(), "Name");
  macroEval("oSheet:Cells(2, 2):Value := 12.5");
  macroEval("oSheet:Cells(3, 2):FormulaR1C1 := '=SUBTOTALES(9;R2C2:R2C2)'");
  EXPECT_EQ(macroEval("oSheet:cells(1, 2):value").asString(), "Name");  // names in any case
  EXPECT_DOUBLE_EQ(macroEval("oSheet:Cells(2, 2):Value").asDouble(), 12.5);
  EXPECT_EQ(macroEval("oSheet:Cells(3, 2):FormulaR1C1").asString(), "=SUBTOTALES(9;R2C2:R2C2)");
  EXPECT_TRUE(macroEval("oSheet:Cells(9, 9):Value").isNil());  // an empty cell

  EXPECT_FALSE(macroEval("oExcel:Visible").asLogical());
  macroEval("oExcel:Visible := .T.");
  EXPECT_TRUE(g_sheet.visible);
  EXPECT_TRUE(macroEval("oExcel:Visible").asLogical());

  // Log entries read "Class.Member", with a trailing "=" for a put. Only the leading entries are
  // compared, because later reads add more.
  const std::vector<std::string> expected{"Application.LanguageSettings", "LanguageSettings.LanguageID",
                                          "Application.Workbooks", "Workbooks.Add", "Workbook.ActiveSheet",
                                          "Application.Workbooks", "Workbooks.Count", "Worksheet.Cells",
                                          "Range.Value="};
  const auto& log = StandIn::log();
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<ptrdiff_t>(expected.size())), expected);
  // The answered objects hold no reference to the application.
  EXPECT_EQ(g_sheet.application->refs(), 1u);
}

TEST_F(OleAuto, InterfacesAreReleasedWhenTheObjectEndsOrDies) {
  Value excel = create<TOleAuto>("Xb.StandIn.Excel");
  // Each server object held raises the live count by one.
  EXPECT_EQ(StandIn::alive(), aliveBefore_ + 1);
  Value books = send(excel, "Workbooks");
  EXPECT_EQ(StandIn::alive(), aliveBefore_ + 2);
  // Dropping the last Value that holds it releases the Workbooks interface.
  books = Value();
  EXPECT_EQ(StandIn::alive(), aliveBefore_ + 1);

  // End lets go at once, though the object lives on; it then has no server.
  send(excel, "End");
  EXPECT_EQ(StandIn::alive(), aliveBefore_);
  {
    // After End, any call raises a runtime error, and the block's answer "none" becomes the call's
    // result.
    Raised raised(Value("none"));
    EXPECT_EQ(send(excel, "Visible").asString(), "none");
    EXPECT_EQ(raised.e().SubCode.asInt(), 6);
    EXPECT_EQ(raised.e().Description.asString(), "No automation object");
    EXPECT_EQ(raised.e().Operation.asString(), "VISIBLE");
  }

  Value other = create<TOleAuto>("Xb.StandIn.Excel");
  EXPECT_EQ(StandIn::alive(), aliveBefore_ + 1);
  other = Value();  // the last reference goes
  EXPECT_EQ(StandIn::alive(), aliveBefore_);
}

TEST_F(OleAuto, ArgumentsByReferenceComeBackChanged) {
  PrivateScope scope;
  privateVar("oProbe") = create<TOleAuto>("Xb.StandIn.Probe");
  privateVar("a") = Value(1);
  privateVar("b") = Value(2);
  // @ passes a variable by reference, and Swap writes through it.
  macroEval("oProbe:Swap(@a, @b)");
  EXPECT_EQ(memvarFind("a")->asInt(), 2);
  EXPECT_EQ(memvarFind("b")->asInt(), 1);

  privateVar("x") = Value();  // nil goes as a VARIANT the server fills
  macroEval("oProbe:Fill(@x)");
  EXPECT_EQ(memvarFind("x")->asString(), "filled");

  privateVar("c") = Value("abc");
  EXPECT_EQ(macroEval("oProbe:Append(c, '?')").asString(), "abc?");
  EXPECT_EQ(memvarFind("c")->asString(), "abc");  // by value: unchanged
  EXPECT_EQ(macroEval("oProbe:Append(@c, '!')").asString(), "abc!");
  EXPECT_EQ(memvarFind("c")->asString(), "abc!");
}

TEST_F(OleAuto, ValuesTravelBothWays) {
  Value probe = create<TOleAuto>("Xb.StandIn.Probe");
  const Value leap = Value::date(julianFromYMD(2024, 2, 29));
  const Value epoch = Value::date(julianFromYMD(1899, 12, 30));
  const Value early = Value::date(julianFromYMD(1800, 1, 1));  // a negative OLE date
  const Value inner = Value::array({Value(2.5), Value(true), leap, Value::array(size_t{0})});
  const Value nested = Value::array({Value(1), Value("a"), inner, Value()});
  // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
  const Value cases[] = {Value(7), Value(-2147483647 - 1), Value(2.25), Value(true), Value(false),
                         Value("text with \xE4\xF6\xFC"), Value(""), leap, epoch, early, nested};
  // Each value goes out through Echo and must come back with the same kind and content.
  for (const Value& v : cases) EXPECT_TRUE(sameValue(send(probe, "Echo", v), v)) << v.valType();

  EXPECT_TRUE(send(probe, "Echo", Value(7)).isIntegral());
  // A larger integer goes as a double, which holds it exactly.
  EXPECT_DOUBLE_EQ(send(probe, "Echo", Value(int64_t{3000000000})).asDouble(), 3000000000.0);
  EXPECT_EQ(send(probe, "Echo", Value(int64_t{1} << 60)).asInt(), int64_t{1} << 60);  // VT_I8 beyond that
  EXPECT_TRUE(send(probe, "Echo", Value::date(0)).isNil());  // the empty date goes as VT_NULL
  EXPECT_TRUE(send(probe, "Echo", Value()).isNil());

  // Result kinds: currency, decimals, 64-bit and small integers, single
  // floats, null and error values.
  const Value cy = send(probe, "Kind", 1);
  EXPECT_DOUBLE_EQ(cy.asDouble(), 12.3456);
  // The decimals follow the server's kind: 4 for the currency value, and the scale 2 for the
  // decimal.
  EXPECT_EQ(cy.decimals(), 4);
  const Value dec = send(probe, "Kind", 2);
  EXPECT_DOUBLE_EQ(dec.asDouble(), 123.45);
  EXPECT_EQ(dec.decimals(), 2);
  EXPECT_TRUE(send(probe, "Kind", 3).isIntegral());
  EXPECT_EQ(send(probe, "Kind", 3).asInt(), 42);
  EXPECT_EQ(send(probe, "Kind", 4).asInt(), int64_t{1} << 40);
  EXPECT_EQ(send(probe, "Kind", 5).asInt(), 200);
  EXPECT_DOUBLE_EQ(send(probe, "Kind", 6).asDouble(), 1.5);
  EXPECT_TRUE(send(probe, "Kind", 7).isNil());
  // Both the null and the error value come back as nil.
  EXPECT_TRUE(send(probe, "Kind", 8).isNil());

  // A two-dimensional array: rows of columns.
  EXPECT_TRUE(sameValue(send(probe, "Grid"),
                        Value::array({Value::array({Value(1), Value("b"), Value(3)}),
                                      Value::array({Value(4), Value(5), Value("f")})})));
}

TEST_F(OleAuto, ObjectsGoBackAsTheirInterfaces) {
  Value probe = create<TOleAuto>("Xb.StandIn.Probe");
  Value excel = create<TOleAuto>("Xb.StandIn.Excel");
  // An object passed as an argument goes as its own interface, so the probe recognizes itself;
  // inside an array it still reaches the call.
  EXPECT_TRUE(send(probe, "IsProbe", probe).asLogical());
  EXPECT_FALSE(send(probe, "IsProbe", excel).asLogical());
  EXPECT_TRUE(send(probe, "IsProbe", Value::array({probe})).isLogical());
  g_targetByRef = false;
  // A leading underscore makes this a property assignment; its result is the assigned object.
  EXPECT_TRUE(send(probe, "_Target", excel).sameAs(excel));
  EXPECT_TRUE(g_targetByRef);

  // A value with no automation form is refused before the call.
  Raised raised(Value("refused"));
  // The log is cleared so the last check shows that neither refused call reached the server.
  StandIn::log().clear();
  EXPECT_EQ(send(probe, "Echo", block([](Args&) { return Value(); })).asString(), "refused");
  EXPECT_EQ(raised.e().GenCode.asInt(), EG_ARG);
  EXPECT_EQ(raised.e().SubCode.asInt(), 5);
  EXPECT_EQ(raised.e().Operation.asString(), "ECHO");
  // The error object is not an automation object, so inside an array it is refused too, which
  // raises the second error.
  send(probe, "Echo", Value::array({Value(1), raised.error}));  // an object of another class, inside an array
  EXPECT_EQ(raised.count, 2);
  EXPECT_TRUE(StandIn::log().empty());
}

TEST_F(OleAuto, FailedCallsRaiseTheRuntimeError) {
  Value probe = create<TOleAuto>("Xb.StandIn.Probe");
  struct Case {
    const char* message;
    int genCode, subCode;
    const char* description;
    const char* operation;
    HRESULT osCode;
  } cases[] = {
      {"NoSuchMember", EG_NOMETHOD, 3, "No exported method", "NOSUCHMEMBER", DISP_E_UNKNOWNNAME},
      {"_NoSuchMember", EG_NOVARMETHOD, 3, "No exported variable", "NOSUCHMEMBER", DISP_E_UNKNOWNNAME},
      {"Fail", EG_ARG, 4, "The stand-in refuses", "FAIL", kRefused},
      {"Swap", EG_ARG, 4, nullptr, "SWAP", DISP_E_BADPARAMCOUNT},
  };
  for (const Case& c : cases) {
    Raised raised(Value("substituted"));
    // Each failure raises exactly one error through the block, and the block's answer becomes the
    // call's result.
    EXPECT_EQ(send(probe, c.message, 1).asString(), "substituted") << c.message;
    ASSERT_EQ(raised.count, 1) << c.message;
    const ErrorObject& e = raised.e();
    EXPECT_EQ(e.SubSystem.asString(), "TOLEAUTO");
    EXPECT_EQ(e.GenCode.asInt(), c.genCode) << c.message;
    EXPECT_EQ(e.SubCode.asInt(), c.subCode) << c.message;
    if (c.description) EXPECT_EQ(e.Description.asString(), c.description) << c.message;
    else EXPECT_FALSE(e.Description.asString().empty()) << c.message;  // the system's text of the code
    EXPECT_EQ(e.Operation.asString(), c.operation) << c.message;
    EXPECT_EQ(e.OsCode.asInt(), c.osCode) << c.message;
    // Args holds the object and the single argument 1.
    EXPECT_TRUE(e.Args.asArray() && e.Args.asArray()->items.size() == 2) << "the object and the argument";
  }
}

TEST_F(OleAuto, AMissingServerRaisesAndMayBeRetried) {
  {
    Raised raised(Value(false));  // default: the object stays without a server
    Value o = create<TOleAuto>("Xb.NoSuchServer");
    ASSERT_NE(as<TOleAuto>(o), nullptr);
    EXPECT_EQ(as<TOleAuto>(o)->dispatch(), nullptr);
    const ErrorObject& e = raised.e();
    EXPECT_EQ(e.SubSystem.asString(), "TOLEAUTO");
    EXPECT_EQ(e.GenCode.asInt(), EG_CREATE);
    EXPECT_EQ(e.SubCode.asInt(), 1);
    EXPECT_EQ(e.Description.asString(), "Cannot create the automation object");
    EXPECT_EQ(e.Operation.asString(), "Xb.NoSuchServer");
    EXPECT_NE(e.OsCode.asInt(), 0);
    EXPECT_TRUE(e.CanRetry.asLogical());
    EXPECT_TRUE(e.CanDefault.asLogical());
  }
  {
    // Registered but not running: no active object.
    Raised raised(Value(false));
    // GetActiveObject is sent to the class object that TOLEAUTO answers with no arguments.
    send(call("TOLEAUTO"), "GetActiveObject", "Xb.StandIn.Excel");
    EXPECT_EQ(raised.e().GenCode.asInt(), EG_CREATE);
    EXPECT_EQ(raised.e().SubCode.asInt(), 2);
    EXPECT_EQ(raised.e().Description.asString(), "No running automation object");
    EXPECT_EQ(raised.e().Operation.asString(), "Xb.StandIn.Excel");
  }
  {
    // The server appears while the error is shown, and Retry finds it.
    std::unique_ptr<xbtest::RegisteredServer> late;
    xbtest::StandInFactory factory(makeProbe);
    // On the first failure the block registers the server and answers true, which retries the
    // creation; a second failure answers false and gives up.
    Raised raised(block([&](Args&) {
      if (late) return Value(false);  // found no better the second time: give up
      late = std::make_unique<xbtest::RegisteredServer>(L"Xb.StandIn.Late", kIdleClass, factory);
      return Value(true);
    }));
    Value o = create<TOleAuto>("Xb.StandIn.Late");
    EXPECT_EQ(raised.count, 1);
    EXPECT_EQ(send(o, "Echo", "here").asString(), "here");
    // The object is released before its server is unregistered, so TearDown's count matches.
    o = Value();
    late.reset();
  }
}

TEST_F(OleAuto, ARecordsetServedByItsClassObject) {
  g_rs = Recordset{{{1, L"Ann", julianFromYMD(2001, 2, 3)}, {2, L"Bob", julianFromYMD(1999, 12, 31)}, {3, L"Cid", 0}}};
  // served is owned here. The factory adds a reference for each creation, and the Release at the
  // end drops the one made here.
  StandIn* served = makeRecordset();
  {
    // Served by a class object rather than the running object table, which a
    // fresh Wine prefix does not answer in its first process.
    xbtest::StandInFactory factory([served] {
      served->AddRef();
      return served;
    });
    xbtest::RegisteredServer running(L"Xb.StandIn.Recordset", kRecordsetClass, factory);
    PrivateScope scope;
    privateVar("oRs") = create<TOleAuto>("Xb.StandIn.Recordset");
    ASSERT_NE(as<TOleAuto>(*memvarFind("oRs"))->dispatch(), nullptr);

    EXPECT_EQ(macroEval("oRs:RecordCount").asInt(), 3);
    EXPECT_EQ(macroEval("oRs:Fields:Count").asInt(), 3);
    EXPECT_EQ(macroEval("oRs:Fields:Item(1):Name").asString(), "NAME");
    EXPECT_EQ(macroEval("oRs:Fields:Item(1):Type").asInt(), 202);
    EXPECT_EQ(macroEval("oRs:Fields:Item(1):DefinedSize").asInt(), 20);
    EXPECT_EQ(macroEval("oRs:Fields:Item('BORN'):Type").asInt(), 133);

    // Skipping as the browse does: remember the position, Move, fall back to
    // the last or first row at either end, answer the change.
    auto skip = [](int n) {
      const int64_t before = macroEval("oRs:AbsolutePosition").asInt();
      send(*memvarFind("oRs"), "Move", n);
      if (macroEval("oRs:Eof").asLogical()) macroEval("oRs:MoveLast()");
      else if (macroEval("oRs:Bof").asLogical()) macroEval("oRs:MoveFirst()");
      return macroEval("oRs:AbsolutePosition").asInt() - before;
    };
    macroEval("oRs:MoveFirst()");
    EXPECT_EQ(skip(1), 1);
    EXPECT_EQ(skip(5), 1);
    EXPECT_EQ(macroEval("oRs:Fields:Item(0):Value").asInt(), 3);
    EXPECT_TRUE(macroEval("oRs:Fields:Item(2):Value").isNil());  // a null date
    EXPECT_EQ(skip(-10), -2);
    EXPECT_EQ(macroEval("oRs:Fields:Item(2):Value").asDate(), julianFromYMD(2001, 2, 3));

    // Bookmarks and positions, read and assigned.
    macroEval("oRs:MoveNext()");
    // The bookmark taken at row 2 is restored after MoveLast, so NAME reads Bob again.
    macroEval("nMark := oRs:Bookmark");
    macroEval("oRs:MoveLast()");
    macroEval("oRs:Bookmark := nMark");
    EXPECT_EQ(macroEval("oRs:Fields:Item('NAME'):Value").asString(), "Bob");
    macroEval("oRs:AbsolutePosition := 3");
    EXPECT_EQ(macroEval("oRs:Fields:Item('NAME'):Value").asString(), "Cid");
    macroEval("oRs:Fields:Item('NAME'):Value := 'Cyd'");
    EXPECT_EQ(g_rs.rows[2].name, L"Cyd");

    // Past the end the server itself refuses, and says why.
    macroEval("oRs:MoveNext()");
    EXPECT_TRUE(macroEval("oRs:EOF").asLogical());
    // Past the last row the Value read fails, and the error block answers 0 so the macro goes on.
    Raised raised(Value(0));
    macroEval("oRs:Fields:Item(0):Value");
    EXPECT_EQ(raised.e().Description.asString(), "Either BOF or EOF is True");
    EXPECT_EQ(raised.e().Operation.asString(), "VALUE");
  }
  served->Release();
}
