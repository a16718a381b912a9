// Metafiles: a page file recorded over a reference DC keeps the page frame
// and the document name, a failed recording says so, placeable files are
// read with their bounding box (and refused when cut short), and the
// conversions both ways play. The page control under Wine: a recorded page
// fitted into the control, zoomed by its factors and scrolled by its
// origin (checked on screen), its shadow on the parent, and a page file
// that vanished while shown.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/metafile.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/valuetext.h"
#include "tests/classes/text_controls.h"
#include "tests/support/capture.h"
#include "tests/support/dialogs.h"
#include "tests/support/live.h"
#include "tests/support/pump.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;
namespace fs = std::filesystem;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

Value handle(const void* h) { return Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(h))); }
template <class H>
H handleIn(const Value& v) {
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

std::string scratch(const char* name) { return (fs::temp_directory_path() / name).string(); }

// The screen as the reference device of a recording.
struct ScreenDC {
  HDC dc = GetDC(nullptr);
  ~ScreenDC() { ReleaseDC(nullptr, dc); }
};

// Records a page over the screen: red in the top-left quarter, blue in the
// bottom-right quarter, white elsewhere.
void recordQuarters(const std::string& file) {
  ScreenDC screen;
  const int w = GetDeviceCaps(screen.dc, HORZRES), h = GetDeviceCaps(screen.dc, VERTRES);
  Value dc = fn::CREATEENHMETAFILE(handle(screen.dc), file, "Quarters");
  ASSERT_GT(dc.asInt(), 0);
  HDC rec = handleIn<HDC>(dc);
  auto fill = [&](RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(rec, &r, b);
    DeleteObject(b);
  };
  fill({0, 0, w, h}, kWhite);
  fill({0, 0, w / 2, h / 2}, kRed);
  fill({w / 2, h / 2, w, h}, kBlue);
  EXPECT_TRUE(fn::DELETEENHMETAFILE(fn::CLOSEENHMETAFILE(dc), "Quarters").asLogical());
}

// A placeable Windows metafile of one rectangle, with the bounding box
// (1, 2) - (300, 400) at 1440 units per inch; `cut` bytes dropped from the
// end.
void writePlaceable(const std::string& file, size_t cut = 0) {
  HDC rec = CreateMetaFileA(nullptr);
  Rectangle(rec, 10, 10, 200, 300);
  HMETAFILE mf = CloseMetaFile(rec);
  std::vector<char> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteMetaFile(mf);
  const short head[11] = {static_cast<short>(0xCDD7), static_cast<short>(0x9AC6), 0, 1, 2, 300, 400, 1440, 0, 0, 0};
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head), sizeof head);
  out.write(bits.data(), static_cast<std::streamsize>(bits.size() - cut));
}

}  // namespace

TEST(Metafiles, PageFileKeepsTheFrameAndTheDocumentName) {
  const std::string file = scratch("xb_page.emf");
  recordQuarters(file);
  ASSERT_TRUE(fs::exists(file));  // freeing the handle leaves the file
  Value emf = fn::GETENHMETAFILE(file);
  ASSERT_GT(emf.asInt(), 0);
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(handleIn<HENHMETAFILE>(emf), sizeof header, &header);
  ScreenDC screen;
  EXPECT_EQ(header.rclFrame.left, 0);
  EXPECT_EQ(header.rclFrame.right, GetDeviceCaps(screen.dc, HORZSIZE) * 100);
  EXPECT_EQ(header.rclFrame.bottom, GetDeviceCaps(screen.dc, VERTSIZE) * 100);
  std::wstring description(GetEnhMetaFileDescriptionW(handleIn<HENHMETAFILE>(emf), 0, nullptr), L'\0');
  GetEnhMetaFileDescriptionW(handleIn<HENHMETAFILE>(emf), static_cast<UINT>(description.size()), description.data());
  EXPECT_EQ(description.substr(0, 8), L"Quarters");

  // Played over a whole page of a memory DC, stretched by the extras.
  HDC mem = CreateCompatibleDC(screen.dc);
  HBITMAP bmp = CreateCompatibleBitmap(screen.dc, 8, 8);
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_TRUE(fn::PLAYENHMETAFILE(handle(mem), emf, Value(), true, 10, 0).asLogical());
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  EXPECT_TRUE(fn::DELETEENHMETAFILE(emf, "x").asLogical());
  DeleteFileA(file.c_str());
}

TEST(Metafiles, FailedRecordingSaysSoUnderTheFileName) {
  const std::string file = scratch("no_such_folder\\page.emf");
  xbtest::DialogAnswerer answer(std::wstring(file.begin(), file.end()), IDOK);
  ScreenDC screen;
  EXPECT_TRUE(fn::CREATEENHMETAFILE(handle(screen.dc), file, "Doc").isNil());
  ASSERT_EQ(answer.answered().size(), 1u);
  EXPECT_EQ(answer.answered()[0].text.rfind(L"Error (", 0), 0u);
  EXPECT_NE(answer.answered()[0].text.find(L") creating enhanced metafile"), std::wstring::npos);
}

TEST(Metafiles, PlaceableFileIsReadWithItsBoundingBox) {
  const std::string file = scratch("xb_placeable.wmf");
  writePlaceable(file);
  Value info = Value::array({0, 0, 0, 0, 0});
  Value mf = fn::GETPMETAFILE(file, info);
  ASSERT_GT(mf.asInt(), 0);
  EXPECT_EQ(valueText(info), "{2, 1, 400, 300, 1440}");

  ScreenDC screen;
  Value emf = fn::WMF2EMF(mf, handle(screen.dc));
  ASSERT_GT(emf.asInt(), 0);
  Value back = fn::EMF2WMF(emf, handle(screen.dc));
  EXPECT_GT(back.asInt(), 0);
  EXPECT_TRUE(call("PLAYMETAFILE", handle(screen.dc), back).asLogical());
  EXPECT_TRUE(call("DELETEMETAFILE", back).asLogical());
  EXPECT_TRUE(call("DELETEMETAFILE", mf).asLogical());
  DeleteEnhMetaFile(handleIn<HENHMETAFILE>(emf));

  // An empty metafile converts to nothing.
  EXPECT_EQ(fn::WMF2EMF(0, handle(screen.dc)).asInt(), 0);

  // Cut short, missing: -1, and the box is left alone.
  writePlaceable(file, 4);
  Value untouched = Value::array({0, 0, 0, 0, 0});
  EXPECT_EQ(fn::GETPMETAFILE(file, untouched).asInt(), -1);
  EXPECT_EQ(valueText(untouched), "{0, 0, 0, 0, 0}");
  DeleteFileA(file.c_str());
  EXPECT_EQ(fn::GETPMETAFILE(file).asInt(), -1);
}

namespace {

class MetaPages : public xbtest::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    file = scratch("xb_shown.emf");
    recordQuarters(file);
  }
  void TearDown() override {
    FormTest::TearDown();
    DeleteFileA(file.c_str());
  }
  // TMetaFile():New(nTop, nLeft, nWidth, nHeight, cFile, oWnd, nClrFore,
  //                 nClrBack, nPageWidth, nPageHeight)
  Value page(const Value& cFile) {
    return newObject("TMETAFILE", {20, 20, 160, 200, cFile, form, 0, static_cast<int64_t>(kWhite), 2000, 3000});
  }
  xbtest::Capture shown(const Value& meta) {
    HWND h = windowOf(meta);
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    return xbtest::captureClient(h);
  }
  std::string file;
};

}  // namespace

TEST_F(MetaPages, PageIsFittedZoomedAndScrolled) {
  Value meta = page(file);
  const xbtest::Capture fitted = shown(meta);
  const int w = fitted.width(), h = fitted.height();
  const RECT red = fitted.bounds(kRed, 8);
  EXPECT_LE(std::abs(red.left), 1);
  EXPECT_LE(std::abs(red.top), 1);
  EXPECT_NEAR(red.right, w / 2, 2);
  EXPECT_NEAR(red.bottom, h / 2, 2);
  const RECT blue = fitted.bounds(kBlue, 8);
  EXPECT_NEAR(blue.left, w / 2, 2);
  EXPECT_NEAR(blue.bottom, h, 2);

  // Factors 2 and 4: twice the size both ways from the top-left corner,
  // so the red quarter fills the control.
  send(meta, "SetZoomFactor", 2, 4);
  send(meta, "ZoomIn");
  EXPECT_EQ(send(meta, "nWidth").asInt(), 1000);
  EXPECT_EQ(send(meta, "nHeight").asInt(), 750);
  const xbtest::Capture zoomed = shown(meta);
  EXPECT_GT(zoomed.count(kRed, 8), w * h * 95 / 100);

  // The origin at the far end of both scales shows the blue quarter.
  send(meta, "SetOrg", 10, 10);
  EXPECT_GT(shown(meta).count(kBlue, 8), w * h * 90 / 100);

  // Horizontal factor 1: the horizontal origin has no effect.
  send(meta, "SetZoomFactor", 1, 2);
  send(meta, "SetOrg", 10, 0);
  const xbtest::Capture sideways = shown(meta);
  EXPECT_EQ(sideways.differing(fitted, fitted.rect()), 0);

  send(meta, "ZoomOut");
  EXPECT_EQ(send(meta, "nWidth").asInt(), 2000);
  EXPECT_EQ(send(meta, "nHeight").asInt(), 3000);
  EXPECT_EQ(send(meta, "nXZoom").asInt(), 1);
  EXPECT_EQ(send(meta, "nYZoom").asInt(), 2);
  EXPECT_EQ(send(meta, "nXorig").asInt(), 0);
}

TEST_F(MetaPages, ShadowFallsOnTheParent) {
  Value meta = page(file);
  shown(meta);
  const xbtest::Capture parent = xbtest::captureClient(windowOf(form));
  RECT r{};
  GetWindowRect(windowOf(meta), &r);
  MapWindowPoints(nullptr, windowOf(form), reinterpret_cast<POINT*>(&r), 2);
  // Outside the control: below it from left + 5, right of it from top + 5.
  EXPECT_GT(parent.count(RGB(0, 0, 0), RECT{r.left + 8, r.bottom, r.right, r.bottom + 2}), (r.right - r.left - 8));
  EXPECT_GT(parent.count(RGB(0, 0, 0), RECT{r.right, r.top + 8, r.right + 2, r.bottom}), (r.bottom - r.top - 8));
  EXPECT_EQ(parent.count(RGB(0, 0, 0), RECT{r.left, r.bottom, r.left + 2, r.bottom + 2}), 0);
}

TEST_F(MetaPages, MissingAndVanishedPages) {
  xbtest::DialogAnswerer answer(L"Attention", IDCANCEL);
  Value meta = page(file);
  shown(meta);

  // A name that does not exist: no page, no message.
  send(meta, "SetFile", scratch("xb_never.emf"));
  EXPECT_EQ(send(meta, "cCaption").asString(), "");
  EXPECT_EQ(shown(meta).count(kRed, 8), 0);
  EXPECT_TRUE(answer.answered().empty());

  // The file erased after SetFile: the next paint says so, once.
  send(meta, "SetFile", file);
  EXPECT_EQ(send(meta, "cCaption").asString(), file);
  DeleteFileA(file.c_str());
  shown(meta);
  xbtest::pumpFor(std::chrono::milliseconds(100));
  shown(meta);
  EXPECT_EQ(answer.answered().size(), 1u);
  EXPECT_EQ(send(meta, "cCaption").asString(), "");
}

TEST_F(MetaPages, EndingFreesThePageAndThePen) {
  const int64_t before = xbtest::liveObjects();
  Value meta = page(file);
  shown(meta);
  EXPECT_GT(send(meta, "hMeta").asInt(), 0);
  send(meta, "End");
  EXPECT_EQ(send(meta, "hMeta").asInt(), 0);
  meta = Value();
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(HBObject::liveCount(), before);
}
