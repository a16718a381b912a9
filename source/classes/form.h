// The form class of designed forms. A program built by the environment
// declares one class per form derived from this one; its New creates the
// window with the form defaults and loads the form's properties from the
// program's resource of type FORMS named after the class, which holds the
// form's object-stream record. The form designer derives from it too, so
// designed and built forms share the property list.
#pragma once
#include "source/classes/window.h"

namespace xb {

class TForm : public TWindow {
  XB_OBJECT(TForm)
public:
  // 1 none, 2 thin, 3 resizing, 4 dialog frame
  Value nBorderStyle;
  Value lMaxButton, lMinButton, lSysMenu;
  // 1 none, 2 vertical, 3 horizontal, 4 both
  Value nScrollBars;
  // shown by the project browse
  Value cDescription;

  static Value aProperties;

  // New(): the window with the form defaults, then LoadRes().
  Value New(Args& a) override;
  // LoadRes([cName], [cType]): the properties of the record in the resource
  // cName (the class name) of type cType ("FORMS"); nothing when the
  // resource is missing.
  Value LoadRes(const Value& cName, const Value& cType);
  Value Default();
  // cCaption: the window's text, read and set on the window.
  Value CaptionAccess(Args& a);
  // nTop, nLeft: the window's edge while it exists, else the stored value.
  Value TopAccess(Args& a);
  Value LeftAccess(Args& a);
  // _nClrPane(nColor): a new pane colour and brush while the window exists.
  Value PaneAssign(const Value& nColor);
  Value ShowModal();
};

}  // namespace xb
