// The rectangle object that windows answer for their window and client
// rectangles.
#pragma once
#include "runtime/object.h"

namespace xb {

class TRect : public HBObject {
  XB_OBJECT(TRect)
public:
  Value nTop, nLeft, nBottom, nRight;

  Value New(const Value& top, const Value& left, const Value& bottom, const Value& right);
  Value nWidth() const;   // nRight - nLeft + 1
  Value nHeight() const;  // nBottom - nTop + 1
};

}  // namespace xb
