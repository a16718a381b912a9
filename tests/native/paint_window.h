// A plain top-level window for drawing tests: in WM_PAINT it fills its
// client area with its background colour and then runs the test's painter
// on the paint DC. Captures read back what it shows.
#pragma once
#include <windows.h>

#include <functional>
#include <utility>

#include "tests/support/gui.h"

namespace xbtest {

class PaintWindow {
public:
  using Painter = std::function<void(HDC)>;

  PaintWindow(int width, int height, COLORREF background = RGB(255, 255, 255), POINT at = {40, 40})
      : background_(background) {
    static const ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "XbPaintWindow";
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      return RegisterClassA(&wc);
    }();
    (void)cls;
    hwnd_ = CreateWindowExA(0, "XbPaintWindow", "paint", WS_POPUP | WS_VISIBLE, at.x, at.y, width, height, nullptr,
                            nullptr, GetModuleHandleA(nullptr), this);
    UpdateWindow(hwnd_);
  }
  ~PaintWindow() { DestroyWindow(hwnd_); }
  PaintWindow(const PaintWindow&) = delete;
  PaintWindow& operator=(const PaintWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Repaints the window with the painter and answers what it shows.
  Capture paint(Painter painter) {
    painter_ = std::move(painter);
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    pumpFor(std::chrono::milliseconds(0));
    return captureClient(hwnd_);
  }

  // Runs in WM_PAINT with the paint record, before the painter.
  std::function<void(const PAINTSTRUCT&)> onPaint;
  // The WM_ERASEBKGND messages received.
  int erases = 0;

private:
  static LRESULT CALLBACK proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrA(wnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<PaintWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    switch (msg) {
      case WM_ERASEBKGND:
        ++self->erases;
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        if (self->onPaint) self->onPaint(ps);
        RECT client;
        GetClientRect(wnd, &client);
        HBRUSH bg = CreateSolidBrush(self->background_);
        FillRect(dc, &client, bg);
        DeleteObject(bg);
        if (self->painter_) self->painter_(dc);
        EndPaint(wnd, &ps);
        return 0;
      }
      default: return DefWindowProcA(wnd, msg, wp, lp);
    }
  }

  HWND hwnd_ = nullptr;
  COLORREF background_;
  Painter painter_;
};

}  // namespace xbtest
