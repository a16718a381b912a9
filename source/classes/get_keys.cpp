// The get field's keyboard, mouse, spinner and stepping: the runtime Get
// decides what a key does to the buffer; the field shows the buffer and
// moves the EDIT control's caret until it agrees with the Get's cursor.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "native/loop.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "native/charcodes.h"
#include "runtime/fn_set.h"
#include "source/classes/cursor.h"
#include "source/classes/editwindow.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"

namespace xb {

namespace {

// Reads the high bit of GetKeyState, which is set while the key is held down when the current
// message was made.
bool keyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Returns zero when there is no window or when its aControls holds no array.
size_t controlCount(const TWindow* wnd) {
  const ArrayData* controls = wnd ? wnd->aControls.asArray() : nullptr;
  return controls ? controls->items.size() : 0;
}

// Returns the logical SET BELL setting, which decides whether rejected keys beep.
bool bellOn() { return setGet(SET_BELL).asLogical(); }

// A minus in a numeric field is the number's sign: it is taken only where
// no digit or decimal point stands before it (after one it would show in
// the number and be dropped from its value).
bool signPlace(const Get& g) {
  // Counts the characters before the cursor, with a cursor below 1 treated as 1. For example, in "
  // 12.50" a cursor at 1 looks at nothing and allows the sign, but a cursor at 4 finds the "1" in
  // "  1" and refuses it. A comma counts as a decimal point.
  const std::string buffer = g.buffer.asString();
  const size_t before = std::min(buffer.size(), static_cast<size_t>(std::max<int64_t>(1, g.pos.asInt()) - 1));
  return std::none_of(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(before), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == ',';
  });
}

// Selects the control's own font into a borrowed DC so the caret height matches the text. The old
// object is restored before the DC is released.
int charHeight(HWND h) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight;
}

// Trailing blanks always go, and leading blanks go too when left is set. An all-blank string ends
// up empty.
std::string trimmed(std::string s, bool left) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (left) s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

}  // namespace

// LASTDAY(dDate): the day number of the last day of the date's month.
XB_FUNC(LASTDAY) {
  // Takes the year and month of the date and returns their day count, so any date in April gives
  // 30.
  const YMD d = ymdFromJulian(args[1].asDate());
  return Value(static_cast<int64_t>(daysInMonth(d.year, d.month)));
}

void TGet::insertCaret(bool insert) const {
  HWND h = hwndOf(hWnd);
  const int height = charHeight(h);
  // CreateCaret makes a hidden caret, so ShowCaret must follow. In insert mode the caret is one
  // pixel shorter than the font's height.
  DestroyCaret();
  CreateCaret(h, nullptr, insert ? 6 : 2, insert ? height - 1 : height);
  ShowCaret(h);
}

Value TGet::KeyDown(const Value& nKey, const Value& nFlags) {
  Value self(this);
  const int64_t key = nKey.asInt();
  nLastKey = nKey;
  // A numeric 0 from bKeyDown consumes the key before the field or the base class sees it.
  if (bKeyDown.isBlock()) {
    Value r = eval(bKeyDown, nKey, nFlags, self);
    if (r.isNumber() && r.asInt() == 0) return Value(0);
  }
  Get* g = get();
  const bool shift = keyHeld(VK_SHIFT), ctrl = keyHeld(VK_CONTROL);
  const auto wParam = static_cast<WPARAM>(key);
  const auto lParam = static_cast<LPARAM>(nFlags.asInt());
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
      // With a spinner, PgUp steps down and PgDn steps up. The key is then still handed to the
      // base class.
      if (lSpinner.asLogical()) key == VK_PRIOR ? Dec() : Inc();
      return TControl::KeyDown(nKey, nFlags);
    case VK_UP:
    case VK_DOWN:
      // Up and Down move the focus only when the parent window holds more than one control.
      // Otherwise the key goes to the base class.
      if (auto* parent = as<TWindow>(oWnd); controlCount(parent) > 1) {
        key == VK_UP ? parent->GoPrevCtrl(hWnd) : parent->GoNextCtrl(hWnd);
        return Value(1);
      }
      return TControl::KeyDown(nKey, nFlags);
    case VK_LEFT: {
      if (!g) return TControl::KeyDown(nKey, nFlags);
      // The Get moves its cursor first and decides how far a word is. A cursor that lands before 1
      // is held at 1.
      ctrl ? g->WordLeft() : g->Left();
      if (g->pos.asInt() < 1) g->assignPos(1);
      // The control steps one character a key: it is stepped until its
      // caret reaches the Get's cursor (or stops moving).
      for (int start = selection().first; start > g->pos.asInt() - 1;) {
        editProc(WM_KEYDOWN, wParam, lParam);
        const int now = selection().first;
        if (now == start) break;
        start = now;
      }
      // Suppose the Get's cursor is 3 and the caret starts at 0-based 5: it steps to 4, 3 and 2,
      // so nPos is 3 and the Get keeps it. If the caret stopped early, the Get takes the caret's
      // place; if it went past, the caret is put back on the Get's cursor.
      nPos = static_cast<int64_t>(selection().first + 1);
      if (nPos.asInt() < g->pos.asInt())
        SetPos(g->pos, Value());
      else
        g->assignPos(nPos);
      repaintButton();
      return Value(0);
    }
    case VK_RIGHT: {
      if (!g) return TControl::KeyDown(nKey, nFlags);
      // The control is stepped only when the Get's cursor has moved. In password mode it is not
      // stepped at all. Either way the Get then takes the end of the control's selection as its
      // cursor.
      const int64_t before = g->pos.asInt();
      ctrl ? g->WordRight() : g->Right();
      if (g->pos.asInt() != before) {
        for (int end = selection().second; end + 1 < g->pos.asInt() && !lPassword.asLogical();) {
          editProc(WM_KEYDOWN, wParam, lParam);
          const int now = selection().second;
          if (now == end) break;
          end = now;
        }
        const int64_t at = selection().second + 1;
        g->assignPos(at);
        nPos = at;
      }
      repaintButton();
      return Value(0);
    }
    case VK_TAB:
      // Tab travels in KeyChar, where bChange may hold the focus.
      return Value();
    case VK_INSERT:
      if (!shift && !ctrl) {
        // Only a bare Insert toggles SET INSERT and reshapes the caret. Shift+Insert and
        // Ctrl+Insert fall through to the paste check below.
        const bool insert = !setInsert();
        setPut(SET_INSERT, Value(insert));
        insertCaret(insert);
        return Value(0);
      }
      break;
    default: break;
  }
  // Bit 29 of the key flags is the context code, which is set when Alt is held.
  const bool alt = (nFlags.asInt() & (1 << 29)) != 0;
  if (((key == VK_INSERT && shift) || (ctrl && (key == 'V' || key == 'X'))) && !alt) {
    if (lReadOnly.asLogical() || !g) return Value(0);
    // The control pastes or cuts; the character the key makes is taken
    // by KeyChar so that it does not do the same again.
    editProc(key == 'X' ? WM_CUT : WM_PASTE, 0, 0);
    native::sysRefresh();
    const std::string text = windowText();
    // A character field is padded or cut to the buffer's length, and the control is given the
    // padded text so it shows the same blanks. Other types take the control's text as it is.
    // Assign then writes the variable.
    if (g->type.asString() == "C") {
      const std::string padded = padToBuffer(text);
      g->assignBuffer(Value(padded));
      SetWindowTextA(hwndOf(hWnd), padded.c_str());
    } else {
      g->assignBuffer(Value(text));
    }
    g->Assign();
    changed(nKey, nFlags);
    return Value(0);
  }
  if ((key == VK_HOME || key == VK_END) && g) {
    // With Shift, the control extends its own selection and the Get's cursor follows the
    // selection's start. Without it, the Get chooses the position and the caret follows.
    if (shift) {
      editProc(WM_KEYDOWN, wParam, lParam);
      const int64_t at = selection().first + 1;
      g->assignPos(at);
      nPos = at;
    } else {
      key == VK_HOME ? g->Home() : g->End();
      SetPos(g->pos, Value());
    }
    repaintButton();
    return Value(0);
  }
  if ((key == VK_DELETE || key == VK_BACK) && g) {
    if (lReadOnly.asLogical()) return Value(0);
    if (lDrag.asLogical()) return TControl::KeyDown(nKey, nFlags);
    // When text is selected, the whole range is removed through GetDelSel, and with Shift the key
    // also reaches the control. With no selection, the Get deletes one character. EditUpdate
    // redisplays the buffer in both cases.
    const auto [start, end] = selection();
    if (start != end) {
      GetDelSel(start, end);
      if (shift) editProc(WM_KEYDOWN, wParam, lParam);
    } else {
      key == VK_DELETE ? g->Delete() : g->BackSpace();
    }
    EditUpdate();
    changed(nKey, nFlags);
    return Value(0);
  }
  return TControl::KeyDown(nKey, nFlags);
}

Value TGet::KeyChar(const Value& nKey, const Value& nFlags) {
  Value self(this);
  int64_t key = nKey.asInt();
  // The SETKEY hot key is looked up before bKeyChar runs. It is used only when bit 24 of the flags
  // is set.
  const Value hotKey = fn::SETKEY(nKey);
  auto* parent = as<TWindow>(oWnd);
  if (bKeyChar.isBlock()) {
    Value r = eval(bKeyChar, nKey, nFlags, self);
    if (r.isNumber() && r.asInt() == 0) return Value(0);
  }
  if (key == VK_ESCAPE) {
    // Escape goes to the parent window as character 27.
    if (parent) parent->KeyChar(Value(27), nFlags);
    return Value(1);
  }
  // A picture containing "@!" upper-cases the character before the Get sees it.
  if (cPicture.isString() && cPicture.asString().find("@!") != std::string::npos)
    key = fn::CHARUPPER(key).asInt();
  if (hotKey.isBlock() && (nFlags.asInt() & 0x1000000)) {
    eval(hotKey, Value(procName(4)), Value(static_cast<int64_t>(procLine(4))), self);
    return Value(0);
  }
  // Backspace was already handled in KeyDown, so here it is dropped along with every key of a
  // read-only field.
  if (lReadOnly.asLogical() || key == VK_BACK) return Value(0);
  // Ctrl+V and Ctrl+X were done by KeyDown.
  if (key == 22 || key == 24) return Value(0);
  Get* g = get();
  if (key == VK_TAB && keyHeld(VK_SHIFT)) {
    bool move = true;
    // For Shift+Tab, bChange runs even when nothing changed, and only a true result lets the focus
    // move.
    if (bChange.isBlock()) {
      Value r = eval(bChange, nKey, nFlags, self);
      move = r.isLogical() && r.asLogical();
    }
    // A field embedded in a control travels among that control's siblings.
    if (auto* owner = as<TControl>(oWnd); move && owner && owner->embedsField()) {
      if (auto* outer = as<TWindow>(owner->oWnd)) outer->GoPrevCtrl(owner->hWnd);
    } else if (move && parent) {
      parent->GoPrevCtrl(hWnd);
    }
    return Value(0);
  }
  if (key == VK_TAB || key == VK_RETURN) {
    bool move = true;
    // For Tab and Return, bChange runs only if the value changed, and anything but false lets the
    // focus move. Return also reaches the base class after the move.
    if (bChange.isBlock() && valueChanged()) {
      Value r = eval(bChange, nKey, nFlags, self);
      move = !r.isLogical() || r.asLogical();
    }
    if (move && parent) parent->GoNextCtrl(hWnd);
    if (key == VK_RETURN) TControl::KeyChar(nKey, nFlags);
    return Value(0);
  }
  if (key >= 32 && key <= 255) {
    if (!g || !g->buffer.isString()) return Value(0);
    // Typing over a selection first removes it, so the character replaces the selected text.
    if (const auto [start, end] = selection(); start != end) {
      GetDelSel(start, end);
      EditUpdate();
    }
    const std::string ch(1, static_cast<char>(key));
    if (g->type.asString() == "N" && key == '-' && !signPlace(*g)) {
      if (bellOn()) MessageBeep(static_cast<UINT>(-1));
      return Value(0);
    }
    if (g->type.asString() == "N" && (key == '.' || key == ',')) {
      // A decimal point in a numeric field moves the cursor to the Get's decimal position, first
      // clearing to the end when the Get's clear flag is set.
      if (g->clear.asLogical()) g->DelEnd();
      g->ToDecPos();
    } else if (setInsert()) {
      g->Insert(Value(ch));
    } else {
      g->OverStrike(Value(ch));
    }
    if (g->rejected.asLogical() && bellOn()) MessageBeep(static_cast<UINT>(-1));
    EditUpdate();
    // When the Get reports that typing ran past the end, the focus moves on with the parent's last
    // key set to 13 if SET CONFIRM is off. With SET CONFIRM on, the field only beeps (if the bell
    // is on).
    if (g->typeOut.asLogical()) {
      if (!setGet(SET_CONFIRM).asLogical()) {
        if (parent) {
          parent->nLastKey = 13;
          parent->GoNextCtrl(hWnd);
        }
      } else if (bellOn()) {
        MessageBeep(static_cast<UINT>(-1));
      }
    }
    if (bChange.isBlock()) {
      Value r = eval(bChange, nKey, nFlags, self);
      // A false from bChange skips bPostKey and the button repaint. bPostKey receives the field
      // and the Get's current buffer.
      if (r.isLogical() && !r.asLogical()) return Value(0);
    }
    if (Get* now = get(); now && bPostKey.isBlock()) eval(bPostKey, self, now->buffer);
    repaintButton();
    return Value(0);
  }
  return TControl::KeyChar(nKey, nFlags);
}

Value TGet::KeyUp(const Value& nKey, const Value& nFlags) {
  (void)nFlags;
  const int64_t key = nKey.asInt();
  Get* g = get();
  // After a paste, the buffer is retaken from the control, padded to the buffer's length.
  // EM_GETSEL gives the selection end in its high word; the cursor goes just past it, capped at
  // the buffer's length. A result of 0 leaves the cursor where it was.
  if (g && ((key == VK_INSERT && keyHeld(VK_SHIFT)) || (key == 'V' && keyHeld(VK_CONTROL)))) {
    const std::string padded = padToBuffer(windowText());
    g->assignBuffer(Value(padded));
    const auto sel = static_cast<DWORD>(SendMessageA(hwndOf(hWnd), EM_GETSEL, 0, 0));
    if (sel != 0)
      g->assignPos(Value(std::min<int64_t>(HIWORD(sel) + 1, static_cast<int64_t>(padded.size()))));
    EditUpdate();
  }
  // Up and Down answer 1 here, matching the 1 that KeyDown returns when it moves the focus.
  if (key == VK_UP || key == VK_DOWN) return Value(1);
  return Value();
}

// Mouse.

Value TGet::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  // The control places its caret for the click itself, and the end of its selection becomes nPos.
  editProc(WM_LBUTTONDOWN, static_cast<WPARAM>(nFlags.asInt()),
           MAKELPARAM(static_cast<WORD>(nCol.asInt()), static_cast<WORD>(nRow.asInt())));
  nPos = static_cast<int64_t>(selection().second + 1);
  if (Get* g = get()) {
    // A click on the first position of a non-numeric field lets the Get's Home choose the cursor,
    // and the caret follows it. Any other click gives the Get the clicked position.
    if (g->type.asString() != "N" && nPos.asInt() == 1) {
      g->Home();
      SetPos(g->pos, Value());
    } else {
      g->assignPos(nPos);
    }
  }
  if (bLClicked.isBlock()) eval(bLClicked);
  repaintButton();
  return Value(1);
}

Value TGet::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) {
    TControl::LButtonUp(nRow, nCol, nFlags);
    native::sysRefresh();
    Refresh(Value());
    return Value(0);
  }
  const std::string text = windowText();
  const std::string right = trimmed(text, false);
  // When both the picture and the text begin with "(", the caret goes just past the bracket, to
  // position 2. A blank date in either separator style, an empty text or a lone "0" sends the
  // caret to position 1.
  if (cPicture.isString() && !cPicture.asString().empty() && cPicture.asString()[0] == '(' && !text.empty() &&
      text[0] == '(') {
    SetPos(2, Value());
  } else if (text.empty() || right == "  /  /" || right == "   -  -" || trimmed(text, true) == "0") {
    SetPos(1, Value());
  } else {
    const int64_t at = selection().second + 1;
    if (Get* g = get()) g->assignPos(at);
    nPos = at;
  }
  repaintButton();
  return Value();
}

Value TGet::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  HWND h = hwndOf(hWnd);
  // If the field still lacks the focus after pending messages have run, the click is dropped and
  // bRClicked does not run.
  if (GetFocus() != h) {
    ::SetFocus(h);
    native::sysRefresh();
    if (GetFocus() != h) return Value();
  }
  return bRClicked.isBlock() ? eval(bRClicked, nRow, nCol, nFlags) : Value();
}

Value TGet::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::MouseMove(nRow, nCol, nFlags);
  hoverAsTextField(*this);
  // When bMMoved exists, its result is returned and the button is not repainted.
  if (bMMoved.isBlock()) return eval(bMMoved, nRow, nCol, nFlags);
  repaintButton();
  return Value();
}

// Spinner and stepping.

Value TGet::Spinner(const Value& bUp, const Value& bDown, const Value& bMinimum, const Value& bMaximum) {
  if (lReadOnly.asLogical()) return Value();
  bMin = bMinimum;
  bMax = bMaximum;
  // The actions hold the field, which holds the scroll bar that holds
  // them: a cycle the collector frees once the field has gone.
  const Value field(this);
  // Each action takes the focus for the field first. The user's block, when given, replaces Inc or
  // Dec, and a field whose window is gone does nothing.
  auto action = [field](const Value& user, bool up) {
    return block(holding(field, user), [up](Args&, const Value& held, const Value& user) -> Value {
      auto* self = as<TGet>(held);
      HWND h = hwndOf(self->hWnd);
      if (!h) return Value();
      if (GetFocus() != h) ::SetFocus(h);
      if (user.isBlock()) return eval(user);
      return up ? self->Inc() : self->Dec();
    });
  };
  Ref<TScrollBar> bar = make<TScrollBar>();
  // The scroll bar is made as the field's own vertical bar, with the up action first and the down
  // action second.
  oVScroll = invoke<&TScrollBar::WinNew>(*bar, Value(), Value(), Value(), true, Value(this), action(bUp, true),
                                         action(bDown, false));
  return Value();
}

Value TGet::Inc() { return step(1); }

Value TGet::Dec() { return step(-1); }

Value TGet::step(int dir) {
  Value self(this);
  Get* g = get();
  // A missing Get, a bad date or a read-only field leaves everything untouched. Assign and
  // UpdateBuffer run first, so the step starts from what has been typed.
  if (!g || g->badDate.asLogical() || lReadOnly.asLogical()) return self;
  g->Assign();
  g->UpdateBuffer();
  const Value before = VarGet();
  if (before.isNumber())
    ScrollNumber(dir);
  else if (before.isDate())
    ScrollDate(dir);
  else
    return self;
  const Value after = VarGet();
  // bChange runs, with no key or flags, only when the variable really changed. A step refused by a
  // bound therefore does not call it.
  const bool moved = before.isNumber() ? before.asDouble() != after.asDouble() : before.asDate() != after.asDate();
  if (moved && bChange.isBlock()) eval(bChange, Value(), Value(), self);
  return self;
}

bool TGet::outOfBounds(const Value& v, int dir) const {
  // Stepping up checks bMax and stepping down checks bMin. A missing block means no limit, and a
  // value equal to the limit is allowed.
  const Value& bound = dir > 0 ? bMax : bMin;
  if (!bound.isBlock()) return false;
  const Value limit = eval(bound);
  if (v.isDate()) return dir > 0 ? v.asDate() > limit.asDate() : v.asDate() < limit.asDate();
  return dir > 0 ? v.asDouble() > limit.asDouble() : v.asDouble() < limit.asDouble();
}

Value TGet::ScrollNumber(const Value& nDir) {
  Get* g = get();
  const Value v = VarGet();
  const int dir = nDir.asInt() < 0 ? -1 : 1;
  const int64_t p = nPos.asInt();
  const int64_t d = g ? g->decPos.asInt() : 0;
  int places = 0;
  // The caret chooses the digit that steps. With decPos 5 in "  12.345", nPos 7 gives places = 1
  // and a step of 0.1, while any nPos before 5 gives places = 0 and a step of 1.
  if (d > 0 && p >= d) places = static_cast<int>(std::max<int64_t>(1, p - d - 1));
  const double scale = std::pow(10.0, places);
  const int decimals = std::max(v.decimals(), places);
  // Rounding to the larger of the value's decimals and places keeps binary residue, such as a
  // trailing ...0000002, out of the result. A result with no decimals becomes an integer.
  const double stepped = std::round((v.asDouble() + dir / scale) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
  const Value next = decimals > 0 ? Value::number(stepped, v.width(), decimals)
                                  : Value(static_cast<int64_t>(std::llround(stepped)));
  if (outOfBounds(next, dir)) {
    MessageBeep(MB_OK);
  } else {
    Value args[1] = {next};
    Args a(args, 1);
    cText(a);
  }
  // While focused, the Get is taken out of focus and back in so its buffer reloads the new value.
  // The caret then returns to where it was.
  if (g && lFocused.asLogical()) {
    g->KillFocus();
    g->SetFocus();
  }
  SetPos(p, Value());
  return Value();
}

// The part of the date under the caret steps: the day, the month (a day
// that the new month lacks becomes its last day) or the year.
Value TGet::ScrollDate(const Value& nDir) {
  const Value v = VarGet();
  const int dir = nDir.asInt() < 0 ? -1 : 1;
  const int64_t p = nPos.asInt();
  const std::string format = setDateFormat();
  auto letterAt = [&format](int64_t at) {
    return at >= 1 && static_cast<size_t>(at) <= format.size()
               ? static_cast<char>(std::toupper(static_cast<unsigned char>(format[static_cast<size_t>(at - 1)])))
               : ' ';
  };
  // The part is the SET DATE format letter under the caret, or the one to its left. With
  // "DD/MM/YYYY" and the caret at 3 (the slash), position 2 gives 'D'.
  char part = letterAt(p);
  if (part != 'M' && part != 'D' && part != 'Y' && p > 1) part = letterAt(p - 1);
  Value next = v;
  YMD ymd = ymdFromJulian(v.asDate());
  if (part == 'D') {
    // An empty date is left as it is for a day step. A month or year step on an empty date returns
    // without doing anything.
    next = v.asDate() ? Value::date(v.asDate() + dir) : v;
  } else if (part == 'M' && v.asDate()) {
    int month = ymd.month + dir, year = ymd.year;
    if (month > 12) month = 1, ++year;
    if (month < 1) month = 12, --year;
    int32_t j = julianFromYMD(year, month, ymd.day);
    // julianFromYMD gives 0 for a day the month lacks. For example, 31 January plus one month
    // retries with the last day of February.
    if (!j) j = julianFromYMD(year, month, daysInMonth(year, month));
    next = Value::date(j);
  } else if (part == 'Y' && v.asDate()) {
    next = Value::date(julianFromYMD(ymd.year + dir, ymd.month, ymd.day));
  } else {
    return Value();
  }
  if (outOfBounds(next, dir)) {
    MessageBeep(MB_OK);
  } else {
    Value args[1] = {next};
    Args a(args, 1);
    cText(a);
  }
  // The selection after the step uses fixed 0-based ranges: the first two characters for a day,
  // characters 3 and 4 for a month, and from 6 on for a year. nPos is set to 1, 5 or 9 to match.
  switch (part) {
    case 'D':
      SetSel(0, 2);
      nPos = 1;
      break;
    case 'M':
      SetSel(3, 5);
      nPos = 5;
      break;
    default:
      SetSel(6, 12);
      nPos = 9;
      break;
  }
  return Value();
}

}  // namespace xb
