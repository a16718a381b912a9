#include "tests/support/printjobs.h"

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
  return n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The host folder of the PDF files, and a folder beside it for the
// commands' scripts and output.
std::string hostPrintDir() { return env("XB_PRINT_DIR"); }

std::string windowsPath(const std::string& hostPath) {
  std::string p = "Z:" + hostPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string readAll(const std::string& windowsFile) {
  std::ifstream in(windowsFile, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string printFolder() {
  const std::string dir = hostPrintDir();
  return dir.empty() ? std::string() : windowsPath(dir);
}

std::string hostCommand(const std::string& command, int* status) {
  static int serial = 0;
  const std::string work = hostPrintDir() + "/../commands";
  CreateDirectoryA(windowsPath(work).c_str(), nullptr);
  const std::string base = work + "/" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  {
    std::ofstream script(windowsPath(base + ".sh"), std::ios::binary);
    script << "export CUPS_SERVER=" << quoted(env("CUPS_SERVER")) << "\n"
           << "{ " << command << "\n} >" << quoted(base + ".out") << " 2>/dev/null\n"
           << "echo $? >" << quoted(base + ".status") << "\n";
  }
  // Wine starts a Unix program named by its path on drive Z:; its standard
  // handles are not the pipes of the Windows side, hence the files.
  std::string line = "Z:\\bin\\sh " + base + ".sh";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    if (status) *status = -1;
    return {};
  }
  WaitForSingleObject(pi.hProcess, 60000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The exit code of a Unix program does not come back: the script writes it.
  const std::string statusFile = windowsPath(base + ".status");
  for (int i = 0; i < 200 && GetFileAttributesA(statusFile.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(10);
  if (status) *status = std::atoi(readAll(statusFile).c_str());
  return readAll(windowsPath(base + ".out"));
}

bool waitForPrintJobs(int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    int status = 0;
    const std::string pending = hostCommand("lpstat -W not-completed -o PDF", &status);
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
  for (char& c : title)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
  std::string newest = hostCommand("ls -t " + quoted(hostPrintDir()) + "/" + quoted(title) + "-job_*.pdf | head -n 1");
  while (!newest.empty() && (newest.back() == '\n' || newest.back() == '\r')) newest.pop_back();
  return PrintedPdf(newest);
}

int PrintedPdf::pages() const {
  return std::atoi(hostCommand("pdfinfo " + quoted(path_) + " | sed -n 's/^Pages: *//p'").c_str());
}

std::string PrintedPdf::text() const { return hostCommand("pdftotext " + quoted(path_) + " -"); }

std::pair<double, double> PrintedPdf::pageSize() const {
  std::istringstream s(
      hostCommand("pdfinfo " + quoted(path_) +
                  " | sed -n -e 's/^Page size: *\\([0-9.]*\\) x \\([0-9.]*\\).*/\\1 \\2/p' -e 's/^Page rot: *//p'"));
  double w = 0, h = 0;
  int rotation = 0;
  s >> w >> h >> rotation;
  // A page turned a quarter shows its sides the other way round.
  if (rotation % 180 != 0) std::swap(w, h);
  return {w, h};
}

PdfImage PrintedPdf::page(int number, int dpi) const {
  const std::string out = path_ + "-page" + std::to_string(number);
  hostCommand("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(number) + " -l " +
              std::to_string(number) + " -singlefile " + quoted(path_) + " " + quoted(out));
  // A binary PGM: "P5", width, height, maximum, one byte a pixel.
  std::istringstream in(readAll(windowsPath(out + ".pgm")));
  PdfImage image;
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  if (magic != "P5" || image.width <= 0 || image.height <= 0) return {};
  image.grey.resize(static_cast<size_t>(image.width) * image.height);
  in.read(reinterpret_cast<char*>(image.grey.data()), static_cast<std::streamsize>(image.grey.size()));
  return image;
}

int PdfImage::dark(double left, double top, double right, double bottom, int below) const {
  int n = 0;
  for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height) && y < height; ++y)
    for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width) && x < width; ++x)
      if (at(x, y) < below) ++n;
  return n;
}

}  // namespace xbtest
