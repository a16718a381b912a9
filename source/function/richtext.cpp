#include "source/function/richtext.h"

#include <string>

using xb::Value;

// ISRTF(cText) -> .T. for a text that begins with "{\rtf" ("rtf" in any
// case).
XB_FUNC(ISRTF) {
  const std::string& text = args.cs(1);
  return Value(text.size() >= 5 && text[0] == '{' && text[1] == '\\' && xb::upper(text.substr(2, 3)) == "RTF");
}

// ISGTF(cText) -> .T. when the text before the first 0x05 is "GTF".
XB_FUNC(ISGTF) {
  const std::string& text = args.cs(1);
  const size_t end = text.find(xb::gtf::kEnd);
  return Value(end != std::string::npos && text.compare(0, end, "GTF") == 0);
}

// The components of a colour 0x00BBGGRR.
XB_FUNC(GETRVALUE) { return Value(args.ni(1) & 0xFF); }
XB_FUNC(GETGVALUE) { return Value((args.ni(1) >> 8) & 0xFF); }
XB_FUNC(GETBVALUE) { return Value((args.ni(1) >> 16) & 0xFF); }
