/*
 * Implements the ERROR class, the error block and the escape path at guarded boundaries. A raiser
 * builds an ErrorObject from ErrorInfo and passes it to launchError, which counts the try and
 * evaluates the block held in one process-wide static, or throws UnhandledError without one.
 * sequence catches only BREAK, and boundaryEscape sorts what reaches a boundary into a pending
 * QUIT or a report to the handler.
 */
#include "runtime/error.h"

#include <cmath>
#include <string>

#include "runtime/block.h"
#include "runtime/functions.h"

namespace xb {

namespace {
// The codes, the severity and the tries are whole numbers, as the
// reference's error object holds them: a number given to one is kept
// without its fraction, as an integer (40 ^ 2 is kept as 1600).
template <Value ErrorObject::* M>
void wholeNumber(ClassBuilder<ErrorObject, HBObject>& c, const char* name) {
  c.inlineMethod(name, [](ErrorObject& e, Args&) { return e.*M; });
  c.inlineMethod((std::string("_") + name).c_str(), [](ErrorObject& e, Args& a) {
    const Value& v = a[1];
    // A finite number is stored without its fraction (7.9 as 7); non-numbers, infinities and NaN
    // are stored as given, and the setter answers what it stored.
    return e.*M = v.isNumber() && std::isfinite(v.asDouble()) ? Value(v.asInt()) : v;
  });
}
}  // namespace

// The runtime calls its error class "ERROR".
XB_CLASS_NAMED(ErrorObject, HBObject, "ERROR") {
  c.data("Args", &ErrorObject::Args)
      .data("CanDefault", &ErrorObject::CanDefault)
      .data("CanRetry", &ErrorObject::CanRetry)
      .data("CanSubstitute", &ErrorObject::CanSubstitute)
      .data("Cargo", &ErrorObject::Cargo)
      .data("Description", &ErrorObject::Description)
      .data("FileName", &ErrorObject::FileName);
  wholeNumber<&ErrorObject::GenCode>(c, "GenCode");
  c.data("Operation", &ErrorObject::Operation);
  wholeNumber<&ErrorObject::OsCode>(c, "OsCode");
  wholeNumber<&ErrorObject::Severity>(c, "Severity");
  wholeNumber<&ErrorObject::SubCode>(c, "SubCode");
  c.data("SubSystem", &ErrorObject::SubSystem);
  wholeNumber<&ErrorObject::Tries>(c, "Tries");
}

XB_FUNC(ERRORNEW) { return Value(make<ErrorObject>()); }

namespace {
Value& currentBlock() {
  static Value blk;
  return blk;
}
std::function<void(const std::string&, const Ref<ErrorObject>&)>& boundaryHandler() {
  static std::function<void(const std::string&, const Ref<ErrorObject>&)> h;
  return h;
}
std::string& escaped() {
  static std::string s;
  return s;
}
int g_pendingQuit = -1;

std::string describe(const ErrorObject& e) {
  // Forms "SUBSYSTEM/subcode  description", adding ": operation" only when one is set;
  // UnhandledError keeps this as its text.
  std::string s = e.SubSystem.asString() + "/" + std::to_string(e.SubCode.asInt()) + "  " + e.Description.asString();
  if (!e.Operation.asString().empty()) s += ": " + e.Operation.asString();
  return s;
}
}  // namespace

Ref<ErrorObject> makeError(const ErrorInfo& info) {
  auto e = make<ErrorObject>();
  e->GenCode = info.genCode;
  e->SubCode = info.subCode;
  e->Description = info.description;
  e->Operation = info.operation;
  e->SubSystem = info.subSystem;
  e->FileName = info.fileName;
  e->OsCode = info.osCode;
  e->Severity = info.severity;
  e->CanRetry = info.canRetry;
  e->CanDefault = info.canDefault;
  e->CanSubstitute = info.canSubstitute;
  e->Args = info.args;
  return e;
}

UnhandledError::UnhandledError(Ref<ErrorObject> e) : error(std::move(e)), text(describe(*error)) {}

Value errorBlock() { return currentBlock(); }

Value setErrorBlock(const Value& blk) {
  Value old = currentBlock();
  // Anything other than a block, nil included, clears it, so the next launch throws
  // UnhandledError.
  currentBlock() = blk.isBlock() ? blk : Value();
  return old;
}

Value launchError(const Ref<ErrorObject>& e) {
  // Tries rises before the block runs, so the handler sees 1 on the first launch and 2 when the
  // same object is launched again.
  e->Tries = e->Tries.asInt() + 1;
  Value blk = currentBlock();
  if (!blk.isBlock()) throw UnhandledError(e);
  return eval(blk, Value(e));
}

ErrorAnswer errorLaunch(ErrorInfo info) { return errorLaunch(makeError(info)); }

ErrorAnswer errorLaunch(const Ref<ErrorObject>& e) {
  Value r = launchError(e);
  // A .T. for an error that cannot be retried, or any non-logical answer, means Default.
  if (e->CanRetry.asLogical() && r.isLogical() && r.asLogical()) return ErrorAnswer::Retry;
  return ErrorAnswer::Default;
}

Value errorSubst(ErrorInfo info) {
  info.canSubstitute = true;
  return launchError(makeError(info));
}

void doBreak(const Value& v) { throw BreakException{v}; }

XB_FUNC(BREAK) { doBreak(args[1]); }
XB_FUNC(ERRORBLOCK) {
  Value old = errorBlock();
  if (args.given(1)) setErrorBlock(args[1]);
  return old;
}

Value sequence(const std::function<Value()>& body, const std::function<Value(const Value&)>& recover) {
  try {
    return body();
  } catch (BreakException& b) {
    return recover ? recover(b.value) : Value();
  }
}

void setBoundaryHandler(std::function<void(const std::string&, const Ref<ErrorObject>&)> h) {
  boundaryHandler() = std::move(h);
}

const std::string& lastEscapedError() { return escaped(); }
int pendingQuit() noexcept { return g_pendingQuit; }

void boundaryEscape() {
  auto report = [](const std::string& what, const Ref<ErrorObject>& e) {
    escaped() = what;
    if (boundaryHandler()) {
      try {
        boundaryHandler()(what, e);
      } catch (...) {
        // A failing handler must not escape the boundary either, so its exception is swallowed and
        // the report text marked instead.
        escaped() = "error inside the boundary handler: " + what;
      }
    }
  };
  try {
    // Rethrowing the exception in flight lets the clauses sort it by type; with none in flight
    // this calls std::terminate. UnhandledError comes before std::exception, its base, so its
    // error object reaches the handler.
    throw;
  } catch (QuitRequest& q) {
    // A QUIT is not reported; its exit code waits here for the message loop.
    g_pendingQuit = q.exitCode;
  } catch (BreakException&) {
    report("BREAK outside of a sequence", nullptr);
  } catch (UnhandledError& u) {
    report(u.text, u.error);
  } catch (std::exception& x) {
    report(x.what(), nullptr);
  } catch (...) {
    report("unknown exception", nullptr);
  }
}

}  // namespace xb
