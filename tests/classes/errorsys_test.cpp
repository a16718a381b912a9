// The run-time error handler: the silent answers, the "Error.log" report,
// the error dialog with its texts and buttons, and what each button does.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "native/oleauto.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/program.h"
#include "tests/support/child.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

// FindWindowA matches the dialog class "#32770" together with this exact caption, so every step
// finds the handler's dialog by it; any other caption makes each step's assertion fail.
constexpr const char* kTitle = "Torvane for Harbour";

// Reads at most 511 characters, so longer texts come back cut; a failing call leaves the
// zero-filled buffer and gives an empty string.
std::string windowText(HWND h) {
  char buf[512] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// Callback for EnumChildWindows: it appends each handle to the vector passed through the LPARAM
// and returns TRUE so that enumeration goes on to the end.
BOOL CALLBACK collectChild(HWND h, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
  return TRUE;
}

// Collects every descendant window, not only direct children, in the order EnumChildWindows visits
// them; the button lists below compare that order as well as the captions.
std::vector<HWND> children(HWND parent) {
  std::vector<HWND> all;
  EnumChildWindows(parent, &collectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}

// Class names longer than 63 characters come back truncated; the names compared here ("Button",
// "ListBox") fit.
std::string className(HWND h) {
  char buf[64] = {};
  GetClassNameA(h, buf, sizeof buf);
  return buf;
}

// Returns the first descendant whose text equals the caption exactly, ampersand included, or
// nullptr when none matches.
HWND childWithText(HWND dlg, const std::string& text) {
  for (HWND h : children(dlg))
    if (windowText(h) == text) return h;
  return nullptr;
}

std::vector<std::string> buttonTexts(HWND dlg) {
  std::vector<std::string> texts;
  for (HWND h : children(dlg))
    if (className(h) == "Button") texts.push_back(windowText(h));
  return texts;
}

// Items of every list box in the dialog are appended into one flat list, list box by list box,
// each in index order.
std::vector<std::string> listItems(HWND dlg) {
  std::vector<std::string> items;
  for (HWND h : children(dlg)) {
    if (className(h) != "ListBox") continue;
    const auto n = SendMessageA(h, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[512] = {};
      SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      items.emplace_back(buf);
    }
  }
  return items;
}

// Splits only on CRLF, and text after the last CRLF is dropped, so the report's trailing \x1A end
// mark appears in raw but never in the returned lines.
std::vector<std::string> fileLines(const std::string& path, std::string* raw = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (raw) *raw = text;
  std::vector<std::string> lines;
  size_t start = 0;
  // For "A\r\nB\r\n\x1A" this yields "A" and "B"; start moves past each two-byte separator.
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

// Runs the handler in a temporary folder, with the error block of ERRORSYS.
class ErrorHandler : public ::testing::Test {
protected:
  // Each test runs in its own folder named after the process id, so the "Error.log" the handler
  // writes into the current directory lands there; a leftover report is removed first.
  void SetUp() override {
    oldDir = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() / ("errsys_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::filesystem::remove("Error.log");
    // The current error block is saved before ERRORSYS installs the handler's block, so TearDown
    // can put it back.
    oldBlock = errorBlock();
    call("ERRORSYS");
    // Clearing the network-error flag lets SilentAnswers see it set only by the handler.
    call("NETERR", false);
  }
  // Undoes SetUp: restores the error block, error level and flag, drops any WM_QUIT the handler
  // posted so it can't end a later test's loop, then leaves and deletes the folder.
  void TearDown() override {
    setErrorBlock(oldBlock);
    setErrorLevel(0);
    call("NETERR", false);
    MSG m;
    // Removes every pending WM_QUIT on this thread; the empty body is intended.
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    std::filesystem::current_path(oldDir);
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // answer holds the handler's reply; quitCode takes the exit code of a QuitRequest when the
  // handler ended the program and otherwise stays -1.
  struct Outcome {
    std::optional<ErrorAnswer> answer;  // empty when the program was ended
    int quitCode = -1;
  };

  // Raises the error from the procedure RAISER (raiser.prg, line 42); the
  // steps run while the handler's dialog is up.
  Outcome raise(ErrorInfo info, std::vector<std::function<void()>> steps) {
    // playSteps runs the steps while the body is blocked inside the handler's dialog, so the body
    // returns only after a step closes that dialog.
    Outcome out;
    xbtest::playSteps(std::move(steps), [&] {
      // The frame makes the caller appear as "raiser.prg => RAISER(42)" in the dialog's list and
      // in the report's stack.
      CallFrame frame("RAISER", 42);
      frame.setFile("raiser.prg");
      try {
        out.answer = errorLaunch(info);
      } catch (const QuitRequest& q) {
        out.quitCode = q.exitCode;
      }
    });
    return out;
  }

  // With genCode EG_ARG, subCode 1234 and operation "+", the dialog reads "Error BASE/1234  Test
  // failure: +"; retry and byDefault decide whether Retry and Default are offered.
  static ErrorInfo fixedError(bool retry, bool byDefault) {
    ErrorInfo e;
    e.genCode = EG_ARG;
    e.subCode = 1234;
    e.description = "Test failure";
    e.operation = "+";
    e.canRetry = retry;
    e.canDefault = byDefault;
    // These two arguments become the report's lines "[   1] = N   1" and "[   2] = C   a".
    e.args = Value::array({Value(1), Value("a")});
    return e;
  }

  // A step that presses the dialog's button of that caption.
  static std::function<void()> press(const std::string& caption) {
    // caption is captured by value because the step runs long after press has returned.
    return [caption] {
      HWND dlg = FindWindowA("#32770", kTitle);
      ASSERT_NE(dlg, nullptr);
      HWND b = childWithText(dlg, caption);
      ASSERT_NE(b, nullptr) << caption;
      // Posted rather than sent, so the click is handled by the dialog's own loop and the step
      // returns at once.
      PostMessageA(b, BM_CLICK, 0, 0);
    };
  }

  // oldDir is restored in TearDown before dir is removed, since the working folder itself can't be
  // deleted while in use.
  std::filesystem::path oldDir, dir;
  Value oldBlock;
};

}  // namespace

// Division by zero and the network errors that may default are answered
// without a report; an open error with another OS code is reported.
TEST_F(ErrorHandler, SilentAnswers) {
  // A zero-division error is answered with 0 by errorSubst, with neither dialog nor report.
  ErrorInfo zero;
  zero.genCode = EG_ZERODIV;
  EXPECT_EQ(errorSubst(zero).asInt(), 0);
  EXPECT_FALSE(std::filesystem::exists("Error.log"));

  struct Case {
    int genCode, osCode;
  } cases[] = {{EG_OPEN, 32}, {EG_OPEN, 5}, {EG_APPENDLOCK, 0}};
  // Each case must come back Default at once and set NETERR; a dialog here would block, since no
  // steps run to close it.
  for (const Case& c : cases) {
    call("NETERR", false);
    ErrorInfo e;
    e.genCode = c.genCode;
    e.osCode = c.osCode;
    e.canDefault = true;
    EXPECT_EQ(errorLaunch(e), ErrorAnswer::Default) << c.genCode << "/" << c.osCode;
    EXPECT_TRUE(call("NETERR").asLogical()) << c.genCode << "/" << c.osCode;
    EXPECT_FALSE(std::filesystem::exists("Error.log"));
  }

  // Reset so the next check shows that the reported open error leaves NETERR false.
  call("NETERR", false);
  ErrorInfo other;
  other.genCode = EG_OPEN;
  other.osCode = 2;
  other.canDefault = true;
  // OS code 2 isn't answered silently, so the dialog appears and the Default press is what lets
  // raise return.
  const Outcome out = raise(other, {press("&Default")});
  EXPECT_EQ(out.answer, ErrorAnswer::Default);
  EXPECT_FALSE(call("NETERR").asLogical());
  EXPECT_TRUE(std::filesystem::exists("Error.log"));
}

// The dialog shows the error's description, the call stack and the three
// buttons; Default makes the operation take its default; the report has
// its layout.
TEST_F(ErrorHandler, DialogAndReport) {
  std::string description;
  std::vector<std::string> items, buttons;
  // The first step reads the dialog while it is up; the second presses Default so raise can
  // return.
  const Outcome out = raise(fixedError(true, true), {[&] {
                              HWND dlg = FindWindowA("#32770", kTitle);
                              ASSERT_NE(dlg, nullptr);
                              // The description is taken from whichever child contains "Error
                              // description"; unlike the report's line it keeps a trailing CRLF.
                              for (HWND h : children(dlg))
                                if (windowText(h).find("Error description") != std::string::npos)
                                  description = windowText(h);
                              items = listItems(dlg);
                              buttons = buttonTexts(dlg);
                            },
                            press("&Default")});
  EXPECT_EQ(out.answer, ErrorAnswer::Default);
  EXPECT_EQ(description, "   Error description: Error BASE/1234  Test failure: +\r\n");
  EXPECT_EQ(items, std::vector<std::string>{"   Called from: raiser.prg => RAISER(42)"});
  // Retry and Default both appear because fixedError(true, true) allows both; the report button
  // always comes first.
  EXPECT_EQ(buttons, (std::vector<std::string>{"See Error.log file", "&Retry", "&Quit", "&Default"}));

  std::string raw;
  const std::vector<std::string> lines = fileLines("Error.log", &raw);
  ASSERT_GT(lines.size(), 20u);
  ASSERT_FALSE(raw.empty());
  // The report ends with \x1A after its last CRLF.
  EXPECT_EQ(raw.back(), '\x1A');
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  EXPECT_EQ(lines[0], "Application");
  EXPECT_EQ(lines[1], "===========");
  // The executable line ends with " (64 bits)" or " (32 bits)" by the pointer size of the running
  // process.
  EXPECT_EQ(lines[2], std::string("   Path and name: ") + exe + (sizeof(void*) == 8 ? " (64 bits)" : " (32 bits)"));
  // The size in digits, whatever the executable's size.
  WIN32_FILE_ATTRIBUTE_DATA info{};
  ASSERT_TRUE(GetFileAttributesExA(exe, GetFileExInfoStandard, &info));
  std::string digits;
  // Only the digits of the size line are kept, so grouping characters don't matter; they are
  // compared with the low 32 bits of the file size.
  for (char c : lines[3]) if (c >= '0' && c <= '9') digits += c;
  EXPECT_EQ(lines[3].substr(0, 9), "   Size: ");
  EXPECT_EQ(digits, std::to_string(info.nFileSizeLow)) << lines[3];
  EXPECT_EQ(lines[3].substr(lines[3].size() - 6), " bytes");
  EXPECT_EQ(lines[4].substr(0, 20), "   Time from start: ");
  // The time is taken from the line's own last 8 characters, so only the date part is checked
  // against DATE().
  EXPECT_EQ(lines[5], "   Error occurred at: " + call("DTOC", call("DATE")).asString() + ", " +
                          lines[5].substr(lines[5].size() - 8));
  const std::vector<std::string> expected = {"   Error description: Error BASE/1234  Test failure: +",
                                             "   Args:",
                                             "     [   1] = N   1",
                                             "     [   2] = C   a",
                                             "",
                                             "Stack Calls",
                                             "===========",
                                             "   Called from: raiser.prg => RAISER(42)",
                                             "",
                                             "System",
                                             "======"};
  // The report's lines six through sixteen: description, arguments, call stack and the System
  // heading, in that fixed order.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 17), expected);
  // Returns the heading and up to four following lines, cut at the file's end; an empty vector
  // when the heading is absent or is the last line.
  auto after = [&lines](const std::string& heading) {
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == heading) return std::vector<std::string>(lines.begin() + i, lines.begin() +
                                                               std::min(lines.size(), i + 5));
    return std::vector<std::string>{};
  };
  EXPECT_EQ(after("Variables in use"), (std::vector<std::string>{"Variables in use", "================",
                                                                 "   Procedure     Type   Value",
                                                                 "   ==========================", "   RAISER"}));
  // The processor's name and its clock (measured again for the report, so
  // compared within a tenth); the compiler and the Windows version.
  const std::string cpu = "   CPU type: " + call("GETCPU").asString() + " ";
  // rfind with position 0 is a starts-with test.
  const auto cpuLine = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("   CPU type: ", 0) == 0; });
  ASSERT_NE(cpuLine, lines.end());
  ASSERT_EQ(cpuLine->substr(0, cpu.size()), cpu);
  ASSERT_EQ(cpuLine->substr(cpuLine->size() - 4), " Mhz");
  // The clock is whatever lies between the name prefix and " Mhz"; for a GETCPU name N and "   CPU
  // type: N 2400 Mhz" it is "2400", which must be all digits.
  const std::string mhz = cpuLine->substr(cpu.size(), cpuLine->size() - 4 - cpu.size());
  ASSERT_FALSE(mhz.empty());
  EXPECT_EQ(mhz.find_first_not_of("0123456789"), std::string::npos) << mhz;
  // The tolerance is a tenth of GETCPUSPEED, so for 2400 any value from 2160 to 2640 passes.
  EXPECT_NEAR(std::stod(mhz), static_cast<double>(call("GETCPUSPEED").asInt()), call("GETCPUSPEED").asInt() / 10.0);
  const Value version = call("GETVERSION");
  const std::vector<Value>& v = version.asArray()->items;
  // Built from GETVERSION's items 0, 1, 2 and 4: major and minor joined by a dot, then ", Build ",
  // the build number, a space and item 4.
  const std::string windows = "   Windows version: " + std::to_string(v[0].asInt()) + "." + std::to_string(v[1].asInt()) +
                              ", Build " + std::to_string(v[2].asInt()) + " " + v[4].asString();
  // The three resource lines always read 90 %, followed by an empty line and the compiler version.
  EXPECT_EQ(after("   Free System resources: 90 %"),
            (std::vector<std::string>{"   Free System resources: 90 %", "        GDI    resources: 90 %",
                                      "        User   resources: 90 %", "", "   Compiler version: " + call("VERSION").asString()}));
  const auto compiler = std::find(lines.begin(), lines.end(), "   Compiler version: " + call("VERSION").asString());
  ASSERT_NE(compiler, lines.end());
  // The compiler line needs three lines after it: the Windows version, an empty line and the
  // running-applications count.
  ASSERT_LT(compiler + 3, lines.end());
  EXPECT_EQ(compiler[1], windows);
  EXPECT_EQ(compiler[2], "");
  EXPECT_EQ(compiler[3].rfind("   Windows total applications running: ", 0), 0u) << compiler[3];
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Classes in use:"), lines.end());
  // The report's last line is the "Highest Value" entry.
  EXPECT_EQ(lines.back().substr(0, 21), "      Highest Value: ");
}

// The databases of the report: each area with its orders and, under
// "Relations in use", each relation it has, as TO key INTO child alias.
TEST_F(ErrorHandler, ReportListsTheRelationsOfEachArea) {
  // Both tables get a 2-character CODE field; main also gets a numeric NR field that its second
  // relation uses.
  call("DBCREATE", "kids", Value::array({Value::array({Value("CODE"), Value("C"), Value(2), Value(0)})}));
  call("DBCREATE", "main", Value::array({Value::array({Value("CODE"), Value("C"), Value(2), Value(0)}),
                                         Value::array({Value("NR"), Value("N"), Value(3), Value(0)})}));
  // Opened in the order KIDS, BYNR, MAIN, so they take areas 1, 2 and 3, as the "  1:" and "  3:"
  // lines searched below expect.
  call("DBUSEAREA", true, Value(), "kids", "KIDS", false);
  call("DBCREATEINDEX", "kcode", "CODE", block([](Args&) { return call("FIELDGET", 1); }));
  call("DBCREATE", "nums", Value::array({Value::array({Value("NAME"), Value("C"), Value(4), Value(0)})}));
  call("DBUSEAREA", true, Value(), "nums", "BYNR", false);
  call("DBUSEAREA", true, Value(), "main", "MAIN", false);
  // The target is named by alias here and by area number 2 below; both are reported by alias, and
  // the key text shown is the third argument, not the block.
  call("DBSETRELATION", "KIDS", block([](Args&) { return call("FIELDGET", 1); }), "CODE");
  call("DBSETRELATION", 2, block([](Args&) { return call("FIELDGET", 2); }), "NR");
  // Default is pressed so the handler returns with the report written while all three areas are
  // still open.
  raise(fixedError(false, true), {press("&Default")});
  call("DBCLOSEALL");
  const std::vector<std::string> lines = fileLines("Error.log");
  const auto main = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  3: => MAIN", 0) == 0; });
  ASSERT_NE(main, lines.end());
  ASSERT_LT(main + 10, lines.end());
  // Four lines below MAIN's line come the index header, the relations heading and its two
  // relations, numbered in the order set and indented 17 spaces.
  EXPECT_EQ(std::vector<std::string>(main + 4, main + 10),
            (std::vector<std::string>{"", "     Indexes in use " + std::string(23, ' ') + "TagName", "",
                                      "     Relations in use", std::string(17, ' ') + "1: TO CODE INTO KIDS",
                                      std::string(17, ' ') + "2: TO NR INTO BYNR"}));
  const auto kids = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  1:    KIDS", 0) == 0; });
  ASSERT_NE(kids, lines.end());
  ASSERT_LT(kids + 10, lines.end());
  // KIDS has no relation, so an empty line follows its heading.
  EXPECT_EQ(kids[8], "     Relations in use");
  EXPECT_EQ(kids[9], "");
}

// "See Error.log file" starts "Notepad.exe error.log", shown normally,
// without waiting; the dialog stays. The program started is the stand-in
// notepad.exe beside the test program, found before the system's.
TEST_F(ErrorHandler, SeeErrorLogStartsNotepadOnTheReport) {
  // The handler's "Notepad.exe" must resolve to the notepad.exe beside the test program, so that
  // file has to exist.
  ASSERT_TRUE(std::filesystem::exists(xbtest::besideTests("notepad.exe")));
  xbtest::ChildRecord record;
  bool started = false;
  const Outcome out = raise(fixedError(false, true), {press("See Error.log file"),
                                                      [&] {
                                                        // Notepad is started without waiting, so this step
                                                        // polls until its start is recorded before Default
                                                        // is pressed.
                                                        started = xbtest::waitUntil(
                                                            [&] { return !record.lines().empty(); }, "notepad started");
                                                      },
                                                      press("&Default")});
  EXPECT_EQ(out.answer, ErrorAnswer::Default);
  ASSERT_TRUE(started);
  const std::vector<xbtest::ChildStart> starts = record.lines();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(std::filesystem::equivalent(starts[0].program, xbtest::besideTests("notepad.exe"))) << starts[0].program;
  // The command line is passed exactly as written, with "error.log" in lower case.
  EXPECT_EQ(starts[0].commandLine, "Notepad.exe error.log");
  EXPECT_EQ(starts[0].show, SW_SHOWNORMAL);
}

// The buttons shown, and what Quit, Retry and Escape do: Retry retries
// only while a message loop or modal dialog runs; anything else ends the
// program with error level 1.
TEST_F(ErrorHandler, ButtonsAndTheirAnswers) {
  // retry and byDefault feed fixedError; buttons are the expected captions; step closes the
  // dialog; loopRunning sets the loop's running count; an empty answer means the program was
  // ended.
  struct Case {
    bool retry, byDefault;
    std::vector<std::string> buttons;
    std::function<void()> step;
    bool loopRunning;
    std::optional<ErrorAnswer> answer;
  };
  const auto escape = [] {
    HWND dlg = FindWindowA("#32770", kTitle);
    ASSERT_NE(dlg, nullptr);
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  };
  const auto closeBox = [] {
    HWND dlg = FindWindowA("#32770", kTitle);
    ASSERT_NE(dlg, nullptr);
    PostMessageA(dlg, WM_CLOSE, 0, 0);
  };
  // Only Retry with a loop running comes back as an answer; Escape and the close box end the
  // program even while a loop runs.
  const std::vector<Case> cases = {
      {false, false, {"See Error.log file", "&Quit"}, press("&Quit"), false, std::nullopt},
      {true, false, {"See Error.log file", "&Retry", "&Quit"}, press("&Retry"), false, std::nullopt},
      {true, false, {"See Error.log file", "&Retry", "&Quit"}, press("&Retry"), true, ErrorAnswer::Retry},
      {false, true, {"See Error.log file", "&Quit", "&Default"}, escape, false, std::nullopt},
      {false, true, {"See Error.log file", "&Quit", "&Default"}, closeBox, true, std::nullopt},
  };
  for (const Case& c : cases) {
    // The trace encodes the case, e.g. three buttons, retry allowed and a loop running give 131.
    SCOPED_TRACE(c.buttons.size() * 10 + (c.retry ? 1 : 0) + (c.loopRunning ? 100 : 0));
    std::vector<std::string> buttons;
    LONG_PTR quitStyle = 0;
    // The running count is forced for each case and restored after it, so the Retry rule is tested
    // without a real message loop.
    int& running = native::loopState().running;
    const int wasRunning = running;
    running = c.loopRunning ? 1 : 0;
    const Outcome out = raise(fixedError(c.retry, c.byDefault), {[&] {
                                HWND dlg = FindWindowA("#32770", kTitle);
                                ASSERT_NE(dlg, nullptr);
                                buttons = buttonTexts(dlg);
                                quitStyle = GetWindowLongPtrA(childWithText(dlg, "&Quit"), GWL_STYLE);
                              },
                              c.step});
    running = wasRunning;
    EXPECT_EQ(buttons, c.buttons);
    // Quit is the default push button when it stands alone or in the middle of three.
    EXPECT_EQ((quitStyle & 0xF) == BS_DEFPUSHBUTTON, c.buttons.size() != 3);
    EXPECT_EQ(out.answer, c.answer);
    // An ended program shows as error level 1 and a posted WM_QUIT, which is removed here so it
    // can't reach the next case.
    if (!c.answer) {
      EXPECT_EQ(errorLevel(), 1);
      MSG m;
      EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_QUIT posted";
    }
    setErrorLevel(0);
  }
}

// An automation server that cannot be started reaches the handler through
// the error block: the dialog names the ProgID, offers Retry and Default,
// and Default leaves the object without a server.
TEST_F(ErrorHandler, AutomationServerThatCannotStart) {
  std::string description;
  std::vector<std::string> buttons;
  Value excel;
  // The dialog comes from creating the automation object, so the body is that creation, running
  // while the steps read the dialog and press Default.
  xbtest::playSteps({[&] {
                       HWND dlg = FindWindowA("#32770", kTitle);
                       ASSERT_NE(dlg, nullptr);
                       for (HWND h : children(dlg))
                         if (windowText(h).find("Error description") != std::string::npos) description = windowText(h);
                       buttons = buttonTexts(dlg);
                     },
                     press("&Default")},
                    [&] { excel = create<native::TOleAuto>("Xb.NoSuchServer"); });
  // The OS code shown is CO_E_CLASSSTRING converted to a signed int.
  EXPECT_EQ(description, "   Error description: (DOS Error " + std::to_string(static_cast<int>(CO_E_CLASSSTRING)) +
                             ") TOLEAUTO/1  Cannot create the automation object: Xb.NoSuchServer\r\n");
  EXPECT_EQ(buttons, (std::vector<std::string>{"See Error.log file", "&Retry", "&Quit", "&Default"}));
  ASSERT_NE(as<native::TOleAuto>(excel), nullptr);
  // After Default the object exists but holds no dispatch interface.
  EXPECT_EQ(as<native::TOleAuto>(excel)->dispatch(), nullptr);
}

// The handler evaluated with anything but an error object has nothing to
// handle: it answers nil and reports nothing.
TEST_F(ErrorHandler, ValueThatIsNoErrorIsLeftAlone) {
  // nil, a string and a number; none is an error object, so the block returns nil and writes no
  // report.
  for (const Value& v : {Value(), Value("text"), Value(int64_t{5})}) {
    EXPECT_TRUE(eval(errorBlock(), v).isNil());
    EXPECT_FALSE(std::filesystem::exists("Error.log"));
  }
}

// An error raised while the handler runs ends the program at once.
TEST_F(ErrorHandler, ErrorInsideTheHandlerEndsTheProgram) {
  int quitCode = -2;
  // ERRORMESSAGE is called while the dialog is up; its QuitRequest is caught inside the step, and
  // Default is then clicked so the outer handler can still return.
  std::vector<std::function<void()>> steps = {[&] {
    try {
      call("ERRORMESSAGE", Value());  // not an error object: an error inside the handler
    } catch (const QuitRequest& q) {
      quitCode = q.exitCode;
      HWND dlg = FindWindowA("#32770", kTitle);
      if (dlg) PostMessageA(childWithText(dlg, "&Default"), BM_CLICK, 0, 0);
    }
  }};
  const Outcome out = raise(fixedError(false, true), std::move(steps));
  // The inner error gives exit code 1, while the outer raise still gets Default.
  EXPECT_EQ(quitCode, 1);
  EXPECT_EQ(out.answer, ErrorAnswer::Default);
}

// The messages of errors, and the library's own error objects.
TEST(ErrorMessage, Texts) {
  struct Case {
    Value os, severity, subSystem, subCode, description, fileName, operation;
    const char* text;
  } cases[] = {
      {0, 2, "BASE", 1001, "Undefined function", "", "FOO", "Error BASE/1001  Undefined function: FOO"},
      {0, 1, "BASE", 5300, "Memory Low", "", "", "Warning BASE/5300  Memory Low"},
      {32, 2, "DBFNTX", 1001, "Open error", "c:\\a.dbf", "USE", "(DOS Error 32) DBFNTX/1001  Open error: c:\\a.dbf"},
      {0, 3, Value(), Value(), Value(), "", "", "Error ???" "/???"},
  };
  for (const Case& c : cases) {
    Ref<ErrorObject> e = make<ErrorObject>();
    e->OsCode = c.os, e->Severity = c.severity, e->SubSystem = c.subSystem, e->SubCode = c.subCode;
    e->Description = c.description, e->FileName = c.fileName, e->Operation = c.operation;
    EXPECT_EQ(call("ERRORMESSAGE", Value(e.get())).asString(), c.text);
  }
}

TEST(ErrorMessage, LibraryErrors) {
  // Codes 0 and 7 give nil; 4 gives the low-memory warning carrying the operation passed, and 6
  // can't default.
  EXPECT_TRUE(call("_QXGENERROR", 0).isNil());
  EXPECT_TRUE(call("_QXGENERROR", 7).isNil());
  const Value low = call("_QXGENERROR", 4, "alloc");
  EXPECT_EQ(send(low, "Severity").asInt(), 1);
  EXPECT_TRUE(send(low, "CanDefault").asLogical());
  EXPECT_EQ(send(low, "SubSystem").asString(), "BASE");
  EXPECT_EQ(send(low, "SubCode").asInt(), 5300);
  EXPECT_EQ(send(low, "Operation").asString(), "alloc");
  const Value gpf = call("_QXGENERROR", 6);
  EXPECT_EQ(send(gpf, "Description").asString(), "Cannot create window or control");
  EXPECT_FALSE(send(gpf, "CanDefault").asLogical());
  EXPECT_EQ(call("ERRORMESSAGE", gpf).asString(), "Error Torvane/6  Cannot create window or control");
}
