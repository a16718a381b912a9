// The machine and its Windows: the processor clock and its rounding, the
// version functions, the Windows folders, module file names, the last
// error's text, the GUI object count; drives and the current folder.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/drives.h"
#include "native/machine.h"
#include "runtime/functions.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// Case-folding copy, so Windows paths, which ignore case, compare equal.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Case-blind suffix test; false when end is longer than s.
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && lower(s.substr(s.size() - end.size())) == lower(end);
}

}  // namespace

// The measured clock is rounded to the nearest multiple of 50/3, with a
// 67 ending lowered (except 667), to a multiple of 15 below 200 MHz where
// nearer, to 75 where nearer still, and plainly below 50.
TEST(CpuSpeed, RoundsToTheMakersFigures) {
  struct Case {
    float mhz;
    int64_t rounded;
  };
  // For example, 166.7 lies nearest 166.67 and, ending in 67, is lowered to 166, while 666.7 keeps
  // 667. 1.6 is below 50 and rounds plainly to 2.
  for (const Case& c : std::vector<Case>{{2400.0f, 2400},  {2399.2f, 2400}, {2405.0f, 2400}, {166.7f, 166},
                                         {1066.7f, 1066}, {666.7f, 667},   {133.3f, 133},   {90.2f, 83},
                                         {74.0f, 75},     {120.1f, 117},   {30.0f, 30},     {1.6f, 2},
                                         {3000.4f, 3000}, {2833.3f, 2833}}) {
    SCOPED_TRACE(c.mhz);
    EXPECT_EQ(native::roundedMhz(c.mhz), c.rounded);
  }
}

TEST(CpuSpeed, MeasuresAPlausibleClock) {
  // Measured live, so only a wide plausible range is checked.
  const int64_t mhz = fn::GETCPUSPEED().asInt();
  EXPECT_GE(mhz, 100);
  EXPECT_LE(mhz, 10000);
}

// GETVERSION, AWINVERSION and the platform tests agree with Windows; this
// program is 64-bit, so it runs on 64-bit Windows.
TEST(WindowsVersion, ArrayAndPlatformTests) {
  // dwOSVersionInfoSize must be set before GetVersionExA will fill the structure.
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExA(&v));
  const Value version = fn::GETVERSION();
  ASSERT_TRUE(version.isArray());
  const std::vector<Value>& items = version.asArray()->items;
  // GETVERSION answers major, minor, build, platform and service-pack text, in that order.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].asInt(), v.dwMajorVersion);
  EXPECT_EQ(items[1].asInt(), v.dwMinorVersion);
  EXPECT_EQ(items[2].asInt(), v.dwBuildNumber);
  EXPECT_EQ(items[3].asInt(), VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(items[4].asString(), v.szCSDVersion);

  const Value winVersion = call("AWINVERSION");
  const std::vector<Value>& pair = winVersion.asArray()->items;
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0].asInt(), v.dwMajorVersion);
  EXPECT_EQ(pair[1].asInt(), v.dwMinorVersion);
  EXPECT_TRUE(fn::ISWINNT().asLogical());
  EXPECT_FALSE(call("ISWIN95").asLogical());
  EXPECT_TRUE(call("ISWIN64").asLogical());
}

TEST(WindowsFolders, WindowsSystemAndModules) {
  const std::string windows = call("GETWINDIR").asString(), system = call("CSYSTEMDIR").asString();
  EXPECT_TRUE(fs::is_directory(windows)) << windows;
  EXPECT_TRUE(fs::is_directory(system)) << system;
  // rfind from position 0 is a prefix test: the system folder's path begins with the Windows
  // folder's, ignoring case.
  EXPECT_EQ(lower(system).rfind(lower(windows), 0), 0u) << "the system folder lies in the Windows folder";

  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // Module 0 names the running executable, as a null module does for GetModuleFileNameA.
  EXPECT_EQ(fn::GETMODULEFILENAME(0).asString(), exe);
  // A module handle passed as a number gives that module's file, which must lie in the system
  // folder.
  const Value kernel(static_cast<int64_t>(reinterpret_cast<intptr_t>(GetModuleHandleA("kernel32.dll"))));
  const std::string kernelPath = fn::GETMODULEFILENAME(kernel).asString();
  EXPECT_TRUE(endsWith(kernelPath, "\\kernel32.dll")) << kernelPath;
  EXPECT_EQ(lower(kernelPath).rfind(lower(system), 0), 0u);
}

// GETERRMSG reads the last error at its call: a known error's text, ""
// for a number Windows has no text for.
TEST(ErrorText, TheLastErrorsMessage) {
  char expected[512] = {};
  // The expected text comes straight from FormatMessageA and must be non-empty for the comparison
  // to mean anything.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0x400,
                 expected, sizeof expected, nullptr);
  ASSERT_STRNE(expected, "");
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(call("GETERRMSG").asString(), expected);
  // A number with no system text answers an empty string rather than failing.
  SetLastError(0x2000F123);
  EXPECT_EQ(call("GETERRMSG").asString(), "");
}

TEST(SystemMetrics, MetricsAndGuiObjects) {
  EXPECT_EQ(call("GETSYSMETRICS", SM_CXSCREEN).asInt(), GetSystemMetrics(SM_CXSCREEN));
  // 0 asks for GDI objects and 1 for USER objects, as the GetGuiResources checks show.
  const int64_t gdi = call("NGUIRESOURCES", 0).asInt(), user = call("NGUIRESOURCES", 1).asInt();
  EXPECT_EQ(gdi, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  EXPECT_EQ(user, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}

TEST(Drives, TypesOfTheCurrentAndOtherDrives) {
  EXPECT_EQ(call("NDRIVETYPE").asInt(), GetDriveTypeA(nullptr)) << "no argument: the current drive";
  EXPECT_EQ(call("NDRIVETYPE", "C:\\").asInt(), DRIVE_FIXED);
  EXPECT_EQ(call("ISCDROM").asLogical(), GetDriveTypeA(nullptr) == DRIVE_CDROM);
  EXPECT_EQ(call("ISDISKETTE").asLogical(), GetDriveTypeA(nullptr) == DRIVE_REMOVABLE);
  EXPECT_FALSE(call("ISCDROM", "C:\\").asLogical());
  EXPECT_FALSE(call("ISDISKETTE", "C:\\").asLogical());
  // NLOGICALDRIVES is the drive bitmask, with A: at bit 0, so C: is bit 2.
  EXPECT_EQ(call("NLOGICALDRIVES").asInt(), GetLogicalDrives());
  EXPECT_TRUE(call("NLOGICALDRIVES").asInt() & (1 << 2)) << "C:";
}

TEST(CurrentFolder, RootLengths) {
  struct Case {
    const char* path;
    size_t root;
  };
  for (const Case& c : std::vector<Case>{{"C:\\", 3},
                                         {"C:\\work\\x", 3},
                                         {"d:/work", 3},
                                         {"C:", 2},
                                         {"\\\\server\\share\\dir", 15},
                                         {"\\\\server\\share", 14},
                                         {"\\\\server", 8},
                                         {"relative\\dir", 0}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(native::rootLength(c.path), c.root);
  }
}

// CCURRENTDIR gives the whole current folder past its root, however long;
// SETCURRENTDIR changes it.
TEST(CurrentFolder, SetAndReadALongFolder) {
  // The working folder belongs to the whole process, so it is saved and restored before the tree
  // is removed, since Windows can't delete a folder that is current.
  const fs::path saved = fs::current_path();
  fs::path deep = fs::temp_directory_path() / "xb current folder";
  for (int i = 0; i < 6; ++i) deep /= "a folder name of some length " + std::to_string(i);
  fs::create_directories(deep);
  // Six named levels under the temp folder push the path past 200 characters.
  ASSERT_GT(deep.string().size(), 200u);
  EXPECT_TRUE(call("SETCURRENTDIR", deep.string()).isNil());
  const std::string now = fs::current_path().string();
  EXPECT_EQ(lower(now), lower(deep.string()));
  // substr(3) drops a drive root such as C:\, so this expects the temp folder to be on a drive
  // letter.
  EXPECT_EQ(call("CCURRENTDIR").asString(), now.substr(3));
  call("SETCURRENTDIR", "C:\\");
  // At a bare root nothing lies past it, so the answer is empty.
  EXPECT_EQ(call("CCURRENTDIR").asString(), "");
  fs::current_path(saved);
  fs::remove_all(fs::temp_directory_path() / "xb current folder");
}
