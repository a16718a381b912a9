// The texts of the run-time error handler: the message of an error and the
// diagnostic report written to "Error.log".
#pragma once
#include <string>
#include <vector>

#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb {

// "Error BASE/1234  Description: operation" and its variants.
std::string errorMessage(const ErrorObject& e);

// The report for the error; `firstLevel` is the call level of the procedure
// that raised it. The "   Called from: " lines are also put in `stack`.
std::string errorReport(const ErrorObject& e, size_t firstLevel, std::vector<std::string>& stack);

// The report written to "Error.log" in one piece, replacing the file; a
// failure to write it is ignored.
void writeErrorLog(const std::string& report);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETCPU)
