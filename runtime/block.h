// Blocks: callable values with parameters. A block made in C++ wraps a
// callable taking Args; inside it, Args::count() tells how many arguments
// the caller passed (a set/get block reads with none and assigns with one).
#pragma once
#include <string>
#include <utility>

#include "runtime/args.h"
#include "runtime/value.h"

namespace xb {

class BlockData : public Counted {
public:
  virtual Value call(Args& args) = 0;
  // The source text, where the block was compiled from text.
  virtual std::string text() const { return "{||...}"; }
};

template <class F>
class LambdaBlock final : public BlockData {
public:
  explicit LambdaBlock(F f) : f_(std::move(f)) {}
  Value call(Args& args) override {
    if constexpr (std::is_invocable_r_v<Value, F&, Args&>)
      return f_(args);
    else {
      f_(args);
      return Value();
    }
  }

private:
  F f_;
};

// block([](Args& a) { return a[1]; })
template <class F>
Value block(F f) {
  return Value(Ref<BlockData>(new LambdaBlock<F>(std::move(f))));
}

// Evaluates a block with the given arguments; a non-block value yields nil.
Value evalArgs(const Value& blk, Args& args);

template <class... A>
Value eval(const Value& blk, A&&... a) {
  ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  Args args = pack.args();
  return evalArgs(blk, args);
}

}  // namespace xb
