// Measures the source editor on texts of 10,000 and 100,000 lines: opening
// the text (SetText and the first paint), going to its end, typing at the
// end (WM_CHAR through the window procedure, a character and a Backspace
// in turn: the line changed, its undo record and the line repainted),
// repainting the caret line alone, the whole page, Enter (a line split:
// the lines below move and the page is repainted), and the model's part of
// a keystroke alone. The cost of a keystroke must not grow with the length
// of the text; the short text is measured again last, so that the order
// does not make the difference.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/winbench.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/srclines.h"
#include "source/classes/txtedit.h"

using namespace xb;
using winbench::Clock;
using winbench::msSince;
using winbench::pump;

namespace {

std::string source(int lines) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 40);
  for (int i = 1; i <= lines; ++i) {
    switch (i % 4) {
      case 0: text += "   local n" + std::to_string(i) + " := " + std::to_string(i) + " // a number\r\n"; break;
      case 1: text += "FUNCTION F" + std::to_string(i) + "( cText )\r\n"; break;
      case 2: text += "   ? \"text // not a comment\", 'it''s'\r\n"; break;
      default: text += "RETURN nil\r\n"; break;
    }
  }
  return text;
}

void measure(int lines) {
  Value form = call("TWINDOW");
  form = send(form, "New", 0, 0, 500, 700, "Bench");
  send(form, "Show");
  Value edit = call("TTXTEDIT");
  edit = send(edit, "New", 0, 0, 680, 460, form);
  HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(send(edit, "hWnd").asInt()));
  SetFocus(h);
  const std::string text = source(lines);

  auto t0 = Clock::now();
  send(edit, "SetText", text);
  UpdateWindow(h);
  const double open = msSince(t0);

  t0 = Clock::now();
  send(edit, "GoBottom");
  send(edit, "GoEndLine");
  const double toEnd = msSince(t0);

  constexpr int kKeys = 2000;
  t0 = Clock::now();
  for (int i = 0; i < kKeys; ++i)  // a character and Backspace: the line keeps its length
    SendMessageA(h, WM_CHAR, i % 2 ? VK_BACK : static_cast<WPARAM>('a' + i % 26), 0);
  const double perKey = msSince(t0) * 1000 / kKeys;

  // The model's part of a keystroke alone, without the drawing.
  SourceLines model;
  model.setText(text);
  const size_t last = model.size();
  constexpr int kEdits = 200'000;
  t0 = Clock::now();
  for (int i = 0; i < kEdits; ++i) {
    std::string changed = model.line(last);
    if (i % 2)
      changed.pop_back();
    else
      changed.push_back('a');
    model.replaceLine(last, std::move(changed), true);
  }
  const double perEdit = msSince(t0) * 1e6 / kEdits;

  constexpr int kDraws = 2000;
  t0 = Clock::now();
  for (int i = 0; i < kDraws; ++i) send(edit, "DrawCurLine");
  const double perDraw = msSince(t0) * 1000 / kDraws;

  constexpr int kPages = 100;
  t0 = Clock::now();
  for (int i = 0; i < kPages; ++i) {
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
  }
  const double perPage = msSince(t0) * 1000 / kPages;

  constexpr int kEnters = 200;
  t0 = Clock::now();
  for (int i = 0; i < kEnters; ++i) SendMessageA(h, WM_CHAR, VK_RETURN, 0);
  const double perEnter = msSince(t0) * 1000 / kEnters;
  pump();

  std::printf("%7d lines: open %8.1f ms, to the end %6.2f ms, keystroke %7.1f us, one line repainted %7.1f us, "
              "page repainted %8.1f us, Enter %8.1f us; the model's part of a keystroke %6.1f ns\n",
              lines, open, toEnd, perKey, perDraw, perPage, perEnter, perEdit);
  DestroyWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(send(form, "hWnd").asInt())));
  pump();
}

}  // namespace

int main() {
  for (int lines : {10'000, 100'000, 10'000}) measure(lines);
  return 0;
}
