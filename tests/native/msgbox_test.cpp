/*
 * Tests the runtime's message-box functions by calling them by name and checking the dialogs that
 * appear on screen. Each call blocks until a button is pressed, so a watcher runs beside the call:
 * the support library's DialogAnswerer, the BoxSpy thread, or a plain thread. The watcher finds
 * the dialog by window class and title, reads what it shows and posts a button click so the call
 * can return. Every watcher is set up before the blocking call it answers. The cases cover how
 * values become text, how the title is chosen, the logical answers of question boxes, the default
 * button, the owner window, the plain MESSAGEBOX and the about box.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// Args is built over the vector's own storage, which stays alive because the parameter lasts until
// callArgs returns.
Value callWith(const char* name, std::vector<Value> values) {
  Args args(values.data(), values.size());
  return callArgs(name, args);
}

// One row of the table: the function, its arguments, the title the box must carry and the text it
// must show.
struct BoxCase {
  const char* function;
  std::vector<Value> args;
  const wchar_t* title;
  const wchar_t* text;
};

TEST(MessageBoxes, ShowTheirTextsAndTitles) {
  // The expected texts follow the conversion rules. Doubles get six decimals, so 1.5 becomes
  // "1.500000". Logicals show as .T. or .F., and arrays and objects show their kind name. A block,
  // which the conversion does not handle, shows a fixed message.
  const BoxCase cases[] = {
      {"MSGINFO", {12}, L"Information", L"12"},
      {"MSGINFO", {1.5}, L"Information", L"1.500000"},
      {"MSGINFO", {true}, L"Information", L".T."},
      {"MSGINFO", {false}, L"Information", L".F."},
      {"MSGINFO", {Value()}, L"Information", L"nil"},
      {"MSGINFO", {Value::array(size_t{0})}, L"Information", L"Array"},
      {"MSGINFO", {call("ERRORNEW")}, L"Information", L"Object"},
      {"MSGINFO", {Value(int64_t{5000000000})}, L"Information", L"5000000000"},
      {"MSGINFO", {block([](Args&) { return Value(); })}, L"Information", L"ValtoChar not suported type yet"},
      {"MSGINFO", {"text", "My title"}, L"My title", L"text"},
      {"MSGINFO", {"text", "Title", 3}, L"Information", L"text"},  // the title only with exactly two arguments
      {"MSGINFO", {12, 3.5}, L"3.500000", L"12"},                   // numeric text and numeric title
      {"MSGALERT", {"careful"}, L"Alert", L"careful"},
      {"MSGWARNING", {"careful"}, L"Alert", L"careful"},
      {"MSGSTOP", {}, L"Stop", L""},
  };
  // Each case gets a fresh answerer keyed by the expected title, so a box under any other title is
  // not answered and the size check below reports it.
  for (const BoxCase& c : cases) {
    xbtest::DialogAnswerer answer(c.title, IDOK);
    EXPECT_TRUE(callWith(c.function, c.args).isNil()) << c.function;
    const auto shown = answer.answered();
    // ASSERT ends the test at the first missing box, because shown[0] would otherwise read past
    // the end.
    ASSERT_EQ(shown.size(), 1u) << c.function << ": no box titled as expected";
    EXPECT_EQ(shown[0].text, c.text) << c.function;
  }
}

TEST(MessageBoxes, DateTextFollowsTheDateFormat) {
  xbtest::DialogAnswerer info(L"Information", IDOK);
  const Value date = Value::date(2454533);  // 7 March 2008
  // The expected text comes from DTOC rather than from a literal, so the check holds under any
  // date format setting; widening it byte by byte assumes the date text is ASCII.
  const std::string expected = call("DTOC", date).asString();
  call("MSGINFO", date);
  ASSERT_EQ(info.answered().size(), 1u);
  EXPECT_EQ(info.answered()[0].text, std::wstring(expected.begin(), expected.end()));
}

struct AnswerCase {
  const char* function;
  int button;
  bool result;
};

TEST(MessageBoxes, QuestionsAnswerWhetherYesOrRetryWasPressed) {
  // A question function answers true for Yes or Retry and false for No or Cancel, and its box is
  // always titled "Select an option".
  const AnswerCase cases[] = {
      {"MSGYESNO", IDYES, true},        {"MSGYESNO", IDNO, false},         {"MSGYESNODEFNO", IDYES, true},
      {"MSGYESNODEFNO", IDNO, false},   {"MSGASKRETRY", IDRETRY, true},    {"MSGASKRETRY", IDCANCEL, false},
  };
  for (const AnswerCase& c : cases) {
    xbtest::DialogAnswerer answer(L"Select an option", c.button);
    const Value result = call(c.function, "Want to end ?");
    ASSERT_TRUE(result.isLogical()) << c.function;
    EXPECT_EQ(result.asLogical(), c.result) << c.function << " answered with " << c.button;
    ASSERT_EQ(answer.answered().size(), 1u);
    EXPECT_EQ(answer.answered()[0].text, L"Want to end ?");
  }
}

// Watches for one message box of a title, notes its owner and its default
// button (the one drawn as default) and presses a button.
class BoxSpy {
public:
  // The thread starts in the constructor, so the spy must exist before the blocking call. It polls
  // up to 500 times, sleeping 10 ms after each miss (about five seconds), for a visible dialog of
  // class "#32770" with the title.
  BoxSpy(const char* title, int button)
      : thread_([this, title = std::string(title), button] {
          for (int i = 0; i < 500 && !box_; ++i) {
            HWND found = FindWindowA("#32770", title.c_str());
            if (found && IsWindowVisible(found))
              box_ = found;
            else
              Sleep(10);
          }
          // If no box is found in time, box_ stays null and the thread ends, so the test's box()
          // check fails instead of hanging.
          if (!box_) return;
          owner_ = GetWindow(box_, GW_OWNER);
          // Of the buttons present, the one styled BS_DEFPUSHBUTTON is the default; if several
          // were, the last one in this order would win.
          for (int id : {IDOK, IDCANCEL, IDRETRY, IDYES, IDNO})
            if (HWND b = GetDlgItem(box_, id); b && (GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
              defId_ = id;
          // The click is posted, not sent, so the dialog's own loop handles it, closes and hands
          // button back to the blocked call.
          PostMessageA(box_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        }) {}
  // Joining here keeps the thread from outliving the fields it writes.
  ~BoxSpy() { join(); }
  // Tests join before calling owner() or defaultId(): those are plain fields written by the
  // thread, and the join orders the writes before the reads.
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  HWND box() const { return box_; }
  HWND owner() const { return owner_; }
  int defaultId() const { return defId_; }

private:
  // Atomic because the polling thread writes it while box() may be read from the test thread.
  std::atomic<HWND> box_{nullptr};
  HWND owner_ = nullptr;
  int defId_ = 0;
  std::thread thread_;
};

TEST(MessageBoxes, YesNoDefNoHasNoAsTheDefaultButton) {
  // Both functions are answered No, so both return false; only the default button should differ,
  // Yes for MSGYESNO and No for MSGYESNODEFNO.
  for (const auto& [function, expected] : {std::pair{"MSGYESNO", IDYES}, std::pair{"MSGYESNODEFNO", IDNO}}) {
    BoxSpy spy("Select an option", IDNO);
    EXPECT_FALSE(call(function, "Sure ?").asLogical());
    spy.join();
    ASSERT_TRUE(spy.box());
    EXPECT_EQ(spy.defaultId(), expected) << function;
  }
}

TEST(MessageBoxes, AreOwnedByTheActiveWindow) {
  xbtest::PaintWindow window(100, 50);
  // The box takes its owner from the window active at the call, so the test makes its window
  // active first and checks that it worked.
  SetActiveWindow(window.hwnd());
  ASSERT_EQ(GetActiveWindow(), window.hwnd());
  BoxSpy spy("Information", IDOK);
  call("MSGINFO", "owned");
  spy.join();
  ASSERT_TRUE(spy.box());
  EXPECT_EQ(spy.owner(), window.hwnd());
}

TEST(MessageBoxes, PlainMessageBoxAnswersThePressedButton) {
  xbtest::DialogAnswerer answer(L"Plain", IDNO);
  // MESSAGEBOX passes the window, text, title and style straight through and answers the id of the
  // pressed button.
  EXPECT_EQ(call("MESSAGEBOX", 0, "Go on?", "Plain", MB_YESNO).asInt(), IDNO);
  ASSERT_EQ(answer.answered().size(), 1u);
  EXPECT_EQ(answer.answered()[0].text, L"Go on?");
  // The beep functions answer nil.
  EXPECT_TRUE(call("MSGBEEP").isNil());
  EXPECT_TRUE(call("MESSAGEBEEP", MB_OK).isNil());
}

}  // namespace

namespace {

// EnumChildWindows callback: appends the text of each Static child with non-empty text to the
// vector passed in out, and returns TRUE so that all children are visited. A class name is cut to
// 15 characters, and a text to 255.
BOOL CALLBACK collectStaticText(HWND child, LPARAM out) {
  char cls[16] = {}, text[256] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0)
    reinterpret_cast<std::vector<std::string>*>(out)->push_back(text);
  return TRUE;
}

// The texts of a dialog's static controls.
std::vector<std::string> staticTexts(HWND dialog) {
  std::vector<std::string> texts;
  EnumChildWindows(dialog, collectStaticText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// The about box is titled "About " plus the first argument. A second argument of any kind becomes
// the further line, with numbers shown as text; with one argument, or with three, that line reads
// "About".
TEST(MessageBoxes, AboutBoxShowsTheApplicationAndTheFurtherLine) {
  struct Case {
    std::vector<Value> args;
    const char* title;
    const char* other;
  };
  const Case cases[] = {
      {{"Torvane"}, "About Torvane", "About"},
      {{"Torvane", "Version 1"}, "About Torvane", "Version 1"},
      {{"Torvane", 2}, "About Torvane", "2"},
      {{"Torvane", "Version 1", 3}, "About Torvane", "About"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    // The thread writes texts by reference; it is joined before texts is read, which orders the
    // write before the find.
    std::thread spy([&] {
      for (int i = 0; i < 500; ++i) {
        HWND box = FindWindowA("#32770", c.title);
        if (box && IsWindowVisible(box)) {
          // The texts are read before the click is posted, because the dialog's children are gone
          // once it closes.
          texts = staticTexts(box);
          PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return;
        }
        Sleep(10);
      }
    });
    // If the box never appears, the thread gives up after about five seconds and texts stays
    // empty, so the find below fails.
    EXPECT_TRUE(callWith("MSGABOUT", c.args).isNil());
    spy.join();
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.other), texts.end()) << c.title << " / " << c.other;
  }
}

}  // namespace
