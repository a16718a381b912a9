// The step runs under an error block of its own that leaves the step with
// a BREAK once it has kept the error's description (and, for a fault of
// the program, written its report): the user's mistake ends the step, not
// the session. A failure raised inside a window procedure that the step's
// messages reached stops at that procedure's boundary; its description is
// kept all the same.
#include "ide/attempt.h"

#include <vector>

#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/rdd/dberror.h"
#include "source/function/errorreport.h"

namespace xb::ide {

bool usersError(const ErrorObject& e, Input input) {
  if (input == Input::Expression) return true;
  if ((e.FileName.isString() && !e.FileName.asString().empty()) || e.OsCode.asInt() != 0) return true;
  // The errors of the language's own operations on the program's values:
  // an operand or argument of the wrong kind, an index out of range, a
  // message the object does not answer, a number or a nesting past its
  // limits. Files, tables, fields, locks, the names and expressions the
  // user wrote, and a window or dialog that what is shown could not make,
  // are the user's.
  switch (e.GenCode.asInt()) {
    case EG_ARG:
    case EG_BOUND:
    case EG_STROVERFLOW:
    case EG_NUMOVERFLOW:
    case EG_NUMERR:
    case EG_COMPLEXITY:
    case EG_MEM:
    case EG_NOMETHOD:
    case EG_NOVARMETHOD:
    case EG_LIMIT: return false;
    default: return true;
  }
}

std::string reason(std::string what, const std::string& file, const std::string& operation) {
  if (what.empty()) what = "error";
  if (!file.empty()) what += " (" + file + ")";
  if (!operation.empty()) what += ": " + operation;
  return what;
}

std::string attempt(const std::function<void()>& step, Input input) {
  std::string failure;
  const Value previous = setErrorBlock(block([&failure, input](Args& a) -> Value {
    // The report's first level is the raiser's, as the error handler's is.
    const CallFrame frame("ATTEMPT");
    const auto* e = as<ErrorObject>(a[1]);
    if (failure.empty()) {
      failure = e ? reason(e->Description.asString(), e->FileName.asString(), e->Operation.asString()) : reason("", "", "");
      if (e && !usersError(*e, input)) {
        std::vector<std::string> stack;
        writeErrorLog(errorReport(*e, 1, stack));
        failure += "\r\nThe error's report is in Error.log.";
      }
    }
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

bool attemptOrSay(const std::string& what, const std::string& title, const std::function<void()>& step,
                  Input input) {
  const std::string failure = attempt(step, input);
  if (failure.empty()) return true;
  fn::MSGSTOP(what + "\r\n" + failure, title);
  return false;
}

}  // namespace xb::ide
