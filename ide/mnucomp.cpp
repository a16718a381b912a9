/*
 * Implements the menu component. New builds a default two-level bar and sets it on the parent
 * window. aItems rebuilds the bar from a list of prompts through showMenu, which ends the old bar
 * and moves its window to the new one. Destroy ends the bar and detaches it before the component's
 * own teardown.
 */
#include "ide/mnucomp.h"

#include <string>
#include <vector>

#include "source/classes/menu.h"

namespace xb {

Value TMnuComp::aProperties = Value::array({"aItems", "cVarName"});

XB_CLASS(TMnuComp, TComponent) {
  c.overrides<&TMnuComp::New>("New")
      .replaces<&TMnuComp::aItems>("aItems")
      .method<&TMnuComp::aItems>("_aItems")
      .overrides<&TMnuComp::Destroy>("Destroy");
}

namespace {

// A menu bar of one item per prompt, built as the menu commands build one.
Value menuBar(const std::vector<std::string>& prompts) {
  fn::MENUBEGIN(false);
  for (const std::string& prompt : prompts) fn::MENUADDITEM(prompt);
  return fn::MENUEND();
}

// The prompt of an entry of a new item list: a text, or an item's prompt.
std::string promptOf(const Value& entry) {
  if (const auto* item = as<TMenuItem>(entry)) return item->cPrompt.asString();
  return entry.isString() ? entry.asString() : std::string();
}

}  // namespace

TMnuComp::TMnuComp() { useClassLists(aProperties, Value::array(size_t{0})); }

Value TMnuComp::New(Args& a) {
  const Value menu = fn::MENUBEGIN(false);
  fn::MENUADDITEM("&One");
  // This opens a submenu under "&One". The MENUEND that follows closes it, so "&Two" and "T&hree"
  // return to the bar.
  fn::MENUBEGIN(true);
  for (const char* prompt : {"&One", "&Two", "T&hree"}) fn::MENUADDITEM(prompt);
  fn::MENUEND();
  fn::MENUADDITEM("&Two");
  fn::MENUADDITEM("T&hree");
  fn::MENUEND();
  build(a[1], a[2], a[3], a[4], menu, a[6]);
  oMenu = menu;
  // A nil third argument falls back to defaultWindow. A non-window parent leaves the menu unset.
  if (auto* parent = as<TWindow>(a.isNil(3) ? defaultWindow() : a[3])) parent->SetMenu(menu);
  return Value(this);
}

Value TMnuComp::aItems(Args& a) {
  // Only an array argument rebuilds. Entries that are neither text nor items give empty prompts.
  if (a.count() >= 1 && a[1].isArray()) {
    std::vector<std::string> prompts;
    for (const Value& entry : a[1].asArray()->items) prompts.push_back(promptOf(entry));
    showMenu(menuBar(prompts));
  }
  std::vector<Value> prompts;
  if (const auto* menu = as<TMenu>(oMenu); menu && menu->aMenuItems.isArray())
    for (const Value& item : menu->aMenuItems.asArray()->items) prompts.emplace_back(promptOf(item));
  return Value::array(std::move(prompts));
}

void TMnuComp::showMenu(const Value& menu) {
  // The window is the one that shows the menu now.
  const Value window = as<TMenu>(oMenu) ? as<TMenu>(oMenu)->oWnd : Value();
  // The sameAs check keeps a reshown menu from ending itself.
  if (auto* old = as<TMenu>(oMenu); old && !oMenu.sameAs(menu)) old->End();
  oMenu = menu;
  oObject = menu;
  if (auto* parent = as<TWindow>(window)) parent->SetMenu(menu);
}

Value TMnuComp::Destroy() {
  if (auto* menu = as<TMenu>(oMenu)) {
    const Value window = menu->oWnd;
    menu->End();
    // The window's oMenu is cleared only while it still holds this menu.
    if (auto* parent = as<TWindow>(window); parent && parent->oMenu.sameAs(oMenu)) parent->oMenu = Value();
    oMenu = Value();
  }
  return TComponent::Destroy();
}

}  // namespace xb
