// GTFTORTF: a GTF text written as RTF. Fonts are numbered by face (an entry
// whose face came before takes that face's number), colours from 1 in the
// order of their first use; each run of text is one group with its font and
// colour, and a run that ends a paragraph is followed by "{\par}".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "native/msgbox.h"
#include "native/rtftext.h"
#include "source/function/richtext.h"

namespace xb {
namespace {

using namespace gtf;

// Reads the text field by field: each field ends at a given byte.
class Reader {
public:
  explicit Reader(const std::string& text) : text_(text) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  void skip(size_t n = 1) { pos_ += n; }
  bool lookingAt(const char* s) const { return !atEnd() && text_.compare(pos_, std::char_traits<char>::length(s), s) == 0; }
  // Up to (not including) the next `end`, which is passed; the rest of the
  // text when there is none.
  std::string until(char end) {
    const size_t stop = text_.find(end, pos_);
    std::string field = text_.substr(pos_, stop == std::string::npos ? std::string::npos : stop - pos_);
    pos_ = stop == std::string::npos ? text_.size() : stop + 1;
    return field;
  }

private:
  const std::string& text_;
  size_t pos_ = 0;
};

struct FontEntry {
  std::vector<std::string> fields;
  int rtfNumber = 0;
  const std::string& field(size_t i) const {
    static const std::string none;
    return i < fields.size() ? fields[i] : none;
  }
};

int64_t numberOf(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (...) {
    return 0;
  }
}

double decimalOf(const std::string& text) {
  try {
    return std::stod(text);
  } catch (...) {
    return 0;
  }
}

// An RTF font size is in half points, a signed 16-bit number: a GTF size
// beyond it (or no number at all) is held to it.
int64_t halfPointsOf(double pixels) {
  if (std::isnan(pixels)) return 0;
  return static_cast<int64_t>(std::round(std::clamp(pixels * 0.75, -16384.0, 16383.0))) * 2;
}

std::string fontText(const FontEntry& f) {
  const int64_t halfPoints = halfPointsOf(decimalOf(f.field(1)));
  std::string text = "\\f" + std::to_string(f.rtfNumber) + "\\fs" + std::to_string(halfPoints);
  static const char* const kFlags[] = {"\\b", "\\i", "\\ul", "\\strike"};
  for (size_t i = 0; i < 4; ++i)
    if (f.field(3 + i) == "1") text += kFlags[i];
  return text;
}

}  // namespace
}  // namespace xb

using namespace xb;
using namespace xb::gtf;

XB_FUNC(GTFTORTF) {
  const std::string& gtfText = args.cs(1);
  if (!fn::ISGTF(gtfText).asLogical()) {
    fn::MSGALERT("The data are not GTF (Get Text Format)!");
    return Value();
  }
  Reader in(gtfText);
  in.until(kSection);  // the header

  // Font entries until a 0x07; faces numbered from 1.
  std::vector<FontEntry> fonts;
  std::vector<std::string> faces;
  while (!in.atEnd() && in.peek() != kSection) {
    FontEntry f;
    for (int i = 0; i < kFontFields && !in.atEnd(); ++i) f.fields.push_back(in.until(kEnd));
    size_t face = 0;
    while (face < faces.size() && faces[face] != f.field(0)) ++face;
    if (face == faces.size()) faces.push_back(f.field(0));
    f.rtfNumber = static_cast<int>(face + 1);
    fonts.push_back(std::move(f));
  }
  in.skip();

  std::vector<int64_t> colours;
  std::string body, font, colour, pending, run;
  const auto writeRun = [&](bool paragraphEnd) {
    if (run.empty() && !paragraphEnd) return;
    body += pending;
    pending.clear();
    body += "{" + font + colour + " " + fn::CODETEXT(run).asString() + "}";
    if (paragraphEnd) body += "{\\par}\r\n";
    run.clear();
  };
  while (!in.atEnd() && in.peek() != kSection) {
    const char c = in.peek();
    if (c == kAlignCode || c == kFontCode || c == kColourCode) {
      writeRun(false);
      in.skip();
      const std::string value = in.until(kEnd);
      if (c == kAlignCode) {
        pending = "\\pard" + std::string(value == "1" ? "\\qc" : value == "2" ? "\\qr" : "\\ql");
      } else if (c == kFontCode) {
        const int64_t n = numberOf(value);
        if (n >= 1 && static_cast<size_t>(n) <= fonts.size()) font = fontText(fonts[static_cast<size_t>(n - 1)]);
      } else {
        const int64_t rgb = numberOf(value);
        size_t i = 0;
        while (i < colours.size() && colours[i] != rgb) ++i;
        if (i == colours.size()) colours.push_back(rgb);
        colour = "\\cf" + std::to_string(i + 1);
      }
    } else if (in.lookingAt("\r\n")) {
      in.skip(2);
      writeRun(true);
    } else {
      run += c;
      in.skip();
    }
  }
  writeRun(false);

  std::string rtf = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl";
  for (size_t i = 0; i < faces.size(); ++i) rtf += "{\\f" + std::to_string(i + 1) + "\\fnil " + faces[i] + ";}";
  rtf += "}{\\colortbl;";
  for (const int64_t rgb : colours)
    rtf += "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
           std::to_string((rgb >> 16) & 0xFF) + ";";
  rtf += "}{\\info{\\title }{\\author }}{\\pard" + body + "}}";
  return Value(std::move(rtf));
}
