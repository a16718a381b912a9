// Get fields under Wine: construction and the formatted caption, real keys
// editing character, numeric, date and logical variables through the
// runtime Get, the caret keys, a refusing bValid that keeps the focus, the
// focus colour on screen, the clipboard, the spinner and the stepping of
// numbers and dates, the mouse, and a dialog from a resource.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "tests/classes/text_controls.h"
#include "tests/support/cliptext.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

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
  const Value& operator*() const { return *v; }
};

// TGet():New(...) in pixels: the arguments past lPixel by position (15 on).
Value pixelGet(const Value& wnd, int top, int left, const Var& var, const Value& picture, int width = 120,
               int height = 20, std::vector<Value> more = {}) {
  std::vector<Value> args = {top,     left,    var.blk, wnd,     width,   height, picture, Value(), Value(),
                             Value(), Value(), false,   Value(), true};
  for (Value& v : more) args.push_back(v);
  return newObject("TGET", args);
}

// The arguments 15 (cMsg) .. n, with `at` (1-based argument number) set.
std::vector<Value> argsFrom15(std::initializer_list<std::pair<int, Value>> set) {
  std::vector<Value> v(31 - 14);
  for (const auto& [at, value] : set) v[static_cast<size_t>(at - 15)] = value;
  return v;
}

std::string textOf(const Value& get) { return send(get, "GetText").asString(); }

DWORD caretOf(const Value& get) {
  DWORD start = 0, end = 0;
  SendMessageA(windowOf(get), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start;
}

void settle() { xbtest::pumpFor(std::chrono::milliseconds(60)); }

class Gets : public xbtest::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    savedInsert = setGet(SET_INSERT);
    savedFormat = setGet(SET_DATEFORMAT);
    savedConfirm = setGet(SET_CONFIRM);
    setPut(SET_INSERT, Value(false));
  }
  void TearDown() override {
    setPut(SET_INSERT, savedInsert);
    setPut(SET_DATEFORMAT, savedFormat);
    setPut(SET_CONFIRM, savedConfirm);
    FormTest::TearDown();
  }
  Value savedInsert, savedFormat, savedConfirm;
};

}  // namespace

// Text cells of 13 by 8 pixels, the caption formatted by the picture (or
// CVALTOCHAR), the EDIT window and its style.
TEST_F(Gets, CreationCaptionAndStyle) {
  Var name(Value("abc  ")), amount(Value::number(1234.5, 10, 2)), flag(Value(true));
  Value g = newObject("TGET", {2, 3, name.blk, form});
  EXPECT_EQ(send(g, "nTop").asInt(), 26);
  EXPECT_EQ(send(g, "nLeft").asInt(), 24);
  EXPECT_EQ(send(g, "nBottom").asInt(), 26 + 12 - 1);
  EXPECT_EQ(textOf(g), "abc  ");
  char cls[32] = {};
  GetClassNameA(windowOf(g), cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  const LONG_PTR style = GetWindowLongPtrA(windowOf(g), GWL_STYLE);
  EXPECT_TRUE(style & ES_AUTOHSCROLL);
  EXPECT_TRUE(style & WS_TABSTOP);
  EXPECT_EQ(send(g, "nPos").asInt(), 1);
  EXPECT_EQ(send(send(g, "oGet"), "ClassName").asString(), "TCLIPGET");

  Value n = pixelGet(form, 40, 10, amount, "9,999.99");
  EXPECT_EQ(textOf(n), "1,234.50");
  Value ro = pixelGet(form, 70, 10, flag, Value(), 120, 20, argsFrom15({{21, true}, {25, true}}));
  const LONG_PTR roStyle = GetWindowLongPtrA(windowOf(ro), GWL_STYLE);
  EXPECT_TRUE(roStyle & ES_READONLY);
  EXPECT_FALSE(roStyle & WS_TABSTOP);
  EXPECT_EQ(textOf(ro), "T") << "the Get's buffer of a logical";
  Value spin = pixelGet(form, 100, 10, amount, Value(), 60, 10, argsFrom15({{25, true}}));
  EXPECT_TRUE(GetWindowLongPtrA(windowOf(spin), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(send(spin, "nBottom").asInt(), 100 + 15 - 1) << "a spinner is at least 15 pixels high";
  EXPECT_TRUE(send(spin, "oVScroll").isObject());
}

// A field given a font counts it once and gives it back when its window is
// destroyed, so a font shared with other windows ends with the last of them.
TEST_F(Gets, AGivenFontIsCountedOnceAndGivenBack) {
  Var name(Value("abc"));
  Value font = newObject("TFONT", {"Arial", 0, -15});
  const int64_t before = send(font, "nCount").asInt();
  Value g = newObject("TGET", {10, 10, name.blk, form, 120, 20, Value(), Value(), Value(), Value(), font, false,
                               Value(), true});
  EXPECT_EQ(send(font, "nCount").asInt(), before + 1);
  DestroyWindow(windowOf(g));
  EXPECT_EQ(send(font, "nCount").asInt(), before);
  send(font, "End");
}

// Real keys typed into fields bound to a character, a numeric, a date and
// a logical variable; the variable holds the edit once the field is left
// (with the confirm setting on, a field typed full keeps the focus).
TEST_F(Gets, TypedKeysEditAndAssignOnLeaving) {
  setPut(SET_DATEFORMAT, Value("dd/mm/yyyy"));
  setPut(SET_CONFIRM, Value(true));
  struct Case {
    const char* name;
    Value initial, picture;
    std::wstring typed;
    std::string shown;
    std::function<void(const Value&)> check;
  };
  const std::vector<Case> cases = {
      {"character", Value("     "), Value("@!"), L"ab1", "AB1  ",
       [](const Value& v) { EXPECT_EQ(v.asString(), "AB1  "); }},
      {"numeric", Value::number(0, 6, 2), Value("999.99"), L"12.5", " 12.50",
       [](const Value& v) { EXPECT_DOUBLE_EQ(v.asDouble(), 12.5); }},
      // A minus is the number's sign: taken before the digits, refused
      // after the decimal point or a digit (it would be shown and dropped).
      {"negative", Value::number(0, 6, 2), Value("999.99"), L"-12.5", "-12.50",
       [](const Value& v) { EXPECT_DOUBLE_EQ(v.asDouble(), -12.5); }},
      {"minus after the point", Value::number(0, 4, 1), Value("99.9"), L"15.-", "15.0",
       [](const Value& v) { EXPECT_DOUBLE_EQ(v.asDouble(), 15.0); }},
      {"minus after a digit", Value::number(0, 6, 2), Value("999.99"), L"1-2", "12 .  ",
       [](const Value& v) { EXPECT_DOUBLE_EQ(v.asDouble(), 12.0); }},
      {"date", Value::date(0), Value(), L"24122025", "24/12/2025",
       [](const Value& v) { EXPECT_EQ(v.asDate(), julianFromYMD(2025, 12, 24)); }},
      {"logical", Value(false), Value(), L"y", "y",
       [](const Value& v) { EXPECT_TRUE(v.asLogical()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Var var(c.initial);
    Value g = pixelGet(form, 10, 10, var, c.picture);
    Value other = pixelGet(form, 50, 10, Var(Value("x")), Value());
    ASSERT_TRUE(xbtest::focus(windowOf(g)));
    settle();
    xbtest::input::text(c.typed);
    settle();
    EXPECT_EQ(textOf(g), c.shown);
    xbtest::input::key(VK_TAB);
    XB_WAIT_UNTIL(GetFocus() == windowOf(other));
    c.check(*var);
    send(g, "End");
    send(other, "End");
  }
}

// Without the confirm setting a field typed full moves the focus on by
// itself on its last character.
TEST_F(Gets, FullFieldMovesOnUnlessConfirm) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirm" : "no confirm");
    setPut(SET_CONFIRM, Value(confirm));
    Var n(Value(static_cast<int64_t>(0)));
    Value g = pixelGet(form, 10, 10, n, "99");
    Value other = pixelGet(form, 50, 10, Var(Value("x")), Value());
    ASSERT_TRUE(xbtest::focus(windowOf(g)));
    settle();
    xbtest::input::text(L"42");
    settle();
    EXPECT_EQ(GetFocus(), confirm ? windowOf(g) : windowOf(other));
    if (!confirm) {
      EXPECT_EQ((*n).asInt(), 42) << "assigned on leaving";
    }
    send(g, "End");
    send(other, "End");
  }
}

// A numeric field whose picture groups thousands edits without the commas
// and shows them again once left.
TEST_F(Gets, ThousandsCommasOnlyOutsideEditing) {
  Var amount(Value::number(1234.5, 10, 2));
  Value g = pixelGet(form, 10, 10, amount, "9,999.99");
  Value other = pixelGet(form, 50, 10, Var(Value("x")), Value());
  EXPECT_EQ(textOf(g), "1,234.50");
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  EXPECT_EQ(textOf(g), "1234.50");
  xbtest::input::key(VK_TAB);
  XB_WAIT_UNTIL(GetFocus() == windowOf(other));
  settle();
  EXPECT_EQ(textOf(g), "1,234.50");
  EXPECT_DOUBLE_EQ((*amount).asDouble(), 1234.5);
}

// The action button sits inside the field's right end, shows "..." without
// a bitmap, runs bAction with the field and gives the focus back.
TEST_F(Gets, ActionButton) {
  Var var(Value("file.txt"));
  Value seen;
  Value action = block([&](Args& a) {
    seen = a[1];
    return Value();
  });
  Value g = pixelGet(form, 10, 10, var, Value(), 150, 24, argsFrom15({{30, action}}));
  Value btn = send(g, "oBtn");
  ASSERT_TRUE(btn.isObject());
  EXPECT_EQ(btn.asObject()->className(), "TBUTTONBMP");
  HWND b = windowOf(btn);
  EXPECT_EQ(GetParent(b), windowOf(g));
  EXPECT_EQ(send(btn, "GetText").asString(), "...");
  EXPECT_TRUE(send(btn, "lCancel").asLogical());
  const RECT r = xbtest::rectInParent(b);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 150 - 24) << "at the field's width less its height";
  EXPECT_NEAR(r.right - r.left, 20, 1) << "the field's height less 4";
  xbtest::input::click(b, {5, 5});
  XB_WAIT_UNTIL(seen.isObject());
  EXPECT_TRUE(seen.sameAs(g));
  XB_WAIT_UNTIL(GetFocus() == windowOf(g));
}

// The caret keys move the Get's cursor and the EDIT caret together; Del and
// Backspace edit at the cursor; Insert flips the insert setting.
TEST_F(Gets, CaretAndEditingKeys) {
  Var var(Value("abcdef"));
  Value g = pixelGet(form, 10, 10, var, Value());
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  struct Step {
    std::vector<WORD> keys;
    std::string text;
    DWORD caret;
  };
  const std::vector<Step> steps = {
      {{VK_END}, "abcdef", 5},  {{VK_HOME}, "abcdef", 0},    {{VK_RIGHT, VK_RIGHT}, "abcdef", 2},
      {{VK_LEFT}, "abcdef", 1}, {{VK_DELETE}, "acdef ", 1},  {{VK_BACK}, "cdef  ", 0},
      {{VK_RIGHT}, "cdef  ", 1},
  };
  for (const Step& s : steps) {
    for (WORD k : s.keys) xbtest::input::key(k);
    settle();
    EXPECT_EQ(textOf(g), s.text) << "after key " << s.keys.front();
    EXPECT_EQ(caretOf(g), s.caret) << "after key " << s.keys.front();
    EXPECT_EQ(send(send(g, "oGet"), "pos").asInt(), static_cast<int64_t>(s.caret) + 1);
  }
  xbtest::input::key(VK_INSERT);
  settle();
  EXPECT_TRUE(setInsert());
  xbtest::input::text(L"X");
  settle();
  EXPECT_EQ(textOf(g), "cXdef ") << "inserted";
  xbtest::input::key(VK_INSERT);
  settle();
  EXPECT_FALSE(setInsert());
  xbtest::input::text(L"Y");
  settle();
  EXPECT_EQ(textOf(g), "cXYef ") << "overwritten";
}

// A bValid that refuses keeps the focus in the field (the deferred
// validation) and cancels the owner's key; one that accepts lets it go.
TEST_F(Gets, RefusingValidKeepsTheFocus) {
  Var var(Value("abc")), next(Value("x"));
  bool accept = false;
  int asked = 0;
  Value valid = block([&](Args&) {
    ++asked;
    return Value(accept);
  });
  Value g = newObject("TGET", {10, 10, var.blk, form, 120, 20, Value(), valid, Value(), Value(), Value(), false,
                               Value(), true});
  Value other = pixelGet(form, 50, 10, next, Value());
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  xbtest::input::key(VK_TAB);
  XB_WAIT_UNTIL(asked > 0);
  settle();
  EXPECT_EQ(GetFocus(), windowOf(g));
  EXPECT_EQ(send(form, "nLastKey").asInt(), 0);
  accept = true;
  xbtest::input::key(VK_TAB);
  XB_WAIT_UNTIL(GetFocus() == windowOf(other));
  settle();
  EXPECT_EQ(GetFocus(), windowOf(other));
}

// A date that does not exist blocks the validation: the field keeps the
// focus and its Get stays focused.
TEST_F(Gets, InvalidDateKeepsTheFocus) {
  setPut(SET_DATEFORMAT, Value("dd/mm/yyyy"));
  setPut(SET_CONFIRM, Value(true));
  Var d(Value::date(0)), next(Value("x"));
  Value valid = block([](Args&) { return Value(true); });
  Value g = newObject("TGET", {10, 10, d.blk, form, 120, 20, Value(), valid, Value(), Value(), Value(), false,
                               Value(), true});
  Value other = pixelGet(form, 50, 10, next, Value());
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  xbtest::input::text(L"31022025");
  settle();
  xbtest::input::key(VK_TAB);
  settle();
  settle();
  EXPECT_EQ(GetFocus(), windowOf(g));
  EXPECT_TRUE(send(send(g, "oGet"), "badDate").asLogical());
  EXPECT_TRUE(send(send(g, "oGet"), "hasFocus").asLogical());
  EXPECT_EQ(textOf(g), "31/02/2025") << "the date stays to be corrected";
  EXPECT_EQ((*d).asDate(), 0);
}

// Tab after a change asks bChange: a logical false holds the focus.
TEST_F(Gets, ChangeBlockHoldsTheTab) {
  Var var(Value("abc")), next(Value("x"));
  bool let = false;
  int asked = 0;
  Value change = block([&](Args&) {
    ++asked;
    return Value(let);
  });
  Value g = pixelGet(form, 10, 10, var, Value(), 120, 20, argsFrom15({{20, change}}));
  Value other = pixelGet(form, 50, 10, next, Value());
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  xbtest::input::text(L"z");
  settle();
  const int typed = asked;
  EXPECT_EQ(typed, 1) << "bChange runs after an accepted character";
  xbtest::input::key(VK_TAB);
  settle();
  EXPECT_EQ(asked, typed + 1);
  EXPECT_EQ(GetFocus(), windowOf(g));
  let = true;
  xbtest::input::key(VK_TAB);
  XB_WAIT_UNTIL(GetFocus() == windowOf(other));
  EXPECT_EQ((*var).asString(), "zbc");
}

// Up and Down move between the owner's controls only when it holds more
// than one.
TEST_F(Gets, UpAndDownTravelBetweenControls) {
  Var a(Value("aaa")), b(Value("bbb"));
  Value first = pixelGet(form, 10, 10, a, Value());
  ASSERT_TRUE(xbtest::focus(windowOf(first)));
  xbtest::input::key(VK_DOWN);
  settle();
  EXPECT_EQ(GetFocus(), windowOf(first)) << "a single control keeps the focus";
  Value second = pixelGet(form, 50, 10, b, Value());
  xbtest::input::key(VK_DOWN);
  XB_WAIT_UNTIL(GetFocus() == windowOf(second));
  xbtest::input::key(VK_UP);
  XB_WAIT_UNTIL(GetFocus() == windowOf(first));
}

// With SETGETCOLORFOCUS the focused field shows 0x91EBEB, and its own
// background again once it is left.
TEST_F(Gets, FocusColour) {
  Var a(Value("aaaa")), b(Value("bbbb"));
  Value first = pixelGet(form, 10, 10, a, Value());
  Value second = pixelGet(form, 50, 10, b, Value());
  call("SETGETCOLORFOCUS");
  const COLORREF focus = RGB(235, 235, 145);
  ASSERT_TRUE(xbtest::focus(windowOf(first)));
  settle();
  InvalidateRect(windowOf(first), nullptr, TRUE);
  settle();
  const xbtest::Capture on = xbtest::captureClient(windowOf(first));
  on.saveArtifact("get_focus_colour");
  EXPECT_GT(on.count(focus), 200);
  xbtest::input::key(VK_TAB);
  XB_WAIT_UNTIL(GetFocus() == windowOf(second));
  settle();
  EXPECT_EQ(xbtest::captureClient(windowOf(first)).count(focus), 0);
  EXPECT_GT(xbtest::captureClient(windowOf(second)).count(focus), 200);
  send(first, "_lClrFocus", false);
  EXPECT_FALSE(send(second, "lClrFocus").asLogical()) << "one setting for every field";
}

// Copy puts the selection on the clipboard, Cut removes it from the
// variable too, Ctrl+V pastes into the buffer; a read-only field refuses
// to cut with an alert.
TEST_F(Gets, Clipboard) {
  Var var(Value("hello world"));
  Value g = pixelGet(form, 10, 10, var, Value(), 200);
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  send(g, "SetSel", 0, 5);
  EXPECT_EQ(send(g, "GetSel").asString(), "hello");
  send(g, "Copy");
  EXPECT_EQ(xbtest::textOnClipboard(), "hello");

  send(g, "SetSel", 5, 11);
  send(g, "Cut");
  EXPECT_EQ((*var).asString(), "hello      ");
  EXPECT_EQ(textOf(g), "hello      ");

  send(g, "SetPos", 7);
  xbtest::input::key('V', {VK_CONTROL});
  settle();
  EXPECT_EQ(textOf(g), "hello  worl") << "the cut text pasted at the caret, cut to the buffer's length";
  EXPECT_EQ((*var).asString(), "hello  worl");

  Var fixed(Value("fixed"));
  Value ro = pixelGet(form, 50, 10, fixed, Value(), 120, 20, argsFrom15({{21, true}}));
  xbtest::DialogAnswerer answer(L"Can't cut", IDOK);
  send(ro, "Cut");
  ASSERT_EQ(answer.answered().size(), 1u);
  EXPECT_EQ(answer.answered()[0].text, L"The get is read only!");
  EXPECT_EQ((*fixed).asString(), "fixed");
}

// The clipboard messages: a cut moves the Get's cursor back by the text it
// cut (not by what the clipboard held before), a paste on by the pasted
// text, a clear blanks the buffer and goes home; each assigns.
TEST_F(Gets, ClipboardMessages) {
  Var var(Value("one two three"));
  Value g = pixelGet(form, 10, 10, var, Value(), 200);
  HWND h = windowOf(g);
  ASSERT_TRUE(xbtest::focus(h));
  settle();
  const Value get = send(g, "oGet");
  ASSERT_TRUE(xbtest::putTextOnClipboard("a much longer text", h));
  send(g, "SetPos", 9);
  SendMessageA(h, EM_SETSEL, 4, 7);
  EXPECT_EQ(SendMessageA(h, WM_CUT, 0, 0), 0);
  EXPECT_EQ(send(get, "pos").asInt(), 6) << "back by the three letters cut";
  EXPECT_EQ((*var).asString(), "one  three   ");

  SendMessageA(h, EM_SETSEL, 4, 4);
  send(get, "_pos", 5);
  SendMessageA(h, WM_PASTE, 0, 0);
  EXPECT_EQ(send(get, "pos").asInt(), 8);
  EXPECT_EQ((*var).asString(), "one two three");

  SendMessageA(h, WM_CLEAR, 0, 0);
  EXPECT_EQ(send(get, "pos").asInt(), 1);
  EXPECT_EQ((*var).asString(), std::string(13, ' '));
}

// The spinner's arrows and PgUp/PgDn step a number; the caret in the
// decimals steps tenths; bMax stops the stepping with a beep.
TEST_F(Gets, SpinnerAndNumberStepping) {
  Var amount(Value::number(1234.56, 7, 2));
  Value g = pixelGet(form, 10, 10, amount, "9999.99", 120, 20, argsFrom15({{25, true}}));
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  SendMessageA(windowOf(g), WM_VSCROLL, SB_LINEUP, 0);
  settle();
  EXPECT_DOUBLE_EQ((*amount).asDouble(), 1235.56);
  xbtest::input::key(VK_NEXT);
  settle();
  EXPECT_DOUBLE_EQ((*amount).asDouble(), 1236.56) << "PgDn steps up";
  xbtest::input::key(VK_PRIOR);
  settle();
  EXPECT_DOUBLE_EQ((*amount).asDouble(), 1235.56);
  send(g, "SetPos", 7);  // just after the digit 5
  send(g, "++");
  EXPECT_DOUBLE_EQ((*amount).asDouble(), 1235.66);
  EXPECT_EQ(textOf(g), "1235.66");

  Var small(Value(static_cast<int64_t>(10)));
  Value limit = block([](Args&) { return Value(static_cast<int64_t>(10)); });
  Value capped = pixelGet(form, 50, 10, small, Value(), 120, 20, argsFrom15({{25, true}, {29, limit}}));
  send(capped, "++");
  EXPECT_EQ((*small).asInt(), 10);
  send(capped, "--");
  EXPECT_EQ((*small).asInt(), 9);
}

// The part of the date under the caret steps: a month without the day
// takes its last day, the year wraps with the month.
TEST_F(Gets, DateStepping) {
  setPut(SET_DATEFORMAT, Value("dd/mm/yyyy"));
  struct Case {
    YMD from;
    int pos, dir;
    YMD to;
  };
  const std::vector<Case> cases = {
      {{2025, 1, 31}, 5, 1, {2025, 2, 28}}, {{2024, 1, 31}, 5, 1, {2024, 2, 29}},
      {{2008, 1, 15}, 5, -1, {2007, 12, 15}}, {{2008, 1, 15}, 1, 1, {2008, 1, 16}},
      {{2008, 3, 1}, 1, -1, {2008, 2, 29}},  {{2008, 1, 15}, 9, 1, {2009, 1, 15}},
  };
  for (const Case& c : cases) {
    Var d(Value::date(julianFromYMD(c.from.year, c.from.month, c.from.day)));
    Value g = pixelGet(form, 10, 10, d, Value());
    ASSERT_TRUE(xbtest::focus(windowOf(g)));
    settle();
    send(g, "SetPos", c.pos);
    send(g, c.dir > 0 ? "++" : "--");
    const YMD got = ymdFromJulian((*d).asDate());
    EXPECT_EQ(got.year * 10000 + got.month * 100 + got.day, c.to.year * 10000 + c.to.month * 100 + c.to.day)
        << c.from.year << "-" << c.from.month << "-" << c.from.day << " at " << c.pos;
    send(g, "End");
  }
  // Stepping by keys: PgDn on the spinner of a date.
  Var d(Value::date(julianFromYMD(2020, 6, 10)));
  Value g = pixelGet(form, 10, 10, d, Value(), 120, 20, argsFrom15({{25, true}}));
  ASSERT_TRUE(xbtest::focus(windowOf(g)));
  settle();
  xbtest::input::key(VK_NEXT);
  settle();
  EXPECT_EQ((*d).asDate(), julianFromYMD(2020, 6, 11));
}

// A click on an empty date field puts the caret on position 1; a drag
// selects text that GetSel answers.
TEST_F(Gets, MouseClickAndSelection) {
  setPut(SET_DATEFORMAT, Value("dd/mm/yyyy"));
  Var d(Value::date(0)), text(Value("one two three"));
  Value date = pixelGet(form, 10, 10, d, Value());
  Value words = pixelGet(form, 50, 10, text, Value(), 200);
  xbtest::input::click(windowOf(date), {60, 10});
  settle();
  EXPECT_EQ(GetFocus(), windowOf(date));
  EXPECT_EQ(caretOf(date), 0u);
  EXPECT_EQ(send(date, "nPos").asInt(), 1);

  HWND h = windowOf(words);
  xbtest::input::mouseDown(h, {3, 10});
  settle();
  xbtest::input::mouseMove(h, {150, 10});
  settle();
  xbtest::input::mouseUp(h, {150, 10});
  settle();
  EXPECT_EQ(GetFocus(), h);
  const std::string selected = send(words, "GetSel").asString();
  EXPECT_GE(selected.size(), 5u);
  EXPECT_EQ(selected.substr(0, 5), "one t");
}

// A dialog from a resource: a field whose picture has literals before the
// first digit puts the caret on that digit; a password field shows one
// "*" (or bullet) per character; OK ends the dialog with the values.
TEST_F(Gets, DialogFromResource) {
  Var phone(Value("5551234")), secret(Value("abc   "));
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "GETDLG", kInstance});
  Value first = call("TGET");
  send(first, "ReDefine", 101, phone.blk, dlg, Value(), "@R (999) 9999");
  Value second = call("TGET");
  send(second, "ReDefine", 102, secret.blk, dlg);
  xbtest::playSteps({[] {},
                     [&] {
                       EXPECT_EQ(textOf(first), "(555) 1234");
                       EXPECT_TRUE(send(second, "lPassword").asLogical());
                       const std::string shown = textOf(second);
                       EXPECT_TRUE(shown == "***" || shown == "\x95\x95\x95") << shown;
                       ASSERT_TRUE(xbtest::focus(windowOf(first)));
                     },
                     [&] { EXPECT_EQ(caretOf(first), 1u) << "the caret on the first digit"; },
                     [&] { send(dlg, "End", IDOK); }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_EQ((*phone).asString(), "5551234");
}

// What a field shows is TRANSFORM's text of its value under its picture,
// as the reference makes it: European commas, a negative number's
// parenthesis over a fill, template letters that are literals, a
// logical's later places left blank, an @E date in the date format's own
// separators.
TEST_F(Gets, ShowTheirValuesAsTheReferenceTransformsThem) {
  setPut(SET_DATEFORMAT, Value("yyyy.mm.dd"));
  struct Case {
    Value value;
    const char* picture;
    const char* shown;
  } cases[] = {
      {Value::number(1234.5, 10, 2), "@E 9,999.99", "1.234,50"},
      {Value(-12), "@( $$999", "($ 12)"},
      {Value(7.5), "@E ab,99.9", "abb 7,5"},
      {Value("hello"), "@! aXb", "HEb"},
      {Value(true), "@R Y-L", "Y- "},
      {call("STOD", "20240131"), "@E", "31.01.2024"},
  };
  int top = 10;
  for (const Case& c : cases) {
    Value g = pixelGet(form, top, 10, Var(c.value), c.picture);
    EXPECT_EQ(textOf(g), c.shown) << c.picture;
    char text[64] = {};
    GetWindowTextA(windowOf(g), text, sizeof text);
    EXPECT_EQ(std::string(text), c.shown) << c.picture << ": the window's text";
    top += 25;
  }
}
