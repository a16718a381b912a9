// The report component: the description of a report kept on a designed
// form (its document title, columns, groups and destination).
#pragma once
#include "ide/component.h"

namespace xb {

class TRepComp : public TComponent {
  XB_OBJECT(TRepComp)
public:
  Value cDocument{"Torvane Report"};
  Value aColumns, aGroups;       // {}
  Value lPreview{true};
  Value nSendTo{1};
  // The handlers of the events of aEvents, as the designer names them.
  Value OnNewPage, OnEndPage, OnNewLine, OnNewGroup;

  // CLASSDATA: the designer's property and event lists.
  static Value aProperties, aEvents;

  // Its New is the component's; a new one carries the class's lists and
  // empty columns and groups.
  TRepComp();
};

}  // namespace xb
