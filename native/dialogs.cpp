// Modal and modeless dialogs: the dialog procedures find the dialog object
// that the creating call received and send it HandleEvent.
#include "native/dialogs.h"

#include <cstdint>
#include <string>

#include "native/dlgtemplate.h"
#include "native/globalmem.h"
#include "native/loop.h"
#include "native/native.h"
#include "native/winproc.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb::native {

namespace {

// The modal-dialog slots: a stack of 50 {dialog handle, dialog object},
// filled from the top index downward; a slot's handle is bound by the first
// message of its dialog.
constexpr int kModalSlots = 50;

struct ModalSlot {
  HWND hDlg = nullptr;
  Value dialog;
};

struct ModalStack {
  ModalSlot slots[kModalSlots];
  int top = kModalSlots;  // kModalSlots: empty
};

ModalStack& modalStack() {
  static ModalStack s;
  return s;
}

// False when all slots are used: nothing is stored, and the caller must not
// pop, so a dialog nested too deep never removes another dialog's slot.
bool dlgSlotPush(const Value& dialog) {
  ModalStack& s = modalStack();
  if (s.top == 0) return false;
  --s.top;
  s.slots[s.top] = ModalSlot{nullptr, dialog};
  return true;
}

void dlgSlotPop() {
  ModalStack& s = modalStack();
  if (s.top == kModalSlots) return;
  s.slots[s.top] = ModalSlot{};
  ++s.top;
}

Value dlgSlotFind(HWND hDlg) {
  ModalStack& s = modalStack();
  for (int i = s.top; i < kModalSlots; ++i)
    if (s.slots[i].hDlg == hDlg) return s.slots[i].dialog;
  if (s.top < kModalSlots && !s.slots[s.top].dialog.isNil() && !s.slots[s.top].hDlg) {
    s.slots[s.top].hDlg = hDlg;
    return s.slots[s.top].dialog;
  }
  return Value();
}

// The object a modeless dialog's messages go to while CREATEDLG or
// CREATEDLGINDIRECT creates it.
struct ModelessCreation {
  bool active = false;
  Value dialog;
};

ModelessCreation& modelessCreation() {
  static ModelessCreation c;
  return c;
}

Value dialogEvent(MessageTarget& dialog, HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  return dialog.HandleEvent(Value(msg), Value(static_cast<int64_t>(wParam)),
                            msg == WM_INITDIALOG ? handleValue(hDlg) : Value(static_cast<int64_t>(lParam)));
}

INT_PTR CALLBACK ModalDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  guardBoundary([&] {
    const Value dialog = dlgSlotFind(hDlg);
    MessageTarget* target = messageTarget(dialog);
    if (!target) return;
    Value answer = dialogEvent(*target, hDlg, msg, wParam, lParam);
    result = answer.isNumber() ? static_cast<INT_PTR>(answer.asInt()) : answer.asLogical() ? 1 : 0;
  });
  return result;
}

INT_PTR CALLBACK ModelessDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  ModelessCreation& creation = modelessCreation();
  if (!creation.active) return FALSE;  // the subclassing procedure serves the dialog now
  INT_PTR result = FALSE;
  guardBoundary([&] {
    const Value dialog = creation.dialog;
    MessageTarget* target = messageTarget(dialog);
    if (!target) return;
    Value answer = dialogEvent(*target, hDlg, msg, wParam, lParam);
    result = (answer.asLogical() || (answer.isNumber() && answer.asInt() != 0)) ? 1 : 0;
  });
  return result;
}

// A dialog resource named by text, or by number in its place.
LPCSTR templateName(const Args& args, size_t pos) {
  return args[pos].isString() ? args.cs(pos).c_str() : MAKEINTRESOURCEA(static_cast<WORD>(args.ni(pos)));
}

// Runs a modal dialog with its object in a modal slot, with the running
// flag raised for its duration.
template <class Run>
INT_PTR runModal(const Value& dialog, Run run) {
  LoopState& loop = loopState();
  const int wasRunning = loop.running;
  loop.running = 1;
  const bool pushed = dlgSlotPush(dialog);
  INT_PTR result = run();
  if (pushed) dlgSlotPop();
  loop.running = wasRunning;
  return result;
}

// Creates a modeless dialog with its object answering the creation
// messages; a dialog created during another's creation restores the
// outer one afterwards.
template <class Create>
HWND createModeless(const Value& dialog, Create create) {
  ModelessCreation saved = modelessCreation();
  modelessCreation() = ModelessCreation{true, dialog};
  HWND hDlg = create();
  modelessCreation() = saved;
  return hDlg;
}

// A template in movable global memory, as the dialog functions expect it.
class GlobalTemplate {
public:
  explicit GlobalTemplate(const std::string& bytes) {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
    memory_ = GlobalAllocBlock(GMEM_MOVEABLE, bytes.size());
    if (memory_) {
      data_ = static_cast<LPCDLGTEMPLATEA>(GlobalLock(memory_));
      if (data_) MemCopy(const_cast<DLGTEMPLATE*>(data_), bytes.data(), bytes.size());
    }
    SetCursor(previous);
  }
  ~GlobalTemplate() {
    if (data_) GlobalUnlock(memory_);
    if (memory_) GlobalFreeBlock(memory_);
  }
  GlobalTemplate(const GlobalTemplate&) = delete;
  GlobalTemplate& operator=(const GlobalTemplate&) = delete;
  LPCDLGTEMPLATEA data() const noexcept { return data_; }

private:
  HGLOBAL memory_ = nullptr;
  LPCDLGTEMPLATEA data_ = nullptr;
};

}  // namespace

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// DIALOGBOX(hInst, cName | nId, hWndParent, oDlg): the end code as an
// unsigned 16-bit number (a failure, -1, reads 65535).
XB_FUNC(DIALOGBOX) {
  HINSTANCE hInst = handleArg<HINSTANCE>(args, 1);
  LPCSTR name = templateName(args, 2);
  HWND parent = handleArg<HWND>(args, 3);
  INT_PTR result = runModal(args[4], [&] { return DialogBoxParamA(hInst, name, parent, &ModalDlgProc, 0); });
  return Value(static_cast<uint16_t>(result));
}

XB_FUNC(DIALOGBOXINDIRECT) {
  const std::string& bytes = args.cs(2);
  if (bytes.empty()) return Value(0);
  if (!templateFits(bytes)) return Value(static_cast<uint16_t>(-1));
  HINSTANCE hInst = handleArg<HINSTANCE>(args, 1);
  HWND parent = handleArg<HWND>(args, 3);
  GlobalTemplate tpl(bytes);
  if (!tpl.data()) return Value(static_cast<uint16_t>(-1));
  INT_PTR result =
      runModal(args[4], [&] { return DialogBoxIndirectParamA(hInst, tpl.data(), parent, &ModalDlgProc, 0); });
  return Value(static_cast<uint16_t>(result));
}

XB_FUNC(ENDDIALOG) {
  EndDialog(handleArg<HWND>(args, 1), static_cast<INT_PTR>(args.ni(2) & 0xFFFF));
  return Value();
}

XB_FUNC(CREATEDLG) {
  HINSTANCE hInst = handleArg<HINSTANCE>(args, 1);
  LPCSTR name = templateName(args, 2);
  HWND parent = handleArg<HWND>(args, 3);
  return handleValue(
      createModeless(args[4], [&] { return CreateDialogParamA(hInst, name, parent, &ModelessDlgProc, 0); }));
}

XB_FUNC(CREATEDLGINDIRECT) {
  const std::string& bytes = args.cs(2);
  if (bytes.empty() || !templateFits(bytes)) return Value(0);
  HINSTANCE hInst = handleArg<HINSTANCE>(args, 1);
  HWND parent = handleArg<HWND>(args, 3);
  GlobalTemplate tpl(bytes);
  if (!tpl.data()) return Value(0);
  return handleValue(createModeless(
      args[4], [&] { return CreateDialogIndirectParamA(hInst, tpl.data(), parent, &ModelessDlgProc, 0); }));
}
