// Reading .bmp files into device bitmaps and packed DIBs, and the functions
// over DIB blocks: palette, drawing, writing back, and DIBs of bitmaps.
#include "native/dib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "native/globalmem.h"
#include "native/memdc.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p) { return static_cast<uint32_t>(read16(p)) | static_cast<uint32_t>(read16(p + 2)) << 16; }

void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

// A file handle closed at the end.
class File {
public:
  File(const char* name, DWORD access, DWORD creation)
      : h_(CreateFileA(name, access, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~File() {
    if (ok()) CloseHandle(h_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  void close() {
    if (ok()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

  bool read(void* to, size_t n) {
    auto* p = static_cast<uint8_t*>(to);
    while (n > 0) {
      DWORD got = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
      if (!ReadFile(h_, p, want, &got, nullptr) || got == 0) return false;
      p += got;
      n -= got;
    }
    return true;
  }
  bool write(const void* from, size_t n) {
    auto* p = static_cast<const uint8_t*>(from);
    while (n > 0) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
      if (!WriteFile(h_, p, want, &put, nullptr) || put == 0) return false;
      p += put;
      n -= put;
    }
    return true;
  }

private:
  HANDLE h_;
};

// Reads a file's 14-byte header into `header` and the rest into a new
// movable block; 0 when the file cannot be opened or read, or holds nothing
// after the header.
HGLOBAL readAfterFileHeader(const char* name, uint8_t (&header)[kFileHeaderSize]) {
  if (!name) return nullptr;
  File file(name, GENERIC_READ, OPEN_EXISTING);
  LARGE_INTEGER size{};
  if (!file.ok() || !GetFileSizeEx(file.get(), &size)) return nullptr;
  if (size.QuadPart <= static_cast<LONGLONG>(kFileHeaderSize) || size.QuadPart > 0xFFFFFFFFLL) return nullptr;
  const size_t rest = static_cast<size_t>(size.QuadPart) - kFileHeaderSize;
  HGLOBAL block = GlobalAllocBlock(GMEM_MOVEABLE, rest);
  if (!block) return nullptr;
  bool ok = file.read(header, kFileHeaderSize);
  if (ok) {
    void* data = GlobalLock(block);
    ok = data && file.read(data, rest);
    if (data) GlobalUnlock(block);
  }
  if (ok) return block;
  GlobalFreeBlock(block);
  return nullptr;
}

// The folder part of a file name, "." when it has none.
std::string folderOf(const std::string& name) {
  const size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos) return ".";
  return cut == 0 ? name.substr(0, 1) : name.substr(0, cut);
}

HBITMAP bitmapFromDib(HDC dc, const uint8_t* dib, size_t size, size_t bitsAt) {
  DibLayout layout;
  if (!DibLayoutOf(dib, size, layout) || !DibBitsFit(layout, bitsAt, size)) return nullptr;
  const DCOrScreen target(dc);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
  HBITMAP bmp = CreateDIBitmap(target.get(), &info->bmiHeader, CBM_INIT, dib + bitsAt, info, DIB_RGB_COLORS);
  if (bmp) ResLogAdd(bmp, "BMP");
  return bmp;
}

}  // namespace

bool DibLayoutOf(const void* dib, size_t size, DibLayout& out) noexcept {
  const auto* p = static_cast<const uint8_t*>(dib);
  if (!p || size < 4) return false;
  DibLayout l;
  l.headerSize = read32(p);
  uint32_t compression = BI_RGB, sizeImage = 0, coloursUsed = 0;
  if (l.headerSize == kCoreHeaderSize) {
    if (size < kCoreHeaderSize) return false;
    l.width = read16(p + 4);
    l.height = read16(p + 6);
    l.bitCount = read16(p + 10);
    l.entrySize = 3;
  } else if (l.headerSize >= kInfoHeaderSize && l.headerSize <= size) {
    l.width = static_cast<int32_t>(read32(p + 4));
    l.height = static_cast<int32_t>(read32(p + 8));
    l.bitCount = read16(p + 14);
    compression = read32(p + 16);
    sizeImage = read32(p + 20);
    coloursUsed = read32(p + 32);
  } else {
    return false;
  }
  const unsigned b = l.bitCount;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
  // A top-down picture has a negative height, whose size is its negation:
  // the lowest 32-bit value has none.
  if (l.width <= 0 || l.height == 0 || l.height == INT32_MIN) return false;
  l.colours = coloursUsed ? coloursUsed : b <= 8 ? size_t{1} << b : 0;
  // A 40-byte header with bit-field compression is followed by three
  // colour masks; larger headers hold them.
  const size_t masks = l.headerSize == kInfoHeaderSize && compression == BI_BITFIELDS ? 12 : 0;
  if (masks > size - l.headerSize) return false;
  l.tableOffset = l.headerSize + masks;
  const uint64_t table = static_cast<uint64_t>(l.colours) * l.entrySize;
  if (table > size - l.tableOffset) return false;
  l.bitsOffset = l.tableOffset + static_cast<size_t>(table);
  if (compression == BI_RGB || compression == BI_BITFIELDS) {
    const uint64_t row = (static_cast<uint64_t>(b) * static_cast<uint64_t>(l.width) + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(l.height < 0 ? -l.height : l.height);
    if (rows > UINT64_MAX / row || row * rows > SIZE_MAX) return false;
    l.bitsSize = static_cast<size_t>(row * rows);
  } else {
    // Compressed bits: Windows reads as many as the header says.
    if (sizeImage == 0) return false;
    l.bitsSize = sizeImage;
  }
  out = l;
  return true;
}

HPALETTE DibPaletteOf(const void* dib, const DibLayout& layout) {
  if (layout.colours == 0) return nullptr;
  const size_t n = std::min<size_t>(layout.colours, 0xFFFF);
  std::vector<uint8_t> buffer(offsetof(LOGPALETTE, palPalEntry) + n * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = static_cast<WORD>(n);
  const uint8_t* table = static_cast<const uint8_t*>(dib) + layout.tableOffset;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* rgb = table + i * layout.entrySize;  // blue, green, red
    pal->palPalEntry[i] = PALETTEENTRY{rgb[2], rgb[1], rgb[0], 0};
  }
  HPALETTE h = CreatePalette(pal);
  if (h) ResLogAdd(h, "PAL");
  return h;
}

HGLOBAL ReadDibFile(const char* file) noexcept {
  uint8_t header[kFileHeaderSize];
  HGLOBAL block = readAfterFileHeader(file, header);
  if (!block) return nullptr;
  const LockedDib dib(block);
  const bool valid = dib.valid();
  if (!valid) GlobalFreeBlock(block);
  return valid ? block : nullptr;
}

LockedDib::LockedDib(HGLOBAL block) noexcept
    : block_(block), data_(block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr) {
  if (!data_) return;
  size_ = GlobalSize(block);
  valid_ = DibLayoutOf(data_, size_, layout_) && DibBitsFit(layout_, layout_.bitsOffset, size_);
}

LockedDib::~LockedDib() {
  if (data_) GlobalUnlock(block_);
}

unsigned DibWidth(HGLOBAL dib) noexcept {
  const LockedDib d(dib);
  return d.valid() ? static_cast<unsigned>(d.layout().width) & 0xFFFF : 0;
}

unsigned DibHeight(HGLOBAL dib) noexcept {
  const LockedDib d(dib);
  return d.valid() ? static_cast<unsigned>(d.layout().height) & 0xFFFF : 0;
}

HBITMAP BitmapFromFileImage(HDC dc, const void* image, size_t size) {
  if (!image || size <= kFileHeaderSize) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(image);
  const size_t bitsOffset = read32(bytes + 10);
  if (bitsOffset < kFileHeaderSize) return nullptr;
  // The packed DIB is copied so that its header is aligned for Windows.
  const std::vector<uint8_t> dib(bytes + kFileHeaderSize, bytes + size);
  return bitmapFromDib(dc, dib.data(), dib.size(), bitsOffset - kFileHeaderSize);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// READBITMAP(hDC, cFile): a device bitmap of the file, its bits located by
// the file header's bits offset; 0 when it cannot be read or is malformed.
XB_FUNC(READBITMAP) {
  uint8_t header[kFileHeaderSize];
  HGLOBAL block = readAfterFileHeader(textArg(args, 2), header);
  if (!block) return 0;
  HBITMAP bmp = nullptr;
  const size_t bitsOffset = read32(header + 10);
  if (const void* data = GlobalLock(block)) {
    if (bitsOffset >= kFileHeaderSize)
      bmp = bitmapFromDib(handleArg<HDC>(args, 1), static_cast<const uint8_t*>(data), GlobalSize(block),
                          bitsOffset - kFileHeaderSize);
    GlobalUnlock(block);
  }
  GlobalFreeBlock(block);
  return handleValue(bmp);
}

// CREATEMEMBITMAP(hDC, cBmp): a device bitmap of a whole .bmp file image
// held in a string.
XB_FUNC(CREATEMEMBITMAP) {
  const std::string& image = args.cs(2);
  return handleValue(BitmapFromFileImage(handleArg<HDC>(args, 1), image.data(), image.size()));
}

// DIBREAD(cFile): the file as a packed DIB in a registered movable block.
XB_FUNC(DIBREAD) {
  HGLOBAL dib = ReadDibFile(textArg(args, 1));
  return handleValue(dib ? GlobalBlockRegister(dib) : nullptr);
}

XB_FUNC(DIBPALETTE) {
  const LockedDib dib(handleArg<HGLOBAL>(args, 1));
  return handleValue(dib.valid() ? DibPaletteOf(dib.data(), dib.layout()) : nullptr);
}

// DIBDRAW(hDC, hDib, hPalette, nRow, nCol, nWidth, nHeight, nRop):
// stretched to nWidth by nHeight when both are given, else at its own size.
XB_FUNC(DIBDRAW) {
  HDC dc = handleArg<HDC>(args, 1);
  HGLOBAL block = handleArg<HGLOBAL>(args, 2);
  if (!dc || !block) return {};
  const LockedDib dib(block);
  if (!dib.valid()) return false;
  const auto u16 = [&](size_t i) { return static_cast<int>(static_cast<uint16_t>(args.ni(i))); };
  const int row = u16(4), col = u16(5), width = u16(6), height = u16(7);
  DWORD rop = static_cast<DWORD>(args.ni(8));
  if (rop == 0) rop = SRCCOPY;
  HPALETTE pal = handleArg<HPALETTE>(args, 3);
  HPALETTE old = nullptr;
  if (pal) {
    old = SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
  }
  const int dibWidth = static_cast<int>(dib.layout().width);
  const int dibHeight = static_cast<int>(dib.layout().height < 0 ? -dib.layout().height : dib.layout().height);
  if (width != 0 && height != 0)
    StretchDIBits(dc, col, row, width, height, 0, 0, dibWidth, dibHeight, dib.bits(), dib.info(), DIB_RGB_COLORS, rop);
  else
    SetDIBitsToDevice(dc, col, row, static_cast<DWORD>(dibWidth), static_cast<DWORD>(dibHeight), 0, 0, 0,
                      static_cast<UINT>(dibHeight), dib.bits(), dib.info(), DIB_RGB_COLORS);
  if (old) {
    SelectPalette(dc, old, TRUE);
    RealizePalette(dc);
  }
  return true;
}

// DIBWRITE(cFile, hDib): a file header and the whole block, written to a
// temporary file beside the target and renamed over it, so that a failure
// leaves no half-written file.
XB_FUNC(DIBWRITE) {
  const std::string& name = args.cs(1);
  const LockedDib dib(handleArg<HGLOBAL>(args, 2));
  if (name.empty() || !dib.valid()) return false;
  uint8_t header[kFileHeaderSize] = {'B', 'M'};
  put32(header + 2, static_cast<uint32_t>(dib.size() + kFileHeaderSize));
  put32(header + 10, static_cast<uint32_t>(kFileHeaderSize + dib.layout().bitsOffset));
  char temp[MAX_PATH];
  if (!GetTempFileNameA(folderOf(name).c_str(), "dib", 0, temp)) return false;
  File file(temp, GENERIC_WRITE, CREATE_ALWAYS);
  bool ok = file.ok() && file.write(header, sizeof header) && file.write(dib.data(), dib.size());
  file.close();
  ok = ok && MoveFileExA(temp, name.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) DeleteFileA(temp);
  return ok;
}

// DIBFROMBITMAP(hBitmap, [hPalette]): a packed DIB of the bitmap at its own
// depth, read through the palette (the default palette when none is given).
XB_FUNC(DIBFROMBITMAP) {
  HBITMAP bmp = handleArg<HBITMAP>(args, 1);
  BITMAP bm{};
  if (!bmp || !GetObjectA(bmp, sizeof bm, &bm)) return 0;
  HPALETTE pal = handleArg<HPALETTE>(args, 2);
  if (!pal) pal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = bm.bmWidth;
  bi.biHeight = bm.bmHeight;
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  bi.biCompression = BI_RGB;

  const DCOrScreen screen(nullptr);
  HDC dc = screen.get();
  HPALETTE oldPal = SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  // Room for the largest colour table while Windows fills in the header.
  constexpr size_t kRoom = sizeof bi + 256 * sizeof(RGBQUAD);
  HGLOBAL block = GlobalAllocBlock(GMEM_MOVEABLE | GMEM_ZEROINIT, kRoom);
  bool ok = false;
  if (block) {
    size_t tableEnd = 0, imageSize = 0;
    if (auto* p = static_cast<uint8_t*>(GlobalLock(block))) {
      std::memcpy(p, &bi, sizeof bi);
      DibLayout layout;
      if (GetDIBits(dc, bmp, 0, static_cast<UINT>(bm.bmHeight), nullptr, reinterpret_cast<BITMAPINFO*>(p),
                    DIB_RGB_COLORS) &&
          DibLayoutOf(p, kRoom, layout)) {
        tableEnd = layout.bitsOffset;
        imageSize = read32(p + 20);
        if (imageSize == 0) imageSize = layout.bitsSize;
      }
      GlobalUnlock(block);
    }
    HGLOBAL grown = tableEnd ? GlobalReAlloc(block, tableEnd + imageSize, GMEM_MOVEABLE) : nullptr;
    if (grown) {
      block = grown;
      if (auto* p = static_cast<uint8_t*>(GlobalLock(block))) {
        ok = GetDIBits(dc, bmp, 0, static_cast<UINT>(bm.bmHeight), p + tableEnd, reinterpret_cast<BITMAPINFO*>(p),
                       DIB_RGB_COLORS) != 0;
        GlobalUnlock(block);
      }
    }
    if (!ok) GlobalFreeBlock(block);
  }
  SelectPalette(dc, oldPal, FALSE);
  return handleValue(ok ? block : nullptr);
}
