// Facts about files, folders and drives, and the kernel's file functions.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "native/loop.h"
#include "runtime/date.h"
#include "runtime/functions.h"

namespace xb {
namespace {

// The file's attributes and times; false when it does not exist.
bool fileFacts(const std::string& file, WIN32_FILE_ATTRIBUTE_DATA& facts) {
  return !file.empty() && GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &facts);
}

SYSTEMTIME localWriteTime(const WIN32_FILE_ATTRIBUTE_DATA& facts) {
  FILETIME local{};
  SYSTEMTIME st{};
  FileTimeToLocalFileTime(&facts.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &st);
  return st;
}

// A folder entry listed as "D" alone: a folder without the read-only,
// hidden, system or archive attribute.
bool plainFolder(const WIN32_FIND_DATAA& e) {
  constexpr DWORD kLetters = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;
  const std::string_view name = e.cFileName;
  return (e.dwFileAttributes & kLetters) == FILE_ATTRIBUTE_DIRECTORY && name != "." && name != "..";
}

// Every dir + "\" + name found in dir and in the folders below it, down to
// `levels` more levels.
void findFile(const std::string& name, const std::string& dir, int levels, std::vector<Value>& found) {
  WIN32_FIND_DATAA e;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &e);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> folders;
  do {
    native::sysRefresh();
    if (lstrcmpiA(e.cFileName, name.c_str()) == 0) found.emplace_back(dir + "\\" + name);
    if (levels > 0 && plainFolder(e)) folders.emplace_back(dir + "\\" + e.cFileName);
  } while (FindNextFileA(find, &e));
  FindClose(find);
  for (const std::string& sub : folders) findFile(name, sub, levels - 1, found);
}

}  // namespace
}  // namespace xb

using namespace xb;

// LISDIR(cPath): the path (one trailing "\" or "/" removed) names exactly
// one entry, and it is a folder.
XB_FUNC(LISDIR) {
  std::string path = args.cs(1);
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (path.empty()) return Value(false);
  WIN32_FIND_DATAA e;
  HANDLE find = FindFirstFileA(path.c_str(), &e);
  if (find == INVALID_HANDLE_VALUE) return Value(false);
  const bool folder = (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool more = FindNextFileA(find, &e);
  FindClose(find);
  return Value(folder && !more);
}

// FSIZE(cFile): the size in bytes, 0 when the file is missing.
XB_FUNC(FSIZE) {
  WIN32_FILE_ATTRIBUTE_DATA facts;
  if (!fileFacts(args.cs(1), facts)) return Value(int64_t{0});
  return Value(static_cast<int64_t>((static_cast<uint64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow));
}

// FDATE(cFile): the date of the last write, empty when the file is missing.
XB_FUNC(FDATE) {
  WIN32_FILE_ATTRIBUTE_DATA facts;
  if (!fileFacts(args.cs(1), facts)) return Value::date(0);
  const SYSTEMTIME st = localWriteTime(facts);
  return Value::date(julianFromYMD(st.wYear, st.wMonth, st.wDay));
}

// FTIME(cFile): the time of the last write as "hh:mm:ss", "" when the file
// is missing.
XB_FUNC(FTIME) {
  WIN32_FILE_ATTRIBUTE_DATA facts;
  if (!fileFacts(args.cs(1), facts)) return Value("");
  const SYSTEMTIME st = localWriteTime(facts);
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
  return Value(text);
}

// AFINDFILE(cName, cDir, aFound): adds to aFound (a new array by default)
// every place of cName in cDir and in the folders down to four levels below.
XB_FUNC(AFINDFILE) {
  Value found = args[3].isArray() ? args[3] : Value::array(size_t{0});
  findFile(args.cs(1), args.cs(2), 4, found.asArray()->items);
  return found;
}

// ADRIVES(nType): "A:" and "B:" when they are diskette drives (type 0 or 1),
// and "C:" to "Z:" when they are CD-ROM drives or hold a root folder (type 0
// or 2).
XB_FUNC(ADRIVES) {
  const int64_t type = args.ni(1);
  std::vector<Value> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = std::string(1, letter) + ":\\";
    const UINT kind = GetDriveTypeA(root.c_str());
    const bool diskette = letter < 'C';
    if (diskette ? (type == 0 || type == 1) && kind == DRIVE_REMOVABLE
                 : (type == 0 || type == 2) && kind != DRIVE_UNKNOWN && kind != DRIVE_NO_ROOT_DIR)
      drives.emplace_back(root.substr(0, 2));
  }
  return Value::array(std::move(drives));
}

// GETDISKFREESPACEEX(cDrive, @nFreeToCaller, @nTotal, @nFree): the free and
// total bytes of the drive's volume; the logical result of the call.
XB_FUNC(GETDISKFREESPACEEX) {
  ULARGE_INTEGER toCaller{}, total{}, free{};
  const bool done = GetDiskFreeSpaceExA(args[1].isString() ? args.cs(1).c_str() : nullptr, &toCaller, &total, &free);
  args.out(2, Value(static_cast<int64_t>(toCaller.QuadPart)));
  args.out(3, Value(static_cast<int64_t>(total.QuadPart)));
  args.out(4, Value(static_cast<int64_t>(free.QuadPart)));
  return Value(done);
}

XB_FUNC(MOVEFILE) { return Value(MoveFileA(args.cs(1).c_str(), args.cs(2).c_str()) != 0); }

XB_FUNC(REMOVEDIR) { return Value(RemoveDirectoryA(args.cs(1).c_str()) != 0); }
