// The source editor's construction, its text operations, keyboard, block
// and clipboard, undo and redo, files and the "Go To" dialog. Painting,
// the caret, movements, scrolling and the mouse are in txtedit_view.cpp.
#include "source/classes/txtedit.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "native/clipboard.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_memo.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/promptdialog.h"
#include "source/classes/say.h"
#include "source/classes/scrollbar.h"

namespace xb {

// Binds the editor's script names to its fields and methods. The accessAssign entries send both
// reading and assigning a name to one method, which tells the two apart by its argument count.
// GoLine is bound under two names, GoLine and GoTo.
XB_CLASS(TTxtEdit, TControl) {
  c.accessAssign<&TTxtEdit::aLinesAccess>("aLines")
      .accessAssign<&TTxtEdit::aDelLinesAccess>("aDelLines")
      .accessAssign<&TTxtEdit::aRDelLinesAccess>("aRDelLines")
      .accessAssign<&TTxtEdit::nDelLinesAccess>("nDelLines")
      .data("nVisLines", &TTxtEdit::nVisLines)
      .data("nLineTop", &TTxtEdit::nLineTop)
      .data("lInsert", &TTxtEdit::lInsert)
      .data("lChanged", &TTxtEdit::lChanged)
      .data("cFileName", &TTxtEdit::cFileName)
      .data("cOperators", &TTxtEdit::cOperators)
      .data("cSeparators", &TTxtEdit::cSeparators)
      .data("nRow", &TTxtEdit::nRow)
      .data("nCol", &TTxtEdit::nCol)
      .data("nLineRow", &TTxtEdit::nLineRow)
      .data("nLineCol", &TTxtEdit::nLineCol)
      .data("cTokens1", &TTxtEdit::cTokens1)
      .data("cTokens2", &TTxtEdit::cTokens2)
      .data("cTokens3", &TTxtEdit::cTokens3)
      .data("cBegWith", &TTxtEdit::cBegWith)
      .data("nClrTok1", &TTxtEdit::nClrTok1)
      .data("nClrTok2", &TTxtEdit::nClrTok2)
      .data("nClrTok3", &TTxtEdit::nClrTok3)
      .data("nClrBegin", &TTxtEdit::nClrBegin)
      .data("nClrNumber", &TTxtEdit::nClrNumber)
      .data("nClrString", &TTxtEdit::nClrString)
      .data("nClrOperator", &TTxtEdit::nClrOperator)
      .data("nClrBBlock", &TTxtEdit::nClrBBlock)
      .data("nClrFBlock", &TTxtEdit::nClrFBlock)
      .data("nBlkStartRow", &TTxtEdit::nBlkStartRow)
      .data("nBlkEndRow", &TTxtEdit::nBlkEndRow)
      .data("nBlkStartCol", &TTxtEdit::nBlkStartCol)
      .data("nBlkEndCol", &TTxtEdit::nBlkEndCol)
      .data("lMPressed", &TTxtEdit::lMPressed)
      .data("nTabLen", &TTxtEdit::nTabLen)
      .data("nLeftMargin", &TTxtEdit::nLeftMargin)
      .data("lVScroll", &TTxtEdit::lVScroll)
      .data("lBackUp", &TTxtEdit::lBackUp)
      .accessAssign<&TTxtEdit::lUndoAccess>("lUndo")
      .data("lRedo", &TTxtEdit::lRedo)
      .data("nOldLine", &TTxtEdit::nOldLine)
      .accessAssign<&TTxtEdit::nLineAccess>("nLine")
      .overrides<&TTxtEdit::New>("New")
      .replaces<&TTxtEdit::ReDefine>("ReDefine")
      .overrides<&TTxtEdit::Initiate>("Initiate")
      .overrides<&TTxtEdit::Default>("Default")
      .overrides<&TTxtEdit::SetText>("SetText")
      .overrides<&TTxtEdit::GetText>("GetText")
      .method<&TTxtEdit::AddLine>("AddLine")
      .replaces<&TTxtEdit::LoadText>("Load")
      .method<&TTxtEdit::SelFile>("SelFile")
      .method<&TTxtEdit::SaveToFile>("SaveToFile")
      .method<&TTxtEdit::InsLine>("InsLine")
      .method<&TTxtEdit::DelLine>("DelLine")
      .method<&TTxtEdit::DelCurLine>("DelCurLine")
      .method<&TTxtEdit::DupLine>("DupLine")
      .method<&TTxtEdit::JoinLine>("JoinLine")
      .method<&TTxtEdit::SplitLine>("SplitLine")
      .overrides<&TTxtEdit::Delete>("Delete")
      .overrides<&TTxtEdit::SelectAll>("SelectAll")
      .method<&TTxtEdit::CleanBlock>("CleanBlock")
      .overrides<&TTxtEdit::Copy>("Copy")
      .overrides<&TTxtEdit::Cut>("Cut")
      .method<&TTxtEdit::DelBlock>("DelBlock")
      .overrides<&TTxtEdit::Paste>("Paste")
      .method<&TTxtEdit::AddUndo>("AddUndo")
      .overrides<&TTxtEdit::UnDo>("UnDo")
      .overrides<&TTxtEdit::ReDo>("ReDo")
      .method<&TTxtEdit::Search>("Search")
      .method<&TTxtEdit::GoLine>("GoLine")
      .method<&TTxtEdit::GoLine>("GoTo")
      .method<&TTxtEdit::DlgGoLine>("DlgGoLine")
      .method<&TTxtEdit::nLines>("nLines")
      .method<&TTxtEdit::GetRow>("GetRow")
      .method<&TTxtEdit::GetCol>("GetCol")
      .overrides<&TTxtEdit::GetDlgCode>("GetDlgCode")
      .overrides<&TTxtEdit::Change>("Change")
      .overrides<&TTxtEdit::EraseBkGnd>("EraseBkGnd")
      .overrides<&TTxtEdit::KeyChar>("KeyChar")
      .overrides<&TTxtEdit::KeyDown>("KeyDown")
      .method<&TTxtEdit::GoUp>("GoUp")
      .method<&TTxtEdit::GoDown>("GoDown")
      .method<&TTxtEdit::DrawLine>("DrawLine")
      .method<&TTxtEdit::DrawCurLine>("DrawCurLine")
      .overrides<&TTxtEdit::Paint>("Paint")
      .overrides<&TTxtEdit::Print>("Print")
      .method<&TTxtEdit::nGetTokenColor>("nGetTokenColor")
      .overrides<&TTxtEdit::GotFocus>("GotFocus")
      .overrides<&TTxtEdit::LostFocus>("LostFocus")
      .method<&TTxtEdit::ToggleInsert>("ToggleInsert")
      .method<&TTxtEdit::GoPrevLine>("GoPrevLine")
      .method<&TTxtEdit::GoNextLine>("GoNextLine")
      .method<&TTxtEdit::GoPrevChar>("GoPrevChar")
      .method<&TTxtEdit::GoNextChar>("GoNextChar")
      .method<&TTxtEdit::GoBeginLine>("GoBeginLine")
      .method<&TTxtEdit::GoEndLine>("GoEndLine")
      .method<&TTxtEdit::GoPrevWord>("GoPrevWord")
      .method<&TTxtEdit::GoNextWord>("GoNextWord")
      .method<&TTxtEdit::PageUp>("PageUp")
      .method<&TTxtEdit::PageDown>("PageDown")
      .overrides<&TTxtEdit::GoTop>("GoTop")
      .method<&TTxtEdit::GoBottom>("GoBottom")
      .method<&TTxtEdit::VScrAdjust>("VScrAdjust")
      .overrides<&TTxtEdit::ReSize>("ReSize")
      .overrides<&TTxtEdit::SetFont>("SetFont")
      .overrides<&TTxtEdit::LButtonDown>("LButtonDown")
      .overrides<&TTxtEdit::MouseMove>("MouseMove")
      .overrides<&TTxtEdit::LButtonUp>("LButtonUp")
      .overrides<&TTxtEdit::Destroy>("Destroy");
}

namespace {

// Each word sits between blanks, with a blank at each end of the list. This is the same form as
// the " NIL " and " // " lists that Default sets.
constexpr const char* kTokens1 =
    " #INCLUDE #DEFINE FUNCTION RETURN CLASS CLASSDATA FROM DATA METHOD ENDCLASS DEFINE AS WINDOW ACTIVATE OBJECT "
    "ENDOBJECT ARRAY ENDARRAY BUTTON ACTION ";
constexpr const char* kTokens2 =
    " LOCAL STATIC PUBLIC PRIVATE CONSTRUCTOR WHILE DO END ENDDO FOR NEXT STEP TO EXIT LOOP IF ELSE ELSEIF ENDIF "
    "SUPER SELF ";
// The operator characters as one string, which Default copies into cOperators.
constexpr const char* kOperators = "::+-/*%,;<>(){}@.:=![]|";
// This is an array and not a pointer, so Default can take its length with sizeof less the
// terminating NUL.
constexpr const char kSeparators[] = " ,;<>(){}@.:=[]/'+-|\"\r\t";

// Turns script numbers into unsigned counts: zero and negatives become 0, and 7 stays 7. Callers
// then treat 0 as no line, so DelLine(0) removes nothing.
size_t sizeOf(const Value& v) { return v.asInt() > 0 ? static_cast<size_t>(v.asInt()) : 0; }

// GetKeyState sets the high bit, which makes the SHORT negative, while the key is held. The low
// toggle bit plays no part.
bool keyDown(int vk) { return GetKeyState(vk) < 0; }

// The backup of a file: its extension, in the file-name part only,
// replaced by ".BAK"; ".BAK" appended when the name has none.
std::string backupName(const std::string& file) {
  // The last separator of any kind, a drive colon included, marks where the file name begins. A
  // dot in a folder name is therefore never taken for the extension.
  const size_t name = file.find_last_of("\\/:");
  const size_t dot = file.rfind('.');
  // Examples: C:\a.b\file becomes C:\a.b\file.BAK, and C:\a\x.prg becomes C:\a\x.BAK.
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return file + ".BAK";
  return file.substr(0, dot) + ".BAK";
}

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& file) {
  // With no separator the name is relative, so the folder is the current one: x.prg gives ".".
  const size_t name = file.find_last_of("\\/:");
  if (name == std::string::npos) return ".";
  // A drive prefix keeps its colon: C:x.prg gives "C:".
  if (file[name] == ':') return file.substr(0, name + 1);
  // A separator at the very start stands alone for the root, so \x.prg gives "\". Otherwise the
  // separator is dropped: dir\x.prg gives "dir".
  return name == 0 ? file.substr(0, 1) : file.substr(0, name);
}

bool fileExists(const std::string& file) {
  // Only a plain file counts. A folder of that name, or a failed lookup, gives false.
  const DWORD a = GetFileAttributesA(file.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes the text into a new temporary file in the target's folder; the
// temporary file's name, or "" when it could not be made or written whole.
std::string writeTemporary(const std::string& target, const std::string& text) {
  char tmp[MAX_PATH + 1];
  // A unique number of 0 lets the system choose a free name and create the empty file. The file
  // sits in the target's folder, so the later MoveFileExA stays on one volume.
  if (!GetTempFileNameA(folderOf(target).c_str(), "txe", 0, tmp)) return "";
  // CREATE_ALWAYS truncates the placeholder that GetTempFileNameA created. A share mode of 0 keeps
  // others out while it is written.
  HANDLE f = CreateFileA(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = f != INVALID_HANDLE_VALUE;
  size_t done = 0;
  while (ok && done < text.size()) {
    DWORD wrote = 0;
    // Each write is at most 1 MiB, so its size fits a DWORD. A 2.5 MiB text takes three calls: 1,
    // 1 and 0.5 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
    // A short write counts as a failure and ends the loop.
    ok = WriteFile(f, text.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
    done += wrote;
  }
  if (f != INVALID_HANDLE_VALUE) {
    // The flush is tried only after every write succeeded. The handle is closed either way, and a
    // failed close also fails the whole write.
    const bool flushed = ok && FlushFileBuffers(f);
    const bool closed = CloseHandle(f);
    ok = flushed && closed;
  }
  // The temporary file is deleted on any failure. GetTempFileNameA created it even when
  // CreateFileA or a write failed later.
  if (!ok) {
    DeleteFileA(tmp);
    return "";
  }
  return tmp;
}

}  // namespace

// The model's views.

Value TTxtEdit::aLinesAccess(Args& a) {
  // With an argument this is an assignment. Each array element becomes a line ended by CRLF, and
  // the joined text replaces the model's. A value that is not an array gives an empty joined text.
  if (a.count() > 0) {
    std::string text;
    if (const ArrayData* d = a[1].asArray())
      for (const Value& v : d->items) text += v.asString() + "\r\n";
    lines_.setText(text);
    // The caret may have stood on a line the new text no longer has.
    clampCaret();
    return a[1];
  }
  std::vector<Value> items;
  // Reading builds a new array from the model's lines each time it is asked.
  items.reserve(lines_.size());
  for (const std::string& s : lines_.lines()) items.emplace_back(s);
  return Value::array(std::move(items));
}

namespace {

Value recordArray(const std::deque<SourceLines::Record>& list) {
  std::vector<Value> items;
  // Each record is shown as the text that SourceLines::recordText gives for it.
  for (const SourceLines::Record& r : list) items.emplace_back(SourceLines::recordText(r));
  return Value::array(std::move(items));
}

bool emptyArray(const Value& v) {
  // True only for an array with no items. Nil or any other value gives false, so such an
  // assignment leaves the records alone.
  const ArrayData* d = v.asArray();
  return d && d->items.empty();
}

}  // namespace

Value TTxtEdit::aDelLinesAccess(Args& a) {
  if (a.count() > 0) {
    // Only an empty array clears the records. Any other assignment changes nothing, yet is still
    // answered.
    if (emptyArray(a[1])) lines_.clearHistory();
    return a[1];
  }
  return recordArray(lines_.undoRecords());
}

Value TTxtEdit::aRDelLinesAccess(Args& a) {
  if (a.count() > 0) {
    // The same rule applies to the redo records: an empty array clears them, and anything else is
    // ignored.
    if (emptyArray(a[1])) lines_.clearRedo();
    return a[1];
  }
  return recordArray(lines_.redoRecords());
}

Value TTxtEdit::nDelLinesAccess(Args& a) {
  if (a.count() > 0) {
    // A zero or negative limit becomes 0 through sizeOf.
    lines_.setUndoLimit(sizeOf(a[1]));
    return a[1];
  }
  return Value(static_cast<int64_t>(lines_.undoLimit()));
}

Value TTxtEdit::lUndoAccess(Args& a) {
  if (a.count() > 0) {
    lines_.setRecording(a[1].asLogical());
    return a[1];
  }
  return Value(lines_.recording());
}

Value TTxtEdit::nLineAccess(Args& a) {
  // Assigning nLine moves the caret by GoLine and answers what GoLine answers, not the assigned
  // value.
  if (a.count() > 0) return GoLine(a[1]);
  return Value(static_cast<int64_t>(caretLine()));
}

// Construction.

const ControlKind& TTxtEdit::kind() const {
  // A bordered, visible child window with its own vertical scroll bar, which paints itself.
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, .paints = true};
  return kKind;
}

// Resets the view, caret, block and edit flags that New and ReDefine share. These resets run
// before Default, so Default's values are set on top of them.
void TTxtEdit::setFlags() {
  nLineTop = 1;
  lInsert = true;
  lChanged = false;
  cFileName = "";
  nRow = 0;
  nCol = 0;
  nLineRow = 0;
  nLineCol = 0;
  nBlkStartRow = 0;
  nBlkEndRow = 0;
  nBlkStartCol = 0;
  nBlkEndCol = 0;
  lMPressed = false;
  nTabLen = 3;
  nLeftMargin = 15;
  lVScroll = true;
  lBackUp = true;
  lRedo = true;
  // Edits take undo records from the start.
  lines_.setRecording(true);
  // A wheel turn away from the user goes up a line a notch, towards the
  // user down.
  // The editor's own blocks hold it counted; its window's end lets them go.
  const Value self(this);
  bMouseWheel = block(holding(self), [](Args& a, const Value& self) {
    auto* editor = as<TTxtEdit>(self);
    const int64_t delta = a[2].asInt();
    // Every wheel message moves at least one line, even for a delta below WHEEL_DELTA. For
    // example, -360 gives 3 notches, each a GoDown.
    const int64_t notches = std::max<int64_t>(1, (delta < 0 ? -delta : delta) / WHEEL_DELTA);
    // GoUp and GoDown extend the block while Shift is held, so a shifted wheel turn selects lines
    // too.
    for (int64_t i = 0; i < notches; ++i) delta > 0 ? editor->GoUp() : editor->GoDown();
    return Value(0);
  });
}

Value TTxtEdit::Default() {
  TControl::Default();
  cOperators = kOperators;
  cSeparators = std::string(kSeparators, sizeof kSeparators - 1);
  cTokens1 = kTokens1;
  cTokens2 = kTokens2;
  cTokens3 = " NIL ";
  cBegWith = " // ";
  // The pane takes the system window colour. New and ReDefine then pass nClrPane to SetColor as
  // the background.
  nClrPane = sysColor(COLOR_WINDOW);
  nClrTok1 = int64_t{0x00FF00};
  nClrTok2 = int64_t{0xFFFF00};
  nClrTok3 = int64_t{0x00FFFF};
  nClrBegin = int64_t{0x0000FF};
  nClrNumber = int64_t{0x00FFFF};
  nClrString = int64_t{0xFF0000};
  nClrOperator = int64_t{0xFFFFFF};
  return Value();
}

Value TTxtEdit::New(Args& a) {
  // The parent is the fifth argument, or the default window. Width and height default to 200 and
  // 100.
  const Value wnd = argOr(a, 5, defaultWindow());
  place(a.nd(1), a.nd(2), true, argOr(a, 3, 200).asDouble(), argOr(a, 4, 100).asDouble());
  oWnd = wnd;
  nStyle = Value(styleWith(0, false));
  nId = GetNewId();
  lDrag = false;
  setFlags();
  // setFlags and Default come before SetColor, which reads the nClrPane that Default set. All
  // three run before the window is created.
  Default();
  SetColor(sysColor(COLOR_WINDOWTEXT), nClrPane, Value());
  // The window class is registered to redraw whole when the width or height changes.
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  return createControl(wnd, false);
}

Value TTxtEdit::ReDefine(Args& a) {
  setFlags();
  Default();
  SetColor(sysColor(COLOR_WINDOWTEXT), nClrPane, Value());
  // nId names the dialog item, and the parent defaults to the default window. The window set-up
  // comes later, through Initiate.
  return Redefine(a[1], argOr(a, 2, defaultWindow()));
}

// A window made in code gets the same set-up that a dialog item gets through Initiate.
void TTxtEdit::windowMade() { setUp(); }

Value TTxtEdit::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  setUp();
  return Value();
}

// Needs a live window, because it reads the client rectangle.
void TTxtEdit::setUp() {
  lVisible = true;
  // A font is fetched only when none was set, before the row height is used below.
  if (!oFont.isObject()) GetFont();
  nChrHeight = Value();
  RECT r{};
  GetClientRect(hwndOf(hWnd), &r);
  // Only whole rows count. A 310-pixel client with 16-pixel rows gives 19 visible lines.
  nVisLines = static_cast<int64_t>(r.bottom / rowHeight());
  // The bar is made before VScrAdjust, so the adjustment has a bar to set.
  makeScrollBar();
  VScrAdjust();
}

void TTxtEdit::makeScrollBar() {
  oVScroll = ownBar(true);
  auto* bar = as<TScrollBar>(oVScroll);
  // Without a bar nothing is wired. Callers test oVScroll's type again before they use it.
  if (!bar) return;
  const Value self(this);
  bar->bGoUp = block(holding(self), [](Args&, const Value& self) { return as<TTxtEdit>(self)->GoPrevLine(); });
  bar->bGoDown = block(holding(self), [](Args&, const Value& self) { return as<TTxtEdit>(self)->GoNextLine(); });
  bar->bPageUp = block(holding(self), [](Args&, const Value& self) { return as<TTxtEdit>(self)->PageUp(); });
  bar->bPageDown = block(holding(self), [](Args&, const Value& self) { return as<TTxtEdit>(self)->PageDown(); });
  // Dragging the thumb goes to the line passed as the block's first argument.
  bar->bPos = block(holding(self), [](Args& a, const Value& self) { return as<TTxtEdit>(self)->GoLine(a[1]); });
  bar->SetRange(1, 1);
  // The position follows the caret line, which the actions set; the bar
  // adds no page step of its own after them.
  bar->nPgStep = 0;
}

Value TTxtEdit::Destroy() {
  // Clears the wheel block and the bar's five actions before the parent's Destroy. These blocks
  // hold the editor, so clearing them lets it go.
  hasCaret_ = false;
  bMouseWheel = Value();
  if (auto* bar = as<TScrollBar>(oVScroll))
    for (Value* action : {&bar->bGoUp, &bar->bGoDown, &bar->bPageUp, &bar->bPageDown, &bar->bPos}) *action = Value();
  return TControl::Destroy();
}

// The text as a whole.

Value TTxtEdit::SetText(const Value& cText) {
  // Replaces the whole text and puts the caret at the start: the page row, the column and their
  // pixels are all reset.
  lines_.setText(cText.asString());
  nRow = 0;
  nCol = 0;
  nLineRow = 0;
  nLineCol = 0;
  clampCaret();
  VScrAdjust();
  // A freshly set text counts as unchanged, so LoadText also leaves lChanged false.
  lChanged = false;
  repaint();
  return Value();
}

Value TTxtEdit::GetText() { return Value(lines_.text()); }

Value TTxtEdit::AddLine(const Value& cLine) {
  // Appends only. lChanged, the caret, the scroll bar and the screen are left as they were.
  lines_.append(cLine.asString());
  return Value();
}

Value TTxtEdit::LoadText(const Value& cFile) {
  const std::string file = cFile.asString();
  // An empty name does nothing and shows no message.
  if (file.empty()) return Value();
  if (!fileExists(file)) {
    fn::MSGSTOP("Can't find the file: " + file);
    return Value();
  }
  return SetText(fn::MEMOREAD(file));
}

Value TTxtEdit::SelFile(const Value& cMask, const Value& cTitle) {
  // The mask defaults to *.* and the title to a fixed prompt. The chosen name is kept, and its
  // text loaded, only when the answer is a string naming an existing file.
  const Value chosen = fn::CGETFILE(cMask.isNil() ? Value("*.*") : cMask,
                                    cTitle.isNil() ? Value("Select a file to edit") : cTitle);
  if (chosen.isString() && fileExists(chosen.asString())) {
    cFileName = chosen;
    LoadText(chosen);
  }
  return Value();
}

// The text goes to a new file beside the target, which then takes the
// target's place; an existing target first becomes the backup. Any step
// that fails leaves the target as it was, keeps lChanged and says so.
Value TTxtEdit::SaveToFile(const Value& cFile) {
  const std::string file = (cFile.isString() ? cFile : cFileName).asString();
  // A nil lBackUp counts as true.
  const bool backUp = lBackUp.isNil() || lBackUp.asLogical();
  // Removes a written temporary file, if there is one, and reports the failure. Because of this,
  // every early return leaves the target and lChanged as they were.
  auto fail = [&](const std::string& tmp) {
    if (!tmp.empty()) DeleteFileA(tmp.c_str());
    fn::MSGINFO("Can't create file " + file);
    return Value();
  };
  if (file.empty()) return fail("");
  const std::string tmp = writeTemporary(file, lines_.text());
  if (tmp.empty()) return fail("");
  // Checked after the temporary is written. A target that does not exist gets no backup and has
  // nothing to restore.
  const bool existed = fileExists(file);
  const std::string bak = backupName(file);
  // The old file becomes the backup first, replacing any older backup. If that fails, the
  // temporary is deleted and the target is untouched.
  if (backUp && existed && !MoveFileExA(file.c_str(), bak.c_str(), MOVEFILE_REPLACE_EXISTING)) return fail(tmp);
  // The temporary takes the target's name. With no backup step, an existing target is replaced
  // directly.
  if (!MoveFileExA(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    // The backup is renamed back to the target. Flag 0 means this rename replaces nothing that is
    // in its way.
    if (backUp && existed) MoveFileExA(bak.c_str(), file.c_str(), 0);
    return fail(tmp);
  }
  // Only a fully successful save clears lChanged.
  lChanged = false;
  return Value();
}

// Lines.

Value TTxtEdit::InsLine(const Value& nAt, const Value& cText) {
  const size_t at = nAt.isNil() ? caretLine() : sizeOf(nAt);
  lines_.insertLine(std::max<size_t>(at, 1), cText.asString());
  lChanged = true;
  linesChanged();
  return Value();
}

Value TTxtEdit::DelLine(const Value& n) {
  const size_t line = sizeOf(n);
  // Removes line n only when n is from 1 up to, but not including, the last line. The text is
  // marked changed and redrawn in every case.
  if (line >= 1 && line < lines_.size()) lines_.removeLine(line);
  lChanged = true;
  linesChanged();
  return Value();
}

Value TTxtEdit::DelCurLine() { return DelLine(Value(static_cast<int64_t>(caretLine()))); }

Value TTxtEdit::DupLine() {
  if (lines_.empty()) return Value();
  // Inserts a copy of the caret line's text at the caret line's position. An empty text does
  // nothing.
  return InsLine(Value(static_cast<int64_t>(caretLine())), Value(lines_.line(caretLine())));
}

Value TTxtEdit::JoinLine() {
  lines_.joinLine(caretLine());
  lChanged = true;
  linesChanged();
  return Value();
}

Value TTxtEdit::SplitLine() {
  if (lines_.empty()) return Value();
  // Splits at the caret's column, then moves the caret to the start of the line.
  lines_.splitLine(caretLine(), sizeOf(nLineCol));
  lChanged = true;
  linesChanged();
  return GoBeginLine();
}

Value TTxtEdit::Delete() {
  // A real block is deleted whole. A found line's mark is not a block: endMark ends it, so Del
  // removes the character after the caret.
  if (hasBlock() && !markOnly()) return DelBlock();
  endMark();
  if (!lines_.empty()) {
    const size_t n = caretLine(), col = sizeOf(nLineCol);
    const std::string& line = lines_.line(n);
    // Inside the line one character goes and the caret stays: col 1 on "abc" gives "ac". At or
    // past the end, the next line is joined on, unless this is the last line.
    if (col < line.size()) {
      std::string changed = line;
      changed.erase(col, 1);
      typed(std::move(changed), col);
    } else if (n < lines_.size()) {
      JoinLine();
    }
  }
  lChanged = true;
  return Value();
}

// Block and clipboard.

bool TTxtEdit::hasBlock() const { return nBlkEndRow.asInt() != 0; }

bool TTxtEdit::inBlock(size_t line) const {
  if (!hasBlock()) return false;
  const auto a = nBlkStartRow.asInt(), b = nBlkEndRow.asInt();
  const auto n = static_cast<int64_t>(line);
  return n >= std::min(a, b) && n <= std::max(a, b);
}

bool TTxtEdit::markOnly() const {
  const auto n = static_cast<int64_t>(markLine_);
  // True only while showFound's mark stands and the block is still exactly that single line.
  return marked_ && nBlkStartRow.asInt() == n && nBlkEndRow.asInt() == n;
}

void TTxtEdit::endMark() {
  // The block is cleared only if it is still the found line. A block the user has since extended
  // stays, and only the mark is dropped.
  const bool clean = markOnly();
  marked_ = false;
  if (clean) CleanBlock();
}

void TTxtEdit::showFound(size_t line, size_t column) {
  // Any earlier found line's block ends first. The mark is recorded after placeCaret, so Change
  // sees no move and keeps the new block.
  endMark();
  GoLine(Value(static_cast<int64_t>(line)));
  nBlkStartRow = nBlkEndRow = static_cast<int64_t>(caretLine());
  nLineCol = static_cast<int64_t>(column);
  // fitColumn brings the column within the line and sets the caret's pixels before the caret is
  // placed.
  fitColumn();
  placeCaret();
  marked_ = true;
  markLine_ = caretLine();
  markCol_ = sizeOf(nLineCol);
  repaint();
  Change();
}

Value TTxtEdit::SelectAll() {
  if (!lines_.empty()) {
    nBlkStartRow = 1;
    nBlkEndRow = static_cast<int64_t>(lines_.size());
    repaint();
  }
  return Value();
}

Value TTxtEdit::CleanBlock() {
  // A zero nBlkEndRow is what hasBlock reads as no block.
  nBlkStartRow = 0;
  nBlkEndRow = 0;
  nBlkStartCol = 0;
  nBlkEndCol = 0;
  repaint();
  return Value();
}

Value TTxtEdit::Copy() {
  if (!hasBlock()) return Value();
  const int64_t a = nBlkStartRow.asInt(), b = nBlkEndRow.asInt();
  const auto first = static_cast<size_t>(std::max<int64_t>(1, std::min(a, b)));
  const auto last = static_cast<size_t>(std::max(a, b));
  const std::string text = lines_.textOf(first, last - first + 1);
  // If the clipboard cannot be opened, the copy does nothing.
  if (OpenClipboard(hwndOf(hWnd))) {
    // EmptyClipboard makes this window the owner before the text is placed.
    EmptyClipboard();
    native::setClipboardText(text);
    CloseClipboard();
  }
  return Value();
}

// The line a Find showed is no selection: there is nothing to cut or
// delete until lines are marked.
Value TTxtEdit::Cut() {
  // Copies the block and then deletes it; a found line's mark is neither copied nor cut.
  if (!hasBlock() || markOnly()) return Value();
  Copy();
  return DelBlock();
}

Value TTxtEdit::DelBlock() {
  if (!hasBlock() || markOnly()) return Value();
  const int64_t a = nBlkStartRow.asInt(), b = nBlkEndRow.asInt();
  const auto first = static_cast<size_t>(std::max<int64_t>(1, std::min(a, b)));
  // Start 5 and end 2 give a first line of 2 and a count of 4.
  const auto count = static_cast<size_t>(std::max(a, b)) - first + 1;
  lines_.removeLines(first, count);
  nBlkStartRow = 0;
  nBlkEndRow = 0;
  nBlkStartCol = 0;
  nBlkEndCol = 0;
  // The caret goes to the line that now stands where the block began; the
  // owner hears of the move as of any other.
  showLine(std::min(first, std::max<size_t>(lines_.size(), 1)));
  lChanged = true;
  linesChanged();
  Change();
  return Value();
}

Value TTxtEdit::Paste() {
  std::string text;
  if (OpenClipboard(hwndOf(hWnd))) {
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(data))) {
        // Reads CF_TEXT only, up to its first NUL and never past the memory block's size.
        text.assign(p, strnlen(p, GlobalSize(data)));
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  if (text.empty()) return Value();
  hideCaret();
  lines_.insertLines(std::max<size_t>(caretLine(), 1), SourceLines::split(text));
  lChanged = true;
  linesChanged();
  showCaret();
  return Value();
}

size_t TTxtEdit::replaceAll(const std::string& text, const std::string& with) {
  // An empty search text changes nothing and answers 0.
  if (text.empty()) return 0;
  size_t replaced = 0;
  std::vector<std::pair<size_t, std::string>> changes;
  for (size_t n = 1; n <= lines_.size(); ++n) {
    std::string line = lines_.line(n);
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // The search resumes after the inserted text, so a replacement that holds the search text is
    // not replaced again. Replacing "a" with "aa" in "aba" gives "aabaa", two replacements.
    for (; at != std::string::npos; at = line.find(text, at + with.size())) {
      line.replace(at, text.size(), with);
      ++replaced;
    }
    changes.emplace_back(n, std::move(line));
  }
  // With no match there is no edit, no record, and lChanged is left alone.
  if (changes.empty()) return 0;
  hideCaret();
  // The rewritten lines reach the model in one replaceLines call, after all of them are built.
  lines_.replaceLines(changes);
  lChanged = true;
  linesChanged();
  showCaret();
  return replaced;
}

// Undo and redo.

Value TTxtEdit::AddUndo(const Value& nLine, const Value& cKind, const Value& nCount) {
  const std::string& k = cKind.asString();
  // Only the first character of cKind is passed as the record's kind. An empty kind adds nothing,
  // and a nil count means 1.
  if (!k.empty()) lines_.addRecord(sizeOf(nLine), k[0], nCount.isNil() ? 1 : sizeOf(nCount));
  return Value();
}

Value TTxtEdit::UnDo() {
  // When the model has a step to take back, the caret goes to lines_.lastLine() and the whole view
  // is refreshed. Otherwise nothing changes.
  if (lines_.undo()) {
    showLine(lines_.lastLine());
    lChanged = true;
    linesChanged();
  }
  return Value();
}

Value TTxtEdit::ReDo() {
  // Mirrors UnDo, taking back the last step that UnDo took back.
  if (lines_.redo()) {
    showLine(lines_.lastLine());
    lChanged = true;
    linesChanged();
  }
  return Value();
}

Value TTxtEdit::Search(const Value& cText, const Value& nFrom) {
  const std::string& what = cText.asString();
  for (size_t n = nFrom.isNil() ? 1 : std::max<size_t>(sizeOf(nFrom), 1); n <= lines_.size(); ++n)
    if (lines_.line(n).find(what) != std::string::npos) return Value(static_cast<int64_t>(n));
  return Value(0);
}

Value TTxtEdit::GoLine(const Value& n) {
  // A zero or negative n becomes 0 through sizeOf before showLine takes it.
  showLine(sizeOf(n));
  repaint();
  setScrollPos();
  placeCaret();
  // The owner hears of the move last, after the view, the bar and the caret are updated.
  Change();
  return Value();
}

Value TTxtEdit::DlgGoLine() {
  // The line value is shared by the get/set block and the final action. Both closures see the same
  // value for as long as the prompt keeps them.
  auto line = std::make_shared<Value>(static_cast<int64_t>(caretLine()));
  const Value lineBlock = block([line](Args& a) -> Value {
    // Called with an argument, the block stores it; called without one, it answers the stored
    // line.
    if (a.count() > 0) *line = a[1];
    return *line;
  });
  runPrompt("Go To", "Line:", 6, lineBlock, "99999", Value(), [this, line] {
    const int64_t n = line->asInt();
    if (n >= 1 && n <= static_cast<int64_t>(lines_.size()))
      GoLine(*line);
    else
      GoBottom();
    placeCaret();
    VScrAdjust();
    repaint();
  });
  return Value();
}

Value TTxtEdit::nLines() { return Value(static_cast<int64_t>(lines_.size())); }
Value TTxtEdit::GetRow() { return nLineRow; }
Value TTxtEdit::GetCol() { return nLineCol; }
// Asks the dialog manager for every key, so Tab, Enter and the arrows reach KeyChar and KeyDown
// instead of moving the focus.
Value TTxtEdit::GetDlgCode(const Value&) { return Value(DLGC_WANTALLKEYS); }
Value TTxtEdit::Change() {
  // The caret moved: the found line's block has done its job.
  if (marked_ && (caretLine() != markLine_ || sizeOf(nLineCol) != markCol_)) endMark();
  // The owner's bChange block runs only when one is set.
  return bChange.isBlock() ? eval(bChange) : Value();
}
// Answering 1 tells Windows the background is erased, so no separate erase runs before painting.
Value TTxtEdit::EraseBkGnd(const Value&) { return Value(1); }

// Keyboard.

bool TTxtEdit::overwrite() const { return setGet(SET_INSERT).asLogical(); }

// The caret line became newText by a keystroke; the caret stands after
// newCol characters of it.
void TTxtEdit::typed(std::string newText, size_t newCol) {
  // Only the caret line is redrawn, not the whole page.
  lines_.replaceLine(caretLine(), std::move(newText), true);
  nLineCol = static_cast<int64_t>(newCol);
  fitColumn();
  DrawCurLine();
  placeCaret();
}

Value TTxtEdit::KeyChar(const Value& nKey, const Value&) {
  const DrawingHeld held(*this);
  const int64_t key = nKey.asInt();
  const bool ctrl = keyDown(VK_CONTROL);
  // An empty text gets its first line from a key that puts something in
  // it, as part of that key's undo step; a command key (copy, cut, paste,
  // undo, redo) acts on the text as it is, so Ctrl+Z after everything was
  // deleted takes the deletion back.
  if (lines_.empty() && (key == VK_TAB || key == VK_RETURN || (key >= 32 && key <= 255))) {
    if (key == VK_RETURN) {
      // Enter's two lines, one step.
      lines_.insertLines(1, {std::string(), std::string()});
      linesChanged();
      GoNextLine();
      lChanged = true;
      return Value(0);
    }
    // Any other such key gets one empty line to act on, and is then handled below.
    lines_.insertLine(1, "", true);
    clampCaret();
    repaint();
  }
  // A typed key ends the found line's block; copying takes it.
  if (key != 3 || !ctrl) endMark();
  const size_t n = caretLine(), col = sizeOf(nLineCol);
  static const std::string kNoLine;
  // With no text, line refers to a static empty string, so the branches below can read it.
  const std::string& line = lines_.empty() ? kNoLine : lines_.line(n);
  if (key == 3 && ctrl) {
    Copy();
  } else if (key == 24 && ctrl) {
    // Ctrl+X and Ctrl+V, as the Edit menu shows them.
    Cut();
  } else if (key == 22 && ctrl) {
    Paste();
  } else if (key == 26 && ctrl) {
    // Ctrl+Z and Ctrl+A, the keys the Edit menu shows for Undo and Redo.
    UnDo();
  } else if (key == 1 && ctrl) {
    ReDo();
  } else if (lines_.empty()) {
    // Backspace and Esc in an empty text: nothing to act on.
  } else if (key == VK_BACK) {
    if (col > 0) {
      std::string changed = line;
      // Inside the line, the character before the caret goes and the caret steps back: col 2 on
      // "abc" gives "ac" at col 1.
      changed.erase(std::min(col, changed.size()) - 1, 1);
      typed(std::move(changed), col - 1);
    } else if (n > 1) {
      // At column 0 the line joins onto the one above, and the caret goes to that line's old end.
      // The caret moves up a row, or the view scrolls up a line when the caret is on the top row.
      const size_t joint = lines_.line(n - 1).size();
      lines_.joinLine(n - 1);
      if (nLineRow.asInt() > 0)
        nLineRow = nLineRow.asInt() - 1;
      else
        nLineTop = nLineTop.asInt() - 1;
      nLineCol = static_cast<int64_t>(joint);
      linesChanged();
    }
  } else if (key == VK_RETURN) {
    if (!overwrite()) {
      splitInView();
      // With a bar, the move to the new line goes through the bar; otherwise it goes through
      // GoNextLine.
      if (auto* bar = as<TScrollBar>(oVScroll))
        bar->GoDown();
      else
        GoNextLine();
    } else {
      // In overwrite mode Enter splits nothing. It goes to the start of the next line, and adds an
      // empty line only when the caret is on the last line.
      if (n == lines_.size()) {
        lines_.insertLine(n + 1, "");
        linesChanged();
      }
      GoBeginLine();
      GoNextLine();
    }
  } else if (key == VK_TAB) {
    std::string changed = line;
    // A tab is stored as a real tab character; the caret advances one character.
    changed.insert(std::min(col, changed.size()), 1, '\t');
    hideCaret();
    typed(std::move(changed), col + 1);
    showCaret();
  } else if (key >= 32 && key <= 255) {
    std::string changed = line;
    const char c = static_cast<char>(key);
    hideCaret();
    // Past the end the character is appended; otherwise overwrite mode replaces and insert mode
    // inserts. The caret always ends after the new character: col 10 on "abc" appends and puts the
    // caret at 4.
    if (col >= changed.size())
      changed.push_back(c);
    else if (overwrite())
      changed[col] = c;
    else
      changed.insert(col, 1, c);
    typed(std::move(changed), std::min(col, line.size()) + 1);
    showCaret();
  }
  lChanged = true;
  return Value(0);
}

Value TTxtEdit::KeyDown(const Value& nKey, const Value&) {
  const DrawingHeld held(*this);
  const bool shift = keyDown(VK_SHIFT), ctrl = keyDown(VK_CONTROL);
  const auto line = static_cast<int64_t>(caretLine());
  const auto last = static_cast<int64_t>(lines_.size());
  switch (nKey.asInt()) {
    case VK_UP:
      // Shift extends the block one line up from the caret line, starting it there if there was
      // none. An unshifted move drops any block.
      if (line > 1) {
        if (shift) {
          if (!hasBlock()) nBlkStartRow = line;
          nBlkEndRow = line - 1;
          repaint();
        } else if (hasBlock()) {
          CleanBlock();
        }
      }
      GoPrevLine();
      break;
    case VK_DOWN:
      // Down moves only when a line lies below; the block follows it in the same way as for Up.
      if (line < last) {
        if (shift) {
          if (!hasBlock()) nBlkStartRow = line;
          nBlkEndRow = line + 1;
          repaint();
        } else if (hasBlock()) {
          CleanBlock();
        }
        GoNextLine();
      }
      break;
    case VK_RIGHT:
      ctrl ? GoNextWord() : GoNextChar();
      // A sideways move that crosses onto another line stretches the block's end to it. Within a
      // line, the block is left alone.
      if (hasBlock() && static_cast<int64_t>(caretLine()) > nBlkEndRow.asInt()) {
        nBlkEndRow = static_cast<int64_t>(caretLine());
        repaint();
      }
      break;
    case VK_LEFT:
      ctrl ? GoPrevWord() : GoPrevChar();
      if (hasBlock() && static_cast<int64_t>(caretLine()) < nBlkEndRow.asInt()) {
        nBlkEndRow = static_cast<int64_t>(caretLine());
        repaint();
      }
      break;
    case VK_HOME: ctrl ? GoTop() : GoBeginLine(); break;
    case VK_END: ctrl ? GoBottom() : GoEndLine(); break;
    case VK_DELETE: Delete(); break;
    case VK_INSERT:
      // Ctrl+Ins copies, Shift+Ins pastes, and plain Ins toggles insert mode.
      if (ctrl)
        Copy();
      else if (shift)
        Paste();
      else
        ToggleInsert();
      break;
    case VK_NEXT: ctrl ? GoBottom() : PageDown(); break;
    case VK_PRIOR: ctrl ? GoTop() : PageUp(); break;
    case VK_F4: DupLine(); break;
    default: break;
  }
  // Change runs after every key, handled or not. It informs the owner and ends a found line's mark
  // once the caret has moved.
  Change();
  return Value();
}

Value TTxtEdit::GoUp() {
  if (caretLine() <= 1) return Value();
  if (keyDown(VK_SHIFT)) {
    if (!hasBlock()) {
      nBlkStartRow = static_cast<int64_t>(caretLine());
      nBlkEndRow = nBlkStartRow;
    } else {
      nBlkEndRow = nBlkEndRow.asInt() - 1;
    }
    repaint();
  }
  return GoPrevLine();
}

Value TTxtEdit::GoDown() {
  // On the last line the caret does not move, and the block is left unchanged.
  if (caretLine() >= lines_.size()) return Value();
  if (keyDown(VK_SHIFT)) {
    if (!hasBlock()) {
      nBlkStartRow = static_cast<int64_t>(caretLine());
      nBlkEndRow = nBlkStartRow;
    } else {
      nBlkEndRow = nBlkEndRow.asInt() + 1;
    }
    repaint();
  }
  return GoNextLine();
}

}  // namespace xb
