// The report dialog under Wine: a centred dialog whose folder has the five
// pages under their prompts, the first shown with its title of 60 blanks
// and its three header choices on; a click on a choice turns it off, a tab
// shows its page in place of the first, and OK closes the dialog. Typed
// text and clicks reach the variables the fields are bound to.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/reportdlg.h"
#include "runtime/block.h"
#include "runtime/object.h"
#include "source/classes/control.h"
#include "source/classes/window.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

namespace {

using xbtest::centreOf;
using xbtest::visibleDialog;

// The descendant of `root` with that id and window class.
HWND descendant(HWND root, int id, const char* cls) {
  struct Search {
    int id;
    const char* cls;
    HWND found;
  } search{id, cls, nullptr};
  EnumChildWindows(
      root,
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        char name[32] = {};
        GetClassNameA(h, name, sizeof name);
        if (GetDlgCtrlID(h) == s->id && _stricmp(name, s->cls) == 0) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<std::string> tabPrompts(HWND tabs) {
  std::vector<std::string> prompts;
  const auto count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    prompts.emplace_back(text);
  }
  return prompts;
}

std::string textOf(HWND h) {
  char text[128] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

std::string rtrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The value a control's set/get block reads.
xb::Value bound(HWND control) {
  auto* c = xb::as<xb::TControl>(xb::windowObject(control));
  EXPECT_NE(c, nullptr);
  return c ? xb::eval(c->bSetGet) : xb::Value();
}

}  // namespace

TEST(ReportDialog, ShowsItsPagesAndTheFirstPagesValues) {
  const auto dialog = [] { return visibleDialog("Report"); };
  HWND title = nullptr, page = nullptr;
  xbtest::driveSteps(
      {[&] {
         HWND d = dialog();
         if (!d) return false;
         RECT r{}, screen{};
         GetWindowRect(d, &r);
         SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
         EXPECT_LE(std::abs((r.left + r.right) - (screen.left + screen.right)), 4) << "centred";
         EXPECT_LE(std::abs((r.top + r.bottom) - (screen.top + screen.bottom)), 4) << "centred";
         HWND tabs = GetDlgItem(d, 110);
         EXPECT_EQ(tabPrompts(tabs),
                   (std::vector<std::string>{"&Title/Header", "&Columns", "&Groups", "&Footer", "&Events"}));
         title = descendant(d, 110, "Edit");
         EXPECT_NE(title, nullptr);
         if (!title) return true;
         page = GetParent(title);
         EXPECT_TRUE(IsWindowVisible(page));
         // The field shows its 60 blanks trimmed; typed text reaches the
         // variable.
         EXPECT_EQ(textOf(title), "");
         xbtest::post::text(title, L"Sales");
         for (int id : {120, 130, 140}) {
           EXPECT_EQ(SendMessageA(descendant(d, id, "Button"), BM_GETCHECK, 0, 0), BST_CHECKED) << id;
           EXPECT_TRUE(bound(descendant(d, id, "Button")).asLogical()) << id;
         }
         xbtest::captureClient(d).saveArtifact("report_header");
         HWND date = descendant(d, 130, "Button");
         xbtest::post::click(date, centreOf(date));
         return true;
       },
       [&] {
         HWND d = dialog();
         if (SendMessageA(descendant(d, 130, "Button"), BM_GETCHECK, 0, 0) != BST_UNCHECKED) return false;
         EXPECT_EQ(rtrimmed(bound(title).asString()), "Sales");
         EXPECT_FALSE(bound(descendant(d, 130, "Button")).asLogical());
         EXPECT_EQ(SendMessageA(descendant(d, 120, "Button"), BM_GETCHECK, 0, 0), BST_CHECKED);
         HWND tabs = GetDlgItem(d, 110);
         RECT r{};
         SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
         xbtest::input::click(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
         return true;
       },
       [&] {
         if (IsWindowVisible(page)) return false;
         EXPECT_EQ(SendMessageA(GetDlgItem(dialog(), 110), TCM_GETCURSEL, 0, 0), 1);
         HWND ok = GetDlgItem(dialog(), IDOK);
         xbtest::post::click(ok, centreOf(ok));
         return true;
       }},
      [] { xb::fn::REPORTNEW(); }, 200, xbtest::cancelDialog("Report"));
  EXPECT_EQ(dialog(), nullptr);
}
