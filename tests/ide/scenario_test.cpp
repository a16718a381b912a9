// The environment as a user meets it: the real program started in a
// scratch folder and driven by real input through designing a form,
// saving it, starting again and reopening it (a tree view's items typed in
// the items editor among what is saved); a label's title through the font
// dialog, a rename, Close Project with a change (cancelled by Escape and by
// the close button, then answered No), typing after an event's method is
// inserted, and a control declared in a class whose ENDCLASS the user took
// out.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/inspector.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::inspector::typeInRow;

namespace {

fs::path scratch(const std::string& name) {
  const fs::path dir = xbtest::tempFolder() / (name + "_" + std::to_string(GetCurrentProcessId()));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return dir;
}

HWND parentOf(HWND h) { return GetAncestor(h, GA_PARENT); }

RECT screenRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// The palette's buttons of the tab shown, left to right (the pointer
// first): the buttons of the bar in the panel that holds the tabs.
std::vector<HWND> paletteButtons(const xbtest::AmbrelApp& app) {
  std::vector<HWND> buttons;
  for (HWND tabs : xbtest::AmbrelApp::controls(app.mainWindow(), "TTABS")) {
    for (HWND b : xbtest::AmbrelApp::controls(parentOf(tabs), "TBTNBMP"))
      if (IsWindowVisible(b) && xbtest::windowClass(parentOf(b)) == "TBAR") buttons.push_back(b);
  }
  std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) { return screenRect(a).left < screenRect(b).left; });
  return buttons;
}

// The palette's button at `index` of the tab shown (0 is the pointer),
// clicked, then a click on the form at `at`: the control of that kind.
void place(const xbtest::AmbrelApp& app, HWND form, size_t index, POINT at) {
  const std::vector<HWND> buttons = paletteButtons(app);
  ASSERT_GT(buttons.size(), index);
  const size_t before = xbtest::AmbrelApp::controls(form, "").size();
  xbtest::AmbrelApp::click(buttons[index], xbtest::centreOf(buttons[index]));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  xbtest::AmbrelApp::click(form, at);
  EXPECT_TRUE(xbtest::waitUntil([&] { return xbtest::AmbrelApp::controls(form, "").size() > before; },
                                "the control placed"));
  xbtest::pumpFor(std::chrono::milliseconds(200));
}

// The form's control of that class and text.
HWND controlOf(HWND form, const char* cls, const char* text = "") {
  HWND h = xbtest::AmbrelApp::control(form, cls, text);
  EXPECT_NE(h, nullptr) << cls << " " << text;
  return h;
}

// The inspector's object list: the entry of the object it shows (its edit
// part shows the entry with room for typing after it).
std::string inspected(const xbtest::AmbrelApp& app) {
  std::string entry = xbtest::windowText(xbtest::AmbrelApp::control(app.window("TINSPECTOR"), "ComboBox"));
  entry.erase(entry.find_last_not_of(' ') + 1);
  return entry;
}

// Whether the inspector comes to show the object of that entry.
bool shows(const xbtest::AmbrelApp& app, const std::string& entry) {
  return static_cast<bool>(xbtest::waitUntil([&] { return inspected(app) == entry; }, "the inspector on " + entry));
}

// A click on the inspector's tab strip, `percent` of its width in.
void clickInspectorTab(const xbtest::AmbrelApp& app, int percent) {
  const HWND tabs = xbtest::AmbrelApp::control(app.window("TINSPECTOR"), "TTABS");
  ASSERT_NE(tabs, nullptr);
  RECT r{};
  GetClientRect(tabs, &r);
  xbtest::AmbrelApp::click(tabs, {r.right * percent / 100, r.bottom / 2});
  xbtest::pumpFor(std::chrono::milliseconds(200));
}

// The inspector's Events tab chosen with the mouse and the first event's
// method proposed and accepted with Enter (nothing pumped after it).
void acceptFirstEventMethod(const xbtest::AmbrelApp& app) {
  ASSERT_NO_FATAL_FAILURE(clickInspectorTab(app, 58));
  xbtest::AmbrelApp::click(xbtest::AmbrelApp::control(app.window("TINSPECTOR"), "TXBROWSE"), {130, 30});
  xbtest::AmbrelApp::key(VK_HOME);
  xbtest::AmbrelApp::key(VK_RETURN);
}

// The same, then the Properties tab again.
void acceptFirstEvent(const xbtest::AmbrelApp& app) {
  ASSERT_NO_FATAL_FAILURE(acceptFirstEventMethod(app));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  clickInspectorTab(app, 22);
}

// A point of the window's caption close button, in client coordinates
// (the window's own answer to where the mouse is).
POINT closeButtonOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  for (int y = r.top + 2; y < r.top + 40; y += 2)
    for (int x = r.right - 2; x > r.right - 60; x -= 2)
      if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        POINT p{x, y};
        ScreenToClient(window, &p);
        return p;
      }
  ADD_FAILURE() << "no close button on " << xbtest::windowText(window);
  return {};
}

TEST(Scenario, StartsAndEndsAsked) {
  // The program's folder carries the DLLs of ours it loads from there: the
  // image library and the print preview's resources.
  for (const char* dll : {"freeimage.dll", "Lumen64.dll"}) {
    const fs::path file = xbtest::AmbrelApp::program().parent_path() / dll;
    HMODULE module = LoadLibraryExA(file.string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module, nullptr) << file;
    if (module) FreeLibrary(module);
  }
  const fs::path work = scratch("ambrel_start");
  xbtest::AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  EXPECT_EQ(xbtest::windowText(app.mainWindow()), "Ambrel Torvane for Harbour - project1.fpr");
  // A menu item chosen by its text: the project window shows.
  ASSERT_TRUE(app.chooseMenu({"Views", "Project Manager"}));
  EXPECT_NE(app.waitWindow("TWNDPRJ"), nullptr);
  // The form as the screen shows it: its grid of black dots.
  const xbtest::Capture form = app.capture(app.window("TDESIGNER", "Form1"));
  EXPECT_GT(form.count(RGB(0, 0, 0)), 500);
  EXPECT_TRUE(app.quit());
  EXPECT_FALSE(fs::exists(work / "project1.fpr"));
}


// A form designed, saved and reopened by a user: a button, a check box
// with a caption, a get and a tree view placed from the palette, captions
// typed into the inspector, a click event accepted; Projects > Save writes
// the project whole. Started again in the same folder, the environment's
// new project takes the next free names; Projects > Open brings the form
// back whole: each control clicked is the one the inspector shows, the
// controls keep their sizes, texts and captions, a property edited and
// saved again reaches the form's file.
TEST(Scenario, DesignSaveReopenAndInspect) {
  const fs::path work = scratch("ambrel_scenario");
  RECT buttonBox{};
  {
    xbtest::AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const HWND form = app.window("TDESIGNER", "Form1");
    ASSERT_NE(form, nullptr);

    place(app, form, 2, {24, 24});  // Button
    app.capture(form).saveArtifact("first");
    EXPECT_TRUE(shows(app, "oButton1 AS TBUTTON"));
    typeInRow(app, 0, L"&Go");
    const HWND button = controlOf(form, "Button", "&Go");
    ASSERT_NE(button, nullptr);
    buttonBox = screenRect(button);
    acceptFirstEvent(app);

    place(app, form, 5, {24, 120});  // CheckBox
    EXPECT_TRUE(shows(app, "oCheckbox1 AS TCHECKBOX"));
    typeInRow(app, 0, L"&Remember me");
    EXPECT_NE(controlOf(form, "Button", "&Remember me"), nullptr);

    place(app, form, 3, {200, 24});  // Get
    EXPECT_TRUE(shows(app, "oGet1 AS TGET"));

    // The tree view is on the palette's second tab.
    const HWND tabs = xbtest::AmbrelApp::controls(app.mainWindow(), "TTABS").front();
    RECT r{};
    GetClientRect(tabs, &r);
    xbtest::AmbrelApp::click(tabs, {125, r.bottom / 2});
    xbtest::pumpFor(std::chrono::milliseconds(300));
    place(app, form, 5, {200, 120});  // TreeView
    EXPECT_TRUE(shows(app, "oTreeview1 AS TTREEVIEW"));
    // Its items (the first row) edited: the items editor's text replaced.
    const HWND grid = xbtest::AmbrelApp::control(app.window("TINSPECTOR"), "TXBROWSE");
    xbtest::AmbrelApp::click(grid, {130, 30});
    xbtest::AmbrelApp::key(VK_HOME);
    xbtest::AmbrelApp::key(VK_RETURN);
    const HWND items = app.waitDialog("Items editor");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(xbtest::windowText(GetDlgItem(items, 100)), "One\r\nTwo\r\nThree");
    xbtest::AmbrelApp::type(GetDlgItem(items, 100), L"");
    xbtest::AmbrelApp::key(VK_HOME, {VK_CONTROL});
    xbtest::AmbrelApp::key(VK_END, {VK_CONTROL, VK_SHIFT});
    xbtest::input::text(L"Alpha");
    ASSERT_TRUE(app.answer("Items editor", "&Ok"));
    xbtest::pumpFor(std::chrono::milliseconds(300));
    app.capture(form).saveArtifact("designed");

    ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
    ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "form1.ffm"); }, "form1.ffm",
                                  std::chrono::milliseconds(10000)));
    EXPECT_TRUE(app.running()) << "saving a form with a tree view ended the environment";
    const std::string source = xbtest::readFile(work / "form1.prg");
    for (const char* line : {"   DATA   oButton1", "   DATA   oCheckbox1", "   DATA   oGet1", "   DATA   oTreeview1",
                             "METHOD Button1Click"})
      EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
    const std::string record = xbtest::readFile(work / "form1.ffm");
    for (const char* text : {"TTREEVIEW", "&Remember me", "&Go", "Button1Click", "Alpha"})
      EXPECT_NE(record.find(text), std::string::npos) << text;
    EXPECT_EQ(record.find("Three"), std::string::npos) << "the tree's old items were saved";
    EXPECT_TRUE(app.quit());
  }
  const std::string savedSource = xbtest::readFile(work / "form1.prg");

  xbtest::AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  // The new project does not take the names of the files there.
  EXPECT_EQ(xbtest::windowText(app.mainWindow()), "Ambrel Torvane for Harbour - project2.fpr");
  EXPECT_NE(app.window("TDESIGNER", "Form2"), nullptr);
  EXPECT_EQ(app.window("TDESIGNER", "Form1"), nullptr);

  ASSERT_TRUE(app.chooseMenu({"Projects", "Open", "Search"}));
  ASSERT_TRUE(app.chooseFile("Select a AQXH Project to open", (work / "project1.fpr").string()));
  const HWND form = app.waitWindow("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(xbtest::windowText(app.mainWindow()).ends_with("project1.fpr"));

  const HWND button = controlOf(form, "Button", "&Go");
  const HWND check = controlOf(form, "Button", "&Remember me");
  const HWND get = controlOf(form, "Edit");
  const HWND tree = controlOf(form, "SysTreeView32");
  ASSERT_TRUE(button && check && get && tree);
  const RECT box = screenRect(button);
  EXPECT_EQ(box.right - box.left, buttonBox.right - buttonBox.left);
  EXPECT_EQ(box.bottom - box.top, buttonBox.bottom - buttonBox.top);

  struct Click {
    HWND control;
    const char* entry;
  };
  for (const Click& c : {Click{button, "oButton1 AS TBUTTON"}, Click{check, "oCheckbox1 AS TCHECKBOX"},
                         Click{get, "oGet1 AS TGET"}, Click{tree, "oTreeview1 AS TTREEVIEW"}}) {
    SCOPED_TRACE(c.entry);
    xbtest::AmbrelApp::click(c.control, xbtest::centreOf(c.control));
    EXPECT_TRUE(xbtest::waitUntil([&] { return inspected(app) == c.entry; }, c.entry));
  }
  // The get had the focus: it still shows its text.
  EXPECT_EQ(xbtest::windowText(get).substr(0, 5), "oGet1");

  xbtest::AmbrelApp::click(check, xbtest::centreOf(check));
  typeInRow(app, 0, L"&Keep me");
  EXPECT_EQ(xbtest::windowText(check), "&Keep me");
  app.capture(form).saveArtifact("reopened");
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  EXPECT_TRUE(xbtest::waitUntil(
      [&] { return xbtest::readFile(work / "form1.ffm").find("&Keep me") != std::string::npos; },
      "the edited caption in form1.ffm", std::chrono::milliseconds(10000)));
  EXPECT_EQ(xbtest::readFile(work / "form1.prg"), savedSource);
  EXPECT_TRUE(app.quit());
}

// Form1 of the started program, with a control of the palette's kind
// `index` placed at `at` and shown in the inspector as `entry`.
HWND formWith(const xbtest::AmbrelApp& app, size_t index, POINT at, const std::string& entry) {
  const HWND form = app.started() ? app.window("TDESIGNER", "Form1") : nullptr;
  EXPECT_NE(form, nullptr);
  if (!form) return nullptr;
  place(app, form, index, at);
  EXPECT_TRUE(shows(app, entry));
  return form;
}

// A label titled in the inspector keeps its title through the font
// dialog, and Save writes that title; a button renamed in the inspector is
// declared by its new name in the form's source. Close Project with a
// change not saved asks first: Escape and the box's close button keep the
// project open, No closes it and writes nothing.
TEST(Scenario, ATitleSurvivesTheFontDialogAndARenameReachesTheSource) {
  const fs::path work = scratch("ambrel_label");
  xbtest::AmbrelApp app(work);
  const HWND form = formWith(app, 1, {24, 24}, "oSay1 AS TSAY");  // Label
  ASSERT_NE(form, nullptr);
  typeInRow(app, 0, L"&Name:");
  const HWND label = controlOf(form, "Static", "&Name:");
  ASSERT_NE(label, nullptr);
  // oFont, the eleventh row: Enter opens the font dialog; OK takes a font.
  const HWND grid = xbtest::AmbrelApp::control(app.window("TINSPECTOR"), "TXBROWSE");
  xbtest::AmbrelApp::click(grid, {130, 30});
  xbtest::AmbrelApp::key(VK_HOME);
  for (int i = 0; i < 10; ++i) xbtest::AmbrelApp::key(VK_DOWN);
  xbtest::AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(app.answer("Font", "OK"));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(xbtest::windowText(label), "&Name:");

  place(app, form, 2, {24, 120});  // Button
  EXPECT_TRUE(shows(app, "oButton1 AS TBUTTON"));
  typeInRow(app, 1, L"oBtnCancel");
  EXPECT_TRUE(shows(app, "oBtnCancel AS TBUTTON"));

  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "form1.ffm"); }, "form1.ffm"));
  const std::string record = xbtest::readFile(work / "form1.ffm");
  EXPECT_NE(record.find("&Name:"), std::string::npos);
  EXPECT_EQ(record.find("&Say1"), std::string::npos);
  const std::string source = xbtest::readFile(work / "form1.prg");
  EXPECT_NE(source.find("   DATA   oBtnCancel\r\n"), std::string::npos) << source;
  EXPECT_EQ(source.find("oButton1"), std::string::npos) << source;

  xbtest::AmbrelApp::click(label, xbtest::centreOf(label));
  EXPECT_TRUE(shows(app, "oSay1 AS TSAY"));
  typeInRow(app, 0, L"&Changed");
  // Escape and the question's close button keep the project open.
  for (const bool byKey : {true, false}) {
    ASSERT_TRUE(app.chooseMenu({"Projects", "Close Project"}));
    const HWND box = app.waitDialog("Select an option");
    ASSERT_NE(box, nullptr);
    if (byKey) {
      SetForegroundWindow(box);
      xbtest::waitUntil([&] { return GetForegroundWindow() == box; }, "the box in front", std::chrono::milliseconds(2000));
      xbtest::AmbrelApp::key(VK_ESCAPE);
    } else {
      xbtest::AmbrelApp::click(box, closeButtonOf(box));
    }
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(box); }, "the question closed"));
    xbtest::pumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(IsWindowVisible(form)) << (byKey ? "Escape" : "the close button") << " closed the project";
  }
  ASSERT_TRUE(app.chooseMenu({"Projects", "Close Project"}));
  std::string asked;
  ASSERT_TRUE(app.answer("Select an option", "No", &asked));
  EXPECT_NE(asked.find("before closing it"), std::string::npos) << asked;
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(form); }, "the form closed"));
  EXPECT_EQ(xbtest::readFile(work / "form1.ffm"), record);
  EXPECT_TRUE(app.quit());
}

// An event's method accepted in the inspector: what the user types next
// goes into the method's body.
TEST(Scenario, TypingAfterAnEventGoesIntoItsMethod) {
  const fs::path work = scratch("ambrel_event");
  xbtest::AmbrelApp app(work);
  ASSERT_NE(formWith(app, 2, {24, 24}, "oButton1 AS TBUTTON"), nullptr);  // Button
  ASSERT_NO_FATAL_FAILURE(acceptFirstEventMethod(app));
  xbtest::input::text(L"nDone := 1");
  xbtest::pumpFor(std::chrono::milliseconds(500));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  std::string source;
  ASSERT_TRUE(xbtest::waitUntil([&] {
    source = xbtest::readFile(work / "form1.prg");
    return source.find("nDone") != std::string::npos;
  }, "the typed line saved")) << source;
  // The method's body, after the class's end.
  const size_t method = source.find("METHOD Button1Click", source.find("ENDCLASS"));
  ASSERT_NE(method, std::string::npos) << source;
  EXPECT_NE(source.find("\r\n\r\n   nDone := 1\r\n", method), std::string::npos) << source;
  EXPECT_TRUE(app.quit());
}

// The form's source page with its ENDCLASS line taken out by the user: a
// control placed then is declared all the same, two lines below CLASS.
TEST(Scenario, AControlIsDeclaredInAClassWithoutItsEnd) {
  const fs::path work = scratch("ambrel_openclass");
  xbtest::AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(app.chooseMenu({"Views", "Source code editor"}));
  const HWND code = app.waitWindow("TWNDCODE");
  ASSERT_NE(code, nullptr);
  const HWND page = xbtest::AmbrelApp::control(code, "TTXTEDIT");
  ASSERT_NE(page, nullptr);
  // Line 9 of a new form's source is its ENDCLASS: its eight letters
  // deleted.
  xbtest::AmbrelApp::click(page, {200, 8});
  xbtest::AmbrelApp::key(VK_HOME, {VK_CONTROL});
  for (int i = 0; i < 8; ++i) xbtest::AmbrelApp::key(VK_DOWN);
  xbtest::AmbrelApp::key(VK_HOME);
  for (int i = 0; i < 8; ++i) xbtest::AmbrelApp::key(VK_DELETE);
  xbtest::pumpFor(std::chrono::milliseconds(200));

  ASSERT_NE(formWith(app, 1, {24, 24}, "oSay1 AS TSAY"), nullptr);  // Label
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  std::string source;
  ASSERT_TRUE(xbtest::waitUntil([&] {
    source = xbtest::readFile(work / "form1.prg");
    return !source.empty();
  }, "form1.prg saved"));
  EXPECT_EQ(source.find("ENDCLASS"), std::string::npos) << source;
  EXPECT_NE(source.find("CLASS TForm1 FROM TForm\r\n\r\n   DATA   oSay1\r\n\r\n   METHOD New() CONSTRUCTOR"),
            std::string::npos)
      << source;
  EXPECT_TRUE(app.quit());
}

}  // namespace
