#include "ide/asksave.h"

#include <windows.h>

namespace xb::ide {

Answer askYesNoCancel(const std::string& text, const std::string& title) {
  switch (MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    default: return Answer::Cancel;
  }
}

Answer askSaveChanges(const std::string& file) { return askYesNoCancel("Save changes ?", file + " has changed"); }

}  // namespace xb::ide
