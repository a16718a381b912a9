// The get field: a single-line EDIT control whose text is driven by an
// object of the runtime's Get class (a TClipGet, which shows nothing
// itself). The Get holds the picture, the edit buffer and the cursor and
// decides what each key does; the field shows the buffer, keeps the EDIT
// control's caret and selection in step with the Get's cursor, and writes
// the variable back through the Get. Extras: a spinner (the field's own
// vertical scroll bar) that steps numbers and dates, an action button at
// the right end, a password and a read-only mode, and a focus colour that
// every field shares.
//
// get.cpp holds construction, display, focus, validation and the
// clipboard; get_keys.cpp the keyboard, the mouse, the spinner and the
// stepping of numbers and dates.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "runtime/get.h"
#include "source/classes/control.h"
#include "runtime/functions.h"

namespace xb {

// The runtime Get as the field uses it: its Display shows nothing, the
// EDIT control shows the buffer.
class TClipGet : public Get {
  XB_OBJECT(TClipGet)
public:
  Value Display() override;
};

class TGet : public TControl {
  XB_OBJECT(TGet)
public:
  const ControlKind& kind() const override;
  bool staysOpaque() const override { return true; }
  Value oGet, oBtn, bAction, bMin, bMax, nPos, lReadOnly, lPassword, cError, cBmpName, hHeap, cPicture, lDisColors,
      bPostKey, lSpinner, nOldClrPane;

  // CLASSDATA: the focus colour, shared by every field.
  static Value lClrFocus, nClrFocus;

  // New(nRow, nCol, bSetGet, oWnd, nWidth, nHeight, cPict, bValid,
  //     nClrFore, nClrBack, oFont, lDesign, oCursor, lPixel, cMsg, lUpdate,
  //     bWhen, lCenter, lRight, bChanged, lReadOnly, lPassword, lNoBorder,
  //     nHelpId, lSpinner, bUp, bDown, bMin, bMax, bAction, cBmpName)
  Value New(Args& a) override;
  // ReDefine(nId, bSetGet, oWnd, nHelpId, cPict, bValid, nClrFore,
  //          nClrBack, oFont, oCursor, cMsg, lUpdate, bWhen, bChanged,
  //          lReadOnly, lSpinner, bUp, bDown, bMin, bMax, bAction, cBmpName)
  Value ReDefine(Args& a);
  Value Create(const Value& cClassName) override;
  Value CreateButton();
  Value Initiate(const Value& hDlg) override;
  Value Default() override;
  Value Destroy() override;
  Value cToChar(const Value& cClassName) override;
  // The source of the command that creates the control (the file is the
  // window's, unused here).
  Value cGenPrg(const Value& cFile) override;

  // Value and text.
  Value cText(Args& a);
  Value Refresh(const Value& lErase) override;
  Value DispText();
  Value EditUpdate();
  Value Assign();
  Value Value_();
  Value VarPut(const Value& x) override;
  // A field read from an object stream edits the text its record gave its
  // window (the title), not the blanks of the variable it was made with.
  void loadFinished() override;
  Value UnDo() override;
  Value GoHome();
  Value SelFile(const Value& cMask, const Value& cTitle);

  // Selection; positions are 1-based for the field, 0-based for the EDIT
  // control.
  Value SetPos(const Value& nStart, const Value& nEnd);
  Value SetSel(const Value& nStart, const Value& nEnd);
  Value SelectAll() override;
  Value HideSel();
  Value GetSel();
  Value GetSelPos(Args& a);
  Value GetDelSel(const Value& nStart, const Value& nEnd);
  Value LimitText();
  Value SetMargins(const Value& nLeft, const Value& nRight);
  Value GetMargins();

  // Clipboard.
  Value Copy() override;
  Value Cut() override;
  // Paste(cText): cText, or the clipboard's text without it.
  Value Paste(const Value& cText);
  Value Paste() override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;

  // Focus and validation.
  Value GotFocus(const Value& hWndLost) override;
  Value LostFocus(const Value& hWndNew) override;
  Value lValid() override;
  Value SetColorFocus(const Value& nClr);

  // Painting and geometry.
  Value Paint() override;
  Value EraseBkGnd(const Value& hDC) override;
  Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint) override;
  Value ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) override;
  Value GetDlgCode(const Value& nKey) override;

  // Keyboard and mouse (get_keys.cpp).
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  // KeyDown evaluates bKeyDown first, with the get.
  bool runsOwnKeyDownBlock() const override { return true; }
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyUp(const Value& nKey, const Value& nFlags) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;

  // Spinner and stepping (get_keys.cpp).
  Value Spinner(const Value& bUp, const Value& bDown, const Value& bMin, const Value& bMax);
  Value Inc();
  Value Dec();
  Value ScrollNumber(const Value& nDir);
  Value ScrollDate(const Value& nDir);

  // The runtime Get (nullptr when oGet holds none).
  Get* get() const;

protected:
  void windowMade() override;
  // Whether the field puts its action button (bAction) at its right end:
  // a field of exactly this class does; the classes derived from it do not.
  bool takesActionButton() const;

private:
  // Sends a message to the EDIT control's own window procedure.
  LRESULT editProc(UINT msg, WPARAM wParam, LPARAM lParam) const;
  // The EDIT control's selection, 0-based start and end.
  std::pair<int, int> selection() const;
  std::string windowText() const;
  // The buffer padded with blanks (or cut) to the buffer's length.
  std::string padToBuffer(const std::string& text) const;
  void repaintButton() const;
  // The Get's changed flag, or its value differs from the starting one.
  bool valueChanged() const;
  void changed(const Value& nKey, const Value& nFlags);
  // The caret for the insert mode: 6 pixels wide, or 2 in overwrite.
  void insertCaret(bool insert) const;
  Value step(int dir);
  bool outOfBounds(const Value& v, int dir) const;
  void commonData(const Value& setGet, const Value& picture);
};

// The border of an edit field under `wnd`: WS_BORDER without themes; themed,
// WS_BORDER only inside a dialog, and the sunken client edge always.
void addFieldBorder(const Value& wnd, int64_t& style, int64_t& exStyle);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETNEW)
