// Rich text: the test that recognises RTF, and the conversions between RTF
// and GTF ("Get Text Format"), the library's compact rich-text format:
//
//   "GTF" 0x05 "1" 0x07            header
//   { field 0x05 } x 7 ... 0x07     font entries, numbered from 1: face,
//                                   size (pixels), width, bold, italic,
//                                   underline, strike-out ("1" or "0")
//   body 0x07                       text with CR LF ending paragraphs, and
//                                   codes ended by 0x05: 0x11 + alignment
//                                   (0 left, 1 centre, 2 right), 0x0F + font
//                                   entry, 0x10 + colour (decimal 0x00BBGGRR)
#pragma once
#include "runtime/functions.h"

namespace xb::gtf {

inline constexpr char kEnd = '\x05';      // ends a field or a code
inline constexpr char kSection = '\x07';  // ends the header, the font table and the body
inline constexpr char kFontCode = '\x0F';
inline constexpr char kColourCode = '\x10';
inline constexpr char kAlignCode = '\x11';
inline constexpr int kFontFields = 7;

}  // namespace xb::gtf

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GTFTORTF)
XB_FUNC_DECL(ISGTF)
XB_FUNC_DECL(ISRTF)
XB_FUNC_DECL(RTFTOGTF)
