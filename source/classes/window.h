// The window object: the root class of every window, dialog and control of
// the library. It registers its window class, creates its window from
// text-cell or pixel coordinates, enters the window-object registry and is
// subclassed so that every message of its window reaches its methods, owns
// the brush, font, cursor, icon, menu and scroll bars it was given, and
// keeps the default window that control constructors take as their parent.
#pragma once
#include <string>

#include "native/winproc.h"
#include "runtime/object.h"
#include "runtime/functions.h"

namespace xb {

// The arguments of TWindow's New by name, for C++ code that makes a window:
// written with designated initialisers, a field left out is nil and New
// takes its default for it.
struct WindowArgs {
  Value top{}, left{}, bottom{}, right{};
  Value caption{}, style{}, menu{}, brush{}, icon{}, owner{};
  Value vScroll{}, hScroll{}, foreColor{}, backColor{}, cursor{};
  Value border{}, sysMenu{}, captionBar{}, minimizeBox{}, maximizeBox{};
  Value pixels{};
};

class TWindow : public HBObject, public native::MessageTarget {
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
  // New with its arguments named; always TWindow's own New, so a subclass's
  // New calls it for its window.
  Value NewWith(const WindowArgs& w);
  // Activate(cShow, bLClicked, bRClicked, , , bPainted, , , bUp, bDown,
  //          bPgUp, bPgDn, bLeft, bRight, bPgLeft, bPgRight, bValid,
  //          bDropFiles)
  virtual Value Activate(Args& a);
  Value AddControl(const Value& oCtrl);
  virtual Value Center(const Value& oWndRef);
  virtual Value ChildLevel(const Value& oClass);
  virtual Value CoorsUpdate();
  virtual Value Create(const Value& cClassName);
  // cTitle / _cTitle(cText): the window's text.
  virtual Value cTitle(Args& a);
  virtual Value Disable();
  virtual Value Enable();
  virtual Value End();
  Value EveCount();
  Value Event(const Value& n);
  virtual Value GetCliRect();
  virtual Value GetFont();
  virtual Value GetRect();
  virtual Value GetText();
  virtual Value GoTop();
  // The root event table: each message becomes a call of the event method
  // of the same name; subclasses override it for further messages and end
  // by calling this one.
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value previousProc() const override { return nOldProc; }
  virtual Value nHeight(Args& a);
  virtual Value Hide();
  virtual Value Iconize();
  Value Link(const Value& lSubclass);
  Value lWhen();
  virtual Value Maximize();
  virtual Value Minimize();
  virtual Value Move(const Value& top, const Value& left, const Value& width, const Value& height, const Value& lRepaint);
  virtual Value Normal();
  virtual Value nWidth(Args& a);
  Value PostMsg(const Value& nMsg, const Value& wParam, const Value& lParam);
  virtual Value Property(const Value& n);
  virtual Value Properties();
  Value PropCount();
  virtual Value QueryEndSession();
  virtual Value Restore();
  virtual Value Destroy();
  virtual Value Refresh(const Value& lErase);
  virtual Value Register(const Value& nClassStyle);
  Value SelColor(const Value& lFore);
  Value SendMsg(const Value& nMsg, const Value& wParam, const Value& lParam);
  Value SetBounds(const Value& left, const Value& top, const Value& right, const Value& bottom);
  Value SetBrush(const Value& brush);
  virtual Value SetColor(const Value& fore, const Value& back, const Value& brush);
  virtual Value SetCoors(const Value& oRect);
  virtual Value SelFont();
  virtual Value SetFont(const Value& font);
  Value SetIcon(const Value& icon);
  virtual Value SetMenu(const Value& menu);
  virtual Value SetSize(const Value& width, const Value& height, const Value& lRepaint);
  virtual Value SetText(const Value& cText);
  virtual Value Show();
  Value ToolWindow();
  Value UnLink();
  Value ClientEdge();
  virtual Value Update();
  virtual Value lValid();
  Value AEvalWhen();

  // Command, menu, notification, DDE, palette and drop events.
  virtual Value Close(const Value& wParam);
  virtual Value DdeAck(const Value& hWndServer, const Value& lParam);
  virtual Value DdeTerminate(const Value& hWndServer);
  virtual Value PaletteChanged(const Value& hWndPal);
  virtual Value QueryNewPalette();
  virtual Value Timer(const Value& nId, const Value& lParam);
  virtual Value GetDlgCode(const Value& nKey);
  virtual Value Inspect(const Value& cProperty);
  virtual Value NcPaint();
  virtual Value VbxFireEvent();
  Value Capture();
  virtual Value AsyncSelect(const Value& wParam, const Value& lParam);
  virtual Value Command(const Value& wParam, const Value& lParam);
  virtual Value CommNotify(const Value& nId, const Value& nEvents);
  virtual Value Copy();
  virtual Value CtlColor(const Value& hWndCtl, const Value& hDC);
  virtual Value Cut();
  virtual Value DdeInitiate(const Value& hWndClient, const Value& nAppAtom, const Value& nTopicAtom);
  virtual Value DdeExecute(const Value& hWndClient, const Value& hCommands);
  virtual Value Delete();
  // DrawItem(nId, pDraw) and MeasureItem(nId, pMeasure): for a control
  // item the control with that id draws (message 0x808) or measures
  // (FillMeasure) its item; menu entries (nId 0) are painted and measured
  // in their menu's look (window_menudraw.h); nil for anything else.
  virtual Value DrawItem(const Value& nId, const Value& pDraw);
  virtual Value DropFiles(const Value& hDrop);
  virtual Value DropOver(const Value& nRow, const Value& nCol, const Value& nPacked);
  virtual Value Find();
  virtual Value FindNext();
  virtual Value Help(const Value& wParam, const Value& lParam);
  virtual Value HelpF1();
  virtual Value HelpTopic();
  virtual Value InitMenuPopup(const Value& hPopup, const Value& nPos, const Value& lSystem);
  virtual Value MeasureItem(const Value& nId, const Value& pMeasure);
  virtual Value MenuChar(const Value& nChar, const Value& nArg2, const Value& hMenu);
  virtual Value MenuSelect(const Value& nItem, const Value& nArg2, const Value& nArg3);
  virtual Value Notify(const Value& nId, const Value& pHeader);
  virtual Value Paste();
  virtual Value QueryDragIcon();
  virtual Value ReDo();
  virtual Value Replace();
  virtual Value SelectAll();
  virtual Value SysCommand(const Value& nCmd, const Value& lParam);
  virtual Value TaskBar(const Value& wParam, const Value& lParam);
  virtual Value UnDo();
  Value UnZip(const Value& x);
  Value Zip(const Value& x);

  // Device context and painting. hDC is shared by nested users: GetDC and
  // BeginPaint count one more user in nPaintCount, ReleaseDC and EndPaint
  // one less, so drawing during painting uses the paint context.
  Value GetDC();
  Value ReleaseDC();
  virtual Value BeginPaint();
  virtual Value EndPaint();
  Value DispBegin();
  Value DispEnd(const Value& aDisp);
  virtual Value Paint();
  virtual Value EraseBkGnd(const Value& hDC);
  // Say(nRow, nCol, xText, nClrFore, nClrBack, oFont, lPixel, lTransparent,
  //     nAlign)
  Value Say(Args& a);
  Value SayBitmap(const Value& nRow, const Value& nCol, const Value& xBitmap, const Value& nWidth,
                  const Value& nHeight);
  Value SayRect(const Value& nRow, const Value& nCol, const Value& cText, const Value& nClrFore,
                const Value& nClrBack, const Value& nWidth);
  Value Box(const Value& nTop, const Value& nLeft, const Value& nBottom, const Value& nRight);
  Value Line(const Value& nTop, const Value& nLeft, const Value& nBottom, const Value& nRight);
  Value Circle(const Value& nRow, const Value& nCol, const Value& nWidth);
  Value SetPixel(const Value& nX, const Value& nY, const Value& nColour);
  Value FloodFill(const Value& nX, const Value& nY, const Value& nColour);
  Value GetWidth(const Value& cText, const Value& oFont);
  virtual Value nGetChrHeight();
  Value nVertRes();
  Value nHorzRes();

  // Printing the window's picture. Print(oPrn, nRow, nCol, nScale): on the
  // job's page, or in a job of its own named by the window's text;
  // HardCopy(nScale, lUser): in a job of its own named by the title, with
  // the print dialog unless lUser is false.
  virtual Value Print(Args& a);
  Value HardCopy(const Value& nScale, const Value& lUser);

  // Layout and scrolling.
  // A scroll-bar object for the window's own vertical or horizontal bar
  // (TScrollBar:WinNew without a range).
  Value ownBar(bool vertical);
  // What the window answers to nHeight and nWidth: its window's size, or
  // what the class answers those messages with instead (a message bar's
  // height, a bitmap's picture, a splitter's thickness).
  virtual int64_t heightByName();
  virtual int64_t widthByName();
  virtual Value ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight);
  virtual Value Moved(const Value& nRow, const Value& nCol);
  virtual Value GetMinMaxInfo(const Value& pInfo);
  virtual Value VScroll(const Value& wParam, const Value& hWndBar);
  virtual Value HScroll(const Value& wParam, const Value& hWndBar);

  // Focus travel.
  virtual Value GotFocus(const Value& hWndOld);
  virtual Value LostFocus(const Value& hWndNew);
  virtual Value KillFocus(const Value& hWndNew);
  virtual Value NcActivate(const Value& lActive);
  virtual Value SetFocus();
  virtual Value GoNextCtrl(const Value& hCtl);
  virtual Value GoPrevCtrl(const Value& hCtl);
  virtual Value FirstActiveCtrl();
  virtual Value LastActiveCtrl();

  // Keyboard and mouse.
  virtual Value KeyDown(const Value& nKey, const Value& nFlags);
  virtual Value KeyChar(const Value& nKey, const Value& nFlags);
  virtual Value LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value RButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value MButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value MButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value MouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY);
  virtual Value MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags);
  virtual Value NcMouseMove(const Value& nHitTest, const Value& nRow, const Value& nCol);

  // Object stream and object text: the record of the designable
  // properties that differ from a fresh window of the class, loading such a
  // record, the readable text of the same properties; the generated source
  // of the window, an empty table for its controls and its image as a BMP.
  virtual Value Save();
  virtual Value Load(const Value& cBody);
  Value LoadFile(const Value& cFile);
  Value SaveFile(const Value& cFile);
  virtual Value SaveToText(const Value& nIndent);
  virtual Value cGenPrg(const Value& cFile);
  Value GenDbf(const Value& cFile);
  Value SaveToBmp(const Value& cFile);

  // Tooltips and the message bar.
  Value CheckToolTip();
  virtual Value ShowToolTip(const Value& nRow, const Value& nCol, const Value& xTip);
  virtual Value DestroyToolTip();
  virtual Value SetMsg(const Value& cText, const Value& lDefault);

  // CLASSDATA lRegistered, one value per class: each class registers a
  // window class of its own name.
  Value& registered() const;

  // Where a kind of window behaves differently, the base behaviour asks
  // the window (or its owner, or a control of its list) through these, and
  // the classes that differ override them.
  //
  // The window that takes the click, paint and scroll blocks given to
  // Activate: the window itself; a frame whose documents fill a client
  // window answers the client, whose bars then scroll by 20 pixels where no
  // line block is given.
  virtual TWindow& contentWindow() { return *this; }
  // SysCommand: the bitmap buttons of the window's button bar lose their
  // pressed look; a frame also releases its documents' bars, a dialog its
  // own buttons.
  virtual void releaseButtons();
  // A control drawn pressed (a bitmap button) takes its normal look again.
  virtual void releasePress() {}
  // True while the window is in the message loop's table of modeless
  // dialogs, which Destroy takes it out of.
  virtual bool inModelessTable() const { return false; }
  // The owner's Update reached this control of its list: a control marked
  // lUpdate repaints, a folder updates its pages.
  virtual void ownerUpdated() {}
  // False for an owner (a dialog, a folder) whose controls without a help
  // id show the default help topic rather than the owner's.
  virtual bool lendsHelp() const { return true; }
  // Tab travel follows the system's tab order (a dialog) rather than the
  // order of the control list.
  virtual bool followsTabOrder() const { return false; }
  // The group of buttons that focus travel passes over as one stop (a radio
  // button's menu); nil for a control that stands alone.
  virtual Value tabGroup() const { return Value(); }
  // A window of pages (a folder): Tab leaves a page at its last control
  // for the tab stop beside the folder, and the focus that reaches the
  // folder's tabs goes on to the page shown now; the controls of its pages
  // take every key and are themed as on a page, and it does not move the
  // focus on after its own validation.
  virtual bool holdsPages() const { return false; }
  virtual Value currentPage() const { return Value(); }
  // Ctrl+F4 and Ctrl+F6 in a control go to an owner that takes them (an
  // MDI document window closes or passes to the next).
  virtual bool takesDocumentKeys() const { return false; }
  // The class's own KeyDown has evaluated bKeyDown (an entry field does,
  // before its editing keys): the base KeyDown does not evaluate it again.
  virtual bool runsOwnKeyDownBlock() const { return false; }
  // A message bar's default text (cMsgDef), which SetMsg with lDefault
  // replaces; null for a window that shows no messages.
  virtual Value* defaultMessage() { return nullptr; }
  // The message that erases the background of the window while it is
  // minimised.
  virtual unsigned iconicEraseMessage() const;
  // A notification from the window's control told of a new selection (a
  // tree view's).
  virtual void selectionChanged() {}
  // Load has assigned the record's properties: a list fills its control
  // with the loaded items.
  virtual void loadFinished() {}
  // A designable property as the object stream writes it: the property
  // read by name, unless the class keeps it in a form that does not stream
  // (a tree's item objects).
  virtual Value designValue(const std::string& name);
  // The class that the object text of a top-level window names.
  virtual std::string textClassName() const { return className(); }
  // A fresh instance of the window's class for the object stream's writer
  // to compare with: made with New() without arguments; a class whose New
  // does more than make a window (a design form numbers itself) answers
  // one made without it.
  virtual Value referenceInstance();
  // The window gets a reference to each control a stream loads into it
  // under the control's variable name, when its class has a DATA of that
  // name (a built form's class declares one per control); a design form
  // keeps its controls in aControls only, and its own DATA stay as they are.
  virtual bool keepsControlsByName() const { return true; }
  // A control of this window was moved or sized with the mouse in design
  // mode, or deleted there (it has left aControls already).
  virtual void designControlMoved(const Value& /*control*/) {}
  virtual void designControlDeleted(const Value& /*control*/) {}
  // The window is being designed: it, or a window it lies on, is in design
  // mode. Its designed-form events then hold the names of methods that only
  // the built program's class has, and none of them is sent.
  bool designed() const;

protected:
  // What Create makes the window with: the class name (the object's class
  // by default), the parent and the rectangle, after the DATA it reads got
  // their defaults (a child style under a parent object).
  struct CreateParams {
    std::string cls;
    Value parent;  // the parent's window handle, 0 for none
    int x, y, w, h;
  };
  CreateParams createParams(const Value& cClassName);
  void setBrushHeld(const Value& brush);
  // Tab travel from the control hCtl: forwards, or backwards with `back`.
  Value travel(const Value& hCtl, bool back);
  // A SET KEY block, evaluated with the procedure name and line four calls
  // up and the window.
  Value evalSetKey(const Value& blk);
  // releasePress for every control of a holder's control list.
  static void releaseControls(const Value& holder);
};

// The window object registered for a window handle; nil for none.
Value windowObject(HWND h);

// The default window: the window last made by New (or set with
// SETWNDDEFAULT); control constructors take it as their parent.
Value& defaultWindow();

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETDROPINFO)
XB_FUNC_DECL(GETWNDDEFAULT)
XB_FUNC_DECL(OWNDFROMHWND)
XB_FUNC_DECL(WNDCREATEERROR)
XB_FUNC_DECL(WNDMAIN)
XB_FUNC_DECL(WNDPARENTS)
