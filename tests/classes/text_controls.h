// Helpers for the tests of the push buttons and the static text: making
// them with New by position, the form window they live in, the check for
// library functions that other modules bring, and blocks and item lists.
#pragma once
#include <windows.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/gdi_objects.h"
#include "tests/classes/test_controls.h"
#include "tests/support/pump.h"

namespace xbtest {

// A set/get block over a variable of the test.
inline xb::Value bound(xb::Value& var) {
  return xb::block([&var](xb::Args& a) {
    if (a.count() >= 1) var = a[1];
    return var;
  });
}

// An array of texts, and the texts of an array.
inline xb::Value texts(std::initializer_list<const char*> items) {
  std::vector<xb::Value> v;
  for (const char* s : items) v.emplace_back(s);
  return xb::Value::array(std::move(v));
}

inline std::vector<std::string> strings(const xb::Value& array) {
  std::vector<std::string> out;
  if (const xb::ArrayData* a = array.asArray())
    for (const xb::Value& v : a->items) out.push_back(v.asString());
  return out;
}

// CLASS():New(...) with the arguments by position (nil where not given).
inline xb::Value newObject(const char* cls, std::vector<xb::Value> args) {
  xb::Value obj = xb::call(cls);
  xb::Args a(args.data(), args.size());
  return xb::sendArgs(obj, "New", a);
}

// TButton():New(nRow, nCol, cCaption, oWnd, bAction, nWidth, nHeight,
// nHelpId, oFont, lDefault, lPixel, lDesign, cMsg, lUpdate, bWhen, bValid,
// lCancel), in pixels.
inline xb::Value pixelButton(const xb::Value& wnd, int top, int left, const char* caption, const xb::Value& action,
                             int width = 80, int height = 24, bool isDefault = false, bool cancel = false) {
  return newObject("TBUTTON", {top, left, caption, wnd, action, width, height, xb::Value(), xb::Value(), isDefault,
                               true, false, xb::Value(), xb::Value(), xb::Value(), xb::Value(), cancel});
}

// A shown top-level window of 400 x 300 pixels with a white client area,
// for the controls to live in; no message loop of its own. Dialogs made
// meanwhile take no main window as their parent.
class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedMain = std::exchange(xb::native::loopState().mainWindow, nullptr);
    form = newForm();
  }
  void TearDown() override {
    if (HWND h = windowOf(form)) DestroyWindow(h);
    pumpFor(std::chrono::milliseconds(0));
    xb::native::loopState().mainWindow = savedMain;
  }
  static xb::Value newForm() {
    xb::Value wnd = newObject("TWINDOW", {50, 50, 349, 449, "Form", xb::Value(), xb::Value(), xb::Value(),
                                          xb::Value(), xb::Value(), false, false, 0,
                                          static_cast<int64_t>(RGB(255, 255, 255)), xb::Value(), xb::Value(),
                                          xb::Value(), xb::Value(), xb::Value(), xb::Value(), true});
    ShowWindow(windowOf(wnd), SW_SHOWNORMAL);
    UpdateWindow(windowOf(wnd));
    return wnd;
  }
  xb::Value form;
  HWND savedMain = nullptr;
};

}  // namespace xbtest
