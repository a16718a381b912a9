// The table browse window: DBFOPEN opens a DBF table in a new work area,
// shared, and shows it in a TWndArea: a command bar, a row browse of all
// its fields whose first column marks the deleted records, a message bar
// with the record counter (a click asks for a record to go to), the driver
// and the current index (a click lists the orders, from which the index
// builder is reached), and a strip of tabs. Closing the window closes the
// table and records it in the recent-tables list.
#pragma once
#include <string>

#include "runtime/functions.h"
#include "source/classes/window.h"

namespace xb {

class TWndArea : public TWindow {
  XB_OBJECT(TWndArea)
public:
  Value oBrw, oTabs;

  // New(cTitle): the window over the current work area.
  Value New(Args& a) override;
  Value GotFocus(const Value& hWndOld) override;
  // Closed from its system menu or frame, the window asks its validation
  // as End does, so the table is closed and recorded either way; the close
  // that End posts once it was valid asks no more.
  Value Close(const Value& wParam) override;
  Value End() override;

private:
  bool endValidated_ = false;
};

// Closes every table window as its own close does (each table recorded in
// the recent-tables list, its work area closed), as the environment ends;
// false, with the dialog brought to the front and a word to the user,
// while a window has a dialog of its own open, which must end first.
bool closeTableWindows();

namespace ide {

// Whether the table's current record is one its active order holds (the
// order's FOR condition takes it); true without an order.
bool inActiveOrder(const Value& alias);

// Says that `what` (a record, named for the user) is not in the table's
// active order, and makes record order the table's, where it shows.
void toRecordOrder(const Value& alias, const std::string& what);

}  // namespace ide

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CCHECKAREA)
XB_FUNC_DECL(DBFOPEN)
XB_FUNC_DECL(DELTOGGLE)
XB_FUNC_DECL(DLGGOTO)
XB_FUNC_DECL(GETWNDAREAS)
XB_FUNC_DECL(INDEXES)
