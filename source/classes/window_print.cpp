// TWindow printing: the window's client picture, painted afresh or copied
// from the screen, onto a print job's page, scaled up for the printer's
// finer dots.
#include <windows.h>

#include "native/loop.h"
#include "native/native.h"
#include "native/paint.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"
#include "source/classes/printer.h"
#include "source/classes/window.h"

namespace xb {

namespace {

// Whether the window paints all it shows itself: a window of a class of
// ours (its procedure before the object's is the system's default one)
// with no child windows, whose pictures it does not paint.
bool paintsItself(const TWindow& w) {
  return reinterpret_cast<WNDPROC>(static_cast<intptr_t>(w.nOldProc.asInt())) == &DefWindowProcA &&
         !GetWindow(hwndOf(w.hWnd), GW_CHILD);
}

// The window's client picture at (x, y) of `target`, both sides times
// `scale` (1 for 0). A window that paints itself paints afresh into a
// memory bitmap, so what the screen does not show of it (past the screen's
// edge, under another window) prints as it is; any other window's picture,
// its controls' included, is copied from the screen.
void printPicture(TWindow& w, HDC target, int x, int y, int scale) {
  HWND h = hwndOf(w.hWnd);
  if (scale == 0) scale = 1;
  if (!paintsItself(w)) {
    fn::WNDPRINT(w.hWnd, native::handleValue(target), x, y, scale);
    return;
  }
  RECT client{};
  GetClientRect(h, &client);
  HDC screen = ::GetDC(h);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ::ReleaseDC(h, screen);
  const HGDIOBJ old = SelectObject(mem, picture);
  const Value heldDC = w.hDC;
  w.hDC = native::handleValue(mem);
  w.nPaintCount = w.nPaintCount.asInt() + 1;
  w.Paint();
  w.nPaintCount = w.nPaintCount.asInt() - 1;
  w.hDC = heldDC;
  StretchBlt(target, x, y, client.right * scale, client.bottom * scale, mem, 0, 0, client.right, client.bottom,
             SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(picture);
  DeleteDC(mem);
}

}  // namespace

Value TWindow::Print(Args& a) {
  if (bPrint.isBlock()) return eval(bPrint, Value(this));
  // A job given by the caller is any print device; one of our own is
  // started here, with its page, and ended here.
  const bool own = !a[1].isObject();
  // Named by the window's own text, not by what a class reads as its text
  // (an editor's whole content).
  const Value job = own ? fn::PRINTBEGIN(TWindow::GetText(), false, false) : a[1];
  if (own) {
    fn::PAGEBEGIN();
    fn::SYSREFRESH();
  }
  const auto* printer = as<TPrinter>(job);
  const Value out = printer ? printer->hDCOut : send(job, "hDCOut");
  if (out.asInt() != 0) {
    const int scale = a[4].isNumber() ? static_cast<int>(a[4].asInt()) : 4;
    printPicture(*this, handleOf<HDC>(out), a[3].isNumber() ? static_cast<int>(a[3].asInt()) : 0,
                 a[2].isNumber() ? static_cast<int>(a[2].asInt()) : 0, scale);
  }
  if (own) {
    fn::PAGEEND();
    fn::PRINTEND();
  }
  return {};
}

// The window's picture on a page of a job of its own. The page is started
// here and ended after the picture, so that the picture has a page to go on.
Value TWindow::HardCopy(const Value& nScale, const Value& lUser) {
  const Value job =
      fn::PRINTBEGIN(invoke<&TWindow::cTitle>(*this), lUser.isLogical() ? lUser.asLogical() : true, false);
  Refresh(Value());
  fn::SYSREFRESH();
  fn::PAGEBEGIN();
  invoke<&TWindow::Print>(*this, job, 0, 0, nScale);
  fn::PAGEEND();
  fn::PRINTEND();
  return {};
}

}  // namespace xb
