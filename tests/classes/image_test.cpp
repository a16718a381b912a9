// The image control and the run-time image library under Wine: PNG and
// JPEG files made here are shown by the control (its pixels on screen); a
// corrupt or unknown file leaves the control with the picture it had; a
// resource replaces a file's picture; a picture is saved in another format;
// the splash dialog shows a PNG; without "freeimage.dll" beside the program
// the control says so, looks for it nowhere else, and still reads .bmp files.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;
namespace fs = std::filesystem;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kYellow = RGB(255, 255, 0);

fs::path scratch(const char* name) { return fs::temp_directory_path() / name; }

// A 40 x 30 picture in quarters: red, green above blue, yellow.
xbtest::Capture quarters() {
  std::vector<COLORREF> pixels(40 * 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) pixels[y * 40 + x] = y < 15 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kYellow);
  return xbtest::Capture(40, 30, std::move(pixels));
}

// A 64 x 48 picture of one colour.
xbtest::Capture plain(COLORREF colour) { return xbtest::Capture(64, 48, std::vector<COLORREF>(64 * 48, colour)); }

std::string writePicture(const xbtest::Capture& picture, const char* name, const GUID& format) {
  const fs::path file = scratch(name);
  EXPECT_TRUE(picture.save(file, format)) << name;
  return file.string();
}

std::string writeBytes(const char* name, const std::string& bytes) {
  const fs::path file = scratch(name);
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

// TImage():New(nTop, nLeft, nWidth, nHeight, cResName, cBmpFile, lNoBorder
// .T., oWnd, ..., lPixel .T.).
Value makeImage(const Value& wnd, const Value& res, const Value& file) {
  return newObject("TIMAGE", {10, 10, Value(), Value(), res, file, true, wnd, Value(), Value(), false, false,
                              Value(), Value(), Value(), Value(), true});
}

xbtest::Capture shown(HWND h) {
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  return xbtest::captureClient(h);
}

bool isBitmap(const Value& handle) {
  BITMAP bm{};
  return GetObjectA(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(handle.asInt())), sizeof bm, &bm) != 0;
}

fs::path programFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

// "freeimage.dll" moved away from the program's folder while this lives.
class LibraryAway {
public:
  LibraryAway() : dll_(programFolder() / "freeimage.dll"), away_(programFolder() / "freeimage.dll.away") {
    EXPECT_TRUE(MoveFileExW(dll_.c_str(), away_.c_str(), MOVEFILE_REPLACE_EXISTING));
  }
  ~LibraryAway() { MoveFileExW(away_.c_str(), dll_.c_str(), MOVEFILE_REPLACE_EXISTING); }
  const fs::path& away() const { return away_; }

private:
  fs::path dll_, away_;
};

using ImageCtl = xbtest::FormTest;

}  // namespace

// A PNG shows its four quarters at its own size; a JPEG loaded into the same
// control takes its place; the library is held only while a picture loads.
TEST_F(ImageCtl, ShowsPngAndJpeg) {
  const std::string png = writePicture(quarters(), "imagectl_quarters.png", GUID_ContainerFormatPng);
  Value image = makeImage(form, Value(), png);
  HWND h = windowOf(image);
  ASSERT_NE(h, nullptr);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "TIMAGE");
  EXPECT_EQ(send(image, "nWidth").asInt(), 40);
  EXPECT_EQ(send(image, "nHeight").asInt(), 30);
  EXPECT_EQ(send(image, "cBmpFile").asString(), png);
  EXPECT_EQ(send(image, "nProgress").asInt(), 1);
  EXPECT_EQ(GetModuleHandleA("freeimage.dll"), nullptr);
  xbtest::Capture c = shown(h);
  EXPECT_EQ(c.at(5, 5), kRed);
  EXPECT_EQ(c.at(30, 5), kGreen);
  EXPECT_EQ(c.at(5, 20), kBlue);
  EXPECT_EQ(c.at(30, 20), kYellow);

  const std::string jpeg = writePicture(plain(kBlue), "imagectl_blue.jpg", GUID_ContainerFormatJpeg);
  const Value pngBitmap = send(image, "hBitmap");
  EXPECT_TRUE(send(image, "ReLoad", Value(), jpeg).asLogical());
  EXPECT_FALSE(isBitmap(pngBitmap));
  EXPECT_EQ(send(image, "nWidth").asInt(), 64);
  MoveWindow(h, 10, 10, 64, 48, TRUE);
  c = shown(h);
  EXPECT_GT(c.count(kBlue, RECT{0, 0, 64, 48}, 12), 64 * 48 * 9 / 10);
  EXPECT_EQ(c.count(kRed, 12), 0);

  send(image, "Progress", false);
  EXPECT_EQ(send(image, "nProgress").asInt(), 0);
  send(image, "Progress", 7);
  EXPECT_EQ(send(image, "nProgress").asInt(), 0);
  fs::remove(png);
  fs::remove(jpeg);
}

// A damaged PNG and a file of no known format give no picture: a new
// control has none, a control with a picture keeps it and shows it still.
TEST_F(ImageCtl, UnreadableFilesKeepThePicture) {
  const std::string png = writePicture(quarters(), "imagectl_keep.png", GUID_ContainerFormatPng);
  const std::string damaged = writeBytes("imagectl_damaged.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
  const std::string unknown = writeBytes("imagectl_unknown.gif", "plain text, no picture at all");

  Value empty = makeImage(form, Value(), damaged);
  EXPECT_EQ(send(empty, "hBitmap").asInt(), 0);
  EXPECT_TRUE(send(empty, "cBmpFile").isNil());
  EXPECT_EQ(send(empty, "nWidth").asInt(), 0);

  Value image = makeImage(form, Value(), png);
  HWND h = windowOf(image);
  const Value bitmap = send(image, "hBitmap");
  const xbtest::Capture before = shown(h);
  for (const std::string& file : {damaged, unknown}) {
    EXPECT_FALSE(send(image, "LoadImage", Value(), file).asLogical()) << file;
    EXPECT_FALSE(send(image, "ReLoad", Value(), file).asLogical()) << file;
    EXPECT_EQ(send(image, "hBitmap").asInt(), bitmap.asInt()) << file;
    EXPECT_EQ(send(image, "cBmpFile").asString(), png) << file;
    EXPECT_EQ(call("FILOADIMG", file).asInt(), 0) << file;
  }
  EXPECT_TRUE(isBitmap(bitmap));
  EXPECT_EQ(shown(h).differing(before, before.rect()), 0);
  EXPECT_EQ(shown(h).at(5, 5), kRed);
  for (const std::string& f : {png, damaged, unknown}) fs::remove(f);
}

// A bitmap resource loaded after a PNG frees the PNG's bitmap and shows the
// resource; Define makes a window-less holder of a PNG.
TEST_F(ImageCtl, ResourceAfterFileAndHolder) {
  const std::string png = writePicture(plain(kGreen), "imagectl_green.png", GUID_ContainerFormatPng);
  Value image = makeImage(form, Value(), png);
  const Value pngBitmap = send(image, "hBitmap");
  EXPECT_TRUE(send(image, "ReLoad", "PICT_QUAD", Value()).asLogical());
  EXPECT_FALSE(isBitmap(pngBitmap));
  EXPECT_TRUE(send(image, "cBmpFile").isNil());
  EXPECT_EQ(send(image, "cResName").asString(), "PICT_QUAD");
  MoveWindow(windowOf(image), 10, 10, 40, 30, TRUE);
  const xbtest::Capture c = shown(windowOf(image));
  EXPECT_EQ(c.at(5, 5), kRed);
  EXPECT_EQ(c.at(30, 20), kYellow);

  const Value holder = send(call("TIMAGE"), "Define", Value(), png, form);
  EXPECT_EQ(send(holder, "hWnd").asInt(), 0);
  EXPECT_EQ(send(holder, "cBmpFile").asString(), png);
  EXPECT_EQ(send(holder, "nWidth").asInt(), 64);
  EXPECT_TRUE(isBitmap(send(holder, "hBitmap")));
  send(holder, "End");
  fs::remove(png);
}

// SaveImage writes the picture as a JPEG that reads back at its size.
TEST_F(ImageCtl, SavesInAnotherFormat) {
  const std::string png = writePicture(quarters(), "imagectl_save.png", GUID_ContainerFormatPng);
  const std::string jpeg = scratch("imagectl_saved.jpg").string();
  fs::remove(jpeg);
  Value image = makeImage(form, Value(), png);
  EXPECT_TRUE(send(image, "SaveImage", jpeg, 2, 0).asLogical());
  std::ifstream in(jpeg, std::ios::binary);
  char head[3] = {};
  in.read(head, 3);
  in.close();
  EXPECT_EQ(std::string(head, 3), "\xFF\xD8\xFF");
  Value again = makeImage(form, Value(), jpeg);
  EXPECT_EQ(send(again, "nWidth").asInt(), 40);
  EXPECT_EQ(send(again, "nHeight").asInt(), 30);
  EXPECT_GT(shown(windowOf(again)).count(kYellow, RECT{22, 17, 38, 28}, 24), 100);
  // A format that does not take 24-bit pictures saves nothing.
  EXPECT_FALSE(send(image, "SaveImage", scratch("imagectl_saved.gif").string(), 25, 0).asLogical());
  EXPECT_FALSE(fs::exists(scratch("imagectl_saved.gif")));
  fs::remove(png);
  fs::remove(jpeg);
}

// Without the library beside the program a picture other than BMP gives the
// message once and no picture, even with a copy in the current folder; a
// .bmp file still reads.
TEST_F(ImageCtl, MissingLibrary) {
  const std::string png = writePicture(quarters(), "imagectl_missing.png", GUID_ContainerFormatPng);
  const std::string bmp = scratch("imagectl_logo.BMP").string();
  ASSERT_TRUE(CopyFileA((programFolder() / "freeimage.dll").string().c_str(), scratch("freeimage.dll").string().c_str(),
                        FALSE));
  {
    const Value shot = makeImage(form, Value(), png);
    EXPECT_EQ(call("DIBWRITE", bmp, call("DIBFROMBITMAP", send(shot, "hBitmap"))).asLogical(), true);
    send(shot, "End");
  }
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  SetCurrentDirectoryA(fs::temp_directory_path().string().c_str());
  {
    const LibraryAway away;
    xbtest::DialogAnswerer stop(L"Stop", IDOK);
    Value image = makeImage(form, Value(), png);
    shown(windowOf(image));
    EXPECT_EQ(send(image, "hBitmap").asInt(), 0);
    std::vector<xbtest::AnsweredDialog> said = stop.answered();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, L"Cannot load FreeImage.dll");

    EXPECT_TRUE(send(image, "ReLoad", Value(), bmp).asLogical());
    EXPECT_EQ(send(image, "nWidth").asInt(), 40);
    EXPECT_EQ(stop.answered().size(), 1u);
    EXPECT_EQ(GetModuleHandleA("freeimage.dll"), nullptr);
  }
  SetCurrentDirectoryA(current);
  for (const std::string& f : {png, bmp, scratch("freeimage.dll").string()}) fs::remove(f);
}

// The library's functions as applications call them: nothing is called
// while no library is held; held, they read a picture's format, size, depth
// and bits; FILOADIMG frees it again.
TEST_F(ImageCtl, LibraryFunctions) {
  const std::string png = writePicture(quarters(), "imagectl_functions.png", GUID_ContainerFormatPng);
  EXPECT_TRUE(call("FIGETWIDTH", 1).isNil());
  EXPECT_TRUE(call("FIGETFILETYPE", png, 0).isNil());
  call("LOADFREEIMAGE");
  EXPECT_NE(GetModuleHandleA("freeimage.dll"), nullptr);
  EXPECT_EQ(call("FIGETFILETYPE", png, 0).asInt(), 13);
  EXPECT_EQ(call("FIGETFILETYPE", scratch("imagectl_none.png").string(), 0).asInt(), -1);
  const Value dib = call("FILOAD", 13, png, 0);
  ASSERT_NE(dib.asInt(), 0);
  EXPECT_EQ(call("FIGETWIDTH", dib).asInt(), 40);
  EXPECT_EQ(call("FIGETHEIGHT", dib).asInt(), 30);
  EXPECT_FALSE(call("FIISTRANSPARENT", dib).asLogical());
  const Value dib32 = call("FICONVTO32", dib);
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(call("FIGETINFOHEADER", dib32).asInt());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->biBitCount, 32);
  EXPECT_EQ(call("FIGETINFO", dib32).asInt(), call("FIGETINFOHEADER", dib32).asInt());
  // The bottom row comes first: blue, then yellow from x = 20.
  const auto* bits = reinterpret_cast<const RGBQUAD*>(call("FIGETBITS", dib32).asInt());
  EXPECT_EQ(RGB(bits[0].rgbRed, bits[0].rgbGreen, bits[0].rgbBlue), kBlue);
  EXPECT_EQ(RGB(bits[20].rgbRed, bits[20].rgbGreen, bits[20].rgbBlue), kYellow);
  call("FISETTRANSPARENT", dib32, true);
  EXPECT_TRUE(call("FIISTRANSPARENT", dib32).asLogical());
  call("FIUNLOAD", dib32);
  call("FIUNLOAD", dib);
  EXPECT_EQ(call("FIGETWIDTH", dib).asInt(), 0);
  const Value bitmap = call("FILOADIMG", png);
  EXPECT_TRUE(isBitmap(bitmap));
  EXPECT_EQ(GetModuleHandleA("freeimage.dll"), nullptr);
  DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(bitmap.asInt())));
  fs::remove(png);
}

// A BMP file's headers for a picture of that size at 32 bits per pixel,
// with `pixels` bytes of pixel data after them.
std::string bmpClaiming(int32_t width, int32_t height, size_t pixels) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels);
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  return bytes + std::string(pixels, '\x7F');
}

// Pictures larger than the library holds (16384 pixels a side, 64 million
// in all) and damaged files are refused with its failure answer, and it
// goes on loading good ones.
TEST_F(ImageCtl, HugeAndBrokenPicturesAreRefused) {
  const std::string png = writePicture(quarters(), "imagectl_good.png", GUID_ContainerFormatPng);
  call("LOADFREEIMAGE");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"imagectl_huge.bmp", bmpClaiming(16384, 16384, 64)},
      {"imagectl_wide.bmp", bmpClaiming(40000, 1, 64)},
      {"imagectl_tall.bmp", bmpClaiming(1, -40000, 64)},
      {"imagectl_truncated.bmp", bmpClaiming(4, 4, 64).substr(0, 30)},
      {"imagectl_magic.bmp", "BN" + bmpClaiming(4, 4, 64).substr(2)},
  };
  for (const Case& c : cases) {
    const std::string file = writeBytes(c.name, c.bytes);
    EXPECT_EQ(call("FILOAD", 0, file, 0).asInt(), 0) << c.name;
    fs::remove(file);
  }
  const std::string small = writeBytes("imagectl_small.bmp", bmpClaiming(4, 4, 64));
  const Value dib = call("FILOAD", 0, small, 0);
  ASSERT_NE(dib.asInt(), 0);
  EXPECT_EQ(call("FIGETWIDTH", dib).asInt(), 4);
  call("FIUNLOAD", dib);
  const Value good = call("FILOAD", 13, png, 0);
  ASSERT_NE(good.asInt(), 0);
  EXPECT_EQ(call("FIGETWIDTH", good).asInt(), 40);
  call("FIUNLOAD", good);
  // Loading a picture through the library also lets it go again.
  const Value bitmap = call("FILOADIMG", png);
  EXPECT_TRUE(isBitmap(bitmap));
  EXPECT_EQ(GetModuleHandleA("freeimage.dll"), nullptr);
  DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(bitmap.asInt())));
  for (const std::string& f : {png, small}) fs::remove(f);
}

// The splash dialog shows a PNG at its size + 2 and closes on a click.
TEST(ImageLogo, ShowsAPng) {
  const std::string png = writePicture(quarters(), "imagectl_logo.png", GUID_ContainerFormatPng);
  const Value dlg = call("MSGLOGO", " " + png + " ", 0);
  HWND h = windowOf(dlg);
  ASSERT_NE(h, nullptr);
  XB_WAIT_UNTIL(IsWindowVisible(h));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 42);
  EXPECT_EQ(r.bottom - r.top, 32);
  const xbtest::Capture shot = xbtest::captureClient(h);
  // The frame takes its border from the window: the picture's right and
  // bottom edges are under it.
  EXPECT_EQ(shot.count(kRed, RECT{0, 0, 20, 15}), 20 * 15);
  EXPECT_EQ(shot.count(kYellow), (std::min(shot.width(), 40) - 20) * (std::min(shot.height(), 30) - 15));
  xbtest::post::click(h, POINT{10, 10});
  XB_WAIT_UNTIL(!IsWindow(h));
  fs::remove(png);
}
