// The clipboard: opening, emptying and closing it, and text and bitmaps
// in and out. Bitmaps are copied both ways so that the caller and the
// clipboard never share a handle.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb::native {

// Puts a text on the clipboard, which the caller has opened and emptied.
bool setClipboardText(const std::string& text) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CLOSECLIPBOARD)
XB_FUNC_DECL(EMPTYCLIPBOARD)
XB_FUNC_DECL(GETCLPDATA)
XB_FUNC_DECL(OPENCLIPBOARD)
XB_FUNC_DECL(SETCLIPBOARDDATA)
