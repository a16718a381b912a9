#include "runtime/set.h"

#include <map>

#include "runtime/argerror.h"
#include "runtime/functions.h"

namespace xb {

namespace {

std::map<int, Value> defaults() {
  return {
      {SET_EXACT, false},        {SET_FIXED, false},       {SET_DECIMALS, 2},        {SET_DATEFORMAT, "mm/dd/yy"},
      {SET_EPOCH, 1900},         {SET_PATH, ""},           {SET_DEFAULT, ""},        {SET_EXCLUSIVE, true},
      {SET_SOFTSEEK, false},     {SET_UNIQUE, false},      {SET_DELETED, false},     {SET_CANCEL, true},
      {SET_DEBUG, false},        {SET_TYPEAHEAD, 50},      {SET_COLOR, "W/N,N/W,N/N,N/N,N/W"},
      {SET_CURSOR, 1},           {SET_CONSOLE, true},      {SET_ALTERNATE, false},   {SET_ALTFILE, ""},
      {SET_DEVICE, "SCREEN"},    {SET_EXTRA, false},       {SET_EXTRAFILE, ""},      {SET_PRINTER, false},
      {SET_PRINTFILE, ""},       {SET_MARGIN, 0},          {SET_BELL, false},        {SET_CONFIRM, false},
      {SET_ESCAPE, true},        {SET_INSERT, false},      {SET_EXIT, false},        {SET_INTENSITY, true},
      {SET_SCOREBOARD, true},    {SET_DELIMITERS, false},  {SET_DELIMCHARS, "::"},   {SET_WRAP, false},
      {SET_MESSAGE, 0},          {SET_MCENTER, false},     {SET_SCROLLBREAK, true},  {SET_EVENTMASK, 128},
      {SET_VIDEOMODE, 0},        {SET_MBLOCKSIZE, 64},     {SET_MFILEEXT, ""},       {SET_STRICTREAD, false},
      {SET_OPTIMIZE, true},      {SET_AUTOPEN, true},      {SET_AUTORDER, 0},        {SET_AUTOSHARE, 0},
      {SET_LANGUAGE, "EN"},      {SET_EOF, true},          {SET_EOL, "\r\n"},
  };
}

std::map<int, Value>& table() {
  static std::map<int, Value> t = defaults();
  return t;
}

// Settings read on hot paths, kept beside the table.
struct Cache {
  bool exact = false, fixed = false, softSeek = false, deleted = false, insert = false;
  int decimals = 2, epoch = 1900;
  std::string dateFormat = "mm/dd/yy", eol = "\r\n";
} g_cache;

void refresh(int id, const Value& v) {
  switch (id) {
    case SET_EXACT: g_cache.exact = v.asLogical(); break;
    case SET_FIXED: g_cache.fixed = v.asLogical(); break;
    case SET_DECIMALS: g_cache.decimals = static_cast<int>(v.asInt()); break;
    case SET_DATEFORMAT: g_cache.dateFormat = v.asString(); break;
    case SET_EPOCH: g_cache.epoch = static_cast<int>(v.asInt()); break;
    case SET_SOFTSEEK: g_cache.softSeek = v.asLogical(); break;
    case SET_DELETED: g_cache.deleted = v.asLogical(); break;
    case SET_INSERT: g_cache.insert = v.asLogical(); break;
    case SET_EOL: g_cache.eol = v.asString(); break;
    default: break;
  }
}

// The settings that are counts, sizes and years refuse a negative number;
// the others (video mode, cursor...) take any.
bool refused(int id, const Value& v) {
  switch (id) {
    case SET_DECIMALS: case SET_EPOCH: case SET_MARGIN: case SET_MESSAGE: case SET_EVENTMASK:
    case SET_MBLOCKSIZE: case SET_AUTORDER: case SET_AUTOSHARE: return v.isNumber() && v.asDouble() < 0;
    default: return false;
  }
}

// A logical setting also takes "ON"/"OFF"; a numeric one takes numbers only.
Value coerce(const Value& current, const Value& v) {
  if (current.isLogical()) {
    if (v.isString()) {
      std::string u = upper(v.asString());
      if (u == "ON") return true;
      if (u == "OFF") return false;
      return current;
    }
    return v.isLogical() ? v : current;
  }
  if (current.isNumber()) return v.isNumber() ? Value(v.asInt()) : current;
  if (current.isString()) return v.isString() ? v : current;
  return v;
}
}  // namespace

const Value& setGet(int id) {
  auto it = table().find(id);
  static const Value nil;
  return it == table().end() ? nil : it->second;
}

Value setPut(int id, const Value& v) {
  auto it = table().find(id);
  if (it == table().end()) return Value();
  Value old = it->second;
  if (refused(id, v)) return old;
  it->second = coerce(old, v);
  // The type-ahead buffer holds at least 16 keys when given a negative size.
  if (id == SET_TYPEAHEAD && it->second.asInt() < 0) it->second = Value(16);
  refresh(id, it->second);
  return old;
}

void setResetAll() {
  table() = defaults();
  g_cache = Cache{};
}

bool setExact() { return g_cache.exact; }
bool setFixed() { return g_cache.fixed; }
int setDecimals() { return g_cache.decimals; }
const std::string& setDateFormat() { return g_cache.dateFormat; }
int setEpoch() { return g_cache.epoch; }
bool setSoftSeek() { return g_cache.softSeek; }
bool setDeleted() { return g_cache.deleted; }
bool setInsert() { return g_cache.insert; }
const std::string& setEol() { return g_cache.eol; }

// SET(n [, xNew]) answers the previous value; nil for an unknown number. A
// new value of another kind is ignored; a negative number for a setting
// that is a count, size or year raises BASE/2020 and leaves it as it was.
XB_FUNC(SET) {
  int id = static_cast<int>(args.ni(1));
  if (args.count() >= 2) {
    if (refused(id, args[2])) return argError(args, 2020, "SET");
    return setPut(id, args[2]);
  }
  return setGet(id);
}

}  // namespace xb
