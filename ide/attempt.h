// Steps over what the user typed or chose (an expression, a file, a
// record's value) run with the runtime's errors turned into an answer: a
// mistake in the user's own input or data is said in a message and leaves
// the user where they were. A fault of the program itself met inside such
// a step ends the step the same way, so the session goes on, and leaves
// its report in "Error.log", as the error handler writes it.
#pragma once
#include <functional>
#include <string>

namespace xb {
class ErrorObject;
}

namespace xb::ide {

// What a step works on, which tells whose an error inside it is.
enum class Input {
  // A file, a table or a value the user gave: the errors of the
  // language's own operations (an argument of the wrong kind, an index out
  // of range, a message the object does not answer, a number past its
  // limits) are the program's own; those of files, tables, fields, the
  // names and expressions the user wrote, and the windows what is shown
  // could not make, are the user's.
  Data,
  // An expression the user wrote, evaluated: every error in it is the
  // user's.
  Expression,
};

// Whether the error is about the user's input or file rather than a fault
// of the program.
bool usersError(const ErrorObject& e, Input input);

// A failure as the developer reads it: what went wrong, with the file or
// the field it concerns.
std::string reason(std::string what, const std::string& file, const std::string& operation);

// Runs `step` with the runtime's errors (and the table layer's) turned into
// its answer: "" when it completed, else the failure's description.
std::string attempt(const std::function<void()>& step, Input input = Input::Data);

// The same, a failure shown in a stop box titled `title`: `what` (what
// could not be done), then the failure's description and its file. True
// when the step completed.
bool attemptOrSay(const std::string& what, const std::string& title, const std::function<void()>& step,
                  Input input = Input::Data);

}  // namespace xb::ide
