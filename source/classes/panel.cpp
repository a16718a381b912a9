#include "source/classes/panel.h"

#include <windows.h>

#include <cstdint>

#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

Value TPanel::aProperties = Value::array({"aControls", "nAlign", "nClrPane", "Cargo"});

XB_CLASS(TPanel, TControl) {
  c.classdata("aProperties", &TPanel::aProperties)
      .overrides<&TPanel::New>("New")
      .overrides<&TPanel::EraseBkGnd>("EraseBkGnd")
      .overrides<&TPanel::Paint>("Paint")
      .overrides<&TPanel::Notify>("Notify");
}

Value TPanel::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 5, defaultWindow());
  nTop = argOr(a, 1, 0);
  nLeft = argOr(a, 2, 0);
  nBottom = argOr(a, 3, 100);
  nRight = argOr(a, 4, 100);
  oWnd = wnd;
  nStyle = Value(static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
  nId = GetNewId();
  lDrag = false;
  nClrPane = sysColor(COLOR_BTNFACE);
  Register(Value());
  if (hasWindow(wnd)) {
    Create(Value());
    send(wnd, "AddControl", self);
    SetBrush(send(wnd, "oBrush"));
  } else {
    send(wnd, "DefControl", self);
  }
  return self;
}

// Inside a folder, rebar, group or panel of a themed application the
// parent's themed background shows through; nothing else is erased (the
// paint fills the panel).
Value TPanel::EraseBkGnd(const Value& hDC) {
  if (classIs(oWnd, {"TFOLDER", "TREBAR", "TGROUP", "TPANEL"}) && call("ISAPPTHEMED").asLogical())
    call("DRAWPBACK", hWnd, hDC);
  return Value(1);
}

Value TPanel::Paint() {
  Value self(this);
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  if (oBrush.isObject()) FillRect(dc, &client, handleOf<HBRUSH>(send(oBrush, "hBrush")));
  if (oClient.isObject() && send(oClient, "nClientBevel").asInt() > 0) {
    const int64_t b = send(oClient, "nClientBevel").asInt() - 1;
    auto size = [](const Value& side, const char* extent) {
      return side.isObject() ? send(side, extent).asInt() : int64_t{0};
    };
    const int64_t top = b + size(oTop, "nHeight");
    const int64_t left = b + size(oLeft, "nWidth");
    const int64_t bottom = send(self, "nHeight").asInt() - b - 1 - size(oBottom, "nHeight");
    const int64_t right = send(self, "nWidth").asInt() - b - 1 - size(oRight, "nWidth");
    call("WNDBOXIN", hDC, top, left, bottom, right);
  }
  DispEnd(disp);
  return Value(0);
}

const ControlKind& TPanel::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE, .paints = true};
  return kKind;
}

// Common controls placed in a panel notify the panel's parent.
Value TPanel::Notify(const Value& nId, const Value& pHeader) {
  return oWnd.isObject() ? send(oWnd, "Notify", nId, pHeader) : Value();
}

}  // namespace xb
