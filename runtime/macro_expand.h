// & inside the text of a macro, as the language has it.
//
// When the text is compiled, &name is replaced by the text the memvar name
// holds (a point right after the name ends it and goes with it: &pre.fix
// is the memvar's text followed by "fix"), and &(expr) by the text the
// expression gives; what a replacement brings in is compiled as it stands,
// not expanded again. A name that is no visible variable raises "Variable
// does not exist", a value that is not text an argument error.
//
// When a string literal of a compiled text is evaluated, &name. and &name
// in it are replaced by the text the memvar holds; a lone &, a name that is
// no visible variable and a memvar that holds no text leave the literal's
// text as it stands.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/error.h"
#include "runtime/value.h"

namespace xb::macro {

// What the expansions of one compile took in. The compiled tree stands for
// the text while every memvar it read still holds the same text; after an
// &(expr) it stands for that one compile only.
struct Expansions {
  std::vector<std::pair<std::string, std::string>> names;  // name (upper case), text taken
  bool evaluated = false;

  bool any() const noexcept { return evaluated || !names.empty(); }
  bool stillHold() const;
};

// An & of the text that could not be expanded: the error the compile raises.
struct ExpansionError {
  ErrorInfo error;
};

// The text &name stands for now, noted in `into`; throws ExpansionError.
std::string memvarText(std::string_view name, Expansions& into);
// The text &(expr) stands for, given the expression's value; throws
// ExpansionError when the value is not text.
std::string expressionText(const Value& v, Expansions& into);

// Whether a string literal holds an & before a name, so that its text is
// made when it is evaluated.
bool holdsTextMacro(std::string_view literal);
// The literal's text with its &name. and &name replaced.
std::string expandTextMacros(std::string_view literal);

}  // namespace xb::macro
