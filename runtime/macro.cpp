#include "runtime/macro.h"

#include <functional>
#include <unordered_map>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro_nodes.h"
#include "runtime/macro_parser.h"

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

Ref<Macro> compile(std::string_view text) {
  macro::NodePtr root = macro::parse(text);
  if (!root) return nullptr;
  return make<Macro>(std::string(text), std::move(root));
}

// A text with its hash, computed once for the lookup and the insertion.
struct Key {
  explicit Key(std::string_view t) noexcept : text(t), hash(std::hash<std::string_view>{}(t)) {}
  Key(std::string_view t, size_t h) noexcept : text(t), hash(h) {}
  bool operator==(const Key& o) const noexcept { return text == o.text; }
  std::string_view text;
  size_t hash;
};
struct KeyHash {
  size_t operator()(const Key& k) const noexcept { return k.hash; }
};

// Compiled texts by their exact text (the key is the compiled expression's
// own copy of it). Emptied when it grows past the limit (programs that
// build many distinct texts); what is in use stays alive through its own
// references.
using Cache = std::unordered_map<Key, Ref<Macro>, KeyHash>;
constexpr size_t kCacheLimit = 4096;

Cache& cache() {
  static Cache c;
  return c;
}

// The cached or newly compiled text; null when it is not an expression.
Ref<Macro> cached(std::string_view text) {
  Cache& c = cache();
  Key key(text);
  if (auto it = c.find(key); it != c.end()) return it->second;
  Ref<Macro> m = compile(text);
  if (m) {
    if (c.size() >= kCacheLimit) c.clear();
    c.emplace(Key(m->text(), key.hash), m);
  }
  return m;
}

// A block over a compiled expression: what index keys and filters are.
class ExprBlock final : public BlockData {
public:
  explicit ExprBlock(Ref<Macro> m) : m_(std::move(m)) {}
  Value call(Args&) override { return m_->eval(); }
  std::string text() const override { return m_->text(); }

private:
  Ref<Macro> m_;
};

// Raised by TYPE()'s own error block: ends the evaluation.
struct TypeFailure {};

}  // namespace

Macro::Macro(std::string text, std::unique_ptr<macro::Node> root) : text_(std::move(text)), root_(std::move(root)) {}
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
  Ref<Macro> m = cached(text);
  if (!m) syntaxError(text);
  return m;
}

Ref<Macro> macroCompileFresh(std::string_view text) {
  Ref<Macro> m = compile(text);
  if (!m) syntaxError(text);
  return m;
}

Value macroEval(std::string_view text) {
  Ref<Macro> m = cached(text);
  return m ? m->eval() : syntaxError(text);
}

Value macroBlock(std::string_view text) {
  Ref<Macro> m = cached(text);
  if (!m || !m->root().isBlock()) return syntaxError(text);
  return m->eval();
}

Value macroExprBlock(std::string_view expr) {
  Ref<Macro> m = cached(expr);
  if (!m) return syntaxError(expr);
  return Value(Ref<BlockData>(new ExprBlock(std::move(m))));
}

std::string macroType(std::string_view text) {
  Ref<Macro> m = cached(text);
  if (!m) return "UE";
  macro::TypeCheck tc;
  m->root().check(tc);
  if (tc.unknown) return "U";
  if (tc.udf) return "UI";
  // Errors while evaluating come to TYPE() itself, whatever sequences the
  // evaluated code opens.
  struct Restore {
    Value old;
    ~Restore() { setErrorBlock(old); }
  } restore{setErrorBlock(block([](Args&) -> Value { throw TypeFailure{}; }))};
  try {
    return std::string(1, m->eval().valType());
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
