// The rebar: the common-controls rebar docked at the top of its window,
// holding other windows (a button bar, a combo box...) as bands.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TReBar : public TControl {
  XB_OBJECT(TReBar)
public:
  const ControlKind& kind() const override;
  // New(oWnd)
  Value New(Args& a) override;
  Value Command(const Value& wParam, const Value& lParam) override;
  // InsertBand(oCtrl, cText): a band at the end holding the control.
  Value InsertBand(const Value& oCtrl, const Value& cText);
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;

protected:
  void windowMade() override;
};

}  // namespace xb
