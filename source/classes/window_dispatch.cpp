// The root event table of windows: every Windows message of the event
// vocabulary becomes a call of the window's event method of the same name.
// Classes override HandleEvent for further messages and end by calling
// their parent's; the event methods themselves are virtual, so a class
// answers an event by overriding its method.
#include <windows.h>
#include <dde.h>

#include <cstdint>

#include "native/libmessages.h"
#include "runtime/functions.h"
#include "source/classes/window.h"

namespace xb {

Value TWindow::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  using namespace native;
  const auto msg = static_cast<UINT>(nMsg.asInt());
  const auto w = static_cast<uint64_t>(wParam.asInt());
  const int64_t l = lParam.asInt();
  // Row is HIWORD(lParam), column LOWORD(lParam): client coordinates as
  // unsigned 16-bit numbers.
  const Value loL(l & 0xFFFF), hiL((l >> 16) & 0xFFFF);
  const auto s16 = [](int64_t v) { return Value(static_cast<int16_t>(v & 0xFFFF)); };
  switch (msg) {
    case WM_DESTROY: return Destroy();
    case WM_MOVE: return Moved(hiL, loL);
    case WM_SIZE: return ReSize(wParam, loL, hiL);
    case WM_SETFOCUS: return GotFocus(wParam);
    case WM_KILLFOCUS: return LostFocus(wParam);
    case WM_PAINT:
      BeginPaint();
      Paint();
      return EndPaint();
    case WM_CLOSE: return Close(wParam);
    case WM_QUERYENDSESSION: return QueryEndSession();
    case WM_ERASEBKGND: return EraseBkGnd(wParam);
    case WM_GETMINMAXINFO: return GetMinMaxInfo(lParam);
    case WM_DRAWITEM: return DrawItem(wParam, lParam);
    case WM_MEASUREITEM: return MeasureItem(wParam, lParam);
    case WM_QUERYDRAGICON: return QueryDragIcon();
    case WM_COMMNOTIFY: return CommNotify(wParam, lParam);
    case WM_NOTIFY: return Notify(wParam, lParam);
    case WM_HELP: return Help(wParam, lParam);
    case WM_NCACTIVATE: return NcActivate(w != 0);
    case WM_GETDLGCODE: return GetDlgCode(wParam);
    case WM_NCMOUSEMOVE: return NcMouseMove(wParam, hiL, loL);
    case WM_KEYDOWN: return KeyDown(wParam, lParam);
    case WM_CHAR: return KeyChar(wParam, lParam);
    case WM_COMMAND: return Command(wParam, lParam);
    case WM_SYSCOMMAND: return SysCommand(wParam, lParam);
    case WM_TIMER: return Timer(wParam, lParam);
    case WM_HSCROLL: return HScroll(wParam, lParam);
    case WM_VSCROLL: return VScroll(wParam, lParam);
    case WM_INITMENUPOPUP: return InitMenuPopup(wParam, loL, hiL.asInt() != 0);
    // The menu flags are wParam's high word (0xFFFF with no menu: the menu closed).
    case WM_MENUSELECT: return MenuSelect(Value(w & 0xFFFF), Value((w >> 16) & 0xFFFF), lParam);
    case WM_MENUCHAR: return MenuChar(Value(w & 0xFFFF), hiL, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: return CtlColor(lParam, wParam);
    case WM_MOUSEMOVE: return MouseMove(hiL, loL, wParam);
    case WM_LBUTTONDOWN: return LButtonDown(hiL, loL, wParam);
    case WM_LBUTTONUP: return LButtonUp(hiL, loL, wParam);
    case WM_LBUTTONDBLCLK: return LDblClick(hiL, loL, wParam);
    case WM_RBUTTONDOWN: return RButtonDown(hiL, loL, wParam);
    case WM_RBUTTONUP: return RButtonUp(hiL, loL, wParam);
    case WM_MBUTTONDOWN: return MButtonDown(hiL, loL, wParam);
    case WM_MBUTTONUP: return MButtonUp(hiL, loL, wParam);
    case WM_MOUSEWHEEL:
      return MouseWheel(Value(w & 0xFFFF), s16(static_cast<int64_t>(w >> 16)), s16(l), s16(l >> 16));
    case WM_DROPFILES: return DropFiles(wParam);
    case WM_QUERYNEWPALETTE: return QueryNewPalette();
    case WM_PALETTECHANGED: return PaletteChanged(wParam);
    case WM_DDE_INITIATE: return DdeInitiate(wParam, loL, hiL);
    case WM_DDE_TERMINATE: return DdeTerminate(wParam);
    case WM_DDE_ACK: return DdeAck(wParam, lParam);
    case WM_DDE_EXECUTE: return DdeExecute(wParam, lParam);
    case WM_QX_DRAWITEM: return DrawItem(wParam, lParam);
    case WM_QX_MENUHELP: return HelpF1();
    case WM_QX_DROPOVER: return DropOver(loL, hiL, lParam);
    case WM_QX_SOCKET: return AsyncSelect(wParam, lParam);
    case WM_QX_TASKBAR: return TaskBar(wParam, lParam);
    default: return Value();
  }
}

}  // namespace xb

// The root HandleEvent of windows called by name, bound as that method:
// Self is the window.
XB_FUNC(WNDHANDLEEVENT) {
  auto* self = dynamic_cast<xb::TWindow*>(args.self());
  return self ? self->TWindow::HandleEvent(args[1], args[2], args[3]) : xb::Value();
}
