// The clipboard: opening, emptying and closing it, and text and bitmaps
// in and out. Bitmaps are copied both ways so that the caller and the
// clipboard never share a handle.
#include "native/clipboard.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "native/memdc.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// A bitmap of the same size and format as `source`, the whole picture
// copied; 0 when it cannot be made.
HBITMAP copyBitmap(HBITMAP source) noexcept {
  BITMAP bm{};
  if (!source || !GetObjectA(source, sizeof bm, &bm)) return nullptr;
  const DCOrScreen screen(nullptr);
  HBITMAP copy = bm.bmBitsPixel == 1 && bm.bmPlanes == 1
                     ? CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr)
                     : CreateCompatibleBitmap(screen.get(), bm.bmWidth, bm.bmHeight);
  if (!copy) return nullptr;
  const MemoryDC from(screen.get(), source), to(screen.get(), copy);
  if (!from || !to || !BitBlt(to.get(), 0, 0, bm.bmWidth, bm.bmHeight, from.get(), 0, 0, SRCCOPY)) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

bool setBitmap(HBITMAP bitmap) noexcept {
  HBITMAP copy = copyBitmap(bitmap);
  if (!copy) return false;
  if (SetClipboardData(CF_BITMAP, copy)) return true;
  DeleteObject(copy);
  return false;
}

Value clipText() {
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* p = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (!p) return Value("");
  const size_t size = GlobalSize(data);
  std::string text(p, strnlen(p, size));
  GlobalUnlock(data);
  return Value(std::move(text));
}

}  // namespace

bool xb::native::setClipboardText(const std::string& text) noexcept {
  const size_t length = text.size();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
  if (!block) return false;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.data(), length);
    GlobalUnlock(block);
  }
  if (SetClipboardData(CF_TEXT, block)) return true;
  GlobalFree(block);
  return false;
}

XB_FUNC(OPENCLIPBOARD) { return Value(OpenClipboard(handleArg<HWND>(args, 1)) != 0); }
XB_FUNC(CLOSECLIPBOARD) { return Value(CloseClipboard() != 0); }
XB_FUNC(EMPTYCLIPBOARD) { return Value(EmptyClipboard() != 0); }

// SETCLIPBOARDDATA(nFormat, xData): text (1) or a copy of a bitmap (2) on
// the open clipboard; nil with fewer than two arguments.
XB_FUNC(SETCLIPBOARDDATA) {
  if (args.count() < 2) return Value();
  switch (static_cast<uint16_t>(args.ni(1))) {
    case CF_TEXT: return Value(setClipboardText(args.cs(2)));
    case CF_BITMAP: return Value(setBitmap(handleArg<HBITMAP>(args, 2)));
    default: return Value(false);
  }
}

// GETCLPDATA(nFormat): the text, a new copy of the bitmap (the caller's),
// or the clipboard's enhanced metafile; nil for other formats.
XB_FUNC(GETCLPDATA) {
  switch (static_cast<uint16_t>(args.ni(1))) {
    case CF_TEXT: return clipText();
    case CF_BITMAP: {
      HBITMAP copy = IsClipboardFormatAvailable(CF_BITMAP) ? copyBitmap(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)))
                                                           : nullptr;
      if (copy) ResLogAdd(copy, "BMP");
      return handleValue(copy);
    }
    case CF_ENHMETAFILE:
      return handleValue(IsClipboardFormatAvailable(CF_ENHMETAFILE) ? GetClipboardData(CF_ENHMETAFILE) : nullptr);
    default: return Value();
  }
}
