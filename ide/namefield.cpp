#include "ide/namefield.h"

#include <windows.h>

#include <string>

#include "runtime/block.h"
#include "runtime/get.h"
#include "runtime/set.h"
#include "source/classes/get.h"

namespace xb::ide {

namespace {

// The name's length: the buffer without its trailing blanks.
size_t nameLength(const std::string& buffer) {
  const size_t last = buffer.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

void typeNamesInto(const Value& get) {
  auto* field = as<TGet>(get);
  if (!field) return;
  field->bKeyChar = block([](Args& k) -> Value {
    const int64_t key = k.ni(1);
    auto* self = as<TGet>(k[3]);
    Get* g = self ? self->get() : nullptr;
    if (key < 32 || key > 255 || !g || !g->buffer.isString()) return Value();
    const std::string& buffer = g->buffer.asString();
    if (buffer.find_first_of("*?") != std::string::npos) {
      g->assignBuffer(Value(std::string(buffer.size(), ' ')));
      self->SetPos(1, Value());
      self->EditUpdate();
      return Value();
    }
    // A selection is replaced by what is typed, as the field does.
    if (!self->GetSel().asString().empty()) return Value();
    const size_t length = nameLength(buffer);
    // Full: the caret past its end, or no room left to insert into.
    if (length >= buffer.size() && (g->typeOut.asLogical() || setInsert())) {
      MessageBeep(MB_OK);
      return 0;
    }
    if (g->pos.asInt() > static_cast<int64_t>(length) + 1) self->SetPos(static_cast<int64_t>(length) + 1, Value());
    return Value();
  });
}

}  // namespace xb::ide
