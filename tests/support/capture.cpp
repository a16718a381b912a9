/*
 * Holds a window's client-area pixels as top-down COLORREF rows and answers questions about them:
 * how many pixels lie near a colour in a region, the box around a colour, and how many pixels
 * differ from another capture. It also writes the pixels to image files through the Windows
 * Imaging Component. captureClient builds a Capture by drawing the client area into a 32-bit
 * top-down DIB section, either by copying what the window painted or by letting the window print
 * itself, and then reorders each pixel's bytes into COLORREF order.
 */
#include "tests/support/capture.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdlib>

namespace xbtest {

namespace {

// Each channel is compared on its own, so with tolerance 2, RGB(102,98,101) matches
// RGB(100,100,100) but RGB(103,100,100) does not.
bool similar(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Keeps count inside the pixels: {-5,-5,10,10} on a 4x4 capture becomes {0,0,4,4}, and an area
// wholly outside ends with right <= left, so the loops run zero times.
RECT clipped(const RECT& area, int width, int height) {
  return {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
          std::min<LONG>(area.right, width), std::min<LONG>(area.bottom, height)};
}

// Releases a COM interface at scope exit.
template <class T>
struct ComPtr {
  T* p = nullptr;
  // Releases once when the holder leaves scope, so whatever step of save fails, everything created
  // before it is still freed.
  ~ComPtr() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

}  // namespace

Capture::Capture(int width, int height, std::vector<COLORREF> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

int Capture::count(COLORREF colour, const RECT& area, int tolerance) const {
  const RECT r = clipped(area, width_, height_);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (similar(at(x, y), colour, tolerance)) ++n;
  return n;
}

RECT Capture::bounds(COLORREF colour, int tolerance) const {
  // Starts inverted (left at width, right at 0) so the first match sets all four edges; right and
  // bottom end one past the last match: matches only at (3,2) and (5,4) give {3,2,6,5}.
  RECT b{width_, height_, 0, 0};
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (similar(at(x, y), colour, tolerance)) {
        b.left = std::min<LONG>(b.left, x);
        b.top = std::min<LONG>(b.top, y);
        b.right = std::max<LONG>(b.right, x + 1);
        b.bottom = std::max<LONG>(b.bottom, y + 1);
      }
  // No pixel matched and the box stayed inverted.
  if (b.right <= b.left) return RECT{};
  return b;
}

// Unlike count, the area is not clipped: comparing a 4x4 capture with a 5x4 one over {0,0,5,4}
// counts the extra column's 4 pixels as different.
int Capture::differing(const Capture& other, const RECT& area) const {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const bool inThis = x >= 0 && y >= 0 && x < width_ && y < height_;
      const bool inOther = x >= 0 && y >= 0 && x < other.width_ && y < other.height_;
      if (!inThis || !inOther || at(x, y) != other.at(x, y)) ++n;
    }
  return n;
}

bool Capture::savePng(const std::filesystem::path& file) const { return save(file, GUID_ContainerFormatPng); }

bool Capture::save(const std::filesystem::path& file, const GUID& container) const {
  // The chain below runs whether or not this succeeds, and only a successful init is undone at the
  // end.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool ok = false;
  {
    // The encoder takes rows of blue, green, red bytes.
    std::vector<BYTE> rows(static_cast<size_t>(width_) * height_ * 3);
    // pixels_ holds width*height entries, so rows gets exactly three bytes per pixel with no row
    // padding, matching the stride width*3 passed to WritePixels.
    for (size_t i = 0; i < pixels_.size(); ++i) {
      rows[i * 3] = GetBValue(pixels_[i]);
      rows[i * 3 + 1] = GetGValue(pixels_[i]);
      rows[i * 3 + 2] = GetRValue(pixels_[i]);
    }
    // Declared in the inner block so every interface is released before CoUninitialize runs.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    // SetPixelFormat may change format to one the encoder prefers; the IsEqualGUID check below
    // then fails the save instead of writing bytes laid out differently.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // && stops at the first failing step, so ok is true only when both commits went through.
    ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))) &&
         SUCCEEDED(factory->CreateStream(stream.out())) &&
         SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(container, nullptr, encoder.out())) &&
         SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.out(), options.out())) &&
         SUCCEEDED(frame->Initialize(options.p)) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(width_), static_cast<UINT>(height_))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
         SUCCEEDED(frame->WritePixels(static_cast<UINT>(height_), static_cast<UINT>(width_) * 3,
                                      static_cast<UINT>(rows.size()), rows.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return ok;
}

std::filesystem::path Capture::saveArtifact(std::string_view name) const {
  // Without XB_ARTIFACTS, or with it empty, files go to "artifacts" under the current folder.
  const char* dir = std::getenv("XB_ARTIFACTS");
  std::filesystem::path file = std::filesystem::path(dir && *dir ? dir : "artifacts") /
                               (std::string(name) + ".png");
  std::error_code ec;
  // Errors are ignored here; a folder that cannot be made shows up as a failed savePng and an
  // empty path.
  std::filesystem::create_directories(file.parent_path(), ec);
  return savePng(file) ? file : std::filesystem::path{};
}

Capture captureClient(HWND hwnd, CaptureBy by) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const int width = client.right, height = client.bottom;
  std::vector<COLORREF> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0));
  // A zero or negative client size gives a 0x0 capture before any GDI object is made.
  if (pixels.empty()) return Capture(0, 0, {});

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Matches Capture's row order, so DIB pixel i maps straight to pixels[i].
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  // At 32 bits every row is already DWORD aligned, so src below holds exactly one DWORD per pixel
  // with no padding between rows.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);

  if (by == CaptureBy::PrintWindow) {
    PrintWindow(hwnd, mem, PW_CLIENTONLY);
  } else {
    // Handles pending WM_PAINT first so the copy sees current pixels.
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    BitBlt(mem, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, dc);
  }
  // Makes GDI finish drawing into the DIB before its bits are read directly.
  GdiFlush();

  // DIB pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
  const auto* src = static_cast<const DWORD*>(bits);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const DWORD p = src[i];
    // e.g. DIB 0x00112233 (R 0x11, G 0x22, B 0x33) becomes COLORREF 0x00332211.
    pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

  // The bitmap is deselected before it is deleted.
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return Capture(width, height, std::move(pixels));
}

}  // namespace xbtest
