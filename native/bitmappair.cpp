// Bitmap pairs and the palette manager: loading bitmaps with the palettes
// they need, the table that links each bitmap to its palette and window,
// the foreground entry, and the answers to the two palette messages. Also
// the plain bitmap loader and the bitmap size functions.
#include "native/bitmappair.h"

#include <cstdint>
#include <functional>

#include "native/dib.h"
#include "native/globalmem.h"
#include "native/memdc.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// One entry of the table; a bitmap of 0 marks a free entry.
struct Entry {
  HWND window;
  HPALETTE palette;
  HBITMAP bitmap;
};

struct PaletteManager {
  HGLOBAL table = nullptr;  // global-memory vector of entries, numbered from 1
  Entry fore{};             // the foreground entry's handles
  unsigned foreEntry = 0;   // its number, 0 for none
  bool active = false;      // the program owns the system palette
};

PaletteManager& manager() noexcept {
  static PaletteManager m;
  return m;
}

// The number of the entry holding `bitmap` (0 finds a free entry), 0 for none.
unsigned findEntry(HBITMAP bitmap) noexcept {
  return GmVecForEach(
      manager().table, [bitmap](void* item) { return static_cast<Entry*>(item)->bitmap == bitmap ? 1 : 0; }, 0, 0);
}

Entry entryAt(unsigned pos) noexcept {
  Entry e{};
  GmVecGet(manager().table, pos, &e);
  return e;
}

void forEachEntry(const std::function<void(const Entry&)>& visit) noexcept {
  GmVecForEach(
      manager().table,
      [&](void* item) {
        const Entry& e = *static_cast<Entry*>(item);
        if (e.bitmap) visit(e);
        return 0;
      },
      0, 0);
}

void deleteLogged(HGDIOBJ object) noexcept {
  if (!object) return;
  ResLogRemove(object);
  DeleteObject(object);
}

Value pairValue(HBITMAP bitmap, HPALETTE palette) {
  return Value::array({handleValue(bitmap), handleValue(palette)});
}

Value pairValue(const BitmapPair& p) { return pairValue(p.bitmap, p.palette); }

// A resource name argument: a string, or a number taken as a 16-bit id;
// nullptr for anything else and for id 0.
LPCSTR resourceName(const Args& a, size_t pos) noexcept {
  if (a[pos].isString()) return a[pos].asString().c_str();
  if (a[pos].isNumber()) {
    const auto id = static_cast<uint16_t>(a.ni(pos));
    return id ? MAKEINTRESOURCEA(id) : nullptr;
  }
  return nullptr;
}

int bitmapDimension(const Args& a, bool height) noexcept {
  HBITMAP bmp = handleArg<HBITMAP>(a, 1);
  BITMAP bm{};
  if (!bmp || GetObjectType(bmp) != OBJ_BITMAP || !GetObjectA(bmp, sizeof bm, &bm)) return 0;
  return height ? bm.bmHeight : bm.bmWidth;
}

}  // namespace

BitmapPair PairFromDib(HDC dc, const void* dib, size_t size) {
  DibLayout layout;
  if (!DibLayoutOf(dib, size, layout) || !DibBitsFit(layout, layout.bitsOffset, size)) return {};
  HPALETTE palette = layout.colours > 16 ? DibPaletteOf(dib, layout) : nullptr;
  const DCOrScreen target(dc);
  HPALETTE old = nullptr;
  if (palette) {
    old = SelectPalette(target.get(), palette, FALSE);
    RealizePalette(target.get());
  }
  const auto* info = static_cast<const BITMAPINFO*>(dib);
  HBITMAP bitmap = CreateDIBitmap(target.get(), &info->bmiHeader, CBM_INIT,
                                  static_cast<const uint8_t*>(dib) + layout.bitsOffset, info, DIB_RGB_COLORS);
  if (palette) {
    SelectPalette(target.get(), old, TRUE);
    RealizePalette(target.get());
  }
  if (!bitmap) {
    deleteLogged(palette);
    return {};
  }
  ResLogAdd(bitmap, "BMP");
  return {bitmap, palette};
}

bool IsForegroundPalette(HPALETTE palette) noexcept {
  const PaletteManager& m = manager();
  return m.active && m.foreEntry != 0 && palette == m.fore.palette;
}

HPALETTE SelectManagedPalette(HDC dc, HPALETTE palette) noexcept {
  return SelectPalette(dc, palette, IsForegroundPalette(palette) ? FALSE : TRUE);
}

UINT RealizeWindowPalette(HWND window, HPALETTE palette) noexcept {
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  const UINT realised = RealizePalette(dc);
  if (realised != GDI_ERROR) InvalidateRect(window, nullptr, FALSE);
  SelectPalette(dc, old, TRUE);
  ReleaseDC(window, dc);
  return realised;
}

unsigned PaletteBlockEntries(HGLOBAL logPalette) noexcept {
  if (!logPalette) return 16;
  const auto* p = static_cast<const LOGPALETTE*>(GlobalLock(logPalette));
  if (!p) return 0;
  const unsigned n = GlobalSize(logPalette) >= 4 ? p->palNumEntries : 0;
  GlobalUnlock(logPalette);
  return n;
}

bool PalBmpRelease(HBITMAP bitmap) noexcept {
  PaletteManager& m = manager();
  const unsigned pos = bitmap ? findEntry(bitmap) : 0;
  if (!pos) return false;
  const Entry e = entryAt(pos);
  deleteLogged(e.palette);
  deleteLogged(e.bitmap);
  const Entry freed{};
  GmVecSet(m.table, pos, &freed);
  if (m.foreEntry == pos) {
    m.foreEntry = 0;
    m.fore = {};
  }
  return true;
}

void PalBmpReleaseAll() noexcept {
  PaletteManager& m = manager();
  for (unsigned pos = 1, n = GmVecCount(m.table); pos <= n; ++pos) PalBmpRelease(entryAt(pos).bitmap);
  GmVecFree(m.table);
  m.table = nullptr;
  m.foreEntry = 0;
  m.fore = {};
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// PALBMPLOAD(cResName|nResId): the bitmap resource of the current resource
// module as a pair; {0, 0} when there is none.
XB_FUNC(PALBMPLOAD) {
  HINSTANCE module = CurrentResModule();
  LPCSTR name = resourceName(args, 1);
  HRSRC found = name ? FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_BITMAP)) : nullptr;
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* dib = loaded ? LockResource(loaded) : nullptr;
  if (!dib) return pairValue(nullptr, nullptr);
  return pairValue(PairFromDib(nullptr, dib, SizeofResource(module, found)));
}

// PALBMPREAD(hDC, cFile): the .bmp file as a pair; {0, 0} when it cannot be
// read or is malformed.
XB_FUNC(PALBMPREAD) {
  HGLOBAL block = ReadDibFile(textArg(args, 2));
  if (!block) return pairValue(nullptr, nullptr);
  BitmapPair pair;
  if (const void* dib = GlobalLock(block)) {
    pair = PairFromDib(handleArg<HDC>(args, 1), dib, GlobalSize(block));
    GlobalUnlock(block);
  }
  GlobalFreeBlock(block);
  return pairValue(pair);
}

// PALBMPNEW(hWnd, hBitmap, hPalette): registers the pair shown in hWnd; a
// pair with a window and a palette becomes the foreground entry.
XB_FUNC(PALBMPNEW) {
  PaletteManager& m = manager();
  if (!m.table && !(m.table = GmVecCreate(sizeof(Entry), 8))) return {};
  const Entry e{handleArg<HWND>(args, 1), handleArg<HPALETTE>(args, 3), handleArg<HBITMAP>(args, 2)};
  if (!e.bitmap) return {};
  unsigned pos = findEntry(e.bitmap);
  if (!pos) pos = findEntry(nullptr);
  if (pos)
    GmVecSet(m.table, pos, &e);
  else
    pos = GmVecAppend(m.table, &e);
  if (pos && e.window && e.palette) {
    m.fore = e;
    m.foreEntry = pos;
  }
  return {};
}

// PALBMPFREE(hBitmap, hPalette): deletes the bitmap only; the palette and
// the table entry stay.
XB_FUNC(PALBMPFREE) {
  HBITMAP bitmap = handleArg<HBITMAP>(args, 1);
  if (!bitmap) return false;
  ResLogRemove(bitmap);
  return DeleteObject(bitmap) != 0;
}

// SETFOREBMP(hBitmap, hPalette): makes the entry of the bitmap the
// foreground entry when it has a window and a palette; answers the
// foreground pair when there was a foreground entry before, else nil.
XB_FUNC(SETFOREBMP) {
  PaletteManager& m = manager();
  HBITMAP bitmap = handleArg<HBITMAP>(args, 1);
  HPALETTE palette = handleArg<HPALETTE>(args, 2);
  const bool hadForeground = m.foreEntry != 0;
  if (hadForeground && m.fore.bitmap == bitmap && m.fore.palette == palette) return pairValue(bitmap, palette);
  if (const unsigned pos = bitmap ? findEntry(bitmap) : 0) {
    const Entry e = entryAt(pos);
    if (e.window && e.palette) {
      m.fore = e;
      m.foreEntry = pos;
      if (m.active) InvalidateRect(e.window, nullptr, FALSE);
    }
  }
  if (!hadForeground) return {};
  return pairValue(m.fore.bitmap, m.fore.palette);
}

// The answer to WM_QUERYNEWPALETTE: realises the foreground palette in its
// window; answers the colours realised.
XB_FUNC(QRYNEWPALEVENT) {
  PaletteManager& m = manager();
  m.active = true;
  if (!m.foreEntry) return 0;
  return static_cast<int64_t>(RealizeWindowPalette(m.fore.window, m.fore.palette));
}

// The answer to WM_PALETTECHANGED: another program's window took the system
// palette when hWndChanged is none of ours; every window showing a palette
// that is not the foreground one repaints to realise it in the background.
XB_FUNC(PALCHGEVENT) {
  PaletteManager& m = manager();
  HWND changed = handleArg<HWND>(args, 1);
  if (m.active) {
    bool ours = false;
    forEachEntry([&](const Entry& e) { ours = ours || e.window == changed; });
    if (!ours) m.active = false;
  }
  forEachEntry([](const Entry& e) {
    if (e.window && e.palette && !IsForegroundPalette(e.palette)) InvalidateRect(e.window, nullptr, FALSE);
  });
  return 0;
}

// LOADBITMAP(hInstance, cName|nId): a bitmap resource of the module; with
// hInstance 0 a number names a system (OBM_) bitmap.
XB_FUNC(LOADBITMAP) {
  LPCSTR name = resourceName(args, 2);
  HBITMAP bmp = name ? LoadBitmapA(handleArg<HINSTANCE>(args, 1), name) : nullptr;
  if (bmp) ResLogAdd(bmp, "BMP");
  return handleValue(bmp);
}

// NBMPWIDTH(hBitmap), NBMPHEIGHT(hBitmap): 0 for 0 and for a handle that is
// not a bitmap.
XB_FUNC(NBMPWIDTH) { return bitmapDimension(args, false); }
XB_FUNC(NBMPHEIGHT) { return bitmapDimension(args, true); }
