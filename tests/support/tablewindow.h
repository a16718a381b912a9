// The environment's table window seen from a scenario test: a table
// opened with Use DataBase, which of the program's windows has the
// keyboard, whether it answers, whether a cell's editor is open or has
// closed, where a message item of its bar lies, a dialog's button pressed
// and field typed into, and a dBase III table written byte by byte.
//
//   xbtest::table::write(work / "people.dbf", {{"NAME", 'C', 10}, {"AGE", 'N', 3}}, {"ANN        7"});
//   const xbtest::table::Window w = xbtest::table::useDataBase(app, "people.dbf");
//   AmbrelApp::key(VK_RETURN);
//   xbtest::table::waitEditorOpened(browse);
#pragma once

#include <windows.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ambrel_app.h"
#include "tests/support/pump.h"

namespace xbtest::table {

// The environment is another process: what it shows after a key is
// waited for as long as its own windows are.
inline constexpr std::chrono::milliseconds kAppWait{10000};

struct Field {
  const char* name;
  char type;
  int length;
  int decimals = 0;
};

// A dBase III table of the fields given, each record the bytes of its
// fields (without the deleted mark: none is deleted); with `version` 0x30
// a Visual FoxPro table, its header followed by the 263 bytes of its
// database container's name (none).
inline void write(const std::filesystem::path& file, const std::vector<Field>& fields,
                  const std::vector<std::string>& records, char version = 0x03) {
  const size_t backlink = version == 0x30 ? 263 : 0;
  std::string t(32, '\0');
  t[0] = version;
  t[1] = 126, t[2] = 12, t[3] = 16;
  const auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) t[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  int length = 1;
  for (const Field& f : fields) length += f.length;
  put(4, static_cast<uint32_t>(records.size()), 4);
  put(8, static_cast<uint32_t>(32 + 32 * fields.size() + 1 + backlink), 2);
  put(10, static_cast<uint32_t>(length), 2);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::char_traits<char>::length(f.name), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.length);
    d[17] = static_cast<char>(f.decimals);
    t += d;
  }
  t += '\x0D';
  t += std::string(backlink, '\0');
  for (const std::string& r : records) t += " " + r;
  t += '\x1A';
  std::ofstream(file, std::ios::binary) << t;
}

// A table window, its browse and its message bar (null where one did not
// come).
struct Window {
  HWND table = nullptr, browse = nullptr, bar = nullptr;
};

// The table `file` opened with Use DataBase: chosen in the file dialog,
// its window, titled by the file's name in capitals, waited for.
inline Window useDataBase(const AmbrelApp& app, const std::filesystem::path& file) {
  Window w;
  if (!app.chooseMenu({"Databases", "Use DataBase..."}) || !app.chooseFile("Select a DataBase to use", file.string())) {
    ADD_FAILURE() << file.string() << " not chosen through Use DataBase";
    return w;
  }
  std::string alias = file.stem().string();
  for (char& c : alias) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  w.table = app.waitWindow("TWNDAREA", "DataBase: " + alias);
  if (!w.table) return w;
  w.browse = AmbrelApp::control(w.table, "TWBROWSE");
  w.bar = AmbrelApp::control(w.table, "TMSGBAR");
  return w;
}

// The window with the keyboard focus in the thread of `window`.
inline HWND focusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Whether the thread of `window` shows a dialog (a cell's editor, a box).
inline bool showsDialog(HWND window) {
  bool shown = false;
  EnumThreadWindows(
      GetWindowThreadProcessId(window, nullptr),
      [](HWND h, LPARAM found) {
        if (IsWindowVisible(h) && windowClass(h) == "#32770") *reinterpret_cast<bool*>(found) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

// A cell's editor is open: the focus has left the browse.
inline void waitEditorOpened(HWND browse) {
  EXPECT_TRUE(waitUntil(
      [&] {
        const HWND focus = focusOf(browse);
        return focus != nullptr && focus != browse;
      },
      "the cell's editor opened", kAppWait));
}

// A cell's editor has closed: no dialog is left and the browse has the
// focus, and still has it a moment later (under Wine the system's word on
// the focus may come after the editor's end and move it once more).
inline void waitEditorClosed(HWND browse) {
  const auto closed = [&] { return focusOf(browse) == browse && !showsDialog(browse); };
  EXPECT_TRUE(waitUntil(closed, "the cell's editor closed", kAppWait));
  pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(waitUntil(closed, "the browse keeping the focus", kAppWait));
}

// The centre of a message item of the table window's bar, counted from
// the bar's right end (1 the last item): "Index:" 100 wide, the driver 60,
// "Rec:" 90, as the bar lays them out.
inline POINT itemCentre(HWND bar, int fromRight) {
  static const int widths[] = {100, 60, 90};
  RECT r{};
  GetClientRect(bar, &r);
  int x = r.right - 1 - 13;
  for (int i = 0; i + 1 < fromRight; ++i) x -= widths[i] + 4;
  const int width = widths[fromRight - 1];
  return {x - (width - 2) + width / 2 - 4, r.bottom / 2 + 2};
}

// The program handles its messages: a message sent to the window comes
// back within the wait.
inline bool answers(HWND window) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

// A click at the centre of the dialog's button.
inline void pressButton(HWND dialog, int id) {
  const HWND b = GetDlgItem(dialog, id);
  RECT r{};
  GetClientRect(b, &r);
  AmbrelApp::click(b, {r.right / 2, r.bottom / 2});
}

// Typed into a dialog's field after a click at its left end and Home.
inline void typeInto(HWND dialog, int id, std::wstring_view text) {
  const HWND field = GetDlgItem(dialog, id);
  RECT r{};
  GetClientRect(field, &r);
  AmbrelApp::click(field, {2, r.bottom / 2});
  AmbrelApp::key(VK_HOME);
  input::text(text);
}

}  // namespace xbtest::table
