// Cursor objects by name, a cursor object shown over its window, the icon
// control drawing its icon, an icon holder, and the selected look of an
// icon.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

HCURSOR cursorOf(const Value& obj) {
  return reinterpret_cast<HCURSOR>(static_cast<intptr_t>(send(obj, "hCursor").asInt()));
}

HCURSOR library(const char* function) {
  return reinterpret_cast<HCURSOR>(static_cast<intptr_t>(call(function).asInt()));
}

using CursorIcon = xbtest::FormTest;

}  // namespace

// System names match by their leading part ("S" is the four-way sizing
// cursor), the library's three by their whole name; a wrong name alerts.
TEST_F(CursorIcon, CursorsByName) {
  struct Case {
    const char* name;
    HCURSOR expected;
  };
  const Case cases[] = {{"arrow", LoadCursorA(nullptr, IDC_ARROW)},   {"S", LoadCursorA(nullptr, IDC_SIZEALL)},
                        {"SIZENS", LoadCursorA(nullptr, IDC_SIZENS)}, {"Wait", LoadCursorA(nullptr, IDC_WAIT)},
                        {"hand", library("GETCURSORHAND")},            {"DRAG", library("GETCURSORDRAG")},
                        {"STOP", library("GETCURSORSTOP")}};
  for (const Case& k : cases) {
    Value cursor = newObject("TCURSOR", {Value(), k.name});
    EXPECT_EQ(cursorOf(cursor), k.expected) << k.name;
    EXPECT_TRUE(send(cursor, "lPredef").asLogical()) << k.name;
    send(cursor, "End");
    EXPECT_EQ(cursorOf(cursor), nullptr);
  }
  // The shared cursors survive End.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(library("GETCURSORHAND"), &info));
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);

  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  Value wrong = newObject("TCURSOR", {Value(), "HANDX"});
  EXPECT_EQ(cursorOf(wrong), nullptr);
  ASSERT_EQ(alert.answered().size(), 1u);
  EXPECT_EQ(alert.answered()[0].text, L"Wrong predefined cursor type!");
}

// A window with a cursor object shows it while the mouse moves over it.
TEST_F(CursorIcon, WindowShowsItsCursor) {
  send(form, "_oCursor", newObject("TCURSOR", {Value(), "HAND"}));
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SendMessageA(windowOf(form), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(GetCursor(), library("GETCURSORHAND"));
  send(form, "_oCursor", newObject("TCURSOR", {Value(), "CROSS"}));
  SendMessageA(windowOf(form), WM_MOUSEMOVE, 0, MAKELPARAM(12, 12));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_CROSS));
}

// TIcon():New(1, 2, "PICT_RED", , , , oWnd): 32 x 32 at (14, 16) showing
// the icon's red square and the parent's white around it.
TEST_F(CursorIcon, IconControlDrawsItsIcon) {
  Value icon = newObject("TICON", {1, 2, "PICT_RED", Value(), Value(), Value(), form});
  HWND h = windowOf(icon);
  ASSERT_NE(h, nullptr);
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, windowOf(form), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, 14);
  EXPECT_EQ(r.left, 16);
  EXPECT_EQ(r.right - r.left, 33);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  const xbtest::Capture c = xbtest::captureClient(h);
  const RECT red = c.bounds(RGB(255, 0, 0));
  EXPECT_EQ(red.left, 8);
  EXPECT_EQ(red.top, 8);
  EXPECT_EQ(red.right, 24);
  EXPECT_EQ(red.bottom, 24);
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 256);
  send(icon, "End");
}

// A real .ico file: a 16 x 16 icon of 32 bits, all red.
std::string writeRedIcon() {
  const std::string file = (std::filesystem::temp_directory_path() / "cursoricon_red.ico").string();
  constexpr int side = 16;
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = side;
  ih.biHeight = side * 2;  // the colours and the mask
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  std::vector<uint32_t> colours(side * side, 0xFFFF0000u);
  std::vector<uint8_t> mask(side * 4, 0);  // rows of 32 bits, all opaque
  const DWORD bytes = static_cast<DWORD>(sizeof ih + colours.size() * 4 + mask.size());
#pragma pack(push, 1)
  struct {
    WORD reserved, type, count;
    BYTE width, height, colours, reserved2;
    WORD planes, bits;
    DWORD size, offset;
  } header{0, 1, 1, side, side, 0, 0, 1, 32, bytes, 22};
#pragma pack(pop)
  FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(&header, sizeof header, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::fwrite(colours.data(), 4, colours.size(), f);
  std::fwrite(mask.data(), 1, mask.size(), f);
  std::fclose(f);
  return file;
}

// An icon control takes an icon from a real .ico file and draws it.
TEST_F(CursorIcon, IconControlReadsAnIcoFile) {
  Value icon = newObject("TICON", {1, 2, Value(), writeRedIcon(), Value(), Value(), form});
  HWND h = windowOf(icon);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(send(icon, "hIcon").asInt(), 0);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  EXPECT_GE(xbtest::captureClient(h).count(RGB(255, 0, 0)), 256);
  send(icon, "End");
}

// Made with New on a dialog not yet created, the icon control takes its
// file's icon again when the dialog starts: the first one goes then, and
// the second with the dialog. No icon handle is left.
TEST_F(CursorIcon, AnIconOnADialogYetToStartLeavesNoIcon) {
  const auto exists = [](const Value& handle) {
    ICONINFO info{};
    if (!GetIconInfo(reinterpret_cast<HICON>(static_cast<intptr_t>(handle.asInt())), &info)) return false;
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
  };
  // A dialog built in code: pixel box (100, 100) to (259, 419).
  Value dlg = newObject("TDIALOG", {100, 100, 259, 419, "Icon", Value(), call("GETINSTANCE"), Value(), Value(),
                                    Value(), Value(), Value(), Value(), true});
  Value icon = newObject("TICON", {1, 2, Value(), writeRedIcon(), Value(), Value(), dlg});
  const Value first = send(icon, "hIcon");
  ASSERT_TRUE(exists(first));
  Value second;
  xbtest::playSteps({[] {},
                     [&] {
                       second = send(icon, "hIcon");
                       EXPECT_TRUE(exists(second));
                       // The first handle is gone, or taken again by the second icon.
                       EXPECT_TRUE(second.asInt() == first.asInt() || !exists(first)) << "the icon of New is left";
                       send(dlg, "End", 3);
                     }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_FALSE(exists(second)) << "the icon outlived the dialog";
}

// A cursor made from a bitmap has the bitmap's size and the hot spot given,
// and goes with End.
TEST_F(CursorIcon, CursorFromABitmap) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  Value cursor = call("TCURSOR");
  send(cursor, "NewBmp", static_cast<int64_t>(reinterpret_cast<intptr_t>(bitmap)), 5, 7);
  const auto handle = reinterpret_cast<HCURSOR>(static_cast<intptr_t>(send(cursor, "hCursor").asInt()));
  ASSERT_NE(handle, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(handle, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.yHotspot, 5u);
  EXPECT_EQ(info.xHotspot, 7u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  send(cursor, "End");
  EXPECT_EQ(send(cursor, "hCursor").asInt(), 0);
  DeleteObject(bitmap);
}

// Without a parent the icon is a holder; a named resource replaces the
// file's icon (here a file that does not exist).
TEST_F(CursorIcon, IconHolderTakesTheResource) {
  Value holder = newObject("TICON", {Value(), Value(), "PICT_RED", "missing.ico"});
  EXPECT_EQ(send(holder, "hWnd").asInt(), 0);
  EXPECT_NE(send(holder, "hIcon").asInt(), 0);
  EXPECT_EQ(call("EXTRACTICON", "missing.ico").asInt(), 0);
  send(holder, "End");
  EXPECT_EQ(send(holder, "hIcon").asInt(), 0);
}

// The selected look on a colour display: opaque pixels (r/2, g/2, b/2+64),
// transparent ones untouched.
TEST_F(CursorIcon, DrawIconFocusTintsOpaquePixels) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP area = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, area);
  PatBlt(dc, 0, 0, 40, 40, WHITENESS);
  const Value icon = call("LOADICON", call("GETRESOURCES"), "PICT_RED");
  EXPECT_TRUE(call("DRAWICONFOCUS", reinterpret_cast<intptr_t>(dc), 4, 2, icon).asLogical());
  EXPECT_EQ(GetPixel(dc, 2 + 10, 4 + 10), RGB(127, 0, 64));
  EXPECT_EQ(GetPixel(dc, 2 + 1, 4 + 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 2 + 30, 4 + 30), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(area);
  DeleteDC(dc);
}
