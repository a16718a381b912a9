// Design-time components: objects without a window of their own (a timer,
// a table, a menu, a report) shown on a design form as a 30 by 29 tile
// with their bitmap, so that they can be placed, inspected and saved with
// the form. A component passes every message it does not know on to the
// object it wraps, so the inspector and the object stream read and set the
// wrapped object's properties through it. Outside design mode a component
// makes no window: a built program loads it as a plain object.
#pragma once
#include <functional>
#include <string>

#include "source/classes/control.h"

namespace xb {

class TComponent : public TControl {
  XB_OBJECT(TComponent)
public:
  Value oObject;                 // the wrapped object
  Value aProperties, aEvents;    // the designer's lists, per component
  Value hBmp{0};                 // the tile's bitmap
  Value bInspect;                // evaluated with oObject on a double click
  Value nOption, cClsName, aVarNames, aItems, OnChange;

  // New([nRow], [nCol], [oWnd], [lDesign], oObject, [cBmpRes]): 10, 10,
  // the default window, not in design mode (but in design mode while a
  // design form is read); the window is made only in design mode.
  Value New(Args& a) override;
  // The messages the class does not know: a read goes on to oObject, an
  // assignment goes on with its value. A component read from a form file
  // first makes the object it wraps, of the class cClsName names; an event
  // of aEvents that the object does not answer reads as nil (no handler).
  Value Error(const std::string& message, Args& a);
  // The bitmap 16 by 16 at (5, 5), magenta transparent, in a raised frame.
  Value Paint() override;
  // A beep; the bitmap deleted, with three rising tones.
  Value Destroy() override;
  // Evaluates bInspect with oObject.
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;

  const ControlKind& kind() const override;

  // The object stream and the object text write a component's place and
  // the class of the object it wraps before the designer's properties, so
  // that a form read back puts it where it was, wrapping a new object of
  // that class.
  Value Save() override;
  Value SaveToText(const Value& nIndent) override;
  // The writer compares with a component that is made without a window
  // (and without the menu, work area or object its New would take),
  // wrapping a fresh object of the wrapped object's class.
  Value referenceInstance() override;

protected:
  // New with its arguments given apart, for the classes whose New makes
  // the wrapped object first.
  Value build(const Value& nRow, const Value& nCol, const Value& oWnd, const Value& lDesign, const Value& object,
              const Value& cBmpRes);

private:
  // Runs `write` while aProperties also names the component's place, its
  // wrapped class and its own lists.
  Value writing(const std::function<Value()>& write);
};

}  // namespace xb
