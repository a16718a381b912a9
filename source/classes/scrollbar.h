// The scroll bar: a scroll-bar control of its own (a Windows "SCROLLBAR"
// child, made by New or bound by ReDefine) or the vertical or horizontal
// bar of a window (WinNew: the window's oVScroll and oHScroll). It keeps
// the range and the page step, moves the thumb through the Windows scroll
// functions and turns scroll requests into the user's blocks: a line or a
// page up or down, top, bottom, the thumb released or being dragged.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TScrollBar : public TControl {
  XB_OBJECT(TScrollBar)
public:
  const ControlKind& kind() const override;
  Value lVertical, lReDraw, lIsChild, nMin, nMax, nPgStep, bGoUp, bGoDown, bGoTop, bGoBottom, bPageUp, bPageDown,
      bPos, bTrack;

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, nMin, nMax, nPgStep, lVertical, oWnd, nWidth, nHeight,
  //     bGoUp, bGoDown, bPageUp, bPageDown, bPos, lPixel, nClrText,
  //     nClrBack, cMsg, lUpdate, bWhen, bValid, lDesign); rows are 14
  // pixels, columns 8 without lPixel.
  Value New(Args& a) override;
  // WinNew(nMin, nMax, nPgStep, lVertical, oWnd, bGoUp, bGoDown, bPageUp,
  //        bPageDown, bPos, nClrText, nClrBack, lUpdate, bWhen, bValid):
  // the window's own bar.
  Value WinNew(Args& a);
  // ReDefine(nId, nMin, nMax, nPgStep, oWnd, bGoUp, bGoDown, bPageUp,
  //          bPageDown, bPos, nClrText, nClrBack, cMsg, lUpdate, bWhen,
  //          bValid): bound to a dialog item.
  Value ReDefine(Args& a);
  Value cToChar(const Value& cClassName) override;
  Value GetPos();
  Value GetRange();
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hDlg) override;
  Value GoUp();
  Value GoDown();
  Value GoTop() override;
  Value GoBottom();
  Value PageUp();
  Value PageDown();
  Value SetPage(const Value& nSize, const Value& lReDraw);
  Value SetPos(const Value& nPos);
  Value SetRange(const Value& nMin, const Value& nMax);
  Value ThumbPos(const Value& nPos);
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value ThumbTrack(const Value& nPos);
  Value nOrientation();
  Value SetOrientation(const Value& nOrientation);
  // A bar read from an object stream is of the orientation its record
  // gave its window (_nOrientation changes only the style).
  void loadFinished() override;
  // A window's own bar lets go of its window when the window goes.
  Value Destroy() override;

protected:
  void windowMade() override;

private:
  // The window and bar the scroll calls address.
  HWND target() const;
  int bar() const;
  // Makes a change through `set` (the window, the bar) without drawing;
  // with lReDraw on, the bar is then drawn only when it looks different
  // from when it was last drawn.
  template <class F>
  void change(F&& set);
  SCROLLINFO info() const;
  bool look(SCROLLBARINFO& out) const;
  // A change made without drawing (lReDraw off) that the bar does not show
  // yet: the next position set with drawing on draws it, when it shows.
  // The bar's values and looks as last drawn.
  bool undrawn_ = false;
  SCROLLINFO drawnInfo_{};
  SCROLLBARINFO drawnLook_{};
  bool drawnKnown_ = false;
};

}  // namespace xb
