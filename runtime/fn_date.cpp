// The date and time functions. Text forms follow SET DATE FORMAT
// (SET(_SET_DATEFORMAT)), SET CENTURY (__SETCENTURY) and SET EPOCH.
#include "runtime/fn_date.h"

#include <cstdio>

#include "runtime/argerror.h"
#include "runtime/ascii.h"
#include "runtime/date.h"
#include "runtime/datetext.h"
#include "runtime/functions.h"
#include "runtime/os.h"
#include "runtime/set.h"

namespace xb {

namespace {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A date part as its function answers it: 0 for the empty date, with the
// display width the language gives it.
Value datePart(Args& args, int subCode, const char* name, int width, int (*part)(int32_t)) {
  if (!args[1].isDate()) return argError(args, subCode, name);
  return Value::integer(part(args[1].asDate()), width);
}

}  // namespace

XB_FUNC(DATE) {
  os::LocalTime t = os::now();
  return Value::date(julianFromYMD(t.year, t.month, t.day));
}

// TIME(): "hh:mm:ss".
XB_FUNC(TIME) {
  os::LocalTime t = os::now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return Value(buf);
}

// SECONDS(): seconds since midnight, in hundredths.
XB_FUNC(SECONDS) {
  os::LocalTime t = os::now();
  double s = t.hour * 3600.0 + t.minute * 60.0 + t.second + (t.millisecond / 10) / 100.0;
  return Value::number(s, 10, 2);
}

XB_FUNC(CTOD) {
  if (!args[1].isString()) return argError(args, 1119, "CTOD");
  return Value::date(dateFromText(args.cs(1), setDateFormat(), setEpoch()));
}

XB_FUNC(DTOC) {
  if (!args[1].isDate()) return argError(args, 1118, "DTOC");
  return Value(dateToText(args[1].asDate(), setDateFormat()));
}

XB_FUNC(DTOS) {
  if (!args[1].isDate()) return argError(args, 1120, "DTOS");
  return Value(dateToDTOS(args[1].asDate()));
}

// STOD(cYYYYMMDD): the empty date unless the text starts with eight digits
// of an existing date.
XB_FUNC(STOD) {
  const std::string& s = args.cs(1);
  if (s.size() < 8) return Value::date(0);
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (!isDigitChar(s[static_cast<size_t>(i)])) return Value::date(0);
    v[i] = s[static_cast<size_t>(i)] - '0';
  }
  return Value::date(julianFromYMD(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]));
}

XB_FUNC(YEAR) {
  return datePart(args, 1112, "YEAR", 5, [](int32_t j) { return j ? ymdFromJulian(j).year : 0; });
}
XB_FUNC(MONTH) {
  return datePart(args, 1113, "MONTH", 3, [](int32_t j) { return j ? ymdFromJulian(j).month : 0; });
}
XB_FUNC(DAY) {
  return datePart(args, 1114, "DAY", 3, [](int32_t j) { return j ? ymdFromJulian(j).day : 0; });
}
XB_FUNC(DOW) { return datePart(args, 1115, "DOW", 3, [](int32_t j) { return dayOfWeek(j); }); }

XB_FUNC(CMONTH) {
  if (!args[1].isDate()) return argError(args, 1116, "CMONTH");
  int m = args[1].asDate() ? ymdFromJulian(args[1].asDate()).month : 0;
  return Value(m >= 1 && m <= 12 ? kMonths[m - 1] : "");
}

XB_FUNC(CDOW) {
  if (!args[1].isDate()) return argError(args, 1117, "CDOW");
  int d = dayOfWeek(args[1].asDate());
  return Value(d >= 1 ? kDays[d - 1] : "");
}

// __SETCENTURY([lOnOff | "ON" | "OFF"]): SET CENTURY; answers the previous
// state.
XB_FUNC(__SETCENTURY) {
  bool was = centuryOn();
  const Value& v = args[1];
  if (v.isLogical())
    setCentury(v.asLogical());
  else if (v.isString())
    setCentury(upper(v.asString()) == "ON");
  return was;
}

}  // namespace xb
