/*
 * Gives the native tests a window object that records each HandleEvent and answers with a function
 * the test sets, and a window class that logs every message. link stores the window handle, puts
 * the object into the window-object registry (reusing the first slot holding the number 0, else
 * appending), subclasses the window with that 1-based slot and keeps the old procedure. unlink
 * must follow link: it puts the old procedure back and zeroes the slot so that later links can
 * reuse it.
 */
#include "tests/native/probe.h"

#include <algorithm>

#include "native/winproc.h"

namespace xbtest {

XB_CLASS(TProbe, xb::HBObject) {
  c.data("hWnd", &TProbe::hWnd).data("nOldProc", &TProbe::nOldProc).method<&TProbe::HandleEvent>("HandleEvent");
}

xb::Value TProbe::HandleEvent(const xb::Value& nMsg, const xb::Value& wParam, const xb::Value& lParam) {
  const Event e{static_cast<UINT>(nMsg.asInt()), wParam.asInt(), lParam.asInt()};
  events.push_back(e);  // the answer may add events: it gets its own copy
  return answer ? answer(*this, e) : xb::Value();
}

unsigned TProbe::link(HWND h) {
  hWnd = xb::Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(h)));
  auto& items = xb::native::windowRegistry().asArray()->items;
  // A slot holding the number 0 was freed by unlink; reusing it leaves the slot numbers of other
  // linked objects unchanged.
  auto freed = std::find_if(items.begin(), items.end(), [](const xb::Value& v) { return v.isNumber() && v.asInt() == 0; });
  unsigned slot;
  if (freed != items.end()) {
    *freed = xb::Value(this);
    // Slots count from 1, so the first element is slot 1, the number xchangeProc receives.
    slot = static_cast<unsigned>(freed - items.begin()) + 1;
  } else {
    items.push_back(xb::Value(this));
    slot = static_cast<unsigned>(items.size());
  }
  nOldProc = xb::Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(xb::native::xchangeProc(h, slot))));
  return slot;
}

void TProbe::unlink() {
  xb::Value keep(this);
  HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(hWnd.asInt()));
  // The procedure is put back only if one was saved and the window still exists; clearing nOldProc
  // afterwards makes a second unlink leave the window alone.
  if (!nOldProc.isNil() && IsWindow(h))
    xb::native::restProc(h, reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt())));
  nOldProc = xb::Value();
  for (auto& v : xb::native::windowRegistry().asArray()->items)
    if (v.asObject() == this) v = xb::Value(0);
}

int TProbe::count(UINT msg) const {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [msg](const Event& e) { return e.msg == msg; }));
}

std::vector<UINT>& ClassProc::seen() {
  static std::vector<UINT> s;
  return s;
}

LRESULT CALLBACK ClassProc::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  seen().push_back(msg);
  if (msg == kProbeMessage) return 777;
  return DefWindowProcA(h, msg, wp, lp);
}

HWND ClassProc::create() {
  static const ATOM cls = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ClassProc::proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "XbClassProcWindow";
    return RegisterClassA(&wc);
  }();
  (void)cls;
  return CreateWindowExA(0, "XbClassProcWindow", "probe", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

}  // namespace xbtest
