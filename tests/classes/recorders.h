// What the class tests use to see what the code under test did: blocks
// that keep the arguments they are called with, and a plain window that
// keeps the messages of one kind that reach it.
#pragma once
#include <windows.h>

#include <utility>
#include <vector>

#include "runtime/args.h"
#include "runtime/block.h"
#include "runtime/value.h"

namespace xbtest {

// The arguments of a call, in order.
inline std::vector<xb::Value> argsOf(const xb::Args& a) {
  std::vector<xb::Value> v;
  for (size_t i = 1; i <= a.count(); ++i) v.push_back(a[i]);
  return v;
}

// A block that keeps the arguments of each call and answers `answer`.
inline xb::Value recorder(std::vector<std::vector<xb::Value>>& calls, xb::Value answer = xb::Value()) {
  return xb::block([&calls, answer](xb::Args& a) {
    calls.push_back(argsOf(a));
    return answer;
  });
}

// A hidden top-level window of no library object that keeps the wParam and
// lParam of every message `msg` it receives, posted or sent.
class MessageKeeper {
public:
  explicit MessageKeeper(UINT msg) : msg_(msg) {
    static const ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "XbTestMessageKeeper";
      return RegisterClassA(&wc);
    }();
    (void)cls;
    window_ = CreateWindowA("XbTestMessageKeeper", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~MessageKeeper() { DestroyWindow(window_); }
  MessageKeeper(const MessageKeeper&) = delete;
  MessageKeeper& operator=(const MessageKeeper&) = delete;

  HWND window() const noexcept { return window_; }
  const std::vector<std::pair<WPARAM, LPARAM>>& got() const noexcept { return got_; }

private:
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<MessageKeeper*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (self && msg == self->msg_) {
      self->got_.push_back({w, l});
      return 0;
    }
    return DefWindowProcA(h, msg, w, l);
  }

  UINT msg_;
  HWND window_ = nullptr;
  std::vector<std::pair<WPARAM, LPARAM>> got_;
};

}  // namespace xbtest
