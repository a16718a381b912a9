// Bitmap pairs {hBitmap, hPalette} and the process-wide palette manager:
// which window shows which bitmap with which palette, the foreground entry,
// and the answers to WM_QUERYNEWPALETTE and WM_PALETTECHANGED.
#pragma once
#include <windows.h>

#include <cstddef>

#include "runtime/functions.h"

namespace xb::native {

struct BitmapPair {
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
};

// A device bitmap of a packed DIB on `dc` (the screen when 0), with a
// logical palette of its colour table when it has more than 16 colours;
// both logged. {0, 0} when the DIB is malformed.
BitmapPair PairFromDib(HDC dc, const void* dib, size_t size);

// True when the program owns the system palette and `palette` is the one of
// the foreground entry.
bool IsForegroundPalette(HPALETTE palette) noexcept;

// Selects `palette` into `dc` as a foreground palette when it is the
// foreground palette, else as a background one; answers the previous one.
HPALETTE SelectManagedPalette(HDC dc, HPALETTE palette) noexcept;

// Realises `palette` in `window` as a foreground palette and repaints the
// window (no erase) unless realising failed; answers the colours realised.
UINT RealizeWindowPalette(HWND window, HPALETTE palette) noexcept;

// The entry count of a logical palette held in a global block; 16 for 0.
unsigned PaletteBlockEntries(HGLOBAL logPalette) noexcept;

// Deletes the bitmap and palette of the entry of `bitmap`, takes both out
// of the GDI-object log and frees the entry (and the foreground entry when
// it was this one); false when no entry holds `bitmap`.
bool PalBmpRelease(HBITMAP bitmap) noexcept;

// Releases every entry and frees the table.
void PalBmpReleaseAll() noexcept;

}  // namespace xb::native

// The palette manager's answers to WM_QUERYNEWPALETTE and WM_PALETTECHANGED.
XB_FUNC_DECL(QRYNEWPALEVENT)
XB_FUNC_DECL(PALCHGEVENT)

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(LOADBITMAP)
XB_FUNC_DECL(PALBMPFREE)
XB_FUNC_DECL(PALBMPLOAD)
XB_FUNC_DECL(PALBMPNEW)
XB_FUNC_DECL(PALBMPREAD)
XB_FUNC_DECL(SETFOREBMP)
