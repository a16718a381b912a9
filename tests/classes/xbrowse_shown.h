// The extended browses of the browse tests: 300 x 200 pixels at (10, 10)
// of their form, bound before their window is made, then shown.
#pragma once
#include <windows.h>

#include <functional>

#include "runtime/object.h"
#include "source/classes/xbrowse.h"
#include "tests/classes/test_controls.h"

namespace xbtest {

inline xb::Value shownBrowse(const xb::Value& form, const std::function<void(xb::TXBrowse&)>& bind) {
  xb::Value b = xb::create<xb::TXBrowse>(form);
  auto* x = xb::as<xb::TXBrowse>(b);
  x->nTop = 10;
  x->nLeft = 10;
  x->nBottom = 209;
  x->nRight = 309;
  bind(*x);
  x->CreateFromCode();
  HWND h = windowOf(b);
  ShowWindow(h, SW_SHOW);
  UpdateWindow(h);
  return b;
}

}  // namespace xbtest
