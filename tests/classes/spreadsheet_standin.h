// A stand-in for the spreadsheet program's automation server, registered
// as "Excel.Application" while a test holds it: an application with a
// user-interface language, one workbook whose active sheet keeps the cells
// written and pasted (from the clipboard's text at the selected cell), and
// a log of every other property written and method called, as
// "Columns(3).NumberFormat=0.00" or "Rows(1).Font.Bold=True".
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/native/standin.h"

namespace xbtest {

struct Spreadsheet {
  long language = 1033;
  std::map<std::pair<long, long>, std::string> cells;
  std::vector<std::string> calls;
  int pastes = 0;
  bool visible = false;

  // The text of cell (row, col), "" when empty.
  std::string at(long row, long col) const;
  bool called(const std::string& call) const;
};

class SpreadsheetServer {
public:
  SpreadsheetServer();  // registers the server with a fresh sheet
  Spreadsheet& sheet();

private:
  bool started_;
  RegisteredServer server_;
};

}  // namespace xbtest
