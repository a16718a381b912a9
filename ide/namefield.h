// A field of the table tools where a name is typed (a table's field name,
// an index file's name): what it ends up holding is what was typed.
#pragma once
#include "runtime/value.h"

namespace xb::ide {

// Makes `get` (a TGet) a name's field: typing starts where the name ends,
// however far right of it the field was clicked, and stops with a beep
// once the field is full, so no letter typed overwrites another; a mask
// the field holds (a name with "*" or "?", which names no file) gives way
// whole to the first character typed.
void typeNamesInto(const Value& get);

}  // namespace xb::ide
