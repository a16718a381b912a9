#include "source/classes/folder.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "native/loop.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

const ControlKind& TFolder::kind() const {
  static constexpr ControlKind kKind{.cellHeight = 15, .cellWidth = 6, .style = WS_CHILD | WS_VISIBLE};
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

constexpr int kSelChange = -551;
constexpr int kSelChanging = -552;

// The tab that was current when the tab control announced a change.
int& tabBeforeChange() {
  static int tab = 0;
  return tab;
}

Value defaultPrompts() { return Value::array({"&One", "&Two", "T&hree"}); }

std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

Value constantBlock(bool answer) {
  return block([answer](Args&) { return Value(answer); });
}

// A bold font of the system font's face, 9 pixels high.
Value boldSystemFont() {
  LOGFONTA lf{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  return send(call("TFONT"), "New", std::string(lf.lfFaceName), 0, -9, false, true);
}

Value fdHeight() { return Value(call("LARGEFONTS").asLogical() ? 25 : 22); }

// The themed-background erase of a page: the parent's themed background
// over the page, when the page has no bitmap brush.
void themedErase(const Value& page) {
  const Value brush = send(page, "oBrush");
  if (brush.isObject() && send(brush, "hBitmap").asInt()) return;
  send(page, "_bEraseBkGnd", block([](Args& a) {
         call("DRAWPBACK", native::handleValue(WindowFromDC(handleOf<HDC>(a[1]))), a[1]);
         return Value(1);
       }));
}

// A page's initialisation: moved to (top, left), and sized when given.
Value placeAt(int64_t top, int64_t left, int64_t width = 0, int64_t height = 0) {
  return block([top, left, width, height](Args& a) {
    send(a[1], "Move", top, left, width ? Value(width) : Value(), height ? Value(height) : Value());
    return Value();
  });
}

}  // namespace

// SYSWAIT(nSeconds): keeps the program answering for that long (0.1 s by
// default).
XB_FUNC(SYSWAIT) {
  const double wait = args.isNil(1) ? 0.1 : args.nd(1);
  const double start = call("SECONDS").asDouble();
  for (;;) {
    double now = call("SECONDS").asDouble();
    if (now < start) now += 86400;  // past midnight
    if (now - start >= wait) break;
    call("SYSREFRESH");
  }
  return Value();
}

int TFolder::count() const {
  const ArrayData* p = aPrompts.asArray();
  return p ? static_cast<int>(p->items.size()) : 0;
}

Value TFolder::page(int i) const {
  const ArrayData* d = aDialogs.asArray();
  return d && i >= 1 && i <= static_cast<int>(d->items.size()) ? d->items[i - 1] : Value();
}

bool TFolder::enabled(int i) const {
  const ArrayData* e = aEnable.asArray();
  return e && i >= 1 && i <= static_cast<int>(e->items.size()) && e->items[i - 1].asLogical();
}

// The width of a tab: the folder's width shared among the tabs, or the
// widest prompt + 40 but no more than that share; `width` with no tabs.
int64_t TFolder::tabSize(int64_t width) const {
  const int n = count();
  if (n == 0) return width;
  const int64_t share = static_cast<int64_t>(static_cast<double>(width) / n);
  if (lAllWidth.asLogical()) return share;
  const Value font = sendIfObject(oFont, "hFont");
  int64_t widest = 0;
  for (const Value& prompt : aPrompts.asArray()->items)
    widest = std::max(widest, static_cast<int64_t>(call("GETTEXTWIDTH", 0, prompt, font).asDouble() + 40));
  return std::min(widest, share);
}

void TFolder::activatePage(const Value& pg, const Value& init, bool resize16) {
  send(pg, "Activate", Value(), Value(), Value(), false, constantBlock(false), false, init, Value(), Value(),
       resize16);
}

Value TFolder::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 5, defaultWindow());
  aPrompts = argOr(a, 3, defaultPrompts());
  const size_t n = aPrompts.isArray() ? aPrompts.asArray()->items.size() : 0;
  aHelps = a[16];
  if (!aHelps.isArray() || aHelps.asArray()->items.size() < n) aHelps = Value::array(n);
  if (!aEnable.isArray()) aEnable = Value::array(std::vector<Value>(n, Value(true)));
  const bool pixel = a.lg(9), design = a.lg(10);
  const Value width = argOr(a, 11, 100), height = argOr(a, 12, 100);
  int64_t style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  if (design) style |= WS_CLIPSIBLINGS;
  nStyle = Value(style);
  nId = GetNewId();
  oWnd = wnd;
  nOption = argOr(a, 6, 1);
  cMsg = a[13];
  const double row = a.nd(1), col = a.nd(2);
  nTop = pixels(pixel ? row : row * 15);
  nLeft = pixels(pixel ? col : col * 6);
  nBottom = pixels(nTop.asDouble() + height.asDouble() - 1);
  nRight = pixels(nLeft.asDouble() + width.asDouble() - 1);
  lDrag = design;
  lWin95Look = true;
  oFont2 = boldSystemFont();
  lAllWidth = flagOr(a, 14, true);
  nFdHeight = fdHeight();
  cVarName = "";
  SetColor(argOr(a, 7, sendIfObject(wnd, "nClrText")), argOr(a, 8, sysColor(COLOR_BTNFACE)), Value());
  Register(Value());
  if (hasWindow(wnd)) {
    Create("SysTabControl32");
    SetPrompts(Value());
    Value font = a[15];
    if (!font.isObject()) font = send(wnd, "oFont");
    if (font.isObject())
      SetFont(font);
    else
      GetFont();
    send(wnd, "AddControl", self);
  } else {
    send(wnd, "DefControl", self);
  }
  std::vector<Value> pages;
  const int64_t pageBottom = height.asInt() - nFdHeight.asInt() - 5, pageRight = width.asInt() - 6;
  for (size_t i = 1; i <= n; ++i) {
    const Value help = aHelps.asArray()->items[i - 1];
    Value pg = send(call("TDIALOG"), "New", 0, 0, pageBottom, pageRight, Value(), Value(), Value(), false,
                    static_cast<int64_t>(WS_CHILD), Value(), Value(), Value(), self, true, Value(), oFont, help);
    send(pg, "_cVarName", "Page" + std::to_string(i));
    pages.push_back(pg);
  }
  aDialogs = Value::array(pages);
  if (hasWindow(wnd)) Default();
  if (design) CheckDots();
  defaultWindow() = wnd;
  return self;
}

Value TFolder::ReDefine(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 4, defaultWindow());
  aPrompts = argOr(a, 2, defaultPrompts());
  const Value names = a[3];
  aHelps = a[10];
  nOption = argOr(a, 5, 1);
  oWnd = wnd;
  const Value font = send(wnd, "oFont");
  if (font.isObject())
    oFont = font;
  else
    GetFont();
  oFont2 = boldSystemFont();
  bChange = a[8];
  nClrPane = sysColor(COLOR_BTNFACE);
  const Value fore = argOr(a, 6, sendIfObject(wnd, "nClrText")), back = argOr(a, 7, sendIfObject(wnd, "nClrPane"));
  SetColor(fore, back, Value());
  lAllWidth = flagOr(a, 9, false);
  lWin95Look = true;
  nFdHeight = fdHeight();
  std::vector<Value> pages, enable;
  if (const ArrayData* list = names.asArray()) {
    for (size_t i = 0; i < list->items.size(); ++i) {
      const ArrayData* helps = aHelps.asArray();
      const Value help = helps && i < helps->items.size() ? helps->items[i] : Value();
      pages.push_back(send(call("TDIALOG"), "New", Value(), Value(), Value(), Value(), Value(), list->items[i], Value(),
                           false, Value(), fore, back, Value(), self, Value(), Value(), oFont, help));
    }
  }
  for (int i = 0; i < count(); ++i) enable.emplace_back(true);
  aDialogs = Value::array(pages);
  aEnable = Value::array(enable);
  defaultWindow() = wnd;
  return Redefine(a[1], wnd);
}

Value TFolder::CtlColor(const Value& hWndCtl, const Value& hDC) {
  char cls[32] = {};
  GetClassNameA(hwndOf(hWndCtl), cls, sizeof cls);
  const std::string name = cls;
  if (!name.empty() && std::string("Button,Static").find(name) != std::string::npos &&
      call("ISAPPTHEMED").asLogical())
    return call("DRAWTHEMED", hWndCtl, hDC);
  return TWindow::CtlColor(hWndCtl, hDC);
}

Value TFolder::Initiate(const Value& hDlg) {
  Value self(this);
  TControl::Initiate(hDlg);
  if (lTransparent.asLogical()) {
    for (const Value& pg : itemsOf(aDialogs)) {
      send(pg, "_lTransparent", true);
      send(pg, "SetBrush", oBrush);
    }
  }
  Default();
  const int64_t w = send(self, "nWidth").asInt() - 5, h = send(self, "nHeight").asInt() - nFdHeight.asInt() - 4;
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages) send(pg, "SetSize", w, h);
  SetPrompts(Value());
  AdjustRect();
  return Value();
}

Value TFolder::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDesign.asLogical() || lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  SetOption(call("TABCTRL_HITTEST", hWnd).asInt() + 1);
  return Value();
}

Value TFolder::Default() {
  Value self(this);
  nTabSize = tabSize(send(self, "nWidth").asInt());
  const int64_t offset = nFdHeight.asInt() * call("TABGETROWCOUNT", hWnd).asInt();
  const bool resize16 = classIs(oWnd, {"TDIALOG"}) && send(oWnd, "lResize16").asLogical();
  const bool themed = call("ISAPPTHEMED").asLogical();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages) {
    if (themed) themedErase(pg);
    activatePage(pg, placeAt(offset - 1, 1), resize16);
    send(pg, "Hide");
  }
  const Value current = page(intOf(nOption));
  if (current.isObject()) send(current, "Show");
  return Value();
}

Value TFolder::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) {
  nTabSize = count() ? tabSize(nWidth.asInt()) : nWidth.asInt() + 1;
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    send(pg, "SetSize", nWidth.asInt() - 6, nHeight.asInt() - nFdHeight.asInt() - 5);
  return TControl::ReSize(nSizeType, nWidth, nHeight);
}

Value TFolder::AddItem(const Value& cPrompt, const Value& cResName, const Value& bPage, const Value& nHelpId) {
  Value self(this);
  const Value owner = defaultWindow();
  const int64_t width = send(self, "nWidth").asInt(), height = send(self, "nHeight").asInt();
  const int64_t pageWidth = width - 6, pageHeight = height - nFdHeight.asInt() - 5;
  Value pg = cResName.isNil()
                 ? send(call("TDIALOG"), "New", 0, 0, pageHeight, pageWidth, Value(), Value(), Value(), false,
                        static_cast<int64_t>(WS_CHILD), Value(), Value(), Value(), self, true, Value(), oFont, nHelpId)
                 : send(call("TDIALOG"), "New", Value(), Value(), Value(), Value(), Value(), cResName, Value(), false,
                        Value(), Value(), Value(), Value(), self, Value(), Value(), oFont, nHelpId);
  defaultWindow() = owner;
  itemsOf(aDialogs).push_back(pg);
  itemsOf(aPrompts).push_back(cPrompt);
  itemsOf(aHelps).push_back(nHelpId);
  itemsOf(aEnable).emplace_back(true);
  if (bPage.isBlock()) eval(bPage, pg);
  activatePage(pg, placeAt(nFdHeight.asInt() + 2, 3, pageWidth, pageHeight), false);
  send(pg, "Hide");
  SetPrompts(Value());
  SetOption(count());
  return Value();
}

Value TFolder::cToChar(const Value&) { return TControl::cToChar("SysTabControl32"); }

Value TFolder::Paint() { return Value(); }

Value TFolder::HScroll(const Value&, const Value&) { return Value(); }

Value TFolder::DelItem() {
  Value self(this);
  const int n = count();
  if (n > 0) {
    const int i = std::clamp(intOf(nOption), 1, n);
    const Value pg = page(i);
    for (Value* list : {&aPrompts, &aDialogs, &aHelps, &aEnable}) {
      std::vector<Value>& items = itemsOf(*list);
      if (static_cast<int>(items.size()) >= i) items.erase(items.begin() + (i - 1));
    }
    if (pg.isObject()) {
      send(pg, "_bValid", constantBlock(true));
      send(pg, "End");
    }
  }
  nOption = std::min(intOf(nOption), count());
  const int64_t width = send(self, "nWidth").asInt();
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
  if (oFont2.isObject()) send(oFont2, "End");
  oFont2 = Value();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages) {
    if (!pg.isObject()) continue;
    send(pg, "_bValid", constantBlock(true));
    send(pg, "End");
  }
  aDialogs = Value::array(size_t{0});
  // TControl ends the folder's own font.
  return TControl::Destroy();
}

Value TFolder::GotFocus(const Value& hWndOld) {
  TControl::GotFocus(hWndOld);
  const Value current = page(intOf(nOption));
  if (current.isObject()) {
    send(current, "AEvalWhen");
    send(current, "SetFocus");
  }
  return Value(0);
}

Value TFolder::LoadPages(const Value& acNames, const Value& bPage) {
  Value self(this);
  DelPages();
  const Value names = acNames;
  const ArrayData* list = names.asArray();
  const size_t n = list ? list->items.size() : 0;
  aPrompts = Value::array(list ? list->items : std::vector<Value>{});
  aHelps = Value::array(n);
  aEnable = Value::array(std::vector<Value>(n, Value(true)));
  const Value owner = defaultWindow();
  std::vector<Value> pages;
  for (size_t i = 0; i < n; ++i)
    pages.push_back(send(call("TDIALOG"), "New", Value(), Value(), Value(), Value(), Value(), list->items[i], Value(),
                         false, Value(), Value(), Value(), Value(), self, Value(), Value(), oFont));
  defaultWindow() = owner;
  aDialogs = Value::array(pages);
  const int64_t width = send(self, "nWidth").asInt(), height = send(self, "nHeight").asInt();
  const bool themed = call("ISAPPTHEMED").asLogical();
  for (size_t i = 0; i < n; ++i) {
    const Value pg = pages[i];
    if (bPage.isBlock()) eval(bPage, self, static_cast<int64_t>(i + 1));
    if (themed) themedErase(pg);
    activatePage(pg, placeAt(nFdHeight.asInt() + 2, 3, width - 6, height - nFdHeight.asInt() - 5), false);
    send(pg, "Hide");
  }
  nOption = n ? 1 : 0;
  if (n) send(pages[0], "Show");
  return Value();
}

Value TFolder::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  TControl::MouseMove(nRow, nCol, nFlags);
  return Value();
}

// A disabled tab chosen on the tab control: the tab current before is
// selected again.
Value TFolder::Notify(const Value&, const Value& pHeader) {
  const auto* header = reinterpret_cast<const NMHDR*>(static_cast<intptr_t>(pHeader.asInt()));
  if (!header) return Value();
  const int code = static_cast<int>(header->code);
  if (code == kSelChanging) {
    tabBeforeChange() = static_cast<int>(call("TABCTRL_GETCURSEL", hWnd).asInt()) + 1;
  } else if (code == kSelChange) {
    const int chosen = static_cast<int>(call("TABCTRL_GETCURSEL", hWnd).asInt()) + 1;
    if (!enabled(chosen)) call("TABCTRL_SETCURSEL", hWnd, tabBeforeChange() - 1);
  }
  return Value();
}

Value TFolder::SetOption(const Value& nTab) {
  const int n = intOf(nTab);
  if (n <= 0) return Value();
  const int old = intOf(nOption);
  if (n != old && enabled(n)) {
    const Value current = page(old);
    if (current.isObject()) send(current, "Hide");
    nOption = n;
    const Value next = page(n);
    if (next.isObject()) {
      eval(bChange, n, old);
      send(next, "AEvalWhen");
      send(next, "Show");
      send(next, "SetFocus");
    }
  }
  PostMessageA(hwndOf(hWnd), TCM_SETCURSEL, static_cast<WPARAM>(nOption.asInt() - 1), 0);
  if (!enabled(n)) call("MSGBEEP");
  return Value();
}

bool TFolder::pickTabByHotKey(int c) {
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
  call("TABDELALLITEMS", hWnd);
  const int n = count();
  for (int i = n; i >= 1; --i)
    call("TABCTRLADD", hWnd, aPrompts.asArray()->items[i - 1], enabled(i), i);
  const ArrayData* helps = aHelps.asArray();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].isObject())
      send(pages[i], "_nHelpId", helps && i < helps->items.size() ? helps->items[i] : Value());
  SendMessageA(hwndOf(hWnd), TCM_SETCURSEL, static_cast<WPARAM>(nOption.asInt() - 1), 0);
  Refresh(Value());
  return Value();
}

Value TFolder::GetHotPos(const Value& nChar) {
  const int c = intOf(nChar);
  for (int i = 1; i <= count(); ++i)
    if (i != intOf(nOption) && enabled(i) && hasHotKey(aPrompts.asArray()->items[i - 1].asString(), c))
      return Value(i);
  return Value(0);
}

Value TFolder::Update() {
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    if (pg.isObject()) send(pg, "Update");
  return Value();
}

// The pages follow the tab control's display area when their top differs
// from it.
Value TFolder::AdjustRect() {
  const Value rect = call("TABCTRL_ADJUSTRECT", hWnd);
  const ArrayData* r = rect.asArray();
  const Value first = page(1);
  HWND firstWindow = windowOf(first);
  if (!r || r->items.size() < 4 || !firstWindow) return Value();
  RECT placed{};
  GetWindowRect(firstWindow, &placed);
  MapWindowPoints(HWND_DESKTOP, hwndOf(hWnd), reinterpret_cast<POINT*>(&placed), 2);
  const int64_t top = r->items[0].asInt(), left = r->items[1].asInt() - 2;
  if (placed.top == top) return Value();
  const std::vector<Value> pages = itemsOf(aDialogs);
  for (const Value& pg : pages)
    if (hasWindow(pg)) send(pg, "Move", top, left);
  return Value();
}

Value TFolder::SetImageList(const Value& oList) {
  oImageList = oList;
  SendMessageA(hwndOf(hWnd), TCM_SETIMAGELIST, 0, static_cast<LPARAM>(sendIfObject(oList, "hImageList").asInt()));
  return Value();
}

Value TFolder::SetItemSize(const Value& nWidth, const Value& nHeight) {
  return Value(static_cast<int64_t>(
      SendMessageA(hwndOf(hWnd), TCM_SETITEMSIZE, 0, MAKELPARAM(intOf(nWidth), intOf(nHeight)))));
}

Value TFolder::SetPadding(const Value& nHorz, const Value& nVert) {
  return Value(
      static_cast<int64_t>(SendMessageA(hwndOf(hWnd), TCM_SETPADDING, 0, MAKELPARAM(intOf(nHorz), intOf(nVert)))));
}

}  // namespace xb
