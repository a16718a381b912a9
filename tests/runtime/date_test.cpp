#include <gtest/gtest.h>

#include "runtime/date.h"
#include "runtime/datetext.h"
#include "runtime/operators.h"
#include "runtime/value.h"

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

// A timestamp counts in days with its time: moved by a fraction of a day
// across midnight, less a date it gives the fraction, and two timestamps
// compare by their times while a plain date compares by the date alone.
TEST(Timestamps, ArithmeticAndComparisonKeepTheTime) {
  const int32_t day = julianFromYMD(2024, 2, 29);
  const Value noon = Value::timestamp(day, 43200000), date = Value::date(day);
  EXPECT_EQ(noon.valType(), 'T');
  const Value later = opPlus(noon, Value(0.75));  // 06:00 the next day
  EXPECT_TRUE(later.isTimestamp());
  EXPECT_EQ(later.asDate(), day + 1);
  EXPECT_EQ(later.timeOfDay(), 21600000);
  const Value earlier = opMinus(noon, Value(1.5));  // midnight two days before
  EXPECT_EQ(earlier.asDate(), day - 1);
  EXPECT_EQ(earlier.timeOfDay(), 0);
  EXPECT_DOUBLE_EQ(opMinus(noon, date).asDouble(), 0.5);
  EXPECT_DOUBLE_EQ(opMinus(later, noon).asDouble(), 0.75);
  EXPECT_EQ(opInc(noon).timeOfDay(), 43200000);
  EXPECT_TRUE(opLess(noon, later).asLogical());
  EXPECT_FALSE(opEqual(noon, Value::timestamp(day, 0)).asLogical());
  EXPECT_TRUE(opEqual(noon, date).asLogical());
  EXPECT_FALSE(opLess(date, noon).asLogical());
  EXPECT_FALSE(noon.sameAs(date));
  // Beyond any date's reach it wraps, as a date does.
  EXPECT_TRUE(opPlus(noon, Value(1e300)).isTimestamp());
}

// A timestamp's text and the text read back: the date under its format,
// the time as hh:mm:ss.fff; a time that does not exist is refused.
TEST(Timestamps, TextReadsBack) {
  const int32_t day = julianFromYMD(2022, 12, 25);
  EXPECT_EQ(timestampToText(day, 29107250, "mm/dd/yyyy"), "12/25/2022 08:05:07.250");
  EXPECT_EQ(timestampToText(0, 0, "mm/dd/yyyy"), "  /  /       :  :  .   ");
  int32_t julian = -1, ms = -1;
  ASSERT_TRUE(timestampFromText("12/25/2022 08:05:07.250", "mm/dd/yyyy", 1900, julian, ms));
  EXPECT_EQ(julian, day);
  EXPECT_EQ(ms, 29107250);
  ASSERT_TRUE(timestampFromText("12/25/2022 08:05", "mm/dd/yyyy", 1900, julian, ms));
  EXPECT_EQ(ms, 29100000);
  ASSERT_TRUE(timestampFromText("  /  /       :  :  .   ", "mm/dd/yyyy", 1900, julian, ms));
  EXPECT_EQ(julian, 0);
  for (const char* wrong : {"12/25/2022 24:00:00.000", "12/25/2022 08:60:00.000", "  /  /     08:00:00.000"})
    EXPECT_FALSE(timestampFromText(wrong, "mm/dd/yyyy", 1900, julian, ms)) << wrong;
}

// A date's text by its format: a run of one letter shows two digits (the
// text longer than its format), a blank date keeps only the literals, and a
// format of any length is followed to its end.
TEST(Dates, TextFollowsTheFormat) {
  const int32_t day = julianFromYMD(2024, 7, 5);
  std::string repeated, shown;
  for (int i = 0; i < 4; ++i) {
    repeated += "[yyyy.mm.dd]";
    shown += "[2024.07.05]";
  }
  struct Case {
    int32_t julian;
    std::string format, text;
  } cases[] = {
      {day, "d/m/y", "05/07/24"},
      {day, "dd.mm.yyyy", "05.07.2024"},
      {day, "yyyyymmdd", "20240705"},
      {0, "dd.mm.yyyy", "  .  .    "},
      {day, repeated, shown},
      {0, "d/m/y", "  /  /  "},
  };
  for (const Case& c : cases) EXPECT_EQ(dateToText(c.julian, c.format), c.text) << c.format;
}
