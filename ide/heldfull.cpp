#include "ide/heldfull.h"

#include <windows.h>

#include "runtime/block.h"
#include "runtime/get.h"
#include "runtime/set.h"
#include "source/classes/get.h"
#include "source/classes/members.h"

namespace xb::ide {

namespace {

// The field was typed up to its last place, which the caret still stands
// on, nothing selected: a character now would go over the last one.
bool typedFull(TGet& field) {
  const Get* g = field.get();
  if (!g || !g->typeOut.asLogical() || !g->buffer.isString()) return false;
  DWORD start = 0, end = 0;
  SendMessageA(hwndOf(field.hWnd), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start == end && g->pos.asInt() >= static_cast<int64_t>(g->buffer.asString().size());
}

}  // namespace

HeldWhenFull::HeldWhenFull(const Value& field) : saved_(std::make_shared<Value>()) {
  auto* get = as<TGet>(field);
  if (!get) return;
  get->bGotFocus = block([saved = saved_](Args&) {
    *saved = setPut(SET_CONFIRM, Value(true));
    return Value();
  });
  get->bLostFocus = block([saved = saved_](Args&) {
    if (!saved->isNil()) setPut(SET_CONFIRM, *saved);
    *saved = Value();
    return Value();
  });
  // bKeyChar(nKey, nFlags, oField): 0 refuses the key.
  get->bKeyChar = block([](Args& a) -> Value {
    const int64_t key = a[1].asInt();
    auto* self = as<TGet>(a[3]);
    if (key < 32 || key > 255 || !self || !typedFull(*self)) return Value();
    if (setGet(SET_BELL).asLogical()) MessageBeep(static_cast<UINT>(-1));
    return Value(0);
  });
}

HeldWhenFull::~HeldWhenFull() {
  if (!saved_->isNil()) setPut(SET_CONFIRM, *saved_);
}

}  // namespace xb::ide
