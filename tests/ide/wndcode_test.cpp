// The code window under Wine: DATA lines go into the class of the active
// page only, after its last DATA line; a method's declaration and body are
// inserted once; a changed page asks before it closes and No discards it;
// closing the middle one of three pages keeps the tabs and the pages
// together and SaveAll writes the two that remain; the active page chosen
// by assignment selects its tab; the row counter shows the caret's line.
// The bar's buttons, found by their tooltips and clicked: the search, go-to
// and row buttons ask and move the caret, the navigation and clipboard
// buttons act on the active page only and the page shows the result, the
// form button shows the active form. No object outlives a code window.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/wndcode.h"
#include "native/colors.h"
#include "native/native.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/font.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "tests/support/capture.h"
#include "tests/support/cliptext.h"
#include "tests/support/gui.h"
#include "tests/support/input.h"
#include "tests/support/live.h"
#include "tests/support/printjobs.h"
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

// The code window's bar button whose tooltip is `tip`, else null.
HWND barButton(const TWndCode& w, const std::string& tip) {
  for (const Value& b : as<TBar>(w.oBar)->aControls.asArray()->items)
    if (auto* btn = as<TBtnBmp>(b); btn && btn->cToolTip.isString() && btn->cToolTip.asString() == tip)
      return handleOf(btn->hWnd);
  return nullptr;
}

// A click on a bar button, as the user makes it: the window active (its
// focus is on the active page when it has one).
void clickBarButton(const TWndCode& w, HWND b) {
  if (const TTxtEdit* page = w.activeEdit()) {
    ASSERT_TRUE(xbtest::focus(handleOf(page->hWnd)));
  } else {
    const HWND top = handleOf(w.hWnd);
    SetForegroundWindow(top);
    ASSERT_TRUE(xbtest::waitUntil([&] { return GetForegroundWindow() == top; }, "the window in front"));
  }
  RECT r{};
  GetClientRect(b, &r);
  xbtest::post::click(b, {r.right / 2, r.bottom / 2});
}

// A right click on a page opens its popup, in which `key` is pressed;
// answers when `done` holds after that.
void keyInPagePopup(HWND edit, WORD key, const std::function<bool()>& done) {
  HWND menu = nullptr;
  bool pressed = false;
  xbtest::driveSteps(
      {[&] { return (menu = FindWindowA("#32768", nullptr)) != nullptr && IsWindowVisible(menu); },
       [&] {
         xbtest::input::key(key);
         return pressed = true;
       }},
      [&] {
        xbtest::post::click(edit, {20, 10}, xbtest::Button::Right);
        EXPECT_TRUE(xbtest::waitUntil([&] { return pressed && done(); }, "the popup's choice"));
      },
      200, [&] { PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0); });
}

class CodeWindow : public ::testing::Test {
protected:
  // What stays for good once a first code window was shown and a choice
  // made in its popup (cached fonts, brushes) is made before the tests
  // count objects.
  static void SetUpTestSuite() {
    const Value window = create<TWndCode>();
    auto* w = as<TWndCode>(window);
    auto* page = as<TTxtEdit>(w->AddPage("first.prg", "first"));
    const HWND edit = handleOf(page->hWnd);
    ASSERT_TRUE(xbtest::focus(edit));
    keyInPagePopup(edit, 'A', [&] { return page->nBlkEndRow.asInt() == 1; });
    const HWND h = handleOf(w->hWnd);
    w->Close();
    EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(h); }, "the first code window's end"));
  }
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("code window " + std::to_string(GetTickCount64()));
    fs::create_directories(root_);
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    previous_ = here;
    SetCurrentDirectoryA(root_.string().c_str());
    live_ = xbtest::liveObjects();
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
    EXPECT_EQ(xbtest::liveObjects(), live_) << "the code window left objects behind";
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
  HWND button(const std::string& tip) const { return barButton(*code(), tip); }
  void clickButton(size_t n) const { clickBarButton(*code(), button(n)); }
  void clickButton(const std::string& tip) const {
    const HWND b = button(tip);
    ASSERT_NE(b, nullptr) << "no button with the tooltip " << tip;
    clickBarButton(*code(), b);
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
  int64_t live_ = 0;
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
      {"no end of the class: the class runs to the page's end", {"CLASS TOpen", "", "   METHOD New()"},
       {"CLASS TOpen", "", "   DATA   oButton1", "   DATA   oButton2", "", "   METHOD New()"}},
      {"the page ends with its CLASS line", {"CLASS TLast"},
       {"CLASS TLast", "   DATA   oButton1", "   DATA   oButton2", ""}},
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

// A renamed control's DATA line declares its new name in its place; a
// page without the old line gets the new one as AddData puts it.
TEST_F(CodeWindow, RenameDataRenamesTheLineInItsPlace) {
  const Value p = addPage("form1.prg", formSource());
  code()->AddData("oButton1");
  code()->AddData("oButton2");
  code()->RenameData(p, "oButton1", "oBtnOk");
  std::vector<std::string> expected = formSource();
  expected.insert(expected.begin() + 6, {"   DATA   oBtnOk", "   DATA   oButton2", ""});
  EXPECT_EQ(linesOf(p), expected);
  const Value other = addPage("main.prg", {"function Main()", "return nil"});
  code()->RenameData(p, "oGone", "oNew");
  expected.insert(expected.begin() + 8, "   DATA   oNew");
  EXPECT_EQ(linesOf(p), expected);
  EXPECT_EQ(linesOf(other), (std::vector<std::string>{"function Main()", "return nil"}));
}

// A method inserted at the end of a long page: the page scrolls so that
// the method's first line is on its first row, and it has the focus, taken
// from another window.
TEST_F(CodeWindow, AnInsertedMethodIsShownAndItsPageHasTheFocus) {
  std::vector<std::string> source = formSource();
  for (int i = 0; i < 120; ++i) source.push_back("// line " + std::to_string(i));
  const Value p = addPage("form1.prg", source);
  page(p).GoTop();
  const Value other = create<TWindow>(0, 0, 5, 20, "elsewhere");
  ShowWindow(handleOf(as<TWindow>(other)->hWnd), SW_SHOWNORMAL);
  SetFocus(handleOf(as<TWindow>(other)->hWnd));
  code()->EditMethod("Button1Click", "TForm1", Value::array({Value("OnClick")}));
  EXPECT_EQ(GetFocus(), handleOf(page(p).hWnd));
  const std::vector<std::string> lines = linesOf(p);
  const int64_t methodLine = static_cast<int64_t>(lines.size()) - 6;
  ASSERT_EQ(lines.at(static_cast<size_t>(methodLine - 1)), "METHOD Button1Click() CLASS TForm1");
  EXPECT_EQ(page(p).nLineTop.asInt(), methodLine);
  EXPECT_EQ(invoke<&TTxtEdit::nLineAccess>(page(p)).asInt(), methodLine + 2);
  EXPECT_GT(page(p).nVisLines.asInt(), 6);
  DestroyWindow(handleOf(as<TWindow>(other)->hWnd));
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

// Closing a changed page asks: Cancel or a save that fails keep it, No
// discards it and leaves no tab.
TEST_F(CodeWindow, ClosingTheOnlyChangedPageWithNoDiscardsItAndLeavesNoTab) {
  const Value p = addPage(root_.string() + "\\form1.prg", formSource());
  EXPECT_FALSE(page(p).lChanged.asLogical());
  code()->AddData("oButton1");
  EXPECT_TRUE(page(p).lChanged.asLogical());
  EXPECT_EQ(prompts(), std::vector<std::string>{"form1.prg"});
  const HWND pageWnd = handleOf(page(p).hWnd);
  const std::wstring changed = fs::path(root_ / "form1.prg").wstring() + L" has changed";

  // Cancel (Escape, the box's close button) keeps the page; so does a Yes
  // whose save fails (the page's folder is gone).
  const Value file = page(p).cFileName;
  page(p).cFileName = (root_ / "gone" / "form1.prg").string();
  for (const int answer : {IDCANCEL, IDYES}) {
    xbtest::DialogAnswerer ask(fs::path(root_ / "gone" / "form1.prg").wstring() + L" has changed", answer);
    xbtest::DialogAnswerer failed(L"Information", IDOK);
    code()->CloseActivePage();
    EXPECT_EQ(ask.answered().size(), 1u);
    EXPECT_EQ(failed.answered().size(), answer == IDYES ? 1u : 0u);
    EXPECT_EQ(pages().size(), 1u);
    EXPECT_TRUE(page(p).lChanged.asLogical());
  }
  page(p).cFileName = file;

  xbtest::DialogAnswerer no(changed, IDNO);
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
  EXPECT_EQ(as<TBtnBmp>(code()->oCol)->cCaption.asString(), "6");
  // That block only shows the text: Del removes the character after the
  // caret, and the line stays.
  xbtest::post::key(handleOf(page(p).hWnd), VK_DELETE);
  EXPECT_TRUE(xbtest::waitUntil([&] { return linesOf(p).at(1) == "beta arget"; }, "the character deleted"));
  EXPECT_EQ(linesOf(p).size(), 5u);
  EXPECT_EQ(page(p).nBlkEndRow.asInt(), 0);

  // A text the page does not hold is said so; typed over the last search
  // it replaces that search, not mixes with it.
  HWND box = nullptr;
  bool answered = false;
  xbtest::driveSteps(
      {[&] { return (dlg = FindWindowA(nullptr, "Find")) != nullptr && IsWindowVisible(dlg); },
       [&] {
         xbtest::post::text(GetFocus(), L"gone");
         return true;
       },
       [&] {
         PostMessageA(FindWindowExA(dlg, nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
         return true;
       },
       [&] {
         box = FindWindowA("#32770", "Find");
         return box && FindWindowExA(box, nullptr, "Static", "Can't find: gone") != nullptr;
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

// The find and go-to dialogs hold themselves through their buttons'
// blocks: once closed they go with the garbage, everything they made with
// them.
TEST_F(CodeWindow, TheFindAndGoToDialogsGoWhenClosed) {
  enum { kFind = 5 };
  const Value p = addPage("cycles.prg", {"alpha", "beta"});
  struct Case {
    const char* title;
    std::function<void()> open;
  } cases[] = {{"Find", [&] { clickButton(kFind); }}, {"Go To", [&] { invoke<&TTxtEdit::DlgGoLine>(page(p)); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto once = [&] {
      HWND dlg = nullptr;
      xbtest::driveSteps(
          {[&] { return (dlg = FindWindowA(nullptr, c.title)) != nullptr && IsWindowVisible(dlg); },
           [&] {
             const HWND cancel = FindWindowExA(dlg, nullptr, "Button", "&Cancel");
             EXPECT_NE(cancel, nullptr);
             PostMessageA(cancel, BM_CLICK, 0, 0);
             return true;
           }},
          [&] {
            c.open();
            EXPECT_TRUE(xbtest::waitUntil([&] { return dlg && !IsWindow(dlg); }, "the dialog closed"));
          },
          200, [&] { PostMessageA(dlg, WM_CLOSE, 0, 0); });
    };
    xbtest::expectGoesWithTheGarbage(once, "the dialog");
  }
}

// A right click on a page opens the page popup; its "Select &All"
// selects the whole page, every time it is opened.
TEST_F(CodeWindow, ThePagePopupSelectsTheWholePage) {
  const Value p = addPage("popup.prg", {"one", "two", "three"});
  const HWND edit = handleOf(page(p).hWnd);
  ASSERT_TRUE(xbtest::focus(edit));
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    page(p).CleanBlock();
    keyInPagePopup(edit, 'A', [&] { return page(p).nBlkEndRow.asInt() == 3; });
    EXPECT_EQ(page(p).nBlkStartRow.asInt(), 1);
  }
}

// The page buttons as the user clicks them, each found by its tooltip:
// what the active page holds after it, where its caret stands (and the row
// counter with it), what the clipboard holds, and that the page shows all
// of it (a full repaint changes nothing on screen). The page opened before
// stays as it was.
TEST_F(CodeWindow, ThePageButtonsActOnTheActivePageAndItShowsTheResult) {
  std::vector<std::string> numbered;
  for (int i = 1; i <= 200; ++i) numbered.push_back("line " + std::to_string(i));
  const auto without = [&](size_t from, size_t to) {
    std::vector<std::string> out = numbered;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(from - 1), out.begin() + static_cast<std::ptrdiff_t>(to));
    return out;
  };
  const std::string three = "line 3\r\nline 4\r\nline 5\r\n";
  struct Case {
    const char* tip;
    int64_t caret, blockFrom, blockTo;  // before the click; no block: 0, 0
    std::string clipboard;               // before the click
    std::vector<std::string> lines;      // after it
    int64_t caretAfter;
    std::string clipboardAfter;
    bool changed, focused;
  };
  std::vector<std::string> pasted = numbered;
  pasted.insert(pasted.begin() + 2, {"one", "two"});
  std::vector<std::string> charGone = numbered;
  charGone[1] = "ine 2";
  const std::vector<Case> cases = {
      {"Go Top", 150, 0, 0, "kept", numbered, 1, "kept", false, true},
      {"Go Bottom", 1, 0, 0, "kept", numbered, 200, "kept", false, true},
      {"Cut", 5, 3, 5, "kept", without(3, 5), 3, three, true, false},
      {"Cut", 5, 0, 0, "kept", numbered, 5, "kept", false, false},
      {"copy", 3, 5, 3, "kept", numbered, 3, three, false, false},
      {"copy", 3, 0, 0, "kept", numbered, 3, "kept", false, false},
      {"Paste", 3, 0, 0, "one\r\ntwo\r\n", pasted, 3, "one\r\ntwo\r\n", true, false},
      {"Paste", 3, 0, 0, "", numbered, 3, "", false, false},
      {"Delete", 5, 3, 5, "kept", without(3, 5), 3, "kept", true, false},
      {"Delete", 2, 0, 0, "kept", charGone, 2, "kept", true, false},
      {"Col", 7, 0, 0, "kept", numbered, 7, "kept", false, false},
  };
  const Value other = addPage("other.prg", {"other 1", "other 2", "other 3"});
  send(other, "SelectAll");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tip) + " from line " + std::to_string(c.caret));
    const Value p = addPage(std::string(c.tip) + ".prg", numbered);
    TTxtEdit& edit = page(p);
    const HWND h = handleOf(edit.hWnd);
    edit.GoLine(Value(c.caret));
    edit.nBlkStartRow = c.blockFrom;
    edit.nBlkEndRow = c.blockTo;
    edit.Refresh(Value());
    ASSERT_TRUE(xbtest::putTextOnClipboard(c.clipboard));

    clickButton(c.tip);
    auto line = [&] { return invoke<&TTxtEdit::nLineAccess>(edit).asInt(); };
    auto row = [&] { return as<TBtnBmp>(code()->oRow)->cCaption.asString(); };
    EXPECT_TRUE(xbtest::waitUntil(
        [&] {
          return linesOf(p) == c.lines && line() == c.caretAfter && xbtest::textOnClipboard() == c.clipboardAfter &&
                 row() == std::to_string(c.caretAfter);
        },
        "the button's work"))
        << "line " << line() << ", row counter " << row() << ", clipboard \"" << xbtest::textOnClipboard() << '"';
    EXPECT_EQ(edit.lChanged.asLogical(), c.changed);
    EXPECT_EQ(edit.nBlkEndRow.asInt(), c.tip == std::string("copy") ? c.blockTo : 0);
    if (c.focused) {
      EXPECT_EQ(GetFocus(), h);
    }
    // The caret line on the page, inside the view.
    const int64_t top = edit.nLineTop.asInt(), visible = edit.nVisLines.asInt();
    EXPECT_GE(line(), top);
    EXPECT_LT(line(), top + visible);
    // The top and the bottom of the file stand on the view's first and last rows.
    if (c.caretAfter == 1) {
      EXPECT_EQ(top, 1);
    } else if (c.caretAfter == 200) {
      EXPECT_EQ(top, 200 - visible + 1);
    }

    pump();
    HideCaret(h);
    const xbtest::Capture shown = xbtest::captureClient(h);
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    const xbtest::Capture repainted = xbtest::captureClient(h);
    ShowCaret(h);
    EXPECT_EQ(shown.differing(repainted, shown.rect()), 0) << "the page shows what it held before the click";
    if (HasFailure()) {
      shown.saveArtifact(std::string("page ") + c.tip);
      repainted.saveArtifact(std::string("page repainted ") + c.tip);
    }
  }
  EXPECT_EQ(linesOf(other), (std::vector<std::string>{"other 1", "other 2", "other 3"}));
  EXPECT_FALSE(page(other).lChanged.asLogical());
  // The bar's last button, without a tooltip, stays disabled with pages.
  const std::vector<Value>& bar = as<TBar>(code()->oBar)->aControls.asArray()->items;
  ASSERT_EQ(bar.size(), 16u);
  EXPECT_FALSE(IsWindowEnabled(handleOf(as<TWindow>(bar.back())->hWnd)));
  EXPECT_TRUE(IsWindowEnabled(button("Close this file")));
}

// The go-to and row buttons ask for a line, starting from the caret's, and
// take the caret there; the row counter follows.
TEST_F(CodeWindow, TheGoLineAndRowButtonsAskForTheLine) {
  std::vector<std::string> numbered;
  for (int i = 1; i <= 200; ++i) numbered.push_back("line " + std::to_string(i));
  const Value p = addPage("goto.prg", numbered);
  auto line = [&] { return invoke<&TTxtEdit::nLineAccess>(page(p)).asInt(); };
  struct Case {
    const char* tip;
    int64_t from;
    const wchar_t* typed;
    int64_t to;
  } cases[] = {{"Go Line", 150, L"42", 42}, {"Row", 42, L"7", 7}, {"Go Line", 7, L"999", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    page(p).GoLine(Value(c.from));
    HWND dlg = nullptr, field = nullptr;
    xbtest::driveSteps(
        {[&] { return (dlg = FindWindowA(nullptr, "Go To")) != nullptr && IsWindowVisible(dlg); },
         [&] {
           field = FindWindowExA(dlg, nullptr, "Edit", nullptr);
           EXPECT_NE(field, nullptr);
           char shown[16] = {};
           GetWindowTextA(field, shown, sizeof shown);
           std::string number = shown;
           number.erase(0, number.find_first_not_of(' '));
           EXPECT_EQ(number, std::to_string(c.from));
           SendMessageA(field, EM_SETSEL, 0, -1);
           xbtest::post::text(field, c.typed);
           return true;
         },
         [&] {
           PostMessageA(FindWindowExA(dlg, nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
           return true;
         }},
        [&] {
          clickButton(c.tip);
          EXPECT_TRUE(xbtest::waitUntil([&] { return dlg && !IsWindow(dlg); }, "the dialog answered"));
        },
        200, [&] { PostMessageA(dlg, WM_CLOSE, 0, 0); });
    EXPECT_EQ(line(), c.to);
    EXPECT_EQ(as<TBtnBmp>(code()->oRow)->cCaption.asString(), std::to_string(c.to));
  }
}

// The form button shows the environment's active form and gives it the
// focus; without one it does nothing.
TEST_F(CodeWindow, TheFormButtonShowsTheActiveForm) {
  const HWND show = button("Show form");
  ASSERT_NE(show, nullptr);
  memvarPublic("oIDE") = Value(make<TAmbrelIDE>().get());
  TAmbrelIDE& env = *environment();
  const HWND wnd = handleOf(code()->hWnd);
  clickBarButton(*code(), show);
  pump();
  EXPECT_TRUE(IsWindowVisible(wnd));

  const Value form = create<TWindow>(Value(), Value(), Value(), Value(), "Form1");
  const HWND h = handleOf(as<TWindow>(form)->hWnd);
  env.oActiveForm = form;
  addPage("form1.prg", formSource());
  EXPECT_FALSE(IsWindowVisible(h));
  clickButton("Show form");
  EXPECT_TRUE(xbtest::waitUntil([&] { return IsWindowVisible(h) && GetForegroundWindow() == h; }, "the form shown"));
  EXPECT_EQ(GetFocus(), h);

  env.oActiveForm = Value();
  as<TWindow>(form)->End();
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(h); }, "the form's end"));
  memvarRelease("oIDE");
}


// Under the PDF queue (a CTest entry of its own): the print button prints
// the active page's picture on one page, its text at the top, in a job
// named by the page's file. The window runs past the screen's bottom: the
// part the screen does not show prints as the page is, not black.
class CodeWindowPrinting : public CodeWindow {
protected:
  void SetUp() override {
    ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
    call("PRINTERINIT");
    CodeWindow::SetUp();
  }
};

TEST_F(CodeWindowPrinting, ThePrintButtonPrintsThePagesPicture) {
  const std::string line = "PRINTED-PAGE-WITH-ONE-LONG-LINE-LONGER-THAN-THE-OTHER-PAGE";
  addPage("other.prg", {"X"});
  addPage("printed.prg", {line});
  const HWND wnd = handleOf(code()->hWnd);
  RECT frame{};
  GetWindowRect(wnd, &frame);
  SetWindowPos(wnd, nullptr, frame.left, GetSystemMetrics(SM_CYSCREEN) - 150, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  clickButton("Print");
  xbtest::PrintedPdf pdf("");
  // The queue writes the PDF under the job's name less its extension.
  EXPECT_TRUE(xbtest::waitUntil([&] { return (pdf = xbtest::printedPdf("printed")).found(); },
                                "the printed page", std::chrono::seconds(30)));
  ASSERT_TRUE(pdf.found());
  EXPECT_EQ(pdf.pages(), 1);
  // The active page's long line at the top of the paper (the other page's
  // line and the end marker stop well before its right half), blank paper
  // below it.
  const xbtest::PdfImage image = pdf.page(1, 30);
  EXPECT_GT(image.dark(0.3, 0, 0.5, 0.05), 0) << pdf.path();
  EXPECT_EQ(image.dark(0, 0.1, 1, 0.6), 0) << pdf.path();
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
