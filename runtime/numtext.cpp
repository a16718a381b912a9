#include "runtime/numtext.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <tuple>
#include <cmath>
#include <cstdlib>

#include "runtime/ascii.h"

namespace xb {

namespace {

double pow10(int n) noexcept {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  return n <= 22 ? kExact[n] : std::pow(10.0, n);
}

// The value rounded to 16 significant digits: the digits a double holds
// reliably, so that 100.49999999999999 (1.005 * 100) reads as 100.5.
double significant16(double y) noexcept {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, y, std::chars_format::scientific, 15);
  double out = y;
  std::from_chars(buf, r.ptr, out);
  return out;
}

// Appends the digits of the integer k with a point before its last
// `decimals` ones (and zeros before them when it has no more digits than
// that).
void appendPointed(std::string& out, int64_t k, int decimals) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, k);
  std::string_view digits(buf, static_cast<size_t>(r.ptr - buf));
  const size_t dec = static_cast<size_t>(decimals);
  out.reserve(out.size() + digits.size() + dec + 2);
  if (digits.size() <= dec) {
    out += '0';
    if (dec > 0) out += '.';
    out.append(dec - digits.size(), '0');
    out += digits;
    return;
  }
  out.append(digits.substr(0, digits.size() - dec));
  if (dec > 0) {
    out += '.';
    out += digits.substr(digits.size() - dec);
  }
}

// Appends the digits of a >= 0 with `decimals` places, at most 16 of them
// significant (the rest zeros).
void appendFixedDigits(std::string& out, double a, int decimals) {
  if (a == 0) {
    out += '0';
  } else {
    // The double nearest to k / 10^decimals, k of at most 15 digits, shows
    // as the digits of k: the 16th significant digit is rounded away below.
    if (decimals <= 15) {
      const double scale = pow10(decimals);
      const double scaled = a * scale;
      if (scaled < 1e15) {
        const auto k = static_cast<int64_t>(std::llround(scaled));
        if (k > 0 && static_cast<double>(k) / scale == a) return appendPointed(out, k, decimals);
      }
    }
    // Round at the last digit shown (or the 16th significant one), so that
    // 97523.009999999995 shows as 97523.01 and not as its first 16 digits.
    char buf[40];
    auto scientific = [&](int precision) {
      auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
      std::string_view s(buf, static_cast<size_t>(r.ptr - buf));  // d.ddd...e+XX
      const size_t at = s.find('e') + 1;
      int exponent = 0;
      std::from_chars(s.data() + at + (s[at] == '+' ? 1 : 0), s.data() + s.size(), exponent);
      return std::pair{s, exponent};
    };
    auto [s, e] = scientific(15);
    if (int shown = e + decimals; shown < 15) std::tie(s, e) = scientific(shown < 0 ? 0 : shown);
    char digits[16];
    std::fill(std::begin(digits), std::end(digits), '0');
    digits[0] = s[0];
    for (size_t k = 2; k < s.size() && s[k] != 'e'; ++k) digits[k - 1] = s[k];
    auto digitAt = [&](int k) { return (k >= 0 && k < 16) ? digits[k] : '0'; };
    if (e < 0)
      out += '0';
    else
      for (int k = 0; k <= e; ++k) out += digitAt(k);
    if (decimals > 0) {
      out += '.';
      for (int j = 1; j <= decimals; ++j) out += digitAt(e + j);
    }
    return;
  }
  if (decimals > 0) {
    out += '.';
    out.append(static_cast<size_t>(decimals), '0');
  }
}

// The text right-aligned in `width` (at least 1), or stars when it does
// not fit.
std::string fit(std::string_view text, bool negative, int width) {
  size_t w = static_cast<size_t>(width < 1 ? 1 : width);
  if (text.size() > w) {
    // A positive fraction may lose its leading zero: STR(0.5, 3, 2) is ".50".
    if (!negative && text.size() == w + 1 && text.starts_with("0."))
      text.remove_prefix(1);
    else
      return std::string(w, '*');
  }
  std::string out(w, ' ');
  std::copy(text.begin(), text.end(), out.end() - static_cast<std::ptrdiff_t>(text.size()));
  return out;
}

}  // namespace

double roundDecimals(double d, int decimals) noexcept {
  if (!std::isfinite(d) || d == 0) return d;
  double p = pow10(decimals < 0 ? -decimals : decimals);
  double y = decimals >= 0 ? d * p : d / p;
  if (!std::isfinite(y) || std::fabs(y) >= 1e16) return d;  // nothing left to round
  // A whole y (below 1e16) is its own 16 significant digits, rounded.
  if (y != std::trunc(y)) y = std::round(significant16(y));
  return decimals >= 0 ? y / p : y * p;
}

std::string numberText(const Value& n, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (n.isIntegral()) {
    const int64_t i = n.asInt();
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    const std::string_view digits(buf, static_cast<size_t>(r.ptr - buf));
    if (decimals == 0) return fit(digits, i < 0, width);
    std::string text(digits);
    text += '.';
    text.append(static_cast<size_t>(decimals), '0');
    return fit(text, i < 0, width);
  }
  double d = n.asDouble();
  if (!std::isfinite(d)) return std::string(static_cast<size_t>(width < 1 ? 1 : width), '*');
  std::string text = decimalText(d, decimals);
  return fit(text, text[0] == '-', width);
}

std::string decimalText(double d, int decimals) {
  double r = roundDecimals(d, decimals);
  std::string text;
  if (r < 0) text += '-';
  appendFixedDigits(text, std::fabs(r), decimals);
  return text;
}

int numberSize(const Value& n) noexcept {
  int dec = n.isIntegral() ? 0 : n.decimals();
  return n.width() + (dec > 0 ? dec + 1 : 0);
}

std::string numberText(const Value& n) {
  return numberText(n, numberSize(n), n.isIntegral() ? 0 : n.decimals());
}

Value valOf(std::string_view text) {
  const int len = static_cast<int>(text.size());
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  auto digitAt = [&](size_t k) { return k < text.size() && isDigitChar(text[k]); };
  size_t intStart = i;
  while (digitAt(i)) ++i;
  size_t intDigits = i - intStart;
  // A point makes the number a double, even without digits (VAL(".") is
  // the double 0); a sign without digits or a point reads as the integer 0.
  bool point = false;
  size_t fracStart = i, fracEnd = i;
  if (i < text.size() && text[i] == '.') {
    point = true;
    fracStart = ++i;
    while (digitAt(i)) ++i;
    fracEnd = i;
  } else if (size_t later = text.find('.', i); later != std::string_view::npos) {
    // A point further on still gives the width and decimals, as in the
    // reference, with or without digits before (VAL(" 34 .5") is 34 shown
    // as "  34.0", VAL("abc.de") 0 as "  0.00").
    point = true;
    fracStart = fracEnd = later + 1;
  }
  if (intDigits == 0 && !point) return Value::integer(0, len > 0 ? len : 10);

  // The width: what the text holds before its point (all of it without
  // one), at least the integer digits and, for a number that is not zero,
  // a minus sign.
  int decimals = point ? len - static_cast<int>(fracStart) : 0;
  int width = (point && decimals > 0) ? len - decimals - 1 : len;
  auto widen = [&](bool zero) {
    int parsedWidth = (negative && !zero ? 1 : 0) + static_cast<int>(intDigits > 0 ? intDigits : 1);
    if (width < parsedWidth) width = parsedWidth;
  };

  std::string_view intPart = text.substr(intStart, intDigits);
  if (!point) {
    int64_t v = 0;
    auto r = std::from_chars(intPart.data(), intPart.data() + intPart.size(), v);
    if (r.ec == std::errc()) {
      if (negative) v = -v;
      widen(v == 0);
      if (v < INT32_MIN || v > INT32_MAX) {
        int longWidth = (v >= 10000000000LL || v <= -1000000000LL) ? 20 : 10;
        if (width < longWidth) width = longWidth;
      }
      return Value::integer(v, width);
    }
  }
  std::string digits(intPart);
  if (digits.empty()) digits = "0";
  if (point) {
    digits += '.';
    digits.append(text.substr(fracStart, fracEnd - fracStart));
  }
  double d = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), d);
  if (negative && d != 0) d = -d;
  widen(d == 0);
  // An integer too large for 64 bits is a double as wide as one of its size;
  // a large number with decimals is at least as wide.
  if (!point)
    width = defaultDoubleWidth(d);
  else if (d >= 1e10 || d <= -1e9)
    width = std::max(width, defaultDoubleWidth(d));
  return Value::number(d, width, decimals);
}

}  // namespace xb
