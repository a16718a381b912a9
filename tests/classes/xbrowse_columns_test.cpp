// Extended browse columns shown as check boxes and as progress bars, and
// rows resized with the mouse, under Wine: what the cells show, what a
// space, a click or a drag changes (over an array and a table), and that
// nothing outlives the window.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "tests/classes/text_controls.h"
#include "tests/classes/xbrowse_shown.h"
#include "tests/support/bmpfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"

using namespace xb;

namespace {

// The check-box images: a square of their colour inside a ring of the
// transparent colour (the top-left pixel).
constexpr COLORREF kChecked = RGB(0, 160, 0), kUnchecked = RGB(200, 0, 0), kClear = RGB(255, 0, 255);
constexpr int kImage = 12;

void writeImage(const std::string& file, COLORREF colour) {
  xbtest::writeBmp24(file, kImage, kImage, [colour](int x, int y) {
    return x == 0 || y == 0 || x == kImage - 1 || y == kImage - 1 ? kClear : colour;
  });
}

class XBrowseColumns : public xbtest::FormTest {
protected:
  void SetUp() override {
    before = xbtest::liveObjects();
    FormTest::SetUp();
    writeImage("checked.bmp", kChecked);
    writeImage("unchecked.bmp", kUnchecked);
  }
  void TearDown() override {
    FormTest::TearDown();
    form = Value();
    xbtest::pumpFor(std::chrono::milliseconds(0));
    EXPECT_EQ(xbtest::liveObjects(), before) << "an object outlived the window";
  }
  // A browse of 300 x 200 pixels at (10, 10) of the form, bound by `bind`
  // before its window is made, shown and focused.
  Value browse(const std::function<void(TXBrowse&)>& bind) {
    Value b = xbtest::shownBrowse(form, bind);
    EXPECT_TRUE(xbtest::focus(hwnd(b)));
    pump();
    return b;
  }
  static HWND hwnd(const Value& b) { return xbtest::windowOf(b); }
  static TXBrowse& X(const Value& b) { return *as<TXBrowse>(b); }
  // The cell at a screen row and display position, as painted.
  static RECT cellRect(const Value& b, int row, int col) {
    TXBrowse& x = X(b);
    const int left = x.leftEdges()[col - 1], top = x.headerHeight() + (row - 1) * x.rowHeight();
    return RECT{left, top, left + static_cast<int>(x.columnAt(col)->nWidth.asInt()), top + x.dataHeight()};
  }
  static POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static void repaint(const Value& b) {
    InvalidateRect(hwnd(b), nullptr, FALSE);
    UpdateWindow(hwnd(b));
  }
  static void pump() { xbtest::pumpFor(std::chrono::milliseconds(40)); }

  xbtest::ScratchFolder scratch{xbtest::tempFolder(), "xbcols"};
  int64_t before = 0;
};

// {name, flag} rows: true, false, nil, true.
Value flagRows() {
  const auto row = [](const char* name, const Value& flag) { return Value::array({Value(name), flag}); };
  return Value::array({row("Ann", Value(true)), row("Bob", Value(false)), row("Cid", Value()), row("Dee", Value(true))});
}

// A store block that writes through the column's value block and counts.
Value countingStore(int& stores) {
  return block([&stores](Args& a) {
    ++stores;
    if (auto* c = as<TXBrwColumn>(a[1])) eval(c->bEditValue, a[2]);
    return Value();
  });
}

// The two images by file name, the second in capitals: a file is told by
// its ".bmp" in any case.
Value checkImages() { return Value::array({Value("checked.bmp"), Value("UNCHECKED.BMP")}); }

}  // namespace

// Each row's cell shows the checked image for true, the unchecked one for
// false and nothing for nil, and no text beside it, also after the browse
// adjusts its columns again; in the 2007 look as in the classic one. Given
// the checked image alone, false shows nothing too.
TEST_F(XBrowseColumns, ACheckBoxColumnShowsItsImageForEachValue) {
  struct Images {
    const char* what;
    Value names;
    bool look2007, falseShown;
  };
  const Images sets[] = {{"both images", checkImages(), false, true},
                         {"both images, 2007 look", checkImages(), true, true},
                         {"the checked image alone", Value::array({Value("checked.bmp")}), false, false}};
  struct Row {
    int row;
    bool checked, unchecked;
  };
  const int full = (kImage - 2) * (kImage - 2);
  for (const Images& set : sets) {
    SCOPED_TRACE(set.what);
    Value b = browse([&](TXBrowse& x) {
      x.l2007 = set.look2007;
      x.SetArray(flagRows(), Value(), Value(), Value());
      x.columns()[1]->SetCheck(set.names, Value());
    });
    TXBrowse& x = X(b);
    TXBrwColumn* flag = x.columns()[1];
    EXPECT_TRUE(flag->hChecked.asLogical());
    EXPECT_EQ(flag->hEditType.asInt(), 0) << "no store block, not editable";
    const Row rows[] = {{2, false, set.falseShown}, {3, false, false}, {4, true, false}};
    for (bool again : {false, true}) {
      if (again) {
        x.Adjust();
        repaint(b);
      }
      const xbtest::Capture cap = xbtest::captureClient(hwnd(b));
      for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + (again ? ", adjusted again" : ""));
        const RECT cell = cellRect(b, r.row, 2);
        const RECT inner{cell.left + 3, cell.top + 2, cell.right - 3, cell.bottom - 2};
        const int on = cap.count(kChecked, inner), off = cap.count(kUnchecked, inner);
        EXPECT_EQ(on, r.checked ? full : 0);
        EXPECT_EQ(off, r.unchecked ? full : 0);
        // Everything else is the cell's background: no text, no ring.
        const int back = cap.count(cap.at(inner.left, inner.top), inner);
        EXPECT_EQ(back + on + off, (inner.right - inner.left) * (inner.bottom - inner.top));
      }
      if (HasFailure()) cap.saveArtifact(again ? "adjusted" : "created");
    }
    x.End();
    pump();
  }
}

// Only a logical column becomes a check box; any other is told so and
// stays as it was.
TEST_F(XBrowseColumns, SetCheckOnATextColumnChangesNothing) {
  Value b = browse([](TXBrowse& x) { x.SetArray(flagRows(), Value(), Value(), Value()); });
  TXBrwColumn* name = X(b).columns()[0];
  const Value text = name->bStrData;
  xbtest::DialogAnswerer answer(L"Stop", IDOK);
  int stores = 0;
  name->SetCheck(checkImages(), countingStore(stores));
  ASSERT_EQ(answer.answered().size(), 1u);
  EXPECT_EQ(answer.answered()[0].text, L"Method Valid only for logical values");
  EXPECT_FALSE(name->hChecked.asLogical());
  EXPECT_TRUE(name->bStrData.sameAs(text));
  EXPECT_EQ(name->hEditType.asInt(), 0);
  EXPECT_EQ(name->aBitmaps.asArray()->items.size(), 0u);
}

// What toggles the current cell of a check-box column: a space or a double
// click when it is editable and its when-block allows; a single click, a
// refusing when-block, a column made without a store block (for the double
// click) and the multiple-selection styles (for the space) do not. Each
// case works on its own row, so that no press pairs with the one before
// into a double click.
TEST_F(XBrowseColumns, ASpaceOrADoubleClickTogglesAnEditableCheckBox) {
  enum class How { Space, DoubleClick, Click };
  struct Case {
    const char* what;
    How how;
    bool editable, allowed;
    int64_t marquee;
    bool flips;
  };
  const Case cases[] = {
      {"space", How::Space, true, true, 2, true},
      {"double click", How::DoubleClick, true, true, 2, true},
      {"single click", How::Click, true, true, 2, false},
      {"space refused by the when-block", How::Space, true, false, 2, false},
      {"double click refused by the when-block", How::DoubleClick, true, false, 2, false},
      {"double click on a column without a store block", How::DoubleClick, false, true, 2, false},
      {"space in the multiple-selection style", How::Space, true, true, 6, false},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++row;
    int stores = 0;
    Value b = browse([&](TXBrowse& x) {
      std::vector<Value> rows;
      for (const char* name : {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus"})
        rows.push_back(Value::array({Value(name), Value(false)}));
      x.SetArray(Value::array(rows), Value(), Value(), Value());
      x.nMarqueeStyle = c.marquee;
      TXBrwColumn* flag = x.columns()[1];
      flag->SetCheck(checkImages(), c.editable ? countingStore(stores) : Value());
      if (!c.allowed) flag->bEditWhen = block([](Args&) { return Value(false); });
    });
    TXBrowse& x = X(b);
    HWND h = hwnd(b);
    // The case's row and the flag column become current by keys.
    for (int i = 1; i < row; ++i) xbtest::input::key(VK_DOWN);
    xbtest::input::key(VK_RIGHT);
    pump();
    ASSERT_EQ(x.nArrayAt.asInt(), row);
    ASSERT_EQ(x.nColSel.asInt(), 2);
    const RECT cell = cellRect(b, row, 2);
    switch (c.how) {
      case How::Space: xbtest::input::key(VK_SPACE); break;
      case How::DoubleClick: xbtest::input::doubleClick(h, centre(cell)); break;
      case How::Click: xbtest::input::click(h, centre(cell)); break;
    }
    pump();
    EXPECT_EQ(x.aArrayData.asArray()->items[row - 1].asArray()->items[1].asLogical(), c.flips);
    EXPECT_EQ(stores, c.flips ? 1 : 0);
    // The cell shows the value it now holds.
    const RECT inner{cell.left + 3, cell.top + 2, cell.right - 3, cell.bottom - 2};
    const xbtest::Capture cap = xbtest::captureClient(h);
    EXPECT_GT(cap.count(c.flips ? kChecked : kUnchecked, inner), 0);
    EXPECT_EQ(cap.count(c.flips ? kUnchecked : kChecked, inner), 0);
    x.End();
    pump();
  }
}

// The filled part of a progress bar is value / total of the bar's width in
// the bar colour, the rest in the other colour; a value above the total
// fills the bar and goes no further, one below zero fills nothing. The
// second bar has the default total (1) and colours.
TEST_F(XBrowseColumns, AProgressBarFillsInProportionToItsValue) {
  constexpr COLORREF kBar = RGB(0, 0, 200), kRest = RGB(255, 200, 0);
  struct Case {
    int64_t percent;
    double filled;  // of the bar's width
  };
  const Case cases[] = {{0, 0}, {25, 0.25}, {50, 0.5}, {100, 1}, {150, 1}, {-20, 0}};
  Value b = browse([&](TXBrowse& x) {
    std::vector<Value> rows;
    for (const Case& c : cases)
      rows.push_back(Value::array({Value(std::to_string(c.percent)), Value(c.percent), Value(c.percent / 100.0)}));
    x.SetArray(Value::array(rows), Value(), Value(), Value());
    // Rows tall enough that the value's text, centred, leaves the bar's
    // top lines alone.
    x.nRowHeight = 26;
    x.columns()[1]->SetProgBar(100, Value(), block([](Args&) {
      return Value::array({Value(static_cast<int64_t>(kBar)), Value(static_cast<int64_t>(kRest))});
    }));
    x.columns()[2]->SetProgBar(Value(), Value(), Value());
  });
  TXBrowse& x = X(b);
  struct Bar {
    int col;
    COLORREF bar, rest;
  };
  const Bar bars[] = {{2, kBar, kRest}, {3, RGB(200, 200, 255), RGB(255, 255, 0)}};
  ASSERT_GE(x.nDataRows.asInt(), static_cast<int64_t>(std::size(cases)));
  const xbtest::Capture cap = xbtest::captureClient(hwnd(b));
  for (const Bar& bar : bars) {
    EXPECT_EQ(x.columnAt(bar.col)->nDataStrAlign.asInt(), 2);
    for (int r = 1; r <= static_cast<int>(std::size(cases)); ++r) {
      const Case& c = cases[r - 1];
      SCOPED_TRACE(std::to_string(c.percent) + "% in column " + std::to_string(bar.col));
      const RECT cell = cellRect(b, r, bar.col);
      const int full = static_cast<int>(cell.right - cell.left) - 6;
      const int filled = static_cast<int>(c.filled * full);
      // One line of the bar, and the cell's whole width around it.
      const RECT line{cell.left - 2, cell.top + 3, cell.right + 2, cell.top + 4};
      EXPECT_EQ(cap.count(bar.bar, line), filled);
      EXPECT_EQ(cap.count(bar.rest, line), full - filled);
      if (filled > 0) {
        EXPECT_EQ(cap.at(cell.left + 3, cell.top + 3), bar.bar);
      }
      if (filled < full) {
        EXPECT_EQ(cap.at(cell.right - 4, cell.top + 3), bar.rest);
      }
    }
  }
  if (HasFailure()) cap.saveArtifact("bars");
}

// A progress column is at least 104 pixels wide, or as wide as asked.
TEST_F(XBrowseColumns, AProgressColumnIsWideEnoughForItsBar) {
  struct Case {
    Value asked;
    int64_t own, width;
  };
  const Case cases[] = {{Value(), 0, 104}, {Value(60), 0, 104}, {Value(150), 0, 150}, {Value(), 180, 180}};
  for (const Case& c : cases) {
    Value b = browse([&](TXBrowse& x) {
      x.SetArray(flagRows(), Value(), Value(), Value());
      TXBrwColumn* col = x.columns()[0];
      if (c.own > 0) col->nWidth = c.own;
      col->SetProgBar(Value(), c.asked, Value());
    });
    EXPECT_EQ(X(b).columns()[0]->nWidth.asInt(), c.width) << c.asked.asInt() << " " << c.own;
    X(b).End();
    pump();
  }
}

// Dragging a row's bottom edge sets the one height of every row: never
// below 20 pixels nor leaving less than 20 below the row; a move of two
// pixels or less keeps it. Only with row sizing allowed, row dividers on,
// and over a column (or anywhere in the row styles 4 and up). The rubber
// line goes with the drag, and the current row stays current and shown.
TEST_F(XBrowseColumns, DraggingARowEdgeResizesEveryRow) {
  Value b = browse([](TXBrowse& x) {
    std::vector<Value> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back(Value::array({Value(static_cast<int64_t>(i)), Value("Row " + std::to_string(i))}));
    x.SetArray(Value::array(rows), Value(), Value(), Value());
    x.nRowDividerStyle = 2;
  });
  TXBrowse& x = X(b);
  HWND h = hwnd(b);
  const int start = x.rowHeight();
  ASSERT_LT(start, 40);
  enum class To { By2, By15, AboveTheRow, FarDown };
  struct Case {
    const char* what;
    bool allowed;
    int64_t dividers, marquee;
    bool onSelector;
    To to;
    bool sizes;
  };
  const Case cases[] = {
      {"down by 15", true, 2, 2, false, To::By15, true},
      {"by 2 pixels", true, 2, 2, false, To::By2, true},
      {"above the row's top", true, 2, 2, false, To::AboveTheRow, true},
      {"far down", true, 2, 2, false, To::FarDown, true},
      {"sizing not allowed", false, 2, 2, false, To::By15, false},
      {"no row dividers", true, 0, 2, false, To::By15, false},
      {"on the record selector", true, 2, 2, true, To::By15, false},
      {"on the record selector, row style", true, 2, 4, true, To::By15, true},
  };
  // Each case drags another row's edge than the case before, so that no
  // press pairs with the one before into a double click.
  int resized = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resized = resized % 4 + 1;
    x.nRowHeight = start;
    x.lAllowRowSizing = c.allowed;
    x.nRowDividerStyle = c.dividers;
    x.nMarqueeStyle = c.marquee;
    x.Adjust();
    x.nArrayAt = 5;
    x.nRowSel = 5;
    repaint(b);
    const xbtest::Capture before = xbtest::captureClient(h);
    // The row's bottom edge.
    const int rowTop = x.headerHeight() + (resized - 1) * start, edge = rowTop + start;
    const int px = c.onSelector ? 10 : x.leftEdges()[0] + 20;
    int to = edge;
    switch (c.to) {
      case To::By2: to = edge + 2; break;
      case To::By15: to = edge + 15; break;
      case To::AboveTheRow: to = rowTop - 3; break;
      case To::FarDown: to = x.brwHeight() - 2; break;
    }
    xbtest::input::mouseMove(h, POINT{px, edge});
    pump();
    EXPECT_EQ(GetCursor() == LoadCursorA(nullptr, IDC_SIZENS), c.sizes) << "the north-south cursor over the edge";
    xbtest::input::mouseDown(h, POINT{px, edge});
    pump();
    EXPECT_EQ(x.nCaptured.asInt(), c.sizes ? 4 : 0);
    xbtest::input::mouseMove(h, POINT{px, (edge + to) / 2});
    pump();
    xbtest::input::mouseMove(h, POINT{px, to});
    pump();
    if (c.sizes && c.to == To::By15) {
      // The rubber line, two pixels inverted across the browse, has
      // followed the pointer; nothing else has changed.
      const xbtest::Capture dragging = xbtest::captureClient(h);
      const int w = std::min(x.brwWidth(), dragging.width());
      EXPECT_EQ(dragging.differing(before, RECT{0, to, w, to + 2}), 2 * w);
      EXPECT_EQ(dragging.differing(before, RECT{0, 0, w, dragging.height()}), 2 * w);
    }
    xbtest::input::mouseUp(h, POINT{px, to});
    pump();
    EXPECT_EQ(x.nCaptured.asInt(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    int expected = start;
    if (c.sizes && c.to != To::By2) expected = std::min(std::max(to - rowTop, 20), x.brwHeight() - rowTop - 20);
    EXPECT_EQ(x.nRowHeight.asInt(), expected);
    if (!c.sizes) continue;
    // Nothing of the rubber line is left: the screen is what a full paint
    // gives, and unchanged when the height is.
    UpdateWindow(h);
    const xbtest::Capture after = xbtest::captureClient(h);
    const RECT area{0, 0, std::min(x.brwWidth(), after.width()), std::min(x.brwHeight(), after.height())};
    if (expected == start) {
      EXPECT_EQ(after.differing(before, area), 0);
    }
    repaint(b);
    const xbtest::Capture full = xbtest::captureClient(h);
    EXPECT_EQ(after.differing(full, area), 0);
    if (after.differing(full, area) != 0) {
      after.saveArtifact(std::string(c.what) + " after");
      full.saveArtifact(std::string(c.what) + " full");
    }
    // The current row is still row 5 and on screen; the dividers of the
    // painted rows stand the new height apart.
    EXPECT_EQ(x.nArrayAt.asInt(), 5);
    EXPECT_GE(x.nRowSel.asInt(), 1);
    EXPECT_LE(x.nRowSel.asInt(), x.rowCount());
    const int left = x.leftEdges()[0], right = left + static_cast<int>(x.columnAt(1)->nWidth.asInt());
    for (int k = 1; k <= x.nDataRows.asInt(); ++k) {
      const int y = x.headerHeight() - 1 + k * expected;
      EXPECT_EQ(full.count(RGB(128, 128, 128), RECT{left + 2, y, right - 2, y + 1}), right - left - 4) << "divider " << k;
    }
  }
}

// A check-box column over a table's logical field: a double click on the
// current cell writes the other value to the record, releases the lock it
// took, and the cell shows it; Space toggles it too, only while the column
// is editable.
TEST_F(XBrowseColumns, ADoubleClickTogglesALogicalFieldOfATable) {
  const Value st = Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"PAID", "L", 1, 0})});
  ASSERT_TRUE(call("DBCREATE", "flags", st).asLogical());
  call("DBUSEAREA", true, Value(), "flags", "FLAGS", false);
  for (const char* name : {"Ann", "Bob"}) {
    call("DBAPPEND");
    fn::FIELDPUT(1, name);
    fn::FIELDPUT(2, false);
  }
  fn::DBGOTOP();
  {
    Value b = browse([](TXBrowse& x) {
      x.SetRDD(Value(), Value(), Value());
      TXBrwColumn* paid = x.columns()[1];
      paid->SetCheck(checkImages(), Value());
      send(Value(paid), "_nEditType", 1);
    });
    TXBrowse& x = X(b);
    HWND h = hwnd(b);
    ASSERT_TRUE(x.columns()[1]->hChecked.asLogical());
    xbtest::input::key(VK_DOWN);
    xbtest::input::key(VK_RIGHT);
    pump();
    const RECT cell = cellRect(b, 2, 2);
    xbtest::input::doubleClick(h, centre(cell));
    pump();
    EXPECT_EQ(x.inArea([] { return fn::FIELDGET(1); }).asString(), "Bob       ");
    EXPECT_TRUE(x.inArea([] { return fn::FIELDGET(2); }).asLogical());
    EXPECT_EQ(call("DBRLOCKLIST").asArray()->items.size(), 0u);
    const RECT inner{cell.left + 3, cell.top + 2, cell.right - 3, cell.bottom - 2};
    const xbtest::Capture cap = xbtest::captureClient(h);
    EXPECT_GT(cap.count(kChecked, inner), 0);
    EXPECT_EQ(cap.count(kUnchecked, inner), 0);
    // Space toggles the column only while it is editable.
    TXBrwColumn* paid = x.columns()[1];
    send(Value(paid), "_nEditType", 0);
    xbtest::input::key(VK_SPACE);
    pump();
    EXPECT_TRUE(x.inArea([] { return fn::FIELDGET(2); }).asLogical()) << "space toggled a column not edited";
    send(Value(paid), "_nEditType", 1);
    xbtest::input::key(VK_SPACE);
    pump();
    EXPECT_FALSE(x.inArea([] { return fn::FIELDGET(2); }).asLogical());
    x.End();
    pump();
  }
  call("DBCLOSEALL");
}

// A column made a progress bar after the browse was created centres its
// value over the bar and its header, as one made before.
TEST_F(XBrowseColumns, AProgressBarSetLaterCentresItsValueAndHeader) {
  Value b = browse([](TXBrowse& x) {
    x.SetArray(Value::array({Value::array({Value("a"), Value(int64_t{40})}), Value::array({Value("b"), Value(int64_t{60})})}),
               Value(), Value(), Value());
  });
  TXBrowse& x = X(b);
  x.columns()[1]->SetProgBar(100, Value(), Value());
  x.Refresh(Value());
  UpdateWindow(hwnd(b));
  const xbtest::Capture cap = xbtest::captureClient(hwnd(b));
  const RECT value = cellRect(b, 2, 2);
  const RECT header{value.left, 2, value.right, x.headerHeight() - 2};
  struct Text {
    const char* what;
    RECT r;
  };
  for (const Text& t : {Text{"value", value}, Text{"header", header}}) {
    SCOPED_TRACE(t.what);
    // The black text's extent within the cell.
    int left = t.r.right, right = t.r.left;
    for (int y = t.r.top; y < t.r.bottom; ++y)
      for (int px = t.r.left; px < t.r.right; ++px)
        if (cap.at(px, y) == RGB(0, 0, 0)) {
          left = std::min(left, px);
          right = std::max(right, px + 1);
        }
    ASSERT_LT(left, right) << "the text is drawn";
    EXPECT_NEAR((left + right) / 2.0, (t.r.left + t.r.right) / 2.0, 2.0);
  }
}
