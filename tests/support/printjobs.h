// What a test's print jobs came out as. The tests that print run under
// scripts/cups-env: a private CUPS whose queues "PDF" (the default) and
// "Quarto" (A5 paper) write each job as a PDF into the folder XB_PRINT_DIR
// names (a host path). The checks use the
// host's poppler tools, run as host commands (tests/support/hostcmd.h).
//
//   xbtest::printFolder()            the PDF folder as the program sees it ("" outside cups-env)
//   xbtest::waitForPrintJobs()       waits until the queues have no job left
//   xbtest::PrintedPdf pdf = xbtest::printedPdf("Doc")   the newest PDF of document "Doc"
//   pdf.pages() / pdf.text() / pdf.pageSize() / pdf.page(n, dpi)
#pragma once

#include <string>
#include <vector>

namespace xbtest {

// The folder the PDF files land in, as a Windows path ("" when the test does
// not run under scripts/cups-env).
std::string printFolder();

// Waits until the queues hold no job that is not completed (false after
// `seconds`).
bool waitForPrintJobs(int seconds = 30);

// A page rendered to grey levels, top-down rows, 0 black to 255 white.
struct PdfImage {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  unsigned char at(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
  // Pixels darker than `below` in the area [left, right) x [top, bottom),
  // given as fractions of the page.
  int dark(double left, double top, double right, double bottom, int below = 128) const;
};

class PrintedPdf {
public:
  explicit PrintedPdf(std::string hostPath) : path_(std::move(hostPath)) {}
  bool found() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  int pages() const;
  std::string text() const;
  // The first page's size in points {width, height}, as it shows (a page
  // turned a quarter has its sides swapped).
  std::pair<double, double> pageSize() const;
  PdfImage page(int number, int dpi = 20) const;

private:
  std::string path_;
};

// The newest PDF of a job whose document name is `document` (found after the
// queue is empty); not found() when there is none.
PrintedPdf printedPdf(const std::string& document);

}  // namespace xbtest
