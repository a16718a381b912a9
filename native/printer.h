// The printer functions and the process's shared printer settings: one
// print-dialog record whose device mode and device names every dialog,
// device context and setting function reads and changes, so the printer
// and settings chosen once stay for every later job of the process.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "runtime/functions.h"

namespace xb::native {

// The settings of one printer apart from the shared record: its device
// names and a device mode of the printer's own defaults. A job on a
// printer named by the program keeps one, so that its settings and the
// device contexts made again after a change stay with that printer, and
// the shared record stays as the user set it.
class PrinterRecord {
public:
  // Of the printer named so; empty() when it cannot be opened.
  explicit PrinterRecord(const std::string& printer);
  ~PrinterRecord();
  PrinterRecord(const PrinterRecord&) = delete;
  PrinterRecord& operator=(const PrinterRecord&) = delete;
  bool empty() const { return record_.hDevNames == nullptr; }

private:
  friend class UsePrinterRecord;
  PRINTDLGA record_{};
};

// While one lives, the printer functions read and change the record given
// in place of the shared one (none given: the shared one).
class UsePrinterRecord {
public:
  explicit UsePrinterRecord(PrinterRecord* record);
  ~UsePrinterRecord();
  UsePrinterRecord(const UsePrinterRecord&) = delete;
  UsePrinterRecord& operator=(const UsePrinterRecord&) = delete;

private:
  PRINTDLGA* previous_;
};

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(COMDLGXERR)
XB_FUNC_DECL_AS(DRAFTMODE, DraftQuality)  // DRAFTMODE, ENDDOC and STARTDOC are Windows macros
XB_FUNC_DECL_AS(ENDDOC, EndDocument)
XB_FUNC_DECL(ENDPAGE)
XB_FUNC_DECL(GETDEVICECAPS)
XB_FUNC_DECL(GETPRINTDC)
XB_FUNC_DECL(GETPRINTDEFAULT)
XB_FUNC_DECL(IMPORTRAWFILE)
XB_FUNC_DECL(PRINTERDCFROMNAME)
XB_FUNC_DECL(PRINTERINIT)
XB_FUNC_DECL(PRINTERSETUP)
XB_FUNC_DECL(PRNBINSOURCE)
XB_FUNC_DECL(PRNGETDRIVE)
XB_FUNC_DECL(PRNGETNAME)
XB_FUNC_DECL(PRNGETORIENTATION)
XB_FUNC_DECL(PRNGETPAGNUMS)
XB_FUNC_DECL(PRNGETPORT)
XB_FUNC_DECL(PRNGETSIZE)
XB_FUNC_DECL(PRNLANDSCAPE)
XB_FUNC_DECL(PRNOFFSET)
XB_FUNC_DECL(PRNPORTRAIT)
XB_FUNC_DECL(PRNSETCOPIES)
XB_FUNC_DECL(PRNSETPAGE)
XB_FUNC_DECL(PRNSETSIZE)
XB_FUNC_DECL(RESETDC)
XB_FUNC_DECL_AS(STARTDOC, StartDocument)
XB_FUNC_DECL(STARTPAGE)
