/*
 * Implements the message bar, a bordered child window docked along the bottom of its owner's
 * client area. It shows cMsg, or cMsgDef when that is empty, and a row of TMsgItem cells kept in
 * aItem. The clock, date and keyboard cells come from standardItem, and the first of them starts
 * the bar's single timer, whose TimerEval refreshes those cells and the owner's title. With l2007
 * the bar paints a stretched bitmap, shared through the module state, with its text drawn by
 * TextOut; otherwise it paints through MSGPAINT. Destroy frees the cells' bitmaps and fonts and
 * drops the blocks that hold the bar.
 */
#include "source/classes/msgbar.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "native/brush.h"
#include "native/builtinimages.h"
#include "native/cursors.h"
#include "native/font.h"
#include "native/input.h"
#include "native/memstats.h"
#include "native/msgpaint.h"
#include "native/native.h"
#include "native/processes.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/program.h"
#include "runtime/transform.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/msgitem.h"
#include "source/classes/rect.h"
#include "source/classes/timer.h"
#include "source/function/sysinfo.h"

namespace xb {

XB_CLASS(TMsgBar, TWindow) {
  c.data("cMsgDef", &TMsgBar::cMsgDef)
      .data("lCentered", &TMsgBar::lCentered)
      .data("lInset", &TMsgBar::lInset)
      .data("oTimer", &TMsgBar::oTimer)
      .data("aItem", &TMsgBar::aItem)
      .data("nItem", &TMsgBar::nItem)
      .data("oKeyNum", &TMsgBar::oKeyNum)
      .data("oKeyCaps", &TMsgBar::oKeyCaps)
      .data("oKeyIns", &TMsgBar::oKeyIns)
      .data("oClock", &TMsgBar::oClock)
      .data("oDate", &TMsgBar::oDate)
      .data("nSizeItem", &TMsgBar::nSizeItem)
      .replaces("nHeight", &TMsgBar::nHeight)
      .data("lCheckRes", &TMsgBar::lCheckRes)
      .data("lInfoRes", &TMsgBar::lInfoRes)
      .data("l2007", &TMsgBar::l2007)
      .data("lPainting", &TMsgBar::lPainting)
      .overrides<&TMsgBar::New>("New")
      .method<&TMsgBar::Default>("Default")
      .method<&TMsgBar::Adjust>("Adjust")
      .method<&TMsgBar::AddItem>("AddItem")
      .method<&TMsgBar::InsItem>("InsItem")
      .method<&TMsgBar::DelItem>("DelItem")
      .method<&TMsgBar::GetItem>("GetItem")
      .method<&TMsgBar::Height>("Height")
      .method<&TMsgBar::ClockOn>("ClockOn")
      .method<&TMsgBar::ClockOff>("ClockOff")
      .method<&TMsgBar::DateOn>("DateOn")
      .method<&TMsgBar::DateOff>("DateOff")
      .method<&TMsgBar::KeybOn>("KeybOn")
      .method<&TMsgBar::KeybOff>("KeybOff")
      .method<&TMsgBar::CheckTimer>("CheckTimer")
      .method<&TMsgBar::TimerEval>("TimerEval")
      .overrides<&TMsgBar::LDblClick>("LDblClick")
      .overrides<&TMsgBar::SetMsg>("SetMsg")
      .overrides<&TMsgBar::MouseMove>("MouseMove")
      .overrides<&TMsgBar::LButtonDown>("LButtonDown")
      .replaces<&TMsgBar::ShowItemTip>("ShowToolTip")
      .overrides<&TMsgBar::Paint>("Paint")
      .method<&TMsgBar::PaintBar>("PaintBar")
      .method<&TMsgBar::Display>("Display")
      .overrides<&TMsgBar::Destroy>("Destroy")
      .virtualMethod("ShowMsgBar");
}

namespace {

// The module's state: when the program started, and the 2007 background,
// made at its first use and kept for the rest of the run.
struct MsgBarState {
  int32_t startDate = 0;
  double startSeconds = 0;
  HBITMAP background2007 = nullptr;
};

MsgBarState& msgBarState() {
  static MsgBarState state;
  return state;
}

// Records the date and the seconds since midnight; it runs at program start, and timeFromStart
// runs it when no start has been recorded.
void markStart() {
  MsgBarState& s = msgBarState();
  s.startDate = fn::DATE().asDate();
  s.startSeconds = fn::SECONDS().asDouble();
}

// The seconds since a start, across midnights; 0 for a start in the future.
double secsFromStart(int32_t startDate, double startSeconds) {
  // Each whole day counts 86400 seconds: a start at 86000 seconds and a time of 500 seconds the
  // next day give 900.
  const double secs = (static_cast<double>(fn::DATE().asDate()) - startDate) * 86400.0 + fn::SECONDS().asDouble() -
                      startSeconds;
  return secs > 0 ? secs : 0.0;
}

// The running time as "h hours m mins s secs ".
std::string timeFromStart() {
  MsgBarState& s = msgBarState();
  // A startDate of 0 means no start has been recorded yet, so the count starts now.
  if (s.startDate == 0) markStart();
  const auto total = static_cast<int64_t>(std::floor(secsFromStart(s.startDate, s.startSeconds)));
  const auto text = [](int64_t n) { return std::to_string(n); };
  // 3725 seconds gives "1 hours 2 mins 5 secs ", trailing blank included.
  return text(total / 3600) + " hours " + text(total % 3600 / 60) + " mins " + text(total % 60) + " secs ";
}

std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

Value fontHandle(const Value& font) {
  const TFont* f = as<TFont>(font);
  return f ? f->hFont : Value(0);
}

TMsgItem* itemOf(const Value& item) { return as<TMsgItem>(item); }

std::string trimmed(const Value& v) { return fn::ALLTRIM(v).asString(); }

// A memory figure of the diagnostic title: grouped by thousands, trimmed.
std::string memoryText(const Value& figure) { return trimmed(fn::TRANSFORM(figure, "999,999,999,999")); }

// The key toggles the keyboard cells show: their texts and virtual keys.
struct KeyCell {
  const char* text;
  int key;
  // The bar member that holds this key's cell, through which the cell's blocks find the cell.
  Value TMsgBar::* slot;
};
constexpr int kVkNumLock = 144, kVkCapital = 20, kVkInsert = 45;
const KeyCell kKeyCells[] = {{"Num", kVkNumLock, &TMsgBar::oKeyNum},
                             {"Caps", kVkCapital, &TMsgBar::oKeyCaps},
                             {"Ins", kVkInsert, &TMsgBar::oKeyIns}};

// A click on the clock or the date opens the date and time panel.
Value dateTimePanel() {
  return block([](Args&) { return fn::WINEXEC("Control date/time"); });
}

}  // namespace

// The arguments are owner, cMsg, lCentered, lClock, lDate, lKeyboard, nClrText, nClrPane, oFont,
// lInset and l2007. The height is the owner's text height plus 8, so a text height of 16 puts the
// bar from client bottom - 24 down to the bottom.
Value TMsgBar::New(Args& a) {
  Value self(this);
  const Value owner = a[1];
  nClrText = argOr(a, 7, 0);
  nClrPane = argOr(a, 8, sysColor(COLOR_BTNFACE));
  oWnd = owner;
  cMsg = cMsgDef = argOr(a, 2, "");
  lCentered = flagOr(a, 3, false);
  lInset = flagOr(a, 10, true);
  l2007 = flagOr(a, 11, false);
  lCheckRes = false;
  lPainting = false;
  nItem = 0;
  aItem = Value::array(size_t{0});
  oFont = a[9];
  nStyle = static_cast<int64_t>(WS_VISIBLE | WS_CHILD | WS_BORDER);
  HWND ownerWindow = windowOf(owner);
  nHeight = fn::GETTEXTHEIGHT(native::handleValue(ownerWindow)).asInt() + 8;
  RECT client{};
  GetClientRect(ownerWindow, &client);
  nTop = client.bottom - nHeight.asInt();
  // Left -1 and right client.right + 1 put the side borders just outside the owner's client area.
  nLeft = -1;
  nBottom = client.bottom;
  nRight = client.right + 1;
  lInfoRes = true;
  Register(Value());
  Create(Value());
  Default();
  // Cells are appended in this order: the keyboard cells first, then the date, then the clock.
  if (flagOr(a, 6, false)) KeybOn();
  if (flagOr(a, 5, false)) DateOn();
  if (flagOr(a, 4, false)) ClockOn();
  return self;
}

Value TMsgBar::Default() {
  if (!oFont.isObject()) {
    Value font = create<TFont>(fn::GETSYSFONT(), 0, -8);
    SetFont(font);
    // New counted the bar as one user and SetFont again: one of the two
    // goes, whether New made the font or found it in the cache.
    if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() - 1;
  } else {
    SetFont(oFont);
  }
  SetColor(nClrText, nClrPane, Value());
  return Value();
}

// Docks the bar again at the owner's current bottom with the height from New, for use after the
// owner is resized; here the right edge is client.right rather than client.right + 1.
Value TMsgBar::Adjust() {
  RECT client{};
  GetClientRect(windowOf(oWnd), &client);
  auto rect = make<TRect>();
  SetCoors(rect->New(client.bottom - nHeight.asInt(), client.left - 1, client.bottom, client.right));
  return Value();
}

Value TMsgBar::AddItem(const Value& oItem) {
  itemsOf(aItem).push_back(oItem);
  return Refresh(Value());
}

Value TMsgBar::InsItem(const Value& oItem, const Value& nAt) {
  // nAt is 1-based. Nil or a value below 1 changes nothing, and a position past the end appends,
  // so with two cells a position of 5 puts the new one third.
  if (nAt.isNil()) return Value();
  std::vector<Value>& items = itemsOf(aItem);
  const int64_t at = nAt.asInt();
  if (at <= 0) return Value();
  items.insert(items.begin() + std::min<int64_t>(at - 1, static_cast<int64_t>(items.size())), oItem);
  return Refresh(Value());
}

Value TMsgBar::DelItem(const Value& oItem) {
  std::vector<Value>& items = itemsOf(aItem);
  // Matches by identity with sameAs; an item that is not listed answers nil without a refresh.
  const auto it = std::find_if(items.begin(), items.end(), [&](const Value& v) { return v.sameAs(oItem); });
  if (it == items.end()) return Value();
  items.erase(it);
  return Refresh(Value());
}

// Answers the number of cells, not a cell.
Value TMsgBar::GetItem() { return Value(static_cast<int64_t>(itemsOf(aItem).size())); }

Value TMsgBar::Height() { return nHeight; }

Value TMsgBar::standardItem(const Value& text, const Value& action, const Value& refresh) {
  Ref<TMsgItem> item = make<TMsgItem>();
  // The cell is as wide as its text plus 12 pixels, and the action goes in as its last argument.
  invoke<&TMsgItem::New>(*item, Value(this), text, GetWidth(text, Value()).asInt() + 12, Value(), Value(), Value(), true,
                         action);
  // lTimer marks the cell for TimerEval to refresh, and bMsg holds the refresh block that yields
  // the cell's current text.
  item->lTimer = true;
  item->bMsg = refresh;
  return item;
}

Value TMsgBar::removeItem(Value& slot) {
  // The slot is cleared before DelItem, so the matching On method can make a new cell later; an
  // empty slot does nothing.
  if (!slot.isObject()) return Value();
  Value item = slot;
  slot = Value();
  return DelItem(item);
}

Value TMsgBar::ClockOn() {
  // A second ClockOn finds the cell and returns, so the clock never appears twice; DateOn works
  // the same way.
  if (oClock.isObject()) return Value();
  oClock = standardItem(fn::TIME(), dateTimePanel(), block([](Args&) { return fn::TIME(); }));
  return CheckTimer();
}

Value TMsgBar::ClockOff() { return removeItem(oClock); }

Value TMsgBar::DateOn() {
  if (oDate.isObject()) return Value();
  oDate = standardItem(fn::DTOC(fn::DATE()), dateTimePanel(), block([](Args&) { return fn::DTOC(fn::DATE()); }));
  return CheckTimer();
}

Value TMsgBar::DateOff() { return removeItem(oDate); }

Value TMsgBar::KeybOn() {
  Value self(this);
  for (const KeyCell& k : kKeyCells) {
    Value& slot = this->*k.slot;
    // A key whose cell already exists is left alone, so calling KeybOn twice adds nothing.
    if (slot.isObject()) continue;
    const Value text(k.text);
    const int key = k.key;
    const auto member = k.slot;
    // The blocks reach their cell through the bar, as the bar's own code
    // does: the cell holds no reference to itself.
    Value refresh = block(holding(self), [key, member, text](Args&, const Value& self) {
      if (TMsgItem* cell = itemOf(static_cast<TMsgBar*>(self.asObject())->*member))
        cell->lActive = fn::GETKEYTOGGLE(key);
      return text;
    });
    Value action = block(holding(self), [key, member](Args&, const Value& self) {
      // Flips the key's toggle, then reads the state back, so the cell's lActive and its paint
      // follow the real state.
      fn::KEYTOGGLE(key);
      if (TMsgItem* cell = itemOf(static_cast<TMsgBar*>(self.asObject())->*member)) {
        cell->lActive = fn::GETKEYTOGGLE(key);
        cell->Paint();
      }
      return Value();
    });
    slot = standardItem(text, action, refresh);
    TMsgItem* cell = itemOf(slot);
    // Inactive toggles are drawn in the button-shadow colour.
    cell->nClrDisabled = sysColor(COLOR_BTNSHADOW);
    cell->lActive = fn::GETKEYTOGGLE(key);
  }
  return CheckTimer();
}

Value TMsgBar::KeybOff() {
  for (const KeyCell& k : kKeyCells) removeItem(this->*k.slot);
  return Value();
}

Value TMsgBar::CheckTimer() {
  // One timer per bar: the first standard cell makes it with an interval of 400, and later calls
  // return at once; Destroy ends it.
  if (oTimer.isObject()) return Value();
  Value self(this);
  Ref<TTimer> timer = make<TTimer>();
  timer->New(400,
             block(holding(self),
                   [](Args&, const Value& self) { return static_cast<TMsgBar*>(self.asObject())->TimerEval(); }),
             self);
  oTimer = timer;
  timer->Activate();
  return Value();
}

Value TMsgBar::TimerEval() {
  const std::vector<Value> items = itemsOf(aItem);  // a refresh may change the cells
  for (const Value& item : items)
    if (TMsgItem* cell = itemOf(item); cell && cell->lTimer.asLogical()) cell->Refresh();
  TWindow* wnd = as<TWindow>(oWnd);
  if (!wnd) return Value();
  // In diagnostic mode the owner's title is rewritten on every tick; otherwise a title that
  // LDblClick saved in Cargo is put back once, and Cargo is cleared.
  if (lCheckRes.asLogical()) {
    const std::string title = "(32 bits) MemUsed: " + memoryText(fn::MEMUSED()) + " MemMax: " +
                              memoryText(fn::MEMMAX()) + " Resources: " +
                              trimmed(fn::STR(fn::GETFREESYSTEMRESOURCES(1))) + "%" +
                              " Running time: " + timeFromStart();
    wnd->SetText(title);
  } else if (!Cargo.isNil()) {
    wnd->SetText(Cargo);
    Cargo = Value();
  }
  return Value();
}

Value TMsgBar::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lInfoRes.asLogical() || lCheckRes.asLogical()) {
    // Entering diagnostic mode saves the owner's title in Cargo; leaving only flips the flag, and
    // the next TimerEval restores the title. With both lInfoRes and lCheckRes false, a double
    // click only reaches the base handler.
    if (TWindow* wnd = as<TWindow>(oWnd); !lCheckRes.asLogical() && wnd) Cargo = wnd->GetText();
    lCheckRes = !lCheckRes.asLogical();
  }
  return TWindow::LDblClick(nRow, nCol, nFlags);
}

Value TMsgBar::SetMsg(const Value& cText, const Value&) {
  const std::string text = cText.isString() ? cText.asString() : std::string();
  // With l2007 the text sits on the bitmap background, so the whole bar is refreshed instead of
  // only the text being redrawn.
  if (l2007.asLogical()) {
    cMsg = text;
    return Refresh(Value());
  }
  const std::string shown = cMsg.isString() ? cMsg.asString() : std::string();
  // An unchanged message is not redrawn, and before the window exists the text is only stored.
  if (text == shown) return Value();
  cMsg = text;
  if (!painted()) return Value();
  GetDC();
  fn::MSGPAINT(hWnd, cMsg, cMsgDef, false, lCentered, firstItemLeft(), nClrText, nClrPane, fontHandle(oFont), lInset,
               hDC);
  fn::MSGPAINT3L(hWnd, nClrPane, hDC);
  ReleaseDC();
  return Value();
}

Value TMsgBar::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  const std::vector<Value> items = itemsOf(aItem);
  for (size_t i = 0; i < items.size(); ++i) {
    TMsgItem* item = itemOf(items[i]);
    // Only cells with an action react to the pointer. nItem records the hovered cell's 1-based
    // position, and the tooltip is rebuilt only when the pointer reaches a different cell.
    if (!item || item->bAction.isNil() || !item->IsOver(nRow, nCol).asLogical()) continue;
    fn::CURSORHAND();
    const auto at = static_cast<int64_t>(i + 1);
    if (nItem.asInt() != at) {
      nItem = at;
      // The window's tooltip rule takes an empty cToolTip for none, so the
      // cell's tooltip is shown here rather than through CheckToolTip.
      DestroyToolTip();
      if (cToolTip.isString()) ShowItemTip();
    }
    // Over a cell, the base MouseMove is not called.
    return Value();
  }
  DestroyToolTip();
  nItem = 0;
  return TWindow::MouseMove(nRow, nCol, nFlags);
}

Value TMsgBar::LButtonDown(const Value& nRow, const Value& nCol, const Value&) {
  const std::vector<Value> items = itemsOf(aItem);
  for (const Value& item : items) {
    if (TMsgItem* cell = itemOf(item); cell && cell->IsOver(nRow, nCol).asLogical()) {
      // Only the first cell under the point gets the click, and the base handler is never called.
      cell->Click(nRow, nCol);
      break;
    }
  }
  return Value();
}

Value TMsgBar::ShowItemTip() {
  const std::vector<Value>& items = itemsOf(aItem);
  const int64_t at = nItem.asInt();
  if (at < 1 || at > static_cast<int64_t>(items.size())) return Value();
  TMsgItem* item = itemOf(items[static_cast<size_t>(at - 1)]);
  if (!item) return Value();
  Value tip = item->cToolTip;
  if (tip.isBlock()) tip = eval(tip);
  if (!tip.isString() || tip.asString().empty()) return Value();
  // One line of the tooltip per 254 characters, 14 pixels each.
  const int64_t lines = (static_cast<int64_t>(tip.asString().size()) + 253) / 254;
  return TWindow::ShowToolTip(Value(-lines * 14 - 2), item->nLeft(), tip);
}

Value TMsgBar::Paint() {
  Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  std::vector<Value> items = itemsOf(aItem);
  if (l2007.asLogical()) {
    PaintBar(Value(), Value());
    const std::string text = cMsg.isString() && !cMsg.asString().empty() ? cMsg.asString() : cMsgDef.asString();
    // With nHeight 24 the text row is 4; an empty cMsg shows cMsgDef instead.
    const int row = intOf(nHeight) / 4 - 2;
    int col = 4;
    if (lCentered.asLogical()) {
      const TWindow* wnd = as<TWindow>(oWnd);
      const Value ownerFont = wnd ? wnd->oFont : Value();
      // The centring measures the text with the owner's font, while the text is drawn with the
      // bar's own font when it has one.
      const int width = intOf(fn::GETTEXTWIDTH(hDC, text, fontHandle(ownerFont)));
      RECT client{};
      GetClientRect(handleOf(hWnd), &client);
      col = (client.right - width) / 2;
    }
    HGDIOBJ oldFont = oFont.isObject() ? SelectObject(dc, handleOf<HFONT>(fontHandle(oFont))) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, static_cast<COLORREF>(nClrText.asInt()));
    TextOutA(dc, col, row, text.data(), static_cast<int>(text.size()));
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
    // While lPainting is set, any PaintBar call made as the cells paint returns at once and leaves
    // the background drawn above untouched.
    lPainting = true;
    for (const Value& item : items)
      if (TMsgItem* cell = itemOf(item)) cell->Paint();
    lPainting = false;
    // bPainted is evaluated with the device context only in the 2007 mode.
    if (bPainted.isBlock()) eval(bPainted, hDC);
  } else {
    RECT client{};
    GetClientRect(handleOf(hWnd), &client);
    // Without a TBrush in oBrush, the client area is not filled here.
    if (const TBrush* brush = as<TBrush>(oBrush)) FillRect(dc, &client, handleOf<HBRUSH>(brush->hBrush));
    fn::MSGPAINT(hWnd, cMsg, cMsgDef, true, lCentered, firstItemLeft(), nClrText, nClrPane, fontHandle(oFont), lInset,
                 hDC);
    for (const Value& item : items)
      if (TMsgItem* cell = itemOf(item)) cell->Paint();
    fn::MSGPAINT3L(hWnd, nClrPane, hDC);
  }
  DispEnd(disp);
  return Value(0);
}

Value TMsgBar::PaintBar(const Value& nLeftArg, const Value& nWidthArg) {
  if (lPainting.asLogical()) return Value();
  MsgBarState& s = msgBarState();
  GetDC();
  HDC dc = handleOf<HDC>(hDC);
  // The background is made by MSGBAR2007 at the first use by any bar, and all bars share it from
  // then on.
  if (!s.background2007) s.background2007 = handleOf<HBITMAP>(fn::MSGBAR2007(hDC));
  BITMAP bm{};
  // When GetObjectA cannot describe the bitmap nothing is drawn, but the device context is still
  // released.
  if (s.background2007 && GetObjectA(s.background2007, sizeof bm, &bm)) {
    RECT client{};
    GetClientRect(handleOf(hWnd), &client);
    // Nil arguments mean the whole client width from the left edge; the whole bitmap is stretched
    // to that width and to nHeight.
    const int left = nLeftArg.isNil() ? 0 : intOf(nLeftArg);
    const int width = nWidthArg.isNil() ? client.right : intOf(nWidthArg);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, s.background2007);
    StretchBlt(dc, left, 0, width, intOf(nHeight), source, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  ReleaseDC();
  return Value();
}

Value TMsgBar::Display() {
  // Paints the bar between BeginPaint and EndPaint, and answers 0 as Paint does.
  BeginPaint();
  Paint();
  EndPaint();
  return Value(0);
}

Value TMsgBar::Destroy() {
  std::vector<Value> items = itemsOf(aItem);
  for (const Value& item : items) {
    TMsgItem* cell = itemOf(item);
    if (!cell) continue;
    // A nonzero bitmap handle is deleted, and each slot becomes nil either way.
    for (Value* bitmap : {&cell->hBitmap1, &cell->hBitmap2}) {
      if (bitmap->asInt()) fn::DELETEOBJECT(*bitmap);
      *bitmap = Value();
    }
    // The cell took one use of its font.
    if (auto* font = as<TFont>(cell->oFont)) font->End();
    cell->oFont = Value();
  }
  if (auto* timer = as<TTimer>(oTimer)) timer->End();
  // The timer's action and the cells' blocks refer to the bar: letting them
  // go breaks the cycles.
  oTimer = Value();
  // A new empty array drops the cells, and with them the blocks that hold the bar.
  aItem = Value::array(size_t{0});
  oKeyNum = oKeyCaps = oKeyIns = oClock = oDate = Value();
  return TWindow::Destroy();
}

int TMsgBar::firstItemLeft() {
  const std::vector<Value>& items = itemsOf(aItem);
  // The left edge of the first cell, which both MSGPAINT calls receive; 0 when the bar has no
  // cells.
  TMsgItem* first = items.empty() ? nullptr : itemOf(items.front());
  return first ? intOf(first->nLeft()) : 0;
}

// A nonzero hWnd means the window exists.
bool TMsgBar::painted() const { return hWnd.asInt() != 0; }

}  // namespace xb

using namespace xb;

// The start of the program, for the running time of the diagnostic title.
XB_INIT_PROC(MsgBarStart, "MSGBARSTART$") { markStart(); }

// SECSFROMSTART(dStart, nStartSecs): the seconds since that start, across
// midnights; 0 for a start in the future.
XB_FUNC(SECSFROMSTART) { return Value(secsFromStart(args[1].asDate(), args.nd(2))); }

// TIMEFROMSTART(): the running time as "h hours m mins s secs ".
XB_FUNC(TIMEFROMSTART) { return Value(timeFromStart()); }
