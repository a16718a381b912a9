// The table browse window: DBFOPEN opens a DBF table in a new work area,
// shared, and shows it in a TWndArea: a command bar, a row browse of all
// its fields whose first column marks the deleted records, a message bar
// with the record counter (a click asks for a record to go to), the driver
// and the current index (a click lists the orders, from which the index
// builder is reached), and a strip of tabs. Closing the window closes the
// table and records it in the recent-tables list.
#pragma once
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

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CCHECKAREA)
XB_FUNC_DECL(DBFOPEN)
XB_FUNC_DECL(DELTOGGLE)
XB_FUNC_DECL(DLGGOTO)
XB_FUNC_DECL(GETWNDAREAS)
XB_FUNC_DECL(INDEXES)
