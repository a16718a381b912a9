#include "source/classes/imagelist.h"

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/functions.h"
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

Value handleOfObject(const Value& obj, const char* data) { return obj.isObject() ? send(obj, data) : Value(0); }

bool fileExists(const Value& name) {
  if (!name.isString() || name.asString().empty()) return false;
  const DWORD attributes = GetFileAttributesA(name.asString().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void TImageList::keep(const Value& obj) {
  if (!aBitmaps.isArray()) aBitmaps = Value::array(size_t{0});
  aBitmaps.asArray()->items.push_back(obj);
}

Value TImageList::New(const Value& nWidth, const Value& nHeight) {
  hImageList = call("ILCREATE", nWidth.isNil() ? Value(16) : nWidth, nHeight.isNil() ? Value(16) : nHeight);
  aBitmaps = Value::array(size_t{0});
  return Value(this);
}

Value TImageList::Add(const Value& oBitmap, const Value& oMask) {
  keep(oBitmap);
  keep(oMask);
  return call("ILADD", hImageList, handleOfObject(oBitmap, "hBitmap"), handleOfObject(oMask, "hBitmap"));
}

// A text names an icon file when there is one, else an icon resource.
Value TImageList::AddIcon(const Value& xIcon) {
  if (!xIcon.isString()) return call("ILADDICON", hImageList, handleOfObject(xIcon, "hIcon"));
  const bool file = fileExists(xIcon);
  const Value icon = send(call("TICON"), "New", Value(), Value(), file ? Value() : xIcon, file ? xIcon : Value());
  const Value index = call("ILADDICON", hImageList, send(icon, "hIcon"));
  // The list holds its own copy: the holder made here goes.
  send(icon, "End");
  return index;
}

Value TImageList::AddMasked(const Value& oBitmap, const Value& nRGBMask) {
  keep(oBitmap);
  return call("ILADDMASKED", hImageList, handleOfObject(oBitmap, "hBitmap"), nRGBMask);
}

Value TImageList::End() {
  call("ILDESTROY", hImageList);
  const Value kept = aBitmaps;
  if (const ArrayData* list = kept.asArray()) {
    const std::vector<Value> objects = list->items;
    for (const Value& obj : objects)
      if (obj.isObject()) send(obj, "End");
  }
  aBitmaps = Value::array(size_t{0});
  return Value();
}

Value TImageList::SetBkColor(const Value& nRGB) { return call("ILSETBKCOLOR", hImageList, nRGB); }

Value TImageList::ReadBitmap(const Value& cFile, const Value& nWidth, const Value& nGrow, const Value& nRGBMask) {
  call("ILDESTROY", hImageList);
  hImageList = 0;
  if (fileExists(cFile))
    hImageList = call("ILLOADIMAGE", cFile, nWidth.isNil() ? Value(16) : nWidth, nGrow,
                      nRGBMask.isNil() ? Value(static_cast<int64_t>(0xFF00FF)) : nRGBMask);
  return Value();
}

}  // namespace xb
