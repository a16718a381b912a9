// Blocks: callable values with parameters. A block made in C++ wraps a
// callable taking Args; inside it, Args::count() tells how many arguments
// the caller passed (a set/get block reads with none and assigns with one).
//
// What a lambda captures is hidden from the cycle collector, which then
// keeps whatever it names alive. A block that holds the objects it works on
// (a window, its dialog) names them in holding(...) instead; they come to
// the lambda after Args, and the collector sees them:
//
//   bAction = block(holding(Value(dlg)), [](Args&, const Value& dlg) { ... });
#pragma once
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "runtime/args.h"
#include "runtime/value.h"

namespace xb {

class BlockData : public Collectable {
public:
  virtual Value call(Args& args) = 0;
  // The source text, where the block was compiled from text.
  virtual std::string text() const { return "{||...}"; }
  void forEachHeld(HeldVisitor&) const override {}
  void dropGarbage() noexcept override {}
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

// The values a block holds where the collector sees them: Values and
// Ref<T> of containers (other kinds are held as they are).
template <class... H>
struct Holding {
  std::tuple<H...> values;
};

template <class... H>
Holding<std::decay_t<H>...> holding(H&&... h) {
  return {std::tuple<std::decay_t<H>...>(std::forward<H>(h)...)};
}

namespace detail {
template <class H>
void dropHolding(H& h) noexcept {
  if constexpr (std::is_same_v<H, Value>)
    dropGarbage(h);
  else if constexpr (requires { h.get(); } && std::is_base_of_v<Collectable, std::remove_pointer_t<decltype(h.get())>>) {
    if (h && h.get()->isGarbage()) h = H();
  }
}

template <class H>
void visitHolding(HeldVisitor& v, const H& h) {
  if constexpr (std::is_same_v<H, Value>)
    visitHeld(v, h);
  else if constexpr (requires { h.get(); } && std::is_base_of_v<Collectable, std::remove_pointer_t<decltype(h.get())>>) {
    if (h) v.held(*h.get());
  }
}
}  // namespace detail

template <class F, class... H>
class HoldingBlock final : public BlockData {
public:
  HoldingBlock(std::tuple<H...> held, F f) : held_(std::move(held)), f_(std::move(f)) {}
  Value call(Args& args) override {
    return std::apply(
        [&](H&... h) -> Value {
          if constexpr (std::is_void_v<std::invoke_result_t<F&, Args&, H&...>>) {
            f_(args, h...);
            return Value();
          } else {
            return f_(args, h...);
          }
        },
        held_);
  }
  void forEachHeld(HeldVisitor& v) const override {
    std::apply([&](const H&... h) { (detail::visitHolding(v, h), ...); }, held_);
  }
  void dropGarbage() noexcept override {
    std::apply([](H&... h) { (detail::dropHolding(h), ...); }, held_);
  }

private:
  std::tuple<H...> held_;
  F f_;
};

// block(holding(self, oDlg), [](Args& a, const Value& self, const Value& oDlg) { ... })
template <class F, class... H>
Value block(Holding<H...> held, F f) {
  return Value(Ref<BlockData>(new HoldingBlock<F, H...>(std::move(held.values), std::move(f))));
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
