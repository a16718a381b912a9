// The print job: one printer device context that pages are drawn on, either
// spooled straight to the printer or, for the print preview, recorded page
// by page into enhanced-metafile files in the temporary folder (erased when
// the job ends). Positions are device pixels, rows before columns; the job
// converts from centimetres, millimetres and inches. A job without a device
// context (no printer, or the print dialog cancelled) takes every call and
// draws nothing. The PRINT command functions (PRINTBEGIN, PAGEBEGIN,
// PAGEEND, PRINTEND) drive one current job of the module.
#pragma once
#include <functional>
#include <memory>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

namespace native {
class PrinterRecord;
}

class TPrinter : public HBObject {
  XB_OBJECT(TPrinter)
public:
  Value oFont, hDC, hDCOut, aMeta, cDir, cDocument, cModel, nPage, nXOffset, nYOffset, nPad, nOrient, lMeta, lStarted,
      lModified, lPrvModal;

  // New(cDocument, lUser, lPreview, cModel, lModal, lSelection)
  Value New(Args& a);
  Value StartPage();
  Value EndPage();
  Value End();
  // Say(nRow, nCol, cText, oFont, nWidth, nClrText, nBkMode, nPad)
  Value Say(Args& a);
  Value CmSay(Args& a);
  Value MmSay(Args& a);
  Value InchSay(Args& a);
  // SayBitmap(nRow, nCol, xBitmap, nWidth, nHeight, nRaster)
  Value SayBitmap(Args& a);
  // SayImage(nRow, nCol, oImage, nWidth, nHeight, nRaster)
  Value SayImage(Args& a);
  Value SetPos(const Value& row, const Value& col);
  Value Line(const Value& top, const Value& left, const Value& bottom, const Value& right, const Value& pen);
  Value Box(const Value& top, const Value& left, const Value& bottom, const Value& right, const Value& pen);
  // RoundBox(nTop, nLeft, nBottom, nRight, nWidth, nHeight, oPen, nBkColor)
  Value RoundBox(Args& a);
  // Arc and Chord: (nTop, nLeft, nBottom, nRight, nX1, nY1, nX2, nY2, oPen)
  Value Arc(Args& a);
  Value Chord(Args& a);
  Value Ellipse(const Value& top, const Value& left, const Value& bottom, const Value& right, const Value& pen);
  // Pie(nTop, nLeft, nBottom, nRight, nX1, nY1, nX2, nY2, oPen)
  Value Pie(Args& a);
  Value SetPixel(const Value& row, const Value& col, const Value& color);
  Value GetPixel(const Value& row, const Value& col);
  // Unit conversions to device pixels; the arguments are updated too when
  // passed by reference.
  Value Cmtr2Pix(Args& a);
  Value Mmtr2Pix(Args& a);
  Value Inch2Pix(Args& a);
  Value CmRect2Pix(const Value& rect);
  Value SizeInch2Pix(const Value& height, const Value& width);
  Value Pix2Mmtr(const Value& a, const Value& b);
  Value Pix2Inch(const Value& a, const Value& b);
  Value DraftMode(const Value& draft);
  Value nVertRes();
  Value nHorzRes();
  Value nVertSize();
  Value nHorzSize();
  Value nLogPixelX();
  Value nLogPixelY();
  Value GetTextWidth(const Value& text, const Value& font);
  Value GetTextHeight(const Value& text, const Value& font);
  Value FillRect(const Value& rect, const Value& brush);
  Value ResetDevice();  // ResetDC
  Value GetOrientation();
  Value SetLandscape();
  Value SetPortrait();
  Value SetCopies(const Value& copies);
  Value SetSize(const Value& width, const Value& height);
  Value SetPage(const Value& paper);
  Value SetBin(const Value& bin);
  Value Setup();
  Value GetModel();
  Value GetDriver();
  Value GetPort();
  Value GetPhySize();
  Value Rebuild();
  Value SetFont(const Value& font);
  Value CharSay(const Value& row, const Value& col, const Value& text);
  Value CharWidth();
  Value CharHeight();
  Value ImportWMF(const Value& file);
  Value ImportRAW(const Value& file);
  // Shows the recorded pages in the print preview (RPREVIEW), which ends
  // the job when it closes; a job with nothing to show ends at once.
  Value Preview();

  // Starts a document of cDocument on hDC; a document the printer does
  // not take is said, and answers false.
  bool startDocument();

  // The job of the PRINT command functions; nil when none.
  static Value& currentJob();

private:
  bool previewing() const { return lMeta.asLogical(); }
  bool printable() const { return hDC.asInt() != 0; }
  int caps(int index);
  Value toPixels(Args& a, double rowsPerUnit, double colsPerUnit);
  Value drawBitmap(const Value& row, const Value& col, Value dib, const Value& width, const Value& height,
                   const Value& raster);
  Value changed();
  // Runs f with the job's own settings in use (a printer named by the
  // program keeps its own), else the shared ones.
  Value onSettings(const std::function<Value()>& f);
  std::shared_ptr<native::PrinterRecord> own_;
  // The printer did not take the started document.
  bool refused_ = false;
};

}  // namespace xb

// PRINTBEGIN and its kin, and AGETPRINTERS, SETPRINTDEFAULT.
XB_FUNC_DECL(PAGEBEGIN)
XB_FUNC_DECL(PAGEEND)
XB_FUNC_DECL(PRINTBEGIN)
XB_FUNC_DECL(PRINTEND)
