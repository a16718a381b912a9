// The status bar: the common-controls status bar docked at the bottom of
// its window. It shows a default message or a text per part, and can show
// the time of day in a clock part of its own, renewed by a timer.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TStatusBar : public TControl {
  XB_OBJECT(TStatusBar)
public:
  const ControlKind& kind() const override;
  Value cMsgDef, oTimer, nPartTime;

  // New(oWnd, cMsg, aSizes, aPrompts, lClock): aSizes the right edges of
  // the parts in pixels, aPrompts their texts.
  Value New(Args& a) override;
  Value CheckTimer();
  Value ClockOn();
  Value Destroy() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value GetParts();
  Value Paint() override;
  // SetMsg(cText): the window text (part 1), cMsgDef without a text.
  Value SetMsg(const Value& cText, const Value& lDefault) override;
  Value* defaultMessage() override { return &cMsgDef; }
  Value SetParts(const Value& aSizes);
  Value SetPartText(const Value& nPart, const Value& cText);
  Value SetPrompts(const Value& aPrompts);
  Value TimerEval();
};

}  // namespace xb
