// The image list: a Windows image list of equally sized, masked images for
// tab controls, tree views and tool bars. It keeps the bitmap objects it
// was given and ends them with itself.
#pragma once
#include "runtime/object.h"

namespace xb {

class TImageList : public HBObject {
  XB_OBJECT(TImageList)
public:
  Value hImageList{0}, aBitmaps;

  Value New(const Value& nWidth, const Value& nHeight);
  Value Add(const Value& oBitmap, const Value& oMask);
  Value AddIcon(const Value& xIcon);
  Value AddMasked(const Value& oBitmap, const Value& nRGBMask);
  Value End();
  Value SetBkColor(const Value& nRGB);
  Value ReadBitmap(const Value& cFile, const Value& nWidth, const Value& nGrow, const Value& nRGBMask);

private:
  void keep(const Value& obj);
};

}  // namespace xb
