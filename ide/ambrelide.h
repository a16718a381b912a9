// The environment object: one TAmbrelIDE, made by the start procedure and
// kept in the public variable oIDE, owns the main window with its menu,
// command bars and control palette, the object inspector, the code window,
// the project window, the active form and the recent-files lists. Every
// other part of the environment reaches it through environment().
#pragma once
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TAmbrelIDE : public HBObject {
  XB_OBJECT(TAmbrelIDE)
public:
  Value oWndMain, oInspector, oWndCode, oToolBar, oProject, oActiveForm;
  Value oMruDbfs, oMruPrgs, oMruPrjs, oMruRes, oItForms;
  Value cArguments, oHand, oWndActive, oSplitter, nToolBar, cToolControl;

  // Builds the environment: menu, main window, bars, palette, inspector,
  // code window, the hidden project window and the first form.
  Value New();
  // Opens the file named (when not empty) and runs the main window until
  // it is closed.
  Value Activate(const Value& cFile);
  // The command bars, the palette with its tabs and the splitter.
  Value BuildBars();
  // The main menu; makes the recent-projects and recent-tables lists and
  // the Forms item.
  Value BuildMenu();
  // Closes the project, its inspector and code window; nothing is saved.
  Value Close();
  // Ends the main window (its validation still asks).
  Value End();
  // A form read from a form text, outside the project.
  Value LoadForm(const Value& cFile);
  // A new form of the project.
  Value NewForm();
  // A new program page of the project, numbered noname1.prg, noname2.prg...
  Value NewProgram();
  // The file dialog of the Open command, by the filter chosen.
  Value Open();
  // A form file of the project (asked for without a name).
  Value OpenForm(const Value& cFile);
  // A program file of the project (asked for without a name).
  Value OpenProgram(const Value& cFile);
  // Programs and headers in the program editor, tables in a browse.
  Value OpenFiles(const Value& aFiles);
  // The dialog that edits the run arguments.
  Value Arguments();
  // Shows or hides the tool windows as the main window is iconised or not.
  Value MainReSize(const Value& nSizeType);
  // Saves the project and records it in the recent-projects list.
  Value Save();
  // Saves the project under a name asked for.
  Value SaveAs();
  // Makes the palette button the chosen one.
  Value SelToolBarBtn(const Value& oBtn);
  // Shows palette tab nTab (1 to 7).
  Value SetToolBar(const Value& nTab);

  // Saves and closes the current project and opens the project file.
  void openProject(const std::string& file);
  // Close Project: changes not saved are saved first when the user wants
  // it (Cancel, or a save that does not write every file, keeps the
  // project open), then Close.
  void closeProject();

private:
  // Saves the project unless it is the one made at start and untouched;
  // false when a file of it was not written.
  bool saveChanges();
  // Save: false when a file of the project was not written.
  bool saveProject();
  // The project's programs, pages and forms' streams: `records` gives the
  // streams when the save just made them (each costs a fresh instance of
  // every control's class), else each form makes its own.
  std::string projectState(const std::vector<std::string>* records = nullptr) const;
  void formOpened(const Value& form, bool withBitmap);
  // A form read from a text keeps apart from the forms open: its fresh
  // name when the name read is taken, a step off another form's place.
  void keepApart(const Value& form, const Value& freshName);
  // The project takes the name; the project window's title and the main
  // one show it alike.
  void projectNamed(const std::string& name);
  // The command-bar buttons that need a project follow whether one is
  // open (the menu asks its items as it opens).
  void refreshCommands();

  // Asks about each form read from a form text (outside the project)
  // whose design changed since: Yes writes its text back to its file, No
  // lets it go; false on Cancel or a write that failed.
  bool keepLoadedForms();

  // The forms read from form texts, with their file and their text as
  // read (what the form wrote of itself right after reading it).
  struct LoadedForm {
    Value form;
    std::string file, text;
  };
  std::vector<LoadedForm> loadedForms_;
  bool untitled_ = false;
  // What the project held when it was made at start, opened or last saved.
  std::string savedState_;
};

// The environment held in the public variable oIDE; nullptr while there is
// none (or it holds something else).
TAmbrelIDE* environment();

// The settings file ".\Ambrel.ini" of the current folder by its full path,
// as the profile functions need it (a bare name is looked for in the
// Windows folder).
std::string settingsFile();

// Shows one of the environment's windows and gives it the focus.
void showAndFocus(const Value& wnd);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GENNONEMPTYTOOLTIPBLOCK)
XB_FUNC_DECL(MAIN)
