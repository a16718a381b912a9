// The row browse under Wine: a scoped work area of a fixture table (an
// index, a numeric scope) moved by the keys, the wheel and a click, with
// the highlight following on screen; the scope's bottom for fractional
// numbers and texts ending in character 255; arrays and trees (Enter
// opens and closes an item); column resizing; the painting helpers.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/brwpaint.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/text_controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace fs = std::filesystem;

namespace {

int64_t recno() { return call("RECNO").asInt(); }

// TWBrowse():New(nRow, nCol, nWidth, nHeight, bLine, aHeaders, aColSizes,
// oWnd, cField, uValue1, uValue2) in pixels.
Value pixelBrowse(const Value& wnd, int width, int height, const Value& line = Value(), const Value& field = Value(),
                  const Value& low = Value(), const Value& high = Value(), const Value& sizes = Value()) {
  return newObject("TWBROWSE", {0, 0, width, height, line, Value(), sizes, wnd, field, low, high, Value(), Value(),
                                Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true});
}

// The browse's line: its font's height plus one.
int lineHeight(const Value& brw) {
  const Value font = send(brw, "oFont");
  HFONT hFont = font.isObject() ? reinterpret_cast<HFONT>(send(font, "hFont").asInt()) : nullptr;
  return xb::native::BrowseLineHeight(windowOf(brw), hFont);
}

// The top of the band painted in the focus colour, -1 for none.
int highlightTop(const Value& brw) {
  HWND h = windowOf(brw);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto shot = xbtest::captureClient(h);
  const RECT band = shot.bounds(static_cast<COLORREF>(send(brw, "nClrBackFocus").asInt()));
  return band.bottom > band.top ? band.top : -1;
}

void settle() { xbtest::pumpFor(std::chrono::milliseconds(30)); }

using Browses = xbtest::FormTest;

}  // namespace

TEST_F(Browses, ScopedTableFollowsKeysWheelAndClicks) {
  const fs::path dir = xbtest::fixtureCopies("wbrowse_scope", {"big.dbf", "big_id.ntx"});
  call("DBUSEAREA", true, Value(), (dir / "big.dbf").string(), "BIG", false);
  call("DBSETINDEX", (dir / "big_id.ntx").string());
  const std::vector<int64_t> scope = [] {
    std::vector<int64_t> out;
    call("DBSEEK", 1000, true);
    while (!call("EOF").asLogical() && call("FIELDGET", 1).asInt() <= 1999) {
      out.push_back(recno());
      call("DBSKIP", 1);
    }
    return out;
  }();
  ASSERT_GT(scope.size(), 60u);
  call("DBGOTOP");

  const Value brw = pixelBrowse(form, 380, 200, Value(), "ID", 1000, 1999);
  HWND h = windowOf(brw);
  ASSERT_NE(h, nullptr);
  SetFocus(h);
  settle();
  const int64_t rows = send(brw, "nRowCount").asInt();
  ASSERT_GE(rows, 4);
  const int line = lineHeight(brw);
  EXPECT_EQ(send(brw, "nLen").asInt(), static_cast<int64_t>(scope.size()));
  EXPECT_EQ(recno(), scope[0]);
  EXPECT_EQ(highlightTop(brw), line);
  xbtest::captureClient(h).saveArtifact("scoped");
  // The header names the fields; numbers are right-aligned.
  EXPECT_EQ(send(brw, "aHeaders").asArray()->items[0].asString(), "ID");
  EXPECT_TRUE(send(brw, "aJustify").asArray()->items[0].asLogical());

  struct Step {
    const char* what;
    UINT key;
    bool ctrl;
    size_t at;  // index into the scope
    int64_t row;
  };
  const Step steps[] = {
      {"Down", VK_DOWN, false, 1, 2},
      {"Down", VK_DOWN, false, 2, 3},
      {"Up", VK_UP, false, 1, 2},
      {"PgDn", VK_NEXT, false, 1 + static_cast<size_t>(rows), 2},
      {"PgUp", VK_PRIOR, false, 1, 2},
      {"Ctrl+PgDn", VK_NEXT, true, scope.size() - 1, rows},
      {"Down at the end", VK_DOWN, false, scope.size() - 1, rows},
      {"Up", VK_UP, false, scope.size() - 2, rows - 1},
      {"Ctrl+PgUp", VK_PRIOR, true, 0, 1},
      {"Up at the top", VK_UP, false, 0, 1},
      {"End", VK_END, false, scope.size() - 1, rows},
      {"Home", VK_HOME, false, 0, 1},
  };
  for (const Step& s : steps) {
    if (s.ctrl) {
      ASSERT_TRUE(xbtest::focus(h));
      xbtest::input::key(static_cast<WORD>(s.key), {VK_CONTROL});
    } else {
      xbtest::post::key(h, s.key);
    }
    settle();
    EXPECT_EQ(recno(), scope[s.at]) << s.what;
    EXPECT_EQ(send(brw, "nRowPos").asInt(), s.row) << s.what;
    EXPECT_EQ(highlightTop(brw), static_cast<int>(s.row) * line) << s.what;
  }

  // Page Down near the end stops on the last row, never below it.
  send(brw, "GoBottom");
  send(brw, "GoUp");
  send(brw, "PageDown");
  EXPECT_EQ(recno(), scope.back());
  EXPECT_EQ(send(brw, "nRowPos").asInt(), rows);
  send(brw, "GoTop");

  // The wheel moves one row; near the bottom edge it scrolls columns.
  POINT centre{100, 2 * line};
  ClientToScreen(h, &centre);
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(centre.x, centre.y));
  settle();
  EXPECT_EQ(recno(), scope[1]);
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
  settle();
  EXPECT_EQ(recno(), scope[0]);
  POINT low{100, 195};
  ClientToScreen(h, &low);
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(low.x, low.y));
  settle();
  EXPECT_EQ(recno(), scope[0]);
  EXPECT_EQ(send(brw, "nColAct").asInt(), 2);
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(low.x, low.y));
  settle();
  EXPECT_EQ(send(brw, "nColAct").asInt(), 1);

  // A click on the fourth data line makes its record current.
  xbtest::post::click(h, {20, 4 * line + line / 2});
  settle();
  EXPECT_EQ(send(brw, "nRowPos").asInt(), 4);
  EXPECT_EQ(recno(), scope[3]);
  EXPECT_EQ(highlightTop(brw), 4 * line);

  // A header click without an action only beeps; with one it runs it.
  int ran = 0;
  send(brw, "_aActions", Value::array({block([&ran](Args&) { ++ran; })}));
  xbtest::post::click(h, {10, line / 2});
  settle();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(recno(), scope[3]);
  call("DBCLOSEAREA");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// A scoped browse keeps room for its vertical scroll bar: the last
// column's right-aligned number is wholly on screen, every digit left of
// the bar.
TEST_F(Browses, AScopedBrowsesLastRightAlignedNumberIsWhollyShown) {
  const fs::path dir = xbtest::fixtureCopies("wbrowse_room", {"big.dbf", "big_id.ntx"});
  call("DBUSEAREA", true, Value(), (dir / "big.dbf").string(), "BIG", false);
  call("DBSETINDEX", (dir / "big_id.ntx").string());
  const std::string number = "123456789";
  const Value brw = pixelBrowse(form, 300, 150, block([number](Args&) { return Value::array({"row", number}); }),
                                "ID", 1000, 1999, Value::array({60, 500}));
  send(brw, "_aHeaders", Value::array({"A", "N"}));
  send(brw, "_aJustify", Value::array({false, true}));
  HWND h = windowOf(brw);
  ASSERT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(send(brw, "bLogicLen").isBlock());
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  settle();
  const xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("scoped_room");
  const int line = lineHeight(brw);
  // The ink of the second data line (the first is drawn selected), right
  // of the first column.
  int left = shot.width(), right = -1;
  for (int y = 2 * line; y < 3 * line - 1; ++y)
    for (int x = 70; x < shot.width(); ++x)
      if (GetRValue(shot.at(x, y)) < 100 && GetGValue(shot.at(x, y)) < 100 && GetBValue(shot.at(x, y)) < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  HDC dc = GetDC(h);
  const Value font = send(brw, "oFont");
  const HGDIOBJ old =
      font.isObject() ? SelectObject(dc, reinterpret_cast<HFONT>(send(font, "hFont").asInt())) : nullptr;
  SIZE text{};
  GetTextExtentPoint32A(dc, number.c_str(), static_cast<int>(number.size()), &text);
  if (old) SelectObject(dc, old);
  ReleaseDC(h, dc);
  ASSERT_GE(right, 0) << "no number drawn";
  EXPECT_LT(right, shot.width() - 1) << "the number runs to the client's edge";
  EXPECT_GE(right - left + 1, text.cx - 3) << "digits cut off";
  call("DBCLOSEAREA");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST_F(Browses, ScopeBottomOfFractionsAndTextsEndingInCharacter255) {
  // Salaries: the last record of SALARY 1000..2000 is not above 2000, though
  // the seek past the bound lands after keys such as 2000.50.
  const fs::path dir = xbtest::fixtureCopies("wbrowse_bottom", {"big.dbf", "big_sal.ntx"});
  call("DBUSEAREA", true, Value(), (dir / "big.dbf").string(), "BIG", false);
  call("DBSETINDEX", (dir / "big_sal.ntx").string());
  const Value brw = pixelBrowse(form, 300, 150, Value(), "SALARY", 1000, 2000.25);
  send(brw, "GoBottom");
  const double last = call("FIELDGET", 6).asDouble();
  EXPECT_LE(last, 2000.25);
  call("DBSKIP", 1);
  EXPECT_GT(call("FIELDGET", 6).asDouble(), 2000.25);
  call("DBCLOSEAREA");

  // Names of a table of our own: "B" followed by character 255.
  const std::string path = (dir / "names.dbf").string();
  call("DBCREATE", path, Value::array({Value::array({Value("NAME"), Value("C"), Value(4), Value(0)})}));
  call("DBUSEAREA", true, Value(), path, "NAMES", false);
  for (const char* name : {"A", "B", "B\xFF", "B\xFFx", "C", "Cz"}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, name);
  }
  call("DBCREATEINDEX", (dir / "names.ntx").string(), "NAME", block([](Args&) { return call("FIELDGET", 1); }));
  const Value names = pixelBrowse(form, 300, 150, Value(), "NAME", "A", "B\xFF");
  EXPECT_EQ(send(names, "nLen").asInt(), 4);
  send(names, "GoBottom");
  EXPECT_EQ(call("FIELDGET", 1).asString(), std::string("B\xFFx "));
  // A text scope "A".."B" holds every key beginning with A or B.
  send(names, "SetFilter", "NAME", "A", "B");
  EXPECT_EQ(send(names, "nLen").asInt(), 4);
  // A record added through the browse stays the current one.
  send(names, "SetFilter");
  send(names, "GoTop");
  send(names, "RecAdd");
  EXPECT_EQ(recno(), 7);
  EXPECT_EQ(send(names, "nLen").asInt(), 7);
  call("DBCLOSEAREA");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST_F(Browses, ArraysPageAndStopAtTheirEnds) {
  std::vector<Value> items;
  for (int i = 1; i <= 40; ++i) items.push_back(Value::array({Value("row " + std::to_string(i)), Value(i)}));
  const Value data = Value::array(items);
  const Value brw = pixelBrowse(form, 300, 160, block([data](Args& a) -> Value {
                                  const int64_t at = send(a[1], "nAt").asInt();
                                  const auto& rows = data.asArray()->items;
                                  if (at < 1 || at > static_cast<int64_t>(rows.size())) return Value::array({Value("")});
                                  return Value::array({rows[static_cast<size_t>(at) - 1].asArray()->items[0]});
                                }));
  send(brw, "SetArray", data);
  send(brw, "Refresh");
  HWND h = windowOf(brw);
  SetFocus(h);
  settle();
  const int64_t rows = send(brw, "nRowCount").asInt();
  const int line = lineHeight(brw);
  EXPECT_EQ(send(brw, "cAlias").asString(), "ARRAY");
  EXPECT_EQ(send(brw, "nLen").asInt(), 40);
  xbtest::post::key(h, VK_DOWN);
  xbtest::post::key(h, VK_NEXT);
  settle();
  EXPECT_EQ(send(brw, "nAt").asInt(), 2 + rows);
  EXPECT_EQ(send(brw, "nRowPos").asInt(), 2);
  EXPECT_EQ(highlightTop(brw), 2 * line);
  xbtest::post::key(h, VK_END);
  settle();
  EXPECT_EQ(send(brw, "nAt").asInt(), 40);
  EXPECT_EQ(send(brw, "nRowPos").asInt(), rows);
  xbtest::post::key(h, VK_DOWN);
  settle();
  EXPECT_TRUE(send(brw, "lHitBottom").asLogical());
  EXPECT_EQ(send(brw, "nAt").asInt(), 40);
  // The data changed under the browse: painting puts the row where it is.
  data.asArray()->items.resize(3);
  send(brw, "GoTop");
  send(brw, "_nRowPos", 3);
  send(brw, "_nAt", 2);
  EXPECT_EQ(highlightTop(brw), 2 * line);
  EXPECT_EQ(send(brw, "nRowPos").asInt(), 2);
  // Without rows only the header shows.
  data.asArray()->items.clear();
  EXPECT_EQ(highlightTop(brw), -1);
}

TEST_F(Browses, TreesOpenAndCloseWithEnter) {
  {
    const Value tree = call("TREEBEGIN");
    call("_TREEITEM", "Fruit");
    call("TREEBEGIN");
    call("_TREEITEM", "Apple");
    call("_TREEITEM", "Pear");
    call("TREEEND");
    call("_TREEITEM", "Bread");
    call("_TREEITEM", "Cheese");
    call("TREEBEGIN");
    call("_TREEITEM", "Brie");
    call("TREEEND");
    call("TREEEND");
    const Value brw = pixelBrowse(form, 300, 160);
    send(brw, "SetTree", tree);
    send(brw, "Refresh");
    HWND h = windowOf(brw);
    SetFocus(h);
    settle();
    EXPECT_FALSE(send(brw, "oHScroll").isObject());
    EXPECT_FALSE(send(brw, "lMChange").asLogical());
    EXPECT_EQ(send(brw, "nLen").asInt(), 3);
    xbtest::post::key(h, VK_RETURN);
    settle();
    EXPECT_EQ(send(brw, "nLen").asInt(), 5);
    xbtest::post::key(h, VK_DOWN);
    xbtest::post::key(h, VK_DOWN);
    settle();
    EXPECT_EQ(send(send(brw, "Cargo"), "cPrompt").asString(), "Pear");
    // The line of an open item holds its box picture and its prompt.
    const Value row = send(send(brw, "bLine"), "Eval", brw);
    EXPECT_EQ(row.asArray()->items.back().asString(), "Pear");
    EXPECT_EQ(highlightTop(brw), 3 * lineHeight(brw));
    xbtest::captureClient(h).saveArtifact("tree");
    send(brw, "GoTop");
    xbtest::post::key(h, VK_RETURN);
    settle();
    EXPECT_EQ(send(brw, "nLen").asInt(), 3);
    xbtest::post::key(h, VK_DOWN);
    settle();
    EXPECT_EQ(send(send(brw, "Cargo"), "cPrompt").asString(), "Bread");
    // The line codes follow a toggle: the last item, open.
    xbtest::post::key(h, VK_DOWN);
    xbtest::post::key(h, VK_RETURN);
    settle();
    EXPECT_EQ(send(brw, "nLen").asInt(), 4);
    EXPECT_EQ(send(send(brw, "Cargo"), "GetText").asString(), " - 7Cheese");
    send(brw, "End");
    send(tree, "End");
  }
}

TEST_F(Browses, ColumnsResizeByDraggingTheirEdge) {
  std::vector<Value> items = {Value::array({Value("a"), Value("b")})};
  const Value data = Value::array(items);
  const Value brw = pixelBrowse(form, 300, 100, block([data](Args&) { return data.asArray()->items[0]; }), Value(),
                                Value(), Value(), Value::array({Value(60), Value(60)}));
  send(brw, "SetArray", data);
  HWND h = windowOf(brw);
  settle();
  // Dragged right by 25 pixels; then far left, where it stops at 5.
  xbtest::post::mouseDown(h, {60, 5});
  xbtest::post::mouseMove(h, {85, 5}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {85, 5});
  settle();
  EXPECT_EQ(send(brw, "aColSizes").asArray()->items[0].asInt(), 85);
  xbtest::post::mouseDown(h, {85, 5});
  xbtest::post::mouseMove(h, {-40, 5}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {-40, 5});
  settle();
  EXPECT_EQ(send(brw, "aColSizes").asArray()->items[0].asInt(), 5);
}

TEST_F(Browses, LineGeometryAndCellRectangles) {
  std::vector<Value> items = {Value::array({Value("a"), Value(int64_t{0}), Value("c")})};
  const Value data = Value::array(items);
  const Value brw = pixelBrowse(form, 300, 100, block([data](Args&) { return data.asArray()->items[0]; }), Value(),
                                Value(), Value(), Value::array({Value(50), Value(40), Value(30)}));
  send(brw, "SetArray", data);
  HWND h = windowOf(brw);
  settle();
  const int line = lineHeight(brw);
  const Value font = send(brw, "oFont");
  const Value hFont = font.isObject() ? send(font, "hFont") : Value(0);
  const Value wnd = xb::native::handleValue(h);
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(call("NWROWS", wnd, 0, hFont).asInt(), client.bottom / line);
  EXPECT_EQ(call("NWROW", wnd, 0, line - 1, hFont).asInt(), 0);
  EXPECT_EQ(call("NWROW", wnd, 0, 2 * line, hFont).asInt(), 2);
  const Value sizes = send(brw, "aColSizes");
  EXPECT_TRUE(call("ABRWPOSRECT", wnd, 1, sizes, 1, 4, hFont).isNil());
  EXPECT_TRUE(call("ABRWPOSRECT", wnd, 1, sizes, 1, 0, hFont).isNil());
  const Value r = call("ABRWPOSRECT", wnd, 1, sizes, 1, 2, hFont);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  EXPECT_EQ(r.asArray()->items[0].asInt(), origin.y + line);
  EXPECT_EQ(r.asArray()->items[1].asInt(), origin.x + 50);
  EXPECT_EQ(r.asArray()->items[3].asInt(), origin.x + 90);
  // The last column reaches the right edge, whatever its width: its
  // background shows to the window's edge.
  send(brw, "_nClrPane", static_cast<int64_t>(RGB(0, 200, 0)));
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  send(brw, "DrawLine", 1);
  const auto shot = xbtest::captureClient(h);
  EXPECT_GT(shot.count(RGB(0, 200, 0), RECT{client.right - 40, line, client.right - 25, 2 * line - 1}), 0);
}

namespace {

// Types over the text of the focused edit field of the popup and presses
// Enter there.
std::function<void()> typeInCell(const std::wstring& text, HWND* popup) {
  return [text, popup] {
    HWND field = GetFocus();
    *popup = GetAncestor(field, GA_ROOT);
    xbtest::post::text(field, text);
    xbtest::post::key(field, VK_RETURN);
  };
}

}  // namespace

// Cells edited in the popup over them are written to the table's fields,
// converted to the field's type; a date or number text that does not
// convert is refused with a message (a date's editor staying open for it to
// be corrected, until Esc) and the field keeps its value; the
// table is kept in the artifacts for the independent reader.
TEST_F(Browses, EditedCellsAreWrittenToTheTable) {
  // The reader's copy is made again below, or not at all.
  const char* artifacts = std::getenv("XB_ARTIFACTS");
  std::error_code ignored;
  if (artifacts) fs::remove_all(fs::path(artifacts) / "wbrowse", ignored);
  const fs::path dir = xbtest::fixtureCopies("wbrowse_edit", {"types.dbf", "types.dbt"});
  call("DBUSEAREA", true, Value(), (dir / "types.dbf").string(), "TYPES", false);
  const Value brw = pixelBrowse(form, 380, 200);
  HWND h = windowOf(brw);
  SetFocus(h);
  settle();
  EXPECT_EQ(recno(), 1);
  const std::string born = call("DTOS", call("FIELDGET", 9)).asString();

  struct Edit {
    const char* what;
    int column, firstShown;
    std::wstring typed;
    bool refused;
  };
  // Cells of columns scrolled out of sight are empty: the date column is
  // edited with the browse scrolled right.
  const Edit edits[] = {
      {"a text", 1, 1, L"Edited", false},
      {"a number", 4, 1, L"777  ", false},
      {"a date that does not convert", 9, 6, L"99/99/99", true},
      {"a number text that is not a number", 5, 1, L"abc", true},
  };
  xbtest::DialogAnswerer stop(L"Please, try again", IDOK);
  size_t refusals = 0;
  for (const Edit& e : edits) {
    HWND popup = nullptr;
    send(brw, "_nColPos", e.firstShown);
    // A date is refused in its editor, which stays open until Esc.
    std::vector<std::function<bool()>> steps = {[type = typeInCell(e.typed, &popup)] {
      type();
      return true;
    }};
    if (e.column == 9)
      steps.push_back([&] {
        if (stop.answered().size() != refusals + 1 || GetAncestor(GetFocus(), GA_ROOT) != popup) return false;
        xbtest::post::key(GetFocus(), VK_ESCAPE);
        return true;
      });
    xbtest::driveSteps(steps, [&] { send(brw, "Edit", e.column); }, 600);
    EXPECT_NE(popup, h) << e.what;
    if (e.refused) ++refusals;
    XB_WAIT_UNTIL(stop.answered().size() == refusals);
  }
  EXPECT_EQ(call("FIELDGET", 1).asString(), "Edited         ");
  EXPECT_EQ(call("FIELDGET", 4).asInt(), 777);
  EXPECT_EQ(call("DTOS", call("FIELDGET", 9)).asString(), born);
  EXPECT_DOUBLE_EQ(call("FIELDGET", 5).asDouble(), 1234567.89);
  for (const auto& a : stop.answered()) EXPECT_NE(a.text.find(L"Not a valid"), std::wstring::npos);
  call("DBCLOSEAREA");

  // The independent reader's copy (tests/classes/wbrowse_readback.py).
  if (artifacts) {
    const fs::path out = fs::path(artifacts) / "wbrowse";
    fs::create_directories(out);
    for (const char* f : {"types.dbf", "types.dbt"}) fs::copy_file(dir / f, out / f, fs::copy_options::overwrite_existing);
  }
  fs::remove_all(dir, ignored);
}

// The edit that does not wait: a field over the cell takes the typing;
// Enter ends it with the value, Esc with nil, each with its key.
TEST_F(Browses, InPlaceEditEndsOnEnterOrEsc) {
  const Value data = Value::array({Value::array({Value("abc")})});
  const Value brw = pixelBrowse(form, 300, 100, block([data](Args&) { return data.asArray()->items[0]; }));
  send(brw, "SetArray", data);
  HWND h = windowOf(brw);
  SetFocus(h);
  settle();
  std::vector<std::pair<Value, int64_t>> ended;
  const Value post = block([&ended](Args& a) { ended.emplace_back(a[1], a[2].asInt()); });
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    send(brw, "EditCol", 1, "abc", Value(), post);
    settle();
    HWND field = GetFocus();
    ASSERT_NE(field, h);
    EXPECT_EQ(GetParent(field), h);
    xbtest::post::text(field, L"X");
    xbtest::post::key(field, key);
    settle();
    EXPECT_EQ(GetFocus(), h);
    EXPECT_FALSE(send(brw, "oGet").isObject());
  }
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].first.asString(), "Xbc");
  EXPECT_EQ(ended[0].second, VK_RETURN);
  EXPECT_TRUE(ended[1].first.isNil());
  EXPECT_EQ(ended[1].second, VK_ESCAPE);
}

// A list of items edits in a list half the cell wide; a logical's list
// covers the cell.
TEST_F(Browses, ListEditsAreHalfTheCellWide) {
  const Value data = Value::array({Value::array({Value("one"), Value(true)})});
  const Value brw = pixelBrowse(form, 300, 100, block([data](Args&) { return data.asArray()->items[0]; }), Value(),
                                Value(), Value(), Value::array({Value(120), Value(120)}));
  send(brw, "SetArray", data);
  settle();
  struct Case {
    int64_t col;
    Value entry, items;
    int width;  // 0: the cell's width and more
  } cases[] = {{1, Value("one"), Value::array({Value("one"), Value("two")}), 60}, {2, Value(true), Value(), 0}};
  for (const Case& c : cases) {
    int shown = 0;
    xbtest::playSteps({[&] {
                         HWND focus = GetFocus();
                         char cls[32] = {};
                         for (HWND w = focus; w; w = GetParent(w)) {
                           GetClassNameA(w, cls, sizeof cls);
                           if (lstrcmpiA(cls, "ComboBox") == 0) {
                             RECT r{};
                             GetWindowRect(w, &r);
                             shown = r.right - r.left;
                             PostMessageA(GetParent(w), WM_COMMAND, IDCANCEL, 0);
                             break;
                           }
                         }
                         if (!shown) PostMessageA(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
                       }},
                      [&] {
                        send(brw, "lEditCol", c.col, c.entry, Value(), Value(), Value(), Value(), c.items);
                      });
    if (c.width) {
      EXPECT_NEAR(shown, c.width, 3) << c.col;
    } else {
      EXPECT_GE(shown, 123) << "the logical's list covers its cell";
    }
  }
}

// The icon view draws one icon a row with its text below in white on navy,
// on a grid of 50 pixels from (10, 10); the icon under a point of that
// grid; the blocks of the browse's report columns.
TEST_F(Browses, IconViewAndReportColumnBlocks) {
  std::vector<Value> items;
  for (int i = 1; i <= 6; ++i) items.push_back(Value("Item " + std::to_string(i)));
  const Value data = Value::array(items);
  const Value brw = pixelBrowse(form, 200, 150, block([data](Args&) { return Value::array({Value("")}); }));
  send(brw, "SetArray", data);
  send(brw, "_bIconText", block([data](Args& a) {
         return data.asArray()->items[static_cast<size_t>(send(a[1], "nAt").asInt()) - 1];
       }));
  send(brw, "_lIconView", true);
  HWND h = windowOf(brw);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto shot = xbtest::captureClient(h);
  shot.saveArtifact("icons");
  const COLORREF navy = RGB(0, 0, 128);
  // The texts of the first row of icons, at y + 35 below each icon; the
  // icons fill (200 / 50) x (150 / 50) places, the grid stopping short of
  // the right edge.
  EXPECT_GT(shot.count(navy, RECT{5, 45, 51, 59}), 0);
  EXPECT_GT(shot.count(navy, RECT{55, 45, 101, 59}), 0);
  EXPECT_EQ(shot.count(navy, RECT{0, 0, 200, 44}), 0);
  // The source is back on the first icon's row.
  EXPECT_EQ(send(brw, "nAt").asInt(), 1);

  struct Case {
    int y, x;
    int64_t icon;
  };
  // Four icons a row (200 / 50); only x' mod 50 from 9 to 41 hits one.
  for (const Case& c : {Case{20, 20, 1}, Case{20, 70, 2}, Case{70, 20, 5}, Case{20, 5, 0}, Case{20, 45, 0}})
    EXPECT_EQ(send(brw, "nAtIcon", c.y, c.x).asInt(), c.icon) << c.y << ", " << c.x;
  const Value headers = Value::array({Value("Name")});
  EXPECT_EQ(send(call("GENLOCAL", headers, 1), "Eval").asString(), "Name");
  EXPECT_EQ(send(call("GENLOCAL", headers, 2), "Eval").asString(), "  ");
  const Value line = block([](Args&) { return Value::array({Value("a"), Value("b")}); });
  EXPECT_EQ(send(call("GENBLOCK", line, 2), "Eval").asString(), "b");
}
