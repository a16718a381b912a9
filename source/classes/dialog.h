// The dialog object: a dialog box from a dialog resource (by name or
// number), from a template string it holds, or from its own controls,
// whose template it builds in memory from each control's cToChar. It runs
// modal (the system's dialog loop, through DIALOGBOX*) or modeless (in the
// loop's table of modeless dialogs). Its controls are made as objects first
// and bound to their windows when the dialog initialises. It handles
// Escape, the default push button, hot keys, context help and the closing
// rules (bValid).
#pragma once
#include "source/classes/window.h"

namespace xb {

class TDialog : public TWindow {
  XB_OBJECT(TDialog)
public:
  Value cResName, cResData, hResources, lCentered, lModal, lModify, bStart, lHelpIcon, lResize16, lTransparent,
      bNcActivate;

  // New(nTop, nLeft, nBottom, nRight, cCaption, cResName, hResources, lVbx,
  //     nStyle, nClrText, nClrPane, oBrush, oWnd, lPixels, oIcon, oFont,
  //     nHelpId, nWidth, nHeight, lTransparent)
  Value New(Args& a) override;
  Value Define(Args& a);
  // Activate(bLClicked, bMoved, bPainted, lCentered, bValid, lModal, bInit,
  //          bRClicked, bWhen, lResize16)
  Value Activate(Args& a) override;
  Value AdjTop();
  Value ChangeFocus();
  Value Close(const Value& nResult) override;
  Value Command(const Value& wParam, const Value& lParam) override;
  Value CtlColor(const Value& hWndCtl, const Value& hDC) override;
  Value cToChar(const Value& hWndParent);
  Value DefControl(const Value& oCtrl);
  Value Destroy() override;
  Value Display();
  // End(nResult): closes with that code (2 by default); false when bValid
  // refuses and the dialog stays.
  Value EndWith(const Value& nResult);
  Value End() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value GetHotPos(const Value& nChar, const Value& hWndExcept);
  Value GetItem(const Value& nId);
  Value GotFocus(const Value& hWndOld) override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Help(const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hWndFocus, const Value& hDlg);
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value LostFocus(const Value& hWndNew) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value NcActivate(const Value& lActive) override;
  Value Paint() override;
  Value PrintClient(const Value& hDC);
  Value QueryEndSession() override;
  Value SetControl(const Value& oCtrl);
  Value SetFont(const Value& font) override;
  Value SysCommand(const Value& nCmd, const Value& lParam) override;
  Value Help95();

  // Tab follows the system's tab order; the controls' help is their own;
  // a modeless dialog is in the loop's table; the bitmap buttons among its
  // controls are released with the window's bar.
  bool followsTabOrder() const override { return true; }
  bool lendsHelp() const override { return false; }
  bool inModelessTable() const override { return !lModal.asLogical(); }
  void releaseButtons() override {
    TWindow::releaseButtons();
    releaseControls(Value(this));
  }

private:
  TWindow* pageHolder() const;
  // A modal dialog's window after End cleared hWnd: its Destroy, when the
  // modal loop destroys it, still lets go of what the dialog holds.
  HWND ended_ = nullptr;
};

}  // namespace xb
