// Puts a text on the clipboard as a test's input, for the window `owner`
// (none: the clipboard is opened for the thread). False when the clipboard
// could not be opened.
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

}  // namespace xbtest
