// The client side of a DDE conversation: the service, topic and item as
// global atoms, the start of the conversation with whatever server answers,
// execute commands and the end. The application's main window passes the
// server's acknowledge and terminate messages to DDEACK and DDETERMINATE.
#pragma once
#include <chrono>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TDde : public HBObject {
  XB_OBJECT(TDde)
public:
  Value nService, nTopic, nItem, bAction, bEnd, oWndServer, lActive{false};

  Value New(const Value& cService, const Value& cTopic, const Value& cItem, const Value& bActionBlock,
            const Value& bEndBlock);
  Value Activate();
  Value Execute(const Value& cCommand);
  Value End();
};

// How long Execute waits for the server's acknowledge (10 seconds).
std::chrono::milliseconds& ddeExecuteLimit();

}  // namespace xb

// DDEACK(hWndServer, nLParam) and DDETERMINATE(hWndServer): a server's
// acknowledge and terminate, as the main window receives them.
XB_FUNC_DECL(DDEACK)
XB_FUNC_DECL(DDETERMINATE)
