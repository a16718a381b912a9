// The combo box: a Windows "COMBOBOX" control that shows an array of texts
// and binds the chosen item to a variable through its set/get block (a
// numeric variable holds the item's position, any other its text). Its
// style is a simple list, a drop-down (with an edit part) or a drop-down
// list (the default). The drop-down style embeds a get field on its edit
// child, so that typed text is edited with a picture and validated like any
// get. Items can be owner-drawn with a bitmap before each; the keyboard can
// search the items incrementally.
#pragma once
#include <cstdint>

#include "source/classes/control.h"

namespace xb {

class TComboBox : public TControl {
  XB_OBJECT(TComboBox)
public:
  const ControlKind& kind() const override;
  bool staysOpaque() const override { return true; }
  bool embedsField() const override { return oGet.isObject(); }
  Value aItems, aBitmaps, lOwnerDraw, nBmpHeight, nBmpWidth, nAt, bDrawItem, bCloseUp, cError, oGet, cSearchKey,
      lIncSearch{false};

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, bSetGet, aItems, nWidth, nHeight, oWnd, nHelpId,
  //     bChange, bValid, nClrText, nClrBack, lPixel, oFont, cMsg, lUpdate,
  //     bWhen, lDesign, aBitmaps, bDrawItem, nStyle, cPict, bEditChange);
  // rows are 14 pixels and columns 8 without lPixel; the height is that of
  // the dropped list.
  Value New(Args& a) override;
  // ReDefine(nId, bSetGet, aItems, oWnd, nHelpId, bValid, bChange,
  //          nClrText, nClrBack, cMsg, lUpdate, bWhen, aBitmaps, bDrawItem,
  //          nStyle, cPict, bEditChange): bound to an item of a dialog.
  Value ReDefine(Args& a);
  Value cToChar(const Value& cClassName) override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;

  // Items; positions are 1-based and 0 means none.
  Value Add(const Value& cText, const Value& nPos);
  Value Insert(const Value& cText, const Value& nPos);
  Value Modify(const Value& cText, const Value& nPos);
  Value Del(const Value& nPos);
  Value Reset();
  Value SetItems(const Value& aNewItems);
  Value FindString(const Value& cText, const Value& nStart);
  // Find(cText): whether an item begins with the text.
  Value FindText(const Value& cText);

  // The list.
  Value Open();
  Value Close(const Value& wParam) override;
  Value CloseUp();
  Value State();
  Value IsOpen();
  Value IsClosed();
  Value GetMinVisible();
  Value SetMinVisible(const Value& nCount);

  // Value and selection.
  Value Select(const Value& nPos);
  Value Set(const Value& xValue);
  Value VarGet();
  Value Refresh(const Value& lErase) override;
  Value Change() override;
  Value Default() override;

  // The embedded get field registers itself here.
  Value DefControl(const Value& oCtrl);

  Value CtlColor(const Value& hWndCtl, const Value& hDC) override;
  Value DrawItem(const Value& nIdCtl, const Value& pDraw) override;
  Value FillMeasure(const Value& pMeasure) override;
  Value SetBitmaps(const Value& aNewBitmaps);
  Value Destroy() override;
  Value End() override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Initiate(const Value& hDlg) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value GotFocus(const Value& hWndOld) override;
  Value LostFocus(const Value& hWndNew) override;
  Value lValid() override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;

protected:
  void windowMade() override;

private:
  // Sends a combo-box message to the control (0 without a window).
  int64_t message(unsigned msg, int64_t wParam = 0, int64_t lParam = 0) const;
  bool numericVar();
  // The text of aItems at a 1-based position ("" outside the array).
  Value itemText(int64_t pos) const;
  // The 0-based current index, or -1.
  int64_t current() const;
  // The height of the dropped list with the combo box, in pixels: the one
  // New was given (the window shows its closed height), else the window's.
  int64_t listHeight() const;
  int64_t givenHeight = 0;
  // The window's combo style: 1 simple, 2 drop-down, 3 drop-down list.
  int64_t comboStyle() const;
  // The get field of the edit part, made by New and ReDefine for the
  // drop-down style.
  void makeField(const Value& picture, const Value& editChange);
  // The get field takes the combo box's edit child as its window.
  void bindField();
  void deleteBitmaps();
};

}  // namespace xb
