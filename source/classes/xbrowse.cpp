// The extended browse: its data, creation, the layout of its columns
// (display list, left edges, stretching), the navigation accessors and the
// column list.
#include "source/classes/xbrowse.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "native/brush.h"
#include "native/brwimages.h"
#include "native/gdi.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/display.h"

namespace xb {

// Registers the browse as a subclass of TControl, binding each listed name to its field or method;
// "Change" is bound to changed, and columnMessage is registered through onError.
XB_CLASS(TXBrowse, TControl) {
  c.data("oCapCol", &TXBrowse::oCapCol)
      .data("oSeek", &TXBrowse::oSeek)
      .data("oDbf", &TXBrowse::oDbf)
      .data("aCols", &TXBrowse::aCols)
      .data("aDisplay", &TXBrowse::aDisplay)
      .data("aSelected", &TXBrowse::aSelected)
      .data("aArrayData", &TXBrowse::aArrayData)
      .data("aSortBmp", &TXBrowse::aSortBmp)
      .data("bGoTop", &TXBrowse::bGoTop)
      .data("bGoBottom", &TXBrowse::bGoBottom)
      .data("bSkip", &TXBrowse::bSkip)
      .data("bBof", &TXBrowse::bBof)
      .data("bEof", &TXBrowse::bEof)
      .data("bKeyNo", &TXBrowse::bKeyNo)
      .data("bKeyCount", &TXBrowse::bKeyCount)
      .data("bBookMark", &TXBrowse::bBookMark)
      .data("bSeek", &TXBrowse::bSeek)
      .data("bPastEof", &TXBrowse::bPastEof)
      .data("bClrHeader", &TXBrowse::bClrHeader)
      .data("bClrFooter", &TXBrowse::bClrFooter)
      .data("bClrStd", &TXBrowse::bClrStd)
      .data("bClrSel", &TXBrowse::bClrSel)
      .data("bClrSelFocus", &TXBrowse::bClrSelFocus)
      .data("bClrRowFocus", &TXBrowse::bClrRowFocus)
      .data("bColClass", &TXBrowse::bColClass)
      .data("cAlias", &TXBrowse::cAlias)
      .data("cSeek", &TXBrowse::cSeek)
      .data("nRowSel", &TXBrowse::nRowSel)
      .data("nColSel", &TXBrowse::nColSel)
      .data("nFreeze", &TXBrowse::nFreeze)
      .data("nColOffset", &TXBrowse::nColOffset)
      .data("nHeaderLines", &TXBrowse::nHeaderLines)
      .data("nFooterLines", &TXBrowse::nFooterLines)
      .data("nDataLines", &TXBrowse::nDataLines)
      .data("nDataType", &TXBrowse::nDataType)
      .data("nHeaderHeight", &TXBrowse::nHeaderHeight)
      .data("nFooterHeight", &TXBrowse::nFooterHeight)
      .data("nRowHeight", &TXBrowse::nRowHeight)
      .data("nRecSelColor", &TXBrowse::nRecSelColor)
      .data("nRowDividerStyle", &TXBrowse::nRowDividerStyle)
      .data("nColDividerStyle", &TXBrowse::nColDividerStyle)
      .data("nMarqueeStyle", &TXBrowse::nMarqueeStyle)
      .data("nLen", &TXBrowse::nLen)
      .data("nDataRows", &TXBrowse::nDataRows)
      .data("nCaptured", &TXBrowse::nCaptured)
      .data("nArrayAt", &TXBrowse::nArrayAt)
      .data("nLastEditCol", &TXBrowse::nLastEditCol)
      .data("nVScrollPos", &TXBrowse::nVScrollPos)
      .data("hBtnShadowPen", &TXBrowse::hBtnShadowPen)
      .data("hWhitePen", &TXBrowse::hWhitePen)
      .data("hColPen", &TXBrowse::hColPen)
      .data("hRowPen", &TXBrowse::hRowPen)
      .data("hBmpRecSel", &TXBrowse::hBmpRecSel)
      .data("hBrushRecSel", &TXBrowse::hBrushRecSel)
      .data("lCreated", &TXBrowse::lCreated)
      .data("lRecordSelector", &TXBrowse::lRecordSelector)
      .data("lHScroll", &TXBrowse::lHScroll)
      .data("lVScroll", &TXBrowse::lVScroll)
      .data("lAllowRowSizing", &TXBrowse::lAllowRowSizing)
      .data("lAllowColSwapping", &TXBrowse::lAllowColSwapping)
      .data("lAllowColHiding", &TXBrowse::lAllowColHiding)
      .data("lColDividerComplete", &TXBrowse::lColDividerComplete)
      .data("lFastEdit", &TXBrowse::lFastEdit)
      .data("lEditMode", &TXBrowse::lEditMode)
      .data("lRefreshOnlyData", &TXBrowse::lRefreshOnlyData)
      .data("l2007", &TXBrowse::l2007)
      .data("lColChangeNotify", &TXBrowse::lColChangeNotify)
      .data("lAutoSort", &TXBrowse::lAutoSort)
      .data("lAllowCopy", &TXBrowse::lAllowCopy)
      .data("lHeader", &TXBrowse::lHeader)
      .data("lFooter", &TXBrowse::lFooter)
      .data("nSaveMarq", &TXBrowse::nSaveMarq)
      .data("oRS", &TXBrowse::oRS)
      .data("oTree", &TXBrowse::oTree)
      .data("oTreeItem", &TXBrowse::oTreeItem)
      .data("oColToolTip", &TXBrowse::oColToolTip)
      .data("bOnRowLeave", &TXBrowse::bOnRowLeave)
      .data("lEdited", &TXBrowse::lEdited)
      .data("bLock", &TXBrowse::bLock)
      .data("bUnLock", &TXBrowse::bUnLock)
      .data("uStretchInfo", &TXBrowse::uStretchInfo)
      .data("nStretchCol", &TXBrowse::nStretchCol)
      .data("lSuperHeader", &TXBrowse::lSuperHeader)
      .overrides<&TXBrowse::New>("New")
      .overrides<&TXBrowse::End>("End")
      .overrides<&TXBrowse::Destroy>("Destroy")
      .method<&TXBrowse::nAt>("nAt")
      .overrides<&TXBrowse::EraseBkGnd>("EraseBkGnd")
      .method<&TXBrowse::SetRDD>("SetRDD")
      .method<&TXBrowse::SetArray>("SetArray")
      .method<&TXBrowse::SetoDbf>("SetoDbf")
      .method<&TXBrowse::SetAdo>("SetAdo")
      .method<&TXBrowse::SetTree>("SetTree")
      .method<&TXBrowse::ClearBlocks>("ClearBlocks")
      .method<&TXBrowse::SetColFromADO>("SetColFromADO")
      .method<&TXBrowse::AddCol>("AddCol")
      .method<&TXBrowse::SwapCols>("SwapCols")
      .method<&TXBrowse::MoveCol>("MoveCol")
      .method<&TXBrowse::CreateFromCode>("CreateFromCode")
      .method<&TXBrowse::CreateFromResource>("CreateFromResource")
      .method<&TXBrowse::SelectCol>("SelectCol")
      .method<&TXBrowse::GoLeft>("GoLeft")
      .method<&TXBrowse::GoRight>("GoRight")
      .method<&TXBrowse::GoLeftMost>("GoLeftMost")
      .method<&TXBrowse::GoRightMost>("GoRightMost")
      .method<&TXBrowse::GoUp>("GoUp")
      .method<&TXBrowse::GoDown>("GoDown")
      .method<&TXBrowse::PageUp>("PageUp")
      .method<&TXBrowse::PageDown>("PageDown")
      .overrides<&TXBrowse::GoTop>("GoTop")
      .method<&TXBrowse::GoBottom>("GoBottom")
      .method<&TXBrowse::KeyCount>("KeyCount")
      .method<&TXBrowse::KeyNo>("KeyNo")
      .method<&TXBrowse::Skip>("Skip")
      .method<&TXBrowse::Bof>("Bof")
      .method<&TXBrowse::Eof>("Eof")
      .method<&TXBrowse::Seek>("Seek")
      .method<&TXBrowse::Select>("Select")
      .overrides<&TXBrowse::SelectAll>("SelectAll")
      .method<&TXBrowse::SelectNone>("SelectNone")
      .method<&TXBrowse::Adjust>("Adjust")
      .replaces<&TXBrowse::changed>("Change")
      .overrides<&TXBrowse::Initiate>("Initiate")
      .overrides<&TXBrowse::Display>("Display")
      .overrides<&TXBrowse::Paint>("Paint")
      .overrides<&TXBrowse::Refresh>("Refresh")
      .method<&TXBrowse::DelRePos>("DelRePos")
      .method<&TXBrowse::DrawLine>("DrawLine")
      .method<&TXBrowse::FullPaint>("FullPaint")
      .overrides<&TXBrowse::GotFocus>("GotFocus")
      .overrides<&TXBrowse::LostFocus>("LostFocus")
      .overrides<&TXBrowse::GetDlgCode>("GetDlgCode")
      .overrides<&TXBrowse::LButtonDown>("LButtonDown")
      .overrides<&TXBrowse::LButtonUp>("LButtonUp")
      .overrides<&TXBrowse::MouseMove>("MouseMove")
      .overrides<&TXBrowse::LDblClick>("LDblClick")
      .overrides<&TXBrowse::RButtonDown>("RButtonDown")
      .overrides<&TXBrowse::MouseWheel>("MouseWheel")
      .method<&TXBrowse::HorzLine>("HorzLine")
      .method<&TXBrowse::MouseAtHeader>("MouseAtHeader")
      .method<&TXBrowse::MouseAtFooter>("MouseAtFooter")
      .method<&TXBrowse::MouseColPos>("MouseColPos")
      .method<&TXBrowse::MouseRowPos>("MouseRowPos")
      .method<&TXBrowse::EraseData>("EraseData")
      .overrides<&TXBrowse::KeyDown>("KeyDown")
      .overrides<&TXBrowse::KeyChar>("KeyChar")
      .overrides<&TXBrowse::HScroll>("HScroll")
      .overrides<&TXBrowse::VScroll>("VScroll")
      .method<&TXBrowse::VUpdatePos>("VUpdatePos")
      .method<&TXBrowse::VUpdateAll>("VUpdateAll")
      .method<&TXBrowse::VSetPos>("VSetPos")
      .method<&TXBrowse::VThumbPos>("VThumbPos")
      .method<&TXBrowse::VGetPos>("VGetPos")
      .method<&TXBrowse::VSetRange>("VSetRange")
      .method<&TXBrowse::VGetMax>("VGetMax")
      .method<&TXBrowse::VGoDown>("VGoDown")
      .method<&TXBrowse::VGoUp>("VGoUp")
      .method<&TXBrowse::VGetThumbPos>("VGetThumbPos")
      .method<&TXBrowse::VGoBottom>("VGoBottom")
      .method<&TXBrowse::VGoTop>("VGoTop")
      .method<&TXBrowse::GetDisplayCols>("GetDisplayCols")
      .method<&TXBrowse::GetVisibleCols>("GetVisibleCols")
      .method<&TXBrowse::GetDisplayColsWidth>("GetDisplayColsWidth")
      .method<&TXBrowse::ColAtPos>("ColAtPos")
      .method<&TXBrowse::ColPos>("ColPos")
      .method<&TXBrowse::SelectedCol>("SelectedCol")
      .method<&TXBrowse::IsDisplayPosVisible>("IsDisplayPosVisible")
      .method<&TXBrowse::LastDisplayPos>("LastDisplayPos")
      .method<&TXBrowse::BrwWidth>("BrwWidth")
      .method<&TXBrowse::BrwHeight>("BrwHeight")
      .method<&TXBrowse::HeaderHeight>("HeaderHeight")
      .method<&TXBrowse::FooterHeight>("FooterHeight")
      .method<&TXBrowse::RowCount>("RowCount")
      .method<&TXBrowse::FirstRow>("FirstRow")
      .method<&TXBrowse::LastRow>("LastRow")
      .method<&TXBrowse::FooterRow>("FooterRow")
      .method<&TXBrowse::DataHeight>("DataHeight")
      .method<&TXBrowse::SetColumns>("SetColumns")
      .overrides<&TXBrowse::GoNextCtrl>("GoNextCtrl")
      .overrides<&TXBrowse::GoPrevCtrl>("GoPrevCtrl")
      .overrides<&TXBrowse::SelFont>("SelFont")
      .method<&TXBrowse::FontSize>("FontSize")
      .method<&TXBrowse::DrawSelect>("DrawSelect")
      .method<&TXBrowse::CancelEdit>("CancelEdit")
      .method<&TXBrowse::CurrentRow>("CurrentRow")
      .method<&TXBrowse::RefreshCurrent>("RefreshCurrent")
      .method<&TXBrowse::aRow>("aRow")
      .method<&TXBrowse::oCol>("oCol")
      .method<&TXBrowse::RefreshFooters>("RefreshFooters")
      .method<&TXBrowse::SetPos>("SetPos")
      .method<&TXBrowse::SetBackGround>("SetBackGround")
      .method<&TXBrowse::ColStretch>("ColStretch")
      .overrides<&TXBrowse::DestroyToolTip>("DestroyToolTip")
      .method<&TXBrowse::InsCol>("InsCol")
      .method<&TXBrowse::DelCol>("DelCol")
      .method<&TXBrowse::AddColumn>("AddColumn")
      .method<&TXBrowse::ReArrangeCols>("ReArrangeCols")
      .accessAssign<&TXBrowse::aJustify>("aJustify")
      .method<&TXBrowse::SaveState>("SaveState")
      .method<&TXBrowse::RestoreState>("RestoreState")
      .method<&TXBrowse::Eval>("Eval")
      .method<&TXBrowse::aCellCoor>("aCellCoor")
      .method<&TXBrowse::ClpRow>("ClpRow")
      .overrides<&TXBrowse::Copy>("Copy")
      .method<&TXBrowse::Report>("Report")
      .method<&TXBrowse::ToExcel>("ToExcel")
      .onError<&TXBrowse::columnMessage>()
      .overrides<&TXBrowse::NcMouseMove>("NcMouseMove");
}

namespace {

// Builds the two-element {text, back} colour array that the colour blocks return, with each
// COLORREF widened to an integer.
Value colourPair(COLORREF text, COLORREF back) {
  return Value::array({Value(static_cast<int64_t>(text)), Value(static_cast<int64_t>(back))});
}

// The block builds a fresh pair on each evaluation, but the colours are captured when the block is
// made, so system colours are read when New runs and not when the block is evaluated.
Value pairBlock(COLORREF text, COLORREF back) {
  return block([text, back](Args&) { return colourPair(text, back); });
}

// One gradient band as {fraction, from colour, to colour}.
Value band(double fraction, COLORREF from, COLORREF to) {
  return Value::array({Value(fraction), Value(static_cast<int64_t>(from)), Value(static_cast<int64_t>(to))});
}

// A sort-bitmap entry is {bitmap, 0, width, height, nil}, with the size measured from the bitmap;
// letGo deletes the handle in the first slot.
Value sortEntry(const Value& bmp) {
  const SIZE s = bitmapSize(bmp);
  return Value::array({bmp, Value(0), Value(static_cast<int64_t>(s.cx)),
                       Value(static_cast<int64_t>(s.cy)), Value()});
}

// Deletes a GDI object of the browse (and its entry in the GDI-object log).
void deleteHandle(Value& h) {
  // A zero handle is skipped, and resetting to 0 makes a second call on the same value do nothing.
  if (h.asInt() != 0) fn::DELETEOBJECT(h);
  h = 0;
}

}  // namespace

// One static descriptor is shared by every browse; its style bits match the default that New
// writes into nStyle.
const ControlKind& TXBrowse::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_BORDER | WS_VISIBLE | WS_TABSTOP, .inclusive = true,
                                     .paints = true};
  return kKind;
}

// Fills in the defaults of a new browse; argument 1 is the parent window, or defaultWindow() when
// it is absent.
Value TXBrowse::New(Args& a) {
  const Value wnd = argOr(a, 1, defaultWindow());
  oWnd = wnd;
  // The column, selection and display lists start as empty arrays rather than nil, because AddCol
  // appends to aCols without checking it.
  aCols = Value::array(size_t{0});
  aSelected = Value::array(size_t{0});
  aDisplay = Value::array(size_t{0});
  bClrHeader = pairBlock(GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
  // The footer uses the same block value as the header, so both give the same colours.
  bClrFooter = bClrHeader;
  bClrStd = pairBlock(RGB(0, 0, 0), GetSysColor(COLOR_WINDOW));
  bClrSel = pairBlock(RGB(0, 0, 0), GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  bClrSelFocus = pairBlock(RGB(255, 255, 255), GetSysColor(COLOR_HIGHLIGHT));
  // Evaluated with a logical first argument, it yields two bands at 1/3 and 2/3: warm yellow tones
  // when the argument is true, blue tones otherwise.
  bClrGrad = block([](Args& g) {
    if (g.lg(1))
      return Value::array({band(1.0 / 3, RGB(255, 253, 222), RGB(255, 231, 151)),
                           band(2.0 / 3, RGB(255, 215, 84), RGB(255, 233, 162))});
    return Value::array({band(1.0 / 3, RGB(219, 230, 244), RGB(207, 221, 239)),
                         band(2.0 / 3, RGB(201, 217, 237), RGB(231, 242, 255))});
  });
  // The default column factory; AddCol evaluates it and then sends New to whatever column it
  // returns.
  bColClass = block([](Args&) { return Value(make<TXBrwColumn>()); });
  cCaption = "";
  cAlias = "";
  cSeek = "";
  nDataType = 0;
  nTop = 0;
  nLeft = 0;
  // The default position is a 100 by 100 rectangle at the origin until the caller sets
  // coordinates.
  nBottom = 100;
  nRight = 100;
  nStyle = static_cast<int64_t>(WS_CHILD | WS_BORDER | WS_VISIBLE | WS_TABSTOP);
  nClrText = 0;
  nClrPane = sysColor(COLOR_WINDOW);
  lDrag = false;
  lFocused = false;
  lTransparent = false;
  // With no locking supplied, bLock always reports success.
  bLock = block([](Args&) { return Value(true); });
  // This bitmap handle belongs to the browse: letGo deletes it through deleteHandle.
  hBmpRecSel = fn::QXRARROW();
  // l2007 is true on displays reporting more than 256 colours; Adjust reads it to pick the
  // record-selector colour.
  l2007 = fn::COLORSQTY().asDouble() > 256;
  // One entry for ascending sorting and one for descending, each built by sortEntry.
  aSortBmp = Value::array({sortEntry(fn::QXBMPASC()), sortEntry(fn::QXBMPDES())});
  // The browse takes its parent's font; GetFont runs first when the parent has none, so oFont ends
  // up as an object.
  if (auto* parent = as<TWindow>(wnd)) {
    if (!parent->oFont.isObject()) parent->GetFont();
    oFont = parent->oFont;
  }
  return Value(this);
}

// Ends each column, then leaves aCols as an empty array rather than nil, so AddCol can still
// append.
void TXBrowse::dropColumns() {
  for (TXBrwColumn* col : columns()) col->End();
  aCols = Value::array(size_t{0});
}

// Shared teardown for End and Destroy: ends the columns and the chosen font, deletes every GDI
// handle the browse holds, and clears the values that refer back to the browse.
void TXBrowse::letGo() {
  for (TXBrwColumn* col : columns()) col->End();
  // The exchange leaves the field nil, so a later call finds no font and cannot end it twice.
  const Value chosen = std::exchange(oChosenFont_, Value());
  if (auto* f = as<TFont>(chosen)) f->End();
  deleteHandle(hBmpRecSel);
  deleteHandle(hBrushRecSel);
  // Only the bitmap slot of each sort entry is deleted; deleteHandle zeroes that slot, and the
  // entries themselves stay in aSortBmp.
  if (ArrayData* sorts = aSortBmp.asArray())
    for (Value& e : sorts->items)
      if (ArrayData* entry = e.asArray()) deleteHandle(entry->items[0]);
  for (Value* pen : {&hBtnShadowPen, &hWhitePen, &hColPen, &hRowPen}) deleteHandle(*pen);
  // The bindings' blocks and the columns refer to the browse.
  for (Value* v : {&aCols, &aDisplay, &bGoTop, &bGoBottom, &bSkip, &bBof, &bEof, &bKeyNo, &bKeyCount, &bBookMark,
                   &bSeek, &bPastEof, &bLock, &bUnLock, &bOnRowLeave, &bOnSkipTree_, &uStretchInfo, &oCapCol,
                   &oColToolTip, &bColClass})
    *v = Value();
}

// letGo runs before the base End; a second letGo, for example from Destroy, finds aCols nil and
// every handle at 0, so nothing is released twice.
Value TXBrowse::End() {
  letGo();
  return TControl::End();
}

// Same order as End: the browse's own resources go first, then TControl's.
Value TXBrowse::Destroy() {
  letGo();
  return TControl::Destroy();
}

// Display position of the selected column. It is 0 only when no column is selected, because
// SelectedCol clamps nColSel into the display range.
Value TXBrowse::nAt() { return ColPos(SelectedCol()); }
// A nonzero reply tells Windows the background is already erased, which leaves the whole surface
// to Paint.
Value TXBrowse::EraseBkGnd(const Value&) { return Value(1); }

// A repeat call does nothing once lCreated is set, and Initiate is what sets it.
Value TXBrowse::CreateFromCode() {
  if (lCreated.asLogical()) return Value(this);
  nId = GetNewId();
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS)));
  int64_t style = nStyle.asInt();
  // Style bits are added from the flags before the window exists, so lVScroll and lHScroll must be
  // set before this call.
  if (lDesign.asLogical()) style |= WS_CLIPSIBLINGS;
  if (lVScroll.asLogical()) style |= WS_VSCROLL;
  if (lHScroll.asLogical()) style |= WS_HSCROLL;
  nStyle = style;
  auto* parent = as<TWindow>(oWnd);
  // With a live parent window the control is created and initiated at once and appended to the
  // parent's aControls, which is made first if it is not an array. Otherwise the browse stays
  // invisible and is handed to the dialog's DefControl.
  if (parent && hasWindow(oWnd)) {
    Create(Value());
    // Initiate sets the font: the holder counts it once.
    Initiate(Value());
    lVisible = true;
    if (!parent->aControls.isArray()) parent->aControls = Value::array(size_t{0});
    parent->aControls.asArray()->items.push_back(Value(this));
  } else {
    lVisible = false;
    if (auto* dialog = as<TDialog>(oWnd)) dialog->DefControl(Value(this));
  }
  return Value(this);
}

// The resource id becomes nId. No window is made here: the dialog gets the browse through
// DefControl, and Initiate runs later with the dialog handle.
Value TXBrowse::CreateFromResource(const Value& nResId) {
  if (lCreated.asLogical()) return Value(this);
  nId = nResId;
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS)));
  if (auto* dialog = as<TDialog>(oWnd)) dialog->DefControl(Value(this));
  return Value(this);
}

// The brush present before initiation is kept; if the base Initiate put a different brush in its
// place, that new brush is ended and the kept one restored.
Value TXBrowse::Initiate(const Value& hDlg) {
  const Value keptBrush = oBrush;
  // A nil hDlg, which is the CreateFromCode path, skips the base Initiate and keeps the current
  // colours; with a dialog handle the colours reset to black text on the window colour.
  if (!hDlg.isNil()) {
    TControl::Initiate(hDlg);
    nClrText = 0;
    nClrPane = sysColor(COLOR_WINDOW);
  }
  // A scroll bar is made when its flag is set or when the window's actual style has the bar, which
  // covers styles defined in a resource.
  const LONG_PTR style = GetWindowLongPtrA(hwndOf(hWnd), GWL_STYLE);
  if (lVScroll.asLogical() || (style & WS_VSCROLL))
    oVScroll = invoke<&TScrollBar::WinNew>(*make<TScrollBar>(), 1, 2, 1, true, Value(this));
  if (lHScroll.asLogical() || (style & WS_HSCROLL))
    oHScroll = invoke<&TScrollBar::WinNew>(*make<TScrollBar>(), 1, 2, 1, false, Value(this));
  bindSource();
  // A browse with no columns gets one placeholder column with empty data and "|" as its header. As
  // the first column its creation order is 1, which is the value nStretchCol is given.
  if (columns().empty()) {
    TXBrwColumn* col = as<TXBrwColumn>(AddCol());
    col->bStrData = block([](Args&) { return Value(""); });
    col->cHeader = "|";
    nStretchCol = 1;
  }
  lCreated = true;
  if (oFont.isObject())
    SetFont(oFont);
  else
    GetFont();
  // Example: if oBrush held brush K on entry and the base Initiate replaced it with M, then M is
  // ended and K goes back; if K was nil, M stays.
  if (!(oBrush.isObject() && keptBrush.isObject() && oBrush.asObject() == keptBrush.asObject())) {
    if (auto* made = as<TBrush>(oBrush); made && keptBrush.isObject()) made->End();
    if (keptBrush.isObject()) oBrush = keptBrush;
  }
  // The fallback brush uses the pane colour.
  if (!oBrush.isObject()) oBrush = create<TBrush>(Value(), nClrPane, Value(), Value());
  // Adjust comes last because it measures the columns with the font that was just set.
  Adjust();
  return Value(this);
}

// The shadow and highlight pens are made once. The divider pens are deleted and remade on each
// call from their styles: 1, 5 and 6 give black, 2 grey, 3 the text colour, 4 light grey, and any
// other style gives 0, meaning no pen.
void TXBrowse::makePens() {
  if (hBtnShadowPen.asInt() == 0) hBtnShadowPen = native::handleValue(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  if (hWhitePen.asInt() == 0) hWhitePen = native::handleValue(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  const auto penFor = [this](int64_t style) -> Value {
    COLORREF colour;
    switch (style) {
      case 1:
      case 5:
      case 6: colour = RGB(0, 0, 0); break;
      case 2: colour = RGB(128, 128, 128); break;
      case 3: colour = static_cast<COLORREF>(nClrText.asInt()); break;
      case 4: colour = RGB(192, 192, 192); break;
      default: return Value(0);
    }
    return native::handleValue(CreatePen(PS_SOLID, 1, colour));
  };
  deleteHandle(hColPen);
  hColPen = penFor(nColDividerStyle.asInt());
  deleteHandle(hRowPen);
  hRowPen = penFor(nRowDividerStyle.asInt());
}

// Measures everything under one device context. Each height is computed only while it is nil, so a
// height set by the caller is kept.
Value TXBrowse::Adjust() {
  GetDC();
  for (TXBrwColumn* col : columns()) col->Adjust();
  if (nHeaderHeight.isNil() && lHeader.asLogical()) {
    int64_t h = 0;
    for (TXBrwColumn* col : columns()) h = std::max(h, col->HeaderHeight().asInt());
    // The tallest column header times the number of header lines, plus 7; for example 13 × 1 + 7 =
    // 20.
    nHeaderHeight = h * nHeaderLines.asInt() + 7;
  }
  if (nFooterHeight.isNil() && lFooter.asLogical()) {
    int64_t h = 0;
    for (TXBrwColumn* col : columns()) h = std::max(h, col->FooterHeight().asInt());
    nFooterHeight = h * nFooterLines.asInt() + 7;
  }
  if (nRowHeight.isNil()) {
    int64_t h = 0;
    for (TXBrwColumn* col : columns()) h = std::max(h, col->DataHeight().asInt());
    const int64_t divider = nRowDividerStyle.asInt();
    // For example, data height 13, one line and divider style 5 give 13 + 4 + 1 + 1 = 19.
    // dataHeight takes the divider pixels back off and returns 17.
    nRowHeight = h * nDataLines.asInt() + 4 + (divider != 0 ? 1 : 0) + (divider >= 5 ? 1 : 0);
  }
  ReleaseDC();
  makePens();
  // On displays above 256 colours a fixed light blue is used; otherwise it is element 1, the
  // background, of the header colour pair.
  if (nRecSelColor.isNil()) {
    if (l2007.asLogical()) {
      nRecSelColor = static_cast<int64_t>(RGB(231, 242, 255));
    } else {
      const Value pair = eval(bClrHeader);
      nRecSelColor = elementAt(pair, 1);
    }
  }
  // The brush of the record selector is made anew; the one it replaces
  // goes.
  deleteHandle(hBrushRecSel);
  hBrushRecSel = native::handleValue(CreateSolidBrush(static_cast<COLORREF>(nRecSelColor.asInt())));
  GetDisplayCols();
  KeyCount();
  // With marquee style 6, a browse that has data but no selection starts with the current bookmark
  // selected.
  if (nMarqueeStyle.asInt() == 6 && aSelected.asArray()->items.empty() && len() > 0)
    aSelected.asArray()->items.push_back(bookMark());
  // KeyCount has just refreshed nLen; the range is set first and then the thumb is placed at the
  // current key.
  VSetRange(1, nLen);
  VSetPos(Value(keyNo()));
  return Value();
}

// ---- geometry ----

int TXBrowse::brwWidth() {
  // Client width minus the vertical scroll bar's width when lVScroll is set.
  Args none;
  int w = static_cast<int>(TControl::nWidth(none).asInt());
  if (lVScroll.asLogical()) w -= GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

int TXBrowse::brwHeight() {
  Args none;
  // Control height minus 2, minus the horizontal scroll bar's height when lHScroll is set.
  int h = static_cast<int>(TControl::nHeight(none).asInt()) - 2;
  if (lHScroll.asLogical()) h -= GetSystemMetrics(SM_CYHSCROLL);
  return h;
}

int TXBrowse::rowHeight() {
  // Runs Adjust if the height is still unknown. The floor of 1 keeps rowCount from dividing by
  // zero.
  if (nRowHeight.isNil()) Adjust();
  return std::max(1, static_cast<int>(nRowHeight.asInt()));
}

int TXBrowse::rowCount() {
  const int rh = rowHeight();
  // For example, height 298, header 20, no footer and row 19 give 278 / 19 = 14 rows; the result
  // is 0 when the header and footer fill the height.
  return std::max(0, (brwHeight() - headerHeight() - footerHeight()) / rh);
}

int TXBrowse::dataHeight() {
  const int64_t divider = nRowDividerStyle.asInt();
  // Row height minus the divider pixels that Adjust added.
  return rowHeight() - (divider > 0 ? 1 : 0) - (divider >= 5 ? 1 : 0);
}

Value TXBrowse::BrwWidth() { return Value(static_cast<int64_t>(brwWidth())); }
Value TXBrowse::BrwHeight() { return Value(static_cast<int64_t>(brwHeight())); }
Value TXBrowse::HeaderHeight() { return Value(static_cast<int64_t>(headerHeight())); }
Value TXBrowse::FooterHeight() { return Value(static_cast<int64_t>(footerHeight())); }
Value TXBrowse::RowCount() { return Value(static_cast<int64_t>(rowCount())); }
// The first data row starts just below the header.
Value TXBrowse::FirstRow() { return HeaderHeight(); }
// Top of the last full row: for 298 − 0 − 19 + 1 this is 280.
Value TXBrowse::LastRow() { return Value(static_cast<int64_t>(brwHeight() - footerHeight() - rowHeight() + 1)); }
Value TXBrowse::FooterRow() { return Value(static_cast<int64_t>(brwHeight() - footerHeight() + 1)); }
Value TXBrowse::DataHeight() { return Value(static_cast<int64_t>(dataHeight())); }

// A snapshot of the columns: entries that are not columns are skipped, and later changes to aCols
// do not reach the returned vector.
std::vector<TXBrwColumn*> TXBrowse::columns() const {
  std::vector<TXBrwColumn*> cols;
  if (const ArrayData* a = aCols.asArray())
    for (const Value& v : a->items)
      if (auto* c = as<TXBrwColumn>(v)) cols.push_back(c);
  return cols;
}

int TXBrowse::displayCount() const {
  const ArrayData* d = aDisplay.asArray();
  return d ? static_cast<int>(d->items.size()) : 0;
}

// Maps a 1-based display position to its column. Out-of-range positions clamp to the first or last
// position, and nullptr comes back when nothing is displayed or the stored index is outside aCols.
TXBrwColumn* TXBrowse::columnAt(int displayPos) const {
  const ArrayData* d = aDisplay.asArray();
  const ArrayData* c = aCols.asArray();
  if (!d || d->items.empty() || !c) return nullptr;
  displayPos = std::clamp(displayPos, 1, static_cast<int>(d->items.size()));
  const int64_t index = d->items[displayPos - 1].asInt();
  if (index < 1 || index > static_cast<int64_t>(c->items.size())) return nullptr;
  return as<TXBrwColumn>(c->items[index - 1]);
}

Value TXBrowse::ColAtPos(const Value& n) {
  // A nil position means the first displayed column.
  TXBrwColumn* c = columnAt(n.isNil() ? 1 : static_cast<int>(n.asInt()));
  return c ? Value(c) : Value();
}

Value TXBrowse::SelectedCol() { return ColAtPos(nColSel); }

// Columns are matched by creation order. The result is 0 for a value that is not a column or for a
// column that is not displayed.
Value TXBrowse::ColPos(const Value& col) {
  const auto* target = as<TXBrwColumn>(col);
  if (!target) return Value(0);
  for (int i = 1; i <= displayCount(); ++i)
    if (columnAt(i)->creationOrder() == target->creationOrder()) return Value(static_cast<int64_t>(i));
  return Value(0);
}

// Rebuilds aDisplay as the 1-based aCols indices of the columns on screen: first the first nFreeze
// visible columns, then every visible column from max(nColOffset + nFreeze, last frozen index + 1)
// onward.
Value TXBrowse::GetDisplayCols() {
  const std::vector<TXBrwColumn*> cols = columns();
  // Every column is first marked not displayed and its button windows hidden; shown columns get
  // their nPos back below.
  for (TXBrwColumn* c : cols) {
    c->nPos = 0;
    for (const Value* btn : {&c->oBtnList, &c->oBtnElip})
      if (HWND h = windowOf(*btn)) ShowWindow(h, SW_HIDE);
  }
  Value display = Value::array(size_t{0});
  auto& items = display.asArray()->items;
  const int freeze = static_cast<int>(nFreeze.asInt());
  int frozen = 0, after = 0;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (cols[i]->lHide.asLogical()) continue;
    if (frozen < freeze) {
      ++frozen;
      after = static_cast<int>(i) + 1;
      items.push_back(Value(static_cast<int64_t>(i + 1)));
    }
  }
  // Example: five visible columns, nFreeze 1 and nColOffset 2 give frozen [1], then from max(3, 2)
  // = 3 the list [1, 3, 4, 5], so column 2 is scrolled out of view.
  const int from = std::max(static_cast<int>(nColOffset.asInt()) + freeze, after + 1);
  for (int i = from; i <= static_cast<int>(cols.size()); ++i)
    if (!cols[i - 1]->lHide.asLogical()) items.push_back(Value(static_cast<int64_t>(i)));
  for (size_t p = 0; p < items.size(); ++p) cols[items[p].asInt() - 1]->nPos = static_cast<int64_t>(p + 1);
  aDisplay = display;
  // nColSel is pulled back to the last display position, and never below 1, when columns
  // disappear.
  if (nColSel.asInt() > static_cast<int64_t>(items.size())) nColSel = std::max<int64_t>(1, items.size());
  if (auto* h = as<TScrollBar>(oHScroll)) {
    int64_t shown = 0;
    for (TXBrwColumn* c : cols) shown += c->lHide.asLogical() ? 0 : 1;
    // The horizontal range counts all visible columns, scrolled off or not, with at least 2.
    h->SetRange(1, std::max<int64_t>(shown, 2));
  }
  return aDisplay;
}

// Unlike aDisplay, this includes visible columns scrolled off to the left and holds the column
// objects rather than indices.
Value TXBrowse::GetVisibleCols() {
  Value list = Value::array(size_t{0});
  for (TXBrwColumn* c : columns())
    if (!c->lHide.asLogical()) list.asArray()->items.push_back(Value(c));
  return list;
}

// The total starts at the record selector's width and adds each displayed width plus 2; the widths
// go out through argument 1. For example 20 + (100 + 2) + (50 + 2) = 174.
Value TXBrowse::GetDisplayColsWidth(Args& a) {
  int64_t total = recSelWidth();
  Value widths = Value::array(size_t{0});
  for (int i = 1; i <= displayCount(); ++i) {
    const int64_t w = columnAt(i)->nWidth.asInt();
    widths.asArray()->items.push_back(Value(w));
    total += w + 2;
  }
  a.out(1, widths);
  return Value(total);
}

// Gives n + 1 edges: entry i − 1 is the left edge of display position i, and the last entry is the
// right end of the last column.
std::vector<int> TXBrowse::leftEdges() {
  std::vector<int> edges;
  int x = recSelWidth();
  const int n = displayCount();
  for (int i = 1; i <= n; ++i) {
    edges.push_back(x);
    x += static_cast<int>(columnAt(i)->nWidth.asInt()) + 2;
  }
  edges.push_back(x);
  return edges;
}

Value TXBrowse::IsDisplayPosVisible(const Value& nPos, const Value& lComplete) {
  const int pos = static_cast<int>(nPos.asInt());
  if (pos < 1 || pos > displayCount()) return Value(false);
  const std::vector<int> edges = leftEdges();
  // With lComplete the column's right edge must be inside the browse, otherwise only its left
  // edge.
  const int edge = lComplete.asLogical() ? edges[pos] : edges[pos - 1];
  return Value(edge < brwWidth());
}

// The last position whose left edge, or right edge with lComplete, lies before BrwWidth; 1 when
// none qualifies, even with nothing displayed.
Value TXBrowse::LastDisplayPos(const Value& lComplete) {
  const std::vector<int> edges = leftEdges();
  const int width = brwWidth();
  int last = 1;
  for (int i = 1; i <= displayCount(); ++i)
    if ((lComplete.asLogical() ? edges[i] : edges[i - 1]) < width) last = i;
  return Value(static_cast<int64_t>(last));
}

// uStretchInfo holds {column, width before stretching}. A nil argument means nStretchCol, −1 means
// the last shown column, −2 the widest "C" column, with later columns winning ties, and any other
// value a creation order.
Value TXBrowse::ColStretch(const Value& nCol) {
  const Value which = nCol.isNil() ? nStretchCol : nCol;
  const std::vector<TXBrwColumn*> cols = columns();
  if (const ArrayData* info = uStretchInfo.asArray()) {
    // The column stretched before gets its width back: found by itself.
    if (auto* was = as<TXBrwColumn>(info->items[0])) was->nWidth = info->items[1];
    uStretchInfo = Value();
  }
  if (which.isNil() || cols.empty()) return Value();
  int x = recSelWidth();
  int64_t chosen = which.asInt();
  int64_t widest = -1;
  const int freeze = static_cast<int>(nFreeze.asInt()), offset = static_cast<int>(nColOffset.asInt());
  int frozenSeen = 0;
  for (size_t i = 0; i < cols.size(); ++i) {
    TXBrwColumn* c = cols[i];
    if (c->lHide.asLogical()) continue;
    const bool frozen = frozenSeen < freeze;
    if (frozen) ++frozenSeen;
    // The same display rule as GetDisplayCols, so x ends at the right edge of the last displayed
    // column, counted from the record selector as leftEdges does.
    if (!frozen && static_cast<int>(i) + 1 < freeze + offset) continue;
    x += static_cast<int>(c->nWidth.asInt()) + 2;
    if (which.asInt() == -1) chosen = c->creationOrder();
    if (which.asInt() == -2 && c->cDataType.asString() == "C" && c->nWidth.asInt() >= widest) {
      widest = c->nWidth.asInt();
      chosen = c->creationOrder();
    }
  }
  TXBrwColumn* target = nullptr;
  for (TXBrwColumn* c : cols)
    if (c->creationOrder() == chosen) target = c;
  // An unknown creation order leaves the earlier column restored and nothing stretched.
  if (!target) return Value();
  uStretchInfo = Value::array({Value(target), target->nWidth});
  const int width = brwWidth();
  // The stretched column ends exactly at the browse's edge: the edge
  // after the last shown column is BrwWidth.
  if (x < width) {
    // For example, BrwWidth 500 and x 420 widen the column by 80.
    target->nWidth = target->nWidth.asInt() + (width - x);
  } else if (x > width) {
    const int64_t natural =
        std::max({target->DataWidth().asInt(), target->HeaderWidth().asInt(), target->FooterWidth().asInt()});
    // Shrinking removes the overflow but never goes below the widest of the column's data, header
    // and footer widths.
    target->nWidth = std::max(target->nWidth.asInt() - (x - width), natural);
  }
  GetDisplayCols();
  return Value();
}

// ---- navigation accessors ----

Value TXBrowse::KeyCount() {
  // nLen comes from bKeyCount, is 0 without it, and any non-number also becomes 0.
  nLen = bKeyCount.isBlock() ? eval(bKeyCount) : Value(0);
  if (!nLen.isNumber()) nLen = 0;
  // The thumb is synchronised only when a vertical scroll bar exists.
  if (oVScroll.isObject()) {
    VSetRange(1, nLen);
    VSetPos(Value(keyNo()));
  }
  return nLen;
}

// The block receives the argument and the browse; keyNo calls it with no arguments and takes its
// integer.
Value TXBrowse::KeyNo(const Value& n) { return bKeyNo.isBlock() ? eval(bKeyNo, n, Value(this)) : Value(0); }
int64_t TXBrowse::keyNo() { return bKeyNo.isBlock() ? eval(bKeyNo).asInt() : 0; }
// The default step is one record.
Value TXBrowse::Skip(const Value& n) { return bSkip.isBlock() ? eval(bSkip, n.isNil() ? Value(1) : n) : Value(0); }
int TXBrowse::skip(int n) { return static_cast<int>(Skip(Value(static_cast<int64_t>(n))).asInt()); }
// With no source blocks, Bof and Eof are both true and the browse acts as if at both ends.
Value TXBrowse::Bof() { return bBof.isBlock() ? eval(bBof) : Value(true); }
Value TXBrowse::Eof() { return bEof.isBlock() ? eval(bEof) : Value(true); }
Value TXBrowse::bookMark() { return bBookMark.isBlock() ? eval(bBookMark) : Value(0); }
// The bookmark block moves to the mark it is given; with no block this does nothing.
void TXBrowse::goBookMark(const Value& mark) {
  if (bBookMark.isBlock()) eval(bBookMark, mark);
}
// nArrayAt is 1-based and elementAt is 0-based, hence the − 1.
Value TXBrowse::aRow() { return elementAt(aArrayData, static_cast<size_t>(nArrayAt.asInt() - 1)); }

// ---- the vertical thumb over the logical position ----

namespace {
// The scroll bar never ranges past this; longer sources are scaled onto it.
constexpr int64_t kThumbRange = 10000;
}

Value TXBrowse::VSetPos(const Value& n) {
  nVScrollPos = n;
  if (auto* bar = as<TScrollBar>(oVScroll)) {
    const int64_t l = len();
    // For example, with 50 000 records, position 25 000 puts the thumb at 25 000 × 10 000 / 50 000
    // = 5 000. nVScrollPos keeps the logical position.
    bar->SetPos(Value(l <= kThumbRange ? n.asInt() : n.asInt() * kThumbRange / l));
  }
  return Value();
}

// Takes a raw thumb position, stores its logical equivalent and moves the bar to the raw value.
Value TXBrowse::VThumbPos(const Value& n) {
  nVScrollPos = VGetThumbPos(n);
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPos(n);
  return Value();
}

Value TXBrowse::VGetPos() { return nVScrollPos; }

Value TXBrowse::VSetRange(const Value& nMin, const Value& nMax) {
  if (auto* bar = as<TScrollBar>(oVScroll))
    bar->SetRange(Value(std::min<int64_t>(1, nMin.asInt())),
                  Value(std::max<int64_t>(std::min(kThumbRange, nMax.asInt()), 2)));
  return Value();
}

Value TXBrowse::VGetMax() {
  auto* bar = as<TScrollBar>(oVScroll);
  const int64_t max = bar ? bar->nMax.asInt() : 0;
  const int64_t l = len();
  // Scales the bar's maximum back into records: a maximum of 10 000 over 50 000 records gives 50
  // 000.0, as a double.
  return l <= kThumbRange ? Value(max) : Value(static_cast<double>(max) * (static_cast<double>(l) / kThumbRange));
}

Value TXBrowse::VGetThumbPos(const Value& n) {
  const int64_t l = len();
  // The inverse of VSetPos: thumb 5 000 over 50 000 records gives position 25 000.
  return Value(l <= kThumbRange ? n.asInt() : n.asInt() * l / kThumbRange);
}

// These move the logical position by one or to an end, then rescale it through VSetPos.
Value TXBrowse::VGoDown() { return VSetPos(Value(nVScrollPos.asInt() + 1)); }
Value TXBrowse::VGoUp() { return VSetPos(Value(nVScrollPos.asInt() - 1)); }
Value TXBrowse::VGoBottom() { return VSetPos(nLen); }
Value TXBrowse::VGoTop() { return VSetPos(Value(1)); }
Value TXBrowse::VUpdatePos() { return VSetPos(Value(keyNo())); }
Value TXBrowse::VUpdateAll() { return KeyCount(); }

// ---- columns ----

Value TXBrowse::AddCol() {
  // A column class of the user's (bColClass) is made by its own New.
  Value col = eval(bColClass);
  // Only a TXBrwColumn from the factory gets New; anything else is replaced by a default column.
  if (col.isObject() && as<TXBrwColumn>(col))
    col = send(col, "New", Value(this));
  else
    col = create<TXBrwColumn>(Value(this));
  aCols.asArray()->items.push_back(col);
  // The creation order is the new length of aCols. ColPos, positionOf and ColStretch use it to
  // identify a column.
  if (auto* c = as<TXBrwColumn>(col)) c->nCreationOrder = static_cast<int64_t>(aCols.asArray()->items.size());
  return col;
}

namespace {
// A column given as an object (found by its creation order) or a position;
// 0 when there is none.
size_t positionOf(const std::vector<TXBrwColumn*>& cols, const Value& u) {
  // Objects are matched by creation order; numbers must lie in 1..count.
  if (const auto* c = as<TXBrwColumn>(u)) {
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i]->creationOrder() == c->creationOrder()) return i + 1;
    return 0;
  }
  const int64_t n = u.asInt();
  return n >= 1 && n <= static_cast<int64_t>(cols.size()) ? static_cast<size_t>(n) : 0;
}
}  // namespace

// Both arguments may be column objects or positions; if either is unknown nothing changes.
Value TXBrowse::SwapCols(const Value& uCol1, const Value& uCol2, const Value& lRefresh) {
  const std::vector<TXBrwColumn*> cols = columns();
  const size_t a = positionOf(cols, uCol1), b = positionOf(cols, uCol2);
  if (!a || !b) return Value();
  auto& items = aCols.asArray()->items;
  std::swap(items[a - 1], items[b - 1]);
  std::swap(cols[a - 1]->nPos, cols[b - 1]->nPos);
  // Refreshing is on by default. Only this path rebuilds aDisplay, so with lRefresh false the
  // display list still holds the old indices.
  if (lRefresh.isNil() || lRefresh.asLogical()) {
    GetDisplayCols();
    Refresh(Value());
  }
  return Value();
}

// Removes the entry and reinserts it at the target: moving 1 to 3 turns [A, B, C, D] into [B, C,
// A, D].
Value TXBrowse::MoveCol(const Value& uFrom, const Value& uTo, const Value& lRefresh) {
  const std::vector<TXBrwColumn*> cols = columns();
  const size_t from = positionOf(cols, uFrom), to = positionOf(cols, uTo);
  if (!from || !to || from == to) return Value();
  auto& items = aCols.asArray()->items;
  Value moving = items[from - 1];
  items.erase(items.begin() + static_cast<ptrdiff_t>(from - 1));
  items.insert(items.begin() + static_cast<ptrdiff_t>(to - 1), moving);
  // The display list is always rebuilt; only the repaint depends on lRefresh.
  GetDisplayCols();
  if (lRefresh.isNil() || lRefresh.asLogical()) Refresh(Value());
  return Value();
}

Value TXBrowse::oCol(const Value& uCol) {
  const std::vector<TXBrwColumn*> cols = columns();
  // Strings match headers case-insensitively, ignoring leading and trailing spaces, so " name "
  // finds "NAME". The first match wins.
  if (uCol.isString()) {
    const auto norm = [](std::string s) {
      const size_t b = s.find_first_not_of(' ');
      // An all-space string becomes empty.
      s = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
      for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return s;
    };
    for (TXBrwColumn* c : cols)
      if (norm(c->cHeader.asString()) == norm(uCol.asString())) return Value(c);
    return Value();
  }
  const size_t p = positionOf(cols, uCol);
  return p ? Value(cols[p - 1]) : Value();
}

Value TXBrowse::RefreshFooters() {
  for (TXBrwColumn* c : columns()) c->RefreshFooter();
  return Value();
}

// ---- refreshing and focus ----

Value TXBrowse::Refresh(const Value& lComplete) {
  // The count is refreshed first, because every clamp below uses it.
  KeyCount();
  const int64_t l = len();
  if (lComplete.asLogical()) {
    nRowSel = 1;
    // A complete refresh puts row 1 on top; nArrayAt becomes 0 for empty data and 1 otherwise.
    nArrayAt = std::min<int64_t>(1, l);
  } else {
    if (nArrayAt.asInt() > l) nArrayAt = l;
    const int64_t key = keyNo();
    // The selected row cannot exceed the record number, since the rows above need records: length
    // 100, key 3 and row 7 give row 3.
    nRowSel = std::clamp<int64_t>(nRowSel.asInt(), 1, std::max<int64_t>(1, std::min(l, key)));
    DelRePos();
    // At the end of the data the last record goes to the bottom row: key 100 of 100 with 14 rows
    // gives row 14.
    if (l > 1 && keyNo() >= l) nRowSel = std::min<int64_t>(keyNo(), rowCount());
    if (nRowSel.asInt() < 1) nRowSel = 1;
  }
  // This keeps aRow, which reads element nArrayAt − 1, from getting position 0 when nDataType is 2
  // and there is data.
  if (nArrayAt.asInt() == 0 && l > 0 && nDataType.asInt() == 2) nArrayAt = 1;
  GetDisplayCols();
  return TControl::Refresh(Value(true));
}

Value TXBrowse::Display() {
  // Nothing is painted before creation; Paint runs between BeginPaint and EndPaint.
  if (!lCreated.asLogical()) return Value(0);
  BeginPaint();
  Paint();
  EndPaint();
  return Value(0);
}

Value TXBrowse::FullPaint() { return Value(transparent()); }

void TXBrowse::repaint() {
  if (HWND h = hwndOf(hWnd)) {
    // Invalidates without erasing, then UpdateWindow paints at once.
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
  }
}

Value TXBrowse::GotFocus(const Value& hWndOld) {
  TControl::GotFocus(hWndOld);
  // Focus moving between the browse and a child window of it, such as an editor inside, causes no
  // repaint.
  if (!IsChild(hwndOf(hWnd), hwndOf(hWndOld))) repaint();
  return Value();
}

Value TXBrowse::LostFocus(const Value& hWndNew) {
  TControl::LostFocus(hWndNew);
  if (!IsChild(hwndOf(hWnd), hwndOf(hWndNew))) repaint();
  return Value();
}

Value TXBrowse::SetBackGround(const Value& uBrush) {
  // Nil drops the background brush and clears transparency. A string containing a dot is passed to
  // the brush in the position the code calls file; other strings go in the last position.
  if (uBrush.isNil()) {
    lTransparent = false;
    SetColor(nClrText, nClrPane, Value());
  } else {
    Value brush = uBrush;
    if (uBrush.isString()) {
      const bool file = uBrush.asString().find('.') != std::string::npos;
      brush = create<TBrush>(Value(), Value(), file ? uBrush : Value(), file ? Value() : uBrush);
    }
    SetColor(nClrText, nClrPane, brush);
    // The browse holds the brush it made as SetColor counted it.
    if (uBrush.isString())
      if (auto* made = as<TBrush>(brush)) made->End();
    lTransparent = true;
  }
  Refresh(Value());
  return Value(this);
}

// The font dialog: the font chosen becomes every column's data font (a
// cancelled dialog gives the system font, which changes nothing). The
// browse holds it until another is chosen or the browse goes.
Value TXBrowse::SelFont() {
  // A font whose face name reads "SYSTEM_FONT" is ended and nothing changes.
  const Value font = create<TFont>(Value(), Value(), Value(), Value(true));
  auto* chosen = as<TFont>(font);
  if (!chosen || upper(chosen->cFaceName.asString()) == "SYSTEM_FONT") {
    if (chosen) chosen->End();
    return Value();
  }
  // All columns share one font object, and the one chosen before is ended after the swap.
  for (TXBrwColumn* c : columns()) c->oDataFont = font;
  const Value before = std::exchange(oChosenFont_, font);
  if (auto* f = as<TFont>(before)) f->End();
  Refresh(Value());
  return Value();
}

Value TXBrowse::FontSize(const Value& nDelta) {
  auto* font = as<TFont>(oFont);
  // Runs only when created and only for fonts with a negative input height. Subtracting delta
  // makes the height more negative: −12 with delta 1 gives −13.
  if (!lCreated.asLogical() || !font || font->nInpHeight.asInt() >= 0) return Value();
  const int64_t delta = nDelta.isNil() ? 1 : nDelta.asInt();
  Value bigger = create<TFont>(font->cFaceName, 0, Value(font->nInpHeight.asInt() - delta));
  for (TXBrwColumn* c : columns())
    if (c->oDataFont.isObject()) {
      c->oDataFont = bigger;
      // Only columns with their own data font get the new font, and their width becomes the widest
      // of header, footer and data plus 6.
      c->nWidth = std::max({c->HeaderWidth().asInt(), c->FooterWidth().asInt(), c->DataWidth().asInt()}) + 6;
    }
  // The browse holds the font as SetFont counts it; the count of its making
  // goes back.
  if (!bigger.sameAs(oFont)) SetFont(bigger);
  as<TFont>(bigger)->End();
  // Clearing the row height makes Adjust remeasure it; header and footer heights keep their
  // values.
  nRowHeight = Value();
  Adjust();
  Refresh(Value());
  return Value();
}

Value TXBrowse::DestroyToolTip() {
  const Value result = TControl::DestroyToolTip();
  // The column tooltip is forgotten along with the control's.
  oColToolTip = Value();
  return result;
}

Value TXBrowse::NcMouseMove(const Value& nHitTest, const Value& nRow, const Value& nCol) {
  const Value result = TControl::NcMouseMove(nHitTest, nRow, nCol);
  // Leaving the client area also forgets the column tooltip.
  oColToolTip = Value();
  return result;
}

Value TXBrowse::changed(const Value& lRowChange) {
  // A nil argument counts as a row change. Column changes reach bChange only with
  // lColChangeNotify, and the block receives the browse and the row flag.
  const bool row = lRowChange.isNil() || lRowChange.asLogical();
  if (bChange.isBlock() && (row || lColChangeNotify.asLogical())) eval(bChange, Value(this), Value(row));
  return Value();
}

}  // namespace xb
