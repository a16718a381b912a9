#include "runtime/block.h"

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

Value evalArgs(const Value& blk, Args& args) {
  BlockData* b = blk.asBlock();
  if (!b) return Value();
  EvalDepth depth("EVAL");
  if (depth.refused()) return Value();
  Ref<BlockData> keep(b);  // the block may drop its last other reference while running
  return b->call(args);
}

// EVAL(bBlock, ...): the block's arguments follow it. Anything but a block
// does not answer EVAL (BASE 1004).
XB_FUNC(EVAL) {
  Args rest = args.from(2);
  rest.setSelf(nullptr);
  return sendArgs(args[1], "EVAL", rest);
}

}  // namespace xb
