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
  // A component without a tile (a built program's) ends when its object
  // goes: its wrapped timer ends with it.
  ~TComponent() override;

  Value oObject;                 // the wrapped object
  Value aEvents;                 // the designer's event list, per component
  Value hBmp{0};                 // the tile's bitmap, loaded when first painted
  Value cResBmp;                 // the name of its bitmap resource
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
  // A beep; the bitmap deleted, with three rising tones; the wrapped
  // timer ends with the tile.
  Value Destroy() override;
  // Evaluates bInspect with oObject.
  Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  // aProperties([aNames]): the designer's property list, per component.
  // It answers the names given to it after the entries that every
  // component carries in its form file: its place (nTop, nLeft), its
  // bitmap and, for a component whose lists are its own rather than its
  // class's, the class of the object it wraps and both lists, so that a
  // form read back shows it where it was, wrapping a new object of that
  // class.
  Value PropertiesAccess(Args& a);
  // lActive([lOnOff]) and Cargo([xValue]): the wrapped object's, when it
  // has them (a timer's), else the component's own.
  Value ActiveAccess(Args& a);
  Value CargoAccess(Args& a);

  const ControlKind& kind() const override;
  // The writer compares with a component made without a window (and
  // without the menu, work area or object its New would take), wrapping a
  // fresh object of the wrapped object's class.
  Value referenceInstance() override;

protected:
  // New with its arguments given apart, for the classes whose New makes
  // the wrapped object first.
  Value build(const Value& nRow, const Value& nCol, const Value& oWnd, const Value& lDesign, const Value& object,
              const Value& cBmpRes);
  // The lists of the component's class, which every component of it
  // carries.
  void useClassLists(const Value& properties, const Value& events);

private:
  // The wrapped object; a component read from a form file makes it first.
  const Value& wrapped();
  Value ownOrWrapped(Value& own, const char* name, Args& a);
  // Ends a wrapped timer, which the program's timer list would keep.
  void endWrapped();

  Value properties_;             // the names aProperties was given
  bool classLists_ = false;
};

}  // namespace xb
