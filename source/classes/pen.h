// The pen object: a plain wrapper of a Windows pen, not shared.
#pragma once
#include "runtime/object.h"

namespace xb {

class TPen : public HBObject {
  XB_OBJECT(TPen)
public:
  Value hPen, nStyle, nWidth, nColor, oDevice;

  // New(nStyle, nWidth, nColor, oDevice): a solid black pen of width 1 by
  // default; with a printer device the width is taken as points.
  Value New(const Value& style, const Value& width, const Value& color, const Value& device);
  Value End();
};

}  // namespace xb
