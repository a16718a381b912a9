/*
 * Extends the bitmap control with pictures read through an image-loading library function. New
 * sets nProgress and then runs TBitmap::New. Define and LoadPicture both get a {hBitmap, hPalette}
 * pair from pictureOf, which loads a name that isPictureName accepts through PALBMPLOAD and
 * otherwise reads an existing, trimmed file through FILOADIMG. Define stores the pair and
 * registers it with PALBMPNEW, while LoadPicture passes it to takePair only when a bitmap was
 * read. SaveImage reverses the path: bitmap to DIB, DIB to a temporary .bmp, then that file to the
 * requested format.
 */
#include "source/classes/image.h"

#include <windows.h>

#include <string>

#include "native/bitmappair.h"
#include "native/dib.h"
#include "native/globalmem.h"
#include "runtime/fn_file.h"
#include "runtime/fn_string.h"
#include "source/classes/members.h"
#include "source/function/filenames.h"
#include "source/function/freeimage.h"

namespace xb {

XB_CLASS(TImage, TBitmap) {
  c.data("nProgress", &TImage::nProgress)
      .overrides<&TImage::New>("New")
      .overrides<&TImage::Define>("Define")
      .overrides<&TImage::LoadPicture>("LoadImage")
      .method<&TImage::SaveImage>("SaveImage")
      .method<&TImage::Progress>("Progress");
}

namespace {

// The trimmed name of an existing file; empty for anything else.
std::string existingFile(const Value& name) {
  // A non-string name counts as no file, so callers need only test for an empty result.
  if (!name.isString()) return {};
  std::string file = fn::ALLTRIM(name).asString();
  // Both an all-blank name and a missing file come back empty.
  return !file.empty() && fn::FILE(file).asLogical() ? file : std::string();
}

}  // namespace

Value TImage::New(Args& a) {
  // Set before the base New runs.
  nProgress = 1;
  const Value made = TBitmap::New(a);
  // A control without a picture keeps no file name to read again as it paints.
  if (hBitmap.asInt() == 0) cBmpFile = Value();
  return made;
}

Value TImage::pictureOf(const Value& resName, const Value& bmpFile) {
  if (isPictureName(resName)) return fn::PALBMPLOAD(resName);
  const std::string file = existingFile(bmpFile);
  // A missing file gives {0, 0}, the same shape as a failed read, so callers only look at element
  // 0.
  return Value::array({file.empty() ? Value(0) : fn::FILOADIMG(file), 0});
}

Value TImage::Define(const Value& cResNameArg, const Value& cBmpFileArg, const Value&) {
  Value self(this);
  // Every handle is cleared first, so a picture that cannot be read leaves Define with no bitmap
  // rather than an earlier one.
  nZoom = 1;
  hWnd = 0;
  hBitmap = 0;
  hPalette = 0;
  const Value pair = pictureOf(cResNameArg, cBmpFileArg);
  if (isPictureName(cResNameArg)) {
    cResName = cResNameArg;
    cBmpFile = Value();
  } else if (const std::string file = existingFile(cBmpFileArg); !file.empty()) {
    cBmpFile = file;
  }
  hBitmap = elementAt(pair, 0);
  hPalette = elementAt(pair, 1);
  // Only a bitmap that was actually read is registered.
  if (hBitmap.asInt() != 0) fn::PALBMPNEW(0, hBitmap, hPalette);
  return self;
}

Value TImage::LoadPicture(const Value& cResNameArg, const Value& cBmpFileArg) {
  // Nil arguments fall back to the stored names, so a call with no arguments reloads the current
  // picture.
  const Value resName = cResNameArg.isNil() ? cResName : cResNameArg;
  const Value bmpFile = cBmpFileArg.isNil() ? cBmpFile : cBmpFileArg;
  const Value pair = pictureOf(resName, bmpFile);
  // On failure the current bitmap stays; cBmpFile is dropped only when there is no bitmap at all,
  // as New does.
  if (elementAt(pair, 0).asInt() == 0) {
    if (hBitmap.asInt() == 0) cBmpFile = Value();
    return Value(false);
  }
  if (isPictureName(resName)) {
    cResName = resName;
    cBmpFile = Value();
  } else {
    cBmpFile = bmpFile;
    cResName = Value();
  }
  takePair(pair);
  return Value(true);
}

Value TImage::SaveImage(const Value& cFile, const Value& nFormat, const Value& nFlags) {
  const Value dib = fn::DIBFROMBITMAP(hBitmap);
  if (dib.asInt() == 0) return Value(false);
  char folder[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, folder);
  // GetTempPathA returns the path length, or the size it needs when the buffer is too small; for n
  // >= MAX_PATH the prefix is empty and the temporary name has no folder.
  const Value temp = fn::CTEMPFILE(std::string(folder, n < MAX_PATH ? n : 0) + "img", ".bmp");
  const bool written = fn::DIBWRITE(temp, dib).asLogical();
  // The DIB is freed whether or not the write succeeded.
  fn::GLOBALFREE(dib);
  const Value saved = written ? fn::FISAVEIMG(temp, cFile, nFormat, nFlags) : Value(false);
  // The temporary file is deleted in both outcomes.
  DeleteFileA(temp.asString().c_str());
  return saved;
}

Value TImage::Progress(const Value& lOn) {
  // A non-logical argument leaves the switch unchanged.
  if (lOn.isLogical()) nProgress = lOn.asLogical() ? 1 : 0;
  return Value();
}

}  // namespace xb
