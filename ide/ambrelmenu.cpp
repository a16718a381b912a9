// What the environment's main window shows: the main menu, the two command
// bars of the left panel, the control palette with its tabs in the right
// panel and the splitter between the panels.
//
// The actions of the menu and of the bars reach the environment through
// oIDE when they run, so the windows that hold them keep no reference to
// the environment that owns them. A palette button's enabling and action
// blocks hold their button: a cycle the collector frees once the button
// has gone.
#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/dbfbuild.h"
#include "ide/dbfopen.h"
#include "ide/inspector.h"
#include "ide/tools.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "native/printer.h"
#include "runtime/block.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/menu.h"
#include "source/classes/mru.h"
#include "source/classes/panel.h"
#include "source/classes/splitter.h"
#include "source/classes/tabs.h"
#include "source/classes/window.h"
#include "source/function/stockdialogs.h"

namespace xb {

namespace {

// The palette's tabs: their prompts and their buttons' bitmaps and kinds.
struct PaletteEntry {
  // Names a bitmap resource that SetToolBar loads into a palette button; the kind becomes that
  // button's tooltip and, once the button is chosen, the value of cToolControl.
  const char* bitmap;
  const char* kind;
};
// The prompt is shown on the tab strip under the palette; the entries fill the buttons after the
// pointer, in order.
struct PaletteTab {
  const char* prompt;
  std::vector<PaletteEntry> entries;
};

// A function-local static, built on the first call and shared after that. Tab n of the strip and
// of SetToolBar is element n - 1 here, so the order of the seven tabs must match the prompts given
// to TTabs. Tabs with no entries leave every button after the pointer blank.
const std::array<PaletteTab, 7>& paletteTabs() {
  static const std::array<PaletteTab, 7> tabs{{
      {"&Standard",
       {{"label", "Label"},
        {"button", "Button"},
        {"edit", "Get"},
        {"memo", "Get multiline"},
        {"check", "CheckBox"},
        {"radio", "RadioButton"},
        {"listbox", "ListBox"},
        {"combobox", "ComboBox"},
        {"hscroll", "Horizontal scroll"},
        {"vscroll", "Vertical scroll"},
        {"group", "Group"},
        {"progress", "Progress bar"},
        {"slider", "Slider"}}},
      {"&Additional",
       {{"menu", "Pulldown menu"},
        {"bitmap", "Bitmap"},
        {"image", "Image"},
        {"folder", "Folder"},
        {"treeview", "TreeView"},
        {"tabs", "Tabs"},
        {"meter", "Meter"},
        {"msgbar", "MsgBar"},
        {"icon", "Icon"},
        {"panel", "Panel"},
        {"btnbmp", "TBtnBmp"}}},
      {"3rd &party", {}},
      {"&Database", {}},
      {"D&ialogs", {}},
      {"In&ternet", {}},
      {"Active&X", {{"explorer", "Shell Explorer"}}},
  }};
  return tabs;
}

// Buttons of the palette: the pointer and one for each kind of the
// fullest tab.
constexpr size_t kPaletteButtons = 14;

// A block that runs `f` on the environment, when there is one.
Value command(std::function<void(TAmbrelIDE&)> f) {
  // The environment is looked up through environment() each time the block runs, not captured, so
  // a menu item or button outlives nothing it refers to; when there is no environment the block
  // does nothing, and it always answers nil.
  return block([f = std::move(f)](Args&) {
    if (TAmbrelIDE* env = environment()) f(*env);
    return Value();
  });
}

// The same for commands that act on the open project: without one they do
// nothing.
Value projectCommand(std::function<void(TAmbrelIDE&, TWndPrj&)> f) {
  // When oProject holds no project window (for example after Close Project), f is not called at
  // all.
  return command([f = std::move(f)](TAmbrelIDE& env) {
    if (auto* project = as<TWndPrj>(env.oProject)) f(env, *project);
  });
}

// Whether a project is open: the enabling block of the commands that act
// on it, so that without one they show disabled instead of doing nothing.
Value whenProject() {
  // Answers logical true only when there is an environment and its oProject is a TWndPrj; menu
  // items and bar buttons re-run it to decide whether they are enabled.
  return block([](Args&) {
    const TAmbrelIDE* env = environment();
    return Value(env && as<TWndPrj>(env->oProject) != nullptr);
  });
}

// A block that answers nil; bar() puts it on both click events so that clicks on a bar's
// background do nothing.
Value nothing() {
  return block([](Args&) { return Value(); });
}

// Nothing happens when wnd does not hold a TWindow, for example while the inspector or the code
// window has not been made.
void showAndFocus(const Value& wnd) {
  if (auto* w = as<TWindow>(wnd)) {
    w->Show();
    w->SetFocus();
  }
}

// Restore comes after Show so a project window that was iconised comes back to its size before it
// takes the focus.
void showProjectWindow(TAmbrelIDE&, TWndPrj& project) {
  project.Show();
  project.Restore();
  project.SetFocus();
}

// MENUADDITEM with a message, an action, a bitmap resource and an enabling
// block.
Value item(const char* prompt, const char* message = nullptr, Value action = Value(), const char* bitmap = nullptr,
           Value when = Value()) {
  // Only the positions that are used get values: the prompt first, the message second, the action
  // fifth, the bitmap seventh and the enabling block fourteenth; every other argument is nil. The
  // item made is returned, which is how BuildMenu keeps oItForms.
  return fn::MENUADDITEM(prompt, message ? Value(message) : Value(), Value(), Value(), std::move(action), Value(),
                         bitmap ? Value(bitmap) : Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                         std::move(when));
}

// An item of a command on the open project: enabled while there is one.
Value projectItem(const char* prompt, const char* message, Value action, const char* bitmap = nullptr) {
  // Every item made this way is disabled while whenProject answers false, instead of running a
  // command that would do nothing.
  return item(prompt, message, std::move(action), bitmap, whenProject());
}

// The list reads and writes its entries in the given section of settingsFile(); the callers'
// actions take the chosen entry from a[1].
Value recentList(const char* section, const char* message, Value action) {
  Ref<TMru> mru = make<TMru>();
  std::vector<Value> a{Value(settingsFile()), Value(section), Value(10), Value(message), std::move(action)};
  Args args(a.data(), a.size());
  mru->New(args);
  return Value(mru.get());
}

// The size is passed twice to the bar, and both click blocks are replaced by nothing() so that
// only the buttons react.
Value bar(const Value& wnd, int size, const char* edge, const Value& cursor) {
  const Value b = create<TBar>(wnd, size, size, false, edge, cursor, true);
  if (auto* t = as<TBar>(b)) {
    t->bLClicked = nothing();
    t->bRClicked = nothing();
  }
  return b;
}

// source is the action written as text and is handed to NewBar next to the compiled block;
// needsProject swaps in whenProject() as the enabling block.
struct BarButton {
  const char* bitmap;
  const char* message;
  const char* source;
  bool group;
  const char* toolTip;
  Value action;
  bool needsProject = false;  // enabled only while a project is open
};

// The buttons of a command bar; the one with a popup gets it for its
// drop-down part.
void addButtons(const Value& to, std::vector<BarButton> buttons, const char* popupBitmap = nullptr,
                const Value& popup = Value()) {
  // The vector is taken by value so that each action can be moved into NewBar.
  for (BarButton& b : buttons) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    // The popup is matched by bitmap name, so only the button whose bitmap equals popupBitmap gets
    // it as its last argument; with a null popupBitmap, no button gets one.
    const bool withPopup = popupBitmap && std::string(popupBitmap) == b.bitmap;
    invoke<&TBtnBmp::NewBar>(*button, b.bitmap, Value(), Value(), Value(), b.message ? Value(b.message) : Value(),
                             std::move(b.action), b.group, to, Value(), b.needsProject ? whenProject() : Value(),
                             b.toolTip, Value(), Value(), b.source,
                             Value(), Value(), Value(), Value(), Value(), Value(), withPopup ? popup : Value());
  }
}

// The buttons of a bar, in order.
std::vector<TBtnBmp*> buttonsOf(const Value& b) {
  // Controls of the bar that are not TBtnBmp are skipped; the result is empty when b is not a bar
  // or has no control array.
  std::vector<TBtnBmp*> buttons;
  if (auto* t = as<TBar>(b); t && t->aControls.isArray())
    for (const Value& c : t->aControls.asArray()->items)
      if (auto* button = as<TBtnBmp>(c)) buttons.push_back(button);
  return buttons;
}

bool hasToolTip(const TBtnBmp& button) { return button.cToolTip.isString() && !button.cToolTip.asString().empty(); }

}  // namespace

// Each MENUBEGIN(true) opens the submenu of the item added just before it, and each MENUEND closes
// the innermost one, so the calls must stay in this order. The outermost menu is returned and the
// recent lists are stored in oMruPrjs and oMruDbfs as a side effect.
Value TAmbrelIDE::BuildMenu() {
  const Value menu = fn::MENUBEGIN(false, false, Value(), true);
  item("&Projects");
  fn::MENUBEGIN(true);
  item("&New...", "Creates a new project", Value(), "NewProj");
  item("&Open...", "Open an existing project", Value(), "Open");
  // A second level under Open...: Search and the recent-projects list hang from it.
  fn::MENUBEGIN(true);
  item("&Search... ", nullptr, command([](TAmbrelIDE& env) {
         const std::string file =
             fn::CGETFILE("AQXH Project file (*.fpr) | *.fpr |", "Select a AQXH Project to open").asString();
         // CGETFILE gives an empty name when the dialog is cancelled; then the current project
         // stays open.
         if (!file.empty()) env.openProject(file);
       }),
       "search");
  // a[1] is the file of the recent entry chosen; openProject saves and closes the current project
  // first.
  oMruPrjs = recentList("MRU-Projects", "Open this project", block([](Args& a) {
                          if (TAmbrelIDE* env = environment()) env->openProject(a[1].asString());
                          return Value();
                        }));
  fn::MENUEND();
  projectItem("&Save...", nullptr, command([](TAmbrelIDE& env) { env.Save(); }), "Save");
  projectItem("Save &as...", nullptr, command([](TAmbrelIDE& env) { env.SaveAs(); }));
  projectItem("Close Project", nullptr, command([](TAmbrelIDE& env) { env.closeProject(); }));
  fn::MENUADDITEM();
  projectItem("New &Form...", nullptr, command([](TAmbrelIDE& env) { env.NewForm(); }), "newform");
  projectItem("New &Program...", nullptr, command([](TAmbrelIDE& env) { env.NewProgram(); }), "newprg");
  projectItem("Open F&orm...", nullptr, command([](TAmbrelIDE& env) { env.OpenForm(Value()); }), "form");
  projectItem("Open P&rogram...", nullptr, command([](TAmbrelIDE& env) { env.OpenProgram(Value()); }), "source");
  fn::MENUADDITEM();
  projectItem("&Setup...", "Setup the current project", projectCommand([](TAmbrelIDE&, TWndPrj& p) { p.Setup(); }),
              "Setup");
  projectItem("&Build...", "Builds the current project",
              projectCommand([](TAmbrelIDE&, TWndPrj& p) { p.Build(Value()); }), "Build");
  projectItem("&Run...", "Executes the current project",
              projectCommand([](TAmbrelIDE& env, TWndPrj& p) { p.Run(env.cArguments, Value()); }), "Exec");
  projectItem("&Debug...", "Debugs the current project",
              projectCommand([](TAmbrelIDE& env, TWndPrj& p) { p.Debug(env.cArguments); }), "Debug");
  item("&Arguments...", "Current project run arguments", command([](TAmbrelIDE& env) { env.Arguments(); }));
  fn::MENUADDITEM();
  item("&Print...", nullptr, Value(), "Print");
  item("Printer &Setup...", nullptr, block([](Args&) { return fn::PRINTERSETUP(); }));
  fn::MENUADDITEM();
  item("E&xit...", "Exit AQXH IDE", command([](TAmbrelIDE& env) { env.End(); }), "exit");
  fn::MENUEND();

  // AddEdit comes right after the Projects submenu is closed, so the Edit menu stands second in
  // the bar.
  as<TMenu>(menu)->AddEdit();

  item("&Databases");
  fn::MENUBEGIN(true);
  item("&Use DataBase...", "Open a DataBase", command([](TAmbrelIDE& env) { fn::DBFOPEN(Value(), Value(), env.oMruDbfs); }));
  item("&Create DataBase...", "Create a new DataBase", command([](TAmbrelIDE& env) { fn::DBFNEW(env.oMruDbfs); }));
  oMruDbfs = recentList("MRU-DataBases", "Browse this DataBase", block([](Args& a) {
                          if (TAmbrelIDE* env = environment()) fn::DBFOPEN(a[1], Value(), env->oMruDbfs);
                          return Value();
                        }));
  fn::MENUEND();

  // The Tools menu is built from the same settings file that the recent lists use.
  fn::MENUADDTOOLS(settingsFile());

  item("&Views");
  fn::MENUBEGIN(true);
  projectItem("&Object Inspector...", "Shows the Object Inspector",
              command([](TAmbrelIDE& env) { showAndFocus(env.oInspector); }), "properties");
  projectItem("&Project Manager...", "Shows the Project Manager", projectCommand(showProjectWindow), "project");
  projectItem("&Source code editor...", "Shows the source code editor",
              command([](TAmbrelIDE& env) { showAndFocus(env.oWndCode); }), "source");
  fn::MENUADDITEM();
  // The Forms item is kept with an empty submenu; BuildBars takes its bAction as the popup of the
  // Form button, so BuildMenu must run before BuildBars.
  oItForms = item("&Forms");
  fn::MENUBEGIN(true);
  fn::MENUEND();
  fn::MENUEND();

  as<TMenu>(menu)->AddHelp(block([](Args&) { return fn::MSGLOGO("qx"); }), Value());
  fn::MENUEND();
  return menu;
}

// The bars lie along the panels' edges (a bar is no control of its window).
void TAmbrelIDE::refreshCommands() {
  // The control array is copied before the loop, so enabling blocks that change the window's
  // controls cannot disturb the iteration. On the left panel this reaches both command bars; on
  // the right one oTop is the palette and oBottom is the tab strip, which is no TBar and is
  // skipped.
  auto* main = as<TWindow>(oWndMain);
  if (!main || !main->aControls.isArray()) return;
  for (const Value& panel : std::vector<Value>(main->aControls.asArray()->items))
    if (auto* p = as<TPanel>(panel))
      for (const Value* edge : {&p->oTop, &p->oBottom})
        if (auto* commandBar = as<TBar>(*edge)) commandBar->AEvalWhen();
}

// Nothing is built when oWndMain is not a window yet. The right panel starts at 368, past the
// splitter placed at 363 with a width of 4.
Value TAmbrelIDE::BuildBars() {
  auto* main = as<TWindow>(oWndMain);
  if (!main) return Value();
  const Value left = create<TPanel>(0, 0, 0, 363, oWndMain);
  const Value right = create<TPanel>(0, 368, 0, 200, oWndMain);

  const Value upper = bar(left, 30, "TOP", oHand);
  // Takes a TWindow member function and calls it on the main window when the button is pressed,
  // not on a window captured now.
  const auto mainCommand = [](Value (TWindow::*f)()) {
    return command([f](TAmbrelIDE& env) {
      if (auto* w = as<TWindow>(env.oWndMain)) (w->*f)();
    });
  };
  // Entries whose last field is true are disabled while no project is open; the others are always
  // enabled.
  addButtons(upper, {
                        {"Exit", "Exit from IDE", "::End()", false, "Exit", command([](TAmbrelIDE& env) { env.End(); })},
                        {"Open", nullptr, "::Open()", false, "Open", command([](TAmbrelIDE& env) { env.Open(); })},
                        {"Save", "Save current project to disk", "::Save()", false, "Save",
                         command([](TAmbrelIDE& env) { env.Save(); }), true},
                        {"newform", "Creates a new form", "::NewForm()", true, "New form",
                         command([](TAmbrelIDE& env) { env.NewForm(); }), true},
                        {"newprg", "Creates a new prg", "::NewProgram()", false, "New program",
                         command([](TAmbrelIDE& env) { env.NewProgram(); }), true},
                        {"Cut", "Cut to Clipboard", "MsgInfo( 'Cut' )", true, "Cut",
                         block([](Args&) { return fn::MSGINFO("Cut"); })},
                        {"Copy", "Copy to Clipboard", "::oWndMain:Copy()", false, "Copy", mainCommand(&TWindow::Copy)},
                        {"Paste", nullptr, "::oWndMain:Paste()", false, "Paste", mainCommand(&TWindow::Paste)},
                        {"Delete", nullptr, "::oWndMain:Delete()", false, "Delete", mainCommand(&TWindow::Delete)},
                        {"UnDo", nullptr, "::oWndMain:UnDo()", true, "UnDo", mainCommand(&TWindow::UnDo)},
                        {"ReDo", nullptr, "::oWndMain:ReDo()", false, "ReDo", mainCommand(&TWindow::ReDo)},
                    });

  const Value lower = bar(left, 30, "BOTTOM", oHand);
  // When oItForms is not a menu item, formsPopup stays nil and the Form button gets no popup.
  const Value formsPopup = as<TMenuItem>(oItForms) ? as<TMenuItem>(oItForms)->bAction : Value();
  addButtons(lower,
             {
                 {"project", nullptr, "::oProject:Show()", false, "Project manager", projectCommand(showProjectWindow),
                  true},
                 {"Form", nullptr, "::ShowPopup()", true, "Forms", block([](Args& a) {
                    // a[1] is the button itself, so its popup opens from that button.
                    if (auto* button = as<TBtnBmp>(a[1])) button->ShowPopup();
                    return Value();
                  })},
                 {"Source", nullptr, "::oWndCode:SetFocus()", false, "Source editor",
                  command([](TAmbrelIDE& env) {
                    if (auto* w = as<TWindow>(env.oWndCode)) w->SetFocus();
                  }),
                  true},
                 {"Setup", nullptr, "::oProject:Setup()", true, "Project setup",
                  projectCommand([](TAmbrelIDE&, TWndPrj& p) { p.Setup(); }), true},
                 {"Build", nullptr, "::oProject:Build()", false, "Build",
                  projectCommand([](TAmbrelIDE&, TWndPrj& p) { p.Build(Value()); }), true},
                 {"Exec", nullptr, "::oProject:Run( ::cArguments )", false, "Run",
                  projectCommand([](TAmbrelIDE& env, TWndPrj& p) { p.Run(env.cArguments, Value()); }), true},
                 {"Debug", nullptr, "::oProject:Debug( ::cArguments )", false, "Debug",
                  projectCommand([](TAmbrelIDE& env, TWndPrj& p) { p.Debug(env.cArguments); }), true},
                 {"About", nullptr, "MsgLogo( 'qx' )", true, "Info", block([](Args&) { return fn::MSGLOGO("qx"); })},
             },
             "Form", formsPopup);

  oToolBar = bar(right, 45, "TOP", Value());
  // 14 buttons: the pointer and the 13 kinds of the Standard tab, the tab with the most entries. A
  // tab with more entries than that would have its extra ones dropped by SetToolBar.
  for (size_t i = 0; i < kPaletteButtons; ++i) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    const Value self(button.get());
    // The pointer has no enabling block and stays enabled; every other button is enabled only
    // while the current tab has given it a non-empty tooltip, that is a kind.
    const Value when = i == 0 ? Value() : fn::GENNONEMPTYTOOLTIPBLOCK(self);
    // The block holds its own button and hands it to SelToolBarBtn, so each button reports itself
    // without needing to know its index.
    const Value action = block(holding(self), [](Args&, const Value& btn) {
      if (TAmbrelIDE* env = environment()) env->SelToolBarBtn(btn);
      return Value();
    });
    // Only the pointer gets a bitmap ("arrow") and a tooltip ("Pointer"); the others start blank
    // with an empty tooltip, and true is passed for the pointer alone.
    invoke<&TBtnBmp::NewBar>(*button, i == 0 ? Value("arrow") : Value(), Value(), Value(), Value(), Value(), action,
                             false, oToolBar, Value(), when, i == 0 ? Value("Pointer") : Value(""), i == 0,
                             Value(), "::SelToolBarBtn( oBtn )");
  }
  // Runs before the tab strip exists: nToolBar is still nil, so the guard does not stop it and the
  // palette is filled with the Standard tab and the pointer pressed.
  SetToolBar(1);

  std::vector<Value> prompts;
  for (const PaletteTab& tab : paletteTabs()) prompts.emplace_back(tab.prompt);
  // The strip's action receives the number of the tab clicked, 1 to 7, in a[1].
  const Value tabs = create<TTabs>(0, 0, Value::array(std::move(prompts)), block([](Args& a) {
                                     if (TAmbrelIDE* env = environment()) env->SetToolBar(a[1]);
                                     return Value();
                                   }),
                                   right);
  // The strip lies along the panel's bottom, below the palette.
  if (auto* panel = as<TWindow>(right)) {
    panel->oBottom = tabs;
    // Resized at once so the panel lays out again with the strip along its bottom edge.
    panel->ReSize(Value(), Value(), Value());
  }

  RECT client{};
  // The main window's client height becomes the splitter's length, so the splitter spans the
  // window when it is made.
  GetClientRect(reinterpret_cast<HWND>(static_cast<intptr_t>(main->hWnd.asInt())), &client);
  oSplitter = create<TSplitter>(0, 363, true, Value::array({left}), true, Value::array({right}), true,
                                block([](Args&) { return Value(90); }), block([](Args&) { return Value(180); }),
                                oWndMain, Value(), 4, static_cast<int64_t>(client.bottom), true, true, Value(),
                                false, true);
  // AdjClient fits both panels to the splitter's position once everything is in place.
  if (auto* splitter = as<TSplitter>(oSplitter)) splitter->AdjClient();
  return Value();
}

Value TAmbrelIDE::SetToolBar(const Value& nTab) {
  const int64_t tab = nTab.asInt();
  // Out-of-range numbers are ignored: for example 0 or 8 leave the palette as it is.
  if (tab < 1 || tab > static_cast<int64_t>(paletteTabs().size())) return Value();
  // Clicking the tab already shown does nothing, so the chosen button is not reset to the pointer.
  if (!nToolBar.isNil() && nToolBar.asInt() == tab) return Value();
  nToolBar = tab;
  const std::vector<TBtnBmp*> buttons = buttonsOf(oToolBar);
  if (buttons.empty()) return Value();
  // Changing tabs presses the pointer and raises every other button, then clears all of their
  // bitmaps and tooltips before the new tab fills them.
  buttons[0]->GoDown();
  for (size_t i = 1; i < buttons.size(); ++i) {
    buttons[i]->FreeBitmaps();
    buttons[i]->cToolTip = "";
    buttons[i]->GoUp();
  }
  const std::vector<PaletteEntry>& entries = paletteTabs()[static_cast<size_t>(tab - 1)].entries;
  // Entry i goes to button i + 1, past the pointer. For tab 7, button 2 gets the "explorer" bitmap
  // and the kind "Shell Explorer", and buttons 3 to 14 stay blank.
  for (size_t i = 0; i < entries.size() && i + 1 < buttons.size(); ++i) {
    TBtnBmp& button = *buttons[i + 1];
    invoke<&TBtnBmp::LoadBitmaps>(button, entries[i].bitmap);
    button.cToolTip = entries[i].kind;
    button.Refresh(Value());
  }
  // Runs the enabling blocks again, so buttons left with an empty tooltip become disabled and
  // filled ones become enabled.
  if (auto* palette = as<TBar>(oToolBar)) palette->AEvalWhen();
  return Value();
}

// The chosen button stays pressed, and its kind is chosen again each time
// it is clicked: the designer takes the kind with the rectangle it places.
Value TAmbrelIDE::SelToolBarBtn(const Value& oBtn) {
  // Every other pressed button is raised first. When oBtn is not a button, they are all raised and
  // cToolControl is left unchanged.
  auto* chosen = as<TBtnBmp>(oBtn);
  for (TBtnBmp* button : buttonsOf(oToolBar))
    if (button != chosen && button->lPressed.asLogical()) button->GoUp();
  if (!chosen) return Value();
  if (!chosen->lPressed.asLogical()) chosen->GoDown();
  // The tooltip is what the designer reads as the kind to place; choosing the pointer sets it to
  // "Pointer".
  cToolControl = chosen->cToolTip;
  return Value();
}

}  // namespace xb

using namespace xb;

// GENNONEMPTYTOOLTIPBLOCK(oBtn): a block that answers whether the button's
// tooltip is not empty, the palette buttons' enabling block.
XB_FUNC(GENNONEMPTYTOOLTIPBLOCK) {
  // The block holds the button given in args[1] and answers false when that value is not a
  // TBtnBmp.
  return block(holding(args[1]), [](Args&, const Value& button) {
    const auto* held = as<TBtnBmp>(button);
    return Value(held && hasToolTip(*held));
  });
}
