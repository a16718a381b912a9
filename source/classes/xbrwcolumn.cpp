// The extended browse's column: its data, bitmaps, measures, adjustment
// to its source, sorting, and the header and footer clicks, column drag and
// column resize. Painting is in xbrwcolumn_paint.cpp.
#include "source/classes/xbrwcolumn.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

#include "native/brush.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/operators.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/function/extractline.h"
#include "source/function/valtext.h"

namespace xb {

// nEditType and Value are registered as access-assign pairs, so both reading and assigning them
// run a method. Assigning nEditType also rebuilds the column's buttons.
XB_CLASS(TXBrwColumn, HBObject) {
  c.data("oBrw", &TXBrwColumn::oBrw)
      .data("oDataFont", &TXBrwColumn::oDataFont)
      .data("oHeaderFont", &TXBrwColumn::oHeaderFont)
      .data("oFooterFont", &TXBrwColumn::oFooterFont)
      .data("oDragWnd", &TXBrwColumn::oDragWnd)
      .data("oBtnList", &TXBrwColumn::oBtnList)
      .data("oBtnElip", &TXBrwColumn::oBtnElip)
      .data("oEditGet", &TXBrwColumn::oEditGet)
      .data("oEditLbx", &TXBrwColumn::oEditLbx)
      .data("bPopUp", &TXBrwColumn::bPopUp)
      .data("oBrush", &TXBrwColumn::oBrush)
      .data("aBitmaps", &TXBrwColumn::aBitmaps)
      .data("aEditListTxt", &TXBrwColumn::aEditListTxt)
      .data("aEditListBound", &TXBrwColumn::aEditListBound)
      .data("bStrData", &TXBrwColumn::bStrData)
      .data("bBmpData", &TXBrwColumn::bBmpData)
      .data("bIndent", &TXBrwColumn::bIndent)
      .data("bEditValue", &TXBrwColumn::bEditValue)
      .data("bEditValid", &TXBrwColumn::bEditValid)
      .data("bEditWhen", &TXBrwColumn::bEditWhen)
      .data("bEditBlock", &TXBrwColumn::bEditBlock)
      .data("bOnPostEdit", &TXBrwColumn::bOnPostEdit)
      .data("bLClickHeader", &TXBrwColumn::bLClickHeader)
      .data("bRClickHeader", &TXBrwColumn::bRClickHeader)
      .data("bLClickFooter", &TXBrwColumn::bLClickFooter)
      .data("bRClickFooter", &TXBrwColumn::bRClickFooter)
      .data("bLDClickData", &TXBrwColumn::bLDClickData)
      .data("bRClickData", &TXBrwColumn::bRClickData)
      .data("bClrHeader", &TXBrwColumn::bClrHeader)
      .data("bClrFooter", &TXBrwColumn::bClrFooter)
      .data("bClrGrad", &TXBrwColumn::bClrGrad)
      .data("bClrStd", &TXBrwColumn::bClrStd)
      .data("bClrSel", &TXBrwColumn::bClrSel)
      .data("bClrSelFocus", &TXBrwColumn::bClrSelFocus)
      .data("bClrEdit", &TXBrwColumn::bClrEdit)
      .data("bPaintText", &TXBrwColumn::bPaintText)
      .data("cHeader", &TXBrwColumn::cHeader)
      .data("cFooter", &TXBrwColumn::cFooter)
      .data("cEditPicture", &TXBrwColumn::cEditPicture)
      .data("cOrder", &TXBrwColumn::cOrder)
      .data("cSortOrder", &TXBrwColumn::cSortOrder)
      .data("cDataType", &TXBrwColumn::cDataType)
      .data("cEditKeys", &TXBrwColumn::cEditKeys)
      .data("bFooter", &TXBrwColumn::bFooter)
      .data("cToolTip", &TXBrwColumn::cToolTip)
      .data("nWidth", &TXBrwColumn::nWidth)
      .data("nDisplayCol", &TXBrwColumn::nDisplayCol)
      .data("nCreationOrder", &TXBrwColumn::nCreationOrder)
      .data("nResizeCol", &TXBrwColumn::nResizeCol)
      .data("nPos", &TXBrwColumn::nPos)
      .data("nTotal", &TXBrwColumn::nTotal)
      .data("nDataStrAlign", &TXBrwColumn::nDataStrAlign)
      .data("nHeadStrAlign", &TXBrwColumn::nHeadStrAlign)
      .data("nFootStrAlign", &TXBrwColumn::nFootStrAlign)
      .data("nDataBmpAlign", &TXBrwColumn::nDataBmpAlign)
      .data("nHeadBmpAlign", &TXBrwColumn::nHeadBmpAlign)
      .data("nFootBmpAlign", &TXBrwColumn::nFootBmpAlign)
      .data("nDataStyle", &TXBrwColumn::nDataStyle)
      .data("nHeadStyle", &TXBrwColumn::nHeadStyle)
      .data("nFootStyle", &TXBrwColumn::nFootStyle)
      .data("nArrayCol", &TXBrwColumn::nArrayCol)
      .data("nHeadBmpNo", &TXBrwColumn::nHeadBmpNo)
      .data("nFootBmpNo", &TXBrwColumn::nFootBmpNo)
      .data("hEditType", &TXBrwColumn::hEditType)
      .data("lAllowSizing", &TXBrwColumn::lAllowSizing)
      .data("lEditBorder", &TXBrwColumn::lEditBorder)
      .data("lHide", &TXBrwColumn::lHide)
      .data("lOnPostEdit", &TXBrwColumn::lOnPostEdit)
      .data("lBmpStretch", &TXBrwColumn::lBmpStretch)
      .data("lProgBar", &TXBrwColumn::lProgBar)
      .data("bClrProg", &TXBrwColumn::bClrProg)
      .data("nProgTot", &TXBrwColumn::nProgTot)
      .data("lTotal", &TXBrwColumn::lTotal)
      .data("hChecked", &TXBrwColumn::hChecked)
      .data("Cargo", &TXBrwColumn::Cargo)
      .method<&TXBrwColumn::New>("New")
      .method<&TXBrwColumn::End>("End")
      .accessAssign<&TXBrwColumn::nEditType>("nEditType")
      .method<&TXBrwColumn::AddResource>("AddResource")
      .method<&TXBrwColumn::AddBmpFile>("AddBmpFile")
      .method<&TXBrwColumn::AddBmpHandle>("AddBmpHandle")
      .method<&TXBrwColumn::DefStyle>("DefStyle")
      .method<&TXBrwColumn::Show>("Show")
      .method<&TXBrwColumn::Hide>("Hide")
      .method<&TXBrwColumn::Adjust>("Adjust")
      .method<&TXBrwColumn::HeaderHeight>("HeaderHeight")
      .method<&TXBrwColumn::HeaderWidth>("HeaderWidth")
      .method<&TXBrwColumn::FooterHeight>("FooterHeight")
      .method<&TXBrwColumn::FooterWidth>("FooterWidth")
      .method<&TXBrwColumn::DataHeight>("DataHeight")
      .method<&TXBrwColumn::DataWidth>("DataWidth")
      .method<&TXBrwColumn::HasBorder>("HasBorder")
      .method<&TXBrwColumn::PaintHeader>("PaintHeader")
      .method<&TXBrwColumn::PaintData>("PaintData")
      .method<&TXBrwColumn::EraseData>("EraseData")
      .method<&TXBrwColumn::Box>("Box")
      .method<&TXBrwColumn::PaintFooter>("PaintFooter")
      .method<&TXBrwColumn::RefreshFooter>("RefreshFooter")
      .method<&TXBrwColumn::footerStr>("footerStr")
      .method<&TXBrwColumn::IsVisible>("IsVisible")
      .method<&TXBrwColumn::HeaderLButtonDown>("HeaderLButtonDown")
      .method<&TXBrwColumn::HeaderLButtonUp>("HeaderLButtonUp")
      .method<&TXBrwColumn::FooterLButtonDown>("FooterLButtonDown")
      .method<&TXBrwColumn::FooterLButtonUp>("FooterLButtonUp")
      .method<&TXBrwColumn::MouseMove>("MouseMove")
      .method<&TXBrwColumn::ResizeBeg>("ResizeBeg")
      .method<&TXBrwColumn::ResizeEnd>("ResizeEnd")
      .method<&TXBrwColumn::SetCheck>("SetCheck")
      .method<&TXBrwColumn::SetProgBar>("SetProgBar")
      .method<&TXBrwColumn::SetAlign>("SetAlign")
      .method<&TXBrwColumn::SetOrder>("SetOrder")
      .method<&TXBrwColumn::SortArrayData>("SortArrayData")
      .method<&TXBrwColumn::isEditKey>("isEditKey")
      .method<&TXBrwColumn::Edit>("Edit")
      .method<&TXBrwColumn::ShowBtnList>("ShowBtnList")
      .method<&TXBrwColumn::RunBtnAction>("RunBtnAction")
      .method<&TXBrwColumn::PostEdit>("PostEdit")
      .method<&TXBrwColumn::CreateButtons>("CreateButtons")
      .method<&TXBrwColumn::ClpText>("ClpText")
      .accessAssign<&TXBrwColumn::ValueAccess>("Value");
}

namespace {

// The value block of a column reads, or writes with one argument.
Value evalOr(const Value& blk, const Value& fallback) { return blk.isBlock() ? eval(blk) : fallback; }

// The type letter of a value, as VALTYPE gives it.
std::string typeLetter(const Value& v) { return fn::VALTYPE(v).asString(); }

// A bitmap entry {handle, palette, width, height, transparent colour}.
Value bitmapEntryOf(const Value& hBmp, const Value& hPal) {
  // The transparent-colour slot starts nil. Width and height are read from the bitmap once, here,
  // and later measures use these stored numbers.
  const SIZE s = bitmapSize(hBmp);
  return Value::array({hBmp, hPal, Value(static_cast<int64_t>(s.cx)), Value(static_cast<int64_t>(s.cy)), Value()});
}

// The lines of a text split by CR LF.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  // ExtractLine moves from past each line it returns, and the loop stops at the text's end. An
  // empty text gives no lines.
  for (size_t from = 0; from < text.size();) lines.emplace_back(ExtractLine(text, from));
  return lines;
}

}  // namespace

TXBrowse* TXBrwColumn::browse() const { return as<TXBrowse>(oBrw); }

Value TXBrwColumn::New(const Value& brw) {
  oBrw = brw;
  aBitmaps = Value::array(size_t{0});
  cHeader = "";
  cFooter = "";
  cOrder = "";
  nDisplayCol = 0;
  const TXBrowse* b = browse();
  const ArrayData* cols = b ? b->aCols.asArray() : nullptr;
  // The column is not yet in aCols while New runs, so its creation order is the current count plus
  // one: the fourth column gets 4.
  nCreationOrder = static_cast<int64_t>(cols ? cols->items.size() + 1 : 1);
  lAllowSizing = true;
  lBmpStretch = false;
  // The default progress colours are a pair: light blue and yellow.
  bClrProg = block([](Args&) {
    return Value::array({Value(static_cast<int64_t>(RGB(200, 200, 255))), Value(static_cast<int64_t>(RGB(255, 255, 0)))});
  });
  return Value(this);
}

Value TXBrwColumn::End() {
  // The list, ellipsis and edit controls are ended and their references cleared, so a second End
  // finds nothing to end.
  for (Value* btn : {&oBtnList, &oBtnElip, &oEditGet})
    if (btn->isObject()) {
      if (auto* control = as<TWindow>(*btn)) control->End();
      *btn = Value();
    }
  if (ArrayData* bmps = aBitmaps.asArray()) {
    for (const Value& e : bmps->items) {
      // Each entry's bitmap is deleted, and its palette too when a non-zero one was stored. The
      // adders in this file all store 0.
      fn::DELETEOBJECT(elementAt(e, 0));
      if (elementAt(e, 1).asInt() != 0) fn::DELETEOBJECT(elementAt(e, 1));
    }
    bmps->items.clear();
  }
  endDrag();
  return Value();
}

Value TXBrwColumn::nEditType(Args& a) {
  if (a.count() > 0) {
    hEditType = a[1];
    // Assigning an edit type rebuilds the buttons at once; a read only returns the stored type.
    CreateButtons();
  }
  return hEditType;
}

Value TXBrwColumn::AddBmpHandle(const Value& hBmp) {
  // A zero handle is refused and nothing is added.
  if (hBmp.asInt() == 0) return Value(false);
  aBitmaps.asArray()->items.push_back(bitmapEntryOf(hBmp, Value(0)));
  return Value(true);
}

Value TXBrwColumn::AddResource(const Value& cName) {
  Value hPal(0);
  const Value hBmp = fn::LOADBITMAP(fn::GETRESOURCES(), cName);
  if (hBmp.asInt() == 0) return Value(false);
  aBitmaps.asArray()->items.push_back(bitmapEntryOf(hBmp, hPal));
  return Value(true);
}

Value TXBrwColumn::AddBmpFile(const Value& cFile) {
  TXBrowse* b = browse();
  // The browse's device context is borrowed for the read and released before the result is
  // checked, so it is released on failure too.
  const Value dc = b ? b->GetDC() : Value(0);
  const Value hBmp = fn::READBITMAP(dc, cFile);
  if (b) b->ReleaseDC();
  if (hBmp.asInt() == 0) return Value(false);
  aBitmaps.asArray()->items.push_back(bitmapEntryOf(hBmp, Value(0)));
  return Value(true);
}

Value TXBrwColumn::DefStyle(const Value& nAlign, const Value& lSingleLine) {
  // Alignment 1 adds right, 2 adds centre, and anything else adds left. Single-line text is also
  // centred vertically, while multi-line text word-wraps: DefStyle(2, .F.) is the base flags plus
  // DT_CENTER and DT_WORDBREAK.
  int64_t style = 0x10000 | 0x2000 | 0x800;
  const int64_t align = nAlign.asInt();
  style |= align == 1 ? DT_RIGHT : align == 2 ? DT_CENTER : DT_LEFT;
  style |= lSingleLine.asLogical() ? (DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK;
  return Value(style);
}

Value TXBrwColumn::Show() {
  lHide = false;
  if (TXBrowse* b = browse()) {
    // The browse recomputes which columns it shows before repainting; Hide below follows the same
    // order.
    b->GetDisplayCols();
    b->Refresh(Value());
  }
  return Value();
}

Value TXBrwColumn::Hide() {
  lHide = true;
  if (TXBrowse* b = browse()) {
    b->GetDisplayCols();
    b->Refresh(Value());
  }
  return Value();
}

HFONT TXBrwColumn::fontOf(const Value& font) {
  // A font given as a block is evaluated with the column as its argument. No font object gives a
  // null handle, and the DC's current font is then measured.
  const Value f = font.isBlock() ? eval(font, Value(this)) : font;
  const TFont* tf = as<TFont>(f);
  return tf ? handleOf<HFONT>(tf->hFont) : nullptr;
}

int TXBrwColumn::fontHeightOf(HFONT font) {
  TXBrowse* b = browse();
  if (!b) return 0;
  HDC dc = handleOf<HDC>(b->GetDC());
  // The font is selected only when there is one, and the previous font is restored before the DC
  // is released.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  b->ReleaseDC();
  return tm.tmHeight;
}

int TXBrwColumn::widestLine(const std::string& text, HFONT font) {
  TXBrowse* b = browse();
  if (!b) return 0;
  HDC dc = handleOf<HDC>(b->GetDC());
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  int widest = 0;
  // Returns the widest of the CR LF lines; an empty text measures 0.
  for (const std::string& line : linesOf(text)) {
    SIZE s{};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &s);
    widest = std::max(widest, static_cast<int>(s.cx));
  }
  if (old) SelectObject(dc, old);
  b->ReleaseDC();
  return widest;
}

ArrayData* TXBrwColumn::bitmapEntry(int n) const {
  const ArrayData* bmps = aBitmaps.asArray();
  // Bitmap numbers are 1-based. Zero or out-of-range numbers give null, which means no bitmap.
  if (!bmps || n < 1 || n > static_cast<int>(bmps->items.size())) return nullptr;
  return bmps->items[n - 1].asArray();
}

SIZE TXBrwColumn::largestBitmap() const {
  // The width and height maxima are taken separately, so the size can combine two bitmaps: 16x32
  // and 24x8 give 24x32.
  SIZE s{0, 0};
  if (const ArrayData* bmps = aBitmaps.asArray())
    for (const Value& e : bmps->items) {
      s.cx = std::max<LONG>(s.cx, static_cast<LONG>(elementAt(e, 2).asInt()));
      s.cy = std::max<LONG>(s.cy, static_cast<LONG>(elementAt(e, 3).asInt()));
    }
  return s;
}

namespace {
int fontEscapement(const Value& font) {
  const TFont* f = as<TFont>(font);
  return f ? static_cast<int>(std::abs(f->nEscapement.asInt())) : 0;
}
}  // namespace

Value TXBrwColumn::HeaderHeight() {
  int h = 0;
  const std::string& text = cHeader.asString();
  if (!text.empty()) {
    h = fontHeightOf(fontOf(oHeaderFont));
    // Escapements such as 900 and 2700 tenths of a degree run the text vertically, and the height
    // is then the widest line plus 6. A header bitmap raises the height when it is taller.
    if (fontEscapement(oHeaderFont) % 1800 == 900) h = std::max(h, widestLine(text, fontOf(oHeaderFont)) + 6);
  }
  if (const ArrayData* e = bitmapEntry(static_cast<int>(nHeadBmpNo.asInt())))
    h = std::max(h, static_cast<int>(e->items[3].asInt()));
  return Value(static_cast<int64_t>(h));
}

Value TXBrwColumn::HeaderWidth() {
  int w = 0;
  const std::string& text = cHeader.asString();
  // Vertical headers take the font height plus 6 as their width.
  if (!text.empty())
    w = fontEscapement(oHeaderFont) % 1800 == 900 ? fontHeightOf(fontOf(oHeaderFont)) + 6
                                                   : widestLine(text, fontOf(oHeaderFont));
  if (const ArrayData* e = bitmapEntry(static_cast<int>(nHeadBmpNo.asInt()))) {
    // A header bitmap adds its width plus 5. Without one, a sortable column adds the width of the
    // browse's first sort bitmap plus 5. The result is never under 16.
    w += static_cast<int>(e->items[2].asInt()) + 5;
  } else if (!cSortOrder.isNil()) {
    const TXBrowse* b = browse();
    w += static_cast<int>(elementAt(elementAt(b ? b->aSortBmp : Value(), 0), 2).asInt()) + 5;
  }
  return Value(static_cast<int64_t>(std::max(w, 16)));
}

Value TXBrwColumn::FooterHeight() {
  int h = 0;
  // The footer counts toward the height only when its text is not empty.
  if (!footerStr().asString().empty()) h = fontHeightOf(fontOf(oFooterFont));
  if (const ArrayData* e = bitmapEntry(static_cast<int>(nFootBmpNo.asInt())))
    h = std::max(h, static_cast<int>(e->items[3].asInt()));
  return Value(static_cast<int64_t>(h));
}

Value TXBrwColumn::FooterWidth() {
  int w = widestLine(footerStr().asString(), fontOf(oFooterFont));
  if (const ArrayData* e = bitmapEntry(static_cast<int>(nFootBmpNo.asInt())))
    w += static_cast<int>(e->items[2].asInt()) + 5;
  return Value(static_cast<int64_t>(std::max(w, 16)));
}

Value TXBrwColumn::DataHeight() {
  int h = 0;
  if (bStrData.isBlock()) h = fontHeightOf(fontOf(oDataFont));
  if (bBmpData.isBlock()) h = std::max(h, static_cast<int>(largestBitmap().cy));
  return Value(static_cast<int64_t>(h));
}

Value TXBrwColumn::DataWidth() {
  int w = 0;
  // Only the current row's text is measured, so a value of '12.50' sizes the column as 'BBBBB'.
  if (bStrData.isBlock()) {
    // Each line measures as many "B" as it is long.
    for (const std::string& line : linesOf(cellText())) w = std::max(w, widestLine(std::string(line.size(), 'B'), fontOf(oDataFont)));
  }
  // Bitmaps add the widest one plus 5. A progress bar needs at least 104, and edit types above 1
  // add 15.
  if (bBmpData.isBlock()) w += static_cast<int>(largestBitmap().cx) + 5;
  if (lProgBar.asLogical()) w = std::max(w, 104);
  if (hEditType.asInt() > 1) w += 15;
  return Value(static_cast<int64_t>(w));
}

std::string TXBrwColumn::cellText() {
  // Without a display block there is no text; non-string results are converted with cValToChar.
  if (!bStrData.isBlock()) return {};
  const Value v = eval(bStrData);
  return v.isString() ? v.asString() : cValToChar(v);
}

Value TXBrwColumn::footerStr() {
  // A footer block comes first, and a nil result shows nothing. Next, a total is shown when
  // totalling is on or the total is non-zero; otherwise the fixed footer text is used.
  Value v;
  if (bFooter.isBlock()) {
    v = eval(bFooter, Value(this));
    if (v.isNil()) return Value("");
  } else if (lTotal.asLogical() || nTotal.asDouble() != 0) {
    v = nTotal;
  } else {
    v = cFooter;
  }
  if (v.isString()) return v;
  // The edit picture formats the footer only when the value's type letter matches the column's
  // data type. A numeric total on a 'C' column therefore falls back to cValToChar.
  if (!cEditPicture.isNil() && typeLetter(v) == cDataType.asString()) return fn::CVALTOSTR(v, cEditPicture);
  return Value(cValToChar(v));
}

// Completes the column against its browse. For array sources it builds the value and display
// blocks. For any column it then fills every unset type, alignment, post-edit block, sort mark,
// font, colour, width and style, and finally builds the buttons.
Value TXBrwColumn::Adjust() {
  TXBrowse* b = browse();
  if (!b) return Value();
  if (cOrder.isNil()) cOrder = "";
  const int64_t kind = b->nDataType.asInt();
  const ArrayData* data = b->aArrayData.asArray();
  // Kind 2 with an array is an array source, and its rows count as arrays when the first row is
  // one.
  const bool arraySource = kind == 2 && data;
  const bool rowsAreArrays = arraySource && !data->items.empty() && data->items[0].isArray();
  // This path covers arrays of arrays, or an empty array, when the column names a row element or a
  // bitmap element by number.
  if (arraySource && (rowsAreArrays || data->items.empty()) && (nArrayCol.asInt() > 0 || bBmpData.isNumber())) {
    Value brw = oBrw;
    // A numeric bBmpData is an element number. It becomes a block reading that element of the
    // current row, with nArrayAt 1-based: element 3 with nArrayAt 2 reads aArrayData[2][3].
    if (bBmpData.isNumber()) {
      const int64_t element = bBmpData.asInt();
      bBmpData = block(holding(brw), [element](Args&, const Value& brw) {
        const TXBrowse* br = as<TXBrowse>(brw);
        return br ? elementAt(elementAt(br->aArrayData, static_cast<size_t>(br->nArrayAt.asInt() - 1)),
                              static_cast<size_t>(element - 1))
                  : Value();
      });
    }
    if (nArrayCol.asInt() > 0) {
      const int64_t element = nArrayCol.asInt();
      bEditValue = block(holding(brw), [element](Args& a, const Value& brw) -> Value {
        const TXBrowse* br = as<TXBrowse>(brw);
        const ArrayData* rows = br ? br->aArrayData.asArray() : nullptr;
        const int64_t at = br ? br->nArrayAt.asInt() : 0;
        // Out-of-range rows or elements read as nil and are never written.
        if (!rows || at < 1 || at > static_cast<int64_t>(rows->items.size())) return Value();
        ArrayData* row = rows->items[at - 1].asArray();
        if (!row || element > static_cast<int64_t>(row->items.size())) return Value();
        if (a.count() > 0) row->items[element - 1] = a[1];
        return row->items[element - 1];
      });
      if (!bStrData.isBlock() && !hChecked.asLogical()) {
        // With no rows there is nothing to evaluate, so the display text is ten spaces; this also
        // gives DataWidth something to measure.
        if (data->items.empty()) {
          bStrData = block([](Args&) { return Value(std::string(10, ' ')); });
        } else {
          bStrData = block(holding(Value(this)), [](Args&, const Value& col) {
            const auto* self = as<TXBrwColumn>(col);
            return fn::CVALTOSTR(eval(self->bEditValue), self->cEditPicture);
          });
        }
      }
    }
  } else if (arraySource && !rowsAreArrays && !bBmpData.isBlock()) {
    Value brw = oBrw;
    // For an array of scalars, the whole row element is the value, read and written in place, and
    // the header is centred.
    bEditValue = block(holding(brw), [](Args& a, const Value& brw) -> Value {
      const TXBrowse* br = as<TXBrowse>(brw);
      const ArrayData* rows = br ? br->aArrayData.asArray() : nullptr;
      const int64_t at = br ? br->nArrayAt.asInt() : 0;
      if (!rows || at < 1 || at > static_cast<int64_t>(rows->items.size())) return Value();
      if (a.count() > 0) const_cast<ArrayData*>(rows)->items[at - 1] = a[1];
      return rows->items[at - 1];
    });
    nHeadStrAlign = 2;
  }
  if (bEditValue.isBlock()) {
    const std::string type = cDataType.isString() ? cDataType.asString() : std::string();
    // An unset, 'C' or 'U' type is taken from the current value, so a declared 'C' is still
    // checked against the data.
    if (type.empty() || type == "C" || type == "U") cDataType = typeLetter(eval(bEditValue));
    const std::string t = cDataType.asString();
    // Dates and numbers default to right alignment (1 in DefStyle), and numbers also right-align
    // their footer. Other types have totalling switched off.
    if (t == "D") {
      if (nDataStrAlign.isNil()) nDataStrAlign = 1;
      if (nHeadStrAlign.isNil()) nHeadStrAlign = 1;
    } else if (t == "N") {
      if (nDataStrAlign.isNil()) nDataStrAlign = 1;
      if (nHeadStrAlign.isNil()) nHeadStrAlign = 1;
      if (nFootStrAlign.isNil()) nFootStrAlign = 1;
    } else {
      lTotal = false;
    }
    // A check-box column shows its images alone: its text stays off.
    if (!bStrData.isBlock() && !hChecked.asLogical()) {
      bStrData = block(holding(Value(this)), [](Args&, const Value& col) {
        const auto* self = as<TXBrwColumn>(col);
        return fn::CVALTOSTR(eval(self->bEditValue), self->cEditPicture);
      });
    }
    if (!bOnPostEdit.isBlock()) {
      bOnPostEdit = block(holding(Value(this)), [](Args& a, const Value& col) {
        // The default post-edit block writes the new value unless its third argument is 27.
        if (a.ni(3) != 27) eval(as<TXBrwColumn>(col)->bEditValue, a[2]);
        return Value();
      });
    }
    // A sortable column with no order mark gets 'A' when its order is already the active one. The
    // active order is the area's focused order for kind 1 and the recordset's Sort for kind 4.
    if (cSortOrder.isString() && cOrder.asString().empty()) {
      bool current = false;
      if (kind & 1) {
        const Value order = b->inArea([] { return fn::ORDSETFOCUS(); });
        current = fn::EQ(cSortOrder, order).asLogical();
      } else if ((kind & 4) && b->oRS.isObject()) {
        current = fn::EQ(cSortOrder, send(b->oRS, "Sort")).asLogical();
      }
      if (current) cOrder = "A";
    }
  }
  // A display value that is not a block is dropped.
  if (!bStrData.isNil() && !bStrData.isBlock()) bStrData = Value();
  if (cDataType.isNil()) cDataType = "C";
  if (oDataFont.isNil()) oDataFont = b->oFont;
  if (oHeaderFont.isNil()) oHeaderFont = b->oFont;
  if (oFooterFont.isNil()) oFooterFont = b->oFont;
  // Unset alignments become 0, which is left in DefStyle.
  for (Value* align : {&nDataStrAlign, &nHeadStrAlign, &nFootStrAlign, &nDataBmpAlign, &nHeadBmpAlign, &nFootBmpAlign})
    if (align->isNil()) *align = 0;
  if (bClrHeader.isNil()) bClrHeader = b->bClrHeader;
  if (bClrFooter.isNil()) bClrFooter = b->bClrFooter;
  if (bClrGrad.isNil()) bClrGrad = b->bClrGrad;
  if (bClrStd.isNil()) bClrStd = b->bClrStd;
  if (bClrSel.isNil()) bClrSel = b->bClrSel;
  if (bClrSelFocus.isNil()) bClrSelFocus = b->bClrSelFocus;
  if (bClrEdit.isNil()) bClrEdit = bClrStd;
  // An unset or zero width becomes the widest of header, footer and data, plus 6: header 40,
  // footer 16 and data 55 give 61.
  if (nWidth.isNil() || nWidth.asInt() == 0)
    nWidth = std::max({HeaderWidth().asInt(), FooterWidth().asInt(), DataWidth().asInt()}) + 6;
  // Each part's style is single-line only when the browse draws one line in that part.
  if (nHeadStyle.asInt() == 0) nHeadStyle = DefStyle(nHeadStrAlign, Value(b->nHeaderLines.asInt() == 1));
  if (nFootStyle.asInt() == 0) nFootStyle = DefStyle(nFootStrAlign, Value(b->nFooterLines.asInt() == 1));
  if (nDataStyle.asInt() == 0) nDataStyle = DefStyle(nDataStrAlign, Value(b->nDataLines.asInt() == 1));
  CreateButtons();
  return Value();
}

Value TXBrwColumn::IsVisible(const Value& lComplete) {
  TXBrowse* b = browse();
  // A hidden column is never visible; otherwise the browse decides from the column's display
  // position.
  return Value(!lHide.asLogical() && b && b->IsDisplayPosVisible(nPos, lComplete).asLogical());
}

Value TXBrwColumn::SetCheck(const Value& aBmps, const Value& bPostEdit) {
  TXBrowse* b = browse();
  Value sample;
  // For array sources the sample is the element from the first row; otherwise it is the current
  // edit value. A sample that is not logical stops with a message.
  if (b && b->nDataType.asInt() == 2 && nArrayCol.asInt() > 0)
    sample = elementAt(elementAt(b->aArrayData, 0), static_cast<size_t>(nArrayCol.asInt() - 1));
  else
    sample = evalOr(bEditValue, Value());
  if (!sample.isLogical()) {
    fn::MSGSTOP("Method Valid only for logical values");
    return Value();
  }
  const auto load = [this](const Value& name) {
    // Names containing '.bmp', in any case, load from a file and other names from resources;
    // non-strings fail.
    if (!name.isString()) return false;
    std::string lower = name.asString();
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return (lower.find(".bmp") != std::string::npos ? AddBmpFile(name) : AddResource(name)).asLogical();
  };
  // first is the position the first image will take. With 2 bitmaps already, true shows 3 and
  // false shows 4, or 0 when the second image does not load. If the first image fails, bBmpData is
  // left as it was.
  const size_t first = aBitmaps.asArray()->items.size() + 1;
  if (load(elementAt(aBmps, 0))) {
    const bool second = load(elementAt(aBmps, 1));
    const int64_t on = static_cast<int64_t>(first), off = second ? on + 1 : 0;
    bBmpData = block(holding(Value(this)), [on, off](Args&, const Value& col) {
      const Value v = evalOr(as<TXBrwColumn>(col)->bEditValue, Value());
      return v.isLogical() ? Value(v.asLogical() ? on : off) : Value(0);
    });
  }
  // The text block is cleared and hChecked is set, so Adjust builds no text for the column.
  bStrData = Value();
  hChecked = true;
  if (bPostEdit.isBlock()) {
    bOnPostEdit = bPostEdit;
    // Giving a post-edit block also sets the edit type to 1.
    hEditType = 1;
  }
  return Value();
}

Value TXBrwColumn::SetProgBar(const Value& nTot, const Value& nMinWidth, const Value& bClr) {
  lProgBar = true;
  if (!nTot.isNil()) nProgTot = nTot;
  if (bClr.isBlock()) bClrProg = bClr;
  nDataStrAlign = 2;
  nHeadStrAlign = 2;
  // Styles the browse has already made follow the new alignment.
  const TXBrowse* b = browse();
  if (nDataStyle.asInt() != 0) nDataStyle = DefStyle(nDataStrAlign, Value(!b || b->nDataLines.asInt() == 1));
  if (nHeadStyle.asInt() != 0) nHeadStyle = DefStyle(nHeadStrAlign, Value(!b || b->nHeaderLines.asInt() == 1));
  // The bar needs at least 104, more if asked: 80 gives 104 and 150 gives 150. A column already
  // wider keeps its width.
  const int64_t minWidth = std::max<int64_t>(104, nMinWidth.isNil() ? 104 : nMinWidth.asInt());
  nWidth = std::max(nWidth.asInt(), minWidth);
  return Value();
}

Value TXBrwColumn::SetAlign(const Value& nAlign) {
  // The alignment is clamped to 0..2. Nothing is rebuilt or repainted when it is unchanged, and
  // the column is returned for chaining.
  const int64_t align = std::clamp<int64_t>(nAlign.asInt(), 0, 2);
  if (align != nDataStrAlign.asInt()) {
    nDataStrAlign = align;
    TXBrowse* b = browse();
    nDataStyle = DefStyle(Value(align), Value(!b || b->nDataLines.asInt() == 1));
    if (b) b->Refresh(Value());
  }
  return Value(this);
}

Value TXBrwColumn::isEditKey(const Value& uKey) {
  // A numeric key becomes its character, so 65 gives 'A'. An explicit key list is searched without
  // case. Otherwise numbers and dates accept digits and '-', and all other types accept letters
  // and digits.
  std::string key = uKey.isNumber() ? std::string(1, static_cast<char>(uKey.asInt())) : uKey.asString();
  key = upper(key);
  if (key.empty()) return Value(false);
  if (cEditKeys.isString()) return Value(upper(cEditKeys.asString()).find(key) != std::string::npos);
  const unsigned char ch = static_cast<unsigned char>(key[0]);
  const std::string t = cDataType.asString();
  if (t == "N" || t == "D") return Value(std::isdigit(ch) || ch == '-');
  return Value(std::isalnum(ch) != 0);
}

Value TXBrwColumn::ValueAccess(Args& a) {
  // Without an edit value, the displayed text is returned and an assignment is ignored. With one,
  // a given value is written first, then the value is read back.
  if (!bEditValue.isBlock()) return Value(cellText());
  if (a.count() > 0) eval(bEditValue, a[1]);
  return eval(bEditValue);
}

// ---- sorting ----

Value TXBrwColumn::SetOrder() {
  // The path taken depends on cSortOrder and the browse's kind. A true result also clears the
  // browse's seek text.
  TXBrowse* b = browse();
  if (!b || cSortOrder.isNil()) return Value(false);
  const auto resetOthers = [b] {
    // Every column, this one included, gets a single space as its order, not the empty string that
    // SortArrayData uses. The chosen column then sets its own order.
    for (TXBrwColumn* col : b->columns()) col->cOrder = " ";
  };
  const int64_t kind = b->nDataType.asInt();
  bool changed = false;
  if (cSortOrder.isBlock()) {
    // A block decides the sort itself, and only an 'A' or 'D' answer, in any case, counts as a
    // change.
    const std::string result = upper(eval(cSortOrder, Value(this)).asString());
    if (result == "A" || result == "D") {
      resetOthers();
      cOrder = result;
      changed = true;
    }
  } else if (kind == 2) {
    SortArrayData();
    changed = true;
  } else if ((kind & 4) && b->oRS.isObject()) {
    std::string sort = upper(send(b->oRS, "Sort").asString());
    // Sort words are stripped before comparing, so 'NAME DESC' becomes 'NAME' and matches a column
    // sorting on Name.
    for (const char* word : {"DESC", "ASC"})
      for (size_t at; (at = sort.find(word)) != std::string::npos;) sort.erase(at, std::string(word).size());
    const std::string mine = cSortOrder.asString();
    if (allTrimmed(sort) == upper(allTrimmed(mine))) {
      // Clicking the column already sorted flips the direction, so a 'D' column goes back to
      // ascending.
      if (cOrder.asString() == "D") {
        send(b->oRS, "_Sort", mine);
        cOrder = "A";
      } else {
        send(b->oRS, "_Sort", mine + " DESC");
        cOrder = "D";
      }
    } else {
      send(b->oRS, "_Sort", mine);
      resetOthers();
      cOrder = "A";
    }
    changed = true;
  } else if (kind == 16 && cSortOrder.isString()) {
    // Kind 16 changes only when a different order is chosen; clicking the current order does
    // nothing.
    if (!fn::EQ(send(b->oDbf, "SetOrder"), cSortOrder).asLogical()) {
      send(b->oDbf, "SetOrder", cSortOrder);
      resetOthers();
      cOrder = "A";
      changed = true;
    }
  } else if ((kind & 1) && cSortOrder.isString()) {
    const Value order = cSortOrder;
    b->inArea([&] {
      // On the focused order, the descending flag is flipped and cOrder follows it. A new order
      // takes focus and reports its own direction.
      if (fn::EQ(fn::ORDSETFOCUS(), order).asLogical()) {
        const bool descending = fn::ORDDESCEND().asLogical();
        fn::ORDDESCEND(Value(), Value(), Value(!descending));
        cOrder = descending ? "A" : "D";
      } else {
        fn::ORDSETFOCUS(order);
        resetOthers();
        cOrder = fn::ORDDESCEND().asLogical() ? "D" : "A";
      }
      return Value();
    });
    changed = true;
  }
  if (changed) b->cSeek = "";
  return Value(changed);
}

namespace {

// The plain less-than of the language, false between values of other
// kinds.
bool lessThan(const Value& x, const Value& y) {
  // Values of different types, and arrays, blocks, objects and nils, never compare less.
  if (typeLetter(x) != typeLetter(y)) return false;
  if (x.isArray() || x.isBlock() || x.isObject() || x.isNil()) return false;
  return opLess(x, y).asLogical();
}

}  // namespace

void TXBrwColumn::sortArray(int element) {
  TXBrowse* b = browse();
  ArrayData* rows = b->aArrayData.asArray();
  const size_t n = rows->items.size();
  const int64_t current = b->nArrayAt.asInt();
  // The direction flips from the current mark. An 'A' column sorts descending and becomes 'D', and
  // 'D' or no mark sorts ascending and becomes 'A'.
  const bool descending = cOrder.asString() == "A";
  const auto key = [&](size_t i) -> const Value& {
    if (element == 0) return rows->items[i];
    return rows->items[i].asArray()->items[static_cast<size_t>(element - 1)];
  };
  // Indices are sorted instead of the rows, so each row's old position is known when the array is
  // rebuilt. The stable sort keeps equal rows in their old order.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  if (element == 0) {
    std::vector<std::string> texts(n);
    // Scalar rows are compared by their cValToChar text, not by value.
    for (size_t i = 0; i < n; ++i) texts[i] = cValToChar(rows->items[i]);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return descending ? texts[y] < texts[x] : texts[x] < texts[y]; });
  } else {
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      return descending ? lessThan(key(y), key(x)) : lessThan(key(x), key(y));
    });
  }
  std::vector<Value> sorted;
  sorted.reserve(n);
  int64_t newAt = current;
  for (size_t i = 0; i < n; ++i) {
    sorted.push_back(rows->items[order[i]]);
    // The current row keeps its identity: its old index, also among equal
    // values.
    if (static_cast<int64_t>(order[i]) + 1 == current) newAt = static_cast<int64_t>(i) + 1;
  }
  rows->items = std::move(sorted);
  cOrder = descending ? "D" : "A";
  // The browse stays on the same row after the sort, now at its new index.
  b->nArrayAt = newAt;
  b->Refresh(Value());
}

Value TXBrwColumn::SortArrayData() {
  TXBrowse* b = browse();
  const ArrayData* rows = b ? b->aArrayData.asArray() : nullptr;
  if (!rows || rows->items.empty()) return Value(this);
  // A numeric cSortOrder names the element to sort by; otherwise the column's own array element is
  // used.
  const int element = static_cast<int>(cSortOrder.isNumber() ? cSortOrder.asInt() : nArrayCol.asInt());
  if (rows->items[0].isArray()) {
    const int columnsInRow = static_cast<int>(rows->items[0].asArray()->items.size());
    if (element < 1 || element > columnsInRow) return Value(this);
    // Every row must be an array long enough to hold that element, or nothing is sorted.
    for (const Value& r : rows->items)
      if (!r.isArray() || static_cast<int>(r.asArray()->items.size()) < element) return Value(this);
    // Columns showing the same element keep their order mark; the others are cleared.
    for (TXBrwColumn* col : b->columns())
      if (col != this && col->nArrayCol.asInt() != element) col->cOrder = "";
    sortArray(element);
  } else if (!cOrder.asString().empty()) {
    sortArray(0);
  }
  return Value(this);
}

// ---- header and footer clicks, drag and resize ----

void TXBrwColumn::endDrag() {
  // Destroys the drag window and its bitmap when present and clears both. Release and End both
  // call it.
  if (HWND h = hwndOf(oDragWnd)) DestroyWindow(h);
  if (dragBitmap_) DeleteObject(dragBitmap_);
  dragBitmap_ = nullptr;
  oDragWnd = Value();
}

Value TXBrwColumn::HeaderLButtonDown(const Value&, const Value&, const Value&) {
  TXBrowse* b = browse();
  // A press starts a drag only when nothing else holds the mouse and swapping is allowed. In
  // nCaptured, 1 marks a header press, 2 a footer press and 3 a resize.
  if (!b || b->nCaptured.asInt() != 0 || !b->lAllowColSwapping.asLogical()) return Value();
  b->oCapCol = Value(this);
  b->nCaptured = 1;
  SetCapture(hwndOf(b->hWnd));
  paintHeader(2, static_cast<int>(nDisplayCol.asInt()), b->headerHeight() - 3, true);
  return Value();
}

Value TXBrwColumn::MouseMove(const Value& nY, const Value& nX, const Value&) {
  TXBrowse* b = browse();
  if (!b) return Value();
  const int x = static_cast<int>(nX.asInt());
  switch (b->nCaptured.asInt()) {
    case 1: {
      const int left = static_cast<int>(nDisplayCol.asInt()), width = static_cast<int>(nWidth.asInt());
      // Until a drag window exists, moves over the pressed header do nothing; the drag begins once
      // the pointer leaves that header.
      const bool overOwn = x >= left && x < left + width && nY.asInt() < b->headerHeight();
      if ((!hwndOf(oDragWnd) && overOwn) || !b->lAllowColSwapping.asLogical()) return Value();
      if (!hwndOf(oDragWnd)) {
        paintHeader(2, static_cast<int>(nDisplayCol.asInt()), b->headerHeight() - 3, false);
        showDragWindow();
      }
      // The drag window follows the pointer, centred on it horizontally.
      if (HWND h = hwndOf(oDragWnd)) SetWindowPos(h, HWND_TOP, x - width / 2, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      return Value();
    }
    case 3: {
      SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
      const int left = static_cast<int>(nDisplayCol.asInt());
      // The resize line stays more than 10 right of the column's left edge and more than 10 inside
      // the browse's right edge. The old line is inverted again before the new one is drawn.
      if (x > left + 10 && x < b->brwWidth() - 10) {
        invertLine(static_cast<int>(nResizeCol.asInt()));
        nResizeCol = x;
        invertLine(x);
      }
      return Value();
    }
    default: return Value();
  }
}

Value TXBrwColumn::HeaderLButtonUp(const Value& nY, const Value& nX, const Value& nFlags) {
  TXBrowse* b = browse();
  if (!b) return Value();
  ReleaseCapture();
  b->nCaptured = 0;
  b->oCapCol = Value();
  // Whether a drag window exists decides between a column move and a click. It is read before
  // endDrag clears it.
  const bool dragged = hwndOf(oDragWnd) != nullptr;
  endDrag();
  paintHeader(2, static_cast<int>(nDisplayCol.asInt()), b->headerHeight() - 3, false);
  const int x = static_cast<int>(nX.asInt()), y = static_cast<int>(nY.asInt());
  if (dragged) {
    // The drop column comes from MouseColPos. MoveCol gets both columns' 1-based places in
    // columns(), so dropping the second column on the fourth passes 2 and 4.
    const int at = static_cast<int>(b->MouseColPos(nX).asInt());
    TXBrwColumn* target = at > 0 ? b->columnAt(at) : nullptr;
    if (target && target != this) {
      const std::vector<TXBrwColumn*> cols = b->columns();
      const auto pos = [&](TXBrwColumn* c) {
        return static_cast<int64_t>(std::find(cols.begin(), cols.end(), c) - cols.begin()) + 1;
      };
      b->MoveCol(Value(pos(this)), Value(pos(target)), Value(true));
    }
    return Value();
  }
  // A click counts only inside the header band and not right of the column's right edge. A changed
  // order repaints the whole browse; otherwise only this header is redrawn, unpressed.
  if (y >= 0 && y < b->headerHeight() && x <= nDisplayCol.asInt() + nWidth.asInt()) {
    if (SetOrder().asLogical())
      b->Refresh(Value());
    else
      paintHeader(2, static_cast<int>(nDisplayCol.asInt()), b->headerHeight() - 3, false);
    if (bLClickHeader.isBlock()) {
      eval(bLClickHeader, nY, nX, nFlags, Value(this));
      paintHeader(2, static_cast<int>(nDisplayCol.asInt()), b->headerHeight() - 3, false);
    }
  }
  return Value();
}

Value TXBrwColumn::FooterLButtonDown(const Value&, const Value&, const Value&) {
  TXBrowse* b = browse();
  // Footer presses are captured only for columns that have a footer click block.
  if (!b || !bLClickFooter.isBlock() || b->nCaptured.asInt() != 0) return Value();
  b->oCapCol = Value(this);
  b->nCaptured = 2;
  SetCapture(hwndOf(b->hWnd));
  paintFooter(static_cast<int>(b->FooterRow().asInt()) + 1, static_cast<int>(nDisplayCol.asInt()), b->footerHeight() - 4, true);
  return Value();
}

Value TXBrwColumn::FooterLButtonUp(const Value& nY, const Value& nX, const Value& nFlags) {
  TXBrowse* b = browse();
  if (!b) return Value();
  ReleaseCapture();
  b->nCaptured = 0;
  b->oCapCol = Value();
  paintFooter(static_cast<int>(b->FooterRow().asInt()) + 1, static_cast<int>(nDisplayCol.asInt()), b->footerHeight() - 4, false);
  const int64_t x = nX.asInt(), y = nY.asInt();
  // The block runs only when the release is within the column's x range and inside the footer band
  // at the bottom of the browse.
  if (bLClickFooter.isBlock() && x >= nDisplayCol.asInt() && x <= nDisplayCol.asInt() + nWidth.asInt() &&
      y > b->brwHeight() - b->footerHeight() && y <= b->brwHeight())
    eval(bLClickFooter, nY, nX, nFlags, Value(this));
  return Value();
}

Value TXBrwColumn::ResizeBeg(const Value&, const Value&, const Value&) {
  TXBrowse* b = browse();
  if (!b || b->nCaptured.asInt() != 0) return Value();
  b->oCapCol = Value(this);
  b->nCaptured = 3;
  SetCapture(hwndOf(b->hWnd));
  // The resize line starts at the column's right edge.
  nResizeCol = nDisplayCol.asInt() + nWidth.asInt();
  invertLine(static_cast<int>(nResizeCol.asInt()));
  return Value();
}

Value TXBrwColumn::ResizeEnd(const Value&, const Value& nX, const Value&) {
  TXBrowse* b = browse();
  if (!b) return Value();
  ReleaseCapture();
  invertLine(static_cast<int>(nResizeCol.asInt()));
  b->nCaptured = 0;
  b->oCapCol = Value();
  const int64_t left = nDisplayCol.asInt(), oldRight = left + nWidth.asInt(), x = nX.asInt();
  // Moves of 2 or less leave the width alone; otherwise the width runs to the pointer, never under
  // 10. With left 100 and width 80, release at 150 gives 50, and release at 181 changes nothing.
  if (std::abs(x - oldRight) > 2) {
    nWidth = std::max<int64_t>(x - left, 10);
    b->Refresh(Value());
  }
  return Value();
}

}  // namespace xb

using namespace xb;

// FONTHEIGHT(oWnd, oFont): the text height of a font in the window's
// device context.
XB_FUNC(FONTHEIGHT) {
  TWindow* w = as<TWindow>(args[1]);
  const TFont* f = as<TFont>(args[2]);
  HWND h = w ? hwndOf(w->hWnd) : nullptr;
  // With no window the handle is null, and GetDC then returns the screen's device context.
  HDC dc = ::GetDC(h);
  HGDIOBJ old = f ? SelectObject(dc, handleOf<HFONT>(f->hFont)) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ::ReleaseDC(h, dc);
  return Value(static_cast<int64_t>(tm.tmHeight));
}

// FONTESC(oFont): the font's absolute escapement, 0 when none.
XB_FUNC(FONTESC) {
  const TFont* f = as<TFont>(args[1]);
  return Value(static_cast<int64_t>(f ? std::abs(f->nEscapement.asInt()) : 0));
}

// GETZEROZEROCLR(hDC, hBmp): the colour of the bitmap's top-left pixel.
XB_FUNC(GETZEROZEROCLR) {
  HDC dc = handleOf<HDC>(args[1]);
  HDC mem = CreateCompatibleDC(dc);
  // The bitmap is selected into a memory DC only long enough to read pixel (0, 0), then deselected
  // before the DC is deleted.
  HGDIOBJ old = SelectObject(mem, handleOf<HBITMAP>(args[2]));
  const COLORREF c = GetPixel(mem, 0, 0);
  SelectObject(mem, old);
  DeleteDC(mem);
  return Value(static_cast<int64_t>(c));
}

// EQ(x, y, lExact): the same type and equal; texts trimmed and upper-cased,
// exactly (the default) or y as a prefix of x when lExact is false.
XB_FUNC(EQ) {
  const Value& x = args[1];
  const Value& y = args[2];
  // Values of different types are never equal. 'abc ' against 'AB' with lExact false is true,
  // since 'AB' is a prefix of 'ABC'.
  if (fn::VALTYPE(x).asString() != fn::VALTYPE(y).asString()) return Value(false);
  if (x.isString()) {
    const std::string a = upper(allTrimmed(x.asString())), b = upper(allTrimmed(y.asString()));
    const bool exact = args.isNil(3) || args.lg(3);
    return Value(exact ? a == b : a.compare(0, b.size(), b) == 0);
  }
  // Two nils are equal, and arrays and objects compare by identity, not contents.
  if (x.isNil()) return Value(true);
  if (x.isArray() || x.isBlock() || x.isObject()) return Value(x.asArray() == y.asArray() && x.asObject() == y.asObject());
  return opExactEqual(x, y);
}

// IFNIL(a, b, c, d): the first of a, b, c that is not nil, else d.
XB_FUNC(IFNIL) {
  // Only the first three arguments are tested; the fourth is returned even when it is nil.
  for (size_t i = 1; i <= 3; ++i)
    if (!args.isNil(i)) return args[i];
  return args[4];
}
