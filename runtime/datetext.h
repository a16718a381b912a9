// Dates as text: under a date format such as "mm/dd/yy" or "yyyy.mm.dd"
// (letters y, m and d in either case, anything else shown as it is), and
// in the DTOS form YYYYMMDD.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

// DTOC under `format`: the empty date keeps the separators and blanks the
// digits ("  /  /  ").
std::string dateToText(int32_t julian, std::string_view format);
// CTOD under `format`: the day, month and year are read in the format's
// order as runs of digits, whatever separates them. A year below 100 falls
// in the hundred years from `epoch` on. A date that does not exist, or text
// without digits, gives the empty date (0).
int32_t dateFromText(std::string_view text, std::string_view format, int epoch);
// The format with every date letter replaced by '9' ("99/99/99"): the
// template of a date as TRANSFORM and the Get class edit it.
std::string dateTemplate(std::string_view format);
// The British form of the current date format (the @E picture function):
// its three fields become day, month and year in that order, with the
// format's own separators and year width ("yyyy.mm.dd" gives "dd.mm.yyyy");
// "dd/mm/yy" or "dd/mm/yyyy" for a format without three fields.
std::string britishDateFormat();

// The format with its years in four digits (`on`) or two.
std::string withCentury(std::string_view format, bool on);

// SET CENTURY: whether the current date format shows four-digit years, and
// switching it by rewriting the format's year (the format then in upper
// case, as the reference writes it). setCentury answers the previous state.
bool centuryOn();
bool setCentury(bool on);

// A timestamp as text: its date under `format`, a blank, and its time as
// "hh:mm:ss.fff" (blanks for the empty timestamp).
std::string timestampToText(int32_t julian, int32_t ms, std::string_view format);
// The template of that text: the date's, then "99:99:99.999".
std::string timestampTemplate(std::string_view format);
// Reads that text back: the date as CTOD reads it, the time's fields as
// runs of digits after it (missing ones 0). False for a time that does not
// exist, or a time without a date.
bool timestampFromText(std::string_view text, std::string_view format, int epoch, int32_t& julian, int32_t& ms);

// DTOS: "YYYYMMDD", eight blanks for the empty date.
std::string dateToDTOS(int32_t julian);
// The same appended to `out`.
void appendDTOS(std::string& out, int32_t julian);

}  // namespace xb
