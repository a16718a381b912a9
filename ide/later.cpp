// Each call has a zero-time thread timer of its own, killed as it fires;
// the timer procedure is a boundary no runtime error leaves.
#include "ide/later.h"

#include <windows.h>

#include <map>
#include <utility>

#include "runtime/error.h"

namespace xb::ide {

namespace {

std::map<UINT_PTR, std::function<void()>>& pendingCalls() {
  static std::map<UINT_PTR, std::function<void()>> calls;
  return calls;
}

void CALLBACK runPending(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto& calls = pendingCalls();
  const auto it = calls.find(id);
  if (it == calls.end()) return;
  const std::function<void()> call = std::move(it->second);
  calls.erase(it);
  guardBoundary(call);
}

}  // namespace

void later(std::function<void()> f) {
  if (const UINT_PTR id = SetTimer(nullptr, 0, 0, runPending)) pendingCalls()[id] = std::move(f);
}

}  // namespace xb::ide
