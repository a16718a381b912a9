// The control object: the base of every control. It binds a control object
// to its window (created in code by each control class, or taken from a
// dialog by id), gives controls their ids and their item of an in-memory
// dialog template, runs the focus and validation protocol (a control's
// bValid runs only after the focus has left it, on the posted library
// message 0x809), docks a control to a side of its parent, and carries the
// design mode in which a control is moved and sized with the mouse on a
// snap grid, with eight sizing dots around it.
#pragma once
#include <string>

#include "source/classes/window.h"

namespace xb {

class TControl : public TWindow {
  XB_OBJECT(TControl)
public:
  Value bSetGet, bChange, bDragBegin;
  Value lCaptured{false}, lDrag{false}, lMouseDown{false}, lUpdate{false};
  Value l3DLook{false};
  Value nLastRow{0}, nLastCol{0}, nMResize{0};
  Value nDlgCode;
  Value oJump;  // the control that takes the focus next instead of the tab order
  Value l97Look{false};
  Value bSysKeyDown;
  Value nClientBevel{0};
  Value lTransparent;
  Value nHelpPosX{20}, nHelpPosY{10};

  // CLASSDATA: the id counter, the drag point of the current design drag
  // (row in the low word, column in the high word), the eight sizing dots.
  static Value nInitID, nPoint, aDots, aProperties;

  // nTop and nLeft, read (the live value when a window exists) and
  // assigned (the window's edge moves).
  Value TopAccess(Args& a);
  Value LeftAccess(Args& a);
  Value AdjBottom();
  Value AdjClient();
  Value AdjLeft();
  Value AdjRight();
  Value AdjTop();
  Value ChangeFocus();
  Value Click();
  Value cToChar(const Value& cClassName);
  Value Initiate(const Value& hDlg);
  Value Default();
  Value EraseBkGnd(const Value& hDC) override;
  Value QXLostFocus(const Value& hWndNew);
  Value HideDots();
  Value GetDlgCode(const Value& nKey);
  Value GetNewId();
  Value GotFocus(const Value& hWndOld) override;
  Value HelpTopic() override;
  Value Inspect(const Value& cProperty);
  Value Setl3D(const Value& lOnOff);
  Value l3D();
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LostFocus(const Value& hWndNew) override;
  Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint);
  Value MResize(const Value& nMode, const Value& nRow, const Value& nCol, const Value& oDot);
  Value End() override;
  Value nAlign(Args& a);
  Value SetWidth(const Value& n);
  Value SetHeight(const Value& n);
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value SetFocus() override;
  Value CheckDots();
  // Under a window that has its handle: creates the control's window of the
  // class, runs the class's Default, adds it to the window's controls and,
  // in design mode, shows its sizing dots. Otherwise the window's
  // DefControl keeps it until the dialog creates its controls.
  void CreateOrDefer(const Value& wnd, const char* cClassName, bool design);
  Value Colors(const Value& hDC);
  Value DragBegin(const Value& nRow, const Value& nCol, const Value& nFlags);
  Value KillFocus(const Value& hWndNew) override;
  Value Set3DLook(const Value& lOnOff);
  Value VarPut(const Value& xValue);
  Value VarGet();
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value ForWhen();
  Value Paint() override;
  Value Redefine(const Value& nId, const Value& oWnd);
  Value SysCommand(const Value& nCmd, const Value& nLow, const Value& nHigh);
  Value ShowDots();
  Value SysChar(const Value& nChar, const Value& nFlags);
  Value SysKeyDown(const Value& nKey, const Value& nFlags);

private:
  void dotsFollow();
  Value designButtonUp();
};

// Raises library error 1 ("Non defined Id"), 2 ("Duplicated Id") or 3
// ("Cannot create Dialog Box") through the error block with the operation
// text; answers what the error block answered.
Value raiseLibraryError(int code, const std::string& operation);

// Whether `text` has "&" right before the character c, compared in lower
// case: the hot key of a control's text.
bool hasHotKey(const std::string& text, int c);

// "No: " and the id right-aligned in 6 characters: the operation text of
// the errors about control ids.
std::string idText(const Value& nId);

}  // namespace xb
