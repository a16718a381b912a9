// Image lists: the common-controls image-list functions reached through
// pointers fetched from "comctl32.dll" on first use (the module is loaded
// by name once and never freed), and the masked add imported directly.
#include "native/imagelist.h"

#include <windows.h>
#include <commctrl.h>

#include "native/native.h"
#include "native/procaddress.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

struct ImageListApi {
  HMODULE module = nullptr;
  decltype(&ImageList_Create) create = nullptr;
  decltype(&ImageList_Destroy) destroy = nullptr;
  decltype(&ImageList_Add) add = nullptr;
  decltype(&ImageList_ReplaceIcon) replaceIcon = nullptr;
  decltype(&ImageList_SetBkColor) setBkColor = nullptr;
  decltype(&ImageList_LoadImageA) loadImage = nullptr;
};

const ImageListApi& api() noexcept {
  static const ImageListApi bound = [] {
    ImageListApi a;
    a.module = LoadLibraryExA("comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    a.create = procAddress<decltype(a.create)>(a.module, "ImageList_Create");
    a.destroy = procAddress<decltype(a.destroy)>(a.module, "ImageList_Destroy");
    a.add = procAddress<decltype(a.add)>(a.module, "ImageList_Add");
    a.replaceIcon = procAddress<decltype(a.replaceIcon)>(a.module, "ImageList_ReplaceIcon");
    a.setBkColor = procAddress<decltype(a.setBkColor)>(a.module, "ImageList_SetBkColor");
    a.loadImage = procAddress<decltype(a.loadImage)>(a.module, "ImageList_LoadImage");
    return a;
  }();
  return bound;
}

HIMAGELIST listArg(const Args& a) noexcept { return handleArg<HIMAGELIST>(a, 1); }

}  // namespace

// ILCREATE(nWidth, nHeight): 24-bit colour with masks, empty, growing by 50.
XB_FUNC(ILCREATE) {
  const auto& f = api();
  return handleValue(f.create ? f.create(intArg(args, 1), intArg(args, 2), ILC_COLOR24 | ILC_MASK, 0, 50) : nullptr);
}

XB_FUNC(ILDESTROY) {
  const auto& f = api();
  return Value(f.destroy && f.destroy(listArg(args)));
}

XB_FUNC(ILADD) {
  const auto& f = api();
  return Value(f.add ? f.add(listArg(args), handleArg<HBITMAP>(args, 2), handleArg<HBITMAP>(args, 3)) : 0);
}

XB_FUNC(ILADDMASKED) {
  api();
  return Value(ImageList_AddMasked(listArg(args), handleArg<HBITMAP>(args, 2), static_cast<COLORREF>(args.ni(3))));
}

// ILADDICON(hImageList, hIcon): appends the icon.
XB_FUNC(ILADDICON) {
  const auto& f = api();
  return Value(f.replaceIcon ? f.replaceIcon(listArg(args), -1, handleArg<HICON>(args, 2)) : 0);
}

// ILSETBKCOLOR(hImageList, nRGB): answers the previous colour.
XB_FUNC(ILSETBKCOLOR) {
  const auto& f = api();
  return Value(static_cast<int64_t>(f.setBkColor ? f.setBkColor(listArg(args), static_cast<COLORREF>(args.ni(2))) : 0));
}

// ILLOADIMAGE(cFile, nWidth, nGrow, nRGBMask): a list of the bitmap strip
// in the file.
XB_FUNC(ILLOADIMAGE) {
  const auto& f = api();
  if (!f.loadImage) return Value(0);
  return handleValue(f.loadImage(nullptr, args.cs(1).c_str(), intArg(args, 2), intArg(args, 3),
                                 static_cast<COLORREF>(args.ni(4)), IMAGE_BITMAP,
                                 LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}
