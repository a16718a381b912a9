// The call-frame stack: one frame per running procedure, function or
// method, so that PROCNAME/PROCLINE, the error report's call stack and the
// debug-stack functions have real content.
//
// Frames are pushed by an RAII CallFrame. The function table pushes one for
// every function it calls (invokeFunction), send() one for every method it
// runs; C++ entry points of class code that are reached without either
// (a window procedure calling methods directly, a timer) push their own:
//
//   CallFrame frame("TWINDOW:ACTIVATE", __LINE__);
//
// Names are not copied: they must outlive the frame (literals, names held
// by the function table or the class tables).
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "runtime/args.h"

namespace xb {

struct Frame {
  std::string_view cls;   // a method's class, else empty
  std::string_view name;  // the procedure, function or method
  std::string_view file;  // the source file, where known
  int line = 0;
  const Args* params = nullptr;                // the arguments, where known
  std::span<const Value* const> locals = {};   // the locals, where published
};

class CallFrame {
public:
  explicit CallFrame(std::string_view name, int line = 0, const Args* params = nullptr) noexcept;
  CallFrame(std::string_view cls, std::string_view name, const Args* params) noexcept;
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  void setLine(int line) noexcept;
  void setFile(std::string_view file) noexcept;
  // Makes the procedure's locals visible to the debug-stack functions; the
  // array of pointers must outlive the frame.
  void setLocals(std::span<const Value* const> locals) noexcept;

private:
  size_t index_;
};

// The evaluation depth: every function call, method call and block
// evaluation holds an EvalDepth while it runs. Nested deeper than
// kMaxEvalDepth (a block that evaluates itself, a function that calls
// itself without end), the call is refused with the runtime error BASE/1300
// "Limit exceeded" (EG_LIMIT), operation the name of what was called, and
// answers nil when the error block returns. A level of block evaluation
// takes about 1.1 KB of stack in the win64 build (b:eval() inside b), so
// the limit holds in under 0.6 MB of the main thread's 2 MB. The error
// block runs with kEvalDepthMargin more levels; a handler that itself runs
// out of those is ended with a BREAK.
inline constexpr size_t kMaxEvalDepth = 500;
inline constexpr size_t kEvalDepthMargin = 50;

class EvalDepth {
public:
  explicit EvalDepth(std::string_view operation);
  ~EvalDepth();
  EvalDepth(const EvalDepth&) = delete;
  EvalDepth& operator=(const EvalDepth&) = delete;

  // The call was refused: do not run it.
  bool refused() const noexcept { return refused_; }

private:
  bool refused_ = false;
};

size_t evalDepth() noexcept;

// Number of frames on the stack.
size_t callDepth() noexcept;
// The frame `level` calls out from the innermost (0), or null.
const Frame* callFrameAt(size_t level) noexcept;
// The procedure's name as PROCNAME gives it: "CLASS:METHOD" for a method,
// upper case; "" beyond the stack.
std::string procName(size_t level);
int procLine(size_t level) noexcept;
std::string procFile(size_t level);

}  // namespace xb
