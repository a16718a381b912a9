#include "source/function/filenames.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "runtime/functions.h"
#include "runtime/fn_file.h"

namespace xb {
namespace {

std::string drive(const std::string& path) { return path.size() >= 2 && path[1] == ':' ? upper(path.substr(0, 2)) : ""; }

// Up to and including the last "\"; without one, the drive and "\".
std::string folder(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash != std::string::npos) return upper(path.substr(0, slash + 1));
  const std::string d = drive(path);
  return d.empty() ? d : d + "\\";
}

// The part after the last "\" when something follows it, else the part
// after the first ":" (or the whole text).
std::string namePart(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash != std::string::npos && slash + 1 < path.size()) return upper(path.substr(slash + 1));
  const size_t colon = path.find(':');
  return upper(colon == std::string::npos ? path : path.substr(colon + 1));
}

std::string trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

}  // namespace
}  // namespace xb

using namespace xb;

XB_FUNC(CFILEDISC) { return Value(drive(args.cs(1))); }

XB_FUNC(CFILEPATH) { return Value(folder(args.cs(1))); }

XB_FUNC(CFILENOPATH) { return Value(namePart(args.cs(1))); }

XB_FUNC(CFILENAME) { return Value(namePart(args.cs(1))); }

// CFILEMASK(cPath): the name part when it holds a wildcard, else "".
XB_FUNC(CFILEMASK) {
  std::string name = namePart(args.cs(1));
  return Value(name.find_first_of("*?") != std::string::npos ? name : std::string());
}

// CFILENOEXT(cPath): the name part before its first ".".
XB_FUNC(CFILENOEXT) {
  const std::string name = namePart(args.cs(1));
  return Value(trimmed(std::string_view(name).substr(0, name.find('.'))));
}

// CFILEEXT(cPath): the name part after its last ".", "" when nothing follows.
XB_FUNC(CFILEEXT) {
  const std::string name = namePart(args.cs(1));
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return Value("");
  return Value(trimmed(std::string_view(name).substr(dot + 1)));
}

// CFILESUBDIR(cPath): the folder holding the path's last folder.
XB_FUNC(CFILESUBDIR) {
  std::string path = args.cs(1);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return Value(folder(path));
}

// CNEWFILENAME(cRoot, cExt): cRoot + n + "." + cExt for the first n from 1
// that names no file.
XB_FUNC(CNEWFILENAME) {
  const std::string root = args.cs(1), ext = args.cs(2);
  for (int64_t n = 1;; ++n) {
    std::string name = root + std::to_string(n) + "." + ext;
    if (!fn::FILE(name).asLogical()) return Value(std::move(name));
  }
}

// CTEMPFILE(cPrefix, cExt): cPrefix + the tick count + the extension (with
// its "."); a name that exists or was the last one given is made again from
// a newer tick count.
XB_FUNC(CTEMPFILE) {
  static std::string last;
  std::string ext = args.cs(2);
  if (ext.find('.') == std::string::npos) ext.insert(0, ".");
  std::string name;
  for (DWORD ticks = GetTickCount();; ticks = GetTickCount()) {
    name = args.cs(1) + std::to_string(ticks) + ext;
    if (name != last && !fn::FILE(name).asLogical()) break;
    while (GetTickCount() == ticks) Sleep(1);
  }
  last = name;
  return Value(std::move(name));
}
