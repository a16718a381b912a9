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
#include "source/classes/window.h"
#include "tests/classes/recorders.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

using xbtest::recorder;

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }


// A server window that keeps the terminates it receives (wParam), rather
// than answering them as a client would.
class TDdeServer : public TWindow {
  XB_OBJECT(TDdeServer)
public:
  std::vector<Value> terminates;
  Value DdeTerminate(const Value& hWndClient) override {
    terminates.push_back(hWndClient);
    return Value(0);
  }
};

XB_CLASS(TDdeServer, TWindow) { c.overrides<&TDdeServer::DdeTerminate>("DdeTerminate"); }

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

  Ref<TWindow> client = make<TWindow>();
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
