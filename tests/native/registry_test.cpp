// Registry functions under a key of the test's own below the current user,
// deleted at the end.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

// The numeric value of HKEY_CURRENT_USER, passed as the root key number to the runtime calls.
constexpr int64_t kCurrentUser = 0x80000001;

class Registry : public ::testing::Test {
protected:
  void SetUp() override { path_ = "Software\\XbRegistryTest" + std::to_string(GetCurrentProcessId()); }
  // The tree is removed even when an ASSERT ends the test early.
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }
  std::string path_;
};

}  // namespace

TEST_F(Registry, CreatesWritesReadsEnumeratesAndDeletes) {
  // Starts at -1 so that the check below shows REGCREATEKEY filled in the handle through the
  // reference.
  Value key(int64_t{-1});
  ASSERT_EQ(call("REGCREATEKEY", kCurrentUser, path_, byRef(key)).asInt(), 0);
  ASSERT_NE(key.asInt(), 0);

  EXPECT_EQ(call("NREGSETVALUE", key, "Count", 1234).asInt(), 0);
  EXPECT_EQ(call("NREGSETVALUE", key, "Minus", -5).asInt(), 0);
  EXPECT_EQ(call("NREGSETVALUE", key, "Sub", "text").asInt(), 0);  // the default value of subkey Sub
  // Floating-point and logical data are refused: the call answers nil.
  EXPECT_TRUE(call("NREGSETVALUE", key, "X", 1.5).isNil());
  EXPECT_TRUE(call("NREGSETVALUE", key, "X", true).isNil());

  Value v;
  EXPECT_EQ(call("NREGQUERYVALUEEX", key, "Count", byRef(v)).asInt(), 0);
  EXPECT_EQ(v.asInt(), 1234);
  EXPECT_EQ(call("NREGQUERYVALUEEX", key, "Minus", byRef(v)).asInt(), 0);
  EXPECT_EQ(v.asInt(), -5);
  Value untouched("keep");
  // A failed NREGQUERYVALUEEX leaves its reference argument as it was.
  EXPECT_NE(call("NREGQUERYVALUEEX", key, "Missing", byRef(untouched)).asInt(), 0);
  EXPECT_EQ(untouched.asString(), "keep");

  Value text;
  EXPECT_EQ(call("NREGQUERYVALUE", key, "Sub", byRef(text)).asInt(), 0);
  // NREGQUERYVALUE returns the text with its terminating NUL, so "text" comes back as 5 bytes.
  EXPECT_EQ(text.asString(), std::string("text\0", 5));
  Value none("x");
  EXPECT_NE(call("NREGQUERYVALUE", key, "NoSub", byRef(none)).asInt(), 0);
  // Unlike NREGQUERYVALUEEX, a failed NREGQUERYVALUE empties its reference argument.
  EXPECT_EQ(none.asString(), "");

  Value sub(int64_t{0});
  ASSERT_EQ(call("NREGOPENKEY", key, "Sub", byRef(sub)).asInt(), 0);
  Value defaultText;
  // An empty value name reads the default value of the opened subkey.
  EXPECT_EQ(call("NREGQUERYVALUEEX", sub, "", byRef(defaultText)).asInt(), 0);
  EXPECT_EQ(defaultText.asString(), std::string("text\0", 5));
  EXPECT_EQ(call("NREGCLOSEKEY", sub).asInt(), 0);

  Value name;
  EXPECT_EQ(call("NREGENUMKEY", key, 0, byRef(name)).asInt(), 0);
  EXPECT_EQ(name.asString(), "Sub");
  EXPECT_EQ(call("NREGENUMKEY", key, 1, byRef(name)).asInt(), ERROR_NO_MORE_ITEMS);
  // Past the last subkey the call answers ERROR_NO_MORE_ITEMS and empties the name.
  EXPECT_EQ(name.asString(), "");

  // values enumerate in the order written
  Value valueName, data;
  EXPECT_EQ(call("NREGENUMVALUE", key, 0, byRef(valueName), byRef(data)).asInt(), 0);
  EXPECT_EQ(valueName.asString(), "Count");
  EXPECT_EQ(data.asInt(), 1234);

  EXPECT_EQ(call("REGDELETEKEY", key, "Sub").asInt(), 0);
  EXPECT_NE(call("NREGOPENKEY", key, "Sub", byRef(sub)).asInt(), 0);
  // A failed open sets the handle reference to 0.
  EXPECT_EQ(sub.asInt(), 0);
  EXPECT_EQ(call("NREGCLOSEKEY", key).asInt(), 0);
  EXPECT_EQ(call("REGDELETEKEY", kCurrentUser, path_).asInt(), 0);
  HKEY gone = nullptr;
  // Checked with the API directly, so the check does not depend on the runtime's own open.
  EXPECT_NE(RegOpenKeyA(HKEY_CURRENT_USER, path_.c_str(), &gone), ERROR_SUCCESS);
}
