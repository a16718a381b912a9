// The design-time components under Wine, on a design form: each shows its
// tile with its glyph and a raised frame and makes no window outside design
// mode; a wrapped timer's properties through its component; the table
// component's work area, its file name's index rule and a missing table;
// the menu component's menu on the form; a double click's inspect block;
// and every component saved with its form and read back in a designer (from
// the stream and from the object text) and in a built program's form.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/component.h"
#include "ide/dbfcomp.h"
#include "ide/designer.h"
#include "ide/mnucomp.h"
#include "ide/repcomp.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/workarea.h"
#include "source/classes/control.h"
#include "source/classes/form.h"
#include "source/classes/menu.h"
#include "source/classes/objstream.h"
#include "source/classes/timer.h"
#include "tests/ide/designenv.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// The prompts of a Win32 menu, by position.
std::vector<std::string> menuTexts(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    out.push_back(text);
  }
  return out;
}

// The pixels of a bitmap resource of the program, as COLORREFs, top-down.
std::vector<COLORREF> glyphPixels(const char* name, SIZE& size) {
  HBITMAP bmp = LoadBitmapA(GetModuleHandleA(nullptr), name);
  std::vector<COLORREF> pixels;
  if (!bmp) return pixels;
  BITMAP bm{};
  GetObjectA(bmp, sizeof bm, &bm);
  size = {bm.bmWidth, bm.bmHeight};
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<DWORD> raw(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bmp, 0, static_cast<UINT>(bm.bmHeight), raw.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(bmp);
  for (DWORD p : raw) pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  return pixels;
}

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The tile shows every pixel of its glyph that is not magenta at (5, 5) of
// its client area, no magenta anywhere, and a raised frame.
void expectGlyph(HWND tile, const char* glyph) {
  RedrawWindow(tile, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const xbtest::Capture shot = xbtest::captureClient(tile);
  SIZE size{};
  const std::vector<COLORREF> pixels = glyphPixels(glyph, size);
  ASSERT_EQ(size.cx, 16);
  int drawn = 0, wrong = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      const COLORREF want = pixels[static_cast<size_t>(y) * size.cx + x];
      if (want == kMagenta) continue;
      ++drawn;
      if (shot.at(5 + x, 5 + y) != want) ++wrong;
    }
  EXPECT_GT(drawn, 20);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(shot.count(kMagenta), 0);
  EXPECT_EQ(shot.at(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.at(shot.width() - 1, shot.height() - 1), GetSysColor(COLOR_BTNSHADOW));
  if (::testing::Test::HasFailure()) shot.saveArtifact(glyph);
}

class Components : public xbtest::DesignEnv {
protected:
  Components() : DesignEnv("xb_components") {}

  static HWND windowOf(const Value& obj) { return handleOf(as<TWindow>(obj)->hWnd); }

  void TearDown() override {
    DesignEnv::TearDown();
    call("DBCLOSEALL");
  }

  // A writable copy of the fixture table (with its memo file) under a new
  // name in the test's folder; answers the copy's path.
  std::string tableCopy(const std::string& name) {
    for (const char* extension : {".dbf", ".dbt"}) {
      const fs::path copy = folder() / (name + extension);
      fs::copy_file(xbtest::dbfFixture(std::string("types") + extension), copy, fs::copy_options::overwrite_existing);
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    }
    return (folder() / (name + ".dbf")).string();
  }

  // The four components as the palette makes them, in design mode on the
  // form at the same places each time.
  struct Placed {
    Value timer, table, report, menu;
  };
  Placed placeAll(TDesigner& form) {
    const Value f(&form);
    Placed p;
    p.timer = create<TComponent>(40, 64, f, true, create<TTimer>(700, Value(), f), "Timer");
    p.table = create<TDbfComp>(40, 112, f, true, Value(), "DataBase");
    p.report = create<TRepComp>(96, 64, f, true, Value(), "RepComp");
    p.menu = create<TMnuComp>(96, 112, f, true, Value(), "Menu");
    return p;
  }
};

// Each component in design mode: a child of the form in its control list,
// 30 by 29, its glyph at (5, 5) of the client area with the magenta
// background left out, and a raised frame around it.
TEST_F(Components, EachShowsItsTileWithItsGlyph) {
  TDesigner& form = newForm();
  const Placed placed = placeAll(form);
  const std::vector<std::pair<Value, const char*>> cases = {
      {placed.timer, "Timer"}, {placed.table, "DataBase"}, {placed.report, "RepComp"}, {placed.menu, "Menu"}};
  for (const auto& [component, glyph] : cases) {
    SCOPED_TRACE(glyph);
    const HWND tile = windowOf(component);
    ASSERT_TRUE(IsWindow(tile));
    EXPECT_EQ(GetParent(tile), handleOf(form.hWnd));
    EXPECT_TRUE(IsWindowVisible(tile));
    bool listed = false;
    for (const Value& c : form.aControls.asArray()->items) listed = listed || c.sameAs(component);
    EXPECT_TRUE(listed);
    RECT r{};
    GetWindowRect(tile, &r);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 29);

    expectGlyph(tile, glyph);
  }
}

// Outside design mode a component is an object only.
TEST_F(Components, OutsideDesignModeThereIsNoWindow) {
  TDesigner& form = newForm();
  const size_t before = form.aControls.asArray()->items.size();
  const Value report = create<TRepComp>(40, 64, Value(&form), false, Value(), "RepComp");
  auto* r = as<TRepComp>(report);
  EXPECT_EQ(r->hWnd.asInt(), 0);
  EXPECT_EQ(form.aControls.asArray()->items.size(), before);
  EXPECT_EQ(r->cDocument.asString(), "Torvane Report");
  EXPECT_TRUE(r->lPreview.asLogical());
  EXPECT_EQ(r->nSendTo.asInt(), 1);
}

// The wrapped timer's DATA are read and set by name through the
// component; an unknown message still fails.
TEST_F(Components, AWrappedTimersPropertiesGoThroughTheComponent) {
  TDesigner& form = newForm();
  const Value timer = create<TTimer>(700, Value(), Value(&form));
  const Value component = create<TComponent>(40, 64, Value(&form), true, timer, "Timer");
  EXPECT_EQ(send(component, "nInterval").asInt(), 700);
  EXPECT_FALSE(send(component, "lActive").asLogical());
  send(component, "_lActive", true);
  send(component, "_nInterval", 250);
  EXPECT_TRUE(as<TTimer>(timer)->lActive.asLogical());
  EXPECT_EQ(as<TTimer>(timer)->nInterval.asInt(), 250);
  EXPECT_EQ(as<TComponent>(component)->cClsName.asString(), "TTIMER");

  int errors = 0;
  const Value saved = errorBlock();
  call("ERRORBLOCK", block([&](Args&) {
    ++errors;
    return Value();
  }));
  send(component, "NoSuchMessage");
  call("ERRORBLOCK", saved);
  EXPECT_EQ(errors, 1);
}

// The table opens in the component's own work area, the first free one
// when the component was made, and the area selected before stays so; a
// missing table opens nothing and raises nothing.
TEST_F(Components, TheTableOpensInItsOwnWorkAreaAndTheSelectionStays) {
  TDesigner& form = newForm();
  fn::DBUSEAREA(true, Value(), tableCopy("first"), "FIRST");
  const int64_t previous = fn::SELECT().asInt();
  const int64_t free = workAreas().firstFree();
  const Value table = create<TDbfComp>(40, 64, Value(&form), true, Value(), "DataBase");
  EXPECT_EQ(send(table, "nWorkArea").asInt(), free);
  EXPECT_EQ(send(table, "cAlias").asString(), "");

  const std::string orders = tableCopy("orders");
  send(table, "_cFileName", orders);
  EXPECT_TRUE(send(table, "_lOpened", true).asLogical());
  EXPECT_TRUE(send(table, "lOpened").asLogical());
  EXPECT_EQ(fn::ALIAS(free).asString(), "ORDERS");
  EXPECT_EQ(send(table, "cAlias").asString(), "ORDERS");
  EXPECT_EQ(fn::SELECT().asInt(), previous);
  EXPECT_EQ(fn::ALIAS().asString(), "FIRST");
  EXPECT_FALSE(send(table, "lSelected").asLogical());

  // The name stays while the table is open.
  send(table, "_cFileName", "other.dbf");
  EXPECT_EQ(send(table, "cFileName").asString(), orders);

  EXPECT_TRUE(send(table, "_lSelected", true).asLogical());
  EXPECT_EQ(fn::SELECT().asInt(), free);
  fn::DBSELECTAREA(previous);
  EXPECT_FALSE(send(table, "_lOpened", false).asLogical());
  EXPECT_EQ(fn::ALIAS(free).asString(), "");
  EXPECT_EQ(fn::SELECT().asInt(), previous);

  int errors = 0;
  const Value saved = errorBlock();
  call("ERRORBLOCK", block([&](Args&) {
    ++errors;
    return Value(false);
  }));
  const Value missing = create<TDbfComp>();
  send(missing, "_cFileName", (folder() / "missing.dbf").string());
  EXPECT_FALSE(send(missing, "_lOpened", true).asLogical());
  call("ERRORBLOCK", saved);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(fn::SELECT().asInt(), previous);
}

// A file name beside which an MDX file of the same name lies makes that
// file the index (with the extension in lower case), with or without the
// table's extension; the table still opens.
TEST_F(Components, AnMdxFileBesideTheTableBecomesItsIndex) {
  const std::string orders = tableCopy("orders");
  std::ofstream(folder() / "orders.MDX") << "index";
  const std::string base = (folder() / "orders").string();
  struct Case {
    std::string name;
    Value index;
  };
  const std::vector<Case> cases = {
      {orders, Value(base + ".mdx")}, {base, Value(base + ".mdx")}, {tableCopy("plain"), Value()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value table = create<TDbfComp>();
    send(table, "_cFileName", c.name);
    const Value index = as<TDbfComp>(table)->cIndexName;
    EXPECT_EQ(index.isNil(), c.index.isNil());
    if (!c.index.isNil()) {
      EXPECT_EQ(upper(index.asString()), upper(c.index.asString()));
      EXPECT_EQ(index.asString().substr(index.asString().size() - 4), ".mdx");
    }
    EXPECT_TRUE(send(table, "_lOpened", true).asLogical());
    send(table, "_lOpened", false);
  }
}

// The menu component's menu is the form's menu bar; its items assigned
// make a new bar; the component's end takes the menu off the form.
TEST_F(Components, TheMenuComponentSetsTheFormsMenu) {
  TDesigner& form = newForm();
  const HWND h = handleOf(form.hWnd);
  const Value component = create<TMnuComp>(40, 64, Value(&form), true, Value(), "Menu");
  auto* menu = as<TMnuComp>(component);
  HMENU bar = GetMenu(h);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(bar), as<TMenu>(menu->oMenu)->hMenu.asInt());
  EXPECT_TRUE(menu->oObject.sameAs(menu->oMenu));
  EXPECT_EQ(menuTexts(bar), (std::vector<std::string>{"&One", "&Two", "T&hree"}));
  const Value first = as<TMenu>(menu->oMenu)->aMenuItems.asArray()->items[0];
  const Value submenu = as<TMenuItem>(first)->bAction;
  ASSERT_NE(as<TMenu>(submenu), nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(GetSubMenu(bar, 0)), as<TMenu>(submenu)->hMenu.asInt());
  std::vector<std::string> prompts;
  for (const Value& item : as<TMenu>(submenu)->aMenuItems.asArray()->items)
    prompts.push_back(as<TMenuItem>(item)->cPrompt.asString());
  EXPECT_EQ(prompts, (std::vector<std::string>{"&One", "&Two", "T&hree"}));
  EXPECT_EQ(texts(send(component, "aItems")), (std::vector<std::string>{"&One", "&Two", "T&hree"}));

  send(component, "_aItems", Value::array({"&File", "&Edit"}));
  HMENU rebuilt = GetMenu(h);
  EXPECT_NE(rebuilt, bar);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_EQ(menuTexts(rebuilt), (std::vector<std::string>{"&File", "&Edit"}));
  EXPECT_EQ(texts(send(component, "aItems")), (std::vector<std::string>{"&File", "&Edit"}));
  EXPECT_TRUE(form.oMenu.sameAs(menu->oMenu));

  menu->End();
  XB_WAIT_UNTIL(!IsWindow(handleOf(menu->hWnd)));
  EXPECT_EQ(GetMenu(h), nullptr);
  EXPECT_FALSE(IsMenu(rebuilt));
  EXPECT_TRUE(form.oMenu.isNil());
}

// A double click on the tile evaluates the inspect block with the wrapped
// object.
TEST_F(Components, ADoubleClickInspectsTheWrappedObject) {
  TDesigner& form = newForm();
  const Value timer = create<TTimer>(700, Value(), Value(&form));
  const Value component = create<TComponent>(40, 64, Value(&form), true, timer, "Timer");
  Value inspected;
  int calls = 0;
  as<TComponent>(component)->bInspect = block([&](Args& a) {
    ++calls;
    inspected = a[1];
    return Value();
  });
  const HWND tile = windowOf(component);
  ASSERT_TRUE(xbtest::focus(handleOf(form.hWnd)));
  xbtest::input::doubleClick(tile, {14, 14});
  XB_WAIT_UNTIL(calls > 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(inspected.sameAs(timer));
}

// A design form's end ends the timer its component wraps, at once (the
// component still held) and for good: nothing of the form is left alive.
// The second form's life is counted; the first one's fills the caches.
TEST_F(Components, AFormsEndEndsTheWrappedTimer) {
  int64_t left = 0;
  for (int run = 0; run < 2; ++run) {
    const int64_t live = xbtest::liveObjects();
    {
      const Value f = create<TDesigner>();
      auto* form = as<TDesigner>(f);
      form->Show();
      const Value timer = create<TTimer>(700, Value(), f);
      const Value component = create<TComponent>(40, 64, f, true, timer, "Timer");
      send(component, "_lActive", true);
      ASSERT_TRUE(as<TTimer>(timer)->lActive.asLogical());
      const HWND h = handleOf(form->hWnd);
      form->bValid = Value();
      form->End();
      XB_WAIT_UNTIL(!IsWindow(h));
      EXPECT_FALSE(as<TTimer>(timer)->lActive.asLogical());
    }
    left = HBObject::liveCount() - live;
  }
  EXPECT_EQ(left, 0);
}

// Every component saved with its form comes back with its place and its
// properties: in a designer from the form file and from the object text
// (as tiles), and in a built program's form (as objects only, the table
// opened and the menu on the window).
TEST_F(Components, ComponentsAreSavedWithTheirFormAndReadBack) {
  TDesigner& source = newForm();
  const Placed placed = placeAll(source);
  send(placed.timer, "_cVarName", "oTmr1");
  send(placed.timer, "_aProperties", Value::array({"cVarName", "lActive", "nInterval", "Cargo"}));
  as<TComponent>(placed.timer)->aEvents = Value::array({"OnTimer"});
  send(placed.timer, "_lActive", true);
  const std::string orders = tableCopy("orders");
  send(placed.table, "_cVarName", "oDbf1");
  send(placed.table, "_cFileName", orders);
  ASSERT_TRUE(send(placed.table, "_lOpened", true).asLogical());
  send(placed.report, "_cVarName", "oRpt1");
  send(placed.report, "_cDocument", "Sales by month");
  send(placed.report, "_lPreview", false);
  send(placed.menu, "_cVarName", "oMenu1");
  send(placed.menu, "_aItems", Value::array({"&File", "&Help"}));

  const std::string record = source.Save().asString();
  const std::string text = source.SaveToText(Value(0)).asString();
  const fs::path textFile = folder() / "form.frm";
  std::ofstream(textFile, std::ios::binary) << text;
  send(placed.table, "_lOpened", false);

  // The components of a form read back, by class.
  auto check = [&](TWindow& form, bool design) {
    std::vector<Value> found(4);
    for (const Value& c : form.aControls.asArray()->items) {
      if (as<TDbfComp>(c)) found[1] = c;
      else if (as<TRepComp>(c)) found[2] = c;
      else if (as<TMnuComp>(c)) found[3] = c;
      else if (as<TComponent>(c)) found[0] = c;
    }
    for (const Value& c : found) ASSERT_TRUE(c.isObject());
    const std::vector<Value> originals = {placed.timer, placed.table, placed.report, placed.menu};
    const char* const glyphs[] = {"Timer", "DataBase", "RepComp", "Menu"};
    for (size_t i = 0; i < found.size(); ++i) {
      auto* loaded = as<TComponent>(found[i]);
      EXPECT_EQ(loaded->cVarName.asString(), as<TComponent>(originals[i])->cVarName.asString());
      if (!design) {
        EXPECT_EQ(loaded->hWnd.asInt(), 0);
        continue;
      }
      const RECT a = inParent(windowOf(originals[i])), b = inParent(windowOf(found[i]));
      EXPECT_EQ(b.top, a.top);
      EXPECT_EQ(b.left, a.left);
      EXPECT_EQ(b.right - b.left, 30);
      EXPECT_EQ(b.bottom - b.top, 29);
      expectGlyph(windowOf(found[i]), glyphs[i]);
    }
    EXPECT_EQ(send(found[0], "nInterval").asInt(), 700);
    EXPECT_TRUE(send(found[0], "lActive").asLogical());
    EXPECT_EQ(texts(send(found[0], "aProperties")),
              (std::vector<std::string>{"nTop", "nLeft", "cResBmp", "cClsName", "aProperties", "aEvents", "cVarName",
                                        "lActive", "nInterval", "Cargo"}));
    EXPECT_EQ(texts(as<TComponent>(found[0])->aEvents), (std::vector<std::string>{"OnTimer"}));
    EXPECT_EQ(send(found[1], "cFileName").asString(), orders);
    EXPECT_TRUE(send(found[1], "lOpened").asLogical());
    EXPECT_EQ(send(found[2], "cDocument").asString(), "Sales by month");
    EXPECT_FALSE(send(found[2], "lPreview").asLogical());
    EXPECT_EQ(texts(send(found[3], "aItems")), (std::vector<std::string>{"&File", "&Help"}));
    EXPECT_EQ(menuTexts(GetMenu(handleOf(form.hWnd))), (std::vector<std::string>{"&File", "&Help"}));
    send(found[1], "_lOpened", false);
  };

  {
    SCOPED_TRACE("the designer's form file");
    TDesigner& form = newForm();
    form.Load(Value(std::string(objstream::recordBody(record))));
    check(form, true);
  }
  {
    SCOPED_TRACE("the designer's object text");
    TDesigner& form = newForm();
    form.LoadFile(Value(textFile.string()));
    check(form, true);
  }
  {
    SCOPED_TRACE("a built program's form");
    // The second form's life is counted (the first one's fills the
    // library's caches): nothing of it is left, not even the wrapped timer
    // that the program's timers would keep.
    int64_t left = 0;
    for (int run = 0; run < 2; ++run) {
      const int64_t live = xbtest::liveObjects();
      Value f = create<TForm>();
      auto* form = as<TForm>(f);
      form->Load(Value(std::string(objstream::recordBody(record))));
      check(*form, false);
      const HWND h = handleOf(form->hWnd);
      form->End();
      XB_WAIT_UNTIL(!IsWindow(h));
      f = Value();
      left = HBObject::liveCount() - live;
    }
    EXPECT_EQ(left, 0);
  }
}

}  // namespace
