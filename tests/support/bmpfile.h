// Pictures that tests write as .bmp files: a width by height picture of 24
// bits whose pixel (x, y) from the top left is colour(x, y), or of 8 bits
// with a colour table of up to 256 entries and an index per pixel.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace xbtest {

// The file: its header, the info header, the colour table, the rows.
inline void writeBmp(const std::string& file, const BITMAPINFOHEADER& info, const std::vector<RGBQUAD>& colours,
                     const std::vector<uint8_t>& rows) {
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + sizeof info + colours.size() * sizeof(RGBQUAD));
  fh.bfSize = static_cast<DWORD>(fh.bfOffBits + rows.size());
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return;
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&info, sizeof info, 1, f);
  if (!colours.empty()) std::fwrite(colours.data(), sizeof(RGBQUAD), colours.size(), f);
  std::fwrite(rows.data(), 1, rows.size(), f);
  std::fclose(f);
}

inline BITMAPINFOHEADER bmpInfo(int width, int height, int bits, int colours = 0) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bits);
  info.biClrUsed = static_cast<DWORD>(colours);
  return info;
}

inline void writeBmp24(const std::string& file, int width, int height,
                       const std::function<COLORREF(int x, int y)>& colour) {
  const int row = (width * 3 + 3) & ~3;
  std::vector<uint8_t> rows(static_cast<size_t>(row) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rows[static_cast<size_t>(height - 1 - y) * row + x * 3];
      const COLORREF c = colour(x, y);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  writeBmp(file, bmpInfo(width, height, 24), {}, rows);
}

inline void writeBmp8(const std::string& file, int width, int height, const std::vector<RGBQUAD>& colours,
                      const std::function<uint8_t(int x, int y)>& index) {
  const int row = (width + 3) & ~3;
  std::vector<uint8_t> rows(static_cast<size_t>(row) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<size_t>(height - 1 - y) * row + x] = index(x, y);
  writeBmp(file, bmpInfo(width, height, 8, static_cast<int>(colours.size())), colours, rows);
}

}  // namespace xbtest
