// The toolbar wrappers on a real "ToolbarWindow32": buttons with and
// without text, drop-down buttons and separators, a button's new text, a
// disabled button and the place where a drop-down button's menu opens.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"

using namespace xb;
using native::handleValue;

namespace {

// Handles come back from the runtime as integers; going through intptr_t keeps the full pointer
// width.
HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

// Reads by zero-based position, separators included; a zero-filled TBBUTTON comes back if the
// message fills nothing.
TBBUTTON buttonAt(HWND bar, int index) {
  TBBUTTON b{};
  SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
  return b;
}

// Looks the button up by command id, not by position; the 64-byte buffer is larger than every text
// used here.
std::string buttonText(HWND bar, int command) {
  char text[64] = {};
  SendMessageA(bar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

// One bar is checked for its class, parent, control id 77, visibility and the extended style that
// draws drop-down arrows, then for its four added items.
TEST(Toolbar, BuildsButtonsSeparatorsAndDropDowns) {
  xbtest::PaintWindow parent(400, 120);
  call("INITCOMMONCONTROLS");
  // Calling INITCOMMONCONTROLS twice must leave nothing to see but the same toolbar.
  call("INITCOMMONCONTROLS");  // a second call does nothing more
  const Value barValue = call("CREATETOOLBAR", handleValue(parent.hwnd()), 77, 16, 15);
  HWND bar = hwndOf(barValue);
  ASSERT_NE(bar, nullptr);
  char cls[32] = {};
  GetClassNameA(bar, cls, sizeof cls);
  EXPECT_STREQ(cls, "ToolbarWindow32");
  EXPECT_EQ(GetParent(bar), parent.hwnd());
  EXPECT_EQ(GetDlgCtrlID(bar), 77);
  EXPECT_TRUE(GetWindowLongPtrA(bar, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(SendMessageA(bar, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_DRAWDDARROWS);

  // TBADDBUTTON answers nil.
  EXPECT_TRUE(call("TBADDBUTTON", barValue, 101, 1, "Open").isNil());
  call("TBADDSEPARATOR", barValue);
  call("TBADDBUTTON", barValue, 102, 2);
  call("TBADDDROPDOWN", barValue, 103, 3, "More");
  ASSERT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 4);

  struct Expected {
    int command, image;
    BYTE style;
    const char* text;
  };
  // Images are passed from 1 and stored from 0: 1, 2 and 3 become iBitmap 0, 1 and 2. A button
  // added without text reads back "".
  const Expected expected[] = {
      {101, 0, BTNS_BUTTON, "Open"}, {0, 0, BTNS_SEP, ""}, {102, 1, BTNS_BUTTON, ""}, {103, 2, BTNS_DROPDOWN, "More"}};
  for (int i = 0; i < 4; ++i) {
    const TBBUTTON b = buttonAt(bar, i);
    EXPECT_EQ(b.fsStyle, expected[i].style) << i;
    // A separator has only its style checked; its command, image and text are not compared.
    if (b.fsStyle == BTNS_SEP) continue;
    EXPECT_EQ(b.idCommand, expected[i].command) << i;
    EXPECT_EQ(b.iBitmap, expected[i].image) << i;
    EXPECT_TRUE(b.fsState & TBSTATE_ENABLED) << i;
    EXPECT_EQ(buttonText(bar, expected[i].command), expected[i].text) << i;
  }

  // The text of the third button (by position), a button disabled.
  call("TBSETTEXT", barValue, 3, "Save");
  // Position 3 counts the separator, so TBSETTEXT reached the button whose command is 102.
  EXPECT_EQ(buttonText(bar, 102), "Save");
  // TBENABLEBUTTON takes a command id, not a position, and answers true here.
  EXPECT_TRUE(call("TBENABLEBUTTON", barValue, 102, false).asLogical());
  EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONENABLED, 102, 0));
  call("TBENABLEBUTTON", barValue, 102, true);
  EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONENABLED, 102, 0));
}

// TBDROPDOWNPOS answers {x, y, command}, where x, y is the bottom-left corner of the drop-down
// button, mapped into the coordinates of the window given last.
TEST(Toolbar, DropDownPositionInTheWindowsCoordinates) {
  xbtest::PaintWindow parent(400, 120);
  call("INITCOMMONCONTROLS");
  const Value barValue = call("CREATETOOLBAR", handleValue(parent.hwnd()), 1, 16, 15);
  HWND bar = hwndOf(barValue);
  call("TBADDBUTTON", barValue, 201, 1, "One");
  call("TBADDDROPDOWN", barValue, 202, 2, "Two");
  RECT r{};
  SendMessageA(bar, TB_GETRECT, 202, reinterpret_cast<LPARAM>(&r));
  ASSERT_GT(r.right, r.left);
  POINT screen{r.left, r.bottom};
  ClientToScreen(bar, &screen);

  // Only the fields the code reads are filled in, as a TBN_DROPDOWN notification would carry them.
  NMTOOLBARA notify{};
  notify.hdr.hwndFrom = bar;
  notify.hdr.code = TBN_DROPDOWN;
  notify.iItem = 202;
  // The notification goes in by its address as an integer; HWND_DESKTOP asks for screen
  // coordinates, so the expected point went through ClientToScreen.
  const Value at = call("TBDROPDOWNPOS", barValue, static_cast<int64_t>(reinterpret_cast<intptr_t>(&notify)),
                        handleValue(HWND_DESKTOP));
  ASSERT_TRUE(at.isArray());
  ASSERT_EQ(at.asArray()->items.size(), 3u);
  EXPECT_EQ(at.asArray()->items[0].asInt(), screen.x);
  EXPECT_EQ(at.asArray()->items[1].asInt(), screen.y);
  EXPECT_EQ(at.asArray()->items[2].asInt(), 202);
  // A notification address of 0 answers nil rather than reading memory.
  EXPECT_TRUE(call("TBDROPDOWNPOS", barValue, 0, handleValue(parent.hwnd())).isNil());
}
