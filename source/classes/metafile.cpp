/*
 * Shows the enhanced metafile named by the control's caption. Paint loads it the first time it is
 * needed and plays it over the client area, scaled by the zoom factors and moved by the origin,
 * after drawing a shadow on the parent window. SetFile and ending the control free the metafile
 * handle, so the next Paint loads the file again. ZoomIn, ZoomOut and SetZoomFactor change the
 * stored page extents, and lZoom records which state the extents are in.
 */
#include "source/classes/metafile.h"

#include <windows.h>

#include <string>

#include "native/metafile.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/members.h"
#include "source/classes/pen.h"
#include "source/function/stockdialogs.h"

namespace xb {

XB_CLASS(TMetaFile, TControl) {
  c.data("hMeta", &TMetaFile::hMeta)
      .data("oPen", &TMetaFile::oPen)
      .replaces("nWidth", &TMetaFile::pageWidth)
      .replaces("nHeight", &TMetaFile::pageHeight)
      .data("nXorig", &TMetaFile::nXorig)
      .data("nYorig", &TMetaFile::nYorig)
      .data("nXZoom", &TMetaFile::nXZoom)
      .data("nYZoom", &TMetaFile::nYZoom)
      .data("lZoom", &TMetaFile::lZoom)
      .data("lShadow", &TMetaFile::lShadow)
      .data("nVRatio", &TMetaFile::nVRatio)
      .data("nVNoVisible", &TMetaFile::nVNoVisible)
      .overrides<&TMetaFile::New>("New")
      .replaces<&TMetaFile::ReDefine>("Redefine")
      .overrides<&TMetaFile::Paint>("Paint")
      .replaces<&TMetaFile::SetCoors>("SetCoors")
      .method<&TMetaFile::SetFile>("SetFile")
      .method<&TMetaFile::Shadow>("Shadow")
      .overrides<&TMetaFile::End>("End")
      .overrides<&TMetaFile::Destroy>("Destroy")
      .method<&TMetaFile::ZoomIn>("ZoomIn")
      .method<&TMetaFile::ZoomOut>("ZoomOut")
      .method<&TMetaFile::SetZoomFactor>("SetZoomFactor")
      .method<&TMetaFile::SetOrg>("SetOrg");
}

namespace {

// An empty name or a directory counts as missing, so Paint drops a caption that names a folder.
bool fileExists(const std::string& file) {
  if (file.empty()) return false;
  const DWORD attributes = GetFileAttributesA(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The client rectangle starts at 0,0, so its right and bottom edges are the width and height.
SIZE clientSize(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return {r.right, r.bottom};
}

}  // namespace

const ControlKind& TMetaFile::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE | WS_BORDER, .inclusive = false, .paints = true};
  return kKind;
}

// Shared by New and ReDefine. A y factor of 2 draws the page at its plain height, because Paint
// halves yZoom. The class styles make a resize repaint the whole control.
void TMetaFile::setUp(const Value& cFile, const Value& fore, const Value& back) {
  cCaption = cFile.isString() ? cFile : Value("");
  hMeta = 0;
  lZoom = false;
  lShadow = true;
  nXorig = 0;
  nYorig = 0;
  nXZoom = 1;
  nYZoom = 2;
  SetColor(fore, back, Value());
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  oPen = create<TPen>(Value(static_cast<int64_t>(PS_SOLID)), Value(5), Value(0), Value());
}

// The page extents come from a[9] and a[10] and may be nil here, while ReDefine fixes them at 100
// by 100.
Value TMetaFile::New(Args& a) {
  const Value wnd = argOr(a, 6, defaultWindow());
  oWnd = wnd;
  place(a.nd(1), a.nd(2), true, argOr(a, 3, 100).asDouble(), argOr(a, 4, 100).asDouble());
  nStyle = Value(styleWith(0, false));
  nId = GetNewId();
  pageWidth = a[9];
  pageHeight = a[10];
  setUp(a[5], a[7], a[8]);
  return createControl(wnd, false);
}

Value TMetaFile::ReDefine(Args& a) {
  pageWidth = 100;
  pageHeight = 100;
  setUp(a[2], a[4], a[5]);
  return Redefine(a[1], argOr(a, 3, defaultWindow()));
}

// Zeroing the handle makes this a no-op when it is called a second time.
void TMetaFile::freeMetafile() {
  if (hMeta.asInt() != 0) DeleteEnhMetaFile(handleOf<HENHMETAFILE>(hMeta));
  hMeta = 0;
}

Value TMetaFile::Paint() {
  const std::string file = cCaption.isString() ? cCaption.asString() : std::string();
  if (hMeta.asInt() == 0) {
    if (fileExists(file)) {
      hMeta = fn::GETENHMETAFILE(cCaption);
    } else if (!file.empty()) {
      // Said once: the page is dropped, so the repaints that the message
      // itself causes do not ask again.
      cCaption = "";
      fn::ALERT("Could not find the Metafile,\r\nplease check your TEMP environment variable");
    }
  }
  if (hMeta.asInt() == 0) return Value();

  Shadow();
  HWND wnd = hwndOf(hWnd);
  HDC dc = handleOf<HDC>(hDC);
  const SIZE size = clientSize(wnd);
  // A zero-sized client would divide by zero in the viewport height below.
  if (size.cx <= 0 || size.cy <= 0) return Value();
  // Before the first paint the ratio is unset, so SetCoors(nil) computes it from the client size.
  if (nVRatio.isNil()) SetCoors(Value());
  // The page is played whole over its paper: what an earlier view drew
  // there (before a scroll or a zoom) goes first.
  if (const auto* brush = as<TBrush>(oBrush)) {
    const RECT paper{0, 0, size.cx, size.cy};
    FillRect(dc, &paper, handleOf<HBRUSH>(brush->hBrush));
  }
  const double cw = size.cx, ch = size.cy, ratio = nVRatio.asDouble();
  const double xZoom = nXZoom.asDouble(), yZoom = nYZoom.asDouble();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  // Take a 200 by 100 client with the default zooms: the ratio is 0.5, so the height is
  // 100*(2/2)*0.5*200/100 = 100. The 100 by 100 window then maps onto 100 by 100 device units.
  SetViewportExtEx(dc, static_cast<int>(100 * xZoom), static_cast<int>(100 * (yZoom / 2) * ratio * cw / ch), nullptr);
  SetViewportOrgEx(dc, static_cast<int>(-nXorig.asDouble() * cw * (xZoom - 1) / 9.8),
                   static_cast<int>(-nYorig.asDouble() * (cw * xZoom * ratio - ch) / 10.3), nullptr);
  fn::PLAYENHMETAFILE(hDC, hMeta, hWnd, false);
  return Value();
}

// The ratio is height over width and is fixed at the first call. A zero-width client gives 1.0. A
// nil rectangle only sets the ratio and does not move the window.
Value TMetaFile::SetCoors(const Value& oRect) {
  if (nVRatio.isNil()) {
    const SIZE size = clientSize(hwndOf(hWnd));
    nVRatio = size.cx > 0 ? static_cast<double>(size.cy) / size.cx : 1.0;
  }
  return oRect.isNil() ? Value() : TWindow::SetCoors(oRect);
}

// Only an existing file is kept; any other name blanks the caption. Freeing the handle makes the
// next Paint load the new file.
Value TMetaFile::SetFile(const Value& cFile) {
  SetText(cFile.isString() && fileExists(cFile.asString()) ? cFile : Value(""));
  freeMetafile();
  return Value();
}

Value TMetaFile::Shadow() {
  auto* pen = as<TPen>(oPen);
  HWND wnd = hwndOf(hWnd), parent = GetParent(wnd);
  // No shadow is drawn when it is switched off, when there is no pen, or when the control has no
  // parent.
  if (!lShadow.asLogical() || !pen || !parent) return Value();
  RECT r{};
  GetWindowRect(wnd, &r);
  // The screen rectangle is mapped to parent coordinates, and the lines are drawn along the right
  // and bottom edges there, starting 5 units in from the top and left.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = ::GetDC(parent);
  HGDIOBJ old = SelectObject(dc, handleOf<HPEN>(pen->hPen));
  MoveToEx(dc, r.left + 5, r.bottom, nullptr);
  LineTo(dc, r.right, r.bottom);
  MoveToEx(dc, r.right, r.top + 5, nullptr);
  LineTo(dc, r.right, r.bottom);
  SelectObject(dc, old);
  ::ReleaseDC(parent, dc);
  return Value();
}

Value TMetaFile::End() {
  freeMetafile();
  if (auto* pen = as<TPen>(oPen)) pen->End();
  oPen = Value();
  return TControl::End();
}

Value TMetaFile::Destroy() {
  freeMetafile();
  if (auto* pen = as<TPen>(oPen)) pen->End();
  oPen = Value();
  return TControl::Destroy();
}

// Both ZoomIn and ZoomOut come through here. With a 100 by 100 page and factors 1 and 2, ZoomIn
// leaves 100 by 50 and ZoomOut gives back 100 by 100.
void TMetaFile::scaleExtents(double byX, double byY) {
  pageWidth = pixels(pageWidth.asDouble() * byX);
  pageHeight = pixels(pageHeight.asDouble() * byY);
}

Value TMetaFile::ZoomIn() {
  if (lZoom.asLogical()) return Value();
  scaleExtents(1 / nXZoom.asDouble(), 1 / nYZoom.asDouble());
  lZoom = true;
  return Refresh(Value());
}

Value TMetaFile::ZoomOut() {
  if (!lZoom.asLogical()) return Value();
  scaleExtents(nXZoom.asDouble(), nYZoom.asDouble());
  lZoom = false;
  nXorig = 0;
  nYorig = 0;
  nXZoom = 1;
  nYZoom = 2;
  return Refresh(Value());
}

Value TMetaFile::SetZoomFactor(const Value& nX, const Value& nY) {
  // A factor that is zero or negative falls back to the default 1 or 2.
  const double newX = nX.asDouble() > 0 ? nX.asDouble() : 1, newY = nY.asDouble() > 0 ? nY.asDouble() : 2;
  const bool zoomed = lZoom.asLogical();
  // While zoomed, the extents hold the original size divided by the old factors. Multiplying by
  // old/new leaves the original size divided by the new factors.
  if (zoomed) scaleExtents(nXZoom.asDouble() / newX, nYZoom.asDouble() / newY);
  nXZoom = pixels(newX);
  nYZoom = pixels(newY);
  return zoomed ? Refresh(Value()) : Value();
}

// A nil coordinate keeps its current value. Nothing is repainted, so the new origin shows at the
// next Paint.
Value TMetaFile::SetOrg(const Value& nX, const Value& nY) {
  if (!nX.isNil()) nXorig = nX;
  if (!nY.isNil()) nYorig = nY;
  return Value();
}

}  // namespace xb
