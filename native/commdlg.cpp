// The common dialogs: CGETFILE / NGETFILEFILTER (open and save), CGETDIR
// (the shell's folder browser), CHOOSECOLOR and FINDTEXT (the modeless
// Find dialog), and the dialog font hook. Each dialog is owned by the active
// window unless one is given; each function answers a plain value and
// raises nothing.
#include "native/commdlg.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// The dialogs' module state, one per process.
struct CommDlgState {
  uint16_t fileFilter = 0;  // filter index the last file dialog ended with
  // The Find dialog record, reused by every FINDTEXT call, and its find-what
  // buffer. An open dialog keeps pointing at both, so they never move; the
  // buffer holds the largest size the record can tell Windows.
  FINDREPLACEA find{};
  std::array<char, 0xFFFF> findWhat{};
  bool findMsgRegistered = false;
  std::array<COLORREF, 16> customColors{};
};

CommDlgState& commDlgState() {
  static CommDlgState s;
  return s;
}

// Copies at most `max` characters of `s` into `target` and terminates it.
template <size_t N>
void copyCut(std::array<char, N>& target, const std::string& s, size_t max) {
  const size_t n = std::min({s.size(), max, N - 1});
  std::copy_n(s.data(), n, target.data());
  target[n] = '\0';
}

// The filter text as the file dialog takes it: "description|pattern|..."
// with the blanks around each pattern dropped (the dialog would match them
// as part of the names and list nothing, or every file); a bare pattern
// without "|" is its own description and pattern.
std::string fileFilterPairs(const std::string& text) {
  const auto trim = [](const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
  };
  if (text.find('|') == std::string::npos) return text.empty() ? text : text + "|" + trim(text) + "|";
  std::string pairs;
  size_t start = 0;
  for (bool pattern = false;; pattern = !pattern) {
    const size_t bar = text.find('|', start);
    const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    pairs += pattern ? trim(part) : part;
    if (bar == std::string::npos) break;
    pairs += '|';
    start = bar + 1;
  }
  return pairs;
}

// The folder a file dialog starts in: `folder` when it names one (a
// relative name counts from the current folder), else the current folder.
std::string startFolder(const std::string& folder) {
  char full[MAX_PATH] = "";
  if (!folder.empty() && GetFullPathNameA(folder.c_str(), MAX_PATH, full, nullptr)) {
    const DWORD attributes = GetFileAttributesA(full);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return full;
  }
  return GetCurrentDirectoryA(MAX_PATH, full) ? std::string(full) : std::string();
}

// The colour dialog's hook: it handles no message.
UINT_PTR CALLBACK colorHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

// What the folder browser sets up once it has opened.
struct BrowseStart {
  const char* caption;
  const char* folder;
};

int CALLBACK browseCallback(HWND hWnd, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED) {
    const auto* start = reinterpret_cast<const BrowseStart*>(data);
    if (start->caption) SetWindowTextA(hWnd, start->caption);
    if (start->folder) SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(start->folder));
  }
  return 0;
}

// The property under which a dialog keeps the font the hook gave it.
constexpr const char* kHookFontProp = "XbDialogFont";

BOOL CALLBACK setChildFont(HWND child, LPARAM font) {
  SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

}  // namespace

UINT_PTR CALLBACK dialogFontHook(HWND hDlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    HFONT font = CreateFontA(14, 5, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    if (font) {
      SetPropA(hDlg, kHookFontProp, font);
      EnumChildWindows(hDlg, &setChildFont, reinterpret_cast<LPARAM>(font));
    }
  } else if (msg == WM_DESTROY) {
    if (HANDLE font = RemovePropA(hDlg, kHookFontProp)) DeleteObject(font);
  }
  return 0;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// CGETFILE(cFilter, cTitle, nIndex, cInitDir, lSave, lLongNames, nFlags,
//          cInitFile): the open (or save) dialog; the chosen path, or "".
XB_FUNC(CGETFILE) {
  if (args.count() == 0) return Value("");
  const std::string& filterText = args.cs(1);

  std::array<char, 256> title{}, initDir{}, name{};
  if (args[2].isString()) copyCut(title, args.cs(2), 255);
  if (args[8].isString())
    copyCut(name, args.cs(8), 255);
  else if (filterText.find('|') == std::string::npos)
    copyCut(name, filterText, 255);  // a bare pattern is also the starting name

  // Description and pattern pairs, each ended by a NUL, the list by two.
  std::array<char, 400> filter{};
  copyCut(filter, fileFilterPairs(filterText.substr(0, 398)), 398);
  std::replace(filter.begin(), filter.end(), '|', '\0');

  const bool save = args[5].isLogical() && args[5].asLogical();
  DWORD flags = args[7].isNumber() ? static_cast<DWORD>(args.ni(7))
                                   : OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  if (args[7].isNumber() && flags == 0) {
    flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (save) flags |= OFN_HIDEREADONLY;
    if (args.lg(6)) flags |= OFN_LONGNAMES;
  }
  const DWORD index = static_cast<DWORD>(args.ni(3) & 0xFF);

  OPENFILENAMEA ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.data();
  ofn.nFilterIndex = index ? index : 1;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  // The dialog starts in the folder named, or in the current one: left to
  // itself it would open wherever an earlier dialog was.
  copyCut(initDir, startFolder(args[4].isString() ? args.cs(4) : std::string()), 255);
  ofn.lpstrInitialDir = initDir[0] ? initDir.data() : nullptr;
  ofn.lpstrTitle = args[2].isString() ? title.data() : "Select the file";
  ofn.Flags = flags;

  CommDlgState& s = commDlgState();
  s.fileFilter = 0;
  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  s.fileFilter = static_cast<uint16_t>(ofn.nFilterIndex);
  return Value(chosen ? std::string(name.data()) : std::string());
}

// NGETFILEFILTER(): the filter index the last CGETFILE dialog ended with.
XB_FUNC(NGETFILEFILTER) { return Value(static_cast<int64_t>(commDlgState().fileFilter)); }

// CGETDIR(cCaption, cInitDir, nRootCsidl, cText, nFlags): the chosen
// folder's path, or "".
XB_FUNC(CGETDIR) {
  BrowseStart start{textArg(args, 1), textArg(args, 2)};
  BROWSEINFOA bi{};
  bi.hwndOwner = GetActiveWindow();
  UINT flags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST root = nullptr;
  if (args[3].isNumber()) {
    if (FAILED(SHGetSpecialFolderLocation(bi.hwndOwner, static_cast<int>(args.ni(3)), &root))) root = nullptr;
    flags = 0;
  }
  if (args[5].isNumber()) flags = static_cast<UINT>(args.ni(5));
  char display[MAX_PATH] = "";
  bi.pidlRoot = root;
  bi.pszDisplayName = display;
  bi.lpszTitle = textArg(args, 4);
  bi.ulFlags = flags;
  bi.lpfn = &browseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&start);

  char path[MAX_PATH] = "";
  if (LPITEMIDLIST chosen = SHBrowseForFolderA(&bi)) {
    if (!SHGetPathFromIDListA(chosen, path)) path[0] = '\0';
    CoTaskMemFree(chosen);
  }
  CoTaskMemFree(root);
  return Value(std::string(path));
}

// CHOOSECOLOR(nColor, nFlags): the chosen colour, or the first argument
// (0 when not a number) when the user cancels.
XB_FUNC(CHOOSECOLOR) {
  CommDlgState& s = commDlgState();
  // White down to 0x0F0F0F; the user's custom colours are not kept.
  for (size_t i = 0; i < s.customColors.size(); ++i)
    s.customColors[i] = static_cast<COLORREF>(0xFFFFFF - i * 0x101010);
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = GetActiveWindow();
  cc.rgbResult = args[1].isNumber() ? static_cast<COLORREF>(args.ni(1)) : 0;
  cc.lpCustColors = s.customColors.data();
  cc.Flags = (args[2].isNumber() ? static_cast<DWORD>(args.ni(2)) : CC_RGBINIT | CC_FULLOPEN) | CC_ENABLEHOOK;
  cc.lpfnHook = &colorHook;
  if (ChooseColorA(&cc)) return Value(static_cast<int64_t>(cc.rgbResult));
  return args[1].isNumber() ? args[1] : Value(0);
}

// FINDTEXT(cText, hWndOwner, oDlg, @nFindMsg): creates the modeless Find
// dialog; answers its handle (0 when it cannot be made). The first call in
// the process stores the registered find message into nFindMsg.
XB_FUNC(FINDTEXT) {
  CommDlgState& s = commDlgState();
  // The buffer size Windows is told counts the ending NUL, fits the
  // record's 16-bit field, and is at least the 125 an empty text gets, so
  // that a longer text typed into the field is not cut.
  const std::string& text = args.cs(1);
  const size_t n = std::min(text.size(), s.findWhat.size() - 1);
  std::copy_n(text.data(), n, s.findWhat.data());
  s.findWhat[n] = '\0';

  HWND owner = handleArg<HWND>(args, 2);
  s.find = FINDREPLACEA{};
  s.find.lStructSize = sizeof s.find;
  s.find.hwndOwner = owner ? owner : GetActiveWindow();
  s.find.lpstrFindWhat = s.findWhat.data();
  s.find.wFindWhatLen = static_cast<WORD>(std::max<size_t>(n + 1, 125));

  if (!s.findMsgRegistered) {
    s.findMsgRegistered = true;
    args.out(4, Value(static_cast<int64_t>(RegisterWindowMessageA(FINDMSGSTRINGA))));
  }
  return handleValue(FindTextA(&s.find));
}
