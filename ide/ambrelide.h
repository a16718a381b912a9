// The environment object: one TAmbrelIDE, made by the start procedure and
// kept in the public variable oIDE, owns the main window with its menu,
// command bars and control palette, the object inspector, the code window,
// the project window, the active form and the recent-files lists. Every
// other part of the environment reaches it through environment().
#pragma once
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TAmbrelIDE : public HBObject {
  XB_OBJECT(TAmbrelIDE)
public:
  Value oWndMain, oInspector, oWndCode, oToolBar, oProject, oActiveForm;
  Value oMruDbfs, oMruPrgs, oMruPrjs, oMruRes, oItForms;
  Value cArguments, oHand, oWndActive, oSplitter, nToolBar, cToolControl;
};

// The environment held in the public variable oIDE; nullptr while there is
// none (or it holds something else).
TAmbrelIDE* environment();

}  // namespace xb
