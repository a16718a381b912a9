// The extended browse: a grid of column objects (TXBrwColumn) over a data
// source that it reaches only through its navigation blocks. One binding
// method per kind of source builds the blocks and the columns
// (xbrowse_sources.cpp: work areas, arrays, recordsets over automation,
// database objects); the browse lays its columns out and paints them into
// a memory bitmap (xbrowse_paint.cpp), moves its current row and column by
// keys, scroll bars and programmatic moves, scrolling one row at a time
// without repainting the rest (xbrowse_moves.cpp), and routes the mouse to
// rows, headers, footers and column edges (xbrowse_mouse.cpp). The vertical
// thumb follows the logical position also for millions of rows: its range
// never exceeds 10000 and positions beyond are scaled.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "source/classes/control.h"

namespace xb {

class TXBrwColumn;

class TXBrowse : public TControl {
  XB_OBJECT(TXBrowse)
public:
  const ControlKind& kind() const override;
  bool staysOpaque() const override { return true; }

  Value oCapCol, oSeek, oDbf, aCols, aDisplay, aSelected, aArrayData, aSortBmp, bGoTop, bGoBottom, bSkip, bBof, bEof,
      bKeyNo, bKeyCount, bBookMark, bSeek, bPastEof, bClrHeader, bClrFooter, bClrStd, bClrSel, bClrSelFocus,
      bClrRowFocus, bColClass, cAlias, cSeek;
  Value nRowSel{1}, nColSel{1}, nFreeze{0}, nColOffset{1}, nHeaderLines{1}, nFooterLines{1}, nDataLines{1},
      nDataType{0}, nHeaderHeight, nFooterHeight, nRowHeight, nRecSelColor, nRowDividerStyle{0}, nColDividerStyle{0},
      nMarqueeStyle{2}, nLen{0}, nDataRows{0}, nCaptured{0}, nArrayAt{0}, nLastEditCol{0}, nVScrollPos{0};
  Value hBtnShadowPen{0}, hWhitePen{0}, hColPen{0}, hRowPen{0}, hBmpRecSel{0}, hBrushRecSel{0};
  Value lCreated{false}, lRecordSelector{true}, lHScroll{true}, lVScroll{true}, lAllowRowSizing{true},
      lAllowColSwapping{true}, lAllowColHiding{true}, lColDividerComplete{false}, lFastEdit{false}, lEditMode{false},
      lRefreshOnlyData{false}, l2007{false}, lColChangeNotify{false}, lAutoSort{false}, lAllowCopy{true},
      lHeader{true}, lFooter{false};
  Value nSaveMarq{0}, oRS, oTree, oTreeItem, oColToolTip, bOnRowLeave, lEdited{false}, bLock, bUnLock, uStretchInfo,
      nStretchCol, lSuperHeader{false};

  // New(oWnd): the defaults; no window yet.
  Value New(Args& a) override;
  Value End() override;
  // The window goes: the columns, the pens, brushes and pictures, and the
  // blocks that hold the browse are let go, as by End.
  Value Destroy() override;
  Value nAt();
  Value EraseBkGnd(const Value& hDC) override;
  // The bindings (xbrowse_sources.cpp).
  Value SetRDD(const Value& lAddCols, const Value& lSort, const Value& aColList);
  Value SetArray(const Value& aData, const Value& lSort, const Value& nColOrder, const Value& aColList);
  Value SetoDbf(const Value& oDb, const Value& aColList, const Value& lSort, const Value& lAddCols);
  Value SetAdo(const Value& oRs, const Value& lAddCols, const Value& lSort, const Value& aColList);
  // SetTree(uTree, aBitmaps, bOnSkip): a tree object, or with a number n a
  // summary tree of the bound rows grouped by the first n columns
  // (xbrowse_tree.cpp).
  Value SetTree(const Value& uTree, const Value& aBitmaps, const Value& bOnSkip);
  Value ClearBlocks();
  Value SetColFromADO(const Value& uField, const Value& lSort);
  Value AddCol();
  Value SwapCols(const Value& uCol1, const Value& uCol2, const Value& lRefresh);
  Value MoveCol(const Value& uFrom, const Value& uTo, const Value& lRefresh);
  Value CreateFromCode();
  Value CreateFromResource(const Value& nResId);
  Value SelectCol(const Value& nCol, const Value& lOffset);
  Value GoLeft(const Value& lOffset, const Value& lRefresh);
  Value GoRight(const Value& lOffset, const Value& lRefresh);
  Value GoLeftMost();
  Value GoRightMost();
  Value GoUp(const Value& n);
  Value GoDown(const Value& n);
  Value PageUp(const Value& n);
  Value PageDown(const Value& n);
  Value GoTop() override;
  Value GoBottom(const Value& lOnlyData);
  Value KeyCount();
  Value KeyNo(const Value& n);
  Value Skip(const Value& n);
  Value Bof();
  Value Eof();
  Value Seek(const Value& cText);
  Value Select(const Value& nOp);
  Value SelectAll() override;
  Value SelectNone();
  Value Adjust();
  // Change(lRowChange) (protected): bChange with (browse, lRowChange).
  Value changed(const Value& lRowChange);
  Value Initiate(const Value& hDlg) override;
  Value Display() override;
  Value Paint() override;
  Value Refresh(const Value& lComplete) override;
  Value DelRePos();
  Value DrawLine(const Value& lSelected, const Value& nRow);
  Value FullPaint();
  Value GotFocus(const Value& hWndOld) override;
  Value LostFocus(const Value& hWndNew) override;
  Value GetDlgCode(const Value& nKey) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY) override;
  Value HorzLine(const Value& nY, const Value& nAction, const Value& nRowNo);
  Value MouseAtHeader(const Value& nY, const Value& nX);
  Value MouseAtFooter(const Value& nY, const Value& nX);
  Value MouseColPos(const Value& nX);
  Value MouseRowPos(const Value& nY);
  Value EraseData(const Value& nTop);
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value HScroll(const Value& wParam, const Value& lParam) override;
  Value VScroll(const Value& wParam, const Value& lParam) override;
  Value VUpdatePos();
  Value VUpdateAll();
  Value VSetPos(const Value& n);
  Value VThumbPos(const Value& n);
  Value VGetPos();
  Value VSetRange(const Value& nMin, const Value& nMax);
  Value VGetMax();
  Value VGoDown();
  Value VGoUp();
  Value VGetThumbPos(const Value& n);
  Value VGoBottom();
  Value VGoTop();
  Value GetDisplayCols();
  Value GetVisibleCols();
  Value GetDisplayColsWidth(Args& a);
  Value ColAtPos(const Value& n);
  Value ColPos(const Value& oCol);
  Value SelectedCol();
  Value IsDisplayPosVisible(const Value& nPos, const Value& lComplete);
  Value LastDisplayPos(const Value& lComplete);
  Value BrwWidth();
  Value BrwHeight();
  Value HeaderHeight();
  Value FooterHeight();
  Value RowCount();
  Value FirstRow();
  Value LastRow();
  Value FooterRow();
  Value DataHeight();
  Value SetColumns(const Value& nY, const Value& nX, const Value& nFlags);
  // Cell editing and the row snapshot (xbrowse_edit.cpp).
  Value CancelEdit();
  Value CurrentRow();
  // Starts editing the selected column with a key when it is editable and
  // its bEditWhen allows; true when an editor opened.
  bool editSelected(const Value& nKey);
  Value GoNextCtrl(const Value& hCtl) override;
  // The browse moves among its own cells; it never passes the focus back.
  Value GoPrevCtrl(const Value&) override { return Value(); }
  Value SelFont() override;
  Value FontSize(const Value& nDelta);
  Value DrawSelect();
  Value RefreshCurrent();
  Value aRow();
  Value oCol(const Value& uCol);
  Value RefreshFooters();
  // Columns, state and evaluation (xbrowse_command.cpp, xbrowse_state.cpp).
  Value InsCol(const Value& nPos);
  Value DelCol(const Value& nPos);
  Value AddColumn(Args& a);
  Value ReArrangeCols(const Value& aOrder, const Value& lRest);
  Value aJustify(Args& a);
  Value SaveState();
  Value RestoreState(const Value& cState);
  Value Eval(Args& a);
  Value aCellCoor(const Value& nRow, const Value& nCol);
  // A message the class does not define: a column header as a data name.
  Value columnMessage(const std::string& message, Args& a);
  // The clipboard (xbrowse_clip.cpp).
  Value ClpRow(const Value& lAllCols);
  Value Copy() override;
  // Report(cTitle, lPreview, lModal, bSetUp, aGroupBy) (xbrowse_report.cpp)
  Value Report(Args& a);
  // The rows to a new spreadsheet workbook (xbrowse_export.cpp).
  Value ToExcel(const Value& bProgress, const Value& nGroupBy);
  Value SetPos(const Value& nRow, const Value& nCol, const Value& lPixel);
  Value SetBackGround(const Value& uBrush);
  Value ColStretch(const Value& nCol);
  Value DestroyToolTip() override;
  Value NcMouseMove(const Value& nHitTest, const Value& nRow, const Value& nCol) override;

  // C++ side of the geometry, in pixels.
  int brwWidth();
  int brwHeight();
  int headerHeight() const { return nHeaderHeight.isNil() ? 0 : static_cast<int>(nHeaderHeight.asInt()); }
  int footerHeight() const { return nFooterHeight.isNil() ? 0 : static_cast<int>(nFooterHeight.asInt()); }
  int rowHeight();
  int rowCount();
  int dataHeight();
  int recSelWidth() const { return lRecordSelector.asLogical() ? 25 : 0; }
  bool transparent() const { return lTransparent.asLogical(); }
  // The columns, and the shown ones in display order.
  std::vector<TXBrwColumn*> columns() const;
  TXBrwColumn* columnAt(int displayPos) const;
  TXBrwColumn* selectedColumn() const { return columnAt(static_cast<int>(nColSel.asInt())); }
  int displayCount() const;
  int64_t len() const { return nLen.asInt(); }
  // The navigation blocks, evaluated.
  int skip(int n);
  Value bookMark();
  void goBookMark(const Value& mark);
  int64_t keyNo();
  // Selection colours for a highlighted row (the row brush's colour).
  COLORREF rowColour();
  // The stretch column's natural width, and refreshing without erasing.
  void repaint();
  // The moves' thumb steps.
  void thumbStep(int rows);
  // Scrolls the data band by whole rows (positive: the rows move up).
  void scrollRows(int rows);
  // The record-selector and divider pens (Adjust).
  void makePens();

  // Parts of the browse's paint (xbrowse_paint.cpp).
  void paintDividers(HDC dc, const std::vector<int>& edges, int rows, int dataBottom);
  void paintBands(HDC dc, const std::vector<int>& edges);
  std::vector<int> leftEdges();
  bool rowSelected(const Value& mark) const;
  // Two bookmarks name the same row: equal values of one type.
  static bool sameBookmark(const Value& a, const Value& b);
  // The clipboard text of the current row, or of the selected rows
  // (ClpRow with lAllCols).
  std::string selectionText(const Value& lAllCols);

  // The binding that Initiate chooses.
  void bindSource();
  // What End and Destroy let go.
  void letGo();
  // Ends every column (its bitmaps and buttons go) and empties aCols.
  void dropColumns();
  // The block run with the new current item after every tree move. Not a
  // DATA: the collector is shown it with the DATA.
  Value bOnSkipTree_;
  // The font SelFont chose for the columns' data, held by the browse.
  Value oChosenFont_;
  void forEachHeld(HeldVisitor& v) const override {
    TControl::forEachHeld(v);
    visitHeld(v, bOnSkipTree_);
    visitHeld(v, oChosenFont_);
  }
  void dropGarbage() noexcept override {
    TControl::dropGarbage();
    xb::dropGarbage(bOnSkipTree_);
    xb::dropGarbage(oChosenFont_);
  }
  // Work-area block helpers.
  Value inArea(const std::function<Value()>& f) const;
};

}  // namespace xb

// Functions of the browse modules that C++ code calls directly.
XB_FUNC_DECL(XBRWSCROLLROW)
XB_FUNC_DECL(NUMPICT)
XB_FUNC_DECL(SETCOLFROMRDD)
XB_FUNC_DECL(ADOSKIP)
XB_FUNC_DECL(ADDODBFCOL)
XB_FUNC_DECL(SEEKONARRAY)
XB_FUNC_DECL(SAMEDBFSTRUCT)
XB_FUNC_DECL(SAMEADOSTRUCT)
XB_FUNC_DECL(SAMEARRAYSTRUCT)
XB_FUNC_DECL(CHECKARRAY)
XB_FUNC_DECL(GENMENUBLOCK)
XB_FUNC_DECL(TREERECNO)
XB_FUNC_DECL(XBRWSETDATASOURCE)
XB_FUNC_DECL(XBROWSENEW)
XB_FUNC_DECL(TXBROWS)
XB_FUNC_DECL(XBROWSE)
XB_FUNC_DECL(FITSIZES)
XB_FUNC_DECL(XBRNUMFORMAT)
XB_FUNC_DECL(MAKEREPCOL)
XB_FUNC_DECL(MAKEREPGROUP)
