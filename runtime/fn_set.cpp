// SETKEY: the hot-key blocks, one per key code.
#include "runtime/fn_set.h"

#include <map>

#include "runtime/functions.h"

namespace xb {

namespace {
std::map<int64_t, Value>& hotKeys() {
  static std::map<int64_t, Value> keys;
  return keys;
}
}  // namespace

// SETKEY(nKey [, bAction]): the key's block (nil when none); with a second
// argument the block is replaced (nil removes it) and the previous one
// answered.
XB_FUNC(SETKEY) {
  if (!args[1].isNumber()) return Value();
  int64_t key = args.ni(1);
  auto it = hotKeys().find(key);
  Value old = it == hotKeys().end() ? Value() : it->second;
  if (args.count() >= 2) {
    if (args[2].isBlock())
      hotKeys()[key] = args[2];
    else
      hotKeys().erase(key);
  }
  return old;
}

}  // namespace xb
