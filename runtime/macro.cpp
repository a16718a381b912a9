#include "runtime/macro.h"

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro_nodes.h"
#include "runtime/macro_parser.h"
#include "runtime/names.h"

namespace xb {

namespace {

Value syntaxError(std::string_view text) {
  ErrorInfo e;
  e.genCode = EG_SYNTAX;
  e.subCode = 1449;
  e.description = "Syntax error";
  e.operation.assign(1, '&');  // not = "&": GCC 12 warns falsely there (-Wrestrict)
  e.args = Value::array({Value(text)});
  return errorSubst(std::move(e));
}

// A compile: the compiled expression, or null and the error that the
// text's & raised (none: a syntax error).
struct Outcome {
  Ref<Macro> m;
  std::optional<ErrorInfo> error;
};

Outcome compile(std::string_view text) {
  macro::Compiled c = macro::parse(text);
  if (!c.root) return {nullptr, std::move(c.error)};
  return {make<Macro>(text, std::move(c.arena), std::move(c.root), std::move(c.expansions)), {}};
}

// Raises the error a failed compile stands for; answers the substitute.
Value failure(std::string_view text, Outcome& o) {
  if (o.error) return errorSubst(std::move(*o.error));
  return syntaxError(text);
}

// A text with its hash, computed once for the lookup and the insertion.
struct Key {
  explicit Key(std::string_view t) noexcept : text(t), hash(wordHash<false>(t)) {}
  Key(std::string_view t, size_t h) noexcept : text(t), hash(h) {}
  bool operator==(const Key& o) const noexcept { return text == o.text; }
  std::string_view text;
  size_t hash;
};
struct KeyHash {
  size_t operator()(const Key& k) const noexcept { return k.hash; }
};

// Compiled texts by their exact text (the key is the compiled expression's
// own copy of it). A text is kept only when it comes back: the first
// compile of a text leaves its hash in a table of texts seen once, and a
// text whose hash is there is kept on its second compile. Programs that
// build a new text every time thus never pay for keeping them. When the
// cache is full the text kept longest ago leaves it, one for each new
// one; what is in use stays alive through its own references.
using Cache = std::unordered_map<Key, Ref<Macro>, KeyHash>;
constexpr size_t kCacheLimit = 4096;
constexpr size_t kSeenSlots = 8192;  // a power of two

struct CompileCache {
  Cache map;
  // The texts kept, in the order they came in; the next to leave at `next`.
  std::vector<Ref<Macro>> order;
  size_t next = 0;
  std::array<size_t, kSeenSlots> seen{};

  // Whether the text of `hash` was compiled before; notes it if not.
  bool cameBack(size_t hash) {
    size_t& s = seen[hash & (kSeenSlots - 1)];
    if (s == hash) return true;
    s = hash;
    return false;
  }

  void keep(const Ref<Macro>& m, size_t hash) {
    if (order.size() < kCacheLimit) {
      order.push_back(m);
    } else {
      // The entry that leaves may have gone already (its memvars changed)
      // and a newer compile of its text taken its place, which stays.
      Ref<Macro>& old = order[next];
      if (auto it = map.find(Key(old->text())); it != map.end() && it->second == old) map.erase(it);
      old = m;
      next = (next + 1) % kCacheLimit;
    }
    map.emplace(Key(m->text(), hash), m);
  }
};

CompileCache& cache() {
  static CompileCache c;
  return c;
}

// The cached or newly compiled text. A cached text whose & took in a
// memvar that holds another text now is compiled again; one whose & took
// in an &(expr) is never kept.
Outcome cached(std::string_view text) {
  CompileCache& c = cache();
  Key key(text);
  if (auto it = c.map.find(key); it != c.map.end()) {
    const macro::Expansions& x = it->second->expansions();
    if (!x.any() || x.stillHold()) return {it->second, {}};
    c.map.erase(it);
  } else if (!c.cameBack(key.hash)) {
    return compile(text);
  }
  Outcome o = compile(text);
  if (o.m && !o.m->expansions().evaluated) c.keep(o.m, key.hash);
  return o;
}

// A block over a compiled expression: what index keys and filters are.
class ExprBlock final : public BlockData {
public:
  explicit ExprBlock(Ref<Macro> m) : m_(std::move(m)) {}
  Value call(Args&) override { return m_->eval(); }
  std::string text() const override { return std::string(m_->text()); }

private:
  Ref<Macro> m_;
};

// Raised by TYPE()'s own error block: ends the evaluation.
struct TypeFailure {};

}  // namespace

Macro::Macro(std::string_view text, macro::NodeArena&& arena, std::unique_ptr<macro::Node>&& root,
             macro::Expansions expansions)
    : arena_(std::move(arena)), text_(arena_.keep(text)), root_(std::move(root)), expansions_(std::move(expansions)) {}
Macro::~Macro() = default;

Value Macro::eval() const {
  macro::EvalFrame f{this, nullptr, 0};
  return root_->eval(f);
}

bool Macro::evalText(std::string& out, Value& other) const {
  macro::EvalFrame f{this, nullptr, 0};
  return root_->appendText(f, out, other);
}

Ref<Macro> macroCompile(std::string_view text) {
  Outcome o = cached(text);
  if (!o.m) failure(text, o);
  return o.m;
}

Ref<Macro> macroCompileFresh(std::string_view text) {
  Outcome o = compile(text);
  if (!o.m) failure(text, o);
  return o.m;
}

Value macroEval(std::string_view text) {
  Outcome o = cached(text);
  return o.m ? o.m->eval() : failure(text, o);
}

Value macroBlock(std::string_view text) {
  Outcome o = cached(text);
  if (!o.m) return failure(text, o);
  if (!o.m->root().isBlock()) return syntaxError(text);
  return o.m->eval();
}

Value macroExprBlock(std::string_view expr) {
  Outcome o = cached(expr);
  if (!o.m) return failure(expr, o);
  return Value(Ref<BlockData>(new ExprBlock(std::move(o.m))));
}

std::string macroType(std::string_view text) {
  // Errors while expanding and evaluating come to TYPE() itself, whatever
  // sequences the evaluated code opens.
  struct Restore {
    Value old;
    ~Restore() { setErrorBlock(old); }
  } restore{setErrorBlock(block([](Args&) -> Value { throw TypeFailure{}; }))};
  try {
    Outcome o = cached(text);
    if (!o.m) return o.error && o.error->genCode == EG_NOVAR ? "U" : "UE";
    macro::TypeCheck tc;
    o.m->root().check(tc);
    if (tc.unknown) return "U";
    if (tc.udf) return "UI";
    return std::string(1, o.m->eval().valType());
  } catch (TypeFailure&) {
    return "UE";
  } catch (BreakException&) {
    return "UE";
  }
}

XB_FUNC(TYPE) {
  if (!args[1].isString()) {
    ErrorInfo e;
    e.genCode = EG_ARG;
    e.subCode = 1121;
    e.description = "Argument error";
    e.operation = "TYPE";
    if (args.count()) {
      std::vector<Value> all;
      for (size_t i = 1; i <= args.count(); ++i) all.push_back(args[i]);
      e.args = Value::array(std::move(all));
    }
    return errorSubst(std::move(e));
  }
  return Value(macroType(args.cs(1)));
}

}  // namespace xb
