/*
 * Defines a test control over a standard window class, plus helpers that the control and dialog
 * tests share. XB_CLASS registers the control's two data fields and binds New, ReDefine, cToChar
 * and Click. testCtl builds an instance through the class function, then sends New with the given
 * arguments. ErrorCatcher swaps in an error block and restores the previous one when destroyed.
 * rectInParent maps a window's screen rectangle into its parent's client area.
 */
#include "tests/classes/test_controls.h"

#include "source/classes/dialog.h"

namespace xbtest {

using namespace xb;

XB_CLASS(TTestCtl, TControl) {
  c.data("cWinClass", &TTestCtl::cWinClass)
      .data("bAction", &TTestCtl::bAction)
      .overrides<&TTestCtl::New>("New")
      .replaces<&TTestCtl::ReDefine>("ReDefine")
      .overrides<&TTestCtl::cToChar>("cToChar")
      .overrides<&TTestCtl::Click>("Click");
}

Value TTestCtl::New(Args& a) {
  Value self(this);
  nTop = a.ni(1);
  nLeft = a.ni(2);
  // Bottom and right are inclusive: top 10 with height 20 gives bottom 29.
  nBottom = a.ni(1) + a.ni(4) - 1;
  nRight = a.ni(2) + a.ni(3) - 1;
  oWnd = a[5];
  // A nil argument falls back to a default: the STATIC class, a visible tab-stop child style, and
  // a fresh id.
  cWinClass = a.isNil(6) ? Value("STATIC") : a[6];
  nStyle = a.isNil(7) ? Value(static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP)) : a[7];
  nId = a.isNil(8) ? GetNewId() : a[8];
  cCaption = "";
  Register(Value());
  if (!a.isNil(9)) SetColor(Value(0), a[9], Value());
  auto* parent = as<TWindow>(oWnd);
  // A parent that already has a window gets the control created and added at once; otherwise a
  // dialog keeps it through DefControl.
  if (parent && parent->hWnd.asInt()) {
    Create(cWinClass);
    parent->AddControl(self);
    GetFont();
  } else if (auto* dialog = as<TDialog>(oWnd)) {
    dialog->DefControl(self);
  }
  return self;
}

Value TTestCtl::ReDefine(const Value& id, const Value& wnd, const Value& cls, const Value& pane) {
  cWinClass = cls;
  if (!pane.isNil()) SetColor(Value(0), pane, Value());
  return Redefine(id, wnd);
}

// Ignores the class name passed in and reports cWinClass.
Value TTestCtl::cToChar(const Value&) { return TControl::cToChar(cWinClass); }

Value TTestCtl::Click() {
  // Runs bAction with the control as its argument before the base Click.
  eval(bAction, Value(this));
  return TControl::Click();
}

Value testCtl(std::vector<Value> args) {
  Value obj = call("TTESTCTL");
  Args a(args.data(), args.size());
  return sendArgs(obj, "New", a);
}

ErrorCatcher::ErrorCatcher() {
  // Keeps the previous block so the destructor can put it back; each error's first argument is
  // stored.
  previous_ = setErrorBlock(block([this](Args& a) {
    errors_.push_back(a[1]);
    return Value();
  }));
}

ErrorCatcher::~ErrorCatcher() { setErrorBlock(previous_); }

RECT rectInParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  // Treats the RECT as two POINTs, its top-left and bottom-right corners, mapping both from screen
  // to parent client coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace xbtest
