// The list box: a Windows "LISTBOX" control that shows an array of texts
// and binds the current item to a variable through its set/get block (a
// numeric variable holds the item's position, any other its text). It
// keeps its own copy of the items in step with the control, can draw a
// bitmap before each item (owner-drawn), can select many items, can add a
// directory listing to its items, and can move the current item up or down.
#pragma once
#include <cstdint>

#include "source/classes/control.h"

namespace xb {

class TListBox : public TControl {
  XB_OBJECT(TListBox)
public:
  const ControlKind& kind() const override;
  bool staysOpaque() const override { return true; }
  Value aItems, aBitmaps, lOwnerDraw, nBmpHeight, nBmpWidth, cFileSpec, bDrawItem;

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, bSetGet, aItems, nWidth, nHeight, bChange, oWnd, bValid,
  //     nClrFore, nClrBack, lPixel, lDesign, bLDblClick, oFont, cMsg,
  //     lUpdate, bWhen, aBitmaps, bDrawItem, lMulti, lSort); rows are 14
  // pixels and columns 8 without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, bSetGet, aItems, bChange, oWnd, nHelpId, aBitmaps, bValid,
  //          cFileSpec, nClrFore, nClrBack, bLDblClick, cMsg, lUpdate,
  //          bWhen, bDrawItem): bound to an item of a dialog resource.
  Value ReDefine(Args& a);
  Value cToChar(const Value& cClassName) override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;
  // GetSel(nPos): whether the item at nPos (default the current item) is
  // selected.
  Value GetSel(const Value& nPos);
  Value GetSelText();
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hDlg) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value GoTop() override;
  Value GoBottom();
  Value Select(const Value& nPos);
  Value Set(const Value& cText);
  Value SetItems(const Value& aNewItems);
  // A loaded list shows its loaded items.
  void loadFinished() override { SetItems(aItems); }
  Value SetSel(const Value& nPos, const Value& lOnOff);
  Value Add(const Value& cText, const Value& nAfter);
  Value Modify(const Value& cText, const Value& nPos);
  Value Insert(const Value& cText, const Value& nPos);
  Value Del(const Value& nPos);
  Value GetItem(const Value& nPos);
  Value Len();
  Value LostFocus(const Value& hWndNew) override;
  Value Reset();
  Value Change() override;
  Value FillMeasure(const Value& pMeasure) override;
  // The list box scrolls itself.
  Value VScroll(const Value& wParam, const Value& hWndBar) override;
  Value GetSelCount();
  Value GetSelItems();
  Value SetSelItems(const Value& aPositions);
  Value DrawItem(const Value& nIdCtl, const Value& pDraw) override;
  Value GetPos();
  Value IsMultipleSel();
  Value Default() override;
  Value SetBitmaps(const Value& aNewBitmaps);
  Value Destroy() override;
  Value aSelections();
  Value SwapUp();
  Value SwapDown();

protected:
  void windowMade() override;

private:
  // Sends a list-box message to the control (0 without a window).
  int64_t message(unsigned msg, int64_t wParam = 0, int64_t lParam = 0) const;
  // Whether the bound variable holds a number.
  bool numericVar();
  // The text of aItems at a 1-based position ("" outside the array).
  Value itemText(int64_t pos) const;
  // Exchanges the items (and bitmaps) at two 1-based positions.
  void exchange(int64_t a, int64_t b);
  void deleteBitmaps();
};

}  // namespace xb
