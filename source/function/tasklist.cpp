// The titles of the top-level windows, and the registry switch of the
// Windows task manager.
#include "source/function/tasklist.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/native.h"
#include "native/registry.h"
#include "runtime/functions.h"
#include "source/function/dllfunction.h"

namespace {

using namespace xb::native;
using xb::Value;

std::string windowTitle(HWND w) {
  std::string s(static_cast<size_t>(GetWindowTextLengthA(w)) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowTextA(w, s.data(), static_cast<int>(s.size()))));
  return s;
}

constexpr auto kAdvapi = "advapi32.dll";

Value regCreateKey(const Value& key, const Value& subKey, Value& handle) {
  return xb::dllCall(kAdvapi, "RegCreateKeyA", kDllDword, {kDllHandle, kDllBuffer, kDllHandle}, key, subKey,
                     xb::byRef(handle));
}

Value regSetDword(const Value& key, const Value& name, int64_t n) {
  const uint32_t v = static_cast<uint32_t>(n);
  const std::string data(reinterpret_cast<const char*>(&v), sizeof v);
  return xb::dllCall(kAdvapi, "RegSetValueExA", kDllDword,
                     {kDllHandle, kDllBuffer, kDllHandle, kDllHandle, kDllBuffer, kDllHandle}, key, name, 0,
                     int64_t{REG_DWORD}, data, int64_t{sizeof v});
}

Value regCloseKey(const Value& key) { return xb::dllCall(kAdvapi, "RegCloseKey", kDllDword, {kDllHandle}, key); }

}  // namespace

// GETTASKS() -> the distinct titles of the top-level windows, from the
// first one (the first sibling of the active window) along the z-order.
XB_FUNC(GETTASKS) {
  HWND active = GetActiveWindow();
  HWND w = active ? GetWindow(active, GW_HWNDFIRST) : GetTopWindow(nullptr);
  std::vector<Value> titles;
  std::vector<std::string> seen;
  for (; w; w = GetWindow(w, GW_HWNDNEXT)) {
    std::string title = windowTitle(w);
    bool known = false;
    for (const std::string& t : seen) known = known || t == title;
    if (known) continue;
    seen.push_back(title);
    titles.emplace_back(std::move(title));
  }
  return Value::array(std::move(titles));
}

// SETTASKMANAGER(lEnable): "DisableTaskMgr" of the current user's system
// policies, 0 to enable the task manager, 1 to disable it.
XB_FUNC(SETTASKMANAGER) {
  Value key(int64_t{0});
  regCreateKey(Value(registryKeyNumber(0x80000001)), "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
               key);
  if (key.asInt() == 0) return {};
  regSetDword(key, "DisableTaskMgr", args.lg(1) ? 0 : 1);
  regCloseKey(key);
  return {};
}
