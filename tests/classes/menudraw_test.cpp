// Owner-drawn menus on screen: a context menu and a menu bar opened for
// real, their entries measured and painted by the window in the classic and
// the 2007 look and checked in a capture of the screen; GRADIENTFILL
// painted in a window.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/native/paint_window.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::Capture;

namespace {

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
HMENU hmenuOf(const Value& v) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(v.asInt())); }

Value newWindow(std::vector<Value> a) {
  a.resize(21);
  Value w = call("TWINDOW");
  Args args(a.data(), a.size());
  return sendArgs(w, "New", args);
}

// A captioned window of 400 by 300 pixels at (60, 40), shown.
Value shownWindow(const Value& menu = Value()) {
  Value w = newWindow({60, 40, 359, 439, "Menus", Value(), menu, Value(), Value(), Value(), false, false, Value(),
                       Value(), Value(), Value(), Value(), Value(), Value(), Value(), true});
  ShowWindow(hwndOf(send(w, "hWnd")), SW_SHOWNORMAL);
  UpdateWindow(hwndOf(send(w, "hWnd")));
  return w;
}

// MENUADDITEM(cPrompt, cMsg, lChecked, lActive, bAction, cBmpFile, cResName).
Value addItem(const Value& prompt, bool checked = false, bool active = true, const Value& bitmap = Value()) {
  return call("MENUADDITEM", prompt, Value(), checked, active, Value(), Value(), bitmap);
}

Capture screen() { return xbtest::captureClient(GetDesktopWindow()); }

// An open menu's entry in screen coordinates.
RECT entryRect(HWND owner, HMENU menu, int pos) {
  RECT r{};
  EXPECT_TRUE(GetMenuItemRect(owner, menu, static_cast<UINT>(pos), &r)) << "entry " << pos;
  return r;
}

COLORREF sys(int index) { return GetSysColor(index); }

// The smallest rectangle in `area` holding the pixels of `colour`.
RECT boundsIn(const Capture& cap, const RECT& area, COLORREF colour) {
  RECT b{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (cap.at(x, y) == colour) {
        b.left = std::min<LONG>(b.left, x);
        b.top = std::min<LONG>(b.top, y);
        b.right = std::max<LONG>(b.right, x + 1);
        b.bottom = std::max<LONG>(b.bottom, y + 1);
      }
  return b;
}

// The accelerator text ends 21 pixels from the entry's right edge (a glyph
// may leave its last column or two blank).
void expectRightAligned(const Capture& cap, const RECT& entry, COLORREF text) {
  const RECT b = boundsIn(cap, RECT{entry.left + (entry.right - entry.left) / 2, entry.top, entry.right, entry.bottom},
                          text);
  EXPECT_LE(b.right, entry.right - 21);
  EXPECT_GE(b.right, entry.right - 24);
}

class MenuDraw : public ::testing::Test {
protected:
  void SetUp() override {
    savedMain = native::loopState().mainWindow;
    native::loopState().mainWindow = nullptr;
  }
  void TearDown() override { native::loopState().mainWindow = savedMain; }
  HWND savedMain = nullptr;
};

// Opens `popup` as the window's context menu, moves to its first entry
// (or further, `downs` entries) with the keyboard, lets `look` check the
// open menu and closes it with `closeKey`.
void withOpenPopup(const Value& w, const Value& popup, const std::function<void(HMENU)>& look, int downs = 1,
                   UINT closeKey = VK_ESCAPE) {
  HWND h = hwndOf(send(w, "hWnd"));
  const HMENU menu = hmenuOf(send(popup, "hMenu"));
  send(w, "_bRClicked", block([&](Args& a) {
         send(popup, "Activate", a[1], a[2], w, false);
         return Value();
       }));
  bool done = false;
  bool shown = false;
  xbtest::playSteps({[&] { xbtest::post::click(h, {30, 20}, xbtest::Button::Right); },
                     [&] {
                       for (int i = 0; i < downs; ++i) xbtest::post::key(h, VK_DOWN);
                     },
                     [&] {
                       HWND open = FindWindowA("#32768", nullptr);
                       shown = open && IsWindowVisible(open);
                       if (shown) look(menu);
                       xbtest::post::key(h, closeKey);
                     },
                     [&] { done = true; }},
                    [&] { xbtest::waitUntil([&] { return done; }, "the popup steps"); }, 200);
  EXPECT_TRUE(shown);
}

}  // namespace

// The classic look: system colours, the highlight from x = left + 19, the
// check mark, an item bitmap, grayed entries embossed, accelerators at the
// right.
TEST_F(MenuDraw, ClassicPopupEntries) {
  Value w = shownWindow();
  Value popup = call("MENUBEGIN", true);
  addItem("&Open...\tCtrl+O", true);
  call("MENUADDITEM");
  addItem("&Locked", false, false);
  addItem("&Save", false, true, "MDRAWBLUE");
  addItem("&Print\tCtrl+P");
  call("MENUEND");

  withOpenPopup(w, popup, [&](HMENU menu) {
    const Capture cap = screen();
    cap.saveArtifact("classic_popup");
    const RECT open = entryRect(nullptr, menu, 0), locked = entryRect(nullptr, menu, 2),
               save = entryRect(nullptr, menu, 3), print = entryRect(nullptr, menu, 4);
    const int widest = static_cast<int>(0.9 * static_cast<double>(call("GETTEXTWIDTH", 0, "Open...\tCtrl+O").asInt()));
    EXPECT_GE(open.right - open.left, widest + 100);
    EXPECT_EQ(open.bottom - open.top, GetSystemMetrics(SM_CYMENU));

    // Selected and checked: highlighted right of the column, the check
    // mark on the menu colour, the texts in the highlight text colour.
    const RECT hot{open.left + 19, open.top, open.right, open.bottom};
    const int area = (hot.right - hot.left) * (hot.bottom - hot.top);
    EXPECT_GT(cap.count(sys(COLOR_HIGHLIGHT), hot), area / 2);
    const RECT column{open.left + 1, open.top + 1, open.left + 17, open.bottom - 1};
    EXPECT_EQ(cap.count(sys(COLOR_HIGHLIGHT), column), 0);
    EXPECT_GT(cap.count(RGB(0, 0, 0), column), 5) << "check mark";
    const RECT openText = boundsIn(cap, hot, sys(COLOR_HIGHLIGHTTEXT));
    EXPECT_GE(openText.left, open.left + 21);
    EXPECT_LE(openText.left, open.left + 24);
    expectRightAligned(cap, open, sys(COLOR_HIGHLIGHTTEXT));

    // Grayed: embossed, no plain text left.
    EXPECT_EQ(cap.count(sys(COLOR_MENUTEXT), locked), 0);
    EXPECT_GT(cap.count(sys(COLOR_BTNSHADOW), locked), 5);

    // The item bitmap, masked, at (left + 1, top + 1); the text from
    // left + 21.
    EXPECT_EQ(cap.count(RGB(0, 0, 255), RECT{save.left + 1, save.top + 1, save.left + 13, save.top + 13}), 143);
    EXPECT_EQ(cap.count(RGB(0, 255, 0), save), 0);
    EXPECT_GE(boundsIn(cap, save, sys(COLOR_MENUTEXT)).left, save.left + 21);

    // Unselected: the menu colour, the accelerator right-aligned.
    EXPECT_EQ(cap.count(sys(COLOR_HIGHLIGHT), print), 0);
    expectRightAligned(cap, print, sys(COLOR_MENUTEXT));
  });
  send(popup, "End");
  DestroyWindow(hwndOf(send(w, "hWnd")));
}

// The 2007 look of a popup: the grey side column and its edge, the pale
// rest, the amber box of the hot entry, a 10-pixel separator, the check
// mark, a grayed text colour and an item bitmap.
TEST_F(MenuDraw, Popup2007Entries) {
  Value w = shownWindow();
  Value popup = call("MENUBEGIN", true, Value(), Value(), true);
  addItem("&New");
  addItem("&Save\tCtrl+S");
  call("MENUADDITEM");
  addItem("&Print", true);
  addItem("&Grey", false, false);
  addItem("&Bitmap", false, true, "MDRAWBLUE");
  call("MENUEND");

  withOpenPopup(w, popup, [&](HMENU menu) {
    const Capture cap = screen();
    cap.saveArtifact("popup_2007");
    const RECT hot = entryRect(nullptr, menu, 0), save = entryRect(nullptr, menu, 1),
               separator = entryRect(nullptr, menu, 2), print = entryRect(nullptr, menu, 3),
               grey = entryRect(nullptr, menu, 4), bitmap = entryRect(nullptr, menu, 5);

    // The hot entry: framed, upper and lower gradients.
    const COLORREF frame = RGB(221, 207, 155);
    EXPECT_EQ(cap.at(hot.left, hot.top), frame);
    EXPECT_EQ(cap.at(hot.right - 1, hot.bottom - 1), frame);
    // The upper half runs from RGB(255, 255, 251) towards RGB(255, 235, 180).
    const int middle = hot.top + (hot.bottom - hot.top) / 2;
    const COLORREF upper = cap.at(hot.left + 5, hot.top + 1), lower = cap.at(hot.left + 5, middle - 1);
    EXPECT_EQ(GetRValue(upper), 255);
    EXPECT_GT(GetBValue(upper), GetBValue(lower));
    EXPECT_GE(GetBValue(lower), 180);
    EXPECT_LE(GetBValue(upper), 251);
    EXPECT_EQ(cap.at(hot.left + 5, middle + 1), RGB(255, 215, 84));

    // An unselected entry: side column, its edge, the rest; the
    // accelerator right-aligned, the prompt from left + 33.
    EXPECT_EQ(cap.at(save.left + 5, save.top + 3), RGB(233, 238, 238));
    EXPECT_EQ(cap.at(save.left + 24, save.top + 3), RGB(197, 197, 197));
    EXPECT_EQ(cap.at(save.left + 26, save.top + 3), RGB(250, 250, 250));
    EXPECT_GE(boundsIn(cap, save, sys(COLOR_MENUTEXT)).left, save.left + 33);
    expectRightAligned(cap, save, sys(COLOR_MENUTEXT));

    // The separator: 10 pixels high, its line at top + 5 from the text
    // start.
    EXPECT_EQ(separator.bottom - separator.top, 10);
    EXPECT_EQ(cap.at(separator.left + 40, separator.top + 5), RGB(197, 197, 197));
    EXPECT_EQ(cap.at(separator.left + 40, separator.top + 4), RGB(250, 250, 250));
    EXPECT_EQ(cap.at(separator.left + 5, separator.top + 5), RGB(233, 238, 238));

    // The check mark in the side column.
    EXPECT_GT(cap.count(RGB(33, 66, 132), RECT{print.left + 1, print.top, print.left + 21, print.top + 20}), 10);
    // A grayed entry's text colour.
    EXPECT_GT(cap.count(RGB(192, 192, 192), grey), 5);
    EXPECT_EQ(cap.count(sys(COLOR_MENUTEXT), grey), 0);
    // The item bitmap, masked, at (left + 4, top + 2).
    EXPECT_EQ(cap.count(RGB(0, 0, 255), RECT{bitmap.left + 4, bitmap.top + 2, bitmap.left + 16, bitmap.top + 14}),
              143);
  });
  send(popup, "End");
  DestroyWindow(hwndOf(send(w, "hWnd")));
}

// Entries that no item object stands for (added to the menu directly) are
// measured as the system reports them and painted in the 2007 look with
// their own text; drawing them leaves the popup the window's, so the
// entry chosen after them still runs.
TEST_F(MenuDraw, EntriesWithoutObjects) {
  Value w = shownWindow();
  Value popup = call("MENUBEGIN", true);
  std::vector<std::string> ran;
  call("MENUEND");
  HMENU menu = hmenuOf(send(popup, "hMenu"));
  AppendMenuA(menu, MF_STRING, 30999, "Extra");
  AppendMenuA(menu, MF_SEPARATOR, 30998, nullptr);
  call("MITEMS2007", send(popup, "hMenu"));
  Value run = call("MENUADDITEM", "&Run", Value(), Value(), Value(), block([&](Args&) {
                     ran.push_back("Run");
                     return Value();
                   }));
  send(popup, "Add", run);

  withOpenPopup(
      w, popup,
      [&](HMENU open) {
        EXPECT_TRUE(send(w, "oPopup").sameAs(popup));
        const Capture cap = screen();
        const RECT extra = entryRect(nullptr, open, 0), separator = entryRect(nullptr, open, 1);
        EXPECT_EQ(cap.at(extra.left + 5, extra.top + 3), RGB(233, 238, 238));
        EXPECT_GE(boundsIn(cap, extra, sys(COLOR_MENUTEXT)).left, extra.left + 33);
        EXPECT_GT(cap.count(sys(COLOR_MENUTEXT), extra), 5) << "its own text";
        EXPECT_EQ(separator.bottom - separator.top, 10);
        EXPECT_EQ(cap.at(separator.left + 40, separator.top + 5), RGB(197, 197, 197));
      },
      2, VK_RETURN);
  EXPECT_EQ(ran, std::vector<std::string>{"Run"});
  send(popup, "End");
  DestroyWindow(hwndOf(send(w, "hWnd")));
}

// A 2007-look menu bar: pale gradients with a line at the bottom and
// centred prompts; opened from the keyboard, the hot bar entry gets the
// amber box and its popup the 2007 look.
TEST_F(MenuDraw, MenuBar2007) {
  Value bar = call("MENUBEGIN", Value(), Value(), Value(), true);
  addItem("&File");
  call("MENUBEGIN");
  addItem("&Open");
  addItem("&Close");
  call("MENUEND");
  addItem("&Edit");
  call("MENUBEGIN");
  addItem("&Copy");
  call("MENUEND");
  call("MENUEND");
  Value w = shownWindow(bar);
  HWND h = hwndOf(send(w, "hWnd"));
  HMENU menu = hmenuOf(send(bar, "hMenu"));
  xbtest::pumpFor(std::chrono::milliseconds(100));

  const Capture closed = screen();
  const RECT file = entryRect(h, menu, 0), edit = entryRect(h, menu, 1);
  EXPECT_EQ(closed.at(file.left + 2, file.top), RGB(254, 254, 255));
  EXPECT_EQ(closed.at(file.left + 2, file.top + 9), RGB(212, 219, 237));
  EXPECT_EQ(closed.at(edit.left + 2, edit.bottom - 1), RGB(182, 188, 204));
  const RECT text = boundsIn(closed, file, sys(COLOR_MENUTEXT));
  ASSERT_LT(text.left, text.right) << "the prompt is drawn";
  // Centred: the gaps left and right of the ink agree up to the glyphs'
  // bearings and the mnemonic underline.
  EXPECT_GE(text.left - file.left, 5);
  EXPECT_LE(std::abs((text.left - file.left) - (file.right - text.right)), 4)
      << "gaps " << text.left - file.left << " and " << file.right - text.right;

  ASSERT_TRUE(xbtest::focus(h));
  bool done = false;
  xbtest::playSteps({[&] { xbtest::input::key('F', {VK_MENU}); },
                     [&] {
                       const Capture open = screen();
                       open.saveArtifact("menubar_2007");
                       EXPECT_EQ(open.at(file.left, file.top), RGB(221, 207, 155));
                       HWND popup = FindWindowA("#32768", nullptr);
                       ASSERT_TRUE(popup && IsWindowVisible(popup));
                       // Its first entry is hot, with the menu text colour.
                       const RECT first = entryRect(nullptr, GetSubMenu(menu, 0), 0),
                                  second = entryRect(nullptr, GetSubMenu(menu, 0), 1);
                       EXPECT_EQ(open.at(first.left, first.top), RGB(221, 207, 155));
                       EXPECT_GT(open.count(sys(COLOR_MENUTEXT), first), 5);
                       EXPECT_EQ(open.at(second.left + 24, second.top + 3), RGB(197, 197, 197));
                       xbtest::input::key(VK_ESCAPE);
                       xbtest::input::key(VK_ESCAPE);
                     },
                     [&] { done = true; }},
                    [&] { xbtest::waitUntil([&] { return done; }, "the menu bar steps"); }, 200);
  DestroyWindow(h);
  send(bar, "End");
}

// GRADIENTFILL: segments as fractions of the whole extent, vertical by
// default, horizontal on request; nothing for an empty description.
TEST(GradientFill, SegmentsOfTheExtent) {
  xbtest::PaintWindow w(300, 200, RGB(255, 255, 255));
  auto seg = [](double fraction, COLORREF from, COLORREF to) {
    return Value::array({Value(fraction), Value(static_cast<int64_t>(from)), Value(static_cast<int64_t>(to))});
  };
  const Capture cap = w.paint([&](HDC dc) {
    const Value hdc(static_cast<int64_t>(reinterpret_cast<intptr_t>(dc)));
    // Rows 0 to 99 in halves: rows 0 to 49 red by 2 a row, rows 50 to 99
    // blue with green by 2 a row.
    call("GRADIENTFILL", hdc, 0, 0, 99, 30,
         Value::array({seg(0.5, RGB(0, 0, 0), RGB(98, 0, 0)), seg(0.5, RGB(0, 0, 200), RGB(0, 98, 200))}));
    // Columns 40 to 239: a quarter red, a quarter green, half blue fading.
    call("GRADIENTFILL", hdc, 110, 40, 130, 239,
         Value::array({seg(0.25, RGB(255, 0, 0), RGB(255, 0, 0)), seg(0.25, RGB(0, 255, 0), RGB(0, 255, 0)),
                       seg(0.5, RGB(0, 0, 255), RGB(0, 0, 0))}),
         false);
    call("GRADIENTFILL", hdc, 0, 250, 50, 290, Value::array(size_t{0}));
  });
  const std::vector<std::pair<POINT, COLORREF>> expected = {
      {{5, 0}, RGB(0, 0, 0)},       {{5, 1}, RGB(2, 0, 0)},         {{5, 48}, RGB(96, 0, 0)},
      {{5, 49}, RGB(96, 0, 0)},     {{5, 50}, RGB(0, 0, 200)},      {{5, 51}, RGB(0, 2, 200)},
      {{5, 99}, RGB(0, 96, 200)},   {{5, 100}, RGB(255, 255, 255)}, {{29, 20}, RGB(40, 0, 0)},
      {{30, 20}, RGB(255, 255, 255)}, {{40, 115}, RGB(255, 0, 0)},  {{89, 115}, RGB(255, 0, 0)},
      {{90, 115}, RGB(0, 255, 0)},  {{139, 115}, RGB(0, 255, 0)},   {{140, 115}, RGB(0, 0, 255)},
      {{239, 115}, RGB(0, 0, 2)},   {{240, 115}, RGB(255, 255, 255)}, {{100, 110}, RGB(0, 255, 0)},
      {{100, 129}, RGB(0, 255, 0)}, {{100, 130}, RGB(255, 255, 255)}, {{260, 20}, RGB(255, 255, 255)},
  };
  for (const auto& [at, colour] : expected) EXPECT_EQ(cap.at(at.x, at.y), colour) << at.x << "," << at.y;
}
