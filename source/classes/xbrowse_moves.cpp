// The extended browse's moves: keys, scroll bars, row and column moves
// (one-row moves scroll the data band and paint only the new row), the
// multiple selection of marquee style 6 and the incremental seek.
#include <windows.h>

#include <algorithm>

#include "native/loop.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "source/classes/linklist.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {
// The high bit of GetKeyState is set while the key is held down.
bool ctrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
}  // namespace

// Moves the vertical thumb by the given number of rows from nVScrollPos; a negative number moves
// it up.
void TXBrowse::thumbStep(int rows) {
  VSetPos(Value(nVScrollPos.asInt() + rows));
}

// ---- rows ----

Value TXBrowse::GoUp(const Value& nArg) {
  // Every move first closes an open editor and clears the typed seek text.
  CancelEdit();
  const int n = nArg.isNil() ? 1 : static_cast<int>(nArg.asInt());
  cSeek = "";
  // Nothing happens on an empty browse or when already at the first record.
  if (len() == 0 || Bof().asLogical()) return Value();
  // The old row is painted as not selected before the move; a transparent browse instead repaints
  // everything at the end.
  if (!transparent()) DrawLine(Value(false), Value());
  int moved = 0;
  for (int i = 0; i < n; ++i) {
    // The loop stops at the first record, and moved counts only the rows actually walked.
    if (skip(-1) != -1) break;
    ++moved;
    // The cursor rises within the screen; at row 1 the data scrolls down one row instead.
    if (nRowSel.asInt() > 1) {
      nRowSel = nRowSel.asInt() - 1;
    } else {
      if (!transparent()) {
        scrollRows(-1);
        // On a move of several rows, each row scrolled in is painted plain; only the last one gets
        // the selected look after the loop.
        if (i < n - 1) DrawLine(Value(false), Value());
        const int band = brwHeight() - headerHeight() - footerHeight();
        // When the data band is not a whole number of rows, the partial strip below the full rows
        // is erased, because scrolling pushes a row into it.
        if (band % rowHeight() != 0) EraseData(Value(static_cast<int64_t>(headerHeight() + rowCount() * rowHeight())));
      }
      // A scroll up brings a new row in at the top, so the painted count grows until the screen is
      // full.
      if (nDataRows.asInt() < rowCount()) nDataRows = nDataRows.asInt() + 1;
    }
  }
  DrawLine(Value(true), Value());
  if (moved > 0) {
    changed(Value(true));
    if (transparent()) Refresh(Value());
    thumbStep(-moved);
  }
  return Value();
}

Value TXBrowse::GoDown(const Value& nArg) {
  CancelEdit();
  const int n = nArg.isNil() ? 1 : static_cast<int>(nArg.asInt());
  cSeek = "";
  // At the end, or on an empty browse, bPastEof runs instead of a move.
  if (len() == 0 || Eof().asLogical()) {
    if (bPastEof.isBlock()) eval(bPastEof);
    return Value();
  }
  if (!transparent()) DrawLine(Value(false), Value());
  int moved = 0;
  for (int i = 0; i < n; ++i) {
    if (skip(1) != 1) {
      // bPastEof runs only when a one-row move fails; a longer move just stops and puts the thumb
      // at the bottom.
      if (n == 1 && bPastEof.isBlock()) eval(bPastEof);
      VGoBottom();
      break;
    }
    ++moved;
    if (nRowSel.asInt() < rowCount()) {
      nRowSel = nRowSel.asInt() + 1;
    } else if (!transparent()) {
      scrollRows(1);
      if (i < n - 1) DrawLine(Value(false), Value());
    }
    if (nDataRows.asInt() < rowCount()) nDataRows = nDataRows.asInt() + 1;
  }
  DrawLine(Value(true), Value());
  if (moved > 0) {
    changed(Value(true));
    if (transparent()) Refresh(Value());
    thumbStep(moved);
  }
  return Value();
}

Value TXBrowse::PageUp(const Value& nArg) {
  CancelEdit();
  const int n = nArg.isNil() ? rowCount() : static_cast<int>(nArg.asInt());
  cSeek = "";
  if (len() == 0) return Value();
  DrawLine(Value(false), Value());
  // skip returns a signed count, negative going up, so moved is the number of rows walked.
  const int moved = -skip(-n);
  if (moved == 0) {
    DrawLine(Value(true), Value());
    return Value();
  }
  // When the top is hit early, the cursor goes to row 1 and the thumb to the top.
  if (moved < n) {
    nRowSel = 1;
    VGoTop();
  } else {
    if (keyNo() < nRowSel.asInt()) KeyNo(nRowSel);
    thumbStep(-moved);
  }
  changed(Value(true));
  repaint();
  return Value();
}

Value TXBrowse::PageDown(const Value& nArg) {
  CancelEdit();
  const int n = nArg.isNil() ? rowCount() : static_cast<int>(nArg.asInt());
  cSeek = "";
  if (len() == 0) return Value();
  const Value mark = bookMark();
  const int moved = skip(n);
  // When the skip falls short and the last record was already painted, for example cursor 3 of 7
  // painted rows with 4 records below, only the cursor moves down.
  if (moved < n && nRowSel.asInt() + moved <= nDataRows.asInt()) {
    // The last row was already on screen: only the cursor moves.
    goBookMark(mark);
    DrawLine(Value(false), Value());
    skip(moved);
    nRowSel = nDataRows;
    if (transparent())
      Refresh(Value());
    else
      DrawLine(Value(true), Value());
    VGoBottom();
  } else {
    changed(Value(true));
    repaint();
    thumbStep(moved);
  }
  return Value();
}

Value TXBrowse::GoTop() {
  CancelEdit();
  cSeek = "";
  // Already on the first record at screen row 1: nothing to do.
  if (len() == 0 || (keyNo() <= 1 && nRowSel.asInt() == 1)) return Value();
  DrawLine(Value(false), Value());
  if (bGoTop.isBlock()) eval(bGoTop);
  VGoTop();
  nRowSel = 1;
  changed(Value(true));
  repaint();
  return Value();
}

Value TXBrowse::GoBottom(const Value& lOnlyData) {
  CancelEdit();
  cSeek = "";
  DrawLine(Value(false), Value());
  // Already on the last record: the cursor only drops to the last painted row when it sits above
  // it.
  if (len() == 0 || keyNo() >= len()) {
    if (len() > 0 && nRowSel.asInt() < std::min<int64_t>(len(), rowCount())) {
      nRowSel = std::min<int64_t>(len(), rowCount());
      repaint();
    }
    DrawLine(Value(true), Value());
    return Value();
  }
  if (bGoBottom.isBlock()) eval(bGoBottom);
  // Walks up at most rowCount()-1 rows, then back down, to learn how many rows fit above the last
  // record. For example, rowCount 10 with 4 records walks 3, so nRowSel is 4.
  const int before = -skip(-(rowCount() - 1));
  skip(before);
  nRowSel = before + 1;
  VGoBottom();
  changed(Value(true));
  // With lOnlyData the keys are recounted and only the data area is refreshed, through
  // lRefreshOnlyData.
  if (lOnlyData.asLogical()) {
    KeyCount();
    lRefreshOnlyData = true;
    TControl::Refresh(Value(true));
  } else {
    repaint();
  }
  return Value();
}

Value TXBrowse::SetPos(const Value& nRowArg, const Value& nColArg, const Value& lPixel) {
  int64_t row = nRowSel.asInt(), col = nColSel.asInt();
  if (lPixel.asLogical()) {
    if (!nRowArg.isNil()) row = MouseRowPos(nRowArg).asInt();
    if (!nColArg.isNil()) col = MouseColPos(nColArg).asInt();
  } else {
    if (!nRowArg.isNil()) row = nRowArg.asInt();
    if (!nColArg.isNil()) col = nColArg.asInt();
  }
  // Positions are 1-based; out of range, .F. is returned and nothing changes.
  if (col < 1 || col > LastDisplayPos(Value(false)).asInt() || row < 1 || row > rowCount()) return Value(false);
  bool changedAny = false;
  if (col != nColSel.asInt()) {
    nColSel = col;
    changedAny = true;
  }
  if (row != nRowSel.asInt()) {
    CancelEdit();
    cSeek = "";
    if (nMarqueeStyle.asInt() == 6) aSelected = Value::array(size_t{0});
    native::sysRefresh();
    DrawLine(Value(false), Value());
    const Value mark = bookMark();
    const int delta = static_cast<int>(row - nRowSel.asInt());
    // A short skip returns to the saved record, so the cursor row is left as it was.
    if (skip(delta) != delta) {
      goBookMark(mark);
    } else {
      nRowSel = row;
      changed(Value(true));
      VUpdatePos();
      changedAny = true;
    }
    // In style 6 the emptied selection then marks the newly reached row.
    if (nMarqueeStyle.asInt() == 6) Select(Value(1));
  }
  if (transparent())
    Refresh(Value());
  else
    DrawLine(Value(true), Value());
  if (changedAny) changed(Value(true));
  if (auto* h = as<TScrollBar>(oHScroll)) h->SetPos(nColSel);
  return Value(changedAny);
}

// ---- columns ----

namespace {
// Marquee style 0, or style 5 or 6 without a row-focus colour, makes column moves scroll the
// offset instead of moving the cursor.
bool offsetForced(const TXBrowse& b) {
  const int64_t m = b.nMarqueeStyle.asInt();
  return m == 0 || ((m == 5 || m == 6) && b.bClrRowFocus.isNil());
}
}  // namespace

Value TXBrowse::SelectCol(const Value& nCol, const Value& lOffset) {
  CancelEdit();
  const int64_t col = nCol.asInt();
  if (auto* h = as<TScrollBar>(oHScroll)) h->SetPos(nCol);
  // In offset mode the first unfrozen column shown is col - nFreeze, at least 1; e.g. col 5 with 2
  // frozen columns gives offset 3.
  if (lOffset.asLogical() || offsetForced(*this))
    nColOffset = std::max<int64_t>(col - nFreeze.asInt(), 1);
  else
    nColSel = col;
  GetDisplayCols();
  // The cursor is kept within the columns now displayed.
  nColSel = std::min(nColSel.asInt(), LastDisplayPos(Value(false)).asInt());
  repaint();
  changed(Value(false));
  return Value();
}

Value TXBrowse::GoLeft(const Value& lOffsetArg, const Value& lRefreshArg) {
  CancelEdit();
  const bool offset = lOffsetArg.asLogical() || offsetForced(*this);
  const bool refresh = lRefreshArg.isNil() || lRefreshArg.asLogical();
  const int64_t sel = nColSel.asInt();
  // The cursor moves left when the previous column is visible outside offset mode, or when the
  // view is already scrolled fully left.
  if ((!offset && IsDisplayPosVisible(Value(sel - 1), Value(false)).asLogical() && sel > 1) ||
      (nColOffset.asInt() == 1 && sel > 1)) {
    nColSel = sel - 1;
    if (transparent())
      repaint();
    else if (refresh)
      DrawLine(Value(true), Value());
  } else if (nColOffset.asInt() > 1) {
    // Otherwise the view scrolls one column left and the cursor stays on its display position.
    nColOffset = nColOffset.asInt() - 1;
    GetDisplayCols();
    if (refresh) repaint();
  }
  if (auto* h = as<TScrollBar>(oHScroll)) h->GoUp();
  changed(Value(false));
  return Value();
}

Value TXBrowse::GoRight(const Value& lOffsetArg, const Value& lRefreshArg) {
  CancelEdit();
  const int shownCols = static_cast<int>(GetVisibleCols().asArray()->items.size());
  // Nothing happens when the cursor is already on the last display position.
  if (nColSel.asInt() >= displayCount()) return Value();
  const bool offset = lOffsetArg.asLogical() || offsetForced(*this);
  const bool refresh = lRefreshArg.isNil() || lRefreshArg.asLogical();
  const int64_t freeze = nFreeze.asInt();
  if (offset) {
    // In offset mode the cursor moves when the last display column is fully visible; otherwise the
    // view scrolls, at most up to shownCols - nFreeze.
    if (IsDisplayPosVisible(Value(static_cast<int64_t>(displayCount())), Value(true)).asLogical()) {
      nColSel = nColSel.asInt() + 1;
    } else if (nColOffset.asInt() < shownCols - freeze) {
      nColOffset = nColOffset.asInt() + 1;
      GetDisplayCols();
    }
  } else {
    nColSel = nColSel.asInt() + 1;
    // While the new cursor column is cut off, one more column is scrolled in and the cursor steps
    // back, keeping it on the same column. It never goes below the first unfrozen position.
    while (!IsDisplayPosVisible(nColSel, Value(true)).asLogical() && nColSel.asInt() > freeze + 1) {
      nColOffset = nColOffset.asInt() + 1;
      nColSel = nColSel.asInt() - 1;
      GetDisplayCols();
    }
  }
  if (refresh) repaint();
  if (auto* h = as<TScrollBar>(oHScroll)) h->GoDown();
  changed(Value(false));
  return Value();
}

Value TXBrowse::GoLeftMost() {
  CancelEdit();
  nColSel = 1;
  nColOffset = 1;
  GetDisplayCols();
  repaint();
  if (auto* h = as<TScrollBar>(oHScroll)) h->SetPos(1);
  changed(Value(false));
  return Value();
}

Value TXBrowse::GoRightMost() {
  CancelEdit();
  const int64_t freeze = nFreeze.asInt();
  const int64_t shownCols = static_cast<int64_t>(GetVisibleCols().asArray()->items.size());
  // Scrolls right until the last display column is fully visible or the offset reaches its limit.
  while (!IsDisplayPosVisible(Value(static_cast<int64_t>(displayCount())), Value(true)).asLogical() &&
         nColOffset.asInt() < shownCols - freeze) {
    nColOffset = nColOffset.asInt() + 1;
    GetDisplayCols();
  }
  nColSel = displayCount();
  repaint();
  // The thumb goes to its maximum.
  if (auto* h = as<TScrollBar>(oHScroll)) h->SetPos(h->nMax);
  changed(Value(false));
  return Value();
}

// ---- keys ----

Value TXBrowse::KeyDown(const Value& nKey, const Value& nFlags) {
  const bool ctrl = ctrlDown();
  // Esc during editing sets each open list's last key to Esc before the edit is cancelled.
  if (nKey.asInt() == VK_ESCAPE && lEditMode.asLogical()) {
    for (TXBrwColumn* c : columns())
      if (auto* list = as<TWindow>(c->oEditLbx)) list->nLastKey = VK_ESCAPE;
    CancelEdit();
    return Value(0);
  }
  switch (nKey.asInt()) {
    // Vertical moves are wrapped in Select(0) and Select(1): in style 6 the selection is emptied
    // and the new row marked; in other styles Select does nothing.
    case VK_UP: Select(Value(0)); GoUp(Value()); Select(Value(1)); return Value(0);
    case VK_DOWN: Select(Value(0)); GoDown(Value()); Select(Value(1)); return Value(0);
    // Ctrl+Left and Ctrl+Right jump to the first and last columns.
    case VK_LEFT: ctrl ? GoLeftMost() : GoLeft(Value(), Value()); return Value(0);
    case VK_RIGHT: ctrl ? GoRightMost() : GoRight(Value(), Value()); return Value(0);
    case VK_HOME: Select(Value(0)); GoTop(); Select(Value(1)); return Value(0);
    case VK_END: Select(Value(0)); GoBottom(Value()); Select(Value(1)); return Value(0);
    case VK_PRIOR:
      Select(Value(0));
      ctrl ? GoTop() : PageUp(Value());
      Select(Value(1));
      return Value(0);
    case VK_NEXT:
      Select(Value(0));
      ctrl ? GoBottom(Value()) : PageDown(Value());
      Select(Value(1));
      return Value(0);
    case 'C':
      // Ctrl+C copies only when copying is allowed; otherwise the key goes to the control.
      if (ctrl && lAllowCopy.asLogical()) {
        Copy();
        return Value(0);
      }
      return TControl::KeyDown(nKey, nFlags);
    default: return TControl::KeyDown(nKey, nFlags);
  }
}

Value TXBrowse::KeyChar(const Value& nKey, const Value& nFlags) {
  if (bKeyChar.isBlock()) {
    eval(bKeyChar, nKey, nFlags);
    // When the key block opened an editor, the key is consumed.
    if (lEditMode.asLogical()) return Value();
  }
  const int64_t key = nKey.asInt();
  TXBrwColumn* col = selectedColumn();
  if (key == 18 || key == 3) {
    // Ctrl+R and Ctrl+C page the thumb only when the rows follow: a thumb
    // moved alone would no longer show the current row.
    if (key == 18) PageUp(Value()); else PageDown(Value());
  } else if (key == VK_SPACE && nMarqueeStyle.asInt() <= 3 && col && col->hEditType.asInt() > 0 &&
             col->hChecked.asLogical() && col->bOnPostEdit.isBlock() && (col->bEditWhen.isNil() || eval(col->bEditWhen).asLogical())) {
    Args none;
    // Space on a check-box column flips its value, the same way a double click does.
    eval(col->bOnPostEdit, Value(col), Value(!col->ValueAccess(none).asLogical()), Value(13));
    DrawLine(Value(true), Value());
  } else if (key == VK_BACK) {
    const std::string& s = cSeek.asString();
    // Backspace seeks with the text minus its last character; an empty seek text does nothing.
    if (!s.empty()) Seek(Value(s.substr(0, s.size() - 1)));
  } else if (key == VK_RETURN) {
    // Enter edits an editable column, or is handed to its open editor; on
    // a column that is not edited it opens or closes the current tree item.
    auto* item = as<TTreeItem>(oTreeItem);
    auto* editor = col ? as<TWindow>(col->oEditGet.isObject() ? col->oEditGet : col->oEditLbx) : nullptr;
    if (editor) {
      // An open editor gets the Enter posted to its own window.
      PostMessageA(hwndOf(editor->hWnd), WM_KEYDOWN, VK_RETURN, 0);
    } else if (col && col->hEditType.asInt() > 0) {
      editSelected(Value());
    } else if ((nDataType.asInt() & 32) && item && item->hasChildren()) {
      item->Toggle();
      Refresh(Value());
    }
  } else if (lFastEdit.asLogical() && nMarqueeStyle.asInt() <= 3 && col && col->hEditType.asInt() > 0 &&
             col->isEditKey(nKey).asLogical() && editSelected(nKey)) {
    // The field opened with the key as its first character.
  } else if (key > 31) {
    // Any other printable key is appended to the seek text, so "AB" followed by 'C' seeks "ABC".
    Seek(Value(cSeek.asString() + static_cast<char>(key)));
  }
  return Value(0);
}

Value TXBrowse::GetDlgCode(const Value& nKey) {
  auto* parent = as<TWindow>(oWnd);
  // Unless the parent is validating, it records Up, Down, Enter or Tab as its last key, and 0 for
  // any other key.
  if (parent && !parent->lValidating.asLogical()) {
    const int64_t k = nKey.asInt();
    parent->nLastKey = (k == VK_UP || k == VK_DOWN || k == VK_RETURN || k == VK_TAB) ? k : 0;
  }
  // The browse asks for all keys only while its window is enabled.
  return Value(IsWindowEnabled(hwndOf(hWnd)) ? DLGC_WANTALLKEYS : 0);
}

// ---- scroll bars ----

Value TXBrowse::HScroll(const Value& wParam, const Value&) {
  SetFocus();
  // The low word of wParam is the scroll code and the high word is the thumb position.
  const int64_t code = wParam.asInt() & 0xFFFF, pos = (wParam.asInt() >> 16) & 0xFFFF;
  switch (code) {
    case SB_LINEUP: GoLeft(Value(), Value()); break;
    case SB_LINEDOWN: GoRight(Value(), Value()); break;
    case SB_PAGEUP: GoLeft(Value(true), Value()); break;
    case SB_PAGEDOWN: GoRight(Value(true), Value()); break;
    case SB_TOP: GoLeftMost(); break;
    case SB_BOTTOM: GoRightMost(); break;
    case SB_THUMBPOSITION: SelectCol(Value(pos), Value(true)); break;
    default: return Value();
  }
  return Value(0);
}

Value TXBrowse::VScroll(const Value& wParam, const Value& lParam) {
  SetFocus();
  // A nonzero lParam, which names a scroll-bar control, is ignored; only the window's own bar is
  // handled.
  if (lParam.asInt() != 0) return Value();
  const int64_t code = wParam.asInt() & 0xFFFF, pos = (wParam.asInt() >> 16) & 0xFFFF;
  switch (code) {
    case SB_LINEUP: GoUp(Value()); break;
    case SB_LINEDOWN: GoDown(Value()); break;
    case SB_PAGEUP: PageUp(Value()); break;
    case SB_PAGEDOWN: PageDown(Value()); break;
    case SB_TOP: GoTop(); break;
    case SB_BOTTOM: GoBottom(Value()); break;
    case SB_THUMBPOSITION: {
      if (len() == 0) break;
      auto* bar = as<TScrollBar>(oVScroll);
      // A thumb dropped at either end uses GoTop or GoBottom.
      if (pos == 1) {
        GoTop();
      } else if (bar && pos == bar->nMax.asInt()) {
        GoBottom(Value());
      } else {
        CancelEdit();
        const HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        // Moves to the key number under the thumb, then walks up nRowSel-1 rows to check the room
        // above. If fewer exist, the cursor row drops by the shortfall; e.g. nRowSel 5 with 2 rows
        // walked gives 3.
        KeyNo(VGetThumbPos(Value(pos)));
        const int rows = static_cast<int>(nRowSel.asInt()) - 1;
        const Value target = bookMark();
        const int walked = -skip(-rows);
        goBookMark(target);
        nRowSel = nRowSel.asInt() - (rows - walked);
        SetCursor(old);
        changed(Value(true));
        VThumbPos(Value(pos));
        repaint();
      }
      break;
    }
    default: return Value();
  }
  return Value(0);
}

// ---- selection ----

Value TXBrowse::Select(const Value& nOpArg) {
  if (nMarqueeStyle.asInt() != 6) return Value();
  // Operations: 0 empties, 1 adds the current row, 2 toggles it, 3 extends a range to it and 4
  // selects every row.
  auto& sel = aSelected.asArray()->items;
  int64_t op = nOpArg.isNil() ? 1 : nOpArg.asInt();
  // An empty selection turns every operation but "all" into adding the
  // current row, except "none": emptying an empty selection selects
  // nothing, or a SelectNone, and every move key (which clears before it
  // moves), would leave the row it started on selected.
  if (op != 4 && op != 0 && sel.empty()) op = 1;
  const Value mark = bookMark();
  const auto indexOf = [&](const Value& m) -> int {
    for (size_t i = 0; i < sel.size(); ++i)
      if (sameBookmark(sel[i], m)) return static_cast<int>(i);
    return -1;
  };
  switch (op) {
    case 0: {
      // When only the current row was selected, emptying needs no repaint.
      const bool onlyCurrent = sel.size() == 1 && indexOf(mark) == 0;
      sel.clear();
      // Restores the marquee style saved by a Shift+click in style 3.
      if (nSaveMarq.asInt() != 0) {
        nMarqueeStyle = nSaveMarq;
        nSaveMarq = 0;
      }
      if (!onlyCurrent) repaint();
      break;
    }
    case 2: {
      const int at = indexOf(mark);
      if (at >= 0) {
        // The last bookmark is moved into the removed slot, so the order of aSelected is not kept.
        sel[at] = sel.back();
        sel.pop_back();
        DrawLine(Value(false), Value());
      } else {
        sel.push_back(mark);
        DrawLine(Value(true), Value());
      }
      break;
    }
    case 3: {
      // The range runs from the last bookmark added to the current row; their key numbers decide
      // the direction.
      const Value lastMark = sel.back();
      goBookMark(lastMark);
      const int64_t from = keyNo();
      goBookMark(mark);
      const int64_t to = keyNo();
      // When both ends are the same row, the selection stays as it is.
      if (from == to) break;
      const HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      sel.clear();
      goBookMark(lastMark);
      const int step = from < to ? 1 : -1;
      // Collects each row from the last mark toward the current one, then adds the current row
      // last. From key 3 to key 6 this gives 3, 4, 5 and then 6.
      for (;;) {
        const Value m = bookMark();
        if (sameBookmark(m, mark)) break;
        sel.push_back(m);
        if (skip(step) != step) break;
      }
      goBookMark(mark);
      sel.push_back(mark);
      SetCursor(old);
      repaint();
      break;
    }
    case 4: {
      const HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      sel.clear();
      if (bGoTop.isBlock()) eval(bGoTop);
      // Collects bookmarks from the top for up to KeyCount rows, stopping early if the records run
      // out.
      const int64_t count = KeyCount().asInt();
      for (int64_t i = 0; i < count; ++i) {
        sel.push_back(bookMark());
        if (skip(1) != 1) break;
      }
      goBookMark(mark);
      SetCursor(old);
      repaint();
      break;
    }
    default:
      // The current row is added only if it is not already in the selection.
      if (indexOf(mark) < 0) sel.push_back(mark);
      DrawLine(Value(true), Value());
  }
  return Value();
}

Value TXBrowse::SelectAll() { return Select(Value(4)); }
Value TXBrowse::SelectNone() { return Select(Value(0)); }

// ---- seek ----

Value TXBrowse::Seek(const Value& cText) {
  // Without bSeek, seeking does nothing; nil text only clears the seek text and its display.
  if (!bSeek.isBlock()) return Value();
  if (cText.isNil()) {
    if (!cSeek.asString().empty()) {
      cSeek = "";
      if (auto* shown = as<TWindow>(oSeek)) shown->SetText(Value(""));
    }
    return Value();
  }
  const Value mark = bookMark();
  // A failed seek restores the record and beeps, and cSeek keeps its old text.
  if (!eval(bSeek, cText).asLogical()) {
    goBookMark(mark);
    fn::MSGBEEP();
    return Value();
  }
  const int64_t key = keyNo();
  // When the found record's key number is below the cursor's screen row, the cursor moves to row
  // 1.
  if (nRowSel.asInt() > key) nRowSel = 1;
  cSeek = cText;
  if (auto* shown = as<TWindow>(oSeek)) shown->SetText(cText);
  // Is the found row among the rows on screen?
  const Value found = bookMark();
  goBookMark(mark);
  // From the old record, goes back to the top painted row, then walks down the painted rows
  // looking for the found bookmark.
  skip(1 - static_cast<int>(nRowSel.asInt()));
  int screenRow = 0;
  for (int r = 1; r <= nDataRows.asInt(); ++r) {
    if (fn::EQ(bookMark(), found).asLogical()) {
      screenRow = r;
      break;
    }
    if (skip(1) != 1) break;
  }
  // When the found row is on screen, only the old and new rows are redrawn; otherwise the screen
  // is repainted around the found record.
  if (screenRow > 0) {
    goBookMark(mark);
    DrawLine(Value(false), Value());
    goBookMark(found);
    nRowSel = screenRow;
    DrawLine(Value(true), Value());
  } else {
    goBookMark(found);
    repaint();
  }
  changed(Value(true));
  VUpdatePos();
  return Value();
}

Value TXBrowse::GoNextCtrl(const Value& hCtl) {
  // With a control handle, a Tab as the last key posts Enter to that control.
  if (hwndOf(hCtl)) {
    if (nLastKey.asInt() == VK_TAB) PostMessageA(hwndOf(hCtl), WM_KEYDOWN, VK_RETURN, 0);
    return Value();
  }
  // Acts only when the edit ended on the selected column; nLastEditCol is reset so it runs once.
  if (nColSel.asInt() != nLastEditCol.asInt()) return Value();
  nLastEditCol = 0;
  const int64_t key = nLastKey.asInt();
  // Up or Down after an edit moves the row the way the arrow keys do.
  if (key == VK_DOWN || key == VK_UP) {
    Select(Value(0));
    key == VK_DOWN ? GoDown(Value()) : GoUp(Value());
    Select(Value(1));
    return Value();
  }
  // In fast edit the cursor goes to the next editable column to the right; if there is none, it
  // goes to the leftmost editable column on the next row.
  if (!lFastEdit.asLogical()) return Value();
  const auto editable = [this](int pos) { return columnAt(pos)->hEditType.asInt() > 0; };
  // Walks right to display position pos, scrolling while it is hidden.
  const auto reach = [this](int pos) {
    if (IsDisplayPosVisible(Value(static_cast<int64_t>(pos)), Value(true)).asLogical()) {
      nColSel = pos;
      repaint();
      return;
    }
    const TXBrwColumn* target = columnAt(pos);
    // Calls GoRight at most displayCount() times, stopping once the target column is the selected
    // one.
    for (int guard = displayCount(); guard > 0 && selectedColumn() != target; --guard) GoRight(Value(), Value());
  };
  for (int pos = static_cast<int>(nColSel.asInt()) + 1; pos <= displayCount(); ++pos)
    if (editable(pos)) {
      reach(pos);
      return Value();
    }
  GoLeftMost();
  for (int pos = 1; pos <= displayCount(); ++pos)
    if (editable(pos)) {
      reach(pos);
      break;
    }
  GoDown(Value());
  return Value();
}

}  // namespace xb
