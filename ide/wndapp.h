// The application window: a window over the entries of a folder, one tab
// per name, the tabs kept along the bottom of the window as it is sized.
#pragma once
#include "runtime/functions.h"
#include "source/classes/window.h"

namespace xb {

class TWndApp : public TWindow {
  XB_OBJECT(TWndApp)
public:
  Value oTabs;

  // New(cMask): titled with the mask, a tab per entry matching it, folders
  // included, by lower-case name in order; "." and ".." are not entries.
  Value New(Args& a) override;
  // The window's own resize, then the tabs across the bottom, 20 high.
  Value ReSize(const Value& nType, const Value& nWidth, const Value& nHeight) override;
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(APPLICATION)
