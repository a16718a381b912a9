// Owner-drawn menu entries of a window. An entry is looked up by its
// command id in the open popup or the system menu, else in the window's
// menu; entries of a 2007-look menu and entries of no menu object are
// painted in the 2007 look, the others classically. The open popup stays
// the window's while its entries are drawn: the command of the entry
// chosen in it reaches the popup through it.
#include "source/classes/window_menudraw.h"

#include <string>

#include "native/font.h"
#include "native/menudraw.h"
#include "native/menudraw2007.h"
#include "runtime/functions.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/window.h"

namespace xb {

namespace {

// True when the menu object's own handle is `h` or it has a submenu of
// that handle.
bool holdsMenu(const Value& menu, const Value& h) {
  auto* m = as<TMenu>(menu);
  return m && (m->hMenu.asInt() == h.asInt() || m->GetSubMenu(h).isObject());
}

// The menu item of that id in a menu object, null for none.
TMenuItem* itemIn(const Value& menu, const Value& id) {
  auto* m = as<TMenu>(menu);
  return m ? as<TMenuItem>(m->GetMenuItem(id)) : nullptr;
}

// A prompt without its "&" marks.
std::string withoutMnemonics(std::string text) {
  std::erase(text, '&');
  return text;
}

}  // namespace

Value drawMenuEntry(TWindow& wnd, const Value& pDraw) {
  if (!fn::ISMENUITEM(pDraw).asLogical()) return Value();
  const Value drawn = fn::GETDRAWMENU(pDraw);
  const Value id = fn::GETDRAWITEM(pDraw);
  const Value candidate = wnd.oPopup.isObject() ? wnd.oPopup : wnd.oSysMenu;
  const TMenuItem* item = holdsMenu(candidate, drawn) ? itemIn(candidate, id) : nullptr;
  if (!item) item = itemIn(wnd.oMenu, id);
  const TMenu* main = as<TMenu>(wnd.oMenu);
  const Value bar = main ? main->hMenu : Value(0);
  if (!item) {
    const Value text = fn::ISSEPARATOR(pDraw).asLogical() ? Value("") : fn::MISTEXT(pDraw);
    return fn::MENUDRAW2007(pDraw, text, bar, 0, wnd.hWnd);
  }
  const Value prompt = item->cPrompt.isString() ? item->cPrompt : Value("");
  const TMenu* menu = as<TMenu>(item->oMenu);
  if (menu && menu->l2007.asLogical()) return fn::MENUDRAW2007(pDraw, prompt, bar, item->hBitmap, wnd.hWnd);
  return fn::MENUDRAWITEM(pDraw, prompt, bar, item->hBitmap, wnd.hWnd);
}

Value measureMenuEntry(TWindow& wnd, const Value& pMeasure) {
  if (!fn::ISMENUITEM(pMeasure).asLogical()) return Value();
  const Value id = fn::GETMEAITEM(pMeasure);
  const TMenuItem* item = itemIn(wnd.oPopup, id);
  if (!item) item = itemIn(wnd.oSysMenu, id);
  if (!item) item = itemIn(wnd.oMenu, id);
  if (!item) {
    fn::MENUMEASUREITEM(pMeasure, 0, fn::ISMISEPARATOR(pMeasure));
    return Value(false);
  }
  const std::string text = item->cPrompt.isString() ? item->cPrompt.asString() : std::string();
  double width = 0.9 * static_cast<double>(fn::GETTEXTWIDTH(0, withoutMnemonics(text)).asInt());
  if (!item->oMenu.sameAs(wnd.oMenu)) width += 100;
  fn::MENUMEASUREITEM(pMeasure, pixels(width), text.empty());
  return Value(false);
}

}  // namespace xb
