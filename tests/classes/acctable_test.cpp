// TAccTable and SETACCTABLE: the items, the entries built for the system,
// the loop's single slot, and an accelerator key reaching the main window's
// Command through WINRUN.
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/window.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
HACCEL accelOf(const Value& v) { return reinterpret_cast<HACCEL>(static_cast<intptr_t>(v.asInt())); }
int64_t num(HACCEL h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

// A destroyed table has no entries to copy.
bool alive(HACCEL h) { return h && CopyAcceleratorTableA(h, nullptr, 0) > 0; }

std::vector<ACCEL> entriesOf(HACCEL h) {
  std::vector<ACCEL> e(static_cast<size_t>(CopyAcceleratorTableA(h, nullptr, 0)));
  CopyAcceleratorTableA(h, e.data(), static_cast<int>(e.size()));
  return e;
}

// A main window whose Command records the wParam it is given.
class TCommandWindow : public TWindow {
  XB_OBJECT(TCommandWindow)
public:
  std::vector<int64_t> commands;
  Value Command(const Value& wParam, const Value&) override {
    commands.push_back(wParam.asInt());
    return Value(0);
  }
};

XB_CLASS(TCommandWindow, TWindow) { c.overrides<&TCommandWindow::Command>("Command"); }

Value newTable(std::initializer_list<std::vector<int64_t>> items) {
  Value t = send(call("TACCTABLE"), "New");
  for (const auto& i : items) send(t, "Add", i[0], i[1], i[2]);
  return t;
}

class AccTable : public ::testing::Test {
protected:
  void SetUp() override {
    saved = native::exchangeAccelTable(nullptr);
    savedMain = std::exchange(native::loopState().mainWindow, nullptr);
  }
  void TearDown() override {
    native::exchangeAccelTable(saved);
    native::loopState().mainWindow = savedMain;
  }
  HACCEL saved = nullptr;
  HWND savedMain = nullptr;
};

}  // namespace

TEST_F(AccTable, AddReplacesTheItemOfTheSameKeyAndFlagsAndDelRemovesIt) {
  Value t = newTable({{VK_F5, 0, 100}, {VK_F5, 0, 200}, {VK_F5, FCONTROL, 300}});
  auto items = [&] {
    std::vector<std::vector<int64_t>> out;
    for (const Value& i : send(t, "aItems").asArray()->items) {
      const auto& v = i.asArray()->items;
      out.push_back({v[0].asInt(), v[1].asInt(), v[2].asInt()});
    }
    return out;
  };
  using Items = std::vector<std::vector<int64_t>>;
  EXPECT_EQ(items(), (Items{{VK_F5, 0, 200}, {VK_F5, FCONTROL, 300}}));
  send(t, "Del", VK_F6, 0);
  EXPECT_EQ(items().size(), 2u);
  send(t, "Del", VK_F5, 0);
  EXPECT_EQ(items(), (Items{{VK_F5, FCONTROL, 300}}));
}

TEST_F(AccTable, SetAccTableBuildsVirtualKeyEntriesForTheLoopsSlot) {
  Value items = Value::array({Value::array({VK_F5, 0, 100}), Value::array({int64_t{'A'}, FCONTROL, 101})});
  HACCEL h = accelOf(call("SETACCTABLE", items));
  ASSERT_TRUE(h);
  EXPECT_EQ(native::loopState().accelTable, h);
  const std::vector<ACCEL> e = entriesOf(h);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].fVirt, FVIRTKEY);  // flags 0 still make a virtual-key entry
  EXPECT_EQ(e[0].key, VK_F5);
  EXPECT_EQ(e[0].cmd, 100);
  EXPECT_EQ(e[1].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(e[1].key, 'A');
  EXPECT_EQ(e[1].cmd, 101);

  EXPECT_TRUE(call("SETACCTABLE", "items").isNil());  // another argument does nothing
  EXPECT_EQ(native::loopState().accelTable, h);
  EXPECT_TRUE(call("SETACCTABLE").isNil());
  EXPECT_EQ(native::loopState().accelTable, nullptr);
  EXPECT_FALSE(alive(h));
}

TEST_F(AccTable, EachTableDestroysOnlyItsOwnHandle) {
  Value a = newTable({{VK_F2, 0, 1}}), b = newTable({{VK_F3, 0, 2}});
  send(a, "Activate");
  const HACCEL first = accelOf(send(a, "nHandle"));
  send(a, "Activate");  // again: its earlier table is destroyed
  const HACCEL ha = accelOf(send(a, "nHandle"));
  EXPECT_FALSE(alive(first));
  send(b, "Activate");
  const HACCEL hb = accelOf(send(b, "nHandle"));
  EXPECT_EQ(native::loopState().accelTable, hb);

  send(a, "End");  // the slot holds b's table: it stays
  EXPECT_FALSE(alive(ha));
  EXPECT_TRUE(send(a, "nHandle").isNil());
  EXPECT_EQ(native::loopState().accelTable, hb);
  EXPECT_TRUE(alive(hb));

  send(b, "DeActivate");
  EXPECT_EQ(native::loopState().accelTable, nullptr);
  EXPECT_FALSE(alive(hb));
  send(b, "Activate");  // a deactivated table comes back with a new handle
  EXPECT_TRUE(alive(accelOf(send(b, "nHandle"))));
  EXPECT_EQ(num(native::loopState().accelTable), send(b, "nHandle").asInt());
  send(b, "End");
  EXPECT_EQ(native::loopState().accelTable, nullptr);
}

TEST_F(AccTable, AnAcceleratorReachesTheMainWindowsCommand) {
  auto w = make<TCommandWindow>();
  std::vector<Value> a = {10, 10, 110, 210, "main", 0, Value(), Value(), Value(), Value(), false, false, Value(),
                          Value(), Value(), "NONE", false, false, false, false, true};
  Args args(a.data(), a.size());
  Value self(w.get());
  sendArgs(self, "New", args);
  HWND h = hwndOf(w->hWnd);
  ASSERT_TRUE(h);
  Value table = newTable({{VK_F5, 0, 300}});
  send(table, "Activate");

  xbtest::playSteps({[&] { xbtest::post::key(h, VK_F5); }, [&] {}, [&] { PostQuitMessage(0); }},
                    [&] { call("WINRUN", w->hWnd); });
  ASSERT_EQ(w->commands.size(), 1u);
  EXPECT_EQ(w->commands[0], MAKEWPARAM(300, 1));  // high word 1: from an accelerator
  send(table, "End");
  DestroyWindow(h);
}
