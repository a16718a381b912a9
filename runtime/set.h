// The SET table: the runtime's settings by number, as SET() reads and
// changes them.
#pragma once
#include <string>

#include "runtime/value.h"

namespace xb {

enum SetId : int {
  SET_EXACT = 1, SET_FIXED = 2, SET_DECIMALS = 3, SET_DATEFORMAT = 4, SET_EPOCH = 5, SET_PATH = 6,
  SET_DEFAULT = 7, SET_EXCLUSIVE = 8, SET_SOFTSEEK = 9, SET_UNIQUE = 10, SET_DELETED = 11,
  SET_CANCEL = 12, SET_DEBUG = 13, SET_TYPEAHEAD = 14, SET_COLOR = 15, SET_CURSOR = 16,
  SET_CONSOLE = 17, SET_ALTERNATE = 18, SET_ALTFILE = 19, SET_DEVICE = 20, SET_EXTRA = 21,
  SET_EXTRAFILE = 22, SET_PRINTER = 23, SET_PRINTFILE = 24, SET_MARGIN = 25, SET_BELL = 26,
  SET_CONFIRM = 27, SET_ESCAPE = 28, SET_INSERT = 29, SET_EXIT = 30, SET_INTENSITY = 31,
  SET_SCOREBOARD = 32, SET_DELIMITERS = 33, SET_DELIMCHARS = 34, SET_WRAP = 35, SET_MESSAGE = 36,
  SET_MCENTER = 37, SET_SCROLLBREAK = 38, SET_EVENTMASK = 39, SET_VIDEOMODE = 40,
  SET_MBLOCKSIZE = 41, SET_MFILEEXT = 42, SET_STRICTREAD = 43, SET_OPTIMIZE = 44, SET_AUTOPEN = 45,
  SET_AUTORDER = 46, SET_AUTOSHARE = 47, SET_COUNT = 47,
  SET_LANGUAGE = 100, SET_EOF = 105, SET_EOL = 110,
};

// The current value of a setting (nil for an unknown number).
const Value& setGet(int id);
// Changes a setting, converting the value to the setting's kind; answers
// the previous value. Unknown numbers, and negative numbers for a numeric
// setting, are ignored.
Value setPut(int id, const Value& v);
// Restores every setting to its default.
void setResetAll();

bool setExact();
bool setFixed();
int setDecimals();
const std::string& setDateFormat();
int setEpoch();
bool setSoftSeek();
bool setDeleted();
bool setInsert();
const std::string& setEol();

}  // namespace xb
