// The copy runs under an error block of its own, so that a failure of any
// step (opening the old table or its memo file, a value that does not fit
// its new field) ends the attempt with its reason instead of reaching the
// error handler; the files are exchanged by renaming, and a rename that
// fails puts back the ones already moved.
#include "ide/dbfrebuild.h"

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/rdd/memo.h"
#include "runtime/workarea.h"

namespace xb::ide {

namespace {

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string memoOf(const std::string& tablePath) { return rdd::MemoFile::pathFor(tablePath, rdd::MemoType::Dbt); }

// The table's folder and its name without extension.
std::pair<std::string, std::string> split(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = path.substr(folder.size());
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return {folder, name};
}

// A table name in the table's folder whose table and memo file do not
// exist: "~<name><n>" with a suffix ("" or "_old").
std::string freeName(const std::string& path, const char* suffix) {
  const auto [folder, name] = split(path);
  for (int n = 1;; ++n) {
    const std::string candidate = folder + "~" + name + std::to_string(n) + suffix + ".dbf";
    if (!exists(candidate) && !exists(memoOf(candidate))) return candidate;
  }
}

// The old table's records appended to the new one; each field of the new
// structure takes the value of the old field of its name.
void copyRecords(const std::string& from, const std::string& to) {
  const Driver* driver = findDriver("DBFNTX");
  WorkArea source, target;
  source.driver = target.driver = driver;
  source.table = rdd::Table::open(from, true, true);
  target.table = rdd::Table::open(to, false, false);
  std::vector<std::pair<int, int>> pairs;  // {target field, source field}
  const auto& sourceFields = source.table->fields();
  const auto& targetFields = target.table->fields();
  for (size_t t = 0; t < targetFields.size(); ++t)
    for (size_t s = 0; s < sourceFields.size(); ++s)
      if (sourceFields[s].name == targetFields[t].name) pairs.emplace_back(static_cast<int>(t), static_cast<int>(s));
  const std::uint32_t count = source.table->lastRec();
  for (std::uint32_t r = 1; r <= count; ++r) {
    source.table->goTo(r);
    target.table->append();
    for (const auto& [t, s] : pairs) target.put(t, source.get(s));
    if (source.table->deleted()) target.table->setDeleted(true);
  }
  target.table->close();
  source.table->close();
}

void removeTable(const std::string& path) {
  DeleteFileA(path.c_str());
  DeleteFileA(memoOf(path).c_str());
}

// Moves the files in turn; when one cannot be moved, the ones moved go
// back and the answer is false.
bool moveAll(const std::vector<std::pair<std::string, std::string>>& moves) {
  for (size_t i = 0; i < moves.size(); ++i) {
    if (MoveFileExA(moves[i].first.c_str(), moves[i].second.c_str(), 0)) continue;
    while (i-- > 0) MoveFileExA(moves[i].second.c_str(), moves[i].first.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace

std::string recreateTable(const std::string& path, const Value& structure) {
  const std::string fresh = freeName(path, "");
  // A create that answers false, or leaves no table that opens where the
  // copy looks for it, fails as a create even when it raised nothing.
  bool created = false;
  std::string failure = attempt([&] { created = fn::DBCREATE(fresh, structure, "DBFNTX").asLogical(); });
  const auto opens = [&] {
    return exists(fresh) &&
           attempt([&] { rdd::Table::open(fresh, true, true)->close(); }).empty();
  };
  if (failure.empty() && !(created && opens())) failure = reason("the new table was not created", fresh, "DBCREATE");
  if (failure.empty()) failure = attempt([&] { copyRecords(path, fresh); });
  if (!failure.empty()) {
    removeTable(fresh);
    return failure;
  }

  // The old files step aside, the new ones take their names, and the old
  // ones go only when all of that succeeded.
  const std::string aside = freeName(path, "_old");
  std::vector<std::pair<std::string, std::string>> moves{{path, aside}};
  if (exists(memoOf(path))) moves.emplace_back(memoOf(path), memoOf(aside));
  moves.emplace_back(fresh, path);
  if (exists(memoOf(fresh))) moves.emplace_back(memoOf(fresh), memoOf(path));
  if (!moveAll(moves)) {
    removeTable(fresh);
    return "the old table cannot be replaced (is it open?)";
  }
  removeTable(aside);
  return "";
}

}  // namespace xb::ide
