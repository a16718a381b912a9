// MENUADDTOOLS adds the "&Tools" popup to a menu being built, MENUSETTOOLS
// rebuilds it, TOOLSSETUP runs the dialog "Tools Settings" with ADDTOOL
// for its Add button and SAVETOOLS for its Ok button.
//
// The module keeps the ini file's full path (the profile functions read a
// bare name from the Windows folder), the popup, and the number of keys the
// dialog last read plus one, so that saving empties the keys of deleted
// tools. A menu text with a comma would split into other fields, so the
// dialog refuses one; a program path is started quoted, so that one with
// blanks is not cut at its first blank.
#include "ide/tools.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ide/envresources.h"
#include "native/commdlg.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/processes.h"
#include "native/profile.h"
#include "runtime/block.h"
#include "runtime/fn_file.h"
#include "runtime/fn_string.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/ini.h"
#include "source/classes/listbox.h"
#include "source/classes/menu.h"

namespace xb {

namespace {

constexpr const char* kSection = "Tools";
constexpr const char* kFirstDefault = "Not defined,,,,";

struct ToolsModule {
  std::string iniFile;
  Value popup;
  int64_t keysRead = 0;
};

ToolsModule& tools() {
  static ToolsModule m;
  return m;
}

std::string fullPath(const std::string& name) {
  char path[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, path, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(path, n) : name;
}

// The ini file: the one MENUADDTOOLS named, else the environment's in the
// current folder.
Value iniFile() {
  ToolsModule& m = tools();
  if (m.iniFile.empty()) m.iniFile = fullPath("ambrel.ini");
  return Value(m.iniFile);
}

// Keys are the number with one digit below 10 and two otherwise.
Value keyOf(size_t i) { return Value(std::to_string(i)); }

Value readKey(size_t i, const char* fallback) {
  return fn::GETPVPROFSTRING(kSection, keyOf(i), fallback, iniFile());
}

// Field n (1-based) of a tool line; "" past the last comma.
std::string field(const std::string& line, int n) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) return "";
    start = comma + 1;
  }
  return line.substr(start, line.find(',', start) - start);
}

// The lines of the menu: keys "1", "2", ... up to the first empty value.
std::vector<std::string> menuLines() {
  std::vector<std::string> lines;
  for (size_t i = 1;; ++i) {
    std::string line = readKey(i, "").asString();
    if (line.empty()) return lines;
    lines.push_back(std::move(line));
  }
}

// The item's action starts its program, quoted, without waiting; an entry
// without program starts nothing.
Value toolAction(const std::string& program) {
  return block([program](Args&) {
    if (!program.empty()) fn::WINEXEC("\"" + program + "\"");
    return Value();
  });
}

Value settingsAction() {
  return block([](Args&) { return fn::TOOLSSETUP(); });
}

Value padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return Value(std::move(text));
}

std::vector<Value>& itemsOf(const Value& array) { return array.asArray()->items; }

// What the dialog edits: the tool lines (line k belongs to list row k), the
// three fields shown for the selected one, and the controls that show them.
struct Settings {
  Value lines = Value::array(size_t{0});
  Value selected = Value("");
  Value program, arguments, menuText;
  Value list, programGet, argumentsGet, menuTextGet;
};

Value setGet(const std::shared_ptr<Settings>& s, Value Settings::*member) {
  return block([s, member](Args& a) { return a.count() == 0 ? (*s).*member : ((*s).*member = a[1]); });
}

int64_t selectedRow(const Settings& s) {
  auto* list = as<TListBox>(s.list);
  return list ? list->GetPos().asInt() : 0;
}

// The fields of the selected line in the three edits.
void showSelected(Settings& s) {
  const int64_t row = selectedRow(s);
  const std::vector<Value>& lines = itemsOf(s.lines);
  const std::string line = row >= 1 && row <= static_cast<int64_t>(lines.size())
                               ? lines[static_cast<size_t>(row - 1)].asString()
                               : std::string();
  s.program = padded(field(line, 2), 50);
  s.arguments = padded(field(line, 3), 20);
  s.menuText = padded(field(line, 1), 20);
  for (const Value& get : {s.programGet, s.argumentsGet, s.menuTextGet})
    if (auto* g = as<TGet>(get)) g->Refresh(Value());
}

// Leaving the menu text: it renames the selected tool; a comma is refused.
Value menuTextLeft(Settings& s) {
  const Value text = fn::ALLTRIM(s.menuText);
  if (text.asString().find(',') != std::string::npos) {
    fn::MSGSTOP("A menu text cannot hold a comma");
    return Value(false);
  }
  const int64_t row = selectedRow(s);
  std::vector<Value>& lines = itemsOf(s.lines);
  if (row < 1 || row > static_cast<int64_t>(lines.size())) return Value(true);
  const std::string line = lines[static_cast<size_t>(row - 1)].asString();
  const size_t comma = line.find(',');
  lines[static_cast<size_t>(row - 1)] = text.asString() + (comma == std::string::npos ? "" : line.substr(comma));
  as<TListBox>(s.list)->Modify(text, Value(row));
  return Value(true);
}

// Up and Down move the selected line with its row.
void moveTool(Settings& s, bool up) {
  const int64_t row = selectedRow(s);
  std::vector<Value>& lines = itemsOf(s.lines);
  const int64_t other = up ? row - 1 : row + 1;
  if (row < 1 || other < 1 || row > static_cast<int64_t>(lines.size()) || other > static_cast<int64_t>(lines.size()))
    return;
  std::swap(lines[static_cast<size_t>(row - 1)], lines[static_cast<size_t>(other - 1)]);
  auto* list = as<TListBox>(s.list);
  if (up)
    list->SwapUp();
  else
    list->SwapDown();
}

void removeTool(Settings& s) {
  const int64_t row = selectedRow(s);
  std::vector<Value>& lines = itemsOf(s.lines);
  if (row < 1 || row > static_cast<int64_t>(lines.size())) return;
  lines.erase(lines.begin() + (row - 1));
  as<TListBox>(s.list)->Del(Value(row));
  showSelected(s);
}

void bindButton(const Value& dlg, int id, Value action) {
  Ref<TButton> button = make<TButton>();
  invoke<&TButton::ReDefine>(*button, id, std::move(action), dlg);
}

}  // namespace

}  // namespace xb

using namespace xb;

// MENUADDTOOLS(cIniFile): inside a menu build, the item "&Tools" and its
// popup of tools, a separator and "&Settings..."; answers the popup.
XB_FUNC(MENUADDTOOLS) {
  ToolsModule& m = tools();
  m.iniFile = fullPath(args.cs(1).empty() ? "ambrel.ini" : args.cs(1));
  fn::MENUADDITEM("&Tools");
  fn::MENUBEGIN(true);
  for (const std::string& line : menuLines()) {
    const std::string program = field(line, 2);
    fn::MENUADDITEM(field(line, 1), program, false, true, toolAction(program));
  }
  fn::MENUADDITEM();
  fn::MENUADDITEM("&Settings...", "User defined tools", false, true, settingsAction(), Value(), "Tools");
  m.popup = fn::MENUEND();
  return m.popup;
}

// MENUSETTOOLS(): the popup's items made again from the ini file.
XB_FUNC(MENUSETTOOLS) {
  auto* popup = as<TMenu>(tools().popup);
  if (!popup) return Value();
  popup->DelItems();
  fn::SYSREFRESH();
  auto add = [&](Value item) { popup->Add(item, false); };
  for (const std::string& line : menuLines()) {
    const std::string program = field(line, 2);
    add(fn::MENUADDITEM(field(line, 1), program, false, true, toolAction(program)));
  }
  add(fn::MENUADDITEM());
  add(fn::MENUADDITEM("&Settings...", "User defined tools", false, true, settingsAction(), Value(), "Tools"));
  return Value();
}

// TOOLSSETUP(): the dialog "Tools Settings" over the tool lines; Ok saves
// them and rebuilds the menu, any other close writes nothing.
XB_FUNC(TOOLSSETUP) {
  auto s = std::make_shared<Settings>();
  const Value ini = create<TIni>(iniFile());
  std::vector<Value>& lines = itemsOf(s->lines);
  lines.push_back(as<TIni>(ini)->Get(kSection, "1", kFirstDefault, Value()));
  for (size_t i = 2;; ++i) {
    Value line = readKey(i, "");
    if (line.asString().empty()) break;
    lines.push_back(std::move(line));
  }
  tools().keysRead = static_cast<int64_t>(lines.size()) + 1;
  Value prompts = Value::array(size_t{0});
  for (const Value& line : lines) itemsOf(prompts).push_back(Value(field(line.asString(), 1)));

  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Tools", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();

  Ref<TListBox> list = make<TListBox>();
  invoke<&TListBox::ReDefine>(*list, 110, setGet(s, &Settings::selected), prompts, block([s](Args&) {
                                showSelected(*s);
                                return Value();
                              }),
                              dlg);
  s->list = Value(list.get());
  const auto bindGet = [&](int id, Value Settings::*member, Value Settings::*control, Value valid) {
    Ref<TGet> get = make<TGet>();
    invoke<&TGet::ReDefine>(*get, id, setGet(s, member), dlg, Value(), Value(), std::move(valid));
    (*s).*control = Value(get.get());
  };
  showSelected(*s);
  bindGet(160, &Settings::program, &Settings::programGet, Value());
  bindGet(170, &Settings::arguments, &Settings::argumentsGet, Value());
  bindGet(180, &Settings::menuText, &Settings::menuTextGet, block([s](Args&) { return menuTextLeft(*s); }));

  bindButton(dlg, 120, block([s](Args&) {
               moveTool(*s, true);
               return Value();
             }));
  bindButton(dlg, 130, block([s](Args&) {
               moveTool(*s, false);
               return Value();
             }));
  bindButton(dlg, 140, block([s](Args&) { return fn::ADDTOOL(s->list, s->lines); }));
  bindButton(dlg, 150, block([s](Args&) {
               removeTool(*s);
               return Value();
             }));
  // The OK button's action holds the dialog: a cycle the collector frees
  // once the dialog has gone.
  bindButton(dlg, IDOK, block(holding(dlg), [s](Args&, const Value& d) {
               fn::SAVETOOLS(s->lines);
               fn::MENUSETTOOLS();
               as<TDialog>(d)->EndWith(IDOK);
               return Value();
             }));

  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  s->list = s->programGet = s->argumentsGet = s->menuTextGet = Value();
  return Value();
}

// ADDTOOL(oList, aTools): a program chosen with the file dialog becomes a
// tool named after its file ("Notepad" for c:\windows\notepad.exe), the
// list's last row.
XB_FUNC(ADDTOOL) {
  auto* list = as<TListBox>(args[1]);
  if (!list || !args[2].isArray()) return Value();
  const std::string file = fn::LOWER(fn::CGETFILE("*.exe", "Select a tool")).asString();
  if (file.empty() || !fn::FILE(file).asLogical()) return Value();
  if (file.find(',') != std::string::npos) {
    fn::MSGSTOP("A program path cannot hold a comma");
    return Value();
  }
  std::string name = file.substr(file.find_last_of("\\/:") == std::string::npos ? 0 : file.find_last_of("\\/:") + 1);
  name = name.substr(0, name.rfind('.'));
  if (!name.empty()) name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
  list->Add(Value(name), Value());
  itemsOf(args[2]).push_back(Value(name + "," + file));
  list->Select(list->Len());
  return Value();
}

// SAVETOOLS(aTools): line i under key i, then an empty value under every
// further key the dialog read, so the list ends after the last line.
XB_FUNC(SAVETOOLS) {
  if (!args[1].isArray()) return Value();
  const std::vector<Value>& lines = itemsOf(args[1]);
  for (size_t i = 1; i <= lines.size(); ++i)
    fn::WRITEPPROSTRING(kSection, keyOf(i), lines[i - 1], iniFile());
  for (int64_t i = static_cast<int64_t>(lines.size()) + 1; i <= tools().keysRead; ++i)
    fn::WRITEPPROSTRING(kSection, keyOf(static_cast<size_t>(i)), "", iniFile());
  return Value();
}
