// The spreadsheet's words of the browse module: read once from the
// spreadsheet program's user-interface language when an export runs.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb {

struct SpreadsheetWords {
  int64_t languageId = 0;  // 0 until read
  std::string trueWord = "=(1=1)", falseWord = "=(1=0)", subtotal;
  bool englishPunctuation = false;
};

SpreadsheetWords& spreadsheetWords();

}  // namespace xb

XB_FUNC_DECL(SETEXCELLANGUAGE)
XB_FUNC_DECL(EXCELCELL)
XB_FUNC_DECL(EXCELRANGE)
