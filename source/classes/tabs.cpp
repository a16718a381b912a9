/*
 * Runs a tab strip control that docks on one side of its parent window and paints its tabs from a
 * shared set of bitmap pieces. Default measures every prompt into aSizes and CalcPos turns those
 * sizes into start positions in aLeft, counted from the first shown tab nOffset. Paint and
 * PaintTab draw from those arrays, and the two arrow buttons scroll by changing nOffset. Mouse
 * moves go through nOverPrompt to MouseHover and PaintOver for the hover look, a left click
 * selects a tab through SetOption, which runs bAction, and a right click offers a menu that moves
 * the strip to a free side through moveTo.
 */
#include "source/classes/tabs.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "native/brush.h"
#include "native/font.h"
#include "native/input.h"
#include "native/loop.h"
#include "native/native.h"
#include "native/painters.h"
#include "native/resources.h"
#include "native/tabpieces.h"
#include "runtime/block.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/multiget.h"
#include "source/function/display.h"

namespace xb {

// Registered as class data below, so every strip shares this one array.
Value TTabs::aProperties = Value::array(
    {"aPrompts", "nAlign", "nClrText", "nClrPane", "nOption", "nTop", "nLeft", "nWidth", "nHeight", "Cargo"});

// SysCommand is overloaded, so a cast picks the three-argument form to register.
XB_CLASS(TTabs, TControl) {
  c.classdata("aProperties", &TTabs::aProperties)
      .data("oBold", &TTabs::oBold)
      .data("oBtnLeft", &TTabs::oBtnLeft)
      .data("oBtnRight", &TTabs::oBtnRight)
      .data("aPrompts", &TTabs::aPrompts)
      .data("aSizes", &TTabs::aSizes)
      .data("aLeft", &TTabs::aLeft)
      .data("acBitmaps", &TTabs::acBitmaps)
      .data("ahBitmaps", &TTabs::ahBitmaps)
      .data("nOption", &TTabs::nOption)
      .data("nOffset", &TTabs::nOffset)
      .data("nOver", &TTabs::nOver)
      .data("bAction", &TTabs::bAction)
      .data("nOrientation", &TTabs::nOrientation)
      .overrides<&TTabs::New>("New")
      .replaces<&TTabs::ReDefine>("ReDefine")
      .overrides<&TTabs::End>("End")
      .overrides<&TTabs::EraseBkGnd>("EraseBkGnd")
      .overrides<&TTabs::Destroy>("Destroy")
      .overrides<&TTabs::Paint>("Paint")
      .method<&TTabs::PaintTab>("PaintTab")
      .method<&TTabs::PaintOver>("PaintOver")
      .method<&TTabs::MouseHover>("MouseHover")
      .overrides<&TTabs::Initiate>("Initiate")
      .overrides<&TTabs::LButtonDown>("LButtonDown")
      .overrides<&TTabs::RButtonDown>("RButtonDown")
      .method<&TTabs::nOverPrompt>("nOverPrompt")
      .overrides<&TTabs::Default>("Default")
      .method<&TTabs::CalcPos>("CalcPos")
      .method<&TTabs::AddItem>("AddItem")
      .method<&TTabs::DelItem>("DelItem")
      .method<&TTabs::SetOption>("SetOption")
      .method<&TTabs::SetTabs>("SetTabs")
      .overrides<&TTabs::Inspect>("Inspect")
      .method<&TTabs::EditPrompts>("EditPrompts")
      .method<&TTabs::GetHotPos>("GetHotPos")
      .overrides<static_cast<Value (TTabs::*)(const Value&, const Value&, const Value&)>(&TTabs::SysCommand)>(
          "SysCommand")
      .overrides<&TTabs::HandleEvent>("HandleEvent")
      .method<&TTabs::MouseLeave>("MouseLeave")
      .overrides<&TTabs::MouseMove>("MouseMove")
      .overrides<&TTabs::GoTop>("GoTop")
      .method<&TTabs::GoLeft>("GoLeft")
      .method<&TTabs::GoBottom>("GoBottom")
      .method<&TTabs::GoRight>("GoRight");
}

namespace {

constexpr COLORREF kTextColour = RGB(57, 66, 177);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Paint sets the strip's width (vertical) or height (horizontal) to this value whenever its side
// changes, and moveTo uses it the same way.
constexpr int kThickness = 17;  // of a strip across its length
// Paint, PaintTab and nOverPrompt keep this many pixels at the end of the strip free; tabs are
// clipped or ignored there.
constexpr int kRoom = 40;       // kept free for the scroll buttons

// The values 1 to 4 index kSideSlot below, whose entry 0 stands for no side.
enum Orientation { kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

// The parent's DATA that holds a strip docked on each side, by orientation.
constexpr Value TWindow::*kSideSlot[] = {nullptr, &TWindow::oTop, &TWindow::oBottom, &TWindow::oLeft,
                                         &TWindow::oRight};

// Used by New, ReDefine and SetTabs when no prompt array is given.
Value defaultPrompts() { return Value::array({"&One", "&Two", "T&hree"}); }

// Turns a non-array into an empty array in place, so callers can index or push without checking.
std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

// A prompt as it shows: without its "&".
std::string shownText(const Value& prompt) {
  // Used when measuring, so the "&" that marks a hot key takes no width.
  std::string text = prompt.asString();
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

// The regular font is used for tabs and the bold one for the current tab; Default measures with
// the bold one.
Value verdana(bool bold) { return create<TFont>("Verdana", 0, -11, false, bold); }

HGDIOBJ fontHandle(const Value& font) {
  const TFont* f = as<TFont>(font);
  // A null handle when the value holds no TFont.
  return f ? handleOf<HGDIOBJ>(f->hFont) : nullptr;
}

// The 14 tab pieces shared by every strip: loaded at the first paint,
// deleted when a strip is destroyed.
enum PieceIndex {
  // The order matters: each triple is body, left edge, right edge; unselected pieces sit 3 after
  // the selected ones and vertical pieces 6 after the horizontal ones, which PaintTab uses to
  // compute indexes.
  kSelBody, kSelLeft, kSelRight, kUnsBody, kUnsLeft, kUnsRight,
  kSelBodyV, kSelLeftV, kSelRightV, kUnsBodyV, kUnsLeftV, kUnsRightV,
  kBack, kBackV, kPieceCount
};
// Must stay in the same order as PieceIndex.
constexpr Value (*kPieceFunctions[kPieceCount])() = {
    &fn::BMP_TABSEL<>,   &fn::BMP_TABSELL<>,  &fn::BMP_TABSELR<>,   &fn::BMP_TABUNSEL<>, &fn::BMP_TABUNSL<>,
    &fn::BMP_TABUNSR<>,  &fn::BMP_TABSELV<>,  &fn::BMP_TABSELLV<>,  &fn::BMP_TABSELRV<>, &fn::BMP_TABUNSELV<>,
    &fn::BMP_TABUNSLV<>, &fn::BMP_TABUNSRV<>, &fn::BMP_BACK<>,      &fn::BMP_BACKV<>};

std::array<Value, kPieceCount>& pieces() {
  // A function-local static, so every strip sees the same loaded handles.
  static std::array<Value, kPieceCount> loaded;
  return loaded;
}

void loadPieces() {
  auto& p = pieces();
  // A nonzero first handle marks the whole set as already loaded.
  if (p[0].asInt()) return;
  for (int i = 0; i < kPieceCount; ++i) p[i] = kPieceFunctions[i]();
}

void deletePieces() {
  auto& p = pieces();
  // After deleting, each slot is reset, so the next loadPieces loads the set again.
  if (!p[0].asInt()) return;
  for (Value& piece : p) {
    fn::DELETEOBJECT(piece);
    piece = Value();
  }
}


// `bitmap` stretched to (x, y, w, h) (negative extents mirror it), the
// first `srcWidth` pixels of each row, with `transparent` left out.
void drawTransparent(HDC dc, HBITMAP bitmap, int srcWidth, COLORREF transparent, int x, int y, int w, int h) {
  // A srcWidth of 0 means the bitmap's full width. The background and text colours are set to
  // white and black for the call and restored afterwards, so the caller's DC settings are
  // unchanged.
  const SIZE s = bitmapSize(bitmap);
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255)), text = SetTextColor(dc, RGB(0, 0, 0));
  fn::TRANSBMP(native::handleValue(bitmap), srcWidth ? srcWidth : s.cx, s.cy, static_cast<int64_t>(transparent),
               native::handleValue(dc), x, y, w, h);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

// Stretches the whole bitmap onto the rectangle; a negative width or height mirrors it, as
// StretchBlt does.
void drawCopy(HDC dc, HBITMAP bitmap, int x, int y, int w, int h) {
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const SIZE s = bitmapSize(bitmap);
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, x, y, w, h, memory, 0, 0, s.cx, s.cy, SRCCOPY);
  SetStretchBltMode(dc, mode);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// The top-left pixel, which PaintTab uses as the transparent colour of a horizontal tab's own
// bitmap.
COLORREF cornerColour(HDC dc, HBITMAP bitmap) {
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const COLORREF c = GetPixel(memory, 0, 0);
  SelectObject(memory, old);
  DeleteDC(memory);
  return c;
}

int orientationOf(const Value& v) {
  const int n = intOf(v);
  // Any value outside 1 to 4, including nil read as 0, counts as bottom.
  return n >= kTop && n <= kRight ? n : kBottom;
}

bool isVertical(int orientation) { return orientation == kLeft || orientation == kRight; }

// The main window's menu, or else its button bar, in the 2007 look.
bool mainLook2007() {
  HWND main = native::loopState().mainWindow;
  if (!main) return false;
  const TWindow* wnd = as<TWindow>(fn::OWNDFROMHWND(native::handleValue(main)));
  if (!wnd) return false;
  if (const TMenu* menu = as<TMenu>(wnd->oMenu)) return menu->l2007.asLogical();
  const TBar* bar = as<TBar>(wnd->oBar);
  return bar && bar->l2007.asLogical();
}

// The font turned to a strip's side: the same font when it already has the
// escapement, else a new one of the same face, height and boldness, and the
// old one is released.
Value rotatedFont(const Value& font, int64_t orientation) {
  // GDI escapement is given in tenths of a degree: 900 turns the text 90 degrees for the left side
  // and 2700 turns it 270 degrees for the right side.
  const int64_t escapement = orientation == kLeft ? 900 : orientation == kRight ? 2700 : 0;
  TFont* f = as<TFont>(font);
  // A value that is not a TFont is returned unchanged.
  if (!f || f->nEscapement.asInt() == escapement) return font;
  Value turned = create<TFont>(f->cFaceName, 0, f->nInpHeight, false, f->lBold, escapement);
  // The old font is ended, so callers must store the returned value in its place, as Paint does.
  f->End();
  return turned;
}

// The side of the parent on which the strip is docked, 0 for none.
int dockedSide(const TWindow* parent, const HBObject* strip) {
  // Scans all four slots; if more than one holds the strip, the last matching side wins.
  int side = 0;
  if (parent)
    for (int s = kTop; s <= kRight; ++s)
      if ((parent->*kSideSlot[s]).asObject() == strip) side = s;
  return side;
}

}  // namespace

// FONTROTATE(oFont, nOrientation): the font turned to a strip's side: the
// same font when it already has the escapement, else a new one of the same
// face, height and boldness, and the old one is released.
XB_FUNC(FONTROTATE) { return rotatedFont(args[1], args.ni(2)); }

// 0 when aPrompts is not an array.
int TTabs::count() const {
  const ArrayData* p = aPrompts.asArray();
  return p ? static_cast<int>(p->items.size()) : 0;
}

// 1-based; 0 when out of range. aLeft has one more entry than there are prompts, and that last
// entry is where the last tab ends.
int64_t TTabs::left(int i) const {
  const ArrayData* p = aLeft.asArray();
  return p && i >= 1 && i <= static_cast<int>(p->items.size()) ? p->items[i - 1].asInt() : 0;
}

int64_t TTabs::size(int i) const {
  const ArrayData* p = aSizes.asArray();
  return p && i >= 1 && i <= static_cast<int>(p->items.size()) ? p->items[i - 1].asInt() : 0;
}

// Invalidates without erasing and paints at once; does nothing before the window exists.
void TTabs::repaint() {
  HWND h = handleOf(hWnd);
  if (!h) return;
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

// The arguments are: 1 top, 2 left, 3 prompts, 4 action, 5 window, 6 option, 7 text colour, 8 pane
// colour, 9 pixel, 10 design, 11 width, 12 height, 13 message, 14 bitmap names.
Value TTabs::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 5, defaultWindow());
  const bool pixel = a.lg(9), design = a.lg(10);
  const Value width = argOr(a, 11, 200);
  // The default height is 20 with large fonts, otherwise 17.
  const Value height = argOr(a, 12, fn::LARGEFONTS().asLogical() ? 20 : 17);
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());
  aPrompts = argOr(a, 3, defaultPrompts());
  bAction = a[4];
  oWnd = wnd;
  nOption = argOr(a, 6, 1);
  const TWindow* parent = as<TWindow>(wnd);
  nClrText = argOr(a, 7, parent ? parent->nClrText : Value());
  nClrPane = argOr(a, 8, static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  cMsg = a[13];
  acBitmaps = argOr(a, 14, Value::array(size_t{0}));
  lDrag = design;
  nOffset = 1;
  nOver = 0;
  oFont = verdana(false);
  oBold = verdana(true);
  // Mouse moves reach MouseHover through this block, which holds the strip; Destroy releases it.
  bMMoved = block(holding(self), [](Args& m, const Value& self) {
    return static_cast<TTabs*>(self.asObject())->MouseHover(m[1], m[2]);
  });
  // Style, id and registration come before createControl, which makes the window.
  nStyle = styleWith(0, design);
  nId = GetNewId();
  Register(Value());
  createControl(wnd, design);
  // Without a window yet the sizes are measured now all the same.
  if (!hWnd.asInt()) Default();
  // The arrow buttons are created only once the strip has a window.
  if (hWnd.asInt()) makeScrollButtons();
  return self;
}

// The strip's window measures its tabs; the fonts are the strip's own.
void TTabs::windowMade() { Default(); }

// The arguments are: 1 id, 2 prompts, 3 action, 4 window, 5 option, 6 text colour, 7 pane colour,
// 8 bitmap names. Nothing is measured here; Initiate calls Default and makes the arrows.
Value TTabs::ReDefine(Args& a) {
  const Value wnd = argOr(a, 4, defaultWindow());
  aPrompts = argOr(a, 2, defaultPrompts());
  bAction = a[3];
  nOption = argOr(a, 5, 1);
  const TWindow* parent = as<TWindow>(wnd);
  nClrText = argOr(a, 6, parent ? parent->nClrText : Value());
  nClrPane = argOr(a, 7, static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  acBitmaps = argOr(a, 8, Value::array(size_t{0}));
  oFont = verdana(false);
  oBold = verdana(true);
  nOffset = 1;
  nOver = 0;
  return Redefine(a[1], wnd);
}

Value TTabs::End() {
  // Without a window, only this class's Destroy runs, which still frees its fonts, bitmaps and
  // shared pieces.
  if (!hWnd.asInt()) return Destroy();
  return TControl::End();
}

// Returning 1 skips the background erase; Paint covers the whole client area with the back piece.
Value TTabs::EraseBkGnd(const Value&) { return Value(1); }

Value TTabs::Destroy() {
  // This deletes the pieces shared by every strip; loadPieces reloads them at the next paint of
  // any strip still alive.
  deletePieces();
  // The strip's own bitmaps go as well when another strip has already let
  // the shared pieces go.
  for (Value& bitmap : itemsOf(ahBitmaps))
    if (bitmap.asInt()) fn::DELETEOBJECT(bitmap);
  ahBitmaps = Value::array(size_t{0});
  // The hover block refers to the strip: dropped to let it go.
  bMMoved = Value();
  if (auto* bold = as<TFont>(oBold)) bold->End();
  oBold = Value();
  Value result;
  // The base Destroy runs only when there is a window; the arrow buttons are ended after it.
  if (hWnd.asInt()) result = TControl::Destroy();
  for (Value* button : {&oBtnLeft, &oBtnRight}) {
    if (auto* b = as<TWindow>(*button)) b->End();
    *button = Value();
  }
  return result;
}

const ControlKind& TTabs::kind() const {
  // A single static description shared by every strip.
  static constexpr ControlKind kKind{.cellHeight = 15, .cellWidth = 6, .style = WS_CHILD | WS_VISIBLE, .paints = true};
  return kKind;
}

// In order: find the docked side, set the thickness, turn the fonts, draw the background, measure
// if needed, paint the tabs, then place the arrows.
Value TTabs::Paint() {
  Value self(this);
  const Value disp = DispBegin();
  HWND h = handleOf(hWnd);
  const int side = dockedSide(as<TWindow>(oWnd), this);
  const int orientation = side ? side : kBottom;
  // The thickness is reset only when the side changes, so a resize set elsewhere survives later
  // paints.
  if (nOrientation.asInt() != orientation) {
    nOrientation = orientation;
    if (isVertical(orientation))
      SetWidth(kThickness);
    else
      SetHeight(kThickness);
  }
  const bool vertical = isVertical(orientation);
  oFont = rotatedFont(oFont, orientation);
  oBold = rotatedFont(oBold, orientation);
  RECT client{};
  GetClientRect(h, &client);
  const int W = client.right, H = client.bottom;
  const int length = vertical ? H : W;

  loadPieces();
  HDC dc = handleOf<HDC>(hDC);
  HBITMAP back = handleOf<HBITMAP>(pieces()[vertical ? kBackV : kBack]);
  // The back piece is mirrored vertically for a top strip and horizontally for a left strip;
  // bottom and right strips draw it as it is.
  if (orientation == kTop)
    drawCopy(dc, back, 0, H - 1, W, -H);
  else if (orientation == kLeft)
    drawCopy(dc, back, W - 1, 0, -W, H);
  else
    drawCopy(dc, back, 0, 0, W, H);

  const int n = count();
  // Measures again when aSizes has fewer entries than there are prompts, for example after
  // aPrompts was assigned directly.
  if (static_cast<int>(itemsOf(aSizes).size()) < n) Default();
  if (nOffset.isNil()) nOffset = 1;
  const int offset = intOf(nOffset);
  // The tabs that end before the arrows' room are whole; the next one may
  // show in part (PaintTab paints up to that room).
  const int room = length - kRoom;
  // Example: the strip is 300 long, so room is 260; aLeft is {0, 67, 170, 265} for three tabs and
  // the offset is 1. Entry 4 (265) is at least 260, so whole drops to 2; entry 3 (170) is below
  // 260, so the loop stops.
  int whole = n;
  while (whole > offset && left(whole + 1) >= room) --whole;
  CalcPos();
  const bool more = whole < n;
  int shown = whole;
  while (shown < n && left(shown + 1) < room) ++shown;
  const int option = intOf(nOption);
  // Tabs are painted from right to left, so each tab's left part covers its left neighbour's right
  // edge. The current tab is painted last, on top of the others.
  for (int i = shown; i >= offset; --i)
    if (i != option) PaintTab(i, Value(), Value());
  if (option >= offset && option <= shown) PaintTab(option, Value(), Value());

  // The arrows show when the strip is scrolled or some tab is cut off. The right arrow is enabled
  // only while tabs are cut off.
  placeScrollButtons(offset > 1 || more, more);
  DispEnd(disp);
  return Value();
}

void TTabs::placeScrollButtons(bool shown, bool more) {
  auto* left = as<TWindow>(oBtnLeft);
  auto* right = as<TWindow>(oBtnRight);
  if (!left || !right) return;
  if (!shown) {
    left->Hide();
    right->Hide();
    return;
  }
  RECT client{};
  GetClientRect(handleOf(hWnd), &client);
  const int W = client.right, H = client.bottom;
  // Both buttons sit inside the last kRoom pixels along the strip: on a horizontal strip at W-24
  // and W-13, on a vertical one at H-31 and H-16.
  if (isVertical(orientationOf(nOrientation))) {
    left->Move(H - 16, 3, 11, 15, true);
    right->Move(H - 31, 3, 11, 15, true);
  } else {
    left->Move(4, W - 24, 11, 15, true);
    right->Move(4, W - 13, 11, 15, true);
  }
  for (TWindow* button : {left, right}) {
    button->Show();
    button->Refresh(Value());
  }
  intOf(nOffset) > 1 ? left->Enable() : left->Disable();
  more ? right->Enable() : right->Disable();
}

// The two arrow buttons that scroll the tabs.
void TTabs::makeScrollButtons() {
  Value self(this);
  struct Arrow {
    Value* button;
    int bitmap;
    int step;
  };
  // Each button moves nOffset by its step. The left arrow does nothing at offset 1, and the right
  // arrow stops at the last tab.
  for (const Arrow& arrow : {Arrow{&oBtnLeft, 32750, -1}, Arrow{&oBtnRight, 32751, 1}}) {
    const int step = arrow.step;
    const Value action = block(holding(self), [step](Args&, const Value& self) {
      TTabs* strip = static_cast<TTabs*>(self.asObject());
      const int offset = intOf(strip->nOffset);
      if (step < 0 ? offset > 1 : offset < strip->count()) {
        strip->nOffset = offset + step;
        // Positions must be recomputed from the new offset before the repaint.
        strip->CalcPos();
        strip->repaint();
      }
      return Value();
    });
    *arrow.button = create<TBtnBmp>(0, 0, 16, 16, Value(), Value(), Value(), Value(), action, self);
    // The arrow bitmap is loaded by id with a null instance handle and stored as the button's
    // first bitmap.
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(arrow.bitmap));
    native::ResLogAdd(bitmap, "BMP");
    as<TBtnBmp>(*arrow.button)->hBitmap1 = native::handleValue(bitmap);
  }
}

// nPart 0 paints the whole tab, 1 the left edge, body, text and bitmap, and 2 only the right edge.
// Tabs before nOffset or out of range are skipped.
Value TTabs::PaintTab(const Value& nTab, const Value& lSelected, const Value& nPart) {
  const int n = intOf(nTab);
  if (n < intOf(nOffset) || n < 1 || n > count()) return Value();
  // A nil lSelected means the tab looks selected only when it is the current option. PaintOver
  // passes its hover flag here so a hovered tab uses the selected pieces.
  const bool selected = lSelected.isNil() ? n == intOf(nOption) : lSelected.asLogical();
  const int part = intOf(nPart);
  const int orientation = orientationOf(nOrientation);
  const bool vertical = isVertical(orientation);
  loadPieces();
  const auto& p = pieces();
  // Example: an unselected tab on a vertical strip gives 6 + 3 = 9, which is kUnsBodyV; base + 1
  // and base + 2 are its left and right edges.
  const int base = (vertical ? kSelBodyV : kSelBody) + (selected ? 0 : kUnsBody);
  HBITMAP body = handleOf<HBITMAP>(p[base]), leftEdge = handleOf<HBITMAP>(p[base + 1]),
          rightEdge = handleOf<HBITMAP>(p[base + 2]);
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(handleOf(hWnd), &client);
  const int W = client.right, H = client.bottom;
  // a is where the tab's left edge starts and s is the width of its body, both read from aLeft and
  // aSizes.
  const int a = static_cast<int>(left(n)), s = static_cast<int>(size(n));
  // The edges of a horizontal strip take 4 and 15 pixels of their pieces.
  const int leftWidth = vertical ? 0 : 4, rightWidth = vertical ? 0 : 15;
  // A tab that runs into the arrows' room is painted up to it.
  const int saved = SaveDC(dc);
  if (vertical)
    IntersectClipRect(dc, 0, 0, W, H - kRoom);
  else
    IntersectClipRect(dc, 0, 0, W - kRoom, H);

  // Worked layout with a = 0 and s = 60: the left edge covers 0 to 3, the body 4 to 63 and the
  // right edge 64 to 78. CalcPos starts the next tab at 67, so neighbouring tabs overlap by 12
  // pixels.
  if (part == 0 || part == 1) {
    switch (orientation) {
      case kTop:
        drawTransparent(dc, leftEdge, leftWidth, kMagenta, a, H - 1, 4, -H);
        drawCopy(dc, body, 4 + a, H - 1, s, -H);
        break;
      case kLeft:
        drawTransparent(dc, leftEdge, leftWidth, kMagenta, W - 1, a, -W, 4);
        drawCopy(dc, body, W - 1, a + 4, -W, s);
        break;
      case kRight:
        drawTransparent(dc, leftEdge, leftWidth, kMagenta, 0, a, W, 4);
        drawCopy(dc, body, 0, a + 4, W, s);
        break;
      default:
        drawTransparent(dc, leftEdge, leftWidth, kMagenta, a, 0, 4, H);
        drawCopy(dc, body, 4 + a, 0, s, H);
    }
    const ArrayData* bitmaps = ahBitmaps.asArray();
    HBITMAP bitmap = bitmaps && n <= static_cast<int>(bitmaps->items.size())
                         ? handleOf<HBITMAP>(bitmaps->items[n - 1])
                         : nullptr;
    // A tab with its own bitmap shifts its text 18 pixels further along.
    const int indent = bitmap ? 18 : 0;
    RECT r{};
    // On vertical strips the text rectangle is given with its corners in swapped order to suit the
    // turned font.
    if (orientation == kLeft)
      r = {0, a + s, W, a + 15 + indent};
    else if (orientation == kRight)
      r = {W, a + 15 + indent, 0, a + s};
    else
      r = {a + 15 + indent, orientation == kTop && !fn::LARGEFONTS().asLogical() ? 2 : 1, a + s + 5, H};
    // The bold font follows the current option, not lSelected, so a hovered tab keeps the regular
    // font.
    HGDIOBJ oldFont = SelectObject(dc, fontHandle(n == intOf(nOption) ? oBold : oFont));
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, kTextColour);
    const std::string text = itemsOf(aPrompts)[n - 1].asString();
    // DrawTextA without DT_NOPREFIX underlines the character after "&", which shows the hot key.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_VCENTER);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    SelectObject(dc, oldFont);
    // A vertical strip treats magenta as transparent in a tab's bitmap; a horizontal one uses the
    // bitmap's top-left colour.
    if (bitmap) {
      if (vertical)
        drawTransparent(dc, bitmap, 0, kMagenta, orientation == kLeft ? 1 : 0, a + 12, 16, 16);
      else
        drawTransparent(dc, bitmap, 0, cornerColour(dc, bitmap), a + 12, orientation == kTop ? 1 : 0, 16, 16);
    }
  }
  if (part == 0 || part == 2) {
    switch (orientation) {
      case kTop: drawTransparent(dc, rightEdge, rightWidth, kMagenta, 4 + s + a, H - 1, 15, -H); break;
      case kLeft: drawTransparent(dc, rightEdge, rightWidth, kMagenta, W - 1, a + 4 + s, -W, 15); break;
      case kRight: drawTransparent(dc, rightEdge, rightWidth, kMagenta, 0, a + 4 + s, W, 15); break;
      default: drawTransparent(dc, rightEdge, rightWidth, kMagenta, 4 + s + a, 0, 15, H);
    }
  }
  RestoreDC(dc, saved);
  return Value();
}

Value TTabs::PaintOver(const Value& nTab, const Value& lOver) {
  const int n = intOf(nTab);
  // Nothing is done when there are no tabs or when the tab is the current one, which always keeps
  // its selected look.
  if (count() == 0 || n == intOf(nOption)) return Value();
  // When no DC is held, the method gets one and releases it afterwards.
  const bool own = hDC.isNil();
  if (own) GetDC();
  PaintTab(n, lOver, Value());
  // Repainting tab n covers its left neighbour's overlapping right edge, so that edge is drawn
  // again. If the next tab is the current one, its left part is drawn again so it stays on top.
  if (n > intOf(nOffset)) PaintTab(n - 1, Value(), 2);
  if (n + 1 == intOf(nOption)) PaintTab(nOption, Value(), 1);
  if (own) ReleaseDC();
  nOver = lOver.asLogical() ? n : 0;
  return Value();
}

// Acts only when the tab under the mouse changes: the old tab loses its hover look, and the new
// one gains it unless it is the current tab.
Value TTabs::MouseHover(const Value& nRow, const Value& nCol) {
  const int n = intOf(nOverPrompt(nRow, nCol));
  if (n == intOf(nOver)) return Value();
  if (intOf(nOver) != 0) PaintOver(nOver, false);
  if (n != 0 && n != intOf(nOption)) PaintOver(n, true);
  return Value();
}

// After the base set-up, the tabs are measured and the arrows made, as New does for a control
// built in code.
Value TTabs::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  Default();
  if (hWnd.asInt()) makeScrollButtons();
  return Value();
}

Value TTabs::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // In design mode the click goes to the base class (lDrag is set from New's design flag);
  // otherwise a click on a tab selects it.
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  const Value n = nOverPrompt(nRow, nCol);
  if (n.asInt() != 0) SetOption(n);
  return Value();
}

Value TTabs::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value self(this);
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  // A bRClicked block replaces the side menu; it also receives the number of the tab under the
  // mouse.
  if (bRClicked.isBlock()) {
    eval(bRClicked, nRow, nCol, nFlags, self, nOverPrompt(nRow, nCol));
    return Value();
  }
  const TWindow* parent = as<TWindow>(oWnd);
  const int side = dockedSide(parent, this);
  // A strip that is not docked on any side gets no menu.
  if (side == 0) return Value();
  struct Choice {
    int side;
    const char* prompt;
    Value (TTabs::*go)();
    bool enabled;
  };
  // The enabled flags mirror the checks in moveTo: a side must be free, the top also needs no bar
  // and the bottom no message bar.
  const Choice choices[] = {
      {kTop, "&Top", &TTabs::GoTop, parent->oTop.isNil() && parent->oBar.isNil()},
      {kLeft, "&Left", &TTabs::GoLeft, parent->oLeft.isNil()},
      {kRight, "&Right", &TTabs::GoRight, parent->oRight.isNil()},
      {kBottom, "&Bottom", &TTabs::GoBottom, parent->oBottom.isNil() && parent->oMsgBar.isNil()},
  };
  Ref<TMenu> menu = make<TMenu>();
  menu->New(true, Value(), mainLook2007());
  for (const Choice& c : choices) {
    // The current side is left out of the menu.
    if (c.side == side) continue;
    const auto go = c.go;
    const Value action =
        block(holding(self), [go](Args&, const Value& self) { return (static_cast<TTabs*>(self.asObject())->*go)(); });
    menu->Add(create<TMenuItem>(c.prompt, Value(), false, c.enabled, action), Value());
  }
  menu->Activate(nRow, nCol, self, Value());
  return Value();
}

Value TTabs::nOverPrompt(const Value& nRow, const Value& nCol) {
  const int orientation = orientationOf(nOrientation);
  const bool vertical = isVertical(orientation);
  Args none;
  int row = intOf(nRow), col = intOf(nCol);
  // On vertical strips the coordinates are swapped, so col always runs along the strip.
  if (vertical) std::swap(row, col);
  const int64_t limit = (vertical ? nHeight(none).asInt() : nWidth(none).asInt()) - kRoom;
  // Tab edges are slanted, so the boundary between two tabs shifts with the row: by row - 2 on top
  // or left strips, and by 13 - row on bottom or right strips.
  const int slant = orientation == kTop || orientation == kLeft ? row - 2 : 13 - row;
  // A tab that runs into the arrows' room is found on its part before it.
  if (col >= limit) return Value(0);
  const int n = count(), option = intOf(nOption);
  // Example on a bottom strip at row 3, so slant is 10, with aLeft {0, 67, ...}, offset 1 and
  // current tab 1: col 70 is below 67 + 10, so tab 1 is returned. If tab 2 were current, no slant
  // applies at its start, so the same point falls on tab 2. The loop runs up to n + 1 so it can
  // use aLeft's end entry.
  for (int i = intOf(nOffset) + 1; i <= n + 1 && left(i - 1) < limit; ++i)
    if (col < left(i) + (i == option ? 0 : slant)) return Value(static_cast<int64_t>(i - 1));
  return Value(0);
}

Value TTabs::Default() {
  const int n = count();
  // aLeft gets one more entry than there are tabs; the extra entry is where the last tab ends.
  aSizes = Value::array(static_cast<size_t>(n));
  aLeft = Value::array(static_cast<size_t>(n) + 1);
  // With no prompts this sets nOffset to 0, which CalcPos treats as 1.
  if (intOf(nOffset) > n) nOffset = n;
  // The bitmaps of an earlier Default are let go before they are loaded
  // again.
  for (Value& bitmap : itemsOf(ahBitmaps))
    if (bitmap.asInt()) fn::DELETEOBJECT(bitmap);
  const std::vector<Value>& names = itemsOf(acBitmaps);
  // One entry per tab or per name, whichever is more; a 0 means the tab has no bitmap.
  std::vector<Value> loaded(std::max(names.size(), static_cast<size_t>(n)), Value(0));
  for (size_t i = 0; i < names.size(); ++i) loaded[i] = bitmapByName(names[i]);
  ahBitmaps = Value::array(loaded);
  const TFont* bold = as<TFont>(oBold);
  const Value boldFont = bold ? bold->hFont : Value();
  std::vector<Value>& sizes = itemsOf(aSizes);
  const std::vector<Value>& prompts = itemsOf(aPrompts);
  for (int i = 0; i < n; ++i) {
    const int64_t width = fn::GETTEXTWIDTH(0, shownText(prompts[i]), boldFont).asInt();
    // The width is the text width in bold, plus 18 for a bitmap, 15 and 5. Example: text 40 wide
    // with no bitmap gives 60.
    sizes[i] = width + (loaded[i].asInt() ? 18 : 0) + 15 + 5;
  }
  return CalcPos();
}

Value TTabs::CalcPos() {
  // Each entry uses the one written just before it, so the loop must run in order.
  std::vector<Value>& lefts = itemsOf(aLeft);
  const int offset = std::max(intOf(nOffset), 1);
  for (int i = 1; i <= static_cast<int>(lefts.size()); ++i)
    lefts[i - 1] = i <= offset ? Value(0) : Value(left(i - 1) + size(i - 1) + 7);
  return Value();
}

Value TTabs::AddItem(const Value& cPrompt) {
  itemsOf(aPrompts).push_back(cPrompt);
  Default();
  repaint();
  return Value();
}

Value TTabs::DelItem(const Value& nTab) {
  const int n = count();
  // At least one tab is always kept.
  if (n <= 1) return Value();
  const int tab = nTab.isNil() ? intOf(nOption) : intOf(nTab);
  if (tab < 1 || tab > n) return Value();
  std::vector<Value>& prompts = itemsOf(aPrompts);
  prompts.erase(prompts.begin() + (tab - 1));
  // The current tab moves down when it sits at or after the deleted tab, and never goes below 1.
  // Example: with option 3, deleting tab 2 gives option 2.
  if (intOf(nOption) >= tab) nOption = std::max(intOf(nOption) - 1, 1);
  nOffset = std::min(intOf(nOffset), count());
  Default();
  repaint();
  return Value();
}

Value TTabs::SetOption(const Value& nTab) {
  // Choosing the tab that is already current does nothing and does not run bAction. The number is
  // not checked against the count.
  if (nTab.asInt() == nOption.asInt()) return Value();
  const Value old = nOption;
  nOption = nTab;
  repaint();
  // The action runs after the repaint and gets the new and the old tab numbers.
  if (bAction.isBlock()) eval(bAction, nOption, old);
  return Value();
}

Value TTabs::SetTabs(const Value& aTabs, const Value& nTab) {
  // A non-array resets the prompts to the defaults; a nil tab selects tab 1; scrolling starts
  // again at the first tab.
  aPrompts = aTabs.isArray() ? aTabs : defaultPrompts();
  nOption = nTab.isNil() ? Value(1) : nTab;
  nOffset = 1;
  Default();
  repaint();
  return Value();
}

Value TTabs::Inspect(const Value& cProperty) {
  Value self(this);
  // The name is compared in upper case; for aPrompts the inspector gets a block that opens
  // EditPrompts.
  if (cProperty.isString() && upper(cProperty.asString()) == "APROMPTS")
    return block(holding(self),
                 [](Args&, const Value& self) { return static_cast<TTabs*>(self.asObject())->EditPrompts(); });
  return TControl::Inspect(cProperty);
}

Value TTabs::EditPrompts() {
  std::string lines;
  // Prompts are joined one per line with CRLF for the multi-line field.
  for (const Value& prompt : itemsOf(aPrompts)) lines += (lines.empty() ? "" : "\r\n") + prompt.asString();
  // The text and the ok flag are shared pointers, so the field's block, the Ok block and this
  // method all see the same values.
  auto text = std::make_shared<Value>(lines);
  const Value font = create<TFont>("Ms Sans Serif", 0, -8);
  const Value dlg = create<TDialog>(0, 0, Value(), Value(), "Edit prompts", Value(), Value(), false, Value(), Value(),
                                    Value(), Value(), Value(), true, Value(), font, Value(), 300, 178);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) {
    if (auto* f = as<TFont>(font)) f->End();
    return Value(false);
  }
  // The field's block acts as both getter and setter for the shared text.
  const Value edit = create<TMultiGet>(6, 6, block([text](Args& a) -> Value {
                                         if (a.count() > 0) *text = a[1];
                                         return *text;
                                       }),
                                       dlg, 280, 100, Value(), Value(), Value(), Value(), Value(), true);
  auto ok = std::make_shared<bool>(false);
  create<TButton>(116, 150, "&Ok", dlg,
                  block(holding(dlg, edit),
                        [text, ok](Args&, const Value& d, const Value& e) {
                          if (auto* field = as<TWindow>(e)) *text = field->GetText();
                          *ok = true;
                          as<TDialog>(d)->End();
                          return Value();
                        }),
                  60, 20, Value(), Value(), true, true);
  create<TButton>(116, 220, "&Cancel", dlg,
                  block(holding(dlg),
                        [](Args&, const Value& d) {
                          as<TDialog>(d)->End();
                          return Value();
                        }),
                  60, 20, Value(), Value(), false, true);
  // The ok flag and the text are read after Activate returns.
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true, Value(), true);
  // The dialog font is ended whatever the outcome.
  if (auto* f = as<TFont>(font)) f->End();
  if (!*ok) return Value(false);
  std::vector<Value> prompts;
  const int64_t count = fn::MLCOUNT(*text).asInt();
  // Each line is trimmed and becomes one prompt; SetTabs then selects tab 1 and measures again.
  for (int64_t i = 1; i <= count; ++i) prompts.push_back(fn::ALLTRIM(fn::MEMOLINE(*text, Value(), i)));
  SetTabs(Value::array(std::move(prompts)), 1);
  return Value(true);
}

Value TTabs::GetHotPos(const Value& nChar) {
  const std::vector<Value>& prompts = itemsOf(aPrompts);
  for (size_t i = 0; i < prompts.size(); ++i)
    if (hasHotKey(prompts[i].asString(), intOf(nChar))) return Value(static_cast<int64_t>(i + 1));
  return Value(0);
}

Value TTabs::SysCommand(const Value& nCmd, const Value& nLow, const Value&) {
  // Only the keyboard-menu command is handled; the low four bits of the command are masked off as
  // WM_SYSCOMMAND requires.
  if ((nCmd.asInt() & 0xFFF0) != SC_KEYMENU) return Value();
  const Value tab = GetHotPos(nLow);
  if (tab.asInt() == 0) return Value();
  SetOption(tab);
  // Returns 0 when a tab was chosen; any other case returns nil.
  return Value(0);
}

Value TTabs::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  if (nMsg.asInt() == WM_MOUSELEAVE) {
    const int64_t l = lParam.asInt();
    // The high word of lParam is passed as the row and the low word as the column.
    return MouseLeave(Value((l >> 16) & 0xFFFF), Value(l & 0xFFFF), wParam);
  }
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TTabs::MouseLeave(const Value&, const Value&, const Value&) {
  if (intOf(nOver) != 0) PaintOver(nOver, false);
  nOver = 0;
  return Value();
}

Value TTabs::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // Asks for a leave notice on every move, so WM_MOUSELEAVE reaches HandleEvent and the hover look
  // is cleared.
  fn::TRACKMOUSEEVENT(hWnd, static_cast<int64_t>(TME_LEAVE));
  return TControl::MouseMove(nRow, nCol, nFlags);
}

bool TTabs::moveTo(int orientation) {
  Value self(this);
  TWindow* parent = as<TWindow>(oWnd);
  // The move is refused without a parent, onto the current side, onto an occupied slot, onto the
  // top while the parent has a bar, or onto the bottom while it has a message bar.
  if (!parent || orientationOf(nOrientation) == orientation) return false;
  Value& slot = parent->*kSideSlot[orientation];
  if (!slot.isNil()) return false;
  if (orientation == kTop && !parent->oBar.isNil()) return false;
  if (orientation == kBottom && !parent->oMsgBar.isNil()) return false;
  // The old slot is cleared only when it actually holds this strip.
  if (Value& occupied = parent->*kSideSlot[orientationOf(nOrientation)]; occupied.sameAs(self)) occupied = Value();
  nOrientation = orientation;
  RECT client{};
  GetClientRect(handleOf(parent->hWnd), &client);
  // The strip takes the parent's full client length on the new side and kThickness across it.
  if (isVertical(orientation))
    SetSize(kThickness, static_cast<int64_t>(client.bottom), true);
  else
    SetSize(static_cast<int64_t>(client.right), kThickness, true);
  slot = self;
  Default();
  // The parent resizes after the slot is set, so its layout sees the strip on its new side.
  parent->ReSize(Value(), Value(), Value());
  return true;
}

// Each side has its own entry point; each returns true only when the strip moved.
Value TTabs::GoTop() { return Value(moveTo(kTop)); }
Value TTabs::GoLeft() { return Value(moveTo(kLeft)); }
Value TTabs::GoBottom() { return Value(moveTo(kBottom)); }
Value TTabs::GoRight() { return Value(moveTo(kRight)); }

}  // namespace xb
