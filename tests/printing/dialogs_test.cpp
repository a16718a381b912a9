// The print and set-up dialogs driven as a user drives them, and what the
// library prints from windows: a window's picture (HardCopy), the File
// menu's "Printer Setup..." turning the next job's paper, and a multi-line
// field's text 60 lines to a page. The NoPrinter tests run with no CUPS to
// reach: no printer, and printing says so.
#include <windows.h>

#include <dlgs.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/text_controls.h"
#include "tests/support/dialogs.h"
#include "tests/support/gui.h"
#include "tests/support/printjobs.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

// Polls for a standard dialog (class "#32770") with this title, up to 100 times 20 ms apart. It
// returns null if the dialog never appears, and the callers assert on that.
HWND dialogTitled(const char* title) {
  HWND found = nullptr;
  for (int i = 0; i < 100 && !found; ++i) {
    found = FindWindowA("#32770", title);
    if (!found) Sleep(20);
  }
  return found;
}

// Clicks a control of a dialog with the mouse, in its middle.
void clickItem(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  // The dialog is focused first so that the synthetic click reaches it. An ASSERT failure above
  // returns early, before any click.
  xbtest::focus(dialog);
  xbtest::input::click(item, {r.right / 2, r.bottom / 2});
}

// Each test needs the PDF queue and starts from PRINTERINIT. TearDown returns the orientation to
// portrait, so a landscape choice made by one test does not carry into the next.
class Dialogs : public xbtest::FormTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
    xbtest::FormTest::SetUp();
    call("PRINTERINIT");
  }
  void TearDown() override {
    call("PRNPORTRAIT");
    xbtest::FormTest::TearDown();
  }
};

TEST_F(Dialogs, PrinterSetupOfTheFileMenuTurnsTheNextJobsPaper) {
  Value bar = call("MENUBEGIN");
  const Value file = send(send(bar, "AddFile"), "bAction");
  call("MENUEND");
  send(form, "SetMenu", bar);
  Value setup;
  for (const Value& item : send(file, "aItems").asArray()->items)
    if (send(item, "cPrompt").asString().rfind("P&rinter Setup", 0) == 0) setup = item;
  ASSERT_TRUE(setup.isObject());

  HWND dialog = nullptr;
  bool landscapeChecked = false;
  // The steps run in order while the last lambda sits blocked inside the modal dialog. The first
  // step finds the dialog and clicks Landscape; the second reads the radio state and confirms.
  xbtest::playSteps(
      {[&] {
         dialog = dialogTitled("Print Setup");
         ASSERT_NE(dialog, nullptr);
         clickItem(dialog, rad2);  // Landscape
       },
       [&] {
         landscapeChecked = IsDlgButtonChecked(dialog, rad2) == BST_CHECKED;
         clickItem(dialog, IDOK);
       }},
      [&] { SendMessageA(windowOf(form), WM_COMMAND, static_cast<WPARAM>(send(setup, "nId").asInt()), 0); }, 150);
  EXPECT_TRUE(landscapeChecked);
  // The orientation chosen in the dialog is kept: 2 is the landscape value.
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 2);

  const Value job = call("PRINTBEGIN", "After setup", false, false);
  EXPECT_EQ(send(job, "nOrient").asInt(), 2);
  call("PAGEBEGIN");
  send(job, "Say", 100, 100, "Landscape page");
  call("PAGEEND");
  call("PRINTEND");
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("After setup");
  ASSERT_TRUE(pdf.found());
  const auto [width, height] = pdf.pageSize();
  // A landscape page is wider than it is tall.
  EXPECT_GT(width, height);
}

TEST_F(Dialogs, PrintDialogKeepsTheChosenPageRangeForTheNextJob) {
  bool pagesOffered = false;
  xbtest::playSteps(
      {[&] {
         HWND dialog = dialogTitled("Print");
         ASSERT_NE(dialog, nullptr);
         // Choosing "Pages" enables the from and to boxes, edt1 and edt2, which the next step
         // fills with 2 and 3.
         clickItem(dialog, rad3);  // Pages
       },
       [&] {
         HWND dialog = dialogTitled("Print");
         SetDlgItemTextA(dialog, edt1, "2");
         SetDlgItemTextA(dialog, edt2, "3");
         clickItem(dialog, IDOK);
       }},
      [&] {
        // GETPRINTDC returns a device context as an integer, and the test deletes it itself.
        const Value dc = call("GETPRINTDC", 0, false, false);
        EXPECT_NE(dc.asInt(), 0);
        DeleteDC(reinterpret_cast<HDC>(static_cast<intptr_t>(dc.asInt())));
      },
      150);
  // PRNGETPAGNUMS is true once a page range was confirmed, and PRNGETPAGES returns the range as
  // {from, to}.
  EXPECT_TRUE(call("PRNGETPAGNUMS").asLogical());
  const Value range = call("PRNGETPAGES");
  EXPECT_EQ(range.asArray()->items.at(0).asInt(), 2);
  EXPECT_EQ(range.asArray()->items.at(1).asInt(), 3);

  // The next job's dialog opens on that range; with a selection it offers
  // "Selection" and keeps no range.
  xbtest::playSteps(
      {[&] {
        HWND dialog = dialogTitled("Print");
        ASSERT_NE(dialog, nullptr);
        pagesOffered = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
        clickItem(dialog, IDCANCEL);
      }},
      [&] {
        // PRINTBEGIN with true in its second argument shows the dialog. Cancelled, the job has no
        // DC (hDC 0), and COMDLGXERR stays 0 because a user's cancel is not a dialog error.
        const Value job = call("PRINTBEGIN", "Range", true, false);
        EXPECT_EQ(send(job, "hDC").asInt(), 0);
        call("PRINTEND");
      },
      150);
  EXPECT_TRUE(pagesOffered);
  EXPECT_EQ(call("COMDLGXERR").asInt(), 0);

  bool selectionOffered = false, rangeKept = true;
  xbtest::playSteps(
      {[&] {
        HWND dialog = dialogTitled("Print");
        ASSERT_NE(dialog, nullptr);
        // With true in GETPRINTDC's second argument the dialog enables "Selection" (rad2), and the
        // earlier range is no longer pre-selected.
        selectionOffered = IsWindowEnabled(GetDlgItem(dialog, rad2)) != 0;
        rangeKept = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
        clickItem(dialog, IDCANCEL);
      }},
      [&] { EXPECT_EQ(call("GETPRINTDC", 0, true, true).asInt(), 0); }, 150);
  EXPECT_TRUE(selectionOffered);
  EXPECT_FALSE(rangeKept);

  // "Selection" chosen is the record's.
  xbtest::playSteps({[&] { clickItem(dialogTitled("Print"), rad2); }, [&] { clickItem(dialogTitled("Print"), IDOK); }},
                    [&] {
                      const Value dc = call("GETPRINTDC", 0, true, false);
                      EXPECT_NE(dc.asInt(), 0);
                      DeleteDC(reinterpret_cast<HDC>(static_cast<intptr_t>(dc.asInt())));
                    },
                    150);
  // Confirming with "Selection" chosen sets the flag PRNGETSELECTION reads.
  EXPECT_TRUE(call("PRNGETSELECTION").asLogical());
}

// The page-setup dialog ("Setup Page" under Wine) opens on the margins
// given (0.01 mm) and takes the ones typed; cancelled, it keeps the margins
// given; the orientation clicked becomes the record's.
TEST_F(Dialogs, PageSetupTakesTypedMarginsAndTheOrientation) {
  // Reads the stored margins back as integers, in the same 0.01 mm units PRNPAGESETUP takes.
  const auto margins = [] {
    std::vector<int64_t> m;
    const Value stored = call("PRNGETMARGINS");
    for (const Value& v : stored.asArray()->items) m.push_back(v.asInt());
    return m;
  };
  std::string leftShown;
  Value ok;
  xbtest::playSteps(
      {[&] {
         HWND dialog = dialogTitled("Setup Page");
         ASSERT_NE(dialog, nullptr);
         char text[32] = {};
         // Reads the left box before editing it: the given 2000 (0.01 mm) should show as 20.
         GetDlgItemTextA(dialog, edt4, text, sizeof text);
         leftShown = text;
         clickItem(dialog, edt4);
       },
       [&] {
         // Home, then Shift+End, selects the whole box, so "25" replaces the text instead of being
         // added to it. Confirmed, this stores 2500.
         xbtest::input::key(VK_HOME);
         xbtest::input::key(VK_END, {VK_SHIFT});
         xbtest::input::text(L"25");
       },
       [&] { clickItem(dialogTitled("Setup Page"), IDOK); }},
      [&] { ok = call("PRNPAGESETUP", send(form, "hWnd"), 1000, 2000, 3000, 4000); }, 150);
  EXPECT_TRUE(ok.asLogical());
  EXPECT_DOUBLE_EQ(std::atof(leftShown.c_str()), 20.0) << leftShown;
  EXPECT_EQ(margins(), (std::vector<int64_t>{1000, 2500, 3000, 4000}));

  xbtest::playSteps({[&] { clickItem(dialogTitled("Setup Page"), IDCANCEL); }},
                    [&] { ok = call("PRNPAGESETUP", send(form, "hWnd"), 500); }, 150);
  EXPECT_FALSE(ok.asLogical());
  EXPECT_EQ(margins(), (std::vector<int64_t>{500, 2500, 3000, 4000}));

  // In the page setup dialog, rad2 is the Landscape radio.
  xbtest::playSteps({[&] { clickItem(dialogTitled("Setup Page"), rad2); },  // Landscape
                     [&] { clickItem(dialogTitled("Setup Page"), IDOK); }},
                    [&] { ok = call("PRNPAGESETUP", send(form, "hWnd")); }, 150);
  EXPECT_TRUE(ok.asLogical());
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 2);
}

TEST_F(Dialogs, HardCopyPrintsTheWindowsPicture) {
  // A window painted black all over, printed at four times its size.
  send(form, "SetColor", 0xFFFFFF, 0);
  send(form, "cTitle", "Hard copy");
  InvalidateRect(windowOf(form), nullptr, TRUE);
  UpdateWindow(windowOf(form));
  RECT client{};
  GetClientRect(windowOf(form), &client);
  // Answers the "Print" dialog that HardCopy opens with OK, and records each dialog it answers.
  xbtest::DialogAnswerer print(L"Print", IDOK);
  send(form, "HardCopy", 4);
  EXPECT_EQ(print.answered().size(), 1u);

  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Hard copy");
  ASSERT_TRUE(pdf.found());
  const xbtest::PdfImage page = pdf.page(1, 30);
  ASSERT_GT(page.width, 0);
  // The picture's corner at the page's, its size in printer dots of 300 a
  // inch: 4 times the client's.
  const double right = 4.0 * client.right / 2479, bottom = 4.0 * client.bottom / 3508;
  // The count is taken 0.01 inside each edge, so edge pixels do not decide it. It is compared with
  // the count taken with 256 as the last argument.
  const int inside = page.dark(0.01, 0.01, right - 0.01, bottom - 0.01);
  EXPECT_EQ(inside, page.dark(0.01, 0.01, right - 0.01, bottom - 0.01, 256)) << "the picture is black throughout";
  EXPECT_GT(inside, 100);
  // Nothing dark may lie 0.02 or more beyond the picture, to the right or below it.
  EXPECT_EQ(page.dark(right + 0.02, 0, 1, 1), 0);
  EXPECT_EQ(page.dark(0, bottom + 0.02, 1, 1), 0);
}

TEST_F(Dialogs, MultiLineFieldPrintsSixtyLinesAPage) {
  std::string text;
  for (int i = 1; i <= 130; ++i) text += "Line " + std::to_string(i) + "\r\n";
  text.resize(text.size() - 2);
  auto var = std::make_shared<Value>(text);
  // The field's get/set block: called with an argument it stores a[1] (arguments count from 1),
  // and it always returns the current value.
  const Value setGet = block([var](Args& a) -> Value {
    if (a.count() > 0) *var = a[1];
    return *var;
  });
  const Value field = newObject("TMULTIGET", {10, 10, setGet, form, 300, 200, Value(), Value(), Value(), Value(),
                                              Value(), true, Value(), Value(), Value(), Value(), Value(), false});
  send(field, "Print");
  // The field's Print names its job "Notes".
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Notes");
  ASSERT_TRUE(pdf.found());
  // 130 lines at 60 a page give 60 + 60 + 10, which is 3 pages.
  EXPECT_EQ(pdf.pages(), 3);
  const std::string printed = pdf.text();
  // The extracted text separates pages with form feeds, so these are the starts of pages two and
  // three.
  const size_t second = printed.find('\f'), third = printed.find('\f', second + 1);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(printed.find("Line 60\n"), second);
  EXPECT_GT(printed.find("Line 61\n"), second);
  EXPECT_LT(printed.find("Line 120\n"), third);
  EXPECT_GT(printed.find("Line 121\n"), third);
  // The last line is searched without a newline after it.
  EXPECT_NE(printed.find("Line 130"), std::string::npos);
}

// No printer: the job, the window and the field say so.
TEST(NoPrinter, PrintingSaysThereIsNoPrinter) {
  // With no CUPS reachable there is no default printer, its name is empty, and the dialog library
  // reports an error.
  call("PRINTERINIT");
  EXPECT_EQ(call("GETPRINTDEFAULT", 0).asInt(), 0);
  EXPECT_EQ(call("PRNGETNAME").asString(), "");
  EXPECT_NE(call("COMDLGXERR").asInt(), 0);

  // Answers each "Stop" message box with OK and records its text.
  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  const Value job = call("PRINTBEGIN", "Nothing", false, false);
  EXPECT_EQ(send(job, "hDC").asInt(), 0);
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_EQ(stop.answered()[0].text,
            L"There are no printers installed!\r\nPlease exit this application and install a printer.");
  // The job takes every call and draws nothing.
  call("PAGEBEGIN");
  send(job, "Say", 10, 10, "nothing");
  send(job, "Box", 10, 10, 100, 100);
  // The job accepts drawing calls without a DC, and any text measures 0 wide.
  EXPECT_EQ(send(job, "GetTextWidth", "nothing").asInt(), 0);
  call("PAGEEND");
  call("PRINTEND");
  // No page counts, because no page was started on a device.
  EXPECT_EQ(send(job, "nPage").asInt(), 0);

  // A multi-line field's print adds that the printer is not ready.
  const Value wnd = newObject("TWINDOW", {});
  auto var = std::make_shared<Value>(Value("text"));
  const Value setGet = block([var](Args& a) -> Value {
    if (a.count() > 0) *var = a[1];
    return *var;
  });
  const Value field = newObject("TMULTIGET", {10, 10, setGet, wnd, 100, 50, Value(), Value(), Value(), Value(), Value(),
                                              true, Value(), Value(), Value(), Value(), Value(), false});
  send(field, "Print");
  // The total counts the message from PRINTBEGIN above. The field's Print adds two more, the last
  // of which is "Printer not ready!".
  ASSERT_EQ(stop.answered().size(), 3u);
  EXPECT_EQ(stop.answered()[2].text, L"Printer not ready!");
  DestroyWindow(windowOf(wnd));
}

}  // namespace
