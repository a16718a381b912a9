// A call made once the messages queued now have been handled: the message
// of a thread timer comes after every other message, so the call runs
// from the loop that handles them, after them.
#pragma once
#include <functional>

namespace xb::ide {

void later(std::function<void()> f);

}  // namespace xb::ide
