/*
 * Shows the pages of a print job in a window and prints all, the current or a range of them. Each
 * page is an enhanced metafile file listed in the printer's aMeta. New takes or starts a printer
 * job and calls BuildWindow, which makes the window, button bar, menu (outside an MDI frame),
 * status line, zoom-factor combo box and two metafile controls, and wires each of them to a member
 * through action blocks. Activate shows the window maximised and, for a modal job, waits for
 * lExit. nPage, lZoom, lTwoPages and nZFactor are the state the paging, zoom and scroll members
 * change and showPage and PaintMeta put on screen. When the window is destroyed, windowGone ends
 * the job, font and cursors and sets lExit.
 */
#include "source/classes/preview.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "native/arrays.h"
#include "native/cursors.h"
#include "native/frames.h"
#include "native/geometry.h"
#include "native/libraries.h"
#include "native/metafile.h"
#include "native/msgbox.h"
#include "native/resources.h"
#include "native/themes.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/metafile.h"
#include "source/classes/msgbar.h"
#include "source/classes/printer.h"
#include "source/classes/printres.h"
#include "source/classes/radio.h"
#include "source/classes/say.h"
#include "source/classes/scrollbar.h"
#include "source/classes/statusbar.h"
#include "source/function/stockdialogs.h"
#include "source/function/sysinfo.h"

namespace xb {

namespace {

// The preview window's object lets go of its preview and tells it that the
// window went.
void previewGone(Value& preview) {
  // The field is cleared before windowGone runs, which breaks the link back to the preview. A
  // second Destroy finds nil and does nothing.
  const Value gone = std::exchange(preview, Value());
  if (auto* p = as<TPreview>(gone)) p->windowGone();
}

}  // namespace

// The preview's window: a plain top-level window that tells its preview
// when it goes, and holds it until then.
class TPreviewWindow : public TWindow {
  XB_OBJECT(TPreviewWindow)
public:
  // The preview, held until Destroy so the preview lives as long as its window.
  Value oPreview;
  Value Destroy() override {
    previewGone(oPreview);
    return TWindow::Destroy();
  }
};

XB_CLASS(TPreviewWindow, TWindow) {
  c.data("oPreview", &TPreviewWindow::oPreview).overrides<&TPreviewWindow::Destroy>("Destroy");
}

// The same inside an MDI frame main window: a document window of the
// frame, without a menu of its own, that goes with the frame.
class TPreviewChild : public TMdiChild {
  XB_OBJECT(TPreviewChild)
public:
  Value oPreview;
  Value Destroy() override {
    previewGone(oPreview);
    return TMdiChild::Destroy();
  }
};

XB_CLASS(TPreviewChild, TMdiChild) {
  c.data("oPreview", &TPreviewChild::oPreview).overrides<&TPreviewChild::Destroy>("Destroy");
}

// Shared by every preview. The first BuildWindow that finds it nil sets it from WNDMAIN, and later
// previews reuse that window for the icon, the MDI choice and the bar look.
Value TPreview::oWndMain;

XB_CLASS(TPreview, HBObject) {
  c.data("oWnd", &TPreview::oWnd)
      .data("oBar", &TPreview::oBar)
      .data("oFont", &TPreview::oFont)
      .data("oImageList", &TPreview::oImageList)
      .data("oDevice", &TPreview::oDevice)
      .data("oHand", &TPreview::oHand)
      .data("oCursor", &TPreview::oCursor)
      .data("oMeta1", &TPreview::oMeta1)
      .data("oMeta2", &TPreview::oMeta2)
      .data("oSay", &TPreview::oSay)
      .data("oFactor", &TPreview::oFactor)
      .data("oPage", &TPreview::oPage)
      .data("oTwoPages", &TPreview::oTwoPages)
      .data("oZoom", &TPreview::oZoom)
      .data("oMenuZoom", &TPreview::oMenuZoom)
      .data("oMenuTwoPages", &TPreview::oMenuTwoPages)
      .data("oMenuUnZoom", &TPreview::oMenuUnZoom)
      .data("oMenuOnePage", &TPreview::oMenuOnePage)
      .data("cResFile", &TPreview::cResFile)
      .data("aFactor", &TPreview::aFactor)
      .data("nPage", &TPreview::nPage)
      .data("nZFactor", &TPreview::nZFactor)
      .data("lTwoPages", &TPreview::lTwoPages)
      .data("lZoom", &TPreview::lZoom)
      .data("lExit", &TPreview::lExit)
      .data("cPageNum", &TPreview::cPageNum)
      .classdata("oWndMain", &TPreview::oWndMain)
      .method<&TPreview::New>("New")
      .method<&TPreview::Activate>("Activate")
      .method<&TPreview::BuildWindow>("BuildWindow")
      .method<&TPreview::BuildButtonBar>("BuildButtonBar")
      .method<&TPreview::BuildMenu>("BuildMenu")
      .method<&TPreview::NextPage>("NextPage")
      .method<&TPreview::PrevPage>("PrevPage")
      .method<&TPreview::TopPage>("TopPage")
      .method<&TPreview::BottomPage>("BottomPage")
      .method<&TPreview::TwoPages>("TwoPages")
      .method<&TPreview::Zoom>("Zoom")
      .method<&TPreview::VScroll>("VScroll")
      .method<&TPreview::HScroll>("HScroll")
      .method<&TPreview::SetOrg1>("SetOrg1")
      .method<&TPreview::SetOrg2>("SetOrg2")
      .method<&TPreview::CheckKey>("CheckKey")
      .method<&TPreview::CheckMouseWheel>("CheckMouseWheel")
      .method<&TPreview::SetFactor>("SetFactor")
      .method<&TPreview::PaintMeta>("PaintMeta")
      .method<&TPreview::PrintPage>("PrintPage")
      .method<&TPreview::PrintPrv>("PrintPrv");
}

namespace {

// The grey of the preview window's background and of its labels.
constexpr COLORREF kBack = RGB(0xC0, 0xC0, 0xC0);

// The resource library, loaded once from the program's folder (0 when it
// is not there).
HINSTANCE library() { return native::LoadResDll(native::besideProgram(kPreviewLibrary).c_str()); }

// The library current while the preview loads from it; the previous one
// back afterwards.
class LibraryCurrent {
public:
  // The previous module is read in the initialiser, before SetResModule replaces it. The
  // destructor restores it on every way out of the scope, early returns included.
  explicit LibraryCurrent(HINSTANCE lib) : previous_(native::StoredResModule()) { native::SetResModule(lib); }
  ~LibraryCurrent() { native::SetResModule(previous_); }
  LibraryCurrent(const LibraryCurrent&) = delete;
  LibraryCurrent& operator=(const LibraryCurrent&) = delete;

private:
  HINSTANCE previous_;
};

// A block that calls a member of the preview. It holds the preview, as the
// preview holds the window whose controls and menu hold the block: a cycle
// the collector frees once the window has gone.
template <class F>
Value action(TPreview* preview, F f) {
  // The raw pointer only seeds the held value. Each call reaches the preview through that held
  // value, which the block passes after the call's own Args.
  return block(holding(Value(preview)), [f](Args& a, const Value& p) { return f(*as<TPreview>(p), a); });
}

SIZE clientSize(const Value& wnd) {
  RECT r{};
  GetClientRect(windowOf(wnd), &r);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  return {r.right, r.bottom};
}

bool largeFonts() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // More than 96 screen dots per inch counts as large fonts: the bar is 30 pixels high instead of
  // 26, and 100 pixels instead of 80 are kept free below the pages.
  return dpi > 96;
}

TScrollBar* barOf(const Value& wnd, bool vertical) {
  auto* w = as<TWindow>(wnd);
  // Null when the object is not a window or lacks that scroll bar.
  return w ? as<TScrollBar>(vertical ? w->oVScroll : w->oHScroll) : nullptr;
}

void beep() { fn::MSGBEEP(); }

// A menu prompt as a tooltip: without its "&".
std::string withoutHotKey(std::string text) {
  std::erase(text, '&');
  return text;
}

}  // namespace

std::string TPreview::pageCaption() const {
  const int count = pageCount();
  // The caption is the cPageNum prefix and the page number, with the count only when there is more
  // than one page: page 3 of 12 gives the prefix, "3 / 12".
  std::string caption = cPageNum.asString() + std::to_string(nPage.asInt());
  if (count > 1) caption += " / " + std::to_string(count);
  return caption;
}

int TPreview::pageCount() const {
  auto* job = as<TPrinter>(oDevice);
  const ArrayData* pages = job ? job->aMeta.asArray() : nullptr;
  // Zero when the device is not a printer or its aMeta is not an array.
  return pages ? static_cast<int>(pages->items.size()) : 0;
}

std::string TPreview::pageFile(int page) const {
  auto* job = as<TPrinter>(oDevice);
  const ArrayData* pages = job ? job->aMeta.asArray() : nullptr;
  // Pages are 1-based. Outside 1 to the count the answer is empty, which is what the second page
  // control gets on the last page.
  if (!pages || page < 1 || page > static_cast<int>(pages->items.size())) return "";
  return pages->items[page - 1].asString();
}

std::string TPreview::text(int id) const {
  char buffer[256] = {};
  const int n = LoadStringA(library(), static_cast<UINT>(id), buffer, sizeof buffer);
  // LoadStringA answers the characters copied (at most 255 here) and 0 for a missing string, which
  // gives an empty text.
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

Value TPreview::New(const Value& device) {
  Value self(this);
  oDevice = device;
  // Without a printer a job is started and one empty page ended in it, so there is a page file to
  // show.
  if (!as<TPrinter>(oDevice)) {
    oDevice = fn::PRINTBEGIN(Value(), false, true);
    if (auto* job = as<TPrinter>(oDevice)) {
      job->StartPage();
      job->EndPage();
    }
    fn::MSGINFO(pageFile(1));
  }
  nPage = 1;
  nZFactor = 1;
  lTwoPages = false;
  lZoom = false;
  lExit = false;
  BuildWindow();
  return self;
}

Value TPreview::BuildWindow() {
  Value self(this);
  auto* job = as<TPrinter>(oDevice);
  // No window is built without a printer job, or, below, without the resource library.
  if (!job) return false;
  if (oWndMain.isNil()) oWndMain = fn::WNDMAIN();
  const std::string title = job->cDocument.isString() && !job->cDocument.asString().empty()
                                ? job->cDocument.asString()
                                : std::string("Torvane Printing Preview");
  cResFile = kPreviewLibrary;
  HINSTANCE lib = library();
  if (!lib) {
    fn::MSGSTOP(std::string(kPreviewLibrary) + " not found, imposible to continue", "Torvane Printing Error");
    return false;
  }
  // From here to the end of BuildWindow, bitmaps, icons, strings and the cursor come from the
  // preview library.
  LibraryCurrent current(lib);

  oFont = create<TFont>(fn::GETSYSFONT(), 0, -12);
  // In an MDI frame the preview is a document window without a menu. Otherwise it is a top-level
  // window whose menu BuildMenu makes before the window exists; the menu's blocks read oWnd only
  // when chosen.
  if (as<TMdiFrame>(oWndMain)) {
    // A document of the frame; the frame's menu stays.
    Ref<TPreviewChild> wnd = make<TPreviewChild>();
    Value a[16] = {0,    0, 599, 799, title, Value(), Value(), oWndMain, Value(), true, 0, static_cast<int64_t>(kBack),
                   Value(), Value(), true, true};
    Args args(a, 16);
    wnd->New(args);
    wnd->oPreview = self;
    oWnd = Value(wnd.get());
  } else {
    Ref<TPreviewWindow> wnd = make<TPreviewWindow>();
    Value a[21] = {0, 0, 599, 799, title, Value(), BuildMenu(), Value(), Value(), Value(), true, true, 0,
                   static_cast<int64_t>(kBack), Value(), Value(), Value(), Value(), Value(), Value(), true};
    Args args(a, 21);
    wnd->New(args);
    wnd->oPreview = self;
    oWnd = Value(wnd.get());
  }
  auto* wnd = as<TWindow>(oWnd);
  HWND h = windowOf(oWnd);
  HICON icon = nullptr;
  // The icon is the main window's big icon, or "Print" from the library when the main window has
  // none.
  if (auto* main = as<TWindow>(oWndMain)) icon = reinterpret_cast<HICON>(SendMessageA(hwndOf(main->hWnd), WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = LoadIconA(lib, "Print");
  SendMessageA(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  // The bars get no scroll range until Zoom gives them one.
  setRange(wnd->oVScroll, 0);
  setRange(wnd->oHScroll, 0);

  // The page caption's prefix, which pageCaption follows with the numbers.
  cPageNum = text(19);
  // The bar comes before the status line and the labels because the labels and the combo box are
  // placed on oBar.
  BuildButtonBar();
  // The status line: in the 2007 look a message bar, else a status bar.
  const bool look2007 = in2007Look();
  if (look2007)
    create<TMsgBar>(oWnd, text(3), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
  else
    create<TStatusBar>(oWnd, "  " + text(3));

  oCursor = create<TCursor>("Lupa", Value());
  auto* printer = job;
  // Both page controls take the printer's resolution as their extent. The first shows page 1. The
  // second starts without a file and hidden, for two-page view. Their starting places are replaced
  // by PaintMeta.
  oMeta1 = create<TMetaFile>(40, 10, 100, 100, pageFile(1), oWnd, 0, static_cast<int64_t>(RGB(255, 255, 255)),
                             printer->nHorzRes(), printer->nVertRes());
  oMeta2 = create<TMetaFile>(40, 10, 100, 100, "", oWnd, 0, static_cast<int64_t>(RGB(255, 255, 255)),
                             printer->nHorzRes(), printer->nVertRes());
  for (const Value& meta : {oMeta1, oMeta2}) {
    auto* m = as<TMetaFile>(meta);
    m->oCursor = oCursor;
    // Keys and the wheel on either page control go to the same handlers. A double click on the
    // second page has a handler of its own.
    m->bKeyDown = action(this, [](TPreview& p, Args& a) { return p.CheckKey(a[1]); });
    m->bMouseWheel =
        action(this, [](TPreview& p, Args& a) { return p.CheckMouseWheel(a[1], a[2], a[3], a[4]); });
  }
  as<TMetaFile>(oMeta1)->bLDblClick = action(this, [](TPreview& p, Args& a) { return p.SetOrg1(a[2], a[1]); });
  as<TMetaFile>(oMeta2)->bLDblClick = action(this, [](TPreview& p, Args& a) { return p.SetOrg2(a[2], a[1]); });
  as<TMetaFile>(oMeta2)->Hide();

  // Nil keeps nZFactor at 1 and applies it: the factor menu item is checked (when a menu exists)
  // and the first page control gets its zoom factor.
  SetFactor(Value());
  // In the 2007 look the bar paints both labels itself (BuildButtonBar).
  if (!look2007)
    oSay = create<TSay>(7, 285, block([](Args&) { return Value("Factor:"); }), oBar, Value(), oFont, false, false,
                        false, true, 0, static_cast<int64_t>(kBack), 45, 15);
  Value items = Value::array({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  // The combo box's get/set block. A value sets nZFactor to its VAL clamped to 1 to 9 ("12" gives
  // 9), and every call answers the current factor as text.
  Value setGet = action(this, [](TPreview& p, Args& a) {
    if (a.count() > 0 && !a.isNil(1)) p.nZFactor = std::clamp<int64_t>(fn::VAL(a[1]).asInt(), 1, 9);
    return Value(std::to_string(p.nZFactor.asInt()));
  });
  // The combo box's change block applies the factor chosen.
  oFactor = create<TComboBox>(3, 325, setGet, items, 35, 200, oBar, Value(),
                              action(this, [](TPreview& p, Args&) { return p.SetFactor(p.nZFactor); }), Value(),
                              Value(), Value(), true, oFont);
  if (!look2007)
    oPage = create<TSay>(7, 370, action(this, [](TPreview& p, Args&) { return Value(p.pageCaption()); }), oBar,
                         Value(), oFont, false, false, false, true, 0, static_cast<int64_t>(kBack), 180, 15);
  showPage();
  // Themed or in the 2007 look, the labels show the bar through them.
  if (look2007 || fn::ISAPPTHEMED().asLogical()) fn::FIXSAYS(native::handleValue(h));

  // The thumbs scroll to their position.
  if (auto* bar = barOf(oWnd, true))
    bar->bPos = action(this, [](TPreview& p, Args& a) { return p.VScroll(0, false, a[1]); });
  if (auto* bar = barOf(oWnd, false))
    bar->bPos = action(this, [](TPreview& p, Args& a) { return p.HScroll(0, false, a[1]); });
  return true;
}

bool TPreview::in2007Look() const {
  const auto* mainWnd = as<TWindow>(oWndMain);
  const auto* mainBar = mainWnd ? as<TBar>(mainWnd->oBar) : nullptr;
  // False when there is no main window or it has no bar.
  return mainBar && mainBar->l2007.asLogical();
}

Value TPreview::BuildButtonBar() {
  const bool large = largeFonts();
  const bool look2007 = in2007Look();
  oBar = create<TBar>(oWnd, 26, large ? 30 : 26, Value(), Value(), Value(), look2007);
  // The 2007 bar's gradient shows under "Factor:" and the page text, which
  // it paints itself.
  if (look2007)
    as<TBar>(oBar)->bPainted = action(this, [](TPreview& p, Args& a) {
      HDC dc = handleOf<HDC>(a[1]);
      const auto* font = as<TFont>(p.oFont);
      const HGDIOBJ old = font ? SelectObject(dc, handleOf<HFONT>(font->hFont)) : nullptr;
      const int mode = SetBkMode(dc, TRANSPARENT);
      const COLORREF colour = SetTextColor(dc, 0);
      for (const auto& [left, label] : {std::pair{285, std::string("Factor:")}, std::pair{380, p.pageCaption()}})
        TextOutA(dc, left, 7, label.data(), static_cast<int>(label.size()));
      SetTextColor(dc, colour);
      SetBkMode(dc, mode);
      if (old) SelectObject(dc, old);
      return Value();
    });
  oHand = create<TCursor>(Value(), "HAND");
  struct Button {
    const char* bitmap;
    int tip;
    bool group;
    Value (TPreview::*member)();
  };
  auto* mainWnd = as<TWindow>(oWndMain);
  auto* mainBar = mainWnd ? as<TBar>(mainWnd->oBar) : nullptr;
  // The bitmap names take the suffix "2" ("Top" becomes "Top2") unless the main window has a bar
  // that is not 3D. With no main bar the suffix is always added.
  const std::string suffix = mainBar && !mainBar->l3D.asLogical() ? "" : "2";
  auto add = [&](const char* bitmap, int tip, bool group, Value onClick) {
    Value btn = make<TBtnBmp>();
    // The tip id gives the tooltip and the id 14 above it the bar message: Top uses 7 and 21, the
    // same pair its menu item uses.
    Value a[11] = {std::string(bitmap) + suffix, Value(), Value(), Value(), text(tip + 14), onClick, group, oBar,
                   Value(), Value(), withoutHotKey(text(tip))};
    Args args(a, 11);
    as<TBtnBmp>(btn)->NewBar(args);
    as<TBtnBmp>(btn)->oCursor = oHand;
    return btn;
  };
  add("Top", 7, false, action(this, [](TPreview& p, Args&) { return p.TopPage(); }));
  add("Previous", 8, false, action(this, [](TPreview& p, Args&) { return p.PrevPage(); }));
  add("Next", 9, false, action(this, [](TPreview& p, Args&) { return p.NextPage(); }));
  add("Bottom", 10, false, action(this, [](TPreview& p, Args&) { return p.BottomPage(); }));
  // The zoom and two-page buttons are kept so setButton can swap their bitmaps and texts on each
  // toggle.
  oZoom = add("Zoom", 11, true, action(this, [](TPreview& p, Args&) { return p.Zoom(false); }));
  oTwoPages = add("Two_Pages", 13, false, action(this, [](TPreview& p, Args&) { return p.TwoPages(false); }));
  add("Printer", 15, true, action(this, [](TPreview& p, Args&) { return p.PrintPage(); }));
  add("Exit", 16, true, action(this, [](TPreview& p, Args&) {
    // Ending the window destroys it, and Destroy calls windowGone.
    if (auto* w = as<TWindow>(p.oWnd)) w->End();
    return Value();
  }));
  return oBar;
}

Value TPreview::BuildMenu() {
  // Unlike the bar, menu bitmaps take the suffix "2" only when the application is themed.
  const std::string suffix = fn::ISAPPTHEMED().asLogical() ? "2" : "";
  auto item = [&](int prompt, int message, const char* bitmap, Value onChoose, bool active = true) {
    return fn::MENUADDITEM(text(prompt), text(message), Value(), active, onChoose, Value(),
                           std::string(bitmap) + suffix);
  };
  // MENUBEGIN and MENUEND nest: the top menu holds a popup with prompt 17, a popup with prompt 18
  // and, inside that, the factor popup. The last MENUEND answers the whole menu.
  Value menu = fn::MENUBEGIN(false);
  fn::MENUADDITEM(text(17));
  fn::MENUBEGIN(true);
  item(15, 29, "Printer", action(this, [](TPreview& p, Args&) { return p.PrintPage(); }));
  fn::MENUADDITEM();
  item(16, 30, "Exit", action(this, [](TPreview& p, Args&) {
    if (auto* w = as<TWindow>(p.oWnd)) w->End();
    return Value();
  }));
  fn::MENUEND();
  fn::MENUADDITEM(text(18));
  fn::MENUBEGIN(true);
  item(7, 21, "Top", action(this, [](TPreview& p, Args&) { return p.TopPage(); }));
  item(8, 22, "Previous", action(this, [](TPreview& p, Args&) { return p.PrevPage(); }));
  item(9, 23, "Next", action(this, [](TPreview& p, Args&) { return p.NextPage(); }));
  item(10, 24, "Bottom", action(this, [](TPreview& p, Args&) { return p.BottomPage(); }));
  fn::MENUADDITEM();
  oMenuZoom = item(11, 25, "Zoom", action(this, [](TPreview& p, Args&) { return p.Zoom(true); }));
  // UnZoom and One page start disabled. Each pair's items call the same toggle, and the toggle
  // enables one item of the pair and disables the other.
  oMenuUnZoom = item(12, 26, "UnZoom", action(this, [](TPreview& p, Args&) { return p.Zoom(true); }), false);
  fn::MENUADDITEM("&Factor", text(32));
  fn::MENUBEGIN(true);
  // The nine factor items are kept in order so SetFactor can check item i for factor i.
  aFactor = Value::array(size_t{0});
  for (int i = 1; i <= 9; ++i) {
    aFactor.asArray()->items.push_back(fn::MENUADDITEM(
        "&" + std::to_string(i), "Factor " + std::to_string(i), Value(), true,
        action(this, [i](TPreview& p, Args&) {
          // A chosen factor is set, written into the combo box and applied, in that order.
          p.nZFactor = i;
          if (auto* combo = as<TComboBox>(p.oFactor)) combo->Set(Value(std::to_string(i)));
          return p.SetFactor(i);
        })));
  }
  fn::MENUEND();
  fn::MENUADDITEM();
  oMenuTwoPages = item(13, 27, "Two_pages", action(this, [](TPreview& p, Args&) { return p.TwoPages(true); }));
  oMenuOnePage = item(14, 28, "One_page", action(this, [](TPreview& p, Args&) { return p.TwoPages(true); }), false);
  fn::MENUEND();
  return fn::MENUEND();
}

Value TPreview::Activate() {
  Value self(this);
  auto* wnd = as<TWindow>(oWnd);
  if (!wnd) return Value();
  // Each resize lays the pages out again.
  wnd->bResized = action(this, [](TPreview& p, Args&) { return p.PaintMeta(); });
  Value a[16] = {"MAXIMIZED"};
  // Blocks 8 to 15 of Activate scroll vertically then horizontally. Direction 1 goes back and 2
  // forward, first by a line, then by a page.
  a[8] = action(this, [](TPreview& p, Args&) { return p.VScroll(1, false, Value()); });
  a[9] = action(this, [](TPreview& p, Args&) { return p.VScroll(2, false, Value()); });
  a[10] = action(this, [](TPreview& p, Args&) { return p.VScroll(1, true, Value()); });
  a[11] = action(this, [](TPreview& p, Args&) { return p.VScroll(2, true, Value()); });
  a[12] = action(this, [](TPreview& p, Args&) { return p.HScroll(1, false, Value()); });
  a[13] = action(this, [](TPreview& p, Args&) { return p.HScroll(2, false, Value()); });
  a[14] = action(this, [](TPreview& p, Args&) { return p.HScroll(1, true, Value()); });
  a[15] = action(this, [](TPreview& p, Args&) { return p.HScroll(2, true, Value()); });
  Args args(a, 16);
  wnd->Activate(args);
  PaintMeta();
  auto* job = as<TPrinter>(oDevice);
  // A modal job keeps Activate waiting until windowGone sets lExit.
  if (job && job->lPrvModal.asLogical())
    fn::STOPUNTIL(block(holding(Value(this)), [](Args&, const Value& shown) { return as<TPreview>(shown)->lExit; }));
  return Value();
}

void TPreview::windowGone() {
  Value self(this);
  // The font, the job and both cursors are ended. The references to controls and menu items are
  // dropped so they and the blocks holding the preview can be collected. lExit ends a modal wait.
  if (auto* font = as<TFont>(oFont)) font->End();
  oFont = Value();
  if (auto* job = as<TPrinter>(oDevice)) job->End();
  if (auto* hand = as<TCursor>(oHand)) hand->End();
  if (auto* cursor = as<TCursor>(oCursor)) cursor->End();
  oHand = oCursor = oMeta1 = oMeta2 = oBar = oSay = oFactor = oPage = oTwoPages = oZoom = Value();
  oMenuZoom = oMenuTwoPages = oMenuUnZoom = oMenuOnePage = aFactor = Value();
  lExit = true;
}

void TPreview::showPage() {
  const int page = static_cast<int>(nPage.asInt());
  // The label and the bar are refreshed for the new caption. Focus goes back to the first page
  // control, which takes keys and the wheel.
  if (auto* label = as<TSay>(oPage)) label->Refresh(Value());
  if (auto* meta = as<TMetaFile>(oMeta1)) {
    meta->SetFile(pageFile(page));
    meta->Refresh(Value());
  }
  if (lTwoPages.asLogical())
    if (auto* meta = as<TMetaFile>(oMeta2)) {
      meta->SetFile(pageFile(page + 1));
      meta->Refresh(Value());
    }
  if (auto* bar = as<TWindow>(oBar)) bar->Refresh(Value());
  if (auto* meta = as<TMetaFile>(oMeta1)) meta->SetFocus();
}

Value TPreview::NextPage() {
  // Past the last page the call beeps and nothing changes. With no pages the count is 0, so Next
  // always beeps.
  if (nPage.asInt() >= pageCount()) {
    beep();
    return Value();
  }
  nPage = nPage.asInt() + 1;
  showPage();
  return Value();
}

Value TPreview::PrevPage() {
  if (nPage.asInt() <= 1) {
    beep();
    return Value();
  }
  nPage = nPage.asInt() - 1;
  showPage();
  return Value();
}

Value TPreview::TopPage() {
  if (nPage.asInt() <= 1) {
    beep();
    return Value();
  }
  nPage = 1;
  showPage();
  return Value();
}

Value TPreview::BottomPage() {
  if (nPage.asInt() >= pageCount()) {
    beep();
    return Value();
  }
  nPage = pageCount();
  showPage();
  if (auto* meta = as<TMetaFile>(oMeta2)) meta->SetFile("");
  return Value();
}

void TPreview::setButton(const Value& button, const char* bitmap, int message, int tooltip) {
  auto* btn = as<TBtnBmp>(button);
  if (!btn) return;
  // The bitmap is loaded with the preview library made current for the call. The message and
  // tooltip are string ids, and the tooltip drops its "&".
  LibraryCurrent current(library());
  Value a[1] = {bitmap};
  Args args(a, 1);
  btn->LoadBitmaps(args);
  btn->cMsg = text(message);
  btn->cToolTip = withoutHotKey(text(tooltip));
  btn->Refresh(Value());
}

Value TPreview::TwoPages(const Value&) {
  auto* job = as<TPrinter>(oDevice);
  if (!lTwoPages.asLogical()) {
    // Two-page view is refused with a beep for fewer than two pages or a page at least as wide as
    // it is tall. Zoom is left first because zoom and two-page view are never on together.
    if (pageCount() < 2 || (job && job->nHorzSize().asDouble() >= job->nVertSize().asDouble())) {
      beep();
      return Value();
    }
    if (lZoom.asLogical()) Zoom(false);
    lTwoPages = true;
    setButton(oTwoPages, "One_Page2", 28, 14);
    if (auto* m = as<TMenuItem>(oMenuOnePage)) m->Enable();
    if (auto* m = as<TMenuItem>(oMenuTwoPages)) m->Disable();
    if (auto* meta = as<TMetaFile>(oMeta2)) meta->SetFile(pageFile(static_cast<int>(nPage.asInt()) + 1));
  } else {
    lTwoPages = false;
    setButton(oTwoPages, "Two_Pages2", 27, 13);
    if (auto* m = as<TMenuItem>(oMenuOnePage)) m->Disable();
    if (auto* m = as<TMenuItem>(oMenuTwoPages)) m->Enable();
  }
  if (auto* wnd = as<TWindow>(oWnd)) wnd->Refresh(Value());
  return PaintMeta();
}

// A maximum of 0 makes the range 0 to 0 and leaves the position alone. Otherwise the range runs 1
// to max with the thumb at 1: factor 3 gives 1 to 60.
void TPreview::setRange(const Value& bar, int max) {
  if (auto* scroll = as<TScrollBar>(bar)) {
    scroll->SetRange(max > 0 ? 1 : 0, max);
    if (max > 0) scroll->SetPos(1);
  }
}

Value TPreview::Zoom(const Value&) {
  auto* meta = as<TMetaFile>(oMeta1);
  auto* wnd = as<TWindow>(oWnd);
  if (!meta || !wnd) return Value();
  if (!lZoom.asLogical()) {
    // Zooming leaves two-page view. The vertical range is 20 per factor step. There is a
    // horizontal range only above factor 1, so at factor 1 only vertical scrolling moves.
    if (lTwoPages.asLogical()) TwoPages(false);
    lZoom = true;
    setButton(oZoom, "Unzoom2", 26, 12);
    if (auto* m = as<TMenuItem>(oMenuZoom)) m->Disable();
    if (auto* m = as<TMenuItem>(oMenuUnZoom)) m->Enable();
    const int factor = static_cast<int>(nZFactor.asInt());
    setRange(wnd->oVScroll, 20 * factor);
    setRange(wnd->oHScroll, factor > 1 ? 20 * factor : 0);
    meta->ZoomIn();
  } else {
    lZoom = false;
    setButton(oZoom, "Zoom2", 25, 11);
    if (auto* m = as<TMenuItem>(oMenuZoom)) m->Enable();
    if (auto* m = as<TMenuItem>(oMenuUnZoom)) m->Disable();
    setRange(wnd->oVScroll, 0);
    setRange(wnd->oHScroll, 0);
    meta->ZoomOut();
    // Unzooming resets the factor to 1, in the combo box and the menu too.
    nZFactor = 1;
    if (auto* combo = as<TComboBox>(oFactor)) combo->Set(Value("1"));
    SetFactor(1);
  }
  return PaintMeta();
}

// Direction 0 takes the thumb position, 1 goes back and 2 forward, by 1 or, for a page, by a tenth
// of the range. The offset is one unit (extent / range maximum) per position past 1, given as
// tenths of the extent. With a vertical resolution of 6000 and range 1 to 20, the unit is 300:
// moving from 1 to 2 gives 300 / 6000 * 10 = 0.5.
void TPreview::scroll(bool vertical, int dir, bool page, const Value& pos) {
  auto* bar = barOf(oWnd, vertical);
  auto* meta = as<TMetaFile>(oMeta1);
  auto* job = as<TPrinter>(oDevice);
  if (!bar || !meta || !job) return;
  const Value range = bar->GetRange();
  const int64_t low = native::itemInt(range, 1), high = native::itemInt(range, 2);
  // Without a range (not zoomed) nothing scrolls.
  if (high <= 0) return;
  int64_t at = bar->GetPos().asInt();
  // A bar already at its end in the direction asked stays put.
  if ((dir == 1 && at <= low) || (dir == 2 && at >= high)) return;
  const double extent = (vertical ? job->nVertRes() : job->nHorzRes()).asDouble();
  const int64_t unit = static_cast<int64_t>(extent / high);
  int64_t step = 0;
  if (dir == 0) {
    bar->SetPos(pos);
    at = pos.asInt();
  } else {
    // Integer division: a range of 20 pages by 2, one of 9 by 0.
    step = page ? high / 10 : 1;
    if (dir == 1) step = -step;
  }
  const int64_t next = std::clamp(at + step, low, high);
  if (dir != 0) bar->SetPos(next);
  const double offset = std::clamp<double>(static_cast<double>(unit * (next - 1)), 0, extent);
  const Value origin = pixels(offset / extent * 10);
  vertical ? meta->SetOrg(Value(), origin) : meta->SetOrg(origin, Value());
  meta->Refresh(false);
}

Value TPreview::VScroll(const Value& nDir, const Value& lPage, const Value& nPos) {
  scroll(true, static_cast<int>(nDir.asInt()), lPage.asLogical(), nPos);
  return Value();
}

Value TPreview::HScroll(const Value& nDir, const Value& lPage, const Value& nPos) {
  scroll(false, static_cast<int>(nDir.asInt()), lPage.asLogical(), nPos);
  return Value();
}

// A double click on the first page toggles the zoom; the click position is not used.
Value TPreview::SetOrg1(const Value&, const Value&) { return Zoom(false); }

Value TPreview::SetOrg2(const Value&, const Value&) {
  auto* meta = as<TMetaFile>(oMeta2);
  // A second page showing no file ignores the click.
  if (!meta || meta->cCaption.asString().empty()) return Value();
  if (lZoom.asLogical()) return Zoom(false);
  // The page is advanced before leaving two-page view and showing, so the first page control loads
  // the page clicked and is then zoomed.
  nPage = nPage.asInt() + 1;
  if (lTwoPages.asLogical()) TwoPages(false);
  showPage();
  return Zoom(false);
}

Value TPreview::CheckKey(const Value& nKey) {
  const int64_t key = nKey.asInt();
  // Unzoomed, Home, End, Page Up and Page Down turn pages. Zoomed, the arrows and Page Up and Down
  // scroll.
  if (!lZoom.asLogical()) {
    switch (key) {
      case VK_HOME: return TopPage();
      case VK_END: return BottomPage();
      case VK_PRIOR: return PrevPage();
      case VK_NEXT: return NextPage();
      default: return Value();
    }
  }
  auto* hBar = barOf(oWnd, false);
  const bool sideways = hBar && native::itemInt(hBar->GetRange(), 2) > 0;
  switch (key) {
    case VK_UP: return VScroll(1, false, Value());
    case VK_DOWN: return VScroll(2, false, Value());
    case VK_PRIOR: return VScroll(1, true, Value());
    case VK_NEXT: return VScroll(2, true, Value());
    case VK_LEFT: return HScroll(1, false, Value());
    // Right scrolls only when there is a horizontal range. Left reaches HScroll, which does
    // nothing without one.
    case VK_RIGHT: return sideways ? HScroll(2, false, Value()) : Value();
    case VK_HOME:
    case VK_END: {
      const bool end = key == VK_END;
      for (bool vertical : {true, false})
        if (auto* bar = barOf(oWnd, vertical)) {
          const Value range = bar->GetRange();
          bar->SetPos(end ? native::item(range, 2) : native::item(range, 1));
        }
      // End shows the page from 0.8 of its width and height on, an
      // offset given in the origin's tenths as scrolling gives it.
      if (auto* meta = as<TMetaFile>(oMeta1)) {
        const Value origin = end ? Value(8) : Value(0);
        meta->SetOrg(origin, origin);
        meta->Refresh(false);
      }
      return Value();
    }
    default: return Value();
  }
}

Value TPreview::CheckMouseWheel(const Value& nKeys, const Value& nDelta, const Value&, const Value&) {
  const bool middle = (nKeys.asInt() & MK_MBUTTON) != 0, away = nDelta.asDouble() > 0;
  if (!lZoom.asLogical()) {
    // Wheel away from the user goes back and toward goes forward. The middle button held makes
    // that the first or last page. Zoomed, it makes a page step of the scroll instead of a line.
    if (middle) return away ? TopPage() : BottomPage();
    return away ? PrevPage() : NextPage();
  }
  return VScroll(away ? 1 : 2, middle, Value());
}

Value TPreview::SetFactor(const Value& nFactor) {
  // Nil keeps the current factor, and others are clamped to 1 to 9.
  if (!nFactor.isNil()) nZFactor = std::clamp<int64_t>(nFactor.asInt(), 1, 9);
  const int factor = static_cast<int>(nZFactor.asInt());
  if (const ArrayData* items = aFactor.asArray())
    for (size_t i = 0; i < items->items.size(); ++i)
      if (auto* item = as<TMenuItem>(items->items[i])) item->SetCheck(static_cast<int>(i) + 1 == factor);
  auto* meta = as<TMetaFile>(oMeta1);
  // The page control gets the factor and twice it: 3 gives 3 and 6.
  if (meta) meta->SetZoomFactor(factor, 2 * factor);
  if (lZoom.asLogical())
    if (auto* wnd = as<TWindow>(oWnd)) {
      // Zoomed, the ranges follow the new factor and the thumbs go back to 1.
      setRange(wnd->oVScroll, 20 * factor);
      setRange(wnd->oHScroll, factor > 1 ? 20 * factor : 0);
    }
  if (meta) meta->SetFocus();
  return Value();
}

Value TPreview::PaintMeta() {
  auto* wnd = as<TWindow>(oWnd);
  auto* meta1 = as<TMetaFile>(oMeta1);
  auto* meta2 = as<TMetaFile>(oMeta2);
  auto* job = as<TPrinter>(oDevice);
  // Nothing is laid out without the window, both page controls and the job, or while the window is
  // minimised.
  if (!wnd || !meta1 || !meta2 || !job || IsIconic(windowOf(oWnd))) return Value();
  const SIZE size = clientSize(oWnd);
  const bool zoomed = lZoom.asLogical(), landscape = job->nHorzSize().asDouble() >= job->nVertSize().asDouble();
  const double bottomSpace = largeFonts() ? 100 : 80;
  // Showing and maximising the window lay the pages out several times with
  // the same result: a page is moved, and it and the window (which carries
  // the pages' shadows) repainted, only when the layout changes.
  bool changed = false;
  // Coordinates are floored. A visible page whose place and size in its parent are already these
  // is left alone.
  auto move = [&changed](TMetaFile* m, double top, double left, double bottom, double right) {
    const int y = static_cast<int>(std::floor(top)), x = static_cast<int>(std::floor(left));
    const int w = static_cast<int>(std::floor(right - left)), h = static_cast<int>(std::floor(bottom - top));
    const HWND page = windowOf(Value(m));
    const RECT now = native::parentRect(page);
    if (IsWindowVisible(page) && now.left == x && now.top == y && now.right - now.left == w &&
        now.bottom - now.top == h)
      return;
    m->Move(y, x, w, h, true);
    changed = true;
  };
  if (!lTwoPages.asLogical()) {
    // One page is centred. Zoomed, its half width is 0.47 of the client width less 20 for the
    // scroll bar. Otherwise it is 0.8 (landscape) or 0.4 (portrait) of the height below 40. A 1000
    // by 800 client, portrait, small fonts: H = 710, half = 670 * 0.4 = 268, so the page spans 232
    // to 768 across and 40 to 710 down.
    const double f = zoomed ? 0.47 : (landscape ? 0.8 : 0.4);
    const double W = size.cx - (zoomed ? 20 : 0);
    // The 20 kept for a horizontal bar applies only when zoomed above factor 1, when that bar has
    // a range.
    const double H = size.cy - ((zoomed && nZFactor.asInt() > 1) ? 20 : 0) - 10 - bottomSpace;
    const double half = zoomed ? W * f : (H - 40) * f;
    move(meta1, 40, std::max(W / 2 - half, 10.0), H, std::min(W / 2 + half, W - 20));
    if (IsWindowVisible(windowOf(oMeta2))) {
      meta2->Hide();
      changed = true;
    }
  } else {
    const double W = size.cx, H = size.cy - 10 - bottomSpace;
    // Two pages are centred on a quarter and three quarters of the width, with half a page width
    // of (H - 40) * 0.4 or a quarter of W - 60, whichever is less. At 1000 by 800 that is 235, so
    // the pages span 15 to 485 and 515 to 985.
    const double half = std::min((H - 40) * 0.4, (W - 60) / 4);
    move(meta1, 40, W / 4 - half, H, W / 4 + half);
    move(meta2, 40, W / 4 + W / 2 - half, H, W / 4 + W / 2 + half);
    // In two-page view the second page is reloaded, shown and refreshed on every layout, changed
    // or not.
    meta2->SetFile(pageFile(static_cast<int>(nPage.asInt()) + 1));
    meta2->Show();
    meta2->Refresh(Value());
  }
  if (changed) {
    meta1->Refresh(Value());
    wnd->Refresh(Value());
  }
  meta1->SetFocus();
  return Value();
}

Value TPreview::PrintPage() {
  const int count = pageCount();
  // One page or none prints at once, as option 1 over pages 1 to 1, with no dialog.
  if (count <= 1) return PrintPrv(Value(), 1, 1, 1);
  HINSTANCE lib = library();
  LibraryCurrent current(lib);
  // The preview is held while the dialog runs. The choice and the range live in shared values that
  // the dialog's blocks keep, since the blocks may outlive this call.
  Ref<TPreview> keep(this);
  auto choice = std::make_shared<Value>(1), from = std::make_shared<Value>(1),
       to = std::make_shared<Value>(static_cast<int64_t>(count));
  // A get/set block over a shared value: an argument stores it, and every call answers the current
  // value.
  auto varBlock = [](std::shared_ptr<Value> v) {
    return block([v](Args& a) {
      if (a.count() > 0) *v = a[1];
      return *v;
    });
  };
  Value dlg = make<TDialog>();
  {
    Value a[7] = {Value(), Value(), Value(), Value(), Value(), "PRINT", native::handleValue(lib)};
    Args args(a, 7);
    as<TDialog>(dlg)->New(args);
  }
  Value radios = make<TRadMenu>();
  Value fromGet = make<TGet>(), toGet = make<TGet>();
  auto rangeOn = [choice]() { return choice->asInt() == 3; };
  {
    // Radio buttons 103 to 105 set the choice to 1, 2 or 3. Their change block enables the two
    // page fields only for choice 3, a range.
    Value a[5] = {varBlock(choice), dlg, Value(), Value::array({103, 104, 105}),
                  block(holding(fromGet, toGet), [rangeOn](Args&, const Value& first, const Value& last) {
                    for (const Value& g : {first, last})
                      if (auto* get = as<TGet>(g)) rangeOn() ? get->Enable() : get->Disable();
                    return Value();
                  })};
    Args args(a, 5);
    as<TRadMenu>(radios)->Redefine(args);
  }
  auto badRange = [count, from, to]() {
    const int64_t f = from->asInt(), t = to->asInt();
    // A range is bad unless 1 <= from <= to <= count: with 5 pages, from 4 to 3 is refused.
    return f < 1 || f > count || t < f || t > count;
  };
  auto defineGet = [&](Value get, int id, std::shared_ptr<Value> var, bool isFrom) {
    Value a[6] = {id, varBlock(var), dlg, Value(), "@K 99999",
                  block([count, from, to, isFrom](Args&) {
                    const int64_t f = from->asInt(), t = to->asInt();
                    const bool ok = isFrom ? (f >= 1 && f <= count) : (t >= f && t <= count);
                    if (!ok) fn::MSGBEEP();
                    return Value(ok);
                  })};
    Args args(a, 6);
    as<TGet>(get)->ReDefine(args);
    // The fields take input only while the range choice is on.
    as<TGet>(get)->bWhen = block([rangeOn](Args&) { return Value(rangeOn()); });
  };
  defineGet(fromGet, 106, from, true);
  defineGet(toGet, 107, to, false);
  Value print = make<TButton>(), close = make<TButton>();
  {
    Value a[2] = {101, block(holding(dlg, Value(this)),
                             [choice, from, to, badRange](Args&, const Value& dlg, const Value& shown) {
                               // Print button 101 beeps at a bad range and keeps the dialog.
                               // Otherwise it prints the choice: 2 the page shown, 3 the range, 1
                               // all pages.
                               if (choice->asInt() == 3 && badRange()) {
                                 fn::MSGBEEP();
                                 return Value();
                               }
                               return as<TPreview>(shown)->PrintPrv(dlg, *choice, *from, *to);
                             })};
    Value b[3] = {a[0], a[1], dlg};
    Args args(b, 3);
    as<TButton>(print)->ReDefine(args);
  }
  {
    Value b[3] = {102, block(holding(dlg), [](Args&, const Value& dlg) {
                    if (auto* d = as<TDialog>(dlg)) d->End();
                    return Value();
                  }),
                  dlg};
    Args args(b, 3);
    as<TButton>(close)->ReDefine(args);
  }
  {
    // The dialog starts with both fields disabled, since the choice starts at 1.
    Value a[7] = {Value(), Value(), Value(), true, Value(), true,
                  block(holding(fromGet, toGet), [](Args&, const Value& first, const Value& last) {
                    for (const Value& g : {first, last})
                      if (auto* get = as<TGet>(g)) get->Disable();
                    return Value();
                  })};
    Args args(a, 7);
    as<TDialog>(dlg)->Activate(args);
  }
  return Value();
}

Value TPreview::PrintPrv(const Value& oDlg, const Value& nOption, const Value& nFrom, const Value& nTo) {
  auto* job = as<TPrinter>(oDevice);
  if (!job) return Value();
  native::SetWaitCursor();
  HDC dc = handleOf<HDC>(job->hDC);
  // A document the printer refuses is said; the dialog stays.
  if (!job->startDocument()) {
    native::SetArrowCursor();
    return Value();
  }
  // Each file becomes one printed page, drawn only when its metafile loads, so a file that fails
  // to load still ends its page.
  auto play = [&](const std::string& file) {
    StartPage(dc);
    const Value emf = fn::GETENHMETAFILE(file);
    if (emf.asInt() != 0) {
      fn::PLAYENHMETAFILE(job->hDC, emf, Value(), true);
      DeleteEnhMetaFile(handleOf<HENHMETAFILE>(emf));
    }
    EndPage(dc);
  };
  const int option = static_cast<int>(nOption.asInt());
  if (option == 2) {
    if (auto* meta = as<TMetaFile>(oMeta1)) play(meta->cCaption.asString());
  } else {
    // A range is clamped to 1 to the page count; any option other than 2 or 3 prints every page.
    const int first = option == 3 ? static_cast<int>(nFrom.asInt()) : 1;
    const int last = option == 3 ? static_cast<int>(nTo.asInt()) : pageCount();
    for (int page = std::max(first, 1); page <= std::min(last, pageCount()); ++page) play(pageFile(page));
  }
  EndDoc(dc);
  native::SetArrowCursor();
  // The dialog is ended after printing when there is one; the single-page path passes nil.
  if (auto* dlg = as<TDialog>(oDlg)) dlg->End();
  return Value();
}

}  // namespace xb

using namespace xb;

XB_FUNC(RPREVIEW) {
  // The first argument is the device. Activate returns only after the window has gone for a modal
  // job, and the preview is answered.
  Ref<TPreview> preview = make<TPreview>();
  preview->New(args[1]);
  preview->Activate();
  return Value(preview.get());
}
