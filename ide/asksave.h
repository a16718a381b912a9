// The questions asked before what the user typed could be lost: Yes, No
// and Cancel, where Escape and the box's close button answer Cancel (a
// Yes/No box would take them for No and drop the work).
#pragma once
#include <string>

namespace xb::ide {

enum class Answer { Yes, No, Cancel };

// A question box with Yes, No and Cancel, titled so, owned by the active
// window, and wide enough to show its whole title.
Answer askYesNoCancel(const std::string& text, const std::string& title);

// "Save changes ?" about a file whose text has changed, titled
// "<file> has changed".
Answer askSaveChanges(const std::string& file);

}  // namespace xb::ide
