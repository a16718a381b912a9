// Ready-made dialogs: ALERT (a message with an icon and option buttons),
// MSGLOGO (a borderless splash picture of any format the image library
// reads, that closes itself), MSGRUN and MSGWAIT (a small wait box that runs
// an action), and the waiting helpers WAITSECONDS and STOPUNTIL.
#include "source/function/stockdialogs.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "native/bitmappair.h"
#include "native/brush.h"
#include "native/dib.h"
#include "native/loop.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/timer.h"
#include "source/function/filenames.h"
#include "source/function/freeimage.h"
#include "source/function/pixelpad.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// The window handle of a window object; null for anything else.
HWND windowHandle(const Value& wnd) {
  const TWindow* w = as<TWindow>(wnd);
  return w ? hwndOf(w->hWnd) : nullptr;
}

// Text sizes measured in a font.
struct Measure {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old;
  explicit Measure(HFONT font) : old(SelectObject(dc, font)) {}
  ~Measure() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  int width(const std::string& s) const {
    SIZE size{};
    GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
  }
  int height() const {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
  }
};

void centreOnScreen(HWND h, int width, int height) {
  SetWindowPos(h, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
               width, height, SWP_NOZORDER);
}

// The icon of an alert: an icon file, else an icon resource; a number is a
// system icon; none is the exclamation mark. An icon read from a file is the
// alert's own, destroyed when it closes; the others are shared.
struct AlertIcon {
  HICON handle;
  bool owned;
};

AlertIcon alertIcon(const Value& xIcon) {
  if (xIcon.isString()) {
    const std::string& name = xIcon.asString();
    if (GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES)
      return {static_cast<HICON>(LoadImageA(nullptr, name.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)),
              true};
    return {LoadIconA(GetModuleHandleA(nullptr), name.c_str()), false};
  }
  const int id = xIcon.isNumber() ? intOf(xIcon) : 32515;
  return {LoadIconA(nullptr, MAKEINTRESOURCEA(id)), false};
}

// The alert's text box is read only: the mouse over it hides its caret, and
// taking the focus selects nothing.
LRESULT CALLBACK alertTextProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      const LRESULT r = DefSubclassProc(h, msg, wp, lp);
      HideCaret(h);
      return r;
    }
    case WM_SETFOCUS: {
      const LRESULT r = DefSubclassProc(h, msg, wp, lp);
      SendMessageA(h, EM_SETSEL, 0, 0);
      return r;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(h, alertTextProc, id); break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

// The splash picture: a picture file that is not a .bmp through the image
// library, else the .bmp file or the bitmap resource of that name.
Value logoPicture(const std::string& name) {
  if (upper(fn::CFILEEXT(name).asString()) != "BMP" && !name.empty() && fn::FILE(name).asLogical())
    return fn::FILOADIMG(name);
  return bitmapByName(Value(name));
}

}  // namespace

// ALERT(cMessage, aOptions, cTitle, nDefault, xIcon) -> the chosen option,
// 0 when the dialog is closed otherwise.
XB_FUNC(ALERT) {
  const Value message = argOr(args, 1, "Alert dialog box");
  const Value options = args[2].isArray() && !args[2].asArray()->items.empty() ? args[2] : Value::array({"&OK"});
  const std::string title = args[3].isString() ? args.cs(3) : std::string("Attention");
  const int64_t nDefault = argOr(args, 4, 1).asInt();
  const std::vector<Value> labels = options.asArray()->items;
  const int n = static_cast<int>(labels.size());

  char face[LF_FACESIZE] = {};
  {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
    GetTextFaceA(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
  }
  const Value font = create<TFont>(std::string(face), 0, -14);
  TFont* alertFont = as<TFont>(font);
  const HFONT hFont = alertFont ? handleOf<HFONT>(alertFont->hFont) : nullptr;
  const Measure measure(hFont);
  const int charHeight = measure.height();

  // The message in lines of at most 254 characters, trailing blanks off.
  const std::string raw = message.isString() ? message.asString() : cValToChar(message);
  const int64_t count = fn::MLCOUNT(raw, 254).asInt();
  std::string text;
  int widest = 0;
  for (int64_t i = 1; i <= count; ++i) {
    const std::string line = fn::RTRIM(fn::MEMOLINE(raw, 254, i)).asString();
    if (i > 1) text += "\r\n";
    text += line;
    widest = std::max(widest, measure.width(line));
  }
  const int textHeight = charHeight * static_cast<int>(std::max<int64_t>(count, 1));
  const int textWidth = widest + 10;
  int boxWidth = std::min(textWidth, 500), boxHeight = std::min(textHeight, 400);
  DWORD scrolls = 0;
  if (textWidth > 500)
    scrolls = WS_HSCROLL | WS_VSCROLL;
  else if (textHeight > 400)
    scrolls = WS_VSCROLL;
  if (scrolls) boxHeight = std::max(boxHeight, 100);

  int dlgWidth = std::max(textWidth, measure.width(title)) + 80;
  int buttonWidth = 100;
  for (const Value& label : labels) buttonWidth = std::max(buttonWidth, measure.width(label.asString()) + 50);
  const int buttonRow = std::max(boxHeight, 20) + 50;
  const int buttonHeight = static_cast<int>(charHeight * 1.7);
  const int dlgHeight = static_cast<int>(charHeight * 1.7) + buttonRow + 50;
  if (n * buttonWidth + (n + 2) * 7 > dlgWidth) dlgWidth = n * buttonWidth + (n + 2) * 7 + 10;

  const Value dlg = create<TDialog>(0, 0, Value(), Value(), Value(title), Value(), Value(), Value(), Value(), Value(),
                                    Value(), Value(), Value(), true, Value(), font, Value(), dlgWidth, dlgHeight);
  TDialog* dialog = as<TDialog>(dlg);
  if (!dialog) {
    if (alertFont) alertFont->End();
    return Value(int64_t{0});
  }
  // The alert has no help icon ("?" in its title bar).
  dialog->lHelpIcon = false;
  // The buttons hold the dialog: a cycle the collector frees once the
  // dialog has gone.
  const auto result = std::make_shared<int64_t>(0);
  const Value buttons = Value::array(size_t{0});
  for (int i = 0; i < n; ++i) {
    const int64_t option = i + 1;
    buttons.asArray()->items.push_back(create<TButton>(buttonRow, 0, labels[static_cast<size_t>(i)], dlg,
                                                       block(holding(dlg),
                                                             [result, option](Args&, const Value& d) {
                                                               *result = option;
                                                               if (auto* shown = as<TDialog>(d)) shown->End();
                                                               return Value();
                                                             }),
                                                       buttonWidth, buttonHeight, Value(), Value(), false, true));
  }
  const AlertIcon icon = alertIcon(args[5]);

  const Value init = block(holding(buttons), [=](Args& a, const Value& shown) {
    HWND h = windowHandle(a[1]);
    HWND iconWnd = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 18, 20, 32, 32, h, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(iconWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon.handle), 0);
    HWND textWnd = CreateWindowExA(0, "EDIT", text.c_str(),
                                   WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | scrolls, 70, 25, boxWidth,
                                   boxHeight, h, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(textWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
    SetWindowSubclass(textWnd, alertTextProc, 0, 0);
    int x = (dlgWidth - n * buttonWidth - (n + 14)) / 2;
    for (const Value& b : shown.asArray()->items) {
      SetWindowPos(windowHandle(b), nullptr, x, buttonRow, buttonWidth, buttonHeight, SWP_NOZORDER);
      x += buttonWidth + 7;
    }
    centreOnScreen(h, dlgWidth, dlgHeight);
    // The focus goes to the control after the default's place in the
    // dialog's list (icon, text, buttons); a place beyond it, to the text.
    int64_t place = nDefault + 1;
    if (place < 1 || place > n + 2) place = 2;
    SetFocus(place == 1   ? iconWnd
             : place == 2 ? textWnd
                          : windowHandle(shown.asArray()->items[static_cast<size_t>(place - 3)]));
    return Value(false);
  });
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), false, Value(), true, init);
  if (icon.owned) DestroyIcon(icon.handle);
  if (alertFont) alertFont->End();
  return Value(*result);
}

// LOGOTIMER(oDlg, nSeconds): ends the dialog (any window) after nSeconds
// (4 by default).
// The timer ends itself with the window; the window is found by its handle
// when the time is up, so the timer holds no reference to it.
XB_FUNC(LOGOTIMER) {
  const Value dlg = args[1];
  const int64_t seconds = argOr(args, 2, 4).asInt();
  const TWindow* window = as<TWindow>(dlg);
  const Value hWnd = window ? window->hWnd : Value();
  const Value self = Value::array(1);
  const Value timer = create<TTimer>(seconds * 1000,
                                     block(holding(self),
                                           [hWnd](Args&, const Value& slot) {
                                             const Value ended = std::exchange(slot.asArray()->items[0], Value());
                                             if (auto* t = as<TTimer>(ended)) t->End();
                                             if (auto* w = as<TWindow>(windowObject(hwndOf(hWnd)))) w->End();
                                             return Value();
                                           }),
                                     dlg);
  self.asArray()->items[0] = timer;
  if (TTimer* t = as<TTimer>(timer)) t->Activate();
  return timer;
}

// MSGLOGO(cBitmap, nSeconds) -> the dialog: a borderless splash picture,
// closed by a click or after nSeconds (none for 0).
XB_FUNC(MSGLOGO) {
  const std::string name = fn::ALLTRIM(args.cs(1)).asString();
  const Value bitmap = logoPicture(name);
  const SIZE size = bitmapSize(bitmap);
  const Value dlg = create<TDialog>(0, 0, Value(), Value(), "", Value(), Value(), Value(),
                                    static_cast<int64_t>(WS_POPUP | DS_SYSMODAL), Value(), Value(), Value(), Value(),
                                    true, Value(), Value(), Value(), size.cx + 2, size.cy + 2);
  TDialog* dialog = as<TDialog>(dlg);
  if (bitmap.asInt() == 0 || !dialog) return dlg;
  const Value seconds = argOr(args, 2, 4);
  const Value paint = block([bitmap](Args& a) { return fn::DRAWBITMAP(a[1], bitmap, 0, 0); });
  // The blocks are given the dialog (a click its window as the fourth
  // argument), so none of them holds it.
  const Value click = block([](Args& a) {
    if (auto* w = as<TWindow>(a[4])) w->End();
    return Value();
  });
  const Value init = block([size, seconds](Args& a) {
    auto* shown = as<TDialog>(a[1]);
    if (!shown) return Value();
    HWND h = hwndOf(shown->hWnd);
    centreOnScreen(h, size.cx + 2, size.cy + 2);
    if (seconds.asInt() != 0) shown->Cargo = fn::LOGOTIMER(a[1], seconds);
    UpdateWindow(h);
    return Value();
  });
  // The bitmap and the timer go with the dialog's window.
  const Value valid = block([bitmap](Args& a) {
    fn::DELETEOBJECT(bitmap);
    if (auto* shown = as<TDialog>(a[1]))
      if (auto* timer = as<TTimer>(std::exchange(shown->Cargo, Value()))) timer->End();
    return Value(true);
  });
  invoke<&TDialog::Activate>(*dialog, click, Value(), paint, false, valid, false, init);
  return dlg;
}

// MSGSPLASH(cFile, nSeconds): the bitmap painted straight on the screen for
// nSeconds (5 by default), the screen restored afterwards.
XB_FUNC(MSGSPLASH) {
  const std::string file = args.cs(1);
  if (!fn::FILE(file).asLogical()) return Value();
  const Value hBitmap = fn::READBITMAP(0, file);
  HBITMAP bitmap = handleOf<HBITMAP>(hBitmap);
  if (!bitmap) return Value();
  const SIZE size = bitmapSize(bitmap);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
  HDC screen = GetDC(nullptr);
  HDC saved = CreateCompatibleDC(screen), source = CreateCompatibleDC(screen);
  HBITMAP under = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ oldSaved = SelectObject(saved, under), oldSource = SelectObject(source, bitmap);
  BitBlt(saved, 0, 0, size.cx, size.cy, screen, x, y, SRCCOPY);
  ShowCursor(FALSE);
  BitBlt(screen, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  Sleep(static_cast<DWORD>(argOr(args, 2, 5).asInt() * 1000));
  BitBlt(screen, x, y, size.cx, size.cy, saved, 0, 0, SRCCOPY);
  SelectObject(saved, oldSaved);
  SelectObject(source, oldSource);
  DeleteDC(saved);
  DeleteDC(source);
  DeleteObject(under);
  fn::DELETEOBJECT(hBitmap);
  ReleaseDC(nullptr, screen);
  ShowCursor(TRUE);
  return Value();
}

// MSGRUN(cMessage, cTitle, bAction): a small modal box that shows the
// message while the action runs, then closes.
XB_FUNC(MSGRUN) {
  const std::string message = args[1].isString() ? args.cs(1) : std::string("Please, wait...");
  const Value action = args[3].isBlock() ? args[3] : block([](Args&) {
    fn::WAITSECONDS(1);
    return Value();
  });
  Value dlg;
  if (!args[2].isString()) {
    dlg = create<TDialog>(0, 0, 3, static_cast<int64_t>(message.size() + 4), "", Value(), Value(), Value(),
                          static_cast<int64_t>(WS_POPUP | DS_MODALFRAME));
  } else {
    const std::string title = args.cs(2);
    dlg = create<TDialog>(0, 0, 4, static_cast<int64_t>(std::max(message.size(), title.size()) + 4), Value(title),
                          Value(), Value(), Value(), static_cast<int64_t>(DS_MODALFRAME));
  }
  TDialog* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  const Value paint = block(holding(dlg), [message](Args& a, const Value& d) {
    HWND h = windowOf(d);
    RECT client{};
    GetClientRect(h, &client);
    const std::string line = fn::XPADC(message, static_cast<int64_t>(client.right)).asString();
    HDC dc = handleOf<HDC>(a[1]);
    const int mode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
    TextOutA(dc, (client.right - size.cx) / 2, 11, line.data(), static_cast<int>(line.size()));
    SelectObject(dc, old);
    SetBkMode(dc, mode);
    return Value();
  });
  const Value init = block(holding(dlg, action), [](Args&, const Value& d, const Value& action) {
    HWND h = windowOf(d);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    eval(action, d);
    as<TDialog>(d)->End();
    native::sysRefresh();
    return Value();
  });
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), paint, true, Value(), true, init);
  return Value();
}

// MSGWAIT(cMessage, cTitle, nSeconds): MSGRUN waiting nSeconds (4).
XB_FUNC(MSGWAIT) {
  const Value seconds = argOr(args, 3, 4);
  return fn::MSGRUN(args[1], args[2], block([seconds](Args&) { return fn::WAITSECONDS(seconds); }));
}

// WAITSECONDS(nSeconds): waits on the tick count, processing no messages.
XB_FUNC(WAITSECONDS) {
  const ULONGLONG wait = static_cast<ULONGLONG>(argOr(args, 1, 1).asDouble() * 1000);
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < wait) Sleep(1);
  return Value();
}

// STOPUNTIL(bCondition): runs the messages until the block answers true.
XB_FUNC(STOPUNTIL) {
  const Value condition = args[1];
  while (!eval(condition).asLogical()) {
    WaitMessage();
    native::sysRefresh();
  }
  return Value();
}

}  // namespace xb
