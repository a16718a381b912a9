// The check box: a Windows "BUTTON" of the auto-check-box style that edits
// a logical variable through a set/get block. A click (by mouse, Space or
// the library's click message 0x800 that the parent reflects for
// BN_CLICKED) flips the variable, reports the new value to bChange and has
// the window evaluate its when-blocks again.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TCheckBox : public TControl {
  XB_OBJECT(TCheckBox)
public:
  bool copiesParentImage() const override { return true; }
  bool showsParentThemedBack() const override { return true; }
  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, cCaption, bSetGet, oWnd, nWidth, nHeight, nHelpId,
  //     bChange, oFont, bValid, nClrText, nClrPane, lDesign, lPixel, cMsg,
  //     lUpdate, bWhen); rows are 13 pixels, columns 7 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, bSetGet, oWnd, nHelpId, bChange, bValid, nClrText,
  //          nClrPane, cMsg, lUpdate, bWhen): bound to a dialog item.
  Value ReDefine(Args& a);
  Value Click() override;
  Value Default() override;
  const ControlKind& kind() const override;

protected:
  void windowMade() override;

public:
  Value cToChar(const Value& cClassName) override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Initiate(const Value& hDlg) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value Refresh(const Value& lErase) override;
  // The bound value stays logical: Reset unchecks.
  Value Reset();
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;
  Value Check();
  Value UnCheck();
  Value SetCheck(const Value& lOnOff);
  Value SetText(const Value& cText) override;
  Value lChecked();

private:
  // The variable's value as a check state (false for anything not true).
  bool checked();
  void showCheck(bool on);
};

// Check boxes and radio buttons of a themed application that are not
// transparent show the parent's themed background: they are not erased,
// and a new text first has that background painted under it.
bool showsThemedBack(const TControl& button);
void setButtonText(TControl& button, const Value& cText);

}  // namespace xb
