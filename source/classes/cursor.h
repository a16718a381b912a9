// The cursor object: a system cursor or one of the library's built-in
// cursors chosen by name (shared, never destroyed), a cursor resource, or a
// cursor made from a bitmap. Windows hold it in oCursor and show it while
// the mouse is over them.
#pragma once
#include "runtime/object.h"

namespace xb {

class TCursor : public HBObject {
  XB_OBJECT(TCursor)
public:
  Value hCursor{0}, lPredef{false};

  // New(cResName, cPredef): the predefined cursor of that name when cPredef
  // is given, else the cursor resource of the current resource module.
  Value New(const Value& cResName, const Value& cPredef);
  // NewBmp(xBitmap, nHotY, nHotX, lMatch, aBlack, aWhite, aUnused,
  //        aInvert): xBitmap a bitmap object, a bitmap button or a handle.
  Value NewBmp(Args& a);
  Value End();
};

}  // namespace xb
