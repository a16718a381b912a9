// Log files that the library appends to (failed deletions of shared fonts
// and brushes go to "resources.txt").
#pragma once
#include <string>
#include <vector>

namespace xb {

// Appends one line to `file`: the date, a blank, the time, ": ", then each
// text followed by a tab, and CR LF. The file is created when missing; a
// file that cannot be opened is skipped silently.
void appendLogLine(const std::string& file, const std::vector<std::string>& texts);

}  // namespace xb
