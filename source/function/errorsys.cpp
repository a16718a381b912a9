// The run-time error handler: ERRORSYS installs it as the error block. It
// answers division by zero and the network errors silently; any other
// error is written to "Error.log" and shown in a modal dialog with the call
// stack, from which the user quits, retries or takes the default. Also the
// library's own error objects (_QXGENERROR) and the link-time entries.
#include "source/function/errorsys.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "native/brush.h"
#include "native/builtinimages.h"
#include "native/loop.h"
#include "native/machine.h"
#include "native/painters.h"
#include "native/processes.h"
#include "native/resources.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/program.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/listbox.h"
#include "source/classes/members.h"
#include "source/classes/say.h"
#include "source/function/errorreport.h"

namespace xb {

namespace {

// Set while the handler runs: an error raised meanwhile ends the program.
bool g_handling = false;

// Ends the program with error level 1: resource libraries freed, the
// message loop told to quit, the EXIT procedures run on the way out.
[[noreturn]] void endProgram() {
  fn::FREERESOURCES();
  setErrorLevel(1);
  PostQuitMessage(0);
  quit();
}

enum class Choice { None, Retry, Default, Quit };

// The error dialog's controls by their ids: the description, the stack's
// label and list, the Error.log button and the answer buttons in order.
struct ErrorLayout {
  int description, label, list, log;
  std::vector<int> answers;
};

int idOf(const Value& control) {
  auto* c = as<TControl>(control);
  return c ? intOf(c->nId) : 0;
}

// The controls laid out over the dialog's client area, whatever size the
// conversion to dialog units and the frame left it: the picture at the top
// left, the description beside it and the Error.log button at the right,
// the stack's label and list below them across the whole width, and the
// answer buttons centred in a row along the bottom, each as wide as its
// caption needs in the dialog's font.
void placeControls(HWND dlg, const ErrorLayout& layout) {
  RECT client{};
  GetClientRect(dlg, &client);
  HDC dc = GetDC(dlg);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
  auto textWidth = [dc](HWND item) {
    char text[256] = {};
    const int n = GetWindowTextA(item, text, sizeof text);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, n, &size);
    return static_cast<int>(size.cx);
  };
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int margin = 8, line = tm.tmHeight, buttonHeight = line + 10, width = client.right, height = client.bottom;
  auto place = [dlg](int id, int x, int y, int w, int h) {
    if (HWND item = GetDlgItem(dlg, id)) MoveWindow(item, x, y, w, h, FALSE);
  };
  HWND log = GetDlgItem(dlg, layout.log);
  const int logWidth = (log ? textWidth(log) : 0) + 20;
  place(layout.log, width - margin - logWidth, margin, logWidth, buttonHeight);
  const int textLeft = 6 + 32 + margin;
  place(layout.description, textLeft, margin, width - margin - logWidth - margin - textLeft, 2 * line + 4);
  const int labelTop = std::max(6 + 32, margin + 2 * line + 4) + 6;
  place(layout.label, margin, labelTop, width - 2 * margin, line + 2);
  const int buttonTop = height - margin - buttonHeight;
  const int listTop = labelTop + line + 4;
  place(layout.list, margin, listTop, width - 2 * margin, buttonTop - margin - listTop);
  int answerWidth = 75;
  for (int id : layout.answers)
    if (HWND b = GetDlgItem(dlg, id)) answerWidth = std::max(answerWidth, textWidth(b) + 24);
  const int count = static_cast<int>(layout.answers.size()), gap = 12;
  int x = (width - count * answerWidth - (count - 1) * gap) / 2;
  for (int id : layout.answers) {
    place(id, x, buttonTop, answerWidth, buttonHeight);
    x += answerWidth + gap;
  }
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  InvalidateRect(dlg, nullptr, TRUE);
}

// The error dialog; answers what the user chose.
Choice showDialog(const std::string& description, const std::vector<std::string>& stack, bool canRetry,
                  bool canDefault) {
  const int nt = fn::ISWINNT().asLogical() ? 1 : 0;
  const Value dlg = create<TDialog>(0, 0, Value(), Value(), "Torvane for Harbour", Value(), Value(), Value(), Value(),
                                    Value(), Value(), Value(), Value(), true, Value(), Value(), Value(), 450,
                                    300 + 50 * nt);
  TDialog* dialog = as<TDialog>(dlg);
  Choice choice = Choice::None;

  std::string text = description;
  OemToCharBuffA(text.data(), text.data(), static_cast<DWORD>(text.size()));
  // The controls are made at their places of the layout below and moved
  // into the dialog's real client area when it starts (see placeControls).
  const Value say = create<TSay>(3, 52, block([text](Args&) { return Value(text); }), dlg, Value(), Value(), true,
                                 false, false, true, Value(), Value(), 116, 22);
  if (TSay* s = as<TSay>(say)) s->nStyle = s->nStyle.asInt() | SS_NOPREFIX;
  const Value label = create<TSay>(24, 6, block([](Args&) { return Value("&Stack List"); }), dlg, Value(), Value(),
                                   false, false, false, true);

  std::vector<Value> lines;
  for (const std::string& s : stack) lines.emplace_back(s);
  Value selected = lines.empty() ? Value(0) : Value(1);
  const Value list = create<TListBox>(33, 3, block([&selected](Args& a) {
                                        if (a.count() > 0) selected = a[1];
                                        return selected;
                                      }),
                                      Value::array(std::move(lines)), 220, 118 + 18 * nt, Value(), dlg, Value(),
                                      Value(), Value(), true);

  const Value log = create<TButton>(21, 175, "See Error.log file", dlg, block([](Args&) {
                                      fn::WINEXEC("Notepad.exe error.log", int64_t{SW_SHOWNORMAL});
                                      return Value();
                                    }),
                                    46, 10, Value(), Value(), false, true);

  const int row = 137 + 24 * nt;
  int retryCol = 0, quitCol = 96, defaultCol = 0;
  bool quitDefault = true;
  if (canRetry && canDefault) {
    retryCol = 43, defaultCol = 148;
  } else if (canRetry) {
    retryCol = 132, quitCol = 65, quitDefault = false;
  } else if (canDefault) {
    quitCol = 65, defaultCol = 128, quitDefault = false;
  }
  auto answer = [&choice, &dlg](Choice c) {
    return block(holding(dlg), [&choice, c](Args&, const Value& d) {
      choice = c;
      if (auto* dialog = as<TDialog>(d)) dialog->End();
      return Value();
    });
  };
  std::vector<int> answers;
  auto button = [&](int col, const char* caption, Choice c, bool isDefault) {
    const Value b = create<TButton>(row, col, caption, dlg, answer(c), 30, 11, Value(), Value(), isDefault, true);
    if (auto* control = as<TControl>(b)) answers.push_back(intOf(control->nId));
  };
  if (canRetry) button(retryCol, "&Retry", Choice::Retry, false);
  button(quitCol, "&Quit", Choice::Quit, quitDefault);
  if (canDefault) button(defaultCol, "&Default", Choice::Default, false);

  ErrorLayout layout{idOf(say), idOf(label), idOf(list), idOf(log), answers};
  const Value init = block([layout](Args& a) {
    if (auto* d = as<TDialog>(a[1])) placeControls(hwndOf(d->hWnd), layout);
    return Value();
  });

  // The built-in error bitmap.
  const Value bitmap = fn::QXBITMAP();
  Value painted;
  if (bitmap.asInt() != 0) painted = block([bitmap](Args& a) { return fn::DRAWBITMAP(a[1], bitmap, 6, 6); });

  if (dialog) invoke<&TDialog::Activate>(*dialog, Value(), Value(), painted, true, Value(), true, init);
  if (bitmap.asInt() != 0) fn::DELETEOBJECT(bitmap);
  return choice;
}

struct HandlingFlag {
  HandlingFlag() { g_handling = true; }
  ~HandlingFlag() { g_handling = false; }
};

// The handler.
Value errorDialog(const ErrorObject& e) {
  const int64_t genCode = e.GenCode.asInt();
  const int64_t osCode = e.OsCode.asInt();
  const bool canDefault = e.CanDefault.asLogical();
  const bool canRetry = e.CanRetry.asLogical();
  if (genCode == EG_ZERODIV) return Value(0);
  if ((genCode == EG_OPEN && (osCode == 32 || osCode == 5) && canDefault) || (genCode == EG_APPENDLOCK && canDefault)) {
    fn::NETERR(true);
    return Value(false);
  }
  if (g_handling) endProgram();
  Choice choice;
  {
    HandlingFlag handling;
    std::vector<std::string> stack;
    // Level 0 is the handler's own frame; the raiser is the next one.
    const std::string report = errorReport(e, 1, stack);
    writeErrorLog(report);
    choice = showDialog("   Error description: " + errorMessage(e) + "\r\n", stack, canRetry, canDefault);
  }
  if (choice == Choice::Default) return Value(false);
  if (choice == Choice::Retry && native::loopState().running != 0) return Value(true);
  endProgram();
}

struct LibraryError {
  const char* description;
  int severity;
  const char* subSystem;
  int subCode;
};
constexpr LibraryError kLibraryErrors[] = {
    {"Non defined Id", 3, "Torvane", 1},      {"Duplicated Id", 3, "Torvane", 2},
    {"Cannot create Dialog Box", 3, "Torvane", 3}, {"Memory Low", 1, "BASE", 5300},
    {"GPF occurred", 3, "Torvane", 5},        {"Cannot create window or control", 3, "Torvane", 6},
};

}  // namespace

// ERRORSYS(): installs the handler as the error block. The runtime hands
// it error objects; anything else evaluated with the block is no error to
// handle and answers nil.
XB_FUNC(ERRORSYS) {
  setErrorBlock(block([](Args& a) {
    CallFrame frame("ERRORDIALOG");
    const auto* e = as<ErrorObject>(a[1]);
    return e ? errorDialog(*e) : Value();
  }));
  return Value();
}

// _QXGENERROR(nCode, cOperation): an error object for library error 1 to
// 6; nil for any other code.
XB_FUNC(_QXGENERROR) {
  const int64_t code = args.ni(1);
  if (!args[1].isNumber() || code < 1 || code > 6) return Value();
  const LibraryError& e = kLibraryErrors[code - 1];
  Ref<ErrorObject> error = make<ErrorObject>();
  error->Severity = e.severity;
  error->SubSystem = e.subSystem;
  error->SubCode = e.subCode;
  error->Description = e.description;
  error->CanDefault = e.severity < 3;
  error->Operation = args[2];
  return Value(error.get());
}

// __LOWMEMERROR(): the "Memory Low" error through the error block.
XB_FUNC(__LOWMEMERROR) { return eval(errorBlock(), fn::_QXGENERROR(4)); }

// Entries that exist to be requested at link time.
XB_FUNC(ERRORLINK) { return Value(); }
XB_FUNC(HB_GTSYS) { return Value(); }
XB_FUNC(QX_GT) { return Value(); }

}  // namespace xb
