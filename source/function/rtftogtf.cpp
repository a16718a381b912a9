// RTFTOGTF: an RTF text read into GTF. The font and colour tables are read
// first; the body, from the first "\pard" on, is read with a state of
// alignment, font (face, size, width, bold, italic, underline, strike-out)
// and colour that each group saves and restores. Each run of text is written
// after the codes of what changed since the last run; a font entry is
// written to the font table once.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "native/msgbox.h"
#include "native/rtftext.h"
#include "source/function/richtext.h"

namespace xb {
namespace {

using namespace gtf;

// Groups deeper than this share the state of the deepest saved one.
constexpr size_t kStateLevels = 10;

struct Word {
  std::string name;
  bool hasNumber = false;
  long number = 0;
};

// Reads control words, escapes and text from a position on.
class Scanner {
public:
  Scanner(const std::string& text, size_t pos) : text_(text), pos_(pos) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  void skip(size_t n = 1) { pos_ += n; }
  // At a backslash followed by a letter: the word, its number and the one
  // space that ends it are passed.
  bool atWord() const { return peek() == '\\' && std::isalpha(static_cast<unsigned char>(peek(1))); }
  Word word() {
    Word w;
    ++pos_;
    while (std::isalpha(static_cast<unsigned char>(peek()))) w.name += text_[pos_++];
    const size_t digits = pos_ + (peek() == '-' ? 1 : 0);
    size_t end = digits;
    while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
    if (end > digits) {
      w.hasNumber = true;
      // A control word's number is a signed 16-bit value: longer ones are
      // held to that range.
      w.number = std::clamp(std::strtol(text_.substr(pos_, end - pos_).c_str(), nullptr, 10), -32768L, 32767L);
      pos_ = end;
    }
    if (peek() == ' ') ++pos_;
    return w;
  }
  // At a backslash before an apostrophe, a backslash or a brace: the
  // escape as it is written ("\'hh" whole).
  bool atEscape() const { return peek() == '\\' && (peek(1) == '\'' || peek(1) == '\\' || peek(1) == '{' || peek(1) == '}'); }
  std::string escape() {
    const size_t n = peek(1) == '\'' ? 4 : 2;
    std::string e = text_.substr(pos_, n);
    pos_ += n;
    return e;
  }

private:
  const std::string& text_;
  size_t pos_;
};

struct Font {
  int number = 0;
  std::string name;
};

// "{\f" + n ... + name + ";}" entries of the font table (the table's
// entries written without their own groups too); groups nested in an entry
// are passed over.
std::vector<Font> fontTable(const std::string& rtf) {
  std::vector<Font> fonts;
  const size_t at = rtf.find("\\fonttbl");
  if (at == std::string::npos) return fonts;
  Scanner in(rtf, at + 8);
  size_t depth = 1;  // inside the table's group
  Font entry;
  bool inEntry = false;
  while (!in.atEnd() && depth > 0) {
    const char c = in.peek();
    if (c == '{' || c == '}') {
      depth += c == '{' ? 1 : -1;
      in.skip();
    } else if (in.atWord()) {
      const Word w = in.word();
      if (depth > 2) continue;
      if (w.name == "f" && w.hasNumber && !inEntry) {
        entry = Font{static_cast<int>(w.number), {}};
        inEntry = true;
      } else {
        entry.name.clear();  // the name follows the last control word
      }
    } else if (in.atEscape()) {
      const std::string e = in.escape();
      if (depth <= 2 && inEntry) entry.name += fn::DECODETEXT(e).asString();
    } else {
      in.skip();
      if (depth > 2 || !inEntry) continue;
      if (c == ';') {
        const size_t first = entry.name.find_first_not_of(' ');
        entry.name = first == std::string::npos ? "" : entry.name.substr(first, entry.name.find_last_not_of(' ') - first + 1);
        fonts.push_back(entry);
        inEntry = false;
      } else if (c != '\\') {
        entry.name += c;
      }
    }
  }
  return fonts;
}

// The colours of the table as 0x00BBGGRR; a leading ";" is black, entry 0.
std::vector<int64_t> colourTable(const std::string& rtf) {
  std::vector<int64_t> colours;
  const size_t at = rtf.find("\\colortbl");
  if (at == std::string::npos) return colours;
  Scanner in(rtf, at + 9);
  long red = 0, green = 0, blue = 0;
  while (!in.atEnd() && in.peek() != '}') {
    if (in.atWord()) {
      const Word w = in.word();
      const long v = w.number & 0xFF;
      if (w.name == "red") red = v;
      else if (w.name == "green") green = v;
      else if (w.name == "blue") blue = v;
    } else {
      if (in.peek() == ';') {
        colours.push_back(red | green << 8 | blue << 16);
        red = green = blue = 0;
      }
      in.skip();
    }
  }
  return colours;
}

// The seven fields of a font entry.
using FontFields = std::array<std::string, kFontFields>;

struct State {
  std::string alignment = "0";
  FontFields font{"", "11", "4.84", "0", "0", "0", "0"};
  std::string colour = "0";
};

enum FontField : size_t { kFace, kSize, kWidth, kBold, kItalic, kUnderline, kStrike };

std::string widthOf(long size) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(size) * 0.44);
  return text;
}

std::string flag(const Word& w) { return w.hasNumber && w.number == 0 ? "0" : "1"; }

// The text with each "\par" that a CR LF follows ending in a space instead,
// without line ends (which RTF does not read as text) and without a
// trailing zero byte.
std::string prepared(std::string rtf) {
  for (size_t at = rtf.find("\\par\r\n"); at != std::string::npos; at = rtf.find("\\par\r\n", at + 5))
    rtf.replace(at + 4, 2, " ");
  std::string out;
  out.reserve(rtf.size());
  for (char c : rtf)
    if (c != '\r' && c != '\n') out += c;
  if (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

}  // namespace
}  // namespace xb

using namespace xb;
using namespace xb::gtf;

XB_FUNC(RTFTOGTF) {
  const std::string rtf = prepared(args.cs(1));
  if (rtf.find("\\rtf") == std::string::npos) {
    fn::MSGALERT("The data are not RTF (Rich Text Format)!");
    return Value();
  }
  const std::vector<Font> fonts = fontTable(rtf);
  const std::vector<int64_t> colours = colourTable(rtf);

  State state;
  if (!fonts.empty()) state.font[kFace] = fonts.front().name;
  std::vector<State> saved;  // at most kStateLevels
  size_t unsaved = 0;        // groups opened beyond the levels

  std::vector<FontFields> table;
  std::string body, run;
  bool started = false;
  State written;
  size_t writtenFont = 0;
  const auto fontCode = [&](const FontFields& f) {
    size_t n = 0;
    while (n < table.size() && table[n] != f) ++n;
    if (n == table.size()) table.push_back(f);
    return n + 1;
  };
  const auto code = [&](char c, const std::string& value) { body += c + value + kEnd; };
  // The codes of what changed since the last run (all of them at first).
  const auto writeCodes = [&] {
    const size_t font = fontCode(state.font);
    if (!started || state.alignment != written.alignment) code(kAlignCode, state.alignment);
    if (!started || font != writtenFont) code(kFontCode, std::to_string(font));
    if (!started || state.colour != written.colour) code(kColourCode, state.colour);
    started = true;
    written = state;
    writtenFont = font;
  };
  const auto flush = [&] {
    if (run.empty()) return;
    writeCodes();
    body += fn::DECODETEXT(run).asString();
    run.clear();
  };

  const size_t pard = rtf.find("\\pard");
  Scanner in(rtf, pard == std::string::npos ? rtf.size() : pard);
  while (!in.atEnd()) {
    const char c = in.peek();
    if (c == '{') {
      flush();
      in.skip();
      if (saved.size() < kStateLevels) saved.push_back(state);
      else ++unsaved;
      // An ignorable destination ("{\*\name ...}") holds no text.
      if (in.peek() == '\\' && in.peek(1) == '*') {
        for (size_t depth = 1; !in.atEnd() && depth > 0; in.skip()) {
          if (in.atEscape()) in.skip();
          else if (in.peek() == '{') ++depth;
          else if (in.peek() == '}') --depth;
        }
        if (unsaved > 0) --unsaved;
        else if (!saved.empty()) saved.pop_back();
      }
    } else if (c == '}') {
      flush();
      in.skip();
      // A closing brace without its opening one restores nothing.
      if (unsaved > 0) {
        --unsaved;
      } else if (!saved.empty()) {
        state = saved.back();
        saved.pop_back();
      }
    } else if (in.atEscape()) {
      run += in.escape();
    } else if (in.atWord()) {
      const Word w = in.word();
      if (w.name == "par" || w.name == "pard" || w.name == "plain" || w.name == "fs" || w.name == "cf" ||
          w.name == "f" || w.name == "b" || w.name == "i" || w.name == "ul" || w.name == "ulnone" ||
          w.name == "strike" || w.name == "ql" || w.name == "qr" || w.name == "qc")
        flush();
      if (w.name == "par") {
        if (!started) writeCodes();
        body += "\r\n";
      } else if (w.name == "pard" || w.name == "plain") {
        if (w.name == "pard") state.alignment = "0";
        for (size_t i = kBold; i <= kStrike; ++i) state.font[i] = "0";
        state.colour = "0";
      } else if (w.name == "fs") {
        const auto size = static_cast<long>(std::round(static_cast<double>(w.number) / 1.5));
        state.font[kSize] = std::to_string(size);
        state.font[kWidth] = widthOf(size);
      } else if (w.name == "cf") {
        const bool known = w.number >= 0 && static_cast<size_t>(w.number) < colours.size();
        state.colour = std::to_string(known ? colours[static_cast<size_t>(w.number)] : 0);
      } else if (w.name == "f") {
        for (const Font& f : fonts)
          if (f.number == w.number) state.font[kFace] = f.name;
      } else if (w.name == "b") {
        state.font[kBold] = flag(w);
      } else if (w.name == "i") {
        state.font[kItalic] = flag(w);
      } else if (w.name == "ul") {
        state.font[kUnderline] = flag(w);
      } else if (w.name == "ulnone") {
        state.font[kUnderline] = "0";
      } else if (w.name == "strike") {
        state.font[kStrike] = flag(w);
      } else if (w.name == "ql" || w.name == "qc" || w.name == "qr") {
        state.alignment = w.name == "ql" ? "0" : w.name == "qc" ? "1" : "2";
      }
    } else if (c == '\\') {
      in.skip(2);  // another control symbol
    } else {
      run += c;
      in.skip();
    }
  }
  flush();

  std::string gtfText = std::string("GTF") + kEnd + "1" + kSection;
  for (const FontFields& f : table)
    for (const std::string& field : f) gtfText += field + kEnd;
  gtfText += kSection + body + kSection;
  return Value(std::move(gtfText));
}
