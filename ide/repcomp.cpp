/*
 * Registers the report component's class with its data members under the names the designer uses,
 * and gives each new instance the class's property and event lists through useClassLists, with
 * columns and groups starting as empty arrays.
 */
#include "ide/repcomp.h"

namespace xb {

Value TRepComp::aProperties =
    Value::array({"cDocument", "cVarName", "aColumns", "aGroups", "lPreview", "nSendTo"});
Value TRepComp::aEvents = Value::array({"OnNewPage", "OnEndPage", "OnNewLine", "OnNewGroup"});

XB_CLASS(TRepComp, TComponent) {
  c.data("cDocument", &TRepComp::cDocument)
      .data("aColumns", &TRepComp::aColumns)
      .data("aGroups", &TRepComp::aGroups)
      .data("lPreview", &TRepComp::lPreview)
      .data("nSendTo", &TRepComp::nSendTo)
      .data("OnNewPage", &TRepComp::OnNewPage)
      .data("OnEndPage", &TRepComp::OnEndPage)
      .data("OnNewLine", &TRepComp::OnNewLine)
      .data("OnNewGroup", &TRepComp::OnNewGroup);
}

// Columns and groups start as empty arrays rather than nil, so their lists can be read at once.
TRepComp::TRepComp() : aColumns(Value::array(size_t{0})), aGroups(Value::array(size_t{0})) {
  useClassLists(aProperties, aEvents);
}

}  // namespace xb
