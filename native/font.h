// Fonts: creation from the font description, font information, the font
// dialog and text measures.
//
// The font description is the 14-element array in LOGFONT order:
// {nHeight, nWidth, nEscapement, nOrientation, nWeight, lItalic,
//  lUnderline, lStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
//  nQuality, nPitchFamily, cFaceName}.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CHOOSEFONT)
XB_FUNC_DECL(CREATEFONT)
XB_FUNC_DECL(GETFONTINFO)
XB_FUNC_DECL(GETTEXTHEIGHT)
XB_FUNC_DECL(GETTEXTWIDTH)
