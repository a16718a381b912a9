// Reading and writing picture files through the system's imaging component
// (WIC): the format of a file from its first bytes, a file decoded into a
// picture, a picture encoded into a file.
#pragma once
#include <memory>

#include "tools/freeimage/picture.h"

namespace freeimage {

// The format numbers of the library's interface.
enum Format : int {
  kUnknown = -1,
  kBmp = 0,
  kIco = 1,
  kJpeg = 2,
  kPng = 13,
  kTiff = 18,
  kGif = 25,
};

// The format whose signature the file begins with; kUnknown for none or a
// file that cannot be read.
Format formatOfFile(const char* file);

// The first frame of the file, read as `format`: 32 bits per pixel when any
// pixel is not fully opaque (then transparent), else 24. Null when the file
// is not a readable picture of that format.
std::unique_ptr<Picture> decodeFile(int format, const char* file);

// Writes the picture as `format`; false when the format cannot take the
// picture at its depth or the file cannot be written (a file of that name
// is left as it was).
bool encodeFile(int format, const Picture& picture, const char* file);

}  // namespace freeimage
