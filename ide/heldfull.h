// A field typed full keeps the focus and takes no more characters: while
// it has the focus the runtime's confirm setting is on, so the key after
// its last place does not pass the focus on to the next control (where it
// would be taken for that control's key: a letter choosing from a list, a
// blank pressing a button), and that key and those after it are refused
// with the bell instead of going over the last character.
#pragma once
#include <memory>

#include "runtime/value.h"

namespace xb::ide {

class HeldWhenFull {
public:
  // Gives the field (a TGet) its got-focus, lost-focus and key blocks.
  explicit HeldWhenFull(const Value& field);
  // A dialog that ended with the focus in the field gives the setting back.
  ~HeldWhenFull();
  HeldWhenFull(const HeldWhenFull&) = delete;
  HeldWhenFull& operator=(const HeldWhenFull&) = delete;

private:
  std::shared_ptr<Value> saved_;  // the setting the field found, while it has the focus
};

}  // namespace xb::ide
