// A DLL whose keyboard hook a test sets on the thread of a program it
// drives (AmbrelApp) to learn when that thread has taken the input sent to
// it so far. A thread takes the messages posted to it before its input, so
// a command posted right after keys were typed would run before them; the
// test sends the key VK_F24 behind its input and waits for the event
// "xbtest_input_<process id>", which the hook sets when the thread takes
// that key. The key is swallowed: the program never sees it.
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) LRESULT CALLBACK inputLandedHook(int code, WPARAM key, LPARAM flags) {
  if (code < 0 || key != VK_F24) return CallNextHookEx(nullptr, code, key, flags);
  // Taken from the queue (not only looked at), and the press, not the
  // release.
  if (code == HC_ACTION && !(flags & 0x80000000)) {
    char name[64];
    std::snprintf(name, sizeof name, "xbtest_input_%lu", GetCurrentProcessId());
    if (HANDLE landed = OpenEventA(EVENT_MODIFY_STATE, FALSE, name)) {
      SetEvent(landed);
      CloseHandle(landed);
    }
  }
  return 1;
}
