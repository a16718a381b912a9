#include "runtime/callstack.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb {

namespace {
// The frames, innermost last. Constant-initialised, so that a frame can be
// pushed from any static initialiser; frames are plain data.
struct Stack {
  std::unique_ptr<Frame[]> data;
  size_t size = 0, capacity = 0;

  size_t push(const Frame& f) {
    if (size == capacity) {
      size_t cap = std::max<size_t>(256, capacity * 2);
      auto grown = std::make_unique<Frame[]>(cap);
      std::copy(data.get(), data.get() + size, grown.get());
      data = std::move(grown);
      capacity = cap;
    }
    data[size] = f;
    return size++;
  }
};
constinit Stack g_stack;

size_t g_evalDepth = 0;
bool g_raisingDepthError = false;
}  // namespace

EvalDepth::EvalDepth(std::string_view operation) {
  size_t limit = g_raisingDepthError ? kMaxEvalDepth + kEvalDepthMargin : kMaxEvalDepth;
  if (g_evalDepth < limit) {
    ++g_evalDepth;
    return;
  }
  refused_ = true;
  if (g_raisingDepthError) doBreak(Value());
  g_raisingDepthError = true;
  struct Reset {
    ~Reset() { g_raisingDepthError = false; }
  } reset;
  ErrorInfo e;
  e.genCode = EG_LIMIT;
  e.subCode = 1300;
  e.description = "Limit exceeded";
  e.operation = upper(operation);
  errorLaunch(std::move(e));
}

EvalDepth::~EvalDepth() {
  if (!refused_) --g_evalDepth;
}

size_t evalDepth() noexcept { return g_evalDepth; }

CallFrame::CallFrame(std::string_view name, int line, const Args* params) noexcept
    : index_(g_stack.push(Frame{{}, name, {}, line, params, {}})) {}

CallFrame::CallFrame(std::string_view cls, std::string_view name, const Args* params) noexcept
    : index_(g_stack.push(Frame{cls, name, {}, 0, params, {}})) {}

CallFrame::~CallFrame() { g_stack.size = index_; }

void CallFrame::setLine(int line) noexcept { g_stack.data[index_].line = line; }
void CallFrame::setFile(std::string_view file) noexcept { g_stack.data[index_].file = file; }
void CallFrame::setLocals(std::span<const Value* const> locals) noexcept { g_stack.data[index_].locals = locals; }

size_t callDepth() noexcept { return g_stack.size; }

const Frame* callFrameAt(size_t level) noexcept {
  return level < g_stack.size ? &g_stack.data[g_stack.size - 1 - level] : nullptr;
}

std::string procName(size_t level) {
  const Frame* f = callFrameAt(level);
  if (!f) return "";
  if (f->cls.empty()) return upper(f->name);
  return upper(f->cls) + ":" + upper(f->name);
}

int procLine(size_t level) noexcept {
  const Frame* f = callFrameAt(level);
  return f ? f->line : 0;
}

std::string procFile(size_t level) {
  const Frame* f = callFrameAt(level);
  return f ? std::string(f->file) : std::string();
}

// The functions below are called through the function table, which pushes
// their own frame: their level 0 is the frame under it.

XB_FUNC(PROCNAME) { return procName(static_cast<size_t>(args.ni(1)) + 1); }
XB_FUNC(PROCLINE) { return procLine(static_cast<size_t>(args.ni(1)) + 1); }
XB_FUNC(PROCFILE) { return procFile(static_cast<size_t>(args.ni(1)) + 1); }

namespace {
size_t paramCount(const Frame& f) { return f.params ? f.params->count() : 0; }
}  // namespace

// The debug-stack functions: a frame's stack variables are its parameters
// followed by its published locals.
XB_FUNC(HB_DBG_VMSTKLCOUNT) {
  const Frame* f = callFrameAt(static_cast<size_t>(args.ni(1)) + 1);
  return f ? static_cast<int64_t>(paramCount(*f) + f->locals.size()) : 0;
}

XB_FUNC(HB_DBG_VMPARLLIST) {
  const Frame* f = callFrameAt(static_cast<size_t>(args.ni(1)) + 1);
  std::vector<Value> items;
  if (f && f->params)
    for (size_t i = 1; i <= f->params->count(); ++i) items.push_back((*f->params)[i]);
  return Value::array(std::move(items));
}

XB_FUNC(HB_DBG_VMVARLGET) {
  const Frame* f = callFrameAt(static_cast<size_t>(args.ni(1)) + 1);
  int64_t i = args.ni(2);
  if (!f || i < 1) return Value();
  size_t n = static_cast<size_t>(i);
  size_t np = paramCount(*f);
  if (n <= np) return (*f->params)[n];
  n -= np;
  if (n <= f->locals.size() && f->locals[n - 1]) return *f->locals[n - 1];
  return Value();
}

// The runtime's code keeps its state in C++: there are no static variables
// of the language to count.
XB_FUNC(HB_DBG_VMVARSLEN) { return 0; }

}  // namespace xb
