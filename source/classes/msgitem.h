// A cell of the message bar: a text (or a bitmap and a text) in a frame at
// the right of the bar, laid out from the right edge leftwards, refreshed
// from a block by the bar's timer when it is timed, with a click action and
// a tooltip of its own.
#pragma once
#include "runtime/object.h"

namespace xb {

class TMsgItem : public HBObject {
  XB_OBJECT(TMsgItem)
public:
  Value oMsgBar, cMsg, nWidth, nClrText, nClrPane, nClrDisabled, bMsg, bAction, oFont, lActive, lTimer, lWasActive,
      hBitmap1, hPalette1, hBitmap2, hPalette2, cToolTip;

  // New(oMsgBar, cMsg, nWidth, oFont, nClrFore, nClrBack, lAdd, bAction,
  //     cBitmap1, cBitmap2, cToolTip)
  Value New(Args& a);
  // The cell's left edge in the bar's client area.
  Value nLeft();
  Value IsOver(const Value& nRow, const Value& nCol);
  Value Refresh();
  Value Paint();
  Value SetText(const Value& xText);
  Value Click(const Value& nRow, const Value& nCol);
  Value SetFont(const Value& font);
};

}  // namespace xb
