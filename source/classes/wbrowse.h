// The row browse: a control that shows one line per row of a data source,
// each line the array of cell values its bLine block answers, under a
// header line. It reaches its source only through its navigation blocks
// (go top, go bottom, skip n answering the rows really moved, logical
// length), so one class browses a work area (the default), a scoped range
// of an indexed work area, an array or a library tree. There is no row
// cache: lines are produced by skipping the source up and down.
//
// The default blocks take the browse as their last argument and hold
// nothing of it, so a browse and its blocks make no reference cycle.
#pragma once
#include <cstdint>
#include <functional>

#include "source/classes/control.h"

namespace xb {

class TWBrowse : public TControl {
  XB_OBJECT(TWBrowse)
public:
  const ControlKind& kind() const override;
  bool staysOpaque() const override { return true; }

  Value cAlias{""}, cField, uValue1, uValue2, bLine, bSkip, bGoTop, bGoBottom, bLogicLen, bAdd;
  Value nRowPos{1}, nColPos{1}, nLen{0}, nAt{0}, nColAct{1}, nMaxFilter;
  Value lHitTop{false}, lHitBottom{false}, lMChange{true}, lAutoEdit{false}, lAutoSkip{false}, lCellStyle{false};
  Value aHeaders, aColSizes, nClrBackHead, nClrForeHead, nClrBackFocus, nClrForeFocus, aJustify, aActions, oGet;
  Value nLineStyle{2}, lIconView{false}, aIcons, bIconDraw, bIconText, nIconPos{0}, nVScrollPos{0};


  // New(nRow, nCol, nWidth, nHeight, bLine, aHeaders, aColSizes, oWnd,
  //     cField, uValue1, uValue2, bChange, bLDblClick, bRClick, oFont,
  //     oCursor, nClrFore, nClrBack, cMsg, lUpdate, cAlias, lPixel, bWhen,
  //     lDesign, bValid, bLClick, aActions); rows 14 and columns 8 pixels
  // without lPixel.
  Value New(Args& a) override;
  // ReDefine(nId, bLine, oWnd, aHeaders, aColSizes, cField, uValue1,
  //          uValue2, bChange, bLDblClick, bRClick, oFont, oCursor,
  //          nClrFore, nClrBack, cMsg, lUpdate, cAlias, bWhen, bValid,
  //          bLClick, aActions)
  Value ReDefine(Args& a);
  Value nAtCol(const Value& nX);
  Value nAtIcon(const Value& nY, const Value& nX);
  Value lCloseArea();
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value Default() override;
  Value Display() override;
  Value DrawIcons();
  virtual Value DrawLine(const Value& nRow);
  virtual Value DrawSelect();
  // lEditCol(nCol, @uValue, cPicture, bValid, nClrFore, nClrBack, aItems,
  //          bAction): a modal edit over the cell; true when accepted.
  virtual Value lEditCol(Args& a);
  Value Edit(const Value& nCol, const Value& lUnused);
  // EditCol(nCol, uValue, cPicture, bPostEdit, nClrFore, nClrBack, aItems):
  // an edit control over the cell that does not wait; bPostEdit gets
  // (value, last key, browse) when it ends, the value nil after Esc.
  Value EditCol(Args& a);
  Value EraseBkGnd(const Value& hDC) override;
  Value GetColSizes();
  Value GetDlgCode(const Value& nKey) override;
  virtual Value GoUp();
  virtual Value GoDown();
  Value GoLeft();
  Value GoRight();
  Value GoTop() override;
  Value GoBottom();
  Value GotFocus(const Value& hWndOld) override;
  Value HScroll(const Value& wParam, const Value& lParam) override;
  Value DrawIcon(const Value& nIcon, const Value& lFocused);
  Value Initiate(const Value& hDlg) override;
  Value IsColVisible(const Value& nCol);
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LostFocus(const Value& hWndNew) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY) override;
  virtual Value PageUp(const Value& n);
  virtual Value PageDown(const Value& n);
  Value Paint() override;
  Value RecAdd();
  // Report(cTitle, lPreview): every row printed or previewed through the
  // report engine (wbrowse_report.cpp).
  virtual Value Report(const Value& cTitle, const Value& lPreview);
  Value RecCount(const Value& uValue1);
  Value ReSize(const Value& nType, const Value& nWidth, const Value& nHeight) override;
  Value nRowCount();
  virtual Value SetArray(const Value& aArray);
  Value SetCols(const Value& aValueBlocks, const Value& aHeaders, const Value& aColSizes);
  Value SetFilter(const Value& cField, const Value& uValue1, const Value& uValue2);
  Value SetTree(const Value& oTree);
  Value ShowSizes();
  Value Skip(const Value& n);
  Value UpStable();
  Value VertLine(Args& a);
  Value VScroll(const Value& wParam, const Value& lParam) override;
  Value VSetPos(const Value& n);
  Value VThumbPos(const Value& n);
  Value VGetPos();
  Value VSetRange();
  Value VGetMax();
  Value VGoDown();
  Value VGoUp();
  Value VGetThumbPos(const Value& n);
  Value VGoBottom();
  Value VGoTop();

  // The logical length read again through bLogicLen.
  int64_t readLength();
  // The browse's own scroll bars stay shown: a bar with nothing to scroll
  // is disabled rather than taken away with the room it held.
  void keepOwnBars();
  // Whether the browse shows a tree (its widths come from a block).
  bool treeMode() const { return aColSizes.isBlock(); }
  // Whether the source is a work area (not an array, a tree or none).
  virtual bool browsesArea() const;
  int64_t rowCount();
  // The widths as an array (the block's answer in tree mode).
  Value widths();
  // The modal cell editor puts the caret after a text's last non-blank
  // character, so that typing goes on after it, rather than on its first.
  bool caretAfterText = false;

protected:
  void windowMade() override;
  // The header line of Paint.
  virtual void paintHeader();
  void changed();
  // The font the lines are drawn in: the browse's, else its window's.
  Value lineFont();
  // The type letter of an index key's value: C, N, D or L (a memo reads
  // as C), U for any other value.
  static char keyType(const Value& v);
  // The handle of the browse's own font, 0 for none.
  Value fontHandle() const;
  // A new font object for an edit control over a cell: the browse's face
  // and size, at least `minHeight` units high; with no font of its own,
  // MS Sans Serif of minHeight, or nil when minHeight is 0.
  Value editFont(int64_t minHeight) const;
  // One step of a header edge dragged to resize its column, as VertLine's
  // arguments ask: (x, nCol) starts the drag of column nCol, whose left
  // edge `leftOf(nCol)` answers; (x) draws the line, `lineWidth` pixels
  // wide and inverted, at x, kept 5 pixels right of that edge; () removes
  // the line and answers the column and how far its edge moved. The
  // column is 0 for the other steps and when no drag runs.
  struct EdgeDrop {
    int64_t column = 0, moved = 0;
  };
  EdgeDrop dragEdge(Args& a, int lineWidth, const std::function<int64_t(int64_t)>& leftOf);
  // Makes the visible data line `row` current, the source skipped to it.
  void selectRow(int64_t row);
  void thumbTo(int64_t pos);
  void hThumb();
  int64_t columnCount();
  void refresh();

private:
  // Column under x within 1 pixel of its right edge, 0 for none.
  int64_t edgeColumn(int64_t x);
  // Element n (from 1) of the current row's values.
  Value cellValue(int64_t n);
  bool editCell(int64_t col);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BRWGOBOTTOM)
XB_FUNC_DECL(BRWGOTO)
XB_FUNC_DECL(BUILDSKIP)
XB_FUNC_DECL(GENBLOCK)
XB_FUNC_DECL(GENLOCAL)
XB_FUNC_DECL(DLGADJUST)
XB_FUNC_DECL(_ADATA)
XB_FUNC_DECL(_AFIELDS)
