/*
 * Exercises how an error block's answer steers a raiser. tryOpen builds a retryable, defaultable
 * error and calls errorLaunch until its attempt count passes the allowed failures or the answer is
 * Default. The test's blocks answer from the error's Tries count. sequence turns a break out of
 * the error block into a call to its recover function, and guardBoundary reports anything escaping
 * it as false.
 */
#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"

using namespace xb;

namespace {
// A raiser that may be retried: fails until `failures` attempts have
// failed, then succeeds; a default answer gives "default".
Value tryOpen(int failures, int& attempts) {
  ErrorInfo info;
  info.genCode = EG_OPEN;
  info.subCode = 1001;
  info.osCode = 32;
  info.description = "Open error";
  info.canRetry = true;
  info.canDefault = true;
  Ref<ErrorObject> e = makeError(info);
  for (;;) {
    // Attempts are counted before launching. With failures 2, the third attempt opens, so
    // errorLaunch ran twice.
    if (++attempts > failures) return "opened";
    if (errorLaunch(e) == ErrorAnswer::Default) return "default";
  }
}
}  // namespace

TEST(Errors, RetryAndDefaultAsTheBlockAnswers) {
  int tries = 0;
  Value old = setErrorBlock(block([&](Args& a) {
    tries = static_cast<int>(send(a[1], "Tries").asInt());
    // For tryOpen(10): Tries 1 and 2 answer .T. and retry, and Tries 3 answers .F., so the result
    // is "default" with tries 3.
    return Value(tries < 3);  // retry twice, then default
  }));
  int attempts = 0;
  EXPECT_EQ(tryOpen(2, attempts).asString(), "opened");
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(tries, 2);
  attempts = 0;
  EXPECT_EQ(tryOpen(10, attempts).asString(), "default");
  EXPECT_EQ(tries, 3);

  // A .T. answer to an error that cannot be retried defaults.
  ErrorInfo noRetry;
  noRetry.canDefault = true;
  setErrorBlock(block([](Args&) { return Value(true); }));
  EXPECT_EQ(errorLaunch(noRetry), ErrorAnswer::Default);
  setErrorBlock(old);
}

TEST(Errors, SequenceRecoversFromBreakInTheErrorBlock) {
  Value old = setErrorBlock(block([](Args& a) -> Value { doBreak(a[1]); }));
  // The error block breaks with the error object, which sequence passes to this recover function;
  // Operation names the missing function.
  Value got = sequence([] { return call("NO_SUCH_FUNCTION"); },
                       [](const Value& e) { return send(e, "Operation"); });
  EXPECT_EQ(got.asString(), "NO_SUCH_FUNCTION");
  EXPECT_EQ(sequence([] { return Value(1); }).asInt(), 1);
  setErrorBlock(old);
}

TEST(Errors, NothingCrossesAGuardedBoundary) {
  Value old = setErrorBlock(Value());
  EXPECT_TRUE(guardBoundary([] {}));
  // With no error block, the unknown-function error escapes; guardBoundary returns false and
  // records its text, which includes subcode 1001.
  EXPECT_FALSE(guardBoundary([] { call("NO_SUCH_FUNCTION"); }));
  EXPECT_NE(lastEscapedError().find("1001"), std::string::npos);
  EXPECT_FALSE(guardBoundary([] { doBreak(Value()); }));
  EXPECT_FALSE(guardBoundary([] { throw std::runtime_error("x"); }));
  setErrorBlock(old);
}
