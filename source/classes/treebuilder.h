// The tree builder: TREEBEGIN, _TREEITEM and TREEEND build a tree level by
// level (the application's tree commands map onto them), and
// SUMMARYDATAASTREE builds one from a sorted data source. The builder keeps
// a stack of the open levels and the default open and closed bitmaps,
// which the lists made with them share: the last list to end frees them,
// TREEFREE at once.
#pragma once
#include "runtime/functions.h"
#include "runtime/value.h"

namespace xb {

// Whether a handle is one of the builder's default bitmaps not freed yet,
// which their set frees rather than the items that show them.
bool IsTreeDefaultBitmap(const Value& handle);

}  // namespace xb
