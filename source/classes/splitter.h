// The splitter: a thin bar between two groups of controls of one window,
// those before it (left of or above it) and those behind it. Dragging the
// bar shows an inverted bar that follows the mouse within the margins;
// releasing it moves the splitter and grows the controls on one side by
// the distance moved while shrinking those on the other side. It can also
// re-dock itself and its two neighbours into the window's free client area.
#pragma once
#include "source/classes/control.h"
#include "runtime/functions.h"

namespace xb {

class TSplitter : public TControl {
  XB_OBJECT(TSplitter)
public:
  // nWidth answers the bar's thickness.
  int64_t widthByName() override { return nThickness.asInt(); }
  const ControlKind& kind() const override;
  Value lVertical, aPrevCtrols, aHindCtrols, bFirstMargin, bLastMargin, nLong;
  Value nThickness;  // DATA nWidth: the thickness of the bar
  Value nBreadth, nAdjust, nAdjTop, nAdjLeft, nFirst, nLast, lStatic;
  Value lRaised;  // DATA l3D
  Value lMoving;

  // New(nRow, nCol, lVertical, aPrevCtrols, lAdjPrev, aHindCtrols,
  //     lAdjHind, bFirstMargin, bLastMargin, oWnd, bChange, nWidth, nHeight,
  //     lPixel, l3D, nClr, lDesign, lUpdate); rows are 16 pixels and
  // columns 8 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, lVertical, aPrevCtrols, lAdjPrev, aHindCtrols, lAdjHind,
  //          bFirstMargin, bLastMargin, oWnd, bChange, l3D, nClr, lUpdate)
  Value ReDefine(Args& a);
  Value Default() override;
  Value CoorsUpdate_();
  Value EraseBkGnd(const Value& hDC) override;
  Value Initiate(const Value& hDlg) override;
  Value AdjClient() override;
  Value AdjTop() override;
  Value AdjBottom() override;
  Value AdjLeft() override;
  Value AdjRight() override;
  Value Paint() override;
  Value FirstMargin();
  Value LastMargin();
  Value SetPosition(const Value& nPos);
  Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint) override;
  Value Moved(const Value& nRow, const Value& nCol) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // Invert(nPos): the inverted bar at nPos along the moving axis.
  Value Invert(const Value& nPos);
  Value Adjust(const Value& lTop, const Value& lBottom, const Value& lLeft, const Value& lRight);
  Value AdjustCtrols(const Value& nDistance);

protected:
  void windowMade() override;

private:
  bool dragsItself() const;
  void setNeighbours(Args& a, size_t prev, size_t dockPrev, size_t hind, size_t dockHind);
};

// The part of a window's client area that its docked bars leave free, in
// its client coordinates (CLIENTCOORS).
struct ClientArea {
  int64_t top, left, width, height;
};
ClientArea clientCoors(const Value& wnd);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CLIENTCOORS)
