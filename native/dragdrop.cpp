// Files dropped from the shell: accepting drops, reading the dropped names
// and the drop point, and releasing the drop handle.
#include "native/dragdrop.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

XB_FUNC(DRAGACCEPTFILES) {
  DragAcceptFiles(handleArg<HWND>(args, 1), args.lg(2) ? TRUE : FALSE);
  return Value();
}

// The dropped names in the order Windows gives them, each whole whatever
// its length.
XB_FUNC(DRAGQUERYFILES) {
  const auto drop = handleArg<HDROP>(args, 1);
  std::vector<Value> names;
  const UINT count = drop ? DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) : 0;
  names.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    std::string name(DragQueryFileA(drop, i, nullptr, 0), '\0');
    name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size() + 1)));
    names.emplace_back(std::move(name));
  }
  return Value::array(std::move(names));
}

// DRAGQUERYPOINT(hDrop, aPoint): the drop point goes into aPoint as {x, y};
// true when it lies in the client area.
XB_FUNC(DRAGQUERYPOINT) {
  const auto drop = handleArg<HDROP>(args, 1);
  POINT pt{};
  const bool client = drop && DragQueryPoint(drop, &pt);
  if (ArrayData* point = args[2].asArray()) {
    if (point->items.size() >= 1) point->items[0] = Value(static_cast<int64_t>(pt.x));
    if (point->items.size() >= 2) point->items[1] = Value(static_cast<int64_t>(pt.y));
  }
  return Value(client);
}

XB_FUNC(DRAGFINISH) {
  if (const auto drop = handleArg<HDROP>(args, 1)) DragFinish(drop);
  return Value();
}
