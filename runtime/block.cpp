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
// does not answer EVAL (BASE 1004), nor does a block passed by reference.
XB_FUNC(EVAL) {
  Args rest = args.from(2);
  rest.setSelf(nullptr);
  if (args.byRef(1)) return notFound(args[1], "EVAL", rest);
  return sendArgs(args[1], "EVAL", rest);
}

}  // namespace xb
