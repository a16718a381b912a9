// Global atoms, which name the applications and topics of DDE
// conversations, and the shared global blocks that carry DDE commands.
#include "native/ddeatoms.h"

#include <windows.h>

#include <cstring>

#include "native/globalmem.h"
#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

XB_FUNC(GLOBALADDATOM) {
  if (!args[1].isString()) return Value(0);
  return Value(static_cast<int>(GlobalAddAtomA(args.cs(1).c_str())));
}

// The whole name: atom names have at most 255 characters.
XB_FUNC(GLOBALGETATOMNAME) {
  char name[256];
  const UINT n = GlobalGetAtomNameA(static_cast<ATOM>(args.ni(1)), name, sizeof name);
  return Value(std::string(name, n));
}

XB_FUNC(GLOBALDELATOM) {
  return Value(static_cast<int>(GlobalDeleteAtom(static_cast<ATOM>(args.ni(1)))));
}

// A shared movable block holding the command and its ending NUL; the
// receiver of the execute message frees it.
XB_FUNC(DDECOMMAND) {
  const std::string& command = args.cs(1);
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, command.size() + 1);
  if (!block) return Value(0);
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return Value(0);
  }
  std::memcpy(p, command.c_str(), command.size() + 1);
  GlobalUnlock(block);
  return handleValue(block);
}

// The command text of a block, read no further than the block's end.
XB_FUNC(DDEGETCOMMAND) { return fn::CGLOBALTEXT(args); }
