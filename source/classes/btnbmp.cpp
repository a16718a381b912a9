/*
 * A button drawn by its own Paint. It is made stand-alone (New), bound to a dialog item (ReDefine)
 * or placed on a bar (NewBar), and holds up to three bitmap pairs: normal, pressed and disabled.
 * LButtonDown takes the focus, the capture and the pressed face; LButtonUp releases them and runs
 * Click or ShowPopup if the mouse is still over the button. While the action runs, lProcessing
 * keeps further presses away. MouseMove and MouseLeave track lMOver, and a flat (l97Look) button
 * shows lBorder only while hovered. Paint chooses the gradient look when the bar or the button
 * asks for l2007, and the classic painter otherwise.
 */
#include "source/classes/btnbmp.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "native/bitmappair.h"
#include "native/btnpaint.h"
#include "native/frames.h"
#include "native/gdi.h"
#include "native/geometry.h"
#include "native/input.h"
#include "native/loop.h"
#include "native/menudraw.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/bar.h"
#include "source/classes/brush.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/xbrowse.h"
#include "source/function/gradientfill.h"

namespace xb {

XB_CLASS(TBtnBmp, TControl) {
  c.data("bAction", &TBtnBmp::bAction)
      .data("cAction", &TBtnBmp::cAction)
      .data("lPressed", &TBtnBmp::lPressed)
      .data("lAdjust", &TBtnBmp::lAdjust)
      .data("lGroup", &TBtnBmp::lGroup)
      .data("lWorking", &TBtnBmp::lWorking)
      .data("lBtnUp", &TBtnBmp::lBtnUp)
      .data("lBtnDown", &TBtnBmp::lBtnDown)
      .data("hBitmap1", &TBtnBmp::hBitmap1)
      .data("hPalette1", &TBtnBmp::hPalette1)
      .data("hBitmap2", &TBtnBmp::hBitmap2)
      .data("hPalette2", &TBtnBmp::hPalette2)
      .data("hBitmap3", &TBtnBmp::hBitmap3)
      .data("hPalette3", &TBtnBmp::hPalette3)
      .data("cResName1", &TBtnBmp::cResName1)
      .data("cResName2", &TBtnBmp::cResName2)
      .data("cResName3", &TBtnBmp::cResName3)
      .data("cBmpFile1", &TBtnBmp::cBmpFile1)
      .data("cBmpFile2", &TBtnBmp::cBmpFile2)
      .data("cBmpFile3", &TBtnBmp::cBmpFile3)
      .data("lProcessing", &TBtnBmp::lProcessing)
      .data("lBorder", &TBtnBmp::lBorder)
      .data("nLayout", &TBtnBmp::nLayout)
      .data("lMOver", &TBtnBmp::lMOver)
      .data("l2007", &TBtnBmp::l2007)
      .data("lBarBtn", &TBtnBmp::lBarBtn)
      .overrides<&TBtnBmp::New>("New")
      .method<&TBtnBmp::NewBar>("NewBar")
      .replaces<&TBtnBmp::ReDefine>("ReDefine")
      .overrides<&TBtnBmp::Initiate>("Initiate")
      .method<&TBtnBmp::LoadBitmaps>("LoadBitmaps")
      .method<&TBtnBmp::FreeBitmaps>("FreeBitmaps")
      .method<&TBtnBmp::SetFile>("SetFile")
      .overrides<&TBtnBmp::Click>("Click")
      .overrides<&TBtnBmp::KeyChar>("KeyChar")
      .overrides<&TBtnBmp::KeyDown>("KeyDown")
      .overrides<&TBtnBmp::LButtonDown>("LButtonDown")
      .overrides<&TBtnBmp::LDblClick>("LDblClick")
      .overrides<&TBtnBmp::LButtonUp>("LButtonUp")
      .overrides<&TBtnBmp::MouseMove>("MouseMove")
      .overrides<&TBtnBmp::HandleEvent>("HandleEvent")
      .method<&TBtnBmp::MouseLeave>("MouseLeave")
      .method<&TBtnBmp::ShowPopup>("ShowPopup")
      .overrides<&TBtnBmp::GotFocus>("GotFocus")
      .overrides<&TBtnBmp::LostFocus>("LostFocus")
      .method<&TBtnBmp::GoUp>("GoUp")
      .method<&TBtnBmp::GoDown>("GoDown")
      .method<&TBtnBmp::Toggle>("Toggle")
      .method<&TBtnBmp::ResetBorder>("ResetBorder")
      .overrides<&TBtnBmp::Disable>("Disable")
      .overrides<&TBtnBmp::Enable>("Enable")
      .overrides<&TBtnBmp::Destroy>("Destroy")
      .overrides<&TBtnBmp::cGenPrg>("cGenPRG")
      .overrides<&TBtnBmp::EraseBkGnd>("EraseBkGnd")
      .overrides<&TBtnBmp::Paint>("Paint");
}

namespace {

constexpr int kArrowRoom = 13;  // the popup arrow's part at the right edge

// The gradient of stand-alone buttons: brighter while the mouse is over.
Value defaultGradient() {
  // The block takes the mouse-over flag; each row holds a fraction and two colours, and each set
  // of fractions sums to one (1/3 + 2/3, 0.5 + 0.5).
  return block([](Args& a) -> Value {
    if (a.lg(1))
      return Value::array({Value::array({1.0 / 3, int64_t{RGB(255, 253, 222)}, int64_t{RGB(255, 231, 151)}}),
                           Value::array({2.0 / 3, int64_t{RGB(255, 215, 84)}, int64_t{RGB(255, 233, 162)}})});
    return Value::array({Value::array({0.5, int64_t{RGB(219, 230, 244)}, int64_t{RGB(157, 196, 255)}}),
                         Value::array({0.5, int64_t{RGB(151, 192, 255)}, int64_t{RGB(231, 242, 255)}})});
  });
}

// The position of a layout word in {"TOP", "LEFT", "BOTTOM", "RIGHT"}.
Value layoutOf(const Value& word) {
  static const char* const kWords[] = {"TOP", "LEFT", "BOTTOM", "RIGHT"};
  // Words are upper-cased and nil means TOP, so 'left' gives 2 and an unknown word gives 0, which
  // paint2007 treats as TOP.
  const std::string w = upper(word.isString() ? word.asString() : std::string("TOP"));
  for (int i = 0; i < 4; ++i)
    if (w == kWords[i]) return Value(static_cast<int64_t>(i + 1));
  return Value(0);
}

bool nonEmpty(const Value& v) { return v.isString() && !v.asString().empty(); }

// Only an existing path that is not a directory counts.
bool fileExists(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Slot i of a {bitmap, palette} pair; a non-array or a short array gives 0, which callers treat as
// no handle.
Value pairItem(const Value& pair, size_t i) {
  const ArrayData* d = pair.asArray();
  return d && d->items.size() > i ? d->items[i] : Value(0);
}

// The colour of a text colour that may be a block of the mouse-over state.
COLORREF colourOf(const Value& colour, const Value& over) {
  // A block is evaluated with the mouse-over flag, so the caption colour can follow the mouse.
  return static_cast<COLORREF>((colour.isBlock() ? eval(colour, over) : colour).asInt());
}

HFONT fontOf(const Value& font) {
  auto* f = as<TFont>(font);
  return f ? handleOf<HFONT>(f->hFont) : nullptr;
}

// A window's font; nil for anything that is not a window.
Value fontOfWindow(const Value& wnd) {
  auto* w = as<TWindow>(wnd);
  return w ? w->oFont : Value();
}

// The font of a stand-alone button's caption: its owner's, or the owner's
// owner's.
Value ownerFont(const Value& owner) {
  Value font = fontOfWindow(owner);
  if (!font.isObject())
    if (auto* w = as<TWindow>(owner)) font = fontOfWindow(w->oWnd);
  return font;
}

// A stand-alone button with a caption and no font of its own takes its
// owner's as one more user of it, which its destruction gives back.
void takeFont(Value& held, const Value& font) {
  held = font;
  if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() + 1;
}

}  // namespace

bool TBtnBmp::onBar() const { return as<TBar>(oWnd) != nullptr; }

bool TBtnBmp::look2007() const {
  // A bar button follows the bar's l2007 and ignores its own.
  const TBar* bar = as<TBar>(oWnd);
  return bar ? bar->l2007.asLogical() : l2007.asLogical();
}

TWindow* TBtnBmp::owner() const { return as<TWindow>(oWnd); }

// The gradient of the 2007 look: the lit one while the mouse is over the
// button or it is pressed, so that a pressed button shows it.
Value TBtnBmp::gradient() const {
  const TWindow* wnd = owner();
  // The button's own gradient block comes first, then the owner's; a result that is not a block is
  // passed on as it is.
  const Value grad = bClrGrad.isBlock() ? bClrGrad : wnd ? wnd->bClrGrad : Value();
  return grad.isBlock() ? eval(grad, Value(lMOver.asLogical() || lPressed.asLogical())) : grad;
}

// Arguments by position: 1-4 the place (width and height default to 20), 5-8 and 17-18 the faces'
// resources and files, 9 the action, 10 the window (the default window if absent), 11 the message,
// 12 bWhen, 13 lAdjust, 14 lUpdate, 15 the caption, 16 the font, 19 the border (default true), 20
// the layout, 21 the 2007 look.
Value TBtnBmp::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 10, defaultWindow());
  place(a.nd(1), a.nd(2), true, argOr(a, 3, 20).asDouble(), argOr(a, 4, 20).asDouble());
  bAction = a[9];
  oWnd = wnd;
  cMsg = argOr(a, 11, " ");
  bWhen = a[12];
  lAdjust = flagOr(a, 13, false);
  lUpdate = flagOr(a, 14, false);
  cCaption = a[15];
  oFont = a[16];
  lBorder = flagOr(a, 19, true);
  nLayout = layoutOf(a[20]);
  l2007 = flagOr(a, 21, false);
  // A borderless button is flat: MouseMove shows its frame only while the mouse is over it.
  l97Look = !lBorder.asLogical();
  // A bordered button is a tab stop, but not on a bar or in an extended
  // browse, which move the focus themselves.
  int64_t own = 0;
  const bool ownTravel = onBar() || as<TXBrowse>(oWnd) != nullptr;
  if (lBorder.asLogical()) own |= ownTravel ? WS_BORDER : WS_BORDER | WS_TABSTOP;
  nStyle = styleWith(own, false);
  const TWindow* parent = owner();
  nClrText = parent ? parent->nClrText : Value();
  nClrPane = sysColor(COLOR_BTNFACE);
  nDlgCode = onBar() ? Value() : Value(4);
  nId = GetNewId();
  // Both redraw styles make the whole button repaint on a resize, since its layout is computed
  // from the client size.
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  // The window is made before LoadBitmaps, which registers each held pair with hWnd through
  // PALBMPNEW.
  createControl(wnd, false);
  const Value ownerGrad = parent ? parent->bClrGrad : Value();
  bClrGrad = ownerGrad.isBlock() ? ownerGrad : defaultGradient();
  // Reordered into LoadBitmaps' slots: resource 1, resource 2, file 1, file 2, resource 3, file 3.
  Value files[] = {a[5], a[6], a[7], a[8], a[17], a[18]};
  Args load(files, 6);
  LoadBitmaps(load);
  return self;
}

Value TBtnBmp::NewBar(Args& a) {
  // A bar button needs its bar.
  TBar* bar = as<TBar>(a[8]);
  if (!bar) return Value();
  Value self(this);
  const bool group = flagOr(a, 7, false);
  const bool look3D = bar->l3D.asLogical() && !bar->l2007.asLogical();
  oWnd = a[8];
  oPopup = a[21];
  const int64_t top = bar->GetBtnTop(group).asInt();
  const int64_t left = bar->GetBtnLeft(group, a[15]).asInt();
  // The size comes from the bar's button size, less 7 in height and 2 in width under a plain 3D
  // bar, plus 13 for a popup. With 24-wide, 22-high buttons, no 3D and a popup, top 2 gives bottom
  // 25 and left 0 gives right 37, so the button is 38 wide and 24 high.
  const int64_t bottom = top + bar->nBtnHeight.asInt() + 1 - (look3D ? 7 : 0);
  const int64_t right = left + bar->nBtnWidth.asInt() - (look3D ? 2 : 0) + (oPopup.isObject() ? kArrowRoom : 0);
  place(static_cast<double>(top), static_cast<double>(left), true, static_cast<double>(right - left + 1),
        static_cast<double>(bottom - top + 1));
  cMsg = argOr(a, 5, "");
  bAction = a[6];
  lGroup = group;
  lAdjust = flagOr(a, 9, false);
  bWhen = a[10];
  cToolTip = a[11];
  lPressed = flagOr(a, 12, false);
  lBtnDown = lPressed;
  bDropOver = a[13];
  cAction = a[14];
  cCaption = a[16];
  oFont = a[17];
  lBorder = flagOr(a, 20, true);
  nLayout = layoutOf(a[22]);
  l97Look = !lBorder.asLogical();
  // Under a 2007 bar the window gets no WS_BORDER, even when lBorder is set.
  nStyle = styleWith(lBorder.asLogical() && !bar->l2007.asLogical() ? WS_BORDER : 0, false);
  nClrText = bar->nClrText;
  nClrPane = sysColor(COLOR_BTNFACE);
  oCursor = bar->oCursor;
  cResName1 = a[1];
  cResName2 = a[2];
  cBmpFile1 = a[3];
  cBmpFile2 = a[4];
  cResName3 = a[18];
  cBmpFile3 = a[19];
  lBarBtn = true;
  nId = GetNewId();
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  // The bar places the button among its own (at nPos), not the window's
  // controls.
  Create(Value());
  windowMade();
  bar->Add(self, a[15]);
  SetColor(nClrText, nClrPane, Value());
  Value files[] = {a[1], a[2], a[3], a[4], a[18], a[19]};
  Args load(files, 6);
  LoadBitmaps(load);
  // A bar button keeps no gradient of its own, so gradient() falls back to the bar's bClrGrad.
  bClrGrad = Value();
  // A bWhen that answers false at creation leaves the button disabled.
  if (bWhen.isBlock() && !eval(bWhen).asLogical()) Disable();
  return self;
}

// Argument 1 is the dialog item's id; 2-5 and 15-16 are the faces' resources and files, 6 the
// message, 7 the action and 8 the window. Unlike New, this always uses the default gradient, not
// the owner's.
Value TBtnBmp::ReDefine(Args& a) {
  const Value wnd = argOr(a, 8, defaultWindow());
  cMsg = argOr(a, 6, "");
  bAction = a[7];
  lAdjust = flagOr(a, 9, false);
  bWhen = a[10];
  lUpdate = flagOr(a, 11, false);
  cToolTip = a[12];
  cCaption = a[13];
  oFont = a[14];
  lBorder = flagOr(a, 17, true);
  nLayout = layoutOf(a[18]);
  l2007 = flagOr(a, 19, false);
  l97Look = !lBorder.asLogical();
  const TWindow* parent = as<TWindow>(wnd);
  nClrText = parent ? parent->nClrText : Value();
  nClrPane = sysColor(COLOR_BTNFACE);
  nDlgCode = 4;
  bClrGrad = defaultGradient();
  Value files[] = {a[2], a[3], a[4], a[5], a[15], a[16]};
  Args load(files, 6);
  LoadBitmaps(load);
  return Redefine(a[1], wnd);
}

Value TBtnBmp::Initiate(const Value& hDlg) {
  // The text colour, which may be a block of the hover flag, is resolved before the item is
  // initiated; a caption not given takes the item's own text.
  SetColor(nClrText.isBlock() ? eval(nClrText, lMOver) : nClrText, nClrPane, Value());
  Value result = TControl::Initiate(hDlg);
  if (cCaption.isNil()) cCaption = GetText();
  return result;
}

// Each slot is loaded from its resource and then replaced by its file when that file exists, with
// the resource's pair freed first. The file name is recorded only when the file was read. A slot
// with neither keeps its previous handles, and every held bitmap is registered again with the
// window.
Value TBtnBmp::LoadBitmaps(Args& a) {
  struct Slot {
    Value *bitmap, *palette, *file;
    size_t res, path;
  };
  const Slot slots[] = {{&hBitmap1, &hPalette1, &cBmpFile1, 1, 3},
                        {&hBitmap2, &hPalette2, &cBmpFile2, 2, 4},
                        {&hBitmap3, &hPalette3, &cBmpFile3, 5, 6}};
  for (const Slot& s : slots) {
    Value pair;
    if (nonEmpty(a[s.res])) pair = fn::PALBMPLOAD(a[s.res]);
    if (nonEmpty(a[s.path]) && fileExists(a[s.path].asString())) {
      if (pairItem(pair, 0).asInt()) fn::PALBMPFREE(pairItem(pair, 0), pairItem(pair, 1));
      pair = fn::PALBMPREAD(0, a[s.path]);
      *s.file = a[s.path];
    }
    if (pair.isArray()) {
      *s.bitmap = pairItem(pair, 0);
      *s.palette = pairItem(pair, 1);
    }
    if (s.bitmap->asInt()) fn::PALBMPNEW(hWnd, *s.bitmap, *s.palette);
  }
  return Value();
}

// Every held pair is freed and both of its handles are zeroed, so a second call frees nothing.
Value TBtnBmp::FreeBitmaps() {
  for (auto [bitmap, palette] : {std::pair{&hBitmap1, &hPalette1}, std::pair{&hBitmap2, &hPalette2},
                                 std::pair{&hBitmap3, &hPalette3}}) {
    if (bitmap->asInt()) fn::PALBMPFREE(*bitmap, *palette);
    *bitmap = 0;
    *palette = 0;
  }
  return Value();
}

Value TBtnBmp::SetFile(const Value& cFile1, const Value& cFile2) {
  FreeBitmaps();
  // Only the first two faces get files; the third was freed just before and stays empty, because
  // its slots are nil.
  Value files[] = {Value(), Value(), cFile1, cFile2, Value(), Value()};
  Args load(files, 6);
  LoadBitmaps(load);
  Refresh(Value());
  return Value();
}

// Runs the action without the bWhen and lProcessing checks that Click makes.
void TBtnBmp::actOnEnter() { eval(bAction); }

Value TBtnBmp::Click() {
  Value self(this);
  // A false bWhen beeps and does nothing else.
  if (bWhen.isBlock() && !eval(bWhen).asLogical()) {
    fn::MSGBEEP();
    return Value();
  }
  // A nested Click during the action returns at once; the Done guard clears lProcessing however
  // the action ends.
  if (lProcessing.asLogical()) return Value();
  lProcessing = true;
  struct Done {
    Value& flag;
    ~Done() { flag = false; }
  } done{lProcessing};
  eval(bAction, self);
  // The action may have closed the window.
  if (hasWindow(oWnd)) TControl::Click();
  return Value();
}

Value TBtnBmp::KeyChar(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  if (key == VK_RETURN || key == VK_SPACE) return Click();
  return TControl::KeyChar(nKey, nFlags);
}

Value TBtnBmp::KeyDown(const Value& nKey, const Value& nFlags) {
  // Arrow keys move the focus among the owner's controls before the default handling runs.
  if (TWindow* parent = owner()) {
    switch (nKey.asInt()) {
      case VK_UP:
      case VK_LEFT: parent->GoPrevCtrl(hWnd); break;
      case VK_DOWN:
      case VK_RIGHT: parent->GoNextCtrl(hWnd); break;
      default: break;
    }
  }
  return TControl::KeyDown(nKey, nFlags);
}

Value TBtnBmp::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical() || oDragCursor.isObject()) return TControl::LButtonDown(nRow, nCol, nFlags);
  // A press taken while the button's own action still runs (the second
  // click of a double click, reaching the button through the loop of a box
  // the action shows) is no click: the button takes neither the focus from
  // what the action opened nor the mouse.
  if (lProcessing.asLogical()) return Value(0);
  HWND h = hwndOf(hWnd);
  // lWorking spans SetFocus and sysRefresh: a button-up that arrives meanwhile only sets lBtnUp,
  // and it is replayed at the end.
  lWorking = true;
  lBtnUp = false;
  SetFocus();
  // A validation elsewhere may take the focus back. What the user clicks
  // or types after the click waits for the button's action (an editor it
  // opens takes the keys typed at once).
  native::sysRefresh(true);
  // Capture and the pressed face are taken only if the focus really stayed on the button.
  if (h && GetFocus() == h) {
    lCaptured = true;
    lPressed = true;
    SetCapture(h);
    Refresh(Value());
  }
  lWorking = false;
  if (lBtnUp.asLogical()) LButtonUp(nRow, nCol, nFlags);
  return Value(0);
}

// The second of two quick clicks comes as a double click: a press like the
// first, so no click on the button is lost.
Value TBtnBmp::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical() || oDragCursor.isObject()) return TControl::LDblClick(nRow, nCol, nFlags);
  return LButtonDown(nRow, nCol, nFlags);
}

Value TBtnBmp::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value self(this);
  if (lDrag.asLogical()) return TControl::LButtonUp(nRow, nCol, nFlags);
  // bLButtonUp runs on every release, including one that is no click.
  eval(bLButtonUp, nRow, nCol);
  lBtnUp = true;
  // A release during the press handling, or without the capture of a press, is no click.
  if (lWorking.asLogical() || !lCaptured.asLogical()) return Value(0);
  lCaptured = false;
  ReleaseCapture();
  // A button held down by GoDown or Toggle shows its pressed face again.
  lPressed = lBtnDown.asLogical();
  Refresh(Value());
  if (fn::ISOVERWND(hWnd, nRow, nCol).asLogical()) {
    RECT client{};
    GetClientRect(hwndOf(hWnd), &client);
    // On a popup button, a release within the 13 pixels at the right edge opens the popup instead
    // of clicking: in a 38-wide button, that is column 25 and beyond.
    if (oPopup.isObject() && intOf(nCol) >= client.right - kArrowRoom)
      ShowPopup();
    else
      Click();
  }
  return Value(0);
}

Value TBtnBmp::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // The first move over the button repaints it in its lit state.
  if (!lMOver.asLogical()) {
    lMOver = true;
    Refresh(Value());
  }
  if (lDrag.asLogical()) return TControl::MouseMove(nRow, nCol, nFlags);
  TControl::MouseMove(nRow, nCol, nFlags);
  HWND h = hwndOf(hWnd);
  if (!h) return Value(0);
  const bool flat = l97Look.asLogical(), captured = lCaptured.asLogical();
  if (fn::ISOVERWND(hWnd, nRow, nCol).asLogical()) {
    // A flat button captures the mouse while it is hovered, so that it sees the mouse leave,
    // unless a press already holds the capture.
    if (flat && !lBorder.asLogical()) {
      if (!captured) SetCapture(h);
      lBorder = true;
      Refresh(Value());
    }
    // During a captured press, the pressed face follows whether the mouse is inside the button.
    if (captured && !lPressed.asLogical()) {
      lPressed = true;
      Refresh(Value());
    }
  } else {
    if (flat && lBorder.asLogical()) {
      if (!captured) ReleaseCapture();
      lBorder = false;
      Refresh(Value());
    }
    if (captured && lPressed.asLogical()) {
      lPressed = false;
      Refresh(Value());
    }
  }
  if (TWindow* parent = owner()) parent->SetMsg(cMsg, Value());
  // Asks for WM_MOUSELEAVE, which HandleEvent turns into MouseLeave.
  fn::TRACKMOUSEEVENT(hWnd, static_cast<int64_t>(TME_LEAVE));
  return Value(0);
}

Value TBtnBmp::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  switch (nMsg.asInt()) {
    case WM_MOUSELEAVE: {
      const int64_t l = lParam.asInt();
      // The high word of lParam is passed as the row and the low word as the column.
      return MouseLeave(Value((l >> 16) & 0xFFFF), Value(l & 0xFFFF), wParam);
    }
    case WM_MOUSEACTIVATE:
      // While the button's action runs (a box it shows, owned by another
      // window, leaves this one enabled), a press on it neither activates
      // its window, which would take the focus from the box, nor reaches it.
      if (lProcessing.asLogical()) return Value(static_cast<int64_t>(MA_NOACTIVATEANDEAT));
      return TControl::HandleEvent(nMsg, wParam, lParam);
    case WM_UPDATEUISTATE: {
      // The window's answer; the button and its owner then repaint, as the
      // focus and accelerator cues changed.
      const Value answer = TControl::HandleEvent(nMsg, wParam, lParam);
      Refresh(Value());
      if (TWindow* parent = owner()) parent->Refresh(Value());
      return answer;
    }
    default: return TControl::HandleEvent(nMsg, wParam, lParam);
  }
}

Value TBtnBmp::MouseLeave(const Value&, const Value&, const Value&) {
  lMOver = false;
  // After a click, which gave up the capture that would have seen the mouse
  // go, the leave is the only word a flat button gets that it went.
  if (!lCaptured.asLogical()) endHover();
  Refresh(Value());
  return Value();
}

Value TBtnBmp::ShowPopup() {
  if (!oPopup.isObject()) return Value();
  Value self(this);
  Value holder = oWnd;
  // The menu's holder is the owner, or the owner's owner when that is a bar.
  if (const TWindow* parent = owner(); parent && as<TBar>(parent->oWnd)) holder = parent->oWnd;
  // A floating bar's buttons live in its tool window.
  if (HWND parent = GetParent(hwndOf(hWnd))) {
    const Value parentObject = fn::OWNDFROMHWND(native::handleValue(parent));
    if (parentObject.isObject() && !as<TBar>(parentObject)) holder = parentObject;
  }
  auto* wnd = as<TWindow>(holder);
  if (!wnd) return Value();
  wnd->NcMouseMove(0, 0, 0);
  Args none;
  const Value popup = oPopup;
  // The holder's oPopup is set only for the call to Activate, which shows the menu below the
  // button (nTop plus its height, at nLeft), and is cleared after it.
  wnd->oPopup = popup;
  if (auto* menu = as<TMenu>(popup)) menu->Activate(nTop.asInt() + nHeight(none).asInt(), nLeft, holder, false);
  wnd->oPopup = Value();
  Refresh(Value());
  return Value();
}

bool TBtnBmp::showsFocus() const {
  HWND h = hwndOf(hWnd);
  RECT r{};
  // Only tab-stop buttons wider than 25 pixels draw a focus frame; New and NewBar give bar buttons
  // no WS_TABSTOP.
  if (!h || !(GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP) || !GetClientRect(h, &r)) return false;
  return r.right > 25;
}

// The XOR focus frame, closer to the edge in a dialog.
void TBtnBmp::focusRect(HDC dc) {
  RECT r{};
  GetClientRect(hwndOf(hWnd), &r);
  // The frame runs from (2,2) to the client size less the inset; LostFocus draws it again to
  // remove it.
  const int inset = as<TDialog>(oWnd) ? 2 : 4;
  fn::DRAWFOCUSRECT(native::handleValue(dc), 2, 2, r.bottom - inset, r.right - inset);
}

Value TBtnBmp::GotFocus(const Value& hWndOld) {
  if (showsFocus()) {
    GetDC();
    focusRect(handleOf<HDC>(hDC));
    ReleaseDC();
  }
  return TControl::GotFocus(hWndOld);
}

// A flat button's frame shows only while the mouse is over it: it goes,
// and with it the capture that follows the mouse out (not a press's).
// True when it was shown.
bool TBtnBmp::endHover() {
  if (!l97Look.asLogical() || !lBorder.asLogical()) return false;
  // A capture taken by a press is kept for LButtonUp.
  if (!lCaptured.asLogical() && GetCapture() == hwndOf(hWnd)) ReleaseCapture();
  lBorder = false;
  return true;
}

Value TBtnBmp::LostFocus(const Value& hWndNew) {
  if (endHover()) Refresh(Value());
  if (showsFocus()) {
    GetDC();
    focusRect(handleOf<HDC>(hDC));
    ReleaseDC();
  }
  return TControl::LostFocus(hWndNew);
}

Value TBtnBmp::GoUp() {
  // lBtnDown is the held state that LButtonUp returns to; GoUp, GoDown and Toggle set it together
  // with the face.
  lPressed = lBtnDown = false;
  Refresh(Value());
  return Value();
}

Value TBtnBmp::GoDown() {
  lPressed = lBtnDown = true;
  Refresh(Value());
  return Value();
}

Value TBtnBmp::Toggle() {
  lPressed = lBtnDown = !lPressed.asLogical();
  Refresh(Value());
  return Value();
}

Value TBtnBmp::ResetBorder() {
  // Hides a flat button's frame without the capture release that endHover makes.
  lBorder = false;
  Refresh(Value());
  return Value();
}

Value TBtnBmp::Disable() {
  TControl::Disable();
  Refresh(Value());
  return Value();
}

Value TBtnBmp::Enable() {
  TControl::Enable();
  Refresh(Value());
  return Value();
}

Value TBtnBmp::Destroy() {
  FreeBitmaps();
  // oPopup is cleared before its menu's End, then the control itself is destroyed.
  if (oPopup.isObject()) {
    const Value popup = oPopup;
    oPopup = Value();
    if (auto* menu = as<TMenu>(popup)) menu->End();
  }
  TControl::Destroy();
  return Value(0);
}

Value TBtnBmp::cGenPrg(const Value&) {
  // A fixed line, built from none of the button's fields.
  return Value(std::string("\r\n\r\n   DEFINE BTNBMP OF oBar ACTION MsgInfo( \"Not defined yet\" )"));
}

const ControlKind& TBtnBmp::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE, .paints = true};
  return kKind;
}

// A non-zero answer tells Windows the background is erased, so nothing is erased before Paint.
Value TBtnBmp::EraseBkGnd(const Value&) { return Value(1); }

// The popup arrow, and the separator before it while bordered or pressed.
void TBtnBmp::paintArrow(HDC dc, int width, int height, bool separator) {
  // Everything shifts one pixel while pressed. In a 38 by 24 button the arrow's corners are
  // (29,11), (31,13) and (33,11), and the separator lines fall at x 26 and 25.
  const int s = lPressed.asLogical() ? 1 : 0;
  const POINT corners[] = {{width - 9 + s, height / 2 - 1 + s},
                           {width - 7 + s, height / 2 + 1 + s},
                           {width - 5 + s, height / 2 - 1 + s}};
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, corners, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  if (separator) {
    native::SolidLine(dc, width - 12 + s, 1 + s, width - 12 + s, height - 1 + s, GetSysColor(COLOR_BTNHIGHLIGHT));
    native::SolidLine(dc, width - 13 + s, 1 + s, width - 13 + s, height - 1 + s, GetSysColor(COLOR_BTNSHADOW));
  }
}

void TBtnBmp::paint2007(HDC dc, int width, int height) {
  const bool pressed = lPressed.asLogical(), popup = oPopup.isObject();
  const bool disabled = !IsWindowEnabled(hwndOf(hWnd));
  const std::string caption = cCaption.isString() ? cCaption.asString() : std::string();
  Value font = oFont;
  // On a bar, the caption always uses a Tahoma font of height -11: a bar font with any other face
  // is replaced, and the old font is ended.
  if (TBar* bar = as<TBar>(oWnd)) {
    const TFont* barFont = as<TFont>(bar->oFont);
    if (!barFont || upper(barFont->cFaceName.asString()) != "TAHOMA") {
      const Value replaced = std::exchange(bar->oFont, create<TFont>("Tahoma", 0, -11));
      if (auto* old = as<TFont>(replaced)) old->End();
    }
    font = bar->oFont;
  } else if (!caption.empty() && !font.isObject()) {
    takeFont(oFont, ownerFont(oWnd));
    font = oFont;
  }
  fn::GRADIENTFILL(native::handleValue(dc), 1, 0, height, width, gradient());

  // The pressed face uses bitmap 2 and the disabled face bitmap 3, when they are held; pressed
  // wins over disabled, and bitmap 1 is the fallback.
  Value bitmap = hBitmap1;
  if (pressed && hBitmap2.asInt())
    bitmap = hBitmap2;
  else if (disabled && hBitmap3.asInt())
    bitmap = hBitmap3;
  const bool multiLine = caption.find("\r\n") != std::string::npos;
  const int layout = intOf(nLayout) ? intOf(nLayout) : 1;
  RECT text{0, 0, width - 2, height};
  UINT flags = 0;
  const SIZE bmp = bitmapSize(bitmap);
  // Centred unless a caption moves it: a 16 by 16 bitmap in a 38 by 24 button sits at (11,4).
  int x = (width - bmp.cx) / 2, y = (height - bmp.cy) / 2;
  if (bitmap.asInt()) {
    if (!caption.empty()) {
      // With a 16 by 16 bitmap in a 38 by 48 button, TOP puts y at 48/3 - 8 + 1 = 9 with the text
      // at the bottom; LEFT sets x to the vertical margin 16, and the text starts at 48; BOTTOM
      // puts y at 16 + 8 = 24 with the text at the top; RIGHT puts x at 38 - 16 - 16 + 1 = 7.
      switch (layout) {
        case 1:
          y = height / 3 - bmp.cy / 2 + 1;
          if (multiLine) text.top = y + bmp.cy + 4;
          text.bottom = height - 8;
          flags = DT_BOTTOM | DT_CENTER;
          break;
        case 2:
          x = y;
          if (multiLine) text.top = y / 2;
          text.left = 2 * x + bmp.cx;
          text.right = width - std::max(y, 6);
          flags = DT_VCENTER | DT_CENTER;
          break;
        case 3:
          y = height / (multiLine ? 2 : 3) + bmp.cy / 2;
          text.top = 4;
          flags = DT_TOP | DT_CENTER;
          break;
        default:
          x = width - bmp.cx - y + 1;
          if (multiLine) text.top = y / 2;
          text.left = std::max(y, 6);
          flags = DT_VCENTER | DT_LEFT;
          break;
      }
      flags |= multiLine ? DT_WORDBREAK : DT_SINGLELINE;
    }
  } else if (multiLine) {
    // Without a bitmap, the text top is (height - 24.2) / 2, truncated: a height of 48 gives 11.
    text.top = static_cast<LONG>((height - 11 * 2.2) / 2);
    flags = DT_CENTER | DT_WORDBREAK;
  } else {
    flags = DT_VCENTER | DT_CENTER | DT_SINGLELINE;
  }
  // A popup arrow takes 6 pixels from the bitmap's position (except under LEFT) and from the
  // text's right edge.
  if (popup) {
    if (layout != 2) x -= 6;
    text.right -= 6;
  }
  if (pressed) {
    ++x;
    ++y;
    OffsetRect(&text, 1, 1);
  }
  if (bitmap.asInt()) {
    HBITMAP hb = handleOf<HBITMAP>(bitmap);
    // The bitmap's top-left pixel becomes TRANSBMP's transparent colour; if no memory DC can be
    // made, white is used.
    COLORREF corner = RGB(255, 255, 255);
    if (HDC probe = CreateCompatibleDC(dc)) {
      HGDIOBJ old = SelectObject(probe, hb);
      corner = GetPixel(probe, 0, 0);
      SelectObject(probe, old);
      DeleteDC(probe);
    }
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255)), fore = SetTextColor(dc, RGB(0, 0, 0));
    fn::TRANSBMP(bitmap, bmp.cx, bmp.cy, static_cast<int64_t>(corner), native::handleValue(dc), x, y, bmp.cx,
         bmp.cy);
    SetBkColor(dc, back);
    SetTextColor(dc, fore);
  }
  if (!caption.empty()) {
    HFONT hf = fontOf(font);
    HGDIOBJ oldFont = hf ? SelectObject(dc, hf) : nullptr;
    const int mode = SetBkMode(dc, TRANSPARENT);
    // A disabled caption is light grey; otherwise the text colour follows the hover flag when it
    // is a block.
    const COLORREF old = SetTextColor(dc, disabled ? RGB(192, 192, 192) : colourOf(nClrText, lMOver));
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text, flags);
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    if (oldFont) SelectObject(dc, oldFont);
  }
  // The hover frame is drawn over the bitmap and the caption.
  if (lMOver.asLogical())
    fn::WNDBOX2007(native::handleValue(dc), 1, 1, height - 2, width - 2, int64_t{RGB(221, 207, 155)});
  if (popup) paintArrow(dc, width, height, lBorder.asLogical() || pressed);
}

void TBtnBmp::paintClassic(HDC dc, int width, int height) {
  HWND h = hwndOf(hWnd);
  const bool pressed = lPressed.asLogical(), transparent = lTransparent.asLogical();
  const RECT client{0, 0, width, height};
  // A transparent button with a pattern brush moves the brush origin by its own position, so the
  // owner's pattern continues unbroken under it.
  if (const TBrush* held = as<TBrush>(oBrush)) {
    HBRUSH brush = handleOf<HBRUSH>(held->hBrush);
    if (transparent) {
      // A pattern brush continues the owner's pattern under the button.
      LOGBRUSH lb{};
      if (GetObjectA(brush, sizeof lb, &lb) && lb.lbStyle == BS_PATTERN) {
        const SIZE pattern = bitmapSize(reinterpret_cast<HBITMAP>(lb.lbHatch));
        SetBrushOrgEx(dc, pattern.cx - intOf(nLeft), pattern.cy - intOf(nTop), nullptr);
      }
    }
    FillRect(dc, &client, brush);
  }
  std::string caption = cCaption.isString() ? cCaption.asString() : std::string();
  if (!caption.empty() && !oFont.isObject()) takeFont(oFont, ownerFont(oWnd));
  // A caption that starts with '...' is drawn as plain text at the top left and is not passed to
  // the painter.
  if (caption.starts_with("...")) {
    RECT r{0, 0, width - 2, height};
    HFONT hf = fontOf(oFont);
    HGDIOBJ oldFont = hf ? SelectObject(dc, hf) : nullptr;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF ink = SetTextColor(dc, colourOf(nClrText, lMOver));
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, 0);
    SetTextColor(dc, ink);
    SetBkMode(dc, mode);
    if (oldFont) SelectObject(dc, oldFont);
    caption.clear();
  }
  // A transparent button draws only bitmap 1, at (1,1), or at (2,2) when pressed; every other
  // button hands all three faces and its state to PALBTNPAINT.
  if (transparent) {
    if (hBitmap1.asInt()) {
      HBITMAP hb = handleOf<HBITMAP>(hBitmap1);
      const SIZE bmp = bitmapSize(hb);
      COLORREF corner = RGB(255, 255, 255);
      if (HDC probe = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(probe, hb);
        corner = GetPixel(probe, 0, 0);
        SelectObject(probe, old);
        DeleteDC(probe);
      }
      const int at = pressed ? 2 : 1;
      const COLORREF back = SetBkColor(dc, RGB(255, 255, 255)), fore = SetTextColor(dc, RGB(0, 0, 0));
      fn::TRANSBMP(hBitmap1, bmp.cx, bmp.cy, static_cast<int64_t>(corner), native::handleValue(dc), at, at,
           bmp.cx, bmp.cy);
      SetBkColor(dc, back);
      SetTextColor(dc, fore);
    }
  } else {
    std::vector<Value> v = {hWnd,     hBitmap1, hPalette1,   hBitmap2,          hPalette2,
                            hBitmap3, hPalette3, lPressed,   lAdjust,           lBorder,
                            Value(oPopup.isObject()), nClrPane, Value(caption), nLayout,
                            native::handleValue(fontOf(oFont)), Value(static_cast<int64_t>(colourOf(nClrText, lMOver))),
                            native::handleValue(dc), Value(!lBarBtn.asLogical())};
    Args args(v.data(), v.size());
    fn::PALBTNPAINT(args);
  }
  if (oPopup.isObject()) paintArrow(dc, width, height, lBorder.asLogical() || pressed);
  // Without a disabled bitmap, BTNDISABLE marks the disabled state over what was painted.
  if (!IsWindowEnabled(h) && !hBitmap3.asInt()) fn::BTNDISABLE(hWnd, native::handleValue(dc));
  if (GetFocus() == h && showsFocus()) focusRect(dc);
}

Value TBtnBmp::Paint() {
  HWND h = hwndOf(hWnd);
  // Nothing is painted before the window exists; drawing happens between DispBegin and DispEnd
  // into hDC.
  if (!h) return Value(0);
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT r{};
  GetClientRect(h, &r);
  if (look2007())
    paint2007(dc, r.right, r.bottom);
  else
    paintClassic(dc, r.right, r.bottom);
  DispEnd(disp);
  return Value(0);
}

}  // namespace xb
