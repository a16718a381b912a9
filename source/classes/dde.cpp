#include "source/classes/dde.h"

#include <windows.h>
#include <dde.h>

#include <algorithm>
#include <chrono>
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

// A command block posted to a server: freed when the server's acknowledge
// returns it, or when the server's window is gone.
struct Outstanding {
  HWND server;
  HGLOBAL block;
};

// The conversations in creation order, the state of the last request
// (0, WM_DDE_INITIATE, WM_DDE_EXECUTE or WM_DDE_ACK), the conversation
// whose initiate is under way, the server an execute waits for and the
// command blocks not yet returned.
struct DdeState {
  std::vector<Ref<TDde>> conversations;
  UINT request = 0;
  TDde* initiating = nullptr;
  HWND waitingFor = nullptr;
  std::vector<Outstanding> outstanding;
};

DdeState& ddeState() {
  static DdeState s;
  return s;
}

void freeBlock(const Outstanding& o) { GlobalFree(o.block); }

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

std::chrono::milliseconds& ddeExecuteLimit() {
  static std::chrono::milliseconds limit{10000};
  return limit;
}

// The servers acknowledge while the broadcast is under way; the first one
// becomes this conversation's server (DDEACK).
Value TDde::Activate() {
  DdeState& s = ddeState();
  const Value self(this);
  s.request = WM_DDE_INITIATE;
  s.initiating = this;
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(mainWindow()),
               MAKELPARAM(atomOf(nService), atomOf(nTopic)));
  s.initiating = nullptr;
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
  if (!block || !PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(mainWindow()),
                              reinterpret_cast<LPARAM>(block))) {
    if (block) GlobalFree(block);
    return Value();
  }
  s.outstanding.push_back({server, block});
  s.waitingFor = server;
  // Until the acknowledge comes, the time limit passes, the server's window
  // goes away or the program's loop ends.
  const auto until = std::chrono::steady_clock::now() + ddeExecuteLimit();
  while (s.request != WM_DDE_ACK && IsWindow(server) && std::chrono::steady_clock::now() < until) {
    if (!native::sysRefresh()) break;
    if (s.request != WM_DDE_ACK) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  s.waitingFor = nullptr;
  // A server that has gone returns nothing any more.
  std::erase_if(s.outstanding, [](const Outstanding& o) {
    if (IsWindow(o.server)) return false;
    freeBlock(o);
    return true;
  });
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

// Acknowledges count only from the conversation's server: during an
// initiate the first server to answer is taken and any later one is told
// to terminate; an execute's acknowledge returns its command block, which
// is freed then. Anything else is ignored.
XB_FUNC(DDEACK) {
  DdeState& s = ddeState();
  const HWND from = hwndOf(args[1]);
  if (!from) return Value();
  if (TDde* starting = s.initiating) {
    if (!windowOf(starting->oWndServer)) {
      auto server = make<TWindow>();
      server->hWnd = args[1];
      starting->oWndServer = Value(server);
      starting->lActive = true;
      s.request = WM_DDE_ACK;
    } else if (windowOf(starting->oWndServer) != from) {
      PostMessageA(from, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(mainWindow()), 0);
    }
    return Value();
  }
  const auto lParam = static_cast<LPARAM>(args[2].asInt());
  UINT_PTR status = 0, returned = 0;
  if (!UnpackDDElParam(WM_DDE_ACK, lParam, &status, &returned)) return Value();
  const auto mine = std::find_if(s.outstanding.begin(), s.outstanding.end(), [&](const Outstanding& o) {
    return o.server == from && reinterpret_cast<UINT_PTR>(o.block) == returned;
  });
  if (mine == s.outstanding.end()) return Value();
  freeBlock(*mine);
  s.outstanding.erase(mine);
  // The acknowledge comes back to its receiver in a packed parameter that
  // the receiver releases.
  FreeDDElParam(WM_DDE_ACK, lParam);
  if (s.request == WM_DDE_EXECUTE && from == s.waitingFor) s.request = WM_DDE_ACK;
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
