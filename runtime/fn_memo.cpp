// Memo text: lines of a given width (MEMOLINE, MLCOUNT, MLPOS), the
// hard and soft line ends (MEMOTRAN, HARDCR) and memo files (MEMOREAD,
// MEMOWRIT).
//
// A hard line end is the runtime's line-end setting (CR LF); a soft one
// (byte 141 and LF, left by word wrapping) is not a line end and is not
// shown. Lines wrap at the last blank that fits, the blank staying at the
// end of the line; a blank that would overflow the line is dropped; a word
// longer than the line is cut. Tabs advance to the next multiple of the tab
// size.
#include "runtime/fn_memo.h"

#include <algorithm>

#include "runtime/argerror.h"
#include "runtime/functions.h"
#include "runtime/os.h"
#include "runtime/set.h"

namespace xb {

namespace {

constexpr char kSoftCR = static_cast<char>(141);
constexpr char kEof = 0x1A;

struct Layout {
  size_t width = 79;
  size_t tab = 4;
  bool wrap = true;
};

struct Line {
  size_t begin, end;  // the line's bytes, line end excluded
  size_t next;        // where the next line starts
  bool hard = false;  // ended by a hard line end
};

bool isSoftCR(std::string_view s, size_t i) { return s[i] == kSoftCR && i + 1 < s.size() && s[i + 1] == '\n'; }

Line scanLine(std::string_view s, size_t pos, const Layout& lay) {
  const std::string& eol = setEol();
  size_t col = 0, lastBlank = std::string::npos;
  for (size_t i = pos; i < s.size();) {
    if (!eol.empty() && s.compare(i, eol.size(), eol) == 0) return {pos, i, i + eol.size(), true};
    if (isSoftCR(s, i)) {
      i += 2;
      continue;
    }
    char c = s[i];
    bool blank = c == ' ' || c == '\t';
    size_t w = c == '\t' ? lay.tab - col % lay.tab : 1;
    if (col + w > lay.width) {
      Line l{pos, i, i};
      if (lay.wrap) {
        if (blank)
          l.next = i + 1;
        else if (lastBlank != std::string::npos)
          l.end = l.next = lastBlank + 1;
      }
      if (l.next == pos) l.end = l.next = pos + 1;  // not even one character fits
      return l;
    }
    if (blank) lastBlank = i;
    col += w;
    ++i;
  }
  return {pos, s.size(), s.size()};
}

// The line as shown: tabs expanded, soft line ends left out, padded to the
// width.
std::string render(std::string_view s, const Line& l, const Layout& lay) {
  std::string out;
  for (size_t i = l.begin; i < l.end; ++i) {
    if (isSoftCR(s, i)) {
      ++i;
      continue;
    }
    if (s[i] == '\t')
      out.append(lay.tab - out.size() % lay.tab, ' ');
    else
      out += s[i];
  }
  if (out.size() > lay.width) out.resize(lay.width);
  out.append(lay.width - out.size(), ' ');
  return out;
}

// The layout from the arguments at widthPos, tabPos and wrapPos.
Layout layout(const Args& a, size_t widthPos, size_t tabPos, size_t wrapPos) {
  Layout lay;
  if (a[widthPos].isNumber()) lay.width = static_cast<size_t>(std::max<int64_t>(a.ni(widthPos), 0));
  if (a[tabPos].isNumber()) lay.tab = static_cast<size_t>(std::max<int64_t>(a.ni(tabPos), 1));
  if (a[wrapPos].isLogical()) lay.wrap = a[wrapPos].asLogical();
  return lay;
}

size_t lineNumber(const Args& a, size_t pos) { return static_cast<size_t>(std::max<int64_t>(a[pos].isNumber() ? a.ni(pos) : 1, 1)); }

// Answers false when the result would be longer than a string can be.
bool replaceLineEnds(std::string_view s, std::string_view hard, std::string_view soft, std::string& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    std::string_view piece(&s[i], 1);
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      piece = hard;
      ++i;
    } else if (isSoftCR(s, i)) {
      piece = soft;
      ++i;
    }
    if (out.size() + piece.size() > kMaxStringSize) return false;
    out += piece;
  }
  return true;
}

}  // namespace

// MLCOUNT(cText [, nWidth [, nTab [, lWrap]]])
XB_FUNC(MLCOUNT) {
  std::string_view s = args.cs(1);
  Layout lay = layout(args, 2, 3, 4);
  if (lay.width == 0) return 0;
  int64_t n = 0;
  for (size_t pos = 0; pos < s.size(); pos = scanLine(s, pos, lay).next) ++n;
  return n;
}

// MEMOLINE(cText [, nWidth [, nLine [, nTab [, lWrap]]]]): the line padded
// to the width; "" for a line number below 1. The line after the last one
// (the one starting at the end of the text, which MLCOUNT does not count)
// is all blanks; the lines after it are "".
XB_FUNC(MEMOLINE) {
  std::string_view s = args.cs(1);
  Layout lay = layout(args, 2, 4, 5);
  if (lay.width > kMaxStringSize) return stringOverflow(args, "MEMOLINE");
  if (args[3].isNumber() && args.ni(3) < 1) return Value("");
  size_t wanted = lineNumber(args, 3);
  if (lay.width == 0) return Value("");
  size_t pos = 0;
  for (size_t k = 1;; ++k) {
    Line l = scanLine(s, pos, lay);
    if (k == wanted) return Value(render(s, l, lay));
    if (pos >= s.size()) return Value("");
    pos = l.next;
  }
}

// MLPOS(cText, nWidth, nLine [, nTab [, lWrap]]): the position where the
// line starts (1 for an empty text); for the two lines after the last, the
// length; for one further on, 0, as in the reference.
XB_FUNC(MLPOS) {
  std::string_view s = args.cs(1);
  Layout lay = layout(args, 2, 4, 5);
  size_t wanted = lineNumber(args, 3);
  size_t pos = 0, past = 0;
  if (lay.width > 0)
    for (size_t k = 1; k < wanted; ++k) {
      if (pos < s.size())
        pos = scanLine(s, pos, lay).next;
      else if (++past > 1)
        return 0;
    }
  if (past > 0) return static_cast<int64_t>(s.size());
  return static_cast<int64_t>(std::max<size_t>(std::min(pos + 1, s.size()), 1));
}

// MEMOTRAN(cText [, cHard [, cSoft]]): hard line ends become the first
// character of cHard (";"), soft ones that of cSoft (" "); an empty text
// writes nothing (the reference writes CHR(0) there).
XB_FUNC(MEMOTRAN) {
  std::string hard = args[2].isString() ? args.cs(2).substr(0, 1) : ";";
  std::string soft = args[3].isString() ? args.cs(3).substr(0, 1) : " ";
  std::string out;
  if (!replaceLineEnds(args.cs(1), hard, soft, out)) return stringOverflow(args, "MEMOTRAN");
  return Value(std::move(out));
}

// HARDCR(cText): soft line ends become hard ones.
XB_FUNC(HARDCR) {
  std::string out;
  replaceLineEnds(args.cs(1), "\r\n", "\r\n", out);  // never longer than the text
  return Value(std::move(out));
}

// MEMOREAD(cFile): the file's text without its final end-of-file byte; ""
// when it cannot be read.
XB_FUNC(MEMOREAD) {
  os::File f(os::open(args.cs(1), os::FO_READ | os::FO_DENYNONE));
  if (!f.valid()) return Value("");
  std::int64_t size = os::size(f.get());
  std::string text;
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    std::int64_t got = os::readAt(f.get(), 0, text.data(), text.size());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  if (!text.empty() && text.back() == kEof) text.pop_back();
  return Value(std::move(text));
}

// MEMOWRIT(cFile, cText): writes the text and one end-of-file byte, through
// a temporary file renamed over the old one, so that a failure leaves the
// old file whole. Answers .T. on success.
XB_FUNC(MEMOWRIT) {
  const std::string& path = args.cs(1);
  if (path.empty() || !args[2].isString()) return false;
  std::string data = args.cs(2);
  data += kEof;
  std::string tmp = path + ".$$$";
  {
    os::File f(os::create(tmp));
    if (!f.valid()) return false;
    if (!os::writeAt(f.get(), 0, data.data(), data.size()) || !os::flush(f.get())) {
      f.reset();
      os::remove(tmp);
      return false;
    }
  }
  if (!os::rename(tmp, path, true)) {
    os::remove(tmp);
    return false;
  }
  return true;
}

}  // namespace xb
