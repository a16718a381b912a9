#include "tests/classes/spreadsheet_standin.h"

#include <windows.h>

#include <algorithm>

namespace xbtest {

namespace {

// Every object the server hands out reads and writes this sheet, because each member access builds
// new objects; the constructor resets it for each server.
Spreadsheet g_sheet;
// Set by a range's Select and read by Paste as its top-left cell; a column, row or the selection
// stores (0,0).
long g_selRow = 0, g_selCol = 0;

// Converts each wide character to char one by one, so ASCII text comes through unchanged.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// An argument as text: numbers plainly, logicals as True or False.
std::string argText(const StandIn::Call& c, size_t i) {
  // A missing argument reads as "" instead of failing, so optional arguments log as empty.
  if (i >= c.args.size()) return {};
  VARIANT v;
  VariantInit(&v);
  std::string text;
  // If the value can't be converted to text, the result stays empty.
  if (SUCCEEDED(VariantChangeType(&v, c.args[i], VARIANT_ALPHABOOL, VT_BSTR))) text = narrow(V_BSTR(&v));
  VariantClear(&v);
  return text;
}

HRESULT logged(StandIn::Call& c, const std::string& name) {
  // A property put logs "name=first argument", e.g. "Columns(3).NumberFormat=0.00"; gets and
  // method calls log the bare name.
  g_sheet.calls.push_back(c.puts() ? name + "=" + argText(c, 0) : name);
  return S_OK;
}

// An object whose members only log themselves under a label.
StandIn* logger(const std::string& label, std::initializer_list<const wchar_t*> members) {
  auto* o = new StandIn("Logged");
  for (const wchar_t* m : members) {
    const std::string name = label + "." + narrow(m);
    // The name is captured by value, so each member keeps its own label after the loop moves on.
    o->on(m, [name](StandIn::Call& c) { return logged(c, name); });
  }
  return o;
}

// The recordset's RecordCount, asked through its own dispatch interface.
long recordCount(const VARIANT* arg) {
  // Anything but a plain dispatch pointer counts as no recordset and gives a count of 0.
  IDispatch* rs = V_VT(arg) == VT_DISPATCH ? V_DISPATCH(arg) : nullptr;
  if (!rs) return 0;
  LPOLESTR name = const_cast<LPOLESTR>(L"RecordCount");
  DISPID id = 0;
  // The DISPID is looked up on the recordset itself; a failed lookup or Invoke gives 0.
  if (FAILED(rs->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) return 0;
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  if (FAILED(rs->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
    return 0;
  // The value is coerced in place, so a count that comes back as another numeric type still reads
  // as a long.
  VariantChangeType(&result, &result, 0, VT_I4);
  return V_I4(&result);
}

// A range: a cell (row and column above 0), a whole column or row, or the
// selection.
StandIn* range(const std::string& label, long row, long col) {
  auto* r = new StandIn("Range");
  using Call = StandIn::Call;
  for (const wchar_t* m : {L"NumberFormat", L"HorizontalAlignment", L"FormulaR1C1", L"AutoFit"}) {
    const std::string name = label + "." + narrow(m);
    r->on(m, [name](Call& c) { return logged(c, name); });
  }
  // Gets always answer empty text. Puts store the argument's text at (row, col), so a column, row
  // or selection writes cell (0,0).
  r->on(L"Value", [row, col, label](Call& c) {
     if (!c.puts()) return answerText(c, std::wstring());
     g_sheet.cells[{row, col}] = argText(c, 0);
     return S_OK;
   })
      .on(L"Select", [row, col, label](Call& c) {
        g_selRow = row;
        g_selCol = col;
        return logged(c, label + ".Select");
      })
      .on(L"Borders", [label](Call& c) {
        return answerObject(c, logger(label + ".Borders(" + argText(c, 0) + ")", {L"LineStyle", L"Weight"}));
      })
      .on(L"Font", [label](Call& c) { return answerObject(c, logger(label + ".Font", {L"Bold"})); })
      .on(L"CopyFromRecordset", [label](Call& c) {
        logged(c, label + ".CopyFromRecordset");
        // No cells are written; the caller is told as many rows were copied as the recordset
        // reports.
        return answerInt(c, recordCount(c.args.empty() ? nullptr : c.args[0]));
      })
      .on(L"Subtotal", [label](Call& c) {
        // The log takes the shape "label.Subtotal(a,b,{x,y},…)"; e.g. arguments 1, 2, {3,4} on the
        // selection log "Selection.Subtotal(1,2,{3,4})".
        std::string call = label + ".Subtotal(" + argText(c, 0) + "," + argText(c, 1) + ",{";
        if (c.args.size() > 2 && (V_VT(c.args[2]) & VT_ARRAY)) {
          // The array may come by value or by reference.
          SAFEARRAY* a = (V_VT(c.args[2]) & VT_BYREF) ? *V_ARRAYREF(c.args[2]) : V_ARRAY(c.args[2]);
          // Starting hi below lo means the loop runs zero times when the bounds can't be read.
          LONG lo = 0, hi = -1;
          SafeArrayGetLBound(a, 1, &lo);
          SafeArrayGetUBound(a, 1, &hi);
          for (LONG i = lo; i <= hi; ++i) {
            VARIANT e;
            VariantInit(&e);
            SafeArrayGetElement(a, &i, &e);
            VariantChangeType(&e, &e, 0, VT_BSTR);
            call += (i > lo ? "," : "") + narrow(V_BSTR(&e));
            VariantClear(&e);
          }
        }
        call += "}";
        // Any arguments after the array follow it, comma-separated.
        for (size_t i = 3; i < c.args.size(); ++i) call += "," + argText(c, i);
        g_sheet.calls.push_back(call + ")");
        return S_OK;
      });
  return r;
}

// The clipboard's text, TAB-separated cells in CR LF-separated rows, from
// the selected cell on.
HRESULT paste(StandIn::Call& c) {
  // A closed clipboard, and also empty text, fail the call as an exception.
  if (!OpenClipboard(nullptr)) return DISP_E_EXCEPTION;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT))
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  CloseClipboard();
  if (text.empty()) return DISP_E_EXCEPTION;
  long row = g_selRow;
  size_t start = 0;
  // The test is <= so that text without a final CR LF still stores its last line. For example,
  // "a\tb\r\nc" pasted at (2,3) sets (2,3)=a, (2,4)=b and (3,3)=c, and then start passes the end.
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    long col = g_selCol;
    size_t from = 0;
    while (true) {
      const size_t tab = line.find('\t', from);
      // With no tab left, the last piece takes the rest of the line.
      g_sheet.cells[{row, col++}] = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    ++row;
    start = end + 2;
  }
  ++g_sheet.pastes;
  return logged(c, "Paste");
}

StandIn* sheet() {
  auto* s = new StandIn("Sheet");
  using Call = StandIn::Call;
  // The numbers go into the label, so writes log as e.g. "Cells(2,3).NumberFormat=…".
  s->on(L"Cells", [](Call& c) {
     const long row = intArg(c, 0), col = intArg(c, 1);
     return answerObject(c, range("Cells(" + std::to_string(row) + "," + std::to_string(col) + ")", row, col));
   })
      .on(L"Columns", [](Call& c) { return answerObject(c, range("Columns(" + argText(c, 0) + ")", 0, 0)); })
      .on(L"Rows", [](Call& c) { return answerObject(c, range("Rows(" + argText(c, 0) + ")", 0, 0)); })
      .on(L"Paste", paste)
      .on(L"Activate", [](Call& c) { return logged(c, "Activate"); });
  return s;
}

StandIn* application() {
  auto* app = new StandIn("Application");
  using Call = StandIn::Call;
  app->on(L"LanguageSettings",
          [](Call& c) {
            auto* l = new StandIn("LanguageSettings");
            // Read on each get, so a test can change the language after the server is created.
            l->on(L"LanguageID", [](Call& c) { return answerInt(c, g_sheet.language); });
            return answerObject(c, l);
          })
      .on(L"Workbooks",
          [](Call& c) {
            auto* books = new StandIn("Workbooks");
            books->on(L"Add", [](Call& c) {
              logged(c, "Workbooks.Add");
              // The workbook answers no members of its own.
              return answerObject(c, new StandIn("Workbook"));
            });
            return answerObject(c, books);
          })
      .on(L"ActiveSheet", [](Call& c) { return answerObject(c, sheet()); })
      .on(L"Selection", [](Call& c) { return answerObject(c, range("Selection", 0, 0)); })
      .on(L"ActiveWindow",
          [](Call& c) { return answerObject(c, logger("ActiveWindow", {L"SplitRow", L"FreezePanes"})); })
      .on(L"Visible", [](Call& c) {
        // Only a value whose text is "True" makes the sheet visible; anything else, such as 0,
        // stores false.
        g_sheet.visible = argText(c, 0) == "True";
        return logged(c, "Visible");
      });
  return app;
}

constexpr CLSID kSpreadsheet = {0x5d1f0c42, 0x7a3e, 0x4b19, {0x9e, 0x61, 0x2c, 0x0a, 0x84, 0x3b, 0xd7, 0x15}};
StandInFactory g_factory(application);

}  // namespace

std::string Spreadsheet::at(long row, long col) const {
  // find rather than operator[], so reading a cell never adds an empty entry.
  const auto it = cells.find({row, col});
  return it == cells.end() ? std::string() : it->second;
}

bool Spreadsheet::called(const std::string& call) const {
  // Matches whole log entries exactly, e.g. "Rows(1).Font.Bold=True", never a prefix.
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// COM must be running on the thread before the class object is registered.
bool comStarted() {
  // The result is ignored. This runs in started_'s initialiser, which comes before server_ because
  // started_ is declared first.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return true;
}

SpreadsheetServer::SpreadsheetServer()
    : started_(comStarted()), server_(L"Excel.Application", kSpreadsheet, g_factory) {
  // Reset after registration, so each server starts from the defaults and from no selection.
  g_sheet = Spreadsheet{};
  g_selRow = g_selCol = 0;
}

Spreadsheet& SpreadsheetServer::sheet() { return g_sheet; }

}  // namespace xbtest
