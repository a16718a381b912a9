// Arguments of a native function, method or block, read by position (the
// first is 1) with the native convention: a missing argument or one of
// another kind reads as 0, false or "". Arguments passed by reference can be
// written back to the caller's variable.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/value.h"

namespace xb {

class HBObject;

class Args {
public:
  Args() = default;
  Args(Value* values, size_t count, Value* const* refs = nullptr, HBObject* self = nullptr) noexcept
      : v_(values), n_(count), refs_(refs), self_(self) {}

  size_t count() const noexcept { return n_; }  // PCOUNT()
  bool given(size_t pos) const noexcept { return pos >= 1 && pos <= n_; }
  const Value& operator[](size_t pos) const noexcept { return given(pos) ? v_[pos - 1] : nil(); }

  bool isNil(size_t pos) const noexcept { return (*this)[pos].isNil(); }
  int64_t ni(size_t pos) const noexcept { return (*this)[pos].asInt(); }
  double nd(size_t pos) const noexcept { return (*this)[pos].asDouble(); }
  // A logical, or a number read as true when not 0.
  bool lg(size_t pos) const noexcept {
    const Value& v = (*this)[pos];
    return v.isNumber() ? v.asDouble() != 0 : v.asLogical();
  }
  const std::string& cs(size_t pos) const noexcept { return (*this)[pos].asString(); }

  // The variable a by-reference argument refers to, or null.
  Value* ref(size_t pos) const noexcept { return (refs_ && given(pos)) ? refs_[pos - 1] : nullptr; }
  bool byRef(size_t pos) const noexcept { return ref(pos) != nullptr; }
  // Stores into the caller's variable when the argument was passed by
  // reference; otherwise only this call sees the new value.
  void out(size_t pos, Value v) const {
    if (!given(pos)) return;
    if (Value* r = ref(pos)) *r = v;
    v_[pos - 1] = std::move(v);
  }

  // The arguments from position pos on, as the arguments of another call
  // (EVAL(b, ...), OSEND(o, m, ...)); by-reference ones stay so.
  Args from(size_t pos) const noexcept {
    if (pos < 1 || pos > n_) return Args(nullptr, 0, nullptr, self_);
    return Args(v_ + (pos - 1), n_ - (pos - 1), refs_ ? refs_ + (pos - 1) : nullptr, self_);
  }

  // The receiving object when this is a method call, else null.
  HBObject* self() const noexcept { return self_; }
  void setSelf(HBObject* o) noexcept { self_ = o; }

  static const Value& nil() noexcept {
    static const Value n;
    return n;
  }

private:
  Value* v_ = nullptr;
  size_t n_ = 0;
  Value* const* refs_ = nullptr;
  HBObject* self_ = nullptr;
};

// A by-reference argument for the C++ calling helpers: call("F", byRef(x)).
struct RefArg {
  Value* target;
};
inline RefArg byRef(Value& v) noexcept { return RefArg{&v}; }

// Packs C++ arguments into an Args for one call.
template <size_t N>
struct ArgPack {
  Value values[N > 0 ? N : 1];
  Value* refs[N > 0 ? N : 1];
  bool anyRef;

  template <class... A>
  explicit ArgPack(A&&... a)
      : values{valueOf(std::forward<A>(a))...},
        refs{refOf(a)...},
        anyRef((std::is_same_v<std::remove_cvref_t<A>, RefArg> || ...)) {}
  Args args(HBObject* self = nullptr) { return Args(values, N, anyRef ? refs : nullptr, self); }

private:
  static Value valueOf(RefArg r) { return *r.target; }
  template <class T>
  static Value valueOf(T&& v) {
    return Value(std::forward<T>(v));
  }
  static Value* refOf(RefArg r) noexcept { return r.target; }
  template <class T>
  static Value* refOf(const T&) noexcept {
    return nullptr;
  }
};

}  // namespace xb
