// The floating palette: a tool window "Tools" with seven tabs over a bar
// of twelve bitmap buttons. Button 1 is the pointer; the others show the
// control kinds of the tab chosen. Pressing a kind gives every project
// form the kind's cursor and makes a left click on a form create that
// control at the click point: the creator named for the button in the
// tab's table (AddLabel, AddButton, ...) makes the control in design mode,
// names it (GetVarName), registers it with the inspector and declares it in
// the form's source page (RestoreStatus), and the pointer is pressed again.
//
// VBX controls are 16-bit and cannot run in this program: the VBXs tab
// installs a VBX file by reading its bitmaps (the file loaded as data
// only), and its buttons say so when asked to create one.
//
// The window's class is registered once for the class (TWindow's
// lRegistered). Closing the window from its frame only hides it.
#pragma once
#include <string>

#include "runtime/functions.h"
#include "source/classes/window.h"

namespace xb {

class TBtnBmp;
class TControl;
class TDesigner;

class TToolBar : public TWindow {
  XB_OBJECT(TToolBar)
public:
  Value oTabs;                           // the tab strip
  Value oBtnSel;                         // the pressed palette button
  Value aVBX{Value::array(size_t{0})};   // installed VBX files, [VBX] of the ini

  // New(): the window with its tabs, its bar, the pointer and eleven empty
  // buttons, the first tab shown and the installed VBX files read.
  Value New(Args& a) override;
  // SelButton(oBtn): the previous button released, oBtn toggled down.
  Value SelButton(const Value& oBtn);
  // SetBar(nTab): the pointer pressed, the forms' cursors and clicks reset,
  // the buttons filled with the tab's kinds and the rest emptied.
  Value SetBar(const Value& nTab);
  // SetButton(n, cBmp, cBmp2, cToolTip, cCursor, cCreator): button n shows
  // the kind; pressed, it makes the creator the forms' click.
  Value SetButton(Args& a);

  // The creators: each makes its control at (nRow, nCol) of the active
  // form, in pixels and in design mode.
  Value AddBitmap(const Value& nRow, const Value& nCol);
  Value AddBrowse(const Value& nRow, const Value& nCol);
  Value AddButton(const Value& nRow, const Value& nCol);
  Value AddCheck(const Value& nRow, const Value& nCol);
  Value AddCombo(const Value& nRow, const Value& nCol);
  // AddDbf, AddPdMenu, AddReport, AddTimer: the components (a table, the
  // form's menu bar, a report, a 700 ms timer) as tiles.
  Value AddDbf(const Value& nRow, const Value& nCol);
  Value AddFolder(const Value& nRow, const Value& nCol);
  Value AddGet(const Value& nRow, const Value& nCol);
  Value AddGroup(const Value& nRow, const Value& nCol);
  Value AddHScroll(const Value& nRow, const Value& nCol);
  Value AddLabel(const Value& nRow, const Value& nCol);
  Value AddListBox(const Value& nRow, const Value& nCol);
  Value AddMeter(const Value& nRow, const Value& nCol);
  Value AddMGet(const Value& nRow, const Value& nCol);
  Value AddPdMenu(const Value& nRow, const Value& nCol);
  Value AddRadio(const Value& nRow, const Value& nCol);
  Value AddReport(const Value& nRow, const Value& nCol);
  Value AddTabs(const Value& nRow, const Value& nCol);
  Value AddTimer(const Value& nRow, const Value& nCol);
  // AddVbx(nRow, nCol): the pressed VBX button's control, which needs a
  // 16-bit program: said in a message, nothing made.
  Value AddVbx(const Value& nRow, const Value& nCol);
  Value AddVScroll(const Value& nRow, const Value& nCol);

  // BuildControl(oBtn, cCursor, cCreator): oBtn selected; every project
  // form gets the cursor, and a left click on a form or one of its
  // controls runs the creator at that point.
  Value BuildControl(const Value& oBtn, const Value& cCursor, const Value& cCreator);
  // ClearBar(n): buttons n to the last without bitmaps, tooltip and action.
  Value ClearBar(const Value& n);
  // GetVarName(oCtrl, cPrefix): cPrefix and the number of the control
  // among the objects of its class on the active form.
  Value GetVarName(const Value& oCtrl, const Value& cPrefix);
  // RestoreStatus(oCtrl): a created control shown in the inspector when it
  // takes the focus, moves or is sized; focused; listed in the inspector
  // and declared in the form's source page; the pointer pressed again.
  Value RestoreStatus(const Value& oCtrl);
  // VbxInstall(n): a VBX file chosen and read; button n shows it.
  Value VbxInstall(const Value& n);

  // The buttons of the bar, in order.
  TBtnBmp* button(int64_t n) const;

private:
  // The pointer pressed, the forms' cursors ended and their clicks
  // cleared.
  void restorePointer();
  // The active form, or null.
  TDesigner* activeForm() const;
  // The control made by a creator at the click point with its kind's
  // size, named and handed to RestoreStatus.
  Value placed(const Value& ctrl, const char* prefix, int row, int col, int width, int height);
  // The installed VBX file shown on button n; false when it cannot be
  // read.
  bool showVbx(int64_t n, const std::string& file);
  // Button n of the VBXs tab presses its VBX or installs one.
  void setVbxAction(int64_t n);
  // The file added to aVBX and to [VBX] of the ini.
  void recordVbx(const std::string& file);
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MENUINSPECT)
