/*
 * Wraps a Windows image list handle together with the bitmap objects whose handles were added to
 * it. New creates the list, 16 x 16 when a size is nil. Add and AddMasked record their objects in
 * aBitmaps through keep before passing the handles to the list. AddIcon accepts an icon object or
 * a name. End destroys the list and ends each kept object that is a window. ReadBitmap replaces
 * the list with one loaded from a bitmap file.
 */
#include "source/classes/imagelist.h"

#include <windows.h>

#include <string>
#include <vector>

#include "native/imagelist.h"
#include "runtime/functions.h"
#include "source/classes/bitmap.h"
#include "source/classes/icon.h"
#include "source/classes/members.h"

namespace xb {

XB_CLASS(TImageList, HBObject) {
  c.data("hImageList", &TImageList::hImageList)
      .data("aBitmaps", &TImageList::aBitmaps)
      .method<&TImageList::New>("New")
      .method<&TImageList::Add>("Add")
      .method<&TImageList::AddIcon>("AddIcon")
      .method<&TImageList::AddMasked>("AddMasked")
      .method<&TImageList::End>("End")
      .method<&TImageList::SetBkColor>("SetBkColor")
      .method<&TImageList::ReadBitmap>("ReadBitmap");
}

namespace {

// The bitmap handle of a bitmap object, 0 for anything else.
Value bitmapOf(const Value& obj) {
  // as<TBitmap> yields null for anything that is not a bitmap, nil included, so a missing mask
  // passes handle 0.
  auto* bitmap = as<TBitmap>(obj);
  return bitmap ? bitmap->hBitmap : Value(0);
}

bool fileExists(const Value& name) {
  if (!name.isString() || name.asString().empty()) return false;
  const DWORD attributes = GetFileAttributesA(name.asString().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void TImageList::keep(const Value& obj) {
  // keep works even when aBitmaps was never made an array.
  if (!aBitmaps.isArray()) aBitmaps = Value::array(size_t{0});
  aBitmaps.asArray()->items.push_back(obj);
}

Value TImageList::New(const Value& nWidth, const Value& nHeight) {
  hImageList = fn::ILCREATE(nWidth.isNil() ? Value(16) : nWidth, nHeight.isNil() ? Value(16) : nHeight);
  aBitmaps = Value::array(size_t{0});
  return Value(this);
}

Value TImageList::Add(const Value& oBitmap, const Value& oMask) {
  keep(oBitmap);
  // A nil mask is stored too, so each Add adds two entries to aBitmaps.
  keep(oMask);
  return fn::ILADD(hImageList, bitmapOf(oBitmap), bitmapOf(oMask));
}

// A text names an icon file when there is one, else an icon resource.
Value TImageList::AddIcon(const Value& xIcon) {
  // A non-text argument uses the icon object's handle; any other object adds handle 0.
  if (!xIcon.isString()) {
    auto* given = as<TIcon>(xIcon);
    return fn::ILADDICON(hImageList, given ? given->hIcon : Value(0));
  }
  const bool file = fileExists(xIcon);
  // An existing file goes in as cIcoFile (fourth argument), any other text as cResName (third).
  // With no window argument TIcon::New creates no control, only loads the icon.
  const Value holder = create<TIcon>(Value(), Value(), file ? Value() : xIcon, file ? xIcon : Value());
  auto* icon = as<TIcon>(holder);
  // If neither the file nor the resource gave an icon, handle 0 is added.
  const Value index = fn::ILADDICON(hImageList, icon->hIcon);
  // The list holds its own copy: the holder made here goes.
  icon->End();
  return index;
}

Value TImageList::AddMasked(const Value& oBitmap, const Value& nRGBMask) {
  keep(oBitmap);
  return fn::ILADDMASKED(hImageList, bitmapOf(oBitmap), nRGBMask);
}

Value TImageList::End() {
  fn::ILDESTROY(hImageList);
  // Both the array and its items are copied, so ending an object cannot disturb the loop.
  const Value kept = aBitmaps;
  if (const ArrayData* list = kept.asArray()) {
    const std::vector<Value> objects = list->items;
    for (const Value& obj : objects)
      if (auto* bitmap = as<TWindow>(obj)) bitmap->End();
  }
  aBitmaps = Value::array(size_t{0});
  return Value();
}

Value TImageList::SetBkColor(const Value& nRGB) { return fn::ILSETBKCOLOR(hImageList, nRGB); }

Value TImageList::ReadBitmap(const Value& cFile, const Value& nWidth, const Value& nGrow, const Value& nRGBMask) {
  // The old list is destroyed first; a missing file leaves hImageList at 0 for later calls.
  fn::ILDESTROY(hImageList);
  hImageList = 0;
  if (fileExists(cFile))
    hImageList = fn::ILLOADIMAGE(cFile, nWidth.isNil() ? Value(16) : nWidth, nGrow,
                      nRGBMask.isNil() ? Value(static_cast<int64_t>(0xFF00FF)) : nRGBMask);
  return Value();
}

}  // namespace xb
