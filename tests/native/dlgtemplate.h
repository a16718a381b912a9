// In-memory dialog templates for the dialog tests: a DLGTEMPLATE header
// and its items, as the system's dialog functions read them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace xbtest {

struct DlgItem {
  WORD classAtom;  // 0x80 button, 0x81 edit, 0x82 static
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  std::string text;
};

inline std::string dialogTemplate(const std::string& title, const std::vector<DlgItem>& items,
                                  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
  std::string t;
  auto word = [&](WORD w) { t.append(reinterpret_cast<const char*>(&w), 2); };
  auto dword = [&](DWORD d) { t.append(reinterpret_cast<const char*>(&d), 4); };
  auto text = [&](const std::string& s) {
    for (char c : s) word(static_cast<unsigned char>(c));
    word(0);
  };
  auto align = [&](size_t n) {
    while (t.size() % n) t.push_back('\0');
  };
  dword(style);
  dword(0);  // extended style
  word(static_cast<WORD>(items.size()));
  word(10), word(10), word(160), word(80);
  word(0);  // no menu
  word(0);  // the dialog class
  text(title);
  for (const DlgItem& i : items) {
    align(4);
    dword(i.style | WS_CHILD | WS_VISIBLE);
    dword(0);
    word(static_cast<WORD>(i.x)), word(static_cast<WORD>(i.y)), word(static_cast<WORD>(i.cx)),
        word(static_cast<WORD>(i.cy));
    word(i.id);
    word(0xFFFF), word(i.classAtom);
    text(i.text);
    word(0);  // no creation data
  }
  return t;
}

}  // namespace xbtest
