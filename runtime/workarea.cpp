#include "runtime/workarea.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fieldkey.h"
#include "runtime/macro.h"
#include "runtime/names.h"
#include "runtime/numtext.h"
#include "runtime/rdd/fieldcodec.h"
#include "runtime/set.h"

namespace xb {

namespace {

std::string upperText(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upperChar(c);
  return r;
}

bool memoType(const rdd::Field& f) { return rdd::memoField(f); }

std::int64_t readLE(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  if (n < 8 && (v >> (8 * n - 1)) & 1) v |= ~0ull << (8 * n);  // sign
  return static_cast<std::int64_t>(v);
}

void writeLE(std::uint64_t v, int n, char* out) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(v >> (8 * i));
}

// The width STR gives a binary integer field's value: its largest
// magnitude's digits and a sign, 10 for 4 bytes as for any integer.
int integerWidth(int len) {
  switch (len) {
    case 1: return 4;
    case 2: return 6;
    case 3: return 8;
    case 8: return 20;
    default: return 10;
  }
}

// A bit of the record's _NullFlags field.
bool flagBit(rdd::Table& t, int bit) {
  const rdd::Field* nf = t.file().nullFlags();
  return nf && bit >= 0 && (t.record()[nf->offset + bit / 8] >> (bit % 8)) & 1;
}

void setFlagBit(rdd::Table& t, int bit, bool on) {
  const rdd::Field* nf = t.file().nullFlags();
  if (!nf || bit < 0) return;
  const std::uint32_t at = nf->offset + static_cast<std::uint32_t>(bit / 8);
  const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
  const std::uint8_t old = t.record()[at];
  const auto now = static_cast<char>(on ? old | mask : old & ~mask);
  if (now != static_cast<char>(old)) t.putBytes(at, std::string_view(&now, 1));
}

// An F field may hold its number with an exponent ("1.2E+03").
double floatField(std::string_view v) {
  std::string text(v);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

Value fieldValue(rdd::Table& t, int i) {
  const rdd::Field& f = t.fields()[static_cast<std::size_t>(i)];
  std::string_view v = t.field(i);
  if (memoType(f)) {
    // Memo or binary text as the memo file stores it.
    bool text = true;
    std::string data = t.readMemo(i, &text);
    return text ? Value::memo(std::move(data)) : Value(std::move(data));
  }
  switch (f.type) {
    case 'C':
      return Value(std::string(v));
    case 'N':
    case 'F': {
      // An F field shows one place narrower than its length.
      const int width = f.dec ? f.len - f.dec - 1 : f.type == 'F' ? f.len - 1 : f.len;
      if (f.type == 'F' && v.find_first_of("Ee") != std::string_view::npos)
        return Value::number(floatField(v), width, f.dec);
      rdd::Number n = rdd::parseNumber(v.data(), v.size());
      if (n.integral && f.dec == 0) return Value::integer(n.i, width);
      return Value::number(n.value(), width, f.dec);
    }
    case 'D':
      return Value::date(rdd::dateFromText(v.data()));
    case 'L':
      return Value(v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y');
    case 'I':
    case '+':
    case '^':
      // With decimals (the runtime's currency is I 8 4) a count of the
      // decimals' units.
      if (f.len == 8 || f.len <= 4) {
        const std::int64_t raw = readLE(v.data(), f.len);
        if (f.dec == 0) return Value::integer(raw, integerWidth(f.len));
        return Value::number(static_cast<double>(raw) / std::pow(10.0, f.dec), integerWidth(f.len), f.dec);
      }
      break;
    case 'Y':
      // A 64-bit count of the decimals' units.
      if (f.len == 8) {
        const std::int64_t raw = readLE(v.data(), 8);
        if (f.dec == 0) return Value::integer(raw, 20);
        return Value::number(static_cast<double>(raw) / std::pow(10.0, f.dec), 20, f.dec);
      }
      break;
    case 'B':
      if (f.len == 8) {
        double d;
        std::memcpy(&d, v.data(), 8);
        return Value::number(d, f.dec ? 20 - f.dec - 1 : 20, f.dec);
      }
      break;
    case 'T':
    case '=':
      // The day number and the milliseconds of the day.
      if (f.len == 8)
        return Value::timestamp(static_cast<std::int32_t>(readLE(v.data(), 4)), static_cast<std::int32_t>(readLE(v.data() + 4, 4)));
      break;
    case 'V':
      return Value(t.readVariant(i));
    case 'Q':
      // With its length bit set the last byte holds the length (one past
      // the field's width means all of it).
      if (flagBit(t, f.lengthBit)) {
        const std::size_t n = static_cast<unsigned char>(v.back());
        if (n <= v.size()) return Value(std::string(v.substr(0, n)));
      }
      return Value(std::string(v));
    default:
      break;
  }
  return Value(std::string(v));  // other kinds: the bytes as stored
}

namespace {

// The field's name is the error's operation (WorkArea::put).
[[noreturn]] void dataError(rdd::Table& t, int genCode, int subCode, const std::string&) {
  rdd::raise(genCode, subCode, t.file().path());
}

// The count of a field's decimal units a number is: rounded at its
// decimals as STR rounds it. False when it does not fit 64 bits.
bool decimalUnits(const Value& v, int dec, std::int64_t& out) {
  const std::string text = decimalText(v.asDouble(), dec);
  std::uint64_t mag = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (mag > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
    mag = mag * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (mag > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  out = text[0] == '-' ? -static_cast<std::int64_t>(mag) : static_cast<std::int64_t>(mag);
  return true;
}

// Stores a value in a binary integer field of `n` bytes: without decimals
// a fraction is cut off, with them the value is rounded to its count of
// decimal units; a number that does not fit is refused.
void storeInteger(rdd::Table& t, const rdd::Field& f, int n, const Value& v) {
  if (!v.isNumber()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
  std::int64_t raw = 0;
  if (f.dec == 0) {
    const double d = v.asDouble();
    const double limit = n == 8 ? 9223372036854775808.0 : static_cast<double>(1ull << (8 * n - 1));
    if (!(std::trunc(d) >= -limit && std::trunc(d) < limit)) dataError(t, EG_DATAWIDTH, rdd::EDBF_DATAWIDTH, f.name);
    raw = v.asInt();
  } else {
    const std::int64_t limit = n == 8 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (8 * n - 1)) - 1;
    if (!std::isfinite(v.asDouble()) || !decimalUnits(v, f.dec, raw) || raw > limit || raw < -limit - 1)
      dataError(t, EG_DATAWIDTH, rdd::EDBF_DATAWIDTH, f.name);
  }
  char buf[8];
  writeLE(static_cast<std::uint64_t>(raw), n, buf);
  t.putBytes(f.offset, std::string_view(buf, static_cast<std::size_t>(n)));
}

// Stores a value in a field; raises the data type or width error (as
// DbError) without changing the field. A value stored clears the field's
// null mark.
void storeValue(rdd::Table& t, int i, const Value& v) {
  const rdd::Field& f = t.fields()[static_cast<std::size_t>(i)];
  if (memoType(f)) {
    if (!v.isString()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
    t.writeMemo(i, v.asString());
    setFlagBit(t, f.nullBit, false);
    return;
  }
  char buf[256];
  switch (f.type) {
    case 'C':
      if (!v.isString()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      t.putField(i, v.asString());
      break;
    case 'N':
    case 'F': {
      if (!v.isNumber()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      bool ok = v.isIntegral() ? rdd::formatInteger(v.asInt(), f.len, f.dec, buf)
                               : rdd::formatNumber(v.asDouble(), f.len, f.dec, buf);
      if (!ok) dataError(t, EG_DATAWIDTH, rdd::EDBF_DATAWIDTH, f.name);
      t.putField(i, std::string_view(buf, f.len));
      break;
    }
    case 'D':
      // A timestamp gives its date.
      if (!v.isDate()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      rdd::dateToText(v.asDate(), buf);
      t.putField(i, std::string_view(buf, 8));
      break;
    case 'L':
      if (!v.isLogical()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      t.putField(i, v.asLogical() ? "T" : "F");
      break;
    case 'I':
    case '^':
      if (f.len != 8 && f.len > 4) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      storeInteger(t, f, f.len, v);
      break;
    case 'B':
      if (f.len != 8 || !v.isNumber()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      {
        const double d = v.asDouble();
        std::memcpy(buf, &d, 8);
        t.putBytes(f.offset, std::string_view(buf, 8));
      }
      break;
    case 'T':
    case '=':
      // A date is stored at its midnight.
      if (f.len != 8 || !v.isDate()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      writeLE(static_cast<std::uint32_t>(v.asDate()), 4, buf);
      writeLE(static_cast<std::uint32_t>(v.timeOfDay()), 4, buf + 4);
      t.putBytes(f.offset, std::string_view(buf, 8));
      break;
    case 'V':
      if (!v.isString()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      t.writeVariant(i, v.asString());
      break;
    case 'Q': {
      // A shorter value keeps the bytes after it and puts its length in
      // the last byte; one that fills the field clears the length bit.
      if (!v.isString()) dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
      const std::string& s = v.asString();
      const std::size_t n = std::min<std::size_t>(s.size(), f.len);
      t.putBytes(f.offset, std::string_view(s.data(), n));
      if (n < f.len) {
        const auto len = static_cast<char>(n);
        t.putBytes(f.offset + f.len - 1, std::string_view(&len, 1));
      }
      setFlagBit(t, f.lengthBit, n < f.len);
      break;
    }
    default:
      // Y among them: the reference writes no currency value; nor does it
      // let a program set the value of its own autoincrement field (+).
      dataError(t, EG_DATATYPE, rdd::EDBF_DATATYPE, f.name);
  }
  setFlagBit(t, f.nullBit, false);
}

// Evaluates with area `a` current, selecting it only when it is not.
template <class F>
Value inArea(WorkArea& a, F&& f) {
  WorkAreas& w = workAreas();
  int previous = w.currentNumber();
  if (previous == a.number) return f();
  w.select(a.number);
  struct Back {
    WorkAreas& w;
    int n;
    ~Back() { w.select(n); }
  } back{w, previous};
  return f();
}

Value evalKey(WorkArea& a, const KeySpec& s) {
  return inArea(a, [&] { return s.block.isBlock() ? eval(s.block) : s.expr->eval(); });
}


}  // namespace

// Drivers

const std::vector<Driver>& drivers() {
  static const std::vector<Driver> list{
      {"DBF", rdd::MemoType::Dbt, false},
      {"DBFNTX", rdd::MemoType::Dbt, true},
      {"DBFFPT", rdd::MemoType::Fpt, false},
      {"DBFBLOB", rdd::MemoType::Fpt, false},
  };
  return list;
}

const Driver* findDriver(std::string_view name) {
  std::string u = upperText(name);
  for (const Driver& d : drivers())
    if (u == d.name) return &d;
  return nullptr;
}

// Errors

bool dbFailure(const rdd::DbError& e, std::string_view operation, const WorkArea* area) {
  ErrorInfo info;
  info.genCode = e.genCode;
  info.subCode = e.subCode;
  info.description = e.description();
  if (!e.detail.empty()) info.description += ": " + e.detail;
  info.operation = std::string(operation);
  info.subSystem = area && area->driver ? area->driver->name : "DBFNTX";
  info.fileName = e.fileName;
  info.osCode = e.osCode;
  info.canDefault = e.canDefault;
  info.canRetry = e.canRetry;
  return errorLaunch(std::move(info)) == ErrorAnswer::Retry;
}

// One work area

Value WorkArea::get(int field) {
  for (;;) {
    try {
      return fieldValue(*table, field);
    } catch (const rdd::DbError& e) {
      if (!dbFailure(e, table->fields()[static_cast<std::size_t>(field)].name, this)) return Value();
    }
  }
}

bool WorkArea::getText(int field, std::string& out, Value& other) {
  const rdd::Field& f = table->fields()[static_cast<std::size_t>(field)];
  if (f.type != 'C' || memoType(f) || !textFits(out, static_cast<std::size_t>(f.len))) return appendPlainText(get(field), out, other);
  for (;;) {
    try {
      out += table->field(field);
      return true;
    } catch (const rdd::DbError& e) {
      if (!dbFailure(e, f.name, this)) {
        other = Value();
        return false;
      }
    }
  }
}

void WorkArea::put(int field, const Value& v) {
  for (;;) {
    try {
      storeValue(*table, field, v);
      return;
    } catch (const rdd::DbError& caught) {
      rdd::DbError e = caught;
      if (e.genCode == EG_DATATYPE || e.genCode == EG_DATAWIDTH) e.canDefault = true;
      if (!dbFailure(e, table->fields()[static_cast<std::size_t>(field)].name, this)) return;
    }
  }
}

void WorkArea::installFilter() {
  bool deleted = setDeleted();
  if (!deleted && filter.isNil()) {
    if (table->filtered()) table->setFilter({});
    return;
  }
  if (table->filtered() && deleted == deletedFilter_ && filter.sameAs(filterInstalled_)) return;
  deletedFilter_ = deleted;
  filterInstalled_ = filter;
  rdd::Table* t = table.get();
  Value blk = filter;
  table->setFilter([this, t, deleted, blk] {
    if (deleted && t->deleted()) return false;
    if (blk.isNil()) return true;
    return inArea(*this, [&] { return eval(blk); }).asLogical();
  });
}

// The set of areas

WorkAreas& makeWorkAreas() {
  if (!g_workAreas) {
    auto* areas = new WorkAreas;
    areas->setDefaultDriver(findDriver("DBFNTX"));
    setFieldResolver(areas);
    g_workAreas = areas;
  }
  return *g_workAreas;
}

void WorkAreas::changed() {
  // Process-wide, so that values never repeat.
  static uint64_t counter = 1;
  generation_ = ++counter;
}

WorkArea& WorkAreas::makeArea(int n) {
  if (static_cast<std::size_t>(n) >= areas_.size()) areas_.resize(static_cast<std::size_t>(n) + 1);
  auto& slot = areas_[static_cast<std::size_t>(n)];
  if (!slot) {
    slot = std::make_unique<WorkArea>();
    slot->number = n;
  }
  return *slot;
}

int WorkAreas::findAlias(std::string_view alias) const {
  std::string u = upperText(alias);
  while (!u.empty() && u.back() == ' ') u.pop_back();
  for (const auto& a : areas_)
    if (a && a->used() && a->alias == u) return a->number;
  return 0;
}

int WorkAreas::firstFree() const {
  for (int n = 1; n <= kMaxAreas; ++n)
    if (static_cast<std::size_t>(n) >= areas_.size() || !areas_[static_cast<std::size_t>(n)] ||
        !areas_[static_cast<std::size_t>(n)]->used())
      return n;
  return 0;
}

void WorkAreas::select(int n) {
  if (n < 1 || n > kMaxAreas || n == current_) return;
  current_ = n;
  changed();
}

namespace {

// Takes the table out of its area and releases it, dropping a change that
// could not be written; the area's relations go, and those into it.
void releaseArea(WorkAreas& w, WorkArea& a) noexcept {
  std::unique_ptr<rdd::Table> t = std::move(a.table);
  a.relations.clear();
  for (int n : w.usedAreas())
    std::erase_if(w.area(n).relations, [&a](const Relation& r) { return r.child == a.number; });
  a.alias.clear();
  a.filter = Value();
  a.filterText.clear();
  a.scopes.clear();
  a.condition = {};
  a.driver = nullptr;
  w.changed();
  t->discard();
}

}  // namespace

void WorkAreas::close(int n) {
  if (static_cast<std::size_t>(n) >= areas_.size() || !areas_[static_cast<std::size_t>(n)]) return;
  WorkArea& a = *areas_[static_cast<std::size_t>(n)];
  if (!a.table) return;
  if (a.table->evaluating()) {
    // Its own key or condition is running: the table stays as it is.
    try {
      a.table->refuseWhileEvaluating("be closed");
    } catch (const rdd::DbError& e) {
      dbFailure(e, "DBCLOSEAREA", &a);
    }
    return;
  }
  // The pending change reaches the table and its orders while the area is
  // whole: the keys read the area's fields. The area is released whatever
  // the error handler answers, and also when an error leaves it; unless
  // the handler has closed it itself (or opened another table in it).
  const rdd::Table* table = a.table.get();
  // Releasing gives up a change that could not be written, still in the
  // area: a new record stays blank, with its keys, so that table and
  // orders agree.
  auto release = [&] {
    if (a.table.get() != table) return;
    try {
      a.table->revert();
      a.table->close();
    } catch (...) {
      // Reported already; what could not be written is dropped.
    }
    releaseArea(*this, a);
  };
  try {
    while (a.table.get() == table) {
      try {
        a.table->close();
        break;
      } catch (const rdd::DbError& e) {
        if (!dbFailure(e, "DBCLOSEAREA", &a)) break;
      }
    }
  } catch (...) {
    release();
    throw;
  }
  release();
}

void WorkAreas::relateChildren(WorkArea& parent) {
  // A copy: the key's code may change the list.
  const std::vector<Relation> relations = parent.relations;
  for (const Relation& r : relations) {
    if (!parent.used()) return;
    WorkArea& child = area(r.child);
    if (!child.used()) continue;
    child.syncFilter();
    rdd::Table& t = *child.table;
    if (parent.table->eof()) {
      t.goTo(0);
    } else {
      const Value key = inArea(parent, [&] { return eval(r.key); });
      if (!child.used()) continue;
      if (t.currentOrder() > 0)
        t.seek(seekKey(*t.order(t.currentOrder()).index, key), false, false);
      else
        t.goTo(key.isNumber() && key.asDouble() >= 1 && key.asDouble() <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(key.asInt()) : 0);
    }
    relate(child);
  }
}

bool WorkAreas::reaches(int from, int to) {
  if (from == to) return true;
  const WorkArea& a = area(from);
  for (const Relation& r : a.relations)
    if (reaches(r.child, to)) return true;
  return false;
}

std::vector<int> WorkAreas::usedAreas() const {
  std::vector<int> v;
  for (const auto& a : areas_)
    if (a && a->used()) v.push_back(a->number);
  return v;
}

void WorkAreas::closeAll() {
  for (const auto& a : areas_)
    if (a && a->used()) close(a->number);
  select(1);
}

void WorkAreas::use(const Driver& driver, const std::string& path, const std::string& alias, bool shared, bool readOnly) {
  if (current().table) current().table->refuseWhileEvaluating("open another table");
  close(current_);
  std::unique_ptr<rdd::Table> t = rdd::Table::open(path, shared, readOnly);
  WorkArea& a = current();
  a.table = std::move(t);
  a.alias = alias;
  a.driver = &driver;
  changed();
}

int WorkAreas::areaOf(const Value& v) const {
  if (v.isNil()) return current_;
  if (v.isNumber()) {
    std::int64_t n = v.asInt();
    return n >= 1 && n <= kMaxAreas ? static_cast<int>(n) : 0;
  }
  if (v.isString()) return findAlias(v.asString());
  return 0;
}

FieldLookup WorkAreas::find(const Value& areaName, std::string_view name, FieldRef& out) {
  int n = areaOf(areaName);
  bool used = n > 0 && static_cast<std::size_t>(n) < areas_.size() && areas_[static_cast<std::size_t>(n)] &&
              areas_[static_cast<std::size_t>(n)]->used();
  if (!used) return areaName.isNil() ? FieldLookup::NoField : FieldLookup::NoAlias;
  int f = areas_[static_cast<std::size_t>(n)]->table->file().fieldIndex(name);
  if (f < 0) return FieldLookup::NoField;
  out.area = n;
  out.field = f;
  return FieldLookup::Found;
}

Value WorkAreas::get(const FieldRef& f) {
  WorkArea& a = area(f.area);
  if (!a.used()) return Value();
  return a.get(f.field);
}

bool WorkAreas::getText(const FieldRef& f, std::string& out, Value& other) {
  WorkArea& a = area(f.area);
  if (!a.used()) {
    other = Value();
    return false;
  }
  return a.getText(f.field, out, other);
}

void WorkAreas::put(const FieldRef& f, const Value& v) {
  WorkArea& a = area(f.area);
  if (a.used()) a.put(f.field, v);
}

bool WorkAreas::select(const Value& areaName, int& previous) {
  int n = areaName.isNumber() && areaName.asInt() == 0 ? firstFree() : areaOf(areaName);
  if (n == 0) return false;
  previous = current_;
  select(n);
  return true;
}

void WorkAreas::restore(int previous) { select(previous); }

// Keys

KeySpec keySpecFor(WorkArea& a, Ref<Macro> expr, Value block) {
  KeySpec s;
  s.expr = std::move(expr);
  s.block = std::move(block);
  Value v;
  {
    rdd::Table::Evaluating busy(*a.table);
    v = evalKey(a, s);
  }
  s.type = keyType(v);
  if (s.type == 0) rdd::raise(EG_DATATYPE, rdd::EDBF_DATATYPE, a.table->file().path(), "the key is not a text, number, date or logical");
  switch (s.type) {
    case 'C': s.size = static_cast<int>(v.asString().size()); break;
    case 'N':
      s.size = numberSize(v);
      s.dec = v.decimals();
      break;
    case 'D': s.size = 8; break;
    default: s.size = 1; break;
  }
  if (s.size < 1 || s.size > rdd::kNtxMaxKeySize)
    rdd::raise(EG_DATAWIDTH, rdd::EDBF_INVALIDKEY, a.table->file().path(), "the key must be 1 to 256 bytes long");
  return s;
}

namespace {

void keyBytes(const KeySpec& s, const Value& v, std::string& out, const std::string& path) {
  if (keyType(v) != s.type) rdd::raise(EG_DATATYPE, rdd::EDBF_DATATYPE, path, "the key changed its type");
  switch (s.type) {
    case 'C':
      out.assign(v.asString());
      break;
    case 'N':
      out.resize(static_cast<std::size_t>(s.size));
      if (v.isIntegral())
        rdd::ntxIntegerKey(v.asInt(), s.size, s.dec, out.data());
      else
        rdd::ntxNumberKey(v.asDouble(), s.size, s.dec, out.data());
      break;
    case 'D':
      out.resize(8);
      rdd::dateToText(v.asDate(), out.data());
      break;
    default:
      out.assign(1, v.asLogical() ? 'T' : 'F');
  }
}

}  // namespace

rdd::KeyFn keyFunction(WorkArea& a, const KeySpec& spec) {
  WorkArea* area = &a;
  std::string path = a.table->file().path();
  rdd::KeyFn evaluated;
  if (spec.type == 'C' && !spec.block.isBlock()) {
    // A character key is written straight into the key, without a value
    // between.
    evaluated = [area, spec, path](std::string& out) {
      out.clear();
      Value other;
      bool text = false;
      inArea(*area, [&] {
        text = spec.expr->evalText(out, other);
        return Value();
      });
      if (!text) keyBytes(spec, other, out, path);
    };
  } else {
    evaluated = [area, spec, path](std::string& out) { keyBytes(spec, evalKey(*area, spec), out, path); };
  }
  std::optional<FieldKey> direct;
  if (!spec.block.isBlock() && spec.expr)
    direct = FieldKey::compile(spec.expr->text(), *a.table);
  if (!direct) return evaluated;
  // The key made from the record's bytes; the evaluator takes over when a
  // function of the key was registered again, and to report a record
  // that cannot be read.
  return [direct = std::move(*direct), evaluated = std::move(evaluated), spec, path](std::string& out) {
    if (direct.current()) {
      try {
        out.clear();
        Value other;
        if (!direct.evalText(out, other)) keyBytes(spec, other, out, path);
        return;
      } catch (const rdd::DbError&) {
      }
    }
    evaluated(out);
  };
}

rdd::CondFn condFunction(WorkArea& a, const KeySpec& spec) {
  if (!spec.cond && !spec.condBlock.isBlock()) return {};
  WorkArea* area = &a;
  Ref<Macro> cond = spec.cond;
  Value condBlock = spec.condBlock;
  return [area, cond, condBlock] {
    return inArea(*area, [&] { return condBlock.isBlock() ? eval(condBlock) : cond->eval(); }).asLogical();
  };
}

char keyType(const Value& v) {
  switch (v.valType()) {
    case 'C':
    case 'M': return 'C';
    case 'N': return 'N';
    case 'D': return 'D';
    case 'L': return 'L';
    default: return 0;
  }
}

std::string seekKey(const rdd::NtxIndex& index, const Value& v) {
  std::string k;
  const rdd::NtxParams& p = index.params();
  switch (v.valType()) {
    case 'N':
      k.resize(static_cast<std::size_t>(p.keySize));
      if (v.isIntegral())
        rdd::ntxIntegerKey(v.asInt(), p.keySize, p.keyDec, k.data());
      else
        rdd::ntxNumberKey(v.asDouble(), p.keySize, p.keyDec, k.data());
      break;
    case 'D':
      k.resize(8);
      rdd::dateToText(v.asDate(), k.data());
      break;
    case 'L':
      k.assign(1, v.asLogical() ? 'T' : 'F');
      break;
    default:
      k = v.asString();
  }
  return k;
}

}  // namespace xb

namespace xb {
namespace {
// The resolver is in place before any expression is compiled.
[[maybe_unused]] const WorkAreas& g_installed = workAreas();
}  // namespace
}  // namespace xb
