// The browse's state as a text (row height, then each column's creation
// order, width, header and shown flag), evaluation over its rows and the
// rectangle of a cell.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {

// Headers may hold the separators of the state text: "\" escapes ":", ";"
// and itself.
std::string escaped(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == ':' || ch == ';' || ch == '\\') out += '\\';
    out += ch;
  }
  return out;
}

// Splits at every unescaped separator; the pieces keep their escapes.
std::vector<std::string> splitEscaped(const std::string& s, char sep) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      parts.back() += s[i];
      parts.back() += s[++i];
    } else if (s[i] == sep) {
      parts.emplace_back();
    } else {
      parts.back() += s[i];
    }
  }
  return parts;
}

std::string unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// A whole non-negative decimal number, or nothing.
std::optional<int64_t> wholeNumber(const std::string& s) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(s);
}

struct Entry {
  int64_t order, width;
  std::string header;
  bool hidden;
};

std::optional<Entry> parseEntry(const std::string& text) {
  const std::vector<std::string> f = splitEscaped(text, ':');
  if (f.size() != 4 || (f[3] != "H" && f[3] != "S")) return std::nullopt;
  const auto order = wholeNumber(f[0]), width = wholeNumber(f[1]);
  if (!order || !width) return std::nullopt;
  return Entry{*order, *width, unescaped(f[2]), f[3] == "H"};
}

}  // namespace

Value TXBrowse::SaveState() {
  std::string state = std::to_string(rowHeight());
  for (TXBrwColumn* c : columns())
    state += ";" + std::to_string(c->creationOrder()) + ":" + std::to_string(c->nWidth.asInt()) + ":" +
             escaped(c->cHeader.asString()) + ":" + (c->lHide.asLogical() ? "H" : "S");
  return Value(state);
}

Value TXBrowse::RestoreState(const Value& cState) {
  const std::string& text = cState.asString();
  if (text.empty() || nRowHeight.isNil()) return Value();
  const std::vector<std::string> parts = splitEscaped(text, ';');
  const std::vector<TXBrwColumn*> cols = columns();
  // A state of another browse, or one that does not parse, changes nothing:
  // one entry per column, each column named once by its creation order.
  if (parts.size() != cols.size() + 1) return Value();
  const auto height = wholeNumber(parts[0]);
  if (!height || *height == 0) return Value();
  std::vector<Entry> entries;
  std::vector<TXBrwColumn*> order;
  for (size_t i = 1; i < parts.size(); ++i) {
    const auto e = parseEntry(parts[i]);
    if (!e) return Value();
    TXBrwColumn* found = nullptr;
    for (TXBrwColumn* c : cols)
      if (c->creationOrder() == e->order) found = c;
    for (TXBrwColumn* taken : order)
      if (taken == found) found = nullptr;
    if (!found) return Value();
    entries.push_back(*e);
    order.push_back(found);
  }
  nRowHeight = *height;
  std::vector<Value> arranged;
  for (size_t i = 0; i < order.size(); ++i) {
    order[i]->lHide = entries[i].hidden;
    order[i]->nWidth = entries[i].width;
    order[i]->cHeader = entries[i].header;
    arranged.push_back(Value(order[i]));
  }
  aCols.asArray()->items = std::move(arranged);
  GetDisplayCols();
  if (lCreated.asLogical()) Refresh(Value());
  return Value();
}

Value TXBrowse::Eval(Args& a) {
  const Value block = a[1], bFor = a[2], bWhile = a[3], nRecord = a[5], lRest = a[6];
  const auto holds = [](const Value& b) { return !b.isBlock() || eval(b).asLogical(); };
  inArea([&] {
    const Value saved = bookMark();
    const int64_t record = nRecord.asInt();
    if (bWhile.isNil() && a[4].isNil() && nRecord.isNil() && lRest.isNil()) {
      if (bGoTop.isBlock()) eval(bGoTop);
    }
    if (record > 0) {
      KeyNo(Value(record));
      if (block.isBlock()) eval(block, Value(this));
    } else {
      KeyCount();
      while (keyNo() <= len() && holds(bWhile)) {
        if (block.isBlock() && holds(bFor)) eval(block, Value(this));
        if (skip(1) < 1) break;
      }
    }
    goBookMark(saved);
    return Value();
  });
  if (lCreated.asLogical()) Refresh(Value());
  return Value(this);
}

Value TXBrowse::aCellCoor(const Value& nRow, const Value& nCol) {
  const int row = static_cast<int>(nRow.isNil() ? nRowSel.asInt() : nRow.asInt());
  // A position outside the shown ones names the nearest column, as
  // ColAtPos does, and so does its left edge.
  const int pos = std::clamp(static_cast<int>(nCol.isNil() ? nColSel.asInt() : nCol.asInt()), 1,
                             std::max(displayCount(), 1));
  TXBrwColumn* col = columnAt(pos);
  if (!col) return Value();
  const int top = (row - 1) * rowHeight() + headerHeight();
  const int left = leftEdges()[static_cast<size_t>(pos - 1)];
  return Value::array({Value(int64_t{top}), Value(int64_t{left}), Value(int64_t{top + rowHeight() - 1}),
                       Value(left + col->nWidth.asInt() - 1)});
}

}  // namespace xb
