// The folder: a common-controls tab control whose tabs each own a page, a
// modeless child dialog holding the page's controls. Only the page of the
// current tab shows. Pages are built in memory or loaded from dialog
// resources; tabs can be added, deleted and disabled; Alt and a tab's hot
// key select it; bChange reports the new and the old tab.
#pragma once
#include "source/classes/control.h"

namespace xb {

class TFolder : public TControl {
  XB_OBJECT(TFolder)
public:
  const ControlKind& kind() const override;
  bool pickTabByHotKey(int c) override;
  Value aHelps, aPrompts, aDialogs, nOption, nTabSize, nFdHeight, oFont2, aEnable, lAllWidth{true}, lWin95Look,
      oImageList;

  // CLASSDATA: the designer's property list.
  static Value aProperties;

  // New(nRow, nCol, aPrompts, aDialogs, oWnd, nOption, nClrFore, nClrBack,
  //     lPixel, lDesign, nWidth, nHeight, cMsg, lAllWidth, oFont, aHelps)
  Value New(Args& a) override;
  // ReDefine(nId, aPrompts, acDlgNames, oWnd, nOption, nClrFore, nClrBack,
  //          bChange, lAllWidth, aHelps): one page per dialog resource.
  Value ReDefine(Args& a);
  Value CtlColor(const Value& hWndCtl, const Value& hDC) override;
  Value Initiate(const Value& hDlg) override;
  Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value Default() override;
  Value ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) override;
  // AddItem(cPrompt, cResName, bPage, nHelpId): a tab and its page, made
  // current; bPage places the page's controls.
  Value AddItem(const Value& cPrompt, const Value& cResName, const Value& bPage, const Value& nHelpId);
  Value cToChar(const Value& cClassName) override;
  // The tab control paints itself, and the folder does not scroll.
  Value Paint() override;
  Value HScroll(const Value& wParam, const Value& hWndBar) override;
  // DelItem(): the current tab and its page go.
  Value DelItem();
  Value DelPages();
  Value Destroy() override;
  Value GotFocus(const Value& hWndOld) override;
  Value LoadPages(const Value& acNames, const Value& bPage);
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value Notify(const Value& nId, const Value& pHeader) override;
  Value SetOption(const Value& nTab);
  Value SetPrompts(const Value& aNewPrompts);
  Value GetHotPos(const Value& nChar);
  Value Update() override;
  Value AdjustRect();
  Value SetImageList(const Value& oList);
  Value SetItemSize(const Value& nWidth, const Value& nHeight);
  Value SetPadding(const Value& nHorz, const Value& nVert);

  // A window of pages: the page of tab nOption is shown; the pages'
  // controls keep their own help; the owner's Update updates the pages.
  bool holdsPages() const override { return true; }
  Value currentPage() const override { return page(static_cast<int>(nOption.asInt())); }
  bool lendsHelp() const override { return false; }
  void ownerUpdated() override { Update(); }
protected:
  void windowMade() override;

private:
  int count() const;
  int64_t liveWidth();
  int64_t liveHeight();
  Value newPage(const Value& cResName, const Value& fore, const Value& back, const Value& nHelpId, int64_t pageHeight,
                int64_t pageWidth);
  void endPage(const Value& page);
  Value page(int i) const;
  bool enabled(int i) const;
  int64_t tabSize(int64_t width) const;
  void activatePage(const Value& page, const Value& init, bool resize16);
};

}  // namespace xb
