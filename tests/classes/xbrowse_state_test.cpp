// The extended browse's command interface under Wine: a saved state
// restored into a fresh browse, columns inserted, deleted and reached by
// header as data names, the browse command function, evaluation over the
// rows, and the rows copied to the clipboard by Ctrl+C.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/date.h"
#include "runtime/functions.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrowse_excel.h"
#include "source/classes/xbrwcolumn.h"
#include "tests/classes/text_controls.h"
#include "tests/support/cliptext.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// Four rows of {id, name, city, amount}; some names and cities are empty.
Value fourRows() {
  const auto row = [](int64_t id, const char* name, const char* city, int64_t amount) {
    return Value::array({Value(id), Value(name), Value(city), Value(amount)});
  };
  return Value::array({row(1, "Ann", "Rome", 10), row(2, "", "Oslo", 20), row(3, "Cid", "", 30), row(4, "", "", 40)});
}

class XBrowseCommands : public xbtest::FormTest {
protected:
  // A browse over fourRows with the headers Id, Name, City and Amount.
  Value browse(bool create = true) {
    Value b = xb::create<TXBrowse>(form);
    auto* x = as<TXBrowse>(b);
    x->nTop = 10;
    x->nLeft = 10;
    x->nBottom = 209;
    x->nRight = 309;
    x->SetArray(fourRows(), Value(), Value(), Value());
    const char* headers[] = {"Id", "Name", "City", "Amount"};
    for (size_t i = 0; i < 4; ++i) x->columns()[i]->cHeader = headers[i];
    if (create) {
      x->CreateFromCode();
      ShowWindow(xbtest::windowOf(b), SW_SHOW);
      UpdateWindow(xbtest::windowOf(b));
    }
    return b;
  }
  static TXBrowse& X(const Value& b) { return *as<TXBrowse>(b); }
  static std::vector<std::string> headers(const Value& b) {
    std::vector<std::string> h;
    for (TXBrwColumn* c : X(b).columns()) h.push_back(c->cHeader.asString());
    return h;
  }
  static std::vector<int64_t> orders(const Value& b) {
    std::vector<int64_t> o;
    for (TXBrwColumn* c : X(b).columns()) o.push_back(c->creationOrder());
    return o;
  }
};

}  // namespace

TEST_F(XBrowseCommands, ARestoredStateGivesTheSavedOrderAndWidthsForEveryPermutation) {
  std::vector<int> perm{0, 1, 2, 3};
  do {
    Value saved = browse();
    TXBrowse& s = X(saved);
    // Arrange the columns as the permutation says, by moves that keep
    // their creation orders, and give each a width of its own.
    for (size_t i = 0; i < 4; ++i) {
      const std::vector<TXBrwColumn*> cols = s.columns();
      const size_t at = static_cast<size_t>(
          std::find_if(cols.begin(), cols.end(), [&](TXBrwColumn* c) { return c->creationOrder() == perm[i] + 1; }) -
          cols.begin());
      s.MoveCol(Value(static_cast<int64_t>(at + 1)), Value(static_cast<int64_t>(i + 1)), Value(false));
    }
    for (size_t i = 0; i < 4; ++i) s.columns()[i]->nWidth = static_cast<int64_t>(40 + 10 * perm[i]);
    s.columns()[3]->lHide = true;
    const Value state = s.SaveState();

    Value fresh = browse();
    X(fresh).RestoreState(state);
    EXPECT_EQ(headers(fresh), headers(saved)) << state.asString();
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(X(fresh).columns()[i]->nWidth.asInt(), 40 + 10 * perm[i]) << state.asString();
      EXPECT_EQ(X(fresh).columns()[i]->creationOrder(), perm[i] + 1) << state.asString();
    }
    EXPECT_TRUE(X(fresh).columns()[3]->lHide.asLogical());
    EXPECT_EQ(X(fresh).SaveState().asString(), state.asString());
    DestroyWindow(xbtest::windowOf(saved));
    DestroyWindow(xbtest::windowOf(fresh));
  } while (std::next_permutation(perm.begin(), perm.end()));
}

TEST_F(XBrowseCommands, StateTextsEscapeHeadersAndBadOnesChangeNothing) {
  Value b = browse();
  TXBrowse& x = X(b);
  x.columns()[1]->cHeader = "Name: first; last\\";
  x.columns()[0]->nWidth = 50;
  const std::string state = x.SaveState().asString();
  EXPECT_EQ(state.substr(state.find(';') + 1, 10), "1:50:Id:S;");
  Value other = browse();
  X(other).RestoreState(Value(state));
  EXPECT_EQ(X(other).columns()[1]->cHeader.asString(), "Name: first; last\\");

  const std::string untouched = X(other).SaveState().asString();
  const std::string row = std::to_string(x.rowHeight());
  for (const std::string& bad : {row + ";1:80:Id:S;2:80:Name:S",                                  // too few entries
                                row + ";1:80:Id:S;2:80:Name:S;3:80:City:S;9:80:Amount:S",        // no column 9
                                row + ";1:80:Id:S;1:80:Name:S;3:80:City:S;4:80:Amount:S",        // column 1 twice
                                row + ";1:80:Id:S;2:x:Name:S;3:80:City:S;4:80:Amount:S",         // width not a number
                                row + ";1:80:Id:S;2:80:Na:me:S;3:80:City:S;4:80:Amount:S",       // unescaped ":"
                                row + ";1:80:Id:S;2:80:Name:Q;3:80:City:S;4:80:Amount:S",        // neither H nor S
                                std::string("0;1:80:Id:S;2:80:Name:S;3:80:City:S;4:80:Amount:S")}) {          // no row height
    X(other).RestoreState(Value(bad));
    EXPECT_EQ(X(other).SaveState().asString(), untouched) << bad;
  }
}

TEST_F(XBrowseCommands, InsertedAndDeletedColumnsKeepCreationOrdersUnique) {
  Value b = browse();
  TXBrowse& x = X(b);
  // Rearranged first, so that creation orders are no longer positions.
  x.SwapCols(Value(1), Value(4), Value(true));
  const Value added = x.InsCol(Value());
  EXPECT_EQ(headers(b)[3], "");
  EXPECT_TRUE(x.columns()[3] == as<TXBrwColumn>(added));  // before the last column
  EXPECT_EQ(headers(b)[4], "Id");
  std::vector<int64_t> o = orders(b);
  std::sort(o.begin(), o.end());
  EXPECT_EQ(o, (std::vector<int64_t>{1, 2, 3, 4, 5}));
  TXBrwColumn* deleted = x.columns()[1];
  const Value keep(deleted);
  const HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  deleted->AddBmpHandle(Value(reinterpret_cast<int64_t>(bmp)));
  x.DelCol(Value(2));
  EXPECT_EQ(headers(b), (std::vector<std::string>{"Amount", "City", "", "Id"}));
  EXPECT_EQ(orders(b), (std::vector<int64_t>{1, 2, 3, 4}));
  // The deleted column is ended: its bitmaps are freed.
  EXPECT_EQ(GetObjectType(bmp), 0u);
  EXPECT_TRUE(deleted->aBitmaps.asArray()->items.empty());
}

TEST_F(XBrowseCommands, HeadersAreDataNamesOfTheBrowse) {
  Value b = browse();
  TXBrowse& x = X(b);
  EXPECT_TRUE(send(b, "CITY").sameAs(Value(x.columns()[2])));
  EXPECT_TRUE(send(b, "city").sameAs(Value(x.columns()[2])));
  // Assigning a value writes through the column; a block replaces the
  // column's value block.
  EXPECT_EQ(send(b, "_NAME", Value("Zed")).asString(), "Zed");
  EXPECT_EQ(x.aRow().asArray()->items[1].asString(), "Zed");
  // A block for a header no column has adds a column with it.
  const Value added = send(b, "_TWICE", block([&x](Args&) { return Value(x.aRow().asArray()->items[3].asInt() * 2); }));
  ASSERT_TRUE(as<TXBrwColumn>(added));
  EXPECT_EQ(x.columns().size(), 5u);
  EXPECT_EQ(as<TXBrwColumn>(added)->cHeader.asString(), "TWICE");
  EXPECT_EQ(as<TXBrwColumn>(added)->ClpText().asString(), "20");
  // Reading one raises "message not found" with subcode 1004.
  Value subcode;
  const Value old = setErrorBlock(block([&subcode](Args& a) {
    subcode = send(a[1], "SubCode");
    return Value();
  }));
  EXPECT_TRUE(send(b, "NOSUCH").isNil());
  setErrorBlock(old);
  EXPECT_EQ(subcode.asInt(), 1004);
}

TEST_F(XBrowseCommands, JustifyCellsAndEvaluation) {
  Value b = browse();
  TXBrowse& x = X(b);
  // Alignments are 0 to 2.
  Value just = Value::array({Value(true), Value(false), Value(int64_t{7}), Value(int64_t{2})});
  Args a(&just, 1);
  const Value back = x.aJustify(a);
  EXPECT_EQ(x.columns()[2]->nDataStrAlign.asInt(), 2);
  const auto& r = back.asArray()->items;
  EXPECT_TRUE(r[0].isLogical() && r[0].asLogical());
  EXPECT_TRUE(r[1].isLogical() && !r[1].asLogical());
  EXPECT_EQ(r[2].asInt(), 2);
  EXPECT_EQ(r[3].asInt(), 2);

  const Value coor = x.aCellCoor(Value(2), Value(2));
  const auto& c = coor.asArray()->items;
  EXPECT_EQ(c[0].asInt(), x.rowHeight() + x.headerHeight());
  EXPECT_EQ(c[1].asInt(), x.leftEdges()[1]);
  EXPECT_EQ(c[2].asInt(), c[0].asInt() + x.rowHeight() - 1);
  EXPECT_EQ(c[3].asInt(), c[1].asInt() + x.columns()[1]->nWidth.asInt() - 1);
  // Outside the shown positions: the nearest column and its own edges.
  const int last = static_cast<int>(x.aDisplay.asArray()->items.size());
  for (const auto& [asked, named] : {std::pair{0, 1}, std::pair{last + 5, last}}) {
    const Value outside = x.aCellCoor(Value(1), Value(int64_t{asked}));
    ASSERT_TRUE(outside.isArray()) << asked;
    EXPECT_EQ(outside.asArray()->items[1].asInt(), x.leftEdges()[static_cast<size_t>(named - 1)]) << asked;
  }

  // Eval walks every row from the top, keeps the current row, and takes
  // the rows for which bFor holds.
  x.GoDown(Value());
  int64_t sum = 0;
  Value args[2] = {block([&x, &sum](Args&) {
                     sum += x.aRow().asArray()->items[3].asInt();
                     return Value();
                   }),
                   block([&x](Args&) { return Value(x.aRow().asArray()->items[0].asInt() != 3); })};
  Args ea(args, 2);
  x.Eval(ea);
  EXPECT_EQ(sum, 70);
  EXPECT_EQ(x.nArrayAt.asInt(), 2);
}

TEST_F(XBrowseCommands, TheBrowseCommandFunctionWithAClosedAlias) {
  Value made = fn::XBROWSENEW(form, Value(2), Value(3), Value(200), Value(100),
                              Value::array({block([](Args&) { return Value(1); }), block([](Args&) { return Value(2); })}),
                              Value::array({Value::array({Value("One"), Value("")})}), Value::array({Value(int64_t{33})}),
                              Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                              Value("NOTOPEN"));
  TXBrowse& x = X(made);
  EXPECT_EQ(x.columns().size(), 2u);
  EXPECT_EQ(headers(made)[0], "One");
  EXPECT_EQ(x.columns()[0]->nWidth.asInt(), 33);
  EXPECT_TRUE(x.cAlias.asString().empty());
  EXPECT_EQ(x.nTop.asInt(), 28);
  EXPECT_EQ(x.nLeft.asInt(), 24);
  EXPECT_EQ(x.nBottom.asInt(), 127);
  EXPECT_EQ(x.nRight.asInt(), 223);
  EXPECT_FALSE(x.lCreated.asLogical());
}

TEST_F(XBrowseCommands, CtrlCCopiesTheSelectedRowsWithEveryCell) {
  Value b = browse();
  TXBrowse& x = X(b);
  HWND h = xbtest::windowOf(b);
  x.nMarqueeStyle = 6;
  x.GoDown(Value());
  x.Select(Value(1));
  x.GoDown(Value());
  x.GoDown(Value());
  x.Select(Value(2));
  x.GoUp(Value());
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::input::key('C', {VK_CONTROL});
  xbtest::pumpFor(std::chrono::milliseconds(100));
  const std::string text = xbtest::textOnClipboard();
  // The rows in selection order, empty cells kept.
  EXPECT_EQ(text, "2\t\tOslo\t20\r\n4\t\t\t40");
  // Copying comes back to the current row; one row alone has no CR LF.
  x.GoUp(Value());
  const int64_t at = x.nArrayAt.asInt();
  EXPECT_EQ(x.Copy().asString(), text);
  EXPECT_EQ(x.nArrayAt.asInt(), at);
  x.SelectNone();
  x.nMarqueeStyle = 4;
  EXPECT_EQ(x.Copy().asString(), std::to_string(at) + "\t" + (at == 3 ? "Cid\t\t30" : "?"));
}

TEST(XBrowseSpreadsheet, CellAndRangeNamesAndTheWordsBeforeAnyExport) {
  EXPECT_EQ(fn::EXCELCELL(Value(12), Value(3)).asString(), "R12C3");
  EXPECT_EQ(fn::EXCELRANGE(Value(2), Value(1), Value(9), Value(4)).asString(), "R2C1:R9C4");
  EXPECT_EQ(fn::EXCELRANGE(Value(2), Value(1)).asString(), "R2C1:R2C1");
  // Copying needs no spreadsheet program: until an export reads its
  // language, logicals are written as formulas any language takes.
  Value col = create<TXBrwColumn>(Value());
  as<TXBrwColumn>(col)->bEditValue = block([](Args&) { return Value(true); });
  EXPECT_EQ(as<TXBrwColumn>(col)->ClpText().asString(), "=(1=1)");
  as<TXBrwColumn>(col)->bEditValue = block([](Args&) { return Value::date(julianFromYMD(2026, 12, 15)); });
  EXPECT_EQ(as<TXBrwColumn>(col)->ClpText().asString(), "2026-12-15");
}

TEST(XBrowseSpreadsheet, TheNumericFormatSwitchesAnswerTheirOldValues) {
  const Value first = fn::XBRNUMFORMAT(Value("E"), Value(true));
  EXPECT_EQ(fn::NUMPICT(Value(8), Value(2), Value(), Value(false)).asString().substr(0, 3), "@E ");
  const Value second = fn::XBRNUMFORMAT(Value("X"), Value());  // neither is taken
  EXPECT_EQ(second.asArray()->items[0].asString(), "E");
  EXPECT_TRUE(second.asArray()->items[1].asLogical());
  fn::XBRNUMFORMAT(first.asArray()->items[0], first.asArray()->items[1]);
  EXPECT_EQ(fn::XBRNUMFORMAT(Value(), Value()).asArray()->items[0].asString(), first.asArray()->items[0].asString());
}
