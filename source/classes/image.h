// The image control: a bitmap control that also shows JPEG, GIF, PNG, TIFF
// and the other pictures the run-time image library reads, turned into an
// ordinary device bitmap; BMP files and bitmap resources take the bitmap
// control's own paths. A picture that cannot be read leaves the control
// with the picture it had (none for a new control).
#pragma once
#include "source/classes/bitmap.h"

namespace xb {

class TImage : public TBitmap {
  XB_OBJECT(TImage)
public:
  // A progress-display switch, 1 or 0, that nothing reads.
  Value nProgress{1};

  // New takes TBitmap's nineteen arguments and loads through LoadImage.
  Value New(Args& a) override;
  Value Define(const Value& cResName, const Value& cBmpFile, const Value& oWnd) override;
  Value LoadPicture(const Value& cResNameArg, const Value& cBmpFileArg) override;
  // SaveImage(cFile, nFormat, nFlags): the picture written in another
  // format of the image library; whether it was saved.
  Value SaveImage(const Value& cFile, const Value& nFormat, const Value& nFlags);
  Value Progress(const Value& lOn);

private:
  // The picture of a resource name or of an existing file: {hBitmap,
  // hPalette}, hBitmap 0 when none was read.
  Value pictureOf(const Value& resName, const Value& bmpFile);
};

}  // namespace xb
