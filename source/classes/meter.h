// The progress meter: a window of its own class showing a value between 0
// and a total as a filled bar with an optional text and percentage. The
// value lives in the variable of bSetGet; Set stores a new value and
// repaints at once, so that the meter moves during a long operation.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TMeter : public TControl {
  XB_OBJECT(TMeter)
public:
  const ControlKind& kind() const override;
  Value nTotal, nRefresh, nClrBar, nClrBText, cText, lPercentage;

  // New(nRow, nCol, bSetGet, nTotal, oWnd, nWidth, nHeight, lUpdate,
  //     lPixel, oFont, cText, lNoPercentage, nClrPane, nClrText, nClrBar,
  //     nClrBText, lDesign); rows are 14 pixels and columns 8 without
  // lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, bSetGet, nTotal, oWnd, lUpdate, oFont, cText,
  //          lNoPercentage, nClrPane, nClrText, nClrBar, nClrBText)
  Value ReDefine(Args& a);
  Value Default() override;
  Value Initiate(const Value& hDlg) override;
  Value Paint() override;
  // Set(nValue): cut to 0 .. nTotal and stored; repainted at once when it
  // is at least 1 % of the total.
  Value Set(Args& a);
  Value SetTotal(const Value& nNewTotal);

protected:
  void windowMade() override;

private:
  // The value as a percentage of the total (of 1 when the total is 0).
  double percent(const Value& actual) const;
};

}  // namespace xb
