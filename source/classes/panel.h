// The panel: a plain child window of its own class that holds other
// controls (docked to its sides or filling it), paints its background with
// its window's brush and draws a sunken bevel around its client control.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TPanel : public TControl {
  XB_OBJECT(TPanel)
public:
  const ControlKind& kind() const override;
  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nTop, nLeft, nBottom, nRight, oWnd), in pixels.
  Value New(Args& a) override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Paint() override;
  Value Notify(const Value& nId, const Value& pHeader) override;
};

}  // namespace xb
