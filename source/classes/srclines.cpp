/*
 * Keeps the editor text as a vector of lines and each edit as records on an undo deque, with the
 * newest at the front. A public edit runs beginEdit, then one or more of doInsert, doRemove and
 * doReplace, each of which changes a line and pushes the record that reverses it, then endEdit,
 * which stamps the group size on its records and trims old groups. undo and redo both go through
 * replay, which moves the newest group from one deque to the other and reverses each change on the
 * way. With recording off, records go to scratch_ and both histories are dropped.
 */
#include "source/classes/srclines.h"

#include <cstdio>
#include <utility>

#include "source/function/extractline.h"

namespace xb {

std::vector<std::string> SourceLines::split(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) out.emplace_back(ExtractLine(text, from));
  return out;
}

void SourceLines::setText(std::string_view text) {
  lines_ = split(text);
  clearHistory();
}

std::string SourceLines::textOf(size_t first, size_t count) const {
  std::string out;
  for (size_t n = first; n < first + count && n <= lines_.size(); ++n) {
    out += lines_[n - 1];
    out += "\r\n";
  }
  return out;
}

std::string SourceLines::text() const { return textOf(1, lines_.size()); }

void SourceLines::append(std::string text) {
  lines_.push_back(std::move(text));
  // The new line has no record, so older redo records could land on the wrong lines; ending the
  // typing run keeps the next typed edit from merging into an older record.
  redo_.clear();
  typingLine_ = 0;
}

void SourceLines::clearHistory() noexcept {
  undo_.clear();
  redo_.clear();
  typingLine_ = 0;
}

void SourceLines::addRecord(size_t n, char kind, size_t count) {
  if (!recording_ || n < 1 || n > lines_.size() + 1) return;
  redo_.clear();
  typingLine_ = 0;
  // The count is kept as given rather than sealed, so replay takes that many front records as one
  // group; a count below 1 becomes 1.
  undo_.push_front({count < 1 ? 1 : count, n, kind, n <= lines_.size() ? lines_[n - 1] : std::string()});
  trimUndo();
}

void SourceLines::setUndoLimit(size_t n) {
  limit_ = n;
  trimUndo();
}

std::string SourceLines::recordText(const Record& r) {
  char head[40];
  std::snprintf(head, sizeof head, "%10zu$%10zu#%c&", r.count, r.line, r.kind);
  return head + r.text;
}

// Primitive changes. Each pushes onto list the record of what it did.

void SourceLines::doInsert(size_t at, std::string text, std::deque<Record>& list) {
  // Callers ensure 1 <= at <= size() + 1; the record keeps the text that stood at at, which is
  // empty when appending.
  std::string before = at <= lines_.size() ? lines_[at - 1] : std::string();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at - 1), std::move(text));
  list.push_front({1, at, 'I', std::move(before)});
}

void SourceLines::doRemove(size_t n, std::deque<Record>& list) {
  // The text is moved into the record before the erase destroys it.
  list.push_front({1, n, 'D', std::move(lines_[n - 1])});
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(n - 1));
}

void SourceLines::doReplace(size_t n, std::string text, std::deque<Record>& list) {
  list.push_front({1, n, 'M', std::exchange(lines_[n - 1], std::move(text))});
}

// The group of one edit.

void SourceLines::beginEdit() {
  redo_.clear();
  scratch_.clear();
  typingLine_ = 0;
  // Records are pushed at the front, so after the edit its records are the first undo_.size() -
  // groupStart_ entries.
  groupStart_ = undo_.size();
}

void SourceLines::sealGroup(std::deque<Record>& list, size_t added) {
  for (size_t i = 0; i < added; ++i) list[i].count = added;
}

void SourceLines::endEdit() {
  // An unrecorded edit leaves undo records that no longer match the text, so they are dropped;
  // beginEdit has already dropped redo.
  if (!recording_) {
    scratch_.clear();
    undo_.clear();
    return;
  }
  sealGroup(undo_, undo_.size() - groupStart_);
  trimUndo();
}

void SourceLines::trimUndo() {
  // Whole groups fall off the old end; the newest group always stays.
  while (undo_.size() > limit_ && !undo_.empty() && undo_.back().count < undo_.size()) {
    // Example: limit 3, with a newest group of 2 and an oldest group of 2, gives size 4; the
    // oldest count 2 is below 4, so that group goes. A lone group of 5 stays.
    const size_t n = undo_.back().count;
    undo_.erase(undo_.end() - static_cast<std::ptrdiff_t>(n), undo_.end());
  }
}

// The list an edit's records go to.
#define XB_RECORDS (recording_ ? undo_ : scratch_)

void SourceLines::insertLine(size_t at, std::string text, bool typing) {
  if (at < 1 || at > lines_.size() + 1) return;
  beginEdit();
  doInsert(at, std::move(text), XB_RECORDS);
  endEdit();
  // Set after endEdit because beginEdit clears typingLine_.
  if (typing && recording_) typingLine_ = at;
}

void SourceLines::removeLine(size_t n) {
  if (n < 1 || n > lines_.size()) return;
  beginEdit();
  doRemove(n, XB_RECORDS);
  endEdit();
}

void SourceLines::replaceLine(size_t n, std::string text, bool typing) {
  if (n < 1 || n > lines_.size()) return;
  // The run's first record holds the text before it, or (a line the run
  // inserted) takes the line away whatever it became.
  if (typing && recording_ && typingLine_ == n && !undo_.empty() && (undo_.front().kind == 'M' || undo_.front().kind == 'I') &&
      undo_.front().count == 1 && undo_.front().line == n && redo_.empty()) {
    lines_[n - 1] = std::move(text);
    return;
  }
  beginEdit();
  doReplace(n, std::move(text), XB_RECORDS);
  endEdit();
  if (typing && recording_) typingLine_ = n;
}

void SourceLines::replaceLines(const std::vector<std::pair<size_t, std::string>>& changes) {
  if (changes.empty()) return;
  beginEdit();
  for (const auto& [n, text] : changes)
    if (n >= 1 && n <= lines_.size()) doReplace(n, text, XB_RECORDS);
  endEdit();
}

void SourceLines::splitLine(size_t n, size_t col) {
  if (n < 1 || n > lines_.size()) return;
  const std::string& whole = lines_[n - 1];
  if (col > whole.size()) col = whole.size();
  // Both pieces are copied first, because whole points into lines_, which doReplace overwrites.
  // Example: abcdef with col 2 gives ab and cdef.
  std::string rest = whole.substr(col), head = whole.substr(0, col);
  beginEdit();
  doReplace(n, std::move(head), XB_RECORDS);
  doInsert(n + 1, std::move(rest), XB_RECORDS);
  endEdit();
}

void SourceLines::joinLine(size_t n) {
  if (n < 1 || n >= lines_.size()) return;
  beginEdit();
  // M is pushed before D, so Undo first puts line n + 1 back and then restores line n.
  doReplace(n, lines_[n - 1] + lines_[n], XB_RECORDS);
  doRemove(n + 1, XB_RECORDS);
  endEdit();
}

void SourceLines::insertLines(size_t at, const std::vector<std::string>& texts) {
  if (at < 1 || at > lines_.size() + 1 || texts.empty()) return;
  beginEdit();
  for (size_t i = 0; i < texts.size(); ++i) doInsert(at + i, texts[i], XB_RECORDS);
  endEdit();
}

void SourceLines::removeLines(size_t first, size_t count) {
  if (first < 1 || first > lines_.size() || count == 0) return;
  // Clamped to the lines that are left: ten lines with first 8 and count 5 remove 3.
  if (count > lines_.size() - first + 1) count = lines_.size() - first + 1;
  beginEdit();
  // Each removal shifts the later lines up, so the same number is removed each time.
  for (size_t i = 0; i < count; ++i) doRemove(first, XB_RECORDS);
  endEdit();
}

#undef XB_RECORDS

// Undo applies the reverse of each record of the newest group and keeps on
// the redo list, under the same kind, the text that doing it again needs;
// Redo does each change again and keeps the undo record it takes.
bool SourceLines::replay(std::deque<Record>& from, std::deque<Record>& to) {
  if (from.empty()) return false;
  const bool undoing = &from == &undo_;
  // Every record of a group holds the group size, so the front record tells how many to take.
  const size_t count = from.front().count;
  typingLine_ = 0;
  for (size_t i = 0; i < count && !from.empty(); ++i) {
    Record r = std::move(from.front());
    from.pop_front();
    const size_t n = r.line;
    // Undoing an insert or redoing a delete removes a line, and the opposite pair adds one;
    // anything else is a text swap, which is its own reverse.
    const bool removes = undoing ? r.kind == 'I' : r.kind == 'D';
    const bool inserts = undoing ? r.kind == 'D' : r.kind == 'I';
    const bool fits = n >= 1 && (inserts ? n <= lines_.size() + 1 : n <= lines_.size());
    if (!fits) {  // records that do not fit the text: the history ends here
      // Records of this group that were already applied stay applied.
      clearHistory();
      return false;
    }
    lastLine_ = n;
    if (removes) {
      doRemove(n, to);
      // doRemove writes D, but the kind is reset so that replaying the record back takes the same
      // branch.
      to.front().kind = r.kind;
    } else if (inserts) {
      if (undoing) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(n - 1), r.text);
        to.push_front({1, n, 'D', std::move(r.text)});
      } else {
        doInsert(n, std::move(r.text), to);
      }
    } else {
      doReplace(n, std::move(r.text), to);
    }
    to.front().count = count;
  }
  // Only redo grows the undo list, so only redo trims it. Because replay skips beginEdit, the
  // other list survives and Undo and Redo can alternate.
  if (!undoing) trimUndo();
  return true;
}

bool SourceLines::undo() { return replay(undo_, redo_); }
bool SourceLines::redo() { return replay(redo_, undo_); }

}  // namespace xb
