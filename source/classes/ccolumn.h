// A column of the column browse: a heading, a data block (called with an
// argument it writes), a picture, colours (numbers, or blocks called with
// the row and the column), an alignment, a width in pixels, a bitmap and
// an edit flag and an index order. A column has no window: the browse
// paints it. It saves and loads its heading, picture and width in the
// object stream.
#pragma once
#include "runtime/object.h"

namespace xb {

class TCColumn : public HBObject {
  XB_OBJECT(TCColumn)
public:
  Value cHeading, bData, cData, cPicture, bClrFore, bClrBack, nAlign{0}, nWidth{0};
  Value lBitMap{false}, lEdit{false}, lNoLite{false}, cMsg, bValid, cError, cOrder, OnEdit, Cargo;
  static Value aProperties, aEvents;

  // New(cHeading, bData, cPicture, uClrFore, uClrBack, cAlign, nWidth,
  //     lBitmap, lEdit, cMsg, bValid, cError, lNoLite, cOrder); a width
  // given is in dialog characters.
  Value New(Args& a);
  Value End();
  Value Load(const Value& cData);
  Value Save();
  Value SaveToText();

  // The column's value for the current row.
  Value value();
  // The alignment a name or number stands for: a name by its first
  // letters ("R" is right), a number 0 to 2 as it is; else left.
  static int64_t alignmentOf(const Value& align);
};

}  // namespace xb
