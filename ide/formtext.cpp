// The form text reader and the dialog export. A form's object text is
// parsed, never executed: a line is a form header, a control header, a
// property line or an end line by its first word, and a value is taken
// only in the literal forms the object-text writer produces (quoted text,
// a number, a logical, nil, an array of nils, an event handler naming a
// method). Anything else is passed over: the reader never stops.
//
// Blocks are read one level deep: the form holds controls. A block of a
// class that is not a control, and any block nested in a control's (its
// font, its menu), is skipped up to its own end line, after which reading
// goes on in the block around it.
#include <windows.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "ide/designer.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "source/classes/control.h"
#include "source/classes/dialog.h"
#include "source/classes/button.h"
#include "source/classes/members.h"
#include "source/classes/objstream.h"

namespace xb {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return std::string();
  const size_t last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const size_t end = line.find_first_of(" \t", at);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(trimmed(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool sameName(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

bool listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (sameName(n, name)) return true;
  return false;
}

bool isEvent(const HBObject& obj, const std::string& name) {
  for (const objstream::EventInfo& e : objstream::eventsOf(obj))
    if (sameName(e.name, name)) return true;
  return false;
}

// The value of a property line in one of the writer's literal forms;
// false for any other text, which leaves the property as it is.
bool literal(const std::string& text, bool event, Value& out) {
  static const std::regex number(R"(-?\d+(\.\d+)?)");
  static const std::regex array(R"(Array\(\s*(\d+)\s*\))", std::regex::icase);
  static const std::regex handler(R"(\{\s*\|[^|]*\|\s*::(oWnd:)?(\w+)\s*\([^)]*\)\s*\})", std::regex::icase);
  std::smatch m;
  if (event) {
    if (!std::regex_match(text, m, handler)) return false;
    out = Value(m[2].str());
    return true;
  }
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    out = Value(text.substr(1, text.size() - 2));
    return true;
  }
  if (std::regex_match(text, number)) {
    out = fn::VAL(text);
    return true;
  }
  if (sameName(text, ".T.") || sameName(text, ".F.")) {
    out = Value(sameName(text, ".T."));
    return true;
  }
  if (sameName(text, "nil")) {
    out = Value();
    return true;
  }
  if (std::regex_match(text, m, array)) {
    const std::string count = m[1].str();
    out = Value::array(count.size() > 5 ? size_t{0} : static_cast<size_t>(std::stoul(count)));
    return true;
  }
  return false;
}

// "::name = value" and "::name[ i ] = value" (an element of an array
// property read before it).
void readProperty(const Value& current, const std::string& line) {
  static const std::regex element(R"((\w+)\[\s*(\d+)\s*\])");
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  std::string name = trimmed(std::string_view(line).substr(2, eq - 2));
  const std::string text = trimmed(std::string_view(line).substr(eq + 1));
  HBObject& obj = *current.asObject();
  std::smatch m;
  size_t index = 0;
  if (std::regex_match(name, m, element)) {
    name = m[1].str();
    index = m[2].str().size() > 5 ? 0 : std::stoul(m[2].str());
    if (index == 0) return;
  }
  const bool event = isEvent(obj, name);
  if (!event && !listed(objstream::propertiesOf(obj), name)) return;
  Value value;
  if (!literal(text, event && index == 0, value)) return;
  if (index > 0) {
    // The element goes into the array the property holds.
    Value holder = send(current, name);
    ArrayData* items = holder.asArray();
    if (!items || index > items->items.size() || value.isArray()) return;
    items->items[index - 1] = value;
    send(current, "_" + name, holder);
    return;
  }
  // The control blocks that follow fill the control list.
  if (sameName(name, "aControls")) return;
  send(current, "_" + name, value);
}

// A control of the named class, made with its defaults on the form; nil
// when the name is no class or no class derived from the control base
// (whose own New would make a top-level window).
Value newControl(const std::string& className) {
  const ClassInfo* cls = ClassInfo::byName(className);
  Ref<HBObject> fresh = cls ? cls->create() : Ref<HBObject>();
  if (!fresh || !dynamic_cast<TControl*>(fresh.get()) || cls == &TControl::staticClass())
    return Value();
  return send(Value(fresh.get()), "New");
}

std::string number(const Value& v) { return std::to_string(v.asInt()); }

}  // namespace

Value TDesigner::LoadFile(const Value& cFile) {
  Value self(this);
  const std::string text = fn::MEMOREAD(cFile).asString();
  defaultWindow() = self;
  // The controls read are being designed (a component makes its tile).
  const objstream::DesignLoad design;
  Value current = self;
  int skipping = 0;  // the depth of the block being skipped
  for (const std::string& line : linesOf(text)) {
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    const std::string first = upper(words[0]);
    if (skipping > 0) {
      if (first == "OBJECT") ++skipping;
      if (first == "ENDOBJECT") --skipping;
      continue;
    }
    if (first == "OBJECT" && words.size() >= 2) {
      const bool nested = words[1].starts_with("::");
      if (!nested && current.sameAs(self)) {
        cVarName = words[1];
        continue;
      }
      Value ctrl = nested && current.sameAs(self) && words.size() >= 4 ? newControl(words[3]) : Value();
      auto* control = as<TControl>(ctrl);
      if (!control) {
        skipping = 1;
        continue;
      }
      if (ArrayData* list = aControls.asArray()) {
        bool present = false;
        for (const Value& c : list->items) present = present || c.sameAs(ctrl);
        if (!present) list->items.push_back(ctrl);
      }
      // A design form keeps its controls in its list only: none of its
      // own DATA is taken for a control's name.
      control->cVarName = words[1].substr(2);
      control->lDrag = true;
      current = ctrl;
    } else if (first == "ENDOBJECT") {
      // A list fills its window with the items read.
      if (auto* control = as<TControl>(current)) control->loadFinished();
      current = self;
    } else if (line.starts_with("::")) {
      readProperty(current, line);
    }
  }
  designControls();
  const ArrayData* list = aControls.asArray();
  if (auto* firstCtrl = list && !list->items.empty() ? as<TControl>(list->items.front()) : nullptr) {
    firstCtrl->ShowDots();
    firstCtrl->SetFocus();
  }
  return Value();
}

Value TDesigner::DlgToCls() {
  const Value file = fn::CGETFILE("*.prg", "Save Dialog as a Class in PRG", Value(), Value(), true);
  fn::MSGINFO(file);
  return Value();
}

Value TDesigner::DlgToPRG() {
  const Value file = fn::CGETFILE("*.prg", "Save Dialog as PRG", Value(), Value(), true);
  if (file.asString().empty()) return Value();
  if (fn::FILE(file).asLogical() &&
      !fn::MSGYESNO(file.asString() + kCrLf + "This file already exists" + kCrLf +
                    "\xBF Do you want to overwrite it ?")
           .asLogical())
    return Value();
  fn::MEMOWRIT(file, cGenPrg(Value()));
  fn::MSGINFO("Done!");
  return Value();
}

Value TDesigner::DlgToRC() {
  const Value file = fn::CGETFILE("*.rc", "Save Dialog as RC", Value(), Value(), true);
  if (file.asString().empty()) return Value();
  Args none;
  const std::string text = cVarName.asString() + " DIALOG " + number(LeftAccess(none)) + ", " +
                           number(TopAccess(none)) + ", " + number(nWidth(none)) + ", " + number(nHeight(none)) +
                           kCrLf + "STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU";
  if (fn::FILE(file).asLogical() &&
      !fn::MSGYESNO("Do you want to overwrite it ?", file.asString() + " file already exists!").asLogical())
    return Value();
  fn::MSGINFO(text);
  return Value();
}

}  // namespace xb

using namespace xb;

// DLGTEST(oForm, cTitle): a modal test dialog over the form's client area,
// with an "&Ok" button that closes it.
XB_FUNC(DLGTEST) {
  auto* form = as<TWindow>(args[1]);
  if (!form) return Value();
  form->CoorsUpdate();
  POINT origin{0, 0};
  ClientToScreen(hwndOf(form->hWnd), &origin);
  const Value dlg = create<TDialog>(form->nTop, form->nLeft, form->nBottom.asInt() - 30, form->nRight.asInt() - 12,
                                    args[2], Value(), Value(), Value(), Value(), Value(), Value(), Value(), args[1],
                                    true);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  create<TButton>(2, 2, "&Ok", dlg, block([dialog](Args&) {
                    dialog->EndWith(Value(1));
                    return Value();
                  }));
  const int y = origin.y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYFRAME) + 1;
  const int x = origin.x - GetSystemMetrics(SM_CXFRAME);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), false, Value(), Value(), block([dialog, x, y](Args&) {
                               SetWindowPos(hwndOf(dialog->hWnd), nullptr, x, y, 0, 0,
                                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                               return Value();
                             }));
  return Value();
}
