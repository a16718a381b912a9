/*
 * Runs a print job: it opens a printer device context (picked by the user, the default printer, or
 * a named printer whose settings record stays the job's own) and draws text, bitmaps, metafiles
 * and shapes on hDCOut. When printing, hDCOut is the printer DC itself; when previewing, each page
 * is recorded to an enhanced-metafile file in the temporary folder, listed in aMeta and erased by
 * End. Positions take the row first and the column second. The unit helpers convert to pixels less
 * the printable area's offset. Settings changes run through onSettings and then Rebuild, which
 * makes a fresh DC. The expected order of calls is New, then StartPage, drawing and EndPage for
 * each page, then End or Preview; the global functions below do the same for one current job.
 */
#include "source/classes/printer.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "native/arrays.h"
#include "native/bitmappair.h"
#include "native/dib.h"
#include "native/font.h"
#include "native/globalmem.h"
#include "native/memdc.h"
#include "native/metafile.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/printer.h"
#include "runtime/functions.h"
#include "source/classes/bitmap.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/pen.h"
#include "source/classes/preview.h"
#include "source/function/filenames.h"

namespace xb {

namespace {

// Handles are kept as integers in Values; a zero or nil Value gives a null DC.
HDC dcOf(const Value& v) { return reinterpret_cast<HDC>(static_cast<intptr_t>(v.asInt())); }

// A failed attribute query counts as no file, and a directory never counts as a file.
bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string environment(const char* name) {
  char buffer[MAX_PATH * 2] = {};
  // When the value does not fit, GetEnvironmentVariableA returns the size it needs, which is at
  // least sizeof buffer, so an overlong value comes back empty, the same as an unset one.
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The folder of the preview's page files: TEMP, else TMP, without its
// trailing backslash; the Windows folder when that is no folder.
std::string pageFolder() {
  std::string dir = environment("TEMP");
  if (dir.empty()) dir = environment("TMP");
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  if (dir.empty() || !folderExists(dir)) {
    char windows[MAX_PATH] = {};
    // GetWindowsDirectoryA returns the length it copied, so exactly that many characters are
    // taken; a failure returns 0 and leaves the folder empty.
    dir.assign(windows, GetWindowsDirectoryA(windows, MAX_PATH));
  }
  return dir;
}

// Anything but a TPen gives a null handle.
HGDIOBJ penOf(const Value& pen) {
  const auto* p = as<TPen>(pen);
  return p ? reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(p->hPen.asInt())) : nullptr;
}

int at(const Args& a, size_t pos) { return native::intArg(a, pos); }

// The names of the printers the Windows profile lists, trimmed.
std::vector<std::string> printerNames() {
  // With a null key the profile call returns every key of the section, each ending in a zero byte,
  // and n counts the characters before the final zero. The loop walks the zeros: "A\0B\0\0" gives
  // n 4, reads "A" at 0, "B" at 2 and stops at 4.
  std::vector<char> buffer(32768);
  const DWORD n = GetProfileStringA("Devices", nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()));
  std::vector<std::string> names;
  for (DWORD i = 0; i < n;) {
    std::string name(buffer.data() + i);
    i += static_cast<DWORD>(name.size()) + 1;
    const size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
    // A name of blanks and tabs only is dropped.
    if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
  }
  return names;
}

// The profile value for a printer name, the driver and port joined by commas; empty when the name
// is not listed, and cut at 511 characters.
std::string printerEntry(const std::string& name) {
  char value[512] = {};
  const DWORD n = GetProfileStringA("Devices", name.c_str(), "", value, sizeof value);
  return std::string(value, n);
}

std::string upper(std::string s) {
  // Changes case in place according to the system's character rules; used only to compare names
  // without regard to case.
  CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

// A message that sets the job's mapping mode.
auto mapMode(int mode) {
  // The mode goes to the job's printer DC hDC, not to hDCOut, and the message answers SetMapMode's
  // result: the previous mode, or 0 on failure.
  return [mode](TPrinter& p, Args&) { return SetMapMode(dcOf(p.hDC), mode); };
}

}  // namespace

XB_CLASS(TPrinter, HBObject) {
  // Binds each field and method to the name scripts use; "ResetDC" reaches ResetDevice, and the
  // inline SetWindowExt and SetViewPortExt read their extents from arguments 1 and 2.
  c.data("oFont", &TPrinter::oFont)
      .data("hDC", &TPrinter::hDC)
      .data("hDCOut", &TPrinter::hDCOut)
      .data("aMeta", &TPrinter::aMeta)
      .data("cDir", &TPrinter::cDir)
      .data("cDocument", &TPrinter::cDocument)
      .data("cModel", &TPrinter::cModel)
      .data("nPage", &TPrinter::nPage)
      .data("nXOffset", &TPrinter::nXOffset)
      .data("nYOffset", &TPrinter::nYOffset)
      .data("nPad", &TPrinter::nPad)
      .data("nOrient", &TPrinter::nOrient)
      .data("lMeta", &TPrinter::lMeta)
      .data("lStarted", &TPrinter::lStarted)
      .data("lModified", &TPrinter::lModified)
      .data("lPrvModal", &TPrinter::lPrvModal)
      .method<&TPrinter::New>("New")
      .method<&TPrinter::StartPage>("StartPage")
      .method<&TPrinter::EndPage>("EndPage")
      .method<&TPrinter::End>("End")
      .method<&TPrinter::Say>("Say")
      .method<&TPrinter::CmSay>("CmSay")
      .method<&TPrinter::MmSay>("MmSay")
      .method<&TPrinter::InchSay>("InchSay")
      .method<&TPrinter::SayBitmap>("SayBitmap")
      .method<&TPrinter::SayImage>("SayImage")
      .method<&TPrinter::SetPos>("SetPos")
      .method<&TPrinter::Line>("Line")
      .method<&TPrinter::Box>("Box")
      .method<&TPrinter::RoundBox>("RoundBox")
      .method<&TPrinter::Arc>("Arc")
      .method<&TPrinter::Chord>("Chord")
      .method<&TPrinter::Ellipse>("Ellipse")
      .method<&TPrinter::Pie>("Pie")
      .method<&TPrinter::SetPixel>("SetPixel")
      .method<&TPrinter::GetPixel>("GetPixel")
      .method<&TPrinter::Cmtr2Pix>("Cmtr2Pix")
      .method<&TPrinter::Mmtr2Pix>("Mmtr2Pix")
      .method<&TPrinter::Inch2Pix>("Inch2Pix")
      .method<&TPrinter::CmRect2Pix>("CmRect2Pix")
      .method<&TPrinter::SizeInch2Pix>("SizeInch2Pix")
      .method<&TPrinter::Pix2Mmtr>("Pix2Mmtr")
      .method<&TPrinter::Pix2Inch>("Pix2Inch")
      .method<&TPrinter::DraftMode>("DraftMode")
      .method<&TPrinter::nVertRes>("nVertRes")
      .method<&TPrinter::nHorzRes>("nHorzRes")
      .method<&TPrinter::nVertSize>("nVertSize")
      .method<&TPrinter::nHorzSize>("nHorzSize")
      .method<&TPrinter::nLogPixelX>("nLogPixelX")
      .method<&TPrinter::nLogPixelY>("nLogPixelY")
      .inlineMethod("SetPixelMode", mapMode(MM_TEXT))
      .inlineMethod("SetTwipsMode", mapMode(MM_TWIPS))
      .inlineMethod("SetLoInchMode", mapMode(MM_LOENGLISH))
      .inlineMethod("SetHiInchMode", mapMode(MM_HIENGLISH))
      .inlineMethod("SetLoMetricMode", mapMode(MM_LOMETRIC))
      .inlineMethod("SetHiMetricMode", mapMode(MM_HIMETRIC))
      .inlineMethod("SetIsotropicMode", mapMode(MM_ISOTROPIC))
      .inlineMethod("SetAnisotropicMode", mapMode(MM_ANISOTROPIC))
      .inlineMethod("SetWindowExt",
                    [](TPrinter& p, Args& a) { return SetWindowExtEx(dcOf(p.hDC), at(a, 1), at(a, 2), nullptr) != 0; })
      .inlineMethod(
          "SetViewPortExt",
          [](TPrinter& p, Args& a) { return SetViewportExtEx(dcOf(p.hDC), at(a, 1), at(a, 2), nullptr) != 0; })
      .method<&TPrinter::GetTextWidth>("GetTextWidth")
      .method<&TPrinter::GetTextHeight>("GetTextHeight")
      .method<&TPrinter::FillRect>("FillRect")
      .method<&TPrinter::ResetDevice>("ResetDC")
      .method<&TPrinter::GetOrientation>("GetOrientation")
      .method<&TPrinter::SetLandscape>("SetLandscape")
      .method<&TPrinter::SetPortrait>("SetPortrait")
      .method<&TPrinter::SetCopies>("SetCopies")
      .method<&TPrinter::SetSize>("SetSize")
      .method<&TPrinter::SetPage>("SetPage")
      .method<&TPrinter::SetBin>("SetBin")
      .method<&TPrinter::Setup>("Setup")
      .method<&TPrinter::GetModel>("GetModel")
      .method<&TPrinter::GetDriver>("GetDriver")
      .method<&TPrinter::GetPort>("GetPort")
      .method<&TPrinter::GetPhySize>("GetPhySize")
      .method<&TPrinter::Rebuild>("Rebuild")
      .method<&TPrinter::SetFont>("SetFont")
      .method<&TPrinter::CharSay>("CharSay")
      .method<&TPrinter::CharWidth>("CharWidth")
      .method<&TPrinter::CharHeight>("CharHeight")
      .method<&TPrinter::ImportWMF>("ImportWMF")
      .method<&TPrinter::ImportRAW>("ImportRAW")
      .method<&TPrinter::Preview>("Preview");
}

Value& TPrinter::currentJob() {
  // One current job for the whole program: PRINTBEGIN sets it, and PRINTEND or End of that same
  // job clears it.
  static Value job;
  return job;
}

// Always asks the printer DC hDC, so measures stay the printer's while hDCOut is a page recording.
int TPrinter::caps(int index) { return GetDeviceCaps(dcOf(hDC), index); }

// Arguments: 1 document name, 2 let the user pick, 3 preview, 4 model, 5 modal preview, 6
// selection. The user route, the default route and the named route differ only in how hDC and
// cModel are found; the rest is shared.
Value TPrinter::New(Args& a) {
  cDocument = a[1].isString() ? a[1] : Value("Torvane Report");
  const bool user = a.lg(2), preview = a.lg(3), modal = a.lg(5), selection = a.lg(6);
  const Value model = a[4];
  const HWND active = GetActiveWindow();
  const Value owner = native::handleValue(active);
  bool told = false;  // a failure already reported
  const auto modelOfSettings = [this] {
    // cModel ends up as "name,driver,port" of the settings the job actually got.
    cModel = GetModel().asString() + "," + GetDriver().asString() + "," + GetPort().asString();
  };
  if (user) {
    hDC = fn::GETPRINTDC(owner, selection, fn::PRNGETPAGNUMS());
    if (printable()) modelOfSettings();
  } else if (!model.isString()) {
    hDC = fn::GETPRINTDEFAULT(owner);
    if (printable()) modelOfSettings();
  } else {
    // A named printer, the name part of "name,driver,port": the job keeps
    // that printer's own settings, and the shared ones stay as they are.
    cModel = model;
    const std::string& text = model.asString();
    // Without a comma, find gives npos and substr takes the whole text; "Office,drv,LPT1:" gives
    // "Office".
    const std::string name = text.substr(0, text.find(','));
    own_ = std::make_shared<native::PrinterRecord>(name);
    // An empty record asks for no DC at all, so the failure below is reported.
    if (!own_->empty()) hDC = onSettings([&owner] { return fn::GETPRINTDEFAULT(owner); });
    if (!printable()) {
      fn::MSGSTOP("The printer \"" + name + "\" could not be opened.", "Printer object Error");
      told = true;
    }
  }
  if (printable()) {
    // The offsets are subtracted by toPixels and shift ImportWMF's picture when printing.
    const Value offset = fn::PRNOFFSET(hDC);
    nXOffset = native::item(offset, 1);
    nYOffset = native::item(offset, 2);
    nOrient = GetOrientation();
  } else {
    nXOffset = 0;
    nYOffset = 0;
    // The message appears only when the common dialogs report an error and nothing was said yet.
    // On that path nOrient stays unset, so End does not put an orientation back.
    if (!told && fn::COMDLGXERR().asInt() != 0)
      fn::MSGSTOP("There are no printers installed!\r\nPlease exit this application and install a printer.");
    else
      nOrient = 1;
  }
  nPage = 0;
  nPad = 0;
  lMeta = preview;
  lStarted = false;
  lModified = false;
  lPrvModal = modal;
  if (preview) {
    // A previewing job has no output until StartPage opens the first recording; a printing job
    // draws straight on the printer DC.
    aMeta = Value::array(0);
    cDir = pageFolder();
  } else {
    hDCOut = hDC;
  }
  return Value(this);
}

bool TPrinter::startDocument() {
  // StartDocument answers a positive job number on success; zero or less is reported once here.
  if (fn::StartDocument(hDC, cDocument).asInt() > 0) return true;
  const std::string name = cDocument.isString() ? cDocument.asString() : std::string();
  fn::MSGSTOP("The printer did not take the document \"" + name + "\".", "Printer object Error");
  return false;
}

Value TPrinter::onSettings(const std::function<Value()>& f) {
  // f runs while a native::UsePrinterRecord made from own_ lives; own_ is null unless the job was
  // opened on a named printer.
  const native::UsePrinterRecord use(own_.get());
  return f();
}

Value TPrinter::StartPage() {
  if (!printable()) return {};
  // When printing, the first page starts the document; a refusal is kept in refused_, so later
  // pages skip STARTPAGE and ENDPAGE.
  if (!previewing()) {
    // A document the printer refused is said once; its pages go nowhere.
    if (!lStarted.asLogical()) {
      lStarted = true;
      refused_ = !startDocument();
    }
    if (!refused_) fn::STARTPAGE(hDC);
  }
  // Pages are counted even when the printer refused the document.
  nPage = nPage.asInt() + 1;
  if (previewing()) {
    // Each page gets a new file name in cDir, listed before the recording is made so that EndPage
    // and End find it even when recording fails.
    const Value name = fn::CTEMPFILE(cDir.asString() + "\\", "emf");
    aMeta.asArray()->items.push_back(name);
    const Value recording = fn::CREATEENHMETAFILE(hDC, name, cDocument);
    // A failed recording leaves hDCOut 0, and drawing on that page goes to a null DC.
    hDCOut = recording.isNil() ? Value(int64_t{0}) : recording;
  }
  return {};
}

Value TPrinter::EndPage() {
  if (!printable()) return {};
  if (!previewing()) {
    if (!refused_) fn::ENDPAGE(hDC);
    return {};
  }
  const ArrayData* pages = aMeta.asArray();
  // An empty list means no page was started while previewing.
  if (!pages || pages->items.empty()) {
    fn::MSGALERT("The temporal metafile could not be created", "Printer object Error");
    return {};
  }
  // Closing the recording writes the page file; deleting the handle frees memory only, and the
  // file stays on disk for the preview.
  if (HDC recording = dcOf(hDCOut)) DeleteEnhMetaFile(CloseEnhMetaFile(recording));
  hDCOut = 0;
  const std::string& file = pages->items.back().asString();
  // The file is checked only after closing, once it should be complete.
  if (!fileExists(file))
    fn::MSGALERT(
        "Could not create temporary file: " + file +
            "\r\n\r\nPlease check your free space on your hard drive \r\nand the amount of files handles available.",
        "Print preview error");
  return {};
}

Value TPrinter::End() {
  if (printable()) {
    if (!previewing()) {
      // EndDocument only for a document that was started and accepted.
      if (lStarted.asLogical() && !refused_) fn::EndDocument(hDC);
      lStarted = false;
    } else {
      // A page still recording is closed first, so that its file goes too.
      if (HDC recording = dcOf(hDCOut)) DeleteEnhMetaFile(CloseEnhMetaFile(recording));
      if (const ArrayData* pages = aMeta.asArray())
        for (const Value& file : pages->items) DeleteFileA(file.asString().c_str());
      aMeta = Value::array(0);
      hDCOut = 0;
    }
    // The settings take the orientation of the start back; the job's DC
    // goes, so none is made for it again.
    if (nOrient.isNumber())
      onSettings([this] { return nOrient.asInt() == 1 ? fn::PRNPORTRAIT() : fn::PRNLANDSCAPE(); });
    DeleteDC(dcOf(hDC));
    hDC = 0;
  }
  // The font is let go once, however often the job is ended.
  const Value font = std::exchange(oFont, Value());
  if (auto* f = as<TFont>(font)) f->End();
  // Only the job that is current stops being current.
  if (currentJob().asObject() == this) currentJob() = Value();
  return {};
}

// Arguments: 1 row, 2 column, 3 text, 4 font, 5 width, 6 text colour, 7 background mode, 8 pad (0
// left, 1 right, 2 centred). A non-text argument 3 prints an empty string.
Value TPrinter::Say(Args& a) {
  if (!printable()) return {};
  // Without a font object the job's font is used, made as Courier if there is none.
  const Value font = a[4].isObject() ? a[4] : SetFont(Value());
  auto* f = as<TFont>(font);
  const std::string text = a[3].isString() ? a.cs(3) : std::string();
  const int pad = a.given(8) && a[8].isNumber() ? at(a, 8) : static_cast<int>(nPad.asInt());
  const HDC out = dcOf(hDCOut);
  if (f) f->Activate(hDCOut);
  SetBkMode(out, a[7].isNumber() ? at(a, 7) : TRANSPARENT);
  if (a[6].isNumber()) SetTextColor(out, static_cast<COLORREF>(a.ni(6)));
  const int row = at(a, 1);
  int col = at(a, 2);
  if (!a[5].isNumber()) {
    // Without a width the column is the right edge (pad 1) or the centre (pad 2): column 500 and
    // text 120 wide give 380 or 440, never below 0.
    if (pad == 1 || pad == 2) {
      // The width is measured on the printer DC with the same font.
      const int width = static_cast<int>(GetTextWidth(a[3], font).asInt());
      col = std::max(0, col - (pad == 1 ? width : width / 2));
    }
    SetTextAlign(out, TA_LEFT | TA_TOP);
    TextOutA(out, col, row, text.data(), static_cast<int>(text.size()));
  } else {
    const int width = at(a, 5);
    int x = col;
    UINT align = TA_LEFT | TA_TOP;
    // With a width the text is clipped to the box from col to col + width, aligned at its left,
    // right or middle; TA_TOP is 0, so TA_RIGHT alone still aligns to the top.
    if (pad == 1) {
      x = col + width;
      align = TA_RIGHT;
    } else if (pad == 2) {
      x = col + width / 2;
      align = TA_CENTER;
    }
    SetTextAlign(out, align);
    // The box is one font height tall; without a font object it has no height.
    const RECT box{col, row, col + width, row + static_cast<int>(f ? f->nHeight().asInt() : 0)};
    ExtTextOutA(out, x, row, ETO_CLIPPED, &box, text.data(), static_cast<UINT>(text.size()), nullptr);
  }
  if (f) f->DeActivate(hDCOut);
  return {};
}

Value TPrinter::CmSay(Args& a) {
  // Cmtr2Pix also writes the pixel values back into arguments 1 and 2 when they were passed by
  // reference, before Say draws there.
  const Value p = Cmtr2Pix(a);
  return invoke<&TPrinter::Say>(*this, native::item(p, 1), native::item(p, 2), a[3], a[4], a[5], a[6], a[7], a[8]);
}

Value TPrinter::MmSay(Args& a) {
  const Value p = Mmtr2Pix(a);
  return invoke<&TPrinter::Say>(*this, native::item(p, 1), native::item(p, 2), a[3], a[4], a[5], a[6], a[7], a[8]);
}

Value TPrinter::InchSay(Args& a) {
  const Value p = Inch2Pix(a);
  return invoke<&TPrinter::Say>(*this, native::item(p, 1), native::item(p, 2), a[3], a[4], a[5], a[6], a[7], a[8]);
}

// Draws a device-independent block and frees it; a zero block draws
// nothing. Printing gives the printer the block's palette.
Value TPrinter::drawBitmap(const Value& row, const Value& col, Value dib, const Value& width, const Value& height,
                           const Value& raster) {
  if (dib.asInt() == 0) return {};
  // Only printing gives the printer the block's palette; a recording gets none.
  const Value palette = previewing() ? Value(0) : fn::DIBPALETTE(dib);
  fn::DIBDRAW(hDCOut, dib, palette, row, col, width, height, raster);
  if (palette.asInt() != 0) DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(palette.asInt())));
  // The block is freed here, so callers must not use it again.
  fn::GLOBALFREE(dib);
  return {};
}

Value TPrinter::SayBitmap(Args& a) {
  if (!printable()) return {};
  const Value& bitmap = a[3];
  Value dib;
  // A number, or a name that is not an existing file, is loaded through PALBMPLOAD and turned into
  // a block; an existing file is read as a block directly.
  if (bitmap.isNumber() || (bitmap.isString() && !fileExists(bitmap.asString()))) {
    const Value pair = fn::PALBMPLOAD(bitmap);
    dib = fn::DIBFROMBITMAP(native::item(pair, 1), native::item(pair, 2));
    fn::PALBMPFREE(native::item(pair, 1), native::item(pair, 2));
  } else {
    dib = fn::DIBREAD(bitmap);
  }
  return drawBitmap(a[1], a[2], dib, a[4], a[5], a[6]);
}

// Arguments: 1 row, 2 column, 3 TBitmap, 4 width, 5 height, 6 raster operation; anything but a
// TBitmap draws nothing.
Value TPrinter::SayImage(Args& a) {
  if (!printable()) return {};
  auto* image = as<TBitmap>(a[3]);
  if (!image) return {};
  const SIZE size = native::bitmapSize(reinterpret_cast<HBITMAP>(static_cast<intptr_t>(image->hBitmap.asInt())));
  double width = a.nd(4), height = a.nd(5);
  // A missing side follows from the other, keeping the bitmap's shape: 200×100 pixels with height
  // 50 give width floor(50×200/100) = 100. When both are missing, neither changes.
  if (height > 0 && width <= 0 && size.cy > 0) width = std::floor(height * size.cx / size.cy);
  if (width > 0 && height <= 0 && size.cx > 0) height = std::floor(width * size.cy / size.cx);
  return drawBitmap(a[1], a[2], fn::DIBFROMBITMAP(image->hBitmap, image->hPalette), Value(width), Value(height), a[6]);
}

Value TPrinter::SetPos(const Value& row, const Value& col) {
  // Row and column become y and x.
  return Value(MoveToEx(dcOf(hDCOut), static_cast<int>(col.asInt()), static_cast<int>(row.asInt()), nullptr) != 0);
}

Value TPrinter::Line(const Value& top, const Value& left, const Value& bottom, const Value& right, const Value& pen) {
  const HDC out = dcOf(hDCOut);
  // The pen is selected only after the move and only for the LineTo.
  MoveToEx(out, static_cast<int>(left.asInt()), static_cast<int>(top.asInt()), nullptr);
  native::SelectedObject selected(out, penOf(pen));
  return Value(LineTo(out, static_cast<int>(right.asInt()), static_cast<int>(bottom.asInt())) != 0);
}

Value TPrinter::Box(const Value& top, const Value& left, const Value& bottom, const Value& right, const Value& pen) {
  const HDC out = dcOf(hDCOut);
  native::SelectedObject selected(out, penOf(pen));
  return Value(Rectangle(out, static_cast<int>(left.asInt()), static_cast<int>(top.asInt()),
                         static_cast<int>(right.asInt()), static_cast<int>(bottom.asInt())) != 0);
}

// Arguments: 1 to 4 top, left, bottom, right; 5 and 6 the corner ellipse's width and height; 7
// pen; 8 fill colour.
Value TPrinter::RoundBox(Args& a) {
  const HDC out = dcOf(hDCOut);
  HGDIOBJ pen = penOf(a[7]);
  // Without a pen object a one-pixel solid black pen is made for this call only; without a colour
  // the DC's current brush fills.
  HGDIOBJ ownPen = pen ? nullptr : CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ brush = a[8].isNumber() ? CreateSolidBrush(static_cast<COLORREF>(a.ni(8))) : nullptr;
  HGDIOBJ oldPen = SelectObject(out, pen ? pen : ownPen);
  HGDIOBJ oldBrush = brush ? SelectObject(out, brush) : nullptr;
  const bool done = RoundRect(out, at(a, 2), at(a, 1), at(a, 4), at(a, 3), at(a, 5), at(a, 6)) != 0;
  // The old objects go back before the made ones are deleted, since GDI does not delete objects
  // still selected.
  SelectObject(out, oldPen);
  if (oldBrush) SelectObject(out, oldBrush);
  if (ownPen) DeleteObject(ownPen);
  if (brush) DeleteObject(brush);
  return Value(done);
}

// Arguments 5 to 8 are the start and end points as x, y pairs, and argument 9 is the pen; Chord
// reads the same layout.
Value TPrinter::Arc(Args& a) {
  const HDC out = dcOf(hDCOut);
  native::SelectedObject selected(out, penOf(a[9]));
  return Value(::Arc(out, at(a, 2), at(a, 1), at(a, 4), at(a, 3), at(a, 5), at(a, 6), at(a, 7), at(a, 8)) != 0);
}

Value TPrinter::Chord(Args& a) {
  const HDC out = dcOf(hDCOut);
  native::SelectedObject selected(out, penOf(a[9]));
  return Value(::Chord(out, at(a, 2), at(a, 1), at(a, 4), at(a, 3), at(a, 5), at(a, 6), at(a, 7), at(a, 8)) != 0);
}

Value TPrinter::Ellipse(const Value& top, const Value& left, const Value& bottom, const Value& right,
                        const Value& pen) {
  const HDC out = dcOf(hDCOut);
  native::SelectedObject selected(out, penOf(pen));
  return Value(::Ellipse(out, static_cast<int>(left.asInt()), static_cast<int>(top.asInt()),
                         static_cast<int>(right.asInt()), static_cast<int>(bottom.asInt())) != 0);
}

// The radial points come as (x1, y1, x2, y2) after the rectangle.
Value TPrinter::Pie(Args& a) {
  const HDC out = dcOf(hDCOut);
  native::SelectedObject selected(out, penOf(a[9]));
  return Value(::Pie(out, at(a, 2), at(a, 1), at(a, 4), at(a, 3), at(a, 5), at(a, 6), at(a, 7), at(a, 8)) != 0);
}

Value TPrinter::SetPixel(const Value& row, const Value& col, const Value& color) {
  // Answers the colour actually set, or -1 on failure.
  return Value(static_cast<int64_t>(::SetPixel(dcOf(hDCOut), static_cast<int>(col.asInt()),
                                               static_cast<int>(row.asInt()), static_cast<COLORREF>(color.asInt()))));
}

Value TPrinter::GetPixel(const Value& row, const Value& col) {
  return Value(
      static_cast<int64_t>(::GetPixel(dcOf(hDCOut), static_cast<int>(col.asInt()), static_cast<int>(row.asInt()))));
}

// (nRow, nCol) × pixels per unit, less the printable area's offset, never
// below 0; written back to arguments passed by reference.
Value TPrinter::toPixels(Args& a, double rowsPerUnit, double colsPerUnit) {
  // Example: VERTRES 6600 over VERTSIZE 279 mm is about 23.66 pixels per mm; row 10 mm gives
  // 236.6, and with nYOffset 50 it becomes 186.6.
  const double row = std::max(0.0, a.nd(1) * rowsPerUnit - nYOffset.asDouble());
  const double col = std::max(0.0, a.nd(2) * colsPerUnit - nXOffset.asDouble());
  a.out(1, row);
  a.out(2, col);
  return Value::array({row, col});
}

namespace {
// Pixels per unit: res/size is pixels per millimetre, times the millimetres in one unit (10 per
// cm, 25.4 per inch). A zero size gives 0 instead of dividing by zero.
double ratio(int res, int size, double unit) { return size ? unit * res / size : 0; }
}  // namespace

Value TPrinter::Cmtr2Pix(Args& a) {
  return toPixels(a, ratio(caps(VERTRES), caps(VERTSIZE), 10), ratio(caps(HORZRES), caps(HORZSIZE), 10));
}

Value TPrinter::Mmtr2Pix(Args& a) {
  return toPixels(a, ratio(caps(VERTRES), caps(VERTSIZE), 1), ratio(caps(HORZRES), caps(HORZSIZE), 1));
}

Value TPrinter::Inch2Pix(Args& a) {
  return toPixels(a, ratio(caps(VERTRES), caps(VERTSIZE), 25.4), ratio(caps(HORZRES), caps(HORZSIZE), 25.4));
}

Value TPrinter::CmRect2Pix(const Value& rect) {
  Value top = native::item(rect, 1), left = native::item(rect, 2), bottom = native::item(rect, 3),
        right = native::item(rect, 4);
  // byRef lets Cmtr2Pix write the converted pair back; the second call treats bottom as a row and
  // right as a column.
  invoke<&TPrinter::Cmtr2Pix>(*this, byRef(top), byRef(left));
  invoke<&TPrinter::Cmtr2Pix>(*this, byRef(bottom), byRef(right));
  return Value::array({top, left, bottom, right});
}

Value TPrinter::SizeInch2Pix(const Value& height, const Value& width) {
  // The result holds the width first, although the height is the first argument.
  return Value::array({width.asDouble() * ratio(caps(HORZRES), caps(HORZSIZE), 25.4),
                       height.asDouble() * ratio(caps(VERTRES), caps(VERTSIZE), 25.4)});
}

Value TPrinter::Pix2Mmtr(const Value& a, const Value& b) {
  // Uses dots per inch, not res over size, and does not add the offset back: 600 pixels at 600 dpi
  // give 25.4 mm. A zero dpi gives 0.
  const int x = caps(LOGPIXELSX), y = caps(LOGPIXELSY);
  return Value::array({x ? a.asDouble() * 25.4 / x : 0.0, y ? b.asDouble() * 25.4 / y : 0.0});
}

Value TPrinter::Pix2Inch(const Value& a, const Value& b) {
  const int x = caps(LOGPIXELSX), y = caps(LOGPIXELSY);
  return Value::array({x ? a.asDouble() / x : 0.0, y ? b.asDouble() / y : 0.0});
}

Value TPrinter::DraftMode(const Value& draft) {
  onSettings([&draft] { return fn::DraftQuality(draft); });
  // The changed settings only reach the output once Rebuild makes a new DC.
  return Rebuild();
}

Value TPrinter::nVertRes() { return Value(caps(VERTRES)); }
Value TPrinter::nHorzRes() { return Value(caps(HORZRES)); }
Value TPrinter::nVertSize() { return Value(caps(VERTSIZE)); }
Value TPrinter::nHorzSize() { return Value(caps(HORZSIZE)); }
Value TPrinter::nLogPixelX() { return Value(caps(LOGPIXELSX)); }
Value TPrinter::nLogPixelY() { return Value(caps(LOGPIXELSY)); }

Value TPrinter::GetTextWidth(const Value& text, const Value& font) {
  // Passing a font object makes it the job's font too, as SetFont does.
  const Value used = SetFont(font);
  if (!printable()) return Value(0);
  const auto* f = as<TFont>(used);
  return fn::GETTEXTWIDTH(hDC, text.isString() ? text : Value(""), f ? f->hFont : Value(0));
}

// The text is not used; the answer is the font's nHeight, or 0 without a font.
Value TPrinter::GetTextHeight(const Value&, const Value& font) {
  auto* f = as<TFont>(SetFont(font));
  return f ? f->nHeight() : Value(0);
}

Value TPrinter::FillRect(const Value& rect, const Value& brush) {
  if (!printable()) return {};
  const auto* b = as<TBrush>(brush);
  if (!b) return {};
  // The array is {top, left, bottom, right} and is reordered into the RECT's left, top, right,
  // bottom.
  const RECT r{static_cast<LONG>(native::itemInt(rect, 2)), static_cast<LONG>(native::itemInt(rect, 1)),
               static_cast<LONG>(native::itemInt(rect, 4)), static_cast<LONG>(native::itemInt(rect, 3))};
  return Value(::FillRect(dcOf(hDCOut), &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(b->hBrush.asInt()))) != 0);
}

Value TPrinter::ResetDevice() {
  return onSettings([this] { return fn::RESETDC(hDC); });
}

Value TPrinter::GetOrientation() {
  return onSettings([] { return fn::PRNGETORIENTATION(); });
}

// The settings that change the device context make it again.
Value TPrinter::changed() { return Rebuild(); }

Value TPrinter::SetLandscape() {
  onSettings([] { return fn::PRNLANDSCAPE(); });
  return changed();
}

Value TPrinter::SetPortrait() {
  onSettings([] { return fn::PRNPORTRAIT(); });
  return changed();
}

Value TPrinter::SetCopies(const Value& copies) {
  onSettings([&copies] { return fn::PRNSETCOPIES(copies); });
  return changed();
}

Value TPrinter::SetSize(const Value& width, const Value& height) {
  onSettings([&width, &height] { return fn::PRNSETSIZE(width, height); });
  return changed();
}

Value TPrinter::SetPage(const Value& paper) {
  onSettings([&paper] { return fn::PRNSETPAGE(paper); });
  return changed();
}

Value TPrinter::SetBin(const Value& bin) {
  onSettings([&bin] { return fn::PRNBINSOURCE(bin); });
  return changed();
}

// The set-up dialog changes the job's settings; the DC it answers is not
// the job's, so it goes.
Value TPrinter::Setup() {
  onSettings([] {
    if (HDC made = dcOf(fn::PRINTERSETUP())) DeleteDC(made);
    return Value();
  });
  return changed();
}

Value TPrinter::GetModel() {
  return onSettings([] { return fn::PRNGETNAME(); });
}

Value TPrinter::GetDriver() {
  return onSettings([] { return fn::PRNGETDRIVE(); });
}

Value TPrinter::GetPort() {
  return onSettings([] { return fn::PRNGETPORT(); });
}

Value TPrinter::GetPhySize() {
  // The two items are read as pixels: divided by dpi and multiplied by 25.4, 5100 at 600 dpi give
  // 215.9 mm.
  const Value size = fn::PRNGETSIZE(hDC);
  const int x = caps(LOGPIXELSX), y = caps(LOGPIXELSY);
  return Value::array(
      {x ? native::item(size, 1).asDouble() / x * 25.4 : 0.0, y ? native::item(size, 2).asDouble() / y * 25.4 : 0.0});
}

Value TPrinter::Rebuild() {
  // A started document is ended first, so the next StartPage starts a new one on the new DC.
  if (lStarted.asLogical()) {
    if (previewing())
      hDCOut = 0;
    else if (!refused_)
      fn::EndDocument(hDC);
    lStarted = false;
    refused_ = false;
  }
  if (printable()) {
    // The old DC goes before the new one is asked for.
    DeleteDC(dcOf(hDC));
    // A DC of the job's printer: a named one's own, else the shared
    // settings' printer.
    hDC = onSettings([] { return fn::GETPRINTDEFAULT(native::handleValue(GetActiveWindow())); });
    lStarted = false;
    // lModified records that the settings were changed during the job.
    lModified = true;
    if (printable()) {
      const Value offset = fn::PRNOFFSET(hDC);
      nXOffset = native::item(offset, 1);
      nYOffset = native::item(offset, 2);
    }
    // When printing, the output follows the new DC; a previewing job keeps its page recording.
    if (!previewing()) hDCOut = hDC;
  }
  return {};
}

Value TPrinter::SetFont(const Value& font) {
  if (font.isObject()) {
    // The job is one more user of a font it takes, as a window is, so that
    // End, which lets the job's font go, leaves its owner's use as it was.
    if (font.asObject() != oFont.asObject()) {
      if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() + 1;
      const Value previous = std::exchange(oFont, font);
      if (auto* f = as<TFont>(previous)) f->End();
    }
  } else if (oFont.isNil()) {
    // Without a font object and without a job font, a Courier of height -12 is made, with the job
    // passed as its last argument.
    oFont = create<TFont>(Value("COURIER"), Value(0), Value(-12), Value(false), Value(), Value(), Value(), Value(),
                          Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(this));
  }
  return oFont;
}

Value TPrinter::CharSay(const Value& row, const Value& col, const Value& text) {
  const Value font = SetFont(Value());
  // Cells count from 1, and values below 1 count as 1. Row 3, column 5, a font 50 high and a "B"
  // 30 wide give y 100 and x 120.
  const double r = std::max<double>(row.asDouble(), 1) - 1, c = std::max<double>(col.asDouble(), 1) - 1;
  const double y = r * GetTextHeight(Value(""), font).asDouble(), x = c * GetTextWidth(Value("B"), font).asDouble();
  return invoke<&TPrinter::Say>(*this, y, x, text);
}

Value TPrinter::CharWidth() {
  const int64_t width = GetTextWidth(Value("B"), Value()).asInt();
  // How many "B" widths fit across the printable width, by integer division; 0 when the width is
  // 0.
  return Value(width ? caps(HORZRES) / width : 0);
}

Value TPrinter::CharHeight() {
  const int64_t height = GetTextHeight(Value(""), Value()).asInt();
  // How many lines of the job's font fit down the printable height; 0 when the height is 0.
  return Value(height ? caps(VERTRES) / height : 0);
}

// An enhanced metafile (extension EMF) or a placeable Windows metafile,
// played over the whole page at the page's resolution.
Value TPrinter::ImportWMF(const Value& file) {
  const std::string path = file.asString();
  if (!printable() || !fileExists(path)) return {};
  const HDC out = dcOf(hDCOut);
  HENHMETAFILE picture = nullptr;
  const size_t dot = path.find_last_of('.');
  // The extension is compared without regard to case, so ".emf" counts as enhanced.
  if (dot != std::string::npos && upper(path.substr(dot + 1)) == "EMF") {
    picture = GetEnhMetaFileA(path.c_str());
  } else {
    const std::vector<BYTE> bits = native::ReadPlaceableMetafile(path);
    // The placeable file's bits become an enhanced metafile with the output DC as reference.
    if (!bits.empty()) picture = SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), out, nullptr);
  }
  if (!picture) return {};
  // Saved so that the mapping below goes when the state is restored.
  const int saved = SaveDC(out);
  const int width = caps(HORZRES), height = caps(VERTRES);
  // The mapping is set on the surface drawn on (the page's recording when
  // previewing), and goes with the restored state.
  SetMapMode(out, MM_ISOTROPIC);
  // Equal window and viewport extents keep one logical unit per device pixel.
  SetWindowExtEx(out, width, height, nullptr);
  SetViewportExtEx(out, width, height, nullptr);
  if (!previewing())
    SetViewportOrgEx(out, -static_cast<int>(nXOffset.asInt()), -static_cast<int>(nYOffset.asInt()), nullptr);
  SetBkMode(out, TRANSPARENT);
  const RECT page{0, 0, width, height};
  PlayEnhMetaFile(out, picture, &page);
  DeleteEnhMetaFile(picture);
  RestoreDC(out, saved);
  return {};
}

// Raw printer data; a printer that takes none is told about, not ignored.
Value TPrinter::ImportRAW(const Value& file) {
  // No file, or a missing one, answers nil; a printer that refuses answers false, and one that
  // takes the data answers true.
  if (!file.isString() || !fileExists(file.asString())) return {};
  if (!fn::IMPORTRAWFILE(hDCOut, file).asLogical()) {
    fn::MSGALERT("The printer does not take raw data: " + file.asString(), "Printer object Error");
    return Value(false);
  }
  return Value(true);
}

Value TPrinter::Preview() {
  const ArrayData* pages = aMeta.asArray();
  // Only a printable previewing job with at least one recorded page is handed to RPREVIEW; any
  // other job is ended, and its page files with it.
  if (previewing() && printable() && pages && !pages->items.empty()) return fn::RPREVIEW(Value(this));
  return End();
}

}  // namespace xb

using namespace xb;

// PRINTBEGIN(cDocument, lUser, lPreview, xModel, lModal, lSelection): a new
// job, which becomes the current one. xModel picks a printer of the
// profile's list by number, by name or by part of its name.
XB_FUNC(PRINTBEGIN) {
  const Value& model = args[4];
  Value job;
  // Without a model the job takes the user flag as given.
  if (model.isNil()) {
    job = create<TPrinter>(args[1], args[2], args[3], Value(), args[5], args[6]);
  } else {
    const std::vector<std::string> names = printerNames();
    const std::string* found = nullptr;
    if (model.isNumber()) {
      const int64_t n = model.asInt();
      // Numbers count the listed printers from 1; any other number finds none.
      if (n >= 1 && n <= static_cast<int64_t>(names.size())) found = &names[static_cast<size_t>(n - 1)];
    } else {
      const std::string wanted = upper(model.asString());
      // Exact names are tried before any partial one: with "Lab" and "Lab Color" listed, "lab"
      // finds "Lab" even though both contain it.
      for (const std::string& name : names)
        if (!found && upper(name) == wanted) found = &name;
      for (const std::string& name : names)
        if (!found && upper(name).find(wanted) != std::string::npos) found = &name;
    }
    // An unknown printer beeps and lets the user pick instead.
    if (!found) {
      fn::MSGBEEP();
      job = create<TPrinter>(args[1], true, args[3], Value(), args[5], args[6]);
    } else {
      // The model is the name followed by the profile entry; New keeps only the part before the
      // first comma as the printer's name.
      job = create<TPrinter>(args[1], false, args[3], *found + "," + printerEntry(*found), args[5], args[6]);
    }
  }
  // The previous current job is replaced, not ended.
  TPrinter::currentJob() = job;
  return job;
}

XB_FUNC(PAGEBEGIN) {
  // Without a current job nothing happens; PAGEEND does the same.
  if (auto* job = as<TPrinter>(TPrinter::currentJob())) job->StartPage();
  return {};
}

XB_FUNC(PAGEEND) {
  if (auto* job = as<TPrinter>(TPrinter::currentJob())) job->EndPage();
  return {};
}

// PRINTEND(): a previewing job shows its preview, another ends.
XB_FUNC(PRINTEND) {
  // The job stops being current before it is previewed or ended.
  const Value job = std::exchange(TPrinter::currentJob(), Value());
  if (auto* printer = as<TPrinter>(job)) printer->lMeta.asLogical() ? printer->Preview() : printer->End();
  return {};
}

XB_FUNC(AGETPRINTERS) {
  std::vector<Value> names;
  for (const std::string& name : printerNames()) names.emplace_back(name);
  return Value::array(std::move(names));
}

// SETPRINTDEFAULT(cName): the profile's default printer becomes cName with
// its driver and port.
XB_FUNC(SETPRINTDEFAULT) {
  const std::string name = args.cs(1), entry = printerEntry(name);
  const size_t comma = entry.find(',');
  // The entry is "driver,port" and may go on: driver is the part before the first comma, and port
  // runs to the next one. "drv,LPT1:,15,45" writes "name,drv,LPT1:", while an entry without a
  // comma gives an empty port.
  const std::string driver = entry.substr(0, comma);
  std::string port;
  if (comma != std::string::npos) port = entry.substr(comma + 1, entry.find(',', comma + 1) - comma - 1);
  WriteProfileStringA("Windows", "Device", (name + "," + driver + "," + port).c_str());
  return {};
}
