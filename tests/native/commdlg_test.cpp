// The common dialogs under Wine: the real dialogs, driven from a thread
// timer inside their own modal loops (file, folder, colour) or directly on
// the test's thread (the modeless Find dialog): what they show at start and
// what the functions answer on OK and on Cancel.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/commdlg.h"
#include "runtime/functions.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

// Control ids of the dialogs' templates.
constexpr int kFileName = 0x47C;  // cmb13, the file-name combo
constexpr int kFileType = 0x470;  // cmb1, the filter combo
constexpr int kReadOnly = 0x410;  // chx1, "Open as read-only"
constexpr int kFindWhat = 0x480;  // edt1
constexpr int kFindUp = 0x420;    // rad1
constexpr int kWholeWord = 0x410; // chx1
constexpr int kMatchCase = 0x411; // chx2
constexpr int kBrowseText = 0x3742;
constexpr int kBrowseTree = 0x3741;
constexpr int kBrowseEdit = 0x3745;

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

std::string textOf(HWND h) {
  char buf[512] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

BOOL CALLBACK findDialog(HWND h, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !IsWindowVisible(h)) return TRUE;
  *reinterpret_cast<HWND*>(found) = h;
  return FALSE;
}

// The visible dialog ("#32770") of this thread, or 0.
HWND threadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &findDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The edit control inside the control `id` of a dialog (the file-name
// combo holds its edit two levels down), or the control itself.
HWND editIn(HWND dlg, int id) {
  HWND ctl = GetDlgItem(dlg, id);
  for (HWND h = ctl; h; h = GetWindow(h, GW_CHILD)) {
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "Edit") return h;
  }
  return ctl;
}

void press(HWND dlg, int button) { SendMessageA(GetDlgItem(dlg, button), BM_CLICK, 0, 0); }

// Runs a modal dialog call while a thread timer waits for its dialog; once
// the dialog is up, `look` sees it, and then the dialog is closed with
// `button` unless look closed it already.
struct ModalDriver {
  std::function<void(HWND)> look;
  int button;
  HWND dialog = nullptr;
  int ticks = 0;
  bool done = false;
};

ModalDriver*& currentDriver() {
  static ModalDriver* d = nullptr;
  return d;
}

void CALLBACK driverTick(HWND, UINT, UINT_PTR, DWORD) {
  ModalDriver* d = currentDriver();
  if (!d || d->done) return;
  ++d->ticks;
  if (!d->dialog) d->dialog = threadDialog();
  // One more tick once it is up lets the dialog finish its start.
  if (!d->dialog || d->ticks < 3) {
    if (d->ticks > 200) {
      ADD_FAILURE() << "no dialog appeared";
      d->done = true;
    }
    return;
  }
  d->done = true;  // before look: it may pump messages itself
  UpdateWindow(d->dialog);
  d->look(d->dialog);
  if (IsWindow(d->dialog) && IsWindowVisible(d->dialog)) press(d->dialog, d->button);
}

void driveModal(const std::function<void()>& call, const std::function<void(HWND)>& look, int button = IDCANCEL) {
  ModalDriver d{look, button};
  ModalDriver* outer = std::exchange(currentDriver(), &d);
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, &driverTick);
  call();
  KillTimer(nullptr, timer);
  currentDriver() = outer;
  EXPECT_TRUE(d.done && d.dialog) << "the dialog call returned before its dialog was seen";
}

Value callWith(const char* name, std::vector<Value> values) {
  Args args(values.data(), values.size());
  return callArgs(name, args);
}

}  // namespace

// ---------------------------------------------------------------- CGETFILE

struct FileCase {
  std::vector<Value> args;   // CGETFILE's arguments
  std::string name;          // the name field at start
  int startFilter;           // the filter selected at start (1-based)
  int pick;                  // the filter picked before Cancel (0: none)
  bool readOnlyBox;          // the read-only box shows (flags without 0x4)
};

TEST(CGetFile, StartsAsToldAndCancelAnswersEmptyWithTheLastFilter) {
  const std::string three = "Programs (*.prg)|*.prg|Tables (*.dbf)|*.dbf|All (*.*)|*.*|";
  const std::vector<FileCase> cases = {
      {{"*.bmp|*.bmp", "Select a BMP file"}, "", 1, 0, false},
      {{"*.prg", "Select a Program"}, "*.prg", 1, 0, false},
      {{three, "Three", 2}, "", 2, 3, false},
      {{three, "Three", 0x103}, "", 3, 1, false},  // the low 8 bits
      {{three, "Three", 0}, "", 1, 2, false},
      {{three, "Three", Value(), Value(), Value(), Value(), Value(), "start.txt"}, "start.txt", 1, 0, false},
      {{three, "Three", Value(), Value(), false, false, 0}, "", 1, 0, true},       // 0x808
      {{three, "Three", Value(), Value(), false, false, 0x808}, "", 1, 0, true},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.args[0].asString() + " / " + c.args[1].asString());
    std::string title, name;
    int selected = -1;
    bool readOnly = false;
    Value answer;
    driveModal([&] { answer = callWith("CGETFILE", c.args); },
               [&](HWND dlg) {
                 title = textOf(dlg);
                 name = textOf(editIn(dlg, kFileName));
                 HWND types = GetDlgItem(dlg, kFileType);
                 selected = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0)) + 1;
                 readOnly = IsWindowVisible(GetDlgItem(dlg, kReadOnly));
                 if (c.pick) {
                   SendMessageA(types, CB_SETCURSEL, c.pick - 1, 0);
                   SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFileType, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
                 }
               });
    EXPECT_EQ(title, c.args[1].asString());
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(selected, c.startFilter);
    EXPECT_EQ(readOnly, c.readOnlyBox);
    EXPECT_EQ(answer.asString(), "");
    EXPECT_TRUE(answer.isString());
    EXPECT_EQ(call("NGETFILEFILTER").asInt(), c.pick ? c.pick : c.startFilter);
  }
}

TEST(CGetFile, WithoutArgumentsAnswersEmptyAndShowsNothing) {
  EXPECT_EQ(call("CGETFILE").asString(), "");
  EXPECT_EQ(threadDialog(), nullptr);
}

TEST(CGetFile, SaveDialogWithTheDefaultTitle) {
  std::string title, okText;
  bool readOnly = true;
  driveModal([] { call("CGETFILE", "All|*.*", Value(), Value(), Value(), true); },
             [&](HWND dlg) {
               title = textOf(dlg);
               okText = textOf(GetDlgItem(dlg, IDOK));
               readOnly = IsWindowVisible(GetDlgItem(dlg, kReadOnly));
             });
  EXPECT_EQ(title, "Select the file");
  EXPECT_EQ(okText, "&Save");
  EXPECT_FALSE(readOnly);
}

TEST(CGetFile, OkAnswersTheFileNamedAtStartInTheStartFolder) {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  GetLongPathNameA(temp, temp, sizeof temp);
  const std::filesystem::path folder = std::filesystem::path(temp) / "xb_cgetfile";
  std::filesystem::create_directories(folder);
  std::ofstream((folder / "pick.txt").string()) << "x";
  Value chosen;
  driveModal([&] { chosen = call("CGETFILE", "Text|*.txt", "Pick", 1, folder.string(), Value(), Value(), Value(),
                                 "pick.txt"); },
             [](HWND) {}, IDOK);
  EXPECT_EQ(lstrcmpiA(chosen.asString().c_str(), (folder / "pick.txt").string().c_str()), 0) << chosen.asString();
  std::filesystem::remove_all(folder);
}

// The names the file dialog's list shows, sorted.
std::vector<std::string> listedFiles(HWND dlg) {
  HWND view = FindWindowExA(dlg, nullptr, "SHELLDLL_DefView", nullptr);
  HWND list = view ? FindWindowExA(view, nullptr, WC_LISTVIEWA, nullptr) : nullptr;
  std::vector<std::string> names;
  const int count = list ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    names.emplace_back(text);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string folderOf(HWND dlg) {
  char path[MAX_PATH] = {};
  SendMessageA(dlg, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
  return path;
}

// A scratch folder holding one file of each kind the environment asks for,
// made the current folder while it lives.
struct MixedFolder {
  std::filesystem::path path, previous = std::filesystem::current_path();
  MixedFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    GetLongPathNameA(temp, temp, sizeof temp);
    path = std::filesystem::path(temp) / "xb_cgetfile_mixed";
    std::filesystem::create_directories(path);
    for (const char* name : {"a.prg", "b.ffm", "c.fpr", "d.exe", "e.dbf", "f.txt", "g.ch", "h.ntx"})
      std::ofstream((path / name).string()) << "x";
    std::filesystem::current_path(path);
  }
  ~MixedFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
};

TEST(CGetFile, ListsOnlyWhatTheMaskNamesInTheCurrentFolder) {
  // An earlier dialog that ended in the Windows folder does not decide
  // where the next ones start.
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  driveModal([&] { call("CGETFILE", "*.exe", "Elsewhere", 1, std::string(windows), Value(), Value(), Value(),
                        "notepad.exe"); },
             [](HWND) {}, IDOK);
  MixedFolder folder;
  struct Case {
    std::vector<Value> args;
    std::vector<std::string> listed;
  };
  const std::string dbf =
      "Standard dbf (*.dbf) | *.dbf |FoxPro cdx (*.dbf) | *.dbf |dBase IV mdx (*.dbf) | *.dbf "
      "|dBase III+ ndx (*.dbf) | *.dbf |Paradox db (*.db) | *.db";
  const std::string open =
      "AQXH Project file (*.fpr) | *.fpr |Program file (*.prg) | *.prg |Header file (*.ch) | *.ch |"
      "AQXH form (*.frm) | *.frm |Open as ASCII file (*.*) | *.* |";
  const std::vector<Case> cases = {
      {{"Program( *.prg ) | *.prg", "Select a PRG", 1, "programs"}, {"a.prg"}},
      {{"Form file (*.ffm) | *.ffm", "Select a Form", 1, "forms"}, {"b.ffm"}},
      {{"*.fpr", "Select a project name", Value(), Value(), true}, {"c.fpr"}},
      {{"*.exe", "Select a tool"}, {"d.exe"}},
      {{"*.ntx", "Select Index file"}, {"h.ntx"}},
      {{dbf, "Select a DataBase to use", 1, "..\\samples\\*.dbf"}, {"e.dbf"}},
      {{open, "Select a file to open", 3}, {"g.ch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1].asString());
    std::vector<std::string> listed;
    std::string start;
    driveModal([&] { callWith("CGETFILE", c.args); },
               [&](HWND dlg) {
                 listed = listedFiles(dlg);
                 start = folderOf(dlg);
               });
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(lstrcmpiA(start.c_str(), folder.path.string().c_str()), 0) << start;
  }
}

TEST(CGetFile, FilterLongerThan398CharactersIsCut) {
  // 39 pairs of 10 characters and one of 8 end exactly at 398; the pair
  // after them is cut away.
  std::string filter;
  for (int i = 0; i < 39; ++i) {
    char pair[16];
    std::snprintf(pair, sizeof pair, "F%02d|*.f%02d|", i, i);
    filter += pair;
  }
  filter += "GG|*.gg|";
  ASSERT_EQ(filter.size(), 398u);
  filter += "HH|*.hh|";
  int count = 0;
  char last[32] = {};
  driveModal([&] { call("CGETFILE", filter, "Long"); },
             [&](HWND dlg) {
               HWND types = GetDlgItem(dlg, kFileType);
               count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
               SendMessageA(types, CB_GETLBTEXT, count - 1, reinterpret_cast<LPARAM>(last));
             });
  EXPECT_EQ(count, 40);
  EXPECT_STREQ(last, "GG");
}

// -------------------------------------------------------------- CHOOSECOLOR

TEST(ChooseColour, CancelAnswersTheStartColourAndOkTheChosenOne) {
  struct Case {
    std::vector<Value> args;
    int button;
    int64_t answer;
    const char* red;  // the red field at start
  };
  const std::vector<Case> cases = {
      {{255}, IDCANCEL, 255, "255"},
      {{}, IDCANCEL, 0, "0"},
      {{"text"}, IDCANCEL, 0, "0"},
      {{static_cast<int64_t>(RGB(10, 128, 250))}, IDOK, static_cast<int64_t>(RGB(10, 128, 250)), "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args[0].asString());
    Value answer;
    std::string red;
    driveModal([&] { answer = callWith("CHOOSECOLOR", c.args); },
               [&](HWND dlg) { red = textOf(GetDlgItem(dlg, 0x2C2)); }, c.button);
    EXPECT_EQ(answer.asInt(), c.answer);
    EXPECT_EQ(red, c.red);
  }
}

TEST(ChooseColour, OpensFullWithCustomColoursFromWhiteDown) {
  // The custom colours are rebuilt on every call: a first dialog adds its
  // colour to them, the next still shows the fixed ones.
  driveModal([] { call("CHOOSECOLOR", static_cast<int64_t>(RGB(200, 0, 0))); },
             [](HWND dlg) { press(dlg, 0x2C8); });  // "Add to Custom Colors"
  int fullWidth = 0, darkest = 0, middle = 0, added = 0;
  driveModal([] { call("CHOOSECOLOR", 255); },
             [&](HWND dlg) {
               RECT r;
               GetWindowRect(dlg, &r);
               fullWidth = r.right - r.left;
               const xbtest::Capture shot = xbtest::captureClient(dlg);
               darkest = shot.count(RGB(0x0F, 0x0F, 0x0F));
               middle = shot.count(RGB(0x7F, 0x7F, 0x7F));
               added = shot.count(RGB(200, 0, 0));
               if (darkest == 0) shot.saveArtifact("colour");
             });
  EXPECT_GT(darkest, 20);  // entry 15
  EXPECT_GT(middle, 20);   // entry 8
  EXPECT_EQ(added, 0);
  // Without "full open" (flags 1) the dialog is narrower.
  int width = 0;
  driveModal([] { call("CHOOSECOLOR", 255, 1); },
             [&](HWND dlg) {
               RECT r;
               GetWindowRect(dlg, &r);
               width = r.right - r.left;
             });
  EXPECT_LT(width, fullWidth);
}

// ------------------------------------------------------------------ CGETDIR

TEST(CGetDir, OpensWithCaptionTextAndStartFolder) {
  // A folder of the test's own Wine prefix.
  const std::filesystem::path folder = "C:\\xb_cgetdir";
  std::filesystem::create_directories(folder);

  std::string caption, text, edit;
  bool hasEdit = false;
  Value chosen;
  driveModal([&] { chosen = call("CGETDIR", "Pick a folder", folder.string(), Value(), "Where to?"); },
             [&](HWND dlg) {
               caption = textOf(dlg);
               text = textOf(GetDlgItem(dlg, kBrowseText));
               hasEdit = IsWindowVisible(GetDlgItem(dlg, kBrowseEdit));
               edit = textOf(GetDlgItem(dlg, kBrowseEdit));
             },
             IDOK);
  EXPECT_EQ(caption, "Pick a folder");
  EXPECT_EQ(text, "Where to?");
  EXPECT_TRUE(hasEdit);  // flags 0x53: with the edit box
  EXPECT_EQ(edit, "xb_cgetdir");
  EXPECT_EQ(lstrcmpiA(chosen.asString().c_str(), folder.string().c_str()), 0) << chosen.asString();

  Value cancelled = Value(1);
  driveModal([&] { cancelled = call("CGETDIR", "Pick a folder", folder.string()); }, [](HWND) {});
  EXPECT_TRUE(cancelled.isString());
  EXPECT_EQ(cancelled.asString(), "");
  std::filesystem::remove_all(folder);
}

TEST(CGetDir, NumericRootBrowsesOnlyBelowThatFolder) {
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  std::string rootText;
  bool rootHasSibling = true, hasEdit = true;
  Value chosen;
  driveModal([&] { chosen = call("CGETDIR", Value(), Value(), CSIDL_WINDOWS); },
             [&](HWND dlg) {
               HWND tree = GetDlgItem(dlg, kBrowseTree);
               auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
               char buf[MAX_PATH] = {};
               TVITEMA item{};
               item.mask = TVIF_TEXT;
               item.hItem = root;
               item.pszText = buf;
               item.cchTextMax = sizeof buf;
               SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
               rootText = buf;
               rootHasSibling = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(root)) != 0;
               hasEdit = IsWindowVisible(GetDlgItem(dlg, kBrowseEdit));  // flags 0: no edit box
               SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
             },
             IDOK);
  EXPECT_EQ(lstrcmpiA(rootText.c_str(), std::filesystem::path(windows).filename().string().c_str()), 0) << rootText;
  EXPECT_FALSE(rootHasSibling);
  EXPECT_FALSE(hasEdit);
  EXPECT_EQ(lstrcmpiA(chosen.asString().c_str(), windows), 0) << chosen.asString();

  // Numeric flags replace the computed ones: the edit box and the new
  // dialog style come back.
  driveModal([&] { call("CGETDIR", Value(), Value(), CSIDL_WINDOWS, Value(), 0x50); },
             [&](HWND dlg) { hasEdit = IsWindowVisible(GetDlgItem(dlg, kBrowseEdit)); });
  EXPECT_TRUE(hasEdit);
}

// ----------------------------------------------------------------- FINDTEXT

namespace {

// An owner window that records the Find dialog's requests.
struct FindOwner {
  static inline UINT findMsg = RegisterWindowMessageA("commdlg_FindReplace");
  struct Request {
    DWORD flags;
    std::string text;
  };
  static inline std::vector<Request> requests;

  FindOwner() {
    static const ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "XbFindOwner";
      return RegisterClassA(&wc);
    }();
    (void)cls;
    requests.clear();
    hwnd = CreateWindowExA(0, "XbFindOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~FindOwner() { DestroyWindow(hwnd); }

  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == findMsg) {
      const auto* fr = reinterpret_cast<const FINDREPLACEA*>(lp);
      requests.push_back({fr->Flags, fr->lpstrFindWhat});
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND hwnd;
};

}  // namespace

TEST(FindDialog, ShowsTheTextAndReportsTheRegisteredMessageOnlyOnce) {
  FindOwner owner;
  Value first;
  HWND dlg = hwndOf(call("FINDTEXT", "needle", reinterpret_cast<intptr_t>(owner.hwnd), Value(), byRef(first)));
  ASSERT_TRUE(IsWindow(dlg));
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner.hwnd);
  EXPECT_EQ(textOf(GetDlgItem(dlg, kFindWhat)), "needle");
  // The search starts upwards, without whole-word or case matching.
  EXPECT_EQ(IsDlgButtonChecked(dlg, kFindUp), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kWholeWord), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kMatchCase), BST_UNCHECKED);
  // This is the process's first call.
  EXPECT_EQ(first.asInt(), static_cast<int64_t>(FindOwner::findMsg));

  // Find Next sends the whole text to the owner, also a longer one typed
  // in the field.
  press(dlg, IDOK);
  SetDlgItemTextA(dlg, kFindWhat, "needle in a haystack");
  press(dlg, IDOK);
  ASSERT_EQ(FindOwner::requests.size(), 2u);
  EXPECT_TRUE(FindOwner::requests[0].flags & FR_FINDNEXT);
  EXPECT_EQ(FindOwner::requests[0].text, "needle");
  EXPECT_EQ(FindOwner::requests[1].text, "needle in a haystack");
  EXPECT_TRUE(IsWindow(dlg));

  // A second dialog, owned by the active window, leaves the argument alone;
  // the first stays usable with its own text.
  SetActiveWindow(owner.hwnd);
  Value second = "unchanged";
  HWND dlg2 = hwndOf(call("FINDTEXT", "", 0, Value(), byRef(second)));
  ASSERT_TRUE(IsWindow(dlg2));
  EXPECT_EQ(second.asString(), "unchanged");
  EXPECT_EQ(GetWindow(dlg2, GW_OWNER), owner.hwnd);
  EXPECT_EQ(textOf(GetDlgItem(dlg2, kFindWhat)), "");
  SetDlgItemTextA(dlg2, kFindWhat, "typed");
  press(dlg2, IDOK);
  ASSERT_EQ(FindOwner::requests.size(), 3u);
  EXPECT_EQ(FindOwner::requests[2].text, "typed");

  // Cancel closes a dialog and tells the owner.
  press(dlg2, IDCANCEL);
  press(dlg, IDCANCEL);
  EXPECT_FALSE(IsWindow(dlg2));
  EXPECT_FALSE(IsWindow(dlg));
  ASSERT_EQ(FindOwner::requests.size(), 5u);
  EXPECT_TRUE(FindOwner::requests[4].flags & FR_DIALOGTERM);
}

// ------------------------------------------------------- dialog font hook

TEST(DialogFontHook, GivesTheControlsASmallFontAndDeletesIt) {
  CHOOSECOLORA cc{};
  COLORREF custom[16] = {};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  cc.Flags = CC_ENABLEHOOK;
  cc.lpfnHook = &native::dialogFontHook;
  HFONT font = nullptr;
  LOGFONTA lf{};
  bool sameForAll = true;
  driveModal([&] { ChooseColorA(&cc); },
             [&](HWND dlg) {
               font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dlg, IDOK), WM_GETFONT, 0, 0));
               GetObjectA(font, sizeof lf, &lf);
               for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                 sameForAll = sameForAll && reinterpret_cast<HFONT>(SendMessageA(c, WM_GETFONT, 0, 0)) == font;
             });
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(lf.lfHeight, 14);
  EXPECT_EQ(lf.lfWidth, 5);
  EXPECT_TRUE(sameForAll);
  EXPECT_EQ(GetObjectType(font), 0u);  // deleted with the dialog
}
