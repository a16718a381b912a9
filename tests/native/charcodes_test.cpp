/*
 * Checks the character functions reached through call(): case conversion by the ANSI code page,
 * first-character case tests, OEM and ANSI conversion, and guesses of a text's code page.
 * Expectations that depend on the code page are computed with the same Windows calls at run time,
 * so they hold whatever page the machine uses.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

// The ANSI code page's own upper case of a byte.
char ansiUpper(char c) {
  // Converts the one byte in place by the current ANSI code page.
  CharUpperBuffA(&c, 1);
  return c;
}

TEST(CharCodes, UpperAndLowerCaseByTheWindowsRules) {
  EXPECT_EQ(call("CHARUPPER", "abc-xyz 1").asString(), "ABC-XYZ 1");
  EXPECT_EQ(call("CUPPERTEXT", "Mixed Case").asString(), "MIXED CASE");
  EXPECT_EQ(call("CLOWERTEXT", "Mixed Case").asString(), "mixed case");
  // Letters beyond ASCII follow the code page, and embedded NULs are kept.
  const std::string accented("\xE9t\xE9\0x", 5);
  const std::string expected = std::string{ansiUpper('\xE9'), 'T', ansiUpper('\xE9'), '\0', 'X'};
  EXPECT_EQ(call("CUPPERTEXT", accented).asString(), expected);
  EXPECT_EQ(call("CHARUPPER", accented).asString(), expected);
  // A number is one character: its upper-case code comes back.
  EXPECT_EQ(call("CHARUPPER", int('a')).asInt(), 'A');
  // 0x171 keeps its low 8 bits, 0x71, which is 'q'.
  EXPECT_EQ(call("CHARUPPER", 0x100 + 'q').asInt(), 'Q');  // the low 8 bits
  EXPECT_EQ(call("CHARUPPER", int('5')).asInt(), '5');
  // An empty Value gives empty text.
  EXPECT_EQ(call("CUPPERTEXT", Value()).asString(), "");
}

TEST(CharCodes, CaseTestsOfTheFirstCharacter) {
  struct Case {
    const char* text;
    bool upper, lower;
  } cases[] = {{"Abc", true, false}, {"aBC", false, true}, {"1x", true, true}, {"", true, true}, {" A", true, true}};
  // In these cases a digit, a space or no character passes both tests; only a letter of the other
  // case fails one.
  for (const Case& c : cases) {
    EXPECT_EQ(call("LISUPPERCHAR", c.text).asLogical(), c.upper) << c.text;
    EXPECT_EQ(call("LISLOWERCHAR", c.text).asLogical(), c.lower) << c.text;
  }
}

TEST(CharCodes, OemAndAnsiConversion) {
  const std::string ansi("Caf\xE9 \xC4 ok");
  std::string oem(ansi.size(), '\0');
  // Conversion is byte for byte, so each buffer is sized to its input.
  CharToOemBuffA(ansi.c_str(), oem.data(), static_cast<DWORD>(ansi.size()));
  EXPECT_EQ(call("ANSITOOEM", ansi).asString(), oem);
  std::string back(oem.size(), '\0');
  OemToCharBuffA(oem.c_str(), back.data(), static_cast<DWORD>(oem.size()));
  EXPECT_EQ(call("OEMTOANSI", oem).asString(), back);
  EXPECT_EQ(call("ANSITOOEM", "plain").asString(), "plain");
  // A missing argument or a number gives empty text.
  EXPECT_EQ(call("OEMTOANSI").asString(), "");
  EXPECT_EQ(call("ANSITOOEM", 42).asString(), "");
}

TEST(CharCodes, CodePageGuesses) {
  struct Case {
    std::string text;
    bool ansi, oem;
  } cases[] = {
      {"abc", false, false},           {"\xE0", true, false},  {"\x80", true, false}, {"\xDF", false, false},
      {"x\x81", false, true},          {"\xA8", false, true},  {"\xA9", false, false}, {"", false, false},
      {std::string("\0\xE4", 2), true, false},
  };
  // The last case shows bytes after a zero are still examined: "\0\xE4" counts as ANSI.
  for (const Case& c : cases) {
    EXPECT_EQ(call("ISANSI", c.text).asLogical(), c.ansi) << c.text;
    EXPECT_EQ(call("LOEMTEXT", c.text).asLogical(), c.oem) << c.text;
  }
}

}  // namespace
