// Error objects, the error block, BREAK and the C++ form of
// BEGIN SEQUENCE / RECOVER.
#pragma once
#include <exception>
#include <functional>
#include <string>

#include "runtime/object.h"
#include "runtime/value.h"

namespace xb {

// Generic error codes (GENCODE).
enum GenCode : int {
  EG_ARG = 1, EG_BOUND = 2, EG_STROVERFLOW = 3, EG_NUMOVERFLOW = 4, EG_ZERODIV = 5, EG_NUMERR = 6,
  EG_SYNTAX = 7, EG_COMPLEXITY = 8, EG_MEM = 11, EG_NOFUNC = 12, EG_NOMETHOD = 13, EG_NOVAR = 14,
  EG_NOALIAS = 15, EG_NOVARMETHOD = 16, EG_BADALIAS = 17, EG_DUPALIAS = 18, EG_CREATE = 20,
  EG_OPEN = 21, EG_CLOSE = 22, EG_READ = 23, EG_WRITE = 24, EG_PRINT = 25, EG_UNSUPPORTED = 30,
  EG_LIMIT = 31, EG_CORRUPTION = 32, EG_DATATYPE = 33, EG_DATAWIDTH = 34, EG_NOTABLE = 35,
  EG_NOORDER = 36, EG_SHARED = 37, EG_UNLOCKED = 38, EG_READONLY = 39, EG_APPENDLOCK = 40, EG_LOCK = 41,
};

enum ErrorSeverity : int { ES_WHOCARES = 0, ES_WARNING = 1, ES_ERROR = 2, ES_CATASTROPHIC = 3 };

// The runtime's ERROR class, with the DATA the error handler reads.
class ErrorObject : public HBObject {
  XB_OBJECT(ErrorObject)
public:
  Value Args, CanDefault{false}, CanRetry{false}, CanSubstitute{false}, Cargo, Description{""}, FileName{""},
      GenCode{0}, Operation{""}, OsCode{0}, Severity{0}, SubCode{0}, SubSystem{""}, Tries{0};
};

// What a raiser knows of an error; turned into an ErrorObject.
struct ErrorInfo {
  int genCode = 0;
  int subCode = 0;
  std::string description;
  std::string operation;
  std::string subSystem = "BASE";
  std::string fileName;
  int osCode = 0;
  int severity = ES_ERROR;
  bool canRetry = false;
  bool canDefault = false;
  bool canSubstitute = false;
  Value args;  // an array of the operands, or nil
};

Ref<ErrorObject> makeError(const ErrorInfo& info);

// ERRORBLOCK(): the current error block, and setting a new one (answers the
// previous). A nil block restores the default, which throws UnhandledError.
Value errorBlock();
Value setErrorBlock(const Value& blk);

// Evaluates the error block with the error and answers what it returned.
Value launchError(const Ref<ErrorObject>& e);

enum class ErrorAnswer { Default, Retry };
// For errors that may be retried or defaulted: Retry when the block
// answered .T. and the error can be retried, else Default.
ErrorAnswer errorLaunch(ErrorInfo info);
// The same for a raiser that retries: it makes the error once (makeError)
// and launches that object again at each retry, so that Tries counts the
// attempts.
ErrorAnswer errorLaunch(const Ref<ErrorObject>& e);
// For errors whose result the block may substitute (operators, function
// arguments): answers the block's value.
Value errorSubst(ErrorInfo info);

// BREAK(value): leaves the innermost sequence.
struct BreakException {
  Value value;
};
[[noreturn]] void doBreak(const Value& v);

// An error that reached the default error block (no handler installed).
struct UnhandledError : std::exception {
  explicit UnhandledError(Ref<ErrorObject> e);
  const char* what() const noexcept override { return text.c_str(); }
  Ref<ErrorObject> error;
  std::string text;
};

// QUIT, or a fatal error: runs the EXIT procedures on the way out.
struct QuitRequest {
  int exitCode;
};

// BEGIN SEQUENCE body RECOVER USING v recover END: recover runs with the
// BREAK value when body breaks. Answers body's or recover's value.
Value sequence(const std::function<Value()>& body, const std::function<Value(const Value&)>& recover = {});

// Hands the exception being handled at a guarded boundary to the boundary
// handler (a QUIT is kept for the message loop); called from inside a catch
// block.
void boundaryEscape();

// Runs fn at a boundary that no C++ exception may cross (window procedures,
// hooks, timers, thread entries). A BREAK or runtime error that escapes is
// handed to the boundary handler (the error handler decides), never
// propagated. Answers false when fn did not complete. A template, so that a
// window procedure's call is neither wrapped nor allocated.
template <class F>
bool guardBoundary(F&& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    boundaryEscape();
  }
  return false;
}
// What a guarded boundary does with an escaped failure; the default stores
// the last escaped error for inspection (lastEscapedError).
void setBoundaryHandler(std::function<void(const std::string& what, const Ref<ErrorObject>& error)> h);
const std::string& lastEscapedError();
// A QUIT caught at a boundary: the exit code to leave with, or -1. The
// message loop ends the program when it is set.
int pendingQuit() noexcept;

}  // namespace xb
