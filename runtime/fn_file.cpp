// The low-level file functions (FOPEN, FCREATE, FREAD, FWRITE, FSEEK,
// FCLOSE, FERROR), FILE, FERASE, FRENAME, DIRECTORY and GETENV.
//
// File handles travel as numbers. Only handles these functions opened are
// accepted back: any other number fails with the invalid-handle error
// rather than reaching a file the runtime itself holds.
#include "runtime/fn_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "runtime/ascii.h"
#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/os.h"

namespace xb {

namespace {

std::set<os::Handle>& openHandles() {
  static std::set<os::Handle> h;
  return h;
}

// The handle argument, or kBadHandle (with the error set) when it is not
// one of ours.
os::Handle handleArg(const Args& a, size_t pos) {
  os::Handle h = static_cast<os::Handle>(a.ni(pos));
  if (!a[pos].isNumber() || !openHandles().count(h)) {
    os::setLastError(os::ERR_INVALID_HANDLE);
    return os::kBadHandle;
  }
  return h;
}

Value opened(os::Handle h) {
  if (h == os::kBadHandle) return -1;
  openHandles().insert(h);
  return static_cast<int64_t>(h);
}

// A file-name pattern with * and ?, compared without regard to case as the
// target system does; "*.*" matches every name.
bool wildMatch(std::string_view pat, std::string_view name) {
  if (pat == "*.*") pat = "*";
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || lowerChar(pat[p]) == lowerChar(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool hasWildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

struct Entry {
  std::string name;
  bool directory;
  struct stat st;
};

// The entries of the folder of `mask` whose names match it.
std::vector<Entry> listing(const std::string& mask) {
  size_t slash = mask.find_last_of("/\\:");
  std::string folder = slash == std::string::npos ? std::string(".") : mask.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  if (pattern.empty()) pattern.push_back('*');
  std::vector<Entry> out;
  DIR* d = opendir(folder.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !wildMatch(pattern, name)) continue;
    Entry entry{name, false, {}};
    std::string full = slash == std::string::npos ? name : folder + name;
    if (stat(full.c_str(), &entry.st) != 0) continue;
    entry.directory = S_ISDIR(entry.st.st_mode);
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

std::tm localTime(std::time_t t) {
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return tm;
}

}  // namespace

// FOPEN(cFile [, nMode]): a handle, or -1 (FERROR tells why).
XB_FUNC(FOPEN) { return opened(os::open(args.cs(1), static_cast<int>(args.ni(2)))); }

// FCREATE(cFile [, nAttribute]): creates or truncates the file, opened for
// reading and writing.
XB_FUNC(FCREATE) {
  return opened(os::create(args.cs(1), os::FO_READWRITE | os::FO_COMPAT, static_cast<int>(args.ni(2))));
}

XB_FUNC(FCLOSE) {
  os::Handle h = handleArg(args, 1);
  if (h == os::kBadHandle) return false;
  openHandles().erase(h);
  return os::close(h);
}

// FREAD(nHandle, @cBuffer, nBytes): reads up to nBytes (no more than the
// buffer holds) into the start of the buffer; answers the bytes read.
XB_FUNC(FREAD) {
  os::Handle h = handleArg(args, 1);
  if (h == os::kBadHandle || !args[2].isString()) return 0;
  std::string buf = args.cs(2);
  int64_t want = std::clamp<int64_t>(args.ni(3), 0, static_cast<int64_t>(buf.size()));
  std::int64_t got = want > 0 ? os::read(h, buf.data(), static_cast<size_t>(want)) : 0;
  if (got <= 0) return 0;
  args.out(2, Value(std::move(buf)));
  return got;
}

// FWRITE(nHandle, cText [, nBytes]): answers the bytes written.
XB_FUNC(FWRITE) {
  os::Handle h = handleArg(args, 1);
  if (h == os::kBadHandle) return 0;
  const std::string& s = args.cs(2);
  size_t n = args[3].isNumber() ? static_cast<size_t>(std::clamp<int64_t>(args.ni(3), 0, static_cast<int64_t>(s.size())))
                                : s.size();
  std::int64_t put = n > 0 ? os::write(h, s.data(), n) : 0;
  return put < 0 ? 0 : put;
}

// FSEEK(nHandle, nOffset [, nOrigin]): answers the new position.
XB_FUNC(FSEEK) {
  os::Handle h = handleArg(args, 1);
  if (h == os::kBadHandle) return 0;
  std::int64_t pos = os::seek(h, args.ni(2), static_cast<int>(args.ni(3)));
  return pos < 0 ? 0 : pos;
}

XB_FUNC(FERROR) { return os::lastError(); }

// FILE(cMask): whether a file matches (wildcards allowed in the name).
XB_FUNC(FILE) {
  const std::string& mask = args.cs(1);
  if (mask.empty()) return false;
  if (!hasWildcards(mask)) return os::exists(mask);
  for (const Entry& e : listing(mask))
    if (!e.directory) return true;
  return false;
}

// FERASE(cFile) and FRENAME(cOld, cNew): 0, or -1 (FERROR tells why).
XB_FUNC(FERASE) { return os::remove(args.cs(1)) ? 0 : -1; }
XB_FUNC(FRENAME) { return os::rename(args.cs(1), args.cs(2), false) ? 0 : -1; }

// DIRECTORY([cMask [, cAttributes]]): { {name, size, date, time, attributes}
// ... } of the matching files; folders only with "D" in cAttributes, and
// (on systems that hide names starting with a dot) hidden files only with
// "H". Attributes: "D" a folder, "R" read-only.
XB_FUNC(DIRECTORY) {
  std::string mask = args[1].isString() && !args.cs(1).empty() ? args.cs(1) : "*.*";
  std::string attrs = upper(args.cs(2));
  bool folders = attrs.find('D') != std::string::npos;
  bool hidden = attrs.find('H') != std::string::npos;
  std::vector<Value> rows;
  for (const Entry& e : listing(mask)) {
    if (e.directory && !folders) continue;
#ifndef _WIN32
    if (e.name[0] == '.' && !hidden) continue;
#else
    (void)hidden;
#endif
    std::tm tm = localTime(e.st.st_mtime);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string attr = e.directory ? "D" : "";
    if (!(e.st.st_mode & S_IWUSR)) attr += "R";
    rows.push_back(Value::array({Value(e.name), Value(static_cast<int64_t>(e.directory ? 0 : e.st.st_size)),
                                 Value::date(julianFromYMD(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)),
                                 Value(time), Value(attr)}));
  }
  return Value::array(std::move(rows));
}

// GETENV(cName): the environment variable, "" when not set.
XB_FUNC(GETENV) {
  const char* v = std::getenv(args.cs(1).c_str());
  return Value(v ? v : "");
}

}  // namespace xb
