// The project window: the project's programs, forms (the open designers)
// and tables in a row browse with tabs along the bottom and a command bar
// along the top, the compiler and linker settings of the environment's
// ini file with the Setup dialog that edits them, and the project file
// (".fpr") with the form files (".ffm") that Save writes. Closing the
// window only hides it; Close ends the project.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "source/classes/window.h"

namespace xb {

class TWndPrj : public TWindow {
  XB_OBJECT(TWndPrj)
public:
  Value aPrograms, aForms, aDataBases, cMainPrg, cName, oWndCode, oBrw, oHand, oDlgBuild;
  Value cCompiler, cLibPath, cChPath, cObjPath, lMemVar, lWarnings, lDebug, lNoLines, nLinker, nRcType, nRcPlace,
      lOneModule, cLinker, lMapFile, cRcName;

  // New([cName]): the window of the project cName ("project1.fpr"); an
  // existing project file gives its programs back, the main one loaded.
  Value New(Args& a) override;
  // Build([lDebug]): the project saved and built in the current folder
  // while the dialog "Building" shows the logs; answers whether it made a
  // new executable without errors.
  Value Build(const Value& lDebug);
  // BuildBar(): the command bar along the top.
  Value BuildBar();
  // Close(): ends every form, the build dialog and the window for good.
  Value CloseProject();
  // CompilerIni(), LinkerIni(): the [Compiler] and [Linker] settings read.
  Value CompilerIni();
  Value LinkerIni();
  // CompilerSave(), LinkerSave(): the settings written.
  Value CompilerSave();
  Value LinkerSave();
  // NewForm(): a new designer with its source page; answers it.
  Value NewForm();
  // Run(cArgs, [lDebug]): built, then the executable started with cArgs;
  // after a failed build it says why and starts nothing.
  Value Run(const Value& cArgs, const Value& lDebug);
  // Debug(cArgs): Run(cArgs, .T.).
  Value Debug(const Value& cArgs);
  // Setup(): the "Project setup" dialog over the settings.
  Value Setup();
  // AddItem(), DelItem(): a file added to, the last entry removed from the
  // list of the selected tab.
  Value AddItem();
  Value DelItem();
  // GetItems(): the browse's row of the selected tab.
  Value GetItems();
  // OpenForm(cFile): the form file opened with its source page; answers
  // the designer, or nil after a message.
  Value OpenForm(const Value& cFile);
  // SelItems(nTab): the browse shows the list of the tab.
  Value SelItems(const Value& nTab);
  // ResetClick(): every form's left-click block cleared.
  Value ResetClick();
  // ResetCursor(): every form's cursor ended (_SetCursor without argument).
  Value ResetCursor();
  // Save(): the changed pages and forms and the project file written;
  // false when any of them was not written (the user declined to
  // overwrite it, or the write failed).
  Value SaveProject();
  // The stream of each form as the last SaveProject made it, in the order
  // of the forms.
  const std::vector<std::string>& savedRecords() const { return savedRecords_; }
  // Show(): every form shown, then the window.
  Value Show() override;
  // A file the project file names, as the file it is: a name without a
  // folder lies beside the project file.
  std::string inFolder(const std::string& file) const;
  // The project took a name in another folder (Save As): its pages,
  // programs and forms that lay beside the old project file, in `from`,
  // are now the files of those names beside the new one, where the next
  // save writes them.
  void movedFrom(const std::string& from);
  // The project file's folder, as a full path.
  std::string folder() const;
  // The file was read into a page of the project with this text: saving
  // writes it over that text without asking.
  void fileRead(const std::string& file, const std::string& text);

private:
  // The name the project file lists a file under: without its folder when
  // it lies beside the project file.
  std::string listedName(const std::string& file) const;
  // The project file's programs, read back as pages where it exists.
  void readPrograms();
  // The number the next new form takes: the first above the forms made
  // whose form file and source are neither in the folder nor open.
  int64_t nextFormNumber() const;
  // The tab chosen along the bottom (1 to 6) and the list of tabs 1 to 3.
  int64_t selectedTab() const;
  Value listOf(int64_t tab) const;
  void refreshBrowse();
  // Saving: the pages that changed or whose file is missing, the forms
  // whose stream differs from their file; mayReplace asks before a file
  // the project does not know, or one changed on disk since the project
  // read or wrote it, is overwritten with other text (a source compared by
  // its lines). Each answers false when a file it had to write was not
  // written (declined or failed).
  bool savePages();
  bool saveForms();
  bool mayReplace(const std::string& file, const std::string& text, bool source);

  // After Close the window holds no project: its commands do nothing.
  bool closed_ = false;
  // The text of each file as the project last read or wrote it, by its
  // lower-case full path: a file the project knows is written again only
  // when its text changed, one it does not know only after asking.
  std::map<std::string, std::string> known_;
  std::vector<std::string> savedRecords_;
};

}  // namespace xb
