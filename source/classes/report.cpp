/*
 * Lays out and draws a columnar report on an output device. New chooses or builds the device: a
 * given object, a printer, a preview printer or a text file. It then scales the given fonts and
 * pens from points to device pixels, sets 0.2-inch margins, and creates the header, title and
 * footer line objects. AddColumn, InsColumn, DelColumn, AddGroup, DelGroup and Margin change the
 * layout and clear lStable. Stabilize then measures the columns, centres the report between the
 * margins, gives each column its left edge, and computes the rows that bound the titles, the data
 * and the bottom area. Say, Box, Line and SayBitmap draw by sending the device its own messages.
 */
#include "source/classes/report.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "native/arrays.h"
#include "native/msgbox.h"
#include "native/printer.h"
#include "runtime/block.h"
#include "source/classes/font.h"
#include "source/classes/pen.h"
#include "source/classes/preview.h"
#include "source/classes/rcolumn.h"
#include "source/classes/rfile.h"
#include "source/classes/rgroup.h"
#include "source/classes/rline.h"
#include "source/classes/printer.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// For a value that is not an array, this returns a shared empty list, so callers can loop over a
// nil field without checking it first.
const std::vector<Value>& itemsOf(const Value& list) {
  static const std::vector<Value> none;
  const ArrayData* a = list.asArray();
  return a ? a->items : none;
}

// A field that is not an array is first replaced by an empty array, so the returned list can
// always be changed in place.
std::vector<Value>& editable(Value& list) {
  if (!list.isArray()) list = Value::array(0);
  return list.asArray()->items;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Looks the message up in the object's class routes. This lets New send lMeta only to a device
// that understands it; a non-object gives false.
bool answers(const Value& obj, const char* message) {
  const HBObject* o = obj.asObject();
  return o && o->xbClass().route(message).member != nullptr;
}

}  // namespace

// Wraps a fixed value in a block, for places that expect a block per line or cell, such as the ""
// used to fill missing title and data lines.
Value reportConstant(Value v) {
  return block([v](Args&) { return v; });
}

// The word is matched without regard to case: "left" gives 1, "Right" gives 2, and "CENTER" or
// "CENTERED" gives 3. A non-string or unknown word gives `other`.
int64_t reportAlignment(const Value& word, int64_t other) {
  const std::string w = upper(word.isString() ? word.asString() : std::string());
  if (w == "LEFT") return 1;
  if (w == "RIGHT") return 2;
  if (w == "CENTER" || w == "CENTERED") return 3;
  return other;
}

XB_CLASS(TReport, HBObject) {
  c.data("oDevice", &TReport::oDevice)
      .data("oTitle", &TReport::oTitle)
      .data("oHeader", &TReport::oHeader)
      .data("oFooter", &TReport::oFooter)
      .data("oRptWnd", &TReport::oRptWnd)
      .data("oShdBrush", &TReport::oShdBrush)
      .data("oPenHorz", &TReport::oPenHorz)
      .data("aGroups", &TReport::aGroups)
      .data("aColumns", &TReport::aColumns)
      .data("aFont", &TReport::aFont)
      .data("aCols", &TReport::aCols)
      .data("aText", &TReport::aText)
      .data("aData", &TReport::aData)
      .data("aPen", &TReport::aPen)
      .data("aDataHeight", &TReport::aDataHeight)
      .data("aClrText", &TReport::aClrText)
      .data("bFor", &TReport::bFor)
      .data("bWhile", &TReport::bWhile)
      .data("bInit", &TReport::bInit)
      .data("bEnd", &TReport::bEnd)
      .data("bStartLine", &TReport::bStartLine)
      .data("bEndLine", &TReport::bEndLine)
      .data("bStartPage", &TReport::bStartPage)
      .data("bEndPage", &TReport::bEndPage)
      .data("bStartGroup", &TReport::bStartGroup)
      .data("bEndGroup", &TReport::bEndGroup)
      .data("bSkip", &TReport::bSkip)
      .data("bStdFont", &TReport::bStdFont)
      .data("bPreview", &TReport::bPreview)
      .data("bChange", &TReport::bChange)
      .data("bPostEnd", &TReport::bPostEnd)
      .data("bPostPage", &TReport::bPostPage)
      .data("bPostGroup", &TReport::bPostGroup)
      .data("bStartRecord", &TReport::bStartRecord)
      .data("cRptFile", &TReport::cRptFile)
      .data("cResName", &TReport::cResName)
      .data("cFile", &TReport::cFile)
      .data("cName", &TReport::cName)
      .data("cPageTotal", &TReport::cPageTotal)
      .data("cGrandTotal", &TReport::cGrandTotal)
      .data("cCharPattern", &TReport::cCharPattern)
      .data("nWidth", &TReport::nWidth)
      .data("nHeight", &TReport::nHeight)
      .data("nMargin", &TReport::nMargin)
      .data("nRow", &TReport::nRow)
      .data("nPage", &TReport::nPage)
      .data("nMaxTitle", &TReport::nMaxTitle)
      .data("nMaxData", &TReport::nMaxData)
      .data("nSeparator", &TReport::nSeparator)
      .data("nLeftMargin", &TReport::nLeftMargin)
      .data("nRightMargin", &TReport::nRightMargin)
      .data("nTopMargin", &TReport::nTopMargin)
      .data("nDnMargin", &TReport::nDnMargin)
      .data("nTitleRow", &TReport::nTitleRow)
      .data("nBottomRow", &TReport::nBottomRow)
      .data("nStdLineHeight", &TReport::nStdLineHeight)
      .data("nRptWidth", &TReport::nRptWidth)
      .data("nLogPixX", &TReport::nLogPixX)
      .data("nLogPixY", &TReport::nLogPixY)
      .data("nFirstdrow", &TReport::nFirstdrow)
      .data("nLastdrow", &TReport::nLastdrow)
      .data("nTitleHeight", &TReport::nTitleHeight)
      .data("nCounter", &TReport::nCounter)
      .data("nTotalLine", &TReport::nTotalLine)
      .data("nGroupLine", &TReport::nGroupLine)
      .data("nTitleUpLine", &TReport::nTitleUpLine)
      .data("nTitleDnLine", &TReport::nTitleDnLine)
      .data("nClrShadow", &TReport::nClrShadow)
      .data("nDataLine", &TReport::nDataLine)
      .data("hOldRes", &TReport::hOldRes)
      .data("lSummary", &TReport::lSummary)
      .data("lTotal", &TReport::lTotal)
      .data("lFinish", &TReport::lFinish)
      .data("lStable", &TReport::lStable)
      .data("lGroup", &TReport::lGroup)
      .data("lPrinter", &TReport::lPrinter)
      .data("lScreen", &TReport::lScreen)
      .data("lFirstRow", &TReport::lFirstRow)
      .data("lCreated", &TReport::lCreated)
      .data("lBreak", &TReport::lBreak)
      .data("lShadow", &TReport::lShadow)
      .data("lGrid", &TReport::lGrid)
      .data("lJoin", &TReport::lJoin)
      .data("lSeparator", &TReport::lSeparator)
      .data("lAutoLand", &TReport::lAutoLand)
      .data("lIsNarrow", &TReport::lIsNarrow)
      .data("lBoxOnTotal", &TReport::lBoxOnTotal)
      .data("lNoCancel", &TReport::lNoCancel)
      .data("lPageTotal", &TReport::lPageTotal)
      .data("Cargo", &TReport::Cargo)
      .method<&TReport::New>("New")
      .method<&TReport::AddColumn>("AddColumn")
      .method<&TReport::DelColumn>("DelColumn")
      .method<&TReport::InsColumn>("InsColumn")
      .method<&TReport::AddGroup>("AddGroup")
      .method<&TReport::DelGroup>("DelGroup")
      .method<&TReport::NeedNewPage>("NeedNewPage")
      .method<&TReport::NewLine>("NewLine")
      .method<&TReport::BackLine>("BackLine")
      .method<&TReport::CellView>("CellView")
      .method<&TReport::PhyWidth>("PhyWidth")
      .method<&TReport::PhyHeight>("PhyHeight")
      .method<&TReport::SetTxtColor>("SetTxtColor")
      .method<&TReport::SetShdColor>("SetShdColor")
      .method<&TReport::Margin>("Margin")
      .method<&TReport::Say>("Say")
      .method<&TReport::SayBitmap>("SayBitmap")
      .method<&TReport::Box>("Box")
      .method<&TReport::Line>("Line")
      .method<&TReport::Stabilize>("Stabilize")
      .method<&TReport::Activate>("Activate")
      .method<&TReport::Play>("Play")
      .method<&TReport::Skip>("Skip")
      .method<&TReport::StartPage>("StartPage")
      .method<&TReport::EndPage>("EndPage")
      .method<&TReport::StartLine>("StartLine")
      .method<&TReport::EndLine>("EndLine")
      .method<&TReport::StartGroup>("StartGroup")
      .method<&TReport::EndGroup>("EndGroup")
      .method<&TReport::End>("End")
      .method<&TReport::PageTotal>("PageTotal")
      .method<&TReport::ColTitle>("ColTitle")
      .method<&TReport::TotalLine>("TotalLine")
      .method<&TReport::Grid>("Grid")
      .method<&TReport::Shadow>("Shadow")
      .method<&TReport::Separator>("Separator")
      .method<&TReport::SetPenColor>("SetPenColor");
}

Value TReport::New(Args& a) {
  Value self(this);
  // A line list with one block that yields "" stands in for any title, header or footer argument
  // that is not an array.
  const Value emptyLine = Value::array({reportConstant("")});
  const Value title = a[1].isArray() ? a[1] : emptyLine, header = a[2].isArray() ? a[2] : emptyLine,
              footer = a[3].isArray() ? a[3] : emptyLine;
  const Value fonts = a[4].isArray() ? a[4] : Value::array(0), pens = a[5].isArray() ? a[5] : Value::array(0);
  lSummary = a.lg(6);
  cRptFile = a[7].isString() ? a[7] : Value("");
  cResName = a[8].isString() ? a[8] : Value("");
  lPrinter = a.lg(9);
  lScreen = a.lg(10);
  cFile = a[11].isString() ? a[11] : Value("");
  cName = a[13].isString() ? a[13] : Value("");
  // The title defaults to centred, and the header and footer to left-aligned. A given argument
  // that is not a string also falls back to these defaults.
  const int64_t titleAlign = reportAlignment(a.given(14) && a[14].isString() ? a[14] : Value("CENTER"), 3);
  const int64_t headerAlign = reportAlignment(a.given(15) && a[15].isString() ? a[15] : Value("LEFT"), 1);
  const int64_t footAlign = reportAlignment(a.given(16) && a[16].isString() ? a[16] : Value("LEFT"), 1);
  aGroups = Value::array(0);
  aColumns = Value::array(0);
  aCols = Value::array(0);
  aText = Value::array(0);
  aData = Value::array(0);
  aDataHeight = Value::array(0);
  bStdFont = reportConstant(1);
  // The preview shows the device's pages; the block holds the device only.
  bPreview = block([](Args& b) { return fn::RPREVIEW(b[1]); });

  // The device is chosen in this order: a given object, the printer flag, the screen flag, a file
  // name, and finally a printer with lPrinter forced true. For a given object, a text device
  // clears both flags. Otherwise lScreen is set when the object answers lMeta true, and lPrinter
  // is set when it does not.
  if (a[12].isObject()) {
    oDevice = a[12];
    // The text device is neither a printer nor a preview.
    const bool text = as<TRFile>(oDevice) != nullptr;
    lScreen = !text && answers(oDevice, "lMeta") && send(oDevice, "lMeta").asLogical();
    lPrinter = !text && !lScreen.asLogical();
  } else if (lPrinter.asLogical()) {
    oDevice = create<TPrinter>(a[13], false);
  } else if (lScreen.asLogical()) {
    oDevice = create<TPrinter>(a[13], false, true);
  } else if (!cFile.asString().empty()) {
    oDevice = create<TRFile>(cFile);
  } else {
    oDevice = create<TPrinter>(a[13], false);
    lPrinter = true;
  }
  // Without a name, the device's document name is used, and the fixed text is used when that name
  // is empty or not a string.
  if (cName.asString().empty()) {
    const Value document = send(oDevice, "cDocument");
    cName = document.isString() && !document.asString().empty() ? document : Value("Printing report");
  }
  // A device without a device context leaves lCreated false and makes New return nil instead of
  // the report.
  if (send(oDevice, "hDC").asInt() == 0) {
    lCreated = false;
    return Value();
  }
  lCreated = true;
  nWidth = send(oDevice, "nHorzRes");
  nHeight = send(oDevice, "nVertRes");
  nLogPixX = send(oDevice, "nLogPixelX");
  nLogPixY = send(oDevice, "nLogPixelY");
  const double dpiX = nLogPixX.asDouble(), dpiY = nLogPixY.asDouble();

  // The fonts and pens made for the device from the ones given (points).
  std::vector<Value> made;
  const auto makeFont = [&](const TFont& f) {
    // Converts point sizes to device pixels, truncated. At 300 dpi a height of -10 becomes
    // trunc(-10 * 300 / 72) = -41. The new font copies every other attribute of the given one.
    return create<TFont>(f.cFaceName, std::trunc(f.nInpWidth.asDouble() * dpiX / 72),
                         std::trunc(f.nInpHeight.asDouble() * dpiY / 72), false, f.lBold, f.nEscapement,
                         f.nOrientation, f.nWeight, f.lItalic, f.lUnderline, f.lStrikeOut, f.nCharSet,
                         f.nOutPrecision, f.nClipPrecision, f.nQuality, Value(), f.nPitchFamily);
  };
  for (const Value& given : itemsOf(fonts))
    if (auto* f = as<TFont>(given)) made.push_back(makeFont(*f));
  // When no fonts are given, a 10-point Arial is created as a model, copied at device scale, and
  // ended, so only the scaled copy remains.
  if (made.empty()) {
    const Value model = create<TFont>("ARIAL", 0, -10);
    if (auto* f = as<TFont>(model)) {
      made.push_back(makeFont(*f));
      f->End();
    }
  }
  aFont = Value::array(made);
  // Holds one text colour per font, matched by position and starting at 0. SetTxtColor changes
  // these entries, and textColor reads them.
  aClrText = Value::array(std::vector<Value>(made.size(), Value(0)));

  std::vector<Value> penList;
  Value firstPen;
  for (const Value& given : itemsOf(pens))
    if (auto* p = as<TPen>(given)) {
      // The first pen that is given, still in points, is remembered so that oPenHorz can be built
      // from it below.
      if (firstPen.isNil()) firstPen = given;
      // Pen widths are scaled by horizontal dpi / 72 and truncated. A width of 1 at 300 dpi
      // becomes 4.
      penList.push_back(create<TPen>(p->nStyle, std::trunc(p->nWidth.asDouble() * dpiX / 72), p->nColor));
    }
  Value model;
  // When no pens are given, a solid black model pen of width 1 serves for oPenHorz. The list gets
  // a solid pen of trunc(dpi / 72) pixels.
  if (firstPen.isNil()) {
    model = create<TPen>(PS_SOLID, 1, 0);
    firstPen = model;
    penList.push_back(create<TPen>(PS_SOLID, std::trunc(dpiX / 72), 0));
  }
  aPen = Value::array(penList);
  const auto* first = as<TPen>(firstPen);
  // Unlike the listed pens, this width is not truncated: a width of 1 at 300 dpi gives 4.1667.
  oPenHorz = create<TPen>(first->nStyle, first->nWidth.asDouble() * dpiX / 72, first->nColor);
  // The model pen exists only when no pens were given. It is ended once oPenHorz has copied its
  // attributes.
  if (auto* p = as<TPen>(model)) p->End();

  // Sets default margins of 0.2 inch on every side. At 300 dpi that is trunc(60.0) = 60 pixels.
  nLeftMargin = std::trunc(dpiX * 0.2);
  nRightMargin = nLeftMargin;
  nTopMargin = std::trunc(dpiY * 0.2);
  nDnMargin = nTopMargin;

  // The line objects are created last, with the report as their owner, once the device, fonts and
  // margins they may use are set.
  oHeader = create<TRLine>(header, self, headerAlign);
  oTitle = create<TRLine>(title, self, titleAlign);
  oFooter = create<TRLine>(footer, self, footAlign);
  return self;
}

const std::vector<Value>& TReport::columns() const { return itemsOf(aColumns); }
const std::vector<Value>& TReport::groups() const { return itemsOf(aGroups); }

int64_t TReport::fontCount() const { return static_cast<int64_t>(itemsOf(aFont).size()); }

// A font number outside 1..count falls back to the first font. There is a font to return only when
// aFont has entries.
Value TReport::font(int64_t n) const {
  const auto& fonts = itemsOf(aFont);
  if (fonts.empty()) return Value();
  return n >= 1 && n <= static_cast<int64_t>(fonts.size()) ? fonts[static_cast<size_t>(n - 1)] : fonts[0];
}

// A font number without a matching colour entry gives colour 0.
Value TReport::textColor(int64_t n) const {
  const auto& colours = itemsOf(aClrText);
  return n >= 1 && n <= static_cast<int64_t>(colours.size()) ? colours[static_cast<size_t>(n - 1)] : Value(0);
}

// With no pens this gives oPenHorz. An out-of-range number gives the first pen.
Value TReport::pen(int64_t n) const {
  const auto& pens = itemsOf(aPen);
  if (pens.empty()) return oPenHorz;
  return n >= 1 && n <= static_cast<int64_t>(pens.size()) ? pens[static_cast<size_t>(n - 1)] : pens[0];
}

double TReport::penWidth(const Value& p) const {
  const auto* pen = as<TPen>(p);
  return pen ? pen->nWidth.asDouble() : 0;
}

void TReport::deviceSay(const Value& row, const Value& col, const Value& text, int64_t fontNo, const Value& width,
                        const Value& bkMode, const Value& pad) {
  // The font number picks both the font and its text colour. A missing background mode becomes 1,
  // and a missing pad becomes 0.
  send(oDevice, "Say", row, col, text, font(fontNo), width, textColor(fontNo), bkMode.isNumber() ? bkMode : Value(1),
       pad.isNumber() ? pad : Value(0));
}

double TReport::textWidth(const std::string& text, int64_t fontNo) {
  return send(oDevice, "GetTextWidth", text, font(fontNo)).asDouble();
}

double TReport::textHeight(int64_t fontNo) {
  // The height is taken as an absolute value, so a negative answer from the device still gives a
  // positive line height.
  return std::abs(send(oDevice, "GetTextHeight", cCharPattern, font(fontNo)).asDouble());
}

void TReport::deviceLine(double top, double left, double bottom, double right, const Value& p) {
  send(oDevice, "Line", top, left, bottom, right, p);
}

void TReport::sayRule(double row, double col, const std::string& text) {
  // The text is sent together with its byte length.
  send(oDevice, "SayRaw", row, col, text, static_cast<int64_t>(text.size()));
}

Value TReport::AddColumn(const Value& col) {
  editable(aColumns).push_back(col);
  lStable = false;
  return {};
}

Value TReport::DelColumn(const Value& n) {
  auto& list = editable(aColumns);
  // A position outside 1..count removes nothing, but the layout is still marked unstable.
  if (n.asInt() >= 1 && n.asInt() <= static_cast<int64_t>(list.size())) list.erase(list.begin() + (n.asInt() - 1));
  lStable = false;
  return {};
}

Value TReport::InsColumn(const Value& col, const Value& n) {
  auto& list = editable(aColumns);
  // The position is clamped into 1..count+1. With 3 columns, 0 or nil inserts at the front, and 10
  // appends as the fourth column.
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(n.isNumber() ? n.asInt() : 1, 1,
                                                            static_cast<int64_t>(list.size()) + 1)) - 1;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), col);
  lStable = false;
  return {};
}

Value TReport::AddGroup(const Value& group) {
  editable(aGroups).push_back(group);
  lStable = false;
  return {};
}

Value TReport::DelGroup(const Value& n) {
  auto& list = editable(aGroups);
  if (n.asInt() >= 1 && n.asInt() <= static_cast<int64_t>(list.size())) list.erase(list.begin() + (n.asInt() - 1));
  lStable = false;
  return {};
}

// The page is full once the current row reaches the bottom row computed by Stabilize.
Value TReport::NeedNewPage() { return Value(nRow.asDouble() >= nBottomRow.asDouble()); }

Value TReport::NewLine(const Value& height) {
  StartLine(height, false);
  // EndLine is skipped while lFirstRow is set.
  if (!lFirstRow.asLogical()) EndLine(height);
  return {};
}

Value TReport::BackLine(const Value& n) {
  // Moves the row up by n standard lines, 1 by default. Two lines of height 50 subtract 100.
  nRow = nRow.asDouble() - nStdLineHeight.asDouble() * (n.isNumber() ? n.asDouble() : 1);
  return {};
}

Value TReport::CellView() {
  // Turns on joined cells, separators, a box around the totals, and a grid for every column.
  lJoin = true;
  lSeparator = true;
  lBoxOnTotal = true;
  for (const Value& c : columns())
    if (auto* col = as<TRColumn>(c)) col->lGrid = true;
  return {};
}

namespace {
// Divides the axis item of PRNGETSIZE by the dpi to get inches, or 0 when the dpi is 0. Unit 1
// returns inches, and any other unit returns centimetres. For example, an item of 2550 at 300 dpi
// is 8.5 inches, or 21.59 cm.
double physical(const Value& device, size_t axis, double dpi, const Value& unit) {
  const Value size = fn::PRNGETSIZE(send(device, "hDC"));
  const double inches = dpi ? native::item(size, axis).asDouble() / dpi : 0;
  return unit.isNumber() && unit.asInt() == 1 ? inches : inches * 2.54;
}
}  // namespace

Value TReport::PhyWidth(const Value& unit) { return physical(oDevice, 1, nLogPixX.asDouble(), unit); }
Value TReport::PhyHeight(const Value& unit) { return physical(oDevice, 2, nLogPixY.asDouble(), unit); }

Value TReport::SetTxtColor(const Value& color, const Value& fontNo) {
  auto& colours = editable(aClrText);
  const int64_t n = fontNo.isNumber() ? fontNo.asInt() : 1;
  if (n >= 1 && n <= static_cast<int64_t>(colours.size())) colours[static_cast<size_t>(n - 1)] = color;
  return {};
}

Value TReport::SetShdColor(const Value& color) {
  nClrShadow = color;
  return {};
}

Value TReport::Margin(const Value& value, const Value& type, const Value& unit) {
  // The value defaults to 0.2 inch, and unit 2 reads it as centimetres. Type 1 sets the left
  // margin, 2 the right, 4 the top and 5 the bottom. Other types change nothing but still clear
  // lStable. At 300 dpi, 2 cm gives trunc(0.787 * 300) = 236.
  double inches = value.isNumber() ? value.asDouble() : 0.2;
  if (unit.isNumber() && unit.asInt() == 2) inches /= 2.54;
  const double x = std::trunc(inches * nLogPixX.asDouble()), y = std::trunc(inches * nLogPixY.asDouble());
  switch (type.isNumber() ? type.asInt() : 1) {
    case 1: nLeftMargin = x; break;
    case 2: nRightMargin = x; break;
    case 4: nTopMargin = y; break;
    case 5: nDnMargin = y; break;
    default: break;
  }
  lStable = false;
  return {};
}

Value TReport::Say(Args& a) {
  const auto& cols = columns();
  // An out-of-range column or font number falls back to 1. Pad 1 aligns left, 2 right, and 3
  // centres within the column. The row defaults to the current nRow.
  int64_t column = a[1].isNumber() ? a.ni(1) : 1;
  if (column < 1 || column > static_cast<int64_t>(cols.size())) column = 1;
  int64_t fontNo = a[3].isNumber() ? a.ni(3) : 1;
  if (fontNo < 1 || fontNo > fontCount()) fontNo = 1;
  const int64_t pad = a[4].isNumber() ? a.ni(4) : 1;
  const Value row = a[5].isNumber() ? a[5] : nRow;
  std::string text = cValToChar(a[2]);
  // Trailing spaces are removed. A text made only of spaces becomes empty, because
  // find_last_not_of gives npos and npos + 1 wraps to 0.
  text.erase(text.find_last_not_of(' ') + 1);
  // Without columns the text starts at nMargin with a width of 0, so right and centre alignment
  // move it left of nMargin.
  auto* col = cols.empty() ? nullptr : as<TRColumn>(cols[static_cast<size_t>(column - 1)]);
  const double left = col ? col->left() : nMargin.asDouble(), width = col ? col->width() : 0;
  const double w = textWidth(text, fontNo);
  double x = left;
  // With a column left of 100, a width of 300 and a text width of 120, right alignment gives x =
  // 280 and centring gives x = 190. Any negative x is clamped to 0.
  if (pad == 2) x = left + width - w;
  if (pad == 3) x = left + (width - w) / 2;
  deviceSay(row, std::max(x, 0.0), text, fontNo, Value(), Value(), Value());
  return {};
}

namespace {
// A point in inches (unit 1) or centimetres (unit 2) in device units.
Value toDevice(const Value& device, double row, double col, bool cm) {
  // The device converts the point to pixels, using centimetres or inches depending on `cm`.
  return send(device, cm ? "Cmtr2Pix" : "Inch2Pix", row, col);
}
// A missing or non-numeric argument is replaced by the given default.
double arg(const Args& a, size_t n, double fallback) { return a[n].isNumber() ? a.nd(n) : fallback; }
}  // namespace

Value TReport::SayBitmap(Args& a) {
  // A text device has no bitmaps, boxes or lines, so these drawing methods return nil without
  // drawing.
  if (textDevice()) return {};
  const bool cm = a[6].isNumber() && a.ni(6) == 2;
  // Sizes default to 1 inch. In centimetres they are first converted to inches, then size1 is
  // scaled by the vertical dpi and size2 by the horizontal dpi.
  double size1 = arg(a, 4, 1), size2 = arg(a, 5, 1);
  if (cm) {
    size1 /= 2.54;
    size2 /= 2.54;
  }
  const Value at = toDevice(oDevice, arg(a, 1, 0.2), arg(a, 2, 0.2), cm);
  send(oDevice, "SayBitmap", native::item(at, 1), native::item(at, 2), a[3], size1 * nLogPixY.asDouble(),
       size2 * nLogPixX.asDouble());
  return {};
}

Value TReport::Box(Args& a) {
  if (textDevice()) return {};
  const bool cm = a[6].isNumber() && a.ni(6) == 2;
  const Value from = toDevice(oDevice, arg(a, 1, 0.2), arg(a, 2, 0.2), cm);
  // Box and Line default to a span from 0.2 to 5 units in each direction, drawn with pen number 1
  // unless another is given.
  const Value to = toDevice(oDevice, arg(a, 3, 5), arg(a, 4, 5), cm);
  send(oDevice, "Box", native::item(from, 1), native::item(from, 2), native::item(to, 1), native::item(to, 2),
       pen(a[5].isNumber() ? a.ni(5) : 1));
  return {};
}

Value TReport::Line(Args& a) {
  if (textDevice()) return {};
  const bool cm = a[6].isNumber() && a.ni(6) == 2;
  const Value from = toDevice(oDevice, arg(a, 1, 0.2), arg(a, 2, 0.2), cm);
  const Value to = toDevice(oDevice, arg(a, 3, 5), arg(a, 4, 5), cm);
  deviceLine(native::item(from, 1).asDouble(), native::item(from, 2).asDouble(), native::item(to, 1).asDouble(),
             native::item(to, 2).asDouble(), pen(a[5].isNumber() ? a.ni(5) : 1));
  return {};
}

Value TReport::Stabilize() {
  Value self(this);
  const auto& cols = columns();
  // With no columns the report is marked as not created and stays unstable.
  if (cols.empty()) {
    lCreated = false;
    return {};
  }
  // The standard font number comes from evaluating bStdFont, with 1 used when the result is not a
  // number. A separator that is still 0 is measured once from cCharPattern.
  const Value standard = eval(bStdFont);
  const int64_t stdFont = standard.isNumber() ? standard.asInt() : 1;
  if (nSeparator.asDouble() == 0) nSeparator = textWidth(cCharPattern.asString(), stdFont);
  nStdLineHeight = textHeight(stdFont);

  // The title and data blocks, column by line; missing lines give "".
  size_t maxTitle = 0, maxData = 0;
  for (const Value& c : cols)
    if (auto* col = as<TRColumn>(c)) {
      maxTitle = std::max(maxTitle, itemsOf(col->aTitle).size());
      maxData = std::max(maxData, itemsOf(col->aData).size());
    }
  nMaxTitle = static_cast<int64_t>(maxTitle);
  nMaxData = static_cast<int64_t>(maxData);
  std::vector<Value> texts, datas;
  for (const Value& c : cols) {
    auto* col = as<TRColumn>(c);
    // Each column's lists are padded to the longest ones. With two columns having 2 and 1 title
    // lines, the second column's second title becomes a block that yields "".
    std::vector<Value> t(maxTitle), d(maxData);
    for (size_t i = 0; i < maxTitle; ++i)
      t[i] = col && i < itemsOf(col->aTitle).size() ? itemsOf(col->aTitle)[i] : reportConstant("");
    for (size_t i = 0; i < maxData; ++i)
      d[i] = col && i < itemsOf(col->aData).size() ? itemsOf(col->aData)[i] : reportConstant("");
    texts.push_back(Value::array(t));
    datas.push_back(Value::array(d));
  }
  aText = Value::array(texts);
  aData = Value::array(datas);
  lGroup = !groups().empty();

  auto* header = as<TRLine>(oHeader);
  auto* title = as<TRLine>(oTitle);
  auto* footer = as<TRLine>(oFooter);
  // This first pass uses position 0,0 and gives the lines their widths for the width check below.
  // They are placed for real once nMargin is known.
  header->Stabilize(0, 0);
  title->Stabilize(0, 0);
  footer->Stabilize(0, 0);
  for (size_t g = 0; g < groups().size(); ++g)
    if (auto* group = as<TRGroup>(groups()[g])) group->Stabilize(static_cast<int64_t>(g + 1));
  bool total = false, shadow = false, grid = false;
  double widths = 0, tallestData = 0, tallestTitle = 0;
  for (size_t c = 0; c < cols.size(); ++c)
    if (auto* col = as<TRColumn>(cols[c])) {
      col->Stabilize(static_cast<int64_t>(c + 1));
      total = total || col->lTotal.asLogical();
      shadow = shadow || col->lShadow.asLogical();
      grid = grid || col->lGrid.asLogical();
      widths += col->width();
      tallestData = std::max(tallestData, col->nDataHeight.asDouble());
      tallestTitle = std::max(tallestTitle, col->nTitleHeight.asDouble());
    }
  lTotal = total;
  lShadow = shadow;
  lGrid = grid;

  // Adds the column widths plus one gap between each pair. Widths of 100, 200 and 150 with a gap
  // of 20 give 490.
  double width = widths + static_cast<double>(cols.size() - 1) * gap();
  width = std::max({width, title->nWidth.asDouble(), header->nWidth.asDouble(), footer->nWidth.asDouble()});
  // On a text device the page is widened to fit the report plus ten gaps, and no width check is
  // made.
  if (textDevice()) {
    const double page = width + 10 * gap();
    send(oDevice, "_nWidth", page);
    nWidth = page;
  } else if (width > nWidth.asDouble()) {
    // When the report is too wide and lAutoLand is set, lIsNarrow is set and Stabilize returns
    // unstable, provided lIsNarrow was not already set and the device answers orientation 1.
    if (lAutoLand.asLogical() && !lIsNarrow.asLogical() && send(oDevice, "GetOrientation").asInt() == 1) {
      lIsNarrow = true;
      lStable = false;
      return {};
    }
    // Otherwise the user is asked whether to go on. A no leaves the report unstable, and a yes
    // clips the width to the page.
    if (!fn::MSGYESNO(libraryText(5), libraryText(6)).asLogical()) {
      lStable = false;
      return {};
    }
  }
  width = std::min(width, nWidth.asDouble());
  nRptWidth = width;
  // Centres the report between the margins. A page of 2400 with margins of 60 and a width of 1000
  // gives trunc(640) + 60 = 700. A negative centring offset becomes 0.
  nMargin = std::max(std::trunc((nWidth.asDouble() - nLeftMargin.asDouble() - nRightMargin.asDouble() - width) / 2),
                     0.0) +
            nLeftMargin.asDouble();

  std::vector<Value> lefts;
  double at = nMargin.asDouble();
  for (size_t c = 0; c < cols.size(); ++c) {
    auto* col = as<TRColumn>(cols[c]);
    // An entry that is not a column is recorded at the current position and does not move it.
    if (!col) {
      lefts.push_back(at);
      continue;
    }
    if (c > 0) {
      auto* previous = as<TRColumn>(cols[c - 1]);
      at = at + (previous ? previous->width() : 0) + gap();
    }
    // A positive nCol overrides the computed left edge, and later columns continue from that
    // position.
    if (col->nCol.asDouble() > 0) at = col->nCol.asDouble();
    lefts.push_back(at);
    col->nCalCol = at;
  }
  aCols = Value::array(lefts);

  // The second pass places the header at the top margin, the title below the header, and the
  // footer so that it ends at the bottom margin.
  header->Stabilize(nTopMargin, nMargin);
  title->Stabilize(nTopMargin.asDouble() + header->nHeight.asDouble(), nMargin);
  footer->Stabilize(nHeight.asDouble() - nDnMargin.asDouble() - footer->nHeight.asDouble(), nMargin);

  // The rule space is the width of the horizontal pen times 10.
  const double line = nStdLineHeight.asDouble(), rule = penWidth(oPenHorz) * 10;
  nTitleRow = header->nHeight.asDouble() + title->nHeight.asDouble() + nTopMargin.asDouble();
  // The bottom row leaves room for the footer and the bottom margin, plus a line and the tallest
  // data height when there are totals. Without totals it leaves the rule when separators are on,
  // and it leaves one more line when totals are boxed.
  nBottomRow = nHeight.asDouble() - footer->nHeight.asDouble() - nDnMargin.asDouble() -
               (total ? line + tallestData : 0) - (!total && lSeparator.asLogical() ? rule : 0) -
               (lBoxOnTotal.asLogical() ? line : 0);
  // Every title line takes the height of the tallest column title, and every data line takes the
  // height of the tallest column data.
  nTitleHeight = static_cast<double>(maxTitle) * tallestTitle;
  aDataHeight = Value::array(std::vector<Value>(maxData, Value(tallestData)));
  // Data starts below the header and title, the optional lines above and below the column titles,
  // and the column titles themselves.
  nFirstdrow = nTitleRow.asDouble() + (nTitleUpLine.asInt() ? line : 0) + nTitleHeight.asDouble() +
               (nTitleDnLine.asInt() ? line : 0);
  // The last data row ends above the bottom row by half a line when there are totals, by the rule
  // when separators are on without totals, and by one line when totals are boxed.
  nLastdrow = nBottomRow.asDouble() - (total ? line / 2 : 0) - (!total && lSeparator.asLogical() ? rule : 0) -
              (lBoxOnTotal.asLogical() ? line : 0);
  // Only a completed layout marks the report stable, and it clears lFinish for the next run.
  lStable = true;
  lFinish = false;
  return {};
}

}  // namespace xb
