// The user's work through the real program: a form and its controls with
// every event set run none of the user's code while designed, before and
// after the project is saved and reopened; Undo after placing and renaming
// a control leaves its declaration; the first click on a form that has not
// the focus places its control where it was made; a project of another
// folder shows and saves the files beside its project file; Save As from a
// folder that cannot be written moves the whole project; a file that is
// no project opens nothing; a form read from a form text is asked about at
// Exit, and keeps the menu bar placed on it.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/hostcmd.h"
#include "tests/support/inspector.h"
#include "tests/support/layout.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

bool ready(const AmbrelApp& app) { return app.splashClosed(); }

// The run-time error window is not up and the program runs.
void stillWorking(const AmbrelApp& app, const std::string& step) {
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(app.running()) << step;
  EXPECT_EQ(app.window("#32770", "Torvane for Harbour"), nullptr) << step << ": the error window is up";
}

// A control of the palette's first tab (index 1 the label, 2 the button)
// placed by a click on the form at `at`; its window.
HWND place(const AmbrelApp& app, HWND form, size_t index, POINT at, const char* cls, const char* text) {
  const std::vector<HWND> palette = app.barButtons(14);
  EXPECT_EQ(palette.size(), 14u);
  if (palette.size() != 14u) return nullptr;
  AmbrelApp::click(palette[0], {10, 10});
  AmbrelApp::click(palette[index], {10, 10});
  AmbrelApp::click(form, at);
  HWND made = nullptr;
  EXPECT_TRUE(xbtest::waitUntil([&] { return (made = AmbrelApp::control(form, cls, text)) != nullptr; },
                                std::string("the control ") + text + " placed"));
  xbtest::pumpFor(std::chrono::milliseconds(200));
  return made;
}

void clickInspectorTab(const AmbrelApp& app, int percent) {
  const HWND tabs = AmbrelApp::control(app.window("TINSPECTOR"), "TTABS");
  ASSERT_NE(tabs, nullptr);
  RECT r{};
  GetClientRect(tabs, &r);
  AmbrelApp::click(tabs, {r.right * percent / 100, r.bottom / 2});
  xbtest::pumpFor(std::chrono::milliseconds(200));
}

// The methods of the first `count` event rows of what the inspector shows
// proposed and accepted, each inserted into the form's class.
void acceptEvents(const AmbrelApp& app, int count) {
  for (int row = 0; row < count; ++row) {
    ASSERT_NE(xbtest::inspector::chooseRow(app, row), nullptr);
    AmbrelApp::key(VK_RETURN);
    xbtest::pumpFor(std::chrono::milliseconds(400));
  }
}

// The message boxes of these titles answered with OK until none comes for
// a while; their messages.
std::vector<std::string> answerAll(const AmbrelApp& app, std::initializer_list<const char*> titles) {
  std::vector<std::string> said;
  for (bool any = true; any;) {
    any = false;
    xbtest::waitUntil([&] {
      for (const char* t : titles)
        if (app.window("#32770", t)) return true;
      return false;
    }, "a message", std::chrono::milliseconds(1500));
    for (const char* t : titles)
      if (app.window("#32770", t)) {
        std::string message;
        if (app.answer(t, "OK", &message)) said.push_back(message);
        any = true;
      }
  }
  return said;
}

// The Open command's dialog with the file typed and the filter `filter`
// (1 the projects, 4 the form texts) chosen.
void openWithFilter(const AmbrelApp& app, const fs::path& file, int filter) {
  AmbrelApp::click(app.barButtons(11).at(1), {10, 10});
  const HWND dialog = app.waitDialog("Select a file to open");
  ASSERT_NE(dialog, nullptr);
  const HWND types = GetDlgItem(dialog, 0x470);
  ASSERT_NE(types, nullptr);
  SendMessageA(types, CB_SETCURSEL, filter - 1, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
  xbtest::pumpFor(std::chrono::milliseconds(200));
  ASSERT_TRUE(xbtest::chooseFile("Select a file to open", file.string()));
}

// Form1 with its Button1, once a project holding it has opened.
HWND openedForm(const AmbrelApp& app) {
  HWND form = nullptr;
  xbtest::waitUntil([&] {
    form = app.window("TDESIGNER", "Form1");
    return form && AmbrelApp::control(form, "Button", "Button1");
  }, "the project's Form1 with its button");
  return AmbrelApp::control(form, "Button", "Button1") ? form : nullptr;
}

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Quits, answering Yes when asked whether to write a form read from a
// form text back; whether it was asked.
bool quitWritingLoadedForms(AmbrelApp& app) {
  bool answered = false;
  EXPECT_TRUE(app.quit([&] {
    const HWND box = app.window("#32770", "Select an option");
    if (!answered && box && holds(AmbrelApp::messageText(box), "was read from"))
      answered = app.answer("Select an option", "Yes");
  }));
  return answered;
}

}  // namespace

// Every event of the form, of a label and of a button names a method of
// the form's class; moving over them, clicking, typing, resizing and
// painting, with the controls movable and locked, and again after the
// project is saved and reopened, runs none of them.
TEST(ScenarioWork, EventsOfADesignedFormRunNothing) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_events"};
  const fs::path& work = scratch.path();
  const auto exercise = [](const AmbrelApp& app, HWND form, const std::string& step) {
    const std::vector<HWND> controls = AmbrelApp::controls(form, "");
    for (int i = 0; i < 6; ++i) xbtest::input::mouseMove(form, {200 + 10 * i, 200 + 5 * i});
    for (HWND c : controls)
      if (IsWindowVisible(c))
        for (int i = 0; i < 3; ++i) xbtest::input::mouseMove(c, {5 + 3 * i, 5});
    stillWorking(app, step + ": mouse moves");
    AmbrelApp::click(form, {260, 230});
    AmbrelApp::key('A');
    AmbrelApp::key(VK_DOWN);
    stillWorking(app, step + ": a click and keys");
    RECT r{};
    GetWindowRect(form, &r);
    SetWindowPos(form, nullptr, r.left + 8, r.top + 8, r.right - r.left + 40, r.bottom - r.top + 30,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    (void)app.capture(form);
    stillWorking(app, step + ": moved, resized and painted");
  };
  {
    AmbrelApp app(work);
    ASSERT_TRUE(ready(app));
    const HWND form = app.waitWindow("TDESIGNER", "Form1");
    ASSERT_NE(form, nullptr);
    const HWND button = place(app, form, 2, {64, 48}, "Button", "Button1");
    const HWND label = place(app, form, 1, {300, 48}, "Static", "Say1");
    ASSERT_TRUE(button && label);
    AmbrelApp::click(form, {200, 250});
    ASSERT_NO_FATAL_FAILURE(clickInspectorTab(app, 58));
    ASSERT_NO_FATAL_FAILURE(acceptEvents(app, 6));
    AmbrelApp::click(label, {5, 5});
    ASSERT_NO_FATAL_FAILURE(acceptEvents(app, 6));
    AmbrelApp::click(button, {5, 5});
    ASSERT_NO_FATAL_FAILURE(acceptEvents(app, 1));
    exercise(app, form, "movable");
    // Locked from the form's popup: the controls take the mouse as
    // windows, not as design handles.
    AmbrelApp::click(form, {400, 280}, xbtest::Button::Right);
    xbtest::pumpFor(std::chrono::milliseconds(400));
    AmbrelApp::key('L');
    exercise(app, form, "locked");
    ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
    ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "form1.ffm"); }, "the form saved"));
    const std::string source = xbtest::readFile(work / "form1.prg");
    for (const char* method : {"METHOD Form1MouseMove( nRow, nCol, nKeyFlags ) CLASS TForm1",
                               "METHOD Say1MouseMove( nRow, nCol, nKeyFlags ) CLASS TForm1",
                               "METHOD Form1Paint() CLASS TForm1", "METHOD Button1Click( Sender ) CLASS TForm1"})
      EXPECT_TRUE(holds(source, method)) << method << "\n" << source;
    EXPECT_TRUE(app.quit());
  }
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  AmbrelApp::click(app.barButtons(11).at(1), {10, 10});
  ASSERT_TRUE(app.chooseFile("Select a file to open", (work / "project1.fpr").string()));
  const HWND form = openedForm(app);
  ASSERT_NE(form, nullptr);
  exercise(app, form, "reopened");
  EXPECT_TRUE(app.quit());
}

// A button placed and renamed oFoo in the inspector, then Edit > Undo (and
// the same after a second button placed): the class still declares the
// controls that are on the form, and the saved form and class agree.
TEST(ScenarioWork, UndoLeavesTheDeclarationsOfTheFormsControls) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_undo"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  const HWND form = app.waitWindow("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  const HWND button = place(app, form, 2, {64, 48}, "Button", "Button1");
  ASSERT_NE(button, nullptr);
  AmbrelApp::click(button, {5, 5});
  ASSERT_NO_FATAL_FAILURE(xbtest::inspector::typeInRow(app, 1, L"oFoo"));
  ASSERT_TRUE(app.chooseMenu({"Edit", "Undo"}));
  ASSERT_NE(place(app, form, 2, {64, 160}, "Button", "Button2"), nullptr);
  ASSERT_TRUE(app.chooseMenu({"Edit", "Undo"}));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "form1.prg"); }, "the source saved"));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::string source = xbtest::readFile(work / "form1.prg");
  EXPECT_TRUE(holds(source, "   DATA   oFoo\r\n   DATA   oButton2\r\n")) << source;
  EXPECT_FALSE(holds(source, "oButton1")) << source;
  EXPECT_TRUE(holds(xbtest::readFile(work / "form1.ffm"), "oFoo"));
  EXPECT_TRUE(app.quit());
}

// The kind chosen on the palette takes the focus from the form; a quick
// click on the form then (its release at once behind its press) places the
// control where it was made, and leaves no band to follow the mouse: a
// click afterwards, with no kind chosen, places nothing.
TEST(ScenarioWork, TheFirstClickOnAFormWithoutTheFocusPlacesItsControl) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_quickclick"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(ready(app));
  const HWND form = app.waitWindow("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  ASSERT_NE(place(app, form, 2, {20, 20}, "Button", "Button1"), nullptr);
  const std::vector<HWND> palette = app.barButtons(14);
  ASSERT_EQ(palette.size(), 14u);
  const POINT points[] = {{150, 40}, {300, 40}, {150, 140}, {300, 140}};
  for (size_t i = 0; i < std::size(points); ++i) {
    SCOPED_TRACE(i);
    AmbrelApp::click(palette[0], {10, 10});
    AmbrelApp::click(palette[2], {10, 10});
    xbtest::pumpFor(std::chrono::milliseconds(200));
    // On top of the windows it shares the screen with, but not activated.
    SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    xbtest::pumpFor(std::chrono::milliseconds(200));
    ASSERT_NE(GetForegroundWindow(), form);
    xbtest::input::mouseDown(form, points[i]);
    Sleep(10);
    xbtest::input::mouseUp(form, points[i]);
    const std::string name = "Button" + std::to_string(i + 2);
    HWND made = nullptr;
    ASSERT_TRUE(xbtest::waitUntil([&] { return (made = AmbrelApp::control(form, "Button", name)) != nullptr; },
                                  name + " placed", std::chrono::milliseconds(3000)));
    const RECT r = xbtest::placeIn(made, form);
    EXPECT_EQ(r.left, points[i].x);
    EXPECT_EQ(r.top, points[i].y);
  }
  AmbrelApp::click(palette[0], {10, 10});
  AmbrelApp::click(form, {420, 250});
  xbtest::input::mouseMove(form, {440, 270});
  AmbrelApp::click(form, {460, 290});
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(AmbrelApp::controls(form, "Button").size(), 5u);
  EXPECT_TRUE(app.quit());
}

// With w1 the current folder, w2's project opened by its path: its form,
// its source and its main program are w2's, a change is saved there, and
// w1's files of the same names stay as they were.
TEST(ScenarioWork, AProjectOfAnotherFolderIsItsOwnFiles) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_folders"};
  const fs::path w1 = scratch.path() / "w1", w2 = scratch.path() / "w2";
  fs::create_directories(w1);
  fs::create_directories(w2);
  {
    AmbrelApp app(w2);
    ASSERT_TRUE(ready(app));
    const HWND form = app.waitWindow("TDESIGNER", "Form1");
    ASSERT_NE(place(app, form, 2, {64, 48}, "Button", "Button1"), nullptr);
    ASSERT_TRUE(app.chooseMenu({"Projects", "Save as"}));
    ASSERT_TRUE(app.chooseFile("Select a project name", (w2 / "myproj.fpr").string()));
    ASSERT_TRUE(xbtest::waitUntil([&] { return fs::exists(w2 / "myproj.fpr"); }, "w2's project saved"));
    EXPECT_TRUE(app.quit());
  }
  const std::string w1Source = "// w1's own form1\r\n", w1Main = "// w1's own main program\r\n";
  fs::copy_file(w2 / "form1.ffm", w1 / "form1.ffm");
  std::ofstream((w1 / "form1.prg").string(), std::ios::binary) << w1Source;
  std::ofstream((w1 / "project1.prg").string(), std::ios::binary) << w1Main;
  const std::string w1Form = xbtest::readFile(w1 / "form1.ffm");

  AmbrelApp app(w1);
  ASSERT_TRUE(ready(app));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Open", "Search"}));
  ASSERT_TRUE(app.chooseFile("Select a AQXH Project to open", (w2 / "myproj.fpr").string()));
  const HWND form = openedForm(app);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(holds(lowered(xbtest::windowText(app.mainWindow())), "myproj.fpr"));
  ASSERT_NE(place(app, form, 2, {64, 160}, "Button", "Button2"), nullptr);
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return holds(xbtest::readFile(w2 / "form1.prg"), "DATA   oButton2"); },
                                "w2's source saved"));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::string source = xbtest::readFile(w2 / "form1.prg");
  EXPECT_TRUE(holds(source, "   DATA   oButton1\r\n   DATA   oButton2\r\n")) << source;
  EXPECT_TRUE(holds(xbtest::readFile(w2 / "form1.ffm"), "oButton2"));
  EXPECT_EQ(xbtest::readFile(w1 / "form1.prg"), w1Source);
  EXPECT_EQ(xbtest::readFile(w1 / "project1.prg"), w1Main);
  EXPECT_EQ(xbtest::readFile(w1 / "form1.ffm"), w1Form);
  const std::string project = xbtest::readFile(w2 / "myproj.fpr");
  EXPECT_TRUE(holds(project, "[PROGRAMS]\r\n1=project1.prg\r\n2=form1.prg\r\n\r\n[FORMS]\r\n1=form1.ffm\r\n")) << project;
  EXPECT_TRUE(app.quit());
}

// The folder the program started in goes away (renamed), so that nothing
// can be created in it: Save says what it could not write, and Save As to
// a folder that can be written writes the whole project there, after which
// Exit ends with nothing lost.
TEST(ScenarioWork, SaveAsFromAFolderThatCannotBeWrittenMovesTheProject) {
  // On drive Z:, the host's own folders, so that the host's shell can take
  // the folder away under the program (Wine refuses to rename the folder a
  // program runs in).
  const xbtest::ScratchFolder scratch{fs::path(xbtest::windowsPath("/tmp")), "ambrel_unwritable"};
  const fs::path start = scratch.path() / "start", kept = scratch.path() / "kept";
  std::string hostStart = start.string().substr(2);
  for (char& c : hostStart)
    if (c == '\\') c = '/';
  fs::create_directories(start);
  fs::create_directories(kept);
  AmbrelApp app(start);
  ASSERT_TRUE(ready(app));
  const HWND form = app.waitWindow("TDESIGNER", "Form1");
  ASSERT_NE(place(app, form, 2, {64, 48}, "Button", "Button1"), nullptr);
  int status = -1;
  xbtest::hostCommand("mv " + xbtest::shellQuoted(hostStart) + " " + xbtest::shellQuoted(hostStart + "_gone"), &status);
  ASSERT_EQ(status, 0);
  ASSERT_FALSE(fs::exists(start));

  ASSERT_TRUE(app.chooseMenu({"Projects", "Save"}));
  const std::vector<std::string> said = answerAll(app, {"Information", "Alert"});
  std::string all;
  for (const std::string& s : said) all += s + "\n";
  EXPECT_TRUE(holds(all, "Can't create file")) << all;
  EXPECT_TRUE(holds(all, "could not be written")) << all;

  ASSERT_TRUE(app.chooseMenu({"Projects", "Save as"}));
  ASSERT_TRUE(app.chooseFile("Select a project name", (kept / "moved.fpr").string()));
  EXPECT_TRUE(xbtest::waitUntil([&] { return fs::exists(kept / "moved.fpr"); }, "the project file written"));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(answerAll(app, {"Information", "Alert"}), std::vector<std::string>{});
  EXPECT_TRUE(holds(xbtest::readFile(kept / "form1.prg"), "   DATA   oButton1"));
  EXPECT_TRUE(holds(xbtest::readFile(kept / "form1.ffm"), "oButton1"));
  EXPECT_TRUE(holds(xbtest::readFile(kept / "project1.prg"), "function Main()"));
  const std::string project = xbtest::readFile(kept / "moved.fpr");
  EXPECT_TRUE(holds(project, "[PROGRAMS]\r\n1=project1.prg\r\n2=form1.prg\r\n\r\n[FORMS]\r\n1=form1.ffm\r\n")) << project;
  EXPECT_TRUE(app.quit());
}

// A form text and a binary file named like a project, chosen with the
// project filter, are refused with a message; the project open, its
// unsaved control and the files stay as they were.
TEST(ScenarioWork, AFileThatIsNoProjectOpensNothing) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_notaproject"};
  const fs::path& work = scratch.path();
  const std::string text = "OBJECT oForm2 AS TForm2\r\n   ::cCaption = \"Two\"\r\nENDOBJECT\r\n";
  std::string binary(3000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37 % 256);
  std::ofstream((work / "form2.frm").string(), std::ios::binary) << text;
  std::ofstream((work / "junk.fpr").string(), std::ios::binary) << binary;
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  const HWND form = app.waitWindow("TDESIGNER", "Form1");
  ASSERT_NE(place(app, form, 2, {64, 48}, "Button", "Button1"), nullptr);
  const std::string caption = xbtest::windowText(app.mainWindow());
  for (const char* name : {"form2.frm", "junk.fpr"}) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(openWithFilter(app, work / name, 1));
    std::string message;
    ASSERT_TRUE(app.answer("Open project", "OK", &message));
    EXPECT_TRUE(holds(lowered(message), std::string(name) + " is not a project file")) << message;
    xbtest::pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(xbtest::windowText(app.mainWindow()), caption);
    EXPECT_TRUE(IsWindow(form) && AmbrelApp::control(form, "Button", "Button1"));
  }
  EXPECT_FALSE(fs::exists(work / "project1.fpr"));
  EXPECT_FALSE(fs::exists(work / "junk.prg"));
  EXPECT_TRUE(app.quit());
  EXPECT_EQ(xbtest::readFile(work / "junk.fpr"), binary);
  EXPECT_EQ(xbtest::readFile(work / "form2.frm"), text);
  EXPECT_TRUE(holds(xbtest::readFile(work / "form1.prg"), "   DATA   oButton1"));
}

// A form read from a form text is not in the project: a control placed on
// it is asked about at Exit; Cancel keeps the environment running, Yes
// writes the form's text back to its file.
TEST(ScenarioWork, ALoadedFormTextIsAskedAboutAtExit) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_loaded"};
  const fs::path& work = scratch.path();
  std::ofstream((work / "loose.frm").string(), std::ios::binary)
      << "OBJECT oLoose AS TForm5\r\n   ::cCaption = \"Loose\"\r\nENDOBJECT\r\n";
  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  ASSERT_NO_FATAL_FAILURE(openWithFilter(app, work / "loose.frm", 4));
  const HWND loose = app.waitWindow("TDESIGNER", "Loose");
  ASSERT_NE(loose, nullptr);
  ASSERT_NE(place(app, loose, 2, {64, 48}, "Button", "Button1"), nullptr);

  ASSERT_TRUE(app.chooseMenu({"Projects", "Exit"}));
  ASSERT_TRUE(app.answer("Select an option", "Yes"));
  std::string asked;
  ASSERT_TRUE(app.answer("Select an option", "Cancel", &asked));
  EXPECT_TRUE(holds(asked, "oLoose was read from")) << asked;
  EXPECT_TRUE(holds(lowered(asked), "loose.frm")) << asked;
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(IsWindowVisible(loose));

  EXPECT_TRUE(quitWritingLoadedForms(app));
  const std::string written = xbtest::readFile(work / "loose.frm");
  EXPECT_TRUE(holds(lowered(written), "object ::obutton1 as tbutton")) << written;
}

// A menu bar placed on a form read from a form text, written back at Exit
// and read again in the next session: the bar shows as it was placed.
TEST(ScenarioWork, AFormTextKeepsItsMenuBar) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_textmenu"};
  const fs::path& work = scratch.path();
  std::ofstream((work / "menus.frm").string(), std::ios::binary)
      << "OBJECT oMenus AS TForm5\r\n   ::cCaption = \"Menus\"\r\nENDOBJECT\r\n";
  std::optional<xbtest::Capture> placed;
  {
    AmbrelApp app(work);
    ASSERT_TRUE(ready(app));
    ASSERT_NO_FATAL_FAILURE(openWithFilter(app, work / "menus.frm", 4));
    const HWND form = app.waitWindow("TDESIGNER", "Menus");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(app.placePulldownMenu(form));
    placed = app.captureMenuBar(form);
    placed->saveArtifact("placed");
    ASSERT_GT(placed->width(), 0);
    ASSERT_TRUE(quitWritingLoadedForms(app));
  }
  const std::string written = xbtest::readFile(work / "menus.frm");
  ASSERT_TRUE(holds(lowered(written), "object ::omenu as tmenu")) << written;

  AmbrelApp app(work);
  ASSERT_TRUE(ready(app));
  ASSERT_NO_FATAL_FAILURE(openWithFilter(app, work / "menus.frm", 4));
  const HWND form = app.waitWindow("TDESIGNER", "Menus");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(xbtest::waitUntil([&] { return GetMenu(form) != nullptr; }, "the read form's menu bar"));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  const xbtest::Capture read = app.captureMenuBar(form);
  read.saveArtifact("read");
  ASSERT_EQ(read.width(), placed->width());
  ASSERT_EQ(read.height(), placed->height());
  EXPECT_EQ(read.differing(*placed, placed->rect()), 0);
  // The bar's first entry opens its submenu, as it did when placed.
  const auto popupShown = [] {
    for (HWND h = FindWindowExA(nullptr, nullptr, "#32768", nullptr); h; h = FindWindowExA(nullptr, h, "#32768", nullptr))
      if (IsWindowVisible(h)) return true;
    return false;
  };
  EXPECT_FALSE(popupShown());
  AmbrelApp::click(form, {12, -GetSystemMetrics(SM_CYMENU) / 2});
  EXPECT_TRUE(xbtest::waitUntil(popupShown, "the first submenu open")) << written;
  AmbrelApp::key(VK_ESCAPE);
  AmbrelApp::key(VK_ESCAPE);
  stillWorking(app, "reading the menu");
  EXPECT_TRUE(app.quit());
}
