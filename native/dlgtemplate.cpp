// In-memory dialog templates (the header and its items), the dialog base
// units they are measured in, and the dialog item helpers.
#include "native/dlgtemplate.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

constexpr size_t kHeaderLimit = 250;

// Little-endian fields and UTF-16 texts appended to a template.
class TemplateWriter {
public:
  void word(int v) {
    const auto w = static_cast<uint16_t>(v);
    bytes_.push_back(static_cast<char>(w & 0xFF));
    bytes_.push_back(static_cast<char>(w >> 8));
  }
  // A position or extent in dialog units: a signed 16-bit field, which
  // one beyond it is held to.
  void coordinate(int64_t v) { word(static_cast<int>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX))); }
  void dword(DWORD v) {
    word(static_cast<int>(v & 0xFFFF));
    word(static_cast<int>(v >> 16));
  }
  // The text's characters and the terminating zero.
  void text(const std::wstring& chars) {
    for (wchar_t c : chars) word(c);
    word(0);
  }
  void padTo4() {
    while (bytes_.size() % 4) bytes_.push_back('\0');
  }
  std::string take() { return std::move(bytes_); }

private:
  std::string bytes_;
};

std::wstring widen(const std::string& s, UINT codePage) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// Reads a template's fields in order, never beyond its bytes; a field
// that does not fit fails the read.
class TemplateReader {
public:
  explicit TemplateReader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const noexcept { return ok_; }
  void skip(size_t n) noexcept {
    if (!ok_ || bytes_.size() - pos_ < n) ok_ = false;
    else pos_ += n;
  }
  unsigned word() noexcept {
    if (!ok_ || bytes_.size() - pos_ < 2) return ok_ = false, 0;
    const unsigned w = static_cast<uint8_t>(bytes_[pos_]) | static_cast<uint8_t>(bytes_[pos_ + 1]) << 8;
    pos_ += 2;
    return w;
  }
  DWORD dword() noexcept {
    const DWORD low = word();
    return low | static_cast<DWORD>(word()) << 16;
  }
  // A text up to its zero character.
  void text() noexcept {
    while (ok_ && word() != 0) {
    }
  }
  // A name or ordinal: none (0), 0xFFFF and a number, or a text.
  void nameOrOrdinal() noexcept {
    const size_t start = pos_;
    const unsigned first = word();
    if (first == 0xFFFF) {
      word();
    } else if (first != 0) {
      pos_ = start;
      text();
    }
  }
  void alignTo4() noexcept { skip((4 - pos_ % 4) % 4); }

private:
  std::string_view bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

bool templateFits(std::string_view bytes) noexcept {
  TemplateReader r(bytes);
  // An extended template starts with version 1 and the 0xFFFF signature.
  const bool extended = bytes.size() >= 4 && r.word() == 1 && r.word() == 0xFFFF;
  if (!extended) r = TemplateReader(bytes);
  DWORD style = 0;
  unsigned items = 0;
  if (extended) {
    r.skip(8);  // help id, extended style
    style = r.dword();
  } else {
    style = r.dword();
    r.skip(4);  // extended style
  }
  items = r.word();
  r.skip(8);  // x, y, cx, cy
  r.nameOrOrdinal();  // menu
  r.nameOrOrdinal();  // class
  r.text();           // title
  if (style & DS_SETFONT) {
    r.skip(extended ? 6 : 2);  // point size (weight, italic, character set)
    r.text();                  // face name
  }
  for (unsigned i = 0; i < items && r.ok(); ++i) {
    r.alignTo4();
    r.skip(extended ? 24 : 18);  // styles, box and id (help id too)
    r.nameOrOrdinal();           // class
    r.nameOrOrdinal();           // title
    const unsigned extra = r.word();
    r.skip(extra);
  }
  return r.ok();
}

std::string dialogHeader(DWORD style, int items, int top, int left, int bottom, int right, const std::string& title,
                         bool padded, const std::optional<DialogFont>& font) {
  DWORD exStyle = 0;
  if (style == 2) {
    style = 0x80000002;
    exStyle = 0x20;
  } else if (style == 0x10000000) {
    style = 0xC0000000;
  }
  std::wstring caption = widen(title, CP_OEMCP);
  std::wstring face = font ? widen(font->faceName, CP_OEMCP) : std::wstring();
  // Room for the texts: 22 fixed bytes, the title's terminator and, with a
  // font, its point size and the face name's terminator; the padded length
  // must stay within the limit too.
  const size_t fixed = 22 + 2 + (font ? 4 : 0);
  const size_t room = (kHeaderLimit / 4 * 4 - fixed) / 2;
  if (caption.size() > room) caption.resize(room);
  if (face.size() > room - caption.size()) face.resize(room - caption.size());

  TemplateWriter t;
  t.dword(style);
  t.dword(exStyle);
  t.word(std::clamp(items, 0, 0xFFFF));
  t.coordinate(left);
  t.coordinate(top);
  t.coordinate(int64_t{right} - left + 1);
  t.coordinate(int64_t{bottom} - top + 1);
  t.word(0);  // no menu
  t.word(0);  // the system dialog class
  t.text(caption);
  if (font) {
    t.word(font->pointSize);
    t.text(face);
  }
  if (padded || font) t.padTo4();
  return t.take();
}

std::string dialogItem(int top, int left, int bottom, int right, int64_t id, DWORD style, const std::string& className,
                       const std::string& caption) {
  // An id is a 16-bit word (-1 and 0xFFFF are the same one): another
  // would name a different control.
  if (id < INT16_MIN || id > 0xFFFF) return std::string();
  TemplateWriter t;
  t.dword(style);
  t.dword(0);
  t.coordinate(left);
  t.coordinate(top);
  t.coordinate(int64_t{right} - left + 1);
  t.coordinate(int64_t{bottom} - top + 1);
  t.word(static_cast<int>(id));
  t.text(widen(className, CP_OEMCP));
  t.text(widen(caption, CP_ACP));
  t.word(0);  // no creation data
  t.padTo4();
  return t.take();
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// CDLG2CHR(nItems, nTop, nLeft, nBottom, nRight, cCaption, nStyle,
// nPointSize, cFaceName): the header of an in-memory template. With fewer
// than 7 arguments it is not padded.
XB_FUNC(CDLG2CHR) {
  std::optional<DialogFont> font;
  if (args.given(8) && args.given(9)) font = DialogFont{static_cast<WORD>(args.ni(8)), args.cs(9)};
  return Value(dialogHeader(static_cast<DWORD>(args.ni(7)), intArg(args, 1), intArg(args, 2), intArg(args, 3), intArg(args, 4),
                            intArg(args, 5), args.cs(6), args.count() >= 7, font));
}

// CCTRL2CHR(nTop, nLeft, nBottom, nRight, nId, nStyle, cClass, cCaption):
// one template item; "" when there is no memory for it or nId is no
// 16-bit id.
XB_FUNC(CCTRL2CHR) {
  try {
    return Value(dialogItem(intArg(args, 1), intArg(args, 2), intArg(args, 3), intArg(args, 4), args.ni(5),
                            static_cast<DWORD>(args.ni(6)), args.cs(7), args.cs(8)));
  } catch (const std::bad_alloc&) {
    return Value("");
  }
}

// GETDLGBASEUNITS(): low word horizontal, high word vertical.
XB_FUNC(GETDLGBASEUNITS) { return Value(static_cast<int64_t>(static_cast<DWORD>(GetDialogBaseUnits()))); }

// GETDLGITEM(hWnd, nId): the child with the low 16 bits of nId as its id.
XB_FUNC(GETDLGITEM) {
  return handleValue(GetDlgItem(handleArg<HWND>(args, 1), static_cast<int>(args.ni(2) & 0xFFFF)));
}

// NEXTDLGTAB(hDlg, hCtl, lPrevious): the next (or previous) tab stop.
XB_FUNC(NEXTDLGTAB) {
  return handleValue(
      GetNextDlgTabItem(handleArg<HWND>(args, 1), handleArg<HWND>(args, 2), args.lg(3) ? TRUE : FALSE));
}
