// Measures messages per second through the library's dispatch path
// (SendMessage to a subclassed window: the library's window procedure, the
// registry slot, _QXH, HandleEvent, the root event table and the event
// method, a C++ override) against a bare window procedure that
// answers the same message, and prints the ratio and the overhead per
// message.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "runtime/functions.h"
#include "source/classes/window.h"

using namespace xb;

namespace {

class TBenchWindow : public TWindow {
  XB_OBJECT(TBenchWindow)
public:
  int64_t moves = 0;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value&) override {
    moves += nRow.asInt() + nCol.asInt();
    return Value(0);
  }
};

int64_t bareMoves = 0;
LRESULT CALLBACK bareProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOUSEMOVE) {
    bareMoves += HIWORD(lp) + LOWORD(lp);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

constexpr int kMessages = 200'000;

template <class F>
double secondsFor(F send) {
  for (int i = 0; i < kMessages / 10; ++i) send(i);  // warm up
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kMessages; ++i) send(i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

XB_CLASS(TBenchWindow, TWindow) { c.overrides<&TBenchWindow::MouseMove>("MouseMove"); }

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &bareProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "XbBareWindow";
  RegisterClassA(&wc);
  HWND bare = CreateWindowExA(0, "XbBareWindow", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);

  auto w = make<TBenchWindow>();
  Value args[21];
  args[15] = "NONE";
  args[16] = args[17] = args[18] = args[19] = false;
  Args a(args, 21);
  sendArgs(Value(w.get()), "New", a);
  HWND library = reinterpret_cast<HWND>(static_cast<intptr_t>(w->hWnd.asInt()));
  if (!bare || !library) {
    std::printf("could not create the windows\n");
    return 1;
  }

  const double bareSeconds = secondsFor([&](int i) { SendMessageA(bare, WM_MOUSEMOVE, 0, MAKELPARAM(i & 0xFF, 7)); });
  const double librarySeconds =
      secondsFor([&](int i) { SendMessageA(library, WM_MOUSEMOVE, 0, MAKELPARAM(i & 0xFF, 7)); });

  const double bareRate = kMessages / bareSeconds, libraryRate = kMessages / librarySeconds;
  std::printf("messages:            %d each\n", kMessages);
  std::printf("bare procedure:      %12.0f messages/s  (%.3f us each)\n", bareRate, 1e6 / bareRate);
  std::printf("library dispatch:    %12.0f messages/s  (%.3f us each)\n", libraryRate, 1e6 / libraryRate);
  std::printf("ratio (bare/library): %.2f\n", bareRate / libraryRate);
  std::printf("dispatch overhead:   %.3f us per message (target < 2 us)\n",
              (librarySeconds - bareSeconds) * 1e6 / kMessages);
  std::printf("check: %lld %lld\n", static_cast<long long>(w->moves), static_cast<long long>(bareMoves));

  DestroyWindow(library);
  DestroyWindow(bare);
  return 0;
}
