// The font object. Fonts are shared: New returns an existing font with the
// same attributes from the process-wide font cache and raises its use
// count; End lowers it and deletes the Windows font when the last holder
// lets it go. Stock fonts are used by name and never deleted.
#pragma once
#include <vector>

#include "runtime/object.h"

namespace xb {

class TFont : public HBObject {
  XB_OBJECT(TFont)
public:
  Value cFaceName, hFont, hFontOld, lBold, lItalic, lUnderline, lStrikeOut, nInpHeight, nInpWidth, nEscapement,
      nOrientation, nWeight, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchFamily, nCount, lDestroy, lNew;
  // The properties that the object stream and the object text carry.
  static Value aProperties;

  // New(cFaceName, nWidth, nHeight, lFromUser, lBold, nEscapement,
  //     nOrientation, nWeight, lItalic, lUnderline, lStrikeOut, nCharSet,
  //     nOutPrecision, nClipPrecision, nQuality, oDevice, nPitchFamily)
  Value New(Args& a);
  Value Choose(Args& a);
  Value End();
  Value Activate(const Value& hDC);
  Value DeActivate(const Value& hDC);
  Value nSize();
  Value nWidth();
  Value _nWidth(const Value& n);
  Value nHeight();
  Value _nHeight(const Value& n);
  Value Bold(const Value& lOn);
  Value Italic(const Value& lOn);
  Value Underline(const Value& lOn);
  Value StrikeOut(const Value& lOn);
  Value Escapement(const Value& nAngle);
  Value Rotate(const Value& nAngle);
  // Modify(nHeight, lBold, lItalic, lUnderline, lStrikeOut, nEscapement)
  Value Modify(Args& a);
  Value cGenPrg(const Value& cVarName);
  Value Equals(const Value& other);
  // The object stream and the object text of the font's properties.
  Value Load(const Value& cData);
  Value Save();
  Value SaveToText(const Value& nIndent);

  // The font cache: the fonts that New created and End has not deleted,
  // oldest first.
  static std::vector<Ref<TFont>>& cache();

private:
  Value description() const;
  bool sameAttributes(const TFont& o) const;
  Value modify(Value height, Value bold, Value italic, Value underline, Value strikeOut, Value escapement);
  void leaveCache();
};

}  // namespace xb
