// The standard submenus an application adds while it builds its menu bar:
// File, Edit, Window (for an MDI frame) and Help. Each is collected in the
// open build as one prompt item whose submenu holds the standard items.
// The items' actions and enabling blocks find the window through the menu
// they were added to, when they run: the menu gets its window only when it
// is attached, after the build.
#include <windows.h>

#include <initializer_list>
#include <utility>

#include "native/msgbox.h"
#include "native/printer.h"
#include "native/resources.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/clipboard.h"
#include "source/classes/mdi.h"
#include "source/classes/menu.h"
#include "source/classes/window.h"
#include "source/function/helpfront.h"

namespace xb {

namespace {

// One item of a standard submenu; a null prompt is a separator. The
// bitmap is used only when the current resource module has a bitmap of
// that name; a key goes into the build's accelerator table.
struct StandardItem {
  StandardItem() = default;  // a separator
  StandardItem(const char* prompt_, const char* message_, Value action_ = Value(), const char* bitmap_ = nullptr,
               int keyState_ = 0, int key_ = 0, Value when_ = Value())
      : prompt(prompt_), message(message_), action(std::move(action_)), bitmap(bitmap_), keyState(keyState_),
        key(key_), when(std::move(when_)) {}
  const char* prompt = nullptr;
  const char* message = nullptr;
  Value action;
  const char* bitmap = nullptr;
  int keyState = 0, key = 0;
  Value when;
};

// The bitmap resource name when the current resource module has that
// bitmap, else nil.
Value resourceBitmap(const char* name) {
  if (!name || !FindResourceA(native::CurrentResModule(), name, MAKEINTRESOURCEA(2))) return Value();
  return Value(name);
}

void collect(const StandardItem& e) {
  if (!e.prompt) {
    fn::MENUADDITEM();
    return;
  }
  fn::MENUADDITEM(e.prompt, e.message, Value(), Value(), e.action, Value(), resourceBitmap(e.bitmap), Value(),
                  Value(), e.key ? Value(e.keyState) : Value(), e.key ? Value(e.key) : Value(), Value(), Value(),
                  e.when);
}

// Collects the prompt item and, hung on it, the submenu of the items;
// answers the prompt item, or nil when no build is open.
Value collectSubmenu(const char* prompt, std::initializer_list<StandardItem> items) {
  if (fn::LASTMENU().isNil()) return Value();
  Value holder = fn::MENUADDITEM(prompt);
  fn::MENUBEGIN(true);
  for (const StandardItem& e : items) collect(e);
  fn::MENUEND();
  return holder;
}

// The window of the menu, as it is now.
Ref<TWindow> windowOfMenu(const Value& menu) {
  auto* m = as<TMenu>(menu);
  return Ref<TWindow>(m ? as<TWindow>(m->oWnd) : nullptr);
}

// An action that runs a command of the menu's window. The block holds the
// menu: the menu's end, or its window's, lets the items go and so the block.
using WindowCommand = Value (TWindow::*)();
Value onWindow(const Value& menu, WindowCommand command) {
  return block([menu, command](Args&) {
    const Ref<TWindow> w = windowOfMenu(menu);
    return w ? ((*w).*command)() : Value();
  });
}

// An action for a command that the library's TWindow does not have: the
// window's class supplies it (an MDI frame answers Open, an application's
// own window class Open); a window without it is left alone.
Value onWindowIfAnswered(const Value& menu, const char* message) {
  return block([menu, message](Args&) {
    const Ref<TWindow> w = windowOfMenu(menu);
    return w && w->xbClass().hasMethod(message) ? send(Value(w), message) : Value();
  });
}

// The MDI frame of the menu and its number of children.
Ref<TMdiFrame> frameOfMenu(const Value& menu) {
  auto* m = as<TMenu>(menu);
  return Ref<TMdiFrame>(m ? as<TMdiFrame>(m->oWnd) : nullptr);
}

size_t childCount(const Value& menu) {
  const Ref<TMdiFrame> frame = frameOfMenu(menu);
  const auto* client = frame ? as<TMdiClient>(frame->oWndClient) : nullptr;
  const ArrayData* children = client ? client->aWnd.asArray() : nullptr;
  return children ? children->items.size() : 0;
}

using FrameCommand = Value (*)(TMdiFrame&);
Value onFrame(const Value& menu, FrameCommand command) {
  return block([menu, command](Args&) {
    const Ref<TMdiFrame> frame = frameOfMenu(menu);
    return frame ? command(*frame) : Value();
  });
}

// Enabled while the frame's client holds at least that many children.
Value whileChildren(const Value& menu, size_t atLeast) {
  return block([menu, atLeast](Args&) { return Value(childCount(menu) >= atLeast); });
}

Value clipboardHoldsText() {
  return block([](Args&) {
    const Value made = create<TClipBoard>(Value(), Value());
    auto* clipboard = as<TClipBoard>(made);
    const bool empty = !clipboard || clipboard->IsEmpty().asLogical();
    if (clipboard) clipboard->End();
    return Value(!empty);
  });
}

// Printing the menu's window, and the printer set-up dialog (whose device
// context the menu has no use for).
Value printWindow(const Value& menu) {
  return block([menu](Args&) {
    const Ref<TWindow> w = windowOfMenu(menu);
    return w ? invoke<&TWindow::Print>(*w) : Value();
  });
}

Value printerSetup() {
  return block([](Args&) {
    if (const int64_t dc = fn::PRINTERSETUP().asInt()) DeleteDC(reinterpret_cast<HDC>(static_cast<intptr_t>(dc)));
    return Value();
  });
}

}  // namespace

Value TMenu::AddFile() {
  const Value self(this);
  return collectSubmenu(
      "&File", {
                   {"&New...\tCtrl+N", "Creates a new file", Value(), nullptr, 8, 'N'},
                   {"&Open...\tCtrl+O", "Open an existing file", onWindowIfAnswered(self, "Open"), nullptr, 8, 'O'},
                   {"&Save\tCtrl+S", "Saves the active file", Value(), nullptr, 8, 'S'},
                   {"Save &as...\tAlt+A", "Saves the active file under a new name", Value(), nullptr, 16, 'A'},
                   {"Save al&l", "Saves all open files"},
                   {},
                   {"&Print...\tCtrl+P", "Prints the active file", printWindow(self), nullptr, 8, 'P'},
                   {"P&rinter Setup...\tAlt+P", "Select and setup the printer", printerSetup(), nullptr, 16, 'P'},
                   {},
                   {"&Exit...\tAlt+F4", "Quits this application", onWindow(self, &TWindow::End)},
               });
}

Value TMenu::AddEdit() {
  const Value self(this);
  return collectSubmenu(
      "&Edit",
      {
          {"&Undo\tCtrl+Z", "Undoes the last action", onWindow(self, &TWindow::UnDo), "UnDo"},
          {"&Redo\tCtrl+A", "Redoes the previously undone action", onWindow(self, &TWindow::ReDo), "ReDo"},
          {},
          {"Cu&t\tCtrl+X", "Removes the selection and puts it on the Clipboard", onWindow(self, &TWindow::Cut), "Cut"},
          {"&Copy\tCtrl+C", "Copies the selection and puts it on the Clipboard", onWindow(self, &TWindow::Copy),
           "Copy"},
          {"&Paste\tCtrl+V", "Insert Clipboard contents at the insertion point", onWindow(self, &TWindow::Paste),
           "Paste", 0, 0, clipboardHoldsText()},
          {"&Delete\tDel", "Erases the selection", onWindow(self, &TWindow::Delete), "Delete"},
          {"&Select All", "Selects the entire document", onWindow(self, &TWindow::SelectAll)},
          {},
          {"&Find...\tCtrl+F", "Finds the specified text", onWindow(self, &TWindow::Find), "Find", 8, 'F'},
          {"Find &Next\tF3", "Repeats the last find", onWindow(self, &TWindow::FindNext)},
          {"R&eplace...\tCtrl+H", "Replace specific text with different text", onWindow(self, &TWindow::Replace)},
          {},
          {"Pr&operties\tAlt+Enter", "Edits properties of the current selection",
           onWindow(self, &TWindow::Properties), "Properties"},
      });
}

Value TMenu::AddMdi() {
  const Value self(this);
  const Value some = whileChildren(self, 1);
  auto entry = [&](const char* prompt, const char* message, FrameCommand command, Value when) {
    return StandardItem{prompt, message, onFrame(self, command), nullptr, 0, 0, std::move(when)};
  };
  return collectSubmenu(
      "&Window",
      {
          entry("&Tile Vertical", "Vertical arranges the windows as nonoverlapping tiles",
                [](TMdiFrame& f) { return f.Tile(Value(false)); }, some),
          entry("&Tile Horizontal", "Horizontal arranges the windows as nonoverlapping tiles",
                [](TMdiFrame& f) { return f.Tile(Value(true)); }, some),
          entry("&Cascade", "Arranges the windows so they overlap", [](TMdiFrame& f) { return f.Cascade(); }, some),
          entry("&Next Window\tCtrl+F6", "Selects the next window", [](TMdiFrame& f) { return f.NextWindow(); },
                whileChildren(self, 2)),
          {},
          entry("&Arrange Icons", "Arrange icons at the bottom of the window",
                [](TMdiFrame& f) { return f.ArrangeIcons(); }, some),
          entry("&Iconize All", "Iconize all open windows", [](TMdiFrame& f) { return f.IconizeAll(); }, some),
          entry("C&lose All", "Close all open windows", [](TMdiFrame& f) { return f.CloseAll(); }, some),
      });
}

Value TMenu::AddHelp(const Value& xAbout, const Value& cText) {
  Value about = xAbout.isBlock() ? block([xAbout](Args&) { return eval(xAbout); })
                                 : block([xAbout, cText](Args&) {
                                     return cText.isNil() ? fn::MSGABOUT(xAbout) : fn::MSGABOUT(xAbout, cText);
                                   });
  return collectSubmenu(
      "&Help", {
                   {"&Contents", "Show the help contents", block([](Args&) { return fn::HELPINDEX(); }), "Contents"},
                   {"&Search for Help on...\tF1", "Search the help for a specific item",
                    block([](Args&) { return fn::HELPSEARCH(); }), "SearchHelp"},
                   {"Using &help", "Show the help index", block([](Args&) { return fn::HELPINDEX(); })},
                   {},
                   {"&About...", "Displays program information and copyright", std::move(about), "About"},
               });
}

}  // namespace xb
