/*
 * Answers a test's questions about its print jobs by running host shell commands: lpstat against
 * the CUPS server in CUPS_SERVER to see whether jobs are pending, ls to find a document's newest
 * PDF in XB_PRINT_DIR, and pdfinfo, pdftotext and pdftoppm to read that PDF. printedPdf waits for
 * the queues to empty before it looks, and a PrintedPdf with an empty path means no file was
 * found.
 */
#include "tests/support/printjobs.h"

#include "tests/support/hostcmd.h"

#include <windows.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace xbtest {
namespace {

std::string env(const char* name) {
  char buffer[4096] = {};
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // GetEnvironmentVariableA answers the size it would need when the buffer is too small, so a
  // value of 4096 characters or more comes back empty, as an unset one does.
  return n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The host folder of the PDF files.
std::string hostPrintDir() { return env("XB_PRINT_DIR"); }

}  // namespace

std::string printFolder() {
  const std::string dir = hostPrintDir();
  return dir.empty() ? std::string() : windowsPath(dir);
}

// The do-while checks at least once, even with zero seconds; a failing lpstat counts as not done
// and keeps the wait going.
bool waitForPrintJobs(int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    int status = 0;
    const std::string pending =
        hostCommand("CUPS_SERVER=" + shellQuoted(env("CUPS_SERVER")) + " lpstat -W not-completed -o", &status);
    if (status == 0 && pending.empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

PrintedPdf printedPdf(const std::string& document) {
  if (!waitForPrintJobs()) return PrintedPdf("");
  // cups-pdf writes the title with every character but letters, digits,
  // "-", "_" and "." as "_".
  std::string title = document;
  // "My Doc!" becomes "My_Doc_", matching the file name cups-pdf gives the job.
  for (char& c : title)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
  // The newest is the job of the highest number: files written within one
  // second have the same time.
  std::string newest =
      hostCommand("ls -v " + shellQuoted(hostPrintDir()) + "/" + shellQuoted(title) + "-job_*.pdf | tail -n 1");
  while (!newest.empty() && (newest.back() == '\n' || newest.back() == '\r')) newest.pop_back();
  // The trailing newline is stripped so the path can be quoted into later commands.
  return PrintedPdf(newest);
}

int PrintedPdf::pages() const {
  // atoi gives 0 when pdfinfo prints no Pages line.
  return std::atoi(hostCommand("pdfinfo " + shellQuoted(path_) + " | sed -n 's/^Pages: *//p'").c_str());
}

std::string PrintedPdf::text() const { return hostCommand("pdftotext " + shellQuoted(path_) + " -"); }

std::pair<double, double> PrintedPdf::pageSize() const {
  std::istringstream s(
      hostCommand("pdfinfo " + shellQuoted(path_) +
                  " | sed -n -e 's/^Page size: *\\([0-9.]*\\) x \\([0-9.]*\\).*/\\1 \\2/p' -e 's/^Page rot: *//p'"));
  double w = 0, h = 0;
  int rotation = 0;
  // The rotation stays 0 when no rotation line is printed; 595 x 842 with rotation 90 gives {842,
  // 595}.
  s >> w >> h >> rotation;
  // A page turned a quarter shows its sides the other way round.
  if (rotation % 180 != 0) std::swap(w, h);
  return {w, h};
}

PdfImage PrintedPdf::page(int number, int dpi) const {
  // With -singlefile, pdftoppm writes out plus ".pgm", with no page number added.
  const std::string out = path_ + "-page" + std::to_string(number);
  hostCommand("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(number) + " -l " +
              std::to_string(number) + " -singlefile " + shellQuoted(path_) + " " + shellQuoted(out));
  // A binary PGM: "P5", width, height, maximum, one byte a pixel.
  std::ifstream in(windowsPath(out + ".pgm"), std::ios::binary);
  PdfImage image;
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  // Skips the one whitespace byte after the maximum, where the pixel bytes start.
  in.get();
  // A missing or unreadable file also ends here, with an empty image.
  if (magic != "P5" || image.width <= 0 || image.height <= 0) return {};
  image.grey.resize(static_cast<size_t>(image.width) * image.height);
  in.read(reinterpret_cast<char*>(image.grey.data()), static_cast<std::streamsize>(image.grey.size()));
  return image;
}

int PdfImage::dark(double left, double top, double right, double bottom, int below) const {
  int n = 0;
  // Fractions scale by the size and stop at the edge: with width 200, left 0.25 and right 0.5
  // count columns 50 to 99.
  for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height) && y < height; ++y)
    for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width) && x < width; ++x)
      if (at(x, y) < below) ++n;
  return n;
}

}  // namespace xbtest
