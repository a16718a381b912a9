// The browse's rows to a new spreadsheet workbook through the automation
// client: the headers and column formats in row 1, the rows pasted through
// the clipboard in chunks (or copied from a bound recordset), a totals row
// or subtotals, fitted columns and a frozen header row.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "native/loop.h"
#include "native/msgbox.h"
#include "native/oleauto.h"
#include "runtime/block.h"
#include "runtime/set.h"
#include "runtime/fn_string.h"
#include "source/classes/clipboard.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrowse_excel.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {

constexpr int64_t kAlignRight = -4152, kSum = -4157, kMedium = -4138, kThick = 4;
constexpr int64_t kEdgeTop = 8, kEdgeBottom = 9, kContinuous = 1;
// A chunk of rows is pasted once its text passes this length.
constexpr size_t kChunk = 16000;

// Cells(row, col) is 1-based; row 1 holds the headers and the data starts at row 2.
Value cellOf(const Value& sheet, int64_t row, int64_t col) { return send(sheet, "Cells", row, col); }

// Gives one edge of a range a continuous line of the given weight.
void border(const Value& range, int64_t edge, int64_t weight) {
  const Value b = send(range, "Borders", edge);
  send(b, "_LineStyle", kContinuous);
  send(b, "_Weight", weight);
}

// The spreadsheet format of a column: numbers with or without thousands
// and two decimals as the picture asks, dates in the picture or the date
// setting (with English punctuation only), texts as text; nil for none.
Value formatOf(const TXBrwColumn& c, bool thousands) {
  const SpreadsheetWords& w = spreadsheetWords();
  const std::string type = c.cDataType.asString();
  const std::string picture = c.cEditPicture.isString() ? c.cEditPicture.asString() : std::string();
  if (type == "N") {
    // English punctuation gives "#,##0", any other gives "#.##0"; a picture containing a point
    // adds two decimals, so "999,999.99" under English punctuation becomes "#,##0.00".
    std::string f = thousands ? (w.englishPunctuation ? "#,##0" : "#.##0") : "0";
    if (picture.find('.') != std::string::npos) f += w.englishPunctuation ? ".00" : ",00";
    return Value(f);
  }
  if (type == "D") {
    if (!w.englishPunctuation) return Value();
    // A non-empty picture that does not start with '@' is the date layout; otherwise the date
    // setting is used, and the result is lowercased.
    const std::string f = !picture.empty() && picture[0] != '@' ? picture : setGet(SET_DATEFORMAT).asString();
    return fn::LOWER(Value(f));
  }
  // Logical columns get nil, so their column keeps the sheet's default format.
  if (type == "L") return Value();
  return Value("@");
}

}  // namespace

Value TXBrowse::ToExcel(const Value& bProgress, const Value& nGroupBy) {
  // bKeyCount gives the number of rows; with no rows or no shown columns, no workbook is created
  // and nil is returned.
  const int64_t count = eval(bKeyCount).asInt();
  std::vector<TXBrwColumn*> shown;
  for (TXBrwColumn* c : columns())
    if (!c->lHide.asLogical()) shown.push_back(c);
  if (count == 0 || shown.empty()) return Value();
  const Value self(this);

  const Value excel = create<native::TOleAuto>(Value("Excel.Application"));
  // Reads the language words through this same automation object, once per program run.
  fn::SETEXCELLANGUAGE(excel);
  const SpreadsheetWords& words = spreadsheetWords();
  send(send(excel, "Workbooks"), "Add");
  const Value sheet = send(excel, "ActiveSheet");
  // The current record is saved here because the walk over the rows moves it; it is restored near
  // the end.
  const Value saved = bookMark();
  // The first element of XBRNUMFORMAT() decides whether number formats get thousands separators.
  const bool thousands = elementAt(fn::XBRNUMFORMAT(Value(), Value()), 1).asLogical();

  // Row 1: the headers, and each column's format.
  for (size_t j = 0; j < shown.size(); ++j) {
    const int64_t col = static_cast<int64_t>(j) + 1;
    TXBrwColumn& c = *shown[j];
    send(cellOf(sheet, 1, col), "_Value", c.cHeader.isString() ? c.cHeader : Value(""));
    const Value format = formatOf(c, thousands);
    if (format.isNil()) continue;
    const Value range = send(sheet, "Columns", col);
    send(range, "_NumberFormat", format);
    // Columns with a number or date format are right-aligned; "@" text columns keep the default
    // alignment.
    if (format.asString() != "@") send(range, "_HorizontalAlignment", kAlignRight);
  }
  border(send(sheet, "Rows", 1), kEdgeBottom, kMedium);

  // The rows, from row 2.
  const ArrayData* selected = aSelected.asArray();
  // The rows travel through this clipboard: each block of text is put on it and pasted with its
  // first line at column 1 of that block's starting row.
  const Value clip = create<TClipBoard>(Value(), self);
  auto* board = as<TClipBoard>(clip);
  bool pasted = true;
  const auto paste = [&](const std::string& text, int64_t row) {
    if (!board->SetText(Value(text)).asLogical()) return false;
    send(cellOf(sheet, row, 1), "Select");
    send(sheet, "Paste");
    return true;
  };
  int64_t last = 2;
  // With more than one marked row, only the marked rows go, in a single paste. For example, 5
  // marked rows fill rows 2 to 6, so last is 7.
  if (selected && selected->items.size() > 1) {
    // Every shown cell, whatever the marquee style copies.
    pasted = paste(selectionText(Value(true)), 2);
    last = static_cast<int64_t>(selected->items.size()) + 2;
  } else {
    eval(bGoTop);
    const Value fields = oRS.isObject() ? send(oRS, "Fields") : Value();
    // A recordset whose field count equals the number of shown columns is copied directly. The
    // copy returns the number of rows it wrote, so 500 records give last = 502.
    if (fields.isObject() && send(fields, "Count").asInt() == static_cast<int64_t>(shown.size())) {
      send(oRS, "MoveFirst");
      const int64_t copied = send(cellOf(sheet, 2, 1), "CopyFromRecordset", oRS).asInt();
      // The copy reads the recordset to its end, so it is put back on its first record.
      send(oRS, "MoveFirst");
      last = copied + 2;
    } else {
      Value progress = bProgress;
      if (!progress.isBlock()) {
        const Value bar = as<TWindow>(oWnd) ? as<TWindow>(oWnd)->oMsgBar : Value();
        // The default progress block writes "done/total" to the parent window's message bar when
        // the parent has one.
        progress = block([bar](Args& a) {
          if (auto* b = as<TWindow>(bar))
            b->SetMsg(Value("To Excel : " + std::to_string(a.ni(1)) + "/" + std::to_string(a.ni(2))), Value());
          return Value();
        });
      }
      // Progress is reported every step rows, where step is 1 per 100 rows kept within 1..100. For
      // example, 2,500 rows give 25, 50 rows give 1 and 50,000 rows give 100.
      const int64_t step = std::max<int64_t>(1, std::min<int64_t>(100, count / 100));
      eval(progress, int64_t{0}, count);
      std::string text;
      int64_t chunkRow = 2, done = 0;
      // The loop stops early when a paste fails or when the progress block returns .F.
      while (done < count && pasted) {
        if (!text.empty()) text += "\r\n";
        text += ClpRow(Value(true)).asString();
        skip(1);
        ++done;
        // chunkRow is where the next block starts: if the first block ends after 300 rows, the
        // next one is pasted at row 302.
        if (text.size() > kChunk) {
          pasted = paste(text, chunkRow);
          chunkRow = 2 + done;
          text.clear();
        }
        if (done % step == 0) {
          const Value go = eval(progress, done, count);
          if (go.isLogical() && !go.asLogical()) break;
          native::sysRefresh();
        }
      }
      // Rows left over that did not reach kChunk are pasted last.
      if (pasted && !text.empty()) pasted = paste(text, chunkRow);
      eval(progress, count, count);
      // last is the first row under the data, e.g. 2 + 1000 rows = 1002; it becomes the bold
      // totals row.
      last = 2 + done;
    }
  }
  if (!pasted)
    fn::MSGSTOP("The clipboard could not be opened: the rows were not exported", "Torvane: Class TXBrowse");

  send(cellOf(sheet, 1, 1), "Select");
  send(send(send(sheet, "Rows", 1), "Font"), "_Bold", true);
  send(send(send(sheet, "Rows", last), "Font"), "_Bold", true);

  // Totals: subtotals by a column, or a sum under every totalled column.
  std::vector<Value> totalled;
  for (size_t j = 0; j < shown.size(); ++j)
    if (shown[j]->lTotal.asLogical()) totalled.push_back(Value(static_cast<int64_t>(j) + 1));
  // With a group column, the spreadsheet's own Subtotal command sums the totalled columns on the
  // current selection. Without totalled columns, nothing is done.
  if (nGroupBy.isNumber()) {
    if (!totalled.empty()) {
      send(sheet, "Activate");
      send(send(excel, "Selection"), "Subtotal", nGroupBy, kSum, Value::array(totalled), true, false, true);
    }
  } else {
    const Value totals = send(sheet, "Rows", last);
    border(totals, kEdgeTop, kMedium);
    bool written = false;
    // An empty subtotal word, meaning a language found in no table row, writes no formulas; the
    // totals row still gets its top border.
    if (!words.subtotal.empty())
      for (const Value& j : totalled) {
        // Example: totalled column 3 with last = 102 gives the range "R2C3:R101C3", and the cell
        // holds "=" + subtotal word + that range + ")".
        const std::string range = fn::EXCELRANGE(2, j, last - 1, j).asString();
        send(cellOf(sheet, last, j.asInt()), "_FormulaR1C1", Value("=" + words.subtotal + range + ")"));
        written = true;
      }
    // The thick bottom edge is drawn only when at least one formula was written.
    if (written) send(send(totals, "Borders", kEdgeBottom), "_Weight", kThick);
  }

  for (size_t j = 0; j < shown.size(); ++j) send(send(sheet, "Columns", static_cast<int64_t>(j) + 1), "AutoFit");
  send(cellOf(sheet, 1, 1), "Select");
  const Value window = send(excel, "ActiveWindow");
  // Splitting and freezing at row 1 keeps the headers on screen while the sheet scrolls.
  send(window, "_SplitRow", 1);
  send(window, "_FreezePanes", true);

  // Returns to the saved record and redraws the browse, since the export walked the rows.
  goBookMark(saved);
  Refresh(Value());
  SetFocus();
  send(excel, "_Visible", true);
  // Returns the browse itself on success, or .F. when a paste failed, after the message has been
  // shown.
  return pasted ? self : Value(false);
}

}  // namespace xb
