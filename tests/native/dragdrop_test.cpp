// Files dropped on a real window: the drop block is built as the shell
// builds it and arrives with WM_DROPFILES; the window procedure reads it
// with the native functions.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/functions.h"

using namespace xb;

namespace {

Value num(const void* h) { return Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(h))); }

// A drop of `files` at `at`, as the shell hands it over; `nonClient` marks
// a drop on the frame.
HDROP dropOf(POINT at, const std::vector<std::string>& files, bool nonClient = false) {
  std::string names;
  for (const std::string& f : files) names += f + '\0';
  names += '\0';
  HGLOBAL h = GlobalAlloc(GHND | GMEM_SHARE, sizeof(DROPFILES) + names.size());
  auto* drop = static_cast<DROPFILES*>(GlobalLock(h));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = at;
  drop->fNC = nonClient;
  drop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(h);
  return static_cast<HDROP>(h);
}

// What the window read from the last drop.
struct Received {
  Value point, inClient, files;
  HDROP drop = nullptr;
};
Received& received() {
  static Received r;
  return r;
}

LRESULT CALLBACK dropTargetProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_DROPFILES) return DefWindowProcA(h, msg, w, l);
  guardBoundary([&] {
    Received& r = received();
    r.drop = reinterpret_cast<HDROP>(w);
    r.point = Value::array({0, 0});
    r.inClient = call("DRAGQUERYPOINT", num(r.drop), r.point);
    r.files = call("DRAGQUERYFILES", num(r.drop));
    call("DRAGFINISH", num(r.drop));
  });
  return 0;
}

HWND dropTarget() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = dropTargetProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "DragDropTestTarget";
  RegisterClassA(&wc);
  return CreateWindowA("DragDropTestTarget", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr, nullptr,
                       wc.hInstance, nullptr);
}

std::vector<std::string> namesOf(const Value& files) {
  std::vector<std::string> out;
  if (const ArrayData* a = files.asArray())
    for (const Value& v : a->items) out.push_back(v.asString());
  return out;
}

TEST(DragDrop, AcceptingSetsTheWindowsDropStyle) {
  HWND h = dropTarget();
  EXPECT_TRUE(call("DRAGACCEPTFILES", num(h), true).isNil());
  EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  call("DRAGACCEPTFILES", num(h), false);
  EXPECT_FALSE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  DestroyWindow(h);
}

TEST(DragDrop, DroppedFilesAndPointAreReadAndTheHandleReleased) {
  HWND h = dropTarget();
  call("DRAGACCEPTFILES", num(h), true);
  const std::string longName = "C:\\" + std::string(300, 'n') + ".txt";
  const std::vector<std::string> files{"C:\\a.txt", "C:\\dir with blanks\\b.prg", longName};
  received() = {};
  HDROP drop = dropOf({30, 40}, files);
  SendMessageA(h, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);

  ASSERT_EQ(received().drop, drop);
  EXPECT_TRUE(received().inClient.asLogical());
  const ArrayData* point = received().point.asArray();
  ASSERT_TRUE(point);
  EXPECT_EQ(point->items[0].asInt(), 30);  // x first
  EXPECT_EQ(point->items[1].asInt(), 40);
  EXPECT_EQ(namesOf(received().files), files);  // in order, each whole
  // DRAGFINISH released the block.
  EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));

  // A drop on the frame: the point is not in the client area.
  received() = {};
  SendMessageA(h, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({-3, 5}, {"C:\\x"}, true)), 0);
  EXPECT_FALSE(received().inClient.asLogical());
  EXPECT_EQ(namesOf(received().files), std::vector<std::string>{"C:\\x"});
  DestroyWindow(h);
}

TEST(DragDrop, NoDropHandleGivesNothing) {
  Value point = Value::array({7, 8});
  EXPECT_FALSE(call("DRAGQUERYPOINT", 0, point).asLogical());
  EXPECT_EQ(point.asArray()->items[0].asInt(), 0);
  EXPECT_TRUE(namesOf(call("DRAGQUERYFILES", 0)).empty());
  EXPECT_TRUE(call("DRAGFINISH", 0).isNil());
}

}  // namespace
