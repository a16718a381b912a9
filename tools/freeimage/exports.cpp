// The functions of "freeimage.dll" that the image control and its helpers
// call: format detection, loading, saving and freeing pictures, their size,
// depth conversions, their DIB parts (information header, information block,
// bits) and their transparency flag. A picture handle is one that this
// library gave out and has not freed; any other handle reads as none.
#include <windows.h>

#include <memory>
#include <mutex>
#include <set>

#include "tools/freeimage/codec.h"
#include "tools/freeimage/picture.h"

using freeimage::Picture;

namespace {

class Pictures {
public:
  void* keep(std::unique_ptr<Picture> picture) {
    if (!picture) return nullptr;
    const std::lock_guard<std::mutex> lock(mutex_);
    live_.insert(picture.get());
    return picture.release();
  }
  Picture* find(void* handle) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = live_.find(static_cast<Picture*>(handle));
    return it == live_.end() ? nullptr : *it;
  }
  void free(void* handle) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (live_.erase(static_cast<Picture*>(handle))) delete static_cast<Picture*>(handle);
  }

private:
  std::mutex mutex_;
  std::set<Picture*> live_;
};

Pictures& pictures() {
  static Pictures p;
  return p;
}

// What an exported function answers when its work fails for want of
// memory (or any other exception): no exception leaves the library.
template <class R, class F>
R guarded(R failure, F work) noexcept {
  try {
    return work();
  } catch (...) {
    return failure;
  }
}

}  // namespace

#define FI_EXPORT extern "C" __declspec(dllexport)

FI_EXPORT int WINAPI FreeImage_GetFileType(const char* file, int /*size*/) {
  return guarded(int{freeimage::kUnknown}, [&] { return static_cast<int>(freeimage::formatOfFile(file)); });
}

FI_EXPORT void* WINAPI FreeImage_Load(int format, const char* file, int /*flags*/) {
  return guarded(static_cast<void*>(nullptr), [&] { return pictures().keep(freeimage::decodeFile(format, file)); });
}

FI_EXPORT BOOL WINAPI FreeImage_Save(int format, void* dib, const char* file, int /*flags*/) {
  return guarded(BOOL{FALSE}, [&]() -> BOOL {
    const Picture* p = pictures().find(dib);
    return p && freeimage::encodeFile(format, *p, file);
  });
}

FI_EXPORT void WINAPI FreeImage_Unload(void* dib) { pictures().free(dib); }

FI_EXPORT unsigned WINAPI FreeImage_GetWidth(void* dib) {
  const Picture* p = pictures().find(dib);
  return p ? static_cast<unsigned>(p->width()) : 0;
}

FI_EXPORT unsigned WINAPI FreeImage_GetHeight(void* dib) {
  const Picture* p = pictures().find(dib);
  return p ? static_cast<unsigned>(p->height()) : 0;
}

FI_EXPORT void* WINAPI FreeImage_ConvertTo32Bits(void* dib) {
  return guarded(static_cast<void*>(nullptr), [&]() -> void* {
    const Picture* p = pictures().find(dib);
    return p ? pictures().keep(freeimage::convertPicture(*p, 32)) : nullptr;
  });
}

FI_EXPORT void* WINAPI FreeImage_ConvertTo24Bits(void* dib) {
  return guarded(static_cast<void*>(nullptr), [&]() -> void* {
    const Picture* p = pictures().find(dib);
    return p ? pictures().keep(freeimage::convertPicture(*p, 24)) : nullptr;
  });
}

FI_EXPORT BITMAPINFOHEADER* WINAPI FreeImage_GetInfoHeader(void* dib) {
  Picture* p = pictures().find(dib);
  return p ? &p->info.bmiHeader : nullptr;
}

FI_EXPORT BITMAPINFO* WINAPI FreeImage_GetInfo(void* dib) {
  Picture* p = pictures().find(dib);
  return p ? &p->info : nullptr;
}

FI_EXPORT BYTE* WINAPI FreeImage_GetBits(void* dib) {
  Picture* p = pictures().find(dib);
  return p ? p->bits.data() : nullptr;
}

// Only a picture with an alpha channel can be transparent.
FI_EXPORT void WINAPI FreeImage_SetTransparent(void* dib, BOOL on) {
  if (Picture* p = pictures().find(dib)) p->transparent = on && p->bitsPerPixel() == 32;
}

FI_EXPORT BOOL WINAPI FreeImage_IsTransparent(void* dib) {
  const Picture* p = pictures().find(dib);
  return p && p->transparent;
}
