// The print preview of a recorded job, on screen under Wine: the first
// page fitted, turned by keys, wheel and buttons' members (with a beep and
// no move at either end), the page label, two pages side by side with the
// right one empty on the last page, zoom that leaves two-page mode and
// resets the factor when it ends; printing every page, the current one, a
// range and, through the print dialog, all pages to the PDF queue, and a
// document the printer refuses said; the page
// files gone once the window has closed; a modal preview returns to its
// caller only after its window has closed; inside an MDI frame main window
// the preview is a document of the frame; in the 2007 look its bar paints
// its labels.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/preview.h"
#include "tests/support/capture.h"
#include "tests/support/dialogs.h"
#include "tests/support/live.h"
#include "tests/support/printjobs.h"
#include "tests/support/pump.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

HWND hwndOf(const Value& obj) { return reinterpret_cast<HWND>(static_cast<intptr_t>(send(obj, "hWnd").asInt())); }

// Dark pixels of a capture within fractions of its size.
int dark(const xbtest::Capture& cap, double left, double top, double right, double bottom) {
  int n = 0;
  for (int y = static_cast<int>(top * cap.height()); y < static_cast<int>(bottom * cap.height()); ++y)
    for (int x = static_cast<int>(left * cap.width()); x < static_cast<int>(right * cap.width()); ++x) {
      const COLORREF c = cap.at(x, y);
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++n;
    }
  return n;
}

class Preview : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
    call("PRINTERINIT");
  }
  void TearDown() override {
    if (preview.isObject())
      if (HWND h = hwndOf(send(preview, "oWnd")); IsWindow(h)) DestroyWindow(h);
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }

  // A job of `pages` pages: page n says "Page n" and has a filled box in
  // the top-left quarter (odd pages) or the bottom-right one (even pages).
  void record(const char* document, int pages) {
    job = call("PRINTBEGIN", document, false, true);
    ASSERT_NE(send(job, "hDC").asInt(), 0);
    const int64_t w = send(job, "nHorzRes").asInt(), h = send(job, "nVertRes").asInt();
    Value brush = call("TBRUSH");
    brush = send(brush, "New", Value(), 0);
    for (int n = 1; n <= pages; ++n) {
      call("PAGEBEGIN");
      const bool odd = n % 2 == 1;
      const int64_t top = odd ? h / 10 : h * 6 / 10, left = odd ? w / 10 : w * 6 / 10;
      send(job, "FillRect", Value::array({top, left, top + h / 4, left + w / 4}), brush);
      send(job, "Say", h / 20, w / 10, "Page " + std::to_string(n));
      call("PAGEEND");
    }
    send(brush, "End");
    files = send(job, "aMeta").asArray()->items;
  }
  // Runs the preview of the job, which runs the message loop while its
  // window is up (no other loop runs), and plays `body` inside it; the
  // window is closed afterwards when the body left it open.
  void run(const std::function<void()>& body, bool bodyCloses = false) {
    std::vector<std::function<void()>> steps = {[&] {
                         xbtest::pumpFor(std::chrono::milliseconds(200));
                         // The window of the job's document; its object holds the preview.
                         HWND h = FindWindowA(nullptr, send(job, "cDocument").asString().c_str());
                         ASSERT_NE(h, nullptr);
                         preview = send(call("OWNDFROMHWND", reinterpret_cast<intptr_t>(h)), "oPreview");
                         ASSERT_TRUE(preview.isObject());
                         body();
                       }};
    if (!bodyCloses)
      steps.push_back([&] {
        if (HWND h = hwndOf(send(preview, "oWnd")); IsWindow(h)) SendMessageA(h, WM_CLOSE, 0, 0);
      });
    xbtest::playSteps(std::move(steps), [&] { call("RPREVIEW", job); });
    xb::native::loopState().mainWindow = nullptr;
  }
  xbtest::Capture page(const char* meta = "oMeta1") {
    HWND h = hwndOf(send(preview, meta));
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return xbtest::captureClient(h);
  }
  // Odd pages dark top-left, even ones bottom-right.
  void expectShows(int n, const char* meta = "oMeta1") {
    const xbtest::Capture cap = page(meta);
    const bool odd = n % 2 == 1;
    const int topLeft = dark(cap, 0.12, 0.12, 0.3, 0.3), bottomRight = dark(cap, 0.62, 0.62, 0.8, 0.8);
    EXPECT_EQ(topLeft > 0, odd) << "page " << n << " top-left";
    EXPECT_EQ(bottomRight > 0, !odd) << "page " << n << " bottom-right";
  }
  void key(WPARAM vk) {
    SendMessageA(hwndOf(send(preview, "oMeta1")), WM_KEYDOWN, vk, 0);
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }
  void wheel(int delta) {
    SendMessageA(hwndOf(send(preview, "oMeta1")), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }
  Value job, preview;
  std::vector<Value> files;
};

}  // namespace

TEST_F(Preview, ShowsThePagesAndTurnsThem) {
  record("Preview turns", 3);
  run([&] {
    HWND wnd = hwndOf(send(preview, "oWnd"));
    EXPECT_TRUE(IsZoomed(wnd));
    char title[64] = {};
    GetWindowTextA(wnd, title, sizeof title);
    EXPECT_STREQ(title, "Preview turns");
    EXPECT_EQ(send(send(preview, "oPage"), "cCaption").asString(), "Page: 1 / 3");
    EXPECT_EQ(send(preview, "nPage").asInt(), 1);
    // The page stands upright in the window, fitted.
    RECT r{};
    GetClientRect(hwndOf(send(preview, "oMeta1")), &r);
    EXPECT_GT(r.bottom, r.right);
    expectShows(1);

    struct Step {
      const char* how;
      WPARAM vk;
      int delta;
      int page;
    } steps[] = {{"Page Down", VK_NEXT, 0, 2}, {"wheel towards", 0, -120, 3}, {"Page Down at the end", VK_NEXT, 0, 3},
                 {"wheel away", 0, 120, 2},    {"Home", VK_HOME, 0, 1},         {"Page Up at the start", VK_PRIOR, 0, 1},
                 {"End", VK_END, 0, 3}};
    for (const Step& s : steps) {
      if (s.vk) key(s.vk);
      else wheel(s.delta);
      EXPECT_EQ(send(preview, "nPage").asInt(), s.page) << s.how;
    }
    expectShows(3);
    EXPECT_EQ(send(send(preview, "oPage"), "cCaption").asString(), "Page: 3 / 3");
    send(preview, "PrevPage");
    expectShows(2);
  });
}

TEST_F(Preview, TwoPagesAndZoomExcludeEachOther) {
  record("Preview modes", 3);
  run([&] {
    send(preview, "TwoPages");
    EXPECT_TRUE(send(preview, "lTwoPages").asLogical());
    HWND right = hwndOf(send(preview, "oMeta2"));
    EXPECT_TRUE(IsWindowVisible(right));
    expectShows(1);
    expectShows(2, "oMeta2");
    RECT left{}, second{};
    GetWindowRect(hwndOf(send(preview, "oMeta1")), &left);
    GetWindowRect(right, &second);
    EXPECT_LT(left.right, second.left);

    // On the last page the right-hand page is empty.
    send(preview, "BottomPage");
    EXPECT_EQ(send(send(preview, "oMeta2"), "cCaption").asString(), "");
    EXPECT_EQ(dark(page("oMeta2"), 0, 0, 1, 1), 0);

    // Zoom leaves two-page mode; the scroll range follows the factor.
    send(preview, "Zoom");
    EXPECT_TRUE(send(preview, "lZoom").asLogical());
    EXPECT_FALSE(send(preview, "lTwoPages").asLogical());
    EXPECT_FALSE(IsWindowVisible(right));
    int low = 0, high = 0;
    GetScrollRange(hwndOf(send(preview, "oWnd")), SB_VERT, &low, &high);
    EXPECT_EQ(high, 20);
    GetScrollRange(hwndOf(send(preview, "oWnd")), SB_HORZ, &low, &high);
    EXPECT_EQ(high, 0);
    send(preview, "SetFactor", 3);
    GetScrollRange(hwndOf(send(preview, "oWnd")), SB_VERT, &low, &high);
    EXPECT_EQ(high, 60);
    GetScrollRange(hwndOf(send(preview, "oWnd")), SB_HORZ, &low, &high);
    EXPECT_EQ(high, 60);
    EXPECT_EQ(send(send(preview, "oMeta1"), "nXZoom").asInt(), 3);

    // Zoomed, Page Down scrolls instead of turning the page.
    key(VK_NEXT);
    EXPECT_EQ(send(preview, "nPage").asInt(), 3);
    EXPECT_GT(send(send(preview, "oMeta1"), "nYorig").asDouble(), 0);

    send(preview, "Zoom");
    EXPECT_FALSE(send(preview, "lZoom").asLogical());
    EXPECT_EQ(send(preview, "nZFactor").asInt(), 1);
    EXPECT_EQ(send(send(preview, "oMeta1"), "nXZoom").asInt(), 1);
  });
}

// Zoomed by 2, every way of scrolling (arrow key, page key, wheel, the
// scroll bar's arrow and thumb) leaves the page as a repaint draws it, not
// the new view over the old; Home and End move the page with the thumbs.
TEST_F(Preview, ScrollingAZoomedPageRepaintsIt) {
  record("Preview scrolls", 2);
  run([&] {
    send(preview, "Zoom");
    send(preview, "SetFactor", 2);
    HWND meta = hwndOf(send(preview, "oMeta1")), wnd = hwndOf(send(preview, "oWnd"));
    // What the page shows now, and then what a full repaint of it shows.
    auto shownAsRepainted = [&](const char* way) {
      xbtest::pumpFor(std::chrono::milliseconds(50));
      const xbtest::Capture shown = xbtest::captureClient(meta);
      const xbtest::Capture repainted = page();
      EXPECT_EQ(shown.differing(repainted, shown.rect()), 0) << way;
      return repainted;
    };
    const xbtest::Capture top = shownAsRepainted("zoomed");
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Down", [&] { for (int i = 0; i < 6; ++i) key(VK_DOWN); }},
        {"Page Down", [&] { key(VK_NEXT); }},
        {"wheel", [&] { wheel(-WHEEL_DELTA); }},
        {"Right", [&] { for (int i = 0; i < 6; ++i) key(VK_RIGHT); }},
        {"scroll bar arrow", [&] { SendMessageA(wnd, WM_VSCROLL, SB_LINEDOWN, 0); }},
        {"scroll bar thumb", [&] { SendMessageA(wnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0); }},
        {"Page Up", [&] { key(VK_PRIOR); }},
    };
    for (const auto& [way, act] : ways) {
      act();
      shownAsRepainted(way);
    }
    key(VK_END);
    int low = 0, high = 0;
    GetScrollRange(wnd, SB_VERT, &low, &high);
    EXPECT_EQ(GetScrollPos(wnd, SB_VERT), high);
    const xbtest::Capture end = shownAsRepainted("End");
    EXPECT_GT(end.differing(top, end.rect()), 0) << "End moves the page";
    EXPECT_DOUBLE_EQ(send(send(preview, "oMeta1"), "nYorig").asDouble(), 8);
    key(VK_HOME);
    EXPECT_EQ(GetScrollPos(wnd, SB_VERT), low);
    const xbtest::Capture home = shownAsRepainted("Home");
    EXPECT_EQ(home.differing(top, home.rect()), 0) << "Home shows the page's top-left again";
  });
}

TEST_F(Preview, PrintsAllTheCurrentOrARangeAndClosingErasesThePages) {
  record("Preview prints", 3);
  run([&] {
    struct Case {
      int option, from, to;
      std::vector<int> pages;
    } cases[] = {{1, 0, 0, {1, 2, 3}}, {3, 2, 3, {2, 3}}, {2, 0, 0, {1}}};
    for (const Case& c : cases) {
      send(preview, "PrintPrv", Value(), c.option, c.from, c.to);
      ASSERT_TRUE(xbtest::waitForPrintJobs());
      const xbtest::PrintedPdf pdf = xbtest::printedPdf("Preview prints");
      ASSERT_TRUE(pdf.found());
      EXPECT_EQ(pdf.pages(), static_cast<int>(c.pages.size())) << c.option;
      const std::string text = pdf.text();
      for (int n : c.pages) EXPECT_NE(text.find("Page " + std::to_string(n)), std::string::npos) << text;
    }

    // Through the print dialog, all pages.
    {
      xbtest::DialogAnswerer answer(L"Print", 101);
      send(preview, "PrintPage");
      ASSERT_EQ(answer.answered().size(), 1u);
    }
    ASSERT_TRUE(xbtest::waitForPrintJobs());
    EXPECT_EQ(xbtest::printedPdf("Preview prints").pages(), 3);

    for (const Value& f : files) EXPECT_NE(GetFileAttributesA(f.asString().c_str()), INVALID_FILE_ATTRIBUTES);
    // Closed from inside the loop, which then ends (no pumping here: that
    // would take the loop's quit message).
    SendMessageA(hwndOf(send(preview, "oWnd")), WM_CLOSE, 0, 0);
    EXPECT_TRUE(send(preview, "lExit").asLogical());
    for (const Value& f : files) EXPECT_EQ(GetFileAttributesA(f.asString().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(send(job, "hDC").asInt(), 0);
  }, true);
}

// The print-page dialog's buttons hold the dialog: closed, it goes with
// the garbage.
TEST_F(Preview, ThePrintPageDialogGoesWhenClosed) {
  record("Preview dialog", 2);
  run([&] {
    auto once = [&] {
      xbtest::DialogAnswerer close(L"Print", 102);
      send(preview, "PrintPage");
      ASSERT_EQ(close.answered().size(), 1u);
    };
    xbtest::expectGoesWithTheGarbage(once, "the dialog");
  });
}

// The printed document takes the first 31 characters of a longer name.
TEST_F(Preview, ALongDocumentNameIsCutForThePrinter) {
  const std::string name = "A preview whose document name runs past thirty-one";
  record(name.c_str(), 1);
  run([&] {
    send(preview, "PrintPrv", Value(), 1, 0, 0);
    ASSERT_TRUE(xbtest::waitForPrintJobs());
    const xbtest::PrintedPdf pdf = xbtest::printedPdf(name.substr(0, 31));
    ASSERT_TRUE(pdf.found());
    EXPECT_EQ(pdf.pages(), 1);
  });
}

// Printing from the preview to a printer that does not take the document
// (here: the job's DC is busy with another one) says so and prints nothing.
TEST_F(Preview, ADocumentThePrinterRefusesIsSaid) {
  record("Refused preview", 2);
  const Value dc = send(job, "hDC");
  ASSERT_GT(call("STARTDOC", dc, "Busy").asInt(), 0);
  xbtest::DialogAnswerer refused(L"Printer object Error", IDOK);
  run([&] {
    send(preview, "PrintPrv", Value(), 1, 0, 0);
    call("ABORTDOC", dc);
  });
  ASSERT_EQ(refused.answered().size(), 1u);
  EXPECT_EQ(refused.answered()[0].text, L"The printer did not take the document \"Refused preview\".");
  EXPECT_FALSE(xbtest::printedPdf("Refused preview").found());
}

TEST_F(Preview, OnePageJobPrintsAtOnceAndStaysOnOnePage) {
  record("Preview single", 1);
  run([&] {
    EXPECT_EQ(send(send(preview, "oPage"), "cCaption").asString(), "Page: 1");
    send(preview, "TwoPages");
    EXPECT_FALSE(send(preview, "lTwoPages").asLogical());
    send(preview, "PrintPage");  // no dialog: an unanswered one would fail the test
    ASSERT_TRUE(xbtest::waitForPrintJobs());
    EXPECT_EQ(xbtest::printedPdf("Preview single").pages(), 1);
  });
}

namespace {

// Closes the window titled "Preview modal" from a timer of the thread.
bool g_closedByTimer = false;
void CALLBACK closeModalPreview(HWND, UINT, UINT_PTR id, DWORD) {
  if (HWND h = FindWindowA(nullptr, "Preview modal")) {
    KillTimer(nullptr, id);
    g_closedByTimer = true;
    PostMessageA(h, WM_CLOSE, 0, 0);
  }
}

}  // namespace

TEST_F(Preview, ModalPreviewReturnsOnlyAfterItsWindowHasClosed) {
  job = call("PRINTBEGIN", "Preview modal", false, true, Value(), true);
  call("PAGEBEGIN");
  call("PAGEEND");
  const std::string file = send(job, "aMeta").asArray()->items.at(0).asString();
  Value shown;
  // Inside a running loop, as an application calls it.
  xbtest::playSteps({[&] {
                       g_closedByTimer = false;
                       SetTimer(nullptr, 0, 300, &closeModalPreview);
                       shown = call("RPREVIEW", job);
                       EXPECT_TRUE(g_closedByTimer);
                       EXPECT_TRUE(send(shown, "lExit").asLogical());
                       EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
                     },
                     [&] { PostQuitMessage(0); }},
                    [&] { call("WINRUN", 0); });
  xb::native::loopState().mainWindow = nullptr;
}

namespace {

// The previews' main window is `main` while this lives (the class keeps
// the one it took at its first preview).
class MainWindowOfPreviews {
public:
  explicit MainWindowOfPreviews(const Value& main) : saved_(std::exchange(TPreview::oWndMain, main)) {}
  ~MainWindowOfPreviews() { TPreview::oWndMain = saved_; }
  MainWindowOfPreviews(const MainWindowOfPreviews&) = delete;
  MainWindowOfPreviews& operator=(const MainWindowOfPreviews&) = delete;

private:
  Value saved_;
};

}  // namespace

// Inside an MDI frame main window the preview is a document of the frame:
// a child of its client, maximised, the frame's menu left as it was; its
// pages turn and zoom, print to the PDF queue, and it goes with its frame,
// its pages erased and nothing of it left once the garbage is collected.
TEST_F(Preview, InsideAnMdiFrameItIsADocumentOfTheFrame) {
  const auto once = [&] {
    record("Preview in a frame", 3);
    const Value frame = send(call("TMDIFRAME"), "New", 40, 40, 479, 639, "Frame", Value(), Value(), Value(), Value(),
                             Value(), Value(), false, false, Value(), Value(), Value(), true);
    const HWND frameWnd = hwndOf(frame);
    MainWindowOfPreviews main(frame);
    const HMENU frameMenu = GetMenu(frameWnd);
    xbtest::playSteps({[&] {
                         preview = call("RPREVIEW", job);
                         ASSERT_TRUE(preview.isObject());
                         const HWND wnd = hwndOf(send(preview, "oWnd"));
                         EXPECT_EQ(GetParent(wnd), hwndOf(send(frame, "oWndClient")));
                         EXPECT_TRUE(IsZoomed(wnd));
                         EXPECT_EQ(GetMenu(frameWnd), frameMenu);
                         EXPECT_TRUE(send(preview, "aFactor").isNil()) << "no menu of its own";
                         xbtest::pumpFor(std::chrono::milliseconds(100));
                         expectShows(1);
                         key(VK_NEXT);
                         EXPECT_EQ(send(preview, "nPage").asInt(), 2);
                         expectShows(2);
                         EXPECT_EQ(send(send(preview, "oPage"), "cCaption").asString(), "Page: 2 / 3");

                         send(preview, "Zoom");
                         EXPECT_TRUE(send(preview, "lZoom").asLogical());
                         int low = 0, high = 0;
                         GetScrollRange(wnd, SB_VERT, &low, &high);
                         EXPECT_EQ(high, 20);
                         send(preview, "SetFactor", 2);
                         EXPECT_EQ(send(send(preview, "oMeta1"), "nXZoom").asInt(), 2);
                         send(preview, "Zoom");
                         EXPECT_EQ(send(preview, "nZFactor").asInt(), 1);

                         send(preview, "PrintPrv", Value(), 1, 0, 0);
                         ASSERT_TRUE(xbtest::waitForPrintJobs());
                         const xbtest::PrintedPdf pdf = xbtest::printedPdf("Preview in a frame");
                         ASSERT_TRUE(pdf.found());
                         EXPECT_EQ(pdf.pages(), 3);
                         EXPECT_NE(pdf.text().find("Page 3"), std::string::npos);
                       },
                       [&] { PostMessageA(frameWnd, WM_CLOSE, 0, 0); }},
                      [&] { send(frame, "Activate"); });
    xb::native::loopState().mainWindow = nullptr;
    EXPECT_FALSE(IsWindow(frameWnd));
    EXPECT_TRUE(send(preview, "lExit").asLogical());
    EXPECT_EQ(send(job, "hDC").asInt(), 0);
    for (const Value& f : files) EXPECT_EQ(GetFileAttributesA(f.asString().c_str()), INVALID_FILE_ATTRIBUTES);
    preview = job = Value();
    files.clear();
  };
  xbtest::expectGoesWithTheGarbage(once, "the preview in a frame");
}

// In the 2007 look (the main window's bar is a 2007 bar) the preview's bar
// is one too and paints "Factor:" and the page text on its gradient itself,
// the page text following the page; no label windows are made.
TEST_F(Preview, In2007LookTheBarPaintsItsLabels) {
  record("Preview 2007", 2);
  const Value owner = send(call("TWINDOW"), "New", 0, 0, 200, 300, "Main of 2007");
  send(call("TBAR"), "New", owner, 28, 28, Value(), Value(), Value(), true);
  MainWindowOfPreviews main(owner);
  run([&] {
    EXPECT_TRUE(send(preview, "oSay").isNil());
    EXPECT_TRUE(send(preview, "oPage").isNil());
    const Value bar = send(preview, "oBar");
    EXPECT_TRUE(send(bar, "l2007").asLogical());
    const HWND h = hwndOf(bar);
    const auto shot = [h] {
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return xbtest::captureClient(h);
    };
    // Ink within a band of the bar, x from `left` to `right`, the labels' rows.
    const auto ink = [](const xbtest::Capture& cap, int left, int right) {
      int n = 0;
      for (int y = 7; y < 20 && y < cap.height(); ++y)
        for (int x = left; x < right && x < cap.width(); ++x) {
          const COLORREF c = cap.at(x, y);
          if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++n;
        }
      return n;
    };
    const xbtest::Capture first = shot();
    first.saveArtifact("bar_2007");
    EXPECT_GT(ink(first, 285, 325), 0) << "Factor:";
    EXPECT_GT(ink(first, 380, 470), 0) << "the page text";
    EXPECT_EQ(ink(first, 470, 560), 0);
    send(preview, "NextPage");
    const xbtest::Capture second = shot();
    bool changed = false;
    for (int y = 7; y < 20 && !changed; ++y)
      for (int x = 380; x < 470 && !changed; ++x) changed = first.at(x, y) != second.at(x, y);
    EXPECT_TRUE(changed) << "the page text follows the page";
  });
  send(owner, "End");
}
