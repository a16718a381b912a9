// Commands of the host's shell, run from a test program under Wine: the
// independent readers and tools a test checks its results with (poppler,
// python3). Wine starts a Unix program named by its path on drive Z:, but
// its standard handles are not the Windows side's pipes and its process
// handle does not tell its end, so the command runs from a script that
// writes its output and then its exit code to files.
//
//   std::string out = xbtest::hostCommand("pdfinfo " + xbtest::shellQuoted(path), &status);
//   std::string rows = xbtest::hostPython(readerScript, {"/tmp/t/people.dbf"}, &status);
#pragma once

#include <string>
#include <vector>

namespace xbtest {

// A host path as the program sees it, on drive Z:.
std::string windowsPath(const std::string& hostPath);

// A word quoted for the host's shell.
std::string shellQuoted(const std::string& word);

// Runs a command line of the host's shell and answers what it wrote to its
// standard output; the exit code in *status when given (-1 when the shell
// cannot be started or the command has not ended after `seconds`).
std::string hostCommand(const std::string& command, int* status = nullptr, int seconds = 60);

// Runs a script of the host's python3 with the given arguments (quoted for
// it) and answers what it wrote to its standard output, as hostCommand.
std::string hostPython(const std::string& script, const std::vector<std::string>& arguments, int* status = nullptr);

}  // namespace xbtest
