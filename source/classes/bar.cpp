#include "source/classes/bar.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "native/native.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

XB_CLASS(TBar, TControl) {
  c.data("nGroups", &TBar::nGroups)
      .data("nMode", &TBar::nMode)
      .data("nBtnWidth", &TBar::nBtnWidth)
      .data("nBtnHeight", &TBar::nBtnHeight)
      .replaces("l3D", &TBar::l3D)
      .data("l2007", &TBar::l2007)
      .overrides<&TBar::New>("New")
      .method<&TBar::NewAt>("NewAt")
      .method<&TBar::Add>("Add")
      .method<&TBar::AddGroup>("AddGroup")
      .method<&TBar::DelGroup>("DelGroup")
      .method<&TBar::Del>("Del")
      .method<&TBar::GetBtnTop>("GetBtnTop")
      .method<&TBar::GetBtnLeft>("GetBtnLeft")
      .method<&TBar::BtnAdjust>("BtnAdjust")
      .method<&TBar::Adjust>("Adjust")
      .overrides<&TBar::GoTop>("GoTop")
      .method<&TBar::GoLeft>("GoLeft")
      .method<&TBar::GoRight>("GoRight")
      .method<&TBar::GoDown>("GoDown")
      .method<&TBar::Float>("Float")
      .method<&TBar::FloatClick>("FloatClick")
      .overrides<&TBar::RButtonDown>("RButtonDown")
      .overrides<&TBar::Paint>("Paint")
      .overrides<&TBar::EraseBkGnd>("EraseBkGnd")
      .overrides<&TBar::MouseMove>("MouseMove")
      .overrides<&TBar::cGenPrg>("cGenPRG")
      .method<&TBar::SaveIni>("SaveIni");
}

namespace {

enum Mode { kTop = 1, kLeft = 2, kRight = 3, kBottom = 4, kFloat = 5 };
constexpr int kGroupGap = 8;
constexpr int kArrowRoom = 13;

int modeOf(const Value& word) {
  static const char* const kWords[] = {"TOP", "LEFT", "RIGHT", "BOTTOM", "FLOAT"};
  const std::string w = upper(word.isString() ? word.asString() : std::string("TOP"));
  for (int i = 0; i < 5; ++i)
    if (w == kWords[i]) return i + 1;
  return 0;
}

// The bar's default gradient: warmer while the mouse is over.
Value defaultGradient() {
  return block([](Args& a) -> Value {
    if (a.lg(1))
      return Value::array({Value::array({0.25, int64_t{RGB(255, 253, 222)}, int64_t{RGB(255, 231, 151)}}),
                           Value::array({0.75, int64_t{RGB(255, 215, 84)}, int64_t{RGB(255, 233, 162)}})});
    return Value::array({Value::array({0.25, int64_t{RGB(219, 230, 244)}, int64_t{RGB(207, 221, 239)}}),
                         Value::array({0.75, int64_t{RGB(201, 217, 237)}, int64_t{RGB(231, 242, 255)}})});
  });
}

// The window's edge slots of each docking mode.
const char* slotOf(int mode) {
  switch (mode) {
    case kTop: return "oTop";
    case kLeft: return "oLeft";
    case kRight: return "oRight";
    case kBottom: return "oBottom";
    default: return nullptr;
  }
}

bool isButton(const Value& v) { return classIs(v, {"TBTNBMP"}); }

RECT rectInParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void moveTo(const Value& button, int top, int left) {
  HWND h = windowOf(button);
  if (!h) return;
  SetWindowPos(h, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  send(button, "CoorsUpdate");
}

void sysLine(HDC dc, int x1, int y1, int x2, int y2, int index) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(index));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

bool TBar::look3D() const { return l3D.asLogical() && !l2007.asLogical(); }

std::vector<Value> TBar::buttons() const {
  const ArrayData* list = aControls.asArray();
  return list ? list->items : std::vector<Value>{};
}

int TBar::popupCount() const {
  int n = 0;
  for (const Value& b : buttons())
    if (sendIfObject(b, "oPopup").isObject()) ++n;
  return n;
}

bool TBar::slotFree(int mode) const {
  auto isFree = [&](const char* slot) { return send(oWnd, slot).isNil(); };
  switch (mode) {
    case kTop: return isFree("oTop") && isFree("oBar");
    case kLeft: return isFree("oLeft");
    case kRight: return isFree("oRight");
    case kBottom: return isFree("oBottom") && isFree("oMsgBar");
    default: return true;
  }
}

Value TBar::New(Args& a) {
  Value self(this);
  const Value wnd = a[1];
  oWnd = wnd;
  nBtnWidth = argOr(a, 2, 28);
  nBtnHeight = argOr(a, 3, 28);
  l3D = flagOr(a, 4, false);
  const int mode = modeOf(argOr(a, 5, "TOP"));
  nMode = mode;
  oCursor = a[6];
  l2007 = flagOr(a, 7, false);
  RECT client{};
  GetClientRect(windowOf(wnd), &client);
  const int64_t bw = nBtnWidth.asInt(), bh = nBtnHeight.asInt(), extra = l3D.asLogical() ? 3 : 0;
  nTop = mode == kBottom ? client.bottom - bh : -1;
  nLeft = mode == kRight ? client.right - bw - extra : -1;
  nBottom = mode == kTop ? bh : client.bottom + 1;
  nRight = mode == kTop || mode == kBottom ? client.right : mode == kLeft ? bw + extra : client.right + 1;
  nStyle = Value(static_cast<int64_t>(WS_BORDER | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS));
  nClrPane = l3D.asLogical() ? sysColor(COLOR_BTNFACE) : Value(int64_t{0x808080});
  const Value text = sendIfObject(wnd, "nClrText");
  nClrText = text.isBlock() ? eval(text, false) : text;
  bClrGrad = defaultGradient();
  nId = GetNewId();
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  Create(Value());
  SetColor(nClrText, nClrPane, Value());
  if (mode == kTop) send(wnd, "_oBar", self);
  if (const char* slot = slotOf(mode)) send(wnd, std::string("_") + slot, self);
  return self;
}

Value TBar::NewAt(Args& a) {
  Value self(this);
  const Value wnd = a[7];
  oWnd = wnd;
  nBtnWidth = argOr(a, 5, 28);
  nBtnHeight = argOr(a, 6, 28);
  l3D = flagOr(a, 8, false);
  nMode = modeOf(argOr(a, 9, "TOP"));
  oCursor = a[10];
  l2007 = false;
  const int64_t top = a.ni(1), left = a.ni(2);
  nTop = top;
  nLeft = left;
  nBottom = top + argOr(a, 4, 28).asInt() - 1;
  nRight = left + a.ni(3) - 1;
  nStyle = Value(static_cast<int64_t>(WS_BORDER | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS));
  nClrPane = l3D.asLogical() ? sysColor(COLOR_BTNFACE) : Value(int64_t{0x808080});
  const Value text = sendIfObject(wnd, "nClrText");
  nClrText = text.isBlock() ? eval(text, false) : text;
  bClrGrad = defaultGradient();
  nId = GetNewId();
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  Create(Value());
  SetColor(nClrText, nClrPane, Value());
  return self;
}

Value TBar::Add(const Value& oBtn, const Value& nPos) {
  if (!aControls.isArray()) aControls = Value::array(size_t{0});
  auto& items = aControls.asArray()->items;
  const int64_t pos = nPos.asInt();
  if (pos >= 1 && pos <= static_cast<int64_t>(items.size()))
    items.insert(items.begin() + (pos - 1), oBtn);
  else
    items.push_back(oBtn);
  return Value();
}

// The buttons from nPos on move by `delta` along the bar.
void TBar::groupShift(const Value& nPos, int delta) {
  const std::vector<Value> list = buttons();
  const bool across = intOf(nMode) == kTop || intOf(nMode) == kBottom;
  for (size_t i = static_cast<size_t>(std::max<int64_t>(nPos.asInt(), 1)) - 1; i < list.size(); ++i) {
    HWND h = windowOf(list[i]);
    if (!h) continue;
    const RECT r = rectInParent(h);
    moveTo(list[i], r.top + (across ? 0 : delta), r.left + (across ? delta : 0));
  }
}

Value TBar::AddGroup(const Value& nPos) {
  const std::vector<Value> list = buttons();
  const int64_t pos = nPos.asInt();
  if (intOf(nMode) == kFloat || pos < 1 || pos > static_cast<int64_t>(list.size())) return Value();
  if (send(list[pos - 1], "lGroup").asLogical()) return Value();
  send(list[pos - 1], "_lGroup", true);
  groupShift(nPos, kGroupGap);
  nGroups = nGroups.asInt() + 1;
  return Value();
}

Value TBar::DelGroup(const Value& nPos) {
  const std::vector<Value> list = buttons();
  const int64_t pos = nPos.asInt();
  if (intOf(nMode) == kFloat || pos < 1 || pos > static_cast<int64_t>(list.size())) return Value();
  if (!send(list[pos - 1], "lGroup").asLogical()) return Value();
  send(list[pos - 1], "_lGroup", false);
  groupShift(nPos, -kGroupGap);
  nGroups = nGroups.asInt() - 1;
  return Value();
}

Value TBar::Del(const Value& nPos) {
  std::vector<Value> list = buttons();
  const int64_t pos = nPos.asInt();
  if (pos < 1 || pos > static_cast<int64_t>(list.size())) return Value();
  const Value gone = list[pos - 1];
  auto& items = aControls.asArray()->items;
  items.erase(items.begin() + (pos - 1));
  if (send(gone, "lGroup").asLogical()) {
    if (pos < static_cast<int64_t>(list.size()) && !send(list[pos], "lGroup").asLogical())
      send(list[pos], "_lGroup", true);
    else
      nGroups = nGroups.asInt() - 1;
  }
  send(gone, "_oWnd", Value());
  if (HWND h = windowOf(gone)) DestroyWindow(h);
  BtnAdjust();
  Refresh(Value());
  return Value();
}

Value TBar::GetBtnTop(const Value& lGroup) {
  const int mode = intOf(nMode);
  const bool d3 = look3D();
  if (mode == kTop || mode == kBottom) return Value(d3 ? 3 : -1);
  if (mode == kLeft || mode == kRight) {
    if (lGroup.asLogical()) nGroups = nGroups.asInt() + 1;
    const int64_t c = static_cast<int64_t>(buttons().size());
    const int64_t step = d3 ? nBtnHeight.asInt() - 3 : nBtnHeight.asInt();
    return Value((d3 ? 2 : 0) + c * step + kGroupGap * nGroups.asInt());
  }
  return Value(0);
}

Value TBar::GetBtnLeft(const Value& lGroup, const Value& nPos) {
  const int mode = intOf(nMode);
  const bool d3 = look3D(), group = lGroup.asLogical();
  const std::vector<Value> list = buttons();
  const int64_t c = static_cast<int64_t>(list.size());
  if (mode == kTop || mode == kBottom) {
    if (group) nGroups = nGroups.asInt() + 1;
    const int64_t pos = nPos.asInt();
    int64_t left = d3 ? 9 : 0;
    if (c > 0 && pos >= 1 && pos <= c) {
      if (pos > 1) left = send(list[pos - 2], "nRight").asInt();
      groupShift(nPos, intOf(nBtnWidth) + (group ? kGroupGap : 0));
    } else if (c > 0) {
      left = send(list[c - 1], "nRight").asInt();
    }
    return Value(left + (group ? kGroupGap : 0) + (d3 ? 2 : 0));
  }
  if (mode == kLeft || mode == kRight) return Value(d3 ? 2 : 0);
  if (c == 0) return Value(-1);
  RECT bar{};
  GetClientRect(hwndOf(hWnd), &bar);
  if (send(list[c - 1], "nRight").asInt() + nBtnWidth.asInt() > bar.right) return Value(-1);
  return Value(c * nBtnWidth.asInt() - 1);
}

Value TBar::BtnAdjust() {
  const int mode = intOf(nMode);
  const bool d3 = look3D();
  const int bw = intOf(nBtnWidth), bh = intOf(nBtnHeight);
  int g = 0, p = 0;
  if (mode == kTop || mode == kBottom) {
    int x = d3 ? 2 : -1;
    for (const Value& b : buttons()) {
      if (send(b, "lGroup").asLogical()) ++g;
      moveTo(b, (d3 ? 4 : 0) - 1, x + kGroupGap * g + (l2007.asLogical() ? 1 : 9) + kArrowRoom * p);
      send(b, "Refresh");
      if (send(b, "oPopup").isObject()) ++p;
      x += bw;
    }
  } else if (mode == kLeft || mode == kRight) {
    int y = d3 ? 2 : -1;
    for (const Value& b : buttons()) {
      if (send(b, "lGroup").asLogical()) ++g;
      moveTo(b, y + kGroupGap * g + kGroupGap, (d3 ? 3 : 0) - 1);
      send(b, "Refresh");
      y += d3 ? bh - 3 : bh + 1;
    }
  } else if (mode == kFloat) {
    int row = 0, col = 0;
    for (const Value& b : buttons()) {
      moveTo(b, row, col);
      send(b, "Refresh");
      if (col != 0) row += d3 ? bh - 5 : bh + 1;
      col = col == 0 ? bw - (d3 ? 2 : 0) + (send(b, "oPopup").isObject() ? kArrowRoom : 0) : 0;
    }
  }
  return Value();
}

Value TBar::Adjust() {
  const Value msgBar = sendIfObject(oWnd, "oMsgBar");
  const Value height = msgBar.isObject() ? send(msgBar, "nHeight") : Value(0);
  call("BARADJUST", hWnd, nMode, msgBar.isObject(), height);
  return Value();
}

// Moves the bar to the edge of `mode` when it is on another one.
void TBar::dock(int mode) {
  Value self(this);
  const int old = intOf(nMode);
  if (old == mode || !oWnd.isObject()) return;
  if (old == kTop) send(oWnd, "_oBar", Value());
  if (const char* slot = slotOf(old)) send(oWnd, std::string("_") + slot, Value());
  nMode = mode;
  if (mode == kTop) send(oWnd, "_oBar", self);
  if (const char* slot = slotOf(mode)) send(oWnd, std::string("_") + slot, self);
  RECT client{};
  GetClientRect(windowOf(oWnd), &client);
  const bool d3 = look3D();
  if (mode == kTop || mode == kBottom)
    SetSize(client.right, nBtnHeight.asInt() + (d3 ? 2 : 1), true);
  else
    SetSize(nBtnWidth.asInt() + (d3 ? 5 : 3) + (popupCount() ? 12 : 0), client.bottom, true);
  send(oWnd, "ReSize");
  BtnAdjust();
  Refresh(Value());
}

Value TBar::GoTop() {
  dock(kTop);
  return Value();
}
Value TBar::GoLeft() {
  dock(kLeft);
  return Value();
}
Value TBar::GoRight() {
  dock(kRight);
  return Value();
}
Value TBar::GoDown() {
  dock(kBottom);
  return Value();
}

// A popup of the docking choices other than the current mode, each enabled
// while its slot is free, with "&Float" after a separator on request.
Value TBar::dockMenu(bool withFloat, const std::function<void(int)>& choose) {
  struct Choice {
    int mode;
    const char* prompt;
  };
  static const Choice kChoices[] = {{kTop, "&Top"}, {kLeft, "&Left"}, {kRight, "&Right"}, {kBottom, "&Bottom"}};
  Value menu = send(call("TMENU"), "New", true, Value(), l2007);
  for (const Choice& c : kChoices) {
    if (c.mode == intOf(nMode)) continue;
    const int mode = c.mode;
    const Value action = block([choose, mode](Args&) {
      choose(mode);
      return Value();
    });
    send(menu, "Add", send(call("TMENUITEM"), "New", c.prompt, Value(), false, slotFree(c.mode), action));
  }
  if (withFloat) {
    Value self(this);
    send(menu, "Add", send(call("TMENUITEM"), "New"));
    send(menu, "Add", send(call("TMENUITEM"), "New", "&Float", Value(), false, true,
                           block([self](Args&) { return send(self, "Float"); })));
  }
  return menu;
}

Value TBar::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (bRClicked.isBlock()) return eval(bRClicked, nRow, nCol, nFlags);
  Value self(this);
  Value menu = dockMenu(true, [self](int mode) { static_cast<TBar*>(self.asObject())->dock(mode); });
  send(menu, "Activate", nRow, nCol, self);
  return Value();
}

// Back from the tool window: the buttons return to the bar, which shows and
// docks at `mode`.
void TBar::unFloat(int mode) {
  HWND bar = hwndOf(hWnd);
  for (const Value& b : buttons())
    if (HWND h = windowOf(b)) SetParent(h, bar);
  Show();
  dock(mode);
}

Value TBar::Float() {
  Value self(this);
  if (intOf(nMode) == kFloat || !oWnd.isObject()) return Value();
  const int old = intOf(nMode);
  if (old == kTop) send(oWnd, "_oBar", Value());
  if (const char* slot = slotOf(old)) send(oWnd, std::string("_") + slot, Value());
  nMode = static_cast<int64_t>(kFloat);

  const bool d3 = look3D();
  const int64_t n = static_cast<int64_t>(buttons().size());
  const int64_t width = 2 * nBtnWidth.asInt() - (d3 ? 2 : -2) + 14 * popupCount();
  const int64_t height = GetSystemMetrics(SM_CYCAPTION) + 1 +
                         (d3 ? nBtnHeight.asInt() - 5 : nBtnHeight.asInt() + 1) * ((n + 1) / 2) + 10;
  // The tool window is a child of the bar's window: its place is in that
  // window's client coordinates.
  POINT at{30, 30};
  ClientToScreen(hwndOf(hWnd), &at);
  ScreenToClient(windowOf(oWnd), &at);
  const Value keepDefault = defaultWindow();
  std::vector<Value> v(21);
  v[0] = static_cast<int64_t>(at.y);
  v[1] = static_cast<int64_t>(at.x);
  v[2] = at.y + height - 1;
  v[3] = at.x + width - 1;
  v[4] = "";
  v[9] = oWnd;
  v[12] = 0;
  v[13] = sysColor(COLOR_BTNFACE);
  v[15] = "NONE";
  v[16] = true;
  v[17] = true;
  v[18] = false;
  v[19] = false;
  v[20] = true;
  Args args(v.data(), v.size());
  const Value tool = sendArgs(call("TWINDOW"), "New", args);
  defaultWindow() = keepDefault;
  send(tool, "ToolWindow");

  const Value sys = send(call("TMENU"), "NewSys", tool);
  send(sys, "Add", send(call("TMENUITEM"), "New"));
  struct Choice {
    int mode;
    const char* prompt;
  };
  for (const Choice& c : {Choice{kTop, "&Top"}, Choice{kBottom, "&Bottom"}, Choice{kLeft, "&Left"},
                          Choice{kRight, "&Right"}}) {
    const int mode = c.mode;
    const Value action = block([self, tool, mode](Args&) {
      static_cast<TBar*>(self.asObject())->unFloat(mode);
      send(tool, "End");
      return Value();
    });
    send(sys, "Add", send(call("TMENUITEM"), "New", c.prompt, Value(), false, slotFree(mode), action));
  }
  send(tool, "_oSysMenu", sys);
  send(tool, "_bRClicked", block([self, tool](Args& a) { return send(self, "FloatClick", a[1], a[2], tool); }));

  HWND toolWnd = windowOf(tool);
  for (const Value& b : buttons())
    if (HWND h = windowOf(b)) SetParent(h, toolWnd);
  Hide();
  send(oWnd, "ReSize");
  ShowWindow(toolWnd, SW_SHOW);
  BtnAdjust();
  send(tool, "SetFocus");
  return Value();
}

Value TBar::FloatClick(const Value& nRow, const Value& nCol, const Value& oFloatWnd) {
  Value self(this);
  bool docked = false;
  Value menu = dockMenu(false, [self, oFloatWnd, &docked](int mode) {
    send(oFloatWnd, "Hide");
    static_cast<TBar*>(self.asObject())->unFloat(mode);
    docked = true;
  });
  send(menu, "Activate", nRow, nCol, oFloatWnd);
  if (docked) send(oFloatWnd, "End");
  return Value();
}

Value TBar::Paint() {
  HWND h = hwndOf(hWnd);
  if (!h) return Value(0);
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT r{};
  GetClientRect(h, &r);
  const std::vector<Value> list = buttons();
  const int mode = intOf(nMode);
  auto separators = [&](bool across) {
    for (const Value& b : list) {
      if (!isButton(b) || !send(b, "lGroup").asLogical()) continue;
      const RECT br = rectInParent(windowOf(b));
      if (across) {
        sysLine(dc, br.left - 5, 2, br.left - 5, r.bottom - 3, COLOR_BTNSHADOW);
        sysLine(dc, br.left - 4, 2, br.left - 4, r.bottom - 3, COLOR_BTNHIGHLIGHT);
      } else {
        sysLine(dc, 2, br.top - 5, r.right - 3, br.top - 5, COLOR_BTNSHADOW);
        sysLine(dc, 2, br.top - 4, r.right - 3, br.top - 4, COLOR_BTNHIGHLIGHT);
      }
    }
  };
  if (l2007.asLogical()) {
    call("GRADIENTFILL", hDC, 0, 0, static_cast<int64_t>(r.bottom), static_cast<int64_t>(r.right),
         eval(bClrGrad, false));
    separators(true);
  } else {
    if (oBrush.isObject()) FillRect(dc, &r, handleOf<HBRUSH>(send(oBrush, "hBrush")));
    if (l3D.asLogical()) {
      call("BARPAINT", hWnd, hDC);
      if (!list.empty() && send(list[0], "l97Look").asLogical()) separators(mode == kTop || mode == kBottom);
    }
  }
  eval(bPainted, hDC);
  for (const Value& b : list) send(b, "Refresh");
  DispEnd(disp);
  return Value(0);
}

const ControlKind& TBar::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE, .paints = true};
  return kKind;
}

Value TBar::EraseBkGnd(const Value&) { return Value(1); }

Value TBar::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  TControl::MouseMove(nRow, nCol, nFlags);
  if (oWnd.isObject()) send(oWnd, "SetMsg", cMsg);
  return Value(0);
}

Value TBar::cGenPrg(const Value&) {
  static const char* const kWords[] = {"TOP", "LEFT", "RIGHT", "DOWN", "FLOAT"};
  std::string prg = "\r\n\r\n   DEFINE BUTTONBAR oBar OF oWnd ";
  const int mode = intOf(nMode);
  if (mode > kTop && mode <= kFloat) prg += kWords[mode - 1];
  for (const Value& b : buttons()) prg += send(b, "cGenPRG").asString();
  return Value(prg);
}

Value TBar::SaveIni(const Value& cName, const Value& cIniFile) {
  const std::vector<Value> list = buttons();
  if (list.empty()) return Value();
  const Value ini = send(call("TINI"), "New", cIniFile);
  const std::string name = cName.asString();
  send(ini, "Set", "ButtonBar", "1", name + "," + call("STR", nMode, 1).asString());
  send(ini, "Set", "ButtonBar." + name, 0, Value());
  auto text = [](const Value& v) -> std::string {
    if (v.isLogical()) return v.asLogical() ? "T" : "F";
    return v.isString() ? v.asString() : std::string();
  };
  static const char* const kFields[] = {"cResName1", "cResName2", "cBmpFile1", "cBmpFile2", "cMsg",
                                        "cAction",   "lGroup",    "lAdjust",   "cToolTip",  "lPressed"};
  for (size_t n = 0; n < list.size(); ++n) {
    std::string line;
    for (size_t f = 0; f < std::size(kFields); ++f) {
      if (f) line += ",";
      line += text(send(list[n], kFields[f]));
    }
    send(ini, "Set", "ButtonBar." + name, "Button" + std::to_string(n + 1), line);
  }
  return Value();
}

}  // namespace xb
