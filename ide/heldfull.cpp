#include "ide/heldfull.h"

#include <windows.h>

#include <string>

#include "runtime/block.h"
#include "runtime/get.h"
#include "runtime/set.h"
#include "source/classes/get.h"
#include "source/classes/members.h"

namespace xb::ide {

namespace {

// A key refused is said with a beep whatever SET BELL is, so that no
// letter typed is lost without a word.
void refuse() {
  MessageBeep(MB_OK);
}

// The field was typed up to its last place, which the caret still stands
// on, nothing selected: a character now would go over the last one.
bool typedFull(TGet& field) {
  const Get* g = field.get();
  if (!g || !g->typeOut.asLogical() || !g->buffer.isString()) return false;
  DWORD start = 0, end = 0;
  SendMessageA(hwndOf(field.hWnd), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start == end && g->pos.asInt() >= static_cast<int64_t>(g->buffer.asString().size());
}

// A character typed into a name's field: nil lets the field take it, 0
// refuses it.
Value typeIntoName(TGet& field) {
  Get* g = field.get();
  if (!g || !g->buffer.isString()) return Value();
  const std::string& buffer = g->buffer.asString();
  if (buffer.find_first_of("*?") != std::string::npos) {
    g->assignBuffer(Value(std::string(buffer.size(), ' ')));
    field.SetPos(1, Value());
    field.EditUpdate();
    return Value();
  }
  // A selection is replaced by what is typed, as the field does.
  if (!field.GetSel().asString().empty()) return Value();
  const size_t last = buffer.find_last_not_of(' ');
  const size_t length = last == std::string::npos ? 0 : last + 1;
  // Full: the caret past its end, or no room left to insert into.
  if (length >= buffer.size() && (g->typeOut.asLogical() || setInsert())) {
    refuse();
    return Value(0);
  }
  if (g->pos.asInt() > static_cast<int64_t>(length) + 1) field.SetPos(static_cast<int64_t>(length) + 1, Value());
  return Value();
}

}  // namespace

HeldWhenFull::HeldWhenFull(const Value& field, Holds holds) : saved_(std::make_shared<Value>()) {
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
  get->bKeyChar = block([holds](Args& a) -> Value {
    const int64_t key = a[1].asInt();
    auto* self = as<TGet>(a[3]);
    if (key < 32 || key > 255 || !self) return Value();
    if (holds == Holds::Name) return typeIntoName(*self);
    if (!typedFull(*self)) return Value();
    refuse();
    return Value(0);
  });
}

HeldWhenFull::~HeldWhenFull() {
  if (!saved_->isNil()) setPut(SET_CONFIRM, *saved_);
}

}  // namespace xb::ide
