// Subclassing and dispatch: a window's messages reach its object through
// the registry slot in GWLP_USERDATA, and the object's answer decides how
// each message ends.
#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "native/winproc.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "tests/native/probe.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::ClassProc;
using xbtest::kProbeMessage;
using xbtest::TProbe;

namespace {

// Turns a handle or pointer into the integer form the runtime's functions take.
int64_t num(const void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

// Wider than 32 bits in the 64-bit build.
constexpr int64_t kWide = sizeof(LRESULT) == 8 ? int64_t{0x123456789AB} : int64_t{0x12345678};

// Each test gets a fresh window with a probe object linked to it. The slot is the registry index
// that link answers. The class procedure's record is cleared so only the test's own messages are
// in it.
class Subclassed : public ::testing::Test {
protected:
  void SetUp() override {
    hwnd = ClassProc::create();
    ASSERT_NE(hwnd, nullptr);
    probe = make<TProbe>();
    slot = probe->link(hwnd);
    ClassProc::seen().clear();
  }
  void TearDown() override {
    probe->unlink();
    DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
  Ref<TProbe> probe;
  unsigned slot = 0;
};

// Linking stores the slot in GWLP_USERDATA and keeps the class procedure it replaced in nOldProc.
// RESTPROC puts that procedure back and answers the library's one. XCHANGEPROC installs the
// library's procedure again and answers the class procedure.
TEST_F(Subclassed, XchangeProcStoresTheSlotAndAnswersTheReplacedProcedure) {
  EXPECT_EQ(call("GETWINDOWLONG", num(hwnd), GWLP_USERDATA).asInt(), slot);
  EXPECT_EQ(probe->nOldProc.asInt(), num(reinterpret_cast<void*>(&ClassProc::proc)));
  // RESTPROC puts a procedure back and answers the library's.
  const int64_t library = call("RESTPROC", num(hwnd), probe->nOldProc).asInt();
  EXPECT_NE(library, probe->nOldProc.asInt());
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), probe->nOldProc.asInt());
  EXPECT_EQ(call("XCHANGEPROC", num(hwnd), slot).asInt(), probe->nOldProc.asInt());
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), library);
  EXPECT_TRUE(call("XFREEPROC", library).isNil());
}

TEST_F(Subclassed, TheAnswerDecidesTheResult) {
  struct Case {
    Value answer;
    LRESULT result;
    bool reachesClassProc;
  };
  // A number answers the message, truncated toward zero (3.9 gives 3, -2.7 gives -2), and stops it
  // there. A logical or a text answers 0, also stopped. Only nil passes the message on to the
  // class procedure, which answers 777.
  const Case cases[] = {
      {Value(42), 42, false},
      {Value(3.9), 3, false},
      {Value(-2.7), -2, false},
      {Value(kWide), static_cast<LRESULT>(kWide), false},  // LRESULTs at full width
      {Value(true), 0, false},
      {Value("text"), 0, false},
      {Value(), 777, true},  // nil: the previous procedure answers
  };
  for (const Case& c : cases) {
    // The lambda captures the case by reference, so each iteration's handler answers that case's
    // value.
    probe->answer = [&](TProbe&, const TProbe::Event& e) { return e.msg == kProbeMessage ? c.answer : Value(); };
    ClassProc::seen().clear();
    // Failure messages name the type of the answer under test.
    EXPECT_EQ(SendMessageA(hwnd, kProbeMessage, 1, 2), c.result) << c.answer.valType();
    EXPECT_EQ(!ClassProc::seen().empty(), c.reachesClassProc) << c.answer.valType();
  }
  ASSERT_FALSE(probe->events.empty());
  EXPECT_EQ(probe->events.back().wParam, 1);
  EXPECT_EQ(probe->events.back().lParam, 2);
}

// Both parameters must arrive whole, and the negative lParam must keep its sign.
TEST_F(Subclassed, ParametersTravelAtFullWidth) {
  SendMessageA(hwnd, kProbeMessage, static_cast<WPARAM>(kWide), static_cast<LPARAM>(-kWide));
  ASSERT_FALSE(probe->events.empty());
  EXPECT_EQ(probe->events.back().wParam, kWide);
  EXPECT_EQ(probe->events.back().lParam, -kWide);
}

// Slots 0 and 60000 hold no object, so the message goes to DefWindowProc (answer 0) and neither
// the class procedure nor the probe sees it.
TEST_F(Subclassed, ASlotWithoutObjectGoesToDefWindowProc) {
  for (LONG_PTR bad : {LONG_PTR{0}, LONG_PTR{60000}}) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, bad);
    ClassProc::seen().clear();
    EXPECT_EQ(SendMessageA(hwnd, kProbeMessage, 0, 0), 0);
    EXPECT_TRUE(ClassProc::seen().empty());
  }
  EXPECT_TRUE(probe->events.empty());
  // Puts the real slot back before TearDown unlinks the probe.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, slot);
}

// Errors raised in a handler go no further than the window procedure. They are recorded for
// lastEscapedError, and the message still goes on to the class procedure. The error block is
// cleared for the test and restored at its end.
TEST_F(Subclassed, AnErrorInTheHandlerStopsAtTheWindowProcedure) {
  Value oldBlock = setErrorBlock(Value());
  probe->answer = [](TProbe&, const TProbe::Event& e) -> Value {
    if (e.msg == kProbeMessage) call("NO_SUCH_FUNCTION_ANYWHERE");
    if (e.msg == kProbeMessage + 1) doBreak(Value(1));
    return Value();
  };
  EXPECT_EQ(SendMessageA(hwnd, kProbeMessage, 0, 0), 777);  // the message still ends in the class procedure
  EXPECT_NE(lastEscapedError().find("NO_SUCH_FUNCTION_ANYWHERE"), std::string::npos) << lastEscapedError();
  SendMessageA(hwnd, kProbeMessage + 1, 0, 0);
  EXPECT_EQ(lastEscapedError(), "BREAK outside of a sequence");
  setErrorBlock(oldBlock);
}

// The handler unlinks its own window while WM_DESTROY is being dispatched. The class procedure
// still gets WM_DESTROY and WM_NCDESTROY once each, and the probe, now unlinked, never sees
// WM_NCDESTROY.
TEST_F(Subclassed, AWindowUnlinkedByItsHandlerStillPassesTheMessageOn) {
  probe->answer = [](TProbe& self, const TProbe::Event& e) {
    if (e.msg == WM_DESTROY) self.unlink();
    return Value();
  };
  DestroyWindow(hwnd);
  EXPECT_EQ(probe->count(WM_DESTROY), 1);
  EXPECT_EQ(std::count(ClassProc::seen().begin(), ClassProc::seen().end(), WM_DESTROY), 1);
  EXPECT_EQ(std::count(ClassProc::seen().begin(), ClassProc::seen().end(), WM_NCDESTROY), 1);
  EXPECT_EQ(probe->count(WM_NCDESTROY), 0);
}

// _QXH answers {the object's answer, the old procedure}. The same array is reused on every call.
// Slots 0 and 65535 answer nil.
TEST_F(Subclassed, QxhAnswersTheSharedPairOrNil) {
  probe->answer = [](TProbe&, const TProbe::Event&) { return Value(5); };
  Value pair = call("_QXH", 0, kProbeMessage, 1, 2, slot);
  ASSERT_TRUE(pair.isArray());
  EXPECT_EQ(pair.asArray()->items[0].asInt(), 5);
  EXPECT_EQ(pair.asArray()->items[1].asInt(), probe->nOldProc.asInt());
  EXPECT_TRUE(call("_QXH", 0, kProbeMessage, 1, 2, slot).sameAs(pair));  // one array, overwritten each time
  EXPECT_TRUE(call("_QXH", 0, kProbeMessage, 1, 2, 0).isNil());
  EXPECT_TRUE(call("_QXH", 0, kProbeMessage, 1, 2, 65535).isNil());
  // The slot is read as 16 bits.
  EXPECT_FALSE(call("_QXH", 0, kProbeMessage, 1, 2, 0x10000 + slot).isNil());
}

TEST_F(Subclassed, TheExportedProcedureDispatchesToSlotOneWithSixteenBitParameters) {
  // Both exports are found by name in the program's own module. Slot one is registry item 0, so
  // the probe takes its place for the two calls. The message and wParam lose their high bits:
  // 0x10000 plus the message arrives as the message, and 0x12345 arrives as 0x2345. lParam 8
  // arrives unchanged.
  auto* exported = reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "__WndProc")));
  auto* debug = reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "__DbgWndProc")));
  ASSERT_NE(exported, nullptr);
  ASSERT_NE(debug, nullptr);
  auto& items = native::windowRegistry().asArray()->items;
  Value first = items[0];
  items[0] = Value(probe.get());
  probe->answer = [](TProbe&, const TProbe::Event&) { return Value(9); };
  EXPECT_EQ(CallWindowProcA(exported, hwnd, 0x10000 + kProbeMessage, 0x12345, 7), 9);
  EXPECT_EQ(CallWindowProcA(debug, hwnd, 0x20000 + kProbeMessage, 0x54321, 8), 9);
  // Restores item 0 before the checks, so a failing ASSERT cannot leave the probe in the registry.
  items[0] = first;
  ASSERT_EQ(probe->events.size(), 2u);
  EXPECT_EQ(probe->events[0].msg, kProbeMessage);
  EXPECT_EQ(probe->events[0].wParam, 0x2345);
  EXPECT_EQ(probe->events[1].msg, kProbeMessage);
  EXPECT_EQ(probe->events[1].wParam, 0x4321);
  EXPECT_EQ(probe->events[1].lParam, 8);
}

}  // namespace
