// The macro compiler: compiles the text of an expression once into a tree
// of nodes that is evaluated as often as needed (an index key is evaluated
// for every record), with functions looked up at their first call and
// fields found once per work-area change (see runtime/fields.h).
//
// The language of the text: string literals in "..", '..' and [..];
// numbers (no exponent form); .T. .F. NIL; names, resolved when evaluated
// as a field of the current work area, else a PUBLIC or PRIVATE variable;
// ALIAS->FIELD, (alias)->FIELD, n->FIELD, FIELD->X, M->X and MEMVAR->X;
// ALIAS->(expr) and (alias)->(expr), evaluated in that work area; function
// calls through the function table, with @name for arguments by reference
// and empty arguments; IIF()/IF(); message sends o:msg(args), o:data and
// o:data := v; array literals {a, b} and indexing a[i], a[i, j]; blocks
// {|a, b| expr, expr}, whose parameters only their own body sees (a block
// inside a block sees the outer one's parameters as variables); lists
// (a, b); :=, the compound assignments += -= *= /= %= ^= **= and ++/--
// before and after variables, fields, array elements and object data; the
// operators of runtime/operators.h with the language's precedence; & in the
// text and in its string literals (runtime/macro_expand.h).
//
// Assigning a name that is neither a field nor a visible variable declares
// it PRIVATE at the current scope, as the language does. A compound
// assignment to a bare name is one to the variable of that name even where
// a field of that name exists: without the variable it raises "Variable
// does not exist" and the field is left alone.
//
// A text that is not an expression raises BASE/1449 "Syntax error"
// (EG_SYNTAX) with operation "&" and the text as the error's argument,
// through the error block.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "runtime/counted.h"
#include "runtime/macro_arena.h"
#include "runtime/macro_expand.h"
#include "runtime/value.h"

namespace xb {

namespace macro {
class Node;
}

// A compiled expression. Shared: the compile cache, blocks made from it and
// callers hold it by Ref.
class Macro final : public Counted {
public:
  // The tree `root` lives in `arena`, which takes a copy of `text` too.
  Macro(std::string_view text, macro::NodeArena&& arena, std::unique_ptr<macro::Node>&& root,
        macro::Expansions expansions = {});
  ~Macro() override;
  XB_SMALL_BLOCKS

  std::string_view text() const noexcept { return text_; }
  Value eval() const;
  // eval() for a caller that wants text: a string (not a memo) is appended
  // to `out`, answering true; any other value is left in `other`, answering
  // false, with `out` as it was.
  bool evalText(std::string& out, Value& other) const;
  const macro::Node& root() const noexcept { return *root_; }
  // What the & of the text took in when it was compiled.
  const macro::Expansions& expansions() const noexcept { return expansions_; }

private:
  macro::NodeArena arena_;  // goes after the tree
  std::string_view text_;   // in arena_
  std::unique_ptr<macro::Node> root_;
  macro::Expansions expansions_;
};

// Compiles `text`, through a cache keyed by the text; a text with & in it
// is compiled again when a memvar it took in holds another text now, and
// every time when it holds an &(expr). After a syntax error or an & that
// could not be expanded (raised through the error block) answers null.
Ref<Macro> macroCompile(std::string_view text);
// The same without the cache: always compiles.
Ref<Macro> macroCompileFresh(std::string_view text);

// The & operator: compiles (cached) and evaluates. After a syntax error or
// an & that could not be expanded, answers what the error block
// substituted.
Value macroEval(std::string_view text);

// A block from the text of a block literal, "{|a, b| ...}"; its text() is
// `text`. Any other text raises the syntax error.
Value macroBlock(std::string_view text);
// A block over an expression, {|| expr}, whose text() is `expr`: how index
// keys and filters become blocks.
Value macroExprBlock(std::string_view expr);

// TYPE(): the VALTYPE of the expression's value; "U" when it names a
// variable, field, alias or function that does not exist, "UI" when it
// calls a user-defined function (which is then not evaluated), "UE" for a
// syntax error or an error raised while evaluating. Never raises.
std::string macroType(std::string_view text);

}  // namespace xb
