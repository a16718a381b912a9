// The 2007 look of owner-drawn menus: pale gradient menu bars, a grey side
// column in popup menus and an amber gradient box around the hot entry.
// MITEMS2007 makes a menu's entries owner-drawn for it.
#include "native/menudraw2007.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "native/dib.h"
#include "native/gradient.h"
#include "native/menudraw.h"
#include "native/native.h"
#include "native/pixelimage.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// The check mark of checked entries, 20 x 20: '.' is the transparent
// colour (pixel (0, 0)), 'o' the box edge, '-' the box, 'x' the mark.
constexpr std::array<const char*, 20> kCheckMark = {
    "....................", ".oooooooooooooooooo.", ".o----------------o.", ".o----------------o.",
    ".o-------------xx-o.", ".o------------xxx-o.", ".o-----------xxx--o.", ".o----------xxx---o.",
    ".o---xx----xxx----o.", ".o---xxx--xxx-----o.", ".o----xxxxxx------o.", ".o-----xxxx-------o.",
    ".o------xx--------o.", ".o----------------o.", ".o----------------o.", ".o----------------o.",
    ".o----------------o.", ".o----------------o.", ".oooooooooooooooooo.", "....................",
};

COLORREF checkMarkColour(char c) noexcept {
  switch (c) {
    case 'o': return RGB(231, 189, 105);
    case '-': return RGB(255, 231, 162);
    case 'x': return RGB(33, 66, 132);
    default: return RGB(255, 0, 255);
  }
}

// The check mark as a 24-bit .bmp file image.
std::vector<uint8_t> checkMarkImage() {
  return FileImageOf(20, 20, 24,
                     [](int x, int y) { return checkMarkColour(kCheckMark[static_cast<size_t>(y)][x]); });
}

// Made once per process, on the first painted entry's device context.
struct Look2007 {
  HBITMAP checkMark = nullptr;
  bool vista = false;
};

const Look2007& look2007(HDC dc) {
  static const Look2007 look = [dc] {
    Look2007 l;
    const std::vector<uint8_t> image = checkMarkImage();
    l.checkMark = BitmapFromFileImage(dc, image.data(), image.size());
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (GetVersionExA(&version)) l.vista = version.dwMajorVersion == 6;
#pragma GCC diagnostic pop
    return l;
  }();
  return look;
}

// Colours of a bar's own background: an entry that finds one of them right
// of itself is not the last one of the bar.
bool isBarBackground(COLORREF c) noexcept {
  for (COLORREF known : {RGB(254, 254, 255), RGB(255, 255, 255), RGB(255, 248, 255), RGB(239, 240, 240),
                         RGB(245, 254, 255)})
    if (c == known) return true;
  return false;
}

// An unselected entry of the menu bar; the last one also paints the empty
// rest of the bar.
void paintBarEntry(HDC dc, RECT& r, HWND window, bool vista) {
  if (!isBarBackground(GetPixel(dc, r.right + 2, r.top))) {
    RECT client{};
    GetClientRect(window, &client);
    r.right = client.right + (vista ? 8 : 3);
  }
  FillGradient(dc, r.top, r.left, r.top + 8, r.right, RGB(254, 254, 255), RGB(229, 234, 245), true);
  FillGradient(dc, r.top + 9, r.left, r.bottom, r.right, RGB(212, 219, 237), RGB(225, 230, 246), true);
  SolidLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, RGB(182, 188, 204));
  SolidLine(dc, r.left, r.bottom, r.right, r.bottom, vista ? RGB(240, 240, 240) : RGB(255, 255, 255));
}

// The hot entry: an amber gradient box.
void paintHotEntry(HDC dc, const RECT& r) {
  const int middle = r.top + (r.bottom - r.top) / 2;
  FillGradient(dc, r.top, r.left, middle, r.right, RGB(255, 255, 251), RGB(255, 235, 180), true);
  FillGradient(dc, middle + 1, r.left, r.bottom - 1, r.right, RGB(255, 215, 84), RGB(255, 233, 162), true);
  HBRUSH frame = CreateSolidBrush(RGB(221, 207, 155));
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
}

// An unselected entry of a popup menu: the grey side column, its edge line
// and the pale rest.
void paintPopupEntry(HDC dc, const RECT& r) {
  FillSolid(dc, RECT{r.left, r.top, r.left + 24, r.bottom}, RGB(233, 238, 238));
  SolidLine(dc, r.left + 24, r.top, r.left + 24, r.bottom, RGB(197, 197, 197));
  FillSolid(dc, RECT{r.left + 25, r.top, r.right, r.bottom}, RGB(250, 250, 250));
}

}  // namespace

// MITEMS2007(hMenu): every entry of this level owner-drawn, with the menu
// handle as its item data; answers the entry count.
XB_FUNC(MITEMS2007) {
  HMENU menu = handleArg<HMENU>(args, 1);
  const int count = GetMenuItemCount(menu);
  for (int pos = 0; pos < count; ++pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info) || (info.fType & MFT_OWNERDRAW)) continue;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    info.fType |= MFT_OWNERDRAW;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(menu);
    SetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &info);
  }
  return Value(static_cast<int64_t>(count < 0 ? 0 : count));
}

// MENUDRAW2007(pDraw, cPrompt, hMenuBar, hBitmap, hWnd): one entry in the
// 2007 look. The record's rectangle is changed in place.
XB_FUNC(MENUDRAW2007) {
  DRAWITEMSTRUCT* d = DrawRecord(args, 1);
  if (!d) return Value();
  if (d->itemAction != ODA_DRAWENTIRE && d->itemAction != ODA_SELECT)
    return d->itemAction == ODA_FOCUS ? Value(false) : Value();
  HDC dc = d->hDC;
  const Look2007& look = look2007(dc);
  RECT& r = d->rcItem;
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  const bool grayed = (d->itemState & ODS_GRAYED) != 0;
  const bool checked = (d->itemState & ODS_CHECKED) != 0;
  HMENU bar = handleArg<HMENU>(args, 3);
  const bool onBar = bar && reinterpret_cast<HMENU>(d->hwndItem) == bar;
  HBITMAP bitmap = handleArg<HBITMAP>(args, 4);
  const std::string& prompt = args.cs(2);

  if (selected) {
    if (!grayed) paintHotEntry(dc, r);
  } else if (onBar) {
    paintBarEntry(dc, r, handleArg<HWND>(args, 5), look.vista);
  } else {
    paintPopupEntry(dc, r);
  }

  if (checked && look.checkMark) PaintEntryBitmap(dc, look.checkMark, r.left + 1, r.top, true);
  if (bitmap) {
    if (checked)
      PaintEntryBitmap(dc, bitmap, r.left + 1, r.top + 1, selected);
    else
      PaintEntryBitmap(dc, bitmap, r.left + 4, r.top + 2, true);
  }

  if (prompt.empty() && !(MenuEntryType(reinterpret_cast<HMENU>(d->hwndItem), d->itemID) & MFT_BITMAP)) {
    // A separator: a line in a popup menu, nothing on the bar.
    if (!onBar) SolidLine(dc, r.left + 33, r.top + 5, r.right, r.top + 5, RGB(197, 197, 197));
    return Value(true);
  }

  OffsetRect(&r, 0, 2);
  if (!onBar) r.left += 33;
  SetBkMode(dc, TRANSPARENT);
  // The system chose its text colour for its own highlight; on this
  // look's pale backgrounds the menu text colour reads.
  SetTextColor(dc, grayed ? RGB(192, 192, 192) : GetSysColor(COLOR_MENUTEXT));
  DrawPrompt(dc, r, prompt, onBar ? DT_CENTER : 0);
  return Value(true);
}
