/*
 * Exercises the runtime's choice of resource module (SETRESOURCES, GETRESOURCES, FREERESOURCES and
 * the LoadResDll/FreeResDll helpers), the loaders that read resources from the current module, and
 * the GDI-object log that records created handles with their kind. The selected module is global
 * runtime state, so tests reset it with SETRESOURCES 0 or FREERESOURCES before relying on it. The
 * log is only seen through res.log in the current folder, which is why the GdiLog fixture moves
 * into a folder of its own. listing() deletes and rewrites that file, so each call shows the log
 * as it is at that moment.
 */
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// A small system DLL that nothing in the test program loads by itself and
// that Wine unloads at its last FreeLibrary.
constexpr char kUnloadedDll[] = "sensapi.dll";

// Turns a handle into the integer form that runtime calls return, for comparisons.
int64_t handleNumber(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

template <class H>
H handleOf(const Value& v) {
  // The reverse of handleNumber, for passing runtime results to the Windows API.
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

TEST(ResourceModule, ADllSelectedTwiceIsLoadedOnceAndFreedOnce) {
  // Clears whatever an earlier test selected; with nothing selected, SETRESOURCES with no argument
  // answers 0 and GETRESOURCES falls back to the program instance.
  call("FREERESOURCES");
  EXPECT_EQ(call("SETRESOURCES").asInt(), 0);
  EXPECT_EQ(call("GETRESOURCES").asInt(), handleNumber(AppInstance()));

  // The DLL must not be loaded already, or the unload check after FREERESOURCES would prove
  // nothing.
  ASSERT_EQ(GetModuleHandleA(kUnloadedDll), nullptr);
  const Value first = call("SETRESOURCES", kUnloadedDll);
  ASSERT_NE(first.asInt(), 0);
  EXPECT_EQ(first.asInt(), handleNumber(GetModuleHandleA(kUnloadedDll)));
  call("SETRESOURCES", 0);
  // Selecting the program and then the same DLL again answers the first handle.
  EXPECT_EQ(call("SETRESOURCES", kUnloadedDll).asInt(), first.asInt());
  EXPECT_EQ(call("GETRESOURCES").asInt(), first.asInt());
  EXPECT_EQ(handleNumber(CurrentResModule()), first.asInt());

  // One FreeLibrary unloads it: it was loaded once.
  EXPECT_TRUE(call("FREERESOURCES").isNil());
  EXPECT_EQ(GetModuleHandleA(kUnloadedDll), nullptr);
  EXPECT_EQ(call("SETRESOURCES").asInt(), 0);
  EXPECT_EQ(call("GETRESOURCES").asInt(), handleNumber(AppInstance()));
}

TEST(ResourceModule, ANumberSelectsTheModuleAndZeroTheProgram) {
  HMODULE comctl = GetModuleHandleA("comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  EXPECT_EQ(call("SETRESOURCES", handleNumber(comctl)).asInt(), handleNumber(comctl));
  EXPECT_EQ(call("GETRESOURCES").asInt(), handleNumber(comctl));
  // A logical argument changes nothing, and the call answers the module still selected.
  EXPECT_EQ(call("SETRESOURCES", true).asInt(), handleNumber(comctl));  // another type: unchanged
  EXPECT_EQ(call("SETRESOURCES", 0).asInt(), 0);
  EXPECT_EQ(call("GETRESOURCES").asInt(), call("GETINSTANCE").asInt());
}

TEST(ResourceModule, ADllThatCannotLoadStaysRegisteredAsZero) {
  EXPECT_EQ(call("SETRESOURCES", "no_such_library_xb.dll").asInt(), 0);
  EXPECT_EQ(call("GETRESOURCES").asInt(), handleNumber(AppInstance()));
  // A name that fails to load makes LoadResDll give nullptr.
  EXPECT_EQ(LoadResDll("no_such_library_xb.dll"), nullptr);
  call("FREERESOURCES");
}

TEST(ResourceModule, OneDllIsFreedByNameOrByModule) {
  HINSTANCE dll = LoadResDll(kUnloadedDll);
  ASSERT_NE(dll, nullptr);
  // An unknown name frees nothing, so the DLL stays loaded.
  FreeResDll("no_such_name_xb.dll");  // unknown: nothing
  EXPECT_EQ(GetModuleHandleA(kUnloadedDll), dll);
  FreeResDll(kUnloadedDll);
  EXPECT_EQ(GetModuleHandleA(kUnloadedDll), nullptr);
  // After being freed, the same name loads the DLL again.
  dll = LoadResDll(kUnloadedDll);  // loads again once freed
  ASSERT_NE(dll, nullptr);
  FreeResDllModule(dll);
  EXPECT_EQ(GetModuleHandleA(kUnloadedDll), nullptr);
}

TEST(ResourceLoaders, ReadTheCurrentModulesResources) {
  call("SETRESOURCES", 0);
  // With the program selected by SETRESOURCES 0, a named resource of type FORMS is read as text,
  // and an unknown name reads as "".
  EXPECT_EQ(call("CRESTOSTR", "XBFORM", "FORMS").asString(), "form bytes");
  EXPECT_EQ(call("CRESTOSTR", "NOSUCHFORM", "FORMS").asString(), "");
  EXPECT_EQ(call("LOADSTRING", call("GETINSTANCE"), 4711).asString(), "Resource text");
  EXPECT_EQ(call("LOADSTRING", call("GETINSTANCE"), 4712).asString(), "");
  // A name that is not an icon gives false.
  EXPECT_FALSE(call("LRESICON", "XBFORM").asLogical());

  const Value info = call("FINDRESOURCE", call("GETINSTANCE"), "XBRAW", 10);  // RT_RCDATA
  ASSERT_NE(info.asInt(), 0);
  EXPECT_EQ(call("FINDRESOURCE", call("GETINSTANCE"), "NOSUCH", 10).asInt(), 0);
  const Value loaded = call("LOADRESOURCE", call("GETINSTANCE"), info);
  ASSERT_NE(loaded.asInt(), 0);
  // FINDRESOURCE, then LOADRESOURCE, then LockResource must be followed in that order to reach the
  // bytes; the first 3 are compared.
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(handleOf<HGLOBAL>(loaded))), 3), "raw");
  EXPECT_TRUE(call("FREERESOURCE", loaded).isNil());

  // Switched to another module, the program's resources are not found.
  call("SETRESOURCES", handleNumber(GetModuleHandleA("comctl32.dll")));
  EXPECT_EQ(call("CRESTOSTR", "XBFORM", "FORMS").asString(), "");
  call("SETRESOURCES", 0);
}

// ---- the GDI-object log ----

Value fontDescription() { return Value::array({-12, 0, 0, 0, 400, false, false, false, 0, 0, 0, 0, 0, "Arial"}); }

// "res.log" written afresh from the log.
std::string listing() {
  // The file is deleted first, so the read shows only what this ResLogWrite produced.
  DeleteFileA("res.log");
  ResLogWrite();
  std::ifstream in("res.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string entry(const Value& handle, const char* kind) {
  char line[64];
  // For example, handle 0 with kind "FONT" gives 11 characters of right-aligned number, CRLF,
  // "FONT", CRLF: 19 characters in all.
  std::snprintf(line, sizeof line, "%11lld\r\n%s\r\n", static_cast<long long>(handle.asInt()), kind);
  return line;
}

bool fileExists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// Runs in a folder of its own: the log file goes to the current folder.
class GdiLog : public ::testing::Test {
protected:
  // Saves the current folder for TearDown and then moves into a fixed folder under the temp path;
  // the folder may already exist, so only the change of folder is asserted.
  void SetUp() override {
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    previous_ = folder;
    GetTempPathA(sizeof folder, folder);
    const std::string own = std::string(folder) + "xb_gdilog_test";
    CreateDirectoryA(own.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(own.c_str()));
  }
  void TearDown() override {
    DeleteFileA("res.log");
    SetCurrentDirectoryA(previous_.c_str());
  }

private:
  std::string previous_;
};

TEST_F(GdiLog, SwitchingOnDeletesTheFileAndAskingChangesNothing) {
  std::ofstream("res.log") << "old";
  // With no argument the call only reports that logging is off and leaves an existing res.log
  // alone.
  EXPECT_FALSE(call("SETRESDEBUG").asLogical());
  EXPECT_TRUE(fileExists("res.log"));
  EXPECT_FALSE(call("SETRESDEBUG", true, true).asLogical());  // more than one argument: only reports
  // Switching on answers true and deletes the old res.log.
  EXPECT_TRUE(call("SETRESDEBUG", true).asLogical());
  EXPECT_FALSE(fileExists("res.log"));
  EXPECT_TRUE(call("SETRESDEBUG").asLogical());
}

TEST_F(GdiLog, ListsCreatedFontsAndBrushesUntilDeleted) {
  call("SETRESDEBUG", true);
  const Value font = call("CREATEFONT", fontDescription());
  const Value brush = call("CREATESOLIDBRUSH", 0x00FF00);
  ASSERT_NE(font.asInt(), 0);
  ASSERT_NE(brush.asInt(), 0);

  // The log starts with 10 free entries; free entries are listed too.
  const Value none(0);
  std::string expected = entry(font, "FONT") + entry(brush, "BRUSH");
  // The font and the brush take the first two entries, and the other eight are free entries with
  // handle 0 and no kind.
  for (int i = 0; i < 8; ++i) expected += entry(none, "");
  EXPECT_EQ(listing(), expected);

  // A deleted handle frees its entry (its kind stays), and the next
  // object takes the entry.
  EXPECT_TRUE(call("DELETEOBJECT", font).asLogical());
  std::string text = listing();
  // The freed first entry lists as handle 0 with its old kind FONT: 19 characters.
  EXPECT_EQ(text.substr(0, 19), entry(none, "FONT"));
  const Value hatch = call("CREATEHATCHBRUSH", HS_CROSS, 0);
  text = listing();
  // The hatch brush takes the freed first entry, ahead of the older brush.
  EXPECT_EQ(text.substr(0, entry(hatch, "BRUSH").size() + entry(brush, "BRUSH").size()),
            entry(hatch, "BRUSH") + entry(brush, "BRUSH"));

  // Every line of the listing: a handle right-aligned in 11 characters or a kind.
  std::istringstream lines(text);
  std::string handleLine, kindLine;
  int entries = 0;
  // getline strips the \n but keeps the \r, so each handle line is 11 characters plus \r, which
  // makes 12.
  while (std::getline(lines, handleLine) && std::getline(lines, kindLine)) {
    EXPECT_TRUE(std::regex_match(handleLine, std::regex(" *-?[0-9]+\r"))) << handleLine;
    EXPECT_EQ(handleLine.size(), 12u);
    ++entries;
  }
  // Still 10 entries: reusing the freed entry did not grow the log.
  EXPECT_EQ(entries, 10);

  // Off: nothing is recorded and nothing removed.
  call("SETRESDEBUG", false);
  const Value unlogged = call("CREATEFONT", fontDescription());
  EXPECT_TRUE(call("DELETEOBJECT", brush).asLogical());
  call("SETRESDEBUG", true);
  text = listing();
  // The brush deleted while logging was off is still listed, and the font created then was never
  // added.
  EXPECT_NE(text.find(entry(brush, "BRUSH")), std::string::npos);
  EXPECT_EQ(text.find(entry(unlogged, "FONT")), std::string::npos);
  // Removes the brush's entry by hand, since its DELETEOBJECT was not recorded.
  ResLogRemove(handleOf<void*>(brush));
  call("DELETEOBJECT", unlogged);
  call("DELETEOBJECT", hatch);
  text = listing();
  EXPECT_EQ(text.find(entry(brush, "BRUSH")), std::string::npos);
  EXPECT_EQ(text.find(entry(hatch, "BRUSH")), std::string::npos);
}

TEST_F(GdiLog, GrowsPastItsFirstTenEntries) {
  call("SETRESDEBUG", true);
  std::vector<Value> brushes;
  // Twelve brushes are more than the first ten entries, so the log has to grow to list them all.
  for (int i = 0; i < 12; ++i) brushes.push_back(call("CREATESOLIDBRUSH", i));
  const std::string text = listing();
  for (const Value& b : brushes) EXPECT_NE(text.find(entry(b, "BRUSH")), std::string::npos);
  for (const Value& b : brushes) call("DELETEOBJECT", b);
  const std::string after = listing();
  for (const Value& b : brushes) EXPECT_EQ(after.find(entry(b, "BRUSH")), std::string::npos);
}

TEST_F(GdiLog, FreeAllDeletesObjectsAndDestroysCursors) {
  call("SETRESDEBUG", true);
  const Value brush = call("CREATESOLIDBRUSH", 0x0000FF);
  // A 32x32 one-bit cursor needs 32*32/8 = 128 bytes per plane.
  const BYTE andPlane[128] = {}, xorPlane[128] = {};
  HCURSOR cursor = CreateCursor(AppInstance(), 0, 0, 32, 32, andPlane, xorPlane);
  ASSERT_NE(cursor, nullptr);
  // The cursor is not made through a runtime call, so it is added to the log by hand with kind
  // "CUR".
  ResLogAdd(cursor, "CUR");
  EXPECT_NE(listing().find(entry(Value(handleNumber(cursor)), "CUR")), std::string::npos);
  ResLogFreeAll();
  // ResLogFreeAll deleted the brush: GetObjectType no longer knows the handle.
  EXPECT_EQ(GetObjectType(handleOf<HGDIOBJ>(brush)), 0u);
  EXPECT_FALSE(DestroyCursor(cursor));  // already destroyed
  const std::string text = listing();
  EXPECT_EQ(text.find(entry(brush, "BRUSH")), std::string::npos);
  EXPECT_EQ(text.find(entry(Value(handleNumber(cursor)), "CUR")), std::string::npos);
}

TEST_F(GdiLog, DestroyCursorTakesTheCursorOut) {
  call("SETRESDEBUG", true);
  const BYTE andPlane[128] = {}, xorPlane[128] = {};
  HCURSOR cursor = CreateCursor(AppInstance(), 0, 0, 32, 32, andPlane, xorPlane);
  ResLogAdd(cursor, "CUR");
  // DESTROYCURSOR both destroys the cursor and takes its entry out of the log.
  EXPECT_TRUE(call("DESTROYCURSOR", handleNumber(cursor)).asLogical());
  EXPECT_EQ(listing().find(entry(Value(handleNumber(cursor)), "CUR")), std::string::npos);
  call("SETRESDEBUG", false);
}

}  // namespace
