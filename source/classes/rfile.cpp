/*
 * Keeps one page of text rows in aRows, fills them through Say and SayRaw, and writes the page to
 * the file held in hDC when EndPage runs. New opens the file and sets up a 64-row, 80-column page.
 * StartPage blanks every row, and Say and SayRaw splice text into a row through place. EndPage
 * joins the rows with CR LF and writes them, and End closes the file. The handle is stored as an
 * integer in hDC, with 0 meaning no file; after a failed write hDC is 0, so later pages are
 * skipped.
 */
#include "source/classes/rfile.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "native/msgbox.h"

namespace xb {

namespace {

// Turns the integer kept in hDC back into a handle; 0 gives a null handle, which every caller here
// takes as no file.
HANDLE fileOf(const Value& v) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(v.asInt())); }

// Empty text is returned unchanged; otherwise the bytes are converted to OEM in the string's own
// buffer, so the length stays the same.
std::string oem(std::string text) {
  if (!text.empty()) CharToOemBuffA(text.c_str(), text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

// The measuring methods answer in character cells. GetTextWidth is the string's byte count (0 for
// a non-string), heights and character sizes are 1, and the resolutions are the page's columns and
// rows. The physical sizes scale by 25.4, so 80 columns give an nHorzSize of 2032.
XB_CLASS(TRFile, HBObject) {
  c.data("hDC", &TRFile::hDC)
      .data("aRows", &TRFile::aRows)
      .data("cDocument", &TRFile::cDocument)
      .data("cPrnComp", &TRFile::cPrnComp)
      .data("nHeight", &TRFile::nHeight)
      .data("nWidth", &TRFile::nWidth)
      .data("lPrint", &TRFile::lPrint)
      .method<&TRFile::New>("New")
      .method<&TRFile::StartPage>("StartPage")
      .method<&TRFile::EndPage>("EndPage")
      .method<&TRFile::End>("End")
      .method<&TRFile::Say>("Say")
      .method<&TRFile::SayRaw>("SayRaw")
      .method<&TRFile::SetHeight>("SetHeight")
      .method<&TRFile::SetSize>("SetSize")
      .inlineMethod("GetTextWidth",
                    [](TRFile&, Args& a) { return static_cast<int64_t>(a[1].isString() ? a.cs(1).size() : 0); })
      .inlineMethod("GetTextHeight", [](TRFile&, Args&) { return 1; })
      .inlineMethod("GetPhySize", [](TRFile& f, Args&) { return Value::array({f.nWidth, f.nHeight}); })
      .inlineMethod("CharWidth", [](TRFile&, Args&) { return 1; })
      .inlineMethod("CharHeight", [](TRFile&, Args&) { return 1; })
      .inlineMethod("nVertRes", [](TRFile& f, Args&) { return f.nHeight; })
      .inlineMethod("nHorzRes", [](TRFile& f, Args&) { return f.nWidth; })
      .inlineMethod("nVertSize", [](TRFile& f, Args&) { return f.nHeight.asDouble() * 25.4; })
      .inlineMethod("nHorzSize", [](TRFile& f, Args&) { return f.nWidth.asDouble() * 25.4; })
      .inlineMethod("nLogPixelX", [](TRFile&, Args&) { return 1; })
      .inlineMethod("nLogPixelY", [](TRFile&, Args&) { return 1; })
      .inlineMethod("CharSay", [](TRFile& f, Args& a) { return f.Say(a[1], a[2], a[3], Value(), Value()); })
      .inlineMethod("GetOrientation", [](TRFile&, Args&) { return 2; })
      .virtualMethod("SayBitmap")
      .virtualMethod("SetPos")
      .virtualMethod("Line")
      .virtualMethod("Box")
      .virtualMethod("SetPixelMode")
      .virtualMethod("SetTwipsMode")
      .virtualMethod("SetLoInchMode")
      .virtualMethod("SetHiInchMode")
      .virtualMethod("SetLoMetricMode")
      .virtualMethod("SetHiMetricMode")
      .virtualMethod("SetIsotropicMode")
      .virtualMethod("SetAnisotropicMode")
      .virtualMethod("SetWindowExt")
      .virtualMethod("SetViewPortExt")
      .virtualMethod("FillRect")
      .virtualMethod("SetLandscape")
      .virtualMethod("SetPortrait")
      .virtualMethod("SetCopies")
      .virtualMethod("Setup")
      .virtualMethod("Rebuild")
      .virtualMethod("Font")
      .virtualMethod("Inch2Pix");
}

// End and a failed EndPage both close the handle and set hDC to 0 first, so the handle is closed
// at most once.
TRFile::~TRFile() {
  if (HANDLE file = fileOf(hDC)) CloseHandle(file);
}

// The row list gets 64 entries here, but it is StartPage that makes each row an empty string.
Value TRFile::New(const Value& cFile) {
  // The compressed-print control byte, sent ahead of any page that has an overlong row.
  cPrnComp = std::string(1, '\x0F');
  nHeight = 64;
  nWidth = 80;
  lPrint = true;
  aRows = Value::array(64);
  // CREATE_ALWAYS truncates an existing file; other processes may read it while it is open.
  const HANDLE file = cFile.isString() ? CreateFileA(cFile.asString().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                       : INVALID_HANDLE_VALUE;
  // A non-string name or a failed create leaves hDC at 0, so every later EndPage writes nothing.
  hDC = file == INVALID_HANDLE_VALUE ? int64_t{0} : static_cast<int64_t>(reinterpret_cast<intptr_t>(file));
  return Value(this);
}

std::vector<Value>* TRFile::rows() {
  ArrayData* list = aRows.asArray();
  return list ? &list->items : nullptr;
}

// Each row becomes an empty string; the number of rows does not change.
Value TRFile::StartPage() {
  if (auto* list = rows())
    for (Value& row : *list) row = Value("");
  return {};
}

Value TRFile::EndPage() {
  auto* list = rows();
  const HANDLE file = fileOf(hDC);
  if (!list || !file) return {};
  // A negative width counts as 0, so then every non-empty row is overlong.
  const size_t width = static_cast<size_t>(std::max<int64_t>(nWidth.asInt(), 0));
  std::string page;
  // With lPrint on, a single row wider than nWidth puts cPrnComp ahead of the whole page; a
  // 95-character row on an 80-column page compresses every row of it.
  if (lPrint.asLogical() &&
      std::any_of(list->begin(), list->end(), [width](const Value& row) { return row.asString().size() > width; }))
    page += cPrnComp.asString();
  // Empty rows also end with CR LF, so a page always has as many lines as there are rows.
  for (const Value& row : *list) page += row.asString() + "\r\n";
  if (lPrint.asLogical()) page += '\x0C';
  DWORD written = 0;
  // A short write counts as a failure, just as a false return does.
  if (WriteFile(file, page.data(), static_cast<DWORD>(page.size()), &written, nullptr) && written == page.size())
    return Value(true);
  // A full disk or a lost file: said once, and no page is written after it.
  CloseHandle(file);
  // With hDC at 0, neither End nor the destructor closes the handle a second time.
  hDC = 0;
  fn::MSGSTOP("The report file could not be written: the report is incomplete", "Error");
  return Value(false);
}

Value TRFile::End() {
  if (HANDLE file = fileOf(hDC)) CloseHandle(file);
  hDC = 0;
  return {};
}

// Splices text into a row. The row is padded with spaces up to column nCol, the text (padded or
// cut to the width) overwrites that many cells, and the rest of the row is kept. Rows outside the
// list are ignored and columns below 1 count as 1. Example: row "ABCDEFGH", nCol 3, text "xy",
// width 4 gives "AB" + "xy  " + "GH" = "ABxy  GH".
void TRFile::place(const Value& nRow, const Value& nCol, std::string text, const Value& nWidth) {
  auto* list = rows();
  const int64_t row = nRow.asInt();
  if (!list || row < 0 || row >= static_cast<int64_t>(list->size())) return;
  const size_t col = static_cast<size_t>(std::max<int64_t>(nCol.asInt(), 1));
  const size_t width = nWidth.isNumber() ? static_cast<size_t>(std::max<int64_t>(nWidth.asInt(), 0)) : text.size();
  text.resize(width, ' ');
  Value& line = (*list)[static_cast<size_t>(row)];
  std::string old = line.asString();
  std::string made = old.substr(0, std::min(old.size(), col - 1));
  made.resize(col - 1, ' ');
  made += text;
  if (old.size() > col - 1 + width) made += old.substr(col - 1 + width);
  line = Value(std::move(made));
}

Value TRFile::Say(const Value& nRow, const Value& nCol, const Value& cText, const Value&, const Value& nWidth) {
  // The font argument is ignored. A non-string text becomes empty, which with a given nWidth still
  // blanks that many cells.
  place(nRow, nCol, oem(cText.isString() ? cText.asString() : std::string()), nWidth);
  return {};
}

Value TRFile::SayRaw(const Value& nRow, const Value& nCol, const Value& cText, const Value& nWidth) {
  place(nRow, nCol, cText.isString() ? cText.asString() : std::string(), nWidth);
  return {};
}

// A negative height becomes 0. The row list grows or shrinks to the new height, and then every row
// is blanked, so text already placed on the page is lost.
Value TRFile::SetHeight(const Value& n) {
  nHeight = std::max<int64_t>(n.asInt(), 0);
  if (auto* list = rows()) list->resize(static_cast<size_t>(nHeight.asInt()));
  return StartPage();
}

// The width is stored unclamped; EndPage clamps it when it compares row lengths.
Value TRFile::SetSize(const Value& width, const Value& height) {
  nWidth = width;
  return SetHeight(height);
}

}  // namespace xb
