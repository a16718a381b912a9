// The environment as a user meets it, through the real program: each file
// dialog lists only what its mask names, in the folder it starts in, even
// after an earlier dialog ended in the Windows folder; a deleted control
// leaves the inspector's list and the form's source; the inspector follows
// a control moved with the mouse; Escape closes the dialogs; Save As names
// the project alike in both titles; commands without a command of their
// own, or without a project to act on, show disabled; after a restart the
// recent-projects list opens the project saved before, and lists it once,
// and Exit's No to replacing its file keeps the environment running;
// a file that is no whole form opens nothing and is never written; no
// drag puts a control off its form.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/layout.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

// The file list of the program's file dialog titled so, once the dialog
// has made it; null when it does not come.
HWND fileList(const AmbrelApp& app, const char* title) {
  const HWND dialog = app.waitDialog(title);
  HWND list = nullptr;
  xbtest::waitUntil([&] {
    const HWND view = dialog ? FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr) : nullptr;
    return (list = view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr) != nullptr;
  }, std::string("the file list of ") + title);
  return list;
}

// The names a file dialog of the program lists, sorted, once its list has
// filled.
std::vector<std::string> listed(const AmbrelApp& app, const char* title) {
  const HWND list = fileList(app, title);
  if (!list) return {};
  xbtest::waitUntil([&] { return !app.itemTexts(list).empty(); }, std::string("files listed in ") + title,
                    std::chrono::milliseconds(3000));
  xbtest::pumpFor(std::chrono::milliseconds(200));
  std::vector<std::string> names = app.itemTexts(list);
  std::sort(names.begin(), names.end());
  return names;
}

bool ready(const AmbrelApp& app) { return app.splashClosed(); }

// Escape typed into the dialog titled so closes it.
void escapeFrom(const AmbrelApp& app, const char* title) {
  const HWND dialog = app.waitDialog(title);
  ASSERT_NE(dialog, nullptr);
  SetForegroundWindow(dialog);
  xbtest::waitUntil([&] { return GetForegroundWindow() == dialog; }, "the dialog in front",
                    std::chrono::milliseconds(2000));
  AmbrelApp::key(VK_ESCAPE);
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindowVisible(dialog); }, std::string("Escape to close ") + title,
                                std::chrono::milliseconds(3000)));
}

void press(HWND dialog, const char* button) {
  const HWND b = AmbrelApp::control(dialog, "Button", button);
  ASSERT_NE(b, nullptr) << button;
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

HWND hiddenOrShown(const AmbrelApp& app, const char* className) {
  for (const xbtest::AppWindow& w : app.windows())
    if (w.className == className) return w.hwnd;
  return nullptr;
}

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(ScenarioFiles, EachFileDialogListsWhatItsMaskNames) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_masks"};
  const fs::path& work = scratch.path();
  for (const char* name : {"a.prg", "b.ffm", "c.fpr", "d.exe", "e.dbf", "f.txt", "g.ch", "h.frm"})
    std::ofstream((work / name).string()) << "x";
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));

  // A tool chosen in the Windows folder, then the settings left with
  // Escape: nothing is kept, but the next dialogs have seen that folder.
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  ASSERT_TRUE(app.chooseMenu({"Tools", "Settings"}));
  press(app.waitDialog("Tools Settings"), "Add");
  EXPECT_EQ(listed(app, "Select a tool"), std::vector<std::string>{"d.exe"});
  ASSERT_TRUE(xbtest::chooseFile("Select a tool", std::string(windows) + "\\notepad.exe"));
  const HWND tools = app.waitDialog("Tools Settings");
  ASSERT_TRUE(xbtest::waitUntil([&] { return app.itemTexts(AmbrelApp::control(tools, "ListBox")).size() == 2; },
                                "the tool added"));
  escapeFrom(app, "Tools Settings");

  struct Case {
    std::initializer_list<std::string_view> command;
    const char* title;
    std::vector<std::string> names;
  };
  // Open is the command bar's second button.
  AmbrelApp::click(app.barButtons(11).at(1), {10, 10});
  EXPECT_EQ(listed(app, "Select a file to open"), std::vector<std::string>{"c.fpr"});
  EXPECT_TRUE(app.answer("Select a file to open", "Cancel"));
  const Case cases[] = {
      {{"Projects", "Open Form"}, "Select a Form", {"b.ffm"}},
      {{"Projects", "Open Program"}, "Select a PRG, CH or C", {"a.prg"}},
      {{"Projects", "Save as"}, "Select a project name", {"c.fpr"}},
      {{"Databases", "Use DataBase"}, "Select a DataBase to use", {"e.dbf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(app.chooseMenu(c.command));
    EXPECT_EQ(listed(app, c.title), c.names);
    EXPECT_TRUE(app.answer(c.title, "Cancel"));
  }
  EXPECT_TRUE(app.answer("Alert", "OK"));  // "DBF file not found!" for the cancelled table
  EXPECT_TRUE(app.quit());
  EXPECT_EQ(xbtest::readFile(work / "Ambrel.ini").find("notepad"), std::string::npos);
}

TEST(ScenarioFiles, DesignerInspectorDialogsAndCommands) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_design"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  const HWND form = app.window("TDESIGNER", "Form1");
  const HWND inspector = app.waitWindow("TINSPECTOR");
  ASSERT_TRUE(form && inspector);
  const HWND objects = AmbrelApp::control(inspector, "ComboBox");
  const HWND grid = AmbrelApp::control(inspector, "TXBROWSE");
  ASSERT_TRUE(objects && grid);

  // Two buttons from the palette (its third button, after the pointer and
  // the label; the pointer first, as the chosen kind stays pressed).
  const std::vector<HWND> palette = app.barButtons(14);
  ASSERT_EQ(palette.size(), 14u);
  for (POINT at : {POINT{40, 40}, POINT{240, 180}}) {
    AmbrelApp::click(palette[0], {10, 10});
    AmbrelApp::click(palette[2], {10, 10});
    AmbrelApp::click(form, at);
  }
  HWND first = nullptr, second = nullptr;
  ASSERT_TRUE(xbtest::waitUntil([&] {
    first = AmbrelApp::control(form, "Button", "Button1");
    second = AmbrelApp::control(form, "Button", "Button2");
    return first && second;
  }, "two buttons placed"));
  EXPECT_EQ(app.itemTexts(objects),
            (std::vector<std::string>{"oForm1 AS TForm1", "oButton1 AS TBUTTON", "oButton2 AS TBUTTON"}));

  // A name typed into the object list and Enter: that button is inspected;
  // a name the form does not hold is refused and inspects nothing else.
  const HWND objectName = FindWindowExA(objects, nullptr, "Edit", nullptr);
  ASSERT_NE(objectName, nullptr);
  const auto typeObject = [&](const std::wstring& name) {
    AmbrelApp::type(objectName, L"");
    AmbrelApp::key(VK_HOME);
    AmbrelApp::key(VK_END, {VK_SHIFT});
    AmbrelApp::type(objectName, name);
    AmbrelApp::key(VK_RETURN);
  };
  typeObject(L"oButton1");
  const auto shownEntry = [&] {
    std::string entry = xbtest::windowText(objects);
    entry.erase(entry.find_last_not_of(' ') + 1);
    return entry;
  };
  EXPECT_TRUE(xbtest::waitUntil([&] { return shownEntry() == "oButton1 AS TBUTTON"; }, "oButton1 inspected"))
      << shownEntry();
  typeObject(L"oButton9");
  std::string refusal;
  ASSERT_TRUE(app.answer("Object inspector", "OK", &refusal));
  EXPECT_EQ(refusal, "The form holds no object named \"oButton9\"");
  EXPECT_EQ(app.itemTexts(objects),
            (std::vector<std::string>{"oForm1 AS TForm1", "oButton1 AS TBUTTON", "oButton2 AS TBUTTON"}));

  // Deleted: out of the object list.
  AmbrelApp::click(first, {10, 10});
  AmbrelApp::key(VK_DELETE);
  std::string asked;
  ASSERT_TRUE(app.answer("Select an option", "Yes", &asked));
  EXPECT_EQ(asked, "Delete this control ?");
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(first); }, "the button gone"));
  EXPECT_EQ(app.itemTexts(objects), (std::vector<std::string>{"oForm1 AS TForm1", "oButton2 AS TBUTTON"}));

  // Moved with the mouse: the rows change on screen without choosing the
  // button again (read as the grid shows them, nothing repainted for it).
  AmbrelApp::click(second, {10, 10});
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const xbtest::Capture before = app.capture(grid, {}, false);
  RECT was{};
  GetWindowRect(second, &was);
  xbtest::input::drag(second, {20, 15}, {84, 63});
  EXPECT_TRUE(xbtest::waitUntil([&] {
    RECT now{};
    GetWindowRect(second, &now);
    return now.left != was.left && now.top != was.top;
  }, "the button moved"));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const xbtest::Capture after = app.capture(grid, {}, false);
  EXPECT_GT(after.differing(before, after.rect()), 0) << "the inspector still shows the old place";

  // Escape closes the Arguments dialog (its edit field has the focus) and
  // Setup, whose Help button has no command and is disabled.
  ASSERT_TRUE(app.chooseMenu({"Projects", "Arguments"}));
  escapeFrom(app, "Arguments");
  ASSERT_TRUE(app.chooseMenu({"Projects", "Setup"}));
  const HWND setup = app.waitDialog("Project setup");
  ASSERT_NE(setup, nullptr);
  const HWND help = AmbrelApp::control(setup, "Button", "Help");
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(IsWindowEnabled(help));
  // The folder fields' "..." buttons: the compiler's and the headers' act,
  // the objects' has no command and is disabled.
  std::vector<std::pair<int, bool>> locations;
  for (HWND button : AmbrelApp::controls(setup, "Button", "..."))
    locations.emplace_back(GetDlgCtrlID(GetParent(button)), IsWindowEnabled(button) != FALSE);
  std::sort(locations.begin(), locations.end());
  EXPECT_EQ(locations, (std::vector<std::pair<int, bool>>{{105, true}, {110, true}, {120, false}}));
  escapeFrom(app, "Project setup");

  // Save As: both titles name the project alike; the source declares only
  // the button that is left.
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save as"}));
  ASSERT_NE(fileList(app, "Select a project name"), nullptr);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(xbtest::chooseFile("Select a project name", (work / "named.fpr").string()));
  const HWND project = hiddenOrShown(app, "TWNDPRJ");
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "named.fpr"); }, "the project saved"));
  const std::string mainTitle = xbtest::windowText(app.mainWindow());
  const std::string projectTitle = xbtest::windowText(project);
  const std::string mainPrefix = "Ambrel Torvane for Harbour - ", projectPrefix = "Project manager: ";
  ASSERT_EQ(mainTitle.rfind(mainPrefix, 0), 0u) << mainTitle;
  ASSERT_EQ(projectTitle.rfind(projectPrefix, 0), 0u) << projectTitle;
  EXPECT_EQ(mainTitle.substr(mainPrefix.size()), projectTitle.substr(projectPrefix.size()));
  EXPECT_NE(lowered(mainTitle).find("named.fpr"), std::string::npos) << mainTitle;
  const std::string source = xbtest::readFile(work / "form1.prg");
  EXPECT_NE(source.find("DATA   oButton2"), std::string::npos) << source;
  EXPECT_EQ(source.find("oButton1"), std::string::npos) << source;

  // Without a project the commands that act on one show disabled, in the
  // menu (as it opens) and on the command bar.
  ASSERT_TRUE(app.chooseMenu({"Projects", "Close Project"}));
  const std::vector<HWND> lower = app.barButtons(8);
  ASSERT_EQ(lower.size(), 8u);
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindowEnabled(lower[3]) && !IsWindowEnabled(lower[4]); },
                                "Setup and Build disabled on the bar"));
  EXPECT_TRUE(IsWindowEnabled(lower[7]));  // Info
  SetForegroundWindow(app.mainWindow());
  xbtest::pumpFor(std::chrono::milliseconds(200));
  AmbrelApp::key('P', {VK_MENU});
  xbtest::pumpFor(std::chrono::milliseconds(400));
  AmbrelApp::key(VK_ESCAPE);
  AmbrelApp::key(VK_ESCAPE);
  xbtest::pumpFor(std::chrono::milliseconds(200));
  std::vector<std::string> disabled;
  for (const AmbrelApp::MenuEntry& e : app.menu())
    if (e.depth == 1 && (e.state & MFS_DISABLED)) disabled.push_back(e.text);
  for (const char* wanted : {"&Setup...", "&Build...", "New &Form...", "Close Project"})
    EXPECT_NE(std::find(disabled.begin(), disabled.end(), wanted), disabled.end()) << wanted;
  EXPECT_TRUE(app.quit());
}

// A button placed from the palette on Form1 at (64, 48), as a user places
// it: the pointer, the button's kind, a click on the form.
void placeButton(AmbrelApp& app, HWND& form) {
  const std::vector<HWND> palette = app.barButtons(14);
  ASSERT_EQ(palette.size(), 14u);
  AmbrelApp::click(palette[0], {10, 10});
  AmbrelApp::click(palette[2], {10, 10});
  form = app.window("TDESIGNER", "Form1");
  AmbrelApp::click(form, {64, 48});
  ASSERT_TRUE(xbtest::waitUntil([&] { return AmbrelApp::control(form, "Button", "Button1") != nullptr; },
                                "the button placed"));
}

// The program started with a button placed on Form1 and the project
// saved.
void savedWithAButton(AmbrelApp& app, HWND& form) {
  ASSERT_TRUE(ready(app));
  ASSERT_NO_FATAL_FAILURE(placeButton(app, form));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(app.folder() / "form1.ffm"); }, "the form saved"));
}

// A file that holds no whole form, opened as a form, is said so and opens
// nothing: a two-line text and the first 200 bytes of a real form file.
// Saving the project afterwards leaves both as they were.
TEST(ScenarioFiles, AFileThatIsNoWholeFormOpensNothingAndIsNeverWritten) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_broken"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  HWND form = nullptr;
  ASSERT_NO_FATAL_FAILURE(savedWithAButton(app, form));
  const std::string record = xbtest::readFile(work / "form1.ffm");
  ASSERT_GT(record.size(), 200u);
  const std::string source = xbtest::readFile(work / "form1.prg");
  struct Case {
    const char* name;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {{"broken", "this is not\r\na form\r\n", "is not a form file"},
                        {"cut", record.substr(0, 200), "is cut short"}};
  for (const Case& c : cases) {
    std::ofstream((work / (std::string(c.name) + ".ffm")).string(), std::ios::binary) << c.bytes;
    std::ofstream((work / (std::string(c.name) + ".prg")).string(), std::ios::binary) << source;
  }
  const HWND objects = AmbrelApp::control(app.waitWindow("TINSPECTOR"), "ComboBox");
  const std::vector<std::string> listed = app.itemTexts(objects);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(app.chooseMenu({"Projects", "Open Form"}));
    ASSERT_NE(fileList(app, "Select a Form"), nullptr);
    ASSERT_TRUE(app.chooseFile("Select a Form", (work / (std::string(c.name) + ".ffm")).string()));
    std::string message;
    ASSERT_TRUE(app.answer("Open Form", "OK", &message));
    EXPECT_NE(lowered(message).find(std::string(c.name) + ".ffm " + c.said + ": the form was not opened"),
              std::string::npos)
        << message;
  }
  xbtest::pumpFor(std::chrono::milliseconds(300));
  size_t forms = 0;
  for (const xbtest::AppWindow& w : app.windows()) forms += w.visible && w.className == "TDESIGNER";
  EXPECT_EQ(forms, 1u);
  EXPECT_EQ(app.itemTexts(objects), listed);
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  for (const Case& c : cases)
    EXPECT_EQ(xbtest::readFile(work / (std::string(c.name) + ".ffm")), c.bytes) << c.name;
  EXPECT_EQ(xbtest::readFile(work / "project1.fpr").find("broken"), std::string::npos);
  EXPECT_TRUE(app.quit());
}

// A control dragged beyond its form's top left corner stops at the
// corner, on its form.
TEST(ScenarioFiles, ADesignDragKeepsTheControlOnItsForm) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_drag"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(ready(app));
  HWND form = nullptr;
  ASSERT_NO_FATAL_FAILURE(placeButton(app, form));
  const HWND button = AmbrelApp::control(form, "Button", "Button1");
  AmbrelApp::click(button, {10, 10});
  // Past the double-click time: the press that begins the drag is no
  // second click.
  xbtest::pumpFor(std::chrono::milliseconds(GetDoubleClickTime() + 200));
  const RECT placed = xbtest::placeIn(button, form);
  xbtest::input::drag(button, {10, 10}, {-400, -300});
  RECT now{};
  EXPECT_TRUE(xbtest::waitUntil([&] {
    now = xbtest::placeIn(button, form);
    return now.left != placed.left;
  }, "the button dragged"));
  EXPECT_EQ(now.left, 0);
  EXPECT_EQ(now.top, 0);
  EXPECT_TRUE(app.quit());
}

// The items of the submenu under the main menu's item at that path of
// texts, as the program's menu holds them now.
std::vector<std::string> submenu(const AmbrelApp& app, std::initializer_list<std::string_view> path) {
  const std::vector<AmbrelApp::MenuEntry> entries = app.menu();
  size_t at = 0;
  int depth = 0;
  for (std::string_view step : path) {
    while (at < entries.size() && !(entries[at].depth == depth && xbtest::sameCaption(entries[at].text, step))) ++at;
    ++at;
    ++depth;
  }
  std::vector<std::string> items;
  for (; at < entries.size() && entries[at].depth >= depth; ++at)
    if (entries[at].depth == depth) items.push_back(entries[at].text);
  return items;
}

// A form saved and opened again after a restart: moving a control, a
// rubber band or the form leaves no dotted rectangle behind; a copy of the
// form opened into the project is listed under its own names.
TEST(ScenarioFiles, AReopenedFormKeepsNoTraceOfAMove) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_reopen"};
  const fs::path& work = scratch.path();
  {
    AmbrelApp app(work);
    HWND form = nullptr;
    ASSERT_NO_FATAL_FAILURE(savedWithAButton(app, form));
    EXPECT_TRUE(app.quit());
  }
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  AmbrelApp::click(app.barButtons(11).at(1), {10, 10});
  EXPECT_EQ(listed(app, "Select a file to open"), std::vector<std::string>{"project1.fpr"});
  ASSERT_TRUE(xbtest::chooseFile("Select a file to open", (work / "project1.fpr").string()));
  HWND button = nullptr;
  HWND form = nullptr;
  ASSERT_TRUE(xbtest::waitUntil([&] {
    form = app.window("TDESIGNER", "Form1");
    button = form ? AmbrelApp::control(form, "Button", "Button1") : nullptr;
    return button != nullptr;
  }, "the reopened form's button"));
  // The project window's title and the main one name the project alike.
  const std::string mainPrefix = "Ambrel Torvane for Harbour - ";
  std::string opened;
  ASSERT_TRUE(xbtest::waitUntil([&] {
    opened = xbtest::windowText(app.mainWindow());
    return opened.rfind(mainPrefix, 0) == 0 && lowered(opened).find("project1.fpr") != std::string::npos;
  }, "the main title naming the project")) << opened;
  EXPECT_EQ("Project manager: " + opened.substr(mainPrefix.size()),
            xbtest::windowText(hiddenOrShown(app, "TWNDPRJ")));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  AmbrelApp::click(button, {10, 10});
  xbtest::input::drag(button, {20, 15}, {84, 63});
  const auto clean = [&](const char* after) {
    xbtest::pumpFor(std::chrono::milliseconds(300));
    const xbtest::Capture shown = app.capture(form, {}, false);
    const xbtest::Capture repainted = app.capture(form);
    shown.saveArtifact(std::string("reopened_after_") + after);
    EXPECT_EQ(shown.differing(repainted, shown.rect()), 0) << "the form shows what a repaint would not, after " << after;
  };
  clean("a control moved");
  // A rubber band with no kind pending, then the form moved by its caption.
  xbtest::input::drag(form, {300, 200}, {380, 260});
  clean("a rubber band");
  RECT frame{};
  GetWindowRect(form, &frame);
  POINT caption{frame.left + 60, frame.top + 10};
  ScreenToClient(form, &caption);
  xbtest::input::drag(form, caption, {caption.x + 40, caption.y + 30});
  clean("the form moved");

  // A copy of the form, its source's class renamed as a copy's would be,
  // opened into the project: the inspector lists it by its own names.
  fs::copy_file(work / "form1.ffm", work / "form2.ffm");
  std::string copied = xbtest::readFile(work / "form1.prg");
  for (size_t at; (at = copied.find("TForm1")) != std::string::npos;) copied.replace(at, 6, "TForm2");
  std::ofstream((work / "form2.prg").string(), std::ios::binary) << copied;
  ASSERT_TRUE(app.chooseMenu({"Projects", "Open Form"}));
  EXPECT_EQ(listed(app, "Select a Form"), (std::vector<std::string>{"form1.ffm", "form2.ffm"}));
  ASSERT_TRUE(xbtest::chooseFile("Select a Form", (work / "form2.ffm").string()));
  const HWND objects = AmbrelApp::control(app.waitWindow("TINSPECTOR"), "ComboBox");
  ASSERT_NE(objects, nullptr);
  EXPECT_TRUE(xbtest::waitUntil([&] {
    const std::vector<std::string> entries = app.itemTexts(objects);
    return !entries.empty() && entries[0] == "oForm2 AS TForm2";
  }, "the copy listed as oForm2 AS TForm2")) << app.itemTexts(objects).at(0);
  // Saved again, the project (saved under its bare name before) is listed
  // once among the recent projects; its file now lists the copy too, and
  // its overwrite is agreed to.
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  EXPECT_TRUE(app.answer("Select an option", "Yes"));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::vector<std::string> recent = submenu(app, {"&Projects", "&Open..."});
  ASSERT_EQ(recent.size(), 3u) << "the Search item, a separator and the project";
  EXPECT_EQ(lowered(recent[2]), lowered("&1 " + (work / "project1.fpr").string()));
  EXPECT_TRUE(app.quit([&] {
    if (HWND box = app.window("#32770", "Select an option");
        box && AmbrelApp::messageText(box).find("already exists on disk") != std::string::npos)
      app.answer("Select an option", "Yes");
  }));
}


// A project saved under a name, the program ended and started again: the
// recent-projects list under Open names it, and choosing it opens the
// project with its form, the form's button, its Forms item and its source.
TEST(ScenarioFiles, TheRecentListReopensAProjectAfterARestart) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_recent"};
  const fs::path& work = scratch.path();
  const std::string project = (work / "shop.fpr").string();
  RECT placed{};
  xbtest::Capture source(0, 0, {});  // the form's page with the button declared
  {
    AmbrelApp app(work);
    ASSERT_TRUE(ready(app));
    EXPECT_EQ(submenu(app, {"&Projects", "&Open..."}), std::vector<std::string>{"&Search... "});
    HWND form = nullptr;
    ASSERT_NO_FATAL_FAILURE(placeButton(app, form));
    placed = xbtest::placeIn(AmbrelApp::control(form, "Button", "Button1"), form);
    ASSERT_TRUE(app.chooseMenu({"Views", "Source code editor"}));
    const HWND code = app.waitWindow("TWNDCODE");
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(lowered(xbtest::windowText(code)), "source editor: form1.prg");
    const HWND page = AmbrelApp::control(code, "TTXTEDIT");
    ASSERT_NE(page, nullptr);
    source = app.capture(page);
    ASSERT_TRUE(app.chooseMenu({"Projects", "Save as"}));
    ASSERT_NE(fileList(app, "Select a project name"), nullptr);
    ASSERT_TRUE(xbtest::chooseFile("Select a project name", project));
    ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(project); }, "the project saved"));
    EXPECT_TRUE(app.quit());
  }
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  const std::vector<std::string> recent = submenu(app, {"&Projects", "&Open..."});
  ASSERT_EQ(recent.size(), 3u) << "the Search item, a separator and the project";
  EXPECT_EQ(lowered(recent[2]), lowered("&1 " + project));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Open", recent[2]}));
  HWND form = nullptr;
  ASSERT_TRUE(xbtest::waitUntil([&] {
    form = app.window("TDESIGNER", "Form1");
    return form && AmbrelApp::control(form, "Button", "Button1");
  }, "the reopened form with its button"));
  EXPECT_NE(lowered(xbtest::windowText(app.mainWindow())).find("shop.fpr"), std::string::npos);
  EXPECT_EQ(submenu(app, {"&Views", "&Forms"}), std::vector<std::string>{"oForm1"});
  // The form's page, its button declared, shows as it did before.
  ASSERT_TRUE(app.chooseMenu({"Views", "Source code editor"}));
  const HWND code = app.waitWindow("TWNDCODE");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(lowered(xbtest::windowText(code)), "source editor: form1.prg");
  const HWND page = AmbrelApp::control(code, "TTXTEDIT");
  ASSERT_NE(page, nullptr);
  const xbtest::Capture shown = app.capture(page);
  shown.saveArtifact("reopened_source");
  source.saveArtifact("saved_source");
  ASSERT_EQ(shown.width(), source.width());
  // The lines the two show alike (the new code window's page may end a few
  // pixels higher).
  const RECT lines{0, 0, shown.width(), std::min(shown.height(), source.height())};
  EXPECT_EQ(shown.differing(source, lines), 0) << "the reopened page shows another text";
  const RECT reopened = xbtest::placeIn(AmbrelApp::control(form, "Button", "Button1"), form);
  EXPECT_TRUE(EqualRect(&reopened, &placed)) << "the button at " << reopened.left << "," << reopened.top << " was at "
                                             << placed.left << "," << placed.top;

  // A form added, then Exit: No to replacing the project file keeps the
  // environment running as it was; Yes then ends it with the form listed.
  ASSERT_TRUE(app.chooseMenu({"Projects", "New Form..."}));
  ASSERT_NE(app.waitWindow("TDESIGNER", "Form2"), nullptr);
  const std::string before = xbtest::readFile(project);
  ASSERT_TRUE(app.chooseMenu({"Projects", "Exit..."}));
  std::string asked;
  ASSERT_TRUE(app.answer("Select an option", "Yes", &asked));
  EXPECT_EQ(asked, "Want to end ?");
  ASSERT_TRUE(app.answer("Select an option", "No", &asked));
  EXPECT_NE(asked.find("already exists on disk"), std::string::npos) << asked;
  xbtest::pumpFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(app.running());
  EXPECT_NE(app.window("TDESIGNER", "Form2"), nullptr);
  EXPECT_EQ(xbtest::readFile(project), before);
  EXPECT_TRUE(app.quit([&] {
    if (const HWND box = app.window("#32770", "Select an option"))
      if (AmbrelApp::messageText(box).find("already exists on disk") != std::string::npos)
        app.answer("Select an option", "Yes");
  }));
  EXPECT_NE(xbtest::readFile(project).find("2=form2.ffm"), std::string::npos) << xbtest::readFile(project);
}

}  // namespace

namespace {

// A program opened with Open Program, its file not changed on disk since,
// is saved with the project without a question about the file on disk:
// as it was, and with a line typed into it.
TEST(ScenarioFiles, AnOpenedProgramIsSavedWithoutAQuestionAboutItsFile) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_openprg"};
  const fs::path& work = scratch.path();
  const std::string text = "function Main()\r\n\r\n   ? \"Hello\"\r\n\r\nreturn nil\r\n";
  fs::create_directories(work / "src");
  const fs::path program = work / "src" / "Hello.prg";
  std::ofstream(program, std::ios::binary) << text;
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Open Program"}));
  ASSERT_TRUE(app.chooseFile("Select a PRG, CH or C", program.string()));
  const HWND code = app.waitWindow("TWNDCODE");
  ASSERT_NE(code, nullptr);
  ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::windowText(code) == "Source editor: " + program.string(); },
                                "the program's page"))
      << xbtest::windowText(code);
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "project1.fpr"); }, "the project saved"));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  for (const xbtest::AppWindow& w : app.windows())
    EXPECT_FALSE(w.visible && w.className == "#32770") << "asked: " << AmbrelApp::messageText(w.hwnd);
  EXPECT_EQ(xbtest::readFile(program), text);

  const HWND page = AmbrelApp::control(code, "TTXTEDIT");
  ASSERT_NE(page, nullptr);
  AmbrelApp::type(page, L"");
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  xbtest::input::text(L"// added");
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  EXPECT_TRUE(xbtest::waitUntil([&] { return xbtest::readFile(program) == "// added\r\n" + text; }, "the line saved"))
      << xbtest::readFile(program);
  for (const xbtest::AppWindow& w : app.windows())
    EXPECT_FALSE(w.visible && w.className == "#32770") << "asked: " << AmbrelApp::messageText(w.hwnd);
  EXPECT_TRUE(app.quit());
}

}  // namespace

namespace {

// A form text of Form1 (its name and its place) opened with Open beside
// Form1: a form of its own, named apart and a step off Form1, each listed
// once under Views > Forms.
TEST(ScenarioFiles, AFormTextOfAnOpenFormOpensApartFromIt) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_formtext"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  const HWND form1 = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form1, nullptr);
  RECT place{};
  GetWindowRect(form1, &place);
  std::ofstream(work / "copy.frm", std::ios::binary)
      << "OBJECT oForm1 AS TForm1\r\n\r\n   ::cCaption = \"Copy\"\r\n   ::nTop = " << place.top
      << "\r\n   ::nLeft = " << place.left << "\r\nENDOBJECT\r\n";
  // Open is the command bar's second button; the form texts' filter is
  // the fourth.
  AmbrelApp::click(app.barButtons(11).at(1), {10, 10});
  const HWND open = app.waitDialog("Select a file to open");
  ASSERT_NE(open, nullptr);
  const HWND types = GetDlgItem(open, 0x470);
  ASSERT_NE(types, nullptr);
  AmbrelApp::click(types, xbtest::centreOf(types));
  for (int i = 0; i < 3; ++i) AmbrelApp::key(VK_DOWN);
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return SendMessageA(types, CB_GETCURSEL, 0, 0) == 3; }, "the form texts' filter"));
  ASSERT_TRUE(app.chooseFile("Select a file to open", (work / "copy.frm").string()));
  HWND copy = nullptr;
  const bool came = xbtest::waitUntil([&] { return (copy = app.window("TDESIGNER", "Copy")) != nullptr; }, "the form read");
  if (!came)
    for (const xbtest::AppWindow& w : app.windows())
      if (w.visible) ADD_FAILURE() << w.className << " " << w.title;
  ASSERT_TRUE(came);
  RECT read{};
  GetWindowRect(copy, &read);
  EXPECT_FALSE(read.left == place.left && read.top == place.top) << "the form read lies exactly over Form1";
  std::vector<std::string> forms;
  bool inForms = false;
  int depth = 0;
  for (const AmbrelApp::MenuEntry& e : app.menu()) {
    if (inForms && e.depth <= depth) inForms = false;
    if (inForms) forms.push_back(e.text);
    if (xbtest::sameCaption(e.text, "&Forms")) inForms = true, depth = e.depth;
  }
  EXPECT_EQ(forms, (std::vector<std::string>{"oForm1", "oForm2"}));
  EXPECT_TRUE(app.quit([&] { app.answer("Select an option", "&No", nullptr, std::chrono::milliseconds(0)); }));
}

}  // namespace
