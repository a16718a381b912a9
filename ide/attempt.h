// Steps over what the user typed or chose (an expression, a file, a
// record's value) run with the runtime's errors turned into an answer: a
// mistake in the user's own input or data is said in a message and leaves
// the user where they were, while the error handler and its report stay
// for faults of the program itself.
#pragma once
#include <functional>
#include <string>

namespace xb::ide {

// A failure as the developer reads it: what went wrong, with the file or
// the field it concerns.
std::string reason(std::string what, const std::string& file, const std::string& operation);

// Runs `step` with the runtime's errors (and the table layer's) turned into
// its answer: "" when it completed, else the failure's description.
std::string attempt(const std::function<void()>& step);

// The same, a failure shown in a stop box titled `title`: `what` (what
// could not be done), then the failure's description and its file. True
// when the step completed.
bool attemptOrSay(const std::string& what, const std::string& title, const std::function<void()>& step);

}  // namespace xb::ide
