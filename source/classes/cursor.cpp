/*
 * Makes a cursor object's handle in one of three ways and frees it at End. New loads a system
 * cursor, a library cursor or a cursor resource of the current module. NewBmp builds a cursor from
 * a bitmap object, a bitmap button or a raw handle. lPredef marks shared cursors, so End destroys
 * only cursors that were loaded or built for this object.
 */
#include "source/classes/cursor.h"

#include <windows.h>

#include <array>
#include <string>
#include <utility>

#include "native/cursors.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"
#include "runtime/operators.h"
#include "source/classes/bitmap.h"
#include "source/classes/btnbmp.h"
#include "source/classes/members.h"

namespace xb {

// Exposes the handle and the predefined flag to the language, with the three methods.
XB_CLASS(TCursor, HBObject) {
  c.data("hCursor", &TCursor::hCursor)
      .data("lPredef", &TCursor::lPredef)
      .method<&TCursor::New>("New")
      .method<&TCursor::NewBmp>("NewBmp")
      .method<&TCursor::End>("End");
}

namespace {

// The system cursors by name, in the order they are tried.
constexpr std::array<std::pair<const char*, int>, 11> kSystemCursors = {{{"ARROW", 32512},
                                                                          {"IBEAM", 32513},
                                                                          {"WAIT", 32514},
                                                                          {"CROSS", 32515},
                                                                          {"UPARROW", 32516},
                                                                          {"SIZE", 32646},
                                                                          {"ICON", 32641},
                                                                          {"SIZENWSE", 32642},
                                                                          {"SIZENESW", 32643},
                                                                          {"SIZEWE", 32644},
                                                                          {"SIZENS", 32645}}};

// The library's own cursors.
HCURSOR stopCursor() noexcept { return native::builtinCursor(native::BuiltinCursor::Stop); }
HCURSOR dragCursor() noexcept { return native::builtinCursor(native::BuiltinCursor::Drag); }
constexpr std::array<std::pair<const char*, HCURSOR (*)() noexcept>, 3> kLibraryCursors = {
    {{"HAND", &native::handCursor}, {"STOP", &stopCursor}, {"DRAG", &dragCursor}}};

}  // namespace

Value TCursor::New(const Value& cResName, const Value& cPredef) {
  Value self(this);
  // No predefined name, or an empty one, means cResName names a cursor resource of the current
  // module.
  if (!cPredef.isString() || cPredef.asString().empty()) {
    hCursor = fn::LOADCURSOR(native::handleValue(native::CurrentResModule()), cResName);
    lPredef = false;
    return self;
  }
  // The system names compare as the language's "=" does: under SET EXACT
  // OFF a leading part of a name picks it.
  const Value name(upper(cPredef.asString()));
  // The array order decides among prefixes: under SET EXACT OFF, "SIZEN" picks SIZENWSE, the first
  // entry that starts with it, and "SIZE" picks SIZE.
  for (const auto& [system, id] : kSystemCursors) {
    if (opEqual(Value(system), name).asLogical()) {
      hCursor = fn::LOADCURSOR(0, id);
      lPredef = true;
      return self;
    }
  }
  // The library names must match exactly, unlike the system names.
  for (const auto& [library, cursor] : kLibraryCursors) {
    if (name.asString() == library) {
      hCursor = native::handleValue(cursor());
      lPredef = true;
      return self;
    }
  }
  // An unknown name only alerts and leaves hCursor and lPredef as they were.
  fn::MSGALERT("Wrong predefined cursor type!");
  return self;
}

Value TCursor::NewBmp(Args& a) {
  Value self(this);
  const Value bitmap = a[1];
  Value hBitmap, hPalette(0);
  // A bitmap button gives its first bitmap and palette.
  if (auto* button = as<TBtnBmp>(bitmap)) {
    hBitmap = button->hBitmap1;
    hPalette = button->hPalette1;
  } else if (auto* control = as<TBitmap>(bitmap)) {
    hBitmap = control->hBitmap;
    hPalette = control->hPalette;
  } else if (!bitmap.isObject()) {
    hBitmap = bitmap;
  }
  // Without a usable bitmap handle, the current cursor stays in place.
  if (hBitmap.asInt() == 0) return self;
  // The old cursor is released before hCursor is overwritten.
  End();
  hCursor = fn::CREATEBMPCURSOR(hBitmap, hPalette, a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  lPredef = false;
  return self;
}

Value TCursor::End() {
  // Shared predefined cursors are never destroyed, and clearing hCursor makes a second End do
  // nothing.
  if (hCursor.asInt() != 0 && !lPredef.asLogical()) fn::DESTROYCURSOR(hCursor);
  hCursor = 0;
  return Value();
}

}  // namespace xb
