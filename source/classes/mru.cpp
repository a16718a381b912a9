/*
 * Keeps a menu's list of recently used files in step with an ini section. During the menu build,
 * New reads keys 1 to nMaxItems and appends one menu item for each non-empty entry. Save brings a
 * file to the top, either by inserting an item or by shifting prompts down, then trims the list
 * and rewrites the section. Clear removes the items, the separator and the section. File names are
 * always read back from the item prompts, so writeSection saves what the prompts show, not the
 * order of aItems.
 */
#include "source/classes/mru.h"

#include <algorithm>
#include <string>
#include <vector>

#include "native/profile.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/ini.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/function/valtext.h"

namespace xb {

XB_CLASS(TMru, HBObject) {
  c.data("aItems", &TMru::aItems)
      .data("nMaxItems", &TMru::nMaxItems)
      .data("cIniFile", &TMru::cIniFile)
      .data("cSection", &TMru::cSection)
      .data("cMsg", &TMru::cMsg)
      .data("oMenu", &TMru::oMenu)
      .data("nMenuPos", &TMru::nMenuPos)
      .data("bAction", &TMru::bAction)
      .data("oSeparator", &TMru::oSeparator)
      .method<&TMru::New>("New")
      .method<&TMru::Save>("Save")
      .method<&TMru::Clear>("Clear");
}

namespace {

// Cuts only up to the first blank, so "&2 my notes.txt" gives "my notes.txt".
std::string noNumber(const std::string& prompt) {
  const size_t blank = prompt.find(' ');
  return blank == std::string::npos ? prompt : prompt.substr(blank + 1);
}

std::string fileOf(const Value& item) {
  auto* it = as<TMenuItem>(item);
  return it ? noNumber(it->cPrompt.asString()) : std::string();
}

std::string promptOf(size_t n, const std::string& file) { return "&" + std::to_string(n) + " " + file; }

// A list that is not an array is replaced by an empty one, so callers can always push to it.
std::vector<Value>& itemsOf(Value& list) {
  if (!list.isArray()) list = Value::array(size_t{0});
  return list.asArray()->items;
}

// The ini file the list is kept in, read without writing defaults back: a
// missing key stays missing.
Ref<TIni> iniOf(const Value& file) {
  Ref<TIni> ini = make<TIni>();
  ini->New(file);
  ini->lAutoSet = false;
  return ini;
}

// The keys of a section of a private ini file.
std::vector<std::string> sectionKeys(const Value& section, const Value& file) {
  const std::string list = fn::GETPVPROFSTRING(section, Value(), "", file).asString();
  std::vector<std::string> keys;
  // The answer holds the keys separated by NUL characters; empty pieces, such as the one the
  // closing double NUL leaves, are skipped.
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) keys.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return keys;
}

bool isNumberAbove(const std::string& key, size_t n) {
  // Only keys of one to nine digits count, which keeps stoul in range; with n 8, "10" is above,
  // while "8" and "x1" are not.
  if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoul(key) > n;
}

}  // namespace

Value TMru::New(Args& a) {
  cIniFile = a[1];
  cSection = a[2];
  nMaxItems = argOr(a, 3, Value(10));
  cMsg = argOr(a, 4, Value("Open this file"));
  bAction = a[5];
  oMenu = a.isNil(6) ? fn::LASTMENU() : a[6];
  nMenuPos = a.isNil(7) ? fn::LASTITEMPOS() : a[7];
  aItems = Value::array(size_t{0});
  oSeparator = Value();

  const Ref<TIni> ini = iniOf(cIniFile);
  std::vector<Value>& items = itemsOf(aItems);
  // A key with no entry is skipped but the numbers stay, so entries under keys 1 and 3 show as
  // "&1" and "&3". The argumentless MENUADDITEM runs once, before the first listed file.
  for (int64_t n = 1; n <= nMaxItems.asInt(); ++n) {
    const std::string file = ini->Get(cSection, std::to_string(n), "", Value()).asString();
    if (file.empty()) continue;
    if (oSeparator.isNil()) oSeparator = fn::MENUADDITEM();
    items.push_back(fn::MENUADDITEM(promptOf(static_cast<size_t>(n), file), cMsg, Value(), Value(), itemAction()));
  }
  return Value(this);
}

Value TMru::itemAction() const {
  if (!bAction.isBlock()) return Value();
  const Value action = bAction;
  // The block reads the file name from the chosen item's prompt at the moment it runs, so it
  // follows the renumbering that Save does.
  return block([action](Args& a) { return eval(action, Value(fileOf(a[1])), a[1]); });
}

Value TMru::Save(const Value& cFile) {
  const std::string file = cValToChar(cFile);
  auto* menu = as<TMenu>(oMenu);
  const int64_t base = nMenuPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);

  // Saving into an empty list also inserts the separator at base + 1; Save puts each new item at
  // base + 2, just under it.
  if (items.empty()) {
    oSeparator = create<TMenuItem>();
    if (menu) menu->Insert(oSeparator, base + 1);
  }
  size_t found = 0;  // 1-based position; 0 when the file is not listed
  for (size_t i = 0; i < items.size() && !found; ++i)
    if (fileOf(items[i]) == file) found = i + 1;

  if (!found) {
    Value item = create<TMenuItem>(promptOf(1, file), cMsg, false, true, itemAction());
    items.insert(items.begin(), item);
    if (menu) menu->Insert(item, base + 2);
    // At least one item is kept even when nMaxItems is 0 or less; items past the limit leave the
    // menu as well as the array.
    const size_t most = static_cast<size_t>(std::max<int64_t>(nMaxItems.asInt(), 1));
    while (items.size() > most) {
      if (auto* last = as<TMenuItem>(items.back())) last->Destroy();
      items.pop_back();
    }
    // Items from 2 down get their own file and new number: saving c into a, b gives c, a, b with
    // prompts "&2 a" and "&3 b".
    for (size_t n = items.size(); n >= 2; --n)
      if (auto* it = as<TMenuItem>(items[n - 1])) it->SetPrompt(promptOf(n, fileOf(items[n - 1])));
  } else {
    // A listed file moves up by text only: each item from its position up to 2 takes the prompt
    // and enabled state of the item above. With a, b, c and saving c, item 3 becomes "&3 b" and
    // item 2 "&2 a".
    for (size_t n = found; n >= 2; --n) {
      auto* it = as<TMenuItem>(items[n - 1]);
      auto* above = as<TMenuItem>(items[n - 2]);
      if (!it || !above) continue;
      above->lActive.asLogical() ? it->Enable() : it->Disable();
      it->SetPrompt(promptOf(n, fileOf(items[n - 2])));
    }
  }
  // In both cases the top item is enabled and named after the saved file.
  if (auto* first = as<TMenuItem>(items.front())) {
    first->Enable();
    first->SetPrompt(promptOf(1, file));
  }
  writeSection();
  return Value();
}

// Key n holds entry n; keys beyond the list (left from a longer or gapped
// list) are removed, so that the list reads back as it is.
void TMru::writeSection() const {
  const Ref<TIni> ini = iniOf(cIniFile);
  const ArrayData* list = aItems.asArray();
  const size_t count = list ? list->items.size() : 0;
  for (size_t n = 1; n <= count; ++n) ini->Set(cSection, std::to_string(n), fileOf(list->items[n - 1]));
  for (const std::string& key : sectionKeys(cSection, ini->cIniFile))
    if (isNumberAbove(key, count)) fn::DELINIENTRY(cSection, key, ini->cIniFile);
}

Value TMru::Clear() {
  if (auto* separator = as<TMenuItem>(oSeparator)) separator->Destroy();
  oSeparator = Value();
  std::vector<Value>& items = itemsOf(aItems);
  // Items are destroyed from a copy of the list, and then the original is emptied.
  for (const Value& item : std::vector<Value>(items))
    if (auto* it = as<TMenuItem>(item)) it->Destroy();
  items.clear();
  // The section is removed from the file name as TIni resolved it, which is the same file
  // writeSection writes to.
  fn::DELINISECTION(cSection, iniOf(cIniFile)->cIniFile);
  return Value();
}

}  // namespace xb

using namespace xb;

XB_FUNC(NONUMBER) { return Value(noNumber(args.cs(1))); }
