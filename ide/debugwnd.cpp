// The window is known by its handle only, so nothing keeps it after it is
// closed: it exists while that handle is a live window whose object is the
// debug window made here. The watch buttons have no actions yet. Without an
// MDI frame there is nothing to open the window in, and DEBUG makes none.
#include "ide/debugwnd.h"

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/callstack.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"

namespace xb {
namespace {

constexpr const char* kTitle = "Debug Window";

// The debug window's handle, once DEBUG has made it.
HWND debugHandle = nullptr;

// The debug window while it exists, else null (and forgotten).
TMdiChild* debugWindow() {
  if (!debugHandle) return nullptr;
  char title[32] = {};
  auto* child = IsWindow(debugHandle) ? as<TMdiChild>(windowObject(debugHandle)) : nullptr;
  if (child && GetWindowTextA(debugHandle, title, sizeof title) && std::string(title) == kTitle) return child;
  debugHandle = nullptr;
  return nullptr;
}

struct WatchButton {
  const char* bitmap;
  const char* toolTip;
};

const WatchButton kButtons[] = {
    {"AddWatch", "Inspect a new variable"},  {"DelWatch", "End inspecting this variable"},
    {"Local", "Watch local variables"},      {"_Static", "Watch static variables"},
    {"Private", "Watch private variables"},  {"Public", "Watch public variables"},
    {"AllVars", "Watch all of them"},
};

}  // namespace
}  // namespace xb

using namespace xb;

// DEBUG(): the debug window in the last MDI frame made, unless it is open.
XB_FUNC(DEBUG) {
  if (debugWindow()) return Value();
  auto* frame = as<TMdiFrame>(lastFrame());
  if (!frame || !IsWindow(hwndOf(frame->hWnd))) return Value();
  const Value child = create<TMdiChild>(1, 1, 23, 33, kTitle, Value(), Value(), lastFrame(), "Debug");
  auto* window = as<TMdiChild>(child);
  if (!window || !hwndOf(window->hWnd)) return Value();
  window->SetColor("W+/N*", Value(), Value());
  const Value bar = create<TBar>(child);
  for (const WatchButton& b : kButtons) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    invoke<&TBtnBmp::NewBar>(*button, b.bitmap, Value(), Value(), Value(), Value(), Value(), false, bar, Value(),
                             Value(), b.toolTip);
  }
  debugHandle = hwndOf(window->hWnd);
  std::vector<Value> activate(1);
  Args a(activate.data(), activate.size());
  window->Activate(a);
  return Value();
}

// QXWATCH(): on the debug window, when open, the procedures of the call
// stack from this one outward, one a row from row 2 at column 2.
XB_FUNC(QXWATCH) {
  TMdiChild* window = debugWindow();
  if (!window) return Value();
  const Value keep(window);
  for (size_t level = 0;; ++level) {
    const std::string name = procName(level);
    if (name.empty()) break;
    std::vector<Value> say = {static_cast<int64_t>(level) + 2, int64_t{2}, name};
    Args a(say.data(), say.size());
    window->Say(a);
  }
  return Value();
}
