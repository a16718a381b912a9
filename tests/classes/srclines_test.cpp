// The source editor's line model without a window: splitting and joining
// the text, undo and redo of every kind of edit (a long random run taken
// all the way back and forward again), groups, the record list's bound,
// typing runs and edits taken with recording off.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/classes/srclines.h"

using namespace xb;

namespace {

std::vector<std::string> undoTexts(const SourceLines& m) {
  std::vector<std::string> out;
  for (const auto& r : m.undoRecords()) out.push_back(SourceLines::recordText(r));
  return out;
}

size_t undoAll(SourceLines& m) {
  size_t n = 0;
  while (m.undo()) ++n;
  return n;
}

// One random edit of the kinds the editor makes, at a random place.
void randomEdit(SourceLines& m, std::mt19937& rng) {
  auto pick = [&](size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); };
  if (m.empty()) {
    m.insertLine(1, "start");
    return;
  }
  const size_t n = pick(1, m.size());
  const std::string& line = m.line(n);
  const size_t col = pick(0, line.size());
  switch (pick(0, 9)) {
    case 0: {  // typing a character
      std::string t = line;
      t.insert(col, 1, static_cast<char>('a' + pick(0, 25)));
      m.replaceLine(n, t, true);
      break;
    }
    case 1: {  // a tab
      std::string t = line;
      t.insert(col, 1, '\t');
      m.replaceLine(n, t, true);
      break;
    }
    case 2:  // Enter
      m.splitLine(n, col);
      break;
    case 3:  // Backspace: a character, or the line joined to the one above
      if (col > 0) {
        std::string t = line;
        t.erase(col - 1, 1);
        m.replaceLine(n, t, true);
      } else if (n > 1) {
        m.joinLine(n - 1);
      }
      break;
    case 4:  // Delete: a character, or the next line joined
      if (col < line.size()) {
        std::string t = line;
        t.erase(col, 1);
        m.replaceLine(n, t, true);
      } else {
        m.joinLine(n);
      }
      break;
    case 5:  // block cut
      m.removeLines(n, pick(1, 4));
      break;
    case 6: {  // paste of a few lines, or of many
      std::vector<std::string> lines(pick(0, 1) ? pick(1, 3) : pick(41, 60));
      for (size_t i = 0; i < lines.size(); ++i) lines[i] = "p" + std::to_string(i);
      m.insertLines(pick(1, m.size() + 1), lines);
      break;
    }
    case 7:  // duplicated line
      m.insertLine(n, line);
      break;
    case 8:  // a line deleted
      if (n < m.size()) m.removeLine(n);
      break;
    default:  // joined
      m.joinLine(n);
      break;
  }
}

}  // namespace

TEST(SourceLines, SplitsAndJoinsTheText) {
  struct Case {
    const char* text;
    size_t lines;
    const char* back;
  } cases[] = {
      {"a\r\nb\r\n", 2, "a\r\nb\r\n"},
      {"a\r\nb", 2, "a\r\nb\r\n"},
      {"", 0, ""},
      {"\r\n", 1, "\r\n"},
      {"x\ry\r\n", 1, "x\ry\r\n"},
  };
  for (const Case& c : cases) {
    SourceLines m;
    m.setText(c.text);
    EXPECT_EQ(m.size(), c.lines) << c.text;
    EXPECT_EQ(m.text(), c.back) << c.text;
  }
}

TEST(SourceLines, RandomEditsUndoAndRedoAllTheWay) {
  for (unsigned seed : {1u, 7u, 42u, 2024u, 99991u}) {
    SourceLines m;
    m.setUndoLimit(1000000);
    m.setText("FUNCTION Main()\r\n\tlocal n := 12\r\n   ? \"a//b\" // note\r\nRETURN nil\r\n");
    const std::string original = m.text();
    std::mt19937 rng(seed);
    for (int i = 0; i < 600; ++i) randomEdit(m, rng);
    const std::string edited = m.text();
    ASSERT_NE(edited, original) << seed;
    undoAll(m);
    EXPECT_EQ(m.text(), original) << seed;
    while (m.redo()) {
    }
    EXPECT_EQ(m.text(), edited) << seed;
    undoAll(m);  // and back once more: the records redo took are sound too
    EXPECT_EQ(m.text(), original) << seed;
  }
}

TEST(SourceLines, OneUndoTakesBackOneOperation) {
  SourceLines m;
  m.setText("abcdef\r\nlast\r\n");
  m.splitLine(1, 3);
  ASSERT_EQ(m.text(), "abc\r\ndef\r\nlast\r\n");
  ASSERT_EQ(m.undoRecords().size(), 2u);  // one modification, one insertion
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "abcdef\r\nlast\r\n");
  EXPECT_TRUE(m.undoRecords().empty());

  m.insertLines(2, {"x", "y", "z"});
  EXPECT_EQ(undoTexts(m), (std::vector<std::string>{"         3$         4#I&last", "         3$         3#I&last",
                                                      "         3$         2#I&last"}));
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "abcdef\r\nlast\r\n");
  EXPECT_EQ(m.redoRecords().front().count, 3u);
  EXPECT_TRUE(m.redo());
  EXPECT_EQ(m.text(), "abcdef\r\nx\r\ny\r\nz\r\nlast\r\n");

  m.removeLines(2, 3);  // a block
  m.joinLine(1);
  EXPECT_EQ(m.text(), "abcdeflast\r\n");
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "abcdef\r\nlast\r\n");
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "abcdef\r\nx\r\ny\r\nz\r\nlast\r\n");

  // Lines changed together (a replace through the text) are one group.
  m.replaceLines({{2, "X"}, {4, "Z"}});
  EXPECT_EQ(m.text(), "abcdef\r\nX\r\ny\r\nZ\r\nlast\r\n");
  EXPECT_TRUE(m.undo());
  EXPECT_EQ(m.text(), "abcdef\r\nx\r\ny\r\nz\r\nlast\r\n");
  EXPECT_TRUE(m.redo());
  EXPECT_EQ(m.text(), "abcdef\r\nX\r\ny\r\nZ\r\nlast\r\n");
}

TEST(SourceLines, TypingOnOneLineIsOneUndo) {
  SourceLines m;
  m.setText("ab\r\n");
  m.replaceLine(1, "abc", true);
  m.replaceLine(1, "abcd", true);
  m.replaceLine(1, "abcde", true);
  EXPECT_EQ(m.undoRecords().size(), 1u);
  m.replaceLine(1, "abcde!", false);  // not typing: a record of its own
  EXPECT_EQ(m.undoRecords().size(), 2u);
  m.undo();
  EXPECT_EQ(m.line(1), "abcde");
  m.undo();
  EXPECT_EQ(m.line(1), "ab");
  m.redo();
  m.replaceLine(1, "abcdeX", true);  // after a redo the run starts afresh
  m.undo();
  EXPECT_EQ(m.line(1), "abcde");
}

TEST(SourceLines, NewEditDropsTheRedoRecords) {
  SourceLines m;
  m.setText("a\r\nb\r\n");
  m.insertLine(1, "new");
  m.undo();
  ASSERT_FALSE(m.redoRecords().empty());
  m.replaceLine(2, "B");
  EXPECT_TRUE(m.redoRecords().empty());
  EXPECT_FALSE(m.redo());
  EXPECT_EQ(m.text(), "a\r\nB\r\n");
}

TEST(SourceLines, OldRecordsFallOffInWholeGroups) {
  SourceLines m;
  m.setText("one\r\n");
  for (int i = 0; i < 41; ++i) m.insertLine(1, "l" + std::to_string(i));
  EXPECT_EQ(m.undoRecords().size(), 40u);
  EXPECT_EQ(undoAll(m), 40u);
  EXPECT_EQ(m.text(), "l0\r\none\r\n");  // only the 40 newest come back

  m.setText("ab\r\n");
  m.setUndoLimit(5);
  m.splitLine(1, 1);  // a group of two, the oldest
  for (int i = 0; i < 4; ++i) m.insertLine(1, "x");
  EXPECT_EQ(m.undoRecords().size(), 4u);  // the split went whole, not one half of it
  EXPECT_EQ(undoAll(m), 4u);
  EXPECT_EQ(m.text(), "a\r\nb\r\n");

  // A group longer than the list is kept alone, and one Undo takes it back.
  m.setText("keep\r\n");
  m.setUndoLimit(40);
  m.replaceLine(1, "kept");
  m.insertLines(1, std::vector<std::string>(50, "pasted"));
  EXPECT_EQ(m.undoRecords().size(), 50u);
  EXPECT_EQ(undoAll(m), 1u);
  EXPECT_EQ(m.text(), "kept\r\n");
  EXPECT_TRUE(m.redo());
  EXPECT_EQ(m.size(), 51u);
}

TEST(SourceLines, EditsWithRecordingOffDropTheHistory) {
  SourceLines m;
  m.setText("a\r\nb\r\n");
  m.insertLine(2, "x");
  m.undo();
  m.insertLine(1, "y");
  m.setRecording(false);
  m.removeLine(1);
  EXPECT_TRUE(m.undoRecords().empty());
  EXPECT_TRUE(m.redoRecords().empty());
  EXPECT_FALSE(m.undo());
  EXPECT_EQ(m.text(), "a\r\nb\r\n");
}
