// The themed look and the 3-D look where neither library gives a look: the
// themed test (made once per run), the themed painters with no theme, the
// colour answers inside themed pages, and CTL3DLOOK without CTL3D32.DLL.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "native/themes.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::PaintWindow;

namespace {

int64_t num(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::filesystem::path programFile() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// Runs a program and answers its exit code (-1 when it could not start).
DWORD runProgram(const std::string& commandLine) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return static_cast<DWORD>(-1);
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

bool themeAvailable(const wchar_t* cls) {
  const native::ThemeApi& api = native::LoadThemeApi();
  if (!api.OpenThemeData) return false;
  HTHEME theme = api.OpenThemeData(GetDesktopWindow(), cls);
  if (theme) api.CloseThemeData(theme);
  return theme != nullptr;
}

}  // namespace

TEST(Themes, WithoutAManifestTheProgramIsNotThemedAndTheAnswerHolds) {
  ASSERT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)), nullptr);
  ASSERT_FALSE(std::filesystem::exists(programFile().string() + ".Manifest"));
  const Value first = call("ISAPPTHEMED");
  ASSERT_TRUE(first.isLogical());
  EXPECT_FALSE(first.asLogical());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call("ISAPPTHEMED").asLogical(), first.asLogical());
  EXPECT_EQ(native::ManifestThemed(), 0);
}

// A copy of this program with "<its name>.Manifest" beside it counts itself
// as themed, whatever IsAppThemed answers.
TEST(Themes, AManifestFileBesideTheProgramMakesItThemed) {
  if (!native::LoadThemeApi().IsAppThemed) GTEST_SKIP() << "no IsAppThemed in this system's theme library";
  const auto dir = std::filesystem::temp_directory_path() / ("xbtheme" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  const auto copy = dir / "themed.exe";
  std::filesystem::copy_file(programFile(), copy, std::filesystem::copy_options::overwrite_existing);
  const std::string childRun = "\"" + copy.string() + "\" --gtest_filter=ThemesChild.*";
  SetEnvironmentVariableA("XB_EXPECT_THEMED", "0");
  EXPECT_EQ(runProgram(childRun), 0u);  // the copy alone: not themed
  std::ofstream(copy.string() + ".Manifest")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
         "<dependency><dependentAssembly><assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\""
         " version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>"
         "</dependentAssembly></dependency>\n</assembly>\n";
  SetEnvironmentVariableA("XB_EXPECT_THEMED", "1");
  EXPECT_EQ(runProgram(childRun), 0u);
  SetEnvironmentVariableA("XB_EXPECT_THEMED", nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// Run only as the child of the test above, which says what to expect.
TEST(ThemesChild, AnswersWhatTheParentExpects) {
  const char* expected = std::getenv("XB_EXPECT_THEMED");
  if (!expected) GTEST_SKIP() << "runs as a child of Themes.AManifestFileBesideTheProgramMakesItThemed";
  EXPECT_EQ(call("ISAPPTHEMED").asLogical(), std::string(expected) == "1");
  EXPECT_EQ(call("ISAPPTHEMED").asLogical(), std::string(expected) == "1");
}

TEST(Themes, ThemeActiveIsALogical) {
  const Value active = call("ISTHEMEACTIVE");
  EXPECT_TRUE(active.isLogical());
}

// Unthemed, the parent's background is not painted under a window, and bad
// handles do not crash the painter.
TEST(Themes, TheParentBackgroundIsLeftAloneWhenNotThemed) {
  ASSERT_FALSE(call("ISAPPTHEMED").asLogical());
  PaintWindow window(120, 60, kRed);
  const auto shot = window.paint([&](HDC dc) { EXPECT_TRUE(call("DRAWPBACK", num(window.hwnd()), num(dc)).isNil()); });
  EXPECT_EQ(shot.count(kRed), 120 * 60);
  EXPECT_TRUE(call("DRAWPBACK", 0, 0).isNil());
}

// The themed parts (drawn where the system has theme data, whatever the
// application's themed test says) stay inside their rectangles.
TEST(Themes, ThemedPartsStayInsideTheirRectangles) {
  if (!themeAvailable(L"Header")) GTEST_SKIP() << "no theme data on this system";
  struct Case {
    const char* what;
    std::function<void(HWND, HDC)> draw;
    RECT inside;
  };
  const Case cases[] = {
      {"header item", [](HWND h, HDC dc) { call("DRAWHEADER", num(h), num(dc), 10, 20, 30, 100, "Name", false); },
       {20, 10, 100, 31}},
      {"size grip", [](HWND h, HDC dc) { native::DrawThemedSizeGrip(h, dc); }, {100, 0, 120, 59}},
      {"horizontal gripper", [](HWND h, HDC dc) { native::DrawThemedRebarGripper(h, true, dc); }, {0, 2, 10, 58}},
      {"vertical gripper", [](HWND h, HDC dc) { native::DrawThemedRebarGripper(h, false, dc); }, {2, 0, 117, 10}},
  };
  PaintWindow window(120, 60, kRed);
  for (const Case& c : cases) {
    const auto shot = window.paint([&](HDC dc) { c.draw(window.hwnd(), dc); });
    const int area = (c.inside.right - c.inside.left) * (c.inside.bottom - c.inside.top);
    EXPECT_EQ(shot.count(kRed) - shot.count(kRed, c.inside), 120 * 60 - area) << c.what;
    EXPECT_LT(shot.count(kRed, c.inside), area) << c.what << " drew nothing";
  }
  EXPECT_TRUE(call("DRAWHEADER").isNil());
}

// Colour answers of controls in a themed page: the page is a hidden child
// of a red window, so the pixels behind a control are the red window's.
class ThemedPage : public ::testing::Test {
protected:
  ThemedPage() : window(200, 120, kRed) {
    page = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 200, 120, window.hwnd(), nullptr, GetModuleHandleA(nullptr),
                           nullptr);
    window.paint(nullptr);
  }
  ~ThemedPage() override { DestroyWindow(page); }

  HWND control(const char* cls, DWORD style) {
    return CreateWindowExA(0, cls, "x", WS_CHILD | WS_VISIBLE | style, 20, 20, 60, 30, page, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }

  // Calls DRAWTHEMED into a white memory bitmap of the control's size;
  // answers the brush and how many pixels turned red.
  std::pair<int64_t, int> answer(HWND ctl, int* bkMode = nullptr) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 60, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT r{0, 0, 60, 30};
    FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(mem, OPAQUE);
    const int64_t brush = call("DRAWTHEMED", num(ctl), num(mem)).asInt();
    if (bkMode) *bkMode = GetBkMode(mem);
    int red = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) red += GetPixel(mem, x, y) == kRed;
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DestroyWindow(ctl);
    return {brush, red};
  }

  PaintWindow window;
  HWND page = nullptr;
};

TEST_F(ThemedPage, AGroupBoxGetsTheWhiteBrush) {
  const auto [brush, red] = answer(control("BUTTON", BS_GROUPBOX));
  EXPECT_EQ(brush, num(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(red, 0);
}

TEST_F(ThemedPage, APushButtonGetsNothingCopiedAndTheNullBrush) {
  const auto [brush, red] = answer(control("BUTTON", BS_PUSHBUTTON));
  EXPECT_EQ(brush, num(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(red, 0);
}

TEST_F(ThemedPage, ACheckBoxShowsThePixelsBehindIt) {
  const auto [brush, red] = answer(control("BUTTON", BS_AUTOCHECKBOX));
  EXPECT_EQ(brush, num(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(red, 60 * 30);
}

TEST_F(ThemedPage, AStaticTextDrawsTransparently) {
  int mode = 0;
  const auto [brush, red] = answer(control("STATIC", SS_LEFT), &mode);
  EXPECT_EQ(mode, TRANSPARENT);
  EXPECT_EQ(brush, num(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(red, 0);
}

// CTL3DLOOK on an edit control where no 3-D look is to be had: every flag
// is refused and the control keeps its window procedure and style; no
// message box comes up.
namespace {
void expectNo3DLook() {
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  const LONG_PTR proc = GetWindowLongPtrA(edit, GWLP_WNDPROC), style = GetWindowLongPtrA(edit, GWL_STYLE);
  for (const Value& flag : {Value(true), Value(false), Value()}) {
    const Value done = call("CTL3DLOOK", num(edit), flag);
    ASSERT_TRUE(done.isLogical());
    EXPECT_FALSE(done.asLogical());
  }
  EXPECT_FALSE(call("CTL3DLOOK").asLogical());
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), proc);
  EXPECT_EQ(GetWindowLongPtrA(edit, GWL_STYLE), style);
  DestroyWindow(edit);
}
}  // namespace

// Where the library is missing CTL3DLOOK answers false; Wine has a
// CTL3D32.DLL of its own whose functions give no look and answer false.
TEST(Ctl3dLook, WithoutALookTheControlIsLeftAsItWas) { expectNo3DLook(); }
