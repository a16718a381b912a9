// The radio group and its buttons, and the group box. A radio group
// (TRadMenu, a plain object) binds a numeric variable, the 1-based number
// of the chosen option, to a column of radio buttons (TRadio, Windows
// "BUTTON"s of the auto-radio-button style that know their group and their
// place in it) and reports changes to bChange. The group box (TGroup) is
// the framed "BUTTON" placed around such groups.
#pragma once
#include <cstdint>
#include <functional>

#include "runtime/object.h"
#include "source/classes/control.h"

namespace xb {

class TRadio;

class TRadMenu : public HBObject {
  XB_OBJECT(TRadMenu)
public:
  Value aItems, bSetGet, bChange, cMsg, cVarName, lUpdate, OnChange, Message;

  // CLASSDATA: the designer's lists.
  static Value aProperties, aEvents;

  // New(nRow, nCol, aPrompts, bSetGet, oWnd, aHelpIds, bChange, nClrText,
  //     nClrPane, cMsg, lUpdate, bWhen, nWidth, nHeight, bValid, lDesign,
  //     l3D, lPixel)
  Value New(Args& a);
  // Redefine(bSetGet, oWnd, aHelpIds, aIds, bChange, nClrText, nClrPane,
  //          cMsg, lUpdate, bWhen, bValid): one button per dialog item id.
  Value Redefine(Args& a);
  // Define(bSetGet, bChange, cMsg, lUpdate): buttons come with AddRadio.
  Value Define(const Value& setGet, const Value& change, const Value& msg, const Value& update);
  Value AddRadio(const Value& oRadio);
  // nOption() reads the variable; nOption(n) stores n and runs bChange.
  Value nOption(Args& a);
  Value Refresh();
  Value Set3DLook(const Value& lOnOff);
  Value End();
  Value Disable();
  Value Enable();
  Value SetOption(const Value& nOption);
  Value Select(const Value& oRadio);
  Value GoPrev();
  Value GoNext();
  Value Show();
  Value Hide();
  Value SetFont(const Value& oFont);

  // The bound variable's value, and storing one (then bChange runs).
  Value option();
  void setOption(const Value& n);
  // The button at a 1-based position; null outside the group.
  TRadio* radio(int64_t pos) const;

private:
  int64_t count() const;
  void forEach(const std::function<void(TRadio&)>& f);
};

class TRadio : public TControl {
  XB_OBJECT(TRadio)
public:
  bool copiesParentImage() const override { return true; }
  bool showsParentThemedBack() const override { return true; }
  Value lChecked, oRadMenu, nPos;

  // Focus travel passes over the buttons of one menu as one stop.
  Value tabGroup() const override { return oRadMenu; }

  // New(nRow, nCol, cCaption, lGroup, lChecked, nPos, oWnd, oRadMenu,
  //     nHelpId, nClrText, nClrPane, cMsg, lUpdate, bWhen, nWidth, nHeight,
  //     bValid, lDesign, lPixel)
  Value New(Args& a) override;
  // Redefine(nId, lChecked, nPos, oWnd, oRadMenu, nHelpId, nClrText,
  //          nClrPane, cMsg, lUpdate, bWhen, bValid)
  Value ReDefine(Args& a);
  Value Click() override;
  Value cToChar(const Value& cClassName) override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Initiate(const Value& hDlg) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value SetCheck(const Value& lOnOff);
  Value lIsChecked();
  Value Check();
  Value UnCheck();
  Value Default() override;
  const ControlKind& kind() const override;

protected:
  void windowMade() override;

public:
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value Refresh(const Value& lErase) override;
  Value SetText(const Value& cText) override;
};

class TGroup : public TControl {
  XB_OBJECT(TGroup)
public:
  const ControlKind& kind() const override;
  bool copiesParentImage() const override { return true; }
  // New(nTop, nLeft, nBottom, nRight, cCaption, oWnd, nClrText, nClrPane,
  //     lPixel, lDesign, oFont, lTransparent); rows are 14 pixels, columns
  // 7 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, cCaption, oWnd, nClrText, nClrPane, oFont, lTransparent)
  Value ReDefine(Args& a);
  Value cToChar(const Value& cClassName) override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hDlg) override;

private:
  // A transparent box holds the stock "NULL" brush.
  void takeTransparency(const Value& lTransparent);
};

}  // namespace xb
