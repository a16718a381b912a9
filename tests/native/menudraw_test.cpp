// The native menu functions: the remaining wrappers of the menu API, the
// owner-draw record accessors, MITEMS2007 and the band filler behind
// GRADIENT, drawn in a window and checked on screen.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"

using namespace xb;

namespace {

// Handles go to call() through native::handleValue; handleOf turns an answer back into a typed
// handle.
Value hv(const void* h) { return native::handleValue(h); }
template <class H>
H handleOf(const Value& v) {
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}
// Owner-draw records are passed by their address, as a plain integer.
Value addressOf(const void* record) { return Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(record))); }

// A popup menu: "&Open" (101, checked), a separator (102), "&Recent" (a
// submenu holding "One", 111).
struct Popup {
  // Both menus are created before the constructor body runs, so AppendMenuA can fill them there.
  HMENU menu = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  Popup() {
    AppendMenuA(recent, MF_STRING, 111, "One");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 101, "&Open");
    AppendMenuA(menu, MF_SEPARATOR, 102, nullptr);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
  }
  // DestroyMenu also destroys the attached Recent submenu, so only menu is freed.
  ~Popup() { DestroyMenu(menu); }
};

// Reads an entry's type flags by position, and also its item data when data is given.
UINT typeAt(HMENU menu, UINT pos, ULONG_PTR* data = nullptr) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_DATA;
  GetMenuItemInfoA(menu, pos, TRUE, &info);
  if (data) *data = info.dwItemData;
  return info.fType;
}

}  // namespace

TEST(MenuNative, WrappersReadTheMenu) {
  Popup p;
  // Three entries: Open, the separator and Recent.
  EXPECT_EQ(call("GETMITEMCOUNT", hv(p.menu)).asInt(), 3);
  EXPECT_EQ(call("GETMITEMID", hv(p.menu), 0).asInt(), 101);
  EXPECT_EQ(call("GETMITEMID", hv(p.menu), 2).asInt(), -1);  // a submenu entry
  EXPECT_EQ(call("GETSUBMENU", hv(p.menu), 2).asInt(), hv(p.recent).asInt());
  // An entry without a submenu answers 0.
  EXPECT_EQ(call("GETSUBMENU", hv(p.menu), 0).asInt(), 0);
  EXPECT_EQ(call("GETMENUSTRING", hv(p.menu), 101, MF_BYCOMMAND).asString(), "&Open");
  EXPECT_EQ(call("GETMENUSTRING", hv(p.menu), 2, MF_BYPOSITION).asString(), "&Recent");
  // An unknown command answers empty text, and GETMENUSTATE answers -1 for it.
  EXPECT_EQ(call("GETMENUSTRING", hv(p.menu), 999, MF_BYCOMMAND).asString(), "");
  EXPECT_TRUE(call("GETMENUSTATE", hv(p.menu), 101, MF_BYCOMMAND).asInt() & MF_CHECKED);
  EXPECT_EQ(call("GETMENUSTATE", hv(p.menu), 999, MF_BYCOMMAND).asInt(), -1);

  // A long text comes back cut to 199 characters.
  const std::string longText(250, 'x');
  AppendMenuA(p.menu, MF_STRING, 103, longText.c_str());
  EXPECT_EQ(call("GETMENUSTRING", hv(p.menu), 103, MF_BYCOMMAND).asString(), longText.substr(0, 199));
}

TEST(MenuNative, LoadMenuByNameAndNumber) {
  // Both the name and the number are looked up in the running executable's resources; an unknown
  // name answers 0.
  const Value byName = call("LOADMENU", hv(GetModuleHandleA(nullptr)), "MDRAWMENU");
  ASSERT_NE(byName.asInt(), 0);
  HMENU file = GetSubMenu(handleOf<HMENU>(byName), 0);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 2), 4312u);
  const Value byNumber = call("LOADMENU", hv(GetModuleHandleA(nullptr)), 4301);
  ASSERT_NE(byNumber.asInt(), 0);
  EXPECT_EQ(GetMenuItemID(handleOf<HMENU>(byNumber), 0), 4321u);
  EXPECT_EQ(call("LOADMENU", hv(GetModuleHandleA(nullptr)), "NOSUCHMENU").asInt(), 0);
  DestroyMenu(handleOf<HMENU>(byName));
  DestroyMenu(handleOf<HMENU>(byNumber));
}

TEST(MenuNative, InsertMenuTakesABitmapHandle) {
  Popup p;
  HBITMAP bmp = CreateBitmap(8, 8, 1, 1, nullptr);
  // The last argument is taken as the bitmap of an MF_BITMAP entry, checked through hbmpItem and
  // MFT_BITMAP.
  ASSERT_TRUE(call("INSERTMENU", hv(p.menu), 0, MF_BYPOSITION | MF_BITMAP, 120, hv(bmp)).asLogical());
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_BITMAP | MIIM_ID | MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfoA(p.menu, 0, TRUE, &info));
  EXPECT_EQ(info.wID, 120u);
  EXPECT_EQ(info.hbmpItem, bmp);
  EXPECT_TRUE(info.fType & MFT_BITMAP);
  DeleteObject(bmp);
}

TEST(MenuNative, RecordAccessors) {
  Popup p;
  // In field order: control type, control id, item id 102, width, height and item data 0.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 102, 0, 0, 0};
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_MENU;
  draw.itemID = 101;
  // For a menu, DRAWITEMSTRUCT's hwndItem carries the menu handle, which GETDRAWMENU answers.
  draw.hwndItem = reinterpret_cast<HWND>(p.menu);
  EXPECT_TRUE(call("ISMENUITEM", addressOf(&measure)).asLogical());
  EXPECT_TRUE(call("ISMENUITEM", addressOf(&draw)).asLogical());
  EXPECT_EQ(call("GETMEAITEM", addressOf(&measure)).asInt(), 102);
  EXPECT_EQ(call("GETDRAWITEM", addressOf(&draw)).asInt(), 101);
  EXPECT_EQ(call("GETDRAWMENU", addressOf(&draw)).asInt(), hv(p.menu).asInt());
  EXPECT_FALSE(call("ISSEPARATOR", addressOf(&draw)).asLogical());
  // MISTEXT finds the entry by itemID in that menu, and 101 is &Open; switching to 102, the
  // separator, makes ISSEPARATOR true.
  EXPECT_EQ(call("MISTEXT", addressOf(&draw)).asString(), "&Open");
  draw.itemID = 102;
  EXPECT_TRUE(call("ISSEPARATOR", addressOf(&draw)).asLogical());
  // Any control type other than ODT_MENU is not a menu item.
  draw.CtlType = ODT_BUTTON;
  EXPECT_FALSE(call("ISMENUITEM", addressOf(&draw)).asLogical());

  // The measured entry's menu is its item data: none, no separator.
  EXPECT_FALSE(call("ISMISEPARATOR", addressOf(&measure)).asLogical());
  // With the menu as item data, item 102 is found to be the separator; switching to 101 finds a
  // text entry instead.
  measure.itemData = reinterpret_cast<ULONG_PTR>(p.menu);
  EXPECT_TRUE(call("ISMISEPARATOR", addressOf(&measure)).asLogical());
  measure.itemID = 101;
  EXPECT_FALSE(call("ISMISEPARATOR", addressOf(&measure)).asLogical());

  // With true the height is set to 10; with false it takes the system menu-bar height. The width
  // is the number given either way.
  call("MENUMEASUREITEM", addressOf(&measure), 140, true);
  EXPECT_EQ(measure.itemWidth, 140u);
  EXPECT_EQ(measure.itemHeight, 10u);
  call("MENUMEASUREITEM", addressOf(&measure), 90, false);
  EXPECT_EQ(measure.itemWidth, 90u);
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU)));
}

TEST(MenuNative, Items2007MakesTheLevelOwnerDrawn) {
  Popup p;
  // An entry that is already owner-drawn, with its own item data, to show it is kept.
  AppendMenuA(p.menu, MF_OWNERDRAW, 104, reinterpret_cast<LPCSTR>(static_cast<intptr_t>(0x1234)));
  // MITEMS2007 answers the number of entries on this level, here 4.
  EXPECT_EQ(call("MITEMS2007", hv(p.menu)).asInt(), 4);
  // The first three become owner-drawn and take the menu handle as item data, the same value
  // ISMISEPARATOR reads.
  for (UINT pos = 0; pos < 3; ++pos) {
    ULONG_PTR data = 0;
    EXPECT_TRUE(typeAt(p.menu, pos, &data) & MFT_OWNERDRAW) << pos;
    EXPECT_EQ(data, reinterpret_cast<ULONG_PTR>(p.menu)) << pos;
  }
  // The separator keeps its separator flag alongside owner-draw.
  EXPECT_TRUE(typeAt(p.menu, 1) & MFT_SEPARATOR);
  ULONG_PTR data = 0;
  typeAt(p.menu, 3, &data);
  EXPECT_EQ(data, 0x1234u);  // already owner-drawn: left alone
  EXPECT_FALSE(typeAt(p.recent, 0) & MFT_OWNERDRAW);  // this level only
}

// GRADIENT in a window: band colours and band ends, vertical and
// horizontal.
TEST(MenuNative, GradientBands) {
  // A 300 by 300 window on white, so any pixel left unpainted reads white.
  xbtest::PaintWindow w(300, 300, RGB(255, 255, 255));
  struct Case {
    int top, left, bottom, right;
    COLORREF from, to;
    bool vertical;
    // pixel along the extent -> expected colour
    std::vector<std::pair<int, COLORREF>> samples;
  };
  // In the first case, rows 0 and 1 are band 0, row 101 lies in band 50 (red 100), and row 250
  // itself still takes the last band's 198. In the third, blue 200 less 4 for each of 24 bands
  // gives 104 at column 124, repeated at the right end, 125.
  const std::vector<Case> cases = {
      // 250 rows: 100 bands of 2 pixels, red by 2 per band; the last band
      // reaches the bottom row.
      {0, 0, 250, 20, RGB(0, 0, 0), RGB(200, 0, 0), true,
       {{0, RGB(0, 0, 0)}, {1, RGB(0, 0, 0)}, {2, RGB(2, 0, 0)}, {101, RGB(100, 0, 0)}, {197, RGB(196, 0, 0)},
        {198, RGB(198, 0, 0)}, {250, RGB(198, 0, 0)}, {251, RGB(255, 255, 255)}}},
      // 50 rows: 50 bands of one pixel, green by 2 per band.
      {0, 30, 50, 50, RGB(0, 0, 0), RGB(0, 100, 0), true,
       {{0, RGB(0, 0, 0)}, {1, RGB(0, 2, 0)}, {48, RGB(0, 96, 0)}, {49, RGB(0, 98, 0)}, {50, RGB(0, 98, 0)},
        {51, RGB(255, 255, 255)}}},
      // Columns, falling: blue from 200 to 100 over 25 pixels (-4 a band).
      {60, 100, 80, 125, RGB(0, 0, 200), RGB(0, 0, 100), false,
       {{100, RGB(0, 0, 200)}, {101, RGB(0, 0, 196)}, {124, RGB(0, 0, 104)}, {125, RGB(0, 0, 104)},
        {126, RGB(255, 255, 255)}}},
      // No extent: nothing.
      {100, 100, 100, 140, RGB(0, 0, 0), RGB(0, 0, 0), true, {{100, RGB(255, 255, 255)}}},
  };
  // All four rectangles are drawn in one paint pass and captured once.
  const xbtest::Capture cap = w.paint([&](HDC dc) {
    for (const Case& c : cases)
      call("GRADIENT", hv(dc), Value::array({c.top, c.left, c.bottom, c.right}), static_cast<int64_t>(c.from),
           static_cast<int64_t>(c.to), c.vertical);
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    for (const auto& [at, colour] : c.samples) {
      // Vertical cases are sampled 3 pixels in from the left edge and horizontal ones 3 pixels
      // below the top, inside each rectangle.
      const int x = c.vertical ? c.left + 3 : at, y = c.vertical ? at : c.top + 3;
      EXPECT_EQ(cap.at(x, y), colour) << "case " << i << " at " << at;
    }
  }
  // Vertical bands span the width (right edge left out).
  EXPECT_EQ(cap.at(19, 5), RGB(4, 0, 0));
  // x = 20 is the right edge of the first case and stays white; the second case only starts at x =
  // 30.
  EXPECT_EQ(cap.at(20, 5), RGB(255, 255, 255));
}
