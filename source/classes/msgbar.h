// The message bar: the status line at the bottom of a window. The message
// area at the left shows the window's SetMsg texts (or the default message
// when there is none); at the right a row of cells (TMsgItem) such as the
// clock, the date and the keyboard toggles, refreshed by one 400 ms timer.
// Double-clicking the bar switches a diagnostic title (memory use and
// running time) into the window's caption. Two looks: classic (3-D frames
// and a size grip) and 2007 (a stretched bitmap background).
#pragma once
#include "source/classes/window.h"
#include "runtime/functions.h"

namespace xb {

class TMsgBar : public TWindow {
  XB_OBJECT(TMsgBar)
public:
  // nHeight answers the bar's height DATA.
  int64_t heightByName() override { return nHeight.asInt(); }
  Value cMsgDef, lCentered, lInset, oTimer, aItem, nItem, oKeyNum, oKeyCaps, oKeyIns, oClock, oDate, nSizeItem, nHeight,
      lCheckRes, lInfoRes, l2007, lPainting;

  // New(oWnd, cPrompt, lCentered, lClock, lDate, lKbd, nClrFore, nClrBack,
  //     oFont, lInset, l2007)
  Value New(Args& a) override;
  Value Default();
  Value Adjust();
  Value AddItem(const Value& oItem);
  Value InsItem(const Value& oItem, const Value& nAt);
  Value DelItem(const Value& oItem);
  Value GetItem();
  Value Height();
  Value ClockOn();
  Value ClockOff();
  Value DateOn();
  Value DateOff();
  Value KeybOn();
  Value KeybOff();
  Value CheckTimer();
  Value TimerEval();
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value SetMsg(const Value& cText, const Value& lDefault) override;
  Value* defaultMessage() override { return &cMsgDef; }
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // The tooltip of the cell under the mouse, above the bar at the cell's
  // left.
  // ShowToolTip (the message): the tip of the item under the mouse.
  Value ShowItemTip();
  Value Paint() override;
  Value PaintBar(const Value& nLeft, const Value& nWidth);
  Value Display();
  Value Destroy() override;

  // The left edge of the first cell, 0 without cells.
  int firstItemLeft();
  // True while the bar has its window: cells paint only then.
  bool painted() const;

private:
  // A cell of the standard kind: text, width = text width + 12, added.
  Value standardItem(const Value& text, const Value& action, const Value& refresh);
  Value removeItem(Value& slot);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(SECSFROMSTART)
XB_FUNC_DECL(TIMEFROMSTART)
