// A mask that matches nothing (a folder that does not exist) gives a
// window with no tabs.
#include "ide/wndapp.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/members.h"
#include "source/classes/tabs.h"

namespace xb {
namespace {

// The lower-case names of the entries that match the mask.
std::vector<std::string> entryNames(const std::string& mask) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(mask.c_str(), &found);
  // FindFirstFileA fails when nothing matches or the folder is missing, so the list comes back
  // empty.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string low = name;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    names.push_back(std::move(low));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Sorting after lowering orders the tabs without regard to the case of the names on disk.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

XB_CLASS(TWndApp, TWindow) {
  c.data("oTabs", &TWndApp::oTabs).overrides<&TWndApp::New>("New").overrides<&TWndApp::ReSize>("ReSize");
}

Value TWndApp::New(Args& a) {
  const std::string mask = a.cs(1);
  TWindow::NewWith(WindowArgs{.caption = mask, .icon = "Project"});
  const Value self(this);
  SetColor("N/W", Value(), Value());

  const Value bar = create<TBar>(self, 33, 33, true, "TOP", Value(), false);
  for (int i = 0; i < 3; ++i) {
    Ref<TBtnBmp> button = make<TBtnBmp>();
    invoke<&TBtnBmp::NewBar>(*button, Value(), Value(), Value(), Value(), Value(), Value(), false, bar);
  }

  std::vector<Value> prompts;
  for (const std::string& name : entryNames(mask)) prompts.emplace_back(name);
  // Tabs are made only when some entry matched; otherwise oTabs stays empty and ReSize leaves it
  // alone.
  if (!prompts.empty()) oTabs = create<TTabs>(10, 0, Value::array(std::move(prompts)), Value(), self);
  return self;
}

Value TWndApp::ReSize(const Value& nType, const Value& nWidth, const Value& nHeight) {
  TWindow::ReSize(nType, nWidth, nHeight);
  // as<TTabs> yields null while oTabs is empty, which is the no-tabs case.
  if (auto* tabs = as<TTabs>(oTabs)) {
    RECT client{};
    GetClientRect(hwndOf(hWnd), &client);
    // The strip sits on the client area's last 20 pixels: a client bottom of 400 puts its top at
    // 380, one pixel wider than the width given.
    tabs->Move(client.bottom - 20, 0, nWidth.asInt() + 1, 20, true);
  }
  return Value();
}

}  // namespace xb

using namespace xb;

// APPLICATION(): the application window over "c:\Test\*.*".
XB_FUNC(APPLICATION) {
  const Value wnd = create<TWndApp>("c:\\Test\\*.*");
  auto* window = as<TWndApp>(wnd);
  // Without a TWndApp there is nothing to show, so nil is returned.
  if (!window) return Value();
  // Activate receives a single empty argument.
  std::vector<Value> activate(1);
  Args a(activate.data(), activate.size());
  window->Activate(a);
  return Value();
}
