/*
 * Drives a multi-line Windows EDIT control bound to a variable through bSetGet. Text flows in
 * through Refresh and cText via show, which records shown_. It flows back through store, which
 * writes only when the window text differs from shown_. Keystrokes, clipboard commands and
 * context-menu items go to the control's original window procedure through editProc, then call
 * store and the bChange block via changed. Find-dialog requests arrive in HandleEvent as a
 * registered message. MEMOEDIT at the end wraps one such field in a modal dialog with Ok, Cancel
 * and Help buttons.
 */
#include "source/classes/multiget.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "native/clipboard.h"
#include "native/ctlutils.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_set.h"
#include "runtime/set.h"
#include "source/classes/brush.h"
#include "source/classes/button.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/dlgfind.h"
#include "source/classes/promptdialog.h"
#include "source/classes/editwindow.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/printer.h"
#include "source/classes/say.h"
#include "source/function/helpfront.h"
#include "source/function/sysinfo.h"
#include "source/function/valtext.h"

namespace xb {

// One description shared by every instance: an EDIT window with ES_MULTILINE and ES_WANTRETURN.
// New adds its own style bits through styleWith.
const ControlKind& TMultiGet::kind() const {
  static constexpr ControlKind kKind{.windowClass = "EDIT", .cellHeight = 13, .cellWidth = 8,
                                     .style = WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_MULTILINE,
                                     .inclusive = false, .paints = true};
  return kKind;
}

Value TMultiGet::aProperties = Value::array({"cVarName", "l3D", "lReadOnly", "nClrText", "nClrPane", "nAlign", "nTop",
                                             "nLeft", "nWidth", "nHeight", "oFont", "Cargo"});

// Replace, Find and Paste map to ReplaceSel, FindText and the one-argument Paste. cText is
// registered under both cText and _cText, so reading and assigning go through the same method.
XB_CLASS(TMultiGet, TControl) {
  c.data("lReadOnly", &TMultiGet::lReadOnly)
      .data("nPos", &TMultiGet::nPos)
      .data("hHeap", &TMultiGet::hHeap)
      .classdata("aProperties", &TMultiGet::aProperties)
      .overrides<&TMultiGet::New>("New")
      .replaces<&TMultiGet::ReDefine>("ReDefine")
      .overrides<&TMultiGet::Create>("Create")
      .overrides<&TMultiGet::Initiate>("Initiate")
      .overrides<&TMultiGet::Default>("Default")
      .overrides<&TMultiGet::Destroy>("Destroy")
      .overrides<&TMultiGet::cToChar>("cToChar")
      .overrides<&TMultiGet::cGenPrg>("cGenPrg")
      .method<&TMultiGet::cText>("cText")
      .method<&TMultiGet::cText>("_cText")
      .overrides<&TMultiGet::Refresh>("Refresh")
      .method<&TMultiGet::Len>("Len")
      .method<&TMultiGet::GetLine>("GetLine")
      .method<&TMultiGet::GetLineCount>("GetLineCount")
      .method<&TMultiGet::LineIndex>("LineIndex")
      .method<&TMultiGet::GetRow>("GetRow")
      .method<&TMultiGet::GetCol>("GetCol")
      .method<&TMultiGet::GetSel>("GetSel")
      .method<&TMultiGet::GetSelPos>("GetSelPos")
      .method<&TMultiGet::SetSel>("SetSel")
      .method<&TMultiGet::SetPos>("SetPos")
      .overrides<&TMultiGet::SelectAll>("SelectAll")
      .method<&TMultiGet::HideSel>("HideSel")
      .method<&TMultiGet::GoTo>("GoTo")
      .method<&TMultiGet::GoBottom>("GoBottom")
      .replaces<&TMultiGet::ReplaceSel>("Replace")
      .method<&TMultiGet::Append>("Append")
      .overrides<&TMultiGet::UnDo>("UnDo")
      .method<&TMultiGet::SaveToFile>("SaveToFile")
      .replaces<&TMultiGet::FindText>("Find")
      .overrides<&TMultiGet::Copy>("Copy")
      .overrides<&TMultiGet::Print>("Print")
      .overrides<&TMultiGet::Cut>("Cut")
      .method<&TMultiGet::Del>("Del")
      .replaces<static_cast<Value (TMultiGet::*)(const Value&)>(&TMultiGet::Paste)>("Paste")
      .method<&TMultiGet::DelLine>("DelLine")
      .method<&TMultiGet::DlgGoLine>("DlgGoLine")
      .overrides<&TMultiGet::HandleEvent>("HandleEvent")
      .overrides<&TMultiGet::KeyDown>("KeyDown")
      .overrides<&TMultiGet::KeyChar>("KeyChar")
      .overrides<&TMultiGet::GotFocus>("GotFocus")
      .overrides<&TMultiGet::LostFocus>("LostFocus")
      .overrides<&TMultiGet::MouseMove>("MouseMove")
      .overrides<&TMultiGet::LButtonUp>("LButtonUp")
      .overrides<&TMultiGet::RButtonDown>("RButtonDown")
      .overrides<&TMultiGet::EraseBkGnd>("EraseBkGnd")
      .overrides<&TMultiGet::VScroll>("VScroll")
      .overrides<&TMultiGet::HScroll>("HScroll")
      .overrides<&TMultiGet::Move>("Move")
      .overrides<&TMultiGet::AdjClient>("AdjClient")
      .overrides<&TMultiGet::SetCoors>("SetCoors")
      .overrides<&TMultiGet::Paint>("Paint")
      .overrides<&TMultiGet::Display>("Display");
}

namespace {

// Strips trailing blanks, CRs and LFs only, so "ab \r\n" becomes "ab" while leading blanks stay.
std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

bool clipboardHasText() { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }

// opened reports whether the clipboard could be opened; when it was, the old contents are emptied
// before the text goes in.
void putOnClipboard(HWND owner, const std::string& text, bool& opened) {
  opened = OpenClipboard(owner) != FALSE;
  if (!opened) return;
  EmptyClipboard();
  native::setClipboardText(text);
  CloseClipboard();
}

std::string lower(std::string s) {
  // The unsigned char cast keeps bytes above 127 from reaching tolower as negative values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The character code that Ctrl+C produces in WM_CHAR.
constexpr int64_t kCtrlC = 3;

// Registered once and cached. The Find dialog reports to its owner with this message id.
UINT findMessage() {
  static const UINT message = RegisterWindowMessageA(FINDMSGSTRINGA);
  return message;
}

}  // namespace

// Sends the message straight to the control's original window procedure kept in nOldProc,
// bypassing this class's own handlers.
LRESULT TMultiGet::editProc(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return callEditProc(hwndOf(hWnd), handleOf<WNDPROC>(nOldProc), msg, wParam, lParam);
}

std::pair<int, int> TMultiGet::selection() const { return editSelection(hwndOf(hWnd)); }

// GetText is not const, hence the cast.
std::string TMultiGet::windowText() const { return const_cast<TMultiGet*>(this)->GetText().asString(); }

// Only a text the user changed goes back: passing the focus through the
// field leaves the variable as it was, trailing blanks and line ends too.
void TMultiGet::store() {
  // With no block or no window there is nothing to store. After a write, shown_ takes the new
  // text, so repeated calls write only once per change.
  if (!bSetGet.isBlock() || !hWnd.asInt()) return;
  std::string text = windowText();
  if (text == shown_) return;
  eval(bSetGet, Value(text));
  shown_ = std::move(text);
}

// shown_ is read back from the window, so store always compares against what the control actually
// holds.
void TMultiGet::show(const Value& text) {
  SetText(text);
  shown_ = windowText();
}

// The block receives the key, the flags and the field itself; callers with no key pass nils.
void TMultiGet::changed(const Value& nKey, const Value& nFlags) {
  if (bChange.isBlock()) eval(bChange, nKey, nFlags, Value(this));
}

// Construction.

Value TMultiGet::New(Args& a) {
  // Argument positions: 1 row, 2 col, 3 bSetGet, 4 window, 5 width, 6 height, 7 font, 8 hscroll, 9
  // and 10 colours, 11 cursor, 12 pixel, 13 message, 14 update, 15 when, 16 center, 17 right, 18
  // read-only, 19 valid, 20 change, 21 design, 22 no border, 23 no vscroll.
  const Value wnd = argOr(a, 4, defaultWindow());
  const bool hScroll = flagOr(a, 8, false), pixel = flagOr(a, 12, false), center = flagOr(a, 16, false),
             right = flagOr(a, 17, false), readOnly = flagOr(a, 18, false), design = flagOr(a, 21, false),
             noBorder = flagOr(a, 22, false), noVScroll = flagOr(a, 23, false);
  bSetGet = a[3];
  // The initial caption is the variable's text without trailing blanks and line ends.
  const std::string caption = rtrim(bSetGet.isBlock() ? fn::CVALTOCHAR(eval(bSetGet)).asString() : std::string());
  const double height = a.isNil(6) ? 11 : a.nd(6);
  // Default size is 11 high and 3.5 per caption character wide, so a 20-character text gives a
  // width of 70.
  const double width = a.isNil(5) ? static_cast<double>(caption.size()) * 3.5 : a.nd(5);
  place(a.nd(1), a.nd(2), pixel, width, height);

  int64_t own = 0, exStyle = 0;
  // Read-only fields are left out of the Tab order.
  if (!readOnly) own |= WS_TABSTOP;
  if (!noVScroll) own |= WS_VSCROLL;
  if (hScroll) own |= WS_HSCROLL;
  // ES_CENTER wins when both center and right are asked for.
  if (center)
    own |= ES_CENTER;
  else if (right)
    own |= ES_RIGHT;
  if (!noBorder) addFieldBorder(wnd, own, exStyle);
  nStyle = Value(styleWith(own, design));
  nExStyle = Value(exStyle);
  nId = GetNewId();

  cCaption = caption;
  oWnd = wnd;
  oFont = a[7];
  oCursor = a[11];
  cMsg = a[13];
  lUpdate = flagOr(a, 14, false);
  bWhen = a[15];
  lReadOnly = readOnly;
  bValid = a[19];
  bChange = a[20];
  lDrag = design;
  lCaptured = false;
  lFocused = false;
  nPos = 0;
  hHeap = 0;
  SetColor(argOr(a, 9, sysColor(COLOR_WINDOWTEXT)), argOr(a, 10, sysColor(COLOR_WINDOW)), Value());
  return createControl(wnd, design);
}

// A window made in code takes the field's font, or the owner's.
void TMultiGet::windowMade() {
  TControl::windowMade();
  GetFont();
  shown_ = windowText();
}

// Binds to an existing dialog control whose id is a[1]. hWnd stays 0 until Redefine links it, and
// drag mode is always off here.
Value TMultiGet::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  bSetGet = a[2];
  nHelpId = a[4];
  oFont = a[7];
  oCursor = a[8];
  cMsg = a[9];
  lUpdate = flagOr(a, 10, false);
  bWhen = a[11];
  lReadOnly = flagOr(a, 12, false);
  bValid = a[13];
  bChange = a[14];
  lDrag = false;
  lCaptured = false;
  lFocused = false;
  nPos = 0;
  hHeap = 0;
  SetColor(argOr(a, 5, sysColor(COLOR_WINDOWTEXT)), argOr(a, 6, sysColor(COLOR_WINDOW)), Value());
  hWnd = 0;
  oWnd = wnd;
  return Redefine(a[1], wnd);
}

Value TMultiGet::Create(const Value& cClassName) {
  auto [cls, parent, x, y, w, h] = createParams(cClassName);
  hWnd = fn::MGETCREATE(cls, cCaption, nStyle, x, y, w, h, parent, nId, Value(), nExStyle);
  // A zero handle is reported through WNDCREATEERROR, and Link is then skipped.
  if (!hWnd.asInt()) return fn::WNDCREATEERROR(Value(this));
  Link(Value());
  return Value();
}

Value TMultiGet::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);  // binds the window and gives it the font
  // EM_LIMITTEXT with 0 lifts the control's default text limit to its maximum before Refresh loads
  // the variable.
  SendMessageA(hwndOf(hWnd), EM_LIMITTEXT, 0, 0);
  Refresh(Value());
  return Value();
}

Value TMultiGet::Default() {
  if (oFont.isObject())
    SetFont(oFont);
  else
    GetFont();
  return Value();
}

Value TMultiGet::Destroy() {
  hHeap = 0;
  return TControl::Destroy();
}

Value TMultiGet::cToChar(const Value&) { return TControl::cToChar("EDIT"); }

Value TMultiGet::cGenPrg(const Value&) {
  // Produces a source line giving the field's size as right minus left and bottom minus top; for
  // example, nLeft 20 and nRight 220 give a width of 200.
  return Value("\r\n   @ " + str3(nTop) + ", " + str3(nLeft) + " GET oGet VAR cText MEMO SIZE " +
               str3(Value(nRight.asInt() - nLeft.asInt())) + ", " + str3(Value(nBottom.asInt() - nTop.asInt())) +
               " PIXEL OF oWnd\r\n");
}

// Text.

Value TMultiGet::cText(Args& a) {
  // With an argument, the variable is written first and then shown; the result is always the
  // window text after that.
  if (a.count() >= 1) {
    if (bSetGet.isBlock()) eval(bSetGet, a[1]);
    show(a[1]);
  }
  return Value(windowText());
}

Value TMultiGet::Refresh(const Value&) {
  // Shown without its trailing blanks and line ends, which stay in the
  // variable unless the user edits the text.
  show(bSetGet.isBlock() ? Value(rtrim(fn::CVALTOCHAR(eval(bSetGet)).asString())) : Value(""));
  return Value();
}

Value TMultiGet::Len() { return Value(static_cast<int64_t>(GetWindowTextLengthA(hwndOf(hWnd)))); }

Value TMultiGet::GetLine(const Value& nLine) {
  char buffer[256] = {};
  *reinterpret_cast<WORD*>(buffer) = 255;
  const auto n = SendMessageA(hwndOf(hWnd), EM_GETLINE, static_cast<WPARAM>(std::max<int64_t>(nLine.asInt() - 1, 0)),
                              reinterpret_cast<LPARAM>(buffer));
  return Value(std::string(buffer, static_cast<size_t>(std::clamp<LRESULT>(n, 0, 255))));
}

Value TMultiGet::GetLineCount() {
  return Value(static_cast<int64_t>(SendMessageA(hwndOf(hWnd), EM_GETLINECOUNT, 0, 0)));
}

// Takes a 0-based line number as given, unlike GetLine; GoTo and DlgGoLine rely on this.
Value TMultiGet::LineIndex(const Value& nLine) {
  return Value(static_cast<int64_t>(SendMessageA(hwndOf(hWnd), EM_LINEINDEX, static_cast<WPARAM>(nLine.asInt()), 0)));
}

Value TMultiGet::GetRow() {
  const auto start = selection().first;
  return Value(static_cast<int64_t>(SendMessageA(hwndOf(hWnd), EM_LINEFROMCHAR, static_cast<WPARAM>(start), 0)) + 1);
}

// Column is 1-based: a selection starting at offset 15 on a line that begins at 10 gives column 6.
Value TMultiGet::GetCol() {
  const auto start = selection().first;
  const auto line = SendMessageA(hwndOf(hWnd), EM_LINEFROMCHAR, static_cast<WPARAM>(start), 0);
  return Value(static_cast<int64_t>(start - SendMessageA(hwndOf(hWnd), EM_LINEINDEX, static_cast<WPARAM>(line), 0)) +
               1);
}

// An empty or reversed selection gives "". The start offset is clamped to the text length before
// the substring is taken.
Value TMultiGet::GetSel() {
  const auto [start, end] = selection();
  if (end <= start) return Value("");
  const std::string text = windowText();
  return Value(text.substr(std::min(static_cast<size_t>(start), text.size()), static_cast<size_t>(end - start)));
}

Value TMultiGet::GetSelPos(Args& a) {
  const auto [start, end] = selection();
  // Start and end go back through the by-reference arguments 1 and 2.
  a.out(1, Value(static_cast<int64_t>(start)));
  a.out(2, Value(static_cast<int64_t>(end)));
  return Value();
}

Value TMultiGet::SetSel(const Value& nStart, const Value& nEnd) {
  // A nil start becomes 1, and a nil end becomes the start.
  const Value start = nStart.isNil() ? Value(1) : nStart;
  return SetPos(start, nEnd.isNil() ? start : nEnd);
}

Value TMultiGet::SetPos(const Value& nStart, const Value& nEnd) {
  const Value end = nEnd.isNil() ? nStart : nEnd;
  SendMessageA(hwndOf(hWnd), EM_SETSEL, static_cast<WPARAM>(nStart.asInt()), static_cast<LPARAM>(end.asInt()));
  // nPos always records the start offset passed in.
  nPos = nStart;
  return Value();
}

// EM_SETSEL from 0 to -1 selects the whole text; a start of -1 removes the selection.
Value TMultiGet::SelectAll() { return SetSel(0, -1); }

Value TMultiGet::HideSel() { return SetSel(-1, 0); }

Value TMultiGet::GoTo(const Value& nLine) {
  const Value at = LineIndex(nLine);
  return SetPos(at, at);
}

Value TMultiGet::GoBottom() {
  // The caret goes after the last non-blank character; scrolling by the line count then brings the
  // last lines into view.
  const Value end(static_cast<int64_t>(rtrim(windowText()).size()));
  SetPos(end, end);
  SendMessageA(hwndOf(hWnd), EM_LINESCROLL, 0, static_cast<LPARAM>(GetLineCount().asInt()));
  return Value();
}

Value TMultiGet::ReplaceSel(const Value& cText) {
  // TRUE makes the replacement undoable; store writes the result back to the variable.
  SendMessageA(hwndOf(hWnd), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(cText.asString().c_str()));
  store();
  return Value();
}

// Moves the caret to the end and inserts there, so any selection is dropped first.
Value TMultiGet::Append(const Value& cText) {
  const Value end = Len();
  SetPos(end, end);
  return ReplaceSel(cText);
}

Value TMultiGet::UnDo() {
  SendMessageA(hwndOf(hWnd), EM_UNDO, 0, 0);
  store();
  return Value();
}

Value TMultiGet::SaveToFile(const Value& cFile) { return fn::MEMOWRIT(cFile, windowText()); }

Value TMultiGet::FindText(const Value& cText) { return fn::DLGFINDTEXT(cText, Value(this)); }

// The Find dialog's request: the next match after the selection (before it
// searching up) is selected; a beep when there is none.
void TMultiGet::findRequest(const FINDREPLACEA& request) {
  if (!(request.Flags & FR_FINDNEXT) || !request.lpstrFindWhat || !*request.lpstrFindWhat) return;
  const bool matchCase = request.Flags & FR_MATCHCASE, down = request.Flags & FR_DOWN;
  std::string text = windowText(), what = request.lpstrFindWhat;
  // Case is ignored by lowering both texts. Searching down starts at the selection end, so the
  // current match is skipped. Searching up starts at start-1. Example: "abcabc" with 3..6
  // selected, searching up for "abc", finds 0.
  if (!matchCase) text = lower(text), what = lower(what);
  const auto [start, end] = selection();
  size_t at = std::string::npos;
  if (down)
    at = text.find(what, static_cast<size_t>(end));
  else if (start > 0)
    at = text.rfind(what, static_cast<size_t>(start - 1));
  if (at == std::string::npos) {
    MessageBeep(MB_OK);
    return;
  }
  SendMessageA(hwndOf(hWnd), EM_SETSEL, at, static_cast<LPARAM>(at + what.size()));
  SendMessageA(hwndOf(hWnd), EM_SCROLLCARET, 0, 0);
  nPos = static_cast<int64_t>(at);
}

// Editing commands.

Value TMultiGet::Copy() {
  // When the clipboard cannot be opened an alert is shown; store and bChange still run either way.
  bool opened = false;
  putOnClipboard(hwndOf(hWnd), GetSel().asString(), opened);
  if (!opened) fn::MSGALERT("The clipboard is not available now!");
  store();
  changed(Value(), Value());
  return Value();
}

Value TMultiGet::Cut() {
  // A read-only field shows an alert and changes nothing.
  if (lReadOnly.asLogical()) {
    fn::MSGALERT("The get is read only!", "Can't cut");
    return Value();
  }
  SendMessageA(hwndOf(hWnd), WM_CUT, 0, 0);
  store();
  changed(Value(), Value());
  return Value();
}

Value TMultiGet::Del() {
  if (lReadOnly.asLogical()) {
    fn::MSGALERT("The get is read only!", "Can't delete");
    return Value();
  }
  SendMessageA(hwndOf(hWnd), WM_CLEAR, 0, 0);
  store();
  changed(Value(), Value());
  return Value();
}

Value TMultiGet::Paste() { return Paste(Value()); }

// A read-only field takes nothing from the clipboard either.
Value TMultiGet::Paste(const Value& cText) {
  // A string argument replaces the clipboard contents before the paste, even in a read-only field.
  if (cText.isString()) {
    bool opened = false;
    putOnClipboard(hwndOf(hWnd), cText.asString(), opened);
  }
  if (!lReadOnly.asLogical()) SendMessageA(hwndOf(hWnd), WM_PASTE, 0, 0);
  store();
  changed(Value(), Value());
  return Value();
}

Value TMultiGet::DelLine(const Value& nLine) {
  const int64_t line = nLine.isNil() ? GetRow().asInt() : nLine.asInt();
  HWND h = hwndOf(hWnd);
  const auto from = SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(line - 1), 0);
  auto to = SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (from < 0) return Value();
  if (to < 0) to = GetWindowTextLengthA(h);
  SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  return Cut();
}

Value TMultiGet::DlgGoLine() {
  // The shared value lets the prompt's get/set block and the completion callback see the same line
  // number.
  auto line = std::make_shared<Value>(GetRow());
  const Value lineBlock = block([line](Args& a) -> Value {
    if (a.count() > 0) *line = a[1];
    return *line;
  });
  runPrompt("Go To", "Line:", 6, lineBlock, "99999", Value(),
            [this, line] { GoTo(std::max<int64_t>(line->asInt() - 1, 0)); });
  return Value();
}

// Events.

Value TMultiGet::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  if (static_cast<UINT>(nMsg.asInt()) == findMessage()) {
    // The Find dialog's lParam points to its FINDREPLACEA; the message counts as handled either
    // way.
    if (const auto* request = reinterpret_cast<const FINDREPLACEA*>(lParam.asInt())) findRequest(*request);
    return Value(0);
  }
  // The field's own menu came with the button; from the keyboard it opens
  // at the caret. The EDIT control's built-in menu never shows.
  if (nMsg.asInt() == WM_CONTEXTMENU) {
    // An lParam of -1, checked in full and in its low 32 bits, marks a keyboard request. Adding 60
    // to the caret's row offsets RButtonDown's minus 60, so the menu opens at the caret.
    if (lParam.asInt() == -1 || static_cast<int32_t>(lParam.asInt()) == -1) {
      POINT caret{};
      GetCaretPos(&caret);
      RButtonDown(Value(static_cast<int64_t>(caret.y) + 60), Value(static_cast<int64_t>(caret.x)), 0);
    }
    return Value(0);
  }
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TMultiGet::KeyDown(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000, shift = GetKeyState(VK_SHIFT) & 0x8000;
  // Shift+Ins, Ctrl+V and Ctrl+X go straight to the EDIT procedure and bChange. A read-only field
  // swallows them.
  if ((key == VK_INSERT && shift) || (ctrl && (key == 'V' || key == 'X'))) {
    if (!lReadOnly.asLogical()) {
      editProc(WM_KEYDOWN, static_cast<WPARAM>(key), static_cast<LPARAM>(nFlags.asInt()));
      changed(nKey, nFlags);
    }
    return Value(0);
  }
  // Delete is swallowed when read-only; otherwise bChange runs before the base class handles the
  // key.
  if (key == VK_DELETE) {
    if (lReadOnly.asLogical()) return Value(0);
    changed(nKey, nFlags);
  }
  return TControl::KeyDown(nKey, nFlags);
}

Value TMultiGet::KeyChar(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  auto* parent = as<TWindow>(oWnd);
  // A SETKEY block runs only when bit 24 of the flags is set. It receives the name and line of the
  // procedure four levels up the call stack, then the field.
  if (const Value hotKey = fn::SETKEY(nKey); hotKey.isBlock() && (nFlags.asInt() & 0x1000000)) {
    eval(hotKey, Value(procName(4)), Value(static_cast<int64_t>(procLine(4))), Value(this));
    return Value(0);
  }
  if (lReadOnly.asLogical()) {
    // Ctrl+C still copies: the EDIT control only reads its text for it.
    if (key == kCtrlC) return Value();
    // In a read-only field Return moves to the next control, and every other key is dropped.
    if (key == VK_RETURN && parent) parent->GoNextCtrl(hWnd);
    return Value(0);
  }
  if (key == VK_RETURN && (nStyle.asInt() & ES_WANTRETURN)) {
    // With ES_WANTRETURN, nLastKey is cleared in the parent and Return is left to the default
    // handling.
    if (parent) parent->nLastKey = 0;
    return Value();
  }
  if (key == VK_TAB) return TControl::KeyChar(nKey, nFlags);
  // Every other character goes to the EDIT procedure first, then store and bChange run, so the
  // variable follows each keystroke.
  editProc(WM_CHAR, static_cast<WPARAM>(key), static_cast<LPARAM>(nFlags.asInt()));
  store();
  changed(nKey, nFlags);
  return Value(0);
}

Value TMultiGet::GotFocus(const Value& hWndOld) {
  TControl::GotFocus(hWndOld);
  editProc(WM_SETFOCUS, static_cast<WPARAM>(hWndOld.asInt()));
  // In insert mode the control's own caret, created by WM_SETFOCUS just above, is replaced by a
  // 6-pixel-wide caret as tall as the font.
  if (setGet(SET_INSERT).asLogical()) {
    HWND h = hwndOf(hWnd);
    TEXTMETRICA tm{};
    if (HDC dc = ::GetDC(h)) {
      GetTextMetricsA(dc, &tm);
      ::ReleaseDC(h, dc);
    }
    DestroyCaret();
    CreateCaret(h, nullptr, 6, tm.tmHeight);
    ShowCaret(h);
  }
  return Value(0);
}

Value TMultiGet::LostFocus(const Value& hWndNew) {
  TControl::LostFocus(hWndNew);
  store();
  // The selection start is kept in nPos as the field loses focus.
  nPos = static_cast<int64_t>(selection().first);
  return Value();
}

Value TMultiGet::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // In design mode the base class handles dragging; otherwise the text-field cursor is set and
  // bMMoved runs.
  if (lDrag.asLogical()) return TControl::MouseMove(nRow, nCol, nFlags);
  hoverAsTextField(*this);
  return bMMoved.isBlock() ? eval(bMMoved, nRow, nCol, nFlags) : Value();
}

Value TMultiGet::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (!lDrag.asLogical()) return TControl::LButtonUp(nRow, nCol, nFlags);
  // In design mode, pending messages are processed and the window repainted after the drop.
  TControl::LButtonUp(nRow, nCol, nFlags);
  native::sysRefresh();
  TWindow::Refresh(Value());
  return Value(0);
}

// The context menu, 60 pixels above the click: the editing commands as the
// selection, the clipboard and the read-only state allow them.
Value TMultiGet::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value self(this);
  HWND h = hwndOf(hWnd);
  // The field takes the focus first; if it still lacks it after pending messages, no menu opens.
  if (GetFocus() != h) {
    ::SetFocus(h);
    native::sysRefresh();
    if (GetFocus() != h) return Value();
  }
  // A bRClicked block replaces the built-in menu entirely.
  if (bRClicked.isBlock()) return eval(bRClicked, nRow, nCol, nFlags);
  const auto [start, end] = selection();
  const bool selected = end > start, writable = !lReadOnly.asLogical();
  // Each item wraps a member pointer in a block holding self, so the field stays alive for the
  // menu's lifetime.
  auto command = [self](Value (TMultiGet::*run)()) {
    return block(holding(self),
                 [run](Args&, const Value& self) { return (static_cast<TMultiGet*>(self.asObject())->*run)(); });
  };
  Ref<TMenu> menu = make<TMenu>();
  menu->New(true, Value(), Value());
  auto add = [&](const char* prompt, bool enabled, Value (TMultiGet::*run)()) {
    menu->Add(create<TMenuItem>(prompt, Value(), false, enabled, command(run)), Value());
  };
  add("&Undo", SendMessageA(h, EM_CANUNDO, 0, 0) != 0, &TMultiGet::UnDo);
  menu->Add(create<TMenuItem>(), Value());
  add("Cu&t", selected && writable, &TMultiGet::Cut);
  add("&Copy", selected, &TMultiGet::Copy);
  add("&Paste", clipboardHasText() && writable, static_cast<Value (TMultiGet::*)()>(&TMultiGet::Paste));
  add("&Delete", selected && writable, &TMultiGet::Del);
  menu->Add(create<TMenuItem>(), Value());
  menu->Add(create<TMenuItem>("P&rint", Value(), false, true,
                              block(holding(self),
                                    [](Args&, const Value& self) {
                                      return invoke<&TMultiGet::Print>(*static_cast<TMultiGet*>(self.asObject()));
                                    })),
            Value());
  menu->Add(create<TMenuItem>(), Value());
  add("Select &All", true, &TMultiGet::SelectAll);
  menu->Activate(Value(nRow.asInt() - 60), nCol, self, Value());
  return Value(0);
}

// The text's lines on the default printer in the system font, 60 lines to
// a page.
Value TMultiGet::Print(Args&) {
  // Line height is the printer's vertical resolution divided by 60; for 6600 that gives 110 device
  // units. The cursor shows a wait icon during printing.
  constexpr int kLinesPerPage = 60;
  const Value job = fn::PRINTBEGIN("Notes", false, false, Value(), false, false);
  auto* printer = as<TPrinter>(job);
  // Without a printer DC the job is still closed with PRINTEND.
  if (!printer || printer->hDC.asInt() == 0) {
    fn::MSGSTOP("Printer not ready!");
    fn::PRINTEND();
    return {};
  }
  HCURSOR previous = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const Value font = create<TFont>(fn::GETSYSFONT(), 0, -11, false, Value(), Value(), Value(), Value(), Value(), Value(),
                                   Value(), Value(), Value(), Value(), Value(), job);
  const double lineHeight = printer->nVertRes().asDouble() / kLinesPerPage;
  const int64_t lines = GetLineCount().asInt();
  fn::PAGEBEGIN();
  for (int64_t i = 0; i < lines; ++i) {
    if (i > 0 && i % kLinesPerPage == 0) {
      fn::PAGEEND();
      fn::PAGEBEGIN();
    }
    invoke<&TPrinter::Say>(*printer, static_cast<double>(i % kLinesPerPage) * lineHeight, 0, GetLine(i + 1), font);
  }
  fn::PAGEEND();
  fn::PRINTEND();
  if (auto* f = as<TFont>(font)) f->End();
  ::SetCursor(previous ? previous : LoadCursor(nullptr, IDC_ARROW));
  return {};
}

// Returns 1 so no separate erase happens; Paint erases the background itself.
Value TMultiGet::EraseBkGnd(const Value&) { return Value(1); }

// The brush or the EDIT control's own erasing, the control's painting, then
// bPainted.
Value TMultiGet::Paint() {
  Value self(this);
  HWND h = hwndOf(hWnd);
  // DispBegin sets hDC; WM_PAINT with that DC as wParam makes the EDIT control draw into it before
  // DispEnd.
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  eraseFieldBackground(h, dc, oBrush, handleOf<WNDPROC>(nOldProc));
  editProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  if (bPainted.isBlock()) eval(bPainted, hDC, cPS, self);
  DispEnd(disp);
  return Value(1);
}

Value TMultiGet::Display() {
  TControl::Display();
  return Value(1);
}

// Scroll notifications are absorbed here, so the base class's scroll handling never runs for this
// field.
Value TMultiGet::VScroll(const Value&, const Value&) { return Value(); }

Value TMultiGet::HScroll(const Value&, const Value&) { return Value(); }

Value TMultiGet::Move(const Value& top, const Value& left, const Value& width, const Value& height,
                      const Value& lRepaint) {
  // Every geometry change is followed by MOVEGET on the window.
  TControl::Move(top, left, width, height, lRepaint);
  fn::MOVEGET(hWnd);
  return Value();
}

Value TMultiGet::AdjClient() {
  TControl::AdjClient();
  fn::MOVEGET(hWnd);
  return Value();
}

Value TMultiGet::SetCoors(const Value& oRect) {
  TControl::SetCoors(oRect);
  fn::MOVEGET(hWnd);
  return Value();
}

// MEMOEDIT(@cText, cTitle, nTop, nLeft, nBottom, nRight): edits a copy of
// the text in a modal dialog; "&Ok" gives it back to the caller's variable.
// True when "&Ok" ended the dialog.
XB_FUNC(MEMOEDIT) {
  // text is shared by the field's get/set block and the Ok block. Cancel leaves ok false, so the
  // caller's variable is never touched.
  auto text = std::make_shared<Value>(args[1].isString() ? args[1] : Value(""));
  const Value font = create<TFont>("Ms Sans Serif", 0, -10);
  const Value dlg = create<TDialog>(argOr(args, 3, 9), argOr(args, 4, 9), argOr(args, 5, 23), argOr(args, 6, 68.5),
                                    argOr(args, 2, "MemoEdit"), Value(), Value(), false, Value(), Value(), Value(),
                                    Value(), Value(), Value(), Value(), font);
  TDialog* dialog = as<TDialog>(dlg);
  // If the dialog cannot be made, the font is ended and false is returned.
  if (!dialog) {
    if (auto* f = as<TFont>(font)) f->End();
    return Value(false);
  }
  // A 200 by 100 pixel field at row 4, column 3; argument 12 set true makes these pixel units.
  const Value edit = create<TMultiGet>(4, 3, block([text](Args& a) -> Value {
                                         if (a.count() > 0) *text = a[1];
                                         return *text;
                                       }),
                                       dlg, 200, 100, Value(), Value(), Value(), Value(), Value(), true);
  auto* field = as<TMultiGet>(edit);
  // While the dialog runs, each focus change puts the caret at the start of the text; the block is
  // cleared afterwards.
  field->bGotFocus = block(holding(edit), [](Args&, const Value& e) { return as<TMultiGet>(e)->SetPos(0, 0); });
  auto ok = std::make_shared<bool>(false);
  auto button = [&](const char* caption, Value action) {
    return create<TButton>(0, 0, caption, dlg, std::move(action), 36, 13, Value(), Value(), false, true);
  };
  const Value buttons = Value::array({button("&Ok", block(holding(dlg, edit),
                                                          [text, ok](Args&, const Value& d, const Value& e) {
                                                            *text = as<TMultiGet>(e)->GetText();
                                                            *ok = true;
                                                            as<TDialog>(d)->End();
                                                            return Value();
                                                          })),
                                      button("&Cancel", block(holding(dlg),
                                                              [](Args&, const Value& d) {
                                                                as<TDialog>(d)->End();
                                                                return Value();
                                                              })),
                                      button("&Help", block([](Args&) { return fn::HELPTOPIC(); }))});
  // Runs with the dialog shown. The field fills the dialog less 17 by 77 pixels, and the three
  // buttons sit 64 pixels above the bottom at width minus 250, 167 and 84; for a width of 400
  // those are 150, 233 and 316.
  const Value init = block(holding(dlg, edit, buttons), [](Args&, const Value& d, const Value& e, const Value& shown) {
    RECT r{};
    GetWindowRect(windowOf(d), &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(windowOf(e), nullptr, 0, 0, width - 17, height - 77, SWP_NOMOVE | SWP_NOZORDER);
    const int columns[] = {width - 250, width - 167, width - 84};
    const std::vector<Value>& items = shown.asArray()->items;
    for (size_t i = 0; i < items.size(); ++i)
      SetWindowPos(windowOf(items[i]), nullptr, columns[i], height - 64, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return Value();
  });
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), false, Value(), true, init);
  field->bGotFocus = Value();
  if (auto* f = as<TFont>(font)) f->End();
  // Only "&Ok" writes the edited text back through argument 1.
  if (*ok) args.out(1, *text);
  return Value(*ok);
}

}  // namespace xb
