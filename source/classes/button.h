// The push button: a Windows "BUTTON" control that runs its action block
// when it is clicked (a mouse click, Enter, an accelerator or the library's
// click message 0x800 that the parent reflects for BN_CLICKED), takes part in
// the window's focus and validation scheme (a cancel button lets the focus
// leave a control without its validation) and gives the designer its lists.
// The bitmap push button paints a bitmap over the standard button face.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TButton : public TControl {
  XB_OBJECT(TButton)
public:
  const ControlKind& kind() const override;
  bool cancelsValidation() const override { return lCancel.asLogical(); }
  Value bAction, lDefault, lProcessing;

  // CLASSDATA: the designer's event list.
  static Value aEvents;

  // New(nRow, nCol, cCaption, oWnd, bAction, nWidth, nHeight, nHelpId,
  //     oFont, lDefault, lPixel, lDesign, cMsg, lUpdate, bWhen, bValid,
  //     lCancel); rows are 18 pixels, columns 6 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, bAction, oWnd, nHelpId, cMsg, lUpdate, bWhen, bValid,
  //          cCaption, lCancel): bound to an item of a dialog resource.
  virtual Value ReDefine(Args& a);
  Value Click() override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;
  Value GotFocus(const Value& hWndOld) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LostFocus(const Value& hWndNew) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value cToChar(const Value& cClassName) override;
  Value Colors(const Value& hDC) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value Initiate(const Value& hDlg) override;
};

class TButtonBmp : public TButton {
  XB_OBJECT(TButtonBmp)
public:
  const ControlKind& kind() const override;
  Value hBitmap, cBitmap, cPosText;

  // New(the 17 arguments of TButton:New, cBitmap, cPosText)
  Value New(Args& a) override;
  // ReDefine(the 10 arguments of TButton:ReDefine, cBitmap, cPosText,
  //          cToolTip)
  Value ReDefine(Args& a) override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // LoadBitmap(cBitmap): the bitmap held so far is deleted, the new one
  // read from that file, or else loaded from that resource.
  Value SetBitmap(const Value& cName);
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value Destroy() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Paint() override;
  Value Enable() override;
  Value Disable() override;
};

}  // namespace xb
