// The native side of the tree view: making sure its window class exists.
#pragma once

namespace xb::native {

// Registers the common-control tree-view class once per process; true when
// it is available.
bool treeViewClassReady() noexcept;

}  // namespace xb::native
