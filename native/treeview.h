// The native side of the tree view: making sure its window class exists.
#pragma once
#include "runtime/functions.h"

namespace xb::native {

// Registers the common-control tree-view class once per process; true when
// it is available.
bool treeViewClassReady() noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(TVDELALLITEMS)
XB_FUNC_DECL(TVDELETEITEM)
XB_FUNC_DECL(TVGETCHECK)
XB_FUNC_DECL(TVGETPARENT)
XB_FUNC_DECL(TVGETSELECTED)
XB_FUNC_DECL(TVGETSELTEXT)
XB_FUNC_DECL(TVHITTEST)
XB_FUNC_DECL(TVINSERTITEM)
XB_FUNC_DECL(TVSELECT)
XB_FUNC_DECL(TVSETCHECK)
XB_FUNC_DECL(TVSETCOLOR)
XB_FUNC_DECL(TVSETIMAGELIST)
XB_FUNC_DECL(TVSETITEMTEXT)
XB_FUNC_DECL(TVSETTEXTIMAGE)
