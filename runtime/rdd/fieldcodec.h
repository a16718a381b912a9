// The text forms the DBF driver stores values in: dates as YYYYMMDD,
// numbers right-aligned with a fixed count of decimals, and the numeric key
// form of NTX indexes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace xb::rdd {

// Dates are julian day numbers (runtime/date.h); 0 is the empty date.
// 8 bytes YYYYMMDD; blanks or anything not a date read as the empty date.
std::int32_t dateFromText(const char* p) noexcept;
// 8 bytes; the empty date is 8 blanks.
void dateToText(std::int32_t julian, char* out) noexcept;

// Writes a number right-aligned in `len` bytes with `dec` decimals, as STR
// shows it: rounded half away from zero at the decimal digits the value
// shows (so 1.005 gives 1.01), at most 16 digits significant. False, and
// nothing written, when it does not fit.
bool formatNumber(double v, int len, int dec, char* out) noexcept;
bool formatInteger(std::int64_t v, int len, int dec, char* out) noexcept;

// A number read from a field: integral when written without a point and
// within 64 bits. Anything unreadable reads as 0.
struct Number {
  bool integral = true;
  std::int64_t i = 0;
  double d = 0;
  double value() const noexcept { return integral ? static_cast<double>(i) : d; }
};
Number parseNumber(const char* p, std::size_t n) noexcept;

// The NTX key of a number: its `len`/`dec` text with leading zeros; a
// negative number is the text of its magnitude with every digit d turned
// into 0x5C - d, so that negatives sort below positives and below each
// other by magnitude. A number that does not fit fills the key with '*'.
void ntxNumberKey(double v, int len, int dec, char* out) noexcept;
void ntxIntegerKey(std::int64_t v, int len, int dec, char* out) noexcept;

}  // namespace xb::rdd
