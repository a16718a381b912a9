// The text device of the report engine: pages of 64 rows of text laid out
// in character cells and written to a file when each page ends, rows ended
// by CR LF, a form feed after each page and the compressed-print control
// byte ahead of a page whose rows are longer than the page width. Every
// text the report says is written in the OEM character set; the engine's
// own rule and grid characters (code page 437 box characters) are placed
// as they are, through SayRaw. Widths and heights are counts of characters
// and rows; fonts, colours, pictures, lines and boxes are ignored.
#pragma once
#include <string>
#include <vector>

#include "runtime/object.h"

namespace xb {

class TRFile : public HBObject {
  XB_OBJECT(TRFile)
public:
  TRFile() = default;
  TRFile(const TRFile&) = delete;
  ~TRFile() override;

  Value hDC{0}, aRows, cDocument{""}, cPrnComp, nHeight{64}, nWidth{80}, lPrint{true};

  // New(cFile): creates (truncates) the file; hDC stays 0 when it cannot.
  Value New(const Value& cFile);
  Value StartPage();
  Value EndPage();
  Value End();
  // Say(nRow, nCol, cText, oFont, nWidth): nRow counts from 0, nCol from 1;
  // the text, in OEM characters, padded or cut to nWidth (its length by
  // default) replaces that part of the row.
  Value Say(const Value& nRow, const Value& nCol, const Value& cText, const Value& oFont, const Value& nWidth);
  // SayRaw(nRow, nCol, cText, nWidth): as Say, the bytes placed unchanged.
  Value SayRaw(const Value& nRow, const Value& nCol, const Value& cText, const Value& nWidth);
  Value SetHeight(const Value& n);
  Value SetSize(const Value& width, const Value& height);

private:
  void place(const Value& nRow, const Value& nCol, std::string text, const Value& nWidth);
  std::vector<Value>* rows();
};

}  // namespace xb
