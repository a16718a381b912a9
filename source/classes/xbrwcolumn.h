// One column of the extended browse: where its value comes from and how it
// is written back, how it shows as text, bitmaps or a progress bar, its
// header and footer, width, alignment, colours and sort order. A column has
// no window: it measures and paints itself into its browse's device context
// (xbrwcolumn_paint.cpp), and takes the header and footer clicks, the
// column drag and the column resize that the browse hands it.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TXBrowse;

class TXBrwColumn : public HBObject {
  XB_OBJECT(TXBrwColumn)
public:
  Value oBrw, oDataFont, oHeaderFont, oFooterFont, oDragWnd, oBtnList, oBtnElip, oEditGet, oEditLbx, bPopUp, oBrush,
      aBitmaps, aEditListTxt, aEditListBound, bStrData, bBmpData, bIndent, bEditValue, bEditValid, bEditWhen,
      bEditBlock, bOnPostEdit, bLClickHeader, bRClickHeader, bLClickFooter, bRClickFooter, bLDClickData, bRClickData,
      bClrHeader, bClrFooter, bClrGrad, bClrStd, bClrSel, bClrSelFocus, bClrEdit, bPaintText, cHeader, cFooter,
      cEditPicture, cOrder, cSortOrder, cDataType, cEditKeys, bFooter, cToolTip;
  Value nWidth{0}, nDisplayCol{0}, nCreationOrder{0}, nResizeCol{0}, nPos{0}, nTotal{0},
      // The text alignments start unset: a type's default applies only to
      // an alignment nobody chose.
      nDataStrAlign, nHeadStrAlign, nFootStrAlign, nDataBmpAlign{0}, nHeadBmpAlign{0}, nFootBmpAlign{0}, nDataStyle{0},
      nHeadStyle{0}, nFootStyle{0}, nArrayCol{0}, nHeadBmpNo{0}, nFootBmpNo{0}, hEditType{0};
  Value lAllowSizing{false}, lEditBorder{false}, lHide{false}, lOnPostEdit{false}, lBmpStretch{false},
      lProgBar{false}, bClrProg, nProgTot{1}, lTotal{false}, hChecked{false}, Cargo;

  Value New(const Value& brw);
  Value End();
  // nEditType: the editing type kept in hEditType.
  Value nEditType(Args& a);
  Value AddResource(const Value& cName);
  Value AddBmpFile(const Value& cFile);
  Value AddBmpHandle(const Value& hBmp);
  Value DefStyle(const Value& nAlign, const Value& lSingleLine);
  Value Show();
  Value Hide();
  Value Adjust();
  Value HeaderHeight();
  Value HeaderWidth();
  Value FooterHeight();
  Value FooterWidth();
  Value DataHeight();
  Value DataWidth();
  Value HasBorder() { return Value(true); }
  Value PaintHeader(Args& a);
  Value PaintData(Args& a);
  Value EraseData(Args& a);
  Value Box(Args& a);
  Value PaintFooter(Args& a);
  Value RefreshFooter();
  Value footerStr();
  Value IsVisible(const Value& lComplete);
  Value HeaderLButtonDown(const Value& nY, const Value& nX, const Value& nFlags);
  Value HeaderLButtonUp(const Value& nY, const Value& nX, const Value& nFlags);
  Value FooterLButtonDown(const Value& nY, const Value& nX, const Value& nFlags);
  Value FooterLButtonUp(const Value& nY, const Value& nX, const Value& nFlags);
  Value MouseMove(const Value& nY, const Value& nX, const Value& nFlags);
  Value ResizeBeg(const Value& nY, const Value& nX, const Value& nFlags);
  Value ResizeEnd(const Value& nY, const Value& nX, const Value& nFlags);
  Value SetCheck(const Value& aBmps, const Value& bPostEdit);
  Value SetProgBar(const Value& nTot, const Value& nMinWidth, const Value& bClr);
  Value SetAlign(const Value& nAlign);
  Value SetOrder();
  Value SortArrayData();
  Value isEditKey(const Value& uKey);
  // The cell's text for the clipboard and the spreadsheet (xbrowse_clip.cpp).
  Value ClpText();
  // Value and _Value: with an argument writes through bEditValue; answers
  // the value, or the text of a column without value block.
  Value ValueAccess(Args& a);
  // Cell editing (xbrwcolumn_edit.cpp).
  Value Edit(const Value& nKey);
  Value ShowBtnList(const Value& nKey);
  Value RunBtnAction();
  Value PostEdit(const Value& uNewValue, const Value& lFromButton);
  // The list button and the ellipsis button of the editing types above 1,
  // children of the created browse, hidden until a current row shows one.
  Value CreateButtons();
  // A column without value block edits its text.
  void makeValueBlock();
  // The column's left edge in the browse, in pixels.
  int leftEdge();
  // Erases the current row's cell with the background of a colour block
  // (the browse's bClrSel when nil).
  void eraseCell(const Value& clrBlock);
  // Closes an open Get field without validating it.
  void endGet();
  // Closes an open list without storing.
  void endList();
  // Where the focus went when an open field lost it (null otherwise).
  HWND focusTo_ = nullptr;

  // The owning browse, or null.
  TXBrowse* browse() const;
  // The cell's text as PaintData shows it (before the rich-text mark).
  std::string cellText();
  // The column stored in a browse's array by creation order.
  int creationOrder() const { return static_cast<int>(nCreationOrder.asInt()); }

private:
  // A colour pair {text, background} from a colour block.
  static void colours(const Value& blk, COLORREF& text, COLORREF& back, const Value& arg = Value());
  // The font handle of a font DATA (object or block evaluated with the
  // column); 0 when none.
  HFONT fontOf(const Value& font);
  // Draws bitmap n of aBitmaps at (x, y) with the look of the browse.
  void drawBitmap(HDC dc, int n, int x, int y, COLORREF back, bool stretched, int cellWidth, int cellHeight);
  // The bitmap entry n (1-based) of aBitmaps, or null.
  ArrayData* bitmapEntry(int n) const;
  // The widest and tallest bitmap of aBitmaps.
  SIZE largestBitmap() const;
public:
  // The painting of PaintHeader, PaintFooter and PaintData in pixels; the
  // browse's device context when dc is null.
  void paintHeader(int top, int left, int height, bool pressed, HDC dc = nullptr);
  void paintFooter(int top, int left, int height, bool pressed);
  void paintData(int top, int left, int height, bool highlight, bool currentRow, int displayPos, int screenRow);
  // The current row's list or ellipsis button at the right of the cell's
  // inner box.
  void showButton(HDC dc, const RECT& inner);
  // Paints the shown button that is waiting for it (one shown while the
  // browse painted its off-screen picture).
  void updateButtons() const;
  void eraseData(int top, int left, int height, HBRUSH brush, bool whole);
  void box(int top, int left, int height, int kind);

private:
  // Header or footer, shared by paintHeader and paintFooter.
  void paintBand(bool header, int top, int left, int height, bool pressed, HDC dc);
  // The floating header of a column drag, and the inverted line of a
  // column resize at x.
  void showDragWindow();
  void invertLine(int x);
  // The text height of a font in the browse's device context.
  int fontHeightOf(HFONT font);
  // The widest line of a text (lines split by CR LF) in a font.
  int widestLine(const std::string& text, HFONT font);
  // Sorting an array source by this column.
  void sortArray(int element);
  // Ends the floating header of a column drag.
  void endDrag();
  HBITMAP dragBitmap_ = nullptr;  // the picture the floating header shows
};

}  // namespace xb

// Functions of the column module that C++ code calls directly.
XB_FUNC_DECL(FONTHEIGHT)
XB_FUNC_DECL(FONTESC)
XB_FUNC_DECL(GETZEROZEROCLR)
XB_FUNC_DECL(EQ)
XB_FUNC_DECL(IFNIL)
XB_FUNC_DECL(EDITGETKEYDOWN)
XB_FUNC_DECL(EDITGETLOSTFOCUS)
