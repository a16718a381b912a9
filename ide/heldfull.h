// A field typed full keeps the focus and takes no more characters: while
// it has the focus the runtime's confirm setting is on, so the key after
// its last place does not pass the focus on to the next control (where it
// would be taken for that control's key: a letter choosing from a list, a
// blank pressing a button), and that key and those after it are refused
// with a beep instead of going over the last character.
#pragma once
#include <memory>

#include "runtime/value.h"

namespace xb::ide {

class HeldWhenFull {
public:
  // What the field holds. A name's field (a table's field name, a table's
  // or an index file's name) ends up holding what was typed: typing starts
  // where the name ends, however far right of it the field was clicked,
  // and a mask the field holds (a name with "*" or "?", which names no
  // file) gives way whole to the first character typed.
  enum class Holds { Text, Name };
  // Gives the field (a TGet) its got-focus, lost-focus and key blocks.
  explicit HeldWhenFull(const Value& field, Holds holds = Holds::Text);
  // A dialog that ended with the focus in the field gives the setting back.
  ~HeldWhenFull();
  HeldWhenFull(const HeldWhenFull&) = delete;
  HeldWhenFull& operator=(const HeldWhenFull&) = delete;

private:
  std::shared_ptr<Value> saved_;  // the setting the field found, while it has the focus
};

}  // namespace xb::ide
