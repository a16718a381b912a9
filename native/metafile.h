// Enhanced and Windows metafiles: the preview's page files recorded over a
// printer's page, opened, played, converted and freed; placeable Windows
// metafiles read from disk.
//
// A page file's reference frame is the whole printer page, from (0, 0) to
// (HORZSIZE x 100, VERTSIZE x 100) in 0.01 mm of the reference DC; its
// description is the print job's document name.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/functions.h"

namespace xb::native {

// The bounding box a placeable metafile's header gives, in its own units.
struct PlaceableBox {
  int16_t top, left, bottom, right;
  uint16_t unitsPerInch;
};

// The Windows-metafile bits of a placeable metafile file (header and
// records, the 22-byte placeable header left out), and its box when asked;
// empty when the file cannot be read in full or its size field does not
// fit the file.
std::vector<BYTE> ReadPlaceableMetafile(const std::string& path, PlaceableBox* box = nullptr);

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATEENHMETAFILE)
XB_FUNC_DECL(CLOSEENHMETAFILE)
XB_FUNC_DECL(DELETEENHMETAFILE)
XB_FUNC_DECL(GETENHMETAFILE)
XB_FUNC_DECL(PLAYENHMETAFILE)
XB_FUNC_DECL(GETPMETAFILE)
XB_FUNC_DECL(WMF2EMF)
XB_FUNC_DECL(EMF2WMF)
