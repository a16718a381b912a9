/*
 * Checks that call frames nest and come off with their scopes, also when an exception leaves one,
 * and that PROCNAME, PROCLINE, PROCFILE and the debug functions read the stack as their caller
 * sees it. Each CallFrame made adds one to callDepth() until its scope ends; level 0 is the frame
 * that calls the stack function and higher levels reach further out.
 */
#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

namespace {
// A method that reports what the stack functions see from inside it.
class TProbe : public HBObject {
  XB_OBJECT(TProbe)
public:
  Value Where(Args&) {
    return Value::array({call("PROCNAME"), call("PROCNAME", 1), call("PROCLINE", 1), call("PARAMS_OF_CALLER")});
  }
};

// Answers the parameters of its caller, as a compatibility helper does.
XB_FUNC(PARAMS_OF_CALLER) { return call("HB_DBG_VMPARLLIST", 1); }
}  // namespace

XB_CLASS(TProbe, HBObject) { c.method<&TProbe::Where>("Where"); }

TEST(CallStack, FramesNestAndUnwind) {
  size_t base = callDepth();
  {
    CallFrame outer("MAIN", 10);
    {
      CallFrame inner("TWINDOW", "ACTIVATE", nullptr);
      EXPECT_EQ(callDepth(), base + 2);
      EXPECT_EQ(procName(0), "TWINDOW:ACTIVATE");
      EXPECT_EQ(procName(1), "MAIN");
      EXPECT_EQ(procLine(1), 10);
    }
    EXPECT_EQ(procName(0), "MAIN");
    // A frame left by a throw still comes off: after the catch the depth is back to base + 1.
    try {
      CallFrame f("Thrower");
      throw 1;
    } catch (int) {
    }
    EXPECT_EQ(callDepth(), base + 1);
  }
  EXPECT_EQ(callDepth(), base);
  EXPECT_EQ(procName(base + 5), "");
  EXPECT_EQ(procLine(base + 5), 0);
}

TEST(CallStack, ProcNameSeesMethodsAndFunctionsByName) {
  CallFrame main("MAIN", 7);
  main.setFile("main.prg");
  Value probe = call("TPROBE");
  Value r = send(probe, "Where", "x", 2);
  ASSERT_TRUE(r.isArray());
  auto& items = r.asArray()->items;
  EXPECT_EQ(items[0].asString(), "TPROBE:WHERE");  // PROCNAME(0): the caller of PROCNAME
  EXPECT_EQ(items[1].asString(), "MAIN");
  EXPECT_EQ(items[2].asInt(), 7);
  ASSERT_TRUE(items[3].isArray());
  ASSERT_EQ(items[3].asArray()->items.size(), 2u);
  EXPECT_EQ(items[3].asArray()->items[0].asString(), "x");
  EXPECT_EQ(items[3].asArray()->items[1].asInt(), 2);
  EXPECT_EQ(call("PROCFILE").asString(), "main.prg");
}

TEST(CallStack, DebugFunctionsReadParamsThenLocals) {
  Value p1 = "a", p2 = 5;
  Value params[] = {p1, p2};
  Args args(params, 2);
  Value l1 = true;
  const Value* locals[] = {&l1};
  CallFrame f("REPORTER", 0, &args);
  f.setLocals(locals);
  // Level 0 of a debug function is the frame that calls it.
  EXPECT_EQ(call("HB_DBG_VMSTKLCOUNT", 0).asInt(), 3);
  // Parameters are numbered first, then locals: 1 and 2 are the two arguments, 3 is the one local,
  // and 4 lies past them and answers NIL.
  EXPECT_EQ(call("HB_DBG_VMVARLGET", 0, 1).asString(), "a");
  EXPECT_EQ(call("HB_DBG_VMVARLGET", 0, 2).asInt(), 5);
  EXPECT_TRUE(call("HB_DBG_VMVARLGET", 0, 3).asLogical());
  EXPECT_TRUE(call("HB_DBG_VMVARLGET", 0, 4).isNil());
  EXPECT_EQ(call("HB_DBG_VMPARLLIST", 0).asArray()->items.size(), 2u);
  // A level with no frame counts no variables.
  EXPECT_EQ(call("HB_DBG_VMSTKLCOUNT", 99).asInt(), 0);
}
