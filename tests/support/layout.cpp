/*
 * Finds layout faults in a window by walking its visible child windows depth first. For each
 * child, collect checks that it stays inside the parent's client area and that its own text fits.
 * textFault measures that text in the control's font through DrawText or text metrics. collect
 * also checks that the child does not overlap a later sibling unless one is a frame, then descends
 * into non-standard controls. Every fault becomes one line naming class, text and rectangle in
 * parent client coordinates, in the order found.
 */
#include "tests/support/layout.h"

#include <algorithm>
#include <string_view>

namespace xbtest {

RECT placeIn(HWND h, HWND parent) {
  RECT r{};
  GetWindowRect(h, &r);
  // The screen rectangle's two corners are mapped, as two points, into the parent's client
  // coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

namespace {

std::string classOf(HWND h) {
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}

std::string textOf(HWND h) {
  // Leaves room for the terminating null; the string is then cut to the count actually copied.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

LONG styleOf(HWND h) { return GetWindowLongA(h, GWL_STYLE); }

// Class names compare without regard to case.
bool isClass(HWND h, std::string_view name) { return _stricmp(classOf(h).c_str(), std::string(name).c_str()) == 0; }

// A control drawn around others: a group box, a frame or rectangle static,
// a tab strip, or a page (a child dialog) laid over one.
bool isFrame(HWND h) {
  if (isClass(h, "Button")) return (styleOf(h) & BS_TYPEMASK) == BS_GROUPBOX;
  if (isClass(h, "Static")) {
    const LONG type = styleOf(h) & SS_TYPEMASK;
    // The range takes in the black, grey and white rectangles and frames.
    return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT ||
           type == SS_ETCHEDFRAME;
  }
  return isClass(h, "SysTabControl32") || isClass(h, "#32770");
}

// The standard controls, whose own children (a combo box's field, a list
// view's header) are theirs to place.
bool isStandardControl(HWND h) {
  for (const char* name : {"Button", "Static", "Edit", "ComboBox", "ComboBoxEx32", "ListBox", "SysListView32",
                           "SysTreeView32", "msctls_updown32", "msctls_trackbar32", "msctls_progress32",
                           "SysTabControl32", "ScrollBar", "SysHeader32", "RichEdit20A", "RichEdit20W"})
    if (isClass(h, name)) return true;
  return false;
}

std::vector<HWND> visibleChildren(HWND parent) {
  std::vector<HWND> children;
  // Siblings run in z-order from the top; hidden ones are left out of every check.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c)) children.push_back(c);
  return children;
}

std::string describe(HWND h, HWND parent) {
  const RECT r = placeIn(h, parent);
  return classOf(h) + " \"" + textOf(h) + "\" (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The room the text of a control takes in its own font: its bounding box
// as DrawText lays it out in `width` pixels.
SIZE textSize(HWND h, const std::string& text, int width, UINT flags) {
  HDC dc = GetDC(h);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
  // A control with no font set is measured in the system font.
  const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  // DT_CALCRECT extends right and bottom to the text's extent; a width of at least 1 gives word
  // breaking a box to break within.
  RECT r{0, 0, std::max(width, 1), 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return {r.right, r.bottom};
}

int fontHeight(HWND h) {
  HDC dc = GetDC(h);
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
  const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight;
}

// Why the control's text does not fit, or "" when it does (or the control
// shows no text of its own to fit).
std::string textFault(HWND h) {
  RECT client{};
  GetClientRect(h, &client);
  const LONG style = styleOf(h);
  const std::string text = textOf(h);
  if (isClass(h, "Edit")) {
    // Multiline fields are not checked. A single-line field is checked only by height: a field 12
    // pixels high for a 16-pixel font is a fault.
    if (style & ES_MULTILINE) return "";
    const int needed = fontHeight(h);
    return needed > client.bottom ? "its field is " + std::to_string(client.bottom) + " pixels high for a " +
                                        std::to_string(needed) + "-pixel font"
                                  : "";
  }
  if (text.empty()) return "";
  int room = client.right, high = client.bottom;
  UINT flags = DT_SINGLELINE;
  if (isClass(h, "Button")) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW || (style & (BS_BITMAP | BS_ICON))) return "";
    const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    if (type == BS_GROUPBOX) {
      // A group box's caption runs along its top edge, so it gets the width less 16 and unlimited
      // height, and only the width counts.
      room -= 16;
      high = INT_MAX;
    } else {
      room -= check ? 18 : 4;  // the box and its gap; a push button's frame
    }
    if (style & BS_MULTILINE) flags = DT_WORDBREAK;
  } else if (isClass(h, "Static")) {
    const LONG type = style & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
      return "";
    // Ellipsis styles shorten their text when drawing, so they are not checked.
    if (style & SS_ELLIPSISMASK) return "";
    // Only these three styles wrap words; SS_SIMPLE and SS_LEFTNOWORDWRAP stay on one line.
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) flags = DT_WORDBREAK;
    if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  } else {
    return "";
  }
  const SIZE needed = textSize(h, text, room, flags | DT_EXPANDTABS);
  if (needed.cx <= room && needed.cy <= high) return "";
  // The one-line width shows how far the text would run. Example: a push button 80 wide has room
  // 76, and text needing 90x16 gives "its text needs 90x16 pixels (90 on one line), it has 76x…".
  const SIZE oneLine = textSize(h, text, room, (flags & ~DT_WORDBREAK) | DT_SINGLELINE | DT_EXPANDTABS);
  return "its text needs " + std::to_string(needed.cx) + "x" + std::to_string(needed.cy) + " pixels (" +
         std::to_string(oneLine.cx) + " on one line), it has " + std::to_string(room) + "x" +
         std::to_string(high == INT_MAX ? client.bottom : high);
}

void collect(HWND parent, std::vector<std::string>& faults) {
  const std::vector<HWND> children = visibleChildren(parent);
  RECT area{};
  GetClientRect(parent, &area);
  for (size_t i = 0; i < children.size(); ++i) {
    HWND a = children[i];
    const RECT ra = placeIn(a, parent);
    // One pixel of slack is allowed on each edge.
    if (ra.left < area.left - 1 || ra.top < area.top - 1 || ra.right > area.right + 1 || ra.bottom > area.bottom + 1)
      faults.push_back(describe(a, parent) + " sticks out of " + classOf(parent) + " \"" + textOf(parent) +
                       "\" (client 0,0-" + std::to_string(area.right) + "," + std::to_string(area.bottom) + ")");
    if (const std::string why = textFault(a); !why.empty()) faults.push_back(describe(a, parent) + ": " + why);
    // Each pair is checked once: a against every later sibling.
    for (size_t j = i + 1; j < children.size(); ++j) {
      HWND b = children[j];
      if (isFrame(a) || isFrame(b)) continue;
      const RECT rb = placeIn(b, parent);
      RECT both{};
      // Overlaps of one pixel or less in either direction are let pass.
      if (IntersectRect(&both, &ra, &rb) && both.right - both.left > 1 && both.bottom - both.top > 1)
        faults.push_back(describe(a, parent) + " overlaps " + describe(b, parent) + " in " + classOf(parent) + " \"" +
                         textOf(parent) + "\"");
    }
    // Standard controls place their own children, so only other windows that have children, such
    // as child dialogs, are descended into.
    if (!isStandardControl(a) && GetWindow(a, GW_CHILD)) collect(a, faults);
  }
}

}  // namespace

std::vector<std::string> layoutFaults(HWND window) {
  std::vector<std::string> faults;
  // Empty when the window shows no fault.
  collect(window, faults);
  return faults;
}

}  // namespace xbtest
