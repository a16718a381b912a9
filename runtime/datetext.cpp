/*
 * Converts julian dates and timestamps to and from text under a date format, and reads or rewrites
 * the stored SET DATEFORMAT format. forEachField cuts a format into runs of one date letter and
 * single literal characters; the text and template writers and the British-format builder all walk
 * a format through it, so their field widths agree. Reading takes the fields in the order their
 * letters first appear, as runs of digits. centuryOn and setCentury share one state: the year
 * width in the stored format.
 */
#include "runtime/datetext.h"

#include <algorithm>
#include <cstring>

#include "runtime/ascii.h"
#include "runtime/date.h"
#include "runtime/set.h"

namespace xb {

namespace {

bool isDateLetter(char c) noexcept {
  c = lowerChar(c);
  return c == 'y' || c == 'm' || c == 'd';
}

// Fills `count` places from the right and stops once value reaches 0, so 7 in two places gives
// "07"; higher digits are dropped (123 gives "23") and a negative value leaves zeros.
void putDigits(std::string& out, int value, int count) {
  const size_t from = out.size();
  out.append(static_cast<size_t>(count), '0');
  for (int k = count - 1; k >= 0 && value > 0; --k, value /= 10)
    out[from + static_cast<size_t>(k)] = static_cast<char>('0' + value % 10);
}

// Runs of one date letter: a year run of four letters or more shows four
// digits, any other run two.
template <class F>
void forEachField(std::string_view format, F&& f) {
  for (size_t i = 0; i < format.size();) {
    char c = lowerChar(format[i]);
    if (!isDateLetter(c)) {
      f('\0', 0, format[i]);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < format.size() && lowerChar(format[j]) == c) ++j;
    f(c, (c == 'y' && j - i >= 4) ? 4 : 2, '\0');
    i = j;
  }
}

}  // namespace

std::string dateToText(int32_t julian, std::string_view format) {
  // One pass over the format into a buffer on the stack: a field shows at
  // most two characters for each letter of its run, a literal one.
  char buffer[64];
  std::string wide;
  char* const first = format.size() * 2 <= sizeof buffer ? buffer : (wide.resize(format.size() * 2), wide.data());
  char* p = first;
  const YMD ymd = julian != 0 ? ymdFromJulian(julian) : YMD{};
  forEachField(format, [&](char field, int count, char literal) {
    if (!field) {
      *p++ = literal;
      return;
    }
    if (julian != 0) {
      // Digits go right to left into exactly `count` places: 5 March 2024 under "dd.mm.yy" gives
      // "05.03.24", and a four-letter year run shows 2024.
      int v = field == 'y' ? ymd.year % (count == 4 ? 10000 : 100) : field == 'm' ? ymd.month : ymd.day;
      if (v < 0) v = 0;
      for (int k = count - 1; k >= 0; --k, v /= 10) p[k] = static_cast<char>('0' + v % 10);
    } else {
      std::fill(p, p + count, ' ');
    }
    p += count;
  });
  return std::string(first, p);
}

int32_t dateFromText(std::string_view text, std::string_view format, int epoch) {
  // The order of the fields: by the first letter of each in the format.
  char order[3];
  int n = 0;
  for (char c : format) {
    c = lowerChar(c);
    // Only the first appearance of each letter counts, so "yyyy-mm-dd" orders y, m, d; a format
    // lacking any of the three letters reads no date.
    if (n < 3 && isDateLetter(c) && std::find(order, order + n, c) == order + n) order[n++] = c;
  }
  if (n < 3) return 0;
  int year = 0, month = 0, day = 0;
  size_t i = 0;
  for (char field : order) {
    while (i < text.size() && !isDigitChar(text[i])) ++i;
    int64_t v = 0;
    while (i < text.size() && isDigitChar(text[i])) {
      // Digits past the ninth stop adding but are still consumed, so a long run cannot overflow
      // and the next field starts after it.
      if (v < 100000000) v = v * 10 + (text[i] - '0');
      ++i;
    }
    int iv = static_cast<int>(v);
    if (field == 'y')
      year = iv;
    else if (field == 'm')
      month = iv;
    else
      day = iv;
  }
  if (year == 0 && month == 0 && day == 0) return 0;
  // Worked: with epoch 1950, 49 becomes 1900 + 49 = 1949, below the epoch, so 2049, while 50 stays
  // 1950. A year typed as "0049" is read as 49 and moved the same way.
  if (year < 100) {
    year += epoch / 100 * 100;
    if (year < epoch) year += 100;
  }
  return julianFromYMD(year, month, day);
}

std::string timestampToText(int32_t julian, int32_t ms, std::string_view format) {
  std::string out = dateToText(julian, format) + ' ';
  // Only both parts zero are blanked; an empty date with a time prints the blank date fields and
  // then the time.
  if (julian == 0 && ms == 0) return out + "  :  :  .   ";
  putDigits(out, ms / 3600000, 2);
  out += ':';
  putDigits(out, ms / 60000 % 60, 2);
  out += ':';
  putDigits(out, ms / 1000 % 60, 2);
  out += '.';
  putDigits(out, ms % 1000, 3);
  return out;
}

std::string timestampTemplate(std::string_view format) { return dateTemplate(format) + " 99:99:99.999"; }

bool timestampFromText(std::string_view text, std::string_view format, int epoch, int32_t& julian, int32_t& ms) {
  // The date takes as many characters as its format.
  const std::size_t dateLen = std::min(text.size(), format.size());
  // julian is written before the time is checked, so it holds the date even when the answer is
  // false; ms is written only once the time is in range.
  julian = dateFromText(text.substr(0, dateLen), format, epoch);
  int fields[4] = {0, 0, 0, 0};
  int n = 0;
  bool digits = false;
  std::size_t i = dateLen;
  for (; i < text.size() && n < 4; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      fields[n] = fields[n] * 10 + (c - '0');
      digits = true;
      // The cap keeps each field within three digits; the millisecond run is a whole number, so
      // ".5" gives 5 ms, not 500.
      if (fields[n] > 999) return false;
    } else if (digits) {
      ++n;
      digits = false;
    }
  }
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
  // Worked: "12:30:05.250" gives ((12 * 60 + 30) * 60 + 5) * 1000 + 250 = 45005250.
  ms = ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * 1000 + fields[3];
  // A time with the empty date fails, but the empty date with zero time reads back as the empty
  // timestamp.
  return julian != 0 || ms == 0;
}

std::string dateTemplate(std::string_view format) {
  std::string out;
  forEachField(format, [&](char field, int count, char literal) {
    if (field)
      out.append(static_cast<size_t>(count), '9');
    else
      out += literal;
  });
  return out;
}

std::string britishDateFormat() {
  // The literals before, between and after the three fields stay where they
  // are; the fields become day, month and year.
  std::string literals[4];
  int fields = 0, yearCount = centuryOn() ? 4 : 2;
  forEachField(setDateFormat(), [&](char field, int count, char literal) {
    // Literals go to the slot of the fields seen so far, capped at 3, so "yyyy.mm.dd" collects "",
    // ".", "." and "". The comma expression counts every field and takes a year run's width;
    // without one the width follows centuryOn.
    if (!field)
      literals[std::min(fields, 3)] += literal;
    else if (++fields, field == 'y')
      yearCount = count;
  });
  if (fields != 3) return yearCount == 4 ? "dd/mm/yyyy" : "dd/mm/yy";
  return literals[0] + "dd" + literals[1] + "mm" + literals[2] + std::string(static_cast<size_t>(yearCount), 'y') +
         literals[3];
}

bool centuryOn() {
  bool four = false;
  forEachField(setDateFormat(), [&](char field, int count, char) {
    if (field == 'y' && count == 4) four = true;
  });
  return four;
}

std::string withCentury(std::string_view format, bool on) {
  std::string out;
  for (size_t i = 0; i < format.size();) {
    if (lowerChar(format[i]) != 'y') {
      out += format[i++];
      continue;
    }
    size_t j = i;
    while (j < format.size() && lowerChar(format[j]) == 'y') ++j;
    // Each y run, whatever its length, becomes four or two copies of its first letter, keeping
    // that letter's case: "YY/mm/dd" turned on gives "YYYY/mm/dd".
    out.append(on ? 4 : 2, format[i]);
    i = j;
  }
  return out;
}

bool setCentury(bool on) {
  bool was = centuryOn();
  if (was == on) return was;
  // The reference's rewritten format is in upper case.
  std::string out = withCentury(setDateFormat(), on);
  for (char& c : out) c = upperChar(c);
  setPut(SET_DATEFORMAT, Value(out));
  return was;
}

void appendDTOS(std::string& out, int32_t julian) {
  char text[8];
  if (julian <= 0) {
    std::memset(text, ' ', sizeof text);
  } else {
    YMD ymd = ymdFromJulian(julian);
    auto digits = [](char* p, int v, int n) {
      if (v < 0) v = 0;
      for (int d = n; d-- > 0; v /= 10) p[d] = static_cast<char>('0' + v % 10);
    };
    // The modulo keeps each part in its width: the year 10000 shows as "0000".
    digits(text, ymd.year % 10000, 4);
    digits(text + 4, ymd.month % 100, 2);
    digits(text + 6, ymd.day % 100, 2);
  }
  out.append(text, sizeof text);
}

std::string dateToDTOS(int32_t julian) {
  std::string out;
  appendDTOS(out, julian);
  return out;
}

}  // namespace xb
