// The parameters and locals of the calls on the call stack, for the error
// report. Level 0 is the caller of the function, n the call n levels above
// it; a frame's stack variables are its parameters followed by its
// published locals.
#include "source/function/stackaccess.h"

#include <cstdint>

#include "runtime/callstack.h"
#include "runtime/functions.h"

namespace xb {
namespace {

// The frame of the call the level names. The function table pushed the
// function's own frame, so its caller is one frame further out.
const Frame* frameOf(const Args& a) {
  const int64_t level = a.ni(1) + 1;
  return level >= 0 ? callFrameAt(static_cast<size_t>(level)) : nullptr;
}

int64_t paramCount(const Frame* f) { return f && f->params ? static_cast<int64_t>(f->params->count()) : 0; }

}  // namespace

XB_FUNC(PARAMCOUNT) { return Value(paramCount(frameOf(args))); }

XB_FUNC(GETPARAM) {
  const Frame* f = frameOf(args);
  const int64_t n = args.ni(2);
  if (n < 1 || n > paramCount(f)) return Value();
  return (*f->params)[static_cast<size_t>(n)];
}

XB_FUNC(LOCALCOUNT) {
  const Frame* f = frameOf(args);
  return Value(f ? static_cast<int64_t>(f->locals.size()) : int64_t{0});
}

XB_FUNC(GETLOCAL) {
  const Frame* f = frameOf(args);
  const int64_t n = args.ni(2);
  if (!f || n < 1 || n > static_cast<int64_t>(f->locals.size())) return Value();
  const Value* local = f->locals[static_cast<size_t>(n - 1)];
  return local ? *local : Value();
}

// The runtime's code keeps its state in C++: there are no static variables
// of the language to count.
XB_FUNC(NSTATICS) { return Value(int64_t{0}); }

}  // namespace xb
