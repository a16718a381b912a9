// Support for tests that need windows.  A test folder gets it with
// xb_test(name GUI SOURCES ...), which also makes the test hold the display
// alone while it runs.
//
//   xbtest::waitUntil(done, "what", timeout)  pump messages until done()
//   XB_WAIT_UNTIL(cond)                       the same, failing with #cond
//   xbtest::pumpFor(ms)                       pump for a while (0: what is queued)
//   xbtest::post::click / key / text ...      posted mouse and key messages
//   xbtest::input::click / key / text ...     SendInput (needs focus(hwnd) for keys)
//   xbtest::captureClient(hwnd)               client area -> Capture:
//       count(colour, rect), bounds(colour), differing(other, rect),
//       saveArtifact("name") -> <build>/artifacts/<test>/name.png
//   xbtest::DialogAnswerer a(L"Title", IDOK)  presses IDOK in dialogs so titled
//
// A dialog that no answerer names fails the test after 20 s and is closed.
#pragma once

#include "tests/support/capture.h"
#include "tests/support/dialogs.h"
#include "tests/support/input.h"
#include "tests/support/pump.h"
