// Design-time components: objects without a window of their own (a timer,
// a table, a menu, a report) shown on a design form as a 30 by 29 tile
// with their bitmap, so that they can be placed, inspected and saved with
// the form. A component passes every message it does not know on to the
// object it wraps, so the inspector and the object stream read and set the
// wrapped object's properties through it. Outside design mode a component
// makes no window: a built program loads it as a plain object.
#pragma once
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
  // the default window, not in design mode; the window is made only in
  // design mode.
  Value New(Args& a) override;
  // WM_PAINT: begin paint, Paint, end paint; answers 0.
  Value Display() override;
  // The messages the class does not know: a read goes on to oObject, an
  // assignment goes on with its value.
  Value Error(const std::string& message, Args& a);
  // The bitmap 16 by 16 at (5, 5), magenta transparent, in a raised frame.
  Value Paint() override;
  // A beep; the bitmap deleted, with three rising tones.
  Value Destroy() override;
  // Evaluates bInspect with oObject.
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;

  const ControlKind& kind() const override;

protected:
  // New with its arguments given apart, for the classes whose New makes
  // the wrapped object first.
  Value build(const Value& nRow, const Value& nCol, const Value& oWnd, const Value& lDesign, const Value& object,
              const Value& cBmpRes);
};

}  // namespace xb
