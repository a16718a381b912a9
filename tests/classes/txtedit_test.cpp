// The source editor under Wine: typed text shows in its token colours, a
// click puts the caret, Page Down, Ctrl+End, the wheel and the scroll bar
// move the view, scrolling by a row draws what a full repaint draws, a tab
// is painted and measured as its blanks, the end marker, pasting, Enter in
// either mode, undo through the control, the caret kept on the text, a
// 10,000-line text, block selection and copy, a found line's block,
// saving with its backup and
// failed saves, loading, the "Go To" dialog, the editor in dialogs made in
// code and from a resource, and no object left behind.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "source/classes/txtedit.h"
#include "tests/classes/text_controls.h"
#include "tests/support/cliptext.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

constexpr COLORREF kPane = RGB(0, 0, 0), kText = RGB(192, 192, 192);

void settle() { xbtest::pumpFor(std::chrono::milliseconds(60)); }

std::string lines(int n, const char* prefix = "line ") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The smallest rectangle of the area holding every pixel of the colour.
RECT boundsIn(const xbtest::Capture& cap, COLORREF colour, const RECT& area) {
  RECT r{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom && y < cap.height(); ++y)
    for (int x = area.left; x < area.right && x < cap.width(); ++x)
      if (cap.at(x, y) == colour) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

class TxtEdits : public xbtest::FormTest {
protected:
  void TearDown() override {
    setPut(SET_INSERT, Value(false));
    FormTest::TearDown();
  }
  // TTxtEdit():New(nTop, nLeft, nWidth, nHeight, oWnd), light grey on black.
  Value editor(int height = 200) {
    Value e = newObject("TTXTEDIT", {0, 0, 360, height, form});
    send(e, "SetColor", static_cast<int64_t>(kText), static_cast<int64_t>(kPane));
    return e;
  }
  static int64_t num(const Value& e, const char* name) { return send(e, name).asInt(); }
  static int rowHeight(const Value& e) { return static_cast<int>(num(e, "nChrHeight")); }
  static std::string line(const Value& e, int n) { return send(e, "aLines").asArray()->items[n - 1].asString(); }
  static int scrollPos(const Value& e) { return GetScrollPos(windowOf(e), SB_VERT); }
  static void repaintWhole(HWND h) {
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
  }
};

}  // namespace

TEST_F(TxtEdits, TypedTextShowsInItsColours) {
  Value e = editor();
  HWND h = windowOf(e);
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::input::text(L"local n := 12");
  XB_WAIT_UNTIL(send(e, "GetText").asString() == "local n := 12\r\n");
  settle();
  EXPECT_TRUE(send(e, "lChanged").asLogical());
  EXPECT_EQ(num(e, "nLineCol"), 13);
  // The caret stands after what was typed.
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, num(e, "nCol") + 15);
  EXPECT_EQ(caret.x, send(e, "GetWidth", "local n := 12").asInt() + 15);
  HideCaret(h);  // out of the picture
  settle();
  const xbtest::Capture cap = xbtest::captureClient(h);
  cap.saveArtifact("typed");
  const RECT row{15, 0, cap.width(), rowHeight(e)};
  const COLORREF keyword = static_cast<COLORREF>(num(e, "nClrTok2"));
  const COLORREF number = static_cast<COLORREF>(num(e, "nClrNumber"));
  const COLORREF op = static_cast<COLORREF>(num(e, "nClrOperator"));
  ASSERT_GT(cap.count(keyword, row), 0);
  ASSERT_GT(cap.count(number, row), 0);
  ASSERT_GT(cap.count(op, row), 0);
  ASSERT_GT(cap.count(kText, row), 0);  // the n
  // In order along the row: local, n, := and 12.
  const RECT kw = boundsIn(cap, keyword, row), nm = boundsIn(cap, number, row), ops = boundsIn(cap, op, row),
             name = boundsIn(cap, kText, row);
  EXPECT_LT(kw.right, name.left);
  EXPECT_LT(name.right, ops.left);
  EXPECT_LT(ops.right, nm.left);
}

TEST_F(TxtEdits, ClickPutsTheCaret) {
  Value e = editor();
  HWND h = windowOf(e);
  send(e, "SetText", "abcdef\r\nsecond line\r\nxy\r\n");
  const int rh = rowHeight(e);
  const int sec = static_cast<int>(send(e, "GetWidth", "sec").asInt());
  xbtest::input::click(h, POINT{15 + sec + 1, rh + rh / 2});
  XB_WAIT_UNTIL(num(e, "nLineRow") == 1);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_EQ(num(e, "nLine"), 2);
  EXPECT_EQ(num(e, "nLineCol"), 3);
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, 15 + sec);
  EXPECT_EQ(caret.y, rh);
  // Right of a line's end: before its last character; below the text: nothing.
  xbtest::input::click(h, POINT{300, 2 * rh + 2});
  XB_WAIT_UNTIL(num(e, "nLineRow") == 2);
  EXPECT_EQ(num(e, "nLineCol"), 1);
  xbtest::input::click(h, POINT{40, 6 * rh + 2});
  settle();
  EXPECT_EQ(num(e, "nLine"), 3);
}

TEST_F(TxtEdits, PageDownCtrlEndAndTheWheelScroll) {
  Value e = editor();
  HWND h = windowOf(e);
  send(e, "SetText", lines(100));
  const int64_t vis = num(e, "nVisLines");
  ASSERT_GT(vis, 3);
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::input::key(VK_NEXT);
  XB_WAIT_UNTIL(num(e, "nLineTop") == 1 + vis);
  EXPECT_EQ(num(e, "nLine"), 1 + vis);
  EXPECT_EQ(scrollPos(e), 1 + vis);
  xbtest::input::key(VK_END, {VK_CONTROL});
  XB_WAIT_UNTIL(num(e, "nLine") == 100);
  EXPECT_EQ(num(e, "nLineTop"), 100 - vis + 1);
  EXPECT_EQ(num(e, "nLineCol"), 0);
  EXPECT_EQ(scrollPos(e), 100);
  xbtest::input::key(VK_HOME, {VK_CONTROL});
  XB_WAIT_UNTIL(num(e, "nLine") == 1);
  // Ctrl+PgDn: the last page, the caret at column 0 of the last line.
  xbtest::input::key(VK_NEXT, {VK_CONTROL});
  XB_WAIT_UNTIL(num(e, "nLine") == 100);
  EXPECT_EQ(num(e, "nLineRow"), vis - 1);
  // The wheel: towards the user a line down a notch, away up.
  send(e, "GoTop");
  SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 2)), 0);
  EXPECT_EQ(num(e, "nLine"), 3);
  SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(num(e, "nLine"), 2);
  // The scroll bar: a line down, a page down, the thumb.
  SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(num(e, "nLine"), 3);
  SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(num(e, "nLineTop"), 1 + vis);
  EXPECT_EQ(scrollPos(e), num(e, "nLine"));
  SendMessageA(h, WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(num(e, "nLineTop"), 1);
  EXPECT_EQ(scrollPos(e), num(e, "nLine"));
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
  EXPECT_EQ(num(e, "nLine"), 50);
  EXPECT_EQ(scrollPos(e), 50);
}

// Moving past the page's edge scrolls the pixels and draws one new line:
// the page must look as a full repaint paints it.
TEST_F(TxtEdits, ScrollingByARowDrawsWhatARepaintDraws) {
  Value e = editor();
  HWND h = windowOf(e);
  send(e, "SetText", lines(60, "x := \"s\" + 1 // c "));
  const int64_t vis = num(e, "nVisLines");
  for (int i = 0; i < vis - 1; ++i) send(e, "GoNextLine");  // the caret on the last row
  EXPECT_EQ(num(e, "nLineTop"), 1);
  for (int i = 0; i < 3; ++i) send(e, "GoNextLine");
  EXPECT_EQ(num(e, "nLineTop"), 4);
  send(e, "GoEndLine");
  send(e, "GoNextChar");  // at the end of the last visible row
  EXPECT_EQ(num(e, "nLineTop"), 5);
  EXPECT_EQ(num(e, "nLine"), vis + 4);
  for (int i = 0; i < vis - 1; ++i) send(e, "GoPrevLine");
  EXPECT_EQ(num(e, "nLineRow"), 0);
  send(e, "GoPrevLine");  // on the first row: scrolls down a row
  EXPECT_EQ(num(e, "nLineTop"), 4);
  settle();
  const xbtest::Capture scrolled = xbtest::captureClient(h);
  repaintWhole(h);
  const xbtest::Capture repainted = xbtest::captureClient(h);
  EXPECT_EQ(scrolled.differing(repainted, repainted.rect()), 0);
}

// Enter draws only what changed (the rows below move down one, or the page
// up one on its last row); the page must look as a full repaint paints
// it, in the middle of the page, on its last row and where the text ends
// on the page.
TEST_F(TxtEdits, EnterDrawsWhatARepaintDraws) {
  struct Case {
    const char* what;
    int lines, downs;  // the text's lines, GoNextLine from the top (-1: to the last row)
  };
  for (const Case& c : {Case{"mid-page", 60, 3}, Case{"last row", 60, -1}, Case{"text ends on the page", 4, 1}}) {
    SCOPED_TRACE(c.what);
    Value e = editor();
    HWND h = windowOf(e);
    send(e, "SetText", lines(c.lines, "x := \"s\" + 1 // c "));
    const int64_t vis = num(e, "nVisLines");
    ASSERT_GT(vis, 8);
    const int downs = c.downs < 0 ? static_cast<int>(vis - 1) : c.downs;
    for (int i = 0; i < downs; ++i) send(e, "GoNextLine");
    for (int i = 0; i < 6; ++i) send(e, "GoNextChar");  // inside the string: both halves change
    const std::string before = line(e, downs + 1);
    ASSERT_TRUE(xbtest::focus(h));
    settle();
    xbtest::input::key(VK_RETURN);
    XB_WAIT_UNTIL(send(e, "aLines").asArray()->items.size() == static_cast<size_t>(c.lines + 1));
    EXPECT_EQ(line(e, downs + 1), before.substr(0, 6));
    EXPECT_EQ(line(e, downs + 2), before.substr(6));
    EXPECT_EQ(num(e, "nLine"), downs + 2);
    EXPECT_EQ(num(e, "nLineCol"), 0);
    EXPECT_EQ(scrollPos(e), downs + 2);
    EXPECT_EQ(num(e, "nLineTop"), c.downs < 0 ? 2 : 1);
    settle();
    const xbtest::Capture entered = xbtest::captureClient(h);
    repaintWhole(h);
    const xbtest::Capture repainted = xbtest::captureClient(h);
    EXPECT_EQ(entered.differing(repainted, repainted.rect()), 0);
    DestroyWindow(h);
    settle();
  }
}

TEST_F(TxtEdits, TabIsPaintedAndMeasuredAsItsBlanks) {
  Value e = editor();
  HWND h = windowOf(e);
  send(e, "SetText", "ab\r\n");
  send(e, "GoNextChar");
  send(e, "KeyChar", 9, 0);
  EXPECT_EQ(line(e, 1), "a\tb");
  EXPECT_EQ(num(e, "nLineCol"), 2);
  EXPECT_EQ(num(e, "nCol"), send(e, "GetWidth", "a   ").asInt());
  send(e, "GoEndLine");
  EXPECT_EQ(num(e, "nCol"), send(e, "GetWidth", "a   b").asInt());
  settle();
  const xbtest::Capture withTab = xbtest::captureClient(h);
  send(e, "SetText", "a   b\r\n");
  settle();
  const xbtest::Capture withBlanks = xbtest::captureClient(h);
  EXPECT_EQ(withTab.differing(withBlanks, withBlanks.rect()), 0);
}

TEST_F(TxtEdits, EndMarkerFollowsTheText) {
  Value e = editor();
  HWND h = windowOf(e);
  const int rh = rowHeight(e);
  const int64_t vis = num(e, "nVisLines");
  const COLORREF white = RGB(255, 255, 255);
  send(e, "SetText", lines(2));
  settle();
  xbtest::Capture cap = xbtest::captureClient(h);
  EXPECT_GT(cap.count(white, RECT{15, 2 * rh, cap.width(), 3 * rh}), 0);
  EXPECT_EQ(cap.count(white, RECT{15, 3 * rh, cap.width(), cap.height()}), 0);
  // Not on the last visible row.
  send(e, "SetText", lines(static_cast<int>(vis - 1)));
  settle();
  cap = xbtest::captureClient(h);
  EXPECT_EQ(cap.count(white), 0);
}

TEST_F(TxtEdits, PasteSplitsAtLineEndsAndUndoesAsOne) {
  Value e = editor();
  send(e, "SetText", "first\r\nlast\r\n");
  send(e, "GoLine", 2);
  const std::string longLine(120, 'w');
  ASSERT_TRUE(xbtest::putTextOnClipboard("one\r\n" + longLine + "\r\nthree"));
  send(e, "Paste");
  EXPECT_EQ(send(e, "GetText").asString(), "first\r\none\r\n" + longLine + "\r\nthree\r\nlast\r\n");
  send(e, "UnDo");
  EXPECT_EQ(send(e, "GetText").asString(), "first\r\nlast\r\n");
  send(e, "ReDo");
  EXPECT_EQ(send(e, "nLines").asInt(), 5);
  // Cut and paste of a block.
  send(e, "_nBlkStartRow", 2);
  send(e, "_nBlkEndRow", 3);
  send(e, "Cut");
  EXPECT_EQ(send(e, "GetText").asString(), "first\r\nthree\r\nlast\r\n");
  send(e, "UnDo");
  EXPECT_EQ(send(e, "nLines").asInt(), 5);
}

TEST_F(TxtEdits, EnterInEitherMode) {
  Value e = editor();
  send(e, "SetText", "abcd\r\n");
  send(e, "GoEndLine");
  send(e, "KeyChar", 13, 0);  // insert mode: split
  EXPECT_EQ(send(e, "GetText").asString(), "abcd\r\n\r\n");
  EXPECT_EQ(num(e, "nLine"), 2);
  EXPECT_EQ(num(e, "nLineCol"), 0);
  send(e, "UnDo");
  EXPECT_EQ(send(e, "GetText").asString(), "abcd\r\n");
  EXPECT_EQ(num(e, "nLine"), 1);
  setPut(SET_INSERT, Value(true));  // overwrite: a new line only at the end
  send(e, "GoBeginLine");
  send(e, "KeyChar", int('X'), 0);
  EXPECT_EQ(line(e, 1), "Xbcd");
  send(e, "KeyChar", 13, 0);
  EXPECT_EQ(send(e, "GetText").asString(), "Xbcd\r\n\r\n");
  EXPECT_EQ(num(e, "nLine"), 2);
  send(e, "UnDo");
  EXPECT_EQ(send(e, "GetText").asString(), "Xbcd\r\n");
  send(e, "UnDo");
  EXPECT_EQ(send(e, "GetText").asString(), "abcd\r\n");
}

TEST_F(TxtEdits, BackspaceAndDeleteJoinLines) {
  Value e = editor();
  send(e, "SetText", "ab\r\ncd\r\n");
  send(e, "GoLine", 2);
  send(e, "KeyChar", VK_BACK, 0);
  EXPECT_EQ(send(e, "GetText").asString(), "abcd\r\n");
  EXPECT_EQ(num(e, "nLine"), 1);
  EXPECT_EQ(num(e, "nLineCol"), 2);
  send(e, "KeyChar", VK_BACK, 0);
  EXPECT_EQ(line(e, 1), "acd");
  send(e, "SetText", "ab\r\ncd\r\n");
  send(e, "GoEndLine");
  send(e, "Delete");
  EXPECT_EQ(send(e, "GetText").asString(), "abcd\r\n");
  send(e, "UnDo");
  EXPECT_EQ(send(e, "GetText").asString(), "ab\r\ncd\r\n");
}

TEST_F(TxtEdits, CaretStaysOnTheText) {
  Value e = editor();
  send(e, "SetText", lines(50));
  const int64_t vis = num(e, "nVisLines");
  for (int64_t n : {int64_t{1}, int64_t{2}, vis, int64_t{50}, int64_t{80}}) {
    send(e, "GoLine", n);
    EXPECT_EQ(num(e, "nLine"), std::min<int64_t>(n, 50)) << n;
  }
  send(e, "GoBottom");
  send(e, "SetText", lines(3));  // the old caret row is beyond the new text
  EXPECT_LE(num(e, "nLine"), 3);
  send(e, "SelectAll");
  send(e, "Delete");
  EXPECT_EQ(num(e, "nLines"), 0);
  send(e, "KeyChar", int('z'), 0);
  EXPECT_EQ(send(e, "GetText").asString(), "z\r\n");
  send(e, "SetText", lines(4));
  send(e, "GoLine", 4);
  send(e, "DelCurLine");  // the last line stays
  EXPECT_EQ(num(e, "nLines"), 4);
  EXPECT_TRUE(send(e, "lChanged").asLogical());
  send(e, "GoLine", 3);
  send(e, "DupLine");
  EXPECT_EQ(line(e, 3), "line 3");
  EXPECT_EQ(line(e, 4), "line 3");
  EXPECT_EQ(num(e, "nLine"), 3);
  EXPECT_EQ(send(e, "Search", "line 4").asInt(), 5);
  EXPECT_EQ(send(e, "Search", "line", 6).asInt(), 0);
}

TEST_F(TxtEdits, TenThousandLinesOpenAndScroll) {
  Value e = editor();
  HWND h = windowOf(e);
  send(e, "SetText", lines(10000));
  EXPECT_EQ(num(e, "nLines"), 10000);
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::input::key(VK_END, {VK_CONTROL});
  XB_WAIT_UNTIL(num(e, "nLine") == 10000);
  EXPECT_EQ(scrollPos(e), 10000);
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000), 0);
  EXPECT_EQ(num(e, "nLine"), 5000);
  xbtest::input::key(VK_NEXT);
  XB_WAIT_UNTIL(num(e, "nLine") == 5000 + num(e, "nVisLines"));
  settle();
  EXPECT_GT(xbtest::captureClient(h).count(kText), 0);
}

namespace {

// A folder of its own for the file tests, removed afterwards.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    dir = std::filesystem::temp_directory_path() / ("txtedit_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  size_t files() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
  }
};

}  // namespace

TEST_F(TxtEdits, SaveKeepsABackup) {
  Scratch s;
  Value e = editor();
  writeFile(s.path("a.prg"), "old\r\n");
  writeFile(s.path("a.BAK"), "older\r\n");
  send(e, "SetText", "new\r\n");
  send(e, "KeyChar", int('x'), 0);
  send(e, "SaveToFile", s.path("a.prg"));
  EXPECT_FALSE(send(e, "lChanged").asLogical());
  // Every character handled marks the text changed, Esc too.
  send(e, "KeyChar", VK_ESCAPE, 0);
  EXPECT_TRUE(send(e, "lChanged").asLogical());
  EXPECT_EQ(readFile(s.path("a.prg")), "xnew\r\n");
  EXPECT_EQ(readFile(s.path("a.BAK")), "old\r\n");
  // A name without an extension, in a folder whose name has a dot.
  std::filesystem::create_directories(s.dir / "v1.2");
  writeFile(s.path("v1.2/readme"), "r\r\n");
  send(e, "_cFileName", (s.dir / "v1.2" / "readme").string());
  send(e, "SaveToFile");
  EXPECT_EQ(readFile(s.dir / "v1.2" / "readme.BAK"), "r\r\n");
  EXPECT_EQ(readFile(s.dir / "v1.2" / "readme"), "xnew\r\n");
  // Without a backup; a new file.
  send(e, "_lBackUp", false);
  send(e, "SaveToFile", s.path("b.prg"));
  EXPECT_EQ(readFile(s.path("b.prg")), "xnew\r\n");
  EXPECT_EQ(s.files(), 4u);  // a.prg, a.BAK, v1.2 and b.prg: no temporary file is left
  // Load reads it back; a missing file says so and changes nothing.
  send(e, "Load", s.path("a.BAK"));
  EXPECT_EQ(send(e, "GetText").asString(), "old\r\n");
  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  send(e, "Load", s.path("none.prg"));
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_EQ(stop.answered()[0].text, L"Can't find the file: " + std::filesystem::path(s.path("none.prg")).wstring());
  EXPECT_EQ(send(e, "GetText").asString(), "old\r\n");
}

TEST_F(TxtEdits, FailedSaveSaysSoAndLosesNothing) {
  Scratch s;
  Value e = editor();
  send(e, "SetText", "text\r\n");
  send(e, "KeyChar", int('y'), 0);
  xbtest::DialogAnswerer info(L"Information", IDOK);
  const std::string targets[] = {
      s.path("missing\\a.prg"),  // a folder that does not exist
      "Z:\\proc\\a.prg",         // a folder nobody can write in
  };
  for (const std::string& target : targets) {
    send(e, "SaveToFile", target);
    EXPECT_TRUE(send(e, "lChanged").asLogical()) << target;
  }
  // The original is held open without sharing: it cannot become the backup.
  writeFile(s.path("held.prg"), "original\r\n");
  HANDLE held = CreateFileA(s.path("held.prg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  send(e, "SaveToFile", s.path("held.prg"));
  CloseHandle(held);
  EXPECT_TRUE(send(e, "lChanged").asLogical());
  EXPECT_EQ(readFile(s.path("held.prg")), "original\r\n");
  EXPECT_EQ(s.files(), 1u);
  ASSERT_EQ(info.answered().size(), 3u);
  EXPECT_EQ(info.answered()[0].text, L"Can't create file " + std::filesystem::path(targets[0]).wstring());
  EXPECT_EQ(send(e, "GetText").asString(), "ytext\r\n");
}

TEST_F(TxtEdits, GoToDialog) {
  Value e = editor();
  send(e, "SetText", lines(40));
  send(e, "GoLine", 3);
  xbtest::playSteps({[] {},
                     [&] {
                       HWND dialog = GetActiveWindow();
                       char title[32] = {};
                       GetWindowTextA(dialog, title, sizeof title);
                       EXPECT_STREQ(title, "Go To");
                       HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr);
                       ASSERT_NE(edit, nullptr);
                       ASSERT_TRUE(xbtest::focus(edit));
                       SendMessageA(edit, EM_SETSEL, 0, -1);
                       xbtest::input::text(L"25");
                     },
                     [] { settle(); },
                     [&] {
                       SendMessageA(FindWindowExA(GetActiveWindow(), nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
                     }},
                    [&] { send(e, "DlgGoLine"); });
  EXPECT_EQ(num(e, "nLine"), 25);
}

// Made for a dialog that does not exist yet, the editor joins it when the
// dialog creates its controls, and works there.
TEST_F(TxtEdits, InADialogBuiltInCode) {
  Value dlg = newObject("TDIALOG", {100, 100, 339, 459, "Editor", Value(), call("GETINSTANCE"), Value(), Value(),
                                    Value(), Value(), Value(), Value(), true});
  Value e = newObject("TTXTEDIT", {10, 10, 300, 160, dlg});
  send(e, "SetText", lines(30));
  xbtest::playSteps({[] {},
                     [&] {
                       HWND h = windowOf(e);
                       ASSERT_NE(h, nullptr);
                       EXPECT_GT(num(e, "nVisLines"), 3);
                       EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
                       ASSERT_TRUE(xbtest::focus(h));
                       xbtest::input::key(VK_NEXT, {VK_CONTROL});
                       xbtest::input::key(VK_RETURN);  // reaches the editor, not the dialog
                     },
                     [] { settle(); },
                     [&] {
                       EXPECT_EQ(num(e, "nLines"), 31);
                       EXPECT_EQ(num(e, "nLine"), 31);
                       send(dlg, "End");
                     }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

TEST_F(TxtEdits, NothingOutlivesTheWindow) {
  const int64_t before = xbtest::liveObjects();
  {
    Value wnd = newForm();
    Value e = newObject("TTXTEDIT", {0, 0, 300, 200, wnd});
    send(e, "SetText", lines(20));
    ASSERT_TRUE(xbtest::focus(windowOf(e)));
    send(e, "KeyChar", int('a'), 0);
    DestroyWindow(windowOf(wnd));
    xbtest::pumpFor(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(HBObject::liveCount(), before);
}

// Shift with the arrows selects whole lines, painted in the block colours;
// Ctrl+Insert copies them, each with its line end; an arrow alone clears.
TEST_F(TxtEdits, ShiftArrowsSelectLinesAndCopyTakesThem) {
  Value e = editor();
  HWND h = windowOf(e);
  send(e, "SetText", lines(5));
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::input::key(VK_DOWN, {VK_SHIFT});
  xbtest::input::key(VK_DOWN, {VK_SHIFT});
  XB_WAIT_UNTIL(num(e, "nLine") == 3);
  EXPECT_EQ(num(e, "nBlkStartRow"), 1);
  EXPECT_EQ(num(e, "nBlkEndRow"), 3);
  HideCaret(h);
  settle();
  const xbtest::Capture cap = xbtest::captureClient(h);
  const int rh = rowHeight(e);
  const COLORREF block = static_cast<COLORREF>(num(e, "nClrBBlock"));
  EXPECT_GT(cap.count(block, RECT{15, 0, cap.width(), 3 * rh}), 3 * rh * 100);
  EXPECT_EQ(cap.count(block, RECT{0, 3 * rh, cap.width(), cap.height()}), 0);
  EXPECT_GT(cap.count(static_cast<COLORREF>(num(e, "nClrFBlock")), RECT{15, 0, cap.width(), 3 * rh}), 0);
  ShowCaret(h);
  xbtest::input::key(VK_INSERT, {VK_CONTROL});
  settle();
  EXPECT_EQ(xbtest::textOnClipboard(), "line 1\r\nline 2\r\nline 3\r\n");
  xbtest::input::key(VK_DOWN);
  XB_WAIT_UNTIL(num(e, "nLine") == 4);
  EXPECT_EQ(num(e, "nBlkEndRow"), 0);
}

// A found text shows its line as the block with the caret before the text
// (the change block told); that block only shows where the text is: a move
// or a typed key ends it, Del removes the character after the caret, Shift
// with an arrow selects from there and copying takes the line.
TEST_F(TxtEdits, AFoundLineIsShownUntilTheCaretMovesOrAKeyIsTyped) {
  struct Case {
    const char* what;
    WORD key, modifier;  // modifier 0: none
    const char* line3;  // the found line afterwards
    int64_t blockStart, blockEnd, caretLine;
  };
  const Case cases[] = {
      {"a move", VK_RIGHT, 0, "line 3", 0, 0, 3},
      {"a typed key", 'X', VK_SHIFT, "line X3", 0, 0, 3},
      {"Del", VK_DELETE, 0, "line ", 0, 0, 3},
      {"Shift+Down", VK_DOWN, VK_SHIFT, "line 3", 3, 4, 4},
      {"a copy", VK_INSERT, VK_CONTROL, "line 3", 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value e = editor();
    HWND h = windowOf(e);
    send(e, "SetText", lines(5));
    int changes = 0;
    send(e, "_bChange", block([&changes](Args&) {
           ++changes;
           return Value();
         }));
    ASSERT_TRUE(xbtest::focus(h));
    as<TTxtEdit>(e)->showFound(3, 5);
    EXPECT_EQ(num(e, "nLine"), 3);
    EXPECT_EQ(num(e, "nLineCol"), 5);
    EXPECT_EQ(num(e, "nBlkStartRow"), 3);
    EXPECT_EQ(num(e, "nBlkEndRow"), 3);
    EXPECT_GT(changes, 0);
    if (c.modifier)
      xbtest::input::key(c.key, {c.modifier});
    else
      xbtest::input::key(c.key);
    settle();
    EXPECT_EQ(line(e, 3), c.line3);
    EXPECT_EQ(send(e, "nLines").asInt(), 5);
    EXPECT_EQ(num(e, "nBlkStartRow"), c.blockStart);
    EXPECT_EQ(num(e, "nBlkEndRow"), c.blockEnd);
    EXPECT_EQ(num(e, "nLine"), c.caretLine);
    send(e, "End");
  }
  // Go To another line is a move too.
  Value e = editor();
  send(e, "SetText", lines(5));
  as<TTxtEdit>(e)->showFound(3, 5);
  send(e, "GoLine", 1);
  EXPECT_EQ(num(e, "nBlkEndRow"), 0);
  // Nor is the found line a selection for the commands of the Edit menu
  // and the bars: Cut and a block's delete leave it, Delete removes the
  // character after the caret.
  for (const char* command : {"Cut", "DelBlock", "Delete"}) {
    SCOPED_TRACE(command);
    send(e, "SetText", lines(5));
    as<TTxtEdit>(e)->showFound(3, 5);
    send(e, command);
    EXPECT_EQ(send(e, "nLines").asInt(), 5);
    EXPECT_EQ(line(e, 3), std::string(command) == "Delete" ? "line " : "line 3");
  }
  send(e, "End");
}

// Everything selected and deleted, each key that follows is one undo step
// on the emptied text: Ctrl+Z right away brings the text back (Ctrl+A
// takes it again), text typed or Enter first goes with one Ctrl+Z and the
// next brings the text back.
TEST_F(TxtEdits, KeysOnAnEmptiedTextUndoAsOneStep) {
  struct Case {
    const char* what;
    std::wstring typed;  // before the undo
    const char* shown;   // the text typed shows
  };
  const Case cases[] = {
      {"nothing typed", L"", ""},
      {"text typed", L"ab", "ab\r\n"},
      {"Enter", L"\r", "\r\n\r\n"},
  };
  Value e = editor();
  ASSERT_TRUE(xbtest::focus(windowOf(e)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    send(e, "SetText", lines(3));
    send(e, "SelectAll");
    xbtest::input::key(VK_DELETE);
    settle();
    ASSERT_EQ(send(e, "nLines").asInt(), 0);
    if (c.typed == L"\r")
      xbtest::input::key(VK_RETURN);
    else if (!c.typed.empty())
      xbtest::input::text(c.typed);
    settle();
    EXPECT_EQ(send(e, "GetText").asString(), c.shown);
    if (!c.typed.empty()) {
      xbtest::input::key('Z', {VK_CONTROL});
      settle();
      EXPECT_EQ(send(e, "nLines").asInt(), 0);
    }
    xbtest::input::key('Z', {VK_CONTROL});
    settle();
    EXPECT_EQ(send(e, "GetText").asString(), lines(3));
    xbtest::input::key('A', {VK_CONTROL});
    settle();
    EXPECT_EQ(send(e, "nLines").asInt(), 0);
  }
  send(e, "End");
}

// Bound to an item of a dialog resource by ReDefine.
TEST_F(TxtEdits, DialogItemFromResource) {
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "TXTEDITDLG", call("GETINSTANCE")});
  Value e = call("TTXTEDIT");
  send(e, "ReDefine", 101, dlg);
  send(e, "SetText", lines(40));
  xbtest::playSteps({[] {},
                     [&] {
                       HWND h = windowOf(e);
                       ASSERT_NE(h, nullptr);
                       EXPECT_GT(num(e, "nVisLines"), 3);
                       SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, 0);
                       EXPECT_EQ(num(e, "nLineTop"), 1 + num(e, "nVisLines"));
                       EXPECT_EQ(scrollPos(e), num(e, "nLine"));
                       HideCaret(h);
                       EXPECT_GT(xbtest::captureClient(h).count(GetSysColor(COLOR_WINDOWTEXT)), 0);
                       send(dlg, "End");
                     }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

// Keys, block cuts and pastes at random through the control, the caret
// wherever they leave it: Undo all the way back gives the text it started
// with, Redo all the way forward the edited one.
TEST_F(TxtEdits, RandomKeysUndoAndRedoAllTheWay) {
  Value e = editor();
  send(e, "_nDelLines", 1000000);
  for (unsigned seed : {3u, 11u, 2027u}) {
    send(e, "SetText", lines(12, "\tx := \"a\" + "));
    const std::string original = send(e, "GetText").asString();
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 200; ++i) {
      switch (pick(0, 11)) {
        case 0: case 1: send(e, "KeyChar", pick('a', 'z'), 0); break;
        case 2: send(e, "KeyChar", VK_RETURN, 0); break;
        case 3: send(e, "KeyChar", VK_BACK, 0); break;
        case 4: send(e, "KeyChar", VK_TAB, 0); break;
        case 5: send(e, "KeyDown", VK_DELETE, 0); break;
        case 6: send(e, "KeyDown", pick(0, 1) ? VK_UP : VK_DOWN, 0); break;
        case 7: send(e, "KeyDown", pick(0, 1) ? VK_LEFT : VK_RIGHT, 0); break;
        case 8: send(e, "KeyDown", VK_END, 0); break;
        case 9: {
          const int64_t n = num(e, "nLines");
          if (n == 0) break;
          send(e, "_nBlkStartRow", pick(1, static_cast<int>(n)));
          send(e, "_nBlkEndRow", pick(1, static_cast<int>(n)));
          send(e, "Cut");
          break;
        }
        case 10: send(e, "Paste"); break;
        default: send(e, "GoLine", pick(1, 40)); break;
      }
      ASSERT_LE(num(e, "nLine"), std::max<int64_t>(num(e, "nLines"), 1)) << seed << " step " << i;
    }
    const std::string edited = send(e, "GetText").asString();
    ASSERT_NE(edited, original);
    while (!send(e, "aDelLines").asArray()->items.empty()) send(e, "UnDo");
    EXPECT_EQ(send(e, "GetText").asString(), original) << seed;
    while (!send(e, "aRDelLines").asArray()->items.empty()) send(e, "ReDo");
    EXPECT_EQ(send(e, "GetText").asString(), edited) << seed;
  }
}

// On a line wider than the page, End takes the view along: the caret and
// the line's last characters show, typed text shows after them, a click
// lands on the character under it, and Home brings the line's start back.
TEST_F(TxtEdits, TheViewFollowsTheCaretSideways) {
  Value e = editor();
  HWND h = windowOf(e);
  const std::string wide = std::string(316, 'a') + "wxyz";
  send(e, "SetText", wide + "\r\nshort\r\n");
  ASSERT_TRUE(xbtest::focus(h));
  RECT client{};
  GetClientRect(h, &client);
  const auto caretX = [] {
    POINT p{};
    GetCaretPos(&p);
    return p.x;
  };
  xbtest::post::key(h, VK_END);
  settle();
  EXPECT_EQ(num(e, "nLineCol"), 320);
  EXPECT_GT(caretX(), 15);
  EXPECT_LT(caretX(), client.right);
  // The text's colour just left of the caret: the last characters show.
  repaintWhole(h);
  const xbtest::Capture shot = xbtest::captureClient(h);
  const int rh = rowHeight(e);
  const int cw = static_cast<int>(send(e, "GetWidth", "w").asInt());
  EXPECT_GT(shot.count(kText, RECT{caretX() - 4 * cw, 0, caretX(), rh}), 10);
  // The margin stays clear of the shifted text.
  EXPECT_EQ(shot.count(kText, RECT{0, 0, 14, rh}), 0);
  xbtest::post::text(h, L"!!");
  settle();
  EXPECT_EQ(line(e, 1), wide + "!!");
  EXPECT_LT(caretX(), client.right);
  // A click just right of the fourth character from the end.
  const int at = caretX() - static_cast<int>(send(e, "GetWidth", "yz!!").asInt()) + 1;
  xbtest::input::click(h, POINT{at, rh / 2});
  XB_WAIT_UNTIL(num(e, "nLineCol") == 318);
  EXPECT_EQ(num(e, "nLineCol"), 318);
  xbtest::post::key(h, VK_HOME);
  settle();
  EXPECT_EQ(caretX(), 15);
  repaintWhole(h);
  EXPECT_GT(xbtest::captureClient(h).count(kText, RECT{15, 0, 15 + 4 * cw, rh}), 10);
}
