// The code window's pages, bar and code insertion.
//
// Blocks that the window gives its pages, tabs, bar and popup reach the
// window and the pages through their window handles (windowObject), so
// that none of them keeps the window alive and a block run after the
// window has gone does nothing.
#include "ide/wndcode.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/asksave.h"
#include "ide/designer.h"
#include "ide/idelayout.h"
#include "ide/wndprj.h"
#include "native/msgbox.h"
#include "source/classes/promptdialog.h"
#include "runtime/block.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/say.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"

namespace xb {

XB_CLASS(TWndCode, TWindow) {
  c.accessAssign<&TWndCode::oActiveEditAccess>("oActiveEdit")
      .data("oRow", &TWndCode::oRow)
      .data("oCol", &TWndCode::oCol)
      .data("oTabs", &TWndCode::oTabs)
      .data("aSources", &TWndCode::aSources)
      .overrides<&TWndCode::New>("New")
      .method<&TWndCode::AddData>("AddData")
      .method<&TWndCode::AddPage>("AddPage")
      .method<&TWndCode::BuildBar>("BuildBar")
      .replaces<static_cast<Value (TWndCode::*)()>(&TWndCode::Close)>("Close")
      .method<&TWndCode::CloseActivePage>("CloseActivePage")
      .method<&TWndCode::EditMethod>("EditMethod")
      .method<&TWndCode::RenameData>("RenameData")
      .overrides<&TWndCode::Destroy>("Destroy")
      .overrides<&TWndCode::GotFocus>("GotFocus")
      .method<&TWndCode::SaveAll>("SaveAll")
      .method<&TWndCode::SetOption>("SetOption");
}

namespace {

const std::string kCaption = "Source editor: ";
const std::string kDataIndent = "   DATA   ";

TWndCode* codeWindow(HWND h) { return as<TWndCode>(windowObject(h)); }

std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(tolower(ch)); });
  return s;
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The tab prompt of a page: its file name without folder, in lower case.
std::string promptOf(const Value& file) {
  const std::string name = file.asString();
  const size_t slash = name.find_last_of("\\/:");
  return lowered(slash == std::string::npos ? name : name.substr(slash + 1));
}

std::vector<std::string> linesOf(TTxtEdit& page) {
  std::vector<std::string> lines;
  const Value all = invoke<&TTxtEdit::aLinesAccess>(page);
  if (const ArrayData* a = all.asArray())
    for (const Value& line : a->items) lines.push_back(line.asString());
  return lines;
}

// Whether a trimmed line begins with a keyword (and a blank or its end),
// in any case.
bool beginsWith(const std::string& line, const std::string& keyword) {
  const std::string t = upper(trimmed(line));
  return t.compare(0, keyword.size(), keyword) == 0 && (t.size() == keyword.size() || t[keyword.size()] == ' ');
}

// The number of the first line at or after `from` for which `test` holds,
// else 0.
template <class Test>
size_t findLine(const std::vector<std::string>& lines, size_t from, Test test) {
  for (size_t n = std::max<size_t>(from, 1); n <= lines.size(); ++n)
    if (test(lines[n - 1])) return n;
  return 0;
}

// Whether a line names the method: "METHOD <name>" followed by its
// parameters, a blank or the line's end (so Button1Click is not found in
// Button1ClickTwice).
bool namesMethod(const std::string& line, const std::string& method) {
  const std::string key = "METHOD " + method;
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
    const size_t end = at + key.size();
    if (end == line.size() || line[end] == '(' || line[end] == ' ') return true;
  }
  return false;
}

// "( a, b )" for an event {name, a, b}, "()" for an event without
// parameters.
std::string parameterText(const Value& aEvent) {
  const ArrayData* e = aEvent.asArray();
  if (!e || e->items.size() < 2) return "()";
  std::string text = "( ";
  for (size_t i = 1; i < e->items.size(); ++i) text += (i > 1 ? ", " : "") + e->items[i].asString();
  return text + " )";
}

// The page's first class: its CLASS line and its end, the ENDCLASS line
// or, without one, the line after the page's last (the class runs to the
// end of the page); both 0 without a CLASS line.
struct ClassLines {
  size_t classLine = 0, endLine = 0;
};

ClassLines classLinesOf(const std::vector<std::string>& lines) {
  ClassLines found;
  found.classLine = findLine(lines, 1, [](const std::string& l) { return beginsWith(l, "CLASS"); });
  if (!found.classLine) return found;
  found.endLine = findLine(lines, found.classLine + 1, [](const std::string& l) { return beginsWith(l, "ENDCLASS"); });
  if (!found.endLine) found.endLine = lines.size() + 1;
  return found;
}

// The DATA line that declares the variable in the page's first class (0
// when none), the class's end (classLinesOf) and the number of its other
// DATA lines.
struct DataLine {
  size_t at = 0, endLine = 0, others = 0;
};

DataLine dataLineOf(const std::vector<std::string>& lines, const Value& cVarName) {
  DataLine found;
  const auto [classLine, endLine] = classLinesOf(lines);
  found.endLine = endLine;
  const std::string declared = upper("DATA " + trimmed(cVarName.asString()));
  for (size_t n = classLine + 1; n < found.endLine; ++n) {
    if (!beginsWith(lines[n - 1], "DATA")) continue;
    std::string words = upper(trimmed(lines[n - 1]));
    words.erase(std::unique(words.begin(), words.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                words.end());
    if (!found.at && words == declared)
      found.at = n;
    else
      ++found.others;
  }
  return found;
}

// The caret at the end of line n (its indentation on a body line), the
// page scrolled so that line `first` (the method's first) is on its
// first row when the lines from it to n fit, and the page, shown, with the
// focus.
void caretTo(TTxtEdit& page, size_t n, size_t first) {
  const int64_t rows = std::max<int64_t>(page.nVisLines.asInt(), 1);
  page.nLineRow = std::clamp<int64_t>(static_cast<int64_t>(n) - static_cast<int64_t>(std::min(first, n)), 0, rows - 1);
  page.GoLine(Value(static_cast<int64_t>(n)));
  page.GoEndLine();
  if (auto* code = as<TWindow>(page.oWnd)) code->Show();
  page.SetFocus();
}

// Asks for a text under the title with the label, showing the text given
// (the first key typed replaces it, @K); false when the prompt is
// cancelled. The text keeps its leading blanks and loses its trailing ones.
bool askText(std::string& text, const Value& owner, const std::string& title, const std::string& label) {
  auto typed = std::make_shared<Value>(text + std::string(text.size() < 60 ? 60 - text.size() : 0, ' '));
  auto confirmed = std::make_shared<bool>(false);
  const Value textBlock = block([typed](Args& a) -> Value {
    if (a.count() > 0) *typed = a[1];
    return *typed;
  });
  runPrompt(title, label, 30, textBlock, Value("@K"), owner, [confirmed] { *confirmed = true; });
  if (!*confirmed) return false;
  text = typed->asString();
  text.erase(text.find_last_not_of(' ') + 1);
  return true;
}

// Asks for a text to find (the last one searched shown); false when the
// prompt is cancelled or left empty.
bool askFindText(std::string& text, const Value& owner, const std::string& title) {
  std::string asked = text;
  if (!askText(asked, owner, title, "Text:")) return false;
  text = trimmed(asked);
  return !text.empty();
}

// The window's last searched text, kept per window handle.
std::string& searchedText(HWND wnd) {
  static std::vector<std::pair<HWND, std::string>> texts;
  for (auto& t : texts)
    if (t.first == wnd) return t.second;
  return texts.emplace_back(wnd, std::string()).second;
}

// Finds the text from the line after the caret's (before it, going
// backwards) round the page's end back to the caret line, and shows the
// line found with the caret before the text (TTxtEdit::showFound); says so
// when the page holds it nowhere.
void findFrom(TTxtEdit& page, const std::string& text, bool forward) {
  if (text.empty()) return;
  const std::vector<std::string> lines = linesOf(page);
  const size_t count = lines.size();
  const auto caret = static_cast<size_t>(std::max<int64_t>(1, invoke<&TTxtEdit::nLineAccess>(page).asInt()));
  size_t found = 0, column = 0;
  for (size_t step = 1; step <= count && found == 0; ++step) {
    const size_t n = forward ? (caret - 1 + step) % count + 1 : (caret - 1 + count - step % count) % count + 1;
    if (const size_t at = lines[n - 1].find(text); at != std::string::npos) found = n, column = at;
  }
  if (found == 0) {
    fn::MSGINFO("Can't find: " + text, "Find");
    return;
  }
  page.showFound(found, column);
  page.SetFocus();
}

// One button of the bar: its bitmap (or caption), message, group, tooltip,
// when it is enabled and what it does: to the window, or to the active
// page when there is one.
enum class Enabled { Always, WithPages, Never };

struct BarButton {
  const char* bitmap;
  const char* caption;
  const char* message;
  bool group;
  const char* toolTip;
  Enabled enabled;
  void (*onWindow)(TWndCode&);
  void (*onPage)(TWndCode&, TTxtEdit&);
};

void focusAfter(TTxtEdit& p, Value (TTxtEdit::*move)()) {
  (p.*move)();
  p.SetFocus();
}

const BarButton kButtons[] = {
    {"close", nullptr, "Close this file", false, "Close this file", Enabled::WithPages,
     [](TWndCode& w) { w.CloseActivePage(); }, nullptr},
    {"form", nullptr, "Show this form", true, "Show form", Enabled::Always,
     [](TWndCode&) {
       if (TAmbrelIDE* env = environment())
         if (auto* form = as<TWindow>(env->oActiveForm)) {
           form->Show();
           form->SetFocus();
         }
     },
     nullptr},
    {"gotop", nullptr, "Go to top of file", true, "Go Top", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { focusAfter(p, &TTxtEdit::GoTop); }},
    {"gobottom", nullptr, "Go to bottom of file", false, "Go Bottom", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { focusAfter(p, &TTxtEdit::GoBottom); }},
    {"goto", nullptr, "Go to line", false, "Go Line", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { p.DlgGoLine(); }},
    {"find", nullptr, "Search text", true, "Find", Enabled::Always, nullptr, [](TWndCode& w, TTxtEdit&) { w.find(); }},
    {"findprev", nullptr, "Find previous ocurrence", false, "Find prev", Enabled::Always, nullptr,
     [](TWndCode& w, TTxtEdit& p) { findFrom(p, searchedText(hwndOf(w.hWnd)), false); }},
    {"findnext", nullptr, "Find next ocurrence", false, "Find next", Enabled::Always, nullptr,
     [](TWndCode& w, TTxtEdit&) { w.findNext(); }},
    {"cut", nullptr, "Cut selected text", true, "Cut", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { p.Cut(); }},
    {"copy", nullptr, "Copy selected text", false, "copy", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { p.Copy(); }},
    {"paste", nullptr, "Paste text", false, "Paste", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { p.Paste(); }},
    {"delete", nullptr, "Delete selected text", false, "Delete", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { p.Delete(); }},
    {"print", nullptr, "Print text", true, "Print", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { invoke<&TWindow::Print>(p); }},
    {nullptr, "1", "Current row of file", true, "Row", Enabled::Always, nullptr,
     [](TWndCode&, TTxtEdit& p) { p.DlgGoLine(); }},
    {nullptr, "1", "Current col of file", true, "Col", Enabled::Always, nullptr, nullptr},
    {nullptr, nullptr, "", true, nullptr, Enabled::Never, nullptr, nullptr},
};

// The open form whose source the page is: a form of the project, or the
// active form outside it.
const TDesigner* formOf(const Value& page) {
  TAmbrelIDE* env = environment();
  if (!env) return nullptr;
  std::vector<Value> forms{env->oActiveForm};
  if (auto* project = as<TWndPrj>(env->oProject); project && project->aForms.isArray())
    forms.insert(forms.end(), project->aForms.asArray()->items.begin(), project->aForms.asArray()->items.end());
  for (const Value& form : forms)
    if (auto* d = as<TDesigner>(form); d && d->oEdit.sameAs(page) && hwndOf(d->hWnd)) return d;
  return nullptr;
}

}  // namespace

Value TWndCode::oActiveEditAccess(Args& a) {
  if (a.count() > 0) setActiveEdit(a[1]);
  return activeEdit_;
}

TTxtEdit* TWndCode::activeEdit() const { return as<TTxtEdit>(activeEdit_); }

void TWndCode::find() {
  TTxtEdit* page = activeEdit();
  if (!page) return;
  const Value held(page);  // the page lives through the prompt
  std::string& text = searchedText(hwndOf(hWnd));
  if (askFindText(text, Value(this), "Find")) findFrom(*page, text, true);
}

void TWndCode::findNext() {
  if (TTxtEdit* page = activeEdit()) findFrom(*page, searchedText(hwndOf(hWnd)), true);
}

void TWndCode::replace() {
  TTxtEdit* page = activeEdit();
  if (!page) return;
  const Value held(page);  // the page lives through the prompts
  std::string& text = searchedText(hwndOf(hWnd));
  if (!askFindText(text, Value(this), "Replace")) return;
  std::string with;
  if (!askText(with, Value(this), "Replace", "With:")) return;
  const size_t replaced = page->replaceAll(text, with);
  if (replaced == 0)
    fn::MSGINFO("Can't find: " + text, "Replace");
  else
    fn::MSGINFO(std::to_string(replaced) + (replaced == 1 ? " occurrence" : " occurrences") + " of " + text +
                    " replaced",
                "Replace");
  page->SetFocus();
}

void TWndCode::setActiveEdit(const Value& page) {
  const std::vector<Value>& pages = itemsOf(aSources);
  const auto at = std::find_if(pages.begin(), pages.end(), [&](const Value& p) { return p.sameAs(page); });
  if (at == pages.end()) return;
  activeEdit_ = page;
  const auto tab = static_cast<int64_t>(at - pages.begin()) + 1;
  if (auto* tabs = as<TTabs>(oTabs); tabs && tabs->nOption.asInt() != tab) tabs->SetOption(Value(tab));
}

Value TWndCode::New(Args& a) {
  const Value self(this);
  std::string caption;
  if (const auto* form = as<TDesigner>(a[1])) caption = kCaption + form->cPrgName.asString();
  TWindow::NewWith(WindowArgs{.top = 7, .left = 28, .bottom = 46, .right = 128, .caption = caption, .icon = "Torvane"});
  const HWND wnd = hwndOf(hWnd);
  // The pages' face: Courier New where the system has it, else the fixed
  // pitch face it offers for the modern family (never a proportional one).
  oFont = create<TFont>("Courier New", 0, -14, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                        Value(), Value(), Value(), Value(), Value(), int64_t{FIXED_PITCH | FF_MODERN});
  RECT r{};
  GetWindowRect(wnd, &r);
  SetSize(Value(static_cast<int64_t>(r.right - r.left)), Value(toolWindowHeight()), Value(true));

  aSources = Value::array(size_t{0});
  bLostFocus = block([wnd](Args&) {
    if (TAmbrelIDE* env = environment(); env && codeWindow(wnd)) env->oWndActive = Value(codeWindow(wnd));
    return Value();
  });

  Ref<TMenu> popup = make<TMenu>();
  popup->New(true, Value(), true);
  popup->Add(create<TMenuItem>("&Close this file", Value(), false, true, block([wnd](Args&) {
                                 if (TWndCode* w = codeWindow(wnd)) w->CloseActivePage();
                                 return Value();
                               }),
                               Value(), "close"),
             Value());
  popup->Add(create<TMenuItem>(), Value());
  popup->Add(create<TMenuItem>("Select &All", Value(), false, true, block([wnd](Args&) {
                                 if (TWndCode* w = codeWindow(wnd))
                                   if (TTxtEdit* page = w->activeEdit()) page->SelectAll();
                                 return Value();
                               })),
             Value());
  oPopup = Value(popup.get());

  BuildBar();
  RECT client{};
  GetClientRect(wnd, &client);
  oTabs = create<TTabs>(client.bottom - 20, 0, Value::array(size_t{0}), block([wnd](Args& t) {
                          TWndCode* w = codeWindow(wnd);
                          if (!w) return Value();
                          w->SetOption(t[1], t[2]);
                          if (TTxtEdit* page = w->activeEdit()) w->SetText(kCaption + page->cFileName.asString());
                          return Value();
                        }),
                        self, Value(), Value(), Value(), true, Value(), static_cast<int64_t>(client.right), 20);
  // A fresh strip looks along a bottom edge already: it is docked there.
  oBottom = oTabs;

  bValid = block([wnd](Args&) {
    ShowWindow(wnd, SW_HIDE);
    return Value(false);
  });
  ShowWindow(wnd, SW_SHOWNORMAL);
  UpdateWindow(wnd);
  lVisible = true;
  ReSize(Value(), Value(), Value());
  return self;
}

Value TWndCode::BuildBar() {
  const HWND wnd = hwndOf(hWnd);
  const Value bar = create<TBar>(Value(this), 30, 30, false, "TOP", Value(), true);
  std::vector<Value> buttons;
  for (const BarButton& b : kButtons) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    Value run;
    if (b.onWindow || b.onPage)
      run = block([wnd, &b](Args&) {
        if (TWndCode* w = codeWindow(wnd)) {
          if (b.onWindow) b.onWindow(*w);
          if (TTxtEdit* page = b.onPage ? w->activeEdit() : nullptr) b.onPage(*w, *page);
        }
        return Value();
      });
    Value when;
    if (b.enabled == Enabled::WithPages)
      when = block([wnd](Args&) {
        TWndCode* w = codeWindow(wnd);
        return Value(w && !itemsOf(w->aSources).empty());
      });
    else if (b.enabled == Enabled::Never)
      when = block([](Args&) { return Value(false); });
    invoke<&TBtnBmp::NewBar>(*button, b.bitmap ? Value(b.bitmap) : Value(), Value(), Value(), Value(), b.message, run,
                             b.group, bar, Value(), when, b.toolTip ? Value(b.toolTip) : Value(), Value(), Value(),
                             Value(), Value(), b.caption ? Value(b.caption) : Value());
    buttons.push_back(Value(button.get()));
  }
  oRow = buttons[buttons.size() - 3];
  oCol = buttons[buttons.size() - 2];
  if (auto* bar2 = as<TWindow>(bar)) bar2->AEvalWhen();
  return bar;
}

Value TWndCode::AddPage(const Value& cFile, const Value& cText) {
  const HWND wnd = hwndOf(hWnd);
  const Value page = create<TTxtEdit>(0, 0, 800, 400, Value(this));
  auto* edit = as<TTxtEdit>(page);
  if (!edit) return Value();
  const HWND pageWnd = hwndOf(edit->hWnd);
  edit->SetFont(oFont);
  edit->SetText(cText);
  edit->cFileName = cFile;
  // The page's window text is its file's name: what its printed job is
  // named by.
  SetWindowTextA(pageWnd, cFile.asString().c_str());
  itemsOf(aSources).push_back(page);
  activeEdit_ = page;

  edit->bChange = block([wnd, pageWnd](Args&) {
    TWndCode* w = codeWindow(wnd);
    auto* p = as<TTxtEdit>(windowObject(pageWnd));
    if (!w || !p) return Value();
    const auto show = [](const Value& counter, int64_t n) {
      if (auto* b = as<TBtnBmp>(counter)) {
        b->cCaption = std::to_string(n);
        b->Refresh(Value());
      }
    };
    show(w->oRow, invoke<&TTxtEdit::nLineAccess>(*p).asInt());
    show(w->oCol, p->GetCol().asInt() + 1);
    return Value();
  });
  edit->bRClicked = block([wnd, pageWnd](Args& m) {
    TWndCode* w = codeWindow(wnd);
    // Kept for the next right click: the window ends it when it goes.
    if (auto* menu = w ? as<TMenu>(w->oPopup) : nullptr)
      menu->Activate(m[1], m[2], windowObject(pageWnd), Value(false));
    return Value();
  });
  oClient = page;
  ReSize(Value(), Value(), Value());

  if (auto* tabs = as<TTabs>(oTabs)) {
    Value prompts = tabs->aPrompts;
    std::vector<Value> items = prompts.isArray() ? prompts.asArray()->items : std::vector<Value>();
    items.push_back(Value(promptOf(cFile)));
    const Value old = tabs->nOption;
    tabs->SetTabs(Value::array(items), items.size() > 1 ? old : Value(1));
    tabs->SetOption(Value(static_cast<int64_t>(items.size())));
  }
  edit->Change();
  SetText(kCaption + cFile.asString());
  if (auto* bar = as<TWindow>(oBar)) bar->AEvalWhen();
  return page;
}

Value TWndCode::SetOption(const Value& nNew, const Value& nOld) {
  std::vector<Value>& pages = itemsOf(aSources);
  const int64_t count = static_cast<int64_t>(pages.size()), next = nNew.asInt(), old = nOld.asInt();
  if (count <= 1 || next == old || next < 1 || next > count) return Value();
  if (old >= 1 && old <= count)
    if (auto* p = as<TWindow>(pages[old - 1])) p->Hide();
  const Value page = pages[next - 1];
  oClient = page;
  activeEdit_ = page;
  if (auto* p = as<TTxtEdit>(page)) {
    p->Show();
    p->Change();
  }
  ReSize(Value(), Value(), Value());
  return Value();
}

namespace {

// The DATA lines of a form's controls follow the form, not the page's
// history: made without undo records, so that no Undo takes away the line
// of a control that is still on the form (the page's older records no
// longer fit its lines and go with them).
template <class Edit>
void declaring(TTxtEdit& page, Edit&& edit) {
  const Value recording = invoke<&TTxtEdit::lUndoAccess>(page);
  invoke<&TTxtEdit::lUndoAccess>(page, Value(false));
  edit();
  invoke<&TTxtEdit::lUndoAccess>(page, recording);
}

}  // namespace

Value TWndCode::AddData(const Value& cVarName) {
  TTxtEdit* page = activeEdit();
  if (!page) return Value();
  const std::vector<std::string> lines = linesOf(*page);
  const auto [classLine, endLine] = classLinesOf(lines);
  if (!classLine) return Value();
  size_t lastData = 0;
  for (size_t n = classLine + 1; n < endLine; ++n)
    if (beginsWith(lines[n - 1], "DATA")) lastData = n;
  const Value line(kDataIndent + cVarName.asString());
  declaring(*page, [&] {
    if (lastData) {
      page->InsLine(Value(static_cast<int64_t>(lastData + 1)), line);
    } else {
      const auto at = static_cast<int64_t>(std::min(classLine + 2, endLine));
      page->GoLine(Value(at));
      page->InsLine(Value(at), line);
      page->InsLine(Value(at + 1), Value(""));
    }
  });
  page->GoTop();
  return Value();
}

Value TWndCode::RemoveData(const Value& oPage, const Value& cVarName) {
  auto* page = as<TTxtEdit>(oPage);
  if (!page) return Value();
  const std::vector<std::string> lines = linesOf(*page);
  const DataLine data = dataLineOf(lines, cVarName);
  const size_t at = data.at;
  if (!at) return Value();
  declaring(*page, [&] {
    page->DelLine(Value(static_cast<int64_t>(at)));
    if (!data.others && at < data.endLine - 1 && trimmed(lines[at]).empty())
      page->DelLine(Value(static_cast<int64_t>(at)));
  });
  page->Refresh(Value());
  return Value();
}

Value TWndCode::RenameData(const Value& oPage, const Value& cOld, const Value& cNew) {
  auto* page = as<TTxtEdit>(oPage);
  if (!page) return Value();
  const size_t at = dataLineOf(linesOf(*page), cOld).at;
  if (!at) {
    setActiveEdit(oPage);
    if (activeEdit() == page) AddData(cNew);
    return Value();
  }
  declaring(*page, [&] {
    page->DelLine(Value(static_cast<int64_t>(at)));
    page->InsLine(Value(static_cast<int64_t>(at)), Value(kDataIndent + trimmed(cNew.asString())));
  });
  page->Refresh(Value());
  return Value();
}

Value TWndCode::EditMethod(const Value& cMethod, const Value& cClass, const Value& aEvent) {
  TTxtEdit* page = activeEdit();
  if (!page) return Value();
  const std::string method = cMethod.asString(), params = parameterText(aEvent);
  const std::vector<std::string> lines = linesOf(*page);
  const std::string body = "METHOD " + method + params + " CLASS " + cClass.asString();
  if (findLine(lines, 1, [&](const std::string& l) { return namesMethod(l, method); })) {
    // Declared already: to its body, when the page has one.
    const size_t at = findLine(lines, 1, [&](const std::string& l) {
      return namesMethod(l, method) && upper(l).find(" CLASS ") != std::string::npos;
    });
    if (at && at + 2 <= lines.size())
      caretTo(*page, at + 2, at);
    else
      page->SetFocus();
    return Value();
  }
  const size_t endLine = findLine(lines, 1, [](const std::string& l) { return l.find("ENDCLASS") != std::string::npos; });
  if (!endLine) {
    page->SetFocus();
    return Value();
  }
  page->InsLine(Value(static_cast<int64_t>(endLine)), Value("   METHOD " + method + params));
  page->InsLine(Value(static_cast<int64_t>(endLine + 1)), Value(""));
  const std::string separator = "//" + std::string(72, '-') + "//";
  for (const std::string& line : {std::string(), body, std::string(), std::string("   "), std::string(),
                                  std::string("return nil"), std::string(), separator}) {
    const auto end = static_cast<int64_t>(linesOf(*page).size()) + 1;
    page->InsLine(Value(end), Value(line));
  }
  // The body's indented line: the fifth from the end, two below the
  // METHOD line.
  const size_t bodyLine = linesOf(*page).size() - 4;
  caretTo(*page, bodyLine, bodyLine - 2);
  return Value();
}

Value TWndCode::CloseActivePage() {
  TTxtEdit* page = activeEdit();
  if (!page) return Value();
  const Value closing = activeEdit_;
  // A form's page takes its controls' DATA lines and its events' methods:
  // it stays while the form is open.
  if (const TDesigner* form = formOf(closing)) {
    fn::MSGSTOP(page->cFileName.asString() + " is the source of the form " + form->cVarName.asString() +
                    " and stays open while the form is open.",
                "Close this file");
    return Value();
  }
  if (page->lChanged.asLogical()) {
    const ide::Answer answer = ide::askSaveChanges(page->cFileName.asString());
    if (answer == ide::Answer::Cancel) return Value();
    // A save that failed said so; the page stays with what was typed.
    if (answer == ide::Answer::Yes) {
      page->SaveToFile(page->cFileName);
      if (page->lChanged.asLogical()) return Value();
    }
  }
  std::vector<Value>& pages = itemsOf(aSources);
  const auto at = std::find_if(pages.begin(), pages.end(), [&](const Value& p) { return p.sameAs(closing); });
  const auto index = static_cast<int64_t>(at - pages.begin()) + 1;
  if (at != pages.end()) pages.erase(at);
  if (oClient.sameAs(closing)) oClient = Value();
  activeEdit_ = Value();
  page->End();

  const auto count = static_cast<int64_t>(pages.size());
  if (auto* tabs = as<TTabs>(oTabs)) {
    std::vector<Value> prompts;
    for (const Value& p : pages)
      if (const auto* editor = as<TTxtEdit>(p)) prompts.push_back(Value(promptOf(editor->cFileName)));
    const int64_t selected = tabs->nOption.asInt();
    const int64_t option = std::clamp<int64_t>(selected > index ? selected - 1 : selected, 1, std::max<int64_t>(count, 1));
    tabs->SetTabs(Value::array(prompts), Value(option));
    if (count > 0) {
      const Value shown = pages[option - 1];
      activeEdit_ = shown;
      oClient = shown;
      if (auto* p = as<TTxtEdit>(shown)) {
        p->Show();
        p->Change();
        SetText(kCaption + p->cFileName.asString());
      }
    }
  }
  if (count == 0) SetText("");
  ReSize(Value(), Value(), Value());
  if (auto* bar = as<TWindow>(oBar)) bar->AEvalWhen();
  return Value();
}

Value TWndCode::SaveAll() {
  const std::vector<Value> pages = itemsOf(aSources);
  for (const Value& p : pages)
    if (auto* page = as<TTxtEdit>(p)) page->SaveToFile(page->cFileName);
  return Value();
}

Value TWndCode::Destroy() {
  if (auto* popup = as<TMenu>(oPopup)) popup->End();
  oPopup = Value();
  return TWindow::Destroy();
}

Value TWndCode::GotFocus(const Value& hWndOld) {
  TWindow::GotFocus(hWndOld);
  if (TTxtEdit* page = activeEdit()) page->SetFocus();
  return Value(0);
}

Value TWndCode::Close() {
  bValid = Value();
  return End();
}

}  // namespace xb
