// The printer functions over the shared print-dialog record: the print and
// print-setup dialogs, device contexts of the chosen, the default or a named
// printer, document and page control, offsets and page size, and the
// device-mode settings. The record is set up at its first use from the
// default printer (no dialog shown) and PRINTERINIT makes the next use set
// it up again. The record has the build's own size.
#include "native/printer.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

struct PrintSettings {
  PRINTDLGA pd{};
  bool ready = false;
  DWORD lastError = 0;  // the common-dialog error of the last dialog
};

PrintSettings& settings() {
  static PrintSettings s;
  return s;
}

// Runs the dialog on the record and keeps its extended error.
bool runDialog(PRINTDLGA& pd) {
  pd.hDC = nullptr;
  const bool ok = PrintDlgA(&pd) != 0;
  settings().lastError = ok ? 0 : CommDlgExtendedError();
  return ok;
}

// The record, set up from the default printer when it is not.
PRINTDLGA& block() {
  PrintSettings& s = settings();
  if (!s.ready) {
    if (s.pd.hDevMode) GlobalFree(s.pd.hDevMode);
    if (s.pd.hDevNames) GlobalFree(s.pd.hDevNames);
    s.pd = PRINTDLGA{};
    s.pd.lStructSize = sizeof(PRINTDLGA);
    s.pd.hwndOwner = GetActiveWindow();
    s.pd.Flags = PD_RETURNDEFAULT;
    s.pd.nFromPage = 1;
    s.pd.nToPage = 1;
    s.pd.nMinPage = 1;
    s.pd.nMaxPage = 0xFFFF;
    s.pd.nCopies = 1;
    runDialog(s.pd);
    s.ready = true;
  }
  return s.pd;
}

// The record's device mode, locked while this object lives; null when the
// record has none.
class DevMode {
public:
  DevMode() : handle_(block().hDevMode), dm_(handle_ ? static_cast<DEVMODEA*>(GlobalLock(handle_)) : nullptr) {}
  ~DevMode() {
    if (dm_) GlobalUnlock(handle_);
  }
  DevMode(const DevMode&) = delete;
  DevMode& operator=(const DevMode&) = delete;
  DEVMODEA* operator->() const { return dm_; }
  DEVMODEA* get() const { return dm_; }
  explicit operator bool() const { return dm_ != nullptr; }

private:
  HGLOBAL handle_;
  DEVMODEA* dm_;
};

// The record's device names: driver, device and port.
struct DeviceNames {
  std::string driver, device, port;
  bool present = false;
};

DeviceNames deviceNames() {
  DeviceNames names;
  HGLOBAL h = block().hDevNames;
  const auto* dn = h ? static_cast<const DEVNAMES*>(GlobalLock(h)) : nullptr;
  if (!dn) return names;
  const auto* base = reinterpret_cast<const char*>(dn);
  names.driver = base + dn->wDriverOffset;
  names.device = base + dn->wDeviceOffset;
  names.port = base + dn->wOutputOffset;
  names.present = true;
  GlobalUnlock(h);
  return names;
}

// The set-up dialog's hook: it leaves every message to the dialog.
UINT_PTR CALLBACK setupHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

Value dc(HDC h) { return handleValue(h); }

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(PRINTERINIT) {
  settings().ready = false;
  return {};
}

// GETPRINTDC(hWndOwner, lSelection, lPageNums): the print dialog.
XB_FUNC(GETPRINTDC) {
  PRINTDLGA& pd = block();
  const bool selection = args.lg(2);
  pd.hwndOwner = handleArg<HWND>(args, 1);
  pd.Flags = PD_RETURNDC | PD_HIDEPRINTTOFILE | (selection ? PD_SELECTION : PD_NOSELECTION);
  if (args.lg(3) && !selection) {
    pd.Flags |= PD_PAGENUMS;
  } else {
    pd.nFromPage = 1;
    pd.nToPage = 1;
  }
  return dc(runDialog(pd) ? pd.hDC : nullptr);
}

// PRINTERSETUP([hWndOwner]): the print-setup dialog.
XB_FUNC(PRINTERSETUP) {
  PRINTDLGA& pd = block();
  pd.hwndOwner = args.given(1) ? handleArg<HWND>(args, 1) : GetActiveWindow();
  pd.Flags = PD_PRINTSETUP | PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE | PD_ENABLESETUPHOOK;
  pd.lpfnSetupHook = &setupHook;
  return dc(runDialog(pd) ? pd.hDC : nullptr);
}

// GETPRINTDEFAULT(hWnd): a DC of the record's printer with its settings.
XB_FUNC(GETPRINTDEFAULT) {
  const DeviceNames names = deviceNames();
  if (!names.present) return dc(nullptr);
  DevMode dm;
  return dc(CreateDCA(names.driver.c_str(), names.device.c_str(), names.port.c_str(), dm.get()));
}

// PRINTERDCFROMNAME(cName): a DC of the printer cName with the record's
// settings as that printer's driver takes them.
XB_FUNC(PRINTERDCFROMNAME) {
  std::string name = args.cs(1);
  HANDLE printer = nullptr;
  if (name.empty() || !OpenPrinterA(name.data(), &printer, nullptr)) return dc(nullptr);
  PRINTDLGA& pd = block();
  // That printer's driver may need a larger device mode than the record's.
  const LONG size = DocumentPropertiesA(nullptr, printer, name.data(), nullptr, nullptr, 0);
  if (size > 0 && (!pd.hDevMode || GlobalSize(pd.hDevMode) < static_cast<SIZE_T>(size))) {
    HGLOBAL grown = pd.hDevMode ? GlobalReAlloc(pd.hDevMode, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (grown) pd.hDevMode = grown;
  }
  HDC made = nullptr;
  {
    DevMode dm;
    if (dm && GlobalSize(pd.hDevMode) >= static_cast<SIZE_T>(std::max<LONG>(size, 0))) {
      const DWORD mode = dm->dmSize ? DM_IN_BUFFER | DM_OUT_BUFFER : DM_OUT_BUFFER;
      DocumentPropertiesA(nullptr, printer, name.data(), dm.get(), dm.get(), mode);
    }
    ClosePrinter(printer);
    made = CreateDCA("WINSPOOL", name.c_str(), nullptr, dm.get());
  }
  return dc(made);
}

XB_FUNC(COMDLGXERR) { return Value(static_cast<int64_t>(settings().lastError)); }

// STARTDOC(hDC, cDocument, cOutput): the document name is cut to 31
// characters; an output file when cOutput is a text.
XB_FUNC(STARTDOC) {
  const std::string name = args[2].isString() ? args.cs(2).substr(0, 31) : std::string();
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = name.c_str();
  info.lpszOutput = textArg(args, 3);
  return Value(StartDocA(handleArg<HDC>(args, 1), &info));
}

XB_FUNC(ENDDOC) { return Value(EndDoc(handleArg<HDC>(args, 1))); }
XB_FUNC(STARTPAGE) { return Value(StartPage(handleArg<HDC>(args, 1))); }
XB_FUNC(ENDPAGE) { return Value(EndPage(handleArg<HDC>(args, 1))); }

XB_FUNC(PRNOFFSET) {
  HDC h = handleArg<HDC>(args, 1);
  return Value::array({GetDeviceCaps(h, PHYSICALOFFSETX), GetDeviceCaps(h, PHYSICALOFFSETY)});
}

// PRNGETSIZE(hDC): the physical page in device pixels.
XB_FUNC(PRNGETSIZE) {
  HDC h = handleArg<HDC>(args, 1);
  return Value::array({GetDeviceCaps(h, PHYSICALWIDTH), GetDeviceCaps(h, PHYSICALHEIGHT)});
}

XB_FUNC(RESETDC) {
  DevMode dm;
  return Value(dm && ResetDCA(handleArg<HDC>(args, 1), dm.get()) != nullptr);
}

XB_FUNC(GETDEVICECAPS) { return Value(GetDeviceCaps(handleArg<HDC>(args, 1), intArg(args, 2))); }

XB_FUNC(PRNLANDSCAPE) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
  }
  return Value(true);
}

XB_FUNC(PRNPORTRAIT) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = DMORIENT_PORTRAIT;
  }
  return Value(true);
}

XB_FUNC(PRNGETORIENTATION) {
  DevMode dm;
  return Value(dm && dm->dmOrientation == DMORIENT_LANDSCAPE ? 2 : 1);
}

// PRNSETSIZE(nWidth, nLength): a paper of the user's size, in 0.1 mm.
XB_FUNC(PRNSETSIZE) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    dm->dmPaperSize = DMPAPER_USER;
    dm->dmPaperWidth = static_cast<short>(args.ni(1));
    dm->dmPaperLength = static_cast<short>(args.ni(2));
  }
  return {};
}

XB_FUNC(PRNSETPAGE) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_PAPERSIZE;
    dm->dmPaperSize = static_cast<short>(args.ni(1));
  }
  return {};
}

XB_FUNC(PRNSETCOPIES) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_COPIES;
    dm->dmCopies = static_cast<short>(args.ni(1));
  }
  return Value(true);
}

// PRNBINSOURCE([nBin]): the paper source before the call.
XB_FUNC(PRNBINSOURCE) {
  DevMode dm;
  if (!dm) return Value(0);
  const int previous = dm->dmDefaultSource;
  if (args.given(1)) {
    dm->dmFields |= DM_DEFAULTSOURCE;
    dm->dmDefaultSource = static_cast<short>(args.ni(1));
  }
  return Value(previous);
}

XB_FUNC(DRAFTMODE) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_PRINTQUALITY;
    dm->dmPrintQuality = args.lg(1) ? DMRES_DRAFT : DMRES_HIGH;
  }
  return {};
}

XB_FUNC(PRNGETPAGNUMS) { return Value((block().Flags & PD_PAGENUMS) != 0); }
XB_FUNC(PRNGETNAME) { return Value(deviceNames().device); }
XB_FUNC(PRNGETDRIVE) { return Value(deviceNames().driver); }
XB_FUNC(PRNGETPORT) { return Value(deviceNames().port); }

// IMPORTRAWFILE(hDC, cFile) → .T. when every byte of the file went to the
// printer through the escape that passes data through unchanged; .F. when
// the driver has no such escape or the file cannot be read. Drivers that
// take encapsulated PostScript are switched to it first.
XB_FUNC(IMPORTRAWFILE) {
  HDC h = handleArg<HDC>(args, 1);
  const auto supports = [h](int escape) {
    return ExtEscape(h, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), 0, nullptr) > 0;
  };
  if (!supports(PASSTHROUGH)) return Value(false);
  std::ifstream in(args.cs(2), std::ios::binary);
  if (!in) return Value(false);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Value(false);
  if (supports(EPSPRINTING)) {
    const WORD on = 1;
    ExtEscape(h, EPSPRINTING, sizeof on, reinterpret_cast<LPCSTR>(&on), 0, nullptr);
  }
  // Each piece goes with its length in front, as a 16-bit word.
  constexpr size_t kPiece = 0xFFFF - sizeof(WORD);
  std::vector<char> buffer(kPiece + sizeof(WORD));
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const WORD n = static_cast<WORD>(std::min(kPiece, bytes.size() - at));
    MemCopy(buffer.data(), &n, sizeof n);
    MemCopy(buffer.data() + sizeof n, bytes.data() + at, n);
    if (ExtEscape(h, PASSTHROUGH, n + sizeof n, buffer.data(), 0, nullptr) <= 0) return Value(false);
  }
  return Value(true);
}
