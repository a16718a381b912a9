// Display and version facts, padding text to pixel widths, the focused edit
// field, and the work-area helpers.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "runtime/set.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// Width in pixels of s in the screen DC's current font. The padding checks below compare the XPAD
// results against this measure.
int screenWidth(const std::string& s) {
  HDC dc = GetDC(nullptr);
  SIZE size{};
  GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// Reads one GetDeviceCaps value from the screen DC and releases the DC.
int screenCaps(int index) {
  HDC dc = GetDC(nullptr);
  const int value = GetDeviceCaps(dc, index);
  ReleaseDC(nullptr, dc);
  return value;
}

}  // namespace

TEST(SystemFacts, TheDisplay) {
  const Value size = call("SCRRESOLUTION");
  ASSERT_TRUE(size.isArray());
  ASSERT_EQ(size.asArray()->items.size(), 2u);
  EXPECT_EQ(size.asArray()->items[0].asInt(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(size.asArray()->items[1].asInt(), GetSystemMetrics(SM_CYSCREEN));
  // The colour count is 2 to the power planes times bits per pixel. For example, 1 plane at 32
  // bits gives 1<<32.
  const int bits = screenCaps(PLANES) * screenCaps(BITSPIXEL);
  EXPECT_EQ(call("COLORSQTY").asInt(), int64_t{1} << bits);
  const int dpi = screenCaps(LOGPIXELSX);
  // LARGEFONTS is true only at exactly 120 dpi, and DISPFONTPERSIZE is dpi/96, which gives 1.25 at
  // 120.
  EXPECT_EQ(call("LARGEFONTS").asLogical(), dpi == 120);
  EXPECT_DOUBLE_EQ(call("DISPFONTPERSIZE").asDouble(), dpi / 96.0);
}

TEST(SystemFacts, TheWindowsVersionByName) {
  const std::string name = call("CWINVERSION").asString();
  // The empty name counts as an accepted answer.
  const std::vector<std::string> names = {"", "Vista", "Server 2003", "XP", "2000", "NT", "ME", "98", "95"};
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_EQ(call("ISWINVISTA").asLogical(), name == "Vista");
  EXPECT_EQ(call("ISWINXP").asLogical(), name == "XP");
  EXPECT_EQ(call("ISWIN2000").asLogical(), name == "2000");
  // These two functions answer fixed values: 90 and 1.
  EXPECT_EQ(call("GETFREESYSTEMRESOURCES", 0).asInt(), 90);
  EXPECT_EQ(call("WHEELSCROLL").asInt(), 1);
}

// The runtime's version text names the runtime, the compiler that built it
// and the program's width.
TEST(SystemFacts, TheRuntimesVersionText) {
  // The expected text is built from the GCC version macros of the compiler that builds this test.
  EXPECT_EQ(call("VERSION").asString(), "Torvane xBase runtime (MinGW-w64 GCC " + std::to_string(__GNUC__) + "." +
                                            std::to_string(__GNUC_MINOR__) + "." + std::to_string(__GNUC_PATCHLEVEL__) +
                                            ", 64 bits)");
}

TEST(PixelPadding, RightAndLeft) {
  // The target is the width of "ab" plus five dots.
  const int target = screenWidth("ab") + 5 * screenWidth(".");
  const std::string right = call("XPADR", "ab", target, ".").asString();
  ASSERT_EQ(right.rfind("ab", 0), 0u);
  EXPECT_EQ(right.find_first_not_of('.', 2), std::string::npos);
  // Padding stops at the first length that reaches the target: the full result is at least the
  // target, and one character shorter falls below it.
  EXPECT_GE(screenWidth(right), target);
  EXPECT_LT(screenWidth(right.substr(0, right.size() - 1)), target);
  const std::string left = call("XPADL", "ab", target, ".").asString();
  // XPADL puts the same number of pad characters on the left.
  EXPECT_EQ(left, std::string(right.size() - 2, '.') + "ab");
  const std::string blanks = call("XPADR", "ab", target).asString();
  EXPECT_GE(screenWidth(blanks), target);
  EXPECT_EQ(blanks.find_first_not_of(' ', 2), std::string::npos);
  EXPECT_EQ(call("XPADR", "ab", target, "").asString(), blanks);  // no character: a blank
  // Text already wider than the target comes back unchanged.
  EXPECT_EQ(call("XPADR", "wide text", 1).asString(), "wide text");
}

TEST(PixelPadding, Centred) {
  const std::string text = " ab ";
  const int target = screenWidth(text) + 6 * screenWidth(" ");
  const std::string centred = call("XPADC", text, target).asString();
  EXPECT_EQ(centred.size(), text.size() + 6);
  // Matching PADC of the trimmed "ab" shows that XPADC trims the text and then centres it. Six
  // blanks of extra width give six more characters.
  EXPECT_EQ(centred, call("PADC", "ab", static_cast<int64_t>(centred.size())).asString());
  EXPECT_EQ(call("XPADC", " ab ", 1).asString(), "ab");
  // A value that is not text answers an empty string.
  EXPECT_EQ(call("XPADC", 12, 100).asString(), "");
  const std::string stars = call("XPADC", "ab", screenWidth("ab") + 4 * screenWidth("*"), "*").asString();
  // Four stars of extra width split two on each side.
  EXPECT_EQ(stars, "**ab**");
}

TEST(ReadVar, NilWhenNoEditFieldHasTheFocus) {
  // An EDIT window the runtime did not make takes the focus, and READVAR still answers nil.
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  SetFocus(edit);
  EXPECT_TRUE(call("READVAR").isNil());
  DestroyWindow(edit);
}

// Two tables open under aliases, an index, and a duplicated record.
class WorkAreaHelpers : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder name includes the process id, so separate test processes don't share tables.
    dir = (fs::temp_directory_path() / ("xbareas" + std::to_string(GetCurrentProcessId()))).string() + "\\";
    fs::create_directories(dir);
    const Value st = Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0})});
    ASSERT_TRUE(call("DBCREATE", dir + "cust", st).asLogical());
    // The same cust table is opened twice, under the aliases CUST and CUST001.
    call("DBUSEAREA", true, Value(), dir + "cust", "CUST", true);
    // Two records are appended: name1 with 10, then name2 with 20.
    for (int i = 1; i <= 2; ++i) {
      call("DBAPPEND");
      call("FIELDPUT", 1, "name" + std::to_string(i));
      call("FIELDPUT", 2, i * 10);
    }
    call("DBUSEAREA", true, Value(), dir + "cust", "CUST001", true);
  }
  void TearDown() override {
    call("DBCLOSEALL");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string dir;
};

TEST_F(WorkAreaHelpers, AliasesInUseAndAFreeOne) {
  const Value aliases = call("AGETWORKAREAS");
  ASSERT_TRUE(aliases.isArray());
  std::vector<std::string> names;
  for (const Value& v : aliases.asArray()->items) names.push_back(v.asString());
  EXPECT_EQ(names, (std::vector<std::string>{"CUST", "CUST001"}));
  // A free alias is answered as it is. CUST and CUST001 are taken, so the next numbered one,
  // CUST002, is answered.
  EXPECT_EQ(call("CGETNEWALIAS", "CUST").asString(), "CUST002");
  EXPECT_EQ(call("CGETNEWALIAS", "ORDERS").asString(), "ORDERS");
}

TEST_F(WorkAreaHelpers, OrderNamesAndADuplicatedRecord) {
  call("DBSELECTAREA", "CUST");
  call("DBCREATEINDEX", dir + "custname", "NAME");
  call("DBCREATEINDEX", dir + "custage", "AGE");  // the open index, in place of custname
  // Adding custname to the order list puts both indexes in use, and GETORDNAMES answers them
  // capitalised with Custage first.
  call("ORDLISTADD", dir + "custname");
  const Value orders = call("GETORDNAMES");
  std::vector<std::string> names;
  for (const Value& v : orders.asArray()->items) names.push_back(v.asString());
  EXPECT_EQ(names, (std::vector<std::string>{"Custage", "Custname"}));

  // Order 0 means natural record order, so DBGOTO 1 reaches the first record appended.
  call("ORDSETFOCUS", 0);
  call("DBGOTO", 1);
  // DUPRECORD appends a copy of record 1 and moves to it: record 3 of 3, with NAME padded to its
  // ten characters.
  call("DUPRECORD");
  EXPECT_EQ(call("LASTREC").asInt(), 3);
  EXPECT_EQ(call("RECNO").asInt(), 3);
  EXPECT_EQ(call("FIELDGET", 1).asString(), "name1     ");
  EXPECT_EQ(call("FIELDGET", 2).asInt(), 10);
}
