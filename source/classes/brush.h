// The brush object. Brushes are shared: New returns an existing brush made
// for the same style, colour, bitmap file and bitmap resource from the
// brush cache (CLASSDATA aBrushes) and raises its use count; End lowers it
// and deletes the Windows brush when the last holder lets it go. Five
// colours map to stock brushes, which are never deleted.
#pragma once
#include "runtime/object.h"

namespace xb {

class TBrush : public HBObject {
  XB_OBJECT(TBrush)
public:
  Value hBrush, hBitmap, nCount, cStyle, nRGBColor, cBmpFile, cBmpRes, lSystem;
  static Value aBrushes, aProperties;

  Value New(const Value& style, const Value& colour, const Value& bmpFile, const Value& bmpRes);
  Value cGenPRG(const Value& cVarName);
  Value End();
  // The object stream and the object text of the brush's keys.
  Value Load(const Value& cData);
  Value Save();
  Value SaveToText(const Value& nIndent);

private:
  void make();
  void patternFrom(const Value& bitmap);
  bool madeFor(const Value& style, const Value& colour, const Value& bmpFile, const Value& bmpRes) const;

  // The keys the brush was made for. The cache is searched by these, so
  // that keys assigned later (as loading a saved form does) never make a
  // brush answer for keys it was not made for.
  Value madeStyle_, madeColour_, madeFile_, madeRes_;
};

}  // namespace xb
