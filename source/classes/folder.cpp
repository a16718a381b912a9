/*
 * Implements the tab-control folder. New or ReDefine builds the tab control and one child dialog
 * page per prompt or per dialog resource. Default, Initiate, AddItem and LoadPages activate each
 * page, place it under the tab row and hide it, so that only the page of tab nOption is visible.
 * aPrompts, aDialogs, aHelps and aEnable are parallel arrays indexed by 1-based tab number, and
 * AddItem, DelItem and LoadPages keep them in step. SetOption switches the shown page and runs
 * bChange, Notify undoes a selection of a disabled tab, and SetPrompts rebuilds the tab control's
 * items from aPrompts.
 */
#include "source/classes/folder.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "native/font.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/tabctrl.h"
#include "native/themes.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/imagelist.h"
#include "source/classes/members.h"
#include "source/function/display.h"

namespace xb {

// One static description is shared by every folder: the common-controls tab window class and a
// visible, tab-stopping child style.
const ControlKind& TFolder::kind() const {
  static constexpr ControlKind kKind{
      .windowClass = "SysTabControl32", .cellHeight = 15, .cellWidth = 6, .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP};
  return kKind;
}

Value TFolder::aProperties = Value::array({"aPrompts", "cVarName", "nClrText", "nClrPane", "nAlign", "nTop", "nLeft",
                                           "nWidth", "nHeight", "nOption", "Cargo"});

XB_CLASS(TFolder, TControl) {
  c.classdata("aProperties", &TFolder::aProperties)
      .data("aHelps", &TFolder::aHelps)
      .data("aPrompts", &TFolder::aPrompts)
      .data("aDialogs", &TFolder::aDialogs)
      .data("nOption", &TFolder::nOption)
      .data("nTabSize", &TFolder::nTabSize)
      .data("nFdHeight", &TFolder::nFdHeight)
      .data("oFont2", &TFolder::oFont2)
      .data("aEnable", &TFolder::aEnable)
      .data("lAllWidth", &TFolder::lAllWidth)
      .data("lWin95Look", &TFolder::lWin95Look)
      .data("oImageList", &TFolder::oImageList)
      .overrides<&TFolder::New>("New")
      .replaces<&TFolder::ReDefine>("ReDefine")
      .overrides<&TFolder::Paint>("Paint")
      .overrides<&TFolder::CtlColor>("CtlColor")
      .overrides<&TFolder::Initiate>("Initiate")
      .overrides<&TFolder::LButtonDown>("LButtonDown")
      .overrides<&TFolder::Default>("Default")
      .overrides<&TFolder::ReSize>("ReSize")
      .method<&TFolder::AddItem>("AddItem")
      .overrides<&TFolder::cToChar>("cToChar")
      .method<&TFolder::DelItem>("DelItem")
      .method<&TFolder::DelPages>("DelPages")
      .overrides<&TFolder::Destroy>("Destroy")
      .overrides<&TFolder::GotFocus>("GotFocus")
      .method<&TFolder::LoadPages>("LoadPages")
      .overrides<&TFolder::MouseMove>("MouseMove")
      .overrides<&TFolder::Notify>("Notify")
      .method<&TFolder::SetOption>("SetOption")
      .method<&TFolder::SetPrompts>("SetPrompts")
      .method<&TFolder::GetHotPos>("GetHotPos")
      .overrides<&TFolder::Update>("Update")
      .method<&TFolder::AdjustRect>("AdjustRect")
      .overrides<&TFolder::HScroll>("HScroll")
      .method<&TFolder::SetImageList>("SetImageList")
      .method<&TFolder::SetItemSize>("SetItemSize")
      .method<&TFolder::SetPadding>("SetPadding");
}

namespace {

// These are compared with the NMHDR code that Notify receives.
constexpr int kSelChange = -551;
constexpr int kSelChanging = -552;

// The tab that was current when the tab control announced a change.
int& tabBeforeChange() {
  // One value serves every folder. It holds a 1-based tab number, written on kSelChanging and read
  // back on the kSelChange that follows.
  static int tab = 0;
  return tab;
}

// New and ReDefine use these three tabs when no prompts are passed.
Value defaultPrompts() { return Value::array({"&One", "&Two", "T&hree"}); }

// A value that is not an array is replaced in place by an empty array. This lets callers push to
// or iterate any of the parallel arrays before they have been set.
std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

// The block ignores its arguments and answers the fixed logical. It serves as a page's valid block
// and as the block argument of Activate.
Value constantBlock(bool answer) {
  return block([answer](Args&) { return Value(answer); });
}

// A bold font of the system font's face, 9 pixels high.
Value boldSystemFont() {
  LOGFONTA lf{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  return create<TFont>(std::string(lf.lfFaceName), 0, -9, false, true);
}

// The tab row height in pixels: 25 with large fonts, else 22. Page offsets and page sizes subtract
// it.
Value fdHeight() { return Value(fn::LARGEFONTS().asLogical() ? 25 : 22); }

bool themed() { return native::ManifestThemed() != 0; }

TDialog* pageOf(const Value& page) { return as<TDialog>(page); }

// The themed-background erase of a page: the parent's themed background
// over the page, when the page has no bitmap brush.
void themedErase(const Value& page) {
  TDialog* pg = pageOf(page);
  if (!pg) return;
  // A page whose brush holds a bitmap (nonzero hBitmap) keeps its own erase, so its picture
  // background stays.
  if (const TBrush* brush = as<TBrush>(pg->oBrush); brush && brush->hBitmap.asInt()) return;
  pg->bEraseBkGnd = block([](Args& a) {
    // The erase block draws the parent's themed background on the window that owns the DC being
    // erased.
    fn::DRAWPBACK(native::handleValue(WindowFromDC(handleOf<HDC>(a[1]))), a[1]);
    return Value(1);
  });
}

// A page's initialisation: moved to (top, left), and sized when given.
Value placeAt(int64_t top, int64_t left, int64_t width = 0, int64_t height = 0) {
  return block([top, left, width, height](Args& a) {
    if (auto* page = as<TWindow>(a[1]))
      page->Move(top, left, width ? Value(width) : Value(), height ? Value(height) : Value(), Value());
    return Value();
  });
}

}  // namespace

// SYSWAIT(nSeconds): keeps the program answering for that long (0.1 s by
// default).
XB_FUNC(SYSWAIT) {
  // With no argument the wait is 0.1 seconds. Each pass of the loop calls sysRefresh, so the
  // program keeps processing while it waits.
  const double wait = args.isNil(1) ? 0.1 : args.nd(1);
  const double start = fn::SECONDS().asDouble();
  for (;;) {
    double now = fn::SECONDS().asDouble();
    // A reading smaller than the start means the clock passed midnight, so a day's 86400 seconds
    // are added back. Example: start 86399.9 and now 0.05 become 86400.05, an elapsed time of
    // 0.15.
    if (now < start) now += 86400;  // past midnight
    if (now - start >= wait) break;
    native::sysRefresh();
  }
  return Value();
}

// The number of tabs is the number of prompts. The other parallel arrays may have a different
// length, so every lookup checks its own bounds.
int TFolder::count() const {
  const ArrayData* p = aPrompts.asArray();
  return p ? static_cast<int>(p->items.size()) : 0;
}

// Pages are numbered from 1. An index out of range, or a non-array aDialogs, answers nil, which
// pageOf turns into null.
Value TFolder::page(int i) const {
  const ArrayData* d = aDialogs.asArray();
  return d && i >= 1 && i <= static_cast<int>(d->items.size()) ? d->items[i - 1] : Value();
}

bool TFolder::enabled(int i) const {
  const ArrayData* e = aEnable.asArray();
  // A tab beyond the end of aEnable counts as disabled.
  return e && i >= 1 && i <= static_cast<int>(e->items.size()) && e->items[i - 1].asLogical();
}

// The width of a tab: the folder's width shared among the tabs, or the
// widest prompt + 40 but no more than that share; `width` with no tabs.
int64_t TFolder::tabSize(int64_t width) const {
  const int n = count();
  if (n == 0) return width;
  // Example: width 300 with 3 tabs gives a share of 100. With lAllWidth every tab is 100 wide;
  // otherwise prompts measuring 35 and 50 pixels give 90, which stays under the cap of 100.
  const int64_t share = static_cast<int64_t>(static_cast<double>(width) / n);
  if (lAllWidth.asLogical()) return share;
  const TFont* f = as<TFont>(oFont);
  // Prompts are measured with the folder's own font handle, or with nil when the folder has no
  // font object.
  const Value font = f ? f->hFont : Value();
  int64_t widest = 0;
  for (const Value& prompt : aPrompts.asArray()->items)
    widest = std::max(widest, static_cast<int64_t>(fn::GETTEXTWIDTH(0, prompt, font).asDouble() + 40));
  return std::min(widest, share);
}

void TFolder::activatePage(const Value& pg, const Value& init, bool resize16) {
  // The page is activated through TDialog::Activate with a block answering false, the given init
  // block and the holder's resize16 flag among its arguments. A value that is not a dialog is
  // skipped.
  if (TDialog* page = pageOf(pg))
    invoke<&TDialog::Activate>(*page, Value(), Value(), Value(), false, constantBlock(false), false, init, Value(),
                               Value(), resize16);
}

// A page closes when the folder lets it go: its valid block agrees.
void TFolder::endPage(const Value& pg) {
  if (TDialog* p = pageOf(pg)) {
    p->bValid = constantBlock(true);
    p->End();
  }
}

int64_t TFolder::liveWidth() {
  // The current window width, as the generic nWidth getter reports it when called with no
  // arguments.
  Args none;
  return nWidth(none).asInt();
}

int64_t TFolder::liveHeight() {
  Args none;
  return nHeight(none).asInt();
}

// An in-memory page of the folder's page size, or a page from a dialog
// resource; the default window stays as it was.
Value TFolder::newPage(const Value& cResName, const Value& fore, const Value& back, const Value& nHelpId,
                       int64_t pageHeight, int64_t pageWidth) {
  const Value owner = defaultWindow();
  Value self(this);
  // Without a resource name the page is a WS_CHILD dialog at 0,0 of the given height and width.
  // With a resource name, the resource supplies the position and size. In both cases the folder
  // itself, its font and the help id are passed to the page.
  Value page = cResName.isNil()
                   ? create<TDialog>(0, 0, pageHeight, pageWidth, Value(), Value(), Value(), false,
                                     static_cast<int64_t>(WS_CHILD), fore, back, Value(), self, true, Value(), oFont,
                                     nHelpId)
                   : create<TDialog>(Value(), Value(), Value(), Value(), Value(), cResName, Value(), false, Value(),
                                     fore, back, Value(), self, Value(), Value(), oFont, nHelpId);
  defaultWindow() = owner;
  return page;
}

Value TFolder::New(Args& a) {
  Value self(this);
  // Argument 5 is the owner window; when it is absent, the current default window is used.
  const Value wnd = argOr(a, 5, defaultWindow());
  aPrompts = argOr(a, 3, defaultPrompts());
  const size_t n = aPrompts.isArray() ? aPrompts.asArray()->items.size() : 0;
  aHelps = a[16];
  // A missing aHelps, or one shorter than the prompts, is replaced by n nils, so the per-page
  // lookup in the loop below stays in range.
  if (!aHelps.isArray() || aHelps.asArray()->items.size() < n) aHelps = Value::array(n);
  // If aEnable has not been set before, every tab starts enabled.
  if (!aEnable.isArray()) aEnable = Value::array(std::vector<Value>(n, Value(true)));
  const bool pixel = a.lg(9), design = a.lg(10);
  const Value width = argOr(a, 11, 100), height = argOr(a, 12, 100);
  nStyle = styleWith(0, design);
  nId = GetNewId();
  oWnd = wnd;
  nOption = argOr(a, 6, 1);
  cMsg = a[13];
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());
  lDrag = design;
  lWin95Look = true;
  oFont2 = boldSystemFont();
  // lAllWidth defaults to true here, but to false in ReDefine.
  lAllWidth = flagOr(a, 14, true);
  nFdHeight = fdHeight();
  cVarName = "";
  const TWindow* parent = as<TWindow>(wnd);
  SetColor(argOr(a, 7, parent ? parent->nClrText : Value()), argOr(a, 8, sysColor(COLOR_BTNFACE)), Value());
  // The given font, taken uncounted: the window's SetFont counts it.
  oFont = a[15];
  Register(Value());
  createControl(wnd, false);
  std::vector<Value> pages;
  // The page size leaves room for the tab row and the borders. Example: nWidth 200 and nHeight 100
  // with a 22-pixel row give pages 73 high and 194 wide.
  const int64_t pageBottom = height.asInt() - nFdHeight.asInt() - 5, pageRight = width.asInt() - 6;
  for (size_t i = 1; i <= n; ++i) {
    Value pg = newPage(Value(), Value(), Value(), aHelps.asArray()->items[i - 1], pageBottom, pageRight);
    // The pages are named Page1, Page2 and so on in cVarName.
    pageOf(pg)->cVarName = "Page" + std::to_string(i);
    pages.push_back(pg);
  }
  aDialogs = Value::array(pages);
  // Default runs here only when createControl produced a window; Initiate also calls Default.
  if (hWnd.asInt()) Default();
  if (design) CheckDots();
  // On the way out, the owner becomes the default window again.
  defaultWindow() = wnd;
  return self;
}

// The tab control's window: its tabs, and its font: the given one, else
// the window's, else the control's own.
void TFolder::windowMade() {
  // A nil argument keeps aPrompts as it is and only refills the tab control's items.
  SetPrompts(Value());
  Value font = oFont;
  if (!font.isObject())
    if (const TWindow* parent = as<TWindow>(oWnd)) font = parent->oFont;
  if (font.isObject())
    SetFont(font);
  else
    GetFont();
}

Value TFolder::ReDefine(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 4, defaultWindow());
  aPrompts = argOr(a, 2, defaultPrompts());
  // There is one page per resource name. The number of names need not match the number of prompts,
  // while aEnable follows the prompts (count).
  const Value names = a[3];
  aHelps = a[10];
  nOption = argOr(a, 5, 1);
  oWnd = wnd;
  const TWindow* parent = as<TWindow>(wnd);
  const Value font = parent ? parent->oFont : Value();
  // The parent's font object is taken directly; without one, GetFont supplies the font.
  if (font.isObject())
    oFont = font;
  else
    GetFont();
  oFont2 = boldSystemFont();
  bChange = a[8];
  nClrPane = sysColor(COLOR_BTNFACE);
  const Value fore = argOr(a, 6, parent ? parent->nClrText : Value());
  const Value back = argOr(a, 7, parent ? parent->nClrPane : Value());
  SetColor(fore, back, Value());
  lAllWidth = flagOr(a, 9, false);
  lWin95Look = true;
  nFdHeight = fdHeight();
  std::vector<Value> pages, enable;
  if (const ArrayData* list = names.asArray()) {
    for (size_t i = 0; i < list->items.size(); ++i) {
      const ArrayData* helps = aHelps.asArray();
      // When aHelps is missing or too short, the page's help id is nil.
      const Value help = helps && i < helps->items.size() ? helps->items[i] : Value();
      // Resource pages take their size from the resource, so 0,0 is passed for the size.
      pages.push_back(newPage(list->items[i], fore, back, help, 0, 0));
    }
  }
  for (int i = 0; i < count(); ++i) enable.emplace_back(true);
  aDialogs = Value::array(pages);
  aEnable = Value::array(enable);
  defaultWindow() = wnd;
  return Redefine(a[1], wnd);
}

Value TFolder::CtlColor(const Value& hWndCtl, const Value& hDC) {
  // Class names are read into 32 bytes, so longer names are cut.
  char cls[32] = {};
  GetClassNameA(hwndOf(hWndCtl), cls, sizeof cls);
  const std::string name = cls;
  // The test is a substring search in the text "Button,Static". Button and Static controls get
  // themed drawing, but only when the program runs themed.
  if (!name.empty() && std::string("Button,Static").find(name) != std::string::npos && themed())
    return fn::DRAWTHEMED(hWndCtl, hDC);
  return TWindow::CtlColor(hWndCtl, hDC);
}

Value TFolder::Initiate(const Value& hDlg) {
  Value self(this);
  TControl::Initiate(hDlg);
  // A transparent folder passes its transparency and its brush on to every page.
  if (lTransparent.asLogical()) {
    for (const Value& pg : itemsOf(aDialogs)) {
      if (TDialog* page = pageOf(pg)) {
        page->lTransparent = true;
        page->SetBrush(oBrush);
      }
    }
  }
  Default();
  // Pages are sized to the live window minus the tab row. Example: a 300×150 folder with a
  // 22-pixel row gives pages 295 wide and 124 high.
  const int64_t w = liveWidth() - 5, h = liveHeight() - nFdHeight.asInt() - 4;
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    if (TDialog* page = pageOf(pg)) page->SetSize(w, h, Value());
  SetPrompts(Value());
  AdjustRect();
  return Value();
}

Value TFolder::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // In design mode or while dragging, the click goes to TControl instead of selecting a tab.
  if (lDesign.asLogical() || lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  // TABCTRL_HITTEST gives a 0-based index, so 1 is added to make a tab number. An answer of -1
  // becomes 0, which SetOption ignores.
  SetOption(fn::TABCTRL_HITTEST(hWnd).asInt() + 1);
  return Value();
}

Value TFolder::Default() {
  nTabSize = tabSize(liveWidth());
  // Pages start below all the tab rows. Example: two rows of 22 pixels give an offset of 44, and
  // the page top is placed at 43.
  const int64_t offset = nFdHeight.asInt() * fn::TABGETROWCOUNT(hWnd).asInt();
  const TDialog* holder = as<TDialog>(oWnd);
  const bool resize16 = holder && holder->lResize16.asLogical();
  const bool isThemed = themed();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages) {
    if (isThemed) themedErase(pg);
    activatePage(pg, placeAt(offset - 1, 1), resize16);
    // Every page is activated and then hidden; only the page of nOption is shown afterwards.
    if (TDialog* p = pageOf(pg)) p->Hide();
  }
  if (TDialog* current = pageOf(page(intOf(nOption)))) current->Show();
  return Value();
}

Value TFolder::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) {
  // With no tabs, nTabSize is the width plus one.
  nTabSize = count() ? tabSize(nWidth.asInt()) : nWidth.asInt() + 1;
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    if (TDialog* p = pageOf(pg)) p->SetSize(nWidth.asInt() - 6, nHeight.asInt() - nFdHeight.asInt() - 5, Value());
  return TControl::ReSize(nSizeType, nWidth, nHeight);
}

Value TFolder::AddItem(const Value& cPrompt, const Value& cResName, const Value& bPage, const Value& nHelpId) {
  // The new page's size is taken from the live window, minus the tab row and the borders.
  const int64_t pageWidth = liveWidth() - 6, pageHeight = liveHeight() - nFdHeight.asInt() - 5;
  Value pg = newPage(cResName, Value(), Value(), nHelpId, pageHeight, pageWidth);
  itemsOf(aDialogs).push_back(pg);
  itemsOf(aPrompts).push_back(cPrompt);
  itemsOf(aHelps).push_back(nHelpId);
  itemsOf(aEnable).emplace_back(true);
  // bPage runs with the new page before the page is activated and before its tab exists in the
  // control.
  if (bPage.isBlock()) eval(bPage, pg);
  // The page is placed just under one tab row and 3 pixels in. Default, by contrast, offsets the
  // page by the current number of rows.
  activatePage(pg, placeAt(nFdHeight.asInt() + 2, 3, pageWidth, pageHeight), false);
  if (TDialog* p = pageOf(pg)) p->Hide();
  SetPrompts(Value());
  // The new tab is the last one. When its number differs from nOption, SetOption shows its page
  // and runs bChange.
  SetOption(count());
  return Value();
}

// The argument is ignored; TControl's cToChar always receives the tab control's window class.
Value TFolder::cToChar(const Value&) { return TControl::cToChar(kind().windowClass); }

Value TFolder::Paint() { return Value(); }

Value TFolder::HScroll(const Value&, const Value&) { return Value(); }

Value TFolder::DelItem() {
  const int n = count();
  if (n > 0) {
    // nOption is clamped into 1..n first, so a stale option still deletes an existing tab.
    const int i = std::clamp(intOf(nOption), 1, n);
    const Value pg = page(i);
    for (Value* list : {&aPrompts, &aDialogs, &aHelps, &aEnable}) {
      std::vector<Value>& items = itemsOf(*list);
      // Each parallel array is trimmed only when it is long enough, since the arrays can differ in
      // length.
      if (static_cast<int>(items.size()) >= i) items.erase(items.begin() + (i - 1));
    }
    endPage(pg);
  }
  // Deleting the last tab moves nOption onto the new last tab, for example from 3 of 3 to 2. When
  // no tabs remain, nOption becomes 0.
  nOption = std::min(intOf(nOption), count());
  const int64_t width = liveWidth();
  nTabSize = count() ? tabSize(width) : width + 1;
  Refresh(Value());
  SetPrompts(Value());
  return Value();
}

Value TFolder::DelPages() {
  while (count() > 0) DelItem();
  return Value();
}

Value TFolder::Destroy() {
  // The bold font made in New or ReDefine is released through its End.
  if (auto* bold = as<TFont>(oFont2)) bold->End();
  oFont2 = Value();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages) endPage(pg);
  aDialogs = Value::array(size_t{0});
  // TControl ends the folder's own font.
  return TControl::Destroy();
}

Value TFolder::GotFocus(const Value& hWndOld) {
  TControl::GotFocus(hWndOld);
  // After AEvalWhen runs on the shown page, the focus moves on to that page.
  if (TDialog* current = pageOf(page(intOf(nOption)))) {
    current->AEvalWhen();
    current->SetFocus();
  }
  return Value(0);
}

Value TFolder::LoadPages(const Value& acNames, const Value& bPage) {
  Value self(this);
  // All existing tabs and pages are removed first.
  DelPages();
  const Value names = acNames;
  const ArrayData* list = names.asArray();
  const size_t n = list ? list->items.size() : 0;
  // The resource names also serve as the prompts.
  aPrompts = Value::array(list ? list->items : std::vector<Value>{});
  aHelps = Value::array(n);
  aEnable = Value::array(std::vector<Value>(n, Value(true)));
  std::vector<Value> pages;
  for (size_t i = 0; i < n; ++i) pages.push_back(newPage(list->items[i], Value(), Value(), Value(), 0, 0));
  aDialogs = Value::array(pages);
  const int64_t width = liveWidth(), height = liveHeight();
  const bool isThemed = themed();
  for (size_t i = 0; i < n; ++i) {
    const Value pg = pages[i];
    // bPage receives the folder and the 1-based page number, not the page itself.
    if (bPage.isBlock()) eval(bPage, self, static_cast<int64_t>(i + 1));
    if (isThemed) themedErase(pg);
    activatePage(pg, placeAt(nFdHeight.asInt() + 2, 3, width - 6, height - nFdHeight.asInt() - 5), false);
    if (TDialog* p = pageOf(pg)) p->Hide();
  }
  // nOption is 1 when there are pages and 0 when there are none.
  nOption = n ? 1 : 0;
  if (n)
    if (TDialog* first = pageOf(pages[0])) first->Show();
  return Value();
}

Value TFolder::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // TControl's answer is dropped, and the folder answers nil.
  TControl::MouseMove(nRow, nCol, nFlags);
  return Value();
}

// A disabled tab chosen on the tab control: the tab current before is
// selected again.
Value TFolder::Notify(const Value&, const Value& pHeader) {
  // pHeader carries the NMHDR pointer as a number; a zero pointer is ignored.
  const auto* header = reinterpret_cast<const NMHDR*>(static_cast<intptr_t>(pHeader.asInt()));
  if (!header) return Value();
  const int code = static_cast<int>(header->code);
  if (code == kSelChanging) {
    // Before the control moves the selection, the current tab is remembered as a 1-based number.
    tabBeforeChange() = static_cast<int>(fn::TABCTRL_GETCURSEL(hWnd).asInt()) + 1;
  } else if (code == kSelChange) {
    const int chosen = static_cast<int>(fn::TABCTRL_GETCURSEL(hWnd).asInt()) + 1;
    // A disabled choice only sets the control's selection back; the page being shown does not
    // change.
    if (!enabled(chosen)) fn::TABCTRL_SETCURSEL(hWnd, tabBeforeChange() - 1);
  }
  return Value();
}

Value TFolder::SetOption(const Value& nTab) {
  const int n = intOf(nTab);
  // A tab number of zero or less is ignored completely, and no selection message is posted.
  if (n <= 0) return Value();
  const int old = intOf(nOption);
  // Pages switch only for a different, enabled tab. The old page hides and nOption changes; then
  // bChange(new, old) runs before the new page is shown and focused.
  if (n != old && enabled(n)) {
    if (TDialog* current = pageOf(page(old))) current->Hide();
    nOption = n;
    if (TDialog* next = pageOf(page(n))) {
      eval(bChange, n, old);
      next->AEvalWhen();
      next->Show();
      next->SetFocus();
    }
  }
  // The control's selection is posted back to nOption in every case. Clicking a disabled tab or
  // the current tab therefore leaves the highlight on the current one.
  PostMessageA(hwndOf(hWnd), TCM_SETCURSEL, static_cast<WPARAM>(nOption.asInt() - 1), 0);
  // The beep comes for a disabled tab and for any number beyond aEnable.
  if (!enabled(n)) fn::MSGBEEP();
  return Value();
}

bool TFolder::pickTabByHotKey(int c) {
  // The first prompt with a matching hot key wins. Unlike GetHotPos, this does not skip the
  // current tab or disabled tabs; SetOption then beeps on a disabled one.
  if (ArrayData* prompts = aPrompts.asArray()) {
    for (size_t i = 0; i < prompts->items.size(); ++i) {
      if (hasHotKey(prompts->items[i].asString(), c)) {
        SetOption(static_cast<int64_t>(i + 1));
        return true;
      }
    }
  }
  return false;
}

Value TFolder::SetPrompts(const Value& aNewPrompts) {
  if (!aNewPrompts.isNil()) aPrompts = aNewPrompts;
  fn::TABDELALLITEMS(hWnd);
  const int n = count();
  // Tabs are added from the last prompt down, each with its enabled flag and its tab number.
  for (int i = n; i >= 1; --i) fn::TABCTRLADD(hWnd, aPrompts.asArray()->items[i - 1], enabled(i), i);
  const ArrayData* helps = aHelps.asArray();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (size_t i = 0; i < pages.size(); ++i)
    if (TDialog* p = pageOf(pages[i])) p->nHelpId = helps && i < helps->items.size() ? helps->items[i] : Value();
  // The selection is given as a 0-based index, so nOption 0 sends -1.
  SendMessageA(hwndOf(hWnd), TCM_SETCURSEL, static_cast<WPARAM>(nOption.asInt() - 1), 0);
  Refresh(Value());
  return Value();
}

Value TFolder::GetHotPos(const Value& nChar) {
  // The answer is the first enabled tab, other than the current one, whose prompt has the hot key;
  // otherwise it is 0.
  const int c = intOf(nChar);
  for (int i = 1; i <= count(); ++i)
    if (i != intOf(nOption) && enabled(i) && hasHotKey(aPrompts.asArray()->items[i - 1].asString(), c))
      return Value(i);
  return Value(0);
}

Value TFolder::Update() {
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    if (TDialog* p = pageOf(pg)) p->Update();
  return Value();
}

// The pages follow the tab control's display area when their top differs
// from it.
Value TFolder::AdjustRect() {
  const Value rect = fn::TABCTRL_ADJUSTRECT(hWnd);
  const ArrayData* r = rect.asArray();
  const Value first = page(1);
  HWND firstWindow = windowOf(first);
  // Nothing happens when there are fewer than four coordinates or when the first page has no
  // window.
  if (!r || r->items.size() < 4 || !firstWindow) return Value();
  RECT placed{};
  GetWindowRect(firstWindow, &placed);
  // The first page's screen rectangle is mapped into the tab control's client coordinates before
  // the tops are compared.
  MapWindowPoints(HWND_DESKTOP, hwndOf(hWnd), reinterpret_cast<POINT*>(&placed), 2);
  // The array is read as the top first and the left second. The left is shifted 2 pixels to the
  // left.
  const int64_t top = r->items[0].asInt(), left = r->items[1].asInt() - 2;
  if (placed.top == top) return Value();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    if (TDialog* p = pageOf(pg); p && p->hWnd.asInt()) p->Move(top, left, Value(), Value(), Value());
  return Value();
}

Value TFolder::SetImageList(const Value& oList) {
  oImageList = oList;
  const TImageList* list = as<TImageList>(oList);
  // A value that is not an image list sends 0, which clears the control's image list.
  SendMessageA(hwndOf(hWnd), TCM_SETIMAGELIST, 0, static_cast<LPARAM>(list ? list->hImageList.asInt() : 0));
  return Value();
}

Value TFolder::SetItemSize(const Value& nWidth, const Value& nHeight) {
  // The width goes in the low word and the height in the high word. The control's reply is
  // answered as a number.
  return Value(static_cast<int64_t>(
      SendMessageA(hwndOf(hWnd), TCM_SETITEMSIZE, 0, MAKELPARAM(intOf(nWidth), intOf(nHeight)))));
}

Value TFolder::SetPadding(const Value& nHorz, const Value& nVert) {
  return Value(
      static_cast<int64_t>(SendMessageA(hwndOf(hWnd), TCM_SETPADDING, 0, MAKELPARAM(intOf(nHorz), intOf(nVert)))));
}

}  // namespace xb
