/*
 * Gives the layout code the height and width of a docked window object. Each function checks the
 * special kinds first (message bar, bitmap, splitter) and then falls back to the generic TWindow
 * size getters, called with no arguments. A value that is not a window object gives 0.
 */
#include "source/classes/extents.h"

#include "source/classes/bitmap.h"
#include "source/classes/msgbar.h"
#include "source/classes/splitter.h"

namespace xb {

int64_t heightOf(const Value& wnd) {
  if (auto* bar = as<TMsgBar>(wnd)) return bar->nHeight.asInt();
  if (auto* bitmap = as<TBitmap>(wnd)) return bitmap->PicHeight().asInt();
  Args none(nullptr, 0);
  auto* w = as<TWindow>(wnd);
  return w ? w->nHeight(none).asInt() : 0;
}

int64_t widthOf(const Value& wnd) {
  if (auto* splitter = as<TSplitter>(wnd)) return splitter->nThickness.asInt();
  if (auto* bitmap = as<TBitmap>(wnd)) return bitmap->PicWidth().asInt();
  Args none(nullptr, 0);
  auto* w = as<TWindow>(wnd);
  return w ? w->nWidth(none).asInt() : 0;
}

}  // namespace xb
