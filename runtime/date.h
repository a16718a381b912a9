// Dates are julian day numbers (0 is the empty date) in the proleptic
// Gregorian calendar, years 0 to 9999.
#pragma once
#include <cstdint>

namespace xb {

struct YMD {
  int year = 0, month = 0, day = 0;
};

bool isLeapYear(int year) noexcept;
int daysInMonth(int year, int month) noexcept;  // 0 for a month outside 1..12

// The julian day of a calendar date, or 0 (the empty date) when the date
// does not exist or its year is outside 0..9999.
int32_t julianFromYMD(int year, int month, int day) noexcept;
// The calendar date of a julian day; {0, 0, 0} for the empty date and for
// days before 1 January of the year 0. Days after 9999 give the year 10000
// and on; the text forms show the year in four digits.
YMD ymdFromJulian(int32_t julian) noexcept;
// 1 (Sunday) to 7 (Saturday), as DOW() answers; 0 for the empty date.
int dayOfWeek(int32_t julian) noexcept;

}  // namespace xb
