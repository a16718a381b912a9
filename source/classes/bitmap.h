// The bitmap control: a child window that shows a bitmap pair from a
// resource or a .bmp file, plainly, stretched, zoomed or with its top-left
// colour transparent, scrolled with the window's own scroll bars when the
// picture is larger than the control. Define makes a window-less holder of
// a bitmap pair for other objects.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TBitmap : public TControl {
  XB_OBJECT(TBitmap)
public:
  const ControlKind& kind() const override;
  // nX is the vertical offset of the picture, nY the horizontal one.
  Value nX{0}, nY{0}, nOldX{0}, nOldY{0}, hBitmap{0}, hPalette{0}, cBmpFile, cResName, lScroll, lStretch{false},
      aHotAreas, nVStep{1}, nHStep{1}, nZoom{1};

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nTop, nLeft, nWidth, nHeight, cResName, cBmpFile, lNoBorder, oWnd,
  //     bLClicked, bRClicked, lScroll, lStretch, oCursor, , lUpdate, bWhen,
  //     lPixel, bValid, lDesign); rows are 14 pixels, columns 8 without
  // lPixel.
  Value New(Args& a) override;
  virtual Value Define(const Value& cResName, const Value& cBmpFile, const Value& oWnd);
  // ReDefine(nId, cResName, cBmpFile, oWnd, bLClicked, bRClicked, lScroll,
  //          lStretch, oCursor, , lUpdate, bWhen, bValid, lTransparent).
  Value ReDefine(Args& a);
  Value AdjControls(const Value& lReverse);
  // Center (the message): the picture centred in the control.
  Value CenterPicture();
  Value CopyToClipboard();
  Value Destroy() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Zoom(const Value& nNewZoom);
  Value Command(const Value& nWParam, const Value& nLParam) override;
  Value Default() override;
  Value GotFocus(const Value& hWndOld) override;
  Value Inspect(const Value& cProperty) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value End() override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value PageUp();
  Value PageDown();
  Value PageLeft();
  Value PageRight();
  Value Paint() override;
  Value LoadFromClipboard(const Value& oWndClip);
  Value LoadFromString(const Value& cBmp);
  // LoadImage([cResName], [cBmpFile]): whether a picture was taken.
  virtual Value LoadPicture(const Value& cResNameArg, const Value& cBmpFileArg);
  Value ReLoad(const Value& cResNameArg, const Value& cBmpFileArg);
  Value ReSize(const Value& nType, const Value& nWidth, const Value& nHeight) override;
  Value SetBMP(const Value& cResNameArg);
  Value SetFore();
  Value LoadBMP(const Value& cFile);
  Value ScrollAdjust();
  Value Initiate(const Value& hDlg) override;
  // The picture's size times nZoom (the control's own in design mode).
  Value PicHeight();
  Value PicWidth();
  // nHeight and nWidth answer the picture's size.
  int64_t heightByName() override;
  int64_t widthByName() override;
  Value ScrollUp();
  Value ScrollLeft();
  Value ScrollDown();
  Value ScrollRight();
  Value nXExtra();
  Value nYExtra();
  Value VScroll(const Value& wParam, const Value& lParam) override;
  Value HScroll(const Value& wParam, const Value& lParam) override;

protected:
  void windowMade() override;
  // A pair {hBitmap, hPalette} taken in place of the current one, which is
  // freed, and registered for this control's window.
  void takePair(const Value& pair);

private:
  int picHeight();
  int picWidth();
  int ctlHeight();
  int ctlWidth();
  // The size left to the picture beside a scroll bar that has a range.
  int visibleHeight();
  int visibleWidth();
  int hBarHeight();
  int vBarWidth();
  void moveChildren(int dy, int dx, bool reverse);
};

}  // namespace xb
