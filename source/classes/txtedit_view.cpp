// The source editor on screen: painting with token colours, the caret, the
// caret movements, scrolling and the mouse.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "native/colors.h"
#include "native/msgbox.h"
#include "runtime/set.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/classes/txtedit.h"

namespace xb {
namespace {

// The text drawn on the row after the last line when the page has room below the text. Paint pads
// it with blanks to 200 characters on a white background, so it also covers the rest of that row.
constexpr const char* kEndMarker = ">> EOF <<";

// A device context of the window with the editor's font selected, released
// when it goes; or the painting one, which the painter releases.
class TextDC {
public:
  // With a given DC (the painter's) the object only selects the font and never releases that DC.
  // Otherwise it takes the window's DC and gives it back in the destructor. The font is selected
  // only when one is passed, and the object it replaces is kept so it can be put back.
  TextDC(HWND h, HFONT font, HDC given = nullptr) : h_(h), dc_(given ? given : GetDC(h)), own_(!given) {
    if (font) old_ = SelectObject(dc_, font);
  }
  // The replaced object goes back before any release, so a given DC returns to its owner with the
  // font it had.
  ~TextDC() {
    if (old_) SelectObject(dc_, old_);
    if (own_) ::ReleaseDC(h_, dc_);
  }
  TextDC(const TextDC&) = delete;
  TextDC& operator=(const TextDC&) = delete;
  HDC dc() const { return dc_; }
  // Pixel width of s in the DC's current font; an empty string measures 0 without a GDI call. Tabs
  // are not expanded here, so callers pass text already run through expandTabs.
  int width(const std::string& s) const {
    SIZE size{};
    if (!s.empty()) GetTextExtentPoint32A(dc_, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
  }

private:
  HWND h_;
  HDC dc_;
  bool own_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

size_t TTxtEdit::caretLine() const {
  const int64_t n = nLineTop.asInt() + nLineRow.asInt();
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// The character height is measured lazily, once a window exists. The result is never below 1, so
// rows can be divided into pixels and multiplied back without a zero.
int TTxtEdit::rowHeight() {
  if (nChrHeight.asInt() <= 0 && hwndOf(hWnd)) nGetChrHeight();
  return std::max<int>(1, intOf(nChrHeight));
}

// Null when oFont holds no TFont; TextDC then leaves the DC's font as it is.
HFONT TTxtEdit::font() const {
  const auto* f = as<TFont>(oFont);
  return f ? handleOf<HFONT>(f->hFont) : nullptr;
}

// Each tab becomes nTabLen spaces, not a jump to the next tab stop, and widths and painted text
// use the same expansion. A negative tab length counts as 0, which drops the tabs. E.g. with
// nTabLen 4, "\tx" becomes "    x".
std::string TTxtEdit::expandTabs(std::string_view s) const {
  const size_t tab = static_cast<size_t>(std::max<int64_t>(0, nTabLen.asInt()));
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\t')
      out.append(tab, ' ');
    else
      out.push_back(c);
  }
  return out;
}

// Measures through a fresh window DC on each call. It answers 0 without a window, so the pixel
// column can be computed before the control exists.
int TTxtEdit::widthOf(std::string_view s) {
  HWND h = hwndOf(hWnd);
  if (!h || s.empty()) return 0;
  TextDC dc(h, font());
  return dc.width(expandTabs(s));
}

// Copies the editor's token sets and colours into the struct that ColourLine and TokenColour read.
// It is rebuilt on each call, so a changed member shows on the next paint.
SyntaxScheme TTxtEdit::scheme() const {
  SyntaxScheme s;
  s.tokens1 = cTokens1.asString();
  s.tokens2 = cTokens2.asString();
  s.tokens3 = cTokens3.asString();
  s.begWith = cBegWith.asString();
  s.operators = cOperators.asString();
  s.separators = cSeparators.asString();
  s.clrTok1 = nClrTok1.asInt();
  s.clrTok2 = nClrTok2.asInt();
  s.clrTok3 = nClrTok3.asInt();
  s.clrBegin = nClrBegin.asInt();
  s.clrNumber = nClrNumber.asInt();
  s.clrString = nClrString.asInt();
  s.clrOperator = nClrOperator.asInt();
  s.clrText = nClrText.asInt();
  s.clrBlock = nClrFBlock.asInt();
  return s;
}

// Caret position and the view.

void TTxtEdit::fitColumn() {
  const size_t n = caretLine();
  if (lines_.empty() || n < 1 || n > lines_.size()) {
    nLineCol = 0;
    nCol = 0;
  } else {
    const std::string& line = lines_.line(n);
    const size_t col = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(0, nLineCol.asInt())), line.size());
    nLineCol = static_cast<int64_t>(col);
    nCol = widthOf(std::string_view(line).substr(0, col));
  }
  nRow = nLineRow.asInt() * rowHeight();
}

void TTxtEdit::clampCaret() {
  const auto size = static_cast<int64_t>(lines_.size());
  const int64_t vis = std::max<int64_t>(1, nVisLines.asInt());
  if (nLineTop.asInt() < 1) nLineTop = 1;
  if (nLineRow.asInt() < 0) nLineRow = 0;
  if (nLineRow.asInt() > vis - 1) nLineRow = vis - 1;
  if (size == 0) {
    nLineTop = 1;
    nLineRow = 0;
    nLineCol = 0;
  } else if (nLineTop.asInt() + nLineRow.asInt() > size) {
    if (nLineTop.asInt() > size) nLineTop = std::max<int64_t>(1, size - nLineRow.asInt());
    nLineRow = size - nLineTop.asInt();
  }
  fitColumn();
}

// Puts line n, clamped to the text, under the caret, keeping the caret on its current screen row
// when the top line allows. E.g. row 4 and n 20 give top 16. Near the start the top stops at 1 and
// the row takes the rest: n 2 with row 4 gives top 1, row 1.
void TTxtEdit::showLine(size_t n) {
  const auto size = static_cast<int64_t>(lines_.size());
  if (size > 0) {
    const int64_t line = std::clamp<int64_t>(static_cast<int64_t>(n), 1, size);
    nLineTop = std::max<int64_t>(1, line - nLineRow.asInt());
    nLineRow = line - nLineTop.asInt();
  }
  clampCaret();
}

// The caret state is clamped first, so the bar's range and position, the repaint and the caret's
// screen position all work from valid values.
void TTxtEdit::linesChanged() {
  clampCaret();
  VScrAdjust();
  repaint();
  placeCaret();
}

// Invalidates the whole client area without erasing it. While a DrawingHeld is alive, the
// immediate update is skipped and only remembered, so several changes paint once when the last
// hold ends.
void TTxtEdit::repaint() {
  if (HWND h = hwndOf(hWnd)) {
    InvalidateRect(h, nullptr, FALSE);
    if (drawingHeld_ == 0)
      UpdateWindow(h);
    else
      repaintHeld_ = true;
  }
}

// Holds are counted, so they nest. The scroll bar's lReDraw is saved and switched off for the
// hold's life.
TTxtEdit::DrawingHeld::DrawingHeld(TTxtEdit& edit) : edit_(edit), self_(&edit), bar_(edit.oVScroll) {
  if (auto* bar = as<TScrollBar>(bar_)) redraw_ = std::exchange(bar->lReDraw, Value(false));
  ++edit_.drawingHeld_;
}

// Every hold puts back the bar's redraw flag, but only the outermost one paints. A repaint asked
// for during the hold is done here, and setting the bar to its own position makes it draw its
// current state.
TTxtEdit::DrawingHeld::~DrawingHeld() {
  auto* bar = as<TScrollBar>(bar_);
  if (bar) bar->lReDraw = redraw_;
  if (--edit_.drawingHeld_ > 0) return;
  HWND h = hwndOf(edit_.hWnd);
  if (!h) return;
  if (std::exchange(edit_.repaintHeld_, false)) UpdateWindow(h);
  // The bar draws what changed while it was held, if anything did.
  if (bar) bar->SetPos(bar->GetPos());
}

// The vertical bar counts text lines, so its position is the caret's line number.
void TTxtEdit::setScrollPos() {
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPos(Value(static_cast<int64_t>(caretLine())));
}

// Painting.

void TTxtEdit::drawLine(HDC dc, size_t n, int row, COLORREF back) {
  // Draws text line n on 1-based screen row row, whose pixels run from (row-1)*rowHeight to
  // row*rowHeight. A line in the marked block gets the block background, and ColourLine is told it
  // is selected. An n outside the text draws nothing.
  if (n < 1 || n > lines_.size()) return;
  HWND h = hwndOf(hWnd);
  const bool selected = inBlock(n);
  TextDC text(h, font(), dc);
  const COLORREF bg = selected ? static_cast<COLORREF>(nClrBBlock.asInt()) : back;
  SetBkMode(text.dc(), OPAQUE);
  SetBkColor(text.dc(), bg);
  // Runs of one colour go out in one call, each after the last through
  // the current position.
  const UINT align = SetTextAlign(text.dc(), TA_UPDATECP);
  // Shifted sideways with the view, the text stays right of the margin.
  const int saved = SaveDC(text.dc());
  // Clipping to this row, right of the margin, keeps text shifted by shift_ out of the margin and
  // the neighbouring rows. The right bound 32767 leaves the width open.
  IntersectClipRect(text.dc(), intOf(nLeftMargin), (row - 1) * rowHeight(), 32767, row * rowHeight());
  // The current position starts shift_ pixels left of the margin. With TA_UPDATECP, the x and y
  // given to TextOutA are ignored and each run continues where the last one ended.
  MoveToEx(text.dc(), intOf(nLeftMargin) - shift_, (row - 1) * rowHeight(), nullptr);
  const std::string& line = lines_.line(n);
  const std::vector<ColouredPiece> pieces = ColourLine(line, scheme(), selected);
  // Adjacent pieces of one colour are merged into a run, so colours A, A, B make two TextOutA
  // calls. Each run is cut from the raw line by the pieces' start and lengths and only then
  // tab-expanded, since pieces index the untabbed line.
  for (size_t i = 0; i < pieces.size();) {
    size_t j = i + 1, length = pieces[i].length;
    while (j < pieces.size() && pieces[j].colour == pieces[i].colour) length += pieces[j++].length;
    const std::string run = expandTabs(std::string_view(line).substr(pieces[i].start, length));
    // Every run stands out from the row's background, whatever the
    // colours the owner chose.
    SetTextColor(text.dc(), native::readableOn(static_cast<COLORREF>(pieces[i].colour), bg));
    TextOutA(text.dc(), 0, 0, run.data(), static_cast<int>(run.size()));
    i = j;
  }
  // Two hundred blank cells after the text paint the rest of the row in the background colour,
  // covering what the row showed before.
  const std::string rest(200, ' ');
  TextOutA(text.dc(), 0, 0, rest.data(), static_cast<int>(rest.size()));
  RestoreDC(text.dc(), saved);
  SetTextAlign(text.dc(), align);
}

// Script-facing wrapper around drawLine that takes its own window DC for one line. A nil
// background means the pane colour, and a negative line number becomes 0, which draws nothing.
Value TTxtEdit::DrawLine(const Value& nLine, const Value& nRowArg, const Value& nClrBack) {
  HWND h = hwndOf(hWnd);
  if (!h) return Value();
  const COLORREF back = static_cast<COLORREF>((nClrBack.isNil() ? nClrPane : nClrBack).asInt());
  HDC dc = ::GetDC(h);
  drawLine(dc, static_cast<size_t>(std::max<int64_t>(0, nLine.asInt())), intOf(nRowArg), back);
  ::ReleaseDC(h, dc);
  return Value();
}

// The caret is hidden while the line is drawn, so the drawing doesn't mix with the caret's pixels.
// The row argument is 1-based, hence nLineRow + 1.
Value TTxtEdit::DrawCurLine() {
  hideCaret();
  DrawLine(Value(static_cast<int64_t>(caretLine())), Value(nLineRow.asInt() + 1), nClrPane);
  showCaret();
  return Value();
}

// Paints the whole view between DispBegin and DispEnd with the DC they leave in hDC. The pane is
// filled, then each text line from nLineTop on is drawn, at most nVisLines rows; e.g. 12 lines,
// top 10 and 20 visible rows draw 3 rows.
Value TTxtEdit::Paint() {
  HWND h = hwndOf(hWnd);
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  hideCaret();
  RECT client{};
  GetClientRect(h, &client);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(nClrPane.asInt()));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  const int64_t top = nLineTop.asInt(), vis = nVisLines.asInt();
  // rows comes out zero or negative when the top is past the text; the loop then draws nothing and
  // drawn counts 0.
  const int64_t rows = std::min<int64_t>(static_cast<int64_t>(lines_.size()) - top + 1, vis);
  for (int64_t r = 1; r <= rows; ++r)
    drawLine(dc, static_cast<size_t>(top + r - 1), static_cast<int>(r), static_cast<COLORREF>(nClrPane.asInt()));
  const int64_t drawn = std::max<int64_t>(rows, 0);
  // The end marker goes on the row after the text only when at least one more row remains below
  // it, and never while printing.
  if (drawn + 1 < vis && !printing_) {
    // With no text, the TextDC selects the font and puts the old object back when it goes. With
    // text, the font is selected straight into dc.
    TextDC text(h, lines_.empty() ? font() : nullptr, dc);
    if (!lines_.empty() && font()) SelectObject(dc, font());
    std::string marker(kEndMarker);
    marker.resize(200, ' ');
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    TextOutA(dc, intOf(nLeftMargin), static_cast<int>(drawn) * rowHeight(), marker.data(),
             static_cast<int>(marker.size()));
  }
  DispEnd(disp);
  showCaret();
  return Value();
}

// printing_ is set for the base class's printing, so Paint leaves out the end marker. The scoped
// Back restores the previous value however TWindow::Print returns, nested calls included.
Value TTxtEdit::Print(Args& a) {
  const bool was = std::exchange(printing_, true);
  struct Back {
    bool& flag;
    bool was;
    ~Back() { flag = was; }
  } back{printing_, was};
  return TWindow::Print(a);
}

// The colour of one token under the editor's current scheme.
Value TTxtEdit::nGetTokenColor(const Value& cToken) {
  return Value(TokenColour(cToken.asString(), scheme()));
}

// The caret.

void TTxtEdit::makeCaret() {
  // A 6-pixel-wide caret marks overwrite mode and a 2-pixel one insert mode, each one row tall.
  // CreateCaret leaves it hidden, so callers show it.
  HWND h = hwndOf(hWnd);
  CreateCaret(h, nullptr, overwrite() ? 6 : 2, rowHeight());
  hasCaret_ = true;
}

// The view may shift sideways first. The caret's screen x is then its text column minus shift_,
// past the left margin.
void TTxtEdit::placeCaret() {
  followCaret();
  if (hasCaret_) SetCaretPos(intOf(nCol) + intOf(nLeftMargin) - shift_, intOf(nRow));
}

// Past the right edge of the text's room the view shifts left so that the
// caret shows with a quarter of the room after it; left of the first
// column shown it shifts back as far, to the line's start at most. A
// shift repaints the page.
void TTxtEdit::followCaret() {
  // E.g. room 400, caret width 2, shift 0 and the caret at column 450: 452 > 400, so shift becomes
  // 452 - 400 + 100 = 152, leaving 100 pixels after the caret. Going back to column 120 with shift
  // 152 gives max(0, 120 - 100) = 20.
  HWND h = hwndOf(hWnd);
  if (!h) return;
  RECT client{};
  GetClientRect(h, &client);
  const int room = client.right - intOf(nLeftMargin);
  if (room <= 0) return;
  const int col = intOf(nCol), caretWidth = overwrite() ? 6 : 2;
  int shift = shift_;
  if (col < shift)
    shift = std::max(0, col - room / 4);
  else if (col + caretWidth > shift + room)
    shift = col + caretWidth - room + room / 4;
  if (shift == shift_) return;
  shift_ = shift;
  repaint();
}

// Windows counts hides, so each hideCaret needs a matching showCaret. Both do nothing while the
// editor has no caret, that is, without focus.
void TTxtEdit::hideCaret() {
  if (hasCaret_) HideCaret(hwndOf(hWnd));
}

void TTxtEdit::showCaret() {
  if (hasCaret_) ShowCaret(hwndOf(hWnd));
}

// The caret exists only while the editor has focus: it is made here and destroyed when focus goes.
Value TTxtEdit::GotFocus(const Value& hWndOld) {
  makeCaret();
  ShowCaret(hwndOf(hWnd));
  placeCaret();
  return TControl::GotFocus(hWndOld);
}

Value TTxtEdit::LostFocus(const Value& hWndNew) {
  if (hasCaret_) DestroyCaret();
  hasCaret_ = false;
  return TControl::LostFocus(hWndNew);
}

// Flips SET_INSERT. The caret's width depends on the mode, so a focused editor's caret is made
// again at the same place.
Value TTxtEdit::ToggleInsert() {
  setPut(SET_INSERT, Value(!overwrite()));
  if (hasCaret_) {
    DestroyCaret();
    makeCaret();
    placeCaret();
    ShowCaret(hwndOf(hWnd));
  }
  return Value();
}

// Movements.

// The whole rows of the client area move up (rows > 0) or down.
void TTxtEdit::scrollBy(int rows) {
  // The band is cut to whole rows so a partial row at the bottom doesn't scroll; e.g. a 250-pixel
  // client with 16-pixel rows scrolls 240 pixels. The uncovered strip is invalidated, and the
  // callers draw the incoming line and validate its row.
  HWND h = hwndOf(hWnd);
  RECT band{};
  GetClientRect(h, &band);
  band.bottom = band.bottom / rowHeight() * rowHeight();
  ScrollWindowEx(h, 0, -rows * rowHeight(), &band, &band, nullptr, nullptr, SW_INVALIDATE);
}

// The caret line splits at the caret. When the page is full of text
// before and after, the rows below the caret's move down one on screen
// and the two lines that changed are drawn; otherwise (a whole repaint
// already pending, a block marked, the text ending on the page) the page
// is repainted.
void TTxtEdit::splitInView() {
  HWND h = hwndOf(hWnd);
  const int64_t row = nLineRow.asInt(), vis = std::max<int64_t>(1, nVisLines.asInt());
  const auto size = static_cast<int64_t>(lines_.size());
  // The quick path needs a window, no pending repaint, no block, some text, and text reaching at
  // least to the row before the page's last. E.g. with 20 visible rows and top 1 it needs 19
  // lines; otherwise SplitLine does the whole job.
  if (!h || repaintHeld_ || hasBlock() || lines_.empty() || size - nLineTop.asInt() + 2 < vis) {
    SplitLine();
    return;
  }
  const size_t n = caretLine();
  // The text splits first, so the line drawn on row + 2 is the new second half.
  lines_.splitLine(n, static_cast<size_t>(std::max<int64_t>(0, nLineCol.asInt())));
  lChanged = true;
  hideCaret();
  const int rh = rowHeight();
  const auto back = static_cast<COLORREF>(nClrPane.asInt());
  HDC dc = ::GetDC(h);
  // Unless the caret is on the last row, the rows below it scroll down one. The opened row is
  // drawn and then validated, so the scroll's invalidation doesn't paint it again.
  if (row + 1 < vis) {
    RECT band{};
    GetClientRect(h, &band);
    band.top = static_cast<LONG>((row + 1) * rh);
    band.bottom = static_cast<LONG>(vis * rh);
    ScrollWindowEx(h, 0, rh, &band, &band, nullptr, nullptr, SW_INVALIDATE);
    drawLine(dc, n + 1, static_cast<int>(row + 2), back);
    const RECT opened{0, band.top, 32767, band.top + rh};
    ValidateRect(h, &opened);
  }
  // The caret line, now only its first half, is redrawn in place.
  drawLine(dc, n, static_cast<int>(row + 1), back);
  ::ReleaseDC(h, dc);
  showCaret();
  VScrAdjust();
  GoBeginLine();
}

// One line up or down: at the page's edge the window's pixels scroll a
// row and only the line that came in is drawn.
void TTxtEdit::stepUp() {
  // At the top row the view itself moves: the pixels scroll down a row, the top drops by one and
  // only that line is drawn on row 1. Row 1 is then validated so the scroll's invalidation doesn't
  // paint it twice. Callers check that a line above exists.
  if (nLineRow.asInt() == 0) {
    hideCaret();
    scrollBy(-1);
    nLineTop = nLineTop.asInt() - 1;
    DrawLine(nLineTop, 1, nClrPane);
    if (HWND h = hwndOf(hWnd)) {
      const RECT row{0, 0, 32767, rowHeight()};
      ValidateRect(h, &row);
    }
    showCaret();
  } else {
    nLineRow = nLineRow.asInt() - 1;
  }
  fitColumn();
}

// The mirror of stepUp at the bottom row. The caret row stays on the last visible row, and the new
// caret line is drawn there.
void TTxtEdit::stepDown() {
  const int64_t vis = std::max<int64_t>(1, nVisLines.asInt());
  if (nLineRow.asInt() >= vis - 1) {
    hideCaret();
    scrollBy(1);
    nLineTop = nLineTop.asInt() + 1;
    nLineRow = vis - 1;
    DrawLine(Value(static_cast<int64_t>(caretLine())), vis, nClrPane);
    if (HWND h = hwndOf(hWnd)) {
      const RECT row{0, static_cast<LONG>((vis - 1) * rowHeight()), 32767, static_cast<LONG>(vis * rowHeight())};
      ValidateRect(h, &row);
    }
    showCaret();
  } else {
    nLineRow = nLineRow.asInt() + 1;
  }
  fitColumn();
}

// At the first line of the text a beep answers instead of a move.
Value TTxtEdit::GoPrevLine() {
  if (lines_.empty()) return Value();
  if (nLineRow.asInt() == 0 && nLineTop.asInt() <= 1) {
    fn::MSGBEEP();
    return Value();
  }
  stepUp();
  setScrollPos();
  placeCaret();
  Change();
  return Value();
}

// No move past the last line; empty text counts as already there, since caretLine is never below
// 0.
Value TTxtEdit::GoNextLine() {
  if (caretLine() >= lines_.size()) return Value();
  stepDown();
  setScrollPos();
  placeCaret();
  Change();
  return Value();
}

// Past the line's end the caret wraps to column 0 of the next line; at the end of the text it
// stays.
Value TTxtEdit::GoNextChar() {
  if (lines_.empty()) return Value();
  const size_t n = caretLine();
  if (static_cast<size_t>(nLineCol.asInt()) < lines_.line(n).size()) {
    nLineCol = nLineCol.asInt() + 1;
    fitColumn();
  } else if (n < lines_.size()) {
    nLineCol = 0;
    stepDown();
    setScrollPos();
  }
  placeCaret();
  return Value();
}

// At column 0 the caret goes to the end of the previous line only when that line is on the page,
// that is, when the row is above 0.
Value TTxtEdit::GoPrevChar() {
  if (lines_.empty()) return Value();
  if (nLineCol.asInt() > 0) {
    nLineCol = nLineCol.asInt() - 1;
    fitColumn();
  } else if (nLineRow.asInt() > 0) {
    nLineRow = nLineRow.asInt() - 1;
    nLineCol = static_cast<int64_t>(lines_.line(caretLine()).size());
    fitColumn();
    setScrollPos();
  }
  placeCaret();
  return Value();
}

Value TTxtEdit::GoBeginLine() {
  nLineCol = 0;
  fitColumn();
  placeCaret();
  return Value();
}

Value TTxtEdit::GoEndLine() {
  if (lines_.empty()) return Value();
  nLineCol = static_cast<int64_t>(lines_.line(caretLine()).size());
  fitColumn();
  placeCaret();
  return Value();
}

// Skips the rest of the current word (characters not in cSeparators), then the separators after
// it. When that reaches the line's end the caret stays where it was.
Value TTxtEdit::GoNextWord() {
  if (lines_.empty()) return Value();
  const std::string& line = lines_.line(caretLine());
  const std::string& seps = cSeparators.asString();
  auto separator = [&](char c) { return seps.find(c) != std::string::npos; };
  size_t i = static_cast<size_t>(nLineCol.asInt());
  while (i < line.size() && !separator(line[i])) ++i;
  while (i < line.size() && separator(line[i])) ++i;
  if (i < line.size()) {
    nLineCol = static_cast<int64_t>(i);
    fitColumn();
  }
  placeCaret();
  return Value();
}

// Words here split on blanks and tabs, not on cSeparators. Blanks before the caret are passed,
// then the word, landing on its first character; e.g. "ab  cd" with the caret at 6 gives column 4.
Value TTxtEdit::GoPrevWord() {
  if (lines_.empty()) return Value();
  const std::string& line = lines_.line(caretLine());
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = std::min(static_cast<size_t>(nLineCol.asInt()), line.size());
  while (i > 0 && blank(line[i - 1])) --i;
  if (i > 0) {
    while (i > 0 && !blank(line[i - 1])) --i;
    nLineCol = static_cast<int64_t>(i);
    fitColumn();
  }
  placeCaret();
  return Value();
}

Value TTxtEdit::PageUp() {
  const int64_t vis = std::max<int64_t>(1, nVisLines.asInt());
  if (nLineTop.asInt() - vis <= 0) return GoTop();
  nLineTop = nLineTop.asInt() - vis;
  clampCaret();
  repaint();
  setScrollPos();
  placeCaret();
  return Value();
}

// When the next page would start at or past the last line, the view goes to the bottom. Otherwise
// clampCaret pulls the caret row back if it ends up past the text.
Value TTxtEdit::PageDown() {
  const int64_t vis = std::max<int64_t>(1, nVisLines.asInt());
  if (nLineTop.asInt() + vis >= static_cast<int64_t>(lines_.size())) return GoBottom();
  nLineTop = nLineTop.asInt() + vis;
  clampCaret();
  repaint();
  setScrollPos();
  placeCaret();
  return Value();
}

// Bar position 1 matches the first line, which is also the caret line now.
Value TTxtEdit::GoTop() {
  hideCaret();
  nLineTop = 1;
  nLineRow = 0;
  nLineCol = 0;
  fitColumn();
  repaint();
  placeCaret();
  showCaret();
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPos(1);
  Change();
  return Value();
}

// The last page shows with the caret on the last line. E.g. 100 lines and 20 visible rows give top
// 81, row 19, while 5 lines give top 1, row 4.
Value TTxtEdit::GoBottom() {
  const auto size = static_cast<int64_t>(lines_.size());
  const int64_t n = std::min<int64_t>(std::max<int64_t>(1, nVisLines.asInt()), size);
  hideCaret();
  nLineTop = size > 0 ? size - (n - 1) : 1;
  nLineRow = size > 0 ? n - 1 : 0;
  nLineCol = 0;
  fitColumn();
  repaint();
  placeCaret();
  showCaret();
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPos(Value(size));
  Change();
  return Value();
}

// Scrolling and size.

Value TTxtEdit::VScrAdjust() {
  // With lVScroll nil or true, the range is 1..lines (at least 1) and the page is the visible rows
  // minus one; e.g. 100 lines on 20 rows give a page of 19. With lVScroll false, the bar gets a
  // range only when the text outgrows the page, and 0..0 otherwise.
  auto* bar = as<TScrollBar>(oVScroll);
  if (!bar) return Value();
  const auto size = static_cast<int64_t>(lines_.size());
  // The bar is drawn once, when the position is set after the range.
  const Value redraw = std::exchange(bar->lReDraw, Value(false));
  if (lVScroll.isNil() || lVScroll.asLogical()) {
    bar->SetRange(1, std::max<int64_t>(1, size));
    bar->SetPage(Value(std::min(nVisLines.asInt(), size) - 1), Value());
  } else if (size > nVisLines.asInt()) {
    bar->SetRange(1, size);
  } else {
    bar->SetRange(0, 0);
  }
  bar->lReDraw = redraw;
  setScrollPos();
  return Value();
}

// Without a given height the client height is used. The visible rows are the whole rows that fit
// (250 pixels at 16 give 15), and the caret and the bar follow before the base class handles the
// rest.
Value TTxtEdit::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeightArg) {
  int64_t height = nHeightArg.asInt();
  if (nHeightArg.isNil()) {
    RECT r{};
    GetClientRect(hwndOf(hWnd), &r);
    height = r.bottom;
  }
  nVisLines = height / rowHeight();
  clampCaret();
  VScrAdjust();
  return TControl::ReSize(nSizeType, nWidth, nHeightArg);
}

// Clearing nChrHeight makes rowHeight measure the new font, and the visible row count is then
// recomputed from the client height.
Value TTxtEdit::SetFont(const Value& newFont) {
  Value answer = TControl::SetFont(newFont);
  nChrHeight = Value();
  RECT r{};
  GetClientRect(hwndOf(hWnd), &r);
  nVisLines = static_cast<int64_t>(r.bottom / rowHeight());
  clampCaret();
  repaint();
  return answer;
}

// The mouse.

namespace {

// The caret column for a click at x on a line: the characters are walked
// while their width stays below x, passing at most all but the last; the
// caret goes before the last one passed when the click is nearer its left
// edge.
size_t columnAt(const std::string& line, int x, const std::function<int(std::string_view)>& width) {
  // E.g. with characters 8 pixels wide and a click at x 20 on "abcdef", three characters are
  // passed (acc 24, last 8). Since 24 - 20 = 4 is not more than 4, the caret goes to column 3. A
  // click at x 17 also passes three, but 7 > 4 gives column 2.
  size_t passed = 0;
  int acc = 0, last = 0;
  while (acc < x && line.size() > 0 && passed < line.size() - 1) {
    last = width(std::string_view(line).substr(passed, 1));
    acc += last;
    ++passed;
  }
  if (passed > 0 && acc - x > last / 2) return passed - 1;
  return passed;
}

}  // namespace

// The row is the click's y divided by the row height, and x is measured from the text's start with
// the view's shift added back. Focus is taken even for a click below the text. A click outside a
// marked block clears the block, and nOldLine records the line the caret lands on.
Value TTxtEdit::LButtonDown(const Value& nRowArg, const Value& nColArg, const Value&) {
  HWND h = hwndOf(hWnd);
  const int64_t row = nRowArg.asInt() / rowHeight();
  if (GetFocus() != h) ::SetFocus(h);
  const int x = intOf(nColArg) - intOf(nLeftMargin) + shift_;
  const int64_t clicked = nLineTop.asInt() + row;
  if (lines_.empty() || row < 0 || clicked > static_cast<int64_t>(lines_.size())) return Value(0);
  lMPressed = true;
  if (hasBlock() && !inBlock(static_cast<size_t>(clicked))) CleanBlock();
  if (row != nLineRow.asInt()) {
    nLineRow = row;
    nRow = row * rowHeight();
    setScrollPos();
  }
  TextDC dc(h, font());
  nLineCol = static_cast<int64_t>(columnAt(lines_.line(static_cast<size_t>(clicked)), x,
                                           [&](std::string_view s) { return dc.width(expandTabs(s)); }));
  fitColumn();
  placeCaret();
  nOldLine = static_cast<int64_t>(caretLine());
  Change();
  return Value(0);
}

// While the left button is held, dragging marks a block of whole lines. The first move starts it
// at the line under the mouse, and later moves change its end. The caret follows the mouse. With
// lDrag set, or with no text, only the base class handles the move.
Value TTxtEdit::MouseMove(const Value& nRowArg, const Value& nColArg, const Value& nFlags) {
  if (lDrag.asLogical() || lines_.empty()) return TControl::MouseMove(nRowArg, nColArg, nFlags);
  const int64_t row = nRowArg.asInt() / rowHeight();
  const int64_t under = nLineTop.asInt() + row;
  if (row < 0 || under > static_cast<int64_t>(lines_.size())) return Value();
  if (!(nFlags.asInt() & MK_LBUTTON)) lMPressed = false;  // let go outside the control
  if (lMPressed.asLogical()) {
    if (hasBlock()) {
      nBlkEndRow = under;
    } else {
      nBlkStartRow = under;
      nBlkEndRow = under;
    }
    nLineRow = row;
    HWND h = hwndOf(hWnd);
    {
      // The scope ends the DC before fitColumn, which takes its own.
      TextDC dc(h, font());
      nLineCol = static_cast<int64_t>(columnAt(lines_.line(static_cast<size_t>(under)),
                                               intOf(nColArg) - intOf(nLeftMargin) + shift_,
                                               [&](std::string_view s) { return dc.width(expandTabs(s)); }));
    }
    fitColumn();
    repaint();
    placeCaret();
  }
  return TControl::MouseMove(nRowArg, nColArg, nFlags);
}

// Ends the drag selection; the marked block stays.
Value TTxtEdit::LButtonUp(const Value&, const Value&, const Value&) {
  lMPressed = false;
  return Value(0);
}

}  // namespace xb
