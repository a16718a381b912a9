// The meter under Wine: the filled part grows with the value (captured at
// 0, half and full), the text shows over both parts in their colours,
// Set cuts the value to 0 .. total and repaints at once from 1 % on,
// SetTotal repaints, a total of 0 paints against 1, and a nil variable
// starts at 0.
#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

constexpr COLORREF kPane = RGB(255, 255, 0), kText = RGB(0, 0, 0), kBar = RGB(0, 0, 255), kBarText = RGB(255, 255, 255);

class Meters : public xbtest::FormTest {
protected:
  std::shared_ptr<Value> var = std::make_shared<Value>();

  // TMeter():New(nRow, nCol, bSetGet, nTotal, oWnd, nWidth, nHeight,
  //              lUpdate, lPixel, oFont, cText, lNoPercentage, nClrPane,
  //              nClrText, nClrBar, nClrBText), in pixels, bound to `var`.
  Value meter(const Value& total, const char* text = "", bool noPercentage = true) {
    auto v = var;
    Value setGet = block([v](Args& a) {
      if (a.count() > 0) *v = a[1];
      return *v;
    });
    return newObject("TMETER", {10, 10, setGet, total, form, 201, 20, false, true, Value(), text, noPercentage,
                                static_cast<int64_t>(kPane), static_cast<int64_t>(kText),
                                static_cast<int64_t>(kBar), static_cast<int64_t>(kBarText)});
  }

  // The filled width: blue pixels along the middle row.
  static int filled(const xbtest::Capture& cap) {
    return cap.count(kBar, RECT{0, cap.height() / 2, cap.width(), cap.height() / 2 + 1});
  }
};

}  // namespace

TEST_F(Meters, FilledPartFollowsTheValue) {
  Value m = meter(10);
  HWND h = windowOf(m);
  ASSERT_NE(h, nullptr);
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 202);  // nRight = nLeft + width, both edges inclusive
  EXPECT_EQ(client.bottom, 21);
  struct Case {
    double value;
    int percent;
  };
  for (const Case& c : {Case{0, 0}, Case{5, 50}, Case{10, 100}}) {
    send(m, "Set", c.value);
    const xbtest::Capture cap = xbtest::captureClient(h);
    // The bar runs from x = 1 to percent * (width - 1) / 100.
    const int expected = c.percent == 0 ? 0 : c.percent * (client.right - 1) / 100 - 1;
    EXPECT_EQ(filled(cap), expected) << c.value;
    if (c.percent < 100) EXPECT_GT(cap.count(kPane), 0) << c.value;
    else EXPECT_EQ(cap.count(kPane), 0);
  }
}

TEST_F(Meters, TextShowsInTheColoursOfBothParts) {
  Value m = meter(10, "Loading", false);
  HWND h = windowOf(m);
  send(m, "Set", 5);
  const xbtest::Capture cap = xbtest::captureClient(h);
  const int edge = 50 * (cap.width() - 1) / 100;
  const RECT barPart{2, 2, edge, cap.height() - 2}, panePart{edge + 1, 2, cap.width() - 2, cap.height() - 2};
  EXPECT_GT(cap.count(kBarText, barPart), 0);  // "Loading  50%" starts over the bar ...
  EXPECT_GT(cap.count(kText, panePart), 0);    // ... and ends over the pane
  EXPECT_EQ(cap.count(kText, barPart), 0);
  EXPECT_EQ(cap.count(kBarText, panePart), 0);
  cap.saveArtifact("meter_text");

  // Without a text and a percentage only the two colours show inside.
  Value plain = meter(10);
  send(plain, "Set", 5);
  const xbtest::Capture bare = xbtest::captureClient(windowOf(plain));
  EXPECT_EQ(bare.count(kBar, barPart) + bare.count(kPane, panePart),
            (barPart.right - barPart.left + panePart.right - panePart.left) * (barPart.bottom - barPart.top));
}

TEST_F(Meters, SetCutsToTheRangeAndRepaintsFromOnePercent) {
  Value m = meter(10);
  HWND h = windowOf(m);
  struct Case {
    double value, stored;
    int64_t refresh;  // nRefresh after the call
  };
  const Case cases[] = {{15, 10, 100}, {-1, 0, 100}, {0.05, 0.05, 100}, {5, 5, 150}, {0.1, 0.1, 151}};
  for (const Case& c : cases) {
    ValidateRect(h, nullptr);
    send(m, "Set", c.value);
    EXPECT_DOUBLE_EQ(var->asDouble(), c.stored) << c.value;
    EXPECT_EQ(send(m, "nRefresh").asInt(), c.refresh) << c.value;
    // A repaint happens at once: nothing is left to paint afterwards.
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << c.value;
  }
  // Set without a value stores the current one again.
  *var = Value(20);
  send(m, "Set");
  EXPECT_EQ(var->asInt(), 10);
}

TEST_F(Meters, SetTotalRepaintsAgainstTheNewTotal) {
  Value m = meter(10);
  HWND h = windowOf(m);
  send(m, "Set", 5);
  const int half = filled(xbtest::captureClient(h));
  send(m, "SetTotal", 20);
  EXPECT_EQ(send(m, "nTotal").asInt(), 20);
  EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));
  const int quarter = filled(xbtest::captureClient(h));
  EXPECT_NEAR(quarter, half / 2, 1);
}

TEST_F(Meters, ZeroTotalPaintsAgainstOneAndNeverRepaintsOnSet) {
  Value m = meter(0);
  HWND h = windowOf(m);
  *var = Value(0.5);
  InvalidateRect(h, nullptr, FALSE);
  const xbtest::Capture cap = xbtest::captureClient(h);
  EXPECT_EQ(filled(cap), 50 * (cap.width() - 1) / 100 - 1);
  send(m, "Set", 3);
  EXPECT_EQ(var->asInt(), 0);
  EXPECT_EQ(send(m, "nRefresh").asInt(), 0);
}

TEST_F(Meters, NilVariableStartsAtZeroAndDefaultsApply) {
  Value m = meter(10);
  EXPECT_TRUE(var->isNumber());
  EXPECT_EQ(var->asInt(), 0);
  EXPECT_EQ(filled(xbtest::captureClient(windowOf(m))), 0);

  // Defaults: total 10, a block answering 1, 300 x 20, blue bar, white
  // bar text, the window's colours, the percentage shown.
  Value d = newObject("TMETER", {1, 2, Value(), Value(), form});
  EXPECT_EQ(send(d, "nTotal").asInt(), 10);
  EXPECT_EQ(send(d, "VarGet").asInt(), 1);
  EXPECT_EQ(send(d, "nTop").asInt(), 14);
  EXPECT_EQ(send(d, "nLeft").asInt(), 16);
  EXPECT_EQ(send(d, "nRight").asInt(), 316);
  EXPECT_EQ(send(d, "nBottom").asInt(), 34);
  EXPECT_EQ(send(d, "nClrBar").asInt(), static_cast<int64_t>(RGB(0, 0, 255)));
  EXPECT_EQ(send(d, "nClrBText").asInt(), static_cast<int64_t>(RGB(255, 255, 255)));
  EXPECT_EQ(send(d, "nClrPane").asInt(), send(form, "nClrPane").asInt());
  EXPECT_TRUE(send(d, "lPercentage").asLogical());
  EXPECT_FALSE(send(d, "lUpdate").asLogical());
  EXPECT_EQ(send(d, "cText").asString(), "");
  const LONG_PTR style = GetWindowLongPtrA(windowOf(d), GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(GetClassLongPtrA(windowOf(d), GCL_STYLE) & (CS_VREDRAW | CS_HREDRAW), CS_VREDRAW | CS_HREDRAW);
}

// A meter of a dialog resource, bound by ReDefine: its nil variable is 0
// once the dialog starts, and it fills as Set moves it.
TEST_F(Meters, MeterOfADialog) {
  auto v = var;
  Value setGet = block([v](Args& a) {
    if (a.count() > 0) *v = a[1];
    return *v;
  });
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "METERDLG", call("GETINSTANCE")});
  Value m = call("TMETER");
  send(m, "ReDefine", 101, setGet, 4, dlg, Value(), Value(), "", true, static_cast<int64_t>(kPane),
       static_cast<int64_t>(kText));
  EXPECT_TRUE(var->isNil());
  EXPECT_EQ(send(m, "nClrBar").asInt(), static_cast<int64_t>(kBar));
  xbtest::playSteps({[] {},
                     [&] {
                       HWND h = windowOf(m);
                       ASSERT_NE(h, nullptr);
                       EXPECT_TRUE(var->isNumber());
                       EXPECT_EQ(var->asInt(), 0);
                       EXPECT_EQ(filled(xbtest::captureClient(h)), 0);
                       send(m, "Set", 4);
                       const xbtest::Capture full = xbtest::captureClient(h);
                       EXPECT_EQ(filled(full), full.width() - 2);
                       EXPECT_EQ(full.count(kPane), 0);
                       send(dlg, "End", 3);
                     }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_EQ(send(dlg, "nResult").asInt(), 3);
}
