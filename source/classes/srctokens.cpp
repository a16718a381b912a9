/*
 * Cuts a line into words with wordEnd and gives each word the colour of its first matching rule.
 * While a double or single quote is open, everything is string-coloured until that quote closes.
 * Otherwise numbers, operator text, the three keyword lists and the comment starters are tried in
 * that order, and a comment starter colours the rest of the line as one piece. TokenColour runs
 * the same tests on one trimmed token, with no quote state.
 */
#include "source/classes/srctokens.h"

#include <cctype>

#include "native/textscan.h"

namespace xb {
namespace {

// The word at i: a run of blanks, the characters up to the next separator,
// or a separator alone.
size_t wordEnd(std::string_view line, size_t i, const std::string& separators) {
  // Needs i < line.size(). Example: with separators "(", the line ab(c gives ab, ( and c; a run of
  // blanks forms its own word.
  if (line[i] == ' ') {
    while (i < line.size() && line[i] == ' ') ++i;
    return i;
  }
  size_t j = i;
  while (j < line.size() && !native::CharInSet(line[j], separators.c_str())) ++j;
  return j == i ? i + 1 : j;
}

std::string_view trimLeft(std::string_view w) {
  const size_t p = w.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view() : w.substr(p);
}

std::string upper(std::string_view w) {
  std::string u(w);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool inList(const std::string& list, std::string_view word) {
  // The blanks around the word keep IF from matching inside ENDIF. Only the word is upper-cased,
  // so list entries match only when they are upper case.
  return list.find(" " + upper(word) + " ") != std::string::npos;
}

bool startsWithDigit(std::string_view w) { return !w.empty() && w[0] >= '0' && w[0] <= '9'; }

}  // namespace

std::vector<ColouredPiece> ColourLine(std::string_view line, const SyntaxScheme& s, bool inBlock) {
  std::vector<ColouredPiece> pieces;
  bool dq = false, sq = false;
  size_t i = 0;
  while (i < line.size()) {
    size_t end = wordEnd(line, i, s.separators);
    // Two slashes are joined only when / is a separator, because only then does it come back as a
    // word of its own.
    if (end == i + 1 && line[i] == '/' && end < line.size() && line[end] == '/') end = i + 2;  // "//"
    const std::string_view word = line.substr(i, end - i), bare = trimLeft(word);
    int64_t colour;
    bool comment = false;
    if (word == "\"" && !sq) {
      dq = !dq;
      colour = s.clrString;
    } else if (word == "'" && !dq) {
      sq = !sq;
      colour = s.clrString;
    } else if (dq || sq) {
      colour = s.clrString;
    } else if (startsWithDigit(bare)) {
      colour = s.clrNumber;
    } else if (!bare.empty() && s.operators.find(bare) != std::string::npos) {
      colour = s.clrOperator;
    } else if (inList(s.tokens1, bare)) {
      colour = s.clrTok1;
    } else if (inList(s.tokens2, bare)) {
      colour = s.clrTok2;
    } else if (inList(s.tokens3, bare)) {
      colour = s.clrTok3;
    } else if (inList(s.begWith, bare)) {
      colour = s.clrBegin;
      comment = true;
    } else {
      colour = inBlock ? s.clrBlock : s.clrText;
    }
    if (comment) {
      pieces.push_back({i, line.size() - i, colour});
      break;
    }
    pieces.push_back({i, end - i, colour});
    i = end;
  }
  return pieces;
}

int64_t TokenColour(std::string_view token, const SyntaxScheme& s) {
  const size_t a = token.find_first_not_of(' '), b = token.find_last_not_of(' ');
  const std::string_view t = a == std::string_view::npos ? std::string_view() : token.substr(a, b - a + 1);
  if (t.empty()) return 0;
  if (t[0] == '"') return s.clrString;
  if (startsWithDigit(t)) return s.clrNumber;
  if (inList(s.tokens1, t)) return s.clrTok1;
  if (inList(s.tokens2, t)) return s.clrTok2;
  if (inList(s.tokens3, t)) return s.clrTok3;
  if (inList(s.begWith, t)) return s.clrBegin;
  return 0;
}

}  // namespace xb
