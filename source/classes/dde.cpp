#include "source/classes/dde.h"

#include <windows.h>
#include <dde.h>

#include <algorithm>
#include <string>
#include <vector>

#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/block.h"
#include "source/classes/members.h"
#include "source/classes/window.h"

namespace xb {

XB_CLASS(TDde, HBObject) {
  c.data("nService", &TDde::nService)
      .data("nTopic", &TDde::nTopic)
      .data("nItem", &TDde::nItem)
      .data("bAction", &TDde::bAction)
      .data("bEnd", &TDde::bEnd)
      .data("oWndServer", &TDde::oWndServer)
      .data("lActive", &TDde::lActive)
      .method<&TDde::New>("New")
      .method<&TDde::Activate>("Activate")
      .method<&TDde::Execute>("Execute")
      .method<&TDde::End>("End");
}

namespace {

// The conversations in creation order, the state of the last request
// (0, WM_DDE_INITIATE, WM_DDE_EXECUTE or WM_DDE_ACK) and the command block
// of an execute that waits for its acknowledge.
struct DdeState {
  std::vector<Ref<TDde>> conversations;
  UINT request = 0;
  HGLOBAL pending = nullptr;
};

DdeState& ddeState() {
  static DdeState s;
  return s;
}

HWND mainWindow() noexcept { return native::loopState().mainWindow; }

HWND serverOf(const TDde& dde) noexcept { return windowOf(dde.oWndServer); }

ATOM atomOf(const Value& v) noexcept { return static_cast<ATOM>(v.asInt()); }

ATOM addAtom(const Value& name) { return name.isString() ? GlobalAddAtomA(name.asString().c_str()) : 0; }

}  // namespace

Value TDde::New(const Value& cService, const Value& cTopic, const Value& cItem, const Value& bActionBlock,
                const Value& bEndBlock) {
  nService = static_cast<int64_t>(addAtom(cService));
  nTopic = static_cast<int64_t>(addAtom(cTopic));
  nItem = static_cast<int64_t>(addAtom(cItem));
  bAction = bActionBlock;
  bEnd = bEndBlock;
  lActive = false;
  ddeState().conversations.emplace_back(this);
  return Value(this);
}

Value TDde::Activate() {
  ddeState().request = WM_DDE_INITIATE;
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(mainWindow()),
               MAKELPARAM(atomOf(nService), atomOf(nTopic)));
  return Value();
}

Value TDde::Execute(const Value& cCommand) {
  DdeState& s = ddeState();
  s.request = WM_DDE_EXECUTE;
  HWND server = serverOf(*this);
  if (!server) {
    fn::MSGALERT("DDE Object not properly initialized!");
    return Value();
  }
  const std::string command = cCommand.asString();
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, command.size() + 1);
  if (void* p = block ? GlobalLock(block) : nullptr) {
    CopyMemory(p, command.c_str(), command.size() + 1);
    GlobalUnlock(block);
  }
  s.pending = block;
  if (!block || !PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(mainWindow()),
                              reinterpret_cast<LPARAM>(block))) {
    if (block) GlobalFree(block);
    s.pending = nullptr;
    return Value();
  }
  // Until an acknowledge comes; a server window that goes away ends the
  // wait too, and so does the end of the program's loop.
  while (s.request != WM_DDE_ACK && IsWindow(server)) {
    if (!native::sysRefresh()) break;
    if (s.request != WM_DDE_ACK) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return Value();
}

Value TDde::End() {
  if (HWND server = serverOf(*this)) PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(mainWindow()), 0);
  if (lActive.asLogical() && bEnd.isBlock()) {
    // Evaluated once: the block is cleared first and receives itself.
    const Value endBlock = bEnd;
    bEnd = Value();
    eval(endBlock, endBlock);
  }
  for (Value* atom : {&nService, &nTopic, &nItem}) {
    if (atomOf(*atom)) GlobalDeleteAtom(atomOf(*atom));
    *atom = 0;
  }
  lActive = false;
  return Value();
}

}  // namespace xb

using namespace xb;

XB_FUNC(DDEACK) {
  DdeState& s = ddeState();
  if (s.request == WM_DDE_INITIATE) {
    if (!s.conversations.empty()) {
      TDde& last = *s.conversations.back();
      auto server = make<TWindow>();
      server->hWnd = args[1];
      last.oWndServer = Value(server);
      last.lActive = true;
    }
  } else if (s.request == WM_DDE_EXECUTE) {
    // The command block comes back to its sender with the acknowledge, in a
    // packed parameter that the receiver releases.
    FreeDDElParam(WM_DDE_ACK, static_cast<LPARAM>(args[2].asInt()));
    if (s.pending) GlobalFree(s.pending);
    s.pending = nullptr;
  }
  s.request = WM_DDE_ACK;
  return Value();
}

XB_FUNC(DDETERMINATE) {
  DdeState& s = ddeState();
  const HWND server = hwndOf(args[1]);
  auto it = std::find_if(s.conversations.begin(), s.conversations.end(),
                         [&](const Ref<TDde>& d) { return server && serverOf(*d) == server; });
  if (it == s.conversations.end()) {
    PostMessageA(server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(mainWindow()), 1);
    return Value();
  }
  const Ref<TDde> ended = *it;
  s.conversations.erase(it);
  ended->End();
  return Value();
}
