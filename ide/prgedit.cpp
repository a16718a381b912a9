// PRGOPEN builds the editor window, PRGNEW opens it on a new name,
// FUNCLIST lists the lines that declare a function and GOTOLINE moves to a
// typed line.
//
// The file is kept by its full path, so saving and the commands name the
// file that was opened whatever the current folder becomes. The compile,
// link and run commands pass that path (without its extension), every path
// quoted so that blanks do not cut it, and a program that cannot be started
// is reported. A save that fails is reported too and starts no compile.
// The column and row items show the caret's place from the start and
// follow it (the editor's change block), both counted from 1. Closing the
// window asks to save what was typed since the file was read or saved.
#include "ide/prgedit.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/asksave.h"
#include "ide/cmdline.h"
#include "ide/envresources.h"
#include "native/commdlg.h"
#include "native/cursors.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/processes.h"
#include "runtime/block.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_tone.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/members.h"
#include "source/classes/mru.h"
#include "source/classes/msgbar.h"
#include "source/classes/msgitem.h"
#include "source/classes/txtedit.h"
#include "source/classes/window.h"
#include "source/function/filenames.h"

namespace xb {

namespace {

constexpr const char* kCompiler = "..\\tools\\wQuarvel.exe";
constexpr const char* kLinker = "link.pif";

const std::string kSeparator = "//" + std::string(76, '-') + "//";

// The path without the extension of its last part.
std::string withoutExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("\\/");
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

std::string newProgram() {
  std::string text;
  for (const std::string& line : {std::string("#include \"Torvane.ch\""), std::string(), kSeparator, std::string(),
                                  std::string("function Main()"), std::string(), std::string(), std::string(),
                                  std::string("return nil"), std::string(), kSeparator})
    text += line + "\r\n";
  return text;
}

// Starts a command line without waiting; a program that does not start is
// reported with its name.
void start(const std::string& program, const std::string& cmdLine) {
  if (fn::WINEXEC(cmdLine).asInt() < 32) fn::MSGSTOP("The program could not be started: " + program);
}

// What one editor window works on: its file, and its parts (the editor,
// the column and the row items), an array the window's blocks hold: a
// cycle through the window the collector frees once it has gone.
struct Editor {
  std::string file;
  Value parts;
};

enum Part : size_t { kEdit, kColItem, kRowItem, kParts };

Value part(const Editor& e, Part p) { return e.parts.asArray()->items[p]; }
TTxtEdit* editorOf(const Editor& e) { return as<TTxtEdit>(part(e, kEdit)); }

// A block over the editor window's parts.
template <class F>
Value editorBlock(const Editor& e, F f) {
  return block(holding(e.parts), [file = e.file, f](Args&, const Value& parts) { return f(Editor{file, parts}); });
}

bool save(const Editor& e) {
  auto* edit = editorOf(e);
  if (!edit) return false;
  if (!fn::MEMOWRIT(e.file, edit->GetText()).asLogical()) {
    fn::MSGSTOP("The program could not be saved: " + e.file);
    return false;
  }
  edit->lChanged = false;
  return true;
}

// The text's lines inserted in order from the caret line, then the focus.
void paste(const Editor& e, const std::vector<std::string>& lines) {
  auto* edit = editorOf(e);
  if (!edit) return;
  int64_t at = invoke<&TTxtEdit::nLineAccess>(*edit).asInt();
  for (const std::string& line : lines) edit->InsLine(Value(at++), Value(line));
  edit->SetFocus();
}

void showCaret(const Editor& e) {
  auto* edit = editorOf(e);
  if (!edit) return;
  if (auto* col = as<TMsgItem>(part(e, kColItem))) col->SetText("Col: " + std::to_string(edit->nLineCol.asInt() + 1));
  if (auto* row = as<TMsgItem>(part(e, kRowItem)))
    row->SetText("Row: " + std::to_string(invoke<&TTxtEdit::nLineAccess>(*edit).asInt()));
}

struct Command {
  const char* bitmap;
  const char* message;
  bool group;
  const char* toolTip;
  const char* source;
  std::function<void(const Editor&)> action;
};

std::vector<Command> commands() {
  const auto pasting = [](std::vector<std::string> lines) {
    return [lines = std::move(lines)](const Editor& e) { paste(e, lines); };
  };
  return {
      {"Save", "Save to disk", false, "Save", "MemoWrit( cPrgName, oEdit:GetText() ), Tone( 900, 1 )",
       [](const Editor& e) {
         if (save(e)) fn::TONE(900, 1);
       }},
      {"Compile", "Compile this program", true, "Compile",
       "MemoWrit( cPrgName, oEdit:GetText() ), WinExec( '..\\tools\\wQuarvel.exe ' + cFileNoExt( cPrgName ) )",
       [](const Editor& e) {
         if (save(e)) start(kCompiler, quoted(kCompiler) + " " + quoted(withoutExtension(e.file)));
       }},
      {"Link", "Link this program", false, "Link", "WinExec( 'link.pif ' + cFileNoExt( cPrgName ) )",
       [](const Editor& e) { start(kLinker, quoted(kLinker) + " " + quoted(withoutExtension(e.file))); }},
      {"Exec", "Execute this program", false, "Run", "WinExec( cFileNoExt( cPrgName ) )",
       [](const Editor& e) {
         const std::string program = withoutExtension(e.file);
         start(program, quoted(program));
       }},
      {"Comment", "", true, "Insert comment", "oEdit:InsLine( , Replicate( '-', 76 ) )", pasting({kSeparator, ""})},
      {"Function", "", false, "function ... return", "oEdit:InsLine( , 'function ' )",
       pasting({"function ", "", "", "", "return nil", ""})},
      {"IfEndif", "", false, "if ... endif", "oEdit:InsLine( , '   if ' )", pasting({"   if ", "", "   endif", ""})},
      {"DoCase", "", false, "do case ... endcase", "oEdit:InsLine( , '   do case ' )",
       pasting({"   do case ", "", "      case", "", "      case", "", "      otherwise", "", "   endcase", ""})},
      {"DoWhile", "", false, "while ... end", "oEdit:InsLine( , '   while ' )",
       pasting({"   while ", "", "   end", ""})},
      {"FuncList", "", true, "Functions List", "FuncList( oBtn, oEdit )", {}},
      {"Dialog", "", true, "Dialog", "oEdit:InsLine( , '   local oDlg' )",
       pasting({"   local oDlg", "", "   DEFINE DIALOG oDlg RESOURCE '...'", "", "   ACTIVATE DIALOG oDlg CENTERED"})},
  };
}

// The editor windows open, by handle: each leaves the list when its
// validation lets it close.
std::vector<HWND>& openEditors() {
  static std::vector<HWND> windows;
  return windows;
}

void addCommands(const Value& bar, const Editor& e) {
  for (Command& c : commands()) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    const Value self(button.get());
    Value action = c.action ? editorBlock(e,
                                          [run = c.action](const Editor& on) {
                                            run(on);
                                            return Value();
                                          })
                            : block(holding(self, e.parts), [](Args&, const Value& btn, const Value& parts) {
                                return fn::FUNCLIST(btn, parts.asArray()->items[kEdit]);
                              });
    invoke<&TBtnBmp::NewBar>(*button, c.bitmap, Value(), Value(), Value(), c.message, std::move(action), c.group, bar,
                             Value(), Value(), c.toolTip, Value(), Value(), c.source);
  }
}

}  // namespace

bool closeProgramEditors() {
  const std::vector<HWND> windows = openEditors();
  for (HWND h : windows)
    if (auto* w = as<TWindow>(windowObject(h)); w && IsWindow(h) && !w->End().asLogical()) return false;
  return true;
}

}  // namespace xb

using namespace xb;

// PRGOPEN([cFile], [oMru]): the editor window on the file (a new program's
// text when the file does not exist); without a name, one is asked for.
XB_FUNC(PRGOPEN) {
  std::string file = args.cs(1);
  if (args.isNil(1)) file = fn::CGETFILE("Clipper Program (*.prg) | *.prg", "Select a PRG", 1, "Programs").asString();
  if (file.empty()) return Value();
  const Value mru = args[2];
  const Editor e{fullPath(file), Value::array(kParts)};
  const Value text = fn::FILE(e.file).asLogical() ? fn::MEMOREAD(e.file) : Value(newProgram());

  const Value caption = "Program: " + fn::CFILENOEXT(e.file).asString();
  const Value wnd = create<TWindow>(Value(), Value(), Value(), Value(), caption, Value(), Value(), Value(), "Write",
                                    Value(), Value(), Value(), Value(), Value(), Value(), Value(), true, true, true, true);
  auto* window = as<TWindow>(wnd);
  if (!window) return Value();

  const Value bar = create<TBar>(wnd, 33, 33, true, "TOP", Value(), false);
  addCommands(bar, e);

  const Value msgBar = create<TMsgBar>(wnd, "", false, false, false, false);
  window->oMsgBar = msgBar;
  const Value colItem = create<TMsgItem>(msgBar, "Col: 0", 70, Value(), Value(), Value(), true);
  const Value rowItem = create<TMsgItem>(
      msgBar, "Row: 0", 70, Value(), Value(), Value(), true,
      editorBlock(e, [](const Editor& on) { return fn::GOTOLINE(part(on, kEdit), part(on, kRowItem)); }));
  e.parts.asArray()->items[kColItem] = colItem;
  e.parts.asArray()->items[kRowItem] = rowItem;

  const Value editor = create<TTxtEdit>(0, 0, 200, 100, wnd);
  auto* edit = as<TTxtEdit>(editor);
  if (!edit) return Value();
  e.parts.asArray()->items[kEdit] = editor;
  edit->SetText(text);
  edit->bChange = editorBlock(e, [](const Editor& on) {
    showCaret(on);
    return Value();
  });
  showCaret(e);
  window->oClient = editor;

  // Closing asks about what was typed since the last save: Yes saves (a
  // save that fails keeps the window), No drops it, Cancel keeps the window.
  const Value valid = editorBlock(e, [mru](const Editor& on) {
    auto* edit = editorOf(on);
    if (edit && edit->lChanged.asLogical()) {
      const ide::Answer answer = ide::askSaveChanges(on.file);
      if (answer == ide::Answer::Cancel || (answer == ide::Answer::Yes && !save(on))) return Value(false);
    }
    if (auto* list = as<TMru>(mru)) list->Save(on.file);
    if (edit) std::erase(openEditors(), GetAncestor(hwndOf(edit->hWnd), GA_ROOT));
    return Value(true);
  });
  std::vector<Value> activate(17);
  activate[0] = "NORMAL";
  activate[16] = valid;
  Args a(activate.data(), activate.size());
  std::erase_if(openEditors(), [](HWND h) { return !IsWindow(h); });
  openEditors().push_back(hwndOf(window->hWnd));
  window->Activate(a);
  return Value();
}

// PRGNEW([oMru]): the editor on the first free name "programs\NONAM<n>.prg".
XB_FUNC(PRGNEW) { return fn::PRGOPEN(fn::CNEWFILENAME("programs\\NONAM", "prg"), args[1]); }

// FUNCLIST(oBtn, oEdit): the lines that begin with FUNCTION, listed with
// their numbers; Select (or a double click) goes to the chosen one.
XB_FUNC(FUNCLIST) {
  auto* edit = as<TTxtEdit>(args[2]);
  if (!edit) return Value();
  const Value editor = args[2];
  if (upper(edit->GetText().asString()).find("FUNCTION") == std::string::npos) {
    fn::MSGALERT("No functions declared in this PRG");
    return Value();
  }
  const HCURSOR old = native::SetWaitCursor();
  auto found = std::make_shared<std::vector<int64_t>>();
  Value rows = Value::array(size_t{0});
  const Value lines = invoke<&TTxtEdit::aLinesAccess>(*edit);
  const std::vector<Value>& all = lines.asArray()->items;
  for (size_t n = 1; n <= all.size(); ++n) {
    const std::string line = all[n - 1].asString();
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && upper(line.substr(first, 8)) == "FUNCTION") {
      found->push_back(static_cast<int64_t>(n));
      rows.asArray()->items.push_back(Value(std::to_string(n) + ": " + line.substr(first)));
    }
    fn::SYSREFRESH();
  }
  SetCursor(old);
  if (found->empty()) rows.asArray()->items.push_back(Value("Not defined"));

  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "FuncList", environmentResources(),
                                    Value(), Value(), Value(), Value(), Value(), edit->oWnd);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  auto selected = std::make_shared<Value>(rows.asArray()->items.front());
  Ref<TListBox> list = make<TListBox>();
  const Value listValue(list.get());
  const Value go = block(holding(listValue, editor, dlg), [found](Args&, const Value& listValue, const Value& editor,
                                                                   const Value& dlg) {
    const int64_t pos = as<TListBox>(listValue)->GetPos().asInt();
    if (pos >= 1 && pos <= static_cast<int64_t>(found->size()))
      as<TTxtEdit>(editor)->GoLine(Value((*found)[static_cast<size_t>(pos - 1)]));
    if (auto* d = as<TDialog>(dlg)) d->EndWith(IDOK);
    return Value();
  });
  invoke<&TListBox::ReDefine>(*list, 110, block([selected](Args& a) { return a.count() == 0 ? *selected : (*selected = a[1]); }),
                              rows, Value(), dlg, Value(), Value(), Value(), Value(), Value(), Value(), go);
  Ref<TButton> button = make<TButton>();
  invoke<&TButton::ReDefine>(*button, IDOK, go, dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}

// GOTOLINE(oEdit, oMsgItem): asks for a line number, from the caret's, and
// moves there; the item shows the line reached.
XB_FUNC(GOTOLINE) {
  auto* edit = as<TTxtEdit>(args[1]);
  if (!edit) return Value();
  const Value editor = args[1], item = args[2];
  auto line = std::make_shared<Value>(invoke<&TTxtEdit::nLineAccess>(*edit));
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "GotoLine", environmentResources(),
                                    Value(), Value(), Value(), Value(), Value(), edit->oWnd);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  Ref<TGet> get = make<TGet>();
  const Value getValue(get.get());
  invoke<&TGet::ReDefine>(*get, 110, block([line](Args& a) { return a.count() == 0 ? *line : (*line = a[1]); }), dlg,
                          Value(), "99999");
  Ref<TButton> button = make<TButton>();
  invoke<&TButton::ReDefine>(*button, 120, block(holding(editor, item, getValue, dlg), [line](Args&, const Value& editor,
                                                                                            const Value& item,
                                                                                            const Value& getValue,
                                                                                            const Value& dlg) {
                               as<TGet>(getValue)->Assign();
                               auto* e = as<TTxtEdit>(editor);
                               e->GoLine(*line);
                               const int64_t reached = invoke<&TTxtEdit::nLineAccess>(*e).asInt();
                               if (auto* msg = as<TMsgItem>(item)) msg->SetText("Row: " + std::to_string(reached));
                               if (auto* d = as<TDialog>(dlg)) d->EndWith(IDOK);
                               return Value();
                             }),
                             dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}
