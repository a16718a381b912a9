/*
 * Creates the panel window and draws it. New places it from its corner arguments, makes the child
 * control and takes its parent window's brush. Paint fills the client area with that brush and
 * frames the area left free by the docked side controls when the client control asks for a bevel.
 * EraseBkGnd and Notify hand background and notifications to the parent.
 */
#include "source/classes/panel.h"

#include <windows.h>

#include <cstdint>

#include "native/frames.h"
#include "native/themes.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/folder.h"
#include "source/classes/members.h"
#include "source/classes/radio.h"
#include "source/classes/rebar.h"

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
  // Arguments are 1-based: top, left, bottom and right in 1 to 4, the parent in 5, defaulting to
  // 0, 0, 100, 100 and the default window.
  const Value wnd = argOr(a, 5, defaultWindow());
  const double top = argOr(a, 1, 0).asDouble(), left = argOr(a, 2, 0).asDouble();
  const double bottom = argOr(a, 3, 100).asDouble(), right = argOr(a, 4, 100).asDouble();
  // Width and height count both edges: the defaults give 100 - 0 + 1 = 101 pixels each way.
  place(top, left, true, right - left + 1, bottom - top + 1);
  oWnd = wnd;
  nStyle = styleWith(0, false);
  nId = GetNewId();
  lDrag = false;
  nClrPane = sysColor(COLOR_BTNFACE);
  Register(Value());
  const Value self = createControl(wnd, false);
  // The brush is taken only when the parent is a window and the control got a handle, so a failed
  // create leaves oBrush as it was.
  if (auto* parent = as<TWindow>(wnd); parent && hWnd.asInt()) SetBrush(parent->oBrush);
  return self;
}

// Inside a folder, rebar, group or panel of a themed application the
// parent's themed background shows through; nothing else is erased (the
// paint fills the panel).
Value TPanel::EraseBkGnd(const Value& hDC) {
  const bool container = as<TFolder>(oWnd) || as<TReBar>(oWnd) || as<TGroup>(oWnd) || as<TPanel>(oWnd);
  if (container && native::ManifestThemed()) fn::DRAWPBACK(hWnd, hDC);
  // A nonzero answer tells Windows the background is handled, so it does not erase with the class
  // brush; Paint fills it instead.
  return Value(1);
}

Value TPanel::Paint() {
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  if (auto* brush = as<TBrush>(oBrush)) FillRect(dc, &client, handleOf<HBRUSH>(brush->hBrush));
  if (auto* inner = as<TControl>(oClient); inner && inner->nClientBevel.asInt() > 0) {
    // The frame is drawn one pixel inside the bevel width: with a bevel of 2, no docked controls
    // and a height of 100, top is 1 and bottom is 100 - 1 - 1 = 98.
    const int64_t b = inner->nClientBevel.asInt() - 1;
    Args none;
    const int64_t top = b + heightOf(oTop);
    const int64_t left = b + widthOf(oLeft);
    const int64_t bottom = nHeight(none).asInt() - b - 1 - heightOf(oBottom);
    const int64_t right = nWidth(none).asInt() - b - 1 - widthOf(oRight);
    fn::WNDBOXIN(hDC, top, left, bottom, right);
  }
  DispEnd(disp);
  return Value(0);
}

const ControlKind& TPanel::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .paints = true};
  return kKind;
}

// Common controls placed in a panel notify the panel's parent.
Value TPanel::Notify(const Value& nId, const Value& pHeader) {
  auto* parent = as<TWindow>(oWnd);
  // Without a window parent the notification is dropped and nil is answered.
  return parent ? parent->Notify(nId, pHeader) : Value();
}

}  // namespace xb
