// The code window: one top-level window with one source-editor page per
// open source file, a tab per page along the bottom and a command bar along
// the top (navigation, search, clipboard and print buttons for the active
// page, and two counters with the caret's line and column). The form
// designer and the inspector insert code into a form's class through it:
// AddData a DATA line for a new control, EditMethod a METHOD declaration
// and an empty body for an event handler.
//
// The active page is the one whose tab is selected: assigning oActiveEdit
// a page of the window selects that page's tab too. Every page keeps its
// editor's changed flag (lChanged): loading a page leaves it clear, every
// edit (typed, inserted by AddData or EditMethod) sets it and saving clears
// it. Closing the window from its frame only hides it; Close ends it.
#pragma once
#include "source/classes/window.h"

namespace xb {

class TTxtEdit;

class TWndCode : public TWindow {
  XB_OBJECT(TWndCode)
public:
  // oActiveEdit (oActiveEditAccess), then the bar's row and column
  // counters, the tab strip and the pages in tab order; the pages' popup
  // menu is the window's oPopup.
  Value oRow, oCol, oTabs, aSources;

  // oActiveEdit: the active page; assigned a page of the window, its tab
  // is selected and the page shown.
  Value oActiveEditAccess(Args& a);

  // New([oForm]): creates and shows the window; the caption names the
  // form's source file when a form is given.
  Value New(Args& a) override;
  // AddData(cVarName): the line "   DATA   <cVarName>" into the class of
  // the active page.
  Value AddData(const Value& cVarName);
  // RemoveData(oPage, cVarName): the control's DATA line leaves the class
  // of that page, and with the class's last DATA line the blank line that
  // AddData put after it.
  Value RemoveData(const Value& oPage, const Value& cVarName);
  // RenameData(oPage, cOld, cNew): the control's DATA line in the class of
  // that page declares its new name (a line is added when the old one is
  // missing).
  Value RenameData(const Value& oPage, const Value& cOld, const Value& cNew);
  // AddPage(cFile, cText): a new page with the text, the active one.
  Value AddPage(const Value& cFile, const Value& cText);
  // BuildBar(): the command bar with its buttons and counters.
  Value BuildBar();
  // Close(): removes the hide-only validation and ends the window.
  Value Close();
  using TWindow::Close;
  // CloseActivePage(): asks to save a changed page, then ends it with its
  // tab.
  Value CloseActivePage();
  // EditMethod(cMethod, cClass, aEvent): the method's declaration and
  // empty body in the active page unless it is declared there already.
  Value EditMethod(const Value& cMethod, const Value& cClass, const Value& aEvent);
  // Destroy(): the window's end ends the pages' popup menu with it.
  Value Destroy() override;
  // GotFocus(): the active page takes the focus; answers 0.
  Value GotFocus(const Value& hWndOld) override;
  // SaveAll(): every page to its file, in tab order.
  Value SaveAll();
  // SetOption(nNew, nOld): the tab's choice: page nNew becomes the shown
  // and active one.
  Value SetOption(const Value& nNew, const Value& nOld);

  // The Edit menu's search on the active page: find asks for a text and
  // finds it after the caret's line, findNext finds the last one asked
  // again, replace asks for a text and what replaces it and replaces it
  // throughout the page, saying how often.
  void find();
  void findNext();
  void replace();

  // The active page, or null.
  TTxtEdit* activeEdit() const;
  // Makes a page of the window the active one and selects its tab.
  void setActiveEdit(const Value& page);

private:
  Value activeEdit_;
};

}  // namespace xb
