// Answers the modal dialogs and message boxes a test provokes, so that no
// test waits for a person.
//
// A watcher thread looks every few milliseconds for visible dialogs (class
// "#32770") of this process.  A dialog whose title a DialogAnswerer names is
// answered by pressing the answerer's button (WM_COMMAND with the button's
// id, as a click sends).  A dialog that no answerer names and that stays up
// for the unanswered-dialog timeout (20 s unless set) fails the running
// test, naming its title and text, and is closed (its default button, else
// IDCANCEL).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace xbtest {

// Sets how long a dialog that no answerer names may stay up; a test that
// keeps a dialog of its own up longer raises it.
void setUnansweredDialogTimeout(std::chrono::milliseconds timeout);

struct AnsweredDialog {
  std::wstring title;
  std::wstring text;  // a message box's message; empty for other dialogs
  int button;
};

class DialogAnswerer {
 public:
  // While this object lives, every dialog titled `title` that appears is
  // answered with button `buttonId` (IDOK, IDYES, IDCANCEL, a control id).
  DialogAnswerer(std::wstring title, int buttonId);
  // A file dialog so titled gets `fileName` typed into its file-name field
  // first (a path chooses that file; empty answers as above).
  DialogAnswerer(std::wstring title, int buttonId, std::wstring fileName);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // The dialogs answered so far, oldest first.
  std::vector<AnsweredDialog> answered() const;

  struct Rule;  // what the watcher thread matches dialogs against

 private:
  std::shared_ptr<Rule> rule_;
};

}  // namespace xbtest
