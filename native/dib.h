// Bitmap files and packed DIBs (information header, colour table, bits in
// one block). Files and blocks come from outside: every size and offset is
// checked against the bytes there before Windows is given a pointer.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include "runtime/functions.h"

namespace xb::native {

// Where the parts of a packed DIB lie, read from its information header.
struct DibLayout {
  size_t headerSize = 0;  // 12 (core header) or 40 and more
  int64_t width = 0;
  int64_t height = 0;  // negative for top-down rows
  unsigned bitCount = 0;
  size_t colours = 0;    // entries of the colour table
  size_t entrySize = 4;    // 3 after a core header
  size_t tableOffset = 0;  // after the header and any colour masks
  size_t bitsOffset = 0;   // after the colour table
  size_t bitsSize = 0;    // bytes of pixel bits
};

// The layout of the packed DIB in the `size` bytes at `dib`; false when the
// header is not one Windows reads or the header and colour table do not fit.
bool DibLayoutOf(const void* dib, size_t size, DibLayout& out) noexcept;

// The bits of `layout` fit in `size` bytes when they start at `offset`.
inline bool DibBitsFit(const DibLayout& layout, size_t offset, size_t size) noexcept {
  return offset <= size && layout.bitsSize <= size - offset;
}

// A logical palette of the colour table (none when it is empty), entered in
// the GDI-object log as "PAL".
HPALETTE DibPaletteOf(const void* dib, const DibLayout& layout);

// A device bitmap of a whole .bmp file image (file header first, bits at
// its bits offset) on `dc` (the screen when 0), logged as "BMP"; 0 when the
// image is malformed.
HBITMAP BitmapFromFileImage(HDC dc, const void* image, size_t size);

// Reads a .bmp file without its 14-byte file header into a new movable
// block: a checked packed DIB. 0 when the file cannot be read or is
// malformed.
HGLOBAL ReadDibFile(const char* file) noexcept;

// Width and height of a DIB block, low 16 bits; 0 when the block cannot be
// locked or holds no DIB header.
unsigned DibWidth(HGLOBAL dib) noexcept;
unsigned DibHeight(HGLOBAL dib) noexcept;

// Locks a DIB block and checks its layout and bits against the block size.
class LockedDib {
public:
  explicit LockedDib(HGLOBAL block) noexcept;
  ~LockedDib();
  LockedDib(const LockedDib&) = delete;
  LockedDib& operator=(const LockedDib&) = delete;

  bool locked() const { return data_ != nullptr; }
  // Locked, with a layout whose bits lie inside the block.
  bool valid() const { return valid_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  const DibLayout& layout() const { return layout_; }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(data_); }
  const uint8_t* bits() const { return data_ + layout_.bitsOffset; }

private:
  HGLOBAL block_;
  const uint8_t* data_;
  size_t size_ = 0;
  DibLayout layout_;
  bool valid_ = false;
};

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATEMEMBITMAP)
XB_FUNC_DECL(DIBDRAW)
XB_FUNC_DECL(DIBFROMBITMAP)
XB_FUNC_DECL(DIBPALETTE)
XB_FUNC_DECL(DIBREAD)
XB_FUNC_DECL(DIBWRITE)
XB_FUNC_DECL(READBITMAP)
