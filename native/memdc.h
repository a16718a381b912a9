// Device contexts that clean up after themselves: a memory DC holding one
// bitmap, a DC given by the caller or else the screen's, and a GDI object
// selected into a DC for a scope.
#pragma once
#include <windows.h>

namespace xb::native {

// A memory DC compatible with `like` (the screen when 0), with `bitmap`
// selected while it lives.
class MemoryDC {
public:
  explicit MemoryDC(HDC like, HBITMAP bitmap = nullptr) : dc_(CreateCompatibleDC(like)) {
    if (dc_ && bitmap) old_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDC() {
    if (!dc_) return;
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// The given DC, or the screen DC (released at the end) when it is 0.
class DCOrScreen {
public:
  explicit DCOrScreen(HDC dc) : dc_(dc ? dc : GetDC(nullptr)), screen_(dc == nullptr) {}
  ~DCOrScreen() {
    if (screen_ && dc_) ReleaseDC(nullptr, dc_);
  }
  DCOrScreen(const DCOrScreen&) = delete;
  DCOrScreen& operator=(const DCOrScreen&) = delete;

  HDC get() const { return dc_; }

private:
  HDC dc_;
  bool screen_;
};

// Selects `object` into `dc` while it lives (nothing for a null object) and
// puts the previous object back at the end.
class SelectedObject {
public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace xb::native
