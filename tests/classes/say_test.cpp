// Static texts under Wine: text cells and defaults, the designer lists and
// the generated source, widening to a longer text, the mouse in design
// mode (a static control is otherwise transparent to it), and VarPut
// shown at the next Refresh.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::newObject;
using xbtest::rectInParent;
using xbtest::windowOf;

namespace {

Value textBlock(const char* text) {
  return block([t = std::string(text)](Args&) { return Value(t); });
}

// TSay():New(nRow, nCol, bText, oWnd, cPicture, oFont, lCentered, lRight,
// lBorder, lPixel, nClrText, nClrBack, nWidth, nHeight, lDesign, lUpdate,
// three frame flags, lAdjust), in pixels.
Value pixelSay(const Value& wnd, int top, int left, const Value& text, int width, int height, bool centered = false,
               bool right = false, bool design = false, bool adjust = false, const Value& picture = Value()) {
  return newObject("TSAY", {top, left, text, wnd, picture, Value(), centered, right, false, true, Value(), Value(),
                            width, height, design, false, false, false, false, adjust});
}

int widthOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r.right - r.left;
}

// Painting a static text asks whether the application is themed.
class Says : public xbtest::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
  }
};

}  // namespace

// Rows are 15 pixels and 2 more down, columns 6; without a block the text
// is empty and 15 pixels high. l3D is a plain flag here.
TEST_F(Says, TextCellsDefaultsAndDesignerLists) {
  Value s = newObject("TSAY", {1, 2, Value(), form});
  HWND h = windowOf(s);
  EXPECT_EQ(send(s, "GetText").asString(), "");
  EXPECT_EQ(send(s, "nTop").asInt(), 17);
  EXPECT_EQ(send(s, "nLeft").asInt(), 12);
  EXPECT_EQ(send(s, "nBottom").asInt(), 31);
  RECT r = rectInParent(h);
  EXPECT_EQ(r.bottom - r.top, 15);
  EXPECT_EQ(r.top, 17);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "Static");
  EXPECT_EQ(GetDlgCtrlID(h), send(s, "nId").asInt());
  EXPECT_FALSE(send(s, "lWantClick").asLogical());

  EXPECT_EQ(send(s, "PropCount").asInt(), 12);
  EXPECT_EQ(send(s, "Property", 3).asString(), "l3D");
  EXPECT_EQ(send(s, "EveCount").asInt(), 6);
  {
    xbtest::ErrorCatcher errors;
    send(s, "_l3D", true);
    EXPECT_TRUE(send(s, "l3D").asLogical());
    EXPECT_TRUE(errors.errors().empty()) << "assigning l3D changes no look";
  }

  Value placed = pixelSay(form, 5, 10, textBlock("Hi"), 80, 24);
  EXPECT_EQ(send(placed, "cGenPrg").asString(), "\r\n   @   5,  10 SAY \"Hi\" SIZE  79,  23 PIXEL OF oWnd\r\n");
}

// With lAdjust a left-aligned text widens to its width + 20 and never
// narrows; a centred or right-aligned text never widens.
TEST_F(Says, AdjustOnlyWidensLeftAlignedText) {
  const char* const kLong = "A text much longer than forty pixels";
  struct Case {
    const char* name;
    bool centered, right, grows;
  };
  for (const Case& c : std::vector<Case>{{"left-aligned", false, false, true},
                                         {"centred", true, false, false},
                                         {"right-aligned", false, true, false}}) {
    SCOPED_TRACE(c.name);
    Value s = pixelSay(form, 10, 10, textBlock("ab"), 40, 20, c.centered, c.right, false, true);
    HWND h = windowOf(s);
    send(s, "SetText", "a");
    EXPECT_EQ(widthOf(h), 40) << "a shorter text";
    send(s, "SetText", kLong);
    EXPECT_EQ(send(s, "GetText").asString(), kLong);
    const int64_t fitted = call("GETTEXTWIDTH", 0, kLong, send(send(s, "oFont"), "hFont")).asInt() + 20;
    ASSERT_GT(fitted, 40);
    EXPECT_EQ(widthOf(h), c.grows ? fitted : 40);
    send(s, "SetText", "a");
    EXPECT_EQ(widthOf(h), c.grows ? fitted : 40) << "never narrower";
    send(s, "End");
  }
}

// A static text lets the mouse through to its parent, unless it is in
// design mode or wants clicks: then a real press and drag move it on the
// grid.
TEST_F(Says, DesignModeTakesTheMouse) {
  Value plain = pixelSay(form, 200, 200, textBlock("Plain"), 80, 16);
  Value designed = pixelSay(form, 32, 40, textBlock("Drag me"), 80, 16, false, false, true);
  HWND p = windowOf(plain), d = windowOf(designed);
  auto hitTest = [](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return static_cast<int64_t>(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(r.left + 4, r.top + 4)));
  };
  EXPECT_EQ(hitTest(p), HTTRANSPARENT);
  EXPECT_EQ(hitTest(d), HTCLIENT);
  send(plain, "_lWantClick", true);
  EXPECT_EQ(hitTest(p), HTCLIENT);

  xbtest::input::mouseDown(d, {4, 4});
  XB_WAIT_UNTIL(send(designed, "lCaptured").asLogical());
  xbtest::input::mouseMove(d, {4 + 16, 4 + 8});
  xbtest::pumpFor(std::chrono::milliseconds(30));
  xbtest::input::mouseUp(d, {4 + 16, 4 + 8});
  XB_WAIT_UNTIL(!send(designed, "lCaptured").asLogical());
  const RECT r = rectInParent(d);
  EXPECT_EQ(r.left, 40 + 16);
  EXPECT_EQ(r.top, 32 + 8);
  EXPECT_EQ(GetFocus(), d);
}

// VarPut fixes the shown value as text (by the picture); the text shows at
// the next Refresh.
TEST_F(Says, VarPutShowsAtTheNextRefresh) {
  Value s = pixelSay(form, 10, 10, block([](Args&) { return Value(1); }), 60, 20, false, false, false, false, "999");
  EXPECT_EQ(send(s, "GetText").asString(), "  1");
  send(s, "VarPut", 42);
  EXPECT_EQ(send(s, "GetText").asString(), "  1");
  send(s, "Refresh");
  EXPECT_EQ(send(s, "GetText").asString(), " 42");
  EXPECT_EQ(send(s, "cCaption").asString(), " 42");
}

// A text with a picture shows TRANSFORM's text of its value in the window,
// by the reference's rules: commas that repeat the literal before them,
// letters that are literals untouched by @!.
TEST_F(Says, APictureShowsTheValueAsTheReferenceTransformsIt) {
  const Value number = pixelSay(form, 5, 10, block([](Args&) { return Value(65.25); }), 120, 20, false, false, false,
                                false, "Q,99.99");
  const Value text = pixelSay(form, 30, 10, textBlock("glade"), 120, 20, false, false, false, false, "@! eLkXs");
  for (const auto& [say, shown] : {std::pair{number, "QQ65.25"}, std::pair{text, "eLkDs"}}) {
    char window[64] = {};
    GetWindowTextA(windowOf(say), window, sizeof window);
    EXPECT_STREQ(window, shown);
  }
}

// A title assigned stays through what refreshes the text: a new font (the
// inspector's font dialog ends in SetFont and Refresh) shows the title,
// not the block's first text.
TEST_F(Says, AnAssignedTitleStaysThroughANewFont) {
  Value s = pixelSay(form, 10, 10, textBlock("&Say1"), 80, 20, false, false, true);
  send(s, "_cTitle", "&Name:");
  EXPECT_EQ(send(s, "GetText").asString(), "&Name:");
  Value font = newObject("TFONT", {"Arial", 0, -16});
  send(s, "SetFont", font);
  send(s, "Refresh");
  EXPECT_EQ(send(s, "GetText").asString(), "&Name:");
  EXPECT_EQ(send(s, "cTitle").asString(), "&Name:");
  EXPECT_EQ(send(s, "cCaption").asString(), "&Name:");
  send(font, "End");
}

// A pane colour assigned by itself (as the inspector and a form file give
// it) fills the whole text, not only the cells behind its letters.
TEST_F(Says, AnAssignedPaneColourFillsTheWholeText) {
  Value s = pixelSay(form, 10, 10, textBlock("Say1"), 100, 30);
  const COLORREF pane = RGB(250, 60, 40);
  send(s, "_nClrPane", static_cast<int64_t>(pane));
  send(s, "Refresh");
  const HWND h = windowOf(s);
  UpdateWindow(h);
  const xbtest::Capture shot = xbtest::captureClient(h);
  EXPECT_GT(shot.count(pane), 100 * 30 * 7 / 10);
  EXPECT_EQ(shot.at(95, 25), pane);
}
