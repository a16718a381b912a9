// The column browse: a row browse whose columns are objects (TCColumn),
// each with its heading, data block, picture, colours, alignment, width,
// edit flag and index order. It adds frozen leftmost columns, columns
// dragged onto one another to exchange them, an order per column chosen
// from its header (the ordered headers in their own colours), incremental
// seek in the chosen order, and database objects as a source beside work
// areas and arrays.
//
// Cells are painted one by one (TCDRAWCELL). The layout of a line is the
// frozen columns from the left edge, then the columns from nColPos on as
// far as the width goes; the last one shown reaches the right edge.
#pragma once
#include <cstdint>
#include <vector>

#include "source/classes/wbrowse.h"

namespace xb {

class TCColumn;

class TCBrowse : public TWBrowse {
  XB_OBJECT(TCBrowse)
public:
  Value aColumns, aArray;
  Value lNoHScroll{false}, lNoLiteBar{false}, lNoGrayBar{false}, lLogicDrop{false};
  Value nAdjColumn, lRePaint{true}, nFreeze{0}, oDbf, oCtx;
  Value lColDrag{false}, lLineDrag{false}, nDragCol{0}, lAutoCtx{true}, hBmpCursor, bSeekChange;
  Value cSeek{""}, nColOrder{0}, nOClrForeHead, nOClrBackHead, cOrderType{""}, aImages, aBitmaps;
  static Value aProperties;

  // New(...): the row browse's first 25 arguments.
  Value New(Args& a) override;
  // ReDefine(...): the row browse's first 20 arguments.
  Value ReDefine(Args& a);
  Value Destroy() override;
  Value GotFocus(const Value& hWndOld) override;
  Value Inspect(const Value& cData) override;
  Value LoadFields();
  Value LostFocus(const Value& hWndNew) override;
  Value Paint() override;
  Value Default() override;
  Value DrawLine(const Value& nRow) override;
  Value DrawSelect() override;
  Value DrawHeaders();
  Value ResetSeek();
  Value SetOrder(const Value& nCol);
  Value GoDown() override;
  Value GoUp() override;
  Value Seek(const Value& nKey);
  Value PageUp(const Value& n) override;
  Value PageDown(const Value& n) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // lEditCol(nCol, @uValue, cPicture, bValid, nClrFore, nClrBack, cMsg,
  //          cError): a modal edit over the cell; true when accepted.
  Value lEditCol(Args& a) override;
  Value nAtCol(const Value& nX, const Value& lIgnoreFrozen);
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // Report(cTitle, lPreview): the rows printed, or previewed (the default).
  Value Report(const Value& cTitle, const Value& lPreview) override;
  Value Reset();
  Value ResetBarPos();
  Value SetArray(const Value& aArray) override;
  Value SetoDBF(const Value& oDbf);
  Value SetContext(const Value& oCtx);
  // VertLineTc(nX, nCol) starts resizing column nCol at x; VertLineTc(nX)
  // moves the rubber line; VertLineTc() ends and applies the width.
  Value VertLineTc(Args& a);
  Value AddColumn(const Value& oCol);
  Value SwitchCols(const Value& nFirst, const Value& nSecond);
  Value Exchange(const Value& nFirst, const Value& nSecond);

  bool browsesArea() const override;

  // One column as a line lays it out: its left edge and its width, -1 for
  // the last one shown, which reaches the right edge.
  struct Placed {
    int64_t column, left, width;
  };
  std::vector<Placed> layout();
  TCColumn* column(int64_t n) const;
  int64_t columnTotal() const;
  // The text a column shows for the current row: its value through its
  // picture, else as text.
  static Value cellText(TCColumn& col);

protected:
  void paintHeader() override;

private:
  // The text or bitmap a column shows for the current row.
  void drawCell(int64_t row, const Placed& p, Value fore, Value back, int64_t style, bool highlighted);
  Value cellBitmap(TCColumn& col);
  // The order of column n made the active one, without repainting.
  bool applyOrder(int64_t n);
  // The key value's type letter of the area's current order.
  void readOrderType();
  void seekChanged();
  // The edge of a header column within 2 pixels of x, 0 for none.
  int64_t headerEdge(int64_t x);
  void editCurrent(int64_t col);
  void headerAction(int64_t col, const Value& nRow, const Value& nCol);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DATESEEK)
XB_FUNC_DECL(FIELDSETGETBLOCK)
XB_FUNC_DECL(GENDATA)
XB_FUNC_DECL(GENHEAD)
