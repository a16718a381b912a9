// The recent-file list on a real window's menu: read from an ini section
// with gaps and more keys than the list holds, saved back (new names,
// names already listed, the list overflowing) and read again; choosing an
// entry from the keyboard runs the action with the file its prompt shows;
// Clear empties the menu and the section.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

std::string iniPath() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "mru_test.ini";
}

void writeKey(const std::string& file, const char* key, const char* value) {
  WritePrivateProfileStringA("Recent", key, value, file.c_str());
}

// The section as "key=value" lines, sorted.
std::vector<std::string> section(const std::string& file) {
  char buffer[4096] = {};
  const DWORD n = GetPrivateProfileSectionA("Recent", buffer, sizeof buffer, file.c_str());
  std::vector<std::string> lines;
  for (DWORD at = 0; at < n && buffer[at];) {
    lines.emplace_back(buffer + at);
    at += static_cast<DWORD>(lines.back().size()) + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<Value> items(const Value& menu) { return send(menu, "aMenuItems").asArray()->items; }

// The prompts of a menu's items ("-" for a separator), each checked to be
// the Win32 entry at its position.
std::vector<std::string> layout(const Value& menu) {
  HMENU h = reinterpret_cast<HMENU>(static_cast<intptr_t>(send(menu, "hMenu").asInt()));
  std::vector<std::string> prompts;
  const std::vector<Value> list = items(menu);
  EXPECT_EQ(GetMenuItemCount(h), static_cast<int>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    const Value prompt = send(list[i], "cPrompt");
    if (!prompt.isString()) {
      EXPECT_TRUE(GetMenuState(h, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) << i;
      prompts.push_back("-");
      continue;
    }
    EXPECT_EQ(GetMenuItemID(h, static_cast<int>(i)), static_cast<UINT>(send(list[i], "nId").asInt())) << i;
    prompts.push_back(prompt.asString());
  }
  return prompts;
}

class Mru : public xbtest::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    DeleteFileA(ini.c_str());
  }
  void TearDown() override {
    if (bar.isObject()) send(bar, "End");
    FormTest::TearDown();
    DeleteFileA(ini.c_str());
  }
  // A bar "&File" with "&Open", the list (at most three, the action
  // recording) and "E&xit"; attached to the form.
  void build(const Value& action) {
    if (bar.isObject()) send(bar, "End");
    bar = call("MENUBEGIN");
    call("MENUADDITEM", "&File");
    file = call("MENUBEGIN");
    call("MENUADDITEM", "&Open");
    mru = newObject("TMRU", {ini, "Recent", 3, Value(), action});
    call("MENUADDITEM", "E&xit");
    call("MENUEND");
    call("MENUEND");
    send(form, "SetMenu", bar);
  }
  Value recorder() {
    return block([this](Args& a) {
      chosen.push_back(a[1].asString());
      EXPECT_TRUE(send(a[2], "cPrompt").asString().ends_with(a[1].asString()));
      return Value();
    });
  }
  // Opens the File menu from the keyboard and picks the entry by its digit.
  void choose(char digit) {
    HWND h = windowOf(form);
    ASSERT_TRUE(xbtest::focus(h));
    bool done = false;
    xbtest::playSteps({[&] { xbtest::input::key('F', {VK_MENU}); },
                       [&] {
                         xbtest::captureClient(GetDesktopWindow()).saveArtifact("mru_menu");
                         xbtest::input::key(digit);
                       },
                       [&] { done = true; }},
                      [&] { xbtest::waitUntil([&] { return done; }, "the keyboard steps"); }, 200);
  }

  const std::string ini = iniPath();
  Value bar, file, mru;
  std::vector<std::string> chosen;
};

}  // namespace

TEST_F(Mru, TheListSurvivesSavesAndReadsBackThroughTheIniFile) {
  // Keys 1 and 3 within the list's three, 4 and 5 beyond it.
  for (auto [key, value] : {std::pair{"1", "a.prg"}, {"3", "c.prg"}, {"4", "x.prg"}, {"5", "y.prg"}})
    writeKey(ini, key, value);
  build(recorder());
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 a.prg", "&3 c.prg", "E&xit"}));
  EXPECT_EQ(send(mru, "nMenuPos").asInt(), 1);
  EXPECT_EQ(send(mru, "cMsg").asString(), "Open this file");
  EXPECT_EQ(section(ini), (std::vector<std::string>{"1=a.prg", "3=c.prg", "4=x.prg", "5=y.prg"}))
      << "reading writes nothing";

  // A new name goes on top and the rest are numbered anew; keys beyond the
  // list are gone.
  send(mru, "Save", "d.prg");
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 d.prg", "&2 a.prg", "&3 c.prg", "E&xit"}));
  EXPECT_EQ(section(ini), (std::vector<std::string>{"1=d.prg", "2=a.prg", "3=c.prg"}));
  // A fourth name pushes the oldest out of the menu and the file.
  send(mru, "Save", "e.prg");
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 e.prg", "&2 d.prg", "&3 a.prg", "E&xit"}));
  // A name already third moves to the top.
  send(mru, "Save", "a.prg");
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 a.prg", "&2 e.prg", "&3 d.prg", "E&xit"}));
  EXPECT_EQ(send(items(file)[4], "cMsg").asString(), "Open this file");
  char text[64] = {};
  GetPrivateProfileStringA("Recent", "3", "", text, sizeof text, ini.c_str());
  EXPECT_STREQ(text, "d.prg");
  EXPECT_EQ(section(ini).size(), 3u);

  // The item first made for "a.prg" shows "d.prg" now: choosing it opens
  // what it shows.
  choose('3');
  EXPECT_EQ(chosen, std::vector<std::string>{"d.prg"});
  choose('1');
  EXPECT_EQ(chosen.back(), "a.prg");

  // Read again: the same list.
  build(recorder());
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 a.prg", "&2 e.prg", "&3 d.prg", "E&xit"}));
  choose('2');
  EXPECT_EQ(chosen.back(), "e.prg");
}

TEST_F(Mru, AnEmptyListGrowsFromItsFirstSaveAndClearRemovesIt) {
  // Without an action the entries do nothing when chosen.
  build(Value());
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "E&xit"}));
  EXPECT_TRUE(send(mru, "oSeparator").isNil());
  send(mru, "Save", "first.prg");
  send(mru, "Save", "second.prg");
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 second.prg", "&2 first.prg", "E&xit"}));
  EXPECT_TRUE(send(items(file)[2], "bAction").isNil());
  choose('1');
  EXPECT_TRUE(chosen.empty());

  send(mru, "Clear");
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "E&xit"}));
  EXPECT_TRUE(send(mru, "aItems").asArray()->items.empty());
  EXPECT_TRUE(section(ini).empty());
  // The list starts again with its separator.
  send(mru, "Save", "third.prg");
  EXPECT_EQ(layout(file), (std::vector<std::string>{"&Open", "-", "&1 third.prg", "E&xit"}));
  EXPECT_EQ(section(ini), std::vector<std::string>{"1=third.prg"});
}

TEST(MruNames, NoNumberIsTheTextAfterTheFirstBlank) {
  for (auto [prompt, name] : {std::pair{"&1 a.prg", "a.prg"}, {"&12 C:\\My Files\\b.prg", "C:\\My Files\\b.prg"},
                              {"plain", "plain"}, {"", ""}})
    EXPECT_EQ(call("NONUMBER", prompt).asString(), name) << prompt;
}
