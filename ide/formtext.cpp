// The form text reader and the dialog export. A form's object text is
// parsed, never executed: a line is a form header, a control header, a
// property line or an end line by its first word, and a value is taken
// only in the literal forms the object-text writer produces (quoted text,
// a number, a logical, nil, an array of nils, an event handler naming a
// method). Anything else is passed over: the reader never stops, but it
// does not start on a text with a line longer than any the writer makes.
//
// The form holds controls, read one level deep, and its menu bar, read
// with its items and their submenus as deep as the writer nests them. A
// block of a class that is neither, and any block nested in a control's
// (its font), is skipped up to its own end line, after which reading goes
// on in the block around it.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ide/designer.h"
#include "ide/formscan.h"
#include "ide/mnucomp.h"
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
#include "source/classes/menu.h"
#include "source/classes/objstream.h"

namespace xb {

namespace {

constexpr const char* kCrLf = "\r\n";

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

// "::name = value" and "::name[ i ] = value" (an element of an array
// property read before it). A value not in one of the writer's literal
// forms leaves the property as it is.
void readProperty(const Value& current, const std::string& line) {
  formscan::PropertyLine p;
  if (!formscan::propertyLine(line, p)) return;
  HBObject& obj = *current.asObject();
  const bool event = isEvent(obj, p.name);
  if (!event && !listed(objstream::propertiesOf(obj), p.name)) return;
  Value value;
  if (event && p.index == 0) {
    const std::optional<std::string> method = formscan::handlerMethod(p.value);
    if (!method) return;
    value = Value(*method);
  } else if (!formscan::literal(p.value, value)) {
    return;
  }
  if (p.index > 0) {
    // The element goes into the array the property holds.
    Value holder = send(current, p.name);
    ArrayData* items = holder.asArray();
    if (!items || p.index > items->items.size() || value.isArray()) return;
    items->items[p.index - 1] = value;
    send(current, "_" + p.name, holder);
    return;
  }
  // The control blocks that follow fill the control list.
  if (sameName(p.name, "aControls")) return;
  send(current, "_" + p.name, value);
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

// A menu block as read, before its menu is made: its own property lines
// and its items, each with its lines and its submenu.
struct MenuText;
struct ItemText {
  std::vector<std::string> lines;
  std::unique_ptr<MenuText> submenu;
};
struct MenuText {
  std::vector<std::string> lines;
  std::vector<ItemText> items;
};

// Menus nest no deeper than the object stream does.
constexpr size_t kMaxMenuDepth = 256;

// Reads a menu block from the line after its header to its end line: the
// item blocks of a menu, the submenu block of an item; any other block is
// the caller's to skip.
class MenuReader {
public:
  enum class Step { Read, Skip, Done };
  void start() {
    root_ = std::make_unique<MenuText>();
    open_ = {{root_.get(), nullptr}};
  }
  bool reading() const noexcept { return !open_.empty(); }
  Step line(const std::string& line, const std::vector<std::string>& words) {
    const std::string first = upper(words[0]);
    const Open top = open_.back();
    if (first == "OBJECT") {
      const std::string cls = words.size() >= 4 ? upper(words.back()) : std::string();
      if (!top.item && cls == "TMENUITEM") {
        top.menu->items.emplace_back();
        open_.push_back({nullptr, &top.menu->items.back()});
        return Step::Read;
      }
      if (top.item && !top.item->submenu && cls == "TMENU" && open_.size() / 2 < kMaxMenuDepth) {
        top.item->submenu = std::make_unique<MenuText>();
        open_.push_back({top.item->submenu.get(), nullptr});
        return Step::Read;
      }
      return Step::Skip;
    }
    if (first == "ENDOBJECT") {
      open_.pop_back();
      return open_.empty() ? Step::Done : Step::Read;
    }
    if (line.starts_with("::")) (top.item ? top.item->lines : top.menu->lines).push_back(line);
    return Step::Read;
  }
  std::unique_ptr<MenuText> take() { return std::move(root_); }

private:
  // An open menu (item null) or item.
  struct Open {
    MenuText* menu;
    ItemText* item;
  };
  std::unique_ptr<MenuText> root_;
  std::vector<Open> open_;
};

// The value of the last line that sets the property, in a literal form of
// the kind asked for; nil when there is none.
Value literalOf(const std::vector<std::string>& lines, const char* name, bool (Value::*kind)() const) {
  Value found;
  for (const std::string& line : lines) {
    formscan::PropertyLine p;
    Value value;
    if (formscan::propertyLine(line, p) && p.index == 0 && sameName(p.name, name) &&
        formscan::literal(p.value, value) && (value.*kind)())
      found = value;
  }
  return found;
}

// An item takes its prompt, message and states when it is made; its
// command id is the session's, never the text's.
bool madeWith(const std::string& line) {
  formscan::PropertyLine p;
  if (!formscan::propertyLine(line, p)) return true;
  for (const char* name : {"cCaption", "cMsg", "lChecked", "lActive", "lBreak", "nId"})
    if (sameName(p.name, name)) return true;
  return false;
}

// The menu read, made as the menu commands make one: a bar, or a popup
// that the item made just before it opened holds.
Value makeMenu(const MenuText& text, bool popup) {
  fn::MENUBEGIN(popup);
  std::vector<Value> items;
  for (const ItemText& item : text.items) {
    const Value none;
    items.push_back(fn::MENUADDITEM(literalOf(item.lines, "cCaption", &Value::isString),
                                    literalOf(item.lines, "cMsg", &Value::isString),
                                    literalOf(item.lines, "lChecked", &Value::isLogical),
                                    literalOf(item.lines, "lActive", &Value::isLogical), none, none, none, none, none,
                                    none, none, none, none, none, literalOf(item.lines, "lBreak", &Value::isLogical)));
    if (item.submenu) makeMenu(*item.submenu, true);
  }
  const Value menu = fn::MENUEND();
  for (size_t i = 0; i < items.size(); ++i)
    for (const std::string& line : text.items[i].lines)
      if (!madeWith(line)) readProperty(items[i], line);
  for (const std::string& line : text.lines) {
    formscan::PropertyLine p;
    // The item blocks are the items.
    if (formscan::propertyLine(line, p) && !sameName(p.name, "aItems")) readProperty(menu, line);
  }
  return menu;
}

// The menu read becomes the form's menu bar, and the menu of the menu
// component that shows the form's bar now; a bar the form showed without
// one ends.
void showMenu(TDesigner& form, const Value& menu) {
  if (const ArrayData* list = form.aControls.asArray())
    for (const Value& ctrl : list->items)
      if (auto* component = as<TMnuComp>(ctrl); component && component->oMenu.sameAs(form.oMenu)) {
        component->showMenu(menu);
        return;
      }
  if (auto* old = as<TMenu>(form.oMenu)) old->End();
  form.SetMenu(menu);
}

}  // namespace

Value TDesigner::LoadFile(const Value& cFile) {
  Value self(this);
  const std::vector<std::string> lines = formscan::linesOf(fn::MEMOREAD(cFile).asString());
  // A text with a line longer than any the writer makes is not read at all.
  if (const size_t overlong = formscan::firstOverlongLine(lines)) {
    fn::MSGSTOP("Line " + std::to_string(overlong) + " of " + cFile.asString() + " is longer than " +
                std::to_string(formscan::kMaxLine) + " characters: the form was not read");
    return Value();
  }
  defaultWindow() = self;
  // The controls read are being designed (a component makes its tile).
  const objstream::DesignLoad design;
  Value current = self;
  int skipping = 0;  // the depth of the block being skipped
  MenuReader menu;
  for (const std::string& line : lines) {
    const std::vector<std::string> words = formscan::wordsOf(line);
    if (words.empty()) continue;
    const std::string first = upper(words[0]);
    if (skipping > 0) {
      if (first == "OBJECT") ++skipping;
      if (first == "ENDOBJECT") --skipping;
      continue;
    }
    if (menu.reading()) {
      const MenuReader::Step step = menu.line(line, words);
      if (step == MenuReader::Step::Skip) skipping = 1;
      if (step == MenuReader::Step::Done) showMenu(*this, makeMenu(*menu.take(), false));
      continue;
    }
    if (first == "OBJECT" && words.size() >= 2) {
      const bool nested = words[1].starts_with("::");
      if (!nested && current.sameAs(self)) {
        cVarName = words[1];
        continue;
      }
      if (nested && current.sameAs(self) && words.size() >= 4 && upper(words[3]) == "TMENU") {
        menu.start();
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
  create<TButton>(2, 2, "&Ok", dlg, block(holding(dlg), [](Args&, const Value& d) {
                    as<TDialog>(d)->EndWith(Value(1));
                    return Value();
                  }));
  const int y = origin.y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYFRAME) + 1;
  const int x = origin.x - GetSystemMetrics(SM_CXFRAME);
  invoke<&TDialog::Activate>(
      *dialog, Value(), Value(), Value(), false, Value(), Value(), block(holding(dlg), [x, y](Args&, const Value& d) {
        SetWindowPos(windowOf(d), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return Value();
      }));
  return Value();
}
