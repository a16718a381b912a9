// The menu designer under Wine: a new menu is a table of the first free
// number in "menus" (made when missing), read back by an independent DBF
// reader (python3-dbfread, run as a program), and a table that cannot be
// made is reported with no window; the designer's window opened on a named
// file and through the file dialog (cancelled: no window), its title, its
// bar's tooltips and the sample tree's rows in its browse; the new-item
// dialog driven with the mouse adding after the selected item and below
// it, the rows after each, and the test window's menu bar and submenus
// read back from Windows, the built menu following the tree's levels.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/mnudesign.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/linklist.h"
#include "source/classes/treebuilder.h"
#include "source/classes/wbrowse.h"
#include "source/classes/window.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/hostcmd.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

enum Button { kNew, kEdit, kDel, kExec, kRC, kPRG, kFont, kClr };

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

using xbtest::centreOf;
using xbtest::visibleDialog;

void clickItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  xbtest::post::click(item, centreOf(item));
}

// A menu as text: each item's prompt, a submenu in brackets after its item.
// An owner-drawn item's prompt is its item data.
std::string menuText(HMENU menu) {
  std::string text;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char prompt[64] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA;
    info.dwTypeData = prompt;
    info.cch = sizeof prompt;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) return text + "?";
    const bool drawn = (info.fType & MFT_OWNERDRAW) && info.dwItemData;
    text += (i ? " " : "") + std::string(drawn ? reinterpret_cast<const char*>(info.dwItemData) : prompt);
    if (info.hSubMenu) text += "(" + menuText(info.hSubMenu) + ")";
  }
  return text;
}

class MenuDesigner : public ::testing::Test {
protected:
  // The fields of a table of the scratch folder as python3-dbfread reads
  // them: "name type length decimals" each, one a line.
  std::string independentFields(const std::string& table) {
    const char* script = R"PY(
import sys
from dbfread import DBF
for f in DBF(sys.argv[1]).fields:
    print('%s %s %d %d' % (f.name, f.type, f.length, f.decimal_count))
)PY";
    int status = -1;
    const std::string out = xbtest::hostPython(script, {unixFolder + "/" + table}, &status);
    EXPECT_EQ(status, 0) << "is python3-dbfread installed?";
    return out;
  }

  // Runs `open` (which shows the designer's window and runs its loop) with
  // the steps; the first finds the window titled `title`, the last closes
  // it.
  void run(const std::string& title, std::vector<std::function<bool()>> steps, const std::function<void()>& open) {
    steps.insert(steps.begin(), [this, title] {
      if (!(hwnd = FindWindowA(nullptr, title.c_str()))) return false;
      window = as<TWindow>(fn::OWNDFROMHWND(native::handleValue(hwnd)));
      EXPECT_NE(window, nullptr);
      return window != nullptr;
    });
    steps.push_back([this] {
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return true;
    });
    xbtest::driveSteps(std::move(steps), open, 200, [this] {
      xbtest::cancelDialog("New MenuItem")();
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
    });
  }

  TWBrowse& browse() const { return *as<TWBrowse>(window->oClient); }
  const std::vector<Value>& buttons() const { return as<TBar>(window->oBar)->aControls.asArray()->items; }
  void click(Button b) const {
    HWND h = handleOf(as<TWindow>(buttons().at(b))->hWnd);
    xbtest::post::click(h, centreOf(h));
  }

  // The browse's rows, "prompt" or "prompt/level" below the first level, as
  // its navigation blocks walk them; the browse stays where it was.
  std::vector<std::string> rows() const {
    TWBrowse& b = browse();
    const Value self(&b), at = b.Cargo;
    std::vector<std::string> out;
    eval(b.bGoTop, self);
    const int64_t count = b.readLength();
    for (int64_t i = 0; i < count; ++i) {
      auto* item = as<TTreeItem>(b.Cargo);
      const std::string prompt = eval(b.bLine, self).asArray()->items.back().asString();
      out.push_back(item->level() == 1 ? prompt : prompt + "/" + std::to_string(item->level()));
      if (i + 1 < count) {
        EXPECT_EQ(eval(b.bSkip, 1, self).asInt(), 1);
      }
    }
    b.Cargo = at;
    return out;
  }

  // Selects the row of that text, moving the browse as the keys do.
  void select(const std::string& row) const {
    const std::vector<std::string> all = rows();
    const auto at = std::find(all.begin(), all.end(), row);
    ASSERT_NE(at, all.end()) << row;
    TWBrowse& b = browse();
    b.lHitTop = false;
    b.GoTop();
    for (auto n = at - all.begin(); n > 0; --n) b.GoDown();
  }

  // Under Z:, so that the host's reader finds the same files.
  xbtest::ScratchFolder scratch{"Z:\\tmp", "xb_mnudesign"};
  const fs::path folder = scratch.path();
  const std::string unixFolder = "/tmp/" + folder.filename().string();
  HWND hwnd = nullptr;
  TWindow* window = nullptr;
};

}  // namespace

// A new menu is the first free number's table with the menu's four fields,
// in a folder "menus" made for it, and opens in the designer; a table that
// cannot be made is reported and opens nothing.
TEST_F(MenuDesigner, NewMenusAreTablesOfTheNextFreeNumber) {
  for (const char* name : {"MENU1", "MENU2"}) {
    SCOPED_TRACE(name);
    run(std::string("Menu: menus\\") + name + ".mnu", {}, [] { fn::MNUNEW(); });
    EXPECT_EQ(independentFields(std::string("menus/") + name + ".mnu"),
              "MENUITEM C 60 0\nID N 4 0\nMESSAGE C 60 0\nACTION C 60 0\n");
  }
  fs::remove_all(folder / "menus");
  std::ofstream(folder / "menus") << "a file where the folder would be";
  xbtest::DialogAnswerer stop(L"New menu", IDOK);
  fn::MNUNEW();
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_NE(stop.answered()[0].text.find(L"menus\\MENU1.mnu"), std::wstring::npos);
  EXPECT_EQ(FindWindowA(nullptr, "Menu: menus\\MENU1.mnu"), nullptr);
}

// Opened on a name or through the file dialog, the window shows the name in
// its title, the bar's eight buttons with their tooltips and the sample
// menu's tree, which opens level by level; a cancelled dialog opens nothing.
TEST_F(MenuDesigner, TheWindowShowsTheSampleMenuAsATree) {
  const int64_t objects = xbtest::liveObjects();
  run("Menu: test.mnu",
      {[&] {
         std::vector<std::string> tips;
         for (const Value& b : buttons()) tips.push_back(as<TWindow>(b)->cToolTip.asString());
         EXPECT_EQ(tips, (std::vector<std::string>{"Add a new menuitem", "Edit this menuitem", "Del this menuitem",
                                                   "Test this menu", "Generates a Windows menu RC",
                                                   "Generates Torvane menu source code",
                                                   "Select a new font or text color", "Select a new background color"}));
         EXPECT_TRUE(IsWindowVisible(handleOf(browse().hWnd)));
         EXPECT_EQ(browse().aHeaders.asArray()->items.at(0).asString(), "PullDown Menu Items");
         EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&Second", "&Third"}));
         // Enter opens the selected item, then the one below it.
         xbtest::post::key(handleOf(browse().hWnd), VK_RETURN);
         return true;
       },
       [&] {
         if (browse().nLen.asInt() != 6) return false;
         EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&One/2", "&Two/2", "&Three/2", "&Second", "&Third"}));
         select("&One/2");
         xbtest::post::key(handleOf(browse().hWnd), VK_RETURN);
         return true;
       },
       [&] {
         if (browse().nLen.asInt() != 9) return false;
         EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&One/2", "&One/3", "&Two/3", "&Three/3", "&Two/2",
                                                     "&Three/2", "&Second", "&Third"}));
         xbtest::captureClient(hwnd).saveArtifact("menu_designer");
         return true;
       }},
      [] { fn::MNUOPEN("test.mnu"); });
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(xbtest::liveObjects(), objects) << "the window's tree ends with it";

  const std::string chosen = (folder / "chosen.mnu").string();
  std::ofstream(chosen) << "";
  {
    xbtest::DialogAnswerer choose(L"Select a menu", IDOK, std::wstring(chosen.begin(), chosen.end()));
    run("Menu: " + chosen, {}, [] { fn::MNUOPEN(); });
  }
  xbtest::DialogAnswerer cancel(L"Select a menu", IDCANCEL);
  fn::MNUOPEN();
  EXPECT_EQ(cancel.answered().size(), 1u);
  EXPECT_EQ(FindWindowA(nullptr, ("Menu: " + chosen).c_str()), nullptr);
}

// The New button's dialog adds "&MenuItem" after the selected item (choice
// 1, preset) or below it, one level deeper (choice 2): as a new subtree of
// an item without one, at the end of an item's subtree otherwise; the
// third choice, which means nothing yet, cannot be chosen. The test
// window's menu follows the tree: each subtree a submenu of its item.
TEST_F(MenuDesigner, NewItemsGoAfterOrBelowTheSelectedOne) {
  const auto dialog = [] { return visibleDialog("New MenuItem"); };
  // Clicks New with the row selected, picks the choice and OK.
  const auto add = [&](const std::string& row, int choice) -> std::vector<std::function<bool()>> {
    return {[&, row] {
              select(row);
              click(kNew);
              return true;
            },
            [&, choice] {
              HWND d = dialog();
              if (!d) return false;
              EXPECT_EQ(SendMessageA(GetDlgItem(d, 110), BM_GETCHECK, 0, 0), BST_CHECKED) << "choice 1 is preset";
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 130))) << "the third choice cannot be chosen";
              xbtest::captureClient(d).saveArtifact("new_menu_item");
              if (choice != 110) clickItem(d, choice);
              return true;
            },
            [&, choice] {
              HWND d = dialog();
              if (SendMessageA(GetDlgItem(d, choice), BM_GETCHECK, 0, 0) != BST_CHECKED) return false;
              clickItem(d, IDOK);
              return true;
            },
            [&] { return dialog() == nullptr; }};
  };
  std::vector<std::function<bool()>> steps;
  for (auto& s : add("&Second", 110)) steps.push_back(s);
  steps.push_back([&] {
    EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&Second", "&MenuItem", "&Third"}));
    return true;
  });
  for (auto& s : add("&MenuItem", 120)) steps.push_back(s);
  steps.push_back([&] {
    EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&Second", "&MenuItem", "&MenuItem/2", "&Third"}));
    return true;
  });
  for (auto& s : add("&Third", 120)) steps.push_back(s);
  steps.push_back([&] {
    EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&Second", "&MenuItem", "&MenuItem/2", "&Third", "&One/2",
                                                "&Two/2", "&Three/2", "&MenuItem/2"}));
    xbtest::captureClient(hwnd).saveArtifact("menu_items_added");
    click(kExec);
    return true;
  });
  HWND test = nullptr;
  steps.push_back([&] { return (test = FindWindowA(nullptr, "Testing Menu")) != nullptr; });
  steps.push_back([&] {
    EXPECT_EQ(menuText(GetMenu(test)),
              "&First(&One(&One &Two &Three) &Two &Three) &Second(&One &Two &Three) &MenuItem(&MenuItem) "
              "&Third(&One &Two &Three &MenuItem)");
    PostMessageA(test, WM_CLOSE, 0, 0);
    return true;
  });
  steps.push_back([&] { return !IsWindow(test); });
  run("Menu: items.mnu", std::move(steps), [] { fn::MNUOPEN("items.mnu"); });
}

// Cancel adds nothing.
TEST_F(MenuDesigner, CancelAddsNoItem) {
  run("Menu: cancel.mnu",
      {[&] {
         click(kNew);
         return true;
       },
       [&] {
         HWND d = visibleDialog("New MenuItem");
         if (!d) return false;
         clickItem(d, IDCANCEL);
         return true;
       },
       [&] {
         if (visibleDialog("New MenuItem")) return false;
         EXPECT_EQ(rows(), (std::vector<std::string>{"&First", "&Second", "&Third"}));
         return true;
       }},
      [] { fn::MNUOPEN("cancel.mnu"); });
}

// A tree whose deepest item is followed by an outer one: each level's walk
// ends where its items end, and the test window shows the menu that far.
TEST(MenuTest, TheWindowShowsTheTreeAsMenuBarAndSubmenus) {
  const Value tree = fn::TREEBEGIN();
  fn::_TREEITEM("&File");
  fn::TREEBEGIN();
  fn::_TREEITEM("&Open");
  fn::_TREEITEM("&Recent");
  fn::TREEBEGIN();
  fn::_TREEITEM("&One");
  fn::_TREEITEM("&Two");
  fn::TREEEND();
  fn::TREEEND();
  fn::_TREEITEM("&Help");
  fn::TREEEND();
  HWND test = nullptr;
  xbtest::driveSteps({[&] { return (test = FindWindowA(nullptr, "Testing Menu")) != nullptr; },
                      [&] {
                        EXPECT_EQ(menuText(GetMenu(test)), "&File(&Open &Recent(&One &Two)) &Help");
                        PostMessageA(test, WM_CLOSE, 0, 0);
                        return true;
                      }},
                     [&] { fn::TESTMENU(tree); }, 200, [&] { PostMessageA(test, WM_CLOSE, 0, 0); });
  as<TLinkList>(tree)->End();
}
