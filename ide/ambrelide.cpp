// The environment object's life and commands, and the start procedure.
//
// No work is lost and none is written unasked: closing the main window
// asks "Want to end ?" and Yes saves the project, which writes only the
// files that changed (a project not saved whole keeps the environment
// running); a project the environment made at start (never
// opened, never named) that nobody touched is not saved at all. Opening
// another project saves the current one under the same rule first.
// Project and settings files are named by full path and read without
// writing defaults back.
#include "ide/ambrelide.h"

#include <windows.h>

#include <string>
#include <vector>

#include "ide/asksave.h"
#include "ide/cmdline.h"
#include "ide/dbfopen.h"
#include "ide/designer.h"
#include "ide/envresources.h"
#include "ide/heldfull.h"
#include "ide/inspector.h"
#include "ide/later.h"
#include "ide/prgedit.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "native/commdlg.h"
#include "native/help.h"
#include "native/libraries.h"
#include "native/msgbox.h"
#include "native/resources.h"
#include "native/themes.h"
#include "runtime/block.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/memvar.h"
#include "source/classes/bar.h"
#include "source/classes/button.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/ini.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/mru.h"
#include "source/classes/splitter.h"
#include "source/classes/txtedit.h"
#include "source/classes/window.h"
#include "source/function/display.h"
#include "source/function/filenames.h"
#include "source/function/stockdialogs.h"

namespace xb {

XB_CLASS(TAmbrelIDE, HBObject) {
  c.data("oWndMain", &TAmbrelIDE::oWndMain)
      .data("oInspector", &TAmbrelIDE::oInspector)
      .data("oWndCode", &TAmbrelIDE::oWndCode)
      .data("oToolBar", &TAmbrelIDE::oToolBar)
      .data("oProject", &TAmbrelIDE::oProject)
      .data("oActiveForm", &TAmbrelIDE::oActiveForm)
      .data("oMruDbfs", &TAmbrelIDE::oMruDbfs)
      .data("oMruPrgs", &TAmbrelIDE::oMruPrgs)
      .data("oMruPrjs", &TAmbrelIDE::oMruPrjs)
      .data("oMruRes", &TAmbrelIDE::oMruRes)
      .data("oItForms", &TAmbrelIDE::oItForms)
      .data("cArguments", &TAmbrelIDE::cArguments)
      .data("oHand", &TAmbrelIDE::oHand)
      .data("oWndActive", &TAmbrelIDE::oWndActive)
      .data("oSplitter", &TAmbrelIDE::oSplitter)
      .data("nToolBar", &TAmbrelIDE::nToolBar)
      .data("cToolControl", &TAmbrelIDE::cToolControl)
      .method<&TAmbrelIDE::New>("New")
      .method<&TAmbrelIDE::Activate>("Activate")
      .method<&TAmbrelIDE::BuildBars>("BuildBars")
      .method<&TAmbrelIDE::BuildMenu>("BuildMenu")
      .method<&TAmbrelIDE::Close>("Close")
      .method<&TAmbrelIDE::End>("End")
      .method<&TAmbrelIDE::LoadForm>("LoadForm")
      .method<&TAmbrelIDE::NewForm>("NewForm")
      .method<&TAmbrelIDE::NewProgram>("NewProgram")
      .method<&TAmbrelIDE::Open>("Open")
      .method<&TAmbrelIDE::OpenForm>("OpenForm")
      .method<&TAmbrelIDE::OpenProgram>("OpenProgram")
      .method<&TAmbrelIDE::OpenFiles>("OpenFiles")
      .method<&TAmbrelIDE::Arguments>("Arguments")
      .method<&TAmbrelIDE::MainReSize>("MainReSize")
      .method<&TAmbrelIDE::Save>("Save")
      .method<&TAmbrelIDE::SaveAs>("SaveAs")
      .method<&TAmbrelIDE::SelToolBarBtn>("SelToolBarBtn")
      .method<&TAmbrelIDE::SetToolBar>("SetToolBar");
}

TAmbrelIDE* environment() {
  const Value* v = memvarFind("oIDE");
  return v ? as<TAmbrelIDE>(*v) : nullptr;
}

namespace {

constexpr const char* kCaption = "Ambrel Torvane for Harbour";

std::string upperTail(const std::string& s, size_t n) {
  std::string tail = s.size() > n ? s.substr(s.size() - n) : s;
  for (char& c : tail) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return tail;
}

bool exists(const std::string& file) { return !file.empty() && fn::FILE(file).asLogical(); }

void setCaption(const Value& wnd, const std::string& text) {
  if (auto* w = as<TWindow>(wnd)) w->SetText(text);
}

// A window closed for good: its own validation removed first.
template <class T>
void closeForGood(Value& wnd) {
  if (auto* w = as<T>(wnd)) w->Close();
  wnd = Value();
}

std::string newProgramText() {
  const std::string separator = "//" + std::string(75, '-') + "//";
  const char* const lines[] = {"#include \"Torvane.ch\"", "", nullptr, "", "function Noname()", "", "", "",
                               "return nil", ""};
  std::string text;
  for (const char* line : lines) text += (line ? std::string(line) : separator) + "\r\n";
  return text + separator;
}

// A project file is text whose lines hold a [PROGRAMS] or a [FORMS]
// section: anything else (a form text, a binary file under the name) is
// not opened as one.
bool isProjectText(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const size_t first = line.find_first_not_of(" \t");
    line = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (upper(line) == "[PROGRAMS]" || upper(line) == "[FORMS]") return true;
    start = end + 1;
  }
  return false;
}

// The programs of the project, as its file names.
std::vector<std::string> programNames(const TWndPrj& project) {
  std::vector<std::string> names;
  if (project.aPrograms.isArray())
    for (const Value& entry : project.aPrograms.asArray()->items)
      if (entry.isArray() && !entry.asArray()->items.empty()) names.push_back(entry.asArray()->items[0].asString());
  return names;
}

void addProgram(TWndPrj& project, const std::string& file) {
  if (!project.aPrograms.isArray()) project.aPrograms = Value::array(size_t{0});
  project.aPrograms.asArray()->items.push_back(Value::array({Value(file), Value("")}));
  if (auto* browse = as<TWindow>(project.oBrw)) browse->Refresh(Value());
}

// The code window's active page does the thing and takes the focus.
Value onActivePage(Value (TTxtEdit::*what)()) {
  if (TAmbrelIDE* env = environment())
    if (auto* code = as<TWndCode>(env->oWndCode))
      if (TTxtEdit* page = code->activeEdit()) {
        (page->*what)();
        page->SetFocus();
      }
  return Value();
}

}  // namespace

std::string settingsFile() { return fullPath("Ambrel.ini"); }

void showAndFocus(const Value& wnd) {
  if (auto* w = as<TWindow>(wnd)) {
    w->Show();
    w->SetFocus();
  }
}

Value TAmbrelIDE::New() {
  Value self(this);
  cArguments = "";
  memvarPublic("oIDE") = self;

  const Value menu = BuildMenu();
  Ref<TWindow> main = make<TWindow>();
  oWndMain = main->NewWith(WindowArgs{.top = 0,
                                      .left = 0,
                                      .bottom = 7,
                                      .right = 120,
                                      .caption = "Ambrel Torvane",
                                      .menu = menu,
                                      .icon = "Torvane",
                                      .sysMenu = true,
                                      .captionBar = true,
                                      .minimizeBox = true,
                                      .maximizeBox = true});
  auto* window = as<TWindow>(oWndMain);
  if (!window) return self;

  const int64_t width = GetSystemMetrics(SM_CXSCREEN) + 7;
  const int64_t height = static_cast<int64_t>((fn::ISAPPTHEMED().asLogical() ? 110 : 103) *
                                              fn::DISPFONTPERSIZE().asDouble());
  window->aMinMaxInfo = Value::array({width, height, -4, -4, 400, 118, width, height});
  window->bResized = block([](Args& r) {
    if (TAmbrelIDE* env = environment()) env->MainReSize(r[1]);
    return Value();
  });

  oHand = create<TCursor>("HAND");
  BuildBars();

  oInspector = create<TInspector>();
  oWndCode = create<TWndCode>();
  // The Edit menu and the bar's UnDo and ReDo reach the code window's
  // active page, the only part of the environment that keeps an undo list
  // and a text to cut, copy and paste.
  window->bUnDo = block([](Args&) { return onActivePage(&TTxtEdit::UnDo); });
  window->bReDo = block([](Args&) { return onActivePage(&TTxtEdit::ReDo); });
  window->bCut = block([](Args&) { return onActivePage(&TTxtEdit::Cut); });
  window->bCopy = block([](Args&) { return onActivePage(&TTxtEdit::Copy); });
  window->bPaste = block([](Args&) { return onActivePage(&TTxtEdit::Paste); });
  // Edit > Delete is the Del key the menu shows: the block, else the
  // character after the caret.
  window->bDelete = block([](Args&) { return onActivePage(&TTxtEdit::Delete); });
  window->bSelectAll = block([](Args&) { return onActivePage(&TTxtEdit::SelectAll); });
  // Find, Find Next and Replace search the active page as the code
  // window's own buttons do; Properties are the inspector's.
  const auto onCodeWindow = [](void (TWndCode::*what)()) {
    return block([what](Args&) {
      if (TAmbrelIDE* env = environment())
        if (auto* code = as<TWndCode>(env->oWndCode)) (code->*what)();
      return Value();
    });
  };
  window->bFind = onCodeWindow(&TWndCode::find);
  window->bFindNext = onCodeWindow(&TWndCode::findNext);
  window->bReplace = onCodeWindow(&TWndCode::replace);
  window->bProperties = block([](Args&) {
    if (TAmbrelIDE* env = environment()) showAndFocus(env->oInspector);
    return Value();
  });
  oProject = create<TWndPrj>();
  if (auto* project = as<TWndPrj>(oProject)) {
    setCaption(oWndMain, std::string(kCaption) + " - " + project->cName.asString());
    project->Hide();
  }
  untitled_ = true;
  NewForm();
  // The bars were made before the project: their project commands are
  // enabled now that there is one.
  refreshCommands();
  savedState_ = projectState();
  return self;
}

Value TAmbrelIDE::Activate(const Value& cFile) {
  auto* window = as<TWindow>(oWndMain);
  if (!window) return Value();

  window->bResized = block([](Args&) {
    if (TAmbrelIDE* env = environment())
      if (auto* splitter = as<TSplitter>(env->oSplitter)) splitter->AdjClient();
    return Value();
  });
  // A file named on the command line opens once the main window runs the
  // loop: the window is laid out, asks before it ends, and its end ends the
  // loop, whatever windows the file opened.
  const std::string file = cFile.isString() ? cFile.asString() : std::string();
  window->bInit = block([file](Args&) {
    if (TAmbrelIDE* env = environment())
      if (auto* form = as<TWindow>(env->oActiveForm)) form->SetFocus();
    if (!file.empty())
      ide::later([file] {
        if (TAmbrelIDE* env = environment()) env->OpenFiles(Value::array({Value(file)}));
      });
    return Value();
  });
  std::vector<Value> a(18);
  a[0] = "MAXIMIZED";
  // Ending asks; then the table windows close as their own close does
  // (each table recorded in the recent list), the program editors ask
  // about their changes and the project is saved: a window left open or a
  // project not saved keeps the environment running as it was.
  a[16] = block([](Args&) {
    if (!fn::MSGYESNO("Want to end ?").asLogical()) return Value(false);
    if (!closeTableWindows() || !closeProgramEditors()) return Value(false);
    TAmbrelIDE* env = environment();
    return Value(!env || (env->keepLoadedForms() && env->saveChanges()));
  });
  a[17] = block([](Args& d) {
    if (TAmbrelIDE* env = environment()) env->OpenFiles(d[3]);
    return Value();
  });
  Args activateArgs(a.data(), a.size());
  window->Activate(activateArgs);

  if (auto* hand = as<TCursor>(oHand)) hand->End();
  return Value();
}

Value TAmbrelIDE::Close() {
  if (!oProject.isObject()) return Value();
  closeForGood<TInspector>(oInspector);
  closeForGood<TWndCode>(oWndCode);
  if (auto* project = as<TWndPrj>(oProject)) project->CloseProject();
  oProject = Value();
  oActiveForm = Value();
  if (auto* it = as<TMenuItem>(oItForms))
    if (auto* popup = as<TMenu>(it->bAction)) popup->DelItems();
  setCaption(oWndMain, kCaption);
  refreshCommands();
  return Value();
}

Value TAmbrelIDE::End() {
  if (auto* window = as<TWindow>(oWndMain)) window->End();
  return Value();
}

Value TAmbrelIDE::LoadForm(const Value& cFile) {
  const Value form = create<TDesigner>();
  auto* designer = as<TDesigner>(form);
  if (!designer) return Value();
  const Value freshName = designer->cVarName;
  designer->LoadFile(cFile);
  keepApart(form, freshName);
  loadedForms_.push_back({form, cFile.asString(), designer->SaveToText(Value(0)).asString()});
  formOpened(form, true);
  designer->SetFocus();
  return Value();
}

Value TAmbrelIDE::NewForm() {
  auto* project = as<TWndPrj>(oProject);
  if (!project) return Value();
  formOpened(project->NewForm(), true);
  return Value();
}

Value TAmbrelIDE::NewProgram() {
  auto* project = as<TWndPrj>(oProject);
  auto* code = as<TWndCode>(oWndCode);
  if (!project || !code) return Value();
  const std::vector<std::string> taken = programNames(*project);
  std::string name;
  for (int n = 1;; ++n) {
    name = "noname" + std::to_string(n) + ".prg";
    bool used = false;
    for (const std::string& t : taken) used = used || upper(t) == upper(name);
    if (!used) break;
  }
  code->AddPage(name, newProgramText());
  addProgram(*project, name);
  code->SetFocus();
  return Value();
}

Value TAmbrelIDE::Open() {
  const std::string file =
      fn::CGETFILE("AQXH Project file (*.fpr) | *.fpr |Program file (*.prg) | *.prg |Header file (*.ch) | *.ch |"
                   "AQXH form (*.frm) | *.frm |Open as ASCII file (*.*) | *.* |",
                   "Select a file to open")
          .asString();
  if (file.empty()) return Value();
  const int64_t filter = fn::NGETFILEFILTER().asInt();
  if (!exists(file)) {
    fn::MSGALERT("File " + file + " not found!");
    return Value();
  }
  switch (filter) {
    case 1: openProject(file); break;
    case 2:
    case 3:
    case 5:
      if (auto* code = as<TWndCode>(oWndCode)) {
        const Value text = fn::MEMOREAD(file);
        code->AddPage(file, text);
        if (auto* project = as<TWndPrj>(oProject)) project->fileRead(file, text.asString());
      }
      break;
    case 4: LoadForm(file); break;
    default: break;
  }
  return Value();
}

Value TAmbrelIDE::OpenForm(const Value& cFile) {
  auto* project = as<TWndPrj>(oProject);
  if (!project) return Value();
  std::string file = cFile.isString() ? cFile.asString() : std::string();
  if (!cFile.isString()) file = fn::CGETFILE("Form file (*.ffm) | *.ffm", "Select a Form", 1, "forms").asString();
  if (file.empty()) return Value();
  if (!exists(file)) {
    fn::MSGINFO("I can't find that file!");
    return Value();
  }
  formOpened(project->OpenForm(file), false);
  return Value();
}

Value TAmbrelIDE::OpenProgram(const Value& cFile) {
  auto* project = as<TWndPrj>(oProject);
  auto* code = as<TWndCode>(oWndCode);
  if (!project || !code) return Value();
  std::string file = cFile.isString() ? cFile.asString() : std::string();
  if (!cFile.isString())
    file = fn::CGETFILE("Program( *.prg ) | *.prg", "Select a PRG, CH or C", 1, "programs").asString();
  if (file.empty()) return Value();
  if (!exists(file)) {
    fn::MSGINFO("I can't find that file!");
    return Value();
  }
  const Value text = fn::MEMOREAD(file);
  code->AddPage(file, text);
  project->fileRead(file, text.asString());
  addProgram(*project, file);
  code->SetFocus();
  return Value();
}

Value TAmbrelIDE::OpenFiles(const Value& aFiles) {
  if (auto* window = as<TWindow>(oWndMain)) window->Maximize();
  if (!aFiles.isArray()) return Value();
  const std::vector<Value> files = aFiles.asArray()->items;
  for (const Value& f : files) {
    if (!f.isString()) continue;
    const std::string kind = upperTail(f.asString(), 3);
    if (kind == "PRG" || kind == ".CH")
      fn::PRGOPEN(f);
    else if (kind == "DBF")
      fn::DBFOPEN(f, Value(), oMruDbfs);
  }
  return Value();
}

Value TAmbrelIDE::Arguments() {
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Arguments", environmentResources(),
                                    Value(), Value(), Value(), Value(), Value(), oWndMain);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  std::string start = cArguments.isString() ? cArguments.asString() : std::string();
  start.resize(std::max<size_t>(start.size(), 128), ' ');
  auto text = std::make_shared<Value>(start);
  Ref<TGet> get = make<TGet>();
  const Value field(get.get());
  invoke<&TGet::ReDefine>(*get, 110, block([text](Args& a) { return a.count() == 0 ? *text : (*text = a[1]); }), dlg);
  // Typed full, the field keeps the focus: the keys after it would press
  // the dialog's buttons.
  const ide::HeldWhenFull held(field);
  Ref<TButton> ok = make<TButton>();
  invoke<&TButton::ReDefine>(*ok, IDOK, block(holding(field, dlg), [text](Args&, const Value& field, const Value& dlg) {
                               if (auto* get = as<TGet>(field)) get->Assign();
                               std::string typed = text->asString();
                               typed.erase(typed.find_last_not_of(' ') + 1);
                               if (TAmbrelIDE* env = environment()) env->cArguments = typed;
                               if (auto* d = as<TDialog>(dlg)) d->EndWith(IDOK);
                               return Value();
                             }),
                             dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}

Value TAmbrelIDE::MainReSize(const Value& nSizeType) {
  const int64_t type = nSizeType.isNumber() ? nSizeType.asInt() : 0;
  if (type == SIZE_MINIMIZED) {
    for (const Value* w : {&oInspector, &oWndCode, &oToolBar, &oProject})
      if (auto* window = as<TWindow>(*w)) window->Hide();
  } else if (type == SIZE_MAXIMIZED || type == SIZE_RESTORED) {
    for (const Value* w : {&oInspector, &oWndCode, &oToolBar})
      if (auto* window = as<TWindow>(*w)) window->Show();
  }
  return Value();
}

Value TAmbrelIDE::Save() {
  saveProject();
  return Value();
}

bool TAmbrelIDE::saveProject() {
  auto* project = as<TWndPrj>(oProject);
  if (!project) return true;
  if (!project->SaveProject().asLogical()) return false;
  untitled_ = false;
  savedState_ = projectState(&project->savedRecords());
  // Listed by its full path, however it was named, so that a project is
  // listed once.
  if (auto* mru = as<TMru>(oMruPrjs)) mru->Save(Value(fullPath(project->cName.asString())));
  return true;
}

Value TAmbrelIDE::SaveAs() {
  auto* project = as<TWndPrj>(oProject);
  if (!project) return Value();
  std::string name = fn::CGETFILE("*.fpr", "Select a project name", Value(), Value(), true).asString();
  if (name.empty()) return Value();
  // A name typed without an extension takes the mask's, so that the
  // project is listed where projects are looked for.
  if (fn::CFILEEXT(name).asString().empty()) name += name.back() == '.' ? "fpr" : ".fpr";
  // The whole project moves: its pages and forms are written beside the
  // new project file.
  const std::string from = project->folder();
  projectNamed(name);
  project->movedFrom(from);
  untitled_ = false;
  Save();
  return Value();
}

void TAmbrelIDE::openProject(const std::string& file) {
  const std::string path = fullPath(file);
  if (!exists(path)) {
    fn::MSGALERT("File " + file + " not found!");
    return;
  }
  // A file that is no project changes nothing: the project open stays.
  if (!isProjectText(fn::MEMOREAD(path).asString())) {
    fn::MSGSTOP(file + " is not a project file: it was not opened", "Open project");
    return;
  }
  // A project that could not be saved stays open, its work with it.
  if (!saveChanges()) return;
  Close();
  oInspector = create<TInspector>();
  oWndCode = create<TWndCode>();
  oProject = create<TWndPrj>(path);
  auto* project = as<TWndPrj>(oProject);
  if (!project) return;
  project->Hide();
  untitled_ = false;

  Ref<TIni> ini = make<TIni>();
  ini->New(path);
  ini->lAutoSet = false;
  for (int key = 1;; ++key) {
    const Value form = ini->Get("FORMS", std::to_string(key), "", Value());
    if (!form.isString() || form.asString().empty()) break;
    OpenForm(Value(project->inFolder(form.asString())));
  }
  projectNamed(path);
  refreshCommands();
  savedState_ = projectState();
}

void TAmbrelIDE::closeProject() {
  auto* project = as<TWndPrj>(oProject);
  if (!project) return;
  if (projectState() != savedState_) {
    // Cancel (Escape, the box's close button) keeps the project open; so
    // does a save that did not write every file.
    const ide::Answer answer =
        ide::askYesNoCancel("Save the changes of " + project->cName.asString() + " before closing it ?", "Select an option");
    if (answer == ide::Answer::Cancel || (answer == ide::Answer::Yes && !saveProject())) return;
  }
  Close();
}

void TAmbrelIDE::projectNamed(const std::string& name) {
  auto* project = as<TWndPrj>(oProject);
  if (!project) return;
  project->cName = name;
  setCaption(oProject, "Project manager: " + name);
  setCaption(oWndMain, std::string(kCaption) + " - " + name);
}

bool TAmbrelIDE::keepLoadedForms() {
  for (LoadedForm& loaded : loadedForms_) {
    auto* form = as<TDesigner>(loaded.form);
    if (!form || !IsWindow(hwndOf(form->hWnd))) continue;
    const std::string text = form->SaveToText(Value(0)).asString();
    if (text == loaded.text) continue;
    const std::string name = form->cVarName.isString() ? form->cVarName.asString() : std::string("The form");
    const ide::Answer answer = ide::askYesNoCancel(
        name + " was read from " + loaded.file + " and is not in the project.\r\nSave its changes to " +
            loaded.file + " ?",
        "Select an option");
    if (answer == ide::Answer::Cancel) return false;
    if (answer == ide::Answer::No) continue;
    if (!fn::MEMOWRIT(loaded.file, text).asLogical()) {
      fn::MSGALERT("The form text " + loaded.file + " could not be written");
      return false;
    }
    loaded.text = text;
  }
  return true;
}

bool TAmbrelIDE::saveChanges() {
  if (!oProject.isObject()) return true;
  if (untitled_ && projectState() == savedState_) return true;
  return saveProject();
}

// What saving the project would write: the programs' names, every page's
// file name and text, and every form's object stream.
std::string TAmbrelIDE::projectState(const std::vector<std::string>* records) const {
  std::string state;
  auto* project = as<TWndPrj>(oProject);
  if (!project) return state;
  for (const std::string& name : programNames(*project)) state += name + '\n';
  if (auto* code = as<TWndCode>(oWndCode); code && code->aSources.isArray())
    for (const Value& page : code->aSources.asArray()->items)
      if (auto* edit = as<TTxtEdit>(page)) state += edit->cFileName.asString() + '\n' + edit->GetText().asString();
  if (records) {
    for (const std::string& record : *records) state += record;
  } else if (project->aForms.isArray()) {
    for (const Value& form : project->aForms.asArray()->items)
      if (auto* w = as<TWindow>(form)) state += w->Save().asString();
  }
  return state;
}

// A form the project made or opened is shown and becomes the active one,
// the inspector shows it and the Forms popup gets an item that shows it.
// A form read from a text is a form of its own beside those open (the
// text of an open form names it and gives its place): when another open
// form has the name read, it keeps the fresh name it was made with, and
// while another lies at its place it moves a step down and right.
void TAmbrelIDE::keepApart(const Value& form, const Value& freshName) {
  auto* loaded = as<TWindow>(form);
  if (!loaded) return;
  std::vector<Value> others{oActiveForm};
  if (auto* project = as<TWndPrj>(oProject); project && project->aForms.isArray())
    others.insert(others.end(), project->aForms.asArray()->items.begin(), project->aForms.asArray()->items.end());
  std::erase_if(others, [&](const Value& f) {
    const auto* w = as<TWindow>(f);
    return f.sameAs(form) || !w || !hwndOf(w->hWnd);
  });
  const auto nameTaken = [&] {
    for (const Value& f : others)
      if (upper(as<TWindow>(f)->cVarName.asString()) == upper(loaded->cVarName.asString())) return true;
    return false;
  };
  if (nameTaken()) loaded->cVarName = freshName;
  const HWND h = hwndOf(loaded->hWnd);
  RECT place{};
  GetWindowRect(h, &place);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  for (bool moved = true; moved;) {
    moved = false;
    for (const Value& f : others) {
      RECT other{};
      GetWindowRect(hwndOf(as<TWindow>(f)->hWnd), &other);
      if (other.left == place.left && other.top == place.top) {
        OffsetRect(&place, step, step);
        moved = true;
      }
    }
  }
  RECT now{};
  GetWindowRect(h, &now);
  if (now.left != place.left || now.top != place.top)
    loaded->Move(Value(static_cast<int64_t>(place.top)), Value(static_cast<int64_t>(place.left)),
                 Value(static_cast<int64_t>(place.right - place.left)),
                 Value(static_cast<int64_t>(place.bottom - place.top)), Value(true));
}

void TAmbrelIDE::formOpened(const Value& form, bool withBitmap) {
  auto* window = as<TWindow>(form);
  if (!window) return;
  window->Show();
  oActiveForm = form;
  if (auto* inspector = as<TInspector>(oInspector)) inspector->SetForm(form);
  auto* it = as<TMenuItem>(oItForms);
  auto* popup = it ? as<TMenu>(it->bAction) : nullptr;
  if (!popup) return;
  // A form opened again keeps its one item; another form of the same name
  // gets its own.
  if (popup->aMenuItems.isArray())
    for (const Value& v : popup->aMenuItems.asArray()->items)
      if (auto* old = as<TMenuItem>(v); old && old->Cargo.sameAs(form)) return;
  Ref<TMenuItem> entry = make<TMenuItem>();
  std::vector<Value> a{window->cVarName,
                       Value(),
                       Value(),
                       Value(),
                       block([form](Args&) {
                         if (auto* w = as<TWindow>(form)) {
                           w->Show();
                           w->SetFocus();
                         }
                         return Value();
                       }),
                       Value(),
                       withBitmap ? Value("form") : Value()};
  Args itemArgs(a.data(), a.size());
  entry->New(itemArgs);
  entry->Cargo = form;
  popup->Add(Value(entry.get()), false);
}

}  // namespace xb

using namespace xb;

// MAIN(cArg): the start procedure.
XB_FUNC(MAIN) {
  const Value richEdit = fn::LOADLIBRARY("riched20.dll");
  memvarPublic("oIDE");
  fn::MSGLOGO("QX");
  fn::SETRESDEBUG(true);
  fn::SETHELPFILE("docs\\Ambrel.hlp");
  const Value ide = create<TAmbrelIDE>();
  if (auto* env = as<TAmbrelIDE>(ide)) env->Activate(args[1]);
  if (richEdit.asInt() != 0) fn::FREELIBRARY(richEdit);
  return Value();
}
