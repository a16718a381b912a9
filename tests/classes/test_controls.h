// A control over a standard window class ("EDIT", "STATIC", "BUTTON"), for
// the tests of the control and dialog classes, and helpers those tests
// share.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "source/classes/control.h"

namespace xbtest {

class TTestCtl : public xb::TControl {
  XB_OBJECT(TTestCtl)
public:
  xb::Value cWinClass, bAction;

  // New(nTop, nLeft, nWidth, nHeight, oWnd, cWinClass, nStyle, nId,
  //     nClrPane), in pixels: the window is made at once when oWnd has one,
  // else oWnd's DefControl keeps the control for its dialog.
  xb::Value New(xb::Args& a) override;
  // ReDefine(nId, oWnd, cWinClass, nClrPane): bound to a dialog item.
  xb::Value ReDefine(const xb::Value& nId, const xb::Value& oWnd, const xb::Value& cWinClass,
                     const xb::Value& nClrPane);
  xb::Value cToChar(const xb::Value& cClassName) override;
  xb::Value Click() override;
};

inline HWND hwndOf(const xb::Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
inline HWND windowOf(const xb::Value& obj) { return hwndOf(xb::send(obj, "hWnd")); }

// CLASS():cMessage(...) with `count` arguments: those given at their place
// (from 0), nil elsewhere. For the constructors of many optional arguments.
inline xb::Value sendAt(const char* cls, std::string_view message, size_t count,
                        std::initializer_list<std::pair<size_t, xb::Value>> given) {
  std::vector<xb::Value> args(count);
  for (const auto& [at, value] : given) args.at(at) = value;
  xb::Args a(args.data(), args.size());
  return xb::sendArgs(xb::call(cls), message, a);
}

// A test control made with New.
xb::Value testCtl(std::vector<xb::Value> args);

// Records the errors raised while it lives (the error block answers nil,
// so the raiser goes on).
class ErrorCatcher {
public:
  ErrorCatcher();
  ~ErrorCatcher();
  ErrorCatcher(const ErrorCatcher&) = delete;
  ErrorCatcher& operator=(const ErrorCatcher&) = delete;
  const std::vector<xb::Value>& errors() const { return errors_; }

private:
  std::vector<xb::Value> errors_;
  xb::Value previous_;
};

// A window's rectangle in its parent's client coordinates.
RECT rectInParent(HWND h);

}  // namespace xbtest
