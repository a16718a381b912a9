// The bitmap button: a window of its own class with up to three bitmaps
// (normal, pressed, disabled), an optional caption beside the bitmap and an
// optional drop-down menu behind a small arrow at its right edge. It paints
// itself in three looks: classic with a raised frame, flat (the frame shows
// only while the mouse is over it) and 2007 (a gradient face). It is the
// button of the button bar and also stands alone on windows and dialogs.
// A press captures the mouse; the action runs when the button is released
// over it.
#pragma once
#include <windows.h>

#include "source/classes/control.h"

namespace xb {

class TBtnBmp : public TControl {
  XB_OBJECT(TBtnBmp)
public:
  const ControlKind& kind() const override;
  bool cancelsValidation() const override { return lCancel.asLogical(); }
  bool endsKeyTravel() const override { return true; }
  void actOnEnter() override;
  bool staysOpaque() const override { return true; }
  Value bAction, cAction;
  Value lPressed{false}, lAdjust{false}, lGroup{false};
  Value lWorking{false}, lBtnUp{false}, lBtnDown{false};
  Value hBitmap1{0}, hPalette1{0}, hBitmap2{0}, hPalette2{0}, hBitmap3{0}, hPalette3{0};
  Value cResName1, cResName2, cResName3, cBmpFile1, cBmpFile2, cBmpFile3;
  Value lProcessing{false}, lBorder{true};
  Value nLayout, lMOver{false};
  Value l2007{false}, lBarBtn{false};

  // New(nTop, nLeft, nWidth, nHeight, cResName1, cResName2, cBmpFile1,
  //     cBmpFile2, bAction, oWnd, cMsg, bWhen, lAdjust, lUpdate, cPrompt,
  //     oFont, cResName3, cBmpFile3, lBorder, cLayout, l2007), in pixels.
  Value New(Args& a) override;
  // NewBar(cResName1, cResName2, cBmpFile1, cBmpFile2, cMsg, bAction,
  //        lGroup, oBar, lAdjust, bWhen, cToolTip, lPressed, bDropOver,
  //        cAction, nPos, cPrompt, oFont, cResName3, cBmpFile3, lBorder,
  //        oPopup, cLayout): the next button of a bar.
  Value NewBar(Args& a);
  // ReDefine(nId, cResName1, cResName2, cBmpFile1, cBmpFile2, cMsg,
  //          bAction, oWnd, lAdjust, bWhen, lUpdate, cToolTip, cPrompt,
  //          oFont, cResName3, cBmpFile3, lBorder, cLayout, l2007): bound to
  //          an item of a dialog resource.
  Value ReDefine(Args& a);
  Value Initiate(const Value& hDlg) override;
  // LoadBitmaps(cRes1, cRes2, cFile1, cFile2, cRes3, cFile3): a file that
  // exists replaces the resource of its slot.
  Value LoadBitmaps(Args& a);
  Value FreeBitmaps();
  Value SetFile(const Value& cFile1, const Value& cFile2);
  Value Click() override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value MouseLeave(const Value& nRow, const Value& nCol, const Value& nFlags);
  Value ShowPopup();
  Value GotFocus(const Value& hWndOld) override;
  Value LostFocus(const Value& hWndNew) override;
  // A system command releases the pressed look.
  void releasePress() override { LostFocus(Value()); }
  Value GoUp();
  Value GoDown();
  Value Toggle();
  Value ResetBorder();
  Value Disable() override;
  Value Enable() override;
  Value Destroy() override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Paint() override;

private:
  TWindow* owner() const;
  bool onBar() const;
  bool look2007() const;
  bool showsFocus() const;
  bool endHover();
  void focusRect(HDC dc);
  void paint2007(HDC dc, int width, int height);
  void paintClassic(HDC dc, int width, int height);
  void paintArrow(HDC dc, int width, int height, bool separator);
  Value gradient() const;
};

}  // namespace xb
