// The menu component: the menu bar of a designed form, kept as a component
// on the form and set as the form's menu.
#pragma once
#include "ide/component.h"

namespace xb {

class TMnuComp : public TComponent {
  XB_OBJECT(TMnuComp)
public:
  // oMenu (the component's menu) is the window's own DATA, cResBmp (its
  // bitmap resource) the component's.

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // Carries the class's lists.
  TMnuComp();
  // New(...): the component's New over the menu bar "&One" (with its
  // submenu), "&Two", "T&hree", set as the parent window's menu.
  Value New(Args& a) override;
  // aItems([aPrompts]): a new menu of one item per prompt (a text, or an
  // item's prompt) becomes the window's menu; answers the prompts of the
  // menu's items, which the inspector edits and the form file keeps.
  Value aItems(Args& a);
  // The menu becomes the component's and its window's menu; the one it
  // had before ends.
  void showMenu(const Value& menu);
  // Ends the menu, takes it from the window, then the component's Destroy.
  Value Destroy() override;
};

}  // namespace xb
