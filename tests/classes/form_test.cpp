// The form class of built programs under Wine: a form class whose FORMS
// resource holds its record opens with the record's caption, place and size
// (the form defaults where the record holds none), a class without a
// resource opens with the defaults, console colour strings, and the events
// of a record: blocks in a built program, method names in a design load.
#include <windows.h>

#include <cstdlib>
#include <utility>
#include <string>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/form.h"
#include "source/classes/objstream.h"
#include "tests/classes/test_controls.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace xb {

// Form classes as a built program declares them ("CLASS TForm1 FROM TForm"),
// each named after its FORMS resource.
class TForm1 : public TForm {
  XB_OBJECT(TForm1)
};
XB_CLASS(TForm1, TForm) {}

class TForm2 : public TForm {
  XB_OBJECT(TForm2)
public:
  int painted = 0;
  Value FormPaint() {
    ++painted;
    return Value();
  }
};
XB_CLASS(TForm2, TForm) { c.method<&TForm2::FormPaint>("FormPaint"); }

}  // namespace xb

namespace {

std::string textOf(HWND h) {
  char text[128] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

void expectPlace(HWND h, int left, int top, int width, int height) {
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right - r.left, width);
  EXPECT_EQ(r.bottom - r.top, height);
}

class Forms : public ::testing::Test {
protected:
  void TearDown() override {
    for (const Value& f : made)
      if (HWND h = windowOf(f)) DestroyWindow(h);
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }
  Value make(const char* cls) {
    made.push_back(newObject(cls, {}));
    return made.back();
  }
  std::vector<Value> made;
};

}  // namespace

// The resource's bytes are the record the stream reader expects.
TEST_F(Forms, ResourceHoldsTheRecord) {
  const std::string record = call("CRESTOSTR", "TFORM1", "FORMS").asString();
  ASSERT_EQ(record.size(), 35u);
  EXPECT_EQ(record.substr(0, 3), std::string("O\x20\x00", 3));
  EXPECT_EQ(std::string(objstream::recordBody(record)).substr(0, 2), std::string("\x01\x00", 2));
}

TEST_F(Forms, RecordCaptionOnTheDefaultPlaceAndSize) {
  Value f = make("TFORM1");
  HWND h = windowOf(f);
  ASSERT_TRUE(h);
  EXPECT_EQ(textOf(h), "Customers");
  EXPECT_EQ(send(f, "cCaption").asString(), "Customers");
  expectPlace(h, 311, 191, 544, 375);
  EXPECT_EQ(send(f, "nTop").asInt(), 191);
  EXPECT_EQ(send(f, "nLeft").asInt(), 311);
  EXPECT_EQ(send(f, "nBorderStyle").asInt(), 3);
  EXPECT_EQ(send(f, "nPosition").asInt(), 1);
  EXPECT_EQ(send(f, "nScrollBars").asInt(), 1);
  for (const char* flag : {"lMaxButton", "lMinButton", "lSysMenu"}) EXPECT_TRUE(send(f, flag).asLogical()) << flag;
  EXPECT_EQ(send(f, "nClrText").asInt(), 0);
  EXPECT_EQ(send(f, "nClrPane").asInt(), static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  const Value font = send(f, "oFont");
  EXPECT_EQ(send(font, "cFaceName").asString(), "Ms Sans Serif");
  EXPECT_EQ(std::abs(send(font, "nHeight").asInt()), 9);
  EXPECT_EQ(send(f, "PropCount").asInt(), 19);
}

TEST_F(Forms, RecordCoordinatesAndEventBlock) {
  Value f = make("TFORM2");
  HWND h = windowOf(f);
  ASSERT_TRUE(h);
  EXPECT_EQ(textOf(h), "Orders");
  expectPlace(h, 30, 40, 300, 200);
  // In a built program the event calls the form's method.
  const Value onPaint = send(f, "OnPaint");
  ASSERT_TRUE(onPaint.isBlock());
  eval(onPaint);
  EXPECT_EQ(as<TForm2>(f)->painted, 1);
}

// The designer loads the same record: the event stays the method's name.
TEST_F(Forms, DesignLoadKeepsMethodNames) {
  Value f = make("TFORM");
  send(f, "_lDesign", true);
  send(f, "LoadRes", "TFORM2", "FORMS");
  EXPECT_EQ(textOf(windowOf(f)), "Orders");
  EXPECT_EQ(send(f, "OnPaint").asString(), "FormPaint");
  // Outside the designer's load a plain load makes blocks again, of the
  // methods the form has; one it lacks is refused at the load.
  Value g = make("TFORM2");
  send(g, "LoadRes", "TFORM2");
  EXPECT_TRUE(send(g, "OnPaint").isBlock());
  Value plain = make("TFORM");
  xbtest::ErrorCatcher errors;
  send(plain, "LoadRes", "TFORM2");
  ASSERT_EQ(errors.errors().size(), 1u);
  EXPECT_EQ(send(errors.errors()[0], "Operation").asString(), "FormPaint");
  EXPECT_TRUE(send(plain, "OnPaint").isNil());
  EXPECT_EQ(textOf(windowOf(plain)), "Orders");
}

TEST_F(Forms, WithoutResourceTheDefaults) {
  Value f = make("TFORM");
  HWND h = windowOf(f);
  ASSERT_TRUE(h);
  EXPECT_EQ(textOf(h), "");
  expectPlace(h, 311, 191, 544, 375);
  EXPECT_EQ(send(f, "aControls").asArray()->items.size(), 0u);
  EXPECT_FALSE(IsWindowVisible(h));
  // A missing resource of another name loads nothing either.
  send(f, "LoadRes", "NOSUCHFORM");
  EXPECT_EQ(textOf(h), "");
}

// Caption and edges are the window's own, set and read on it; before the
// window exists they are stored.
TEST_F(Forms, CaptionAndEdgesFollowTheWindow) {
  Value f = make("TFORM");
  HWND h = windowOf(f);
  SetWindowTextA(h, "Typed");
  EXPECT_EQ(send(f, "cCaption").asString(), "Typed");
  send(f, "_cCaption", "Invoices");
  EXPECT_EQ(textOf(h), "Invoices");
  MoveWindow(h, 100, 80, 544, 375, FALSE);
  EXPECT_EQ(send(f, "nTop").asInt(), 80);
  EXPECT_EQ(send(f, "nLeft").asInt(), 100);
  send(f, "_nTop", 120);
  send(f, "_nLeft", 140);
  expectPlace(h, 140, 120, 544, 375);

  Value unmade = call("TFORM");
  send(unmade, "_nTop", 7);
  send(unmade, "_cCaption", "Later");
  send(unmade, "_nClrPane", 255);
  EXPECT_EQ(send(unmade, "nTop").asInt(), 7);
  EXPECT_EQ(send(unmade, "cCaption").asString(), "Later");
  EXPECT_EQ(send(unmade, "nClrPane").asInt(), 255);
  EXPECT_FALSE(send(unmade, "oBrush").isObject());
}

// "W+/B": bright white text on blue, which the form paints once it is
// shown; a pane colour set later takes a brush of its own.
TEST_F(Forms, ConsoleColoursPaintThePane) {
  Value f = make("TFORM");
  HWND h = windowOf(f);
  send(f, "SetColor", "W+/B");
  EXPECT_EQ(send(f, "nClrText").asInt(), static_cast<int64_t>(RGB(255, 255, 255)));
  EXPECT_EQ(send(f, "nClrPane").asInt(), static_cast<int64_t>(RGB(0, 0, 128)));
  ShowWindow(h, SW_SHOWNORMAL);
  UpdateWindow(h);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  xbtest::Capture blue = xbtest::captureClient(h);
  EXPECT_EQ(blue.count(RGB(0, 0, 128)), blue.width() * blue.height());

  send(f, "_nClrPane", static_cast<int64_t>(RGB(0, 128, 0)));
  EXPECT_EQ(send(send(f, "oBrush"), "nRGBColor").asInt(), static_cast<int64_t>(RGB(0, 128, 0)));
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  xbtest::Capture green = xbtest::captureClient(h);
  EXPECT_EQ(green.count(RGB(0, 128, 0)), green.width() * green.height());
}

// ShowModal activates the form: shown, in the message loop until it
// closes; once it is gone nothing of it stays.
TEST(FormActivation, ShowModalRunsTheFormUntilItCloses) {
  const HWND savedMain = std::exchange(native::loopState().mainWindow, nullptr);
  const int64_t live = xbtest::liveObjects();
  {
    Value f = newObject("TFORM1", {});
    bool shown = false;
    Value answer{1};
    xbtest::playSteps({[&] { shown = IsWindowVisible(windowOf(f)) && call("LWRUNNING").asLogical(); },
                       [&] { send(f, "End"); }},
                      [&] { answer = send(f, "ShowModal"); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(answer.isNil());
    EXPECT_EQ(send(f, "hWnd").asInt(), 0);
  }
  native::loopState().mainWindow = savedMain;
  EXPECT_EQ(HBObject::liveCount(), live) << "a closed form left objects behind";
}
