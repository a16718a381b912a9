// The button bar: a strip of bitmap buttons docked along one edge of its
// window (top, left, right or bottom) or floating in a small tool window.
// The window keeps the bar in its edge slots and places it when it is
// resized; the user moves the bar to another edge or lets it float from its
// context menu. Buttons start groups with an 8-pixel gap. Three looks: flat
// (dark grey pane), 3-D (button-face pane, raised frame and gripper) and
// 2007 (gradient pane).
#pragma once
#include <functional>
#include <vector>

#include "source/classes/control.h"

namespace xb {

class TMenu;

class TBar : public TControl {
  XB_OBJECT(TBar)
public:
  const ControlKind& kind() const override;
  Value nGroups{0}, nMode{1}, nBtnWidth{28}, nBtnHeight{28}, l3D{false}, l2007{false};

  // New(oWnd, nBtnWidth, nBtnHeight, l3D, cMode, oCursor, l2007): docked
  // along the edge cMode names ("TOP", "LEFT", "RIGHT", "BOTTOM", "FLOAT").
  Value New(Args& a) override;
  // NewAt(nRow, nCol, nWidth, nHeight, nBtnWidth, nBtnHeight, oWnd, l3D,
  //       cMode, oCursor): at a pixel rectangle, in no edge slot.
  Value NewAt(Args& a);
  Value Add(const Value& oBtn, const Value& nPos);
  Value AddGroup(const Value& nPos);
  Value DelGroup(const Value& nPos);
  Value Del(const Value& nPos);
  Value GetBtnTop(const Value& lGroup);
  Value GetBtnLeft(const Value& lGroup, const Value& nPos);
  Value BtnAdjust();
  Value Adjust();
  Value GoTop() override;
  Value GoLeft();
  Value GoRight();
  Value GoDown();
  Value Float();
  Value FloatClick(const Value& nRow, const Value& nCol, const Value& oFloatWnd);
  Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value Paint() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;
  Value SaveIni(const Value& cName, const Value& cIniFile);

private:
  TWindow* owner() const;
  void makeWindow(const TWindow* wnd);
  bool look3D() const;
  std::vector<Value> buttons() const;
  int popupCount() const;
  bool slotFree(int mode) const;
  void dock(int mode);
  void unFloat(int mode);
  void groupShift(const Value& nPos, int delta);
  Ref<TMenu> dockMenu(bool withFloat, const std::function<void(int)>& choose);
};

}  // namespace xb
