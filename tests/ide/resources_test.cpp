// The environment's resources, loaded back from the test program that links
// them: every image at its size and not blank, the manifest, and the
// templates of the environment's dialogs.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ambrel_images.h"

using ambrel_images::Kind;

namespace {

// How many pixels of each colour a bitmap has, read as 32-bit pixels.
std::map<COLORREF, int> coloursOf(HBITMAP bmp, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::string bits(static_cast<size_t>(width) * height * 4, '\0');
  HDC dc = GetDC(nullptr);
  const int rows = GetDIBits(dc, bmp, 0, height, bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(rows, height);
  std::map<COLORREF, int> colours;
  for (size_t i = 0; i + 3 < bits.size(); i += 4)
    ++colours[RGB(static_cast<BYTE>(bits[i + 2]), static_cast<BYTE>(bits[i + 1]), static_cast<BYTE>(bits[i]))];
  return colours;
}

// Not blank: a twentieth of the pixels at least differ from the commonest
// colour (the clear background of a glyph).
void expectDrawn(const std::map<COLORREF, int>& colours, int width, int height) {
  int most = 0;
  for (const auto& [colour, count] : colours) most = std::max(most, count);
  EXPECT_GE(colours.size(), 2u);
  EXPECT_GE((width * height - most) * 20, width * height) << "commonest colour on " << most << " pixels";
}

SIZE sizeOf(HBITMAP bmp) {
  BITMAP b{};
  GetObjectA(bmp, sizeof b, &b);
  return {b.bmWidth, b.bmHeight};
}

}  // namespace

TEST(EnvironmentResources, EveryImageLoadsAtItsSizeAndShowsSomething) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  for (const ambrel_images::Image& image : ambrel_images::kImages) {
    SCOPED_TRACE(image.name);
    if (image.kind == Kind::Bitmap) {
      HBITMAP bmp = LoadBitmapA(self, image.name);
      ASSERT_TRUE(bmp);
      const SIZE size = sizeOf(bmp);
      EXPECT_EQ(size.cx, image.width);
      EXPECT_EQ(size.cy, image.height);
      expectDrawn(coloursOf(bmp, size.cx, size.cy), size.cx, size.cy);
      DeleteObject(bmp);
      continue;
    }
    const UINT type = image.kind == Kind::Icon ? IMAGE_ICON : IMAGE_CURSOR;
    HANDLE handle = LoadImageA(self, image.name, type, 32, 32, 0);
    ASSERT_TRUE(handle);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(handle), &info));
    ASSERT_TRUE(info.hbmColor);
    const SIZE size = sizeOf(info.hbmColor);
    EXPECT_EQ(size.cx, image.width);
    EXPECT_EQ(size.cy, image.height);
    expectDrawn(coloursOf(info.hbmColor, size.cx, size.cy), size.cx, size.cy);
    // Part of the image is clear and part is not.
    EXPECT_EQ(coloursOf(info.hbmMask, size.cx, size.cy).size(), 2u);
    EXPECT_EQ(info.fIcon, image.kind == Kind::Icon);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (type == IMAGE_ICON)
      DestroyIcon(static_cast<HICON>(handle));
    else
      DestroyCursor(static_cast<HCURSOR>(handle));
  }
}

// The names the environment's windows and menus load by hand, in the table.
TEST(EnvironmentResources, TheTableHoldsTheNamesTheWindowsLoad) {
  const struct {
    const char* name;
    Kind kind;
  } named[] = {{"Torvane", Kind::Icon}, {"Project", Kind::Icon},    {"HAND", Kind::Cursor},
               {"QX", Kind::Bitmap},    {"Tools", Kind::Bitmap},    {"arrow", Kind::Bitmap},
               {"form", Kind::Bitmap},  {"explorer", Kind::Bitmap}, {"PutDbf", Kind::Cursor}};
  for (const auto& n : named) {
    bool found = false;
    for (const ambrel_images::Image& image : ambrel_images::kImages)
      found = found || (lstrcmpiA(image.name, n.name) == 0 && image.kind == n.kind);
    EXPECT_TRUE(found) << n.name;
  }
}

TEST(EnvironmentResources, ManifestAndDialogTemplates) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  HRSRC manifest = FindResourceA(self, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_TRUE(manifest);
  const char* text = static_cast<const char*>(LockResource(LoadResource(self, manifest)));
  const std::string xml(text, SizeofResource(self, manifest));
  EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_TRUE(FindResourceA(self, "Tools", MAKEINTRESOURCEA(5)));
}
