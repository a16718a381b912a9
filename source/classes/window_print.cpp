// TWindow printing: the window's client picture copied onto a print job's
// page, scaled up for the printer's finer dots.
#include <windows.h>

#include "native/loop.h"
#include "native/paint.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/printer.h"
#include "source/classes/window.h"

namespace xb {

Value TWindow::Print(Args& a) {
  if (bPrint.isBlock()) return eval(bPrint, Value(this));
  // A job given by the caller is any print device; one of our own is
  // started here, with its page, and ended here.
  const bool own = !a[1].isObject();
  const Value job = own ? fn::PRINTBEGIN(GetText(), false, false) : a[1];
  if (own) {
    fn::PAGEBEGIN();
    fn::SYSREFRESH();
  }
  const auto* printer = as<TPrinter>(job);
  const Value out = printer ? printer->hDCOut : send(job, "hDCOut");
  if (out.asInt() != 0) {
    const Value scale = a[4].isNumber() ? a[4] : Value(4);
    fn::WNDPRINT(hWnd, out, a[3].isNumber() ? a[3] : Value(0), a[2].isNumber() ? a[2] : Value(0), scale);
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
