#include "runtime/macro_nodes.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

#include "runtime/args.h"
#include "runtime/ascii.h"
#include "runtime/block.h"
#include "runtime/datetext.h"
#include "runtime/error.h"
#include "runtime/fields.h"
#include "runtime/fn_date.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/macro_expand.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "runtime/operators.h"
#include "runtime/transform.h"

namespace xb::macro {

namespace {

// ---- errors ---------------------------------------------------------------

// Raises "Variable does not exist"; true when the error block asks to retry.
bool retryNoVar(const std::string& name) {
  ErrorInfo e;
  e.genCode = EG_NOVAR;
  e.subCode = 1003;
  e.description = "Variable does not exist";
  e.operation = name;
  e.canRetry = true;
  return errorLaunch(std::move(e)) == ErrorAnswer::Retry;
}

std::string areaText(const Value& area) {
  if (area.isNumber()) return std::to_string(area.asInt());
  return upper(area.asString());
}

bool retryNoAlias(const Value& area) {
  ErrorInfo e;
  e.genCode = EG_NOALIAS;
  e.subCode = 1002;
  e.description = "Alias does not exist";
  e.operation = areaText(area);
  e.canRetry = true;
  return errorLaunch(std::move(e)) == ErrorAnswer::Retry;
}

// Array access and assignment errors. Wrong kinds can be substituted; a
// bound error answers nil.
Value arrayArgError(int subCode, const char* op, Value args) {
  ErrorInfo e;
  e.genCode = EG_ARG;
  e.subCode = subCode;
  e.description = "Argument error";
  e.operation = op;
  e.args = std::move(args);
  return errorSubst(std::move(e));
}

void boundError(int subCode, const char* op, Value args) {
  ErrorInfo e;
  e.genCode = EG_BOUND;
  e.subCode = subCode;
  e.description = "Bound error";
  e.operation = op;
  e.args = std::move(args);
  errorLaunch(std::move(e));
}

// ---- fields ---------------------------------------------------------------

// A field lookup kept while the resolver's generation stays the same.
struct FieldCache {
  const FieldResolver* resolver = nullptr;
  uint64_t generation = 0;
  bool valid = false;
  FieldLookup result = FieldLookup::NoField;
  FieldRef ref;

  FieldLookup lookup(FieldResolver& r, const Value& area, std::string_view name) {
    uint64_t g = r.generation();
    if (!valid || resolver != &r || generation != g) {
      result = r.find(area, name, ref);
      resolver = &r;
      generation = g;
      valid = true;
    }
    return result;
  }
};

const Value& nilArea() {
  static const Value nil;
  return nil;
}

// ---- names ----------------------------------------------------------------

Value* findOrCreateMemvar(const std::string& name) {
  if (Value* v = memvarFind(name)) return v;
  return &memvarPrivate(name);
}

Value* memvarReference(const std::string& name) {
  for (;;) {
    if (Value* v = memvarFind(name)) return v;
    if (!retryNoVar(name)) return nullptr;
  }
}

class ParamNode final : public Node {
public:
  explicit ParamNode(size_t slot) : slot_(slot) {}
  Value eval(EvalFrame& f) const override { return *f.params[slot_]; }
  void check(TypeCheck&) const override {}
  bool assignable() const noexcept override { return true; }
  Value assign(EvalFrame& f, const Value& v) const override { return *f.params[slot_] = v; }
  bool referable() const noexcept override { return true; }
  Value* reference(EvalFrame& f) const override { return f.params[slot_]; }

private:
  size_t slot_;
};

// A name: a field of the current work area when there is one of that name,
// else the visible PUBLIC or PRIVATE variable.
class VariableNode final : public Node {
public:
  explicit VariableNode(std::string&& name) : name_(std::move(name)) {}

  Value eval(EvalFrame&) const override {
    for (;;) {
      FieldResolver* r = fieldResolver();
      if (r && cache_.lookup(*r, nilArea(), name_) == FieldLookup::Found) return r->get(cache_.ref);
      if (Value* v = memvarFind(name_)) return *v;
      if (!retryNoVar(name_)) return Value();
    }
  }
  bool appendText(EvalFrame&, std::string& out, Value& other) const override {
    for (;;) {
      FieldResolver* r = fieldResolver();
      if (r && cache_.lookup(*r, nilArea(), name_) == FieldLookup::Found) return r->getText(cache_.ref, out, other);
      if (Value* v = memvarFind(name_)) return appendPlainText(*v, out, other);
      if (!retryNoVar(name_)) {
        other = Value();
        return false;
      }
    }
  }
  void check(TypeCheck& tc) const override {
    FieldResolver* r = fieldResolver();
    if (r && cache_.lookup(*r, nilArea(), name_) == FieldLookup::Found) return;
    if (!memvarFind(name_)) tc.unknown = true;
  }
  bool assignable() const noexcept override { return true; }
  Value assign(EvalFrame&, const Value& v) const override {
    FieldResolver* r = fieldResolver();
    if (r && cache_.lookup(*r, nilArea(), name_) == FieldLookup::Found)
      r->put(cache_.ref, v);
    else
      *findOrCreateMemvar(name_) = v;
    return v;
  }
  // A compound assignment to a name is one to the variable of that name,
  // even where a field of that name exists (the field is left alone).
  Value update(EvalFrame& f, const Change& c, bool post) const override {
    if (!c.compound()) return Node::update(f, c, post);
    Value* v = memvarReference(name_);
    if (!v) return Value();
    Value old = *v;
    Value now = c.apply(old);
    // The operator's error handling may have released the variable.
    if ((v = memvarFind(name_))) *v = now;
    return post ? old : now;
  }
  bool referable() const noexcept override { return true; }
  Value* reference(EvalFrame&) const override { return memvarReference(name_); }

private:
  std::string name_;
  mutable FieldCache cache_;
};

class MemvarNode final : public Node {
public:
  explicit MemvarNode(std::string name) : name_(std::move(name)) {}
  Value eval(EvalFrame&) const override {
    Value* v = memvarReference(name_);
    return v ? *v : Value();
  }
  void check(TypeCheck& tc) const override {
    if (!memvarFind(name_)) tc.unknown = true;
  }
  bool assignable() const noexcept override { return true; }
  Value assign(EvalFrame&, const Value& v) const override { return *findOrCreateMemvar(name_) = v; }
  bool referable() const noexcept override { return true; }
  Value* reference(EvalFrame&) const override { return memvarReference(name_); }

private:
  std::string name_;
};

// A field of a named area (or of the current one, for FIELD->): the area
// is a constant, or an expression evaluated every time.
class FieldNode final : public Node {
public:
  FieldNode(Value area, NodePtr areaExpr, std::string name)
      : area_(std::move(area)), areaExpr_(std::move(areaExpr)), name_(std::move(name)) {}

  Value eval(EvalFrame& f) const override {
    Value area = areaExpr_ ? areaExpr_->eval(f) : area_;
    for (;;) {
      FieldResolver* r = fieldResolver();
      FieldRef ref;
      FieldLookup res = find(r, area, ref);
      if (res == FieldLookup::Found) return r->get(ref);
      if (!retry(res, area)) return Value();
    }
  }
  void check(TypeCheck& tc) const override {
    if (areaExpr_) {
      areaExpr_->check(tc);
      return;
    }
    FieldRef ref;
    if (find(fieldResolver(), area_, ref) != FieldLookup::Found) tc.unknown = true;
  }
  bool assignable() const noexcept override { return true; }
  Value assign(EvalFrame& f, const Value& v) const override {
    Value area = areaExpr_ ? areaExpr_->eval(f) : area_;
    for (;;) {
      FieldResolver* r = fieldResolver();
      FieldRef ref;
      FieldLookup res = find(r, area, ref);
      if (res == FieldLookup::Found) {
        r->put(ref, v);
        return v;
      }
      if (!retry(res, area)) return v;
    }
  }

private:
  FieldLookup find(FieldResolver* r, const Value& area, FieldRef& ref) const {
    if (!r) return area.isNil() ? FieldLookup::NoField : FieldLookup::NoAlias;
    if (areaExpr_) return r->find(area, name_, ref);
    FieldLookup res = cache_.lookup(*r, area, name_);
    ref = cache_.ref;
    return res;
  }
  bool retry(FieldLookup res, const Value& area) const {
    return res == FieldLookup::NoAlias ? retryNoAlias(area) : retryNoVar(name_);
  }

  Value area_;
  NodePtr areaExpr_;
  std::string name_;
  mutable FieldCache cache_;
};

// ALIAS->(expr): the body runs with that area selected. As in the
// reference, (x)->(expr) with an x that names no work area (a text that is
// no alias, an array, a logical, a date) runs it in the first area not in
// use.
class InAreaNode final : public Node {
public:
  InAreaNode(Value area, NodePtr areaExpr, NodePtr body)
      : area_(std::move(area)), areaExpr_(std::move(areaExpr)), body_(std::move(body)) {}

  Value eval(EvalFrame& f) const override {
    Value area = areaExpr_ ? areaExpr_->eval(f) : area_;
    for (;;) {
      FieldResolver* r = fieldResolver();
      int previous = 0;
      if (r && (r->select(area, previous) ||
                (areaExpr_ && !area.isNil() && !area.isNumber() && r->select(Value(0), previous)))) {
        struct Restore {
          FieldResolver* r;
          int previous;
          ~Restore() { r->restore(previous); }
        } restore{r, previous};
        return body_->eval(f);
      }
      if (!retryNoAlias(area)) return Value();
    }
  }
  void check(TypeCheck& tc) const override {
    if (areaExpr_) areaExpr_->check(tc);
  }

private:
  Value area_;
  NodePtr areaExpr_;
  NodePtr body_;
};

// ---- values and operators ---------------------------------------------------

class LiteralNode final : public Node {
public:
  explicit LiteralNode(Value v) : v_(std::move(v)) {}
  Value eval(EvalFrame&) const override { return v_; }
  void check(TypeCheck&) const override {}
  const Value* constant() const noexcept override { return &v_; }

private:
  Value v_;
};

class TextWithMacrosNode final : public Node {
public:
  explicit TextWithMacrosNode(std::string text) : text_(std::move(text)) {}
  Value eval(EvalFrame&) const override { return Value(expandTextMacros(text_)); }
  void check(TypeCheck&) const override {}

private:
  std::string text_;
};

class UnaryNode final : public Node {
public:
  UnaryNode(UnaryFn op, NodePtr a) : op_(op), a_(std::move(a)) {}
  Value eval(EvalFrame& f) const override { return op_(a_->eval(f)); }
  void check(TypeCheck& tc) const override { a_->check(tc); }

private:
  UnaryFn op_;
  NodePtr a_;
};

class BinaryNode final : public Node {
public:
  BinaryNode(BinaryFn op, NodePtr a, NodePtr b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(EvalFrame& f) const override {
    Value a = a_->eval(f);
    Value b = b_->eval(f);
    return op_(a, b);
  }
  void check(TypeCheck& tc) const override {
    a_->check(tc);
    b_->check(tc);
  }

private:
  BinaryFn op_;
  NodePtr a_, b_;
};

// a + b + c ...: the operands are added left to right as the operator
// does, except that a run of strings is joined in one piece rather than
// through a new string per operator (joining strings cannot fail, so
// errors still come where they would; text that would grow past the
// longest string goes through the operator, which raises the overflow).
// The operands of a run append their text to one buffer, sized by the
// node's last result.
class PlusChainNode final : public Node {
public:
  explicit PlusChainNode(NodeList items) : items_(std::move(items)) {}
  Value eval(EvalFrame& f) const override {
    std::string text;      // the sum so far, while it is a string
    Value single;          // its value, while the text is one value's
    Value sum;             // the sum so far, while it is not a string
    bool isText = true;
    text.reserve(hint_);
    for (const NodePtr& item : items_) {
      Value v;
      if (isText) {
        if (item->appendText(f, text, v)) {
          if (!single.isNil()) single = Value();
          continue;
        }
        if (v.isString() && textFits(text, v.asString().size())) {  // a memo joins as a string
          if (&item == &items_.front()) single = v;
          else single = Value();
          text += v.asString();
          continue;
        }
        if (&item == &items_.front()) {
          sum = std::move(v);
        } else {
          Value left = single.isNil() ? Value(std::move(text)) : std::move(single);
          sum = opPlus(left, v);
        }
        isText = false;
      } else {
        v = item->eval(f);
        sum = opPlus(sum, v);
      }
      if (sum.isString()) {
        text = sum.asString();
        single = std::move(sum);
        isText = true;
      }
    }
    if (!isText) return sum;
    if (!single.isNil()) return single;
    hint_ = text.size();
    return Value(std::move(text));
  }
  void check(TypeCheck& tc) const override {
    for (const NodePtr& n : items_) n->check(tc);
  }

private:
  NodeList items_;
  mutable std::size_t hint_ = 0;
};

// A condition that is not logical (of IIF, or the left operand of .AND.
// and .OR.): BASE/1066, after which it reads as false.
void conditionError(const Value& c) {
  ErrorInfo e;
  e.genCode = EG_ARG;
  e.subCode = 1066;
  e.description = "Argument error";
  e.operation = "conditional";
  e.args = Value::array({c});
  errorLaunch(std::move(e));
}

// .AND. and .OR. skip their right operand once the left one decides;
// otherwise the right operand is the answer, whatever its type. A left
// operand that is not logical is a condition error, as in the reference.
class LogicalNode final : public Node {
public:
  LogicalNode(bool isAnd, NodePtr a, NodePtr b) : and_(isAnd), a_(std::move(a)), b_(std::move(b)) {}
  Value eval(EvalFrame& f) const override {
    Value a = a_->eval(f);
    if (!a.isLogical()) {
      conditionError(a);
      a = Value(false);
    }
    return a.asLogical() != and_ ? a : b_->eval(f);
  }
  void check(TypeCheck& tc) const override {
    a_->check(tc);
    b_->check(tc);
  }

private:
  bool and_;
  NodePtr a_, b_;
};

class IifNode final : public Node {
public:
  IifNode(NodePtr c, NodePtr y, NodePtr n) : c_(std::move(c)), y_(std::move(y)), n_(std::move(n)) {}
  Value eval(EvalFrame& f) const override {
    Value c = c_->eval(f);
    if (c.isLogical()) return c.asLogical() ? y_->eval(f) : n_->eval(f);
    conditionError(c);
    return n_->eval(f);
  }
  void check(TypeCheck& tc) const override {
    c_->check(tc);
    y_->check(tc);
    n_->check(tc);
  }

private:
  NodePtr c_, y_, n_;
};

class ListNode final : public Node {
public:
  explicit ListNode(NodeList items) : items_(std::move(items)) {}
  Value eval(EvalFrame& f) const override {
    Value r;
    for (const NodePtr& n : items_) r = n->eval(f);
    return r;
  }
  void check(TypeCheck& tc) const override {
    for (const NodePtr& n : items_) n->check(tc);
  }

private:
  NodeList items_;
};

class ArrayNode final : public Node {
public:
  explicit ArrayNode(NodeList items) : items_(std::move(items)) {}
  Value eval(EvalFrame& f) const override {
    std::vector<Value> v;
    v.reserve(items_.size());
    for (const NodePtr& n : items_) v.push_back(n->eval(f));
    return Value::array(std::move(v));
  }
  void check(TypeCheck& tc) const override {
    for (const NodePtr& n : items_) n->check(tc);
  }

private:
  NodeList items_;
};

// ---- calls ----------------------------------------------------------------

// Argument values for one call, on the stack for the usual counts and
// constructed as they are evaluated.
class ArgBuffer {
public:
  explicit ArgBuffer(size_t n) {
    if (n > kSmall) {
      heap_ = std::make_unique<Value[]>(n);
      heapRefs_ = std::make_unique<Value*[]>(n);
    }
  }
  ~ArgBuffer() {
    if (!heap_)
      for (size_t i = 0; i < built_; ++i) small()[i].~Value();
  }
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;

  void put(Value v, Value* ref) {
    if (heap_) {
      heap_[built_] = std::move(v);
      heapRefs_[built_] = ref;
    } else {
      new (&small()[built_]) Value(std::move(v));
      smallRefs_[built_] = ref;
    }
    ++built_;
  }
  Value* values() noexcept { return heap_ ? heap_.get() : small(); }
  Value** refs() noexcept { return heap_ ? heapRefs_.get() : smallRefs_; }

private:
  static constexpr size_t kSmall = 6;
  Value* small() noexcept { return reinterpret_cast<Value*>(raw_); }

  size_t built_ = 0;
  alignas(Value) unsigned char raw_[kSmall * sizeof(Value)];
  Value* smallRefs_[kSmall];
  std::unique_ptr<Value[]> heap_;
  std::unique_ptr<Value*[]> heapRefs_;
};

// Evaluates arguments into `buf`; answers whether one is by reference.
bool evaluateArgs(EvalFrame& f, const NodeList& args, const std::vector<bool>& byRef, ArgBuffer& buf) {
  bool anyRef = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!byRef.empty() && byRef[i]) {
      Value* r = args[i]->reference(f);
      buf.put(r ? *r : Value(), r);
      anyRef |= r != nullptr;
    } else {
      buf.put(args[i]->eval(f), nullptr);
    }
  }
  return anyRef;
}

// A function is looked up when the node is made, and at each evaluation
// until it is found when it was not then: one registered later is called,
// and a name that none has raises "Undefined function" only when the call
// is evaluated.
class CallNode final : public Node {
public:
  CallNode(std::string&& name, NodeList&& args, std::vector<bool>&& byRef)
      : name_(std::move(name)), args_(std::move(args)), byRef_(std::move(byRef)),
        entry_(FunctionTable::instance().find(name_)) {}

  Value eval(EvalFrame& f) const override {
    if (Text t = text(); t != Text::None) {
      std::string out;
      Value other;
      if (!appendAs(t, f, out, other)) return other;
      return Value(std::move(out));
    }
    ArgBuffer buf(args_.size());
    bool anyRef = evaluateArgs(f, args_, byRef_, buf);
    Args a(buf.values(), args_.size(), anyRef ? buf.refs() : nullptr);
    if (!entry_) entry_ = FunctionTable::instance().find(name_);
    if (!entry_) return callArgs(name_, a);  // raises "Undefined function"
    return invokeFunction(*entry_, a);
  }
  bool appendText(EvalFrame& f, std::string& out, Value& other) const override {
    if (Text t = text(); t != Text::None) return appendAs(t, f, out, other);
    return Node::appendText(f, out, other);
  }
  void check(TypeCheck& tc) const override {
    const FunctionEntry* e = FunctionTable::instance().find(name_);
    if (!e)
      tc.unknown = true;
    else if (e->kind == FnKind::User)
      tc.udf = true;
    for (const NodePtr& n : args_) n->check(tc);
  }

private:
  // Runtime functions whose text the node makes in place: UPPER and LOWER
  // of a string, DTOS of a date, STR of numbers, TRANSFORM of a value of
  // its kinds through a picture (the picture parsed once for the texts used
  // lately). With arguments of another kind the function itself is called
  // with them, as eval() would.
  enum class Text : uint8_t { None, Upper, Lower, Dtos, Str, Transform };

  Text text() const noexcept {
    if (!entry_) return Text::None;
    if (entry_->fn != textOf_) {
      textOf_ = entry_->fn;
      text_ = textFor(textOf_);
    }
    return text_;
  }
  Text textFor(NativeFn fn) const noexcept {
    if (args_.empty() || args_.size() > 3) return Text::None;
    for (bool r : byRef_)
      if (r) return Text::None;
    if (fn == &xbfn_STR) return Text::Str;
    if (fn == &xbfn_TRANSFORM) return args_.size() == 2 ? Text::Transform : Text::None;
    if (args_.size() != 1) return Text::None;
    if (fn == &xbfn_UPPER) return Text::Upper;
    if (fn == &xbfn_LOWER) return Text::Lower;
    if (fn == &xbfn_DTOS) return Text::Dtos;
    return Text::None;
  }
  // A text the node made joins `out` when it fits there; otherwise it is
  // the value, whose + then raises the overflow.
  static bool joined(std::string&& s, std::string& out, Value& other) {
    if (textFits(out, s.size())) {
      out += s;
      return true;
    }
    other = Value(std::move(s));
    return false;
  }
  bool appendAs(Text t, EvalFrame& f, std::string& out, Value& other) const {
    if (t == Text::Transform) {
      // A picture written in the text is read where it lies.
      Value values[2] = {args_[0]->eval(f), Value()};
      const Value* constant = args_[1]->constant();
      if (!constant) values[1] = args_[1]->eval(f);
      const Value& v = values[0];
      const Value& pic = constant ? *constant : values[1];
      if ((v.isString() || v.isNumber() || v.isDate() || v.isLogical()) && (pic.isNil() || pic.isString()))
        return joined(transformValue(v, cachedPicture(pic.asString())), out, other);
      if (constant) values[1] = *constant;
      Args a(values, 2);
      return appendPlainText(invokeFunction(*entry_, a), out, other);
    }
    if (t == Text::Str) {
      ArgBuffer buf(args_.size());
      evaluateArgs(f, args_, byRef_, buf);
      Args a(buf.values(), args_.size());
      std::string s;
      if (strText(a, s)) return joined(std::move(s), out, other);
      return appendPlainText(invokeFunction(*entry_, a), out, other);
    }
    Value arg;
    if (t == Text::Dtos) {
      arg = args_[0]->eval(f);
      if (arg.isDate() && textFits(out, 8)) {
        appendDTOS(out, arg.asDate());
        return true;
      }
    } else {
      std::size_t from = out.size();
      bool isText = args_[0]->appendText(f, out, arg);
      if (!isText && arg.isString() && textFits(out, arg.asString().size())) {  // a memo: the function answers a plain string
        out += arg.asString();
        isText = true;
      }
      if (isText) {
        char* p = out.data();
        if (t == Text::Upper)
          std::transform(p + from, p + out.size(), p + from, upperChar);
        else
          std::transform(p + from, p + out.size(), p + from, lowerChar);
        return true;
      }
    }
    Args a(&arg, 1);
    return appendPlainText(invokeFunction(*entry_, a), out, other);
  }

  std::string name_;
  NodeList args_;
  std::vector<bool> byRef_;
  // Entries of the function table stay where they are once registered.
  mutable const FunctionEntry* entry_ = nullptr;
  // text() for the entry's function as last seen (a registration can
  // replace it).
  mutable NativeFn textOf_ = nullptr;
  mutable Text text_ = Text::None;
};

class PcountNode final : public Node {
public:
  Value eval(EvalFrame& f) const override { return Value(static_cast<int64_t>(f.argCount)); }
  void check(TypeCheck&) const override {}
};

class SendNode final : public Node {
public:
  SendNode(NodePtr object, std::string message, NodeList args, std::vector<bool> byRef, bool isCall)
      : object_(std::move(object)), message_(std::move(message)), assignMessage_("_" + message_),
        args_(std::move(args)), byRef_(std::move(byRef)), isCall_(isCall) {}

  Value eval(EvalFrame& f) const override {
    Value obj = object_->eval(f);
    ArgBuffer buf(args_.size());
    bool anyRef = evaluateArgs(f, args_, byRef_, buf);
    Args a(buf.values(), args_.size(), anyRef ? buf.refs() : nullptr);
    return sendArgs(obj, message_, a);
  }
  void check(TypeCheck& tc) const override {
    object_->check(tc);
    for (const NodePtr& n : args_) n->check(tc);
  }
  bool assignable() const noexcept override { return !isCall_; }
  // An assignment answers what the object answers to it (the value as the
  // object keeps it).
  Value assign(EvalFrame& f, const Value& v) const override {
    Value obj = object_->eval(f);
    return setData(obj, v);
  }
  Value update(EvalFrame& f, const Change& c, bool post) const override {
    Value obj = object_->eval(f);
    Args none;
    Value old = sendArgs(obj, message_, none);
    Value now = setData(obj, c.apply(old));
    return post ? old : now;
  }

private:
  Value setData(const Value& obj, const Value& v) const {
    Value arg = v;
    Args a(&arg, 1);
    return sendArgs(obj, assignMessage_, a);
  }

  NodePtr object_;
  std::string message_, assignMessage_;
  NodeList args_;
  std::vector<bool> byRef_;
  bool isCall_;
};

class IndexNode final : public Node {
public:
  IndexNode(NodePtr base, NodePtr index) : base_(std::move(base)), index_(std::move(index)) {}

  Value eval(EvalFrame& f) const override {
    Value base = base_->eval(f);
    Value idx = index_->eval(f);
    Value subst;
    Value* slot = element(base, idx, false, subst);
    return slot ? *slot : subst;
  }
  void check(TypeCheck& tc) const override {
    base_->check(tc);
    index_->check(tc);
  }
  bool assignable() const noexcept override { return true; }
  Value assign(EvalFrame& f, const Value& v) const override {
    Value base = base_->eval(f);
    Value idx = index_->eval(f);
    Value subst;
    if (Value* slot = element(base, idx, true, subst)) *slot = v;
    return v;
  }
  Value update(EvalFrame& f, const Change& c, bool post) const override {
    Value base = base_->eval(f);
    Value idx = index_->eval(f);
    Value subst;
    Value* slot = element(base, idx, false, subst);
    if (!slot) return subst;
    Value old = *slot;
    Value now = c.apply(old);
    // The operator's error handling may have resized the array.
    if ((slot = element(base, idx, true, subst))) *slot = now;
    return post ? old : now;
  }

private:
  // The element, or null after raising the error; an access error's
  // substitute is left in `subst`.
  static Value* element(const Value& base, const Value& idx, bool forAssign, Value& subst) {
    ArrayData* a = base.asArray();
    if (!a || !idx.isNumber()) {
      if (forAssign)
        arrayArgError(1069, "array assign", Value::array({idx}));
      else
        subst = arrayArgError(1068, "array access", Value::array({base, idx}));
      return nullptr;
    }
    int64_t i = idx.asInt();
    if (i < 1 || static_cast<uint64_t>(i) > a->items.size()) {
      if (forAssign)
        boundError(1133, "array assign", Value::array({idx}));
      else
        boundError(1132, "array access", Value::array({base, idx}));
      return nullptr;
    }
    return &a->items[static_cast<size_t>(i - 1)];
  }

  NodePtr base_, index_;
};

class AssignNode final : public Node {
public:
  AssignNode(NodePtr target, NodePtr value) : target_(std::move(target)), value_(std::move(value)) {}
  Value eval(EvalFrame& f) const override { return target_->assign(f, value_->eval(f)); }
  void check(TypeCheck& tc) const override { value_->check(tc); }

private:
  NodePtr target_, value_;
};

class IncDecNode final : public Node {
public:
  IncDecNode(NodePtr target, bool inc, bool post) : target_(std::move(target)), inc_(inc), post_(post) {}
  Value eval(EvalFrame& f) const override { return target_->update(f, Change{inc_ ? &opInc : &opDec, nullptr, {}}, post_); }
  void check(TypeCheck& tc) const override { target_->check(tc); }

private:
  NodePtr target_;
  bool inc_, post_;
};

// target op= value: the value first, then the target read, changed and
// written back (n += n += 1 adds the new n to itself).
class CompoundNode final : public Node {
public:
  CompoundNode(NodePtr target, BinaryFn op, NodePtr value)
      : target_(std::move(target)), op_(op), value_(std::move(value)) {}
  Value eval(EvalFrame& f) const override { return target_->update(f, Change{nullptr, op_, value_->eval(f)}, false); }
  void check(TypeCheck& tc) const override {
    target_->check(tc);
    value_->check(tc);
  }

private:
  NodePtr target_;
  BinaryFn op_;
  NodePtr value_;
};

// ---- blocks ---------------------------------------------------------------

class BlockNode;

// A block made by evaluating a block literal: keeps the compiled
// expression alive and runs the literal's body.
class MacroBlock final : public BlockData {
public:
  MacroBlock(const Macro* owner, const BlockNode* node) : owner_(owner), node_(node) {}
  Value call(Args& args) override;
  std::string text() const override;

private:
  Ref<const Macro> owner_;
  const BlockNode* node_;
};

class BlockNode final : public Node {
public:
  BlockNode(size_t params, NodeList body, std::string text)
      : params_(params), body_(std::move(body)), text_(std::move(text)) {}

  Value eval(EvalFrame& f) const override { return Value(Ref<BlockData>(new MacroBlock(f.owner, this))); }
  void check(TypeCheck&) const override {}
  bool isBlock() const noexcept override { return true; }

  const std::string& text() const noexcept { return text_; }

  // Runs the body with the arguments bound to the parameters; a parameter
  // passed by reference is the caller's variable. A variable the body
  // assigns first is a private of this call and ends with it.
  Value run(const Macro* owner, Args& args) const {
    PrivateScope privates;
    constexpr size_t kSmall = 6;
    Value store[kSmall];
    Value* slots[kSmall];
    std::vector<Value> heapStore;
    std::vector<Value*> heapSlots;
    Value* st = store;
    Value** sl = slots;
    if (params_ > kSmall) {
      heapStore.resize(params_);
      heapSlots.resize(params_);
      st = heapStore.data();
      sl = heapSlots.data();
    }
    for (size_t i = 0; i < params_; ++i) {
      if (Value* r = args.ref(i + 1)) {
        sl[i] = r;
      } else {
        st[i] = args[i + 1];
        sl[i] = &st[i];
      }
    }
    EvalFrame f{owner, sl, args.count()};
    Value r;
    for (const NodePtr& n : body_) r = n->eval(f);
    return r;
  }

private:
  size_t params_;
  NodeList body_;
  std::string text_;
};

Value MacroBlock::call(Args& args) { return node_->run(owner_.get(), args); }
std::string MacroBlock::text() const { return node_->text(); }

}  // namespace

Value Node::assign(EvalFrame&, const Value& v) const { return v; }

bool Node::appendText(EvalFrame& f, std::string& out, Value& other) const { return appendPlainText(eval(f), out, other); }

Value Node::update(EvalFrame& f, const Change& c, bool post) const {
  Value old = eval(f);
  Value now = c.apply(old);
  assign(f, now);
  return post ? old : now;
}

Value* Node::reference(EvalFrame&) const { return nullptr; }

NodePtr literal(Value v) { return std::make_unique<LiteralNode>(std::move(v)); }
NodePtr textWithMacros(std::string text) { return std::make_unique<TextWithMacrosNode>(std::move(text)); }
NodePtr param(size_t slot) { return std::make_unique<ParamNode>(slot); }
NodePtr variable(std::string name) { return std::make_unique<VariableNode>(std::move(name)); }
NodePtr memvar(std::string name) { return std::make_unique<MemvarNode>(std::move(name)); }
NodePtr field(Value area, std::string name) { return std::make_unique<FieldNode>(std::move(area), nullptr, std::move(name)); }
NodePtr fieldOf(NodePtr area, std::string name) {
  return std::make_unique<FieldNode>(Value(), std::move(area), std::move(name));
}
NodePtr inArea(Value area, NodePtr body) { return std::make_unique<InAreaNode>(std::move(area), nullptr, std::move(body)); }
NodePtr inAreaOf(NodePtr area, NodePtr body) {
  return std::make_unique<InAreaNode>(Value(), std::move(area), std::move(body));
}
NodePtr unary(UnaryFn op, NodePtr a) { return std::make_unique<UnaryNode>(op, std::move(a)); }
NodePtr binary(BinaryFn op, NodePtr a, NodePtr b) { return std::make_unique<BinaryNode>(op, std::move(a), std::move(b)); }
NodePtr plusChain(NodeList items) { return std::make_unique<PlusChainNode>(std::move(items)); }
NodePtr logicalAnd(NodePtr a, NodePtr b) { return std::make_unique<LogicalNode>(true, std::move(a), std::move(b)); }
NodePtr logicalOr(NodePtr a, NodePtr b) { return std::make_unique<LogicalNode>(false, std::move(a), std::move(b)); }
NodePtr call(std::string name, NodeList args, std::vector<bool> byRef) {
  return std::make_unique<CallNode>(std::move(name), std::move(args), std::move(byRef));
}
NodePtr pcount() { return std::make_unique<PcountNode>(); }
NodePtr iif(NodePtr c, NodePtr y, NodePtr n) { return std::make_unique<IifNode>(std::move(c), std::move(y), std::move(n)); }
NodePtr send(NodePtr object, std::string message, NodeList args, std::vector<bool> byRef, bool isCall) {
  return std::make_unique<SendNode>(std::move(object), std::move(message), std::move(args), std::move(byRef), isCall);
}
NodePtr index(NodePtr base, NodePtr idx) { return std::make_unique<IndexNode>(std::move(base), std::move(idx)); }
NodePtr arrayLiteral(NodeList items) { return std::make_unique<ArrayNode>(std::move(items)); }
NodePtr list(NodeList items) { return std::make_unique<ListNode>(std::move(items)); }
NodePtr assign(NodePtr target, NodePtr value) { return std::make_unique<AssignNode>(std::move(target), std::move(value)); }
NodePtr incDec(NodePtr target, bool inc, bool post) {
  return std::make_unique<IncDecNode>(std::move(target), inc, post);
}
NodePtr compoundAssign(NodePtr target, BinaryFn op, NodePtr value) {
  return std::make_unique<CompoundNode>(std::move(target), op, std::move(value));
}
NodePtr block(size_t params, NodeList body, std::string text) {
  return std::make_unique<BlockNode>(params, std::move(body), std::move(text));
}

}  // namespace xb::macro
