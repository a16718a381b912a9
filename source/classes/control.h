// The control object: the base of every control. It binds a control object
// to its window (created in code by each control class, or taken from a
// dialog by id), gives controls their ids and their item of an in-memory
// dialog template, runs the focus and validation protocol (a control's
// bValid runs only after the focus has left it, on the posted library
// message 0x809), docks a control to a side of its parent, and carries the
// design mode in which a control is moved and sized with the mouse on a
// snap grid, with eight sizing dots around it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "source/classes/window.h"

namespace xb {

// What a control class tells the library about its objects, once, beside
// the class: the Windows class of its window, the text cells in which New
// takes its coordinates, the base style of its window and whether it paints
// itself.
struct ControlKind {
  // The Windows class; null for the class that the object's own class
  // registers under its name.
  const char* windowClass = nullptr;
  // One text cell in pixels, rows by columns, and the pixel offset of the
  // cells' origin.
  double cellHeight = 16, cellWidth = 8;
  int rowOffset = 0, colOffset = 0;
  int64_t style = WS_CHILD | WS_VISIBLE;
  // The far edges are the near ones plus the size less one (the bounds
  // are inclusive), or plus the size.
  bool inclusive = true;
  // WM_PAINT runs BeginPaint, Paint and EndPaint (Display); otherwise the
  // window's own procedure paints.
  bool paints = false;
};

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
  virtual Value AdjBottom();
  virtual Value AdjClient();
  virtual Value AdjLeft();
  virtual Value AdjRight();
  virtual Value AdjTop();
  Value ChangeFocus();
  // Events that the classes answer (nil here): 0x805, WM_KEYUP, the
  // measure of an owner-drawn item.
  virtual Value Change();
  virtual Value KeyUp(const Value& nKey, const Value& nFlags);
  virtual Value FillMeasure(const Value& pMeasure);
  virtual Value Init();
  // WM_PAINT: the classes that paint themselves (ControlKind::paints) paint
  // through BeginPaint, Paint and EndPaint; nil for the others, which the
  // window's own procedure paints.
  virtual Value Display();
  virtual Value Click();
  virtual Value cToChar(const Value& cClassName);
  virtual Value Initiate(const Value& hDlg);
  virtual Value Default();
  Value EraseBkGnd(const Value& hDC) override;
  virtual Value QXLostFocus(const Value& hWndNew);
  Value HideDots();
  Value GetDlgCode(const Value& nKey) override;
  Value GetNewId();
  Value GotFocus(const Value& hWndOld) override;
  Value HelpTopic() override;
  Value Inspect(const Value& cProperty) override;
  Value Setl3D(const Value& lOnOff);
  Value l3D();
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LostFocus(const Value& hWndNew) override;
  Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint) override;
  Value MResize(const Value& nMode, const Value& nRow, const Value& nCol, const Value& oDot);
  Value End() override;
  Value nAlign(Args& a);
  // nWidth and nHeight: in design mode the dots follow a new size.
  Value nWidth(Args& a) override;
  Value nHeight(Args& a) override;
  Value SetWidth(const Value& n);
  Value SetHeight(const Value& n);
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value SetFocus() override;
  Value CheckDots();
  virtual Value Colors(const Value& hDC);
  Value DragBegin(const Value& nRow, const Value& nCol, const Value& nFlags);
  Value KillFocus(const Value& hWndNew) override;
  Value Set3DLook(const Value& lOnOff);
  virtual Value VarPut(const Value& xValue);
  Value VarGet();
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value ForWhen();
  Value Paint() override;
  Value Redefine(const Value& nId, const Value& oWnd);
  // WM_SYSCOMMAND as a control takes it (HandleEvent splits lParam).
  virtual Value SysCommand(const Value& nCmd, const Value& nLow, const Value& nHigh);
  using TWindow::SysCommand;
  Value ShowDots();
  virtual Value SysChar(const Value& nChar, const Value& nFlags);
  virtual Value SysKeyDown(const Value& nKey, const Value& nFlags);

  // The class's description; TControl's own is a plain child window.
  virtual const ControlKind& kind() const;

  // What the focus protocol, the dialogs and the colours ask of a control;
  // the classes concerned answer otherwise.
  // Alt+key on a control of one of its pages: selects the tab whose prompt
  // has that hot key; false when none has it.
  virtual bool pickTabByHotKey(int) { return false; }
  // Taking the focus, it skips the validation of the control that had it:
  // a push or bitmap button with lCancel.
  virtual bool cancelsValidation() const { return false; }
  // Taking the focus, it ends the keyboard travel of its parent (clears
  // nLastKey): a bitmap button.
  virtual bool endsKeyTravel() const { return false; }
  // As the OK control of a parent without a default push button, Enter in
  // a sibling runs it: a bitmap button's action.
  virtual void actOnEnter() {}
  // Transparent and unthemed, its background is its parent's image: check
  // boxes, radio buttons and groups.
  virtual bool copiesParentImage() const { return false; }
  // Opaque and themed, the parent's themed background shows behind it:
  // check boxes and radio buttons (unless given a pane colour of their own,
  // see panesParents).
  virtual bool showsParentThemedBack() const { return false; }
  // Its pane colour is its parent's (or either has none).
  bool panesParents() const;
  // It stays opaque in a transparent dialog: edit fields, bitmap buttons
  // and lists.
  virtual bool staysOpaque() const { return false; }
  // It embeds a get field on an edit part of its own (a drop-down combo
  // box): the field's focus travel is among this control's siblings.
  virtual bool embedsField() const { return false; }
  // The owner's Update repaints a control marked lUpdate.
  void ownerUpdated() override {
    if (lUpdate.asLogical()) Refresh(Value());
  }

protected:
  // Construction in code, the same for every control class. New sets the
  // class's own DATA, then:
  //   place(row, col, pixel, width, height);   nTop to nRight from text
  //                                            cells of the kind, or pixels
  //   nStyle = styleWith(own bits, design);    the kind's style, the class's
  //                                            bits, WS_CLIPSIBLINGS in design
  //   nId = GetNewId(); lDrag = design;
  //   return createControl(wnd, design);
  void place(double row, double col, bool pixel, double width, double height);
  int64_t styleWith(int64_t own, bool design) const;
  // Under a window that has its handle: creates the control's window of
  // the kind's class, runs windowMade, adds the control to the window's
  // controls and in design mode shows its sizing dots. Otherwise the
  // window's DefControl keeps the control until the dialog creates its
  // controls (and Initiate binds it). Answers Self.
  Value createControl(const Value& wnd, bool design);
  // The set-up of a window just made in code, before it joins the window's
  // controls: by default it gets the control's font (the font New took
  // uncounted, which SetFont counts); classes with a Default of their own
  // run it here.
  virtual void windowMade();

private:
  void dotsFollow();
  Value designButtonUp();
  // A design drag whose release will not come (the capture went to
  // another window, or a new press began) ends where it is, moving
  // nothing: its frame is erased and the dots come back.
  void cancelDesignDrag();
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

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETGRIDSIZE)
XB_FUNC_DECL(SETGRIDSIZE)
