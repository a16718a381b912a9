// The record view under Wine: an MDI child of the frame lists the fields
// of the current record, one row each, in the colours given; moving down
// the rows shows the selected field's name, type, length and decimals on
// its message bar.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ide/recedit.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "native/native.h"
#include "source/classes/mdi.h"
#include "source/classes/window.h"
#include "source/classes/msgbar.h"
#include "source/classes/wbrowse.h"
#include "tests/classes/text_controls.h"
#include "tests/support/capture.h"
#include "tests/support/input.h"
#include "tests/support/pump.h"

using namespace xb;
using xbtest::newObject;
namespace fs = std::filesystem;

TEST(RecordView, ListsTheFieldsAndFollowsTheSelectedOne) {
  // The folder name carries the process id, so test processes running side by side each get their
  // own table; the folder is removed at the end with errors ignored.
  const fs::path dir = fs::temp_directory_path() / ("xb_recedit_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  const std::string table = (dir / "people.dbf").string();
  // Each inner array gives a field's name, type, length and decimals, in that order; these same
  // four values are what the message bar shows for the selected row.
  call("DBCREATE", table, Value::array({Value::array({Value("NAME"), Value("C"), Value(10), Value(0)}),
                                        Value::array({Value("SALARY"), Value("N"), Value(8), Value(2)}),
                                        Value::array({Value("BORN"), Value("D"), Value(8), Value(0)})}));
  call("DBUSEAREA", true, Value(), table, "PEOPLE", false);
  call("DBAPPEND");
  // Only NAME and SALARY get values in the one appended record; BORN is left unset.
  call("FIELDPUT", 1, "ANN");
  call("FIELDPUT", 2, 1234.5);
  EXPECT_EQ(call("GETOBJBMPS").asArray()->items.size(), 0u);

  const Value frame = newObject("TMDIFRAME", {40, 40, 479, 639, "Frame", Value(), Value(), Value(), Value(), Value(),
                                              Value(), false, false, Value(), Value(), Value(), true});
  ShowWindow(xbtest::windowOf(frame), SW_SHOWNORMAL);
  const COLORREF pane = RGB(255, 255, 200);
  // The colour array's second item is pane, and the capture below counts pixels of exactly that
  // colour.
  fn::RECEDIT("Record of PEOPLE", Value::array({Value(0), Value(static_cast<int64_t>(pane))}));
  // Messages are pumped so the child that RECEDIT creates exists before it is looked up by title
  // among the frame client's children.
  xbtest::pumpFor(std::chrono::milliseconds(50));
  HWND childWnd = FindWindowExA(xbtest::windowOf(send(frame, "oWndClient")), nullptr, nullptr, "Record of PEOPLE");
  ASSERT_NE(childWnd, nullptr);
  // The native handle is mapped back to its window object so that oClient and oMsgBar can be sent
  // to it.
  const Value child = fn::OWNDFROMHWND(native::handleValue(childWnd));
  TWBrowse* b = as<TWBrowse>(send(child, "oClient"));
  ASSERT_NE(b, nullptr);
  // nLen counts one row per field, not per record: three fields give 3.
  EXPECT_EQ(b->nLen.asInt(), 3);
  // Evaluating bLine with the browse gives the current row's cells: item 1 is the field name, item
  // 2 the value padded to the field's length, so "ANN" plus 7 blanks fills NAME's 10.
  const auto row = [b] { return eval(b->bLine, Value(b)).asArray()->items; };
  EXPECT_EQ(row()[1].asString(), "NAME");
  EXPECT_EQ(row()[2].asString(), "ANN       ");
  // The rows are in the colours given.
  RedrawWindow(reinterpret_cast<HWND>(b->hWnd.asInt()), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GT(xbtest::captureClient(reinterpret_cast<HWND>(b->hWnd.asInt())).count(pane), 0);

  const Value bar = send(child, "oMsgBar");
  const auto itemText = [&](size_t n) { return send(send(bar, "aItem").asArray()->items[n], "cMsg").asString(); };
  xbtest::post::key(reinterpret_cast<HWND>(b->hWnd.asInt()), VK_DOWN);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(row()[1].asString(), "SALARY");
  // 1234.5 is shown with SALARY's 2 decimals as "1234.50".
  EXPECT_EQ(row()[2].asString(), "1234.50");
  EXPECT_EQ(send(bar, "cMsgDef").asString(), "Name: SALARY");
  EXPECT_EQ(itemText(0), "Type: N");
  EXPECT_EQ(itemText(1), "Len: 8");
  EXPECT_EQ(itemText(2), "Dec: 2");
  // The last row is the last field; a move past it stays there.
  xbtest::post::key(reinterpret_cast<HWND>(b->hWnd.asInt()), VK_DOWN);
  xbtest::post::key(reinterpret_cast<HWND>(b->hWnd.asInt()), VK_DOWN);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  // From row 2, the first Down reaches row 3 and the second is ignored, so nAt stays 3, which is
  // BORN.
  EXPECT_EQ(b->nAt.asInt(), 3);
  EXPECT_EQ(itemText(0), "Type: D");

  DestroyWindow(xbtest::windowOf(frame));
  // The frame's destruction is pumped before the work area is closed.
  xbtest::pumpFor(std::chrono::milliseconds(0));
  call("DBCLOSEAREA");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
