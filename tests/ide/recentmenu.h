// The environment's recent-tables list for the table windows' tests: a menu
// bar whose File popup holds a TMRU kept in an ini file's "MRU-DataBases"
// section, as the main menu holds it; the bar is ended when it goes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/pump.h"

namespace xbtest {

class RecentTablesMenu {
public:
  explicit RecentTablesMenu(const std::string& ini) {
    using namespace xb;
    bar = call("MENUBEGIN");
    call("MENUADDITEM", "&File");
    call("MENUBEGIN");
    mru = call("TMRU");
    std::vector<Value> a = {ini, "MRU-DataBases", 10};
    Args args(a.data(), a.size());
    sendArgs(mru, "New", args);
    call("MENUEND");
    call("MENUEND");
  }
  ~RecentTablesMenu() {
    xb::send(bar, "End");
    mru = bar = xb::Value();
    pumpFor(std::chrono::milliseconds(0));
  }
  RecentTablesMenu(const RecentTablesMenu&) = delete;
  RecentTablesMenu& operator=(const RecentTablesMenu&) = delete;

  // The list's prompts, newest first ("&1 people.dbf").
  std::vector<std::string> prompts() const {
    std::vector<std::string> shown;
    for (const xb::Value& item : xb::send(mru, "aItems").asArray()->items)
      shown.push_back(xb::send(item, "cPrompt").asString());
    return shown;
  }

  xb::Value bar, mru;
};

}  // namespace xbtest
