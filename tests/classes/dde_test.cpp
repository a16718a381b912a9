// TDde, the client side of a DDE conversation, against a server window of
// the same program: the start of the conversation, execute commands, the
// end, and the terminate messages a client receives. The client window is
// the loop's main window, as the conversation's messages name it.
#include <windows.h>
#include <dde.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/dde.h"
#include "source/classes/window.h"
#include "tests/classes/recorders.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

using xbtest::recorder;

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }


// A server window that keeps the terminates it receives (wParam), rather
// than answering them as a client would; with `holdExecutes` it keeps the
// command blocks of the executes without acknowledging them.
class TDdeServer : public TWindow {
  XB_OBJECT(TDdeServer)
public:
  std::vector<Value> terminates;
  bool holdExecutes = false;
  std::vector<HGLOBAL> held;
  Value DdeTerminate(const Value& hWndClient) override {
    terminates.push_back(hWndClient);
    return Value(0);
  }
  Value DdeExecute(const Value& hWndClient, const Value& hCommands) override {
    if (!holdExecutes) return TWindow::DdeExecute(hWndClient, hCommands);
    held.push_back(reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(hCommands.asInt())));
    return Value(0);
  }
};

XB_CLASS(TDdeServer, TWindow) {
  c.overrides<&TDdeServer::DdeTerminate>("DdeTerminate").overrides<&TDdeServer::DdeExecute>("DdeExecute");
}

// A client window that keeps the blocks the acknowledges it receives
// return, as it receives them.
class TDdeClient : public TWindow {
  XB_OBJECT(TDdeClient)
public:
  std::vector<HGLOBAL> acked;
  Value DdeAck(const Value& hWndServer, const Value& lParam) override {
    UINT_PTR lo = 0, hi = 0;
    if (UnpackDDElParam(WM_DDE_ACK, static_cast<LPARAM>(lParam.asInt()), &lo, &hi))
      acked.push_back(reinterpret_cast<HGLOBAL>(hi));
    return TWindow::DdeAck(hWndServer, lParam);
  }
};

XB_CLASS(TDdeClient, TWindow) { c.overrides<&TDdeClient::DdeAck>("DdeAck"); }

// A positive acknowledge of an execute, from `from`, returning the block.
void postAck(HWND client, HWND from, HGLOBAL block) {
  PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(from),
               PackDDElParam(WM_DDE_ACK, 0x8000, reinterpret_cast<UINT_PTR>(block)));
}

// A hidden top-level window made by New in pixels.
void makeWindow(TWindow& w, const char* caption) {
  std::vector<Value> a = {10,    10,    60,      160,     caption, 0,      Value(), Value(), Value(), Value(), false,
                          false, Value(), Value(), Value(), "NONE",  false, false,   false,   false,   true};
  Args args(a.data(), a.size());
  sendArgs(Value(&w), "New", args);
}

class Dde : public ::testing::Test {
protected:
  void SetUp() override {
    makeWindow(*client, "dde client");
    makeWindow(*server, "dde server");
    ASSERT_TRUE(hwndOf(client->hWnd) && hwndOf(server->hWnd));
    savedMain = std::exchange(native::loopState().mainWindow, hwndOf(client->hWnd));
  }
  void TearDown() override {
    // The main window's end would post the program's quit.
    native::loopState().mainWindow = savedMain;
    for (TWindow* w : {static_cast<TWindow*>(client.get()), static_cast<TWindow*>(server.get())})
      if (HWND h = hwndOf(w->hWnd)) DestroyWindow(h);
  }

  // A conversation about the service and topic, its end block recording.
  Value conversation(std::vector<std::vector<Value>>& ends) {
    return send(call("TDDE"), "New", "TestService", "TestTopic", "TestItem", Value(), recorder(ends));
  }

  // The server answers every initiate; `inits` keeps what it was asked.
  void serve(std::vector<std::vector<Value>>& inits, Value answer = true) {
    server->bDdeInit = recorder(inits, std::move(answer));
  }

  Ref<TDdeClient> client = make<TDdeClient>();
  Ref<TDdeServer> server = make<TDdeServer>();
  HWND savedMain = nullptr;
};

}  // namespace

TEST_F(Dde, TheServerThatAcceptsTheInitiateBecomesTheConversationsServer) {
  std::vector<std::vector<Value>> inits, ends;
  serve(inits);
  Value dde = conversation(ends);
  EXPECT_FALSE(send(dde, "lActive").asLogical());
  send(dde, "Activate");

  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0][0].asInt(), client->hWnd.asInt());  // the client window
  EXPECT_EQ(inits[0][1].asString(), "TestService");
  EXPECT_EQ(inits[0][2].asString(), "TestTopic");
  EXPECT_TRUE(send(dde, "lActive").asLogical());
  const Value wndServer = send(dde, "oWndServer");
  ASSERT_TRUE(wndServer.isObject());
  EXPECT_EQ(send(wndServer, "hWnd").asInt(), server->hWnd.asInt());
  send(dde, "End");
}

TEST_F(Dde, AServerThatRefusesLeavesTheConversationInactive) {
  std::vector<std::vector<Value>> inits, ends;
  serve(inits, false);
  Value dde = conversation(ends);
  send(dde, "Activate");
  EXPECT_EQ(inits.size(), 1u);
  EXPECT_FALSE(send(dde, "lActive").asLogical());
  EXPECT_TRUE(send(dde, "oWndServer").isNil());

  // Without a server an execute only alerts.
  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  std::vector<std::vector<Value>> executed;
  server->bDdeExecute = recorder(executed);
  send(dde, "Execute", "[Open()]");
  ASSERT_EQ(alert.answered().size(), 1u);
  EXPECT_EQ(alert.answered()[0].text, L"DDE Object not properly initialized!");
  EXPECT_TRUE(executed.empty());
}

TEST_F(Dde, ExecuteDeliversTheCommandAndReturnsAfterTheAcknowledge) {
  std::vector<std::vector<Value>> inits, ends, executed;
  serve(inits);
  server->bDdeExecute = recorder(executed);
  Value dde = conversation(ends);
  send(dde, "Activate");
  ASSERT_TRUE(send(dde, "lActive").asLogical());

  for (const char* command : {"[FileOpen(\"a.txt\")]", "[Quit()]"}) {
    SCOPED_TRACE(command);
    executed.clear();
    send(dde, "Execute", command);
    // The server has run the command by the time Execute returns.
    ASSERT_EQ(executed.size(), 1u);
    EXPECT_EQ(executed[0][0].asInt(), client->hWnd.asInt());
    EXPECT_EQ(executed[0][1].asString(), command);
  }
  send(dde, "End");
}

TEST_F(Dde, EndPostsTheTerminateAndEvaluatesBEndOnce) {
  std::vector<std::vector<Value>> inits, ends;
  serve(inits);
  Value dde = conversation(ends);
  send(dde, "Activate");
  ASSERT_TRUE(send(dde, "lActive").asLogical());

  send(dde, "End");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends[0].size(), 1u);
  EXPECT_TRUE(ends[0][0].isBlock());  // the block receives itself
  EXPECT_TRUE(send(dde, "bEnd").isNil());
  EXPECT_FALSE(send(dde, "lActive").asLogical());
  for (const char* atom : {"nService", "nTopic", "nItem"}) EXPECT_EQ(send(dde, atom).asInt(), 0) << atom;
  XB_WAIT_UNTIL(server->terminates.size() == 1);
  EXPECT_EQ(server->terminates[0].asInt(), client->hWnd.asInt());

  send(dde, "End");  // again: the block has gone
  EXPECT_EQ(ends.size(), 1u);
  xbtest::pumpFor(std::chrono::milliseconds(0));
}

TEST_F(Dde, TheServersTerminateEndsItsConversation) {
  std::vector<std::vector<Value>> inits, ends;
  serve(inits);
  Value dde = conversation(ends);
  send(dde, "Activate");
  ASSERT_TRUE(send(dde, "lActive").asLogical());

  SendMessageA(hwndOf(client->hWnd), WM_DDE_TERMINATE, static_cast<WPARAM>(server->hWnd.asInt()), 0);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_FALSE(send(dde, "lActive").asLogical());
  // The conversation's end told the server.
  XB_WAIT_UNTIL(server->terminates.size() == 1);

  // The conversation has left the list: the server is a stranger now, and
  // is answered with a terminate.
  server->terminates.clear();
  SendMessageA(hwndOf(client->hWnd), WM_DDE_TERMINATE, static_cast<WPARAM>(server->hWnd.asInt()), 0);
  XB_WAIT_UNTIL(server->terminates.size() == 1);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(Dde, ATerminateFromAnUnknownWindowIsAnsweredWithATerminate) {
  // A plain window of no library object, which keeps the terminates.
  const xbtest::MessageKeeper other(WM_DDE_TERMINATE);
  ASSERT_TRUE(other.window());
  SendMessageA(hwndOf(client->hWnd), WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(other.window()), 0);
  XB_WAIT_UNTIL(!other.got().empty());
  ASSERT_EQ(other.got().size(), 1u);
  EXPECT_EQ(other.got()[0].first, reinterpret_cast<WPARAM>(hwndOf(client->hWnd)));
  EXPECT_EQ(other.got()[0].second, 1);
}

// Two servers answer one initiate: the first to answer is the server of the
// conversation being started (not of a conversation made later), and the
// other is told to terminate.
TEST_F(Dde, TheFirstServerToAnswerWinsAndTheOtherIsTerminated) {
  Ref<TDdeServer> second = make<TDdeServer>();
  makeWindow(*second, "dde second server");
  std::vector<HWND> answered;
  auto answering = [&](HWND self) {
    return block([&answered, self](Args&) {
      answered.push_back(self);
      return Value(true);
    });
  };
  server->bDdeInit = answering(hwndOf(server->hWnd));
  second->bDdeInit = answering(hwndOf(second->hWnd));
  std::vector<std::vector<Value>> ends;
  Value dde = conversation(ends);
  Value later = conversation(ends);
  send(dde, "Activate");
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_TRUE(send(dde, "lActive").asLogical());
  EXPECT_EQ(send(send(dde, "oWndServer"), "hWnd").asInt(), reinterpret_cast<intptr_t>(answered[0]));
  EXPECT_FALSE(send(later, "lActive").asLogical());
  TDdeServer* loser = answered[1] == hwndOf(second->hWnd) ? second.get() : server.get();
  TDdeServer* winner = loser == second.get() ? server.get() : second.get();
  XB_WAIT_UNTIL(loser->terminates.size() == 1);
  EXPECT_EQ(loser->terminates[0].asInt(), client->hWnd.asInt());
  EXPECT_TRUE(winner->terminates.empty());

  send(dde, "End");
  XB_WAIT_UNTIL(winner->terminates.size() == 1);
  send(later, "End");  // no server answered it: nothing is posted
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(winner->terminates.size() + loser->terminates.size(), 2u);
  for (const char* atom : {"nService", "nTopic", "nItem"}) EXPECT_EQ(send(later, atom).asInt(), 0) << atom;
  DestroyWindow(hwndOf(second->hWnd));
}

// While an execute waits, an acknowledge from another window that claims
// the command block is ignored: the block stays and the wait goes on. (Wine hands a posted
// block back between windows only once, so the server's own acknowledge
// cannot follow here: the server's window goes instead, which ends the
// wait; the acknowledge that ends it is shown above.)
TEST_F(Dde, AnAcknowledgeFromAnotherWindowIsIgnored) {
  std::vector<std::vector<Value>> inits, ends;
  serve(inits);
  server->holdExecutes = true;
  Value dde = conversation(ends);
  send(dde, "Activate");
  ASSERT_TRUE(send(dde, "lActive").asLogical());
  const xbtest::MessageKeeper stranger(WM_DDE_TERMINATE);
  HWND clientWnd = hwndOf(client->hWnd);
  bool returned = false;
  xbtest::playSteps({[&] {
                       ASSERT_EQ(server->held.size(), 1u);
                       postAck(clientWnd, stranger.window(), server->held[0]);
                     },
                     [&] {}, [&] {},
                     [&] {
                       EXPECT_FALSE(returned) << "still waiting";
                       ASSERT_EQ(client->acked.size(), 1u);
                       EXPECT_NE(GlobalSize(client->acked[0]), 0u) << "the client's block is not freed";
                       DestroyWindow(hwndOf(server->hWnd));
                     }},
                    [&] {
                      send(dde, "Execute", "[Wait()]");
                      returned = true;
                    });
  EXPECT_TRUE(returned);
  EXPECT_EQ(GlobalSize(client->acked[0]), 0u) << "freed once its server had gone";
  send(dde, "End");
}

// An execute that no acknowledge answers stops waiting after the time
// limit, or as soon as the server's window is gone.
TEST_F(Dde, ExecuteStopsWaitingAfterTheLimitOrWhenTheServerIsGone) {
  std::vector<std::vector<Value>> inits, ends;
  serve(inits);
  server->holdExecutes = true;
  Value dde = conversation(ends);
  send(dde, "Activate");
  ASSERT_TRUE(send(dde, "lActive").asLogical());
  const auto saved = std::exchange(ddeExecuteLimit(), std::chrono::milliseconds(300));
  auto start = std::chrono::steady_clock::now();
  send(dde, "Execute", "[Never()]");
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  EXPECT_EQ(server->held.size(), 1u);

  ddeExecuteLimit() = std::chrono::milliseconds(20000);
  start = std::chrono::steady_clock::now();
  xbtest::playSteps({[&] { DestroyWindow(hwndOf(server->hWnd)); }}, [&] { send(dde, "Execute", "[Gone()]"); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
  ddeExecuteLimit() = saved;
  send(dde, "End");
}
