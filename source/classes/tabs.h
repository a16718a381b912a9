// The tab strip: a window of its own class that paints its tabs itself from
// the built-in tab pieces (slanted tabs, the current one in bold and in
// front, an optional 16 x 16 bitmap per tab), highlights the tab under the
// mouse and scrolls its tabs with two small arrow buttons when they do not
// all fit. It lies along any side of its parent and paints itself turned
// to that side; a docked strip can move to another side from its context
// menu. Choosing a tab runs bAction with the new and the old tab.
#pragma once
#include "source/classes/control.h"
#include "runtime/functions.h"

namespace xb {

class TTabs : public TControl {
  XB_OBJECT(TTabs)
public:
  const ControlKind& kind() const override;
  Value oBold, oBtnLeft, oBtnRight, aPrompts, aSizes, aLeft, acBitmaps, ahBitmaps, nOption, nOffset, nOver, bAction,
      nOrientation;

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, aPrompts, bAction, oWnd, nOption, nClrText, nClrPane,
  //     lPixel, lDesign, nWidth, nHeight, cMsg, acBitmaps); rows are 15
  // pixels and columns 6 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, aPrompts, bAction, oWnd, nOption, nClrText, nClrPane,
  //          acBitmaps): bound to an item of a dialog resource.
  Value ReDefine(Args& a);
  Value End() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Destroy() override;
  Value Paint() override;
  // PaintTab(nTab, lSelected, nPart): nPart 1 the left edge, body, text and
  // bitmap, 2 the right edge, nil all of the tab.
  Value PaintTab(const Value& nTab, const Value& lSelected, const Value& nPart);
  Value PaintOver(const Value& nTab, const Value& lOver);
  Value MouseHover(const Value& nRow, const Value& nCol);
  Value Initiate(const Value& hDlg) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value nOverPrompt(const Value& nRow, const Value& nCol);
  Value Default() override;
  Value CalcPos();
  Value AddItem(const Value& cPrompt);
  Value DelItem(const Value& nTab);
  Value SetOption(const Value& nTab);
  Value SetTabs(const Value& aTabs, const Value& nTab);
  // Inspect("aPrompts"): a block that runs EditPrompts, the property's
  // editor in the inspector.
  Value Inspect(const Value& cProperty) override;
  // A modal dialog that edits the prompts one a line in a multi-line
  // field; Ok makes each line, trimmed, a prompt.
  Value EditPrompts();
  Value GetHotPos(const Value& nChar);
  Value SysCommand(const Value& nCmd, const Value& nLow, const Value& nHigh) override;
  using TControl::SysCommand;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value MouseLeave(const Value& nRow, const Value& nCol, const Value& nFlags);
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value GoTop() override;
  Value GoLeft();
  Value GoBottom();
  Value GoRight();

protected:
  void windowMade() override;

private:
  int count() const;
  int64_t left(int i) const;
  int64_t size(int i) const;
  void repaint();
  void makeScrollButtons();
  void placeScrollButtons(bool shown, bool more);
  bool moveTo(int orientation);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(FONTROTATE)
