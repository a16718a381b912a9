// The static text: a Windows "STATIC" control that shows the value of a
// block as text, formatted by a picture, and computes it again on Refresh.
// It can be framed, transparent over its window's brush or themed
// background, and can widen itself to fit a longer text.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TSay : public TControl {
  XB_OBJECT(TSay)
public:
  const ControlKind& kind() const override;
  // l3D is a plain flag here: assigning it leaves the look alone.
  Value l3D, cPicture, bGet, lWantClick, lAdjust;

  // New(nRow, nCol, bText, oWnd, cPicture, oFont, lCentered, lRight,
  //     lBorder, lPixel, nClrText, nClrBack, nWidth, nHeight, lDesign,
  //     lUpdate, lBlackRect, lGrayRect, lWhiteRect, lAdjust); rows are 15 pixels
  // (2 more down), columns 6 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, bText, oWnd, cPicture, nClrText, nClrBack, lUpdate,
  //          oFont, lTransparent, lAdjust): bound to a dialog item.
  Value ReDefine(Args& a);
  // _cTitle(cText) fixes the text shown, as VarPut does, so that a Refresh
  // (a new font, a colour) shows it again rather than the block's first one.
  Value cTitle(Args& a) override;
  Value cToChar(const Value& cClassName) override;
  Value Default() override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;
  Value EraseBkGnd(const Value& hDC) override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hDlg) override;
  Value Refresh(const Value& lErase) override;
  Value SetText(const Value& xValue) override;
  Value VarPut(const Value& xValue) override;

protected:
  void windowMade() override;

private:
  // The text a value shows as: by the picture when there is one.
  Value textOf(const Value& xValue) const;
};

}  // namespace xb
