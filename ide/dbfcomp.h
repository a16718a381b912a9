// The table component: a DBF table that a designed form opens in a work
// area of its own. It takes the first free work area when it is made, opens
// its table there (with the MDX driver when the table has an MDX index
// beside it) and goes back to the work area that was selected before.
#pragma once
#include "ide/component.h"

namespace xb {

class TDbfComp : public TComponent {
  XB_OBJECT(TDbfComp)
public:
  Value nArea{0};                // the work area (hidden)
  Value cName;                   // the table's file name (hidden)
  Value cIndexName, cTagName, aRelations;
  Value OnAppend, OnBoF, OnDelete, OnEoF, OnOpen, OnSkip;

  // CLASSDATA: the designer's property and event lists, which every table
  // component carries as its own.
  static Value aProperties, aEvents;

  // Carries the class's lists.
  TDbfComp();
  // New(...): the component's New, then the first free work area.
  Value New(Args& a) override;
  // A beep.
  Value Inspect(const Value& cProperty) override;
  // lOpened([lOpen]): opens the table in nArea; whether nArea is in use.
  Value lOpened(Args& a);
  // lSelected([lSel]): selects nArea; whether nArea is selected.
  Value lSelected(Args& a);
  // cAlias: the alias of nArea.
  Value cAlias(Args& a);
  // cFileName([cFile]): the table's name, set while it is closed; an MDX
  // file of that name becomes the index.
  Value cFileName(Args& a);
  // nWorkArea: nArea.
  Value nWorkArea(Args& a);
};

}  // namespace xb
