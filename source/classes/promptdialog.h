// A small modal prompt made in code: a label and an edit field on one row,
// "&Ok" and "&Cancel" under them, each as large as its text needs in the
// font such a dialog shows (the system font), so that no caption and no
// field is cut whatever that font's size.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace xb {

// The places, in pixels of the dialog's client area; `window` is the whole
// dialog's size. fieldChars: the characters the field shows at once.
struct PromptLayout {
  RECT label{}, field{};
  std::vector<RECT> buttons;
  SIZE window{};
};
PromptLayout promptLayout(const std::string& label, int fieldChars, const std::vector<std::string>& buttons);

// Runs the prompt, centred, its field editing through bSetGet with the
// picture (nil for none). "&Ok", the default button (Enter in the field
// presses it), assigns the field, runs onOk and ends the dialog; "&Cancel"
// only ends it.
void runPrompt(const std::string& title, const std::string& label, int fieldChars, const Value& bSetGet,
               const Value& picture, const Value& owner, const std::function<void()>& onOk);

}  // namespace xb
