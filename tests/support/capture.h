// Captures of a window's client area, read in-process, for checks of what a
// window shows: pixels of a colour in a region, differences between two
// captures, and PNG files to look at.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace xbtest {

// How a capture reads the window.
//   WindowDC:    BitBlt from the window's DC after UpdateWindow: the pixels
//                the window has painted.  Works under Wine, also for windows
//                that paint only in WM_PAINT.
//   PrintWindow: the window draws itself into the bitmap (WM_PRINT and
//                WM_PRINTCLIENT); under Wine only windows and controls that
//                handle WM_PRINTCLIENT draw anything this way.
enum class CaptureBy { WindowDC, PrintWindow };

class Capture {
 public:
  Capture(int width, int height, std::vector<COLORREF> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  RECT rect() const { return {0, 0, width_, height_}; }
  COLORREF at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Pixels in `area` (clipped to the capture) whose every channel is within
  // `tolerance` of `colour`.
  int count(COLORREF colour, const RECT& area, int tolerance = 0) const;
  int count(COLORREF colour, int tolerance = 0) const { return count(colour, rect(), tolerance); }
  // Smallest rectangle holding every pixel of `colour` (within tolerance);
  // empty when there is none.
  RECT bounds(COLORREF colour, int tolerance = 0) const;
  // Pixels in `area` that differ between this capture and `other`; pixels
  // outside either capture count as different.
  int differing(const Capture& other, const RECT& area) const;

  // Writes the capture as a PNG file; false on failure.
  bool savePng(const std::filesystem::path& file) const;
  // Writes it in the format of an imaging-component container
  // (GUID_ContainerFormatJpeg, ...) at 24 bits per pixel.
  bool save(const std::filesystem::path& file, const GUID& container) const;
  // Writes NAME.png into the test's artifact folder (XB_ARTIFACTS, set by
  // CTest to <build>/artifacts/<test>) and returns its path; empty on failure.
  std::filesystem::path saveArtifact(std::string_view name) const;

 private:
  int width_, height_;
  std::vector<COLORREF> pixels_;  // top-down rows, COLORREF order (0x00BBGGRR)
};

// Captures hwnd's client area.
Capture captureClient(HWND hwnd, CaptureBy by = CaptureBy::WindowDC);

}  // namespace xbtest
