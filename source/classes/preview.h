// The print preview: the recorded pages of a previewing print job (one
// enhanced-metafile file per page) in a window of their own, one page
// fitted, two pages side by side, or one page zoomed by a factor 1 to 9 and
// scrolled; pages are turned with the bar, the menu, the keys and the
// wheel, and all pages, the current one or a range go to the job's
// printer. The window's bar, menu, texts, dialogs, bitmaps and cursor come
// from the preview's resource library. Closing the window ends the job,
// which erases its page files.
#pragma once
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TPreview : public HBObject {
  XB_OBJECT(TPreview)
public:
  Value oWnd, oBar, oFont, oImageList, oDevice, oHand, oCursor, oMeta1, oMeta2, oSay, oFactor, oPage, oTwoPages,
      oZoom, oMenuZoom, oMenuTwoPages, oMenuUnZoom, oMenuOnePage, cResFile, aFactor, nPage{1}, nZFactor{1},
      lTwoPages{false}, lZoom{false}, lExit{false}, cPageNum;
  // CLASSDATA: the application's main window, taken at the first preview.
  static Value oWndMain;

  // New(oDevice): without a device a test job of one empty page is made.
  Value New(const Value& device);
  Value Activate();
  // Whether the window was built (false without the resource library).
  Value BuildWindow();
  Value BuildButtonBar();
  Value BuildMenu();
  Value NextPage();
  Value PrevPage();
  Value TopPage();
  Value BottomPage();
  Value TwoPages(const Value& lFromMenu);
  Value Zoom(const Value& lFromMenu);
  // VScroll(nDir, lPage, nPos): nDir 1 up, 2 down, 0 the thumb at nPos.
  Value VScroll(const Value& nDir, const Value& lPage, const Value& nPos);
  Value HScroll(const Value& nDir, const Value& lPage, const Value& nPos);
  Value SetOrg1(const Value& nCol, const Value& nRow);
  Value SetOrg2(const Value& nCol, const Value& nRow);
  Value CheckKey(const Value& nKey);
  Value CheckMouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY);
  Value SetFactor(const Value& nFactor);
  Value PaintMeta();
  Value PrintPage();
  // PrintPrv(oDlg, nOption, nFrom, nTo): 1 every page, 2 the page shown,
  // 3 the pages nFrom to nTo.
  Value PrintPrv(const Value& oDlg, const Value& nOption, const Value& nFrom, const Value& nTo);

  // The window went: what it held ends, and so does the job.
  void windowGone();

private:
  // The main window's bar is in the 2007 look: the preview's bar is too,
  // and so are its labels and status line.
  bool in2007Look() const;
  int pageCount() const;
  // The page label: string 19, the page and, with more than one, the count.
  std::string pageCaption() const;
  std::string pageFile(int page) const;
  std::string text(int id) const;
  void showPage();
  void setRange(const Value& bar, int max);
  void scroll(bool vertical, int dir, bool page, const Value& pos);
  void setButton(const Value& button, const char* bitmap, int message, int tooltip);
};

}  // namespace xb

// RPREVIEW(oDevice): a preview of the job, activated.
XB_FUNC_DECL(RPREVIEW)
