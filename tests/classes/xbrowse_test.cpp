// The extended browse under Wine: the same rows over an array, a work area
// and a recordset; keys, the wheel and clicks move the current row; a
// header click sorts an array column and keeps the current row; dragged
// and resized columns stay so; the 2007 header and a frozen column are
// drawn; a one-row scroll paints what a full paint paints; the thumb maps
// long sources; and the module functions.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "native/oleauto.h"
#include "source/classes/xbrowse.h"
#include "tests/classes/xbrowse_shown.h"
#include "source/classes/xbrwcolumn.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/linklist.h"
#include "tests/classes/text_controls.h"
#include "tests/native/standin.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"
#include "tests/support/tooltips.h"

using namespace xb;
using xbtest::newObject;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

Value rowOf(int64_t id, const std::string& name, int64_t amount) {
  return Value::array({Value(id), Value(name), Value(amount)});
}

// Ten rows of {id, name, amount}; the amounts 0 to 3 repeat.
Value tenRows() {
  std::vector<Value> rows;
  const char* names[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon"};
  for (int i = 0; i < 10; ++i) rows.push_back(rowOf(i + 1, names[i], i % 4));
  return Value::array(rows);
}

class XBrowses : public xbtest::FormTest {
protected:
  // A browse of 300 x 200 pixels at (10, 10) of the form, bound by `bind`
  // before its window is made; the classic look unless `look2007`.
  Value browse(const std::function<void(TXBrowse&)>& bind, bool look2007 = false) {
    return xbtest::shownBrowse(form, [&](TXBrowse& x) {
      x.l2007 = look2007;
      bind(x);
    });
  }
  static HWND hwnd(const Value& b) { return xbtest::windowOf(b); }
  static TXBrowse& X(const Value& b) { return *as<TXBrowse>(b); }
  // The centre of a data cell: screen row and display position.
  static POINT cell(const Value& b, int row, int col) {
    TXBrowse& x = X(b);
    const std::vector<int> edges = x.leftEdges();
    return POINT{edges[col - 1] + 5, x.headerHeight() + (row - 1) * x.rowHeight() + x.rowHeight() / 2};
  }
  static void pump() { xbtest::pumpFor(std::chrono::milliseconds(30)); }
};

}  // namespace

TEST_F(XBrowses, ArrayColumnsAndTheirHeaders) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  ASSERT_EQ(x.columns().size(), 3u);
  EXPECT_EQ(x.columns()[1]->cHeader.asString(), "Col-2");
  EXPECT_EQ(x.columns()[2]->cDataType.asString(), "N");
  EXPECT_EQ(x.nLen.asInt(), 10);
  // An empty array changes nothing; one of single values makes one column
  // headed "Col-0".
  x.SetArray(Value::array(size_t{0}), Value(), Value(), Value());
  EXPECT_EQ(x.nLen.asInt(), 10);
  x.SetArray(Value::array({Value("a"), Value("b")}), Value(), Value(), Value());
  ASSERT_EQ(x.columns().size(), 1u);
  EXPECT_EQ(x.columns()[0]->cHeader.asString(), "Col-0");
  EXPECT_EQ(x.nLen.asInt(), 2);
  // The same structure only replaces the data.
  const Value again = Value::array({Value("c"), Value("d"), Value("e")});
  const Value oldCols = x.aCols;
  x.SetArray(again, Value(), Value(), Value());
  EXPECT_EQ(x.aCols.asArray(), oldCols.asArray());
  EXPECT_EQ(x.aArrayData.asArray(), again.asArray());
}

// A header's tooltip is its column's: moving to another header replaces it,
// to a header without one or off the headers removes it.
TEST_F(XBrowses, HeaderTooltipsFollowThePointer) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  x.columns()[0]->cToolTip = "First";
  x.columns()[1]->cToolTip = "Second";
  const auto tipHolding = [h](const std::string& text) {
    for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w;
         w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr))
      if (xbtest::tooltipText(w, h) == text) return true;
    return false;
  };
  const auto overHeader = [&](int col) { return POINT{x.leftEdges()[col - 1] + 5, x.headerHeight() / 2}; };
  xbtest::input::mouseMove(h, overHeader(1));
  EXPECT_TRUE(xbtest::tooltipShows(h, "First"));
  xbtest::input::mouseMove(h, overHeader(2));
  EXPECT_TRUE(xbtest::tooltipShows(h, "Second"));
  EXPECT_FALSE(tipHolding("First"));
  xbtest::input::mouseMove(h, overHeader(3));
  pump();
  EXPECT_FALSE(tipHolding("Second")) << "a header without a tooltip shows none";
  xbtest::input::mouseMove(h, overHeader(1));
  EXPECT_TRUE(xbtest::tooltipShows(h, "First"));
  xbtest::input::mouseMove(h, cell(b, 3, 1));
  pump();
  EXPECT_FALSE(tipHolding("First")) << "off the headers the tooltip goes";
}

// A number column aligns right unless it was set to the left before.
TEST_F(XBrowses, AChosenLeftAlignmentStaysLeft) {
  Value left = browse([](TXBrowse& x) {
    x.SetArray(tenRows(), Value(), Value(), Value());
    x.columns()[2]->nDataStrAlign = 0;
  });
  EXPECT_EQ(X(left).columns()[2]->nDataStrAlign.asInt(), 0);
  EXPECT_EQ(X(left).columns()[2]->nHeadStrAlign.asInt(), 1) << "the header was not chosen";
  Value plain = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  EXPECT_EQ(X(plain).columns()[2]->nDataStrAlign.asInt(), 1);
  EXPECT_EQ(X(plain).columns()[1]->nDataStrAlign.asInt(), 0) << "a text column stays left";
}

// Selecting rows with the mouse in the multiple-selection style: a click
// selects its row alone, Ctrl adds or takes a row away, Shift selects the
// range from the last selected row; a Shift click in style 3 switches to
// the multiple style for that selection.
TEST_F(XBrowses, ControlAndShiftClicksSelectRows) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  const auto selected = [&] {
    std::vector<int64_t> rows;
    for (const Value& m : x.aSelected.asArray()->items) rows.push_back(m.asInt());
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  x.nMarqueeStyle = 6;
  xbtest::post::click(h, cell(b, 2, 1));
  pump();
  EXPECT_EQ(selected(), (std::vector<int64_t>{2}));
  xbtest::post::click(h, cell(b, 4, 1), xbtest::Button::Left, MK_CONTROL);
  pump();
  EXPECT_EQ(selected(), (std::vector<int64_t>{2, 4}));
  xbtest::post::click(h, cell(b, 2, 1), xbtest::Button::Left, MK_CONTROL);
  pump();
  EXPECT_EQ(selected(), (std::vector<int64_t>{4})) << "Ctrl takes a selected row away";
  xbtest::post::click(h, cell(b, 7, 1), xbtest::Button::Left, MK_SHIFT);
  pump();
  EXPECT_EQ(selected(), (std::vector<int64_t>{4, 5, 6, 7}));
  xbtest::post::click(h, cell(b, 3, 1));
  pump();
  EXPECT_EQ(selected(), (std::vector<int64_t>{3}));

  x.nMarqueeStyle = 3;
  x.aSelected = Value::array(size_t{0});
  xbtest::post::click(h, cell(b, 5, 1), xbtest::Button::Left, MK_SHIFT);
  pump();
  EXPECT_EQ(x.nMarqueeStyle.asInt(), 6);
  EXPECT_EQ(x.nSaveMarq.asInt(), 3);
  EXPECT_EQ(selected(), (std::vector<int64_t>{3, 4, 5}));
  x.SelectNone();
  EXPECT_EQ(x.nMarqueeStyle.asInt(), 3) << "clearing the selection goes back to style 3";

  // Emptying an empty selection selects nothing, so a move from no
  // selection leaves only the row it arrives on selected.
  x.nMarqueeStyle = 6;
  x.SelectNone();
  EXPECT_TRUE(selected().empty());
  xbtest::post::key(h, VK_DOWN);
  pump();
  EXPECT_EQ(selected().size(), 1u);
}

// A navigation block the caller set before binding the array survives it.
TEST_F(XBrowses, ArrayBindingKeepsTheCallersBlocks) {
  int skips = 0;
  const Value ownSkip = block([&](Args&) {
    ++skips;
    return Value(int64_t{0});
  });
  Value b = browse([&](TXBrowse& x) {
    x.bSkip = ownSkip;
    x.SetArray(tenRows(), Value(), Value(), Value());
  });
  EXPECT_TRUE(X(b).bSkip.sameAs(ownSkip));
  EXPECT_TRUE(X(b).bGoTop.isBlock());
  EXPECT_TRUE(X(b).bKeyCount.isBlock());
}

// The font dialog's answer becomes every column's data font; a cancelled
// dialog changes nothing. The answering step waits until the dialog shows.
struct FontAnswer {
  bool ok = false, pressed = false;
};
BOOL CALLBACK answerFontDialog(HWND h, LPARAM p) {
  auto* answer = reinterpret_cast<FontAnswer*>(p);
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !IsWindowVisible(h)) return TRUE;
  PostMessageA(h, WM_COMMAND, answer->ok ? IDOK : IDCANCEL, 0);
  answer->pressed = true;
  return FALSE;
}
std::function<bool()> answerFont(bool ok) {
  return [ok] {
    FontAnswer answer{ok};
    EnumThreadWindows(GetCurrentThreadId(), &answerFontDialog, reinterpret_cast<LPARAM>(&answer));
    return answer.pressed;
  };
}

TEST_F(XBrowses, SelFontGivesEveryColumnTheChosenFont) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  const Value before = x.columns()[0]->oDataFont;
  xbtest::driveSteps({answerFont(false)}, [&] { send(b, "SelFont"); }, 300);
  for (TXBrwColumn* c : x.columns()) EXPECT_TRUE(c->oDataFont.sameAs(before));
  xbtest::driveSteps({answerFont(true)}, [&] { send(b, "SelFont"); }, 300);
  const Value chosen = x.columns()[0]->oDataFont;
  ASSERT_NE(as<TFont>(chosen), nullptr);
  EXPECT_FALSE(chosen.sameAs(before));
  for (TXBrwColumn* c : x.columns()) EXPECT_TRUE(c->oDataFont.sameAs(chosen));
}

HGDIOBJ gdiHandle(const Value& handle) { return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(handle.asInt())); }

// What the browse makes for itself is held once and goes with it: the font
// FontSize makes, a background brush named by its bitmap, the font chosen
// with SelFont.
TEST_F(XBrowses, TheFontsAndTheBrushItMakesGoWithIt) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  x.FontSize(Value(2));
  auto* bigger = as<TFont>(x.oFont);
  ASSERT_NE(bigger, nullptr);
  EXPECT_EQ(bigger->nCount.asInt(), 1) << "the count of its making is left";
  send(b, "SetBackGround", "BARRED");
  auto* brush = as<TBrush>(x.oBrush);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->nCount.asInt(), 1) << "the count of its making is left";
  xbtest::driveSteps({answerFont(true)}, [&] { send(b, "SelFont"); }, 300);
  auto* chosen = as<TFont>(x.columns()[0]->oDataFont);
  ASSERT_NE(chosen, nullptr);
  ASSERT_NE(chosen, bigger);
  const HGDIOBJ made[] = {gdiHandle(bigger->hFont), gdiHandle(brush->hBrush), gdiHandle(brush->hBitmap),
                          gdiHandle(chosen->hFont)};
  for (HGDIOBJ h : made) ASSERT_NE(GetObjectType(h), 0u);
  x.End();
  pump();
  for (HGDIOBJ h : made) EXPECT_EQ(GetObjectType(h), 0u) << "a handle outlived the browse";
}

// Bound again to rows of another structure, the browse ends the columns it
// drops: their bitmaps are deleted and their buttons go.
TEST_F(XBrowses, RebindingToAnotherStructureEndsTheDroppedColumns) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  TXBrwColumn* name = x.columns()[1];
  const Value keep(name);
  const HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  name->AddBmpHandle(Value(reinterpret_cast<int64_t>(bmp)));
  send(keep, "_nEditType", 2);
  const HWND button = xbtest::windowOf(name->oBtnList);
  ASSERT_TRUE(IsWindow(button));
  x.SetArray(Value::array({Value("a"), Value("b")}), Value(), Value(), Value());
  pump();
  ASSERT_EQ(x.columns().size(), 1u);
  EXPECT_EQ(GetObjectType(bmp), 0u) << "the dropped column's bitmap is left";
  EXPECT_FALSE(IsWindow(button)) << "the dropped column's button is left";
  EXPECT_EQ(FindWindowExA(hwnd(b), nullptr, nullptr, nullptr), nullptr) << "a child window of the browse is left";
}

// A number makes a summary tree of the bound rows: the group column is
// hidden, every row is one item labelled with its group value, and moving
// to an item puts the array on that item's row.
TEST_F(XBrowses, ASummaryTreeGroupsTheBoundRows) {
  const Value rows = Value::array({Value::array({Value("A"), Value("x")}), Value::array({Value("A"), Value("y")}),
                                   Value::array({Value("B"), Value("z")})});
  Value b = browse([&](TXBrowse& x) { x.SetArray(rows, Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  x.SetTree(Value(1), Value(), Value());
  EXPECT_EQ(x.nDataType.asInt(), 2 | 32);
  ASSERT_GE(x.columns().size(), 3u);
  EXPECT_EQ(x.columns()[0]->cHeader.asString(), "Item");
  EXPECT_TRUE(x.columns()[1]->lHide.asLogical());
  auto* first = as<TTreeItem>(x.oTreeItem);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cPrompt.asString(), "A");
  for (const auto& [prompt, row] : std::vector<std::pair<std::string, int64_t>>{{"A", 2}, {"B", 3}}) {
    x.GoDown(Value());
    auto* now = as<TTreeItem>(x.oTreeItem);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->cPrompt.asString(), prompt);
    EXPECT_EQ(x.nArrayAt.asInt(), row);
  }
}

TEST_F(XBrowses, ABrowseWithoutColumnsGetsOneStretchedEmptyColumn) {
  Value b = browse([](TXBrowse&) {});
  TXBrowse& x = X(b);
  ASSERT_EQ(x.columns().size(), 1u);
  EXPECT_EQ(x.columns()[0]->cHeader.asString(), "|");
  EXPECT_EQ(x.leftEdges().back(), x.brwWidth());
  // With no rows, a row is never drawn.
  EXPECT_EQ(x.nDataRows.asInt(), 0);
}

TEST_F(XBrowses, KeysMoveTheCurrentRow) {
  Value past = Value(int64_t{0});
  Value b = browse([&](TXBrowse& x) {
    x.SetArray(tenRows(), Value(), Value(), Value());
    x.bPastEof = block([&past](Args&) { return past = Value(past.asInt() + 1); });
  });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  const int rows = x.rowCount();
  ASSERT_GE(rows, 3);
  ASSERT_LT(rows, 10);
  struct Step {
    UINT vk;
    int64_t at, rowSel;
  };
  const Step steps[] = {{VK_DOWN, 2, 2},        {VK_DOWN, 3, 3},      {VK_UP, 2, 2},  {VK_END, 10, rows},
                        {VK_HOME, 1, 1},        {VK_NEXT, 1 + rows, 1}, {VK_PRIOR, 1, 1}};
  for (const Step& s : steps) {
    xbtest::post::key(h, s.vk);
    pump();
    EXPECT_EQ(x.nArrayAt.asInt(), s.at) << s.vk;
    EXPECT_EQ(x.nRowSel.asInt(), s.rowSel) << s.vk;
  }
  // Down at the last row asks bPastEof once per press and stays.
  xbtest::post::key(h, VK_END);
  pump();
  xbtest::post::key(h, VK_DOWN);
  pump();
  EXPECT_EQ(past.asInt(), 1);
  EXPECT_EQ(x.nArrayAt.asInt(), 10);
}

TEST_F(XBrowses, ClicksAndTheWheelMoveTheSelection) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  xbtest::post::click(h, cell(b, 3, 2));
  pump();
  EXPECT_EQ(x.nRowSel.asInt(), 3);
  EXPECT_EQ(x.nArrayAt.asInt(), 3);
  EXPECT_EQ(x.nColSel.asInt(), 2);
  // The wheel moves one row per notch, over a painted row only.
  POINT screen = cell(b, 2, 1);
  ClientToScreen(h, &screen);
  SetWindowPos(GetParent(h), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
  pump();
  EXPECT_EQ(x.nArrayAt.asInt(), 4);
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  pump();
  EXPECT_EQ(x.nArrayAt.asInt(), 2);
}

TEST_F(XBrowses, AHeaderClickSortsAndKeepsTheCurrentRow) {
  // Equal amounts: the current row is kept by itself, not by its value.
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(true), Value(), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  xbtest::post::click(h, cell(b, 4, 1));
  pump();
  const Value current = x.aRow();
  ASSERT_TRUE(current.isArray());
  const POINT header{x.leftEdges()[2] + 5, x.headerHeight() / 2};
  for (const char* order : {"A", "D", "A"}) {
    xbtest::post::click(h, header);
    pump();
    TXBrwColumn* amount = x.columns()[2];
    EXPECT_EQ(amount->cOrder.asString(), order);
    EXPECT_EQ(x.aRow().asArray(), current.asArray()) << order;
    const ArrayData* rows = x.aArrayData.asArray();
    for (size_t i = 1; i < rows->items.size(); ++i) {
      const int64_t a = rows->items[i - 1].asArray()->items[2].asInt(), c = rows->items[i].asArray()->items[2].asInt();
      EXPECT_TRUE(std::string(order) == "A" ? a <= c : a >= c) << order << " at " << i;
    }
  }
  // Released right of the column's right edge, a header click does not sort.
  TXBrwColumn* name = x.columns()[1];
  const int right = static_cast<int>(name->nDisplayCol.asInt() + name->nWidth.asInt());
  xbtest::post::mouseDown(h, POINT{right - 5, x.headerHeight() / 2});
  xbtest::post::mouseUp(h, POINT{right + 1, x.headerHeight() / 2});
  pump();
  EXPECT_NE(name->cOrder.asString(), "A");
}

TEST_F(XBrowses, APaintKeepsTheScreenRowOnlyAsFarAsRowsPrecede) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  // The second row cannot be shown on the fifth screen row.
  x.nArrayAt = 2;
  x.nRowSel = 5;
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(x.nRowSel.asInt(), 2);
  EXPECT_EQ(x.nArrayAt.asInt(), 2);
  // Adjust replaces the record-selector brush and lets the old one go.
  const Value old = x.hBrushRecSel;
  x.Adjust();
  EXPECT_TRUE(x.hBrushRecSel.asInt() == old.asInt() || GetObjectType(reinterpret_cast<HGDIOBJ>(old.asInt())) == 0);
}

TEST_F(XBrowses, DraggedAndResizedColumnsStay) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  TXBrwColumn* first = x.columns()[0];
  std::vector<int> edges = x.leftEdges();
  const int y = x.headerHeight() / 2;
  xbtest::post::mouseDown(h, POINT{edges[0] + 5, y});
  xbtest::post::mouseMove(h, POINT{edges[1] + 5, y}, MK_LBUTTON);
  xbtest::post::mouseMove(h, POINT{edges[2] + 5, y}, MK_LBUTTON);
  xbtest::post::mouseUp(h, POINT{edges[2] + 5, y});
  pump();
  EXPECT_EQ(x.columns()[2], first);
  // A resize by the column divider: at least 10 pixels.
  x.nColDividerStyle = 1;
  x.Adjust();
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  TXBrwColumn* lead = x.columnAt(1);
  const int right = static_cast<int>(lead->nDisplayCol.asInt() + lead->nWidth.asInt());
  const int row = cell(b, 2, 1).y;
  xbtest::post::mouseDown(h, POINT{right, row});
  xbtest::post::mouseMove(h, POINT{right + 30, row}, MK_LBUTTON);
  xbtest::post::mouseUp(h, POINT{right + 30, row});
  pump();
  const int64_t widened = lead->nWidth.asInt();
  EXPECT_EQ(widened, right + 30 - lead->nDisplayCol.asInt());
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  pump();
  EXPECT_EQ(x.columns()[2], first);
  EXPECT_EQ(lead->nWidth.asInt(), widened);
  const int left = static_cast<int>(lead->nDisplayCol.asInt()), edge = left + static_cast<int>(widened);
  xbtest::post::mouseDown(h, POINT{edge, row});
  xbtest::post::mouseUp(h, POINT{left + 3, row});
  pump();
  EXPECT_EQ(lead->nWidth.asInt(), 10);
}

TEST_F(XBrowses, OneRowScrollPaintsWhatAFullPaintPaints) {
  Value b = browse([](TXBrowse& x) {
    std::vector<Value> rows;
    for (int i = 1; i <= 40; ++i) rows.push_back(rowOf(i, "Row " + std::to_string(i), i * 3));
    x.SetArray(Value::array(rows), Value(), Value(), Value());
    x.nRowDividerStyle = 2;
    x.nColDividerStyle = 2;
  });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  // Down past the last screen row and up past the first: each step scrolls
  // the data band by one row.
  const int rows = x.rowCount();
  for (int i = 0; i < rows + 2; ++i) xbtest::post::key(h, VK_DOWN);
  pump();
  for (int i = 0; i < rows + 1; ++i) xbtest::post::key(h, VK_UP);
  pump();
  ASSERT_EQ(x.nRowSel.asInt(), 1);
  ASSERT_EQ(x.nArrayAt.asInt(), 2);
  const xbtest::Capture scrolled = xbtest::captureClient(h);
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
  const xbtest::Capture full = xbtest::captureClient(h);
  const RECT area{0, 0, std::min(x.brwWidth(), full.width()), std::min(x.brwHeight(), full.height())};
  EXPECT_EQ(scrolled.differing(full, area), 0);
  if (scrolled.differing(full, area) != 0) {
    scrolled.saveArtifact("scrolled");
    full.saveArtifact("full");
  }
}

TEST_F(XBrowses, The2007HeaderAndAFrozenColumnAreDrawn) {
  constexpr COLORREF kFrozen = RGB(200, 30, 30);
  Value b = browse(
      [](TXBrowse& x) {
        std::vector<Value> rows;
        for (int i = 1; i <= 5; ++i) {
          std::vector<Value> r{Value(static_cast<int64_t>(i))};
          for (int c = 0; c < 8; ++c) r.push_back(Value(std::string(12, 'x')));
          rows.push_back(Value::array(r));
        }
        x.SetArray(Value::array(rows), Value(), Value(), Value());
        x.nFreeze = 1;
        x.columns()[0]->bClrStd = block([](Args&) {
          return Value::array({Value(int64_t{0}), Value(static_cast<int64_t>(kFrozen))});
        });
      },
      true);
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  // The header band shows the gradient's colours.
  xbtest::Capture cap = xbtest::captureClient(h);
  const RECT header{x.leftEdges()[0], 2, x.leftEdges()[1] - 4, x.headerHeight() - 2};
  EXPECT_GT(cap.count(RGB(207, 221, 239), header, 24), 0);
  EXPECT_GT(cap.count(RGB(231, 242, 255), header, 24), 0);
  // Scrolled to the rightmost column, the frozen one is still first.
  xbtest::post::keyDown(h, VK_CONTROL);
  SendMessageA(h, WM_KEYDOWN, VK_RIGHT, 0);
  pump();
  x.GoRightMost();
  pump();
  EXPECT_GT(x.nColOffset.asInt(), 1);
  EXPECT_EQ(x.columnAt(1), x.columns()[0]);
  cap = xbtest::captureClient(h);
  const RECT frozen{x.leftEdges()[0], x.headerHeight() + 2, x.leftEdges()[1] - 4, x.headerHeight() + x.rowHeight() * 3};
  EXPECT_GT(cap.count(kFrozen, frozen), (frozen.right - frozen.left) * 10);
}

TEST_F(XBrowses, TheThumbMapsLongSourcesAndItsEndsAreExact) {
  Value b = browse([](TXBrowse& x) {
    std::vector<Value> rows;
    for (int i = 1; i <= 25000; ++i) rows.push_back(Value(static_cast<int64_t>(i)));
    x.SetArray(Value::array(rows), Value(), Value(), Value());
  });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_POS;
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 10000);
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5000), 0);
  EXPECT_EQ(x.nArrayAt.asInt(), 12500);
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10000), 0);
  EXPECT_EQ(x.nArrayAt.asInt(), 25000);
  SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1), 0);
  EXPECT_EQ(x.nArrayAt.asInt(), 1);
  // Ctrl+R and Ctrl+C page the rows with the thumb.
  SendMessageA(h, WM_CHAR, 3, 0);
  EXPECT_EQ(x.nArrayAt.asInt(), 1 + x.rowCount());
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nPos, static_cast<int>(x.nArrayAt.asInt() * 10000 / 25000));
  SendMessageA(h, WM_CHAR, 18, 0);
  EXPECT_EQ(x.nArrayAt.asInt(), 1);
}

TEST_F(XBrowses, IncrementalSeekOnASortedArray) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(true), Value(2), Value()); });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  xbtest::post::text(h, L"Gu");
  pump();
  EXPECT_EQ(x.cSeek.asString(), "Gu");
  EXPECT_EQ(x.aRow().asArray()->items[1].asString(), "Gus");
  // A text that matches nothing leaves the position and the seek text.
  xbtest::post::text(h, L"z");
  pump();
  EXPECT_EQ(x.cSeek.asString(), "Gu");
  EXPECT_EQ(x.aRow().asArray()->items[1].asString(), "Gus");
  xbtest::post::text(h, L"\b");
  pump();
  EXPECT_EQ(x.cSeek.asString(), "G");
}

TEST(XBrowseFunctions, NumericPictures) {
  struct Case {
    int64_t len, dec;
    bool point, thousands;
    const char* picture;
  };
  const Case cases[] = {
      {10, 2, true, false, "999999999.99"},
      {5, 0, false, false, "9999999"},
      {30, 0, false, false, "99999999999999"},
      {12, 2, true, true, "99,999,999,999.99"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fn::NUMPICT(c.len, c.dec, c.point, c.thousands).asString(), c.picture) << c.len << "," << c.dec;
}

TEST(XBrowseFunctions, EqAndIfNil) {
  EXPECT_TRUE(fn::EQ(" abc ", "ABC").asLogical());
  EXPECT_FALSE(fn::EQ("abcd", "ABC").asLogical());
  EXPECT_TRUE(fn::EQ("abcd", "ABC", false).asLogical());
  EXPECT_FALSE(fn::EQ(1, "1").asLogical());
  EXPECT_TRUE(fn::EQ(2.0, 2).asLogical());
  EXPECT_EQ(fn::IFNIL(Value(), Value(), 3, 4).asInt(), 3);
  EXPECT_EQ(fn::IFNIL(Value(), Value(), Value(), 4).asInt(), 4);
}

// ---- the same rows over every kind of source ----

namespace {

struct Person {
  int64_t id;
  const char* name;
};
constexpr Person kPeople[] = {{1, "Ann"}, {2, "Bob"}, {3, "Cid"}, {4, "Dee"}, {5, "Eve"}};

// The recordset stand-in: the people as ID (adInteger) and NAME
// (adVarWChar of 10), with the ADO members the browse uses.
struct Rows {
  std::vector<Person> rows;
  LONG at = 1;
  bool bof() const { return rows.empty() || at < 1; }
  bool eof() const { return rows.empty() || at > static_cast<LONG>(rows.size()); }
};
Rows g_rows;
std::vector<std::wstring> g_written;

HRESULT answerBool(xbtest::StandIn::Call& c, bool b) {
  V_VT(c.result) = VT_BOOL;
  V_BOOL(c.result) = b ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

xbtest::StandIn* makeField(LONG index) {
  auto* f = new xbtest::StandIn("Field");
  f->on(L"Name", [index](xbtest::StandIn::Call& c) { return xbtest::answerText(c, index == 0 ? L"ID" : L"NAME"); })
      .on(L"Type", [index](xbtest::StandIn::Call& c) { return xbtest::answerInt(c, index == 0 ? 3 : 202); })
      .on(L"DefinedSize", [](xbtest::StandIn::Call& c) { return xbtest::answerInt(c, 10); })
      .on(L"Precision", [](xbtest::StandIn::Call& c) { return xbtest::answerInt(c, 5); })
      .on(L"NumericScale", [](xbtest::StandIn::Call& c) { return xbtest::answerInt(c, 0); })
      .on(L"Value", [index](xbtest::StandIn::Call& c) {
        if (g_rows.bof() || g_rows.eof()) return DISP_E_EXCEPTION;
        const Person& p = g_rows.rows[static_cast<size_t>(g_rows.at) - 1];
        if (c.puts()) {
          g_written.push_back(xbtest::textArg(c, 0));
          return S_OK;
        }
        if (index == 0) return xbtest::answerInt(c, static_cast<LONG>(p.id));
        const std::string n = p.name;
        return xbtest::answerText(c, std::wstring(n.begin(), n.end()));
      });
  return f;
}

xbtest::StandIn* makeRecordset() {
  auto* rs = new xbtest::StandIn("Recordset");
  const auto count = [] { return static_cast<LONG>(g_rows.rows.size()); };
  using Call = xbtest::StandIn::Call;
  rs->on(L"RecordCount", [count](Call& c) { return xbtest::answerInt(c, count()); })
      .on(L"LockType", [](Call& c) { return xbtest::answerInt(c, 1); })
      .on(L"Fields",
          [](Call& c) {
            auto* fields = new xbtest::StandIn("Fields");
            fields->on(L"Count", [](Call& c) { return xbtest::answerInt(c, 2); })
                .on(L"Item", [](Call& c) {
                  LONG index = xbtest::intArg(c, 0);
                  if (V_VT(c.args[0]) == VT_BSTR) index = xbtest::textArg(c, 0) == L"ID" ? 0 : 1;
                  return xbtest::answerObject(c, makeField(index));
                });
            return xbtest::answerObject(c, fields);
          })
      .on(L"MoveFirst", [](Call&) { g_rows.at = 1; return S_OK; })
      .on(L"MoveLast", [count](Call&) { g_rows.at = count(); return S_OK; })
      .on(L"Move", [count](Call& c) {
        g_rows.at = std::max(0L, std::min(count() + 1, g_rows.at + xbtest::intArg(c, 0)));
        return S_OK;
      })
      .on(L"BOF", [](Call& c) { return answerBool(c, g_rows.bof()); })
      .on(L"EOF", [](Call& c) { return answerBool(c, g_rows.eof()); })
      .on(L"AbsolutePosition", [](Call& c) {
        if (c.puts()) {
          g_rows.at = xbtest::intArg(c, 0);
          return S_OK;
        }
        return xbtest::answerInt(c, g_rows.bof() ? -2 : g_rows.eof() ? -3 : g_rows.at);
      })
      .on(L"Bookmark", [](Call& c) {
        if (c.puts()) {
          g_rows.at = xbtest::intArg(c, 0);
          return S_OK;
        }
        return xbtest::answerInt(c, g_rows.at);
      });
  return rs;
}

constexpr CLSID kBrowseRecordset = {0x7c41e2a3, 0x1b9d, 0x4e55, {0x8f, 0x20, 0x6a, 0x13, 0x5e, 0x77, 0x0c, 0x19}};
xbtest::StandInFactory g_recordsets(makeRecordset);

// The texts of every painted row, cell by cell (left-trimmed, as the
// right-aligned cells are painted), walked as the paint walks.
std::vector<std::string> rowTexts(TXBrowse& x) {
  std::vector<std::string> texts;
  const Value mark = x.bookMark();
  x.skip(1 - static_cast<int>(x.nRowSel.asInt()));
  for (int64_t r = 0; r < x.nDataRows.asInt(); ++r) {
    std::string line;
    for (int i = 1; i <= x.displayCount(); ++i) {
      std::string text = x.columnAt(i)->cellText();
      text.erase(0, text.find_first_not_of(' '));
      line += "|" + text;
    }
    texts.push_back(line);
    if (x.skip(1) != 1) break;
  }
  x.goBookMark(mark);
  return texts;
}

class XBrowseSources : public XBrowses {
protected:
  void SetUp() override {
    XBrowses::SetUp();
    dir = (std::filesystem::temp_directory_path() / ("xbrw" + std::to_string(GetCurrentProcessId()))).string() + "\\";
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    call("DBCLOSEALL");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    XBrowses::TearDown();
  }
  // Two columns of fixed width headed ID and NAME, the names trimmed.
  static void shape(TXBrowse& x) {
    const char* headers[] = {"ID", "NAME"};
    for (size_t i = 0; i < 2; ++i) {
      TXBrwColumn* c = x.columns()[i];
      c->cHeader = headers[i];
      c->nWidth = i == 0 ? 50 : 90;
      c->nDataStrAlign = i == 0 ? 1 : 0;
      c->nDataStyle = c->DefStyle(c->nDataStrAlign, true);
      if (i == 1) {
        const Value value = c->bEditValue;
        c->bStrData = block([value](Args&) {
          std::string s = eval(value).asString();
          s.erase(s.find_last_not_of(' ') + 1);
          return Value(s);
        });
      }
    }
    x.Refresh(Value());
    UpdateWindow(hwnd(Value(&x)));
  }
  std::string dir;
};

}  // namespace

TEST_F(XBrowseSources, EverySourceShowsTheSameRows) {
  std::vector<std::string> expected;
  for (const Person& p : kPeople) expected.push_back("|" + std::to_string(p.id) + "|" + p.name);
  const auto band = [](TXBrowse& x) {
    return RECT{0, x.headerHeight(), x.leftEdges().back(), x.headerHeight() + 5 * x.rowHeight()};
  };

  // The array.
  std::vector<Value> rows;
  for (const Person& p : kPeople) rows.push_back(Value::array({Value(p.id), Value(p.name)}));
  Value a = browse([&](TXBrowse& x) { x.SetArray(Value::array(rows), Value(), Value(), Value()); });
  shape(X(a));
  EXPECT_EQ(rowTexts(X(a)), expected);
  const xbtest::Capture arrayCap = xbtest::captureClient(hwnd(a));
  const RECT area = band(X(a));
  X(a).End();

  // The work area.
  const Value st = Value::array({Value::array({"ID", "N", 5, 0}), Value::array({"NAME", "C", 10, 0})});
  ASSERT_TRUE(call("DBCREATE", dir + "people", st).asLogical());
  call("DBUSEAREA", true, Value(), dir + "people", "PEOPLE", false);
  for (const Person& p : kPeople) {
    call("DBAPPEND");
    fn::FIELDPUT(1, p.id);
    fn::FIELDPUT(2, p.name);
  }
  fn::DBGOTOP();
  Value w = browse([](TXBrowse& x) { x.SetRDD(Value(), Value(), Value()); });
  EXPECT_EQ(X(w).nDataType.asInt(), 1);
  shape(X(w));
  EXPECT_EQ(rowTexts(X(w)), expected);
  EXPECT_EQ(xbtest::captureClient(hwnd(w)).differing(arrayCap, area), 0);
  // A cell write releases the record lock it took.
  TXBrwColumn* name = X(w).columns()[1];
  eval(name->bOnPostEdit, Value(name), "Ada", 13);
  EXPECT_EQ(fn::FIELDGET(2).asString(), "Ada       ");
  EXPECT_TRUE(X(w).lEdited.asLogical());
  EXPECT_EQ(call("DBRLOCKLIST").asArray()->items.size(), 0u);
  X(w).End();

  // The recordset.
  g_rows = Rows{{std::begin(kPeople), std::end(kPeople)}};
  g_written.clear();
  {
    xbtest::RegisteredServer server(L"Xb.StandIn.BrowseRecordset", kBrowseRecordset, g_recordsets);
    Value r = browse([](TXBrowse& x) { x.SetAdo(create<native::TOleAuto>("Xb.StandIn.BrowseRecordset"), Value(), Value(), Value()); });
    EXPECT_EQ(X(r).nDataType.asInt(), 4);
    shape(X(r));
    EXPECT_EQ(rowTexts(X(r)), expected);
    EXPECT_EQ(xbtest::captureClient(hwnd(r)).differing(arrayCap, area), 0);
    // Texts go back without the padding they were shown with.
    TXBrwColumn* rsName = X(r).columns()[1];
    EXPECT_EQ(eval(rsName->bEditValue).asString(), "Ann       ");
    eval(rsName->bOnPostEdit, Value(rsName), "Ann Marie Smith   ", 13);
    ASSERT_EQ(g_written.size(), 1u);
    EXPECT_EQ(g_written[0], L"Ann Marie Smith");
    X(r).End();
    X(r).oRS = Value();
  }

  // The tree: one item per person, the prompts in the same order.
  Value t = browse([](TXBrowse& x) {
    Value tree = fn::TREEBEGIN();
    for (const Person& p : kPeople) fn::_TREEITEM(Value(p.name));
    fn::TREEEND();
    x.SetTree(tree, Value(), Value());
  });
  std::vector<std::string> names;
  for (const Person& p : kPeople) names.push_back(std::string("|") + p.name);
  EXPECT_EQ(rowTexts(X(t)), names);
  // Key numbers count the visible items from 1: a thumb jump lands on its
  // item.
  EXPECT_EQ(X(t).KeyNo(Value()).asInt(), 1);
  SendMessageA(hwnd(t), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
  EXPECT_EQ(X(t).columnAt(1)->cellText(), "Cid");
  EXPECT_EQ(X(t).KeyNo(Value()).asInt(), 3);
  // TREERECNO counts the visible items before a node.
  EXPECT_EQ(call("TREERECNO", X(t).oTreeItem).asInt(), 2);
  EXPECT_EQ(call("TREERECNO", Value()).asInt(), 0);
  send(X(t).oTree, "End");
}

// A name typed into a cell of the recordset goes to the recordset's field.
TEST_F(XBrowseSources, ACellTypedIntoIsWrittenToTheRecordset) {
  g_rows = Rows{{std::begin(kPeople), std::end(kPeople)}};
  g_written.clear();
  xbtest::RegisteredServer server(L"Xb.StandIn.BrowseRecordset", kBrowseRecordset, g_recordsets);
  Value r = browse([](TXBrowse& x) { x.SetAdo(create<native::TOleAuto>("Xb.StandIn.BrowseRecordset"), Value(), Value(), Value()); });
  shape(X(r));
  TXBrwColumn* name = X(r).columns()[1];
  send(Value(name), "_nEditType", 1);
  X(r).nColSel = 2;
  SetFocus(hwnd(r));
  xbtest::post::key(hwnd(r), VK_RETURN);
  pump();
  ASSERT_TRUE(name->oEditGet.isObject());
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  xbtest::post::text(GetFocus(), L"Zoe");
  pump();
  xbtest::post::key(GetFocus(), VK_RETURN);
  pump();
  ASSERT_EQ(g_written.size(), 1u);
  EXPECT_EQ(g_written[0], L"Zoe");
  EXPECT_FALSE(name->oEditGet.isObject());
  X(r).End();
  X(r).oRS = Value();
}

// ---- a database object ----

namespace {

// A database object over the people: the record number moves over them,
// NAME reads and writes the current one's name, Save counts the commits.
class TPeopleDb : public HBObject {
  XB_OBJECT(TPeopleDb)
public:
  Value nRec{int64_t{1}}, nSaved{int64_t{0}};
  std::vector<std::string> names{"Ann", "Bob", "Cid"};
  Value GoTop() { return nRec = 1; }
  Value GoBottom() { return nRec = static_cast<int64_t>(names.size()); }
  Value Skipper(const Value& n) {
    const int64_t at = nRec.asInt();
    nRec = std::clamp<int64_t>(at + n.asInt(), 1, static_cast<int64_t>(names.size()));
    return Value(nRec.asInt() - at);
  }
  Value Bof() { return Value(false); }
  Value Eof() { return Value(false); }
  Value RecNo() { return nRec; }
  Value GoTo(const Value& n) { return nRec = n; }
  Value RecCount() { return Value(static_cast<int64_t>(names.size())); }
  Value Save() { return nSaved = nSaved.asInt() + 1; }
  Value Name(Args& a) {
    std::string& n = names[static_cast<size_t>(nRec.asInt() - 1)];
    if (a.count() > 0) n = a.cs(1);
    return Value(n);
  }
};

}  // namespace

XB_CLASS(TPeopleDb, HBObject) {
  c.data("nRec", &TPeopleDb::nRec)
      .data("nSaved", &TPeopleDb::nSaved)
      .method<&TPeopleDb::GoTop>("GoTop")
      .method<&TPeopleDb::GoBottom>("GoBottom")
      .method<&TPeopleDb::Skipper>("Skipper")
      .method<&TPeopleDb::Bof>("Bof")
      .method<&TPeopleDb::Eof>("Eof")
      .method<&TPeopleDb::RecNo>("RecNo")
      .method<&TPeopleDb::GoTo>("GoTo")
      .method<&TPeopleDb::RecCount>("RecCount")
      .method<&TPeopleDb::Save>("Save")
      .accessAssign<&TPeopleDb::Name>("Name");
}

TEST_F(XBrowses, ADatabaseObjectBoundToACreatedBrowseIsShownAtOnce) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  x.ClearBlocks();
  x.aCols = Value::array(size_t{0});
  x.bSeek = block([](Args&) { return Value(false); });
  Value db(make<TPeopleDb>());
  x.SetoDbf(db, Value::array({Value("Name")}), Value(), Value());
  EXPECT_TRUE(x.bSeek.isBlock());
  EXPECT_EQ(x.nLen.asInt(), 3);
  EXPECT_EQ(rowTexts(x), (std::vector<std::string>{"|Ann", "|Bob", "|Cid"}));
  xbtest::post::key(hwnd(b), VK_DOWN);
  pump();
  EXPECT_EQ(as<TPeopleDb>(db)->nRec.asInt(), 2);
  TXBrwColumn* name = x.columns()[0];
  eval(name->bOnPostEdit, Value(name), "Bea", 13);
  EXPECT_EQ(as<TPeopleDb>(db)->names[1], "Bea");
  EXPECT_TRUE(x.lEdited.asLogical());
  eval(x.bOnRowLeave);
  EXPECT_EQ(as<TPeopleDb>(db)->nSaved.asInt(), 1);
}

TEST_F(XBrowses, NothingOutlivesTheWindow) {
  const int64_t before = xbtest::liveObjects();
  {
    Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(true), Value(), Value()); });
    xbtest::post::key(hwnd(b), VK_DOWN);
    pump();
    X(b).End();
    pump();
  }
  EXPECT_EQ(xbtest::liveObjects(), before);
}

// A right click on the headers offers every column, checked when shown and
// greyed when it is the only one shown; choosing one hides a shown column
// and shows a hidden one.
TEST_F(XBrowses, TheHeaderMenuHidesAndShowsColumns) {
  Value b = browse([](TXBrowse& x) { x.SetArray(tenRows(), Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  x.lAllowColHiding = true;
  HWND h = hwnd(b);
  struct Item {
    std::string text;
    bool checked, enabled;
    bool operator==(const Item&) const = default;
  };
  // Opens the menu on the first header, reads it and chooses item `pick`.
  const auto choose = [&](int pick) {
    std::vector<Item> items;
    xbtest::playSteps({[] {},
                       [&] {
                         HWND popup = FindWindowA("#32768", nullptr);
                         ASSERT_NE(popup, nullptr);
                         HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
                         const std::vector<Value> objects = send(send(b, "oPopup"), "aMenuItems").asArray()->items;
                         for (size_t i = 0; i < objects.size(); ++i) {
                           const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                           items.push_back({send(objects[i], "cPrompt").asString(), (state & MF_CHECKED) != 0,
                                            !(state & (MF_GRAYED | MF_DISABLED))});
                         }
                         for (int k = 0; k < pick; ++k) PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
                         PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
                       }},
                      [&] {
                        PostMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cell(b, 1, 1).x, 3));
                        pump();
                      });
    pump();
    return items;
  };
  EXPECT_EQ(choose(2), (std::vector<Item>{{"Col-1", true, true}, {"Col-2", true, true}, {"Col-3", true, true}}));
  EXPECT_TRUE(x.columns()[1]->lHide.asLogical());
  choose(3);
  EXPECT_EQ(choose(2), (std::vector<Item>{{"Col-1", true, false}, {"Col-2", false, true}, {"Col-3", false, true}}));
  EXPECT_FALSE(x.columns()[0]->lHide.asLogical());
  EXPECT_FALSE(x.columns()[1]->lHide.asLogical());
  EXPECT_TRUE(x.columns()[2]->lHide.asLogical());
}
