// The compatibility helpers: parameters and locals of the calls on the
// call stack, messages sent by name to objects and arrays of objects, the
// generic message error, class kinship and copies, memory figures, the old
// DLL loaders and the fixed-value entries.
#include <windows.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/test_controls.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// An object that counts the messages it receives.
class TCompatProbe : public HBObject {
  XB_OBJECT(TCompatProbe)
public:
  // nRefreshed counts the Refresh calls. cTag is plain data that the tests read with the message
  // "cTag" and write with "_cTag".
  Value nRefreshed{0}, cTag{""};
  // Refresh returns the object itself, so the OSEND checks can compare the result with
  // sameAs(probe).
  Value Refresh() {
    nRefreshed = nRefreshed.asInt() + 1;
    return Value(this);
  }
  // Sum(x1, ...): the sum of its arguments; the first, when passed by
  // reference, is doubled.
  Value Sum(Args& a) {
    int64_t sum = 0;
    // Arguments are numbered from 1. Sum(1, 2, 3) adds 1 + 2 + 3 = 6.
    for (size_t i = 1; i <= a.count(); ++i) sum += a.ni(i);
    // The write-back happens after the sum is taken. With 5 passed by reference and 10 by value,
    // the call returns 15 and the caller's variable becomes 10.
    if (a.byRef(1)) a.out(1, Value(a.ni(1) * 2));
    return Value(sum);
  }
};

}  // namespace

// These registrations are what the sent names "nRefreshed", "cTag", "Refresh" and "Sum" resolve to
// when OSEND and ASEND look them up.
XB_CLASS(TCompatProbe, HBObject) {
  c.data("nRefreshed", &TCompatProbe::nRefreshed)
      .data("cTag", &TCompatProbe::cTag)
      .method<&TCompatProbe::Refresh>("Refresh")
      .method<&TCompatProbe::Sum>("Sum");
}

// Functions whose calls the stack functions look at.
XB_FUNC(COMPATTEST_OWNPARAMS) {
  // Level 0 is this call itself, made with ("x", 7). So PARAMCOUNT gives 2, index 3 lies beyond
  // the parameters, and the test expects index 0 to give nil too.
  return Value::array({call("PARAMCOUNT", 0), call("GETPARAM", 0, 1), call("GETPARAM", 0, 2),
                       call("GETPARAM", 0, 3), call("GETPARAM", 0, 0)});
}
// Level 1 is the caller, COMPATTEST_OUTER, called with three arguments. The "ignored" argument
// belongs to this call at level 0, so it is never read.
XB_FUNC(COMPATTEST_INNER) { return Value::array({call("PARAMCOUNT", 1), call("GETPARAM", 1, 2)}); }
XB_FUNC(COMPATTEST_OUTER) { return call("COMPATTEST_INNER", "ignored"); }
XB_FUNC(COMPATTEST_LOCALS) {
  // A procedure that publishes two locals after its parameters.
  Value first("local one"), second(42);
  const Value* locals[] = {&first, &second};
  // The test expects level 0 to mean this frame for the calls below. Its locals are counted on
  // their own and follow the parameters.
  CallFrame frame("COMPATTEST_LOCALS_BODY", 0, &args);
  frame.setLocals(locals);
  // With two locals, GETLOCAL 3 gives nil. The test expects NSTATICS to give 0.
  return Value::array({call("LOCALCOUNT", 0), call("GETLOCAL", 0, 1), call("GETLOCAL", 0, 2),
                       call("GETLOCAL", 0, 3), call("NSTATICS")});
}

namespace {

// For a non-array this returns a static empty vector, so the size assertions fail instead of
// dereferencing a null array. The reference stays valid after the call.
const std::vector<Value>& itemsOf(const Value& a) {
  static const std::vector<Value> none;
  return a.asArray() ? a.asArray()->items : none;
}

TEST(CompatStack, ParametersOfTheCallerAndOfCallsAboveIt) {
  const Value own = call("COMPATTEST_OWNPARAMS", "x", 7);
  const auto& p = itemsOf(own);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].asInt(), 2);
  EXPECT_EQ(p[1].asString(), "x");
  EXPECT_EQ(p[2].asInt(), 7);
  EXPECT_TRUE(p[3].isNil());  // beyond the parameters
  EXPECT_TRUE(p[4].isNil());

  const Value outer = call("COMPATTEST_OUTER", "a", "b", "c");
  const auto& o = itemsOf(outer);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].asInt(), 3);  // one level up: the outer call's three
  EXPECT_EQ(o[1].asString(), "b");
  // A level deeper than the call stack counts as zero parameters rather than raising an error.
  EXPECT_EQ(call("PARAMCOUNT", 100000).asInt(), 0);  // beyond the stack
}

TEST(CompatStack, LocalsFollowTheParameters) {
  const Value got = call("COMPATTEST_LOCALS", "p1", "p2", "p3");
  const auto& l = itemsOf(got);
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0].asInt(), 2);
  EXPECT_EQ(l[1].asString(), "local one");
  EXPECT_EQ(l[2].asInt(), 42);
  EXPECT_TRUE(l[3].isNil());
  EXPECT_EQ(l[4].asInt(), 0);
}

TEST(CompatMessages, OsendStripsTheParenthesesAndPassesTheArguments) {
  Value probe = call("TCOMPATPROBE");
  auto* p = static_cast<TCompatProbe*>(probe.asObject());
  // Trailing "()" is stripped, and the next line shows that a lowercase name finds the same
  // method.
  EXPECT_TRUE(call("OSEND", probe, "Refresh()").sameAs(probe));
  EXPECT_TRUE(call("OSEND", probe, "refresh").sameAs(probe));
  EXPECT_EQ(p->nRefreshed.asInt(), 2);
  EXPECT_EQ(call("OSEND", probe, "Sum", 1, 2, 3).asInt(), 6);
  Value doubled = 5;
  EXPECT_EQ(call("OSEND", probe, "Sum", byRef(doubled), 10).asInt(), 15);
  EXPECT_EQ(doubled.asInt(), 10);  // by reference stays so
  // The leading underscore makes the message an assignment to the cTag field.
  call("OSEND", probe, "_cTag", "set");
  EXPECT_EQ(call("OSEND", probe, "cTag").asString(), "set");
  // Up to ten arguments after the name are passed on. With eleven, the message is not sent: the
  // result is nil and the counter stays at 2.
  EXPECT_EQ(call("OSEND", probe, "Sum", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1).asInt(), 10);  // ten: sent
  EXPECT_TRUE(call("OSEND", probe, "Refresh", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1).isNil());  // eleven: not
  EXPECT_EQ(p->nRefreshed.asInt(), 2);

  // ASEND: every element, the same arguments.
  Value other = call("TCOMPATPROBE");
  // ASEND returns nil. Each element is refreshed once, so probe goes from 2 to 3 and other goes
  // from 0 to 1.
  EXPECT_TRUE(call("ASEND", Value::array({probe, other}), "Refresh()").isNil());
  EXPECT_EQ(p->nRefreshed.asInt(), 3);
  EXPECT_EQ(static_cast<TCompatProbe*>(other.asObject())->nRefreshed.asInt(), 1);
  call("ASEND", Value::array({probe, other}), "_cTag", "both");
  EXPECT_EQ(static_cast<TCompatProbe*>(other.asObject())->cTag.asString(), "both");
  // A nil array sends nothing and returns nil.
  EXPECT_TRUE(call("ASEND", Value(), "Refresh").isNil());
}

TEST(CompatMessages, AsendEndsEveryControl) {
  // The main window is cleared for this test and restored at the end, after the form is gone.
  HWND savedMain = std::exchange(native::loopState().mainWindow, nullptr);
  Value form = send(call("TWINDOW"), "New", 50, 50, 249, 349, "Form", Value(), Value(), Value(), Value(), Value(),
                    false, false, 0, Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
  const Value a = xbtest::testCtl({10, 10, 80, 20, form, "EDIT"});
  const Value b = xbtest::testCtl({40, 10, 80, 20, form, "STATIC"});
  HWND ha = xbtest::windowOf(a), hb = xbtest::windowOf(b);
  ASSERT_TRUE(IsWindow(ha) && IsWindow(hb));
  call("ASEND", Value::array({a, b}), "End");
  // A zero-length pump handles the messages already queued, so any destruction they carry runs
  // before IsWindow is checked.
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_FALSE(IsWindow(ha));
  EXPECT_FALSE(IsWindow(hb));
  DestroyWindow(xbtest::windowOf(form));
  xbtest::pumpFor(std::chrono::milliseconds(0));
  native::loopState().mainWindow = savedMain;
}

TEST(CompatMessages, GenericErrorAndTheErrorBlock) {
  // Code 1004 is the message-not-found error. The class name and the message name are joined with
  // a colon into Operation.
  const Value e = call("_GENERROR", 1004, "TWINDOW", "FOO");
  auto* error = dynamic_cast<ErrorObject*>(e.asObject());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->SubSystem.asString(), "BASE");
  EXPECT_EQ(error->SubCode.asInt(), 1004);
  EXPECT_EQ(error->Severity.asInt(), 2);
  EXPECT_EQ(error->Description.asString(), "Message not found");
  EXPECT_EQ(error->Operation.asString(), "TWINDOW:FOO");

  std::vector<Value> seen;
  // setErrorBlock returns the block it replaces. Restoring that block afterwards keeps the handler
  // used by later tests.
  const Value previous = setErrorBlock(block([&](Args& a) {
    seen.push_back(a[1]);
    return Value("handled");
  }));
  // The error object reaches the block as its first argument, the block's result is returned, and
  // Tries counts one attempt.
  EXPECT_EQ(call("_CLSSETERROR", e).asString(), "handled");
  setErrorBlock(previous);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].sameAs(e));
  EXPECT_EQ(error->Tries.asInt(), 1);
}

TEST(CompatObjects, ChildLevelAndClones) {
  const Value dialog = call("TDIALOG"), window = call("TWINDOW"), probe = call("TCOMPATPROBE");
  // TDIALOG counts as one level below TWINDOW. The reverse gives 0, two windows give 1, and
  // unrelated classes give 0.
  EXPECT_EQ(call("CHILDLEVEL", dialog, window).asInt(), 1);
  EXPECT_EQ(call("CHILDLEVEL", window, dialog).asInt(), 0);
  EXPECT_EQ(call("CHILDLEVEL", window, call("TWINDOW")).asInt(), 1);
  EXPECT_EQ(call("CHILDLEVEL", probe, window).asInt(), 0);
  EXPECT_EQ(call("CHILDLEVEL", probe, "TCOMPATPROBE").asInt(), 0);  // a class object, not a name

  send(probe, "_cTag", "original");
  // The clone is a distinct object of the same class whose fields start equal. Changing one later
  // does not change the other.
  const Value copy = call("OCLONE", probe);
  ASSERT_TRUE(copy.isObject());
  EXPECT_FALSE(copy.sameAs(probe));
  EXPECT_EQ(copy.asObject()->className(), "TCOMPATPROBE");
  EXPECT_EQ(send(copy, "cTag").asString(), "original");
  send(copy, "_cTag", "changed");
  EXPECT_EQ(send(probe, "cTag").asString(), "original");
  EXPECT_TRUE(call("OCLONE", 5).isNil());
}

TEST(CompatMemory, FiguresFollowTheProgramsUse) {
  const int64_t before = call("MEMUSED").asInt();
  EXPECT_GT(before, 0);
  // 32 << 20 is 33,554,432 bytes. Only half of it is required, which leaves slack for other
  // allocations and for how the figure is measured.
  constexpr size_t kBlock = 32 << 20;
  {
    auto block = std::make_unique<char[]>(kBlock);
    block[0] = block[kBlock - 1] = 1;
    EXPECT_GE(call("MEMUSED").asInt(), before + static_cast<int64_t>(kBlock) / 2);
  }
  // MEMUSED drops again once the block is freed, while MEMMAX keeps the peak reached inside the
  // scope.
  EXPECT_LT(call("MEMUSED").asInt(), before + static_cast<int64_t>(kBlock) / 2);  // given back
  EXPECT_GE(call("MEMMAX").asInt(), before + static_cast<int64_t>(kBlock) / 2);   // the highest stays
}

TEST(CompatLinks, OldDllLoadersAndFixedValues) {
  const Value kernel = call("LOADLIB32", "kernel32.dll");
  // kernel32 is already loaded, so the handle LOADLIB32 returns equals the one the process already
  // holds.
  EXPECT_EQ(kernel.asInt(), static_cast<int64_t>(reinterpret_cast<intptr_t>(GetModuleHandleA("kernel32.dll"))));
  EXPECT_TRUE(call("FREELIB32", kernel).asLogical());
  // A library that cannot be loaded yields 0.
  EXPECT_EQ(call("LOADLIB32", "no such library.dll").asInt(), 0);

  // These entries return fixed values whatever they are given: 0 for the numeric ones here, nil
  // for the next group, and an empty character string for VBXCLASSNAME.
  for (const char* name : {"NTXPOS", "NINITDSSIZE", "NSYMPSIZE", "NSTACKSIZE", "NHEAPSIZE"})
    EXPECT_EQ(call(name, 1, "x").asInt(), 0) << name;
  for (const char* name : {"ULOADOBJECT", "VBXEVENT", "LOADVBX", "TVBCONTROL", "WINDOWSFIX", "SETMULTIPLE"})
    EXPECT_TRUE(call(name, 1, "x").isNil()) << name;
  EXPECT_EQ(call("VBXCLASSNAME", 1).valType(), 'C');
  EXPECT_EQ(call("VBXCLASSNAME", 1).asString(), "");
}

}  // namespace
