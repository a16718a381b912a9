// Fonts: creation from the font description, font information, the font
// dialog and text measures.
//
// The font description is the 14-element array in LOGFONT order:
// {nHeight, nWidth, nEscapement, nOrientation, nWeight, lItalic,
//  lUnderline, lStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
//  nQuality, nPitchFamily, cFaceName}.
#include "native/font.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "native/arrays.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr size_t kDescriptionLength = 14;

// A LOGFONT from a font description; numbers cut toward zero, flags as
// logicals, the face copied when it is not empty (and cut to fit).
LOGFONTA logFontFrom(const Value& desc) {
  LOGFONTA lf{};
  lf.lfHeight = static_cast<LONG>(itemInt(desc, 1));
  lf.lfWidth = static_cast<LONG>(itemInt(desc, 2));
  lf.lfEscapement = static_cast<LONG>(itemInt(desc, 3));
  lf.lfOrientation = static_cast<LONG>(itemInt(desc, 4));
  lf.lfWeight = static_cast<LONG>(itemInt(desc, 5));
  lf.lfItalic = itemLogical(desc, 6);
  lf.lfUnderline = itemLogical(desc, 7);
  lf.lfStrikeOut = itemLogical(desc, 8);
  lf.lfCharSet = static_cast<BYTE>(itemInt(desc, 9));
  lf.lfOutPrecision = static_cast<BYTE>(itemInt(desc, 10));
  lf.lfClipPrecision = static_cast<BYTE>(itemInt(desc, 11));
  lf.lfQuality = static_cast<BYTE>(itemInt(desc, 12));
  lf.lfPitchAndFamily = static_cast<BYTE>(itemInt(desc, 13));
  const std::string& face = itemString(desc, 14);
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

Value descriptionOf(const LOGFONTA& lf) {
  return Value::array({lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight, lf.lfItalic != 0,
                       lf.lfUnderline != 0, lf.lfStrikeOut != 0, lf.lfCharSet, lf.lfOutPrecision,
                       lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily,
                       std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE))});
}

UINT_PTR CALLBACK fontDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(CREATEFONT) {
  const LOGFONTA lf = logFontFrom(args[1]);
  HFONT font = CreateFontIndirectA(&lf);
  ResLogAdd(font, "FONT");
  return handleValue(font);
}

XB_FUNC(GETFONTINFO) {
  HWND wnd = GetActiveWindow();
  HDC dc = GetDC(wnd);
  HGDIOBJ old = SelectObject(dc, handleArg<HFONT>(args, 1));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  char face[81] = {};
  GetTextFaceA(dc, sizeof face, face);
  SelectObject(dc, old);
  ReleaseDC(wnd, dc);
  return Value::array({tm.tmHeight, tm.tmAveCharWidth, tm.tmWeight == FW_BOLD, std::string(face)});
}

// The font dialog, preset from a font description; answers the chosen
// description, or 14 nils when cancelled. With a second argument the
// dialog offers effects and colour, and the chosen colour is stored back.
XB_FUNC(CHOOSEFONT) {
  LOGFONTA lf{};
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = GetActiveWindow();
  cf.lpLogFont = &lf;
  const bool preset = args[1].isArray();
  if (preset) lf = logFontFrom(args[1]);
  DWORD flags = CF_SCREENFONTS;
  if (args.count() > 1) {
    flags |= CF_EFFECTS;
    cf.rgbColors = static_cast<COLORREF>(args.ni(2));
  }
  if (preset) flags |= CF_INITTOLOGFONTSTRUCT;
  if (HDC dc = handleArg<HDC>(args, 3)) {
    cf.hDC = dc;
    flags |= CF_PRINTERFONTS;
  }
  flags |= CF_ENABLEHOOK;
  cf.lpfnHook = fontDialogHook;
  if (args.ni(4) != 0) flags = static_cast<DWORD>(args.ni(4));
  cf.Flags = flags;
  if (!ChooseFontA(&cf)) return Value::array(kDescriptionLength);
  if (args.count() == 2) args.out(2, static_cast<int64_t>(cf.rgbColors));
  return descriptionOf(lf);
}

XB_FUNC(GETTEXTWIDTH) {
  HDC dc = handleArg<HDC>(args, 1);
  const bool own = !dc;
  HWND wnd = own ? GetActiveWindow() : nullptr;
  if (own) dc = GetDC(wnd);
  HFONT font = handleArg<HFONT>(args, 3);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const std::string& text = args.cs(2);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  if (font) SelectObject(dc, old);
  if (own) ReleaseDC(wnd, dc);
  return size.cx;
}

XB_FUNC(GETTEXTHEIGHT) {
  HWND wnd = handleArg<HWND>(args, 1);
  if (!wnd) wnd = GetActiveWindow();
  HDC dc = handleArg<HDC>(args, 2);
  const bool own = !dc;
  if (own) dc = GetDC(wnd);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (own) ReleaseDC(wnd, dc);
  return tm.tmHeight;
}
