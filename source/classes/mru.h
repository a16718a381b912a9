// The list of recently used files: numbered items of a menu, placed where
// the list was made during the menu build, newest first, and kept in an
// ini-file section under the keys "1", "2", ... in list order. Choosing an
// item evaluates the list's action with the file name its prompt shows.
#pragma once
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TMru : public HBObject {
  XB_OBJECT(TMru)
public:
  Value aItems, nMaxItems, cIniFile, cSection, cMsg, oMenu, nMenuPos, bAction, oSeparator;

  // New(cIniFile, cSection, nMaxItems, cMsg, bAction, oMenu, nMenuPos):
  // inside a menu build; the menu and position default to the open level
  // and the number of items collected in it so far.
  Value New(Args& a);
  // Puts the file at the top of the list, in the menu and in the ini file.
  Value Save(const Value& cFile);
  // Removes the list from the menu and its section from the ini file.
  Value Clear();

private:
  // The action of an item: the list's action with the file name read from
  // the item's prompt when it is chosen, and the item; nil without one.
  Value itemAction() const;
  void writeSection() const;
};

}  // namespace xb

// NONUMBER(cPrompt): the text after the first blank (the whole prompt
// without one).
XB_FUNC_DECL(NONUMBER)
