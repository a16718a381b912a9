// Sample .bmp images for the bitmap tests: a builder of file images, the
// two samples that resources/test_bitmaps.rc also holds, temporary files,
// and the pixels of a bitmap read back.
#pragma once
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "native/native.h"
#include "runtime/value.h"

namespace bmptest {

using Rows = std::vector<std::vector<uint32_t>>;  // top row first

constexpr COLORREF kMagenta = RGB(255, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
                   kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0),
                   kDark = RGB(30, 30, 30), kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255),
                   kGrey = RGB(128, 128, 128);

inline void put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A .bmp file image: a 40-byte header, `table` (COLORREFs) as the colour
// table, and the pixels (COLORREFs at 24 and 32 bits, indices below),
// rows bottom-up and padded to 4 bytes, as the file format has them.
inline std::string bmpFile(int width, int height, int bits, const std::vector<COLORREF>& table,
                           uint32_t coloursUsed, const Rows& rows) {
  std::string pixels;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    std::string line;
    uint32_t acc = 0;
    int filled = 0;
    for (uint32_t p : *row) {
      if (bits >= 24) {
        line += static_cast<char>(GetBValue(p));
        line += static_cast<char>(GetGValue(p));
        line += static_cast<char>(GetRValue(p));
        if (bits == 32) line += '\0';
        continue;
      }
      acc = acc << bits | p;
      if ((filled += bits) == 8) {
        line += static_cast<char>(acc);
        acc = 0;
        filled = 0;
      }
    }
    if (filled) line += static_cast<char>(acc << (8 - filled));
    while (line.size() % 4) line += '\0';
    pixels += line;
  }
  std::string info;
  put(info, 40, 4);
  put(info, static_cast<uint32_t>(width), 4);
  put(info, static_cast<uint32_t>(height), 4);
  put(info, 1, 2);
  put(info, static_cast<uint32_t>(bits), 2);
  put(info, 0, 4);  // BI_RGB
  put(info, 0, 4);
  put(info, 0, 8);
  put(info, coloursUsed, 4);
  put(info, 0, 4);
  for (COLORREF c : table) put(info, GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16, 4);
  std::string file = "BM";
  put(file, static_cast<uint32_t>(14 + info.size() + pixels.size()), 4);
  put(file, 0, 4);
  put(file, static_cast<uint32_t>(14 + info.size()), 4);
  return file + info + pixels;
}

// The 24-bit sample: 4 x 3, magenta in the top-left corner.
inline const std::vector<std::vector<COLORREF>> kRgbColours = {
    {kMagenta, kRed, kGreen, kBlue}, {kMagenta, kWhite, kBlack, kDark}, {kYellow, kCyan, kMagenta, kGrey}};

inline std::string rgbSample() {
  Rows rows;
  for (const auto& r : kRgbColours) rows.emplace_back(r.begin(), r.end());
  return bmpFile(4, 3, 24, {}, 0, rows);
}

// The 8-bit sample: 4 x 2 with a full 256-colour table.
inline COLORREF pal8Colour(unsigned i) { return RGB(i, 255 - i, (i * 7) & 0xFF); }
inline const Rows kPal8Indices = {{0, 1, 100, 255}, {7, 8, 9, 200}};

inline std::vector<COLORREF> pal8Table(unsigned n = 256) {
  std::vector<COLORREF> t;
  for (unsigned i = 0; i < n; ++i) t.push_back(pal8Colour(i));
  return t;
}

inline std::string pal8Sample() { return bmpFile(4, 2, 8, pal8Table(), 0, kPal8Indices); }

// A folder of its own under the temporary folder, for the files of a test.
inline std::string tempFolder() {
  static const std::string folder = [] {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string f = std::string(base) + "xb_bmp_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(f.c_str(), nullptr);
    return f + "\\";
  }();
  return folder;
}

inline std::string writeTemp(const std::string& name, const std::string& bytes) {
  const std::string path = tempFolder() + name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class H>
H handleOf(const xb::Value& v) {
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

// The pixels of a bitmap, top row first, as COLORREFs.
inline std::vector<std::vector<COLORREF>> pixelsOf(HBITMAP bmp) {
  BITMAP bm{};
  GetObjectA(bmp, sizeof bm, &bm);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = bm.bmWidth;
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> raw(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bmp, 0, static_cast<UINT>(bm.bmHeight), raw.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  std::vector<std::vector<COLORREF>> rows(static_cast<size_t>(bm.bmHeight));
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) {
      const DWORD p = raw[static_cast<size_t>(y) * bm.bmWidth + x];
      rows[y].push_back(RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
    }
  return rows;
}

inline std::vector<std::vector<COLORREF>> pal8Colours() {
  std::vector<std::vector<COLORREF>> rows;
  for (const auto& r : kPal8Indices) {
    rows.emplace_back();
    for (uint32_t i : r) rows.back().push_back(pal8Colour(i));
  }
  return rows;
}

}  // namespace bmptest
