/*
 * Shows a picture, loaded from a resource name, a file, the clipboard or an in-memory string, in a
 * child control that can scroll it with its own bars. The bitmap and palette handles live in
 * hBitmap and hPalette; takePair swaps in a new pair and frees the old one, and Destroy frees the
 * last. Scrolling keeps nX as the vertical offset and nY as the horizontal one, both zero or
 * negative. Each scroll step repaints and moves the child controls by the same change so they stay
 * on the picture. ScrollAdjust recomputes the bar ranges whenever the picture or the control size
 * changes.
 */
#include "source/classes/bitmap.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "native/bitmappair.h"
#include "native/brush.h"
#include "native/commdlg.h"
#include "native/dib.h"
#include "native/geometry.h"
#include "native/libmessages.h"
#include "native/memdc.h"
#include "native/native.h"
#include "native/painters.h"
#include "native/themes.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/clipboard.h"
#include "source/classes/members.h"
#include "source/classes/msgbar.h"
#include "source/classes/rect.h"
#include "source/classes/scrollbar.h"
#include "source/classes/splitter.h"

namespace xb {

// One array shared by every instance, registered below as class data.
Value TBitmap::aProperties =
    Value::array({"cBmpFile", "lStretch", "nTop", "nLeft", "nWidth", "nHeight", "nZoom"});

// Several members are reached from scripts under other names: CenterPicture as Center, LoadPicture
// as LoadImage, PicHeight and PicWidth as nHeight and nWidth. So a script asking for nHeight gets
// the zoomed picture size, not the control's.
XB_CLASS(TBitmap, TControl) {
  c.classdata("aProperties", &TBitmap::aProperties)
      .data("nX", &TBitmap::nX)
      .data("nY", &TBitmap::nY)
      .data("nOldX", &TBitmap::nOldX)
      .data("nOldY", &TBitmap::nOldY)
      .data("hBitmap", &TBitmap::hBitmap)
      .data("hPalette", &TBitmap::hPalette)
      .data("cBmpFile", &TBitmap::cBmpFile)
      .data("cResName", &TBitmap::cResName)
      .data("lScroll", &TBitmap::lScroll)
      .data("lStretch", &TBitmap::lStretch)
      .data("aHotAreas", &TBitmap::aHotAreas)
      .data("nVStep", &TBitmap::nVStep)
      .data("nHStep", &TBitmap::nHStep)
      .data("nZoom", &TBitmap::nZoom)
      .overrides<&TBitmap::New>("New")
      .method<&TBitmap::Define>("Define")
      .replaces<&TBitmap::ReDefine>("ReDefine")
      .method<&TBitmap::AdjControls>("AdjControls")
      .replaces<&TBitmap::CenterPicture>("Center")
      .method<&TBitmap::CopyToClipboard>("CopyToClipboard")
      .overrides<&TBitmap::Destroy>("Destroy")
      .overrides<&TBitmap::EraseBkGnd>("EraseBkGnd")
      .method<&TBitmap::Zoom>("Zoom")
      .overrides<&TBitmap::Command>("Command")
      .overrides<&TBitmap::Default>("Default")
      .overrides<&TBitmap::GotFocus>("GotFocus")
      .overrides<&TBitmap::Inspect>("Inspect")
      .overrides<&TBitmap::KeyDown>("KeyDown")
      .overrides<&TBitmap::End>("End")
      .overrides<&TBitmap::HandleEvent>("HandleEvent")
      .method<&TBitmap::PageUp>("PageUp")
      .method<&TBitmap::PageDown>("PageDown")
      .method<&TBitmap::PageLeft>("PageLeft")
      .method<&TBitmap::PageRight>("PageRight")
      .overrides<&TBitmap::Paint>("Paint")
      .method<&TBitmap::LoadFromClipboard>("LoadFromClipboard")
      .method<&TBitmap::LoadFromString>("LoadFromString")
      .method<&TBitmap::LoadPicture>("LoadImage")
      .method<&TBitmap::ReLoad>("ReLoad")
      .overrides<&TBitmap::ReSize>("ReSize")
      .method<&TBitmap::SetBMP>("SetBMP")
      .method<&TBitmap::SetFore>("SetFore")
      .method<&TBitmap::LoadBMP>("LoadBMP")
      .method<&TBitmap::ScrollAdjust>("ScrollAdjust")
      .overrides<&TBitmap::Initiate>("Initiate")
      .replaces<&TBitmap::PicHeight>("nHeight")
      .replaces<&TBitmap::PicWidth>("nWidth")
      .method<&TBitmap::ScrollUp>("ScrollUp")
      .method<&TBitmap::ScrollLeft>("ScrollLeft")
      .method<&TBitmap::ScrollDown>("ScrollDown")
      .method<&TBitmap::ScrollRight>("ScrollRight")
      .method<&TBitmap::nXExtra>("nXExtra")
      .method<&TBitmap::nYExtra>("nYExtra")
      .overrides<&TBitmap::VScroll>("VScroll")
      .overrides<&TBitmap::HScroll>("HScroll");
}

namespace {

// False for an empty name, a missing path or a directory.
bool fileExists(const std::string& file) {
  if (file.empty()) return false;
  const DWORD attributes = GetFileAttributesA(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A non-string value, nil included, is trimmed as an empty string.
std::string trimmed(const Value& text) { return fn::ALLTRIM(text.isString() ? text : Value("")).asString(); }

// A bar counts only while its range is non-empty; ScrollAdjust sets the range to 0..0 when a
// direction needs no scrolling.
bool barHasRange(const Value& bar) {
  auto* scroll = as<TScrollBar>(bar);
  return scroll && scroll->nMax.asInt() != 0;
}


// Null when the value is not a window object.
HWND windowHandle(const Value& wnd) {
  auto* window = as<TWindow>(wnd);
  return window ? hwndOf(window->hWnd) : nullptr;
}

}  // namespace

// Both go through PicHeight and PicWidth, so zoom and design-mode sizing apply.
int TBitmap::picHeight() { return intOf(PicHeight()); }
int TBitmap::picWidth() { return intOf(PicWidth()); }

int64_t TBitmap::heightByName() { return PicHeight().asInt(); }

int64_t TBitmap::widthByName() { return PicWidth().asInt(); }

// Calls TWindow's own nHeight to get the control's height, since nHeight on this class is mapped
// to the picture's height.
int TBitmap::ctlHeight() {
  Args none;
  return intOf(TWindow::nHeight(none));
}

int TBitmap::ctlWidth() {
  Args none;
  return intOf(TWindow::nWidth(none));
}

// A bar reduces the visible area only while it has a range. For example, a 200-pixel control with
// a 17-pixel horizontal bar shows 183 rows.
int TBitmap::hBarHeight() { return barHasRange(oHScroll) ? GetSystemMetrics(SM_CYHSCROLL) : 0; }
int TBitmap::vBarWidth() { return barHasRange(oVScroll) ? GetSystemMetrics(SM_CXVSCROLL) : 0; }
int TBitmap::visibleHeight() { return ctlHeight() - hBarHeight(); }
int TBitmap::visibleWidth() { return ctlWidth() - vBarWidth(); }

// A picture taken in place of another frees the other's bitmap and palette.
void TBitmap::takePair(const Value& pair) {
  // The current bitmap is freed before the new handles overwrite it.
  if (hBitmap.asInt() != 0) fn::PALBMPFREE(hBitmap, hPalette);
  // The old palette is deleted only when it is not the incoming pair's own palette, so a shared
  // palette survives being taken again.
  if (hPalette.asInt() != 0 && hPalette.asInt() != elementAt(pair, 1).asInt()) fn::DELETEOBJECT(hPalette);
  hBitmap = elementAt(pair, 0);
  hPalette = elementAt(pair, 1);
  // Registers the new pair with this control's window.
  fn::PALBMPNEW(hWnd, hBitmap, hPalette);
}

Value TBitmap::New(Args& a) {
  // Arguments by position: 1 and 2 give the row and column, 3 and 4 the size, 5 the resource name,
  // 6 the file, 8 the parent, and 17 selects pixel units.
  const Value wnd = argOr(a, 8, defaultWindow());
  const bool noBorder = flagOr(a, 7, false), pixel = flagOr(a, 17, false), design = flagOr(a, 19, false);
  const bool scroll = flagOr(a, 11, false);
  oWnd = wnd;
  nZoom = 1;
  hBitmap = 0;
  hPalette = 0;
  lStretch = flagOr(a, 12, false);
  // Loaded before sizing, because the default size below reads the picture's dimensions.
  LoadPicture(a[5], a[6]);

  Value width = a[3], height = a[4];
  // When a picture is named, a missing size is the picture's, capped at the parent's size. For
  // example, a 640-wide picture in a 400-wide window gets width 400. Without a picture the size is
  // 100 by 100.
  if (isPictureName(a[5]) || isPictureName(a[6])) {
    if (width.isNil()) width = std::min<int64_t>(PicWidth().asInt(), widthOf(wnd));
    if (height.isNil()) height = std::min<int64_t>(PicHeight().asInt(), heightOf(wnd));
  } else {
    if (width.isNil()) width = 100;
    if (height.isNil()) height = 100;
  }
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());

  nX = 0;
  nY = 0;
  int64_t own = 0;
  // A border is added unless argument 7 asks for none; argument 11 adds both scroll bars.
  if (!noBorder) own |= WS_BORDER;
  if (scroll) own |= WS_VSCROLL | WS_HSCROLL;
  nStyle = Value(styleWith(own, design));

  nId = GetNewId();
  lCaptured = false;
  // In design mode lDrag makes PicHeight and PicWidth report the control's size.
  lDrag = design;
  bLClicked = a[9];
  bRClicked = a[10];
  lScroll = scroll;
  aHotAreas = Value::array(size_t{0});
  nVStep = 1;
  nHStep = 1;
  lUpdate = flagOr(a, 15, false);
  bWhen = a[16];
  bValid = a[18];
  lTransparent = false;
  SetColor(sysColor(COLOR_WINDOWTEXT), sysColor(COLOR_BTNFACE), Value());
  if (!a.isNil(6)) cBmpFile = a[6];
  oCursor = a[13];

  // The class redraws the whole control when it is resized in either direction.
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  // Visible once its window is made.
  lVisible = false;
  return createControl(wnd, design);
}

void TBitmap::windowMade() {
  // Default needs a real window handle to create the scroll bars and register the palette, so it
  // runs only after the window exists.
  Default();
  lVisible = true;
}

// Loads a picture without making a window. hWnd is cleared, and a file is read through a device
// context borrowed from the parent window. A resource name wins over a file. When neither loads,
// the object is returned with its handles unchanged.
Value TBitmap::Define(const Value& cResNameArg, const Value& cBmpFileArg, const Value& oWndArg) {
  Value self(this);
  const Value wnd = oWndArg.isNil() ? defaultWindow() : oWndArg;
  hWnd = 0;
  Value pair;
  if (isPictureName(cResNameArg)) {
    pair = fn::PALBMPLOAD(cResNameArg);
  } else if (const std::string file = trimmed(cBmpFileArg); fileExists(file)) {
    cBmpFile = file;
    HWND lender = windowHandle(wnd);
    HDC dc = ::GetDC(lender);
    pair = fn::PALBMPREAD(native::handleValue(dc), file);
    ::ReleaseDC(lender, dc);
  }
  if (pair.isArray()) {
    hBitmap = elementAt(pair, 0);
    hPalette = elementAt(pair, 1);
    // Registered with no window; Default registers the pair again once hWnd exists.
    fn::PALBMPNEW(0, hBitmap, hPalette);
  }
  return self;
}

// Binds to a control already in a dialog resource, with a[1] its id. It sets the same state as New
// but no size or style. Here the transparent flag comes from argument 14.
Value TBitmap::ReDefine(Args& a) {
  const Value wnd = argOr(a, 4, defaultWindow());
  oWnd = wnd;
  nZoom = 1;
  lStretch = flagOr(a, 8, false);
  LoadPicture(a[2], a[3]);
  nX = 0;
  nY = 0;
  bLClicked = a[5];
  bRClicked = a[6];
  lScroll = flagOr(a, 7, false);
  oCursor = a[9];
  lUpdate = flagOr(a, 11, false);
  bWhen = a[12];
  bValid = a[13];
  lTransparent = flagOr(a, 14, false);
  aHotAreas = Value::array(size_t{0});
  SetColor(sysColor(COLOR_WINDOWTEXT), sysColor(COLOR_BTNFACE), Value());
  return Redefine(a[1], wnd);
}

// Each child control moved by dy down and dx right, in order or from the
// last one.
void TBitmap::moveChildren(int dy, int dx, bool reverse) {
  const Value list = aControls;
  const ArrayData* controls = list.asArray();
  if (!controls || (dy == 0 && dx == 0)) return;
  std::vector<Value> children = controls->items;
  if (reverse) std::reverse(children.begin(), children.end());
  for (const Value& child : children) {
    auto* control = as<TWindow>(child);
    HWND h = control ? hwndOf(control->hWnd) : nullptr;
    if (!h) continue;
    const RECT r = native::parentRect(h);
    SetWindowPos(h, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    control->CoorsUpdate();
  }
}

// Moves the children vertically by the change in nX. For example, nOldX 0 and nX -20 moves every
// child 20 pixels up. Horizontal moves are made by the paging and scrolling methods themselves.
Value TBitmap::AdjControls(const Value& lReverse) {
  if (nOldX.asInt() != nX.asInt()) moveChildren(intOf(nX) - intOf(nOldX), 0, lReverse.asLogical());
  return Value();
}

// Centres the control in its parent's client area, clamped to 0 when the picture is larger. For
// example, a 400-pixel-wide client and a 300-pixel-wide picture give left 50 and right 349, since
// the rectangle's far edge is inclusive.
Value TBitmap::CenterPicture() {
  RECT client{};
  GetClientRect(GetParent(hwndOf(hWnd)), &client);
  const int h = picHeight(), w = picWidth();
  const int top = std::max(0, static_cast<int>((client.bottom - h) / 2));
  const int left = std::max(0, static_cast<int>((client.right - w) / 2));
  return SetCoors(create<TRect>(top, left, top + h - 1, left + w - 1));
}

// Puts this control's bitmap on the clipboard through a clipboard object opened for it.
Value TBitmap::CopyToClipboard() {
  Value self(this);
  Ref<TClipBoard> clipboard = make<TClipBoard>();
  clipboard->New(2, self);
  return clipboard->SetBitmap(self);
}

Value TBitmap::Destroy() {
  // The pair goes with its palette, and out of the palette manager, whose
  // entry would otherwise keep a palette that is gone.
  if (!native::PalBmpRelease(handleOf<HBITMAP>(hBitmap))) {
    // Reached only when PalBmpRelease returns false; the bitmap and palette are then freed here.
    fn::PALBMPFREE(hBitmap, hPalette);
    if (hPalette.asInt() != 0) fn::DELETEOBJECT(hPalette);
  }
  hBitmap = 0;
  hPalette = 0;
  // The control's own scroll bars are destroyed and the references cleared, so ScrollAdjust and
  // the scroll methods find no bar afterwards.
  for (Value* bar : {&oVScroll, &oHScroll}) {
    if (TScrollBar* scroll = as<TScrollBar>(*bar)) scroll->Destroy();
    *bar = Value();
  }
  // An object made by Define has no window, so only its handles are freed.
  return hWnd.asInt() ? TControl::Destroy() : Value();
}

Value TBitmap::EraseBkGnd(const Value& hDCArg) {
  // A user block takes precedence. With a picture loaded, returning 1 skips erasing and leaves the
  // background to Paint. Otherwise the control's brush fills the client area, and with no brush
  // nil is returned.
  if (bEraseBkGnd.isBlock()) return eval(bEraseBkGnd, hDCArg);
  if (hBitmap.asInt() != 0) return Value(1);
  if (auto* brush = as<TBrush>(oBrush)) {
    RECT r{};
    GetClientRect(hwndOf(hWnd), &r);
    FillRect(handleOf<HDC>(hDCArg), &r, handleOf<HBRUSH>(brush->hBrush));
    return Value(1);
  }
  return Value();
}

Value TBitmap::Zoom(const Value& nNewZoom) {
  // Nil only reads the zoom. A new value does not re-run ScrollAdjust or repaint.
  if (!nNewZoom.isNil()) nZoom = nNewZoom;
  return nZoom;
}

// A child placed on the picture gets its click: the library's click
// message to the window that sent the command.
Value TBitmap::Command(const Value&, const Value& nLParam) {
  SendMessageA(handleOf(nLParam), native::WM_QX_CLICK, 0, 0);
  return Value(0);
}

Value TBitmap::Default() {
  // A nil lScroll is settled once from whether the window itself has scroll bars.
  if (lScroll.isNil()) lScroll = fn::WNDHASSCROLLS(hWnd);
  if (lScroll.asLogical()) {
    // true asks for the vertical bar, false for the horizontal one.
    oVScroll = ownBar(true);
    oHScroll = ownBar(false);
    ScrollAdjust();
  }
  // Registers the pair with the real window handle, which Define could not do.
  if (hBitmap.asInt() != 0) fn::PALBMPNEW(hWnd, hBitmap, hPalette);
  return Value();
}

Value TBitmap::GotFocus(const Value& hWndOld) {
  TControl::GotFocus(hWndOld);
  // Selects and realizes the picture's palette whenever the control gains focus.
  return SetFore();
}

Value TBitmap::Inspect(const Value& cProperty) {
  // Gives an editor only for cBmpFile. The block holds the control, uses the current value as the
  // file-dialog filter, loads the chosen file and returns its name.
  if (!cProperty.isString() || upper(cProperty.asString()) != "CBMPFILE") return Value();
  Value self(this);
  return block(holding(self), [](Args& a, const Value& self) -> Value {
    const Value current = a[1];
    const std::string filter = current.isString() && !current.asString().empty() ? current.asString() + "|*.bmp"
                                                                                  : std::string("*.bmp|*.bmp");
    const Value file = fn::CGETFILE(filter, "Select a BMP file");
    if (auto* control = as<TBitmap>(self)) control->LoadPicture(Value(), file);
    return file;
  });
}

Value TBitmap::KeyDown(const Value& nKey, const Value& nFlags) {
  // The keys are inverted against the method names: Up calls ScrollDown, which moves nX toward 0
  // and so toward the picture's top. Other keys, and every key without lScroll, go to the base
  // class.
  if (lScroll.asLogical()) {
    switch (nKey.asInt()) {
      case VK_UP: ScrollDown(); return Value(0);
      case VK_DOWN: ScrollUp(); return Value(0);
      case VK_PRIOR: PageUp(); return Value(0);
      case VK_NEXT: PageDown(); return Value(0);
      default: break;
    }
  }
  return TControl::KeyDown(nKey, nFlags);
}

const ControlKind& TBitmap::kind() const {
  static constexpr ControlKind kKind{
      .cellHeight = 14, .style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, .paints = true};
  return kKind;
}

Value TBitmap::End() {
  // Without a window there is nothing for the base class to end, so the handles are only freed.
  if (!hWnd.asInt()) return Destroy();
  return TControl::End();
}

Value TBitmap::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  // Hit testing goes straight to the default window procedure, skipping TControl's handling.
  if (nMsg.asInt() == WM_NCHITTEST)
    return Value(static_cast<int64_t>(DefWindowProcA(hwndOf(hWnd), WM_NCHITTEST, static_cast<WPARAM>(wParam.asInt()),
                                                     static_cast<LPARAM>(lParam.asInt()))));
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TBitmap::PageUp() {
  // Moves up one visible page less a row, stopping at 0. With 200 visible rows the step is 199: nX
  // -300 becomes -101, and nX -150 becomes 0. The bar position is the offset divided by nVStep.
  const int step = visibleHeight() - 1;
  nOldX = nX;
  nX = nX.asInt() < -step ? Value(nX.asInt() + step) : Value(0);
  Refresh(false);
  if (TScrollBar* bar = as<TScrollBar>(oVScroll)) bar->SetPos(-nX.asInt() / std::max<int64_t>(1, nVStep.asInt()));
  return AdjControls(Value());
}

Value TBitmap::PageDown() {
  const int step = visibleHeight() - 1;
  nOldX = nX;
  // The step is capped so the view stops at the picture's end. With a 1000-row picture, 200
  // visible rows and nX -700, min(199, 101) moves nX to -801.
  nX = nX.asInt() - std::min<int64_t>(step, picHeight() + nX.asInt() - step);
  Refresh(false);
  if (TScrollBar* bar = as<TScrollBar>(oVScroll)) bar->SetPos(-nX.asInt() / std::max<int64_t>(1, nVStep.asInt()));
  return AdjControls(Value());
}

// The horizontal twin of PageUp. It moves the children itself, since AdjControls handles only
// vertical moves.
Value TBitmap::PageLeft() {
  const int step = visibleWidth() - 1;
  nOldY = nY;
  nY = nY.asInt() < -step ? Value(nY.asInt() + step) : Value(0);
  Refresh(false);
  if (TScrollBar* bar = as<TScrollBar>(oHScroll)) bar->SetPos(-nY.asInt() / std::max<int64_t>(1, nHStep.asInt()));
  moveChildren(0, intOf(nY) - intOf(nOldY), false);
  return Value();
}

Value TBitmap::PageRight() {
  const int step = visibleWidth() - 1;
  nOldY = nY;
  // Capped the same way as PageDown, against the picture's width.
  nY = nY.asInt() - std::min<int64_t>(step, picWidth() + nY.asInt() - step);
  Refresh(false);
  if (TScrollBar* bar = as<TScrollBar>(oHScroll)) bar->SetPos(-nY.asInt() / std::max<int64_t>(1, nHStep.asInt()));
  moveChildren(0, intOf(nY) - intOf(nOldY), false);
  return Value();
}

Value TBitmap::Paint() {
  const Value disp = DispBegin();
  HWND h = hwndOf(hWnd);
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(h, &client);
  auto* brush = as<TBrush>(oBrush);
  const Value pattern = brush ? brush->hBitmap : Value();
  // On a themed display without a pattern brush, the parent's themed background is drawn.
  // Otherwise the parent's brush fills the client area.
  if (native::ManifestThemed() != 0 && pattern.asInt() == 0) {
    fn::DRAWPBACK(hWnd, hDC);
  } else {
    // The pattern lines up with the parent's.
    const SIZE p = bitmapSize(pattern);
    // The origin is shifted by the control's position, so the pattern lines up with the parent's.
    SetBrushOrgEx(dc, p.cx - intOf(nLeft), p.cy - intOf(nTop), nullptr);
    auto* parent = as<TWindow>(oWnd);
    if (auto* parentBrush = parent ? as<TBrush>(parent->oBrush) : nullptr)
      FillRect(dc, &client, handleOf<HBRUSH>(parentBrush->hBrush));
  }
  // A picture named by file but not yet loaded is loaded at first paint.
  if (hBitmap.asInt() == 0 && isPictureName(cBmpFile)) LoadBMP(cBmpFile);

  HBITMAP bitmap = handleOf<HBITMAP>(hBitmap);
  // Drawn only when stretched or when the zoom is positive. Stretching draws at the client size;
  // otherwise the picture is drawn at its zoomed size.
  if (bitmap && (lStretch.asLogical() || nZoom.asDouble() > 0)) {
    const bool stretch = lStretch.asLogical();
    const int width = stretch ? client.right : picWidth(), height = stretch ? client.bottom : picHeight();
    if (!lTransparent.asLogical()) {
      fn::PALBMPDRAW(hDC, nX, nY, hBitmap, hPalette, width, height, Value(), false, nClrPane);
    } else {
      COLORREF transparent = 0;
      {
        // The memory context is scoped so the bitmap is selected out again before TRANSBMP uses
        // it. The top-left pixel's colour becomes the transparent one.
        const native::MemoryDC memory(dc, bitmap);
        transparent = GetPixel(memory.get(), 0, 0);
      }
      // The whole picture is the source, whatever size it is drawn at.
      const SIZE s = bitmapSize(bitmap);
      // A white background is set only for the transparent draw, then restored.
      const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
      fn::TRANSBMP(hBitmap, s.cx, s.cy, static_cast<int64_t>(transparent), hDC, nY, nX, width, height);
      SetBkColor(dc, back);
    }
  }
  // The user's bPainted block runs after the picture, on the same device context, between
  // DispBegin and DispEnd.
  if (bPainted.isBlock()) eval(bPainted, hDC);
  DispEnd(disp);
  return Value();
}

Value TBitmap::LoadFromClipboard(const Value& oWndClip) {
  Ref<TClipBoard> clipboard = make<TClipBoard>();
  clipboard->New(2, oWndClip);
  const Value bitmap = clipboard->GetBitmap();
  // An empty clipboard leaves the current picture and returns false.
  if (bitmap.asInt() == 0) return Value(false);
  // A clipboard bitmap comes with no palette, hence the 0.
  takePair(Value::array({bitmap, 0}));
  ScrollAdjust();
  nX = 0;
  nY = 0;
  return Value(true);
}

// A malformed image leaves the current picture in place.
Value TBitmap::LoadFromString(const Value& cBmp) {
  // An empty string or a non-string loads nothing.
  if (!cBmp.isString() || cBmp.asString().empty()) return Value(false);
  HWND h = hwndOf(hWnd);
  HDC dc = ::GetDC(h);
  const Value bitmap = fn::CREATEMEMBITMAP(native::handleValue(dc), cBmp);
  ::ReleaseDC(h, dc);
  if (bitmap.asInt() == 0) return Value(false);
  takePair(Value::array({bitmap, 0}));
  return Value(true);
}

Value TBitmap::LoadPicture(const Value& cResNameArg, const Value& cBmpFileArg) {
  // Nil arguments fall back to the stored names, so a reload with no arguments reloads the current
  // picture.
  const Value resName = cResNameArg.isNil() ? cResName : cResNameArg;
  const Value bmpFile = cBmpFileArg.isNil() ? cBmpFile : cBmpFileArg;
  Value pair;
  // A resource name wins over a file. Whichever loads clears the other name, so only one source
  // stays recorded.
  if (isPictureName(resName)) {
    pair = fn::PALBMPLOAD(resName);
    cResName = resName;
    cBmpFile = Value();
  } else if (const std::string file = trimmed(bmpFile); fileExists(file)) {
    HWND h = hwndOf(hWnd);
    HDC dc = ::GetDC(h);
    pair = fn::PALBMPREAD(native::handleValue(dc), file);
    ::ReleaseDC(h, dc);
    cBmpFile = bmpFile;
    cResName = Value();
  }
  // When neither source loads, the current picture and names are kept.
  if (!pair.isArray()) return Value(false);
  takePair(pair);
  return Value(true);
}

Value TBitmap::ReLoad(const Value& cResNameArg, const Value& cBmpFileArg) {
  const Value taken = LoadPicture(cResNameArg, cBmpFileArg);
  // After a successful load on a live control, the offsets, the bar ranges and the bar positions
  // start again from the top-left before the repaint.
  if (taken.asLogical() && hWnd.asInt()) {
    nX = 0;
    nY = 0;
    nOldX = 0;
    nOldY = 0;
    ScrollAdjust();
    for (const Value& bar : {oVScroll, oHScroll})
      if (TScrollBar* scroll = as<TScrollBar>(bar)) scroll->SetPos(0);
    Refresh(Value());
  }
  return taken;
}

Value TBitmap::ReSize(const Value& nType, const Value& nWidth, const Value& nHeight) {
  // Ranges are recomputed before the base class handles the new size.
  ScrollAdjust();
  return TControl::ReSize(nType, nWidth, nHeight);
}

// Passes a nil file, so LoadPicture falls back to the stored cBmpFile when the name is not a
// resource.
Value TBitmap::SetBMP(const Value& cResNameArg) { return ReLoad(cResNameArg, Value()); }

Value TBitmap::SetFore() { return fn::SETFOREBMP(hBitmap, hPalette); }

// The path is trimmed before it is loaded.
Value TBitmap::LoadBMP(const Value& cFile) { return ReLoad("", trimmed(cFile)); }

Value TBitmap::ScrollAdjust() {
  auto* vBar = as<TScrollBar>(oVScroll);
  auto* hBar = as<TScrollBar>(oHScroll);
  // Works only with scrolling on, a picture loaded and a vertical bar present.
  if (!lScroll.asLogical() || hBitmap.asInt() == 0 || !vBar) return Value();
  const bool stretch = lStretch.asLogical();
  bool vertical = false, horizontal = false;
  // A direction needs no scrolling when the picture fits or is stretched. Its range is emptied and
  // its offset reset. The horizontal test depends on stretching only when there is a horizontal
  // bar.
  if (picHeight() <= ctlHeight() || stretch) {
    vBar->SetRange(0, 0);
    nX = 0;
  } else {
    vertical = true;
  }
  if (picWidth() <= ctlWidth() || (stretch && hBar)) {
    if (hBar) hBar->SetRange(0, 0);
    nY = 0;
  } else {
    horizontal = true;
  }
  if (vertical) {
    // When both bars show, each range also covers the other bar's thickness. For example, a
    // 1000-row picture in a 300-row control with a 17-pixel horizontal bar gives 701 + 17 = 718,
    // and with nVStep 1 a range of 0 to 718.
    const int64_t extra = nXExtra().asInt() + (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    vBar->SetRange(0, extra / std::max<int64_t>(1, nVStep.asInt()));
    if (nX.asInt() == 0) vBar->SetPos(0);
  }
  if (horizontal && hBar) {
    const int64_t extra = nYExtra().asInt() + (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    hBar->SetRange(0, extra / std::max<int64_t>(1, nHStep.asInt()));
    if (nY.asInt() == 0) hBar->SetPos(0);
  }
  return Value();
}

Value TBitmap::Initiate(const Value& hDlg) {
  // In a dialog the window already exists at this point, so Default runs directly.
  TControl::Initiate(hDlg);
  return Default();
}

Value TBitmap::PicHeight() {
  // A nil lDrag is settled to false.
  if (lDrag.isNil()) lDrag = false;
  // In design mode the control's size is reported, so the picture size follows the control.
  if (lDrag.asLogical()) return Value(ctlHeight());
  // The bitmap's size times the zoom, truncated. For example, 300 rows at zoom 1.5 give 450.
  return Value(static_cast<int64_t>(bitmapSize(hBitmap).cy * nZoom.asDouble()));
}

Value TBitmap::PicWidth() {
  if (lDrag.isNil()) lDrag = false;
  if (lDrag.asLogical()) return Value(ctlWidth());
  return Value(static_cast<int64_t>(bitmapSize(hBitmap).cx * nZoom.asDouble()));
}

Value TBitmap::ScrollUp() {
  nOldX = nX;
  if (TScrollBar* bar = as<TScrollBar>(oVScroll)) bar->GoDown();
  const int visible = visibleHeight();
  // Moves the view down by nVStep, capped by what remains below. With 1000 rows, 183 visible and
  // nX -815, only 2 rows remain, so nX becomes -817 whatever the step.
  if (picHeight() > visible && nX.asInt() > -nXExtra().asInt() - hBarHeight()) {
    nX = nX.asInt() - std::min<int64_t>(picHeight() + nX.asInt() - visible, nVStep.asInt());
    Refresh(false);
  }
  return AdjControls(Value());
}

Value TBitmap::ScrollLeft() {
  nOldY = nY;
  const int limit = visibleWidth() - 1;
  if (TScrollBar* bar = as<TScrollBar>(oHScroll)) bar->GoDown();
  // The horizontal twin, measured against visibleWidth less one. The children are moved from the
  // last one.
  if (picWidth() > limit && nY.asInt() > -nYExtra().asInt() - vBarWidth()) {
    nY = nY.asInt() - std::min<int64_t>(picWidth() + nY.asInt() - limit, nHStep.asInt());
    Refresh(false);
  }
  moveChildren(0, intOf(nY) - intOf(nOldY), true);
  return Value();
}

Value TBitmap::ScrollDown() {
  nOldX = nX;
  if (TScrollBar* bar = as<TScrollBar>(oVScroll)) bar->GoUp();
  // Moves the view up by nVStep, stopping at 0. True makes AdjControls move the children from the
  // last one.
  nX = std::min<int64_t>(nX.asInt() + nVStep.asInt(), 0);
  Refresh(false);
  return AdjControls(true);
}

Value TBitmap::ScrollRight() {
  nOldY = nY;
  const int limit = visibleWidth() - 1;
  if (TScrollBar* bar = as<TScrollBar>(oHScroll)) bar->GoUp();
  // Moves right only when the picture is wider than the visible width less one, stopping at 0.
  if (picWidth() > limit) {
    nY = std::min<int64_t>(nY.asInt() + nHStep.asInt(), 0);
    Refresh(false);
  }
  moveChildren(0, intOf(nY) - intOf(nOldY), true);
  return Value();
}

// How far the picture overhangs the control, plus one. For example, 1000 rows in a 300-row control
// give 701.
Value TBitmap::nXExtra() { return Value(static_cast<int64_t>(picHeight() - ctlHeight() + 1)); }
Value TBitmap::nYExtra() { return Value(static_cast<int64_t>(picWidth() - ctlWidth() + 1)); }

Value TBitmap::VScroll(const Value& wParam, const Value&) {
  // The scroll code is in the low word. Line and page codes reuse the key methods with the same
  // inversion. Top and bottom jump to the ends directly. Any other code, thumb tracking included,
  // returns nil.
  switch (wParam.asInt() & 0xFFFF) {
    case SB_LINEUP: ScrollDown(); return Value(0);
    case SB_LINEDOWN: ScrollUp(); return Value(0);
    case SB_PAGEUP: PageUp(); return Value(0);
    case SB_PAGEDOWN: PageDown(); return Value(0);
    case SB_TOP:
      nX = 0;
      if (TScrollBar* bar = as<TScrollBar>(oVScroll)) bar->GoTop();
      Refresh(false);
      return Value(0);
    case SB_BOTTOM:
      nX = -nXExtra().asInt();
      if (TScrollBar* bar = as<TScrollBar>(oVScroll)) bar->GoBottom();
      Refresh(false);
      return Value(0);
    default: return Value();
  }
}

Value TBitmap::HScroll(const Value& wParam, const Value&) {
  // The horizontal twin of VScroll, mapped to the left and right methods.
  switch (wParam.asInt() & 0xFFFF) {
    case SB_LINEUP: ScrollRight(); return Value(0);
    case SB_LINEDOWN: ScrollLeft(); return Value(0);
    case SB_PAGEUP: PageLeft(); return Value(0);
    case SB_PAGEDOWN: PageRight(); return Value(0);
    case SB_TOP:
      nY = 0;
      if (TScrollBar* bar = as<TScrollBar>(oHScroll)) bar->GoTop();
      Refresh(false);
      return Value(0);
    case SB_BOTTOM:
      nY = -nYExtra().asInt();
      if (TScrollBar* bar = as<TScrollBar>(oHScroll)) bar->GoBottom();
      Refresh(false);
      return Value(0);
    default: return Value();
  }
}

}  // namespace xb
