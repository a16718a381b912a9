// A top-level window of a registered class, painted in WM_PAINT, read back
// through captures, and driven by posted and system input.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/gui.h"

namespace {

// The background matches the WHITE_BRUSH fill in paintContent, so every pixel off the glyphs
// should equal it.
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr wchar_t kText[] = L"Hello, Wine";
// Shared by paintContent and textRect, so the measured rectangle lies where the text was drawn.
constexpr POINT kTextOrigin{10, 10};

// What the window received.
struct Seen {
  // Counted only in WM_PAINT; SetUp waits for it to pass zero before any capture.
  int paints = 0;
  std::vector<POINT> leftDowns;
  std::vector<UINT> keyDowns;
  std::wstring chars;
};

void paintContent(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, kInk);
  // With a transparent background only glyph pixels take kInk; smoothed edges may blend, which is
  // why the test asks for more than 20 ink pixels, not an exact count.
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, kTextOrigin.x, kTextOrigin.y, kText, static_cast<int>(wcslen(kText)));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_NCCREATE stores it; none of the cases that use it arrive before then.
  auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE:
      // lpCreateParams is the &seen passed to CreateWindowExW in SetUp, so each window writes into
      // its own fixture.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paintContent(hwnd, dc);
      EndPaint(hwnd, &ps);
      ++seen->paints;
      return 0;
    }
    // A PrintWindow capture draws here with the same routine as WM_PAINT, so both captures can
    // match pixel for pixel.
    case WM_PRINTCLIENT:
      paintContent(hwnd, reinterpret_cast<HDC>(wp));
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 reports the erase as done; paintContent fills the background itself.
      return 1;
    case WM_LBUTTONDOWN:
      // Casting through short keeps negative client coordinates negative.
      seen->leftDowns.push_back({static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    case WM_KEYDOWN:
      seen->keyDowns.push_back(static_cast<UINT>(wp));
      return 0;
    case WM_CHAR:
      seen->chars += static_cast<wchar_t>(wp);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class SmokeWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"XbSmokeWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }

  void SetUp() override {
    // WS_POPUP has no border or caption, so the client area is the full 320 by 160 that the
    // capture test asserts.
    hwnd = CreateWindowExW(0, L"XbSmokeWindow", L"Smoke", WS_POPUP | WS_VISIBLE, 40, 40, 320, 160,
                           nullptr, nullptr, GetModuleHandleW(nullptr), &seen);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(xbtest::waitUntil([&] { return seen.paints > 0; }, "the first WM_PAINT"));
  }

  void TearDown() override {
    if (hwnd) DestroyWindow(hwnd);
  }

  // The rectangle the text covers, measured with the window's own font.
  RECT textRect() const {
    HDC dc = GetDC(hwnd);
    SIZE size{};
    GetTextExtentPoint32W(dc, kText, static_cast<int>(wcslen(kText)), &size);
    ReleaseDC(hwnd, dc);
    // Same font as painting, since paintContent selects none into the paint DC.
    return {kTextOrigin.x, kTextOrigin.y, kTextOrigin.x + size.cx, kTextOrigin.y + size.cy};
  }

  Seen seen;
  HWND hwnd = nullptr;
};

TEST_F(SmokeWindow, CaptureFindsTheTextPaintedInWmPaint) {
  const auto shot = xbtest::captureClient(hwnd);
  ASSERT_EQ(shot.width(), 320);
  ASSERT_EQ(shot.height(), 160);
  EXPECT_FALSE(shot.saveArtifact("painted_text").empty());

  const RECT text = textRect();
  const RECT ink = shot.bounds(kInk);
  EXPECT_GT(shot.count(kInk), 20) << "no text pixels in the capture";
  EXPECT_GE(ink.left, text.left);
  EXPECT_GE(ink.top, text.top);
  EXPECT_LE(ink.right, text.right);
  EXPECT_LE(ink.bottom, text.bottom);
  // Everything off the text is background.
  const int area = shot.width() * shot.height();
  const int textArea = (text.right - text.left) * (text.bottom - text.top);
  // For a 320 by 160 client (51200 pixels) and text measuring 80 by 16 (1280), at least 49920
  // pixels must be background.
  EXPECT_GE(shot.count(kBackground), area - textArea);
}

TEST_F(SmokeWindow, PrintWindowCaptureMatchesTheScreen) {
  const auto onScreen = xbtest::captureClient(hwnd);
  const auto printed = xbtest::captureClient(hwnd, xbtest::CaptureBy::PrintWindow);
  // Zero differing pixels over the whole client rectangle means the two captures are identical.
  EXPECT_EQ(printed.differing(onScreen, onScreen.rect()), 0);
}

TEST_F(SmokeWindow, PostedInputReachesTheWindow) {
  xbtest::post::click(hwnd, {25, 35});
  xbtest::post::key(hwnd, 'A');
  xbtest::pumpFor(std::chrono::milliseconds(0));  // TranslateMessage queues the 'a'
  xbtest::post::text(hwnd, L"x\u00e9");
  // This pump delivers the 'a' that the first pump queued, together with the posted characters, in
  // that order.
  xbtest::pumpFor(std::chrono::milliseconds(0));

  ASSERT_EQ(seen.leftDowns.size(), 1u);
  EXPECT_EQ(seen.leftDowns[0].x, 25);
  EXPECT_EQ(seen.leftDowns[0].y, 35);
  EXPECT_EQ(seen.keyDowns, std::vector<UINT>{'A'});
  EXPECT_EQ(seen.chars, L"ax\u00e9");
}

TEST_F(SmokeWindow, SystemInputReachesTheWindow) {
  // System input goes to the foreground window, so the window must have focus first.
  ASSERT_TRUE(xbtest::focus(hwnd));
  xbtest::input::click(hwnd, {60, 70});
  XB_WAIT_UNTIL(!seen.leftDowns.empty());
  EXPECT_EQ(seen.leftDowns[0].x, 60);
  EXPECT_EQ(seen.leftDowns[0].y, 70);

  xbtest::input::key('B');
  // Holding Shift makes the key give 'C', while 'B' alone gives 'b'.
  xbtest::input::key('C', {VK_SHIFT});
  xbtest::input::text(L"\u00e9");
  XB_WAIT_UNTIL(seen.chars.size() >= 3);
  EXPECT_EQ(seen.chars, L"bC\u00e9");
}

TEST(Pump, AFailedWaitSaysWhatItAwaited) {
  // The result tests false and carries a message naming the wait and its timeout.
  const auto result = xbtest::waitUntil([] { return false; }, "nothing", std::chrono::milliseconds(50));
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(), "timed out after 50 ms waiting for: nothing");
}

}  // namespace
