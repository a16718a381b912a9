// The multi-line field: a multi-line EDIT control that edits a text
// variable through bSetGet. The control holds the text; every edit that
// goes through the field writes it back to the variable. It has a context
// menu of the editing commands, a go-to-line dialog, saving to a file, and
// finding through the library's Find dialog, whose requests it answers by
// selecting the next match. A read-only field refuses edits but still
// copies. MEMOEDIT is a ready-made modal dialog around one.
#pragma once
#include <windows.h>

#include <string>
#include <utility>

#include "source/classes/control.h"
#include "runtime/functions.h"

namespace xb {

class TMultiGet : public TControl {
  XB_OBJECT(TMultiGet)
public:
  const ControlKind& kind() const override;
  bool staysOpaque() const override { return true; }
  Value lReadOnly{false}, nPos{0}, hHeap{0};

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, bSetGet, oWnd, nWidth, nHeight, oFont, lHScroll,
  //     nClrFore, nClrBack, oCursor, lPixel, cMsg, lUpdate, bWhen, lCenter,
  //     lRight, lReadOnly, bValid, bChanged, lDesign, lNoBorder, lNoVScroll)
  Value New(Args& a) override;
  // ReDefine(nId, bSetGet, oWnd, nHelpId, nClrFore, nClrBack, oFont,
  //          oCursor, cMsg, lUpdate, bWhen, lReadOnly, bValid, bChanged)
  Value ReDefine(Args& a);
  Value Create(const Value& cClassName) override;
  Value Initiate(const Value& hDlg) override;
  Value Default() override;
  Value Destroy() override;
  Value cToChar(const Value& cClassName) override;
  Value cGenPrg(const Value& cFile) override;

  // Text.
  Value cText(Args& a);
  Value Refresh(const Value& lErase) override;
  Value Len();
  Value GetLine(const Value& nLine);
  Value GetLineCount();
  Value LineIndex(const Value& nLine);
  Value GetRow();
  Value GetCol();
  Value GetSel();
  Value GetSelPos(Args& a);
  Value SetSel(const Value& nStart, const Value& nEnd);
  Value SetPos(const Value& nStart, const Value& nEnd);
  Value SelectAll() override;
  Value HideSel();
  Value GoTo(const Value& nLine);
  Value GoBottom();
  // Replace(cText) and Append(cText): the selection, or the end, takes cText.
  Value ReplaceSel(const Value& cText);
  Value Append(const Value& cText);
  Value UnDo() override;
  Value SaveToFile(const Value& cFile);
  // Find(cText): the Find dialog for this field.
  Value FindText(const Value& cText);

  // Editing commands.
  Value Copy() override;
  // Prints the text on the default printer, 60 lines a page.
  Value Print(Args& a) override;
  Value Cut() override;
  Value Del();
  Value Paste(const Value& cText);
  Value Paste() override;
  Value DelLine(const Value& nLine);
  // The "Go To" dialog: the caret to the start of the line asked for.
  Value DlgGoLine();

  // Events.
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value GotFocus(const Value& hWndOld) override;
  Value LostFocus(const Value& hWndNew) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value EraseBkGnd(const Value& hDC) override;
  Value VScroll(const Value& wParam, const Value& hWndBar) override;
  Value HScroll(const Value& wParam, const Value& hWndBar) override;
  Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint) override;
  Value AdjClient() override;
  Value SetCoors(const Value& oRect) override;
  Value Paint() override;
  Value Display() override;

protected:
  void windowMade() override;

private:
  LRESULT editProc(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  std::pair<int, int> selection() const;
  std::string windowText() const;
  // The variable takes the window text, when the user changed it.
  void store();
  // The window shows the text, the variable's own.
  void show(const Value& text);
  void changed(const Value& nKey, const Value& nFlags);
  // Answers a request of the Find dialog: selects the next match.
  void findRequest(const FINDREPLACEA& request);

  std::string shown_;  // the text the variable last gave or took
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MEMOEDIT)
