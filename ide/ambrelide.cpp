#include "ide/ambrelide.h"

#include "runtime/memvar.h"

namespace xb {

XB_CLASS(TAmbrelIDE, HBObject) {
  c.data("oWndMain", &TAmbrelIDE::oWndMain)
      .data("oInspector", &TAmbrelIDE::oInspector)
      .data("oWndCode", &TAmbrelIDE::oWndCode)
      .data("oToolBar", &TAmbrelIDE::oToolBar)
      .data("oProject", &TAmbrelIDE::oProject)
      .data("oActiveForm", &TAmbrelIDE::oActiveForm)
      .data("oMruDbfs", &TAmbrelIDE::oMruDbfs)
      .data("oMruPrgs", &TAmbrelIDE::oMruPrgs)
      .data("oMruPrjs", &TAmbrelIDE::oMruPrjs)
      .data("oMruRes", &TAmbrelIDE::oMruRes)
      .data("oItForms", &TAmbrelIDE::oItForms)
      .data("cArguments", &TAmbrelIDE::cArguments)
      .data("oHand", &TAmbrelIDE::oHand)
      .data("oWndActive", &TAmbrelIDE::oWndActive)
      .data("oSplitter", &TAmbrelIDE::oSplitter)
      .data("nToolBar", &TAmbrelIDE::nToolBar)
      .data("cToolControl", &TAmbrelIDE::cToolControl);
}

TAmbrelIDE* environment() {
  const Value* v = memvarFind("oIDE");
  return v ? as<TAmbrelIDE>(*v) : nullptr;
}

}  // namespace xb
