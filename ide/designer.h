// The form designer: a form being designed is a top-level window of the
// class TDesigner, derived from the form class TForm so that it carries
// the property list that built programs load. A rectangle dragged on it
// with the left button creates a control of the kind pending on the
// palette (the environment's cToolControl), names it after its class and
// the count of that class on the form, registers it with the inspector and
// declares it in the form's source page. Moving and sizing placed controls
// is the controls' design mode; the form's grid is the grid they snap to.
// A right click opens the form's popup (object text, locking, grid, tab
// order). The designer also reads a form's object text back (LoadFile) and
// exports it (DlgToCls, DlgToPRG, DlgToRC; formtext.cpp).
#pragma once
#include <windows.h>

#include <array>
#include <climits>
#include <optional>
#include <string>

#include "runtime/functions.h"
#include "source/classes/form.h"

namespace xb {

class TDesigner : public TForm {
  XB_OBJECT(TDesigner)
public:
  Value oWndTools;               // not used
  Value oEdit;                   // the form's source page; nil for a form read from a text
  Value cFileName, cPrgName;     // "form<n>.ffm", "form<n>.prg"
  Value cClassName{"TForm"};     // "TForm<n>" after New
  Value lPaintGrid{true};        // paint the grid dots
  Value nGridX{8}, nGridY{8};    // the distance between dots down and across
  Value nBoxTop{0}, nBoxLeft{0}, nBoxBottom{0}, nBoxRight{0};  // the rubber band, client pixels
  Value lBoxDraw{false};         // a rubber band is being dragged

  // CLASSDATA: the forms made since the last project close (numbers the
  // next one), the inspector.
  static Value nForms, oInspector;

  // New([cTitle]): a new design window, numbered, not shown yet.
  Value New(Args& a) override;
  // Add(oCtrl): "<cVarName> AS <CLASS>" joins the inspector's object list.
  Value Add(const Value& oCtrl);
  // ControlsTabOrder(): the dialog that orders the form's controls.
  Value ControlsTabOrder();
  // DlgToCls(), DlgToPRG(), DlgToRC(): the form exported (formtext.cpp).
  Value DlgToCls();
  Value DlgToPRG();
  Value DlgToRC();
  // DrawBox(): the rubber band, exclusive-or, so twice erases it.
  Value DrawBox();
  // GetItems(): the form's own entry, then GetItemsList().
  Value GetItems();
  // GetItemsList(): "<cVarName> AS <CLASS>" per control, in list order.
  Value GetItemsList();
  // GetNewPrompt(cClass): "&Button1" for the next TButton of the form.
  Value GetNewPrompt(const Value& cClass);
  // GetNewVarName(): "oButton2" for the form's last control.
  Value GetNewVarName();
  // The form takes the focus: the first control's dots go, the inspector
  // shows the form.
  Value GotFocus(const Value& hWndOld) override;
  // GridSettings(): the dialog "GridSettings" over the form's grid.
  Value GridSettings();
  // The rubber band and the creation of a control.
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // LoadFile(cFile): the form's object text read into this form
  // (formtext.cpp).
  Value LoadFile(const Value& cFile);
  // The form's popup menu.
  Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // _SetCursor([cCursor]): the form's cursor ended; a cursor resource
  // named makes the new one.
  Value SetCursorTo(const Value& cCursor);

  // The reactions of a design window.
  Value Paint() override;
  Value MenuSelect(const Value& nItem, const Value& nArg2, const Value& nArg3) override;
  Value LostFocus(const Value& hWndNew) override;
  Value ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) override;
  Value Moved(const Value& nRow, const Value& nCol) override;
  Value NcActivate(const Value& lActive) override;
  // Closed from its frame, the form asks its validation as End does.
  Value Close(const Value& wParam) override;
  std::string textClassName() const override { return cClassName.asString(); }
  // The writer compares with what New would make of the next form, made
  // without a window and without counting a form.
  Value referenceInstance() override;
  // The controls are in aControls only; no DATA of the form is taken for
  // a loaded control's name.
  bool keepsControlsByName() const override { return false; }
  // A control moved with the mouse shows its new place in the inspector;
  // a deleted one leaves the inspector's list and the form's class.
  void designControlMoved(const Value& control) override;
  void designControlDeleted(const Value& control) override;
  // A control of the form takes a new variable name: refused with a
  // message (false) when the name is empty, no name of the language,
  // longer than kLongestName or another object of the form has it; else
  // its DATA line in the form's source declares the new name and the
  // inspector lists it so.
  static constexpr size_t kLongestName = 100;
  bool renameControl(const Value& control, const std::string& name);

  // The form's grid becomes the grid that placed controls snap to.
  void applyGrid() const;
  // What designing a control of this form needs, for one placed on it and
  // one loaded from its file alike: it shows itself in the inspector when
  // it takes the focus, it has its sizing dots and it can be moved and
  // sized; it keeps its size and place until it is moved.
  void designControl(const Value& ctrl);
  // designControl for every control of the form (a form read from a file).
  void designControls();

private:
  // While the popup menu is open, selecting its items shows nothing in
  // the inspector.
  bool menuSelectOff_ = false;
  // A press is taking the focus (which handles the messages waiting); the
  // release that came meanwhile, handled once the band has started.
  bool pressing_ = false;
  std::optional<std::array<Value, 3>> release_;
  // Where the form was when it last told the inspector of a move.
  POINT lastPlace_{LONG_MIN, LONG_MIN};
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DLGTEST)
