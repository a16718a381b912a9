// The 3-D look switch of controls where no 3-D library gives a look: the
// flag is kept and the control's window is left as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/classes/test_controls.h"

using namespace xb;
using xbtest::testCtl;
using xbtest::windowOf;

TEST(Control3DLook, TheFlagIsKeptAndTheWindowUnchanged) {
  Value form = send(call("TWINDOW"), "New", 50, 50, 249, 349, "Look", Value(), Value(), Value(), Value(), Value(), false,
                    false, 0, 0xFFFFFF, Value(), Value(), Value(), Value(), Value(), Value(), true);
  Value ctl = testCtl({20, 20, 120, 22, form, "EDIT", static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_BORDER)});
  HWND h = windowOf(ctl);
  ASSERT_NE(h, nullptr);
  const LONG_PTR proc = GetWindowLongPtrA(h, GWLP_WNDPROC), style = GetWindowLongPtrA(h, GWL_STYLE);
  EXPECT_FALSE(send(ctl, "l3D").asLogical());

  send(ctl, "Set3DLook", true);
  EXPECT_TRUE(send(ctl, "l3D").asLogical());
  send(ctl, "Set3DLook");  // no flag: the look is switched off
  const Value off = send(ctl, "l3D");
  ASSERT_TRUE(off.isLogical());
  EXPECT_FALSE(off.asLogical());
  send(ctl, "_l3D", true);
  EXPECT_TRUE(send(ctl, "l3DLook").asLogical());
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), proc);
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE), style);

  Value unmade = call("TTESTCTL");  // no window yet: only the flag
  send(unmade, "Set3DLook", true);
  EXPECT_TRUE(send(unmade, "l3D").asLogical());
  DestroyWindow(windowOf(form));
}
