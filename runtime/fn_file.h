// The low-level file functions (FOPEN, FCREATE, FREAD, FWRITE, FSEEK,
// FCLOSE, FERROR), FILE, FERASE, FRENAME, DIRECTORY and GETENV.
//
// File handles travel as numbers. Only handles these functions opened are
// accepted back: any other number fails with the invalid-handle error
// rather than reaching a file the runtime itself holds.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DIRECTORY)
XB_FUNC_DECL(FCLOSE)
XB_FUNC_DECL(FILE)
XB_FUNC_DECL(FOPEN)
XB_FUNC_DECL(FREAD)
XB_FUNC_DECL(FSEEK)
XB_FUNC_DECL(FWRITE)
