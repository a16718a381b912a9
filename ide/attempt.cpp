// The step runs under an error block of its own that leaves the step with
// a BREAK once it has kept the error's description: the user's mistake
// ends the step, not the session. A failure raised inside a window
// procedure that the step's messages reached stops at that procedure's
// boundary; its description is kept all the same.
#include "ide/attempt.h"

#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/rdd/dberror.h"

namespace xb::ide {

std::string reason(std::string what, const std::string& file, const std::string& operation) {
  if (what.empty()) what = "error";
  if (!file.empty()) what += " (" + file + ")";
  if (!operation.empty()) what += ": " + operation;
  return what;
}

std::string attempt(const std::function<void()>& step) {
  std::string failure;
  const Value previous = setErrorBlock(block([&failure](Args& a) -> Value {
    const auto* e = as<ErrorObject>(a[1]);
    if (failure.empty())
      failure = e ? reason(e->Description.asString(), e->FileName.asString(), e->Operation.asString()) : reason("", "", "");
    doBreak(Value());
  }));
  try {
    sequence([&] {
      step();
      return Value();
    });
  } catch (const rdd::DbError& e) {
    failure = reason(e.description() + (e.detail.empty() ? "" : ": " + e.detail), e.fileName, "");
  } catch (...) {
    setErrorBlock(previous);
    throw;
  }
  setErrorBlock(previous);
  return failure;
}

bool attemptOrSay(const std::string& what, const std::string& title, const std::function<void()>& step) {
  const std::string failure = attempt(step);
  if (failure.empty()) return true;
  fn::MSGSTOP(what + "\r\n" + failure, title);
  return false;
}

}  // namespace xb::ide
