// Keys made straight from a record's bytes, for the orders' keys that are
// evaluated for every record of a table (an index build, and every append
// and update after it): a field, UPPER(character field), DTOS(date field),
// STR(numeric field[, width[, decimals]]) and texts of these joined by +.
// They give the bytes the macro evaluator gives for the same text; a key
// of any other shape, or a name that is not a field of the table, is left
// to the evaluator, as is every key while one of its functions is not the
// runtime's own (a program may register one of those names again).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/functions.h"
#include "runtime/rdd/table.h"
#include "runtime/value.h"

namespace xb {

class FieldKey {
public:
  // The key of `text` over the fields of `t`; nullopt when its shape is
  // none of those above.
  static std::optional<FieldKey> compile(std::string_view text, rdd::Table& t);

  // The functions the key calls are still the runtime's own.
  bool current() const noexcept;
  // The key of the table's current record, as Macro::evalText gives it: a
  // text is appended to `out` (true); the value of a lone field of another
  // kind is left in `other` (false). Raises the table's DbError when the
  // record cannot be read.
  bool evalText(std::string& out, Value& other) const;

private:
  enum class Kind : std::uint8_t { Text, Upper, Dtos, Str, Value };
  struct Part {
    Kind kind;
    int field;
    std::uint32_t offset;
    std::uint16_t len;
    int args;  // of STR: 1 to 3
    std::int64_t width, dec;
  };
  struct Call {
    const FunctionEntry* entry;
    NativeFn fn;
  };
  explicit FieldKey(rdd::Table& t) : t_(&t) {}

  rdd::Table* t_;
  std::vector<Part> parts_;
  std::vector<Call> calls_;
};

}  // namespace xb
