// The source-text editor: a control of its own class that keeps the text
// as lines (SourceLines, with its undo and redo records) and paints them
// itself with token colours (ColourLine), one row per line, behind a left
// margin, with whole-line block selection and an end-of-file marker. It
// edits by keyboard, moves its caret by keyboard and mouse, scrolls by
// keyboard, mouse wheel and its own vertical scroll bar, takes lines to and
// from the clipboard, loads and saves files and offers a "Go To" dialog.
//
// Positions: nLineTop is the line on the first row (1-based), nLineRow the
// caret's page row (0-based) and nLineCol the characters before it;
// nRow and nCol are the caret's pixels (nCol without the margin). The caret
// line nLineTop + nLineRow always exists while there is text. A tab counts
// as nTabLen blanks wherever widths are measured and drawn.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "source/classes/control.h"
#include "source/classes/srclines.h"
#include "source/classes/srctokens.h"

namespace xb {

class TTxtEdit : public TControl {
  XB_OBJECT(TTxtEdit)
public:
  const ControlKind& kind() const override;

  Value nVisLines, nLineTop, lInsert, lChanged, cFileName, cOperators, cSeparators, nRow, nCol, nLineRow, nLineCol,
      cTokens1, cTokens2, cTokens3, cBegWith, nClrTok1, nClrTok2, nClrTok3, nClrBegin, nClrNumber, nClrString,
      nClrOperator, nClrBBlock{int64_t{0x800000}}, nClrFBlock{int64_t{0xFFFFFF}}, nBlkStartRow, nBlkEndRow,
      nBlkStartCol, nBlkEndCol, lMPressed, nTabLen, nLeftMargin, lVScroll, lBackUp, lRedo, nOldLine;

  // The text and its records live in the model; these answer them as
  // arrays (aLines assigned replaces the text; the record lists read only,
  // an assignment of an empty array clears one), nDelLines the most undo
  // records kept and lUndo whether edits take records.
  Value aLinesAccess(Args& a);
  Value aDelLinesAccess(Args& a);
  Value aRDelLinesAccess(Args& a);
  Value nDelLinesAccess(Args& a);
  Value lUndoAccess(Args& a);
  // nLine: the caret line; _nLine(n) = GoLine(n).
  Value nLineAccess(Args& a);

  // New(nTop, nLeft, nWidth, nHeight, oWnd), in pixels.
  Value New(Args& a) override;
  // ReDefine(nId, oWnd): bound to a dialog item.
  Value ReDefine(Args& a);
  Value Initiate(const Value& hDlg) override;
  Value Default() override;

  // The text as a whole.
  Value SetText(const Value& cText) override;
  Value GetText() override;
  Value AddLine(const Value& cLine);
  // Load(cFile): the file's text; "Can't find the file: " when it is missing.
  Value LoadText(const Value& cFile);
  Value SelFile(const Value& cMask, const Value& cTitle);
  Value SaveToFile(const Value& cFile);

  // Lines.
  Value InsLine(const Value& nAt, const Value& cText);
  Value DelLine(const Value& n);
  Value DelCurLine();
  Value DupLine();
  Value JoinLine();
  Value SplitLine();
  Value Delete() override;

  // Block and clipboard.
  Value SelectAll() override;
  Value CleanBlock();
  Value Copy() override;
  Value Cut() override;
  Value DelBlock();
  Value Paste() override;
  // Every occurrence of `text` in the lines becomes `with`, as one edit
  // that one Undo takes back; answers how many were replaced.
  size_t replaceAll(const std::string& text, const std::string& with);

  // Undo, redo, search, go to.
  // AddUndo(nLine, cKind, nCount): a record of that line's present text
  // taken by hand, for a change its caller makes next.
  Value AddUndo(const Value& nLine, const Value& cKind, const Value& nCount);
  Value UnDo() override;
  Value ReDo() override;
  Value Search(const Value& cText, const Value& nFrom);
  Value GoLine(const Value& n);
  Value DlgGoLine();
  // A text found: the caret before column `column` (0-based) of line
  // `line`, the line shown as the block. That block only shows where the
  // text is: the next move or typed key ends it, and Del removes the
  // character after the caret.
  void showFound(size_t line, size_t column);

  Value nLines();
  Value GetRow();
  Value GetCol();
  Value GetDlgCode(const Value& nKey) override;
  Value Change() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value GoUp();
  Value GoDown();

  // Painting and colours.
  Value DrawLine(const Value& nLine, const Value& nRow, const Value& nClrBack);
  Value DrawCurLine();
  Value Paint() override;
  // The window's picture printed, without the end marker the screen
  // shows under the text: a page holds the text only.
  Value Print(Args& a) override;
  Value nGetTokenColor(const Value& cToken);

  // Caret.
  Value GotFocus(const Value& hWndOld) override;
  Value LostFocus(const Value& hWndNew) override;
  Value ToggleInsert();

  // Movements.
  Value GoPrevLine();
  Value GoNextLine();
  Value GoPrevChar();
  Value GoNextChar();
  Value GoBeginLine();
  Value GoEndLine();
  Value GoPrevWord();
  Value GoNextWord();
  Value PageUp();
  Value PageDown();
  Value GoTop() override;
  Value GoBottom();

  // Scrolling and size.
  Value VScrAdjust();
  Value ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) override;
  Value SetFont(const Value& font) override;

  // Mouse.
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;

  Value Destroy() override;

protected:
  void windowMade() override;

private:
  bool printing_ = false;  // Print is painting the page's picture
  // Shared set-up of a window made in code or bound to a dialog item.
  void setUp();
  void setFlags();
  size_t caretLine() const;  // nLineTop + nLineRow
  int rowHeight();
  HFONT font() const;
  bool overwrite() const;
  std::string expandTabs(std::string_view s) const;
  // Pixel width of the first n characters of a text, tabs as blanks.
  int widthOf(std::string_view s);
  SyntaxScheme scheme() const;
  bool inBlock(size_t line) const;
  bool hasBlock() const;
  // Whether the block is the line showFound showed, the caret not moved
  // since; endMark ends that block.
  bool markOnly() const;
  void endMark();
  void drawLine(HDC dc, size_t line, int row, COLORREF back);
  // The caret at (nCol + margin, nRow), less the view's sideways shift,
  // when the control has it; the view follows it first.
  void placeCaret();
  void followCaret();
  void hideCaret();
  void showCaret();
  void makeCaret();
  void repaint();
  void setScrollPos();
  // nLineCol within the caret line, nCol and nRow from nLineCol and nLineRow.
  void fitColumn();
  // The caret line kept within the text after a change under it.
  void clampCaret();
  // After lines came or went: caret clamped, scroll bar, whole repaint.
  void linesChanged();
  // The caret put on line n (clamped) in the view, keeping its row if it can.
  void showLine(size_t n);
  // Moves the caret up or down one line, scrolling at the page's edge.
  void stepUp();
  void stepDown();
  void typed(std::string newText, size_t newCol);
  // SplitLine() at the caret, drawing only what changed on screen.
  void splitInView();
  void scrollBy(int rows);
  void makeScrollBar();

  // While one is alive (a keystroke's handling), a whole repaint only
  // invalidates and the scroll bar changes without drawing; when the
  // outermost goes, the page is painted and the bar drawn, once each.
  class DrawingHeld {
  public:
    explicit DrawingHeld(TTxtEdit& edit);
    ~DrawingHeld();
    DrawingHeld(const DrawingHeld&) = delete;
    DrawingHeld& operator=(const DrawingHeld&) = delete;

  private:
    TTxtEdit& edit_;
    Value self_, bar_, redraw_;
  };

  SourceLines lines_;
  bool hasCaret_ = false;
  bool marked_ = false;  // showFound's line is shown, the caret at markLine_, markCol_
  size_t markLine_ = 0, markCol_ = 0;
  int drawingHeld_ = 0;
  bool repaintHeld_ = false;  // a whole repaint asked for while held
  int shift_ = 0;             // pixels of the lines left of the view
};

}  // namespace xb
