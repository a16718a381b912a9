/*
 * Tests that name hashing and comparison fold only the case of ASCII letters, and that FlatNameMap
 * matches a std::map of upper-cased keys through a seeded random run of inserts and erases.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "runtime/names.h"

using namespace xb;

TEST(Names, HashAndCompareFoldCaseOnly) {
  EXPECT_TRUE(NameEq{}("hWnd", "HWND"));
  EXPECT_TRUE(NameEq{}("a_long_message_name_1", "A_LONG_MESSAGE_NAME_1"));
  EXPECT_FALSE(NameEq{}("HWND", "HWNE"));
  EXPECT_FALSE(NameEq{}("@", "`"));  // 0x40 and 0x60 differ by the case bit but are not letters
  EXPECT_FALSE(NameEq{}("[", "{"));
  EXPECT_FALSE(NameEq{}("\xe4", "\xc4"));  // bytes above 127 are not folded
  EXPECT_EQ(NameHash{}("cTitle"), NameHash{}("CTITLE"));
  EXPECT_EQ(NameHash{}("twelve_chars"), NameHash{}("TWELVE_CHARS"));
}

TEST(Names, FlatMapAgreesWithAMapThroughInsertsAndErases) {
  std::mt19937 rng(7);
  std::map<std::string, int> ref;
  FlatNameMap<int> flat;
  auto name = [&] {
    std::string s(1 + rng() % 40, ' ');  // short and long (over 32) names
    for (char& c : s) c = "abcXYZ_0123+-="[rng() % 14];
    return s;
  };
  auto up = [](std::string s) {
    for (char& c : s) c = upperChar(c);
    return s;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string k = name();
    // About one round in three erases a randomly chosen existing key from both maps. Otherwise the
    // key is set in both, in the reference under its upper-cased form, so case variants collide as
    // in the flat map.
    if (rng() % 3 == 0 && !ref.empty()) {
      auto it = ref.begin();
      std::advance(it, rng() % ref.size());
      flat.erase(it->first);
      ref.erase(it);
    } else {
      ref[up(k)] = round;
      flat[k] = round;
    }
  }
  ASSERT_EQ(flat.size(), ref.size());
  for (auto& [k, v] : ref) {
    std::string lower = k;
    // Each key is looked up in lower case, so every hit also checks case-folded lookup.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int* got = flat.find(lower);
    ASSERT_NE(got, nullptr) << k;
    EXPECT_EQ(*got, v);
  }
  EXPECT_EQ(flat.find("not there at all"), nullptr);
}
