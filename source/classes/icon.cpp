#include "source/classes/icon.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "native/icons.h"
#include "native/resources.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/members.h"

namespace xb {

XB_CLASS(TIcon, TControl) {
  c.data("cIcoFile", &TIcon::cIcoFile)
      .data("cResName", &TIcon::cResName)
      .data("hIcon", &TIcon::hIcon)
      .overrides<&TIcon::New>("New")
      .replaces<&TIcon::ReDefine>("ReDefine")
      .overrides<&TIcon::Paint>("Paint")
      .overrides<&TIcon::Destroy>("Destroy")
      .overrides<&TIcon::HandleEvent>("HandleEvent")
      .method<&TIcon::SetName>("SetName")
      .method<&TIcon::SetFile>("SetFile")
      .overrides<&TIcon::Initiate>("Initiate")
      .overrides<&TIcon::End>("End");
}

namespace {

bool filled(const Value& text) { return text.isString() && !text.asString().empty(); }

// The icon resource of that name in the current resource module.
Value resourceIcon(const Value& name) { return fn::LOADICON(native::handleValue(native::CurrentResModule()), name); }

bool fileExists(const Value& name) {
  if (!filled(name)) return false;
  const DWORD attributes = GetFileAttributesA(name.asString().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void TIcon::dropIcon() {
  if (hIcon.asInt() != 0) fn::DESTROYICON(hIcon);
  hIcon = 0;
}

// Loaded again when a dialog initiates the control that New made on it:
// the icon of the first load goes.
void TIcon::loadIcon() {
  dropIcon();
  if (filled(cIcoFile)) hIcon = fn::EXTRACTICON(cIcoFile);
  if (filled(cResName)) {
    // The resource's icon replaces the file's.
    dropIcon();
    hIcon = resourceIcon(cResName);
  }
}

Value TIcon::New(Args& a) {
  Value self(this);
  const Value wnd = a[7];
  cResName = argOr(a, 3, "");
  cIcoFile = argOr(a, 4, "");
  const bool border = flagOr(a, 5, false);
  bLClicked = a[6];
  lUpdate = flagOr(a, 8, false);
  bWhen = a[9];
  place(a.nd(1), a.nd(2), false, 32, 32);
  nStyle = Value(styleWith(border ? WS_BORDER : 0, false));
  nId = GetNewId();
  lDrag = false;
  lCaptured = false;
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  // The colours follow the parent, or the default window for a holder.
  auto* colours = as<TWindow>(wnd.isObject() ? wnd : defaultWindow());
  const Value fore = argOr(a, 10, colours ? colours->nClrText : Value());
  const Value back = argOr(a, 11, colours ? colours->nClrPane : Value());
  if (wnd.isObject()) {
    oWnd = wnd;
    createControl(wnd, false);
  } else {
    hWnd = 0;
  }
  SetColor(fore, back, Value());
  loadIcon();
  return self;
}

Value TIcon::ReDefine(Args& a) {
  cResName = a[2];
  cIcoFile = a[3];
  bLClicked = a[4];
  lUpdate = flagOr(a, 5, false);
  bWhen = a[7];
  return Redefine(a[1], argOr(a, 6, defaultWindow()));
}

const ControlKind& TIcon::kind() const {
  static constexpr ControlKind kKind{.cellHeight = 14, .style = WS_CHILD | WS_VISIBLE, .inclusive = false, .paints = true};
  return kKind;
}

Value TIcon::Paint() {
  fn::DRAWICON(hDC, 0, 0, hIcon);
  return Value();
}

Value TIcon::Destroy() {
  dropIcon();
  return TControl::Destroy();
}

// The icon takes the mouse itself rather than letting it through.
Value TIcon::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  if (nMsg.asInt() == WM_NCHITTEST)
    return Value(static_cast<int64_t>(DefWindowProcA(hwndOf(hWnd), WM_NCHITTEST, static_cast<WPARAM>(wParam.asInt()),
                                                     static_cast<LPARAM>(lParam.asInt()))));
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TIcon::SetName(const Value& cName) {
  if (!filled(cName)) return Value();
  cResName = cName;
  dropIcon();
  hIcon = resourceIcon(cName);
  return Refresh(true);
}

Value TIcon::SetFile(const Value& cFile) {
  if (!fileExists(cFile)) return Value();
  cIcoFile = cFile;
  dropIcon();
  hIcon = fn::EXTRACTICON(cFile);
  return Refresh(Value());
}

Value TIcon::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  loadIcon();
  return Value();
}

Value TIcon::End() {
  if (hWnd.asInt()) return TControl::End();
  // A holder without a window lets go of the brush its New took, which
  // Destroy leaves to the window it never had.
  if (auto* brush = as<TBrush>(oBrush)) brush->End();
  oBrush = Value();
  return Destroy();
}

}  // namespace xb
