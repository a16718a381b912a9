// The clipboard object: text and bitmap round trips, the empty text, two
// separate copies of a bitmap, the clipboard left closed, and the bitmap
// control's copy and load. Another program may hold the clipboard for a
// moment: each set is retried briefly.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/classes/text_controls.h"

using namespace xb;
using xbtest::newObject;

namespace {

// Retries an operation that opens the clipboard until it answers .T.
bool retried(const std::function<bool()>& attempt) {
  for (int i = 0; i < 40; ++i) {
    if (attempt()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

bool openAndClose() {
  if (!OpenClipboard(nullptr)) return false;
  CloseClipboard();
  return true;
}

HBITMAP handle(const Value& v) { return reinterpret_cast<HBITMAP>(static_cast<intptr_t>(v.asInt())); }

COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

using Clipboard = xbtest::FormTest;

}  // namespace

TEST_F(Clipboard, TextRoundTrip) {
  Value clip = newObject("TCLIPBOARD", {Value(), form});
  EXPECT_EQ(send(clip, "nFormat").asInt(), 1);
  for (const char* text : {"Torvane clipboard text", ""}) {
    ASSERT_TRUE(retried([&] { return send(clip, "SetText", text).asLogical(); })) << text;
    EXPECT_EQ(send(clip, "GetText").asString(), text);
  }
  ASSERT_TRUE(retried([&] { return send(clip, "SetText", "kept").asLogical(); }));
  // IsEmpty leaves the clipboard closed for the next one to open.
  EXPECT_FALSE(send(clip, "IsEmpty").asLogical());
  EXPECT_TRUE(retried(openAndClose));
  // No metafile format to set: the text stays.
  ASSERT_TRUE(retried([&] { return call("OPENCLIPBOARD", 0).asLogical(); }));
  EXPECT_FALSE(call("SETCLIPBOARDDATA", 14, 1).asLogical());
  EXPECT_TRUE(call("SETCLIPBOARDDATA", 14).isNil());
  EXPECT_EQ(call("GETCLPDATA", 1).asString(), "kept");
  EXPECT_TRUE(call("GETCLPDATA", 99).isNil());
  call("CLOSECLIPBOARD");
}

// The clipboard gets a copy; each GetBitmap answers a new copy of its own.
TEST_F(Clipboard, BitmapRoundTrip) {
  Value bmp = call("TBITMAP");
  send(bmp, "Define", "PICT_QUAD");
  Value clip = newObject("TCLIPBOARD", {2, form});
  ASSERT_TRUE(retried([&] { return send(clip, "SetBitmap", bmp).asLogical(); }));
  EXPECT_FALSE(send(clip, "IsEmpty").asLogical());
  Value first, second;
  ASSERT_TRUE(retried([&] { return (first = send(clip, "GetBitmap")).asInt() != 0; }));
  ASSERT_TRUE(retried([&] { return (second = send(clip, "GetBitmap")).asInt() != 0; }));
  EXPECT_NE(first.asInt(), second.asInt());
  EXPECT_NE(first.asInt(), send(bmp, "hBitmap").asInt());
  for (const Value& copy : {first, second}) {
    EXPECT_EQ(pixelOf(handle(copy), 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(pixelOf(handle(copy), 35, 25), RGB(255, 255, 0));
    DeleteObject(handle(copy));
  }
  send(bmp, "End");
}

// The bitmap control copies its picture and takes one from the clipboard.
TEST_F(Clipboard, BitmapControlCopyAndLoad) {
  Value source = newObject("TBITMAP", {0, 0, Value(), Value(), "PICT_RING", Value(), true, form, Value(), Value(),
                                       Value(), Value(), Value(), Value(), Value(), Value(), true});
  ASSERT_TRUE(retried([&] { return send(source, "CopyToClipboard").asLogical(); }));
  Value target = newObject("TBITMAP", {50, 0, 60, 60, "PICT_QUAD", Value(), true, form, Value(), Value(), Value(),
                                       Value(), Value(), Value(), Value(), Value(), true});
  ASSERT_TRUE(retried([&] { return send(target, "LoadFromClipboard", form).asLogical(); }));
  EXPECT_EQ(send(target, "hPalette").asInt(), 0);
  EXPECT_EQ(send(target, "nWidth").asInt(), 20);
  EXPECT_EQ(pixelOf(handle(send(target, "hBitmap")), 8, 8), RGB(0, 0, 255));
}
