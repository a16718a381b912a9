// The work-area side of the macro compiler: how compiled expressions reach
// fields. The database layer implements FieldResolver and installs it with
// setFieldResolver(); without one, no name is a field and every alias is
// unknown.
//
// Areas are named by a Value: nil is the current work area, a string an
// alias (any case), a number a work-area number.
//
// Compiled expressions look a field up once and keep the FieldRef while
// generation() is unchanged, so reading a field on every record costs no
// name lookup. The resolver must therefore change generation() whenever a
// find() could answer differently: a work area opened or closed, the
// current area selected, an alias set. Its values must not repeat for the
// life of the process, even across resolver objects (a process-wide
// counter does it).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace xb {

// A field found by the resolver: its area and its position there, meaning
// only to the resolver.
struct FieldRef {
  int area = 0;
  int field = 0;
};

enum class FieldLookup : uint8_t { Found, NoField, NoAlias };

class FieldResolver {
public:
  virtual ~FieldResolver() = default;

  // Finds field `name` (upper case) in `area`. NoAlias when `area` names no
  // open work area (for the current area: when none is in use, NoField).
  virtual FieldLookup find(const Value& area, std::string_view name, FieldRef& out) = 0;
  // Reads and assigns a field found by find(); they raise the runtime's
  // database errors themselves (a read-only table, a wrong kind of value).
  virtual Value get(const FieldRef& f) = 0;
  virtual void put(const FieldRef& f, const Value& v) = 0;
  // get() for a caller that joins text: a field whose value is a string
  // (not a memo) is appended to `out`, answering true; any other value is
  // left in `other`, answering false, with `out` as it was. Resolvers
  // whose character fields are text already override it to skip making a
  // value; the default goes through get().
  virtual bool getText(const FieldRef& f, std::string& out, Value& other);

  // alias->(expr): makes `area` current and stores in `previous` what
  // restore() needs to go back; false when `area` names no work area. The
  // number 0 is the first work area not in use.
  virtual bool select(const Value& area, int& previous) = 0;
  virtual void restore(int previous) = 0;

  virtual uint64_t generation() const noexcept = 0;
};

// Appends `v` to `out` when it is a string and not a memo and the text
// stays within the longest string (true); else moves it to `other` (false).
bool appendPlainText(Value v, std::string& out, Value& other);
inline bool textFits(const std::string& out, std::size_t more) noexcept { return out.size() + more <= kMaxStringSize; }

// The installed resolver (null when none); setting answers the previous one.
FieldResolver* fieldResolver() noexcept;
FieldResolver* setFieldResolver(FieldResolver* r) noexcept;

}  // namespace xb
