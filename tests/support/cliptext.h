// Puts a text on the clipboard as a test's input, for the window `owner`
// (none: the clipboard is opened for the thread). False when the clipboard
// could not be opened. textOnClipboard() reads back the clipboard's text
// ("" when it holds none or cannot be opened).
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

namespace xbtest {

inline bool putTextOnClipboard(const std::string& text, HWND owner = nullptr) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  return true;
}

inline std::string textOnClipboard() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace xbtest
