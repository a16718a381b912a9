#include <gtest/gtest.h>

#include "runtime/date.h"

using namespace xb;

TEST(Dates, JulianRoundTripsAndKnownDays) {
  EXPECT_EQ(julianFromYMD(2000, 1, 1), 2451545);
  EXPECT_EQ(julianFromYMD(1, 1, 1), 1721426);
  for (int32_t j : {1721060, 1721426, 2299161, 2415021, 2451604, 2460370, 5373484}) {
    YMD d = ymdFromJulian(j);
    EXPECT_EQ(julianFromYMD(d.year, d.month, d.day), j) << j;
  }
  YMD leap = ymdFromJulian(julianFromYMD(2024, 2, 28) + 1);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  YMD after = ymdFromJulian(julianFromYMD(1900, 2, 28) + 1);  // 1900 is not a leap year
  EXPECT_EQ(after.month, 3);
  EXPECT_EQ(after.day, 1);
}

TEST(Dates, InvalidDatesAreEmpty) {
  struct Case { int y, m, d; } cases[] = {{2023, 2, 29}, {2024, 2, 30}, {2024, 13, 1}, {2024, 0, 1}, {2024, 1, 0}, {10000, 1, 1}, {-1, 1, 1}};
  for (auto c : cases) EXPECT_EQ(julianFromYMD(c.y, c.m, c.d), 0) << c.y << "-" << c.m << "-" << c.d;
}

TEST(Dates, EdgesOfTheCalendar) {
  // The day before 1 January of the year 1 is in the year 0; the day after
  // 31 December 9999 is in the year 10000; far earlier days have no date.
  YMD before = ymdFromJulian(julianFromYMD(1, 1, 1) - 1);
  EXPECT_EQ(before.year, 0);
  EXPECT_EQ(before.month, 12);
  EXPECT_EQ(before.day, 31);
  YMD after = ymdFromJulian(julianFromYMD(9999, 12, 31) + 1);
  EXPECT_EQ(after.year, 10000);
  EXPECT_EQ(after.month, 1);
  EXPECT_EQ(ymdFromJulian(0).year, 0);
  EXPECT_EQ(ymdFromJulian(1).month, 0);
}

TEST(Dates, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(dayOfWeek(julianFromYMD(2024, 2, 29)), 5);  // Thursday
  EXPECT_EQ(dayOfWeek(julianFromYMD(2024, 1, 14)), 1);  // Sunday
  EXPECT_EQ(dayOfWeek(julianFromYMD(2024, 1, 20)), 7);  // Saturday
  EXPECT_EQ(dayOfWeek(0), 0);
}
