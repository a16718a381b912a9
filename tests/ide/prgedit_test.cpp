// The program editor under Wine, driven as a user drives it: a new name
// shows the new-program text and Save writes it; the compile command starts
// a stand-in compiler found at "..\tools\wQuarvel.exe" with the program's
// quoted full path (a folder with blanks), the run command the program
// itself, and a linker that cannot start is reported; the skeleton buttons
// insert at the caret line; the function list lists only the lines that
// begin with FUNCTION and goes to the one chosen; the row item follows the
// caret and its click goes to a typed line; closing asks to save what was
// typed.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/prgedit.h"
#include "native/native.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/msgbar.h"
#include "source/classes/msgitem.h"
#include "source/classes/txtedit.h"
#include "source/classes/window.h"
#include "tests/support/child.h"
#include "tests/support/dialogs.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::centreOf;
using xbtest::visibleDialog;
namespace fs = std::filesystem;

namespace {

enum Button { kSave, kCompile, kLink, kExec, kComment, kFunction, kIfEndif, kDoCase, kDoWhile, kFuncList, kDialog };

const std::string kSeparator = "//" + std::string(76, '-') + "//";

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

// A step of a run: it acts once `ready` holds (at once without one). A
// step never waits inside its action: the next tick can come from a loop
// that the handling of the last step's input runs (a modal dialog, a
// pressed button letting its window repaint), which a waiting step would
// hold up.
struct Step {
  template <class F>
  Step(F a) : act(std::move(a)) {}
  Step(std::function<bool()> r, std::function<void()> a) : ready(std::move(r)), act(std::move(a)) {}
  std::function<bool()> ready;
  std::function<void()> act;
};

// Plays the steps while `loop` runs, each tried at every tick until it is
// ready; a run stuck for 15 s fails and `onStuck` ends it.
void playSteps(std::vector<Step> steps, const std::function<void()>& loop, std::function<void()> onStuck) {
  std::vector<std::function<bool()>> tries;
  for (Step& s : steps)
    tries.push_back([s = std::move(s)] {
      if (s.ready && !s.ready()) return false;
      s.act();
      return true;
    });
  xbtest::driveSteps(std::move(tries), loop, 500, std::move(onStuck));
}

std::string textOf(HWND h) {
  char text[64] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

std::function<bool()> shown(const char* title) {
  return [title] { return visibleDialog(title) != nullptr; };
}
std::function<bool()> gone(const char* title) {
  return [title] { return visibleDialog(title) == nullptr; };
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder with a blank in its name holding "work" (the current folder
// while a test runs) and "tools" with the stand-in compiler, the test
// program that records how it was started.
class ProgramEditor : public ::testing::Test {
protected:
  void SetUp() override {
    // A folder of its own: a program the last test started may still hold
    // its file in the folder that test used.
    root_ = fs::temp_directory_path() / ("prg editor " + std::to_string(GetTickCount64()));
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "tools");
    fs::copy_file(xbtest::besideTests("xbchild.exe"), root_ / "tools" / "wQuarvel.exe");
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    previous_ = here;
    SetCurrentDirectoryA((root_ / "work").string().c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryA(previous_.c_str());
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path work() const { return root_ / "work"; }

  // Opens the editor on the file and plays the steps while its window runs;
  // the last step closes it.
  void run(const fs::path& file, std::vector<Step> steps) {
    const std::string caption = "Program: " + upperName(file);
    const auto shownEditor = [this, caption] { return (hwnd_ = FindWindowA(nullptr, caption.c_str())) != nullptr; };
    steps.insert(steps.begin(), Step(shownEditor, [this] {
                   window_ = as<TWindow>(fn::OWNDFROMHWND(native::handleValue(hwnd_)));
                   ASSERT_NE(window_, nullptr);
                 }));
    const auto close = [this] { PostMessageA(hwnd_, WM_CLOSE, 0, 0); };
    steps.push_back(Step(close));
    // A stuck run leaves the editor's dialogs and then the editor.
    playSteps(std::move(steps), [&] { fn::PRGOPEN(file.string()); }, [this, close] {
      for (const char* dialog : {"Functions List", "Go to Line"}) xbtest::cancelDialog(dialog)();
      if (hwnd_) close();
    });
  }

  static std::string upperName(const fs::path& file) { return upper(file.stem().string()); }

  TTxtEdit& edit() const { return *as<TTxtEdit>(window_->oClient); }
  int64_t caretLine() const { return invoke<&TTxtEdit::nLineAccess>(edit()).asInt(); }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    const Value all = invoke<&TTxtEdit::aLinesAccess>(edit());
    for (const Value& v : all.asArray()->items) out.push_back(v.asString());
    return out;
  }

  TBtnBmp& button(Button b) const {
    return *as<TBtnBmp>(as<TBar>(window_->oBar)->aControls.asArray()->items.at(b));
  }

  // A started program may take the activation that a mouse press on a
  // button needs: after one, the command buttons are pressed through their
  // own click.
  void press(Button b) const { button(b).Click(); }

  void click(Button b) const {
    const Value button = as<TBar>(window_->oBar)->aControls.asArray()->items.at(b);
    HWND h = handleOf(as<TWindow>(button)->hWnd);
    // The button takes the focus when pressed: its window must be active.
    EXPECT_TRUE(xbtest::focus(handleOf(edit().hWnd)));
    xbtest::post::click(h, centreOf(h));
  }

  TMsgItem& item(size_t n) const { return *as<TMsgItem>(as<TMsgBar>(window_->oMsgBar)->aItem.asArray()->items.at(n)); }
  std::string colText() const { return item(0).cMsg.asString(); }
  std::string rowText() const { return item(1).cMsg.asString(); }

  void clickRowItem() const {
    HWND bar = handleOf(as<TMsgBar>(window_->oMsgBar)->hWnd);
    RECT r{};
    GetClientRect(bar, &r);
    xbtest::post::click(bar, {static_cast<LONG>(item(1).nLeft().asInt()) + 10, r.bottom / 2});
  }

  void keys(std::initializer_list<UINT> vks) const {
    for (UINT vk : vks) xbtest::post::key(handleOf(edit().hWnd), vk);
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }

  fs::path root_;
  std::string previous_;
  HWND hwnd_ = nullptr;
  TWindow* window_ = nullptr;
};

TEST_F(ProgramEditor, NewNameShowsTheNewProgramAndSaveWritesItWithTheEndOfFileByte) {
  const fs::path file = work() / "Hello World.prg";
  std::string expected;
  for (const std::string& line : {std::string("#include \"Torvane.ch\""), std::string(), kSeparator, std::string(),
                                  std::string("function Main()"), std::string(), std::string(), std::string(),
                                  std::string("return nil"), std::string(), kSeparator})
    expected += line + "\r\n";
  run(file, {[&] {
               EXPECT_EQ(edit().GetText().asString(), expected);
               EXPECT_FALSE(fs::exists(file));
               EXPECT_EQ(rowText(), "Row: 1");
               EXPECT_EQ(colText(), "Col: 1");
               click(kSave);
             },
             {[&] { return fs::exists(file); }, [&] { EXPECT_EQ(readFile(file), expected + '\x1A'); }}});
}

// A linker that cannot start is reported; Compile saves and starts the
// stand-in with both paths quoted; Exec starts the program named by the
// full path without extension.
TEST_F(ProgramEditor, CommandsPassTheQuotedFullPathAndAFailureToStartIsReported) {
  const fs::path file = work() / "My Prog.prg";
  writeFile(file, "function Main()\r\nreturn nil\r\n");
  fs::copy_file(xbtest::besideTests("xbchild.exe"), work() / "My Prog.exe");
  const std::string noExt = (work() / "My Prog").string();
  xbtest::ChildRecord record;
  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  run(file, {[&] { click(kLink); },
             {[&] { return !stop.answered().empty(); }, [&] {
               EXPECT_NE(stop.answered()[0].text.find(L"link.pif"), std::wstring::npos);
               keys({VK_END});
               xbtest::post::text(handleOf(edit().hWnd), L" // edited");
             }},
             [&] { press(kCompile); },
             {[&] { return record.lines().size() == 1; }, [&] {
               const xbtest::ChildStart s = record.lines()[0];
               EXPECT_EQ(fs::path(s.program), root_ / "tools" / "wQuarvel.exe");
               EXPECT_EQ(s.commandLine, "\"..\\tools\\wQuarvel.exe\" \"" + noExt + "\"");
               EXPECT_EQ(readFile(file), "function Main() // edited\r\nreturn nil\r\n\x1A");
               press(kExec);
             }},
             {[&] { return record.lines().size() == 2; }, [&] {
               EXPECT_EQ(record.lines()[1].commandLine, "\"" + noExt + "\"");
             }}});
}

// Closing the window asks about what was typed since the file was read:
// Cancel keeps the window and the text, Yes saves it and closes.
TEST_F(ProgramEditor, ClosingAsksToSaveWhatWasTyped) {
  const fs::path file = work() / "typed.prg";
  writeFile(file, "one\r\n");
  const std::wstring title = file.wstring() + L" has changed";
  std::unique_ptr<xbtest::DialogAnswerer> ask;
  const auto closeBox = [this] { PostMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0); };
  // The window's own close ends the run.
  playSteps({{[&] { return (hwnd_ = FindWindowA(nullptr, "Program: TYPED")) != nullptr; },
              [&] {
                window_ = as<TWindow>(fn::OWNDFROMHWND(native::handleValue(hwnd_)));
                ASSERT_NE(window_, nullptr);
                keys({VK_END});
                xbtest::post::text(handleOf(edit().hWnd), L" two");
              }},
             {[&] { return edit().lChanged.asLogical(); }, [&] {
                ask = std::make_unique<xbtest::DialogAnswerer>(title, IDCANCEL);
                closeBox();
              }},
             {[&] { return !ask->answered().empty(); }, [&] {
                xbtest::pumpFor(std::chrono::milliseconds(50));
                EXPECT_TRUE(IsWindowVisible(hwnd_));
                EXPECT_EQ(ask->answered()[0].text, L"Save changes ?");
                EXPECT_EQ(readFile(file), "one\r\n");
                ask = std::make_unique<xbtest::DialogAnswerer>(title, IDYES);
                closeBox();
              }}},
            [&] { fn::PRGOPEN(file.string()); }, [this] { PostMessageA(hwnd_, WM_CLOSE, 0, 0); });
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_EQ(ask->answered().size(), 1u);
  EXPECT_EQ(readFile(file), "one two\r\n\x1A");
}

// The skeletons go in at the caret line, in order, pushing it down; the row
// and column items follow the caret.
TEST_F(ProgramEditor, SkeletonsInsertAtTheCaretLineAndTheItemsFollowTheCaret) {
  const fs::path file = work() / "skel.prg";
  writeFile(file, "one\r\ntwo\r\nthree\r\nfour\r\n");
  run(file, {[&] {
               keys({VK_DOWN, VK_DOWN, VK_END});
               EXPECT_EQ(caretLine(), 3);
               EXPECT_EQ(rowText(), "Row: 3");
               EXPECT_EQ(colText(), "Col: 6");
               click(kIfEndif);
             },
             {[&] { return lines().size() == 8; }, [&] {
               EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two", "   if ", "", "   endif", "", "three", "four"}));
               EXPECT_EQ(GetFocus(), handleOf(edit().hWnd));
               // The mouse path is shown by the first button; a second
               // posted press can meet the first one's release still
               // pending under load, so this one is pressed directly.
               press(kComment);
             }},
             {[&] { return lines().size() == 10; }, [&] {
               EXPECT_EQ(lines().at(2), kSeparator);
               EXPECT_EQ(lines().at(3), "");
               EXPECT_EQ(lines().at(4), "   if ");
             }}});
}

// Only the line that begins with FUNCTION is listed (not the static one);
// Select goes to it. A text without FUNCTION says so and shows no list.
TEST_F(ProgramEditor, FunctionListListsDeclaredFunctionsAndSelectGoesThere) {
  const fs::path file = work() / "funcs.prg";
  writeFile(file, "#include \"Torvane.ch\"\r\n\r\n  Function Main()\r\nreturn nil\r\n\r\nstatic function Helper()\r\n"
                  "return nil\r\n");
  run(file, {[&] {
               keys({VK_DOWN});
               click(kFuncList);
             },
             {shown("Functions List"), [&] {
               HWND dlg = visibleDialog("Functions List");
               HWND list = GetDlgItem(dlg, 110);
               ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
               char row[256] = {};
               SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
               EXPECT_EQ(std::string(row), "3: Function Main()");
               EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
               HWND select = GetDlgItem(dlg, IDOK);
               xbtest::post::click(select, centreOf(select));
             }},
             {gone("Functions List"), [&] {
               EXPECT_EQ(caretLine(), 3);
               EXPECT_EQ(rowText(), "Row: 3");
             }}});

  const fs::path plain = work() / "plain.prg";
  writeFile(plain, "? 'hello'\r\n");
  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  run(plain, {[&] { click(kFuncList); },
              {[&] { return !alert.answered().empty(); },
               [&] { EXPECT_EQ(alert.answered()[0].text, L"No functions declared in this PRG"); }}});
}

// A click on the row item asks from the caret's line and goes to the typed
// one, which the item then shows.
TEST_F(ProgramEditor, RowItemClickGoesToTheTypedLine) {
  const fs::path file = work() / "lines.prg";
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  writeFile(file, text);
  HWND lineEdit = nullptr;
  run(file, {[&] {
               keys({VK_DOWN, VK_DOWN, VK_DOWN});
               clickRowItem();
             },
             {shown("Go to Line"), [&] {
               HWND dlg = visibleDialog("Go to Line");
               lineEdit = GetDlgItem(dlg, 110);
               EXPECT_EQ(std::stoi(textOf(lineEdit)), 4);
               ASSERT_TRUE(xbtest::focus(lineEdit));
               xbtest::input::text(L"25");
             }},
             {[&] { return textOf(lineEdit).find("25") != std::string::npos; }, [&] {
               HWND go = GetDlgItem(visibleDialog("Go to Line"), 120);
               xbtest::post::click(go, centreOf(go));
             }},
             {gone("Go to Line"), [&] {
               EXPECT_EQ(caretLine(), 25);
               EXPECT_EQ(rowText(), "Row: 25");
               EXPECT_EQ(lines().at(24), "line 25");
             }}});
}

}  // namespace
