// TReg32 on a key of the test's own below the current user, deleted at the
// end: typed values, missing values, raw bytes and reopening.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

namespace {

// The numeric value of the predefined HKEY_CURRENT_USER handle, which is how TREG32 takes its root
// key.
constexpr int64_t kCurrentUser = 0x80000001;

class Reg32 : public ::testing::Test {
protected:
  // The process id keeps parallel test runs on separate keys, and deleting the whole tree also
  // removes the Sub key the last test makes.
  void SetUp() override { path_ = "Software\\XbReg32Test" + std::to_string(GetCurrentProcessId()); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }

  // Create makes the key if it is missing, where New only opens it.
  Value created() { return send(call("TREG32"), "Create", kCurrentUser, path_); }

  std::string path_;
};

}  // namespace

TEST_F(Reg32, WritesAndReadsTypedValues) {
  const Value reg = created();
  ASSERT_EQ(send(reg, "nError").asInt(), 0);
  ASSERT_NE(send(reg, "nHandle").asInt(), 0);
  const Value date = Value::date(julianFromYMD(1998, 3, 7));
  // Set answers 0 once the value is written.
  EXPECT_EQ(send(reg, "Set", "Count", 1234).asInt(), 0);
  send(reg, "Set", "Minus", -2);
  send(reg, "Set", "Name", "Torvane");
  send(reg, "Set", "When", date);
  send(reg, "Set", "On", true);
  send(reg, "Set", "Off", false);
  send(reg, "Close");

  // the values as Windows holds them
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, dw = 0, size = sizeof dw;
  // Numbers are stored as REG_DWORD, so 1234 reads back directly through the registry API.
  EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&dw), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_DWORD});
  EXPECT_EQ(dw, 1234u);
  char text[32] = {};
  size = sizeof text;
  // Logicals are stored as REG_SZ text, true as ".T.", not as numbers.
  EXPECT_EQ(RegQueryValueExA(key, "On", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_SZ});
  EXPECT_STREQ(text, ".T.");
  RegCloseKey(key);

  const Value again = send(call("TREG32"), "New", kCurrentUser, path_);
  EXPECT_EQ(send(again, "nError").asInt(), 0);
  EXPECT_EQ(send(again, "Get", "Count", 0).asInt(), 1234);
  // The -2 stored in a DWORD comes back as -2, so Get reads it as signed.
  EXPECT_EQ(send(again, "Get", "Minus", 0).asInt(), -2);
  EXPECT_EQ(send(again, "Get", "Name", "").asString(), "Torvane");
  // With no default given, Get still answers the stored text.
  EXPECT_EQ(send(again, "Get", "Name").asString(), "Torvane");
  const Value when = send(again, "Get", "When", Value::date(0));
  ASSERT_TRUE(when.isDate());
  EXPECT_EQ(call("DTOS", when).asString(), "19980307");
  EXPECT_TRUE(send(again, "Get", "On", false).asLogical());
  EXPECT_FALSE(send(again, "Get", "Off", true).asLogical());
  send(again, "Close");
}

TEST_F(Reg32, MissingValuesGiveEmptyValuesOrTheDefaultNumber) {
  const Value reg = created();
  // Only a numeric default comes back for a missing value, and nError is left nonzero; text, date,
  // logical and binary reads give an empty string, date 0, false and NIL, whatever default is
  // passed.
  EXPECT_EQ(send(reg, "Get", "Nothing", 77).asInt(), 77);
  EXPECT_NE(send(reg, "nError").asInt(), 0);
  EXPECT_EQ(send(reg, "Get", "Nothing", "dflt").asString(), "");
  const Value d = send(reg, "Get", "Nothing", Value::date(julianFromYMD(2000, 1, 1)));
  ASSERT_TRUE(d.isDate());
  EXPECT_EQ(d.asDate(), 0);
  EXPECT_FALSE(send(reg, "Get", "Nothing", true).asLogical());
  EXPECT_TRUE(send(reg, "GetBinary", "Nothing").isNil());
  send(reg, "Close");
}

TEST_F(Reg32, TextWrittenByOthersWithOrWithoutItsNul) {
  const Value reg = created();
  // nHandle is the open HKEY itself, so the test can write values behind TReg32's back.
  HKEY key = reinterpret_cast<HKEY>(static_cast<intptr_t>(send(reg, "nHandle").asInt()));
  // Four bytes include the ending zero and three leave it out; both must read as "abc" with no
  // trailing zero.
  RegSetValueExA(key, "WithNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4);
  RegSetValueExA(key, "NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
  const BYTE bytes[] = {0, 1, 2, 0xFF};
  RegSetValueExA(key, "Raw", 0, REG_BINARY, bytes, sizeof bytes);
  EXPECT_EQ(send(reg, "Get", "WithNul", "").asString(), "abc");
  EXPECT_EQ(send(reg, "Get", "NoNul", "").asString(), "abc");
  // Binary data keeps every byte, including a zero and 0xFF.
  EXPECT_EQ(send(reg, "GetBinary", "Raw").asString(), std::string("\0\1\2\xFF", 4));
  send(reg, "Close");
}

TEST_F(Reg32, OpensReadOnlyOrNotAtAllAndDeletesSubKeys) {
  const Value reg = created();
  const Value sub = send(call("TREG32"), "Create", kCurrentUser, path_ + "\\Sub");
  EXPECT_EQ(send(sub, "nError").asInt(), 0);
  send(sub, "Close");
  EXPECT_EQ(send(reg, "Delete", "Sub").asInt(), 0);
  const Value gone = send(call("TREG32"), "New", kCurrentUser, path_ + "\\Sub");
  // After Delete the sub key is gone, so New fails with nError set and nHandle 0.
  EXPECT_NE(send(gone, "nError").asInt(), 0);
  EXPECT_EQ(send(gone, "nHandle").asInt(), 0);
  send(reg, "Close");

  // the processor's name: the text without its ending zero
  const Value cpu = send(call("TREG32"), "New", 0x80000002, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
  ASSERT_EQ(send(cpu, "nError").asInt(), 0);
  char name[256] = {};
  DWORD size = sizeof name;
  ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                         "ProcessorNameString", RRF_RT_REG_SZ, nullptr, name, &size),
            ERROR_SUCCESS);
  // std::string(name) stops at the first zero, so Get must drop the ending zero Windows stores.
  EXPECT_EQ(send(cpu, "Get", "ProcessorNameString", "").asString(), std::string(name));
  send(cpu, "Close");
}
