// The table browse window under Wine: a table opened in it, a record added
// and typed, deleted and recalled from the command bar, an index with a
// FOR condition built in the index builder, the window closed (its work
// area closed, the table recorded in the recent-tables list) and the table
// reopened with the index; the table read back by an independent DBF
// reader (python3-dbfread). Also the go-to dialog's range, the index list,
// a table held exclusively elsewhere, a cancelled index build, a wrong key,
// condition or index file refused before building, and the
// index builder's Find (an index file's key proposed) and Review (the
// expression builder over the key).
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/dbfopen.h"
#include "ide/idxbuild.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "runtime/block.h"
#include "native/brwpaint.h"
#include "native/native.h"
#include "source/classes/members.h"
#include "source/classes/meter.h"
#include "source/classes/msgbar.h"
#include "source/classes/wbrowse.h"
#include "source/function/valtext.h"
#include "tests/ide/recentmenu.h"
#include "tests/support/dialogs.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/hostcmd.h"
#include "tests/support/live.h"
#include "tests/support/printjobs.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

// A condition that takes a millisecond to read on each record.
XB_FUNC(SLOWRECORD) {
  Sleep(1);
  return Value(true);
}

namespace {

using Step = std::function<bool()>;

// Steps run from a thread timer while a modal loop runs; a step that
// answers false is tried again at the next tick.
void drive(std::vector<std::function<bool()>> steps, const std::function<void()>& loop) {
  xbtest::driveSteps(std::move(steps), loop, 600);
}

HWND dialog(const char* title) {
  HWND h = FindWindowA("#32770", title);
  return h && IsWindowVisible(h) ? h : nullptr;
}
// Acts once the dialog titled so is up and in front.
Step in(const char* title, std::function<void(HWND)> f) {
  return [title, f = std::move(f)] {
    HWND d = dialog(title);
    if (!d || GetForegroundWindow() != d) return false;
    f(d);
    return true;
  };
}
Step pause() {
  return [n = 0]() mutable { return ++n > 3; };
}
void clickItem(HWND dlg, int id) { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id))); }
// The field takes the focus as Tab gives it (a numeric field then takes
// the number typed in place of its value); a text is typed from its start.
void typeInto(HWND dlg, int id, const std::wstring& text, bool fromStart = true) {
  PostMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, id)), TRUE);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  if (fromStart) xbtest::post::key(GetDlgItem(dlg, id), VK_HOME);
  xbtest::post::text(GetDlgItem(dlg, id), text);
}
std::wstring padded(std::wstring s, size_t n) {
  s.resize(n, L' ');
  return s;
}

class TableWindow : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<Value> specs = {Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0})};
    ASSERT_TRUE(call("DBCREATE", "people.dbf", Value::array(specs)).asLogical());
    call("DBUSEAREA", true, Value(), "people.dbf", "MADE", false);
    for (const auto& [name, age] : std::vector<std::pair<const char*, int>>{{"ANN", 25}, {"BOB", 41}, {"CID", 37}}) {
      call("DBAPPEND");
      call("FIELDPUT", 1, name);
      call("FIELDPUT", 2, age);
    }
    call("DBCLOSEAREA");
  }
  void TearDown() override {
    for (HWND h : tableWindows()) SendMessageA(h, WM_CLOSE, 0, 0);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    call("DBCLOSEALL");
  }

  // The table windows on screen, in the system's order (the newest first).
  static std::vector<HWND> tableWindows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND w, LPARAM list) {
          char title[64] = {};
          GetWindowTextA(w, title, sizeof title);
          if (std::string(title).rfind("DataBase: ", 0) == 0 && IsWindowVisible(w))
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }

  // Opens the table; the first window runs the program's loop, so the
  // body runs from that loop, then every table window is closed.
  void withWindow(const std::function<void(const Value&)>& body, const std::string& table = "people") {
    std::string title = "DataBase: ";
    for (char c : fs::path(table).stem().string()) title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    drive({[&] {
            HWND h = FindWindowA(nullptr, title.c_str());
            if (!h) return false;
            body(fn::OWNDFROMHWND(native::handleValue(h)));
            for (HWND w : tableWindows()) PostMessageA(w, WM_CLOSE, 0, 0);
            return true;
          }},
          [&] { fn::DBFOPEN(table + ".dbf", Value(), menu.mru); });
  }
  static TWBrowse* browseOf(const Value& wnd) { return as<TWBrowse>(as<TWndArea>(wnd)->oBrw); }
  static Value item(const Value& wnd, int n) { return send(as<TWndArea>(wnd)->oMsgBar, "aItem").asArray()->items[n - 1]; }
  // The n-th button of the window's command bar.
  static HWND button(const Value& wnd, int n) {
    HWND barWnd = hwndOf(send(as<TWndArea>(wnd)->oBar, "hWnd"));
    std::vector<HWND> buttons;
    EnumChildWindows(
        barWnd,
        [](HWND h, LPARAM list) {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return n <= static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(n - 1)] : nullptr;
  }
  static void press(const Value& wnd, int n) {
    HWND b = button(wnd, n);
    ASSERT_NE(b, nullptr);
    xbtest::post::click(b, {10, 10});
    xbtest::pumpFor(std::chrono::milliseconds(80));
  }
  static bool deletedNow(const Value& alias) {
    const int was = static_cast<int>(call("SELECT").asInt());
    call("DBSELECTAREA", alias);
    const bool deleted = call("DELETED").asLogical();
    call("DBSELECTAREA", was);
    return deleted;
  }

  // The table read by python3-dbfread: "R" or "D" (deleted) and the
  // values, tab separated, a line per record.
  std::string independentRead(const std::string& table) {
    const char* script = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='latin-1')
out = []
for kind, recs in (('R', t.records), ('D', t.deleted)):
    for r in recs:
        out.append(kind + '\t' + '\t'.join(str(v).rstrip() for v in r.values()))
sys.stdout.write('\n'.join(out) + '\n')
)PY";
    int status = -1;
    const std::string out = xbtest::hostPython(script, {unixFolder + "/" + table}, &status);
    EXPECT_EQ(status, 0) << "is python3-dbfread installed?";
    return out;
  }

  // Under Z:, so that the host's reader finds the same files.
  xbtest::ScratchFolder scratch{"Z:\\tmp", "xb_dbfopen"};
  const fs::path folder = scratch.path();
  const std::string unixFolder = "/tmp/" + folder.filename().string();
  xbtest::RecentTablesMenu menu{(folder / "ambrel.ini").string()};
};

}  // namespace

// Add, type, delete and recall from the bar; build an index with a FOR
// condition; close; reopen with the index.
TEST_F(TableWindow, EditsIndexesAndReopens) {
  withWindow([&](const Value& wnd) {
  TWBrowse* b = browseOf(wnd);
  const Value alias = b->cAlias;
  EXPECT_EQ(alias.asString(), "PEOPLE");
  EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: 1/3");
  EXPECT_EQ(send(item(wnd, 2), "cMsg").asString(), "DBFNTX");

  // New, then Edit: the name typed over the cell.
  press(wnd, 1);
  EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: 4/4");
  drive({[] {
           HWND edit = GetFocus();
           if (!edit) return false;
           char cls[32] = {};
           GetClassNameA(edit, cls, sizeof cls);
           if (std::string(cls) != "Edit") return false;
           xbtest::post::text(edit, L"ZOE");
           xbtest::post::key(edit, VK_RETURN);
           return true;
         }},
        [&] {
          HWND h = button(wnd, 2);
          SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
          SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        });
  xbtest::pumpFor(std::chrono::milliseconds(50));

  // Delete shows the "Deleted" mark in the first column; again recalls.
  const Value marks[2] = {eval(b->bLine, Value(b)).asArray()->items[0], Value()};
  press(wnd, 3);
  EXPECT_TRUE(deletedNow(alias));
  const Value deletedMark = eval(b->bLine, Value(b)).asArray()->items[0];
  EXPECT_NE(deletedMark.asInt(), marks[0].asInt());
  press(wnd, 3);
  EXPECT_FALSE(deletedNow(alias));
  EXPECT_EQ(eval(b->bLine, Value(b)).asArray()->items[0].asInt(), marks[0].asInt());
  // Record 2 stays deleted.
  b->GoTop();
  b->GoDown();
  press(wnd, 3);

  // The index builder: file, key and FOR condition typed, built.
  xbtest::DialogAnswerer info(L"Information", IDOK);
  drive({in("Torvane - Index Builder", [](HWND d) { typeInto(d, 110, padded(L"older", 50)); }), pause(),
         in("Torvane - Index Builder", [](HWND d) { typeInto(d, 130, padded(L"NAME", 100)); }), pause(),
         in("Torvane - Index Builder", [](HWND d) { typeInto(d, 170, padded(L"AGE > 30", 100)); }), pause(),
         in("Torvane - Index Builder", [](HWND d) { clickItem(d, 180); }), pause(), pause(),
         in("Torvane - Index Builder", [](HWND d) { clickItem(d, IDOK); })},
        [&] {
          call("DBSELECTAREA", alias);
          fn::IDXBUILDER();
        });
  ASSERT_EQ(info.answered().size(), 1u);
  EXPECT_EQ(info.answered()[0].text, L"Index successfully created");
  ASSERT_TRUE(fs::exists(folder / "older.ntx"));
  // The key as the file's header holds it, read byte by byte.
  EXPECT_EQ(xbtest::readFile(folder / "older.ntx").substr(22, 4), "NAME");

  });
  // Closing closes the area and records the table.
  EXPECT_EQ(call("SELECT", "PEOPLE").asInt(), 0);
  const Value items = send(menu.mru, "aItems");
  ASSERT_EQ(items.asArray()->items.size(), 1u);
  EXPECT_NE(send(items.asArray()->items[0], "cPrompt").asString().find("people.dbf"), std::string::npos);

  // A numeric field a new record leaves blank reads as none.
  EXPECT_EQ(independentRead("people.dbf"), "R\tANN\t25\nR\tCID\t37\nR\tZOE\tNone\nD\tBOB\t41\n");

  // Reopened, the index added: the list shows it, and it holds the
  // records of its condition in key order.
  withWindow([&](const Value&) {
  call("DBSELECTAREA", "PEOPLE");
  call("ORDLISTADD", "older");
  std::vector<std::string> lines;
  drive({in("Indexes",
            [&](HWND d) {
              // Open and Modify have commands: the buttons without one are
              // disabled.
              for (int id : {130, 150, 998}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
              for (int id : {120, 140}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, id))) << id;
              HWND list = GetDlgItem(d, 110);
              const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
              for (int i = 0; i < n; ++i) {
                char text[256] = {};
                SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                lines.push_back(text);
              }
              clickItem(d, IDCANCEL);
            })},
        [] { fn::INDEXES("PEOPLE"); });
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], " 1\tOLDER\tNAME\tAGE > 30\tolder");
  EXPECT_EQ(lines[1], " 2\t\t\t\t");
  std::vector<std::string> names;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) names.push_back(call("FIELDGET", 1).asString());
  EXPECT_EQ(names, (std::vector<std::string>{"BOB       ", "CID       "}));
  });
}

// Go to 0 or past the count is refused with the range message; go to 1
// moves the browse and the counter.
TEST_F(TableWindow, GoToChecksTheRange) {
  withWindow([&](const Value& wnd) {
  TWBrowse* b = browseOf(wnd);
  b->GoBottom();
  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  drive({in("Go To", [](HWND d) { typeInto(d, 110, L"0", false); }), in("Go To", [](HWND d) { clickItem(d, 120); }),
         pause(), pause(), in("Go To", [](HWND d) { typeInto(d, 110, L"9", false); }),
         in("Go To", [](HWND d) { clickItem(d, 120); }), pause(), pause(),
         in("Go To", [](HWND d) { typeInto(d, 110, L"1", false); }), in("Go To", [](HWND d) { clickItem(d, 120); })},
        [&] { fn::DLGGOTO(Value(b), item(wnd, 1)); });
  ASSERT_EQ(stop.answered().size(), 2u);
  EXPECT_EQ(stop.answered()[0].text, L"Record must be in range 1-         3");
  EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: 1/3");
  call("DBSELECTAREA", "PEOPLE");
  EXPECT_EQ(call("RECNO").asInt(), 1);
  });
}

// A second window on the same table gets the next alias; a table held
// exclusively gets the message and no window.
TEST_F(TableWindow, AliasesAndAHeldTable) {
  EXPECT_EQ(fn::CCHECKAREA("PEOPLE").asString(), "PEOPLE");
  withWindow([&](const Value& wnd) {
    fn::DBFOPEN("people.dbf", Value(), menu.mru);
    EXPECT_NE(call("SELECT", "PEOPLE2").asInt(), 0);
    EXPECT_EQ(fn::CCHECKAREA("PEOPLE").asString(), "PEOPLE3");
    // The second window has its own title and sits offset from the first,
    // both inside the desktop's work area.
    HWND first = hwndOf(send(wnd, "hWnd")), second = FindWindowA(nullptr, "DataBase: PEOPLE2");
    ASSERT_NE(second, nullptr);
    RECT a{}, b{}, work{};
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GT(b.left, a.left);
    EXPECT_GT(b.top, a.top);
    for (const RECT& r : {a, b}) {
      EXPECT_GE(r.left, work.left);
      EXPECT_GE(r.top, work.top);
      EXPECT_LE(r.bottom, work.bottom);
    }
  });
  EXPECT_EQ(call("SELECT", "PEOPLE").asInt(), 0);
  EXPECT_EQ(call("SELECT", "PEOPLE2").asInt(), 0);

  // As the program's error handler does: the open failure defaulted,
  // NETERR set.
  call("ERRORBLOCK", block([](Args&) { return Value(false); }));
  call("DBUSEAREA", true, Value(), "people.dbf", "HOLD", false);
  ASSERT_TRUE(call("USED").asLogical());
  xbtest::DialogAnswerer stop(L"DataBase", IDOK);
  xbtest::DialogAnswerer error(L"Error", IDOK);
  fn::DBFOPEN("people.dbf", Value(), menu.mru);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(FindWindowA(nullptr, "DataBase: PEOPLE"), nullptr);
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_NE(stop.answered()[0].text.find(L"could not be opened"), std::wstring::npos);
  EXPECT_EQ(call("SELECT", "PEOPLE").asInt(), 0);
}

// A build of 1000 records moves the meter to 1000; a build cancelled from
// the dialog leaves the index file as it was.
TEST_F(TableWindow, IndexBuildFollowsAndCancels) {
  call("DBUSEAREA", true, Value(), "people.dbf", "BIG", false);
  for (int i = 4; i <= 3000; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, "N" + std::to_string(i));
  }
  auto reached = std::make_shared<Value>(int64_t{0});
  Value meter = create<TMeter>(0, 0, block([reached](Args& a) { return a.count() == 0 ? *reached : (*reached = a[1]); }),
                               0, Value(), 100, 20);
  call("DBSELECTAREA", "BIG");
  xbtest::DialogAnswerer info(L"Information", IDOK);
  fn::BUILDINDEX("byname", "NAME", meter);
  EXPECT_EQ(as<TMeter>(meter)->nTotal.asInt(), 3000);
  EXPECT_EQ(reached->asInt(), 3000);
  ASSERT_EQ(info.answered().size(), 1u);
  EXPECT_EQ(info.answered()[0].text, L"Index successfully created");
  call("DBCLOSEAREA");
  const std::string built = xbtest::readFile(folder / "byname.ntx");
  call("DBUSEAREA", true, Value(), "people.dbf", "BIG", false);
  ASSERT_FALSE(built.empty());

  // Built again with another key and a condition slow to read (a
  // millisecond a record: the build lasts seconds, the meter moving and
  // the messages handled meanwhile), cancelled once the meter moves.
  drive({in("Torvane - Index Builder", [](HWND d) { typeInto(d, 110, padded(L"byname", 50)); }), pause(),
         in("Torvane - Index Builder", [](HWND d) { typeInto(d, 130, padded(L"AGE", 100)); }), pause(),
         in("Torvane - Index Builder", [](HWND d) { typeInto(d, 170, padded(L"SLOWRECORD()", 100)); }), pause(),
         in("Torvane - Index Builder", [](HWND d) { clickItem(d, 180); }),
         // Cancel once the meter shows the build under way.
         [] {
           HWND d = dialog("Torvane - Index Builder");
           auto* meter = d ? as<TMeter>(windowObject(GetDlgItem(d, 160))) : nullptr;
           if (!meter || meter->VarGet().asInt() <= 0) return false;
           clickItem(d, IDCANCEL);
           return true;
         },
         pause(), pause(), pause(),
         in("Torvane - Index Builder", [](HWND d) { clickItem(d, IDCANCEL); })},
        [] {
          call("DBSELECTAREA", "BIG");
          fn::IDXBUILDER();
        });
  ASSERT_EQ(info.answered().size(), 2u);
  EXPECT_EQ(info.answered()[1].text, L"The index was not built");
  call("DBCLOSEALL");
  EXPECT_EQ(xbtest::readFile(folder / "byname.ntx"), built);
}

// A key or condition the expression builder's Check would refuse, or an
// index file name that cannot be a file's, is said in a stop box before
// anything is built; nothing reaches the error handler and no order or
// file is made.
TEST_F(TableWindow, AWrongKeyConditionOrFileIsSaidAndBuildsNothing) {
  call("DBUSEAREA", true, Value(), "people.dbf", "MADE", false);
  const Value meter = create<TMeter>(0, 0, block([](Args&) { return Value(0); }), 0, Value(), 100, 20);
  const Value handler = call("ERRORBLOCK", block([](Args&) -> Value {
                               ADD_FAILURE() << "the error handler was called";
                               return Value(false);
                             }));
  struct Case {
    const char *file, *key, *cond;
    const wchar_t* said;  // how the stop box begins
  };
  for (const Case& c : {Case{"byname", "UPPER(NAME", "", L"The key UPPER(NAME cannot be used:\r\n"},
                        Case{"byname", "NAME +", "", L"The key NAME + cannot be used:\r\n"},
                        Case{"byname", "NOSUCH", "", L"The key NOSUCH cannot be used:\r\n"},
                        Case{"byname", "NAME", "AGE >", L"The condition AGE > cannot be used:\r\n"},
                        // A condition must give a logical value, read on
                        // the first record (ANN, 25) wherever the table is.
                        Case{"byname", "NAME", "AGE", L"The condition AGE cannot be used:\r\nIt gives a number, not a logical value (.T. or .F.)."},
                        Case{"byname", "NAME", "NAME", L"The condition NAME cannot be used:\r\nIt gives a text, not"},
                        Case{"byname", "NAME", "IIF(AGE > 30, .T., 0)", L"The condition IIF(AGE > 30, .T., 0) cannot be used:\r\nIt gives a number"},
                        Case{"*.ntx", "NAME", "", L"The index *.ntx was not built.\r\n"}}) {
    SCOPED_TRACE(std::string(c.key) + " FOR " + c.cond);
    xbtest::DialogAnswerer stop(L"Index Builder", IDOK);
    xbtest::DialogAnswerer info(L"Information", IDOK);
    call("DBSELECTAREA", "MADE");
    call("DBGOTO", 2);
    fn::BUILDINDEX(c.file, c.key, meter, c.cond);
    if (*c.cond) {
      EXPECT_EQ(call("RECNO").asInt(), 2) << "checking the condition moved the table";
    }
    ASSERT_EQ(stop.answered().size(), 1u);
    EXPECT_EQ(stop.answered()[0].text.rfind(c.said, 0), 0u) << stop.answered()[0].text;
    EXPECT_TRUE(info.answered().empty());
    EXPECT_EQ(call("INDEXORD").asInt(), 0);
    EXPECT_FALSE(fs::exists(folder / "byname.ntx"));
  }
  call("ERRORBLOCK", handler);
}

namespace {

constexpr const char* kIdxBuilder = "Torvane - Index Builder";
constexpr int kIndexFile = 110, kFind = 120, kExpression = 130, kReview = 140, kCondition = 170;

// What an edit control of the dialog shows.
std::string shownIn(HWND d, int id) {
  char text[256] = {};
  GetDlgItemTextA(d, id, text, sizeof text);
  return text;
}
std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
// A click of the mouse on the dialog's button: the focus moves to it, as a
// person's click moves it.
void clickButton(HWND d, int id) {
  HWND button = GetDlgItem(d, id);
  RECT r{};
  GetClientRect(button, &r);
  xbtest::input::click(button, {r.right / 2, r.bottom / 2});
}
// Cancel in the file dialog so titled, once it is up.
Step cancelFiles(const char* title) {
  return [title] {
    HWND files = xbtest::visibleDialog(title);
    if (!files) return false;
    PostMessageA(files, WM_COMMAND, IDCANCEL, 0);
    return true;
  };
}

}  // namespace

// Find: an index file chosen gives the name field its path and the
// expression and condition fields the key and FOR condition the file
// stores (an index without one empties the condition); a name that does
// not exist keeps them; a cancel keeps every field (the expression typed
// too). The dialog leaves no object behind.
TEST_F(TableWindow, FindProposesTheKeyOfTheIndexChosen) {
  ASSERT_TRUE(xbtest::copyFixtures(folder, {"big_comp.ntx", "big_for.ntx"}));
  const std::string chosen = (folder / "big_comp.ntx").string(), filtered = (folder / "big_for.ntx").string(),
                    missing = (folder / "none.ntx").string();
  call("DBUSEAREA", true, Value(), "people.dbf", "MADE", false);
  const int64_t objects = xbtest::liveObjects();
  std::vector<std::vector<std::string>> seen;  // the name, expression and condition fields
  const auto look = [&](HWND d) { seen.push_back({shownIn(d, kIndexFile), shownIn(d, kExpression), shownIn(d, kCondition)}); };
  const auto find = [](HWND d) { clickButton(d, kFind); };
  const auto choose = [](const std::string& file) { return [file] { return xbtest::chooseFile("Select Index file", file); }; };
  drive({in(kIdxBuilder, look),
         in(kIdxBuilder, find), choose(filtered), in(kIdxBuilder, look),
         in(kIdxBuilder, find), choose(chosen), in(kIdxBuilder, look),
         in(kIdxBuilder, find), choose(filtered), in(kIdxBuilder, find), choose(missing), in(kIdxBuilder, look),
         in(kIdxBuilder, [](HWND d) { typeInto(d, kExpression, padded(L"NAME", 100)); }), pause(),
         in(kIdxBuilder, find), cancelFiles("Select Index file"), in(kIdxBuilder, look),
         in(kIdxBuilder, [](HWND d) { clickItem(d, IDCANCEL); })},
        [] {
          call("DBSELECTAREA", "MADE");
          fn::IDXBUILDER();
        });
  const std::string key = padded("Upper( LAST ) + Str( AGE, 3 )", 100), last = padded("LAST", 100),
                    older = padded("AGE > 60", 100), none = padded("", 100);
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{padded("*.ntx", 50), none, none},
                                                         {padded(filtered, 50), last, older},
                                                         {padded(chosen, 50), key, none},
                                                         {padded(missing, 50), last, older},
                                                         {padded(missing, 50), padded("NAME", 100), older}}));
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(HBObject::liveCount(), objects);
}

// The index builder compiles its key and FOR condition as the runtime does:
// a macro in them is expanded from the memvar's text when the index is
// built, and the order keeps that key when the memvar changes after; the
// file holds the key as it was typed.
TEST_F(TableWindow, TheIndexBuilderExpandsMacrosInTheKeyAndCondition) {
  call("DBUSEAREA", true, Value(), "people.dbf", "MADE", false);
  PrivateScope scope;
  Value& key = memvarPrivate("cXbKey") = "NAME";
  memvarPrivate("cXbOlder") = "AGE > 30";
  const int64_t objects = xbtest::liveObjects();
  xbtest::DialogAnswerer info(L"Information", IDOK);
  drive({in(kIdxBuilder, [](HWND d) { typeInto(d, kIndexFile, padded(L"bymacro", 50)); }), pause(),
         in(kIdxBuilder, [](HWND d) { typeInto(d, kExpression, padded(L"&cXbKey", 100)); }), pause(),
         in(kIdxBuilder, [](HWND d) { typeInto(d, 170, padded(L"&cXbOlder.", 100)); }), pause(),
         in(kIdxBuilder, [](HWND d) { clickItem(d, 180); }), pause(), pause(),
         in(kIdxBuilder, [](HWND d) { clickItem(d, IDOK); })},
        [] {
          call("DBSELECTAREA", "MADE");
          fn::IDXBUILDER();
        });
  ASSERT_EQ(info.answered().size(), 1u);
  EXPECT_EQ(info.answered()[0].text, L"Index successfully created");
  EXPECT_EQ(call("INDEXKEY", 0).asString(), "&cXbKey");
  key = "AGE";
  std::vector<std::string> names;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) names.push_back(call("FIELDGET", 1).asString());
  EXPECT_EQ(names, (std::vector<std::string>{"BOB       ", "CID       "}));
  EXPECT_EQ(call("DBSEEK", "CID").asLogical(), true);  // the key is still NAME
  // Closed (the order's key block holds the dialog's meter until then), the
  // file holds the key as typed and nothing is left behind.
  call("DBCLOSEALL");
  EXPECT_EQ(xbtest::readFile(folder / "bymacro.ntx").substr(22, 7), "&cXbKey");
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(HBObject::liveCount(), objects);
}

// Review: the expression builder opens on the expression in the field; what
// it ends with on Ok shows in the field, trimmed and padded again; a cancel
// there leaves the field as it was. The dialog leaves no object behind.
TEST_F(TableWindow, ReviewEditsTheExpressionInTheBuilder) {
  call("DBUSEAREA", true, Value(), "people.dbf", "MADE", false);
  const int64_t objects = xbtest::liveObjects();
  std::vector<std::string> opened, shown;  // the builder's field as it opens; the index builder's after it
  const auto review = [&](const wchar_t* typed, int end) {
    return std::vector<Step>{
        in(kIdxBuilder, [](HWND d) { clickButton(d, kReview); }),
        in("Expression builder",
           [&opened, typed](HWND b) {
             opened.push_back(shownIn(b, 110));
             typeInto(b, 110, padded(typed, 100));
           }),
        pause(), in("Expression builder", [end](HWND b) { clickButton(b, end); }),
        in(kIdxBuilder, [&shown](HWND d) { shown.push_back(shownIn(d, kExpression)); })};
  };
  std::vector<Step> steps = {in(kIdxBuilder, [](HWND d) { typeInto(d, kExpression, padded(L"NAME", 100)); }), pause()};
  for (auto& s : review(L"UPPER(NAME)", IDOK)) steps.push_back(std::move(s));
  for (auto& s : review(L"AGE", IDCANCEL)) steps.push_back(std::move(s));
  steps.push_back(in(kIdxBuilder, [](HWND d) { clickItem(d, IDCANCEL); }));
  drive(std::move(steps), [] {
    call("DBSELECTAREA", "MADE");
    fn::IDXBUILDER();
  });
  EXPECT_EQ(opened, (std::vector<std::string>{padded("NAME", 100), padded("UPPER(NAME)", 100)}));
  EXPECT_EQ(shown, (std::vector<std::string>{padded("UPPER(NAME)", 100), padded("UPPER(NAME)", 100)}));
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(HBObject::liveCount(), objects);
}

namespace {

// The command id of the window's Table menu item at `position`.
UINT tableCommand(const Value& wnd, int position) {
  HMENU bar = GetMenu(hwndOf(send(wnd, "hWnd")));
  return GetMenuItemID(GetSubMenu(bar, 0), position);
}

int64_t keysOf(const Value& alias, int order) {
  const int was = static_cast<int>(call("SELECT").asInt());
  call("DBSELECTAREA", alias);
  const int64_t n = call("ORDKEYCOUNT", order).asInt();
  call("DBSELECTAREA", was);
  return n;
}

}  // namespace

// The bar's buttons in their order, with their tooltips; Print, New, Del
// and the moves have their actions, Edit's is the cell edit.
TEST_F(TableWindow, TheBarHasItsButtonsAndPrint) {
  withWindow([&](const Value& wnd) {
    const Value bar = as<TWndArea>(wnd)->oBar;
    std::vector<std::string> tips;
    bool printActs = false;
    for (const Value& b : send(bar, "aControls").asArray()->items) {
      const Value tip = send(b, "cToolTip");
      tips.push_back(tip.isString() ? tip.asString() : "");
      if (tips.back() == "Print") printActs = send(b, "bAction").isBlock();
    }
    EXPECT_EQ(tips, (std::vector<std::string>{"New", "Edit", "Del", "Print", "", "Top", "PageUp", "Prev", "Next",
                                              "PageDown", "Bottom", "Relation", "Font", "Color"}));
    EXPECT_TRUE(printActs) << "Print runs the browse's report";
  });
}

// Pack and zap from the window's Table menu: refused while a second window
// has the table open; a pack keeps the records not deleted, a zap none;
// the table's two indexes (one with a FOR condition) are built again
// after each, and the window keeps them and its order; the table read back
// by the independent reader.
TEST_F(TableWindow, PackAndZapFromTheMenu) {
  call("DBUSEAREA", true, Value(), "people.dbf", "MADE", false);
  call("DBCREATEINDEX", "byname", "NAME", block([](Args&) { return call("FIELDGET", 1); }));
  call("ORDCONDSET", "AGE > 30");
  call("ORDCREATE", "older", Value(), "NAME");
  call("DBGOTO", 2);
  call("DBDELETE");
  call("DBCLOSEAREA");
  withWindow([&](const Value& wnd) {
    TWBrowse* b = browseOf(wnd);
    const Value alias = b->cAlias;
    call("DBSELECTAREA", alias);
    call("ORDLISTADD", "byname");
    call("ORDLISTADD", "older");
    call("ORDSETFOCUS", 2);
    EXPECT_EQ(keysOf(alias, 2), 2);
    // The window keeps its index files and its order.
    const auto orders = [&] {
      const Value was = call("SELECT");
      call("DBSELECTAREA", alias);
      const std::string list = call("ORDBAGNAME", 1).asString() + " " + call("ORDBAGNAME", 2).asString() + " " +
                               call("ORDBAGNAME", 3).asString() + " " + std::to_string(call("INDEXORD").asInt());
      call("DBSELECTAREA", was);
      return list;
    };
    const std::string kept = orders();
    EXPECT_EQ(kept.substr(kept.size() - 2), " 2");
    const auto choose = [&](int position) {
      PostMessageA(hwndOf(send(wnd, "hWnd")), WM_COMMAND, tableCommand(wnd, position), 0);
      xbtest::pumpFor(std::chrono::milliseconds(100));
    };

    // Pack asks first, as Zap does: No leaves the table as it is.
    {
      xbtest::DialogAnswerer no(L"Pack", IDNO);
      choose(0);
      ASSERT_EQ(no.answered().size(), 1u);
      EXPECT_EQ(no.answered()[0].text, L"Remove the deleted records of the table?");
    }
    EXPECT_EQ(independentRead("people.dbf"), "R\tANN\t25\nR\tCID\t37\nD\tBOB\t41\n");

    // A second window holds the table too: asked, then refused, nothing
    // changed.
    {
      xbtest::DialogAnswerer refused(L"Pack", IDYES);
      fn::DBFOPEN("people.dbf", Value(), menu.mru);
      ASSERT_NE(call("SELECT", "PEOPLE2").asInt(), 0);
      choose(0);
      ASSERT_TRUE(xbtest::waitUntil([&] { return refused.answered().size() == 2; }, "the question and the refusal"));
      EXPECT_NE(refused.answered()[1].text.find(L"open elsewhere"), std::wstring::npos);
      // The second window closed (the first is this one).
      HWND first = hwndOf(send(wnd, "hWnd"));
      EnumWindows(
          [](HWND w, LPARAM keep) {
            char title[64] = {};
            GetWindowTextA(w, title, sizeof title);
            if (std::string(title) == "DataBase: PEOPLE2" && w != reinterpret_cast<HWND>(keep))
              SendMessageA(w, WM_CLOSE, 0, 0);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(first));
      xbtest::pumpFor(std::chrono::milliseconds(20));
      EXPECT_EQ(call("SELECT", "PEOPLE2").asInt(), 0);
    }
    EXPECT_EQ(independentRead("people.dbf"), "R\tANN\t25\nR\tCID\t37\nD\tBOB\t41\n");

    {
      xbtest::DialogAnswerer sure(L"Pack", IDYES);
      choose(0);
      ASSERT_EQ(sure.answered().size(), 1u);
    }
    EXPECT_EQ(independentRead("people.dbf"), "R\tANN\t25\nR\tCID\t37\n");
    EXPECT_EQ(orders(), kept);
    EXPECT_EQ(keysOf(alias, 1), 2);
    EXPECT_EQ(keysOf(alias, 2), 1);
    EXPECT_EQ(b->nLen.asInt(), 2);
    // On the top of the order kept: CID, the one record over 30.
    EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: 2/2");

    {
      xbtest::DialogAnswerer sure(L"Zap", IDYES);
      choose(1);
      ASSERT_EQ(sure.answered().size(), 1u);
    }
    EXPECT_EQ(independentRead("people.dbf"), "\n");
    EXPECT_EQ(orders(), kept);
    EXPECT_EQ(keysOf(alias, 1), 0);
    EXPECT_EQ(keysOf(alias, 2), 0);
    EXPECT_EQ(b->nLen.asInt(), 0);
    // No record is current in the empty table.
    EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: 0/0");
  });
  // Nothing of the exchange is left beside the table.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ambrel.ini", "byname.ntx", "older.ntx", "people.dbf"}));
}

// End asks the window's validation once: the close it posts asks no more,
// and the table is closed and recorded all the same.
TEST_F(TableWindow, EndAsksTheValidationOnce) {
  int asked = 0;
  drive({[&] {
          HWND h = FindWindowA(nullptr, "DataBase: PEOPLE");
          if (!h) return false;
          auto* w = as<TWndArea>(fn::OWNDFROMHWND(native::handleValue(h)));
          const Value valid = w->bValid;
          w->bValid = block([&asked, valid](Args&) {
            ++asked;
            return eval(valid);
          });
          EXPECT_TRUE(w->End().asLogical());
          return true;
        }},
        [&] { fn::DBFOPEN("people.dbf", Value(), menu.mru); });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(FindWindowA(nullptr, "DataBase: PEOPLE"), nullptr);
  EXPECT_EQ(call("SELECT", "PEOPLE").asInt(), 0);
  // Listed by its full path; opened again by that path it is listed once.
  const std::string path = (folder / "people.dbf").string();
  EXPECT_EQ(menu.prompts(), std::vector<std::string>{"&1 " + path});
  withWindow([](const Value&) {}, path.substr(0, path.size() - 4));
  EXPECT_EQ(menu.prompts(), std::vector<std::string>{"&1 " + path});
}

// Go To on a table without records says there is none to go to, and opens
// no dialog.
TEST_F(TableWindow, GoToOnAnEmptyTableSaysSo) {
  ASSERT_TRUE(call("DBCREATE", "none.dbf", Value::array({Value::array({"NAME", "C", 10, 0})})).asLogical());
  withWindow(
      [&](const Value& wnd) {
        xbtest::DialogAnswerer info(L"Go To", IDOK);
        fn::DLGGOTO(Value(browseOf(wnd)), item(wnd, 1));
        ASSERT_EQ(info.answered().size(), 1u);
        EXPECT_EQ(info.answered()[0].text, L"The table has no records to go to");
        EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: 0/0");
      },
      "none");
}

// The index builder's function list: the title above the items given.
TEST_F(TableWindow, ExprSelectListsTheItemsUnderTheTitle) {
  std::wstring title;
  std::vector<std::wstring> items;
  drive({in("Expression Builder",
            [&](HWND d) {
              wchar_t text[64] = {};
              GetDlgItemTextW(d, 240, text, 64);
              title = text;
              HWND list = GetDlgItem(d, 250);
              for (int i = 0; i < static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
                wchar_t item[64] = {};
                SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
                items.push_back(item);
              }
              clickItem(d, IDCANCEL);
            })},
        [] { fn::EXPRSELECT("Numeric", Value::array({"ABS(", "INT("})); });
  EXPECT_EQ(title, L"Numeric");
  EXPECT_EQ(items, (std::vector<std::wstring>{L"ABS(", L"INT("}));
}

namespace {

// The centre of the cell of column `col` in the browse's current row, in
// the browse's client coordinates.
POINT cellCentre(TWBrowse& b, int col) {
  const Value r = fn::ABRWPOSRECT(b.hWnd, b.nRowPos, b.widths(), b.nColPos, col, send(b.oFont, "hFont"));
  const ArrayData* a = r.asArray();
  if (!a || a->items.size() < 4) return {};
  POINT p{static_cast<LONG>((a->items[1].asInt() + a->items[3].asInt()) / 2),
          static_cast<LONG>((a->items[0].asInt() + a->items[2].asInt()) / 2)};
  ScreenToClient(hwndOf(b.hWnd), &p);
  return p;
}


}  // namespace

// Every kind of field edited in its cell through real input, the keys sent
// at once without waiting for the editor: a click chooses the cell, Enter
// or a double click opens its editor, a text goes on after what the cell
// holds, a number takes what the field allows, a date the four-digit
// year its format has, a logical its letter or Down and Up, a memo its own
// dialog. The tabs run along the
// browse's bottom.
TEST_F(TableWindow, EditsEveryKindInItsCell) {
  std::vector<Value> specs = {Value::array({"NAME", "C", 10, 0}), Value::array({"QTY", "N", 7, 2}),
                              Value::array({"BORN", "D", 8, 0}), Value::array({"PAID", "L", 1, 0}),
                              Value::array({"NOTE", "M", 10, 0})};
  ASSERT_TRUE(call("DBCREATE", "kinds.dbf", Value::array(specs)).asLogical());
  call("DBUSEAREA", true, Value(), "kinds.dbf", "MADE", false);
  call("DBAPPEND");
  call("FIELDPUT", 1, "ANN");
  call("FIELDPUT", 2, 1.5);
  call("FIELDPUT", 3, call("STOD", "20010203"));
  call("FIELDPUT", 4, false);
  call("DBCLOSEAREA");
  const Value format = call("SET", 4);
  call("__SETCENTURY", true);

  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        HWND h = hwndOf(b->hWnd);
        ASSERT_TRUE(xbtest::focus(h));

        // The tabs under the browse, inside the window, shown.
        HWND tabs = hwndOf(send(as<TWndArea>(wnd)->oTabs, "hWnd"));
        RECT tabRect{}, browseRect{}, client{};
        GetWindowRect(tabs, &tabRect);
        GetWindowRect(h, &browseRect);
        GetClientRect(hwndOf(send(wnd, "hWnd")), &client);
        EXPECT_TRUE(IsWindowVisible(tabs));
        EXPECT_GT(tabRect.bottom - tabRect.top, 10);
        EXPECT_LE(browseRect.bottom, tabRect.top + 2);
        EXPECT_GT(tabRect.top, browseRect.top);

        // The field's value as text, in the table's area.
        const auto field = [](int n) {
          call("DBSELECTAREA", "KINDS");
          return cValToChar(call("FIELDGET", n));
        };
        // The cell opened by a double click, a click and Enter, or Enter
        // alone (two clicks in a row would make a double click); done once
        // the field holds `stored` and the browse has the keyboard again.
        enum Open { DoubleClick, Click, Enter };
        const auto edit = [&](int col, Open open, const std::function<void()>& keys, const std::string& stored) {
          // The double click posted: its messages come before the keys.
          if (open == DoubleClick) xbtest::post::doubleClick(h, cellCentre(*b, col));
          if (open == Click) xbtest::input::click(h, cellCentre(*b, col));
          if (open != DoubleClick) xbtest::input::key(VK_RETURN);
          keys();
          ASSERT_TRUE(xbtest::waitUntil([&] { return field(col - 1) == stored && GetFocus() == h; }, "the edit stored"))
              << "column " << col << " holds " << field(col - 1);
          EXPECT_EQ(b->nColAct.asInt(), col);
        };
        edit(
            2, Click,
            [] {
              xbtest::input::text(L"E");
              xbtest::input::key(VK_RETURN);
            },
            "ANNE      ");
        edit(
            3, Click,
            [] {
              xbtest::input::text(L"12.25");
              xbtest::input::key(VK_RETURN);
            },
            "12.25");
        edit(
            4, DoubleClick,
            [] {
              xbtest::input::text(L"12241999");
              xbtest::input::key(VK_RETURN);
            },
            "12/24/1999");
        // The logical by its letter, then by Down and Up, each taken by
        // Enter, as the other editors take what they hold.
        edit(
            5, Click,
            [] {
              xbtest::input::text(L"t");
              xbtest::input::key(VK_RETURN);
            },
            ".T.");
        edit(
            5, Enter,
            [] {
              xbtest::input::key(VK_DOWN);
              xbtest::input::key(VK_RETURN);
            },
            ".F.");
        edit(
            5, Enter,
            [] {
              xbtest::input::key(VK_UP);
              xbtest::input::key(VK_RETURN);
            },
            ".T.");
        // The memo in its dialog, ended by its Ok button (Tab reaches it).
        xbtest::input::click(h, cellCentre(*b, 6));
        xbtest::input::key(VK_RETURN);
        xbtest::input::text(L"Hello memo");
        xbtest::input::key(VK_TAB);
        xbtest::input::key(VK_SPACE);
        ASSERT_TRUE(xbtest::waitUntil([&] { return GetFocus() == h && !dialog("Editing: NOTE"); }, "the memo's dialog closed"));
        EXPECT_EQ(eval(b->bLine, Value(b)).asArray()->items[5].asString(), "<Memo>");
      },
      "kinds");
  call("__SETCENTURY", false);
  call("SET", 4, format);
  EXPECT_EQ(independentRead("kinds.dbf"), "R\tANNE\t12.25\t1999-12-24\tTrue\tHello memo\n");
}


namespace {

// A table of 20 records whose names sort in another order than the
// records: record n holds "N" + the letter (7 n mod 20) + 'A', so the
// index on UPPER(NAME) visits the records out of their numbers' order.
void makeShuffled(const std::string& file) {
  ASSERT_TRUE(call("DBCREATE", file, Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0})}))
                  .asLogical());
  call("DBUSEAREA", true, Value(), file, "MADE", false);
  for (int n = 1; n <= 20; ++n) {
    call("DBAPPEND");
    call("FIELDPUT", 1, std::string("n") + static_cast<char>('A' + (7 * n) % 20));
    call("FIELDPUT", 2, n);
  }
  call("DBCLOSEAREA");
}

// The records of the table's area in the order's sequence.
std::vector<int64_t> orderOf(const Value& alias) {
  const int was = static_cast<int>(call("SELECT").asInt());
  call("DBSELECTAREA", alias);
  const Value record = call("RECNO");
  std::vector<int64_t> records;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) records.push_back(call("RECNO").asInt());
  call("DBGOTO", record);
  call("DBSELECTAREA", was);
  return records;
}

int64_t recordOf(const Value& alias) {
  const int was = static_cast<int>(call("SELECT").asInt());
  call("DBSELECTAREA", alias);
  const int64_t record = call("RECNO").asInt();
  call("DBSELECTAREA", was);
  return record;
}

// The records the browse shows, one a screen row, read as its paint reads
// them: back from the current record to the first row, then down.
std::vector<int64_t> shownRecords(TWBrowse& b) {
  std::vector<int64_t> shown;
  const Value alias = b.cAlias;
  const int64_t record = recordOf(alias);
  const int64_t back = b.Skip(1 - b.nRowPos.asInt()).asInt();
  EXPECT_EQ(back, 1 - b.nRowPos.asInt()) << "rows above the current one";
  for (int64_t row = 1; row <= b.rowCount(); ++row) {
    shown.push_back(recordOf(alias));
    if (b.Skip(1).asInt() != 1) break;
  }
  call("DBSELECTAREA", alias);
  call("DBGOTO", record);
  return shown;
}

}  // namespace

// With an index active, Go To puts the browse on the record asked for, in
// the order's sequence, and every move of the window goes on from it: the
// screen rows are the order's records around it and the record under the
// cursor is the one the counter names.
TEST_F(TableWindow, GoToAndMovesFollowTheActiveIndex) {
  makeShuffled("many.dbf");
  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        const Value alias = b->cAlias;
        xbtest::DialogAnswerer info(L"Information", IDOK);
        call("DBSELECTAREA", alias);
        // The build moves a meter; once built, the index's keys move it no
        // more (nor handle messages from inside a move).
        auto reached = std::make_shared<Value>(int64_t{0});
        const Value meter = create<TMeter>(
            0, 0, block([reached](Args& a) { return a.count() == 0 ? *reached : (*reached = a[1]); }), 0, Value(), 100, 20);
        fn::BUILDINDEX("byname", "UPPER(NAME)", meter);
        ASSERT_EQ(info.answered().size(), 1u);
        *reached = int64_t{-1};
        const std::vector<int64_t> order = orderOf(alias);
        ASSERT_EQ(order.size(), 20u);
        const auto at = [&](int64_t record) {
          return static_cast<int64_t>(std::find(order.begin(), order.end(), record) - order.begin());
        };
        HWND h = hwndOf(b->hWnd);
        // The cursor is on `record`, the rows are the order's records
        // around it, and the counter names it.
        const auto expectOn = [&](int64_t record, const char* move) {
          xbtest::pumpFor(std::chrono::milliseconds(30));
          UpdateWindow(h);
          EXPECT_EQ(recordOf(alias), record) << move;
          EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: " + std::to_string(record) + "/20") << move;
          const std::vector<int64_t> shown = shownRecords(*b);
          ASSERT_GE(b->nRowPos.asInt(), 1) << move;
          ASSERT_LE(static_cast<size_t>(b->nRowPos.asInt()), shown.size()) << move;
          EXPECT_EQ(shown[static_cast<size_t>(b->nRowPos.asInt()) - 1], record) << move;
          const int64_t first = at(shown.front());
          for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], order[static_cast<size_t>(first) + i]) << move << ", row " << i + 1;
        };
        const auto goTo = [&](int64_t record) {
          drive({in("Go To", [record](HWND d) { typeInto(d, 110, std::to_wstring(record), false); }),
                 in("Go To", [](HWND d) { clickItem(d, 120); })},
                [&] { fn::DLGGOTO(Value(b), item(wnd, 1)); });
          expectOn(record, "Go To");
        };
        goTo(15);
        b->GoDown();
        expectOn(order[static_cast<size_t>(at(15)) + 1], "Down");
        b->GoUp();
        b->GoUp();
        expectOn(order[static_cast<size_t>(at(15)) - 1], "Up");
        // A click on the first row moves the record to that row's.
        const int64_t firstShown = shownRecords(*b).front();
        const Value r = fn::ABRWPOSRECT(b->hWnd, 1, b->widths(), b->nColPos, 2, send(b->oFont, "hFont"));
        POINT p{static_cast<LONG>(r.asArray()->items[1].asInt() + 5), static_cast<LONG>(r.asArray()->items[0].asInt() + 3)};
        ScreenToClient(h, &p);
        xbtest::input::click(h, p);
        expectOn(firstShown, "a click on the first row");
        goTo(3);
        // A page on: further on in the order, wherever the end stops it.
        b->PageDown(Value());
        const int64_t paged = recordOf(alias);
        EXPECT_GT(at(paged), at(3));
        expectOn(paged, "PageDown");
        b->GoTop();
        expectOn(order.front(), "Top");
        b->GoBottom();
        expectOn(order.back(), "Bottom");
        b->PageUp(Value());
        const int64_t back = recordOf(alias);
        EXPECT_LT(at(back), 19);
        expectOn(back, "PageUp");
        goTo(order.front());
        goTo(order.back());
        // A seek in the order moves the browse with it.
        call("DBSELECTAREA", alias);
        ASSERT_TRUE(call("DBSEEK", "NK").asLogical());
        const int64_t found = call("RECNO").asInt();
        b->UpStable();
        expectOn(found, "a seek");
        EXPECT_EQ(reached->asInt(), -1) << "the build's progress ran after the build";
      },
      "many");
}

// The cell editors as a user leaves them: a logical's list picked with the
// mouse closes it, the keys after it go to the browse and the window
// answers clicks after them; a date takes the year typed in full whatever
// the century setting, and a date that does not exist is refused with a
// message, the editor staying open until Esc, the field as it was.
TEST_F(TableWindow, CellEditorsCloseAndDatesReadAsTyped) {
  std::vector<Value> specs = {Value::array({"NAME", "C", 10, 0}), Value::array({"BORN", "D", 8, 0}),
                              Value::array({"PAID", "L", 1, 0})};
  ASSERT_TRUE(call("DBCREATE", "dates.dbf", Value::array(specs)).asLogical());
  call("DBUSEAREA", true, Value(), "dates.dbf", "MADE", false);
  for (const char* name : {"ANN", "BOB"}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, name);
    call("FIELDPUT", 2, call("STOD", "20010203"));
    call("FIELDPUT", 3, false);
  }
  call("DBCLOSEAREA");
  ASSERT_FALSE(call("__SETCENTURY").asLogical());

  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        HWND h = hwndOf(b->hWnd), window = hwndOf(send(wnd, "hWnd"));
        ASSERT_TRUE(xbtest::focus(h));
        const auto field = [](int n) {
          call("DBSELECTAREA", "DATES");
          return call("DTOS", call("FIELDGET", n)).asString();
        };
        const auto closed = [&] { return GetFocus() == h; };
        xbtest::DialogAnswerer refused(L"Please, try again", IDOK);

        // Dates, the century off: eight digits are the date they read as,
        // six put the year in the epoch's century. (One click chooses the
        // cell: a second one there would make a double click.)
        xbtest::input::click(h, cellCentre(*b, 3));
        for (const auto& [typed, stored] : std::vector<std::pair<std::wstring, std::string>>{
                 {L"05171983", "19830517"}, {L"122499", "19991224"}}) {
          xbtest::input::key(VK_RETURN);
          xbtest::input::text(typed);
          xbtest::input::key(VK_RETURN);
          ASSERT_TRUE(xbtest::waitUntil([&] { return field(2) == stored && closed(); }, "the date stored"))
              << field(2);
        }
        EXPECT_TRUE(refused.answered().empty());
        // Dates that do not exist: said so, the editor open (its field has
        // the keyboard), the field kept once Esc leaves it.
        for (const std::wstring typed : {L"13459", L"02302000"}) {
          const size_t before = refused.answered().size();
          bool editorStayed = false;
          drive({[&] {
                  if (refused.answered().size() != before + 1) return false;
                  editorStayed = GetFocus() && GetAncestor(GetFocus(), GA_ROOT) != window;
                  xbtest::input::key(VK_ESCAPE);
                  return true;
                }},
                [&] {
                  xbtest::input::key(VK_RETURN);
                  xbtest::input::text(typed);
                  xbtest::input::key(VK_RETURN);
                  ASSERT_TRUE(xbtest::waitUntil([&] { return refused.answered().size() == before + 1 && closed(); },
                                                "the date refused and the editor closed by Esc"));
                });
          EXPECT_EQ(refused.answered().back().text, L"Not a valid date!");
          EXPECT_TRUE(editorStayed) << "the editor stays for the date to be corrected";
          EXPECT_EQ(field(2), "19991224");
        }

        // The logical's list dropped and an item picked in it.
        const auto paid = [] {
          call("DBSELECTAREA", "DATES");
          return call("FIELDGET", 3).asLogical();
        };
        drive({[&] {
                HWND combo = GetFocus();
                char cls[32] = {};
                if (combo) GetClassNameA(combo, cls, sizeof cls);
                if (std::string(cls) != "ComboBox") return false;
                // The list opened, ".T." chosen in it and the list closed on it.
                xbtest::input::key(VK_F4);
                xbtest::input::key(VK_UP);
                xbtest::input::key(VK_RETURN);
                return true;
              }},
              [&] {
                xbtest::input::click(h, cellCentre(*b, 4));
                xbtest::input::key(VK_RETURN);
                ASSERT_TRUE(xbtest::waitUntil([&] { return paid() && closed(); }, "the item picked stored"));
              });
        // The keys after it go to the browse; the window answers: enabled,
        // and a click on the other row moves.
        xbtest::input::key(VK_RIGHT);
        xbtest::input::key(VK_TAB);
        xbtest::input::key(VK_ESCAPE);
        xbtest::pumpFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(IsWindowEnabled(window));
        const int64_t row = b->nRowPos.asInt();
        const Value r = fn::ABRWPOSRECT(b->hWnd, row == 1 ? 2 : 1, b->widths(), b->nColPos, 2, send(b->oFont, "hFont"));
        POINT p{static_cast<LONG>(r.asArray()->items[1].asInt() + 5), static_cast<LONG>(r.asArray()->items[0].asInt() + 3)};
        ScreenToClient(h, &p);
        xbtest::input::click(h, p);
        EXPECT_TRUE(xbtest::waitUntil([&] { return b->nRowPos.asInt() != row; }, "a click on the other row"));
      },
      "dates");
  EXPECT_EQ(independentRead("dates.dbf"), "R\tANN\t1999-12-24\tTrue\nR\tBOB\t2001-02-03\tFalse\n");
}

// A Visual FoxPro table of one record: NAME C 4 and WHEN, a timestamp of
// 4 July 2021 at 13:45:30, with the hidden _NullFlags field.
void writeStampTable(const std::string& path) {
  struct F {
    const char* name;
    char type;
    int len, flags;
  };
  std::string h(32, '\0');
  for (const F& f : {F{"NAME", 'C', 4, 0}, F{"WHEN", 'T', 8, 0}, F{"_NullFlags", '0', 1, 1}}) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(f.name), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.len);
    d[18] = static_cast<char>(f.flags);
    h += d;
  }
  h += '\x0D';
  h += std::string(263, '\0');  // the back link
  std::string rec = " kind";
  for (std::uint32_t v : {2459400u, 49530000u})  // the day number, the milliseconds
    for (int i = 0; i < 4; ++i) rec += static_cast<char>((v >> (8 * i)) & 0xFF);
  rec += '\0';
  h[0] = 0x30;
  h[4] = 1;
  h[8] = static_cast<char>(h.size() & 0xFF);
  h[9] = static_cast<char>(h.size() >> 8);
  h[10] = static_cast<char>(rec.size());
  std::ofstream(path, std::ios::binary) << h << rec << '\x1A';
}

// A timestamp's cell shows its date and time, and its editor takes both:
// what was typed is stored with its time; a time that does not exist is
// refused with a message, and Esc leaves the field as it was.
TEST_F(TableWindow, ATimestampCellEditsItsDateAndTime) {
  writeStampTable("stamps.dbf");
  const Value format = call("SET", 4);
  call("__SETCENTURY", true);
  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        HWND h = hwndOf(b->hWnd);
        ASSERT_TRUE(xbtest::focus(h));
        const auto stamp = [] {
          call("DBSELECTAREA", "STAMPS");
          return cValToChar(call("FIELDGET", 2));
        };
        EXPECT_EQ(eval(b->bLine, Value(b)).asArray()->items[2].asString(), "07/04/2021 13:45:30.000");
        xbtest::DialogAnswerer refused(L"Please, try again", IDOK);
        std::string shown;
        xbtest::input::click(h, cellCentre(*b, 3));
        drive({[&] {
                HWND editor = GetFocus();
                if (!editor || editor == h) return false;
                char text[64] = {};
                GetWindowTextA(editor, text, sizeof text);
                shown = text;
                xbtest::input::text(L"12252022080507250");
                xbtest::input::key(VK_RETURN);
                return true;
              }},
              [&] {
                xbtest::input::key(VK_RETURN);
                ASSERT_TRUE(xbtest::waitUntil([&] { return stamp() == "12/25/2022 08:05:07.250" && GetFocus() == h; },
                                              "the date and time stored"))
                    << stamp();
              });
        EXPECT_EQ(shown, "07/04/2021 13:45:30.000") << "the editor opens on the date and time";
        EXPECT_TRUE(refused.answered().empty());

        // Hour 25: said so, the editor kept until Esc, the field unchanged.
        drive({[&] {
                if (refused.answered().empty()) return false;
                xbtest::input::key(VK_ESCAPE);
                return true;
              }},
              [&] {
                xbtest::input::key(VK_RETURN);
                xbtest::input::text(L"12252022250000000");
                xbtest::input::key(VK_RETURN);
                ASSERT_TRUE(xbtest::waitUntil([&] { return !refused.answered().empty() && GetFocus() == h; },
                                              "the time refused and the editor closed by Esc"));
              });
        EXPECT_EQ(refused.answered().back().text, L"Not a valid date and time!");
        EXPECT_EQ(stamp(), "12/25/2022 08:05:07.250");
      },
      "stamps");
  call("__SETCENTURY", false);
  call("SET", 4, format);
  EXPECT_EQ(independentRead("stamps.dbf"), "R\tkind\t2022-12-25 08:05:07.250000\tb'\\x00'\n");
}

// The Go To dialog goes with the garbage, left by Ok or by Cancel: its Ok
// holds the dialog, its field, the browse and the item where the
// collector sees them.
TEST_F(TableWindow, GoToLeavesNothingBehind) {
  withWindow([&](const Value& wnd) {
    TWBrowse* b = browseOf(wnd);
    for (const int button : {120, static_cast<int>(IDCANCEL)}) {
      SCOPED_TRACE(button);
      xbtest::expectGoesWithTheGarbage(
          [&] {
            drive({in("Go To", [](HWND d) { typeInto(d, 110, L"2", false); }),
                   in("Go To", [button](HWND d) { clickItem(d, button); })},
                  [&] { fn::DLGGOTO(Value(b), item(wnd, 1)); });
          },
          "the Go To dialog");
    }
  });
}

// New adds the record the cursor is then on: under an index that holds
// the blank record where the order puts it (its first row); under one
// whose FOR condition leaves it out, the user is told and the table is
// shown in record order with the new record current on its row. Go To a
// record such an index leaves out does the same.
TEST_F(TableWindow, NewAndGoToOutsideTheOrderShowTheRecordTheyReach) {
  makeShuffled("many.dbf");
  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        const Value alias = b->cAlias;
        xbtest::DialogAnswerer info(L"Information", IDOK), told(L"DataBase", IDOK);
        const auto order = [&] {
          call("DBSELECTAREA", alias);
          return call("INDEXORD").asInt();
        };
        const auto expectCurrent = [&](int64_t record, int64_t count, const char* what) {
          xbtest::pumpFor(std::chrono::milliseconds(30));
          EXPECT_EQ(recordOf(alias), record) << what;
          const std::vector<int64_t> shown = shownRecords(*b);
          ASSERT_GE(b->nRowPos.asInt(), 1) << what;
          ASSERT_LE(static_cast<size_t>(b->nRowPos.asInt()), shown.size()) << what;
          EXPECT_EQ(shown[static_cast<size_t>(b->nRowPos.asInt()) - 1], record) << what;
          EXPECT_EQ(send(item(wnd, 1), "cMsg").asString(), "Rec: " + std::to_string(record) + "/" + std::to_string(count))
              << what;
        };
        call("DBSELECTAREA", alias);
        fn::BUILDINDEX("byname", "UPPER(NAME)", Value());
        b->UpStable();
        press(wnd, 1);
        expectCurrent(21, 21, "New under the index by name");
        EXPECT_EQ(b->nRowPos.asInt(), 1);
        EXPECT_TRUE(told.answered().empty());
        EXPECT_GT(order(), 0);

        call("DBSELECTAREA", alias);
        fn::BUILDINDEX("older", "NAME", Value(), "AGE > 10");
        b->UpStable();
        press(wnd, 1);
        XB_WAIT_UNTIL(told.answered().size() == 1);
        EXPECT_EQ(told.answered()[0].text.find(L"The new record 22 is not in the index OLDER"), 0u);
        EXPECT_EQ(order(), 0);
        expectCurrent(22, 22, "New outside the index");

        call("DBSELECTAREA", alias);
        call("ORDSETFOCUS", "OLDER");
        b->UpStable();
        drive({in("Go To", [](HWND d) { typeInto(d, 110, L"5", false); }), in("Go To", [](HWND d) { clickItem(d, 120); })},
              [&] { fn::DLGGOTO(Value(b), item(wnd, 1)); });
        ASSERT_EQ(told.answered().size(), 2u);
        EXPECT_EQ(told.answered()[1].text.find(L"Record 5 is not in the index OLDER"), 0u);
        EXPECT_EQ(order(), 0);
        expectCurrent(5, 22, "Go To outside the index");
      },
      "many");
}

// A Visual FoxPro table's columns are the fields its structure lists (its
// _NullFlags not among them), and its varchar and varbinary cells show
// their values without the length byte (fixture db-4's vfpvar).
TEST_F(TableWindow, AVisualFoxProTableShowsWhatItsStructureLists) {
  for (const char* file : {"vfpvar.dbf", "vfpvar.fpt"}) {
    ASSERT_TRUE(fs::copy_file(xbtest::dbfFixture(std::string("../xbeval/db-4/") + file), folder / file));
    fs::permissions(folder / file, fs::perms::owner_write, fs::perm_options::add);
  }
  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        std::vector<std::string> headers;
        for (const Value& h : b->aHeaders.asArray()->items) headers.push_back(h.asString());
        EXPECT_EQ(headers, (std::vector<std::string>{"", "VB", "VBN", "VC", "VCN", "VCF", "BLB"}));
        b->GoTop();
        const std::vector<Value>& row = eval(b->bLine, Value(b)).asArray()->items;
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[1].asString(), std::string("\xDE\xAD\x00", 3));
        EXPECT_EQ(row[3].asString(), "short");
        EXPECT_EQ(row[4].asString(), "");
        EXPECT_EQ(row[5].asString(), "full");
      },
      "vfpvar");
}

namespace {

// What a metafile page draws: its texts, a line for those on one row (a
// text's place and text, its row's clip rectangles and spacing as a
// digest), then the count of its other records and a digest of them (of
// the places of lines and boxes, the kinds of the others). The
// report's date and time line is the same on every run only in its place.
std::string drawnOn(const fs::path& page) {
  const std::string bits = xbtest::readFile(page);
  struct Digest {
    uint32_t h = 2166136261u;
    void add(const void* data, size_t size) {
      for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 16777619u;
    }
    std::string text() const {
      char t[16];
      std::snprintf(t, sizeof t, "%08x", h);
      return t;
    }
  };
  struct Row {
    std::string texts;
    Digest layout;
  };
  std::map<LONG, Row> rows;
  Digest others;
  int otherCount = 0;
  for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
    EMR head;
    std::memcpy(&head, bits.data() + at, sizeof head);
    if (head.nSize < sizeof head || at + head.nSize > bits.size()) return "a record cut short\n";
    const char* rec = bits.data() + at;
    at += head.nSize;
    if (head.iType == EMR_HEADER) continue;
    if (head.iType != EMR_EXTTEXTOUTW) {
      // Lines and boxes by their places; the rest (fonts, pens, modes) by
      // their kind and size.
      const bool shape = head.iType == EMR_MOVETOEX || head.iType == EMR_LINETO || head.iType == EMR_RECTANGLE ||
                         head.iType == EMR_FILLRGN || head.iType == EMR_POLYLINE16 || head.iType == EMR_POLYGON16;
      others.add(shape ? rec : reinterpret_cast<const char*>(&head), shape ? head.nSize : sizeof head);
      ++otherCount;
      continue;
    }
    EMREXTTEXTOUTW t{};
    std::memcpy(&t, rec, std::min<size_t>(sizeof t, head.nSize));
    const EMRTEXT& e = t.emrtext;
    std::string text;
    for (DWORD i = 0; i < e.nChars; ++i) {
      wchar_t c;
      std::memcpy(&c, rec + e.offString + i * sizeof c, sizeof c);
      text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    Row& row = rows[e.ptlReference.y];
    if (text.rfind("Date: ", 0) == 0) {
      row.texts += " (the date and time)";
      continue;
    }
    row.texts += " " + std::to_string(e.ptlReference.x) + ":\"" + text + "\"";
    row.layout.add(&e.rcl, sizeof e.rcl);
    if (e.offDx) row.layout.add(rec + e.offDx, e.nChars * sizeof(INT));
  }
  std::string out;
  for (const auto& [y, row] : rows) out += std::to_string(y) + " " + row.layout.text() + row.texts + "\n";
  return out + std::to_string(otherCount) + " other records " + others.text() + "\n";
}

class TableWindowPrinting : public TableWindow {};

}  // namespace

// The report of a table wider than the page, a memo field last (beyond the
// page), from the window's Print button: asked whether to print it anyway,
// and answered yes, it shows in the preview, whose pages draw what they
// drew when this listing was recorded, every cell in its place.
TEST_F(TableWindowPrinting, AWideTableReportDrawsItsPagesAsRecorded) {
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  std::vector<Value> fields;
  for (int i = 1; i <= 29; ++i) {
    const std::string name = "F" + std::to_string(i);
    const char* kinds[] = {"C", "N", "D", "L", "C"};
    const int lengths[] = {20, 10, 8, 1, 8};
    fields.push_back(Value::array({name, kinds[i % 5], lengths[i % 5], i % 5 == 1 ? 2 : 0}));
  }
  fields.push_back(Value::array({"NOTES", "M", 4, 0}));
  ASSERT_TRUE(call("DBCREATE", "wide.dbf", Value::array(fields), "DBFFPT").asLogical());
  call("DBUSEAREA", true, "DBFFPT", "wide.dbf", "MADE", false);
  for (int r = 1; r <= 12; ++r) {
    call("DBAPPEND");
    for (int i = 1; i <= 29; ++i) {
      switch (i % 5) {
        case 0: call("FIELDPUT", i, "Text " + std::to_string(r) + "/" + std::to_string(i)); break;
        case 1: call("FIELDPUT", i, r * 1.25 - i); break;
        case 2: call("FIELDPUT", i, call("STOD", "20240" + std::to_string(1 + r % 9) + "15")); break;
        case 3: call("FIELDPUT", i, (r + i) % 2 == 0); break;
        default: call("FIELDPUT", i, "C" + std::to_string(r * i)); break;
      }
    }
    if (r % 3) call("FIELDPUT", 30, "Notes of record " + std::to_string(r));
    if (r == 7) call("DBDELETE");
  }
  call("DBCLOSEAREA");

  std::string drawn;
  withWindow(
      [&](const Value& wnd) {
        xbtest::DialogAnswerer yes(L"Report wider than the page", IDYES);
        press(wnd, 4);
        HWND preview = nullptr;
        ASSERT_TRUE(xbtest::waitUntil(
            [&] {
              EnumThreadWindows(
                  GetCurrentThreadId(),
                  [](HWND h, LPARAM found) {
                    const Value w = windowObject(h);
                    if (!IsWindowVisible(h) || !w.isObject() || w.asObject()->className() != "TPREVIEWWINDOW") return TRUE;
                    *reinterpret_cast<HWND*>(found) = h;
                    return FALSE;
                  },
                  reinterpret_cast<LPARAM>(&preview));
              return preview != nullptr;
            },
            "the preview"));
        EXPECT_EQ(yes.answered().size(), 1u) << "the report asks whether to print past the page";
        const Value job = send(send(windowObject(preview), "oPreview"), "oDevice");
        const std::vector<Value> pages = send(job, "aMeta").asArray()->items;
        EXPECT_EQ(pages.size(), 1u);
        for (size_t n = 0; n < pages.size(); ++n)
          drawn += "page " + std::to_string(n + 1) + "\n" + drawnOn(pages[n].asString());
        SendMessageA(preview, WM_CLOSE, 0, 0);
        xbtest::pumpFor(std::chrono::milliseconds(100));
      },
      "wide");
  const char* source = std::getenv("XB_SOURCE");
  ASSERT_NE(source, nullptr);
  const fs::path expected = fs::path(source) / "tests" / "ide" / "wide_report_pages.txt";
  EXPECT_EQ(drawn, xbtest::readFile(expected));
}

// A number shows the digits it holds: a double (B) whose header gives it
// no decimals holding 0.5 shows 0.5, whole ones show no point, and one of
// a header with decimals shows those (fixture db-4's vfpall: REAL B 8 3,
// REAL0 B 8 0).
TEST_F(TableWindow, ANumberShowsTheDigitsItHolds) {
  for (const char* file : {"vfpall.dbf", "vfpall.fpt"}) {
    ASSERT_TRUE(fs::copy_file(xbtest::dbfFixture(std::string("../xbeval/db-4/") + file), folder / file));
    fs::permissions(folder / file, fs::perms::owner_write, fs::perm_options::add);
  }
  withWindow(
      [&](const Value& wnd) {
        TWBrowse* b = browseOf(wnd);
        const std::vector<std::pair<const char*, const char*>> rows = {{"2.500", "1234"}, {"-0.125", "0"},
                                                                       {"1000000000000000.000", "0.5"}};
        b->GoTop();
        for (const auto& [real, real0] : rows) {
          const Value line = eval(b->bLine, Value(b));
          const std::vector<Value>& row = line.asArray()->items;
          ASSERT_GT(row.size(), 6u);
          EXPECT_EQ(row[5].asString(), real);
          EXPECT_EQ(row[6].asString(), real0);
          b->GoDown();
        }
      },
      "vfpall");
}
