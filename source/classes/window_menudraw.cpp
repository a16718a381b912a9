// Owner-drawn menu entries of a window. An entry is looked up by its
// command id in the open popup or the system menu, else in the window's
// menu; entries of a 2007-look menu and entries of no menu object are
// painted in the 2007 look, the others classically. The open popup stays
// the window's while its entries are drawn: the command of the entry
// chosen in it reaches the popup through it.
#include "source/classes/window_menudraw.h"

#include <string>

#include "runtime/functions.h"
#include "source/classes/members.h"
#include "source/classes/window.h"

namespace xb {

namespace {

// True when the menu object's own handle is `h` or it has a submenu of
// that handle.
bool holdsMenu(const Value& menu, const Value& h) {
  return menu.isObject() && (send(menu, "hMenu").asInt() == h.asInt() || send(menu, "GetSubMenu", h).isObject());
}

Value itemIn(const Value& menu, const Value& id) { return menu.isObject() ? send(menu, "GetMenuItem", id) : Value(); }

// A prompt without its "&" marks.
std::string withoutMnemonics(std::string text) {
  std::erase(text, '&');
  return text;
}

}  // namespace

Value drawMenuEntry(TWindow& wnd, const Value& pDraw) {
  if (!call("ISMENUITEM", pDraw).asLogical()) return Value();
  const Value drawn = call("GETDRAWMENU", pDraw);
  const Value id = call("GETDRAWITEM", pDraw);
  const Value candidate = wnd.oPopup.isObject() ? wnd.oPopup : wnd.oSysMenu;
  Value item = holdsMenu(candidate, drawn) ? itemIn(candidate, id) : Value();
  if (!item.isObject()) item = itemIn(wnd.oMenu, id);
  const Value bar = wnd.oMenu.isObject() ? send(wnd.oMenu, "hMenu") : Value(0);
  if (!item.isObject()) {
    const Value text = call("ISSEPARATOR", pDraw).asLogical() ? Value("") : call("MISTEXT", pDraw);
    return call("MENUDRAW2007", pDraw, text, bar, 0, wnd.hWnd);
  }
  const Value prompt = send(item, "cPrompt");
  const Value menu = send(item, "oMenu");
  const bool look2007 = menu.isObject() && send(menu, "l2007").asLogical();
  return call(look2007 ? "MENUDRAW2007" : "MENUDRAWITEM", pDraw, prompt.isString() ? prompt : Value(""), bar,
              send(item, "hBitmap"), wnd.hWnd);
}

Value measureMenuEntry(TWindow& wnd, const Value& pMeasure) {
  if (!call("ISMENUITEM", pMeasure).asLogical()) return Value();
  const Value id = call("GETMEAITEM", pMeasure);
  Value item = itemIn(wnd.oPopup, id);
  if (!item.isObject()) item = itemIn(wnd.oSysMenu, id);
  if (!item.isObject()) item = itemIn(wnd.oMenu, id);
  if (!item.isObject()) {
    call("MENUMEASUREITEM", pMeasure, 0, call("ISMISEPARATOR", pMeasure));
    return Value(false);
  }
  const Value prompt = send(item, "cPrompt");
  const std::string text = prompt.isString() ? prompt.asString() : std::string();
  double width = 0.9 * static_cast<double>(call("GETTEXTWIDTH", 0, withoutMnemonics(text)).asInt());
  if (!send(item, "oMenu").sameAs(wnd.oMenu)) width += 100;
  call("MENUMEASUREITEM", pMeasure, pixels(width), text.empty());
  return Value(false);
}

}  // namespace xb
