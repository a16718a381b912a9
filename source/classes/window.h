// The window object: the root class of every window, dialog and control of
// the library. It registers its window class, creates its window from
// text-cell or pixel coordinates, enters the window-object registry and is
// subclassed so that every message of its window reaches its methods, owns
// the brush, font, cursor, icon, menu and scroll bars it was given, and
// keeps the default window that control constructors take as their parent.
#pragma once
#include "runtime/object.h"

namespace xb {

class TWindow : public HBObject {
  XB_OBJECT(TWindow)
public:
  // handle
  Value hWnd, nOldProc;
  // event blocks
  Value bInit, bMoved, bLClicked, bLButtonUp, bKeyDown, bPainted, bMButtonDown, bMButtonUp, bRClicked, bRButtonUp,
      bMouseWheel, bResized, bLDblClick, bWhen, bValid, bKeyChar, bMMoved, bGotFocus, bLostFocus, bDropFiles, bDdeInit,
      bDdeExecute, bCommNotify, bMenuSelect, bZip, bUnZip, bDropOver, bCopy, bCut, bFind, bPaste, bPrint, bUnDo, bReDo,
      bDelete, bSelectAll, bFindNext, bReplace, bProperties;
  // text and paint state
  Value cCaption, cPS, cVarName, nPaintCount, cMsg, cToolTip, Cargo, hDC, nId;
  // flags
  Value lActive{true}, lCancel, lFocused, lVisible, lDesign, lVbx, lValidating{false}, lBalloon;
  // position in pixels, bounds inclusive
  Value nTop{0}, nLeft{0}, nBottom{0}, nRight{0};
  // style and colours
  Value nStyle, nExStyle, nChrHeight, nChrWidth, nLastKey, nClrPane, nClrText, bClrGrad;
  // results and focus
  Value nResult, nHelpId, hCtlFocus;
  // children
  Value aControls, aMinMaxInfo;
  // owned objects
  Value oBar, oBrush, oCursor, oFont, oIcon, oMenu, oSysMenu, oPopup, oMsgBar, oWnd, oVScroll, oHScroll, oDragCursor,
      oCtlFocus;
  // docked children
  Value oTop, oLeft, oBottom, oRight, oClient;
  // more blocks
  Value bSocket, bTaskBar, bEraseBkGnd;
  // designed-form events
  Value OnClick, OnMouseMove, OnKeyDown, OnMove, OnPaint, OnResize;
  // other
  Value nPosition;

  // CLASSDATA
  static Value oMItemSelect, nToolTip, aProperties, aEvents;

  // New(nTop, nLeft, nBottom, nRight, cCaption, nStyle, oMenu, oBrush, oIcon,
  //     oWnd, lVScroll, lHScroll, nClrFore, nClrBack, oCursor, cBorder,
  //     lSysMenu, lCaption, lMin, lMax, lPixel)
  virtual Value New(Args& a);
  // Activate(cShow, bLClicked, bRClicked, , , bPainted, , , bUp, bDown,
  //          bPgUp, bPgDn, bLeft, bRight, bPgLeft, bPgRight, bValid,
  //          bDropFiles)
  virtual Value Activate(Args& a);
  Value AddControl(const Value& oCtrl);
  Value Center(const Value& oWndRef);
  Value ChildLevel(const Value& oClass);
  Value CoorsUpdate();
  virtual Value Create(const Value& cClassName);
  Value cTitle(Args& a);
  Value Disable();
  Value Enable();
  virtual Value End();
  Value EveCount();
  Value Event(const Value& n);
  Value GetCliRect();
  virtual Value GetFont();
  Value GetRect();
  Value GetText();
  Value GoTop();
  // The root event table: each message becomes the event method of the
  // same name; subclasses override it for further messages and end by
  // calling this one.
  virtual Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam);
  Value nHeight(Args& a);
  Value Hide();
  Value Iconize();
  Value Link(const Value& lSubclass);
  Value lWhen();
  Value Maximize();
  Value Minimize();
  Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint);
  Value Normal();
  Value nWidth(Args& a);
  Value PostMsg(const Value& nMsg, const Value& wParam, const Value& lParam);
  Value Property(const Value& n);
  Value Properties();
  Value PropCount();
  virtual Value QueryEndSession();
  Value Restore();
  virtual Value Destroy();
  Value Refresh(const Value& lErase);
  virtual Value Register(const Value& nClassStyle);
  Value SelColor(const Value& lFore);
  Value SendMsg(const Value& nMsg, const Value& wParam, const Value& lParam);
  Value SetBounds(const Value& left, const Value& top, const Value& right, const Value& bottom);
  Value SetBrush(const Value& brush);
  virtual Value SetColor(const Value& fore, const Value& back, const Value& brush);
  Value SetCoors(const Value& oRect);
  Value SelFont();
  virtual Value SetFont(const Value& font);
  Value SetIcon(const Value& icon);
  virtual Value SetMenu(const Value& menu);
  Value SetSize(const Value& width, const Value& height, const Value& lRepaint);
  Value SetText(const Value& cText);
  Value Show();
  Value ToolWindow();
  Value UnLink();
  Value ClientEdge();
  Value Update();
  Value lValid();
  Value AEvalWhen();

  // CLASSDATA lRegistered, one value per class: each class registers a
  // window class of its own name.
  Value& registered() const;

protected:
  void setBrushHeld(const Value& brush);
};

// The default window: the window last made by New (or set with
// SETWNDDEFAULT); control constructors take it as their parent.
Value& defaultWindow();

}  // namespace xb
