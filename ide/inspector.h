// The object inspector: a tool window that shows the form being designed,
// or one of its controls or menu items, as rows of a two-column grid (an
// extended browse over an array of TProperty rows): one row per property
// of the object's class, or one per event, chosen by the two tabs along the
// bottom. A combo box above the grid lists the form and its controls. An
// edited value is assigned by sending the property's assignment message by
// name ("_" + the property); an edited event stores a method name in the
// event property and inserts that method into the form's own source page.
//
// Values are shown padded to at least 30 characters and never cut.
// Closing the window from its frame only hides it; Close ends it.
#pragma once
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/window.h"

namespace xb {

class TInspector : public TWindow {
  XB_OBJECT(TInspector)
public:
  Value oForm, oInspected, aInspect{Value::array(size_t{0})}, oCombo, oBrw, oTabs;

  // New([oObject]): creates and shows the inspector with the object's rows
  // (nil gives the one row "Not defined").
  Value New(Args& a) override;
  // Close(): removes the hide-only validation and ends the window.
  Value Close();
  using TWindow::Close;
  // SetForm(oForm): the form becomes the inspected form and object.
  Value SetForm(const Value& oForm);
  // SetObject(oObj): inspects another object of the same form.
  Value SetObject(const Value& oObj);
  // ShowEvents(), ShowProps(): the grid's rows for the inspected object.
  Value ShowEvents();
  Value ShowProps();
  // EditData(): edits the selected property's value in its cell.
  Value EditData();
  // EditMethod(): the selected event's handler "Frm<event>" stored and
  // inserted into the form's own source page.
  Value EditMethod();

  // The inspected object changed outside the grid (moved or sized with
  // the mouse): the rows show its values again, on the same row.
  void objectChanged(const Value& obj);
  // The form's names or controls changed (a control deleted, a loaded
  // form renamed after its file): the object list is filled again when it
  // is this form's; the inspected object stays unless it left the form.
  void relist(const Value& form);

private:
  // The object list's choice: the form, or one of its controls, takes the
  // focus.
  void objectChosen();
  // Enter in the object list: the object whose name (or whole entry) was
  // typed, in any case, is chosen; a name the form does not hold chooses
  // nothing and is refused with a message.
  void nameTyped();
  // The grid shows these rows from the first.
  void showRows(const Value& rows);
  // The rows of the tab shown, for the inspected object.
  void rebuild();
  // The object list's entry with this text becomes the selected one.
  void selectEntry(const std::string& entry);
  // What the value column edits and stores: the row's Value, or (after
  // EditData) the property itself by name.
  Value editedValue();
  void valueEdited(const Value& value);

  bool filling_ = false;      // the object list is being filled
  bool dataEdit_ = false;     // EditData opens the next editor
  bool dataPosting_ = false;  // the open editor is EditData's
};

// One row of the inspector's grid.
class TProperty : public HBObject {
  XB_OBJECT(TProperty)
public:
  // oObject the inspected object, cName the property or event, bValues the
  // choices of a list row, nEditType 0 read-only, 1 text, 2 list, 3 button
  // (bEdit), bOnRead( oRow ) the text shown, bOnWrite( oRow, xValue ) the
  // storing, aEvent an event row's name and parameter names.
  Value oObject, cName, bValues, nEditType{int64_t{0}}, bOnRead, bOnWrite, bEdit, aEvent;

  // New(): the row itself.
  Value New();
  // GetLabel(n): choice n, or 30 blanks when n is empty.
  Value GetLabel(const Value& n);
  // GetIndex(cLabel): the position of cLabel among the choices, 0 when
  // absent.
  Value GetIndex(const Value& cLabel);
  // Value([xNew]) and _Value(xNew): stores a new value through bOnWrite,
  // then answers the text bOnRead gives (30 blanks without it).
  Value ValueAccess(Args& a);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
// GETPROPERTIES(oObj) and GETEVENTS(oObj) answer an object's rows,
// SETEDITTYPE(oBrw) sets the value column's editing for the selected row,
// EDITITEMS(aItems) edits a list of items one a line, TEXTTOARRAY(cText)
// answers a text's lines and VALTOSTR(xValue) a value as display text.
XB_FUNC_DECL(EDITITEMS)
XB_FUNC_DECL(GETEVENTS)
XB_FUNC_DECL(GETPROPERTIES)
XB_FUNC_DECL(SETEDITTYPE)
XB_FUNC_DECL(TEXTTOARRAY)
XB_FUNC_DECL(VALTOSTR)
