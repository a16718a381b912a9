// Dialogs under Wine: modal and modeless, from a resource template and from
// the in-memory template built from their controls, with their controls
// shown where they were placed and bound to their objects; Escape and
// SETDIALOGESC; the closing rules; the library errors of dialogs.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/dialog.h"
#include "tests/classes/test_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::hwndOf;
using xbtest::testCtl;
using xbtest::windowOf;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

const Value kInstance = call("GETINSTANCE");

// TDialog():New(...) with the arguments by position (nil where not given).
Value newDialog(std::vector<Value> args) {
  Value dlg = call("TDIALOG");
  Args a(args.data(), args.size());
  return sendArgs(dlg, "New", a);
}

// A dialog built in code: pixel box (100, 100) to (299, 419), the program
// itself as resource module.
Value codeDialog(const char* caption = "Code dialog") {
  return newDialog({100, 100, 299, 419, caption, Value(), kInstance, Value(), Value(), Value(), Value(), Value(),
                    Value(), true});
}

// Activate(bLClicked, bMoved, bPainted, lCentered, bValid, lModal, bInit)
void activate(const Value& dlg, bool modal = true, const Value& valid = Value(), const Value& init = Value()) {
  send(dlg, "Activate", Value(), Value(), Value(), false, valid, modal, init);
}

uint16_t word(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}
uint32_t dword(const std::string& s, size_t at) { return word(s, at) | static_cast<uint32_t>(word(s, at + 2)) << 16; }

// The UTF-16 text of a template at `at` (up to its zero), as bytes.
std::string text16(const std::string& s, size_t& at) {
  std::string out;
  for (uint16_t c; (c = word(s, at)) != 0; at += 2) out.push_back(static_cast<char>(c));
  at += 2;
  return out;
}

// The pixel box a control of the resource template shows in, from the
// dialog's own dialog units.
RECT mapped(HWND dlg, int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(dlg, &r);
  return r;
}

// Dialogs take the application's main window as parent when no loop runs:
// none is set while these tests run (an earlier test's may be gone).
class Dialog : public ::testing::Test {
protected:
  void SetUp() override { savedMain = std::exchange(native::loopState().mainWindow, nullptr); }
  void TearDown() override { native::loopState().mainWindow = savedMain; }
  HWND savedMain = nullptr;
};

}  // namespace

TEST_F(Dialog, TextCellsArePixelsAtFifteenPointOneBySevenPointNine) {
  struct Case {
    std::vector<Value> args;
    int64_t top, left, bottom, right, width, height;
  };
  const std::vector<Case> cases = {
      {{2, 3, 10, 40}, 30, 23, 151, 316, 294, 122},
      {{}, 0, 0, 151, 316, 317, 152},
      // A width and a height make the box pixels, exactly that size wherever
      // its corner is.
      {{5, 7, Value(), Value(), Value(), Value(), kInstance, Value(), Value(), Value(), Value(), Value(), Value(),
        Value(), Value(), Value(), Value(), 120, 80},
       5, 7, 84, 126, 120, 80},
      {{0, 0, Value(), Value(), Value(), Value(), kInstance, Value(), Value(), Value(), Value(), Value(), Value(),
        Value(), Value(), Value(), Value(), 120, 80},
       0, 0, 79, 119, 120, 80},
  };
  for (const Case& c : cases) {
    std::vector<Value> args = c.args;
    if (args.size() < 7) args.resize(7);
    args[6] = kInstance;
    Value dlg = newDialog(args);
    EXPECT_EQ(send(dlg, "nTop").asInt(), c.top);
    EXPECT_EQ(send(dlg, "nLeft").asInt(), c.left);
    EXPECT_EQ(send(dlg, "nBottom").asInt(), c.bottom);
    EXPECT_EQ(send(dlg, "nRight").asInt(), c.right);
    EXPECT_EQ(send(dlg, "nWidth").asInt(), c.width);
    EXPECT_EQ(send(dlg, "nHeight").asInt(), c.height);
    EXPECT_TRUE(call("GETWNDDEFAULT").sameAs(dlg));
  }
}

TEST_F(Dialog, TemplateHeaderLayout) {
  // Style, extended style, items, x, y, width, height, menu, class, title.
  std::string h = call("CDLG2CHR", 3, 10, 20, 59, 119, "Hi", 0x80C80080).asString();
  ASSERT_EQ(h.size(), 28u);  // 22 + "Hi" and its zero, padded to 4
  EXPECT_EQ(dword(h, 0), 0x80C80080u);
  EXPECT_EQ(dword(h, 4), 0u);
  EXPECT_EQ(word(h, 8), 3);
  EXPECT_EQ(word(h, 10), 20);
  EXPECT_EQ(word(h, 12), 10);
  EXPECT_EQ(word(h, 14), 100);
  EXPECT_EQ(word(h, 16), 50);
  EXPECT_EQ(word(h, 18), 0);
  EXPECT_EQ(word(h, 20), 0);
  size_t at = 22;
  EXPECT_EQ(text16(h, at), "Hi");

  // Fewer than seven arguments: not padded; seven: padded.
  EXPECT_EQ(call("CDLG2CHR", 0, 0, 0, 9, 9, "Hey").asString().size(), 30u);
  EXPECT_EQ(call("CDLG2CHR", 0, 0, 0, 9, 9, "Hey", 0).asString().size(), 32u);
  // The two special styles.
  h = call("CDLG2CHR", 0, 0, 0, 9, 9, "", 2).asString();
  EXPECT_EQ(dword(h, 0), 0x80000002u);
  EXPECT_EQ(dword(h, 4), 0x20u);
  EXPECT_EQ(dword(call("CDLG2CHR", 0, 0, 0, 9, 9, "", 0x10000000).asString(), 0), 0xC0000000u);
  // With a font: point size and face name follow the title, padded.
  h = call("CDLG2CHR", 0, 0, 0, 9, 9, "T", DS_SETFONT, 8, "Tahoma").asString();
  at = 22;
  EXPECT_EQ(text16(h, at), "T");
  EXPECT_EQ(word(h, at), 8);
  at += 2;
  EXPECT_EQ(text16(h, at), "Tahoma");
  EXPECT_EQ(h.size() % 4, 0u);
  EXPECT_LE(h.size(), at + 3);
  // A title too long for the 250-byte header is cut.
  h = call("CDLG2CHR", 0, 0, 0, 9, 9, std::string(300, 'x'), 0).asString();
  EXPECT_LE(h.size(), 250u);
  EXPECT_EQ(h.size() % 4, 0u);
  EXPECT_EQ(word(h, h.size() - 2), 0);
}

// Boxes at the ends of the number range are held to the template's signed
// 16-bit fields; an id that is no 16-bit word makes no item.
TEST_F(Dialog, TemplateFieldsAtTheEdgesOfTheirRange) {
  constexpr int64_t kBig = 2147483647, kSmall = -2147483647 - 1;
  std::string h = call("CDLG2CHR", 70000, kSmall, kSmall, kBig, kBig, "x", 0).asString();
  EXPECT_EQ(word(h, 8), 0xFFFF);
  EXPECT_EQ(static_cast<int16_t>(word(h, 10)), -32768);
  EXPECT_EQ(static_cast<int16_t>(word(h, 12)), -32768);
  EXPECT_EQ(word(h, 14), 32767);
  EXPECT_EQ(word(h, 16), 32767);
  h = call("CCTRL2CHR", kBig, kBig, kSmall, kSmall, -1, 0, "BUTTON", "b").asString();
  ASSERT_GE(h.size(), 18u);
  EXPECT_EQ(word(h, 8), 32767);
  EXPECT_EQ(static_cast<int16_t>(word(h, 12)), -32768);
  EXPECT_EQ(word(h, 16), 0xFFFF);
  for (int64_t id : {int64_t{65536}, int64_t{-32769}, kBig})
    EXPECT_EQ(call("CCTRL2CHR", 0, 0, 9, 9, id, 0, "BUTTON", "b").asString(), "") << id;
  EXPECT_EQ(word(call("CCTRL2CHR", 0, 0, 9, 9, 65535, 0, "BUTTON", "b").asString(), 16), 0xFFFF);
}

TEST_F(Dialog, TemplateOfThreeControls) {
  Value dlg = codeDialog("Three");
  for (int i = 0; i < 3; ++i) testCtl({10 + 30 * i, 10, 60, 20, dlg, "EDIT"});
  const std::string t = send(dlg, "cToChar", 0).asString();
  ASSERT_GE(t.size(), 22u);
  EXPECT_EQ(word(t, 8), 3);
  size_t at = 22;
  EXPECT_EQ(text16(t, at), "Three");
  at = (at + 3) / 4 * 4;
  const auto units = static_cast<DWORD>(GetDialogBaseUnits());
  for (int i = 0; i < 3; ++i) {
    const size_t start = at;
    EXPECT_EQ(start % 4, 0u);
    EXPECT_EQ(dword(t, at), static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    EXPECT_EQ(dword(t, at + 4), 0u);
    EXPECT_EQ(word(t, at + 8), 40 / LOWORD(units));                 // x: 4 × 10 / horizontal
    EXPECT_EQ(word(t, at + 10), 8 * (10 + 30 * i) / HIWORD(units));  // y: 8 × top / vertical
    at += 18;
    EXPECT_EQ(text16(t, at), "EDIT");
    EXPECT_EQ(text16(t, at), "");
    EXPECT_EQ(word(t, at), 0);  // no creation data
    at += 2;
    at = (at + 3) / 4 * 4;
  }
  EXPECT_EQ(at, t.size());
}

// A modal dialog from a resource, by name and by number: the control
// objects bound by id show in their windows, at the places of the
// template, and the windows' messages reach the objects.
TEST_F(Dialog, ModalFromResourceShowsItsControls) {
  Value dlg = newDialog({Value(), Value(), Value(), Value(), Value(), "CTLDLG", kInstance});
  Value red = call("TTESTCTL");
  send(red, "ReDefine", 101, dlg, "STATIC", static_cast<int64_t>(kRed));
  Value blue = call("TTESTCTL");
  send(blue, "ReDefine", 102, dlg, "STATIC", static_cast<int64_t>(kBlue));
  int clicks = 0;
  send(blue, "_bLClicked", block([&](Args& a) {
         EXPECT_TRUE(a[4].sameAs(blue));
         ++clicks;
         return Value();
       }));
  bool initiated = false;
  const Value init = block([&](Args& a) {
    initiated = a[1].sameAs(dlg);
    return Value();
  });
  xbtest::playSteps({[] {},
                     [&] {
                       HWND h = windowOf(dlg);
                       ASSERT_TRUE(IsWindowVisible(h));
                       EXPECT_EQ(windowOf(red), GetDlgItem(h, 101));
                       EXPECT_TRUE(call("OWNDFROMHWND", send(red, "hWnd")).sameAs(red));
                       const xbtest::Capture shot = xbtest::captureClient(h);
                       const RECT r = shot.bounds(kRed), b = shot.bounds(kBlue), er = mapped(h, 10, 10, 40, 12),
                                  eb = mapped(h, 60, 30, 50, 20);
                       EXPECT_TRUE(EqualRect(&r, &er)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
                       EXPECT_TRUE(EqualRect(&b, &eb)) << b.left << "," << b.top << " " << b.right << "," << b.bottom;
                       xbtest::post::click(windowOf(blue), {5, 5});
                     },
                     [&] { send(dlg, "End", 7); }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true, init); });
  EXPECT_TRUE(initiated);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(send(dlg, "nResult").asInt(), 7);
  EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);

  Value numbered = newDialog({Value(), Value(), Value(), Value(), Value(), 200, kInstance});
  std::string title;
  xbtest::playSteps({[&] {
                       char buffer[64] = {};
                       GetWindowTextA(windowOf(numbered), buffer, sizeof buffer);
                       title = buffer;
                       send(numbered, "End");
                     }},
                    [&] { activate(numbered); });
  EXPECT_EQ(title, "Numbered dialog");
  EXPECT_EQ(send(numbered, "nResult").asInt(), 2);
}

// A modal dialog built from its controls: each control shows at the pixel
// place it was given (within the rounding to dialog units), not at twice
// that place.
TEST_F(Dialog, ModalFromControlsShowsThemWherePlaced) {
  Value dlg = codeDialog("Placed controls");
  testCtl({40, 80, 60, 20, dlg, "STATIC", Value(), Value(), static_cast<int64_t>(kRed)});
  testCtl({100, 200, 90, 30, dlg, "STATIC", Value(), Value(), static_cast<int64_t>(kBlue)});
  Value edit = testCtl({150, 20, 120, 22, dlg, "EDIT", static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER)});
  const auto units = static_cast<DWORD>(GetDialogBaseUnits());
  const int tolX = LOWORD(units) / 4 + 1, tolY = HIWORD(units) / 8 + 1;
  auto closeTo = [&](const RECT& got, const RECT& want) {
    return std::abs(got.left - want.left) <= tolX && std::abs(got.right - want.right) <= tolX &&
           std::abs(got.top - want.top) <= tolY && std::abs(got.bottom - want.bottom) <= tolY;
  };
  xbtest::playSteps({[] {},
                     [&] {
                       HWND h = windowOf(dlg);
                       RECT w{};
                       GetWindowRect(h, &w);
                       EXPECT_EQ(w.left, 100);
                       EXPECT_EQ(w.top, 100);
                       const xbtest::Capture shot = xbtest::captureClient(h);
                       shot.saveArtifact("dialog_from_controls");
                       const RECT r = shot.bounds(kRed), b = shot.bounds(kBlue);
                       EXPECT_TRUE(closeTo(r, {80, 40, 140, 60})) << r.left << "," << r.top << " " << r.right << ","
                                                                << r.bottom;
                       EXPECT_TRUE(closeTo(b, {200, 100, 290, 130})) << b.left << "," << b.top << " " << b.right << ","
                                                                   << b.bottom;
                       EXPECT_TRUE(call("OWNDFROMHWND", send(edit, "hWnd")).sameAs(edit));
                       send(dlg, "End", 1);
                     }},
                    [&] { activate(dlg); });
  EXPECT_EQ(send(dlg, "nResult").asInt(), 1);
}

// A dialog's controls let go of it with their windows, and a dialog
// activated again binds them anew: both times the control has its window
// in the dialog and the dialog as its owner.
TEST_F(Dialog, ActivatedAgainItBindsItsControlsAgain) {
  Value dlg = codeDialog("Twice");
  Value edit = testCtl({20, 20, 120, 22, dlg, "EDIT"});
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    bool bound = false;
    xbtest::playSteps({[] {},
                       [&] {
                         HWND h = windowOf(edit);
                         bound = h && GetParent(h) == windowOf(dlg) && send(edit, "oWnd").sameAs(dlg);
                         send(dlg, "End", round);
                       }},
                      [&] { activate(dlg); });
    EXPECT_TRUE(bound);
    EXPECT_EQ(send(dlg, "nResult").asInt(), round);
    EXPECT_TRUE(send(edit, "oWnd").isNil());  // let go with its window
  }
}

// Escape closes a modal dialog with code 2; after SETDIALOGESC(.F.) it
// does not.
TEST_F(Dialog, EscapeClosesUnlessSwitchedOff) {
  for (bool escCloses : {true, false}) {
    SCOPED_TRACE(escCloses ? "Escape closes" : "Escape switched off");
    EXPECT_TRUE(call("SETDIALOGESC", escCloses).asLogical() == escCloses);
    Value dlg = codeDialog("Escape");
    Value edit = testCtl({20, 20, 120, 22, dlg, "EDIT"});
    std::vector<std::function<void()>> steps = {[&] { ASSERT_TRUE(xbtest::focus(windowOf(edit))); },
                                                [&] { xbtest::input::key(VK_ESCAPE); }};
    // Switched off, the dialog is still up a while after the key.
    bool stillOpen = false;
    if (!escCloses)
      steps.insert(steps.end(), {[] {}, [] {}, [&] {
                                   stillOpen = IsWindowVisible(windowOf(dlg)) != 0;
                                   send(dlg, "End", 5);
                                 }});
    xbtest::playSteps(steps, [&] { activate(dlg); });
    EXPECT_EQ(stillOpen, !escCloses);
    EXPECT_EQ(send(dlg, "nResult").asInt(), escCloses ? 2 : 5);
  }
  call("SETDIALOGESC", true);
  EXPECT_TRUE(call("SETDIALOGESC").asLogical());
}

// A dialog owned by an ordinary window, or by a control that holds no
// pages (a panel, a browse's cell popup), closes on Escape as well, modal
// or modeless, also from an edit field, which takes the key and hands it on.
TEST_F(Dialog, EscapeCancelsADialogOwnedByAWindow) {
  Value window = call("TWINDOW");
  send(window, "New", 2, 2, 10, 40, "Owner");
  Value panel = call("TPANEL");
  send(panel, "New", 0, 0, 100, 200, window);
  for (const Value& owner : {window, panel})
    for (bool modal : {true, false}) {
      SCOPED_TRACE(std::string(owner.sameAs(panel) ? "a panel's, " : "a window's, ") + (modal ? "modal" : "modeless"));
      Value dlg = newDialog({100, 100, 299, 419, "Owned", Value(), kInstance, Value(), Value(), Value(), Value(),
                             Value(), owner, true});
      Value text("text");
      const Value setGet = block([&text](Args& a) { return a.count() ? (text = a[1]) : text; });
      Value edit = call("TGET");
      send(edit, "New", 10, 10, setGet, dlg, 120, 20, Value(), Value(), Value(), Value(), Value(), false, Value(), true);
      if (modal) {
        xbtest::playSteps({[&] { ASSERT_TRUE(xbtest::focus(windowOf(edit))); }, [&] { xbtest::input::key(VK_ESCAPE); }},
                          [&] { activate(dlg); });
        EXPECT_EQ(send(dlg, "nResult").asInt(), 2);
      } else {
        activate(dlg, false);
        const HWND h = windowOf(dlg);
        ASSERT_TRUE(xbtest::focus(windowOf(edit)));
        xbtest::input::key(VK_ESCAPE);
        EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(h); }, "the modeless dialog closed"));
      }
    }
  send(window, "End");
}

// End answers false while bValid refuses, and the dialog stays: modal and
// modeless alike.
TEST_F(Dialog, EndRespectsValid) {
  for (bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "modeless");
    Value dlg = codeDialog("Valid");
    testCtl({20, 20, 120, 22, dlg, "EDIT"});
    bool allow = false;
    int asked = 0;
    const Value valid = block([&](Args& a) {
      EXPECT_TRUE(a[1].sameAs(dlg));
      ++asked;
      return Value(allow);
    });
    Value refused, accepted;
    bool openAfterRefusal = false;
    auto check = [&] {
      EXPECT_TRUE(IsWindowVisible(windowOf(dlg)));
      refused = send(dlg, "End", 3);
      openAfterRefusal = IsWindowVisible(windowOf(dlg)) != 0;
      allow = true;
      accepted = send(dlg, "End", 4);
    };
    if (modal) {
      // A modal dialog shows itself when its own loop first finds no
      // message waiting: a few idle ticks before the check (a step that
      // pumped messages itself would keep that loop from seeing idle).
      xbtest::playSteps({[] {}, [] {}, [] {}, check}, [&] { activate(dlg, true, valid); });
    } else {
      activate(dlg, false, valid);
      HWND h = windowOf(dlg);
      ASSERT_TRUE(IsWindowVisible(h));
      check();
      EXPECT_FALSE(IsWindow(h));
    }
    EXPECT_FALSE(refused.asLogical());
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(accepted.asLogical());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(send(dlg, "nResult").asInt(), 4);
    EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);
  }
}

// A transparent dialog makes its controls transparent when it starts, all
// but edit fields, lists and bitmap buttons.
TEST_F(Dialog, TransparentDialogLeavesFieldsListsAndBitmapButtonsOpaque) {
  Value dlg = newDialog({100, 100, 299, 419, "Clear", Value(), kInstance, Value(), Value(), Value(), Value(), Value(),
                         Value(), true, Value(), Value(), Value(), Value(), Value(), true});
  auto text = std::make_shared<Value>("text");
  const Value setGet = block([text](Args& a) { return a.count() ? (*text = a[1]) : *text; });
  auto make = [](const char* cls, std::vector<Value> args) {
    Args a(args.data(), args.size());
    return sendArgs(call(cls), "New", a);
  };
  struct Made {
    const char* what;
    Value ctl;
    bool transparent;
  };
  const std::vector<Made> made = {
      {"edit field", make("TGET", {10, 10, setGet, dlg, 120, 20, Value(), Value(), Value(), Value(), Value(), false,
                                   Value(), true}),
       false},
      {"list box", make("TLISTBOX", {40, 10, Value(), Value::array({"a", "b"}), 120, 60, Value(), dlg, Value(),
                                     Value(), Value(), true}),
       false},
      {"bitmap button", make("TBTNBMP", {110, 10, 40, 24, Value(), Value(), Value(), Value(), Value(), dlg}), false},
      {"check box", make("TCHECKBOX", {140, 10, "Box", Value(), dlg, 120, 20, Value(), Value(), Value(), Value(),
                                       Value(), Value(), false, true}),
       true},
      {"plain control", testCtl({170, 10, 120, 20, dlg, "STATIC"}), true},
      {"extended browse", make("TXBROWSE", {dlg}), false},
  };
  xbtest::playSteps({[] {}, [] {}, [] {},
                     [&] {
                       for (const Made& m : made)
                         EXPECT_EQ(send(m.ctl, "lTransparent").asLogical(), m.transparent) << m.what;
                       send(dlg, "End");
                     }},
                    [&] { activate(dlg); });
}

TEST_F(Dialog, WhenRefusingShowsNothing) {
  Value dlg = codeDialog("Never");
  send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true, Value(), Value(),
       block([](Args&) { return Value(false); }));
  EXPECT_EQ(send(dlg, "nResult").asInt(), 2);
  EXPECT_FALSE(send(dlg, "lVisible").asLogical());
  EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);
}

TEST_F(Dialog, LibraryErrors) {
  // 2: a second control with an id already defined.
  {
    xbtest::ErrorCatcher errors;
    Value dlg = codeDialog();
    testCtl({0, 0, 10, 10, dlg, "EDIT", Value(), 150});
    testCtl({20, 0, 10, 10, dlg, "EDIT", Value(), 150});
    ASSERT_EQ(errors.errors().size(), 1u);
    const Value e = errors.errors()[0];
    EXPECT_EQ(send(e, "SubCode").asInt(), 2);
    EXPECT_EQ(send(e, "SubSystem").asString(), "Torvane");
    EXPECT_EQ(send(e, "Severity").asInt(), 3);
    EXPECT_EQ(send(e, "Description").asString(), "Duplicated Id");
    EXPECT_EQ(send(e, "Operation").asString(), "No:    150");
    EXPECT_EQ(send(dlg, "aControls").asArray()->items.size(), 1u);
  }
  // 3: a resource that does not exist, and a template the system refuses.
  {
    xbtest::ErrorCatcher errors;
    Value dlg = newDialog({Value(), Value(), Value(), Value(), Value(), "NOSUCHDIALOG", kInstance});
    activate(dlg);
    // A control of a window class that does not exist: the system cannot
    // create the dialog.
    Value titled = codeDialog("Refused");
    testCtl({0, 0, 10, 10, titled, "XbNoSuchWindowClass"});
    activate(titled);
    ASSERT_EQ(errors.errors().size(), 2u);
    EXPECT_EQ(send(errors.errors()[0], "SubCode").asInt(), 3);
    EXPECT_EQ(send(errors.errors()[0], "Description").asString(), "Cannot create Dialog Box");
    EXPECT_EQ(send(errors.errors()[0], "Operation").asString(), "\r\n" + std::string(22, ' ') + "Resource: NOSUCHDIALOG");
    EXPECT_EQ(send(errors.errors()[1], "Operation").asString(), "\r\n" + std::string(22, ' ') + "Title: Refused");
  }
  // 1: a control bound to an id that the dialog resource lacks.
  {
    xbtest::ErrorCatcher errors;
    Value dlg = newDialog({Value(), Value(), Value(), Value(), Value(), "CTLDLG", kInstance});
    Value lost = call("TTESTCTL");
    send(lost, "ReDefine", 999, dlg, "STATIC", Value());
    xbtest::playSteps({[&] { send(dlg, "End"); }}, [&] { activate(dlg); });
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(send(errors.errors()[0], "SubCode").asInt(), 1);
    EXPECT_EQ(send(errors.errors()[0], "Description").asString(), "Non defined Id");
    EXPECT_EQ(send(errors.errors()[0], "Operation").asString(), "No:    999");
    EXPECT_EQ(send(lost, "hWnd").asInt(), 0);
  }
}

// A dialog with the VBX flag asks for the VBX library when it is made and
// when it starts; the library cannot be loaded, which each call says, and
// the dialog goes on without it.
TEST_F(Dialog, VbxFlagReportsTheMissingLibrary) {
  std::vector<std::string> said;
  const auto answer = [&](const char* step) {
    return [&, step] {
      HWND box = GetActiveWindow();
      char text[256] = {};
      EnumChildWindows(
          box,
          [](HWND child, LPARAM out) {
            char cls[16] = {};
            GetClassNameA(child, cls, sizeof cls);
            if (std::string(cls) == "Static" && GetWindowTextLengthA(child) > 0)
              GetWindowTextA(child, reinterpret_cast<char*>(out), 256);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(text));
      said.push_back(std::string(step) + ": " + text);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    };
  };
  Value dlg, term;
  xbtest::playSteps({answer("load"), answer("made"), answer("term")}, [&] {
    dlg = newDialog({100, 100, 299, 419, "Vbx", Value(), kInstance, true, Value(), Value(), Value(), Value(),
                     Value(), true});
    term = call("VBXTERM");
  });
  ASSERT_EQ(said.size(), 3u);
  for (const std::string& loading : {said[0], said[2]}) {
    EXPECT_TRUE(loading.find(": Error code: ") != std::string::npos) << loading;
    EXPECT_TRUE(loading.ends_with(" loading BIVBX10.DLL")) << loading;
  }
  EXPECT_EQ(said[1], "made: VBX support not available");
  EXPECT_TRUE(term.isNil());
  EXPECT_TRUE(dlg.isObject());
}
