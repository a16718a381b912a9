// Starting programs: WAITRUN's exit codes, its show value, its wait that
// keeps the thread's windows painting and their timers firing, and the
// program named by its full path; WINEXEC starting without waiting; the
// named mutex of LMUTEXEXISTS; SLEEP and GETTICKCOUNT.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/processes.h"
#include "runtime/functions.h"
#include "tests/support/child.h"
#include "tests/support/gui.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

const std::string kChild = xbtest::besideTests("xbchild.exe");

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// A folder of its own under the temporary folder, removed afterwards.
class TempFolder {
public:
  explicit TempFolder(const std::string& name) : path_(fs::temp_directory_path() / name) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }

private:
  fs::path path_;
};

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(WaitRun, AnswersTheExitCodeOfTheProgram) {
  ASSERT_TRUE(fs::exists(kChild)) << kChild;
  struct Case {
    std::string args;
    int64_t code;
  };
  for (const Case& c : std::vector<Case>{{"3", 3}, {"0", 0}, {"", 0}, {"255", 255}, {"70000", 70000}}) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(fn::WAITRUN(quoted(kChild) + " " + c.args).asInt(), c.code);
  }
}

// A program that does not exist answers -1 at once, whether named by a
// path, by a bare name or not at all; so does a folder.
TEST(WaitRun, AMissingProgramAnswersMinusOne) {
  const std::string folder = fs::path(kChild).parent_path().string();
  for (const std::string& line : {quoted(folder + "\\no such program.exe") + " 3", std::string("nosuchprogram 3"),
                                  std::string(""), quoted(folder)}) {
    SCOPED_TRACE(line);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fn::WAITRUN(line).asInt(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
}

// The program of a path with blanks is the quoted path: a program named by
// the path's first word beside it does not run in its place; the same path
// unquoted names no program (the first word), and nothing is guessed.
TEST(WaitRun, AQuotedPathWithBlanksRunsThatProgram) {
  TempFolder temp("xb waitrun");
  fs::create_directories(temp / "my dir");
  fs::copy_file(kChild, temp / "my dir" / "child.exe");
  fs::copy_file(kChild, temp / "my.exe");
  const std::string program = (temp / "my dir" / "child.exe").string();
  xbtest::ChildRecord record;
  EXPECT_EQ(fn::WAITRUN(quoted(program) + " 5").asInt(), 5);
  const std::vector<xbtest::ChildStart> starts = record.lines();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(fs::equivalent(starts[0].program, program)) << starts[0].program;
  EXPECT_EQ(starts[0].commandLine, quoted(program) + " 5");

  fs::remove(temp / "my.exe");
  EXPECT_EQ(fn::WAITRUN(program + " 5").asInt(), -1);
  EXPECT_EQ(native::programPath(program + " 5"), "");
  EXPECT_EQ(record.lines().size(), 1u);
}

// The program is found as Windows finds programs: by a bare name on the
// search path, ".exe" added to a name without extension, a relative path
// from the current folder.
TEST(WaitRun, FindsTheProgramAsWindowsDoes) {
  const fs::path child(kChild);
  EXPECT_TRUE(fs::equivalent(native::programPath("xbchild 1"), child));
  EXPECT_TRUE(fs::equivalent(native::programPath("  \"xbchild.exe\" 1"), child));
  const fs::path saved = fs::current_path();
  fs::current_path(child.parent_path().parent_path());
  const std::string relative = child.parent_path().filename().string() + "\\xbchild";
  EXPECT_TRUE(fs::equivalent(native::programPath(relative + " 4"), child)) << relative;
  EXPECT_EQ(fn::WAITRUN(relative + " 4").asInt(), 4);
  fs::current_path(saved);
}

// WAITRUN shows the program without activating it (8) unless told
// otherwise; WINEXEC shows it normally (1).
TEST(WaitRun, ShowValues) {
  xbtest::ChildRecord record;
  fn::WAITRUN(quoted(kChild));
  fn::WAITRUN(quoted(kChild), 0);
  EXPECT_GT(fn::WINEXEC(quoted(kChild)).asInt(), 31);
  EXPECT_GT(fn::WINEXEC(quoted(kChild), 7).asInt(), 31);
  XB_WAIT_UNTIL(record.lines().size() == 4);
  std::vector<int> shows;
  for (const xbtest::ChildStart& s : record.lines()) shows.push_back(s.show);
  std::sort(shows.begin() + 2, shows.end());  // the two WINEXEC children end in any order
  EXPECT_EQ(shows, (std::vector<int>{SW_SHOWNA, SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINNOACTIVE}));
}

namespace {

// A window that counts its timer events and its paints.
struct Watched {
  static inline int ticks = 0, paints = 0;
  static inline HANDLE release = nullptr;
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_TIMER) {
      if (++ticks == 1) InvalidateRect(h, nullptr, TRUE);
      if (ticks >= 3 && paints > 0) SetEvent(release);
      return 0;
    }
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      if (ticks > 0) ++paints;
      return 0;
    }
    return DefWindowProcA(h, msg, w, l);
  }
};

}  // namespace

// While WAITRUN waits, the thread's window gets its timer events and
// repaints: the program waits until the window has seen three ticks and a
// paint after the first one, and only then ends.
TEST(WaitRun, TheWindowKeepsPaintingAndItsTimerFiresWhileItWaits) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Watched::proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "XbWaitRunWatched";
  RegisterClassA(&wc);
  HWND h = CreateWindowA(wc.lpszClassName, "watched", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 150, nullptr,
                         nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(h);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  const std::string event = "XbWaitRunRelease" + std::to_string(GetCurrentProcessId());
  Watched::release = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
  Watched::ticks = Watched::paints = 0;
  SetTimer(h, 1, 20, nullptr);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fn::WAITRUN(quoted(kChild) + " 9 wait=" + event).asInt(), 9);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the program was never released";
  EXPECT_GE(Watched::ticks, 3);
  EXPECT_GE(Watched::paints, 1);
  KillTimer(h, 1);
  DestroyWindow(h);
  CloseHandle(Watched::release);
}

// WINEXEC answers as soon as the program started (above 31); the program
// goes on alone and writes its file when it is released. A missing
// program gives WinExec's "file not found" (2), one in a missing folder
// "path not found" (3).
TEST(WinExec, StartsTheProgramWithoutWaiting) {
  TempFolder temp("xb winexec");
  const fs::path out = temp / "out.txt";
  const std::string event = "XbWinExecRelease" + std::to_string(GetCurrentProcessId());
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, event.c_str());
  EXPECT_EQ(fn::WINEXEC(quoted(kChild) + " wait=" + event + " " + quoted("write=" + out.string())).asInt(), 33);
  EXPECT_FALSE(fs::exists(out)) << "WINEXEC waited for the program";
  SetEvent(release);
  XB_WAIT_UNTIL(fileText(out) == "written");
  CloseHandle(release);

  EXPECT_EQ(fn::WINEXEC(quoted((temp / "none.exe").string())).asInt(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(fn::WINEXEC(quoted((temp / "no folder" / "none.exe").string())).asInt(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(call("WINEXEC", "nosuchprogram").asInt(), ERROR_FILE_NOT_FOUND);
}

TEST(Processes, MutexNameStaysTakenAndSleepAndTicks) {
  const std::string name = "XbMutex" + std::to_string(GetCurrentProcessId());
  EXPECT_FALSE(call("LMUTEXEXISTS", name).asLogical());
  EXPECT_TRUE(call("LMUTEXEXISTS", name).asLogical());
  HANDLE other = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_TRUE(other) << "the mutex stays open";
  CloseHandle(other);

  // The system's tick has a coarse step, so only the order of the readings
  // is checked, not the length of the sleep.
  const DWORD before = GetTickCount();
  EXPECT_TRUE(call("SLEEP", 30).isNil());
  const int64_t ticks = call("GETTICKCOUNT").asInt();
  EXPECT_GE(ticks, static_cast<int64_t>(before));
  EXPECT_LE(ticks, static_cast<int64_t>(GetTickCount()));
}
