// Activating windows: the first ownerless window runs the message loop,
// End on it ends the loop, and windows activated while it runs only show.
#include <windows.h>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

// Window handles come back from hWnd as integer Values.
HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
HWND windowOf(const Value& w) { return hwndOf(send(w, "hWnd")); }

Value popup(int top) {
  // Places not set stay nil; unlike pixelWindow's windows, the twenty-first argument is nil, not
  // true.
  Value args[21];
  args[0] = top, args[1] = 2, args[2] = top + 10, args[3] = 40;
  args[4] = "loop";
  args[15] = "NONE";
  args[16] = args[17] = args[18] = args[19] = false;
  Args a(args, 21);
  return sendArgs(call("TWINDOW"), "New", a);
}

// Also counts live objects before each test, and after it checks that closing the windows released
// them all.
class Activation : public ::testing::Test {
protected:
  void SetUp() override {
    savedMain = native::loopState().mainWindow;
    native::loopState().mainWindow = nullptr;
    live = xbtest::liveObjects();
  }
  void TearDown() override {
    native::loopState().mainWindow = savedMain;
    EXPECT_EQ(HBObject::liveCount(), live) << "a closed window left objects behind";
  }
  HWND savedMain = nullptr;
  int64_t live = 0;
};

TEST_F(Activation, EndOnTheMainWindowEndsTheLoop) {
  Value main = popup(2);
  bool running = false, inited = false;
  Value app, wndMain;
  send(main, "_bInit", block([&](Args& a) {
    // The block's second argument is the window being started.
    inited = a[1].sameAs(main);
    return Value();
  }));
  // The steps run in order inside the loop that the last function's Activate starts; the Activate
  // returns once the loop ends.
  xbtest::playSteps({[&] {
                       running = call("LWRUNNING").asLogical();
                       app = call("GETWNDAPP");
                       wndMain = call("WNDMAIN");
                     },
                     [&] { EXPECT_TRUE(send(main, "End").asLogical()); }},
                    [&] { EXPECT_TRUE(send(main, "Activate").isNil()); });
  EXPECT_TRUE(inited);
  EXPECT_TRUE(running);
  EXPECT_TRUE(wndMain.sameAs(main));
  EXPECT_NE(app.asInt(), 0);
  // After End the window has no handle, is not visible and the loop has stopped.
  EXPECT_EQ(send(main, "hWnd").asInt(), 0);
  EXPECT_FALSE(send(main, "lVisible").asLogical());
  EXPECT_FALSE(call("LWRUNNING").asLogical());
  // The ended main window is forgotten: a later dialog without owner must
  // not be given its dead handle.
  EXPECT_EQ(native::loopState().mainWindow, nullptr);
  // Drops the reference before TearDown counts live objects.
  wndMain = Value();
}

TEST_F(Activation, ASecondOwnerlessWindowInsideTheLoopOnlyShows) {
  Value main = popup(2), second;
  bool returned = false;
  xbtest::playSteps({[&] {
                       second = popup(14);
                       send(second, "Activate");
                       returned = true;  // Activate came back while the loop runs
                     },
                     [&] {
                       EXPECT_TRUE(IsWindowVisible(windowOf(second)));
                       EXPECT_TRUE(send(second, "lVisible").asLogical());
                       send(second, "End");
                     },
                     [&] {
                       EXPECT_EQ(send(second, "hWnd").asInt(), 0);
                       EXPECT_TRUE(call("LWRUNNING").asLogical());  // closing it did not end the loop
                       send(main, "End");
                     }},
                    [&] { send(main, "Activate"); });
  EXPECT_TRUE(returned);
  // Drops the reference before TearDown counts live objects.
  second = Value();
}

TEST_F(Activation, ShowStatesAndStoredBlocks) {
  Value main = popup(2);
  struct Case {
    Value state;
    bool visible, zoomed;
  } cases[] = {{Value("hidden"), false, false},
               {Value("MAXIMIZED"), true, true},
               {Value("Normal"), true, false},
               {Value("nonsense"), true, false},  // an unknown name shows the window normally
               {Value(), true, false}};
  std::vector<std::function<void()>> steps;
  for (const Case& c : cases) {
    // c is copied into the step, since the steps run after this loop has finished.
    steps.push_back([&main, c] {
      Value w = popup(14);
      send(w, "Activate", c.state);
      EXPECT_EQ(IsWindowVisible(windowOf(w)) != 0, c.visible) << c.state.asString();
      EXPECT_EQ(IsZoomed(windowOf(w)) != 0, c.zoomed) << c.state.asString();
      DestroyWindow(windowOf(w));
    });
  }
  steps.push_back([&] {
    Value w = popup(14);
    Value click = block([](Args&) { return Value(1); }), right = block([](Args&) { return Value(2); }),
          paint = block([](Args&) { return Value(3); }), valid = block([](Args&) { return Value(true); }),
          drop = block([](Args&) { return Value(); });
    // Blocks in the second, third, sixth, seventeenth and eighteenth places are stored as
    // bLClicked, bRClicked, bPainted, bValid and bDropFiles.
    send(w, "Activate", "NORMAL", click, right, Value(), Value(), paint, Value(), Value(), Value(), Value(), Value(),
         Value(), Value(), Value(), Value(), Value(), valid, drop);
    EXPECT_TRUE(send(w, "bLClicked").sameAs(click));
    EXPECT_TRUE(send(w, "bRClicked").sameAs(right));
    EXPECT_TRUE(send(w, "bPainted").sameAs(paint));
    EXPECT_TRUE(send(w, "bValid").sameAs(valid));
    EXPECT_TRUE(send(w, "bDropFiles").sameAs(drop));
    // A drop block also makes the window accept dropped files.
    EXPECT_TRUE(GetWindowLongPtrA(windowOf(w), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    send(w, "Activate");  // without them the valid and drop blocks stay
    EXPECT_TRUE(send(w, "bValid").sameAs(valid));
    EXPECT_TRUE(send(w, "bLClicked").isNil());
    DestroyWindow(windowOf(w));
  });
  // The last step ends the main window, which ends the loop.
  steps.push_back([&] { send(main, "End"); });
  xbtest::playSteps(steps, [&] { send(main, "Activate"); });
}

}  // namespace
