// The ready-made viewer: a modal dialog holding a browse of any source,
// with buttons to print it, to export it to a spreadsheet, to choose a row
// and to close; FITSIZES narrows the dialog to the browse's columns.
#include <windows.h>

#include <algorithm>
#include <string>

#include "native/loop.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"

namespace xb {

namespace {

// The viewer's controls lie in pixels on a grid of twice the browse
// module's own units.
constexpr int kMargin = 20, kButtonWidth = 70, kButtonHeight = 22;

// Every viewer button has the same fixed size; only its row, column, caption and action vary.
Value button(const Value& dlg, int top, int left, const char* caption, const Value& action) {
  return create<TButton>(top, left, caption, dlg, action, kButtonWidth, kButtonHeight, Value(), Value(), false, true);
}

// Returns the caption in upper case, or an empty string for a control that is not a window or has
// no text caption. FITSIZES finds its buttons through this.
std::string upperCaption(const Value& control) {
  auto* w = as<TWindow>(control);
  return w && w->cCaption.isString() ? upper(w->cCaption.asString()) : std::string();
}

}  // namespace

}  // namespace xb

using namespace xb;

// XBROWSE(uSource, cTitle, lAutoSort, bSetUp, aCols, bSelect): the source
// (the current alias by default) in a modal dialog.
XB_FUNC(XBROWSE) {
  const Value cols = fn::CHECKARRAY(args[5]);
  // Columns are created from the source only when the caller gave none, either as a non-array or
  // as an empty array.
  const bool addCols = !cols.isArray() || cols.asArray()->items.empty();
  const Value source = args[1].isNil() ? fn::ALIAS() : args[1];
  // The title falls back to the source when that is an alias name, and then to XBROWSE.
  const Value title = args[2].isString() ? args[2] : source.isString() ? source : Value("XBROWSE");
  const bool autoSort = args[3].isLogical() && args[3].asLogical();
  const Value setUp = args[4], select = args[6];

  Value font;
  bool ownFont = false;
  if (auto* main = as<TWindow>(fn::OWNDFROMHWND(native::handleValue(native::loopState().mainWindow))))
    font = main->oFont;
  if (!font.isObject()) {
    // Without a main window font, a Tahoma font is made, sized from the screen width. A 1920-pixel
    // screen gives a height of -19, and screens under 800 pixels still get -8. Only this font is
    // ended after the dialog closes.
    font = create<TFont>("TAHOMA", 0, -std::max(8, GetSystemMetrics(SM_CXSCREEN) / 100));
    ownFont = true;
  }
  // The dialog takes three quarters of the screen width and half its height: 1440 by 540 on a 1920
  // by 1080 screen. The browse sits inside a 20-pixel margin, and its bottom edge is 40 above the
  // dialog's.
  const int width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4, height = GetSystemMetrics(SM_CYSCREEN) / 2;
  const Value dlg = create<TDialog>(0, 0, Value(), Value(), title, Value(), Value(), false, Value(), Value(), Value(),
                                    Value(), Value(), true, Value(), font, Value(), width, height);
  auto* dialog = as<TDialog>(dlg);

  const Value brw = send(fn::TXBROWS(Value()), "New", dlg);
  auto* b = as<TXBrowse>(brw);
  b->nTop = kMargin;
  b->nLeft = kMargin;
  b->nBottom = height - 2 * kMargin;
  b->nRight = width - kMargin;
  b->nMarqueeStyle = 3;
  b->nRowDividerStyle = 1;
  b->nColDividerStyle = 1;
  b->lColDividerComplete = true;
  fn::XBRWSETDATASOURCE(brw, source, addCols, autoSort, cols);

  // Print and Excel sit at the left. Select and Close sit 166 and 90 from the right edge, the same
  // offsets FITSIZES uses when it moves them.
  const int row = height - 30;
  button(dlg, row, 20, "Print", block(holding(brw), [](Args&, const Value& brw) {
           Args none;
           if (auto* x = as<TXBrowse>(brw)) x->Report(none);
           return Value();
         }));
  button(dlg, row, 96, "Excel", block(holding(brw), [](Args&, const Value& brw) {
           if (auto* x = as<TXBrowse>(brw)) x->ToExcel(Value(), Value());
           return Value();
         }));
  // Select exists only with a selection block. It hands the browse and its selected column to that
  // block, then closes the dialog. It is created just before Close, which is where FITSIZES looks
  // for it.
  if (select.isBlock())
    button(dlg, row, width - 166, "Select", block(holding(brw, dlg, select), [](Args&, const Value& brw, const Value& dlg, const Value& select) {
             if (auto* x = as<TXBrowse>(brw)) eval(select, brw, x->SelectedCol());
             if (auto* d = as<TDialog>(dlg)) d->End();
             return Value();
           }));
  button(dlg, row, width - 90, "Close", block(holding(dlg), [](Args&, const Value& dlg) {
           if (auto* d = as<TDialog>(dlg)) d->End();
           return Value();
         }));

  // The tab-stop style is removed from every control already in the dialog.
  if (ArrayData* controls = dialog->aControls.asArray())
    for (const Value& c : controls->items)
      if (auto* w = as<TWindow>(c)) w->nStyle = w->nStyle.asInt() & ~static_cast<int64_t>(WS_TABSTOP);
  // The set-up block runs before CreateFromCode, so any column changes it makes are in place when
  // the browse window is made.
  if (setUp.isBlock()) eval(setUp, brw);
  b->CreateFromCode();
  // The block given to Activate is the one that calls FITSIZES on the browse.
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), Value(), Value(), true,
                             block(holding(brw), [](Args&, const Value& b) { return fn::FITSIZES(b); }));
  // Only a font made here is ended; the main window's font is left alone.
  if (ownFont)
    if (auto* f = as<TFont>(font)) f->End();
  return Value();
}

// FITSIZES(oBrw): a browse wider than its columns takes their width, its
// dialog follows (never narrower than 340 pixels) with the Close and
// Select buttons at its right; the dialog is centred.
XB_FUNC(FITSIZES) {
  auto* b = as<TXBrowse>(args[1]);
  auto* dialog = b ? as<TWindow>(b->oWnd) : nullptr;
  if (!dialog) return Value();
  Args none;
  // The browse needs the width of its displayed columns plus 24.
  const int64_t needed = b->GetDisplayColsWidth(none).asInt() + 24;
  // Only a browse wider than that is narrowed; the dialog is centred either way.
  if (b->nWidth(none).asInt() > needed) {
    HWND dlg = hwndOf(dialog->hWnd);
    RECT r{};
    GetWindowRect(dlg, &r);
    // The dialog is the needed width plus 40, never under 340. The browse fills the dialog width
    // minus 40 unless it needs more. Columns 200 wide give 224 needed, a 340 dialog and a 300
    // browse; columns 500 wide give 524, 564 and 524.
    const int64_t dialogWidth = std::max<int64_t>(340, needed + 40);
    SetWindowPos(dlg, nullptr, 0, 0, static_cast<int>(dialogWidth), r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    const int64_t browseWidth = std::max(needed, dialogWidth - 40);
    b->SetSize(browseWidth, b->nHeight(none), true);
    b->nStretchCol = -1;
    b->Refresh(Value());
    if (const ArrayData* controls = dialog->aControls.asArray()) {
      const auto& items = controls->items;
      for (size_t i = 0; i < items.size(); ++i) {
        if (upperCaption(items[i]) != "CLOSE") continue;
        const auto moveTo = [](const Value& c, int64_t x) {
          HWND h = hwndOf(as<TWindow>(c)->hWnd);
          RECT at{};
          GetWindowRect(h, &at);
          // GetWindowRect gives screen coordinates. Mapping them to the parent's client area keeps
          // the button's top while only its left edge is set.
          MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&at), 2);
          SetWindowPos(h, nullptr, static_cast<int>(x), at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        };
        moveTo(items[i], dialogWidth - 90);
        // Select is moved only when it is the control just before Close, the order XBROWSE creates
        // them in.
        if (i > 0 && upperCaption(items[i - 1]) == "SELECT") moveTo(items[i - 1], dialogWidth - 166);
      }
    }
  }
  dialog->Center(Value());
  return Value();
}
