// The metafile page control: shows one page file (an enhanced metafile,
// named by the control's caption) played into its window, loaded on the
// first paint, optionally zoomed and scrolled, with a drop shadow drawn on
// its parent. The print preview shows its pages with it.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TMetaFile : public TControl {
  XB_OBJECT(TMetaFile)
public:
  const ControlKind& kind() const override;
  // nWidth and nHeight (pageWidth, pageHeight here) are the page's extents,
  // divided by the zoom factors while zoomed; nXorig and nYorig the scroll
  // origin on a 0 .. 10 scale; nVRatio the control's height over its width
  // when it was first painted.
  Value hMeta{0}, oPen, pageWidth, pageHeight, nXorig{0}, nYorig{0}, nXZoom{1}, nYZoom{2}, lZoom{false},
      lShadow{true}, nVRatio, nVNoVisible;

  // New(nTop, nLeft, nWidth, nHeight, cFile, oWnd, nClrFore, nClrBack,
  //     nPageWidth, nPageHeight), in pixels; 100 by 100 by default.
  Value New(Args& a) override;
  // Redefine(nId, cFile, oWnd, nClrFore, nClrBack): page extents 100 x 100.
  Value ReDefine(Args& a);
  Value Paint() override;
  Value SetCoors(const Value& oRect) override;
  // SetFile(cFile): shows that file when it exists, else no page.
  Value SetFile(const Value& cFile);
  Value Shadow();
  Value End() override;
  Value Destroy() override;
  Value ZoomIn();
  Value ZoomOut();
  Value SetZoomFactor(const Value& nX, const Value& nY);
  Value SetOrg(const Value& nX, const Value& nY);
  // nHeight and nWidth answer the page's extents.
  int64_t heightByName() override { return pageHeight.asInt(); }
  int64_t widthByName() override { return pageWidth.asInt(); }

private:
  void setUp(const Value& cFile, const Value& fore, const Value& back);
  void freeMetafile();
  void scaleExtents(double byX, double byY);
};

}  // namespace xb
