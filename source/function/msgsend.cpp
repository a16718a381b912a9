#include "source/function/msgsend.h"

#include <string>
#include <string_view>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {
namespace {

constexpr size_t kMaxMessageArgs = 10;

// The message name without its "()" (everything from the first "(").
std::string_view messageName(const std::string& message) {
  return std::string_view(message).substr(0, message.find('('));
}

}  // namespace

// OSEND(oObject, cMessage, x1 ... x10): the method's result; with more
// than ten arguments nothing is sent.
XB_FUNC(OSEND) {
  if (args.count() > 2 + kMaxMessageArgs) return Value();
  Args rest = args.from(3);
  return sendArgs(args[1], messageName(args.cs(2)), rest);
}

// ASEND(aObjects, cMessage, x1 ... x10): the message to each element.
XB_FUNC(ASEND) {
  if (args.count() > 2 + kMaxMessageArgs) return Value();
  Args rest = args.from(3);
  sendEach(args[1], messageName(args.cs(2)), rest);
  return Value();
}

XB_FUNC(_GENERROR) {
  ErrorInfo info;
  info.subSystem = "BASE";
  info.subCode = static_cast<int>(args.ni(1));
  info.severity = ES_ERROR;
  info.description = "Message not found";
  info.operation = args.cs(2) + ":" + args.cs(3);
  return Value(makeError(info));
}

// Evaluates the current error block with the error and answers its result.
XB_FUNC(_CLSSETERROR) {
  if (auto* error = dynamic_cast<ErrorObject*>(args[1].asObject())) return launchError(Ref<ErrorObject>(error));
  const Value block = errorBlock();
  return block.isBlock() ? eval(block, args[1]) : Value();
}

// 1 when the object's class is the other object's class or derives from
// it, else 0.
XB_FUNC(CHILDLEVEL) {
  const HBObject* object = args[1].asObject();
  const HBObject* other = args[2].asObject();
  if (!object || !other) return Value(0);
  return Value(object->xbClass().isKindOf(other->xbClass()) ? 1 : 0);
}

// A copy of the object (nil for a class whose objects cannot be copied).
XB_FUNC(OCLONE) {
  const HBObject* object = args[1].asObject();
  if (!object) return Value();
  Ref<HBObject> copy = object->clone();
  return copy ? Value(copy) : Value();
}

}  // namespace xb
