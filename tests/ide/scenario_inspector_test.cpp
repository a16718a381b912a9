// The object inspector as a user meets it in the real program: a colour
// chosen for a button through the inspector's colour dialog shows whole in
// its row, selected (its "..." button shown beside it) or not; on the way
// (palette and bars hovered, the colour and font dialogs, the code window)
// the program shows no top-level window but its own windows, its dialogs
// and tooltips that hold a text.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/inspector.h"
#include "tests/support/layout.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::inspector::chooseRow;
using xbtest::inspector::typeInRow;

namespace {

HWND parentOf(HWND h) { return GetAncestor(h, GA_PARENT); }

// The palette's buttons of the tab shown, left to right.
std::vector<HWND> paletteButtons(const xbtest::AmbrelApp& app) {
  std::vector<HWND> buttons;
  for (HWND tabs : xbtest::AmbrelApp::controls(app.mainWindow(), "TTABS"))
    for (HWND b : xbtest::AmbrelApp::controls(parentOf(tabs), "TBTNBMP"))
      if (IsWindowVisible(b) && xbtest::windowClass(parentOf(b)) == "TBAR") buttons.push_back(b);
  std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return buttons;
}

// The mouse rests on a window as a hand's does: a few small moves, then
// long enough for a tooltip to come.
void rest(HWND h, POINT at) {
  for (int i = 0; i < 5; ++i) {
    xbtest::input::mouseMove(h, {at.x + i, at.y});
    xbtest::pumpFor(std::chrono::milliseconds(60));
  }
  xbtest::pumpFor(std::chrono::milliseconds(1200));
}

// Every visible top-level window of the program is one of its own windows,
// a dialog, or a tooltip with a text: nothing else floats over them.
void onlyOwnWindows(const xbtest::AmbrelApp& app, const std::string& step) {
  static const std::set<std::string> kOwn = {"TWINDOW", "TDESIGNER", "TWNDCODE", "TINSPECTOR", "#32770"};
  for (const xbtest::AppWindow& w : app.windows()) {
    if (!w.visible) continue;
    RECT r{};
    GetWindowRect(w.hwnd, &r);
    if (w.className == TOOLTIPS_CLASSA) {
      // A tooltip's window text is the text it shows.
      EXPECT_NE(w.title, "")
          << step << ": a tooltip shown without text at " << r.left << "," << r.top;
      continue;
    }
    EXPECT_TRUE(kOwn.count(w.className)) << step << ": a stray window " << w.className << " \"" << w.title
                                         << "\" at " << r.left << "," << r.top << ", " << r.right - r.left << " x "
                                         << r.bottom - r.top;
  }
}

bool dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 300; }

// The width from the first to the last dark column of `area`.
int inkWidth(const xbtest::Capture& shot, const RECT& area) {
  int first = -1, last = -1;
  for (int x = std::max(0L, area.left); x < std::min<LONG>(shot.width(), area.right); ++x)
    for (int y = std::max(0L, area.top); y < std::min<LONG>(shot.height(), area.bottom); ++y)
      if (dark(shot.at(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// The same for `text` drawn whole in the inspector's font.
int inkWidth(const std::string& text) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 30);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Ms Sans Serif");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const RECT all{0, 0, 300, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 5, 5, text.data(), static_cast<int>(text.size()));
  int first = -1, last = -1;
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < 30; ++y)
      if (dark(GetPixel(dc, x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return first < 0 ? 0 : last - first + 1;
}

// The grid's visible button (the current row's "..."), or null.
HWND rowButton(HWND grid) {
  for (HWND b : xbtest::AmbrelApp::controls(grid, "TBTNBMP"))
    if (IsWindowVisible(b)) return b;
  return nullptr;
}

// Row `row`'s colour chosen in the colour dialog by its red, green and
// blue; `whileOpen` runs once the dialog is up.
void chooseColour(const xbtest::AmbrelApp& app, int row, const int (&parts)[3],
                  const std::function<void()>& whileOpen = {}) {
  ASSERT_NE(chooseRow(app, row), nullptr);
  xbtest::AmbrelApp::key(VK_RETURN);
  const HWND colour = app.waitDialog("Color");
  ASSERT_NE(colour, nullptr);
  if (whileOpen) whileOpen();
  for (int i = 0; i < 3; ++i) {
    const HWND field = GetDlgItem(colour, 706 + i);
    ASSERT_NE(field, nullptr);
    xbtest::AmbrelApp::click(field, {5, 5});
    xbtest::AmbrelApp::key(VK_HOME);
    xbtest::AmbrelApp::key(VK_END, {VK_SHIFT});
    xbtest::input::text(std::to_wstring(parts[i]));
    xbtest::pumpFor(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(app.answer("Color", "OK"));
  xbtest::pumpFor(std::chrono::milliseconds(500));
}

TEST(ScenarioInspector, AChosenColourShowsWholeAndNothingStrayFloats) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_inspector"};
  const fs::path& work = scratch.path();
  xbtest::AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);

  // The palette and the bars hovered: each shows its tooltip's text.
  const std::vector<HWND> palette = paletteButtons(app);
  ASSERT_GT(palette.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    rest(palette[i], {5, 5});
    onlyOwnWindows(app, "palette button " + std::to_string(i) + " hovered");
  }
  for (HWND b : xbtest::AmbrelApp::controls(app.mainWindow(), "TBTNBMP"))
    if (IsWindowVisible(b) && std::find(palette.begin(), palette.end(), b) == palette.end()) {
      rest(b, {5, 5});
      onlyOwnWindows(app, "a bar button hovered");
      break;
    }

  // A button placed; its nClrPane row (the fifth) chosen and opened.
  xbtest::AmbrelApp::click(palette[2], xbtest::centreOf(palette[2]));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  xbtest::AmbrelApp::click(form, {24, 24});
  ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::AmbrelApp::control(form, "Button") != nullptr; },
                                "the button placed"));
  const HWND inspector = app.window("TINSPECTOR");
  const HWND grid = xbtest::AmbrelApp::control(inspector, "TXBROWSE");
  ASSERT_NE(grid, nullptr);
  rest(grid, {40, 60});
  onlyOwnWindows(app, "the inspector hovered");
  const int parts[] = {255, 255, 128};
  ASSERT_NO_FATAL_FAILURE(chooseColour(app, 4, parts, [&] { onlyOwnWindows(app, "the colour dialog"); }));

  // The row selected: its button shows beside the whole value.
  const int whole = inkWidth("RGB(255,255,128)");
  ASSERT_GT(whole, 0);
  HWND button = nullptr;
  ASSERT_TRUE(xbtest::waitUntil([&] { return (button = rowButton(grid)) != nullptr; }, "the row's button"));
  const RECT box = xbtest::placeIn(button, grid);
  // The value column's text lies right of the Property column (80 wide)
  // and left of the button and its frame.
  const RECT valueText{84, box.top, box.left - 2, box.bottom};
  xbtest::Capture shot = app.capture(grid);
  shot.saveArtifact("selected");
  EXPECT_EQ(inkWidth(shot, valueText), whole) << "the selected value is cut";
  EXPECT_GE(shot.count(GetSysColor(COLOR_BTNTEXT), box), 3) << "the row's button does not show its dots";

  // Another row selected: the value still shows whole, without the button.
  xbtest::AmbrelApp::key(VK_DOWN);
  ASSERT_TRUE(xbtest::waitUntil([&] {
    const HWND b = rowButton(grid);
    return !b || xbtest::placeIn(b, grid).top != box.top;
  }, "the button moved off the row"));
  shot = app.capture(grid);
  shot.saveArtifact("unselected");
  EXPECT_EQ(inkWidth(shot, valueText), whole) << "the value is cut";

  // oFont (the eleventh row): the font dialog, then the code window.
  xbtest::AmbrelApp::key(VK_HOME);
  for (int i = 0; i < 10; ++i) xbtest::AmbrelApp::key(VK_DOWN);
  xbtest::AmbrelApp::key(VK_RETURN);
  ASSERT_NE(app.waitDialog("Font"), nullptr);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  onlyOwnWindows(app, "the font dialog");
  ASSERT_TRUE(app.answer("Font", "OK"));
  const HWND code = app.window("TWNDCODE");
  ASSERT_NE(code, nullptr);
  xbtest::AmbrelApp::click(code, {300, 300});
  rest(code, {300, 300});
  onlyOwnWindows(app, "the code window");
  EXPECT_TRUE(app.quit());
}

// The palette's button `index` of the tab shown (0 the pointer, 1 the
// label, 2 the button, 5 the check box, 7 the list box) and a click on the
// form at `at`: the control of that class placed there.
HWND place(const xbtest::AmbrelApp& app, HWND form, size_t index, POINT at, const char* cls) {
  const std::vector<HWND> palette = paletteButtons(app);
  EXPECT_GT(palette.size(), index);
  if (palette.size() <= index) return nullptr;
  const size_t before = xbtest::AmbrelApp::controls(form, cls).size();
  xbtest::AmbrelApp::click(palette[index], xbtest::centreOf(palette[index]));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  xbtest::AmbrelApp::click(form, at);
  HWND placed = nullptr;
  EXPECT_TRUE(xbtest::waitUntil([&] {
    const std::vector<HWND> now = xbtest::AmbrelApp::controls(form, cls);
    if (now.size() > before) placed = now.back();
    return placed != nullptr;
  }, std::string("the ") + cls + " placed"));
  xbtest::pumpFor(std::chrono::milliseconds(200));
  return placed;
}

// A control's place and size within its form's client area.
RECT placeOf(HWND control) { return xbtest::placeIn(control, GetAncestor(control, GA_PARENT)); }

// A number the property cannot hold is refused with the reason, and the
// control stays where it was; one it can hold moves it.
TEST(ScenarioInspector, ANumberAPropertyCannotHoldIsRefused) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_numbers"};
  xbtest::AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  const HWND button = place(app, form, 2, {40, 40}, "Button");
  ASSERT_NE(button, nullptr);
  const RECT before = placeOf(button);
  // The button's rows: nTop is the seventh, nWidth the ninth.
  struct Case {
    int row;
    std::wstring typed;
    std::string said;
  };
  const Case cases[] = {
      {6, L"1e2", "Not a valid number!"},
      {6, L"3.7", "nTop takes a whole number from 0 to 32767."},
      {6, L"99999", "nTop takes a whole number from 0 to 32767."},
      {6, L"-30", "nTop takes a whole number from 0 to 32767."},
      {8, L"99999", "nWidth takes a whole number from 1 to 32767."},
      {8, L"0", "nWidth takes a whole number from 1 to 32767."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    ASSERT_NO_FATAL_FAILURE(typeInRow(app, c.row, c.typed));
    std::string said;
    EXPECT_TRUE(app.answer("Please, try again", "OK", &said));
    EXPECT_EQ(said, c.said);
    xbtest::pumpFor(std::chrono::milliseconds(200));
    const RECT now = placeOf(button);
    EXPECT_TRUE(EqualRect(&now, &before)) << now.left << "," << now.top << " " << now.right - now.left;
  }
  ASSERT_NO_FATAL_FAILURE(typeInRow(app, 6, L"100"));
  EXPECT_TRUE(xbtest::waitUntil([&] { return placeOf(button).top == 100; }, "the button moved to 100"));

  // The Yes/No list of l3D (the third row) opens with room for both.
  const HWND grid = chooseRow(app, 2);
  ASSERT_NE(grid, nullptr);
  xbtest::AmbrelApp::key(VK_RETURN);
  HWND list = nullptr;
  ASSERT_TRUE(xbtest::waitUntil([&] { return (list = xbtest::AmbrelApp::control(grid, "ListBox")) != nullptr; },
                                "the list open"));
  RECT inside{};
  GetClientRect(list, &inside);
  EXPECT_GE(inside.bottom, 2 * SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  xbtest::AmbrelApp::key(VK_ESCAPE);
  xbtest::pumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(app.window("#32770"), nullptr);
  EXPECT_TRUE(app.quit());
}

// A menu of the bar opened with a click, or with Alt and its letter, and
// closed with Escape leaves the next click to what it falls on: a palette
// kind chosen, then a click on the form places it.
TEST(ScenarioInspector, TheClickAfterAMenuClosedByEscapeIsNotLost) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_menuesc"};
  xbtest::AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  const HWND main = app.mainWindow();
  // The bar's first item, just above the client area (a menu's places
  // cannot be asked from another process).
  const POINT at{20, -GetSystemMetrics(SM_CYMENU) / 2};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 0) {
      xbtest::AmbrelApp::click(main, at);
    } else {
      xbtest::AmbrelApp::click(main, {300, -GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION) / 2});
      xbtest::pumpFor(std::chrono::milliseconds(300));
      xbtest::AmbrelApp::key('P', {VK_MENU});
    }
    xbtest::pumpFor(std::chrono::milliseconds(400));
    ASSERT_TRUE(xbtest::waitUntil([&] {
      for (const xbtest::AppWindow& w : app.windows())
        if (w.visible && w.className == "#32768") return true;
      return false;
    }, "the menu's list open"));
    xbtest::AmbrelApp::key(VK_ESCAPE);
    xbtest::pumpFor(std::chrono::milliseconds(300));
    const HWND placed = round == 0 ? place(app, form, 2, {40, 40}, "Button") : place(app, form, 1, {40, 120}, "Static");
    EXPECT_NE(placed, nullptr);
  }
  EXPECT_TRUE(app.quit());
}

// A pane colour chosen for a label and for a check box fills the whole
// control, around its text and its box as behind them, and a text colour
// colours the text: each shows at once, nothing else asking the control to
// paint again.
TEST(ScenarioInspector, APaneColourFillsTheWholeControl) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_panes"};
  xbtest::AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  const int parts[3] = {250, 60, 40};
  const COLORREF pane = RGB(250, 60, 40);
  struct Case {
    size_t palette;
    POINT at;
    const char* cls;
  };
  for (const Case& c : {Case{1, {30, 30}, "Static"}, Case{5, {30, 150}, "Button"}}) {
    SCOPED_TRACE(c.cls);
    const HWND control = place(app, form, c.palette, c.at, c.cls);
    ASSERT_NE(control, nullptr);
    // The nClrPane row is the fifth of both.
    ASSERT_NO_FATAL_FAILURE(chooseColour(app, 4, parts));
    RECT client{};
    GetClientRect(control, &client);
    xbtest::Capture shot(0, 0, {});
    const int whole = client.right * client.bottom;
    // Most of the control is the colour: all but its text (and a check
    // box's box), and its edges are, beside the sizing dots of its
    // corners.
    ASSERT_TRUE(xbtest::waitUntil([&] {
      shot = app.capture(control, {}, false);
      return shot.count(pane, 8) > whole * 6 / 10;
    }, "the control filled with its colour")) << shot.count(pane, 8) << " of " << whole;
    for (POINT p : {POINT{8, 1}, POINT{client.right - 9, 1}, POINT{client.right - 9, client.bottom - 2},
                    POINT{8, client.bottom - 2}})
      EXPECT_EQ(shot.at(p.x, p.y), pane) << p.x << "," << p.y;
    if (HasFailure()) shot.saveArtifact(std::string("pane_") + c.cls);
    // The nClrText row is the one above.
    const int textParts[3] = {0, 0, 250};
    ASSERT_NO_FATAL_FAILURE(chooseColour(app, 3, textParts));
    EXPECT_TRUE(xbtest::waitUntil([&] {
      shot = app.capture(control, {}, false);
      return shot.count(RGB(0, 0, 250), 8) > 10;
    }, "the text in its colour"));
    if (HasFailure()) shot.saveArtifact(std::string("text_") + c.cls);
  }
  EXPECT_TRUE(app.quit());
}

}  // namespace
