// The colouring of source lines: a line cut into words at the separators,
// each word given the colour of a string, a number, an operator, a keyword
// of one of three lists or a comment, by the rules of the source editor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

struct SyntaxScheme {
  // Keyword lists: words between single blanks, a blank at each end.
  std::string tokens1, tokens2, tokens3, begWith;
  std::string operators, separators;
  int64_t clrTok1 = 0, clrTok2 = 0, clrTok3 = 0, clrBegin = 0, clrNumber = 0, clrString = 0, clrOperator = 0;
  int64_t clrText = 0;   // ordinary words
  int64_t clrBlock = 0;  // ordinary words of selected lines
};

// A run of the line, as positions into it, and its colour.
struct ColouredPiece {
  size_t start, length;
  int64_t colour;
};

// The line's words in order with their colours; a comment is one piece
// from its "//" to the end of the line.
std::vector<ColouredPiece> ColourLine(std::string_view line, const SyntaxScheme& scheme, bool inBlock);

// The colour of one token without the state of a line: a string, a
// number or a keyword's colour, 0 for anything else.
int64_t TokenColour(std::string_view token, const SyntaxScheme& scheme);

}  // namespace xb
