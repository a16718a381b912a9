// The code window under Wine: DATA lines go into the class of the active
// page only, after its last DATA line; a method's declaration and body are
// inserted once; a changed page asks before it closes and No discards it;
// closing the middle one of three pages keeps the tabs and the pages
// together and SaveAll writes the two that remain; the active page chosen
// by assignment selects its tab; the row counter shows the caret's line.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/wndcode.h"
#include "native/colors.h"
#include "native/native.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/font.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "tests/support/capture.h"
#include "tests/support/gui.h"
#include "tests/support/input.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

const std::string kSeparator = "//" + std::string(76, '-') + "//";

// A form's source as the project makes it for TForm1.
std::vector<std::string> formSource() {
  return {"#include \"Torvane.ch\"", "", kSeparator, "", "CLASS TForm1 FROM TForm", "", "   METHOD New() CONSTRUCTOR",
          "", "ENDCLASS", "", kSeparator, "", "METHOD New() CLASS TForm1", "", "   Super:New()", "", "return Self", "",
          kSeparator};
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

void pump() { xbtest::pumpFor(std::chrono::milliseconds(40)); }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CodeWindow : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("code window " + std::to_string(GetTickCount64()));
    fs::create_directories(root_);
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    previous_ = here;
    SetCurrentDirectoryA(root_.string().c_str());
    window_ = create<TWndCode>();
    ASSERT_NE(code(), nullptr);
  }
  void TearDown() override {
    if (TWndCode* w = code()) {
      const HWND h = handleOf(w->hWnd);
      w->Close();
      EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(h); }, "the code window's end"));
    }
    window_ = Value();
    SetCurrentDirectoryA(previous_.c_str());
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  TWndCode* code() const { return as<TWndCode>(window_); }
  TTxtEdit& page(const Value& p) const { return *as<TTxtEdit>(p); }
  TTabs& tabs() const { return *as<TTabs>(code()->oTabs); }
  const std::vector<Value>& pages() const { return code()->aSources.asArray()->items; }
  Value addPage(const std::string& file, const std::vector<std::string>& lines) const {
    return code()->AddPage(file, joined(lines));
  }
  static std::vector<std::string> linesOf(const Value& p) {
    std::vector<std::string> out;
    const Value all = invoke<&TTxtEdit::aLinesAccess>(*as<TTxtEdit>(p));
    for (const Value& v : all.asArray()->items) out.push_back(v.asString());
    return out;
  }
  std::vector<std::string> prompts() const {
    std::vector<std::string> out;
    for (const Value& v : tabs().aPrompts.asArray()->items) out.push_back(v.asString());
    return out;
  }
  HWND button(size_t n) const {
    return handleOf(as<TWindow>(as<TBar>(code()->oBar)->aControls.asArray()->items.at(n))->hWnd);
  }
  // A click on a bar button, as the user makes it: the window active (its
  // focus is on the active page).
  void clickButton(size_t n) const {
    ASSERT_TRUE(xbtest::focus(handleOf(code()->activeEdit()->hWnd)));
    RECT r{};
    GetClientRect(button(n), &r);
    xbtest::post::click(button(n), {r.right / 2, r.bottom / 2});
  }
  // A click on tab n of the strip.
  void clickTab(int n) const {
    TTabs& t = tabs();
    const int64_t left = t.aLeft.asArray()->items.at(n - 1).asInt();
    const int64_t size = t.aSizes.asArray()->items.at(n - 1).asInt();
    RECT r{};
    GetClientRect(handleOf(t.hWnd), &r);
    xbtest::post::click(handleOf(t.hWnd), {static_cast<LONG>(left + size / 2), r.bottom / 2});
  }

  fs::path root_;
  std::string previous_;
  Value window_;
};

TEST_F(CodeWindow, DataLinesGoIntoTheClassAfterItsLastDataLine) {
  struct Case {
    const char* what;
    std::vector<std::string> source;
    std::vector<std::string> expected;
  };
  std::vector<std::string> twice = formSource();
  twice.insert(twice.begin() + 6, {"   DATA   oButton1", "   DATA   oButton2", ""});
  const std::vector<Case> cases = {
      {"a fresh form page, twice", formSource(), twice},
      {"DATA lines of another class and in comments stay out of the count",
       {"CLASS TOne", "   DATA   cName", "   // DATA in a comment", "   METHOD New()", "ENDCLASS", "CLASS TTwo",
        "   DATA   nOther", "ENDCLASS"},
       {"CLASS TOne", "   DATA   cName", "   DATA   oButton1", "   DATA   oButton2", "   // DATA in a comment",
        "   METHOD New()", "ENDCLASS", "CLASS TTwo", "   DATA   nOther", "ENDCLASS"}},
      {"a class with nothing in it", {"CLASS TEmpty", "ENDCLASS"},
       {"CLASS TEmpty", "   DATA   oButton1", "   DATA   oButton2", "", "ENDCLASS"}},
      {"no class: nothing", {"function Main()", "   DATA   x", "return nil"},
       {"function Main()", "   DATA   x", "return nil"}},
      {"no end of the class: nothing", {"CLASS TOpen", "", "   METHOD New()"}, {"CLASS TOpen", "", "   METHOD New()"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value p = addPage("form1.prg", c.source);
    code()->AddData("oButton1");
    code()->AddData("oButton2");
    EXPECT_EQ(linesOf(p), c.expected);
    EXPECT_EQ(invoke<&TTxtEdit::nLineAccess>(page(p)).asInt(), 1);
    EXPECT_EQ(page(p).lChanged.asLogical(), c.source != c.expected);
  }
}

TEST_F(CodeWindow, EditMethodInsertsTheDeclarationAndTheBodyOnce) {
  const Value p = addPage("form1.prg", formSource());
  code()->EditMethod("Button1Click", "TForm1", Value::array({Value("OnClick"), Value("Sender")}));
  std::vector<std::string> expected = formSource();
  expected.insert(expected.begin() + 8, {"   METHOD Button1Click( Sender )", ""});
  for (const std::string& line : {std::string(), std::string("METHOD Button1Click( Sender ) CLASS TForm1"),
                                  std::string(), std::string("   "), std::string(), std::string("return nil"),
                                  std::string(), "//" + std::string(72, '-') + "//"})
    expected.push_back(line);
  EXPECT_EQ(linesOf(p), expected);
  // The caret stands in the body, after its indentation.
  const auto bodyLine = static_cast<int64_t>(expected.size()) - 4;
  EXPECT_EQ(invoke<&TTxtEdit::nLineAccess>(page(p)).asInt(), bodyLine);
  EXPECT_EQ(page(p).nLineCol.asInt(), 3);

  page(p).GoTop();
  code()->EditMethod("Button1Click", "TForm1", Value::array({Value("OnClick"), Value("Sender")}));
  EXPECT_EQ(linesOf(p), expected);
  EXPECT_EQ(invoke<&TTxtEdit::nLineAccess>(page(p)).asInt(), bodyLine);

  // A longer name that begins with it is another method; no parameters
  // give "()".
  code()->EditMethod("Button1", "TForm1", Value::array({Value("OnMove")}));
  const std::vector<std::string> lines = linesOf(p);
  EXPECT_EQ(lines.at(10), "   METHOD Button1()");
  EXPECT_EQ(lines.at(lines.size() - 7), "METHOD Button1() CLASS TForm1");

  // Without ENDCLASS nothing is inserted.
  const Value plain = addPage("main.prg", {"function Main()", "return nil"});
  code()->EditMethod("Button1Click", "TForm1", Value::array({Value("OnClick")}));
  EXPECT_EQ(linesOf(plain), (std::vector<std::string>{"function Main()", "return nil"}));
  EXPECT_FALSE(page(plain).lChanged.asLogical());
}

TEST_F(CodeWindow, ClosingTheOnlyChangedPageWithNoDiscardsItAndLeavesNoTab) {
  const Value p = addPage(root_.string() + "\\form1.prg", formSource());
  EXPECT_FALSE(page(p).lChanged.asLogical());
  code()->AddData("oButton1");
  EXPECT_TRUE(page(p).lChanged.asLogical());
  EXPECT_EQ(prompts(), std::vector<std::string>{"form1.prg"});
  const HWND pageWnd = handleOf(page(p).hWnd);

  xbtest::DialogAnswerer no(std::wstring(L"") + fs::path(root_ / "form1.prg").wstring() + L" has changed", IDNO);
  clickButton(0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return pages().empty(); }, "the page's close"));
  ASSERT_EQ(no.answered().size(), 1u);
  EXPECT_EQ(no.answered()[0].text, L"Save changes ?");
  EXPECT_FALSE(fs::exists(root_ / "form1.prg"));
  EXPECT_TRUE(prompts().empty());
  EXPECT_FALSE(IsWindow(pageWnd));
  EXPECT_TRUE(send(window_, "oActiveEdit").isNil());
  // Without pages the close button is disabled and the inserts do nothing.
  EXPECT_FALSE(IsWindowEnabled(button(0)));
  code()->AddData("oButton2");
  code()->EditMethod("Button1Click", "TForm1", Value::array({Value("OnClick")}));
}

TEST_F(CodeWindow, ClosingTheMiddlePageKeepsTabsAndPagesTogetherAndSaveAllWritesTwoFiles) {
  const Value one = addPage("one.prg", {"one"});
  const Value two = addPage("Two.PRG", {"two"});
  const Value three = addPage("three.prg", {"three"});
  EXPECT_EQ(prompts(), (std::vector<std::string>{"one.prg", "two.prg", "three.prg"}));
  EXPECT_EQ(tabs().nOption.asInt(), 3);
  EXPECT_TRUE(IsWindowVisible(handleOf(page(three).hWnd)));
  EXPECT_FALSE(IsWindowVisible(handleOf(page(one).hWnd)));

  clickTab(2);
  ASSERT_TRUE(xbtest::waitUntil([&] { return code()->activeEdit() == &page(two); }, "tab 2 chosen"));
  EXPECT_TRUE(IsWindowVisible(handleOf(page(two).hWnd)));
  EXPECT_FALSE(IsWindowVisible(handleOf(page(three).hWnd)));
  char caption[128] = {};
  GetWindowTextA(handleOf(code()->hWnd), caption, sizeof caption);
  EXPECT_STREQ(caption, "Source editor: Two.PRG");

  clickButton(0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return pages().size() == 2; }, "the middle page's close"));
  EXPECT_EQ(prompts(), (std::vector<std::string>{"one.prg", "three.prg"}));
  EXPECT_TRUE(pages()[0].sameAs(one));
  EXPECT_TRUE(pages()[1].sameAs(three));
  const TTxtEdit* shown = code()->activeEdit();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(Value(const_cast<TTxtEdit*>(shown)).sameAs(pages()[tabs().nOption.asInt() - 1]));
  EXPECT_TRUE(IsWindowVisible(handleOf(shown->hWnd)));

  // The tabs follow the window's bottom edge, the page fills the rest.
  const HWND wnd = handleOf(code()->hWnd);
  SetWindowPos(wnd, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
  pump();
  RECT client{}, strip{}, shownRect{};
  GetClientRect(wnd, &client);
  GetWindowRect(handleOf(tabs().hWnd), &strip);
  GetWindowRect(handleOf(shown->hWnd), &shownRect);
  MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&strip), 2);
  MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&shownRect), 2);
  EXPECT_NEAR(strip.bottom, client.bottom, 1);
  EXPECT_LE(shownRect.bottom, strip.top);

  code()->SaveAll();
  EXPECT_EQ(readFile(root_ / "one.prg"), "one\r\n");
  EXPECT_EQ(readFile(root_ / "three.prg"), "three\r\n");
  EXPECT_FALSE(fs::exists(root_ / "Two.PRG"));
  EXPECT_FALSE(page(one).lChanged.asLogical());
}

// A form that makes its page the active one selects the page's tab; the
// row counter shows the caret's line also when the page has scrolled.
TEST_F(CodeWindow, TheActivePageAssignedSelectsItsTabAndTheCountersFollowTheCaret) {
  std::vector<std::string> many;
  for (int i = 1; i <= 200; ++i) many.push_back("line " + std::to_string(i));
  const Value first = addPage("first.prg", many);
  const Value second = addPage("second.prg", {"x"});
  send(window_, "_oActiveEdit", first);
  EXPECT_EQ(tabs().nOption.asInt(), 1);
  EXPECT_TRUE(send(window_, "oActiveEdit").sameAs(first));
  EXPECT_TRUE(IsWindowVisible(handleOf(page(first).hWnd)));
  EXPECT_FALSE(IsWindowVisible(handleOf(page(second).hWnd)));

  const HWND edit = handleOf(page(first).hWnd);
  ASSERT_TRUE(xbtest::focus(edit));
  page(first).GoLine(150);
  xbtest::post::key(edit, VK_DOWN);
  xbtest::post::key(edit, VK_END);
  auto caption = [&](const Value& counter) { return as<TBtnBmp>(counter)->cCaption.asString(); };
  ASSERT_TRUE(xbtest::waitUntil([&] { return caption(code()->oCol) == "9"; }, "the column counter"));
  EXPECT_EQ(caption(code()->oRow), "151");
  EXPECT_GT(page(first).nLineTop.asInt(), 1);
}

// Find asks for a text and goes to the next line holding it; the next and
// previous buttons go on from the caret with the same text.
TEST_F(CodeWindow, TheSearchButtonsFindTheTextFromTheCaret) {
  enum { kFind = 5, kFindPrev = 6, kFindNext = 7 };
  const Value p = addPage("find.prg", {"alpha", "beta target", "gamma", "delta target", "end"});
  auto line = [&] { return invoke<&TTxtEdit::nLineAccess>(page(p)).asInt(); };
  HWND dlg = nullptr;
  xbtest::driveSteps(
      {[&] { return (dlg = FindWindowA(nullptr, "Find")) != nullptr && IsWindowVisible(dlg); },
       [&] {
         xbtest::post::text(GetFocus(), L"target");
         return true;
       },
       [&] {
         const HWND ok = FindWindowExA(dlg, nullptr, "Button", "&Ok");
         EXPECT_NE(ok, nullptr);
         PostMessageA(ok, BM_CLICK, 0, 0);
         return true;
       }},
      [&] {
        clickButton(kFind);
        EXPECT_TRUE(xbtest::waitUntil([&] { return line() == 2; }, "the first line found"));
      },
      200, [&] { PostMessageA(dlg, WM_CLOSE, 0, 0); });
  clickButton(kFindNext);
  EXPECT_TRUE(xbtest::waitUntil([&] { return line() == 4; }, "the next line found"));
  clickButton(kFindPrev);
  EXPECT_TRUE(xbtest::waitUntil([&] { return line() == 2; }, "the previous line found"));

  // From the last line the search goes round to the top; the line found is
  // the block and the caret stands before the text.
  page(p).GoLine(Value(5));
  ASSERT_EQ(line(), 5);
  clickButton(kFindNext);
  EXPECT_TRUE(xbtest::waitUntil([&] { return line() == 2; }, "the search round the end"));
  EXPECT_EQ(page(p).nBlkStartRow.asInt(), 2);
  EXPECT_EQ(page(p).nBlkEndRow.asInt(), 2);
  EXPECT_EQ(page(p).GetCol().asInt(), 5);

  // A text the page does not hold is said so.
  HWND box = nullptr;
  bool answered = false;
  xbtest::driveSteps(
      {[&] { return (dlg = FindWindowA(nullptr, "Find")) != nullptr && IsWindowVisible(dlg); },
       [&] {
         xbtest::post::text(GetFocus(), L"missing");
         return true;
       },
       [&] {
         PostMessageA(FindWindowExA(dlg, nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
         return true;
       },
       [&] {
         box = FindWindowA("#32770", "Find");
         return box && FindWindowExA(box, nullptr, "Static", "Can't find: missing") != nullptr;
       },
       [&] {
         PostMessageA(box, WM_COMMAND, IDOK, 0);
         return answered = true;
       }},
      [&] {
        clickButton(kFind);
        EXPECT_TRUE(xbtest::waitUntil([&] { return answered && !IsWindow(box); }, "the message answered"));
      },
      200, [&] { PostMessageA(FindWindowA(nullptr, "Find"), WM_CLOSE, 0, 0); });
  EXPECT_EQ(line(), 2);
}

// A right click on a page opens the page popup; its "Select &All"
// selects the whole page.
TEST_F(CodeWindow, ThePagePopupSelectsTheWholePage) {
  const Value p = addPage("popup.prg", {"one", "two", "three"});
  const HWND edit = handleOf(page(p).hWnd);
  ASSERT_TRUE(xbtest::focus(edit));
  HWND menu = nullptr;
  xbtest::driveSteps(
      {[&] { return (menu = FindWindowA("#32768", nullptr)) != nullptr && IsWindowVisible(menu); },
       [&] {
         xbtest::input::key('A');
         return true;
       }},
      [&] {
        xbtest::post::click(edit, {20, 10}, xbtest::Button::Right);
        EXPECT_TRUE(xbtest::waitUntil([&] { return page(p).nBlkEndRow.asInt() == 3; }, "the whole page selected"));
      },
      200, [&] { PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0); });
  EXPECT_EQ(page(p).nBlkStartRow.asInt(), 1);
}

}  // namespace

namespace {

// Ink under a character cell: a pixel that stands out from the page's
// background as text must (a contrast ratio of 3 at least).
bool inkIn(const xbtest::Capture& shot, const RECT& cell, COLORREF background) {
  for (LONG y = cell.top; y < cell.bottom && y < shot.height(); ++y)
    for (LONG x = cell.left; x < cell.right && x < shot.width(); ++x)
      if (native::contrastRatio(shot.at(x, y), background) >= 3.0) return true;
  return false;
}

}  // namespace

// A line typed with every punctuation mark, a number and nil: the page's
// face is a fixed-pitch one and every character cell but the blanks holds
// ink that stands out from the page. Ctrl+Z takes the typing back, Ctrl+A
// (the key the Edit menu shows for Redo) does it again.
TEST_F(CodeWindow, EveryCharacterIsDrawnReadablyInAFixedFaceAndTypingUndoes) {
  const Value p = addPage("ink.prg", {"", "return nil"});
  TTxtEdit& edit = page(p);
  const HWND h = handleOf(edit.hWnd);
  ASSERT_TRUE(xbtest::focus(h));
  const std::string typed = "a!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ x := 12 + nil";
  xbtest::input::text(std::wstring(typed.begin(), typed.end()));
  ASSERT_TRUE(xbtest::waitUntil([&] { return linesOf(p).front() == typed; }, "the line typed"));

  auto* font = as<TFont>(edit.oFont);
  ASSERT_NE(font, nullptr);
  HDC dc = GetDC(h);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(static_cast<intptr_t>(font->hFont.asInt())));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  SIZE narrow{}, wide{};
  GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
  GetTextExtentPoint32A(dc, "WWWW", 4, &wide);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  // TMPF_FIXED_PITCH set means a variable pitch.
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << face;
  EXPECT_EQ(narrow.cx, wide.cx) << face;

  const xbtest::Capture shot = xbtest::captureClient(h);
  const COLORREF background = static_cast<COLORREF>(edit.nClrPane.asInt());
  const int cell = narrow.cx / 4, margin = static_cast<int>(edit.nLeftMargin.asInt());
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == ' ') continue;
    const RECT r{margin + static_cast<LONG>(i) * cell, 0, margin + static_cast<LONG>(i + 1) * cell, tm.tmHeight};
    EXPECT_TRUE(inkIn(shot, r, background)) << "no readable ink under '" << typed[i] << "' at " << i;
  }
  if (HasFailure()) shot.saveArtifact("ink");

  xbtest::input::key('Z', {VK_CONTROL});
  EXPECT_TRUE(xbtest::waitUntil([&] { return linesOf(p).front().empty(); }, "the typing taken back"));
  xbtest::input::key('A', {VK_CONTROL});
  EXPECT_TRUE(xbtest::waitUntil([&] { return linesOf(p).front() == typed; }, "the typing done again"));
}
