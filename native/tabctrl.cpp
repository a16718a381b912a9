// The common-controls tab control ("SysTabControl32") that folders use:
// inserting and deleting tabs, the current tab, the tab under the mouse,
// the display area and the number of tab rows.
#include "native/tabctrl.h"

#include <windows.h>
#include <commctrl.h>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {
HWND tabArg(const Args& a) { return handleArg<HWND>(a, 1); }
}  // namespace

// TABCTRLADD(hWnd, cText, lEnable, nImage): a tab in front of the others,
// showing image nImage - 1. The enable flag goes in the state with an
// empty state mask, so it shows nothing.
XB_FUNC(TABCTRLADD) {
  std::string text = args.cs(2);
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
  item.pszText = text.data();
  item.iImage = static_cast<int>(args.ni(4)) - 1;
  item.dwState = args.lg(3) ? 1 : 0;
  item.dwStateMask = 0;
  SendMessageA(tabArg(args), TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return Value();
}

XB_FUNC(TABCTRL_GETCURSEL) { return Value(static_cast<int64_t>(SendMessageA(tabArg(args), TCM_GETCURSEL, 0, 0))); }

XB_FUNC(TABCTRL_SETCURSEL) {
  return Value(static_cast<int64_t>(SendMessageA(tabArg(args), TCM_SETCURSEL, static_cast<WPARAM>(args.ni(2)), 0)));
}

// TABCTRL_HITTEST(hWnd): the tab under the mouse cursor, or -1.
XB_FUNC(TABCTRL_HITTEST) {
  HWND h = tabArg(args);
  TCHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(h, &hit.pt);
  hit.flags = TCHT_ONITEM;
  return Value(static_cast<int64_t>(SendMessageA(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))));
}

// TABCTRL_ADJUSTRECT(hWnd): the display area inside the client rectangle,
// {top, left, bottom, right}.
XB_FUNC(TABCTRL_ADJUSTRECT) {
  HWND h = tabArg(args);
  RECT r{};
  GetClientRect(h, &r);
  SendMessageA(h, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return Value::array({Value(static_cast<int64_t>(r.top)), Value(static_cast<int64_t>(r.left)),
                       Value(static_cast<int64_t>(r.bottom)), Value(static_cast<int64_t>(r.right))});
}

XB_FUNC(TABDELALLITEMS) {
  SendMessageA(tabArg(args), TCM_DELETEALLITEMS, 0, 0);
  return Value();
}

XB_FUNC(TABGETROWCOUNT) { return Value(static_cast<int64_t>(SendMessageA(tabArg(args), TCM_GETROWCOUNT, 0, 0))); }
