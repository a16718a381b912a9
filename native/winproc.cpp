// The window-object registry, subclassing, the dispatcher and the root
// event table.
#include "native/winproc.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "native/libmessages.h"
#include "native/native.h"
#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// The dispatcher's state: the answer pair that every dispatch overwrites
// (the native side reads it right after its own call), and _QXH, looked up
// on the first dispatch.
struct Dispatcher {
  Value answer = Value::array(size_t{2});
  const FunctionEntry* qxh = nullptr;
};

Dispatcher& dispatcher() {
  static Dispatcher d;
  return d;
}

Value slotObject(unsigned slot) {
  ArrayData* reg = windowRegistry().asArray();
  if (slot == 0 || slot > reg->items.size()) return Value();
  const Value& v = reg->items[slot - 1];
  return v.isObject() ? v : Value();
}

WNDPROC procOf(const Value& v) noexcept {
  return v.isNumber() ? reinterpret_cast<WNDPROC>(static_cast<intptr_t>(v.asInt())) : nullptr;
}

// An event method sent to Self when its class has it.
template <class... A>
Value event(HBObject& self, std::string_view name, A&&... a) {
  if (!self.xbClass().route(name).member) return Value();
  return send(Value(&self), name, std::forward<A>(a)...);
}

LRESULT CALLBACK SubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto slot = static_cast<uint16_t>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  return dispatchToObject(hWnd, msg, wParam, lParam, slot);
}

}  // namespace

Value& windowRegistry() {
  static Value registry = Value::array(size_t{0});
  return registry;
}

WNDPROC xchangeProc(HWND hWnd, unsigned slot) noexcept {
  SetWindowLongPtrA(hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(slot));
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

WNDPROC restProc(HWND hWnd, WNDPROC proc) noexcept {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

LRESULT dispatchToObject(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, unsigned slot) {
  // One captured pointer keeps the guarded call free of allocations.
  struct Call {
    HWND hWnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    unsigned slot;
    Value answer;
  } call{hWnd, msg, wParam, lParam, slot & 0xFFFF, Value()};
  const bool completed = guardBoundary([c = &call] {
    Dispatcher& d = dispatcher();
    if (!d.qxh) d.qxh = FunctionTable::instance().find("_QXH");
    Value a[5] = {c->msg == WM_INITDIALOG ? handleValue(c->hWnd) : Value(static_cast<int64_t>(c->lParam)),
                  Value(c->msg), Value(static_cast<int64_t>(c->wParam)), Value(static_cast<int64_t>(c->lParam)),
                  Value(c->slot)};
    Args args(a, 5);
    c->answer = invokeFunction(*d.qxh, args);
  });

  WNDPROC previous = nullptr;
  if (ArrayData* pair = call.answer.asArray(); pair && pair->items.size() >= 2) {
    const Value& result = pair->items[0];
    if (!result.isNil()) return result.isNumber() ? static_cast<LRESULT>(result.asInt()) : 0;
    previous = procOf(pair->items[1]);
  } else if (!completed) {
    // The object's method failed: the message is left to the procedure
    // that would have had it without the object.
    guardBoundary([&] {
      if (Value obj = slotObject(call.slot); obj.isObject()) previous = procOf(send(obj, "nOldProc"));
    });
  }
  return previous ? CallWindowProcA(previous, hWnd, msg, wParam, lParam) : DefWindowProcA(hWnd, msg, wParam, lParam);
}

Value rootHandleEvent(HBObject& self, const Value& nMsg, const Value& wParam, const Value& lParam) {
  const auto msg = static_cast<UINT>(nMsg.asInt());
  const auto w = static_cast<uint64_t>(wParam.asInt());
  const int64_t l = lParam.asInt();
  const Value loL(l & 0xFFFF), hiL((l >> 16) & 0xFFFF);
  const auto s16 = [](int64_t v) { return Value(static_cast<int16_t>(v & 0xFFFF)); };
  switch (msg) {
    case WM_DESTROY: return event(self, "Destroy");
    case WM_MOVE: return event(self, "Moved", hiL, loL);
    case WM_SIZE: return event(self, "ReSize", wParam, loL, hiL);
    case WM_SETFOCUS: return event(self, "GotFocus", wParam);
    case WM_KILLFOCUS: return event(self, "LostFocus", wParam);
    case WM_PAINT:
      event(self, "BeginPaint");
      event(self, "Paint");
      return event(self, "EndPaint");
    case WM_CLOSE: return event(self, "Close", wParam);
    case WM_QUERYENDSESSION: return event(self, "QueryEndSession");
    case WM_ERASEBKGND: return event(self, "EraseBkGnd", wParam);
    case WM_GETMINMAXINFO: return event(self, "GetMinMaxInfo", lParam);
    case WM_DRAWITEM: return event(self, "DrawItem", wParam, lParam);
    case WM_MEASUREITEM: return event(self, "MeasureItem", wParam, lParam);
    case WM_QUERYDRAGICON: return event(self, "QueryDragIcon");
    case WM_COMMNOTIFY: return event(self, "CommNotify", wParam, lParam);
    case WM_NOTIFY: return event(self, "Notify", wParam, lParam);
    case WM_HELP: return event(self, "Help", wParam, lParam);
    case WM_NCACTIVATE: return event(self, "NcActivate", w != 0);
    case WM_GETDLGCODE: return event(self, "GetDlgCode", wParam);
    case WM_NCMOUSEMOVE: return event(self, "NcMouseMove", wParam, hiL, loL);
    case WM_KEYDOWN: return event(self, "KeyDown", wParam, lParam);
    case WM_CHAR: return event(self, "KeyChar", wParam, lParam);
    case WM_COMMAND: return event(self, "Command", wParam, lParam);
    case WM_SYSCOMMAND: return event(self, "SysCommand", wParam, lParam);
    case WM_TIMER: return event(self, "Timer", wParam, lParam);
    case WM_HSCROLL: return event(self, "HScroll", wParam, lParam);
    case WM_VSCROLL: return event(self, "VScroll", wParam, lParam);
    case WM_INITMENUPOPUP: return event(self, "InitMenuPopup", wParam, loL, hiL.asInt() != 0);
    // The menu flags are wParam's high word (0xFFFF with no menu: the menu closed).
    case WM_MENUSELECT: return event(self, "MenuSelect", Value(w & 0xFFFF), Value((w >> 16) & 0xFFFF), lParam);
    case WM_MENUCHAR: return event(self, "MenuChar", Value(w & 0xFFFF), hiL, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: return event(self, "CtlColor", lParam, wParam);
    case WM_MOUSEMOVE: return event(self, "MouseMove", hiL, loL, wParam);
    case WM_LBUTTONDOWN: return event(self, "LButtonDown", hiL, loL, wParam);
    case WM_LBUTTONUP: return event(self, "LButtonUp", hiL, loL, wParam);
    case WM_LBUTTONDBLCLK: return event(self, "LDblClick", hiL, loL, wParam);
    case WM_RBUTTONDOWN: return event(self, "RButtonDown", hiL, loL, wParam);
    case WM_RBUTTONUP: return event(self, "RButtonUp", hiL, loL, wParam);
    case WM_MBUTTONDOWN: return event(self, "MButtonDown", hiL, loL, wParam);
    case WM_MBUTTONUP: return event(self, "MButtonUp", hiL, loL, wParam);
    case WM_MOUSEWHEEL:
      return event(self, "MouseWheel", Value(w & 0xFFFF), s16(static_cast<int64_t>(w >> 16)), s16(l), s16(l >> 16));
    case WM_DROPFILES: return event(self, "DropFiles", wParam);
    case WM_QUERYNEWPALETTE: return event(self, "QueryNewPalette");
    case WM_PALETTECHANGED: return event(self, "PaletteChanged", wParam);
    case WM_DDE_INITIATE: return event(self, "DdeInitiate", wParam, loL, hiL);
    case WM_DDE_TERMINATE: return event(self, "DdeTerminate", wParam);
    case WM_DDE_ACK: return event(self, "DdeAck", wParam, lParam);
    case WM_DDE_EXECUTE: return event(self, "DdeExecute", wParam, lParam);
    case WM_QX_DRAWITEM: return event(self, "DrawItem", wParam, lParam);
    case WM_QX_MENUHELP: return event(self, "HelpF1");
    case WM_QX_DROPOVER: return event(self, "DropOver", loL, hiL, lParam);
    case WM_QX_SOCKET: return event(self, "AsyncSelect", wParam, lParam);
    case WM_QX_TASKBAR: return event(self, "TaskBar", wParam, lParam);
    default: return Value();
  }
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// The exported window procedures: the object of registry slot 1 answers,
// with the message number and wParam cut to 16 bits.
extern "C" __declspec(dllexport) LRESULT CALLBACK __WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return dispatchToObject(hWnd, msg & 0xFFFF, wParam & 0xFFFF, lParam, 1);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK __DbgWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(&__WndProc, hWnd, msg & 0xFFFF, wParam & 0xFFFF, lParam);
}

XB_FUNC(XCHANGEPROC) {
  return handleValue(xchangeProc(handleArg<HWND>(args, 1), static_cast<unsigned>(args.ni(2))));
}

XB_FUNC(RESTPROC) { return handleValue(restProc(handleArg<HWND>(args, 1), handleArg<WNDPROC>(args, 2))); }

XB_FUNC(XFREEPROC) { return Value(); }

// _QXH(nFirst, nMsg, wParam, lParam, nSlot): the class-code side of the
// dispatcher. Answers {HandleEvent's answer, the previous procedure}; the
// previous procedure is read before HandleEvent runs, so a window that
// HandleEvent unlinks (WM_DESTROY) still passes the message on to it.
XB_FUNC(_QXH) {
  const auto slot = static_cast<uint16_t>(args.ni(5));
  ArrayData* reg = windowRegistry().asArray();
  if (slot == 0 || slot > reg->items.size() || !reg->items[slot - 1].isObject()) return Value();
  Value obj = reg->items[slot - 1];
  Value previous = send(obj, "nOldProc");
  Value result = send(obj, "HandleEvent", args[2], args[3], args[4]);
  Value& answer = dispatcher().answer;
  answer.asArray()->items[0] = std::move(result);
  answer.asArray()->items[1] = std::move(previous);
  return answer;
}

// The root HandleEvent of TWindow, bound as that method: Self is the window.
XB_FUNC(WNDHANDLEEVENT) {
  HBObject* self = args.self();
  return self ? rootHandleEvent(*self, args[1], args[2], args[3]) : Value();
}
