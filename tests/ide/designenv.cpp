/*
 * Implements the designer tests' fixture. SetUp puts a fresh TAmbrelIDE in the public oIDE, resets
 * the form count and the designers' inspector, and sets the grid to 8 by 8. newForm records each
 * form it makes, so TearDown can end every one and wait for its window to go. TearDown then closes
 * the code window and the inspector, releases oIDE and restores the grid. The remaining helpers
 * read handles, array strings, child rectangles, source page lines and the inspector's combo
 * entries.
 */
#include "tests/ide/designenv.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "ide/inspector.h"
#include "ide/wndcode.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "source/classes/combobox.h"
#include "source/classes/txtedit.h"
#include "tests/support/gui.h"

namespace xbtest {

using namespace xb;

namespace {

const std::string kSeparator = "//" + std::string(76, '-') + "//";

// The source of a form's class as the project writes it.
std::string formSource(const std::string& cls) {
  const std::vector<std::string> lines = {"#include \"Torvane.ch\"", "", kSeparator, "", "CLASS " + cls + " FROM TForm",
                                          "", "   METHOD New() CONSTRUCTOR", "", "ENDCLASS", "", kSeparator};
  std::string text;
  // Lines are joined with CRLF and no final break, so the method line is index 6 of the page
  // (include, blank, separator, blank, CLASS, blank, METHOD); the tests check a new DATA line at
  // that index.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

}  // namespace

HWND DesignEnv::handleOf(const Value& hWnd) { return reinterpret_cast<HWND>(static_cast<intptr_t>(hWnd.asInt())); }

std::vector<std::string> DesignEnv::texts(const Value& array) {
  std::vector<std::string> out;
  if (const ArrayData* a = array.asArray())
    for (const Value& v : a->items) out.push_back(v.isString() ? v.asString() : std::string());
  return out;
}

RECT DesignEnv::inParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  // Maps both corners, read as two POINTs, from screen coordinates to the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

DesignEnv::DesignEnv(const std::string& scratch) : scratch_(tempFolder(), scratch) {}

void DesignEnv::SetUp() {
  env_ = Value(make<TAmbrelIDE>().get());
  memvarPublic("oIDE") = env_;
  // With the count reset, the first form of each test is oForm1.
  TDesigner::nForms = 0;
  TDesigner::oInspector = Value();
  fn::SETGRIDSIZE(8, 8);
}

void DesignEnv::TearDown() {
  for (const Value& f : forms_) {
    auto* w = as<TWindow>(f);
    const HWND h = handleOf(w->hWnd);
    w->bValid = Value();
    w->End();
    // Each form's window must be gone before the tools close and oIDE is released.
    EXPECT_TRUE(waitUntil([&] { return !IsWindow(h); }, "the form's end"));
  }
  forms_.clear();
  if (auto* code = as<TWndCode>(ide().oWndCode)) code->Close();
  if (auto* inspector = as<TInspector>(ide().oInspector)) inspector->Close();
  pumpFor(std::chrono::milliseconds(0));
  TDesigner::oInspector = Value();
  memvarRelease("oIDE");
  env_ = Value();
  fn::SETGRIDSIZE(8, 8);
}

TAmbrelIDE& DesignEnv::ide() const { return *as<TAmbrelIDE>(env_); }

void DesignEnv::withTools() {
  ide().oInspector = create<TInspector>();
  ide().oWndCode = create<TWndCode>();
}

TDesigner& DesignEnv::newForm(const Value& title) {
  Value f = create<TDesigner>(title);
  forms_.push_back(f);
  auto* d = as<TDesigner>(f);
  // A form gets a source page only after withTools; without it oEdit is left unset and pageLines
  // cannot read it.
  if (auto* code = as<TWndCode>(ide().oWndCode)) d->oEdit = code->AddPage(d->cPrgName, formSource(d->cClassName.asString()));
  d->Show();
  pumpFor(std::chrono::milliseconds(0));
  return *d;
}

std::vector<Value> DesignEnv::controls(const TDesigner& form) const { return form.aControls.asArray()->items; }

std::vector<std::string> DesignEnv::pageLines(const TDesigner& form) const {
  return texts(invoke<&TTxtEdit::aLinesAccess>(*as<TTxtEdit>(form.oEdit)));
}

bool DesignEnv::hasLine(const TDesigner& form, const std::string& line) const {
  const std::vector<std::string> lines = pageLines(form);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> DesignEnv::inspectorEntries() const {
  HWND combo = handleOf(as<TComboBox>(as<TInspector>(ide().oInspector)->oCombo)->hWnd);
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

}  // namespace xbtest
