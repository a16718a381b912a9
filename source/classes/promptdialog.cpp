/*
 * Measures a prompt's label, field and buttons in the system font and lays them out in pixels,
 * then builds a dialog, a say, a get and two buttons at those places and runs the dialog.
 * promptLayout only measures and returns rectangles and a window size. runPrompt turns each
 * rectangle into the top, left, width and height the controls take, and gives the window size to
 * the dialog.
 */
#include "source/classes/promptdialog.h"

#include <algorithm>

#include "runtime/block.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/say.h"

namespace xb {

PromptLayout promptLayout(const std::string& label, int fieldChars, const std::vector<std::string>& buttons) {
  // The screen's context with the system font selected. The old object is put back and the context
  // released before the frame is sized.
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  auto width = [dc](const std::string& text) {
    RECT r{};
    // DT_CALCRECT only measures: starting from a zeroed rectangle, right becomes the text's width
    // in pixels.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return static_cast<int>(r.right);
  };
  // The label sits 4 pixels below the field's top, half of the field's 8 extra pixels, so that its
  // text lines up with the text in the field.
  const int margin = tm.tmAveCharWidth, line = tm.tmHeight, boxHeight = line + 8;
  PromptLayout p;
  // With an average width of 8, a height of 16 and a label 40 wide: margin 8, boxHeight 24, label
  // {8,12,56,28}; a 20-character field becomes {64,8,232,32}.
  p.label = {margin, margin + 4, margin + width(label) + margin, margin + 4 + line};
  const int fieldLeft = p.label.right + margin;
  p.field = {fieldLeft, margin, fieldLeft + fieldChars * tm.tmAveCharWidth + 8, margin + boxHeight};
  int buttonWidth = 9 * tm.tmAveCharWidth;
  // All buttons take one width: at least nine average characters, or the widest caption plus a
  // margin on each side.
  for (const std::string& caption : buttons) buttonWidth = std::max(buttonWidth, width(caption) + 2 * margin);
  const int top = p.field.bottom + margin;
  int x = margin;
  // After the loop x is one margin past the last button's right edge, which the window width takes
  // back below.
  for (size_t i = 0; i < buttons.size(); ++i, x += buttonWidth + margin)
    p.buttons.push_back({x, top, x + buttonWidth, top + boxHeight});
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);

  // The client size is widened to the whole window's size for the dialog's styles. With no buttons
  // x - margin is 0, and the field alone sets the width.
  RECT frame{0, 0, std::max<LONG>(p.field.right, x - margin) + margin, top + boxHeight + margin};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, WS_EX_DLGMODALFRAME);
  p.window = {frame.right - frame.left, frame.bottom - frame.top};
  return p;
}

void runPrompt(const std::string& title, const std::string& label, int fieldChars, const Value& bSetGet,
               const Value& picture, const Value& owner, const std::function<void()>& onOk) {
  // Exactly two captions are passed, so buttons[0] and buttons[1] below exist.
  const PromptLayout at = promptLayout(label, fieldChars, {"&Ok", "&Cancel"});
  const Value dlg = create<TDialog>(0, 0, Value(), Value(), title, Value(), Value(), Value(), Value(), Value(), Value(),
                                    Value(), owner, true, Value(), Value(), Value(), at.window.cx, at.window.cy);
  auto* dialog = as<TDialog>(dlg);
  // When no dialog was made, nothing is shown and onOk never runs.
  if (!dialog) return;
  auto size = [](const RECT& r) { return std::pair<int64_t, int64_t>{r.right - r.left, r.bottom - r.top}; };
  create<TSay>(at.label.top, at.label.left, block([label](Args&) { return Value(label); }), dlg, Value(), Value(),
               false, false, false, true, Value(), Value(), size(at.label).first, size(at.label).second);
  const Value get = create<TGet>(at.field.top, at.field.left, bSetGet, dlg, size(at.field).first,
                                 size(at.field).second, picture, Value(), Value(), Value(), Value(), false, Value(),
                                 true);
  const RECT ok = at.buttons[0], cancel = at.buttons[1];
  // Assign runs before onOk, so onOk sees the edited value already written through bSetGet. The
  // dialog ends last.
  create<TButton>(ok.top, ok.left, "&Ok", dlg, block(holding(dlg, get), [onOk](Args&, const Value& dlg, const Value& get) {
                    if (auto* field = as<TGet>(get)) field->Assign();
                    onOk();
                    if (auto* d = as<TDialog>(dlg)) d->End();
                    return Value();
                  }),
                  size(ok).first, size(ok).second, Value(), Value(), true, true);
  create<TButton>(cancel.top, cancel.left, "&Cancel", dlg, block(holding(dlg), [](Args&, const Value& dlg) {
                    if (auto* d = as<TDialog>(dlg)) d->End();
                    return Value();
                  }),
                  size(cancel).first, size(cancel).second, Value(), Value(), false, true);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
}

}  // namespace xb
