// The compiled form of a macro expression: a tree of nodes, each
// evaluating itself. Private to the macro compiler (macro_parser.cpp makes
// the tree, macro.cpp runs it).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runtime/macro_arena.h"
#include "runtime/value.h"

namespace xb {
class Macro;
}

namespace xb::macro {

// What evaluation sees: the compiled expression the nodes belong to (blocks
// made while evaluating keep it alive), the parameters of the block being
// run and the number of arguments the block was given.
struct EvalFrame {
  const Macro* owner = nullptr;
  Value* const* params = nullptr;
  size_t argCount = 0;
};

// TYPE()'s look at a tree before evaluating it (block bodies excepted,
// they are not run): names that do not exist, user-defined functions.
struct TypeCheck {
  bool unknown = false;
  bool udf = false;
};

using UnaryFn = Value (*)(const Value&);
using BinaryFn = Value (*)(const Value&, const Value&);

// What ++, -- and the compound assignments (+= -= *= /= %= ^=) make of
// their target's value: `unary` of it, or `binary` of it and the operand
// (evaluated before the target is read).
struct Change {
  UnaryFn unary = nullptr;
  BinaryFn binary = nullptr;
  Value operand;
  bool compound() const noexcept { return binary != nullptr; }
  Value apply(const Value& old) const { return unary ? unary(old) : binary(old, operand); }
};

class Node {
public:
  // Nodes live in the arena of their compiled expression (see
  // runtime/macro_arena.h), which frees them all at once.
  static void* operator new(std::size_t bytes) { return NodeArena::take(bytes); }
  static void operator delete(void*) noexcept {}
  virtual ~Node() = default;
  virtual Value eval(EvalFrame& f) const = 0;
  virtual void check(TypeCheck& tc) const = 0;
  // eval() for a caller joining text: a value that is a string (not a
  // memo) is appended to `out`, answering true; any other value is left in
  // `other`, answering false, with `out` as it was. Nodes that can make
  // their text without a value (fields, UPPER() of one) override it.
  virtual bool appendText(EvalFrame& f, std::string& out, Value& other) const;

  // A literal's value (for folding and IIF's check), else null.
  virtual const Value* constant() const noexcept { return nullptr; }
  virtual bool isBlock() const noexcept { return false; }

  // Assignment targets: variables, fields, array elements, object data.
  virtual bool assignable() const noexcept { return false; }
  virtual Value assign(EvalFrame& f, const Value& v) const;
  // ++, -- and the compound assignments: applies the change to the
  // target, answers the old value (`post`) or the new one.
  virtual Value update(EvalFrame& f, const Change& c, bool post) const;
  // Names passed by reference (@name): the variable, or null after the
  // error for a variable that does not exist.
  virtual bool referable() const noexcept { return false; }
  virtual Value* reference(EvalFrame& f) const;
};

using NodePtr = std::unique_ptr<Node>;
// Operand lists live in the arena too.
using NodeList = std::vector<NodePtr, ArenaAllocator<NodePtr>>;

NodePtr literal(Value v);
// A string literal holding &name: its text is made when it is evaluated.
NodePtr textWithMacros(std::string literal);
NodePtr param(size_t slot);                      // a parameter of the enclosing block
NodePtr variable(std::string name);              // a field of the current area, else a memvar
NodePtr memvar(std::string name);                // M->name, MEMVAR->name
NodePtr field(Value area, std::string name);     // FIELD->name (nil area), ALIAS->name, n->name
NodePtr fieldOf(NodePtr area, std::string name); // (expr)->name
NodePtr inArea(Value area, NodePtr body);        // ALIAS->(expr)
NodePtr inAreaOf(NodePtr area, NodePtr body);    // (expr)->(expr)
NodePtr unary(UnaryFn op, NodePtr a);
NodePtr binary(BinaryFn op, NodePtr a, NodePtr b);
NodePtr plusChain(NodeList items);  // a + b + c ..., two or more operands
NodePtr logicalAnd(NodePtr a, NodePtr b);
NodePtr logicalOr(NodePtr a, NodePtr b);
// A function call; `byRef[i]` marks an argument written @name.
NodePtr call(std::string name, NodeList args, std::vector<bool> byRef);
NodePtr pcount();  // PCOUNT() inside a block: the arguments the block got
NodePtr iif(NodePtr cond, NodePtr yes, NodePtr no);
// o:message(args) (`isCall`) or o:message; the latter can be assigned.
NodePtr send(NodePtr object, std::string message, NodeList args, std::vector<bool> byRef, bool isCall);
NodePtr index(NodePtr base, NodePtr index);
NodePtr arrayLiteral(NodeList items);
NodePtr list(NodeList items);  // (a, b, c): the last value
NodePtr assign(NodePtr target, NodePtr value);
NodePtr incDec(NodePtr target, bool increment, bool post);
// target op= value: `op` is the operator of the compound assignment.
NodePtr compoundAssign(NodePtr target, BinaryFn op, NodePtr value);
// A block literal with `params` parameters; `text` is its source.
NodePtr block(size_t params, NodeList body, std::string text);

}  // namespace xb::macro
