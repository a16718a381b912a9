// Rich text: the RTF test, the colour components, GTF written as RTF and
// RTF read into GTF (the two round-trip), the alerts for data of the wrong
// kind, and damaged RTF whose braces do not match or nest too deep.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// GTF pieces: a field or code ended by 0x05.
std::string f(const std::string& s) { return s + '\x05'; }
std::string font(const char* face, const char* size, const char* width, const char* flags) {
  std::string e = f(face) + f(size) + f(width);
  for (const char* p = flags; *p; ++p) e += f(std::string(1, *p));
  return e;
}
const std::string kHeader = std::string("GTF") + '\x05' + "1" + '\x07';
std::string gtf(const std::string& fonts, const std::string& body) { return kHeader + fonts + '\x07' + body + '\x07'; }
std::string align(const char* n) { return '\x11' + f(n); }
std::string fontCode(const char* n) { return '\x0F' + f(n); }
std::string colour(const char* n) { return '\x10' + f(n); }

}  // namespace

TEST(RichText, RecognisesRtfAndGtf) {
  struct Case {
    const char* text;
    bool rtf;
  };
  for (const Case& k : {Case{"{\\rtf1\\ansi\\deff0\\deftab720", true}, Case{"{\\RTF1 x}", true},
                        Case{"plain", false}, Case{"x{\\rtf1", false}, Case{"\\rtf1", false},
                        Case{"{\\rt", false}, Case{"", false}})
    EXPECT_EQ(call("ISRTF", k.text).asLogical(), k.rtf) << k.text;
  EXPECT_TRUE(call("ISRTF", call("GTFTORTF", gtf("", "x"))).asLogical());
  EXPECT_TRUE(call("ISGTF", kHeader).asLogical());
  EXPECT_FALSE(call("ISGTF", "GTF").asLogical());
  EXPECT_FALSE(call("ISGTF", std::string("GTFX\x05")).asLogical());

  EXPECT_EQ(call("GETRVALUE", 0x00332211).asInt(), 0x11);
  EXPECT_EQ(call("GETGVALUE", 0x00332211).asInt(), 0x22);
  EXPECT_EQ(call("GETBVALUE", 0x00332211).asInt(), 0x33);
}

// Fonts numbered by face, sizes in half-points, colours from 1, runs as
// groups, paragraph ends as "{\par}", text escaped; read back, the RTF gives
// the same GTF.
TEST(RichText, GtfToRtfAndBack) {
  const std::string source =
      gtf(font("Arial", "16", "7.04", "1000") + font("Arial", "12", "5.28", "0010"),
          align("1") + fontCode("1") + colour("255") + "Hi {x}\r\n" + fontCode("2") + "caf\xE9");
  const std::string rtf = call("GTFTORTF", source).asString();
  EXPECT_EQ(rtf,
            "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f1\\fnil Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
            "{\\info{\\title }{\\author }}{\\pard\\pard\\qc{\\f1\\fs24\\b\\cf1 Hi \\{x\\}}{\\par}\r\n"
            "{\\f1\\fs18\\ul\\cf1 caf\\'e9}}}");
  EXPECT_EQ(call("RTFTOGTF", rtf).asString(), source);

  // A second face takes number 2; a colour used again keeps its number.
  const std::string two = call("GTFTORTF", gtf(font("Arial", "16", "7.04", "0000") + font("Courier", "8", "3.52", "0001"),
                                               fontCode("2") + colour("65280") + "a" + fontCode("1") +
                                                   colour("65280") + "b"))
                              .asString();
  EXPECT_NE(two.find("{\\fonttbl{\\f1\\fnil Arial;}{\\f2\\fnil Courier;}}"), std::string::npos);
  EXPECT_NE(two.find("{\\colortbl;\\red0\\green255\\blue0;}"), std::string::npos);
  EXPECT_NE(two.find("{\\f2\\fs12\\strike\\cf1 a}{\\f1\\fs24\\cf1 b}"), std::string::npos);
}

// RTF as an editor writes it: tables, a leading ";" for black, codes only
// where the state changed, font entries once.
TEST(RichText, RtfToGtf) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman{\\*\\panose 0} Times New Roman;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Editor 1;}"
      "\\pard\\qc\\f0\\fs24 Hi \\b bold\\b0\\par\r\n\\pard\\cf1\\f1 red \\'e9\\par\r\n}";
  const std::string expected =
      gtf(font("Arial", "16", "7.04", "0000") + font("Arial", "16", "7.04", "1000") +
              font("Times New Roman", "16", "7.04", "0000"),
          align("1") + fontCode("1") + colour("0") + "Hi " + fontCode("2") + "bold\r\n" + align("0") +
              fontCode("3") + colour("255") + "red \xE9\r\n");
  EXPECT_EQ(call("RTFTOGTF", rtf).asString(), expected);
  EXPECT_EQ(call("RTFTOGTF", rtf + std::string(1, '\0')).asString(), expected);
}

TEST(RichText, WrongKindOfData) {
  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  EXPECT_TRUE(call("GTFTORTF", "{\\rtf1 x}").isNil());
  EXPECT_TRUE(call("RTFTOGTF", std::string("GTF\x05") + "1").isNil());
  const std::vector<xbtest::AnsweredDialog> said = alert.answered();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].text, L"The data are not GTF (Get Text Format)!");
  EXPECT_EQ(said[1].text, L"The data are not RTF (Rich Text Format)!");
}

// Groups save the state ten levels deep; deeper groups share the tenth
// level's state, and closing braces without opening ones restore nothing.
// Damaged GTF reads no further than its text.
TEST(RichText, DamagedInput) {
  const std::string head = "{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}}\\pard ";
  const std::string deep = head + std::string(12, '{') + "\\b x}y" + std::string(10, '}') + "z" +
                           std::string(50, '}') + "w\\par}";
  EXPECT_EQ(call("RTFTOGTF", deep).asString(),
            gtf(font("Arial", "11", "4.84", "1000") + font("Arial", "11", "4.84", "0000"),
                align("0") + fontCode("1") + colour("0") + "xy" + fontCode("2") + "zw\r\n"));

  const std::string flood = head + std::string(5000, '{') + "\\i a" + std::string(6000, '}') + "b";
  const std::string read = call("RTFTOGTF", flood).asString();
  EXPECT_NE(read.find("a"), std::string::npos);
  EXPECT_NE(read.find("b"), std::string::npos);
  for (const std::string& broken : {std::string("{\\rtf1\\pard\\"), std::string("{\\rtf1\\fonttbl{\\f"),
                                    std::string("{\\rtf1{\\colortbl\\red"), std::string("{\\rtf1\\pard\\'4"),
                                    std::string("{\\rtf1\\pard{\\*")})
    EXPECT_TRUE(call("RTFTOGTF", broken).isString()) << broken;

  for (const std::string& broken : {kHeader, kHeader + f("Arial") + f("16"), kHeader + '\x07' + fontCode("9") + "x",
                                    kHeader + '\x07' + '\x10', kHeader + '\x07' + "text\r"})
    EXPECT_TRUE(call("GTFTORTF", broken).isString()) << broken;
  // A font entry that the table lacks changes nothing.
  EXPECT_NE(call("GTFTORTF", kHeader + '\x07' + fontCode("9") + "x").asString().find("{\\pard{ x}}"),
            std::string::npos);
}

// Font sizes beyond what RTF holds (half points in 16 bits), or no number
// at all, are held to its range both ways.
TEST(RichText, FontSizesOutOfRangeAreHeld) {
  struct Case {
    const char* size;
    const char* rtf;
  } cases[] = {{"1e300", "\\fs32766"}, {"-1e300", "\\fs-32768"}, {"inf", "\\fs32766"}, {"nan", "\\fs0"},
               {"16", "\\fs24"}};
  for (const Case& c : cases) {
    const std::string rtf =
        call("GTFTORTF", gtf(font("Arial", c.size, "1", "0000"), fontCode("1") + "x")).asString();
    EXPECT_NE(rtf.find(std::string(c.rtf) + " x}"), std::string::npos) << c.size << ": " << rtf;
  }
  const std::string huge = call("RTFTOGTF", "{\\rtf1\\pard\\fs9223372036854775807 x\\par}").asString();
  EXPECT_NE(huge.find(f("21845")), std::string::npos) << huge;
  EXPECT_TRUE(call("ISRTF", call("GTFTORTF", huge)).asLogical());
}
