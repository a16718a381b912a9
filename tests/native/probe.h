// A window object for the native tests: it answers HandleEvent with a
// function the test gives it and records what it received, and it links
// itself into the window-object registry the way windows do.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "native/winproc.h"
#include "runtime/object.h"

namespace xbtest {

class TProbe : public xb::HBObject, public xb::native::MessageTarget {
  XB_OBJECT(TProbe)
public:
  xb::Value hWnd{0}, nOldProc;

  struct Event {
    UINT msg;
    int64_t wParam, lParam;
  };
  std::vector<Event> events;
  // The answer to HandleEvent; nil when unset.
  std::function<xb::Value(TProbe&, const Event&)> answer;

  xb::Value HandleEvent(const xb::Value& nMsg, const xb::Value& wParam, const xb::Value& lParam) override;
  xb::Value previousProc() const override { return nOldProc; }

  // Enters the registry (first freed slot, else a new one) and subclasses
  // hWnd; answers the slot.
  unsigned link(HWND h);
  // Restores the previous procedure and frees the slot.
  void unlink();
  // Messages received with that number.
  int count(UINT msg) const;
};

// A window class whose procedure records each message and answers 777 for
// kProbeMessage (everything else goes to DefWindowProc).
constexpr UINT kProbeMessage = WM_USER + 100;
struct ClassProc {
  static std::vector<UINT>& seen();
  static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
  // A hidden top-level window of that class.
  static HWND create();
};

}  // namespace xbtest
