// The printer functions over the shared print-dialog record: the print and
// print-setup dialogs, device contexts of the chosen, the default or a named
// printer, document and page control, offsets and page size, and the
// device-mode settings. The record is set up at its first use from the
// default printer (no dialog shown) and PRINTERINIT makes the next use set
// it up again. The record has the build's own size.
//
// Further functions of the family, for programs (nothing in the library
// calls them):
//   PRINTEREND()                      frees the record's device mode and
//                                     names; the next use sets it up again
//   PRNPAGESETUP(hWnd, nTop, nLeft, nRight, nBottom)
//                                     the page-setup dialog with the stored
//                                     margins (0.01 mm), each one given
//                                     replacing its own
//   PRNGETMARGINS()                   {top, left, right, bottom} stored
//   PRNESCAPE(hDC, nEscape, cInput, @cOutput)
//                                     a driver escape; the escape's answer
//   PRNSETCOLLATE(lCollate), PRNGETCOLLATE()
//   PRNDUPLEX([nDuplex])              the duplex field, set when given
//   PRNGETCOPIES()                    the copies field
//   PRNGETPAGES()                     {from page, to page} of the record
//   PRNGETSELECTION()                 whether the user chose "Selection"
//   PRNPASSTHROUGH(hDC, cData)        up to 10 bytes straight to the printer
//   PRNFONTFAMILIES(hDC, [cFace])     whether the DC has a font (of that
//                                     face): 0 when it has, 1 when not
//   PRNSTATUS(cPrinter)               the spooler's status word of the
//                                     printer, 0x1000 when it cannot be opened
//   ABORTDOC(hDC)                     gives up the document being printed
//   PRNDEVCAPS(cPrinter, nCapability, @cBuffer)
//                                     a capability through the printer's
//                                     driver library
#include "native/printer.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "native/native.h"
#include "native/procaddress.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

struct PrintSettings {
  PRINTDLGA pd{};
  bool ready = false;
  DWORD lastError = 0;         // the common-dialog error of the last dialog
  PRINTDLGA* inUse = nullptr;  // a printer's own record in place of pd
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

// A record without printer: the dialogs' page range and one copy.
PRINTDLGA freshRecord() {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof(PRINTDLGA);
  pd.hwndOwner = GetActiveWindow();
  pd.nFromPage = 1;
  pd.nToPage = 1;
  pd.nMinPage = 1;
  pd.nMaxPage = 0xFFFF;
  pd.nCopies = 1;
  return pd;
}

void freeRecord(PRINTDLGA& pd) {
  for (HGLOBAL* h : {&pd.hDevMode, &pd.hDevNames}) {
    if (*h) GlobalFree(*h);
    *h = nullptr;
  }
}

// The record in use: a printer's own while one is in use, else the shared
// one, set up from the default printer when it is not.
PRINTDLGA& block() {
  PrintSettings& s = settings();
  if (s.inUse) return *s.inUse;
  if (!s.ready) {
    freeRecord(s.pd);
    s.pd = freshRecord();
    s.pd.Flags = PD_RETURNDEFAULT;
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

// A field of the device mode: its value before the call (0 without a
// device mode), set to the first argument when one is given.
Value swapField(const Args& args, DWORD field, short DEVMODEA::*member) {
  DevMode dm;
  if (!dm) return Value(0);
  const int previous = dm.get()->*member;
  if (args.given(1)) {
    dm->dmFields |= field;
    dm.get()->*member = static_cast<short>(args.ni(1));
  }
  return Value(previous);
}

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

// The set-up and page-setup dialogs' hook: it leaves every message to the
// dialog.
UINT_PTR CALLBACK setupHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The page-setup dialog's margins, in 0.01 mm, kept between its uses.
RECT& pageMargins() {
  static RECT margins{};
  return margins;
}

// The font enumeration's callback: the first font ends it.
int CALLBACK firstFontOnly(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM) { return 0; }

Value dc(HDC h) { return handleValue(h); }

// A DC of the record's printer with its device mode; none when the record
// has no device names.
HDC recordDC() {
  const DeviceNames names = deviceNames();
  if (!names.present) return nullptr;
  DevMode dm;
  return CreateDCA(names.driver.c_str(), names.device.c_str(), names.port.c_str(), dm.get());
}

// Device names of a driver, a device and a port, in a moveable block.
HGLOBAL makeDevNames(const std::string& driver, const std::string& device, const std::string& port) {
  const size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* dn = h ? static_cast<DEVNAMES*>(GlobalLock(h)) : nullptr;
  if (!dn) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  auto* base = reinterpret_cast<char*>(dn);
  size_t at = sizeof(DEVNAMES);
  const auto put = [&](const std::string& text) {
    MemCopy(base + at, text.c_str(), text.size() + 1);
    const auto offset = static_cast<WORD>(at);
    at += text.size() + 1;
    return offset;
  };
  dn->wDriverOffset = put(driver);
  dn->wDeviceOffset = put(device);
  dn->wOutputOffset = put(port);
  GlobalUnlock(h);
  return h;
}

// The file name of a printer's driver ("wineps.drv"), as the print dialog
// names it.
std::string driverFile(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverA(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(std::max<DWORD>(needed, sizeof(DRIVER_INFO_2A)));
  if (!needed || !GetPrinterDriverA(printer, nullptr, 2, info.data(), static_cast<DWORD>(info.size()), &needed))
    return {};
  const char* path = reinterpret_cast<const DRIVER_INFO_2A*>(info.data())->pDriverPath;
  const std::string file = path ? path : "";
  return file.substr(file.find_last_of("\\/") + 1);
}

}  // namespace

PrinterRecord::PrinterRecord(const std::string& printer) : record_(freshRecord()) {
  std::string name = printer;
  HANDLE h = nullptr;
  if (name.empty() || !OpenPrinterA(name.data(), &h, nullptr)) return;
  DWORD needed = 0;
  GetPrinterA(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(std::max<DWORD>(needed, sizeof(PRINTER_INFO_2A)));
  const bool read = needed && GetPrinterA(h, 2, info.data(), static_cast<DWORD>(info.size()), &needed);
  const LONG size = DocumentPropertiesA(nullptr, h, name.data(), nullptr, nullptr, 0);
  HGLOBAL mode = read && size > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
  if (auto* dm = mode ? static_cast<DEVMODEA*>(GlobalLock(mode)) : nullptr) {
    const bool filled = DocumentPropertiesA(nullptr, h, name.data(), dm, nullptr, DM_OUT_BUFFER) == IDOK;
    GlobalUnlock(mode);
    if (filled) {
      const char* port = reinterpret_cast<const PRINTER_INFO_2A*>(info.data())->pPortName;
      record_.hDevMode = mode;
      record_.hDevNames = makeDevNames(driverFile(h), name, port ? port : "");
      mode = nullptr;
    }
  }
  if (mode) GlobalFree(mode);
  ClosePrinter(h);
}

PrinterRecord::~PrinterRecord() { freeRecord(record_); }

UsePrinterRecord::UsePrinterRecord(PrinterRecord* record) : previous_(settings().inUse) {
  settings().inUse = record ? &record->record_ : nullptr;
}

UsePrinterRecord::~UsePrinterRecord() { settings().inUse = previous_; }

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(PRINTERINIT) {
  settings().ready = false;
  return {};
}

// PRINTEREND(): the record's device mode and names are freed.
XB_FUNC(PRINTEREND) {
  PrintSettings& s = settings();
  freeRecord(s.pd);
  s.ready = false;
  return {};
}

// PRNPAGESETUP(hWndOwner, nTop, nLeft, nRight, nBottom) → .T. for OK: the
// page-setup dialog on the record's printer with the stored margins, each
// one given replacing its own. The record takes the printer and settings
// the dialog leaves, and the margins are stored, also after a cancel.
XB_FUNC(PRNPAGESETUP) {
  PRINTDLGA& pd = block();
  RECT& margins = pageMargins();
  const std::pair<LONG*, size_t> given[] = {{&margins.top, 2}, {&margins.left, 3}, {&margins.right, 4},
                                            {&margins.bottom, 5}};
  for (const auto& [side, pos] : given)
    if (args.given(pos)) *side = intArg(args, pos);
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = handleArg<HWND>(args, 1);
  psd.hDevMode = pd.hDevMode;
  psd.hDevNames = pd.hDevNames;
  psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_ENABLEPAGESETUPHOOK;
  psd.rtMargin = margins;
  psd.lpfnPageSetupHook = &setupHook;
  const bool ok = PageSetupDlgA(&psd) != 0;
  settings().lastError = ok ? 0 : CommDlgExtendedError();
  pd.hDevMode = psd.hDevMode;
  pd.hDevNames = psd.hDevNames;
  margins = psd.rtMargin;
  return Value(ok);
}

XB_FUNC(PRNGETMARGINS) {
  const RECT& m = pageMargins();
  return Value::array({int64_t{m.top}, int64_t{m.left}, int64_t{m.right}, int64_t{m.bottom}});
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
XB_FUNC(GETPRINTDEFAULT) { return dc(recordDC()); }

// PRINTERDCFROMNAME(cName): a DC of the printer cName with that printer's
// own settings; the shared record is left as it is.
XB_FUNC(PRINTERDCFROMNAME) {
  PrinterRecord own(args.cs(1));
  if (own.empty()) return dc(nullptr);
  const UsePrinterRecord use(&own);
  return dc(recordDC());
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
XB_FUNC(PRNBINSOURCE) { return swapField(args, DM_DEFAULTSOURCE, &DEVMODEA::dmDefaultSource); }

XB_FUNC(DRAFTMODE) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_PRINTQUALITY;
    dm->dmPrintQuality = args.lg(1) ? DMRES_DRAFT : DMRES_HIGH;
  }
  return {};
}

// PRNSETCOLLATE(lCollate) → .T.: copies printed collated or not.
XB_FUNC(PRNSETCOLLATE) {
  if (DevMode dm; dm) {
    dm->dmFields |= DM_COLLATE;
    dm->dmCollate = args.lg(1) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  }
  return Value(true);
}

XB_FUNC(PRNGETCOLLATE) {
  DevMode dm;
  return Value(dm && dm->dmCollate == DMCOLLATE_TRUE);
}

// PRNDUPLEX([nDuplex]): the duplex mode before the call (1 simplex, 2 and
// 3 both sides); set when an argument is given.
XB_FUNC(PRNDUPLEX) { return swapField(args, DM_DUPLEX, &DEVMODEA::dmDuplex); }

XB_FUNC(PRNGETCOPIES) {
  DevMode dm;
  return Value(dm ? dm->dmCopies : 0);
}

XB_FUNC(PRNGETPAGES) {
  const PRINTDLGA& pd = block();
  return Value::array({int64_t{pd.nFromPage}, int64_t{pd.nToPage}});
}

XB_FUNC(PRNGETSELECTION) { return Value((block().Flags & PD_SELECTION) != 0); }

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

// PRNESCAPE(hDC, nEscape, cInput, @cOutput): the escape's answer; with a
// fourth argument the driver's output, as long as the input, goes into it.
XB_FUNC(PRNESCAPE) {
  const std::string input = args.cs(3);
  std::string output(input.size(), '\0');
  const int answer = ExtEscape(handleArg<HDC>(args, 1), intArg(args, 2), static_cast<int>(input.size()), input.data(),
                               static_cast<int>(output.size()), output.empty() ? nullptr : output.data());
  if (args.count() >= 4) args.out(4, Value(output));
  return Value(answer);
}

// PRNPASSTHROUGH(hDC, cData) → .T. when the printer took the bytes: at
// most 10 of them, after their count as a 16-bit word; longer data is not
// sent.
XB_FUNC(PRNPASSTHROUGH) {
  const std::string data = args.cs(2);
  if (data.size() > 10) return Value(false);
  char buffer[sizeof(WORD) + 10] = {};
  const WORD n = static_cast<WORD>(data.size());
  MemCopy(buffer, &n, sizeof n);
  MemCopy(buffer + sizeof n, data.data(), n);
  return Value(ExtEscape(handleArg<HDC>(args, 1), PASSTHROUGH, n + sizeof n, buffer, 0, nullptr) > 0);
}

// PRNFONTFAMILIES(hDC, [cFace]): the enumeration stops at the first font
// of the DC (of that face), answering 0; a DC without one answers 1.
XB_FUNC(PRNFONTFAMILIES) {
  return Value(EnumFontFamiliesA(handleArg<HDC>(args, 1), textArg(args, 2), &firstFontOnly, 0));
}

// PRNSTATUS(cPrinter): the spooler's status word of the printer (0 when
// idle and ready), PRINTER_STATUS_NOT_AVAILABLE when it cannot be read.
XB_FUNC(PRNSTATUS) {
  std::string name = args.cs(1);
  HANDLE printer = nullptr;
  if (name.empty() || !OpenPrinterA(name.data(), &printer, nullptr)) return Value(PRINTER_STATUS_NOT_AVAILABLE);
  DWORD needed = 0;
  GetPrinterA(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(std::max<DWORD>(needed, sizeof(PRINTER_INFO_2A)));
  const bool read = needed && GetPrinterA(printer, 2, info.data(), static_cast<DWORD>(info.size()), &needed);
  ClosePrinter(printer);
  if (!read) return Value(PRINTER_STATUS_NOT_AVAILABLE);
  return Value(static_cast<int64_t>(reinterpret_cast<const PRINTER_INFO_2A*>(info.data())->Status));
}

XB_FUNC(ABORTDOC) { return Value(AbortDoc(handleArg<HDC>(args, 1))); }

// PRNDEVCAPS(cPrinter, nCapability, @cBuffer): the count the printer's
// driver library gives for the capability, its data into cBuffer. The
// library and the port come from the printer's "devices" entry of the
// profile ("driver,port"; a driver named without its extension is a .drv);
// an entry without a comma gives 0.
XB_FUNC(PRNDEVCAPS) {
  const std::string device = args.cs(1);
  char entry[51] = {};
  GetProfileStringA("devices", device.c_str(), "", entry, sizeof entry);
  const std::string text = entry;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return Value(0);
  std::string driver = text.substr(0, comma);
  if (driver.find('.') == std::string::npos) driver += ".drv";
  const std::string port = text.substr(comma + 1);
  HMODULE library = LoadLibraryA(driver.c_str());
  if (!library) {
    MessageBoxA(nullptr, "Could not load driver", "Attention", MB_OK);
    return Value(0);
  }
  using Capabilities = DWORD(WINAPI*)(LPCSTR, LPCSTR, WORD, LPSTR, const DEVMODEA*);
  const auto capabilities = procAddress<Capabilities>(library, "DeviceCapabilities");
  if (!capabilities) {
    FreeLibrary(library);
    MessageBoxA(nullptr, "DeviceCapabilities not supported by this driver", "Attention", MB_OK);
    return Value(0);
  }
  const WORD capability = static_cast<WORD>(args.ni(2));
  const auto count = static_cast<int>(capabilities(device.c_str(), port.c_str(), capability, nullptr, nullptr));
  // Room for the longest kind of element (a paper's name, 64 characters).
  std::string buffer(static_cast<size_t>(std::max(count, 0)) * 64, '\0');
  if (count > 0) capabilities(device.c_str(), port.c_str(), capability, buffer.data(), nullptr);
  FreeLibrary(library);
  args.out(3, Value(buffer));
  return Value(count);
}
