// The text of the source editor as a list of lines, with its undo and redo
// records. Every change goes through this model, which records it in a
// form that can be taken back and done again: a record names a line, a
// kind ("D" the line was deleted, "M" it was changed, "I" a line was
// inserted there) and the text needed to reverse the change; the records
// of one operation form a group that one Undo or Redo takes back or does
// again whole. The model knows nothing of windows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {

class SourceLines {
public:
  struct Record {
    size_t count;  // records of its group (every record of a group holds it)
    size_t line;   // 1-based
    char kind;     // 'D', 'M' or 'I'
    std::string text;
  };

  // Line numbers are 1-based throughout.
  size_t size() const noexcept { return lines_.size(); }
  bool empty() const noexcept { return lines_.empty(); }
  const std::string& line(size_t n) const { return lines_[n - 1]; }
  const std::vector<std::string>& lines() const noexcept { return lines_; }

  // The whole text: split at each CR LF (a final CR LF gives no empty last
  // line, an empty text no lines); every line followed by CR LF. A new
  // text forgets the records of the old one.
  void setText(std::string_view text);
  std::string text() const;
  // The lines first .. first + count - 1, each followed by CR LF.
  std::string textOf(size_t first, size_t count) const;
  // A text split into lines as setText splits it.
  static std::vector<std::string> split(std::string_view text);

  // Appends a line without a record (text built in code before it is
  // shown); the redo records no longer apply and are dropped.
  void append(std::string text);

  // Edits. Each one is one group of records and drops the redo records.
  // While recording is off an edit takes no record and drops both lists,
  // whose records would no longer fit the text.
  // A line inserted by typing (the first key typed into an empty text)
  // starts a typing run: the typing that follows on it is undone with it.
  void insertLine(size_t at, std::string text, bool typing = false);  // at may be size() + 1
  void removeLine(size_t n);
  // Line n becomes text. A run of typing edits on one line shares the
  // record of its first edit, so one Undo takes the run back.
  void replaceLine(size_t n, std::string text, bool typing = false);
  // Several lines changed at once, each (line, text): one group.
  void replaceLines(const std::vector<std::pair<size_t, std::string>>& changes);
  // Line n is cut after col characters; the rest becomes line n + 1.
  void splitLine(size_t n, size_t col);
  // Line n + 1 is appended to line n and removed (nothing on the last line).
  void joinLine(size_t n);
  // Lines inserted in their order before line at (at may be size() + 1).
  void insertLines(size_t at, const std::vector<std::string>& texts);
  // count lines removed from first on.
  void removeLines(size_t first, size_t count);

  // Takes back (does again) the newest group; false when there is none.
  // The line each record applied to is reported through lastLine().
  bool undo();
  bool redo();
  size_t lastLine() const noexcept { return lastLine_; }

  // Most undo records kept; older groups fall off whole, and the newest
  // group is kept whole even when it alone is longer.
  void setUndoLimit(size_t n);
  size_t undoLimit() const noexcept { return limit_; }
  void setRecording(bool on) noexcept { recording_ = on; }
  bool recording() const noexcept { return recording_; }
  void clearHistory() noexcept;
  void clearRedo() noexcept { redo_.clear(); }
  // A record of line n's present text ("" beyond the text) taken by hand,
  // a group of its own with the given count, for a change the caller makes
  // next.
  void addRecord(size_t n, char kind, size_t count);

  const std::deque<Record>& undoRecords() const noexcept { return undo_; }
  const std::deque<Record>& redoRecords() const noexcept { return redo_; }
  // A record as text: STR(count) "$" STR(line) "#" kind "&" text, the
  // numbers right-aligned in ten characters.
  static std::string recordText(const Record& r);

private:
  // One primitive change with the record that reverses it, pushed onto
  // list (newest first).
  void doInsert(size_t at, std::string text, std::deque<Record>& list);
  void doRemove(size_t n, std::deque<Record>& list);
  void doReplace(size_t n, std::string text, std::deque<Record>& list);
  // Starts and ends the group of one edit.
  void beginEdit();
  void endEdit();
  // Gives the newest `added` records of list the group count.
  static void sealGroup(std::deque<Record>& list, size_t added);
  void trimUndo();
  // Moves the newest group of from onto to, reversing each change.
  bool replay(std::deque<Record>& from, std::deque<Record>& to);

  std::vector<std::string> lines_;
  std::deque<Record> undo_, redo_;
  std::deque<Record> scratch_;  // records of an edit taken while recording is off
  size_t limit_ = 40;
  size_t groupStart_ = 0;  // undo_.size() when the edit began
  bool recording_ = true;
  size_t typingLine_ = 0;  // the line of the running typing group, 0 when none
  size_t lastLine_ = 0;
};

}  // namespace xb
