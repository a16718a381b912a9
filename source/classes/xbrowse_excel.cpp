// The spreadsheet words by language, and R1C1 cell and range names.
#include "source/classes/xbrowse_excel.h"

#include <algorithm>
#include <initializer_list>

#include "native/oleauto.h"
#include "runtime/object.h"

namespace xb {

// One shared record for the whole program, built on its first call; SETEXCELLANGUAGE fills it and
// the export reads it.
SpreadsheetWords& spreadsheetWords() {
  static SpreadsheetWords words;
  return words;
}

namespace {

// One row of the language table: the language ids it covers and the words a formula uses for them;
// english marks the thousands and decimal punctuation that formatOf picks.
struct Language {
  std::initializer_list<int> ids;
  const char *trueWord, *falseWord, *subtotal;
  bool english;
};

const Language kLanguages[] = {
    {{1033, 2057, 10249, 4105, 9225, 14345, 6153, 8201, 5129, 13321, 7177, 11273, 12297}, "TRUE", "FALSE",
     "SUBTOTAL(9,", true},
    {{3082, 1034, 11274, 16394, 13322, 9226, 5130, 7178, 12298, 17418, 4106, 18442, 58378, 2058, 19466, 6154, 15370,
      10250, 20490, 21514, 14346, 8202},
     "VERDADERO", "FALSO", "SUBTOTALES(9;", false},
    {{1040, 2064}, "VERO", "FALSO", "SOMMA(", false},
    {{1031, 3079, 5127, 4103, 2055}, "WAHR", "FALSCH", "SUMME(", false},
    {{1036, 2060, 11276, 3084, 9228, 12300, 15372, 5132, 13324, 6156, 14348, 58380, 8204, 10252, 4108, 7180}, "VRAI",
     "FAUX", "SOMME(", false},
    {{2070, 1046}, "VERDADEIRO", "FALSO", "SOMA(", false},
};

}  // namespace

}  // namespace xb

using namespace xb;

// SETEXCELLANGUAGE(oExcel): the words of the spreadsheet's user-interface
// language, read once.
XB_FUNC(SETEXCELLANGUAGE) {
  SpreadsheetWords& w = spreadsheetWords();
  // The words are read only once: after a nonzero languageId is stored, later calls leave them as
  // they are.
  if (w.languageId != 0) return Value();
  const Value excel = args[1].isObject() ? args[1] : create<native::TOleAuto>(Value("Excel.Application"));
  if (!excel.isObject()) return Value();
  // The id comes from LanguageSettings.LanguageID(2) of the automation object; a result of 0
  // stores nothing, so a later call tries again.
  const int64_t id = send(send(excel, "LanguageSettings"), "LanguageID", Value(2)).asInt();
  if (id == 0) return Value();
  // Reset to the defaults first, so an id found in no table row keeps the formula words for true
  // and false and an empty subtotal, which ToExcel treats as no totals formulas.
  w = SpreadsheetWords{};
  w.languageId = id;
  for (const Language& l : kLanguages)
    if (std::find(l.ids.begin(), l.ids.end(), id) != l.ids.end()) {
      w.trueWord = l.trueWord;
      w.falseWord = l.falseWord;
      w.subtotal = l.subtotal;
      w.englishPunctuation = l.english;
    }
  return Value();
}

// Example: EXCELCELL(3, 2) gives "R3C2".
XB_FUNC(EXCELCELL) { return Value("R" + std::to_string(args.ni(1)) + "C" + std::to_string(args.ni(2))); }

XB_FUNC(EXCELRANGE) {
  const Value first = fn::EXCELCELL(args[1], args[2]);
  // With no end cell the range covers one cell, e.g. EXCELRANGE(2, 1) gives "R2C1:R2C1".
  const Value second = args[3].isNil() ? first : fn::EXCELCELL(args[3], args[4]);
  return Value(first.asString() + ":" + second.asString());
}
