// The multiple-document interface: the frame window (TMdiFrame), the
// system's MDICLIENT window inside it that keeps the document windows
// (TMdiClient) and the document windows themselves (TMdiChild). The frame
// passes edit commands to the active child and the child to its main
// control; a child with a menu of its own puts it on the frame while it is
// active.
#pragma once
#include <windows.h>

#include "source/classes/window.h"

namespace xb {

class TMdiClient;

class TMdiFrame : public TWindow {
  XB_OBJECT(TMdiFrame)
public:
  Value oWndActive, oWndClient, oMenuStart, nMenuInfo, bOnOpen;

  // New(nTop, nLeft, nBottom, nRight, cTitle, nStyle, oMenu, oBrush, oIcon,
  //     nClrFore, nClrBack, lVScroll, lHScroll, nMenuInfo, , oWnd, lPixel)
  Value New(Args& a) override;

  // Delegated to the client.
  Value ChildNew(Args& a);
  Value Cascade();
  Value CloseAll();
  Value IconizeAll();
  Value Tile(const Value& lHorizontal);
  Value ArrangeIcons();
  Value NextWindow();
  Value PrevWindow();
  Value Select(const Value& nIndex);
  // The edit commands go to the active child.
  Value Copy() override;
  Value Print(Args& a) override;
  Value Cut() override;
  Value Delete() override;
  Value FindNext() override;
  Value Paste() override;
  Value ReDo() override;
  Value UnDo() override;
  Value Find() override;
  Value Properties() override;
  Value Replace() override;
  Value SelectAll() override;
  Value Open();
  // The click, paint and scroll blocks go to the client window; the
  // documents' bars are released with the frame's.
  TWindow& contentWindow() override;
  void releaseButtons() override;

  Value ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) override;
  Value Command(const Value& wParam, const Value& lParam) override;
  Value End() override;
  Value Destroy() override;
  // SetMenu(oMenu, nMenuInfo)
  Value SetMenuAt(const Value& oMenu, const Value& nInfo);
  Value SetMenu(const Value& oMenu) override;
  Value GotFocus(const Value& hWndOld) override;

private:
  // The active child's answer to an edit command; nil without one.
  Value toActive(Value (TWindow::*command)());
  TMdiClient* client() const;
};

class TMdiClient : public TWindow {
  XB_OBJECT(TMdiClient)
public:
  Value aWnd;

  // New(oFrame, nMenuPos, nFirstId, oBrush, lVScroll, lHScroll)
  Value New(Args& a) override;
  Value Display();
  Value Tile(const Value& lHorizontal);
  Value Cascade();
  Value ArrangeIcons();
  Value NextWindow();
  Value PrevWindow();
  Value ChildNext(const Value& oChild, const Value& lPrev);
  Value ChildActivate(const Value& oChild);
  Value ChildMaximize(const Value& oChild);
  Value ChildRestore(const Value& oChild);
  Value Add(const Value& oChild);
  // ChildNew(nTop, nLeft, nBottom, nRight, cTitle, nStyle)
  Value ChildNew(Args& a);
  Value ChildClose(const Value& oChild);
  Value lCloseAll();
  Value IconizeAll();
  Value Select(const Value& nIndex);
  // SetMenu(oMenu, nPos)
  Value SetMenuAt(const Value& oMenu, const Value& nPos);
  Value SetMenu(const Value& oMenu) override;
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) override;
  Value GotFocus(const Value& hWndOld) override;
  Value GetActive();

  // The handle of the active child (0 when none).
  HWND activeChild() const;
};

class TMdiChild : public TWindow {
  XB_OBJECT(TMdiChild)
public:
  Value oWndClient, oControl, lKeepMenu, nMenuInfo;

  // New(nTop, nLeft, nBottom, nRight, cTitle, nStyle, oMenu, oFrame, oIcon,
  //     lVScroll, nClrFore, nClrBack, oCursor, oBrush, lPixel, lHScroll,
  //     nHelpId, cBorder, lSysMenu, lCaption, lMin, lMax, nMenuInfo)
  Value New(Args& a) override;
  Value Activate(Args& a) override;
  Value End() override;
  Value Destroy() override;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value MdiActivate(const Value& lActivated, const Value& hActivated, const Value& hDeactivated);
  Value KeyDown(const Value& nKey, const Value& nFlags) override;
  Value KeyChar(const Value& nKey, const Value& nFlags) override;
  Value GotFocus(const Value& hWndOld) override;
  Value SetFocus() override;
  Value SetControl(const Value& oCtrl);
  // SetMenu(oMenu, nInfo)
  Value SetMenuAt(const Value& oMenu, const Value& nInfo);
  Value SetMenu(const Value& oMenu) override;
  // The size changes while the window is hidden; it is always repainted.
  Value SetSize(const Value& nWidth, const Value& nHeight, const Value& lRepaint) override;
  // Zooming, restoring and centring go through the client; a child is
  // minimised through its default procedure (CloseWindow leaves child
  // windows as they are).
  Value Maximize() override;
  Value Restore() override;
  Value Center(const Value& oWndRef) override;
  Value Iconize() override;
  // The edit commands go to the main control.
  Value Copy() override;
  Value Print(Args& a) override;
  Value Cut() override;
  Value Delete() override;
  Value FindNext() override;
  Value Paste() override;
  Value ReDo() override;
  Value UnDo() override;
  Value Find() override;
  Value Properties() override;
  Value Replace() override;
  Value SelectAll() override;

  // Next and Prev: activates the next or the previous child.
  Value next(bool previous);
  // Ctrl+F4 and Ctrl+F6 in its controls close it or pass to the next
  // document; minimised, it erases its background as a window does.
  bool takesDocumentKeys() const override { return true; }
  unsigned iconicEraseMessage() const override { return WM_ERASEBKGND; }

private:
  // The main control's answer to an edit command; nil without one.
  Value toControl(Value (TWindow::*command)());
  TMdiClient* client() const;
};

// The last frame made (GETWNDFRAME()).
Value& lastFrame();

}  // namespace xb
