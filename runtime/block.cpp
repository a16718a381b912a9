#include "runtime/block.h"

#include "runtime/functions.h"

namespace xb {

Value evalArgs(const Value& blk, Args& args) {
  BlockData* b = blk.asBlock();
  if (!b) return Value();
  Ref<BlockData> keep(b);  // the block may drop its last other reference while running
  return b->call(args);
}

// EVAL(bBlock, ...): the block's arguments follow it.
XB_FUNC(EVAL) {
  if (args.count() == 0) return Value();
  Args rest(args.count() > 1 ? const_cast<Value*>(&args[2]) : nullptr, args.count() - 1);
  return evalArgs(args[1], rest);
}

}  // namespace xb
