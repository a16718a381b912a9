// The project window keeps three lists: the programs ({file, description}
// pairs, the main program first), the forms (the designers themselves) and
// the tables. The browse shows the list of the selected tab through
// GetItems; the lists are changed in place, so the browse's array stays
// the one it shows.
//
// Saving loses no work and overwrites nothing unasked: the project
// remembers the text of every file it read or wrote (known_). A page is
// written when its editor says it changed or its file is missing or
// differs; a form when its stream differs from what its file was read or
// last written with. A file the project never read or wrote that exists
// with other text, or one whose text on disk is no longer what the project
// read or wrote there, is overwritten only after the user agrees; the
// project file itself is asked about whenever it exists with other text.
//
// An existing project file gives its programs back: each listed program
// whose file exists becomes a page read from that file, and the main
// program is the template only for a new project or a missing file. A form
// opened later finds its program among those pages rather than adding it
// twice, takes its class name from its source's CLASS line (else from its
// file name) and moves the designers' form counter past its number.
// A new project and a new form take the first number whose files are not
// in the folder (and, for a form, not open), so nothing new shares a file
// or a page with what is already there.
//
// The environment's settings are read through TIni, which writes back a
// value read as its default (so a first start documents them); the project
// file is read without writing anything back. Both are named to the
// profile functions by full path, as a bare name is looked for in the
// Windows folder.
#include "ide/wndprj.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/designer.h"
#include "ide/envresources.h"
#include "ide/inspector.h"
#include "ide/wndcode.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_string.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/checkbox.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/folder.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/ini.h"
#include "source/classes/members.h"
#include "source/classes/objstream.h"
#include "source/classes/radio.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "source/classes/wbrowse.h"

namespace xb {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr size_t kSettingWidth = 128;

std::vector<Value>& itemsOf(const Value& array) { return array.asArray()->items; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string padded(const std::string& s, size_t width) {
  return s.size() < width ? s + std::string(width - s.size(), ' ') : s;
}

// A text setting without the blanks that pad it for editing.
std::string trimmed(const Value& v) { return v.isString() ? fn::ALLTRIM(v).asString() : std::string(); }

// The file name without its folder, and without its extension too.
std::string withoutFolder(const std::string& file) {
  const size_t slash = file.find_last_of("\\/:");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}
std::string stemOf(const std::string& file) {
  const std::string name = withoutFolder(file);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The key under which the project remembers a file: its full path in
// lower case.
std::string keyOf(const std::string& file) {
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(file, ignored);
  return lower(full.empty() ? file : full.string());
}

std::string fullPath(const std::string& file) {
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(file, ignored);
  return full.empty() ? file : full.string();
}

// The folder part of a file name as given ("" for a bare name), with its
// separator.
std::string folderPart(const std::string& file) {
  const size_t slash = file.find_last_of("\\/:");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The full folder a file lies in, in lower case, to compare folders by.
std::string folderKey(const std::string& file) {
  std::error_code ignored;
  return lower(std::filesystem::absolute(file, ignored).parent_path().string());
}

// Two texts of a source are the same when their lines are: the editor
// ends every line it answers, a file may not end its last one.
bool sameLines(std::string a, std::string b) {
  for (std::string* s : {&a, &b}) {
    s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
    while (!s->empty() && s->back() == '\n') s->pop_back();
  }
  return a == b;
}

bool exists(const std::string& file) { return !file.empty() && fn::FILE(file).asLogical(); }

// The first number n from 1 on for which `taken(n)` is false.
int64_t firstFree(const std::function<bool(int64_t)>& taken) {
  int64_t n = 1;
  while (taken(n)) ++n;
  return n;
}

// The environment's settings file in the current folder.
Value settingsIni() {
  const Value ini = create<TIni>(fullPath(".\\Ambrel.ini"));
  return ini;
}

std::string separator() { return "//" + std::string(71, '-') + "//"; }

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? kCrLf : "") + lines[i];
  return text;
}

// The main program of a new project whose first form is number n.
std::string mainProgramText(int64_t n) {
  const std::string s = separator();
  const std::string form = "oForm" + std::to_string(n), cls = "TForm" + std::to_string(n);
  return joined({"#include \"Torvane.ch\"", "", s, "", "function Main()", "", "   public oApplication, " + form, "",
                 "   oApplication = TApplication():New()", "",
                 "   oApplication:AddForm( " + form + " := " + cls + "():New() )", "", "   oApplication:Run()", "",
                 "return nil", "", s});
}

std::string formClassText(const std::string& cls) {
  const std::string s = separator();
  return joined({"#include \"Torvane.ch\"", "", s, "", "CLASS " + cls + " FROM TForm", "",
                 "   METHOD New() CONSTRUCTOR", "", "ENDCLASS", "", s, "", "METHOD New() CLASS " + cls, "",
                 "   Super:New()", "", "return Self", "", s});
}

// The class a form's source declares: the name after the first "CLASS"
// that starts a line; empty when there is none.
std::string declaredClass(const std::string& source) {
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find_first_of("\r\n", start);
    if (end == std::string::npos) end = source.size();
    const std::string line = source.substr(start, end - start);
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && upper(line.substr(first, 6)) == "CLASS ") {
      const size_t name = line.find_first_not_of(" \t", first + 6);
      if (name != std::string::npos) {
        const size_t nameEnd = line.find_first_of(" \t", name);
        return line.substr(name, nameEnd == std::string::npos ? std::string::npos : nameEnd - name);
      }
    }
    start = end + 1;
  }
  return {};
}

// "form3" as "Form3".
std::string capitalised(const std::string& name) {
  std::string s = lower(name);
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// The number a form file's name ends with ("form12.ffm" gives 12); 0 when
// it ends with none.
int64_t formNumber(const std::string& file) {
  const std::string stem = stemOf(file);
  size_t digits = stem.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
  if (digits == stem.size() || stem.size() - digits > 9) return 0;
  return std::stoll(stem.substr(digits));
}

Value pair(const std::string& file) { return Value::array({Value(file), Value("")}); }

// The file name and the description of a {file, description} pair; ""
// for what is not one.
std::string fileOf(const Value& entry) { return elementAt(entry, 0).isString() ? elementAt(entry, 0).asString() : ""; }
Value descriptionOf(const Value& entry) { return elementAt(entry, 1).isString() ? elementAt(entry, 1) : Value(""); }

// A set/get block over a DATA of the project, for the setup dialog.
Value setGet(TWndPrj* project, Value TWndPrj::*member) {
  return block(holding(Value(project)), [member](Args& a, const Value& held) {
    auto* p = as<TWndPrj>(held);
    return a.count() == 0 ? p->*member : (p->*member = a[1]);
  });
}

// The environment's command-line arguments for the program run.
Value environmentArguments() {
  auto* env = environment();
  return env ? env->cArguments : Value();
}

Value rcTypeText(const Value& n) { return Value(n.asInt() == 1 ? "external" : "linker built-in"); }

// Why a form file's bytes hold no form that reads whole; "" when they do.
std::string formFault(const std::string& data) {
  switch (objstream::recordFault(data, "TDESIGNER")) {
    case objstream::RecordFault::None: return std::string();
    case objstream::RecordFault::CutShort: return "is cut short";
    case objstream::RecordFault::TooDeep: return "nests its data too deeply";
    case objstream::RecordFault::NotARecord:
    case objstream::RecordFault::OtherClass: break;
  }
  return "is not a form file";
}

}  // namespace

XB_CLASS(TWndPrj, TWindow) {
  c.data("aPrograms", &TWndPrj::aPrograms)
      .data("aForms", &TWndPrj::aForms)
      .data("aDataBases", &TWndPrj::aDataBases)
      .data("cMainPrg", &TWndPrj::cMainPrg)
      .data("cName", &TWndPrj::cName)
      .data("oWndCode", &TWndPrj::oWndCode)
      .data("oBrw", &TWndPrj::oBrw)
      .data("oHand", &TWndPrj::oHand)
      .data("oDlgBuild", &TWndPrj::oDlgBuild)
      .data("cCompiler", &TWndPrj::cCompiler)
      .data("cLibPath", &TWndPrj::cLibPath)
      .data("cChPath", &TWndPrj::cChPath)
      .data("cObjPath", &TWndPrj::cObjPath)
      .data("lMemVar", &TWndPrj::lMemVar)
      .data("lWarnings", &TWndPrj::lWarnings)
      .data("lDebug", &TWndPrj::lDebug)
      .data("lNoLines", &TWndPrj::lNoLines)
      .data("nLinker", &TWndPrj::nLinker)
      .data("nRcType", &TWndPrj::nRcType)
      .data("nRcPlace", &TWndPrj::nRcPlace)
      .data("lOneModule", &TWndPrj::lOneModule)
      .data("cLinker", &TWndPrj::cLinker)
      .data("lMapFile", &TWndPrj::lMapFile)
      .data("cRcName", &TWndPrj::cRcName)
      .overrides<&TWndPrj::New>("New")
      .method<&TWndPrj::Build>("Build")
      .method<&TWndPrj::BuildBar>("BuildBar")
      .replaces<&TWndPrj::CloseProject>("Close")
      .method<&TWndPrj::CompilerIni>("CompilerIni")
      .method<&TWndPrj::LinkerIni>("LinkerIni")
      .method<&TWndPrj::CompilerSave>("CompilerSave")
      .method<&TWndPrj::LinkerSave>("LinkerSave")
      .method<&TWndPrj::NewForm>("NewForm")
      .method<&TWndPrj::Run>("Run")
      .method<&TWndPrj::Debug>("Debug")
      .method<&TWndPrj::Setup>("Setup")
      .method<&TWndPrj::AddItem>("AddItem")
      .method<&TWndPrj::DelItem>("DelItem")
      .method<&TWndPrj::GetItems>("GetItems")
      .method<&TWndPrj::OpenForm>("OpenForm")
      .method<&TWndPrj::SelItems>("SelItems")
      .method<&TWndPrj::ResetClick>("ResetClick")
      .method<&TWndPrj::ResetCursor>("ResetCursor")
      .replaces<&TWndPrj::SaveProject>("Save")
      .overrides<&TWndPrj::Show>("Show");
}

Value TWndPrj::New(Args& a) {
  const Value self(this);
  // A new project takes the first name whose files are not in the folder.
  if (a.isNil(1) || !a[1].isString() || a.cs(1).empty()) {
    const int64_t n = firstFree([](int64_t k) {
      const std::string stem = "project" + std::to_string(k);
      return exists(stem + ".fpr") || exists(stem + ".prg");
    });
    cName = "project" + std::to_string(n) + ".fpr";
  } else {
    cName = a[1];
  }
  cMainPrg = "form1.prg";
  aPrograms = Value::array(size_t{0});
  aForms = Value::array(size_t{0});
  aDataBases = Value::array(size_t{0});
  cCompiler = padded("c:\\harbour\\bin\\harbour", 41);
  cLibPath = padded("c:\\QXH\\lib;c:\\harbour\\lib", 54);
  cChPath = padded("c:\\harbour\\include;c:\\QXH\\include", 41);
  nLinker = 1;
  nRcType = 1;
  nRcPlace = 1;
  cLinker = "ilink32.exe";
  cRcName = "brc32.exe";

  TWindow::NewWith(WindowArgs{.top = 18,
                              .left = 48,
                              .bottom = 40,
                              .right = 116,
                              .caption = "Project manager: " + cName.asString(),
                              .icon = "Project"});

  oHand = create<TCursor>("HAND", Value());
  BuildBar();

  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  const Value font = create<TFont>("Ms Sans Serif", 0, -8);
  std::vector<Value> browseArgs(22);
  browseArgs[0] = 0;
  browseArgs[1] = 0;
  browseArgs[2] = static_cast<int64_t>(client.right);
  browseArgs[3] = static_cast<int64_t>(client.bottom);
  browseArgs[4] = block(holding(self), [](Args&, const Value& p) { return as<TWndPrj>(p)->GetItems(); });
  browseArgs[5] = Value::array({Value(""), Value("Name"), Value("Description")});
  browseArgs[6] = Value::array({Value(15), Value(80), Value(200)});
  browseArgs[7] = self;
  browseArgs[14] = font;
  browseArgs[21] = true;
  Ref<TWBrowse> browse = make<TWBrowse>();
  Args browseCall(browseArgs.data(), browseArgs.size());
  browse->New(browseCall);
  oBrw = Value(browse.get());
  oClient = oBrw;

  TAmbrelIDE* env = environment();
  oWndCode = env ? env->oWndCode : Value();
  if (!as<TWndCode>(oWndCode)) {
    oWndCode = create<TWndCode>();
    if (env) env->oWndCode = oWndCode;
  }
  readPrograms();

  browse->SetArray(aPrograms);
  const Value tabs =
      create<TTabs>(0, 0,
                    Value::array({Value("&Programs"), Value("&Forms"), Value("&DataBases"), Value("&Resources"),
                                  Value("&Files"), Value("&Libraries")}),
                    block(holding(self), [](Args& t, const Value& p) { return as<TWndPrj>(p)->SelItems(t[1]); }), self,
                    1, Value(), Value(), true, Value(), static_cast<int64_t>(client.right), 18);
  oBottom = tabs;
  ReSize(Value(0), static_cast<int64_t>(client.right), static_cast<int64_t>(client.bottom));

  bValid = block(holding(self), [](Args&, const Value& p) {
    as<TWndPrj>(p)->Hide();
    return Value(false);
  });
  CompilerIni();
  LinkerIni();
  return self;
}

// The programs of the project file when it exists: each one whose file
// exists a page read from it; the main program's page is the template for
// a new project or when its file is missing.
void TWndPrj::readPrograms() {
  auto* code = as<TWndCode>(oWndCode);
  if (!code) return;
  const std::string project = lower(cName.asString());
  std::vector<std::string> listed;
  if (exists(project)) {
    const Value ini = create<TIni>(fullPath(project));
    auto* reader = as<TIni>(ini);
    if (!reader) return;
    reader->lAutoSet = false;
    for (int i = 1;; ++i) {
      const std::string file = trimmed(reader->Get("PROGRAMS", std::to_string(i), "", Value()));
      if (file.empty()) break;
      listed.push_back(inFolder(file));
    }
  }
  if (listed.empty() || !exists(listed.front())) {
    const std::string main = listed.empty() ? inFolder(lower(stemOf(cName.asString())) + ".prg") : listed.front();
    code->AddPage(main, mainProgramText(nextFormNumber()));
    itemsOf(aPrograms).push_back(pair(main));
    if (!listed.empty()) listed.erase(listed.begin());
  }
  for (const std::string& file : listed) {
    itemsOf(aPrograms).push_back(pair(file));
    if (!exists(file)) continue;
    const Value text = fn::MEMOREAD(file);
    known_[keyOf(file)] = text.asString();
    code->AddPage(file, text);
  }
}

Value TWndPrj::BuildBar() {
  const Value self(this);
  const Value bar = create<TBar>(self, 30, 30, false, "TOP", Value(), true);
  struct Button {
    const char* bitmap;
    void (*run)(TWndPrj&);
    bool group;
    const char* toolTip;
  };
  const std::vector<Button> buttons = {
      {"additem", [](TWndPrj& p) { p.AddItem(); }, false, "Add item"},
      {"delete", [](TWndPrj& p) { p.DelItem(); }, false, "Delete item"},
      {"setup", [](TWndPrj& p) { p.Setup(); }, true, "Setup"},
      {"build", [](TWndPrj& p) { p.Build(Value()); }, false, "Build"},
      {"run", [](TWndPrj& p) { p.Run(environmentArguments(), Value()); }, false, "Run"},
      {"debug", [](TWndPrj& p) { p.Run(environmentArguments(), Value(true)); }, false, "Debug"},
  };
  for (const Button& b : buttons) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    const Value act = block(holding(self), [run = b.run](Args&, const Value& p) {
      run(*as<TWndPrj>(p));
      return Value();
    });
    invoke<&TBtnBmp::NewBar>(*button, b.bitmap, Value(), Value(), Value(), Value(), act, b.group, bar, Value(), Value(),
                             b.toolTip);
    button->oCursor = oHand;
  }
  return bar;
}

Value TWndPrj::CloseProject() {
  if (closed_) return Value();
  closed_ = true;
  const std::vector<Value> forms = aForms.isArray() ? itemsOf(aForms) : std::vector<Value>();
  for (const Value& form : forms)
    if (auto* designer = as<TDesigner>(form)) {
      designer->bValid = Value();
      designer->End();
    }
  if (aForms.isArray()) itemsOf(aForms).clear();
  TDesigner::nForms = 0;
  oWndCode = Value();
  bValid = Value();
  if (auto* dialog = as<TWindow>(oDlgBuild)) dialog->End();
  oDlgBuild = Value();
  End();
  return Value();
}

Value TWndPrj::CompilerIni() {
  const Value ini = settingsIni();
  auto* settings = as<TIni>(ini);
  cCompiler = settings->Get("Compiler", "Name", padded("c:\\harbour\\bin\\harbour.exe", kSettingWidth), Value());
  cChPath = settings->Get("Compiler", "Include", padded("c:\\harbour\\include;c:\\QXH\\include", kSettingWidth),
                          Value());
  lMemVar = settings->Get("Compiler", "MemVar", true, Value());
  lWarnings = settings->Get("Compiler", "Warnings", true, Value());
  lDebug = settings->Get("Compiler", "Debug", false, Value());
  lNoLines = settings->Get("Compiler", "NoLines", false, Value());
  lOneModule = settings->Get("Compiler", "OneModule", true, Value());
  return Value();
}

Value TWndPrj::LinkerIni() {
  const Value ini = settingsIni();
  auto* settings = as<TIni>(ini);
  cLinker = settings->Get("Linker", "Name", "ilink32.exe", Value());
  lMapFile = settings->Get("Linker", "MapFile", false, Value());
  cRcName = settings->Get("Linker", "RC", "brc32.exe", Value());
  nRcType = settings->Get("Linker", "RcType", "external", Value()).asString() == "external" ? 1 : 2;
  nRcPlace = settings->Get("Linker", "RcPlace", 1, Value());
  return Value();
}

Value TWndPrj::CompilerSave() {
  const Value ini = settingsIni();
  auto* settings = as<TIni>(ini);
  settings->Set("Compiler", "Name", trimmed(cCompiler));
  settings->Set("Compiler", "Include", trimmed(cChPath));
  settings->Set("Compiler", "MemVar", lMemVar.asLogical());
  settings->Set("Compiler", "Warnings", lWarnings.asLogical());
  settings->Set("Compiler", "Debug", lDebug.asLogical());
  settings->Set("Compiler", "NoLines", lNoLines.asLogical());
  settings->Set("Compiler", "OneModule", lOneModule.asLogical());
  return Value();
}

Value TWndPrj::LinkerSave() {
  const Value ini = settingsIni();
  auto* settings = as<TIni>(ini);
  settings->Set("Linker", "Name", trimmed(cLinker));
  settings->Set("Linker", "MapFile", lMapFile.asLogical());
  settings->Set("Linker", "RC", trimmed(cRcName));
  settings->Set("Linker", "RcType", rcTypeText(nRcType));
  settings->Set("Linker", "RcPlace", nRcPlace.asInt());
  return Value();
}

int64_t TWndPrj::nextFormNumber() const {
  const auto* code = as<TWndCode>(oWndCode);
  const auto hasPage = [code](const std::string& file) {
    if (!code || !code->aSources.isArray()) return false;
    for (const Value& page : code->aSources.asArray()->items)
      if (auto* edit = as<TTxtEdit>(page); edit && keyOf(edit->cFileName.asString()) == keyOf(file)) return true;
    return false;
  };
  return firstFree([&](int64_t k) {
    if (k <= TDesigner::nForms.asInt()) return true;
    const std::string stem = "form" + std::to_string(k);
    for (const std::string& file : {inFolder(stem + ".ffm"), inFolder(stem + ".prg")})
      if (exists(file) || hasPage(file)) return true;
    return false;
  });
}

Value TWndPrj::NewForm() {
  auto* code = as<TWndCode>(oWndCode);
  if (closed_ || !code) return Value();
  // The form takes the first number whose files are neither in the folder
  // nor open: New numbers it one above nForms.
  TDesigner::nForms = nextFormNumber() - 1;
  const Value form = create<TDesigner>();
  auto* designer = as<TDesigner>(form);
  if (!designer) return Value();
  // Its files lie beside the project file.
  designer->cFileName = inFolder(designer->cFileName.asString());
  designer->cPrgName = inFolder(designer->cPrgName.asString());
  const std::string program = designer->cPrgName.asString();
  itemsOf(aPrograms).push_back(pair(program));
  itemsOf(aForms).push_back(form);
  designer->oEdit = code->AddPage(program, formClassText(designer->cClassName.asString()));
  refreshBrowse();
  return form;
}

Value TWndPrj::Setup() {
  if (cCompiler.isNil()) CompilerIni();
  if (cLinker.isNil()) LinkerIni();
  // Every text is edited in a field of at least the width of the settings
  // file's values, so that a longer path can be typed.
  for (Value TWndPrj::*text :
       {&TWndPrj::cCompiler, &TWndPrj::cChPath, &TWndPrj::cObjPath, &TWndPrj::cLinker, &TWndPrj::cLibPath,
        &TWndPrj::cRcName})
    this->*text = padded((this->*text).isString() ? (this->*text).asString() : std::string(), kSettingWidth);
  for (Value TWndPrj::*flag : {&TWndPrj::lMemVar, &TWndPrj::lWarnings, &TWndPrj::lDebug, &TWndPrj::lNoLines,
                                &TWndPrj::lOneModule, &TWndPrj::lMapFile})
    this->*flag = (this->*flag).asLogical();

  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Setup", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  Ref<TFolder> folder = make<TFolder>();
  invoke<&TFolder::ReDefine>(
      *folder, 110, Value::array({Value("C&ompiler"), Value("&Linker"), Value("&Resources"), Value("&Make")}),
      Value::array({Value("Compiler"), Value("Linker"), Value("Resources"), Value("Make")}), dlg);
  const std::vector<Value>& pages = itemsOf(folder->aDialogs);
  const Value compiler = pages[0], linker = pages[1], resources = pages[2];

  const auto field = [&](const Value& page, int id, Value TWndPrj::*member, Value onAction) {
    Ref<TGet> get = make<TGet>();
    std::vector<Value> getArgs(21);
    getArgs[0] = id;
    getArgs[1] = setGet(this, member);
    getArgs[2] = page;
    getArgs[20] = std::move(onAction);
    Args call(getArgs.data(), getArgs.size());
    get->ReDefine(call);
    return get;
  };
  const auto check = [&](const Value& page, int id, Value TWndPrj::*member) {
    Ref<TCheckBox> box = make<TCheckBox>();
    invoke<&TCheckBox::ReDefine>(*box, id, setGet(this, member), page);
  };

  // The location buttons' actions refresh their field, kept in a slot
  // they hold.
  const Value self(this);
  const Value located = Value::array(2);
  const auto locate = [&](size_t at, Value TWndPrj::*member, std::string (*ask)()) {
    return block(holding(self, located), [at, member, ask](Args&, const Value& p, const Value& fields) {
      const std::string chosen = ask();
      if (chosen.empty()) return Value();
      as<TWndPrj>(p)->*member = padded(chosen, kSettingWidth);
      if (auto* get = as<TGet>(fields.asArray()->items[at])) get->Refresh(Value());
      return Value();
    });
  };
  located.asArray()->items[0] =
      Value(field(compiler, 105, &TWndPrj::cCompiler,
                  locate(0, &TWndPrj::cCompiler, [] { return fn::CGETFILE("*.exe", "Compiler location").asString(); }))
                .get());
  located.asArray()->items[1] =
      Value(field(compiler, 110, &TWndPrj::cChPath,
                  locate(1, &TWndPrj::cChPath, [] { return fn::CGETDIR("Header files location").asString(); }))
                .get());
  // The object folder's button has no command: it shows disabled once
  // the page has made it.
  const Value objects(field(compiler, 120, &TWndPrj::cObjPath, block([](Args&) { return Value(); })).get());
  check(compiler, 130, &TWndPrj::lMemVar);
  check(compiler, 200, &TWndPrj::lWarnings);
  check(compiler, 118, &TWndPrj::lDebug);
  check(compiler, 116, &TWndPrj::lNoLines);
  check(compiler, 119, &TWndPrj::lOneModule);

  field(linker, 130, &TWndPrj::cLinker, Value());
  field(linker, 150, &TWndPrj::cLibPath, Value());
  check(linker, 140, &TWndPrj::lMapFile);

  const auto radios = [&](const Value& page, int first, int second, Value TWndPrj::*member) {
    Ref<TRadMenu> group = make<TRadMenu>();
    invoke<&TRadMenu::Redefine>(*group, setGet(this, member), page, Value(),
                                Value::array({Value(first), Value(second)}));
  };
  radios(resources, 110, 130, &TWndPrj::nRcPlace);
  radios(resources, 150, 170, &TWndPrj::nRcType);
  field(resources, 160, &TWndPrj::cRcName, Value());

  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true, Value(), Value(),
                             block(holding(objects), [](Args&, const Value& objects) {
                               if (auto* get = as<TGet>(objects))
                                 if (auto* button = as<TWindow>(get->oBtn)) button->Disable();
                               return Value();
                             }));
  if (dialog->nResult.asInt() == IDOK) {
    CompilerSave();
    LinkerSave();
  }
  return Value();
}

Value TWndPrj::AddItem() {
  if (closed_) return Value();
  struct Choice {
    const char* mask;
    const char* title;
  };
  static const Choice kChoices[] = {
      {"*.prg", "Select a Program"}, {"*.ffm", "Select a Form"}, {"*.dbf", "Select a DataBase"}};
  const int64_t tab = selectedTab();
  if (tab < 1 || tab > 3) return Value();
  const Choice& choice = kChoices[tab - 1];
  const std::string file = fn::CGETFILE(choice.mask, choice.title).asString();
  if (file.empty()) return Value();
  if (!exists(file)) {
    fn::MSGSTOP("I can't find that file!");
    return Value();
  }
  if (tab == 2) {
    // The environment's Open Form command also makes the form the active
    // one and lists it in its Forms menu.
    if (TAmbrelIDE* env = environment(); env && env->oProject.sameAs(Value(this)))
      env->OpenForm(file);
    else
      OpenForm(file);
  } else {
    itemsOf(tab == 1 ? aPrograms : aDataBases).push_back(pair(file));
  }
  refreshBrowse();
  return Value();
}

Value TWndPrj::DelItem() {
  if (closed_) return Value();
  const int64_t tab = selectedTab();
  if (tab < 1 || tab > 3) return Value();
  std::vector<Value>& list = itemsOf(listOf(tab));
  if (list.empty()) return Value();
  list.pop_back();
  refreshBrowse();
  return Value();
}

Value TWndPrj::GetItems() {
  const int64_t tab = selectedTab();
  if (tab < 1 || tab > 3) return Value();
  const Value list = listOf(tab);
  const std::vector<Value>& items = itemsOf(list);
  const auto* browse = as<TWBrowse>(oBrw);
  const int64_t at = browse ? browse->nAt.asInt() : 1;
  if (items.empty() || at < 1 || at > static_cast<int64_t>(items.size())) return Value::array({Value("")});
  const Value& item = items[static_cast<size_t>(at - 1)];
  if (tab == 2) {
    const auto* designer = as<TDesigner>(item);
    if (!designer) return Value::array({Value("")});
    return Value::array(
        {Value(0), Value(lower(withoutFolder(designer->cFileName.asString()))), designer->cDescription});
  }
  return Value::array({Value(0), Value(lower(withoutFolder(fileOf(item)))), descriptionOf(item)});
}

Value TWndPrj::OpenForm(const Value& cFile) {
  if (closed_) return Value();
  const std::string file = cFile.isString() ? cFile.asString() : std::string();
  if (!exists(file)) {
    fn::MSGALERT("Form " + file + " not found!");
    return Value();
  }
  // The form's source lies beside it (named bare in the current folder).
  std::error_code ignored;
  const bool here = folderKey(file) == lower(std::filesystem::current_path(ignored).string());
  const std::string program = (here ? std::string() : folderPart(file)) + upper(stemOf(file)) + ".prg";
  if (!exists(program)) {
    fn::MSGALERT("Source code " + program + " of Form " + file + " not found!");
    return Value();
  }
  // A form of the project opened again is shown, not loaded twice.
  for (const Value& form : itemsOf(aForms))
    if (auto* open = as<TDesigner>(form); open && keyOf(open->cFileName.asString()) == keyOf(file)) {
      open->Show();
      return form;
    }

  const std::string record = fn::MEMOREAD(file).asString();
  // A file that holds no whole form opens nothing, so nothing of it is
  // ever saved over it.
  if (const std::string fault = formFault(record); !fault.empty()) {
    fn::MSGSTOP(file + " " + fault + ": the form was not opened", "Open Form");
    return Value();
  }
  const Value form = create<TDesigner>(file);
  auto* designer = as<TDesigner>(form);
  if (!designer) return Value();
  designer->Load(Value(std::string(objstream::recordBody(record))));
  known_[keyOf(file)] = record;
  itemsOf(aForms).push_back(form);
  designer->designControls();
  designer->Show();
  designer->cFileName = file;
  designer->cPrgName = program;

  if (!as<TWndCode>(oWndCode)) {
    oWndCode = create<TWndCode>(form);
    if (TAmbrelIDE* env = environment(); env && env->oProject.sameAs(Value(this))) env->oWndCode = oWndCode;
  }
  auto* code = as<TWndCode>(oWndCode);
  Value page;
  for (const Value& source : itemsOf(code->aSources))
    if (auto* edit = as<TTxtEdit>(source); edit && keyOf(edit->cFileName.asString()) == keyOf(program)) page = source;
  std::string text;
  if (auto* edit = as<TTxtEdit>(page)) {
    text = edit->GetText().asString();
  } else {
    text = fn::MEMOREAD(program).asString();
    known_[keyOf(program)] = text;
    page = code->AddPage(program, text);
    itemsOf(aPrograms).push_back(pair(program));
  }
  designer->oEdit = page;

  // The names follow the file and its source, not the order of opening.
  const std::string stem = stemOf(file);
  const std::string cls = declaredClass(text);
  designer->cClassName = cls.empty() ? "T" + capitalised(stem) : cls;
  designer->cVarName = "o" + capitalised(stem);
  const int64_t number = formNumber(file);
  if (number > TDesigner::nForms.asInt()) TDesigner::nForms = number;
  // The inspector listed the form while it loaded, under the names the
  // stream and the numbering gave it.
  if (auto* inspector = as<TInspector>(TDesigner::oInspector)) inspector->relist(form);
  refreshBrowse();
  return form;
}

Value TWndPrj::SelItems(const Value& nTab) {
  auto* browse = as<TWBrowse>(oBrw);
  if (!browse) return Value();
  const int64_t tab = nTab.asInt();
  // The tabs without a list show an empty browse.
  browse->SetArray(tab >= 1 && tab <= 3 ? listOf(tab) : Value::array(size_t{0}));
  browse->nRowPos = 1;
  browse->lHitTop = browse->lHitBottom = false;
  browse->Refresh(Value());
  return Value();
}

Value TWndPrj::ResetClick() {
  for (const Value& form : itemsOf(aForms))
    if (auto* designer = as<TDesigner>(form)) designer->bLClicked = Value();
  return Value();
}

Value TWndPrj::ResetCursor() {
  for (const Value& form : itemsOf(aForms))
    if (auto* designer = as<TDesigner>(form)) designer->SetCursorTo(Value());
  return Value();
}

Value TWndPrj::SaveProject() {
  if (closed_) return Value(false);
  // Every file is tried; the project counts as saved only when none was
  // left unwritten.
  const bool pages = savePages();
  const bool forms = saveForms();

  std::string text = "[PROGRAMS]" + std::string(kCrLf);
  int i = 0;
  for (const Value& program : itemsOf(aPrograms))
    text += std::to_string(++i) + "=" + listedName(fileOf(program)) + kCrLf;
  text += std::string(kCrLf) + "[FORMS]" + kCrLf;
  i = 0;
  for (const Value& form : itemsOf(aForms))
    if (auto* designer = as<TDesigner>(form)) text += std::to_string(++i) + "=" + listedName(designer->cFileName.asString()) + kCrLf;
  text += kCrLf;

  const std::string file = lower(cName.asString());
  // A project file that already says this is not written again: each
  // write waits for the disk.
  const bool written = exists(file) && fn::MEMOREAD(file).asString() == text;
  if (!written && exists(file) &&
      !fn::MSGYESNO(cName.asString() + " already exists on disk" + kCrLf + "Do you want to overwrite it ?").asLogical())
    return Value(false);
  if (!written && !fn::MEMOWRIT(file, text).asLogical()) {
    fn::MSGALERT("The project file " + file + " could not be written");
    return Value(false);
  }
  known_[keyOf(file)] = text;
  return Value(pages && forms);
}

void TWndPrj::fileRead(const std::string& file, const std::string& text) { known_[keyOf(file)] = text; }

std::string TWndPrj::folder() const {
  std::error_code ignored;
  return std::filesystem::absolute(cName.isString() ? cName.asString() : std::string(), ignored)
      .parent_path()
      .string();
}

std::string TWndPrj::inFolder(const std::string& file) const {
  // A project of the current folder keeps the names as they are.
  std::error_code ignored;
  if (!folderPart(file).empty() || lower(folder()) == lower(std::filesystem::current_path(ignored).string()))
    return file;
  return (std::filesystem::path(folder()) / file).string();
}

std::string TWndPrj::listedName(const std::string& file) const {
  if (folderPart(file).empty() || folderKey(file) != lower(folder())) return file;
  return withoutFolder(file);
}

void TWndPrj::movedFrom(const std::string& from) {
  const std::string old = lower(from);
  if (old == lower(folder())) return;
  // A file of the old folder is the file of that name in the new one.
  const auto moved = [&](const Value& name) {
    const std::string file = name.isString() ? name.asString() : std::string();
    return file.empty() || folderKey(file) != old ? name : Value(inFolder(withoutFolder(file)));
  };
  for (Value& entry : itemsOf(aPrograms))
    if (entry.isArray() && !entry.asArray()->items.empty()) entry.asArray()->items[0] = moved(entry.asArray()->items[0]);
  for (const Value& form : itemsOf(aForms))
    if (auto* designer = as<TDesigner>(form)) {
      designer->cFileName = moved(designer->cFileName);
      designer->cPrgName = moved(designer->cPrgName);
    }
  if (auto* code = as<TWndCode>(oWndCode); code && code->aSources.isArray())
    for (const Value& page : itemsOf(code->aSources))
      if (auto* edit = as<TTxtEdit>(page)) edit->cFileName = moved(edit->cFileName);
  refreshBrowse();
}

Value TWndPrj::Show() {
  if (aForms.isArray())
    for (const Value& form : itemsOf(aForms))
      if (auto* designer = as<TDesigner>(form)) designer->Show();
  return TWindow::Show();
}

int64_t TWndPrj::selectedTab() const {
  const auto* tabs = as<TTabs>(oBottom);
  return tabs ? tabs->nOption.asInt() : 1;
}

Value TWndPrj::listOf(int64_t tab) const {
  return tab == 1 ? aPrograms : tab == 2 ? aForms : aDataBases;
}

void TWndPrj::refreshBrowse() {
  if (auto* browse = as<TWBrowse>(oBrw)) browse->Refresh(Value());
}

// Whether a file may be replaced by the text: at once when it is missing,
// holds the text already, or still holds what the project read or wrote
// there; else (a file the project does not know, or one changed on disk
// since) only when the user agrees.
bool TWndPrj::mayReplace(const std::string& file, const std::string& text, bool source) {
  if (!exists(file)) return true;
  const std::string disk = fn::MEMOREAD(file).asString();
  const auto same = [source](const std::string& a, const std::string& b) { return source ? sameLines(a, b) : a == b; };
  if (same(disk, text)) return true;
  const auto known = known_.find(keyOf(file));
  if (known != known_.end() && same(disk, known->second)) return true;
  const std::string why = known == known_.end() ? " already exists on disk" : " has changed on disk since it was read";
  return fn::MSGYESNO(file + why + kCrLf + "Do you want to overwrite it ?").asLogical();
}

bool TWndPrj::savePages() {
  auto* code = as<TWndCode>(oWndCode);
  if (!code || !code->aSources.isArray()) return true;
  bool all = true;
  const std::vector<Value> pages = itemsOf(code->aSources);
  for (const Value& page : pages) {
    auto* edit = as<TTxtEdit>(page);
    if (!edit) continue;
    const std::string file = edit->cFileName.asString();
    const std::string text = edit->GetText().asString();
    const bool changed = edit->lChanged.asLogical() || !exists(file) ||
                         (!known_.count(keyOf(file)) && !sameLines(fn::MEMOREAD(file).asString(), text));
    if (!changed) continue;
    if (!mayReplace(file, text, true)) {
      all = false;
      continue;
    }
    edit->SaveToFile(file);
    if (edit->lChanged.asLogical())
      all = false;
    else
      known_[keyOf(file)] = text;
  }
  return all;
}

bool TWndPrj::saveForms() {
  bool all = true;
  savedRecords_.clear();
  for (const Value& form : itemsOf(aForms)) {
    auto* designer = as<TDesigner>(form);
    if (!designer) continue;
    const std::string file = lower(designer->cFileName.asString());
    const std::string record = designer->Save().asString();
    savedRecords_.push_back(record);
    const auto known = known_.find(keyOf(file));
    if (known != known_.end() && known->second == record && exists(file)) continue;
    if (!mayReplace(file, record, false)) {
      all = false;
      continue;
    }
    if (fn::MEMOWRIT(file, record).asLogical()) {
      known_[keyOf(file)] = record;
    } else {
      fn::MSGALERT("The form file " + file + " could not be written");
      all = false;
    }
  }
  return all;
}

}  // namespace xb
