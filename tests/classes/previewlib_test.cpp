// The preview's resource library as the programs find it beside them: its
// file is named for the build's bitness, and it holds every bitmap, string,
// dialog (with the control ids the preview and the report run address),
// the icon and the cursor that they load from it; the bar bitmaps of the
// themed image list keep their mask colours in the corner.
#include <windows.h>

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "native/libraries.h"
#include "source/classes/printres.h"

namespace {

struct Library {
  HMODULE module = LoadLibraryExA(xb::native::besideProgram(xb::kPreviewLibrary).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ~Library() {
    if (module) FreeLibrary(module);
  }
};

}  // namespace

TEST(PreviewLibrary, NamedForTheBitness) {
  EXPECT_STREQ(xb::kPreviewLibrary, sizeof(void*) == 8 ? "Lumen64.dll" : "lumen32.dll");
  Library lib;
  ASSERT_NE(lib.module, nullptr) << xb::native::besideProgram(xb::kPreviewLibrary);
}

TEST(PreviewLibrary, HoldsEveryResourceThePreviewLoads) {
  Library lib;
  ASSERT_NE(lib.module, nullptr);
  for (const char* base : {"Top", "Previous", "Next", "Bottom", "Zoom", "UnZoom", "Two_Pages", "One_Page", "Printer",
                           "Exit"}) {
    for (const std::string& name : {std::string(base), std::string(base) + "2"}) {
      HBITMAP bmp = LoadBitmapA(lib.module, name.c_str());
      EXPECT_NE(bmp, nullptr) << name;
      if (bmp) DeleteObject(bmp);
    }
  }
  for (int id : {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32}) {
    char text[256] = {};
    EXPECT_GT(LoadStringA(lib.module, id, text, sizeof text), 0) << "string " << id;
  }
  EXPECT_NE(FindResourceA(lib.module, "Print", RT_GROUP_ICON), nullptr);
  EXPECT_NE(FindResourceA(lib.module, "Lupa", RT_GROUP_CURSOR), nullptr);
}

TEST(PreviewLibrary, DialogsCarryTheirControls) {
  // Loaded as a module (not as data) for CreateDialog.
  HMODULE module = LoadLibraryA(xb::native::besideProgram(xb::kPreviewLibrary).c_str());
  ASSERT_NE(module, nullptr);
  struct Case {
    const char* dialog;
    std::initializer_list<int> ids;
  } cases[] = {{"PRINT", {101, 102, 103, 104, 105, 106, 107}}, {"PRINT_PROC", {2, 101}}, {"PREVIEW_PROC", {2, 101}}};
  for (const Case& c : cases) {
    HWND dlg = CreateDialogParamA(module, c.dialog, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    ASSERT_NE(dlg, nullptr) << c.dialog;
    for (int id : c.ids) EXPECT_NE(GetDlgItem(dlg, id), nullptr) << c.dialog << " " << id;
    DestroyWindow(dlg);
  }
  EXPECT_NE(LoadCursorA(module, "Lupa"), nullptr);
  EXPECT_NE(LoadIconA(module, "Print"), nullptr);
  FreeLibrary(module);
}

TEST(PreviewLibrary, ThemedBarBitmapsKeepTheirMaskColours) {
  Library lib;
  ASSERT_NE(lib.module, nullptr);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  for (const char* name : {"top2", "zoom2", "printer2", "exit2"}) {
    HBITMAP bmp = LoadBitmapA(lib.module, name);
    ASSERT_NE(bmp, nullptr) << name;
    HGDIOBJ old = SelectObject(mem, bmp);
    const COLORREF mask = std::string(name) == "printer2" ? RGB(255, 0, 255) : RGB(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(GetPixel(mem, 0, 15), mask) << name;
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}
