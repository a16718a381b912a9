// The multi-line field under Wine: a field bound to a memo of a table,
// edited with real keys (typing, wrapping, cutting and pasting through the
// clipboard) and the text found in the table after the field is left;
// finding through the Find dialog; the context menu's items; read-only use;
// a field bound to a dialog item; MEMOEDIT's dialog; and the tab strip's
// prompt editor.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <dlgs.h>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/capture.h"
#include "tests/support/cliptext.h"
#include "tests/support/dialogs.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;
namespace fs = std::filesystem;

namespace {

const Value kInstance = call("GETINSTANCE");

// A variable and its set/get block.
struct Var {
  std::shared_ptr<Value> v;
  Value blk;
  explicit Var(Value initial) : v(std::make_shared<Value>(std::move(initial))) {
    blk = block([p = v](Args& a) -> Value {
      if (a.count() > 0) *p = a[1];
      return *p;
    });
  }
  std::string text() const { return v->asString(); }
};

// TMultiGet():New(...) in pixels; `readOnly` is argument 18.
Value pixelField(const Value& wnd, int top, int left, const Value& setGet, int width, int height,
                 bool readOnly = false) {
  return newObject("TMULTIGET", {top, left, setGet, wnd, width, height, Value(), Value(), Value(), Value(), Value(),
                                 true, Value(), Value(), Value(), Value(), Value(), readOnly});
}

std::string textOf(const Value& field) { return send(field, "GetText").asString(); }

std::pair<DWORD, DWORD> selectionOf(const Value& field) {
  DWORD start = 0, end = 0;
  SendMessageA(windowOf(field), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void settle() { xbtest::pumpFor(std::chrono::milliseconds(60)); }

std::string windowTextOf(HWND h) {
  char buffer[256] = {};
  GetWindowTextA(h, buffer, sizeof buffer);
  return buffer;
}

// The texts of a dialog's push buttons, in their order.
std::vector<std::string> buttonTexts(HWND dialog) {
  std::vector<std::string> texts;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpiA(cls, "Button") == 0) texts.push_back(windowTextOf(c));
  }
  return texts;
}

HWND childOfClass(HWND parent, const char* cls) { return FindWindowExA(parent, nullptr, cls, nullptr); }

// How many hold the shared font of that face and height besides a new
// holder asking for it now.
int64_t fontHolders(const char* face, int height) {
  const Value font = newObject("TFONT", {face, 0, height});
  const int64_t n = send(font, "nCount").asInt() - 1;
  send(font, "End");
  return n;
}

class MultiGets : public xbtest::FormTest {};

// A table with one memo field in a folder of its own.
class MemoTable : public MultiGets {
protected:
  void SetUp() override {
    MultiGets::SetUp();
    dir = (fs::temp_directory_path() / ("xbmemo" + std::to_string(GetCurrentProcessId()))).string() + "\\";
    fs::create_directories(dir);
    ASSERT_TRUE(call("DBCREATE", dir + "notes", Value::array({Value::array({"NOTE", "M", 10, 0})})).asLogical());
    ASSERT_TRUE(fs::exists(dir + "notes.dbt"));
    call("DBUSEAREA", true, Value(), dir + "notes", "NOTES", false);
    call("DBAPPEND");
    call("FIELDPUT", 1, "Dear reader");
  }
  void TearDown() override {
    call("DBCLOSEALL");
    std::error_code ec;
    fs::remove_all(dir, ec);
    MultiGets::TearDown();
  }
  // The memo through the runtime: the set/get block of the field.
  static Value memoBlock() {
    return block([](Args& a) -> Value {
      if (a.count() > 0) call("FIELDPUT", 1, a[1]);
      return call("FIELDGET", 1);
    });
  }
  std::string dir;
};

}  // namespace

// Text cells of 13 by 8 pixels, or pixels; without a size 11 pixels high
// and 3.5 pixels a character wide; the style bits from the flags.
TEST_F(MultiGets, ConstructionPlacesAndStyles) {
  Var var(Value("abcd  "));
  struct Case {
    const char* name;
    std::vector<Value> args;
    struct {
      int top, left, bottom, right;
    } edges;
    LONG_PTR on, off;
  } cases[] = {
      {"cells", {2, 3, var.blk, form, 100, 40}, {26, 24, 66, 124}, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN,
       WS_HSCROLL},
      {"pixels, no size", {5, 6, var.blk, form, Value(), Value(), Value(), true, Value(), Value(), Value(), true},
       {5, 6, 16, 20}, WS_HSCROLL, 0},
      {"read-only, centred, no scroll bar",
       {0, 0, var.blk, form, 50, 20, Value(), Value(), Value(), Value(), Value(), true, Value(), Value(), Value(), true,
        true, true, Value(), Value(), Value(), Value(), true},
       {0, 0, 20, 50}, ES_CENTER, WS_TABSTOP | WS_VSCROLL | ES_RIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value field = newObject("TMULTIGET", c.args);
    EXPECT_EQ(send(field, "nTop").asInt(), c.edges.top);
    EXPECT_EQ(send(field, "nLeft").asInt(), c.edges.left);
    EXPECT_EQ(send(field, "nBottom").asInt(), c.edges.bottom);
    EXPECT_EQ(send(field, "nRight").asInt(), c.edges.right);
    const LONG_PTR style = GetWindowLongPtrA(windowOf(field), GWL_STYLE);
    EXPECT_EQ(style & c.on, c.on);
    EXPECT_EQ(style & c.off, 0);
    EXPECT_EQ(textOf(field), "abcd") << "the caption is trimmed";
  }
  Value field = pixelField(form, 10, 20, var.blk, 120, 60);
  EXPECT_EQ(send(field, "cGenPrg").asString(), "\r\n   @  10,  20 GET oGet VAR cText MEMO SIZE 120,  60 PIXEL OF oWnd\r\n");
  EXPECT_TRUE(send(field, "lReadOnly").isLogical());
  EXPECT_TRUE(send(field, "aProperties").isArray());
}

// Placed anew by SetCoors or by Move, the field's text box follows: its
// formatting rectangle spans its client area (less the control's own
// margins, down to its last whole line) and a long line wraps at the new
// width on screen.
TEST_F(MultiGets, TheTextBoxFollowsTheField) {
  Var var(Value(std::string("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj")));
  Value field = pixelField(form, 10, 10, var.blk, 80, 80);
  HWND h = windowOf(field);
  const auto lines = [h] { return SendMessageA(h, EM_GETLINECOUNT, 0, 0); };
  const auto followsClient = [h] {
    RECT format{}, client{};
    SendMessageA(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    GetClientRect(h, &client);
    // The control keeps its own inner margins of a pixel or two.
    return format.left >= client.left && format.left <= client.left + 4 && format.right <= client.right &&
           format.right >= client.right - 4 && format.bottom <= client.bottom;
  };
  const LRESULT narrow = lines();
  ASSERT_GT(narrow, 2);
  struct Step {
    const char* how;
    std::function<void()> move;
    bool wide;
  } steps[] = {
      {"SetCoors", [&] { send(field, "SetCoors", send(call("TRECT"), "New", 10, 10, 89, 409)); }, true},
      {"Move", [&] { send(field, "Move", 10, 10, 80, 80, true); }, false},
      {"Move wide", [&] { send(field, "Move", 10, 10, 400, 80, true); }, true},
  };
  for (const Step& s : steps) {
    s.move();
    settle();
    EXPECT_TRUE(followsClient()) << s.how;
    if (s.wide)
      EXPECT_LT(lines(), narrow) << s.how;
    else
      EXPECT_EQ(lines(), narrow) << s.how;
  }
  // On screen: the wide field shows the line's end on its first row.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const xbtest::Capture shot = xbtest::captureClient(h);
  RECT client{};
  GetClientRect(h, &client);
  const RECT firstRowRight{client.right / 2, 0, client.right - 2, 14};
  EXPECT_LT(shot.count(GetSysColor(COLOR_WINDOW), firstRowRight), (firstRowRight.right - firstRowRight.left) * 14)
      << "text on the right half of the first row";
}

// The focus passing through the field leaves its variable alone, trailing
// blanks and line ends too; an edit writes the text back. The field paints
// itself and then evaluates bPainted; a hot key of SETKEY runs in its place.
TEST_F(MultiGets, FocusAloneKeepsTheVariablePaintingAndHotKeys) {
  Var var(Value("Title   \r\n"));
  Value field = pixelField(form, 10, 10, var.blk, 200, 60);
  Value other = pixelField(form, 100, 10, Var(Value("x")).blk, 200, 30);
  send(field, "Refresh");
  ASSERT_TRUE(xbtest::focus(windowOf(field)));
  settle();
  ASSERT_TRUE(xbtest::focus(windowOf(other)));
  settle();
  EXPECT_EQ(var.text(), "Title   \r\n") << "only passing through wrote the variable";

  int painted = 0;
  send(field, "_bPainted", block([&](Args&) {
         ++painted;
         return Value();
       }));
  InvalidateRect(windowOf(field), nullptr, TRUE);
  XB_WAIT_UNTIL(painted > 0);
  EXPECT_GT(xbtest::captureClient(windowOf(field)).count(RGB(0, 0, 0)), 10) << "the text is drawn";

  ASSERT_TRUE(xbtest::focus(windowOf(field)));
  Value hotArgs;
  call("SETKEY", static_cast<int64_t>('q'), block([&](Args& a) {
         hotArgs = Value::array({a[1], a[2], a[3]});
         return Value();
       }));
  send(field, "KeyChar", static_cast<int64_t>('q'), static_cast<int64_t>(0x1000000));
  call("SETKEY", static_cast<int64_t>('q'), Value());
  ASSERT_TRUE(hotArgs.isArray());
  EXPECT_TRUE(hotArgs.asArray()->items[2].sameAs(field));
  EXPECT_EQ(textOf(field).find('q'), std::string::npos) << "the hot key is not typed";

  xbtest::input::key(VK_END, {VK_CONTROL});
  xbtest::input::text(L"!");
  settle();
  EXPECT_EQ(var.text(), "Title!") << "an edit writes the shown text back";
}

// Real keys type into the field, a long line wraps, Ctrl+X and Ctrl+V go
// through the clipboard, and the text is in the memo once the field is
// left; the table read again after closing has it.
TEST_F(MemoTable, TypedTextWrapsAndIsSavedToTheMemo) {
  Value field = pixelField(form, 10, 10, memoBlock(), 200, 120);
  Value other = pixelField(form, 150, 10, Value(), 200, 40);
  EXPECT_EQ(textOf(field), "Dear reader");
  ASSERT_TRUE(xbtest::focus(windowOf(field)));
  settle();
  send(field, "SetPos", 11);
  xbtest::input::key(VK_RETURN);
  xbtest::input::text(L"Hello there");
  settle();
  EXPECT_EQ(textOf(field), "Dear reader\r\nHello there");
  EXPECT_EQ(send(field, "GetRow").asInt(), 2);
  EXPECT_EQ(send(field, "GetCol").asInt(), 12);

  const std::wstring words = L" and a long line of words that cannot fit in one row of the field";
  xbtest::input::text(words);
  settle();
  const std::string typed = "Dear reader\r\nHello there" + std::string(words.begin(), words.end());
  EXPECT_EQ(textOf(field), typed) << "wrapping adds no line break to the text";
  EXPECT_GT(send(field, "GetLineCount").asInt(), 2) << "the long line wraps";
  {
    // On screen the third line, which only the wrapping makes, has text.
    HWND edit = windowOf(field);
    const auto third = SendMessageA(edit, EM_LINEINDEX, 2, 0);
    const auto at = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(third), 0);
    const int y = static_cast<short>(HIWORD(at));
    RECT client{};
    GetClientRect(edit, &client);
    const xbtest::Capture shot = xbtest::captureClient(edit);
    EXPECT_GT(shot.count(GetSysColor(COLOR_WINDOWTEXT), {0, y, client.right, y + 10}, 60), 5);
  }

  // "Hello" cut with Ctrl+X, pasted at the end with Ctrl+V.
  send(field, "SetSel", 13, 18);
  xbtest::input::key('X', {VK_CONTROL});
  settle();
  EXPECT_EQ(xbtest::textOnClipboard(), "Hello");
  EXPECT_EQ(textOf(field).substr(0, 19), "Dear reader\r\n there");
  send(field, "SetPos", send(field, "Len").asInt());
  xbtest::input::key('V', {VK_CONTROL});
  settle();
  const std::string edited = textOf(field);
  EXPECT_EQ(edited.substr(edited.size() - 10), "fieldHello");

  ASSERT_TRUE(xbtest::focus(windowOf(other)));
  settle();
  EXPECT_EQ(call("FIELDGET", 1).asString(), edited) << "the memo has the text once the field is left";
  call("DBCLOSEALL");
  call("DBUSEAREA", true, Value(), dir + "notes", "NOTES", false);
  EXPECT_EQ(call("FIELDGET", 1).asString(), edited);
}

// cText with a text sets the window and the variable; DelLine(2) removes the
// second line with its line break; SaveToFile writes the text and the
// end-of-file byte.
TEST_F(MemoTable, TextCommands) {
  Var var(Value(""));
  Value field = pixelField(form, 10, 10, var.blk, 200, 120);
  send(field, "cText", "one\r\ntwo\r\nthree");
  EXPECT_EQ(var.text(), "one\r\ntwo\r\nthree");
  EXPECT_EQ(textOf(field), "one\r\ntwo\r\nthree");
  EXPECT_EQ(send(field, "GetLine", 3).asString(), "three");
  send(field, "DelLine", 2);
  EXPECT_EQ(textOf(field), "one\r\nthree");
  EXPECT_EQ(var.text(), "one\r\nthree");
  EXPECT_EQ(xbtest::textOnClipboard(), "two\r\n");
  send(field, "Append", "!");
  EXPECT_EQ(var.text(), "one\r\nthree!");
  send(field, "SaveToFile", dir + "out.txt");
  std::ifstream saved(dir + "out.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "one\r\nthree!\x1A");
}

// Find Next in the Find dialog selects the next match in the field, case
// as asked; past the last match the selection stays.
TEST_F(MultiGets, FindDialogSelectsMatches) {
  Var var(Value("Alpha beta alpha gamma"));
  Value field = pixelField(form, 10, 10, var.blk, 200, 80);
  send(field, "SetPos", 0);
  Value dlg = send(field, "Find", "alpha");
  HWND h = windowOf(dlg);
  ASSERT_TRUE(IsWindow(h));
  SendMessageA(GetDlgItem(h, rad2), BM_CLICK, 0, 0);  // down
  HWND findNext = GetDlgItem(h, IDOK);
  SendMessageA(findNext, BM_CLICK, 0, 0);
  settle();
  EXPECT_EQ(selectionOf(field), std::make_pair(DWORD{0}, DWORD{5})) << "case ignored";
  SendMessageA(findNext, BM_CLICK, 0, 0);
  settle();
  EXPECT_EQ(selectionOf(field), std::make_pair(DWORD{11}, DWORD{16}));
  SendMessageA(findNext, BM_CLICK, 0, 0);
  settle();
  EXPECT_EQ(selectionOf(field), std::make_pair(DWORD{11}, DWORD{16})) << "no further match";
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
}

namespace {

struct Item {
  std::string prompt;
  bool enabled;
};

// The items of the context menu open over the field, read from the menu
// object while the menu runs (its items are drawn by the library, so the
// system menu has no strings), then the menu is closed.
std::vector<Item> contextMenu(const Value& field) {
  std::vector<Item> items;
  xbtest::playSteps({[] {},
                     [&] {
                       ASSERT_NE(FindWindowA("#32768", nullptr), nullptr) << "the menu is open";
                       const Value menu = send(field, "oPopup");
                       ASSERT_TRUE(menu.isObject());
                       for (const Value& item : send(menu, "aMenuItems").asArray()->items) {
                         const Value prompt = send(item, "cPrompt");
                         items.push_back({prompt.isString() ? prompt.asString() : "", send(item, "lActive").asLogical()});
                       }
                       EndMenu();
                     }},
                    [&] { send(field, "RButtonDown", 80, 20, 0); });
  return items;
}

// Whether WM_CONTEXTMENU with lParam opens a popup menu over the field.
bool contextMessageOpensMenu(const Value& field, LPARAM lParam) {
  bool open = false;
  xbtest::playSteps({[] {},
                     [&] {
                       open = FindWindowA("#32768", nullptr) != nullptr && IsWindowVisible(FindWindowA("#32768", nullptr));
                       if (open) EndMenu();
                     }},
                    [&] {
                      SendMessageA(windowOf(field), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(windowOf(field)), lParam);
                      xbtest::pumpFor(std::chrono::milliseconds(150));
                    });
  return open;
}

}  // namespace

// Undo, Cut, Copy, Paste, Delete and Select All as the selection, the
// clipboard and the read-only state allow; Print always.
TEST_F(MultiGets, ContextMenuItems) {
  Var var(Value("some text")), fixed(Value("fixed text"));
  Value field = pixelField(form, 10, 10, var.blk, 200, 80);
  Value ro = pixelField(form, 100, 10, fixed.blk, 200, 80, true);
  ASSERT_TRUE(xbtest::focus(windowOf(field)));
  send(field, "SetSel", 0, 4);
  send(field, "Copy");
  const std::vector<std::string> prompts = {"&Undo", "", "Cu&t", "&Copy", "&Paste", "&Delete", "", "P&rint", "", "Select &All"};
  struct Case {
    const char* name;
    Value target;
    bool select;
    std::vector<bool> enabled;  // Undo, Cut, Copy, Paste, Delete, Print, Select All
  } cases[] = {
      {"selection", field, true, {false, true, true, true, true, true, true}},
      {"no selection", field, false, {false, false, false, true, false, true, true}},
      {"read-only", ro, true, {false, false, true, false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(xbtest::focus(windowOf(c.target)));
    send(c.target, "SetSel", 0, c.select ? 4 : 0);
    const std::vector<Item> items = contextMenu(c.target);
    ASSERT_EQ(items.size(), prompts.size());
    std::vector<bool> enabled;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].prompt, prompts[i]);
      if (!prompts[i].empty()) enabled.push_back(items[i].enabled);
    }
    EXPECT_EQ(enabled, c.enabled);
  }

  // The mouse's WM_CONTEXTMENU (after the menu of the button) opens no
  // second menu, the EDIT control's own; the keyboard's opens the field's.
  POINT screen{20, 20};
  ClientToScreen(windowOf(field), &screen);
  EXPECT_FALSE(contextMessageOpensMenu(field, MAKELPARAM(screen.x, screen.y)));
  EXPECT_TRUE(contextMessageOpensMenu(field, -1));
}

// A read-only field swallows typing, pasting and cutting but still copies;
// Enter moves the focus to the next control.
TEST_F(MultiGets, ReadOnlyRefusesInput) {
  Var fixed(Value("fixed text"));
  Value ro = pixelField(form, 10, 10, fixed.blk, 200, 80, true);
  Value next = pixelField(form, 100, 10, Value(), 200, 40);
  EXPECT_FALSE(GetWindowLongPtrA(windowOf(ro), GWL_STYLE) & WS_TABSTOP);
  ASSERT_TRUE(xbtest::focus(windowOf(ro)));
  send(ro, "SetSel", 0, 5);
  send(ro, "Copy");
  EXPECT_EQ(xbtest::textOnClipboard(), "fixed");
  send(ro, "SetSel", 6, 10);
  xbtest::input::key('C', {VK_CONTROL});
  settle();
  EXPECT_EQ(xbtest::textOnClipboard(), "text") << "Ctrl+C copies";
  send(ro, "SetPos", 0);
  xbtest::input::text(L"xyz");
  xbtest::input::key('V', {VK_CONTROL});
  xbtest::input::key(VK_DELETE);
  settle();
  EXPECT_EQ(textOf(ro), "fixed text");
  EXPECT_EQ(fixed.text(), "fixed text");
  {
    xbtest::DialogAnswerer answer(L"Can't cut", IDOK);
    send(ro, "Cut");
    ASSERT_EQ(answer.answered().size(), 1u);
    EXPECT_EQ(answer.answered()[0].text, L"The get is read only!");
  }
  EXPECT_EQ(textOf(ro), "fixed text");
  ASSERT_TRUE(xbtest::focus(windowOf(ro)));
  xbtest::input::key(VK_RETURN);
  settle();
  EXPECT_EQ(GetFocus(), windowOf(next));
}

// The "Go To" dialog starts at the caret's line and puts the caret at the
// start of the line typed.
TEST_F(MultiGets, GoToLineDialog) {
  Var var(Value("one\r\ntwo\r\nthree\r\nfour"));
  Value field = pixelField(form, 10, 10, var.blk, 200, 120);
  send(field, "SetPos", 6);
  xbtest::playSteps({[] {},
                     [&] {
                       HWND dialog = GetActiveWindow();
                       EXPECT_EQ(windowTextOf(dialog), "Go To");
                       EXPECT_EQ(buttonTexts(dialog), (std::vector<std::string>{"&Ok", "&Cancel"}));
                       HWND edit = childOfClass(dialog, "Edit");
                       ASSERT_NE(edit, nullptr);
                       EXPECT_EQ(windowTextOf(edit), "    2") << "the caret's line";
                       ASSERT_TRUE(xbtest::focus(edit));
                       xbtest::input::text(L"4");
                     },
                     [] { settle(); },
                     [&] {
                       SendMessageA(FindWindowExA(GetActiveWindow(), nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
                     }},
                    [&] { send(field, "DlgGoLine"); });
  EXPECT_EQ(send(field, "GetRow").asInt(), 4);
  EXPECT_EQ(selectionOf(field), std::make_pair(DWORD{17}, DWORD{17}));
}

// A field bound to a dialog's multi-line item shows the variable's text,
// takes typed lines and gives the text back when the dialog ends.
TEST_F(MultiGets, DialogItemFromResource) {
  Var notes(Value("line one"));
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "MGETDLG", kInstance});
  Value field = call("TMULTIGET");
  send(field, "ReDefine", 101, notes.blk, dlg);
  xbtest::playSteps({[] {},
                     [&] {
                       EXPECT_EQ(textOf(field), "line one");
                       ASSERT_TRUE(xbtest::focus(windowOf(field)));
                       send(field, "SetPos", 8);
                       xbtest::input::key(VK_RETURN);
                       xbtest::input::text(L"two");
                     },
                     [] { settle(); },
                     [&] { send(dlg, "End", IDOK); }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_EQ(notes.text(), "line one\r\ntwo");
}

// MEMOEDIT: a dialog with the field and "&Ok", "&Cancel", "&Help"; Cancel
// leaves the caller's text and answers false, Ok gives the edited text back
// and answers true.
TEST_F(MultiGets, MemoEditDialog) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "Ok" : "Cancel");
    Value text("memo");
    Value answer;
    xbtest::playSteps({[] {},
                       [&] {
                         HWND dialog = GetActiveWindow();
                         EXPECT_EQ(windowTextOf(dialog), "Notes");
                         EXPECT_EQ(buttonTexts(dialog), (std::vector<std::string>{"&Ok", "&Cancel", "&Help"}));
                         HWND edit = childOfClass(dialog, "Edit");
                         ASSERT_NE(edit, nullptr);
                         EXPECT_EQ(windowTextOf(edit), "memo");
                         // The field and the buttons lie inside the dialog, the buttons below the field.
                         RECT inside{}, field{};
                         GetClientRect(dialog, &inside);
                         MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&inside), 2);
                         GetWindowRect(edit, &field);
                         for (HWND b = FindWindowExA(dialog, nullptr, "Button", nullptr); b;
                              b = FindWindowExA(dialog, b, "Button", nullptr)) {
                           RECT r{};
                           GetWindowRect(b, &r);
                           EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.bottom <= inside.bottom);
                           EXPECT_GE(r.top, field.bottom);
                         }
                         EXPECT_TRUE(field.left >= inside.left && field.right <= inside.right);
                         xbtest::captureClient(dialog).saveArtifact("memoedit");
                         ASSERT_TRUE(xbtest::focus(edit));
                         xbtest::input::text(L"my ");
                       },
                       [] { settle(); },
                       [&] {
                         HWND dialog = GetActiveWindow();
                         EXPECT_EQ(windowTextOf(childOfClass(dialog, "Edit")), "my memo") << "typed at the start";
                         SendMessageA(FindWindowExA(dialog, nullptr, "Button", accept ? "&Ok" : "&Cancel"), BM_CLICK,
                                      0, 0);
                       }},
                      [&] { answer = call("MEMOEDIT", byRef(text), "Notes"); });
    EXPECT_EQ(answer.asLogical(), accept);
    EXPECT_EQ(fontHolders("Ms Sans Serif", -10), 0) << "the dialog's font is let go";
    EXPECT_EQ(text.asString(), accept ? "my memo" : "memo");
  }
}

// The tab strip's prompt editor: Inspect("aPrompts") answers the block that
// opens "Edit prompts"; the lines typed there, trimmed, become the tabs.
TEST_F(MultiGets, TabStripPromptEditor) {
  Value strip = newObject("TTABS", {2, 3, Value::array({"&One", "&Two"}), Value(), form});
  const Value editor = send(strip, "Inspect", "aPrompts");
  ASSERT_TRUE(editor.isBlock());
  EXPECT_TRUE(send(strip, "Inspect", "nTop").isNil());
  xbtest::playSteps({[] {},
                     [&] {
                       HWND dialog = GetActiveWindow();
                       EXPECT_EQ(windowTextOf(dialog), "Edit prompts");
                       HWND edit = childOfClass(dialog, "Edit");
                       ASSERT_NE(edit, nullptr);
                       EXPECT_EQ(windowTextOf(edit), "&One\r\n&Two");
                       ASSERT_TRUE(xbtest::focus(edit));
                       SendMessageA(edit, EM_SETSEL, 0, -1);
                       xbtest::input::text(L" &Alpha ");
                       xbtest::input::key(VK_RETURN);
                       xbtest::input::text(L"Be&ta");
                     },
                     [] { settle(); },
                     [&] {
                       SendMessageA(FindWindowExA(GetActiveWindow(), nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
                     }},
                    [&] { eval(editor); });
  const Value prompts = send(strip, "aPrompts");
  ASSERT_TRUE(prompts.isArray());
  ASSERT_EQ(prompts.asArray()->items.size(), 2u);
  EXPECT_EQ(prompts.asArray()->items[0].asString(), "&Alpha");
  EXPECT_EQ(prompts.asArray()->items[1].asString(), "Be&ta");
  EXPECT_EQ(send(strip, "nOption").asInt(), 1);
  EXPECT_EQ(fontHolders("Ms Sans Serif", -8), 0) << "the dialog's font is let go";
}
