#include "runtime/rdd/fieldcodec.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/date.h"
#include "runtime/numtext.h"

namespace xb::rdd {

namespace {

// Places `digits` (no sign, no point) as the text of a number with `dec`
// decimals, right-aligned in len bytes. False when it does not fit.
bool place(const char* digits, std::size_t n, bool negative, int len, int dec, char* out) {
  while (n > 1 && *digits == '0') {  // the caller may pass leading zeros
    ++digits;
    --n;
  }
  bool zero = n == 1 && digits[0] == '0';
  if (zero) negative = false;
  // Integer digits: what is left of the decimals, at least one.
  std::size_t intDigits = n > static_cast<std::size_t>(dec) ? n - dec : 1;
  std::size_t width = (negative ? 1 : 0) + intDigits + (dec > 0 ? 1 + dec : 0);
  if (len <= 0 || width > static_cast<std::size_t>(len)) return false;
  char* p = out;
  std::memset(p, ' ', len - width);
  p += len - width;
  if (negative) *p++ = '-';
  // Pad the digit string on the left with zeros to intDigits + dec.
  std::size_t total = intDigits + dec;
  std::size_t pad = total - n;
  for (std::size_t i = 0; i < total; ++i) {
    if (dec > 0 && i == intDigits) *p++ = '.';
    *p++ = i < pad ? '0' : digits[i - pad];
  }
  return true;
}

}  // namespace

std::int32_t dateFromText(const char* p) noexcept {
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (p[i] < '0' || p[i] > '9') return 0;
    v[i] = p[i] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int m = v[4] * 10 + v[5];
  int d = v[6] * 10 + v[7];
  return julianFromYMD(y, m, d);
}

void dateToText(std::int32_t julian, char* out) noexcept {
  YMD ymd = ymdFromJulian(julian);
  int y = ymd.year, m = ymd.month, d = ymd.day;
  if (julian <= 0 || y < 0 || y > 9999) {
    std::memset(out, ' ', 8);
    return;
  }
  for (int at = 3; at >= 0; --at, y /= 10) out[at] = static_cast<char>('0' + y % 10);
  out[4] = static_cast<char>('0' + m / 10);
  out[5] = static_cast<char>('0' + m % 10);
  out[6] = static_cast<char>('0' + d / 10);
  out[7] = static_cast<char>('0' + d % 10);
}

bool formatInteger(std::int64_t v, int len, int dec, char* out) noexcept {
  char buf[32];
  // The magnitude without overflow for INT64_MIN.
  std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, mag).ptr - buf);
  if (dec > 0) {
    if (n + dec >= static_cast<int>(sizeof buf)) return false;
    std::memset(buf + n, '0', dec);
    n += dec;
  }
  return place(buf, n, v < 0, len, dec, out);
}

bool formatNumber(double v, int len, int dec, char* out) noexcept {
  if (!std::isfinite(v) || dec < 0 || dec > 30) return false;
  const std::string text = decimalText(v, dec);
  char digits[400];
  std::size_t n = 0;
  for (char c : text)
    if (c >= '0' && c <= '9' && n < sizeof digits) digits[n++] = c;
  return place(digits, n, text[0] == '-', len, dec, out);
}

Number parseNumber(const char* p, std::size_t n) noexcept {
  Number r;
  std::size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
  char buf[400];
  std::size_t len = 0;
  bool point = false, any = false;
  std::size_t intDigits = 0;
  for (; i < n && len + 2 < sizeof buf; ++i) {
    char c = p[i];
    if (c >= '0' && c <= '9') {
      buf[len++] = c;
      any = true;
      if (!point) ++intDigits;
    } else if (c == '.' && !point) {
      point = true;
      buf[len++] = c;
    } else {
      break;
    }
  }
  if (!any) return r;
  if (!point && intDigits <= 18) {
    std::int64_t v = 0;
    for (std::size_t k = 0; k < len; ++k) v = v * 10 + (buf[k] - '0');
    r.i = negative ? -v : v;
    return r;
  }
  // As the runtime reads a field: every digit into one number, then the
  // decimals divided off. Past 16 digits that differs from the nearest
  // double in the last place, and the reference's programs see the same.
  double v = 0;
  for (std::size_t k = 0; k < len; ++k)
    if (buf[k] != '.') v = v * 10 + (buf[k] - '0');
  const std::size_t decimals = point ? len - intDigits - 1 : 0;
  r.integral = false;
  r.d = decimals ? v / std::pow(10.0, static_cast<double>(decimals)) : v;
  if (negative) r.d = -r.d;
  return r;
}

namespace {

void numberKey(bool fits, char* out, int len) {
  if (!fits) {
    std::memset(out, '*', len);
    return;
  }
  bool negative = false;
  for (int i = 0; i < len; ++i) {
    if (out[i] == '-') {
      negative = true;
      out[i] = '0';
    } else if (out[i] == ' ') {
      out[i] = '0';
    }
  }
  if (negative)
    for (int i = 0; i < len; ++i)
      if (out[i] >= '0' && out[i] <= '9') out[i] = static_cast<char>(0x5C - out[i]);
}

}  // namespace

void ntxNumberKey(double v, int len, int dec, char* out) noexcept {
  numberKey(formatNumber(v, len, dec, out), out, len);
}

void ntxIntegerKey(std::int64_t v, int len, int dec, char* out) noexcept {
  numberKey(formatInteger(v, len, dec, out), out, len);
}

}  // namespace xb::rdd
