// Values as text, blank values of a type, and formatted values.
#include "source/function/valtext.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/datetext.h"
#include "runtime/fn_date.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"
#include "runtime/set.h"
#include "runtime/transform.h"

namespace xb {

std::string cValToChar(const Value& v) {
  if (v.isString()) return v.asString();
  if (v.isTimestamp()) return timestampToText(v.asDate(), v.timeOfDay(), setDateFormat());
  if (v.isDate()) return dateToText(v.asDate(), setDateFormat());
  if (v.isLogical()) return v.asLogical() ? ".T." : ".F.";
  if (v.isNumber()) {
    std::string s = numberText(v);
    s.erase(0, s.find_first_not_of(' '));
    return s;
  }
  if (v.isBlock()) return "{|| ... }";
  if (v.isArray()) return "{ ... }";
  if (v.isObject()) return "Object";
  return "";
}

namespace {

bool replaceAll(std::string& s, std::string_view what, const std::string& with) {
  bool found = false;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
    found = true;
  }
  return found;
}

std::string twoDigits(int64_t n) { return fn::STRZERO(n, 2).asString(); }

// A date under a picture of dd, mmmm, mmm, mm, yyyy and yy: the picture in
// lower case with each replaced.
std::string dateByPicture(const Value& date, const std::string& picture) {
  std::string s = fn::LOWER(picture).asString();
  replaceAll(s, "dd", twoDigits(fn::DAY(date).asInt()));
  const std::string month = fn::CMONTH(date).asString();
  if (!replaceAll(s, "mmmm", month) && !replaceAll(s, "mmm", month.substr(0, 3)))
    replaceAll(s, "mm", twoDigits(fn::MONTH(date).asInt()));
  const std::string year = fn::STRZERO(fn::YEAR(date), 4).asString();
  if (!replaceAll(s, "yyyy", year)) replaceAll(s, "yy", year.substr(2));
  return s;
}

}  // namespace

bool readsAsNumber(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  const std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
  char* end = nullptr;
  std::strtod(trimmed.c_str(), &end);
  return end && *end == '\0' && end != trimmed.c_str();
}

}  // namespace xb

using namespace xb;

XB_FUNC(CVALTOCHAR) { return Value(cValToChar(args[1])); }

// CVALTOSTR(xValue, cPicture): "nil" for nil; without a picture the value's
// text; a date under a picture that does not start with "@" by its day,
// month and year letters; anything else through TRANSFORM.
XB_FUNC(CVALTOSTR) {
  const Value& v = args[1];
  if (v.isNil()) return Value("nil");
  const std::string& picture = args.cs(2);
  if (picture.empty()) return Value(cValToChar(v));
  if (v.isDate() && picture[0] != '@') return Value(dateByPicture(v, picture));
  return fn::TRANSFORM(v, picture);
}

// UVALBLANK(xValue): the blank of the value's type.
XB_FUNC(UVALBLANK) {
  const Value& v = args[1];
  if (v.isString()) return Value(std::string(v.asString().size(), ' '));
  if (v.isNumber()) return Value(int64_t{0});
  if (v.isLogical()) return Value(false);
  if (v.isDate()) return Value::date(0);
  return Value();
}

// TRIMZERO(cText): the text without its trailing "0" characters.
XB_FUNC(TRIMZERO) {
  std::string s = args.cs(1);
  s.erase(s.find_last_not_of('0') + 1);
  return Value(std::move(s));
}
