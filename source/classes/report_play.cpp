// The run of a report: the progress dialog, the record loop, pages, lines
// and groups, and the end.
#include <windows.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "native/arrays.h"
#include "native/libraries.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/workarea.h"
#include "source/classes/brush.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/pen.h"
#include "source/classes/printres.h"
#include "source/classes/rcolumn.h"
#include "source/classes/report.h"
#include "source/classes/rgroup.h"
#include "source/classes/rline.h"

namespace xb {

namespace {

// The event families: a block of a family is not evaluated while another
// block of the same family runs (the record loop lets messages through).
enum Family { kChange, kStartPage, kEndPage, kStartLine, kEndLine, kStartGroup, kEndGroup, kFamilies };

// The flags are function-static, so every report shares one flag per family rather than keeping
// its own; a block that triggers another event of its own family while it runs has that inner
// event dropped, not nested.
bool& busy(Family f) {
  static bool flags[kFamilies] = {};
  return flags[f];
}

// A non-block, or a family already busy, does nothing; otherwise the Clear guard resets the flag
// on every exit, including an exception from eval, so a failing block does not silence its family
// for the rest of the run.
void fire(Family f, const Value& blk, const Value& arg) {
  if (!blk.isBlock() || busy(f)) return;
  busy(f) = true;
  struct Clear {
    Family f;
    ~Clear() { busy(f) = false; }
  } clear{f};
  eval(blk, arg);
}

// The preview's resource library, from the program's folder (0 when it is
// not there).
HINSTANCE library() { return native::LoadResDll(native::besideProgram(kPreviewLibrary).c_str()); }

// Selects a work area for as long as it lives.
class InArea {
public:
  // Selects only a nonzero area that is not already current, so 0 means stay where we are; the
  // destructor always reselects the area that was current at construction.
  explicit InArea(int n) : previous_(workAreas().currentNumber()) {
    if (n && n != previous_) workAreas().select(n);
  }
  ~InArea() { workAreas().select(previous_); }
  InArea(const InArea&) = delete;
  InArea& operator=(const InArea&) = delete;

private:
  int previous_;
};

bool holds(const Value& blk) { return eval(blk).asLogical(); }

}  // namespace

// LoadStringA returns the number of characters copied, or 0 when the string id is absent, so a
// missing resource gives an empty string; longer texts are cut to fit the 512-byte buffer.
std::string TReport::libraryText(int id) const {
  char buffer[512] = {};
  const int n = LoadStringA(library(), static_cast<UINT>(id), buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// The flag is cleared before the module is restored, so only the first call after Activate puts
// back the module saved in hOldRes, and later calls from End's paths do nothing.
void TReport::restoreLibrary() {
  if (!libraryCurrent_) return;
  libraryCurrent_ = false;
  native::SetResModule(reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(hOldRes.asInt())));
}

// Only a report bound to an area (area_ nonzero) can lose it; with area_ 0 this is always false
// and the blocks alone decide.
bool TReport::areaGone() { return area_ != 0 && !workAreas().area(area_).used(); }

// The area check comes first so bWhile and bFor are never evaluated against a closed area.
bool TReport::loopHolds() { return !areaGone() && holds(bWhile); }

bool TReport::forHolds() { return !areaGone() && holds(bFor); }

Value TReport::Activate(Args& a) {
  Value self(this);
  // The blocks given here fill only the events not set beforehand.
  Value* events[] = {&bFor,     &bWhile,      &bInit,     &bEnd,    &bStartPage, &bEndPage,  &bStartGroup,
                     &bEndGroup, &bStartLine, &bEndLine, &bChange, &bPostEnd,   &bPostPage, &bPostGroup};
  // events[i] pairs with argument i + 1, in the parameter order given in the header; a non-block
  // argument, or an event already set, leaves that event unchanged.
  for (size_t i = 0; i < std::size(events); ++i)
    if (events[i]->isNil() && a[i + 1].isBlock()) *events[i] = a[i + 1];

  // Without a skip block or a condition of its own the report walks the
  // current work area, which must stay open while it runs.
  const int area = workAreas().currentNumber();
  area_ = 0;
  // The area is watched when either block is missing, because the default bWhile below reads Eof
  // of this area and the default skip moves in it; with both blocks given, area_ stays 0.
  if ((bSkip.isNil() || bWhile.isNil()) && workAreas().area(area).used()) area_ = area;
  if (bFor.isNil()) bFor = block([](Args&) { return Value(true); });
  if (bWhile.isNil())
    bWhile = block([area](Args&) {
      InArea in(area);
      return Value(!fn::Eof().asLogical());
    });

  HINSTANCE lib = library();
  if (!lib) {
    fn::MSGSTOP(std::string(kPreviewLibrary) + " not found", "Error");
    // The report's fonts, pens and device go with it.
    lStable = false;
    // lStable is false, so End takes its short path: it ends the fonts, pens and device without
    // running bEnd or a last EndPage.
    return End();
  }
  hOldRes = static_cast<int64_t>(reinterpret_cast<intptr_t>(native::StoredResModule()));
  native::SetResModule(lib);
  libraryCurrent_ = true;

  // With groups, records failing bFor are passed over first so the run starts on a qualifying
  // record.
  if (!groups().empty())
    while (loopHolds() && !forHolds()) {
      fn::SYSREFRESH();
      Skip(1);
    }

  if (!lCreated.asLogical()) return End();
  Stabilize();
  // After the device is turned to landscape the page size is read again, and the layout is
  // computed a second time for the wider page.
  if (lIsNarrow.asLogical() && lCreated.asLogical()) {
    send(oDevice, "SetLandscape");
    nWidth = send(oDevice, "nHorzRes");
    nHeight = send(oDevice, "nVertRes");
    Stabilize();
  }
  if (!lCreated.asLogical() || !lStable.asLogical()) return End();

  if (lScreen.asLogical()) {
    runInDialog("PREVIEW_PROC");
    // bPreview runs only after the dialog has closed, by which time Play and End have finished the
    // pages; End leaves the screen device open for it.
    eval(bPreview, oDevice);
  } else {
    runInDialog("PRINT_PROC");
  }
  return {};
}

// The progress dialog: the page being made, and a cancel button (while the
// report may be cancelled) that stops the run after the current record.
// The record loop starts when the dialog first paints and closes it.
void TReport::runInDialog(const char* resource) {
  Value self(this);
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), cName, resource,
                                    static_cast<int64_t>(reinterpret_cast<intptr_t>(library())));
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return;
  // Cancel only sets lBreak and closes the dialog: Play checks lBreak once per record, so the
  // record being written is finished first, and End then skips bEnd and bPostEnd.
  Ref<TButton> cancel = make<TButton>();
  invoke<&TButton::ReDefine>(*cancel, IDCANCEL,
                             block(holding(self, dlg),
                                   [](Args&, const Value& r, const Value& dlg) {
                                     as<TReport>(r)->lBreak = true;
                                     if (auto* d = as<TDialog>(dlg)) d->EndWith(IDCANCEL);
                                     return Value();
                                   }),
                             dlg);
  dialog->bStart = block(holding(self, dlg), [](Args&, const Value& r, const Value& dlg) {
    auto* report = as<TReport>(r);
    HWND h = nullptr;
    if (auto* d = as<TDialog>(dlg))
      if ((h = reinterpret_cast<HWND>(static_cast<intptr_t>(d->hWnd.asInt()))))
        EnableWindow(GetDlgItem(h, IDCANCEL), !report->lNoCancel.asLogical());
    // The run pumps the messages itself: the dialog takes its keys there
    // as its own loop would, so Escape is its Cancel.
    struct Keys {
      HWND dialog;
      ~Keys() {
        if (dialog) native::deregDialog(dialog);
      }
    } keys{h && native::regDialog(h) ? h : nullptr};
    // Play finishes the report through End, then the dialog is closed with IDOK.
    report->Play();
    if (auto* d = as<TDialog>(dlg)) d->EndWith(IDOK);
    return Value();
  });
  // StartPage writes the page number into oRptWnd, so it is set only while the dialog exists and
  // cleared once it has closed.
  oRptWnd = dlg;
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  // The dialog's blocks refer to it; they go with it.
  dialog->bStart = Value();
  cancel->bAction = Value();
  oRptWnd = Value();
}

Value TReport::Play() {
  Value self(this);
  // The first page, with its header, title and column titles, is started before bInit runs; every
  // group is reset and started, first to last, before the first record is read.
  StartPage();
  eval(bInit, self);
  for (const Value& g : groups())
    if (auto* group = as<TRGroup>(g)) {
      group->Reset();
      StartGroup(group->nOrder);
    }
  const auto& cols = columns();
  const int64_t lines = nMaxData.asInt();
  bool gone = false;
  // One pass per record: lBreak, the area, bWhile and then bFor are checked in that order; a
  // record failing bFor is skipped without touching the groups or the totals.
  while (!lBreak.asLogical()) {
    fn::SYSREFRESH();
    if (areaGone()) {
      gone = true;
      break;
    }
    if (!loopHolds()) break;
    if (!forHolds()) {
      Skip(1);
      continue;
    }
    for (const Value& g : groups())
      if (auto* group = as<TRGroup>(g)) group->Evaluate();
    if (bStartRecord.isBlock()) eval(bStartRecord, self);
    const bool summary = lSummary.asLogical();
    for (int64_t n = 1; n <= lines; ++n) {
      nDataLine = n;
      const Value height = native::item(aDataHeight, static_cast<size_t>(n));
      if (!summary) {
        // A separator goes only above a record's first data line, and never at the top of a page,
        // where lFirstRow is still true.
        StartLine(height, lSeparator.asLogical() && !lFirstRow.asLogical() && n == 1);
        for (size_t c = 0; c < cols.size(); ++c)
          if (auto* col = as<TRColumn>(cols[c])) col->SayData(nRow, native::item(aCols, c + 1), n);
      }
      for (size_t c = 0; c < cols.size(); ++c) {
        auto* col = as<TRColumn>(cols[c]);
        if (!col || !col->lTotal.asLogical()) continue;
        // A column counts a value only when it is totalled, its optional bTotalExpr holds, and its
        // data block for line n answers a number; that same value is added to every group's total
        // for column c + 1.
        if (col->lTotalExpr.asLogical() && !holds(col->bTotalExpr)) continue;
        const Value value = eval(native::item(native::item(aData, c + 1), static_cast<size_t>(n)));
        if (!value.isNumber()) continue;
        col->count(value);
        for (const Value& g : groups())
          if (auto* group = as<TRGroup>(g)) group->addTotal(c + 1, value.asDouble());
      }
      // In summary mode nothing is printed, but the totals above are still gathered.
      if (!summary) EndLine(height);
    }
    // Skip comes after all nMaxData lines of the record. Records failing bFor are passed over
    // before the groups are checked, so a group break is judged against the next record that will
    // actually print.
    Skip(1);
    if (!groups().empty()) {
      while (loopHolds() && !forHolds()) {
        fn::SYSREFRESH();
        Skip(1);
      }
      if (areaGone()) {
        gone = true;
        break;
      }
      const auto& list = groups();
      // Changed groups end from last to first, so inner footers come before outer ones. Groups
      // that EndGroup marked lNeedStart then start from first to last.
      for (size_t g = list.size(); g-- > 0;)
        if (auto* group = as<TRGroup>(list[g]); group && group->Check().asLogical()) EndGroup(group->nOrder);
      for (const Value& g : list)
        if (auto* group = as<TRGroup>(g); group && group->lNeedStart.asLogical()) StartGroup(group->nOrder);
    }
  }
  if (gone) {
    // The records are gone with their work area: the pages made so far are
    // finished, and nothing more is read.
    lBreak = true;
    fn::MSGSTOP("The work area of the report \"" + cName.asString() +
                    "\" was closed while the report ran: the report stops here.",
                "Report stopped");
  } else {
    const auto& list = groups();
    // On a normal end only groups that counted something get a final footer, again from last to
    // first.
    for (size_t g = list.size(); g-- > 0;)
      if (auto* group = as<TRGroup>(list[g]); group && group->nCounter.asInt() > 0) EndGroup(group->nOrder);
  }
  return End();
}

Value TReport::Skip(const Value& n) {
  // nCounter counts every call, including skips over records that fail bFor, and bChange fires
  // before the move.
  nCounter = nCounter.asInt() + 1;
  fire(kChange, bChange, Value(this));
  if (bSkip.isBlock()) return eval(bSkip, n);
  // A given bSkip does the move and its answer is returned; without one, a closed area answers 0
  // and nothing moves.
  if (areaGone()) return Value(0);
  InArea in(area_);
  return fn::DBSKIP(n);
}

Value TReport::StartPage() {
  Value self(this);
  send(oDevice, "StartPage");
  nPage = nPage.asInt() + 1;
  if (auto* dlg = as<TDialog>(oRptWnd))
    if (HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(dlg->hWnd.asInt())))
      SetDlgItemTextA(h, 101, std::to_string(nPage.asInt()).c_str());
  fire(kStartPage, bStartPage, self);
  as<TRLine>(oHeader)->Say(0);
  as<TRLine>(oTitle)->Say(0);
  ColTitle();
  // The column titles leave nRow below themselves, and lFirstRow keeps a separator off the page's
  // first data line.
  lFirstRow = true;
  return {};
}

Value TReport::EndPage() {
  Value self(this);
  // bEndPage, bPostPage and bPostEnd share one family but run one after another, so each runs;
  // only a page ended from inside one of them would drop the others.
  fire(kEndPage, bEndPage, self);
  PageTotal();
  as<TRLine>(oFooter)->Say(0);
  fire(kEndPage, bPostPage, self);
  if (lFinish.asLogical() && !lBreak.asLogical()) fire(kEndPage, bPostEnd, self);
  send(oDevice, "EndPage");
  // Every page but the last opens the next one at once, so a page is always open between lines;
  // End sets lFinish before its own EndPage so that no page follows it.
  if (!lFinish.asLogical()) StartPage();
  return {};
}

Value TReport::StartLine(const Value& height, const Value& lSep) {
  const Value h = height.isNumber() ? height : nStdLineHeight;
  // A zero-height line is skipped before the page check, so it never breaks a page or triggers
  // bStartLine.
  if (h.asDouble() == 0) return {};
  bool separator = lSep.asLogical();
  // Breaks before a line that would reach the bottom: nRow 60, height 5, bottom 64 gives 65 >= 64,
  // so the page ends first, and the separator is dropped on the new page.
  if (nRow.asDouble() + h.asDouble() >= nBottomRow.asDouble()) {
    EndPage();
    separator = false;
  }
  if (separator) Separator(Value(), Value());
  Shadow(h);
  Grid(h, Value(), Value());
  fire(kStartLine, bStartLine, Value(this));
  return {};
}

Value TReport::EndLine(const Value& height) {
  const Value h = height.isNumber() ? height : nStdLineHeight;
  fire(kEndLine, bEndLine, Value(this));
  // StartLine never moves nRow; only this does. A page filled exactly to nBottomRow ends here
  // rather than at the next line.
  nRow = nRow.asDouble() + h.asDouble();
  lFirstRow = false;
  if (nRow.asDouble() >= nBottomRow.asDouble()) EndPage();
  return {};
}

Value TReport::StartGroup(const Value& n) {
  auto* group = as<TRGroup>(native::item(aGroups, static_cast<size_t>(n.asInt())));
  if (!group) return {};
  // lNeedStart is cleared even when no records remain, so a group is never started after the last
  // record, and its header is printed only while bWhile holds.
  group->lNeedStart = false;
  if (!loopHolds()) return {};
  fire(kStartGroup, bStartGroup, Value(group));
  if (group->lHeader.asLogical()) {
    StartLine(group->nHeaderHeight, false);
    group->Header(nRow);
    EndLine(group->nHeaderHeight);
  }
  return {};
}

Value TReport::EndGroup(const Value& n) {
  const Value g = native::item(aGroups, static_cast<size_t>(n.asInt()));
  auto* group = as<TRGroup>(g);
  if (!group) return {};
  fire(kEndGroup, bEndGroup, g);
  if (!lSummary.asLogical() && lTotal.asLogical()) {
    // Room for twice the footer height is reserved first so the group rule and the footer stay
    // together. TotalLine itself advances nRow by the rule's height.
    StartLine(2 * group->nFooterHeight.asDouble(), false);
    TotalLine(nGroupLine, 0);
  }
  if (group->lFooter.asLogical()) {
    StartLine(group->nFooterHeight, false);
    group->Footer(nRow);
    EndLine(group->nFooterHeight);
  }
  fire(kEndGroup, bPostGroup, g);
  // A group ejects only when something is already on the page and another qualifying record
  // follows, so the last group does not leave a blank page.
  if (!lFirstRow.asLogical() && group->lEject.asLogical() && loopHolds() && forHolds()) EndPage();
  group->Reset();
  group->lNeedStart = true;
  return {};
}

void TReport::endResources() {
  for (Value* owned : {&oShdBrush, &oPenHorz}) {
    // Each object is taken out before it is ended, and the arrays become empty, so a second End
    // ends nothing twice and font() and pen() find nothing afterwards.
    const Value o = std::exchange(*owned, Value());
    if (auto* b = as<TBrush>(o)) b->End();
    if (auto* p = as<TPen>(o)) p->End();
  }
  const Value fonts = std::exchange(aFont, Value::array(0)), pens = std::exchange(aPen, Value::array(0));
  if (const ArrayData* list = fonts.asArray())
    for (const Value& f : list->items)
      if (auto* font = as<TFont>(f)) font->End();
  if (const ArrayData* list = pens.asArray())
    for (const Value& p : list->items)
      if (auto* pen = as<TPen>(p)) pen->End();
}

Value TReport::End() {
  Value self(this);
  // lFinish is set first: it stops EndPage from opening a new page and makes PageTotal write the
  // grand total.
  lFinish = true;
  if (!lCreated.asLogical() || !lStable.asLogical()) {
    endResources();
    send(oDevice, "End");
    restoreLibrary();
    letGo();
    return {};
  }
  // A cancelled run skips bEnd. The device is ended only when printing, because a preview's device
  // is still needed by bPreview.
  if (!lBreak.asLogical()) eval(bEnd, self);
  EndPage();
  restoreLibrary();
  endResources();
  if (!lScreen.asLogical()) send(oDevice, "End");
  letGo();
  return {};
}

// A report runs once: its columns, groups and lines let go of it, which
// holds them.
void TReport::letGo() {
  // The columns, groups and lines hold the report through oReport; clearing every one of these
  // links lets the report be released once the run is over.
  for (const Value& c : columns())
    if (auto* col = as<TRColumn>(c)) col->oReport = Value();
  for (const Value& g : groups())
    if (auto* group = as<TRGroup>(g)) group->oReport = Value();
  for (const Value& l : {oHeader, oTitle, oFooter})
    if (auto* line = as<TRLine>(l)) line->oReport = Value();
}

}  // namespace xb
