#include "runtime/date.h"

namespace xb {

namespace {
// Days from the era start (1 March of the year 0) in the civil-from-days
// scheme, shifted to julian day numbers.
constexpr int64_t kEpochShift = 1721120;  // julian day of 1 March of the year 0
constexpr int32_t kFirstDay = 1721060;    // julian day of 1 January of the year 0
}  // namespace

bool isLeapYear(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) noexcept {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return (m == 2 && isLeapYear(y)) ? 29 : kDays[m - 1];
}

int32_t julianFromYMD(int y, int m, int d) noexcept {
  if (y < 0 || y > 9999 || d < 1 || d > daysInMonth(y, m)) return 0;
  // Years counted from March, so the leap day ends the year.
  int64_t yy = m <= 2 ? y - 1 : y;
  int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  int64_t yoe = yy - era * 400;
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int32_t>(era * 146097 + doe + kEpochShift);
}

YMD ymdFromJulian(int32_t julian) noexcept {
  if (julian < kFirstDay) return {};
  int64_t z = julian - kEpochShift;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d};
}

int dayOfWeek(int32_t julian) noexcept {
  if (julian == 0) return 0;
  int r = static_cast<int>((static_cast<int64_t>(julian) + 1) % 7);
  if (r < 0) r += 7;
  return r + 1;
}

}  // namespace xb
