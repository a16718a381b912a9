// Owner-drawn menu entries of a window: found in the window's open popup,
// system menu or menu, measured and painted in their menu's look. The
// window's DrawItem and MeasureItem call these for menu records.
#pragma once
#include "runtime/value.h"

namespace xb {

class TWindow;

// WM_DRAWITEM for a menu entry: the painter's answer; nil for a record
// that is not a menu entry's.
Value drawMenuEntry(TWindow& wnd, const Value& pDraw);

// WM_MEASUREITEM for a menu entry: false; nil for a record that is not a
// menu entry's.
Value measureMenuEntry(TWindow& wnd, const Value& pMeasure);

}  // namespace xb
