#include "source/classes/tabs.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "native/loop.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

Value TTabs::aProperties = Value::array(
    {"aPrompts", "nAlign", "nClrText", "nClrPane", "nOption", "nTop", "nLeft", "nWidth", "nHeight", "Cargo"});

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
      .method<&TTabs::GetHotPos>("GetHotPos")
      .overrides<static_cast<Value (TTabs::*)(const Value&, const Value&, const Value&)>(&TTabs::SysCommand)>(
          "SysCommand")
      .overrides<&TTabs::Inspect>("Inspect")
      .method<&TTabs::EditPrompts>("EditPrompts")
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
constexpr int kThickness = 17;  // of a strip across its length
constexpr int kRoom = 40;       // kept free for the scroll buttons

enum Orientation { kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

// The parent's DATA that holds a strip docked on each side, by orientation.
constexpr const char* kSideSlot[] = {"", "oTop", "oBottom", "oLeft", "oRight"};

Value defaultPrompts() { return Value::array({"&One", "&Two", "T&hree"}); }

std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

// A prompt as it shows: without its "&".
std::string shownText(const Value& prompt) {
  std::string text = prompt.asString();
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

Value verdana(bool bold) {
  return send(call("TFONT"), "New", "Verdana", 0, -11, false, bold);
}

// The 14 tab pieces shared by every strip: loaded at the first paint,
// deleted when a strip is destroyed.
enum PieceIndex {
  kSelBody, kSelLeft, kSelRight, kUnsBody, kUnsLeft, kUnsRight,
  kSelBodyV, kSelLeftV, kSelRightV, kUnsBodyV, kUnsLeftV, kUnsRightV,
  kBack, kBackV, kPieceCount
};
constexpr const char* kPieceFunctions[kPieceCount] = {
    "BMP_TABSEL",  "BMP_TABSELL",  "BMP_TABSELR",  "BMP_TABUNSEL",  "BMP_TABUNSL",  "BMP_TABUNSR",  "BMP_TABSELV",
    "BMP_TABSELLV", "BMP_TABSELRV", "BMP_TABUNSELV", "BMP_TABUNSLV", "BMP_TABUNSRV", "BMP_BACK", "BMP_BACKV"};

std::array<Value, kPieceCount>& pieces() {
  static std::array<Value, kPieceCount> loaded;
  return loaded;
}

void loadPieces() {
  auto& p = pieces();
  if (p[0].asInt()) return;
  for (int i = 0; i < kPieceCount; ++i) p[i] = call(kPieceFunctions[i]);
}

void deletePieces() {
  auto& p = pieces();
  if (!p[0].asInt()) return;
  for (Value& piece : p) {
    call("DELETEOBJECT", piece);
    piece = Value();
  }
}


// `bitmap` stretched to (x, y, w, h) (negative extents mirror it), the
// first `srcWidth` pixels of each row, with `transparent` left out.
void drawTransparent(HDC dc, HBITMAP bitmap, int srcWidth, COLORREF transparent, int x, int y, int w, int h) {
  const SIZE s = bitmapSize(bitmap);
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255)), text = SetTextColor(dc, RGB(0, 0, 0));
  call("TRANSBMP", native::handleValue(bitmap), srcWidth ? srcWidth : s.cx, s.cy, static_cast<int64_t>(transparent),
       native::handleValue(dc), x, y, w, h);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
}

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
  return n >= kTop && n <= kRight ? n : kBottom;
}

bool isVertical(int orientation) { return orientation == kLeft || orientation == kRight; }

// The main window's menu, or else its button bar, in the 2007 look.
bool mainLook2007() {
  HWND main = native::loopState().mainWindow;
  if (!main) return false;
  const Value wnd = call("OWNDFROMHWND", native::handleValue(main));
  if (!wnd.isObject()) return false;
  const Value menu = send(wnd, "oMenu");
  if (menu.isObject()) return send(menu, "l2007").asLogical();
  const Value bar = send(wnd, "oBar");
  return bar.isObject() && bar.asObject()->className() == "TBAR" && send(bar, "l2007").asLogical();
}

}  // namespace

// FONTROTATE(oFont, nOrientation): the font turned to a strip's side: the
// same font when it already has the escapement, else a new one of the same
// face, height and boldness, and the old one is released.
XB_FUNC(FONTROTATE) {
  const Value font = args[1];
  const int64_t orientation = args.ni(2);
  const int64_t escapement = orientation == kLeft ? 900 : orientation == kRight ? 2700 : 0;
  if (!font.isObject() || send(font, "nEscapement").asInt() == escapement) return font;
  Value turned = send(call("TFONT"), "New", send(font, "cFaceName"), 0, send(font, "nInpHeight"), false,
                      send(font, "lBold"), escapement);
  send(font, "End");
  return turned;
}

int TTabs::count() const {
  const ArrayData* p = aPrompts.asArray();
  return p ? static_cast<int>(p->items.size()) : 0;
}

int64_t TTabs::left(int i) const {
  const ArrayData* p = aLeft.asArray();
  return p && i >= 1 && i <= static_cast<int>(p->items.size()) ? p->items[i - 1].asInt() : 0;
}

int64_t TTabs::size(int i) const {
  const ArrayData* p = aSizes.asArray();
  return p && i >= 1 && i <= static_cast<int>(p->items.size()) ? p->items[i - 1].asInt() : 0;
}

void TTabs::repaint() {
  HWND h = handleOf(hWnd);
  if (!h) return;
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

Value TTabs::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 5, defaultWindow());
  const bool pixel = a.lg(9), design = a.lg(10);
  const Value width = argOr(a, 11, 200);
  const Value height = argOr(a, 12, call("LARGEFONTS").asLogical() ? 20 : 17);
  const double row = a.nd(1), col = a.nd(2);
  nTop = pixels(pixel ? row : row * 15);
  nLeft = pixels(pixel ? col : col * 6);
  nBottom = pixels(nTop.asDouble() + height.asDouble() - 1);
  nRight = pixels(nLeft.asDouble() + width.asDouble() - 1);
  aPrompts = argOr(a, 3, defaultPrompts());
  bAction = a[4];
  oWnd = wnd;
  nOption = argOr(a, 6, 1);
  nClrText = argOr(a, 7, sendIfObject(wnd, "nClrText"));
  nClrPane = argOr(a, 8, static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  cMsg = a[13];
  acBitmaps = argOr(a, 14, Value::array(size_t{0}));
  lDrag = design;
  nOffset = 1;
  nOver = 0;
  oFont = verdana(false);
  oBold = verdana(true);
  bMMoved = block([self](Args& m) { return send(self, "MouseHover", m[1], m[2]); });
  int64_t style = WS_CHILD | WS_VISIBLE;
  if (design) style |= WS_CLIPSIBLINGS;
  nStyle = Value(style);
  nId = GetNewId();
  Register(Value());
  if (hasWindow(wnd)) {
    Create(Value());
    send(wnd, "AddControl", self);
  } else {
    send(wnd, "DefControl", self);
  }
  Default();
  if (design) CheckDots();
  if (hWnd.asInt()) makeScrollButtons();
  return self;
}

Value TTabs::ReDefine(Args& a) {
  const Value wnd = argOr(a, 4, defaultWindow());
  aPrompts = argOr(a, 2, defaultPrompts());
  bAction = a[3];
  nOption = argOr(a, 5, 1);
  nClrText = argOr(a, 6, sendIfObject(wnd, "nClrText"));
  nClrPane = argOr(a, 7, static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  acBitmaps = argOr(a, 8, Value::array(size_t{0}));
  oFont = verdana(false);
  oBold = verdana(true);
  nOffset = 1;
  nOver = 0;
  return Redefine(a[1], wnd);
}

Value TTabs::End() {
  if (!hWnd.asInt()) return Destroy();
  return TControl::End();
}

Value TTabs::EraseBkGnd(const Value&) { return Value(1); }

Value TTabs::Destroy() {
  deletePieces();
  // The strip's own bitmaps go as well when another strip has already let
  // the shared pieces go.
  for (Value& bitmap : itemsOf(ahBitmaps))
    if (bitmap.asInt()) call("DELETEOBJECT", bitmap);
  ahBitmaps = Value::array(size_t{0});
  // The hover block refers to the strip: dropped to let it go.
  bMMoved = Value();
  if (oBold.isObject()) send(oBold, "End");
  oBold = Value();
  Value result;
  if (hWnd.asInt()) result = TControl::Destroy();
  for (Value* button : {&oBtnLeft, &oBtnRight}) {
    if (button->isObject()) send(*button, "End");
    *button = Value();
  }
  return result;
}

const ControlKind& TTabs::kind() const {
  static constexpr ControlKind kKind{.cellHeight = 15, .cellWidth = 6, .style = WS_CHILD | WS_VISIBLE, .paints = true};
  return kKind;
}

Value TTabs::Paint() {
  Value self(this);
  const Value disp = DispBegin();
  HWND h = handleOf(hWnd);
  int orientation = kBottom;
  for (int side = kTop; side <= kRight; ++side)
    if (oWnd.isObject() && send(oWnd, kSideSlot[side]).sameAs(self)) orientation = side;
  if (nOrientation.asInt() != orientation) {
    nOrientation = orientation;
    if (isVertical(orientation))
      SetWidth(kThickness);
    else
      SetHeight(kThickness);
  }
  const bool vertical = isVertical(orientation);
  oFont = call("FONTROTATE", oFont, orientation);
  oBold = call("FONTROTATE", oBold, orientation);
  RECT client{};
  GetClientRect(h, &client);
  const int W = client.right, H = client.bottom;
  const int length = vertical ? H : W;

  loadPieces();
  HDC dc = handleOf<HDC>(hDC);
  HBITMAP back = handleOf<HBITMAP>(pieces()[vertical ? kBackV : kBack]);
  if (orientation == kTop)
    drawCopy(dc, back, 0, H - 1, W, -H);
  else if (orientation == kLeft)
    drawCopy(dc, back, W - 1, 0, -W, H);
  else
    drawCopy(dc, back, 0, 0, W, H);

  const int n = count();
  if (static_cast<int>(itemsOf(aSizes).size()) < n) Default();
  if (nOffset.isNil()) nOffset = 1;
  const int offset = intOf(nOffset);
  int last = n;
  while (last > offset && left(last + 1) >= length - kRoom) --last;
  CalcPos();
  const bool more = last < n;
  const int option = intOf(nOption);
  for (int i = last; i >= offset; --i)
    if (i != option) PaintTab(i, Value(), Value());
  if (option >= offset && option <= n && left(option + 1) < length - kRoom) PaintTab(option, Value(), Value());

  placeScrollButtons(offset > 1 || more, more);
  DispEnd(disp);
  return Value();
}

void TTabs::placeScrollButtons(bool shown, bool more) {
  if (!oBtnLeft.isObject() || !oBtnRight.isObject()) return;
  if (!shown) {
    send(oBtnLeft, "Hide");
    send(oBtnRight, "Hide");
    return;
  }
  RECT client{};
  GetClientRect(handleOf(hWnd), &client);
  const int W = client.right, H = client.bottom;
  if (isVertical(orientationOf(nOrientation))) {
    send(oBtnLeft, "Move", H - 16, 3, 11, 15, true);
    send(oBtnRight, "Move", H - 31, 3, 11, 15, true);
  } else {
    send(oBtnLeft, "Move", 4, W - 24, 11, 15, true);
    send(oBtnRight, "Move", 4, W - 13, 11, 15, true);
  }
  for (const Value& button : {oBtnLeft, oBtnRight}) {
    send(button, "Show");
    send(button, "Refresh");
  }
  send(oBtnLeft, intOf(nOffset) > 1 ? "Enable" : "Disable");
  send(oBtnRight, more ? "Enable" : "Disable");
}

// The two arrow buttons that scroll the tabs, made when the library has
// its bitmap button.
void TTabs::makeScrollButtons() {
  if (!ClassInfo::byName("TBTNBMP")) return;
  Value self(this);
  struct Arrow {
    Value* button;
    int bitmap;
    int step;
  };
  for (const Arrow& arrow : {Arrow{&oBtnLeft, 32750, -1}, Arrow{&oBtnRight, 32751, 1}}) {
    const int step = arrow.step;
    const Value action = block([self, step](Args&) {
      TTabs* strip = static_cast<TTabs*>(self.asObject());
      const int offset = intOf(strip->nOffset);
      if (step < 0 ? offset > 1 : offset + 1 < strip->count()) {
        strip->nOffset = offset + step;
        strip->CalcPos();
        strip->repaint();
      }
      return Value();
    });
    *arrow.button = send(call("TBTNBMP"), "New", 0, 0, 16, 16, Value(), Value(), Value(), Value(), action, self);
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(arrow.bitmap));
    native::ResLogAdd(bitmap, "BMP");
    send(*arrow.button, "_hBitmap1", native::handleValue(bitmap));
  }
}

Value TTabs::PaintTab(const Value& nTab, const Value& lSelected, const Value& nPart) {
  const int n = intOf(nTab);
  if (n < intOf(nOffset) || n < 1 || n > count()) return Value();
  const bool selected = lSelected.isNil() ? n == intOf(nOption) : lSelected.asLogical();
  const int part = intOf(nPart);
  const int orientation = orientationOf(nOrientation);
  const bool vertical = isVertical(orientation);
  loadPieces();
  const auto& p = pieces();
  const int base = (vertical ? kSelBodyV : kSelBody) + (selected ? 0 : kUnsBody);
  HBITMAP body = handleOf<HBITMAP>(p[base]), leftEdge = handleOf<HBITMAP>(p[base + 1]),
          rightEdge = handleOf<HBITMAP>(p[base + 2]);
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(handleOf(hWnd), &client);
  const int W = client.right, H = client.bottom;
  const int a = static_cast<int>(left(n)), s = static_cast<int>(size(n));
  // The edges of a horizontal strip take 4 and 15 pixels of their pieces.
  const int leftWidth = vertical ? 0 : 4, rightWidth = vertical ? 0 : 15;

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
    const int indent = bitmap ? 18 : 0;
    RECT r{};
    if (orientation == kLeft)
      r = {0, a + s, W, a + 15 + indent};
    else if (orientation == kRight)
      r = {W, a + 15 + indent, 0, a + s};
    else
      r = {a + 15 + indent, orientation == kTop && !call("LARGEFONTS").asLogical() ? 2 : 1, a + s + 5, H};
    const Value font = n == intOf(nOption) ? oBold : oFont;
    HGDIOBJ oldFont = SelectObject(dc, handleOf<HFONT>(sendIfObject(font, "hFont")));
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, kTextColour);
    const std::string text = itemsOf(aPrompts)[n - 1].asString();
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_VCENTER);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    SelectObject(dc, oldFont);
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
  return Value();
}

Value TTabs::PaintOver(const Value& nTab, const Value& lOver) {
  const int n = intOf(nTab);
  if (count() == 0 || n == intOf(nOption)) return Value();
  const bool own = hDC.isNil();
  if (own) GetDC();
  PaintTab(n, lOver, Value());
  if (n > intOf(nOffset)) PaintTab(n - 1, Value(), 2);
  if (n + 1 == intOf(nOption)) PaintTab(nOption, Value(), 1);
  if (own) ReleaseDC();
  nOver = lOver.asLogical() ? n : 0;
  return Value();
}

Value TTabs::MouseHover(const Value& nRow, const Value& nCol) {
  const int n = intOf(nOverPrompt(nRow, nCol));
  if (n == intOf(nOver)) return Value();
  if (intOf(nOver) != 0) PaintOver(nOver, false);
  if (n != 0 && n != intOf(nOption)) PaintOver(n, true);
  return Value();
}

Value TTabs::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  Default();
  if (hWnd.asInt()) makeScrollButtons();
  return Value();
}

Value TTabs::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  const Value n = nOverPrompt(nRow, nCol);
  if (n.asInt() != 0) SetOption(n);
  return Value();
}

Value TTabs::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value self(this);
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  if (bRClicked.isBlock()) {
    eval(bRClicked, nRow, nCol, nFlags, self, nOverPrompt(nRow, nCol));
    return Value();
  }
  if (!oWnd.isObject()) return Value();
  int side = 0;
  for (int s = kTop; s <= kRight; ++s)
    if (send(oWnd, kSideSlot[s]).sameAs(self)) side = s;
  if (side == 0) return Value();
  auto isFree = [&](const char* slot) { return send(oWnd, slot).isNil(); };
  struct Choice {
    int side;
    const char* prompt;
    const char* method;
    bool enabled;
  };
  const Choice choices[] = {
      {kTop, "&Top", "GoTop", isFree("oTop") && isFree("oBar")},
      {kLeft, "&Left", "GoLeft", isFree("oLeft")},
      {kRight, "&Right", "GoRight", isFree("oRight")},
      {kBottom, "&Bottom", "GoBottom", isFree("oBottom") && isFree("oMsgBar")},
  };
  Value menu = send(call("TMENU"), "New", true, Value(), mainLook2007());
  for (const Choice& c : choices) {
    if (c.side == side) continue;
    const std::string method = c.method;
    const Value action = block([self, method](Args&) { return send(self, method); });
    send(menu, "Add", send(call("TMENUITEM"), "New", c.prompt, Value(), false, c.enabled, action));
  }
  send(menu, "Activate", nRow, nCol, self);
  return Value();
}

Value TTabs::nOverPrompt(const Value& nRow, const Value& nCol) {
  const int orientation = orientationOf(nOrientation);
  const bool vertical = isVertical(orientation);
  Args none;
  int row = intOf(nRow), col = intOf(nCol);
  if (vertical) std::swap(row, col);
  const int64_t limit = (vertical ? nHeight(none).asInt() : nWidth(none).asInt()) - kRoom;
  const int slant = orientation == kTop || orientation == kLeft ? row - 2 : 13 - row;
  const int n = count(), option = intOf(nOption);
  for (int i = intOf(nOffset) + 1; i <= n + 1 && left(i) < limit; ++i)
    if (col < left(i) + (i == option ? 0 : slant)) return Value(static_cast<int64_t>(i - 1));
  return Value(0);
}

Value TTabs::Default() {
  const int n = count();
  aSizes = Value::array(static_cast<size_t>(n));
  aLeft = Value::array(static_cast<size_t>(n) + 1);
  if (intOf(nOffset) > n) nOffset = n;
  // The bitmaps of an earlier Default are let go before they are loaded
  // again.
  for (Value& bitmap : itemsOf(ahBitmaps))
    if (bitmap.asInt()) call("DELETEOBJECT", bitmap);
  const std::vector<Value>& names = itemsOf(acBitmaps);
  std::vector<Value> loaded(std::max(names.size(), static_cast<size_t>(n)), Value(0));
  for (size_t i = 0; i < names.size(); ++i) loaded[i] = bitmapByName(names[i]);
  ahBitmaps = Value::array(loaded);
  const Value boldFont = sendIfObject(oBold, "hFont");
  std::vector<Value>& sizes = itemsOf(aSizes);
  const std::vector<Value>& prompts = itemsOf(aPrompts);
  for (int i = 0; i < n; ++i) {
    const int64_t width = call("GETTEXTWIDTH", 0, shownText(prompts[i]), boldFont).asInt();
    sizes[i] = width + (loaded[i].asInt() ? 18 : 0) + 15 + 5;
  }
  return CalcPos();
}

Value TTabs::CalcPos() {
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
  if (n <= 1) return Value();
  const int tab = nTab.isNil() ? intOf(nOption) : intOf(nTab);
  if (tab < 1 || tab > n) return Value();
  std::vector<Value>& prompts = itemsOf(aPrompts);
  prompts.erase(prompts.begin() + (tab - 1));
  if (intOf(nOption) >= tab) nOption = std::max(intOf(nOption) - 1, 1);
  nOffset = std::min(intOf(nOffset), count());
  Default();
  repaint();
  return Value();
}

Value TTabs::SetOption(const Value& nTab) {
  if (nTab.asInt() == nOption.asInt()) return Value();
  const Value old = nOption;
  nOption = nTab;
  repaint();
  if (bAction.isBlock()) eval(bAction, nOption, old);
  return Value();
}

Value TTabs::SetTabs(const Value& aTabs, const Value& nTab) {
  aPrompts = aTabs.isArray() ? aTabs : defaultPrompts();
  nOption = nTab.isNil() ? Value(1) : nTab;
  nOffset = 1;
  Default();
  repaint();
  return Value();
}

Value TTabs::GetHotPos(const Value& nChar) {
  const std::vector<Value>& prompts = itemsOf(aPrompts);
  for (size_t i = 0; i < prompts.size(); ++i)
    if (hasHotKey(prompts[i].asString(), intOf(nChar))) return Value(static_cast<int64_t>(i + 1));
  return Value(0);
}

Value TTabs::SysCommand(const Value& nCmd, const Value& nLow, const Value&) {
  if ((nCmd.asInt() & 0xFFF0) != SC_KEYMENU) return Value();
  const Value tab = GetHotPos(nLow);
  if (tab.asInt() == 0) return Value();
  SetOption(tab);
  return Value(0);
}

Value TTabs::Inspect(const Value& cProperty) {
  if (!cProperty.isString() || upper(cProperty.asString()) != "APROMPTS") return Value();
  Value self(this);
  return block([self](Args&) { return send(self, "EditPrompts"); });
}

Value TTabs::EditPrompts() {
  Value self(this);
  std::string text;
  for (const Value& prompt : itemsOf(aPrompts)) text += (text.empty() ? "" : "\r\n") + prompt.asString();
  Value edited(text);
  const Value font = send(call("TFONT"), "New", "Ms Sans Serif", 0, -8);
  Value dlg = send(call("TDIALOG"), "New", 0, 0, 178, 300, "Edit prompts", Value(), Value(), false, Value(), Value(),
                   Value(), Value(), Value(), true, Value(), font);
  const Value get = block([&edited](Args& g) {
    if (g.count() > 0) edited = g[1];
    return edited;
  });
  send(call("TMULTIGET"), "New", 6, 6, get, dlg, 280, 120, Value(), false, Value(), Value(), Value(), true);
  bool accepted = false;
  const Value ok = block([&accepted, dlg](Args&) {
    accepted = true;
    return send(dlg, "End");
  });
  const Value cancel = block([dlg](Args&) { return send(dlg, "End"); });
  send(call("TBUTTON"), "New", 132, 70, "&Ok", dlg, ok, 70, 24, Value(), Value(), true, true);
  send(call("TBUTTON"), "New", 132, 160, "&Cancel", dlg, cancel, 70, 24, Value(), Value(), false, true);
  send(dlg, "Activate", Value(), Value(), Value(), true);
  send(font, "End");
  if (!accepted) return Value();
  std::vector<Value> prompts;
  const int64_t lines = call("MLCOUNT", edited).asInt();
  for (int64_t i = 1; i <= lines; ++i) {
    prompts.push_back(call("ALLTRIM", call("MEMOLINE", edited, Value(), i)));
  }
  return SetTabs(Value::array(prompts), 1);
}

Value TTabs::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  if (nMsg.asInt() == WM_MOUSELEAVE) {
    const int64_t l = lParam.asInt();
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
  call("TRACKMOUSEEVENT", hWnd, static_cast<int64_t>(TME_LEAVE));
  return TControl::MouseMove(nRow, nCol, nFlags);
}

bool TTabs::moveTo(int orientation) {
  Value self(this);
  if (!oWnd.isObject() || orientationOf(nOrientation) == orientation) return false;
  const char* slot = kSideSlot[orientation];
  if (!send(oWnd, slot).isNil()) return false;
  if (orientation == kTop && !send(oWnd, "oBar").isNil()) return false;
  if (orientation == kBottom && !send(oWnd, "oMsgBar").isNil()) return false;
  const char* occupied = kSideSlot[orientationOf(nOrientation)];
  if (send(oWnd, occupied).sameAs(self)) send(oWnd, std::string("_") + occupied, Value());
  nOrientation = orientation;
  RECT parent{};
  GetClientRect(handleOf(send(oWnd, "hWnd")), &parent);
  if (isVertical(orientation))
    SetSize(kThickness, static_cast<int64_t>(parent.bottom), true);
  else
    SetSize(static_cast<int64_t>(parent.right), kThickness, true);
  send(oWnd, std::string("_") + slot, self);
  Default();
  send(oWnd, "ReSize");
  return true;
}

Value TTabs::GoTop() { return Value(moveTo(kTop)); }
Value TTabs::GoLeft() { return Value(moveTo(kLeft)); }
Value TTabs::GoBottom() { return Value(moveTo(kBottom)); }
Value TTabs::GoRight() { return Value(moveTo(kRight)); }

}  // namespace xb
