/*
 * A browse control that shows rows from a work area, an array, a linked tree or a set of value
 * blocks as columns, and registers its data and methods for scripts. The data source is mostly
 * reached through blocks: bLine gives the current row's cells, bSkip moves by n and answers how
 * far it went, bGoTop and bGoBottom position, and bLogicLen counts. SetArray, SetTree, SetCols and
 * SetFilter each install a set of these blocks. The moves keep nRowPos, the cursor's screen row,
 * in step with the source's position, and use lHitTop and lHitBottom so a move into an end isn't
 * repeated. The vertical bar follows nVScrollPos, a record position scaled to at most 10000 bar
 * steps. New or ReDefine sets the members first, and Default, reached from windowMade or Initiate,
 * fills headers, widths and bars once the window exists.
 */
#include "source/classes/wbrowse.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "native/brwpaint.h"
#include "native/cursors.h"
#include "native/font.h"
#include "native/msgbox.h"
#include "native/paint.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/macro.h"
#include "runtime/operators.h"
#include "runtime/workarea.h"
#include "source/classes/brwscope.h"
#include "source/classes/font.h"
#include "source/classes/linklist.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/function/valtext.h"

namespace xb {

// The names are the members and methods scripts see; the script method BugUp answers UpStable.
XB_CLASS(TWBrowse, TControl) {
  c.data("cAlias", &TWBrowse::cAlias)
      .data("cField", &TWBrowse::cField)
      .data("uValue1", &TWBrowse::uValue1)
      .data("uValue2", &TWBrowse::uValue2)
      .data("bLine", &TWBrowse::bLine)
      .data("bSkip", &TWBrowse::bSkip)
      .data("bGoTop", &TWBrowse::bGoTop)
      .data("bGoBottom", &TWBrowse::bGoBottom)
      .data("bLogicLen", &TWBrowse::bLogicLen)
      .data("bAdd", &TWBrowse::bAdd)
      .data("nRowPos", &TWBrowse::nRowPos)
      .data("nColPos", &TWBrowse::nColPos)
      .data("nLen", &TWBrowse::nLen)
      .data("nAt", &TWBrowse::nAt)
      .data("nColAct", &TWBrowse::nColAct)
      .data("nMaxFilter", &TWBrowse::nMaxFilter)
      .data("lHitTop", &TWBrowse::lHitTop)
      .data("lHitBottom", &TWBrowse::lHitBottom)
      .data("lMChange", &TWBrowse::lMChange)
      .data("lAutoEdit", &TWBrowse::lAutoEdit)
      .data("lAutoSkip", &TWBrowse::lAutoSkip)
      .data("lCellStyle", &TWBrowse::lCellStyle)
      .data("aHeaders", &TWBrowse::aHeaders)
      .data("aColSizes", &TWBrowse::aColSizes)
      .data("nClrBackHead", &TWBrowse::nClrBackHead)
      .data("nClrForeHead", &TWBrowse::nClrForeHead)
      .data("nClrBackFocus", &TWBrowse::nClrBackFocus)
      .data("nClrForeFocus", &TWBrowse::nClrForeFocus)
      .data("aJustify", &TWBrowse::aJustify)
      .data("aActions", &TWBrowse::aActions)
      .data("oGet", &TWBrowse::oGet)
      .data("nLineStyle", &TWBrowse::nLineStyle)
      .data("lIconView", &TWBrowse::lIconView)
      .data("aIcons", &TWBrowse::aIcons)
      .data("bIconDraw", &TWBrowse::bIconDraw)
      .data("bIconText", &TWBrowse::bIconText)
      .data("nIconPos", &TWBrowse::nIconPos)
      .data("nVScrollPos", &TWBrowse::nVScrollPos)
      .overrides<&TWBrowse::New>("New")
      .replaces<&TWBrowse::ReDefine>("ReDefine")
      .method<&TWBrowse::nAtCol>("nAtCol")
      .method<&TWBrowse::nAtIcon>("nAtIcon")
      .method<&TWBrowse::lCloseArea>("lCloseArea")
      .overrides<&TWBrowse::LDblClick>("LDblClick")
      .overrides<&TWBrowse::Default>("Default")
      .inlineMethod("BugUp", [](TWBrowse& self, Args&) { return self.UpStable(); })
      .overrides<&TWBrowse::Display>("Display")
      .method<&TWBrowse::DrawIcons>("DrawIcons")
      .method<&TWBrowse::DrawLine>("DrawLine")
      .method<&TWBrowse::DrawSelect>("DrawSelect")
      .method<&TWBrowse::lEditCol>("lEditCol")
      .method<&TWBrowse::Edit>("Edit")
      .method<&TWBrowse::EditCol>("EditCol")
      .overrides<&TWBrowse::EraseBkGnd>("EraseBkGnd")
      .method<&TWBrowse::GetColSizes>("GetColSizes")
      .overrides<&TWBrowse::GetDlgCode>("GetDlgCode")
      .method<&TWBrowse::GoUp>("GoUp")
      .method<&TWBrowse::GoDown>("GoDown")
      .method<&TWBrowse::GoLeft>("GoLeft")
      .method<&TWBrowse::GoRight>("GoRight")
      .overrides<&TWBrowse::GoTop>("GoTop")
      .method<&TWBrowse::GoBottom>("GoBottom")
      .overrides<&TWBrowse::GotFocus>("GotFocus")
      .overrides<&TWBrowse::HScroll>("HScroll")
      .method<&TWBrowse::DrawIcon>("DrawIcon")
      .overrides<&TWBrowse::Initiate>("Initiate")
      .method<&TWBrowse::IsColVisible>("IsColVisible")
      .overrides<&TWBrowse::KeyDown>("KeyDown")
      .overrides<&TWBrowse::LButtonDown>("LButtonDown")
      .overrides<&TWBrowse::LButtonUp>("LButtonUp")
      .overrides<&TWBrowse::LostFocus>("LostFocus")
      .overrides<&TWBrowse::MouseMove>("MouseMove")
      .overrides<&TWBrowse::MouseWheel>("MouseWheel")
      .method<&TWBrowse::PageUp>("PageUp")
      .method<&TWBrowse::PageDown>("PageDown")
      .overrides<&TWBrowse::Paint>("Paint")
      .method<&TWBrowse::RecAdd>("RecAdd")
      .method<&TWBrowse::Report>("Report")
      .method<&TWBrowse::RecCount>("RecCount")
      .overrides<&TWBrowse::ReSize>("ReSize")
      .method<&TWBrowse::nRowCount>("nRowCount")
      .method<&TWBrowse::SetArray>("SetArray")
      .method<&TWBrowse::SetCols>("SetCols")
      .method<&TWBrowse::SetFilter>("SetFilter")
      .method<&TWBrowse::SetTree>("SetTree")
      .method<&TWBrowse::ShowSizes>("ShowSizes")
      .method<&TWBrowse::Skip>("Skip")
      .method<&TWBrowse::UpStable>("UpStable")
      .method<&TWBrowse::VertLine>("VertLine")
      .overrides<&TWBrowse::VScroll>("VScroll")
      .method<&TWBrowse::VSetPos>("VSetPos")
      .method<&TWBrowse::VThumbPos>("VThumbPos")
      .method<&TWBrowse::VGetPos>("VGetPos")
      .method<&TWBrowse::VSetRange>("VSetRange")
      .method<&TWBrowse::VGetMax>("VGetMax")
      .method<&TWBrowse::VGoDown>("VGoDown")
      .method<&TWBrowse::VGoUp>("VGoUp")
      .method<&TWBrowse::VGetThumbPos>("VGetThumbPos")
      .method<&TWBrowse::VGoBottom>("VGoBottom")
      .method<&TWBrowse::VGoTop>("VGoTop");
}

namespace {

TWBrowse* browseOf(const Value& v) { return as<TWBrowse>(v); }

// Nil or a non-array counts as 0 items.
int64_t lengthOf(const Value& v) {
  const ArrayData* a = v.asArray();
  return a ? static_cast<int64_t>(a->items.size()) : 0;
}

// 1-based like the script arrays. An index outside the array, or a value that isn't an array,
// gives nil.
Value itemAt(const Value& array, int64_t n) {
  const ArrayData* a = array.asArray();
  return a && n >= 1 && n <= static_cast<int64_t>(a->items.size()) ? a->items[static_cast<size_t>(n) - 1] : Value();
}

// The default skip of a work area: DBSKIPPER in the browse's area.
Value areaSkip(Args& a) {
  // Called as bSkip with (n, browse), so the browse is the second argument and the count the
  // first.
  TWBrowse* b = browseOf(a[2]);
  InWorkArea area(b ? b->cAlias : Value());
  return fn::DBSKIPPER(a[1]);
}

// The width of n letters "B" in a font (a handle).
int64_t letterWidths(const Value& font, int64_t n) {
  // Column widths are estimated from this; a negative n measures an empty string.
  return fn::GETTEXTWIDTH(0, std::string(static_cast<size_t>(std::max<int64_t>(n, 0)), 'B'), font).asInt();
}

// The default bAdd: a blank record appended in the browse's work area, then
// the browse made stable on it.
Value appendBlock() {
  // The block gets the browse as its first argument. The inner scope for the append closes before
  // UpStable runs, and UpStable enters the work area itself.
  return block([](Args& b) -> Value {
    TWBrowse* self = browseOf(b[1]);
    if (!self) return Value();
    {
      InWorkArea area(self->cAlias);
      fn::DBAPPEND();
    }
    return self->UpStable();
  });
}

// The lines of a page drawn through one device context of the browse's
// window, not one each: every context got and given back is a round to
// the display.
class PageDC {
public:
  // A DC is taken only when the browse has a window and no hDC yet, so a DC already in use is
  // kept. Only the PageDC that took the DC gives it back.
  explicit PageDC(TWBrowse& browse) : browse_(browse), own_(browse.hDC.isNil() && browse.hWnd.asInt() != 0) {
    if (own_) browse_.GetDC();
  }
  ~PageDC() {
    if (own_) browse_.ReleaseDC();
  }
  PageDC(const PageDC&) = delete;
  PageDC& operator=(const PageDC&) = delete;

private:
  TWBrowse& browse_;
  bool own_;
};

}  // namespace

// One static description shared by every browse: 14-pixel cells and a visible child window with
// both bars, a border and a tab stop, painting itself.
const ControlKind& TWBrowse::kind() const {
  static constexpr ControlKind kKind{
      .cellHeight = 14,
      .style = WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_VISIBLE | WS_TABSTOP,
      .paints = true};
  return kKind;
}

// True when cAlias names a work area: a non-empty string other than "ARRAY", which is the alias
// SetArray sets.
bool TWBrowse::browsesArea() const {
  return cAlias.isString() && !cAlias.asString().empty() && cAlias.asString() != "ARRAY";
}

// Argument positions follow the script call. With pixel (argument 22) false, row and column are
// cells of 14 by 8 pixels, so row 2, col 5 gives top 28, left 40. Width and height are always
// pixels, so bottom and right are top or left plus the size minus one.
Value TWBrowse::New(Args& a) {
  const Value wnd = argOr(a, 8, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = flagOr(a, 22, false), design = flagOr(a, 24, false);
  const double width = argOr(a, 3, 100).asDouble(), height = argOr(a, 4, 100).asDouble();
  const double row = argOr(a, 1, 0).asDouble(), col = argOr(a, 2, 0).asDouble();
  nTop = pixels(pixel ? row : row * 14);
  nLeft = pixels(pixel ? col : col * 8);
  nBottom = pixels(nTop.asDouble() + height - 1);
  nRight = pixels(nLeft.asDouble() + width - 1);
  bLine = a[5];
  aHeaders = a[6];
  aColSizes = a[7];
  oWnd = wnd;
  bChange = a[12];
  bLDblClick = a[13];
  bRClicked = a[14];
  oFont = argOr(a, 15, parent ? parent->oFont : Value());
  oCursor = a[16];
  // The foreground is 0 unless given, and the background the system window colour.
  SetColor(argOr(a, 17, int64_t{0}), argOr(a, 18, sysColor(COLOR_WINDOW)), Value());
  cMsg = a[19];
  lUpdate = flagOr(a, 20, false);
  cAlias = argOr(a, 21, fn::ALIAS());
  bWhen = a[23];
  bValid = a[25];
  bLClicked = a[26];
  aActions = a[27];
  nRowPos = 1;
  nColPos = 1;
  nColAct = 1;
  lMChange = true;
  lAutoEdit = lAutoSkip = lIconView = lCellStyle = false;
  // The field and the low and high values choose which set of area blocks is installed, and the
  // length is read.
  SetFilter(a[9], a[10], a[11]);
  bAdd = appendBlock();
  nLen = 0;
  lDrag = design;
  nLineStyle = 2;
  nClrBackHead = sysColor(COLOR_BTNFACE);
  nClrForeHead = sysColor(COLOR_BTNTEXT);
  nClrBackFocus = sysColor(COLOR_HIGHLIGHT);
  nClrForeFocus = sysColor(COLOR_HIGHLIGHTTEXT);
  nVScrollPos = 0;
  nStyle = styleWith(0, design);
  nId = GetNewId();
  Register(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  return createControl(wnd, design);
}

// Same setup as New, for a control made from a resource through Redefine(a[1], wnd). No position,
// style or id is set here, and the header text colour is 0 instead of the button text colour.
Value TWBrowse::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  bLine = a[2];
  aHeaders = a[4];
  aColSizes = a[5];
  bChange = a[9];
  bLDblClick = a[10];
  bRClicked = a[11];
  oFont = argOr(a, 12, parent ? parent->oFont : Value());
  oCursor = a[13];
  SetColor(argOr(a, 14, int64_t{0}), argOr(a, 15, sysColor(COLOR_WINDOW)), Value());
  cMsg = a[16];
  lUpdate = flagOr(a, 17, false);
  cAlias = argOr(a, 18, fn::ALIAS());
  bWhen = a[19];
  bValid = a[20];
  bLClicked = a[21];
  aActions = a[22];
  nRowPos = nColPos = nColAct = 1;
  lMChange = true;
  lAutoEdit = lAutoSkip = lIconView = lCellStyle = false;
  SetFilter(a[6], a[7], a[8]);
  bAdd = appendBlock();
  nLen = 0;
  nLineStyle = 2;
  nClrBackHead = sysColor(COLOR_BTNFACE);
  nClrForeHead = int64_t{0};
  nClrBackFocus = sysColor(COLOR_HIGHLIGHT);
  nClrForeFocus = sysColor(COLOR_HIGHLIGHTTEXT);
  nVScrollPos = 0;
  Register(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  return Redefine(a[1], wnd);
}

// Both ways a window comes to exist end in Default, which reads the window's style.
void TWBrowse::windowMade() {
  TControl::windowMade();
  Default();
}

Value TWBrowse::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  return Default();
}

// Finishes the browse once its window exists. Nil headers and widths become arrays, and a nil
// bLine becomes the work-area line. Headers and widths are extended to the row's cell count, and
// the bars are made and ranged according to the window style. E.g. a 5-field area with 2 headers
// gets field names 3 to 5 appended.
Value TWBrowse::Default() {
  if (aHeaders.isNil()) aHeaders = Value::array(size_t{0});
  if (aColSizes.isNil()) aColSizes = Value::array(size_t{0});
  if (bLine.isNil()) {
    if (cAlias.isNil() || (cAlias.isString() && cAlias.asString().empty())) cAlias = fn::ALIAS();
    bLine = block([](Args& a) { return fn::_AFIELDS(a[1]); });
    // aJustify gets true for each field whose value on the current record is a number. It is set
    // only when it was nil.
    if (aJustify.isNil() && browsesArea()) {
      InWorkArea area(cAlias);
      const int64_t count = fn::FCOUNT().asInt();
      Value justify = Value::array(size_t{0});
      for (int64_t i = 1; i <= count; ++i) justify.asArray()->items.push_back(fn::FIELDGET(i).isNumber());
      aJustify = justify;
    }
  }
  Value row = eval(bLine, Value(this));
  const int64_t cells = lengthOf(row);
  // Before it has widths the default line of a work area holds no values
  // (its cells are nil); the widths are measured on the fields' texts, not
  // made 15 pixels each.
  if (browsesArea() && cells > 0 && std::all_of(row.asArray()->items.begin(), row.asArray()->items.end(),
                                                [](const Value& v) { return v.isNil(); })) {
    InWorkArea area(cAlias);
    Value texts = Value::array(size_t{0});
    for (int64_t i = 1; i <= cells; ++i) {
      const Value v = fn::FIELDGET(i);
      texts.asArray()->items.push_back(v.isMemo() ? Value("<Memo>") : Value(cValToChar(v)));
    }
    row = texts;
  }
  // A tree row gets one blank header. Other sources get headers only for the missing columns:
  // field names for a work area, column numbers as text for the rest.
  if (lengthOf(aHeaders) < cells) {
    if (treeMode()) {
      aHeaders = Value::array({Value("")});
    } else {
      Value headers = aHeaders;
      InWorkArea area(cAlias);
      for (int64_t i = lengthOf(headers) + 1; i <= cells; ++i)
        headers.asArray()->items.push_back(browsesArea() ? fn::FIELDNAME(i) : Value(std::to_string(i)));
      aHeaders = headers;
    }
  }
  // A block aColSizes, as in tree mode, is left alone.
  if (aColSizes.isArray() && lengthOf(aColSizes) < cells) {
    Value sizes = aColSizes;
    for (int64_t i = lengthOf(sizes) + 1; i <= cells; ++i) {
      const Value cell = itemAt(row, i);
      if (!cell.isString()) {
        sizes.asArray()->items.push_back(int64_t{15});
      } else {
        // The width fits the longer of the header and the cell text plus one letter; e.g. header
        // "NAME" with a 7-character cell measures 8 letters. Cells that aren't text get 15 pixels.
        const int64_t letters =
            std::max<int64_t>(static_cast<int64_t>(itemAt(aHeaders, i).asString().size()),
                              static_cast<int64_t>(cell.asString().size())) + 1;
        sizes.asArray()->items.push_back(letterWidths(fontHandle(), letters));
      }
    }
    aColSizes = sizes;
  }
  // The bars follow the window's actual style, so a browse made without WS_VSCROLL or WS_HSCROLL
  // gets no bar object here.
  const int64_t style = GetWindowLongA(hwndOf(hWnd), GWL_STYLE);
  if (style & WS_VSCROLL) {
    if (!oVScroll.isObject()) oVScroll = ownBar(true);
    readLength();
    // The page is the visible rows, capped at the length minus one.
    if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPage(std::min(rowCount(), nLen.asInt() - 1), true);
    VSetRange();
  }
  if ((style & WS_HSCROLL) && !treeMode()) {
    if (!oHScroll.isObject()) oHScroll = ownBar(false);
    if (auto* bar = as<TScrollBar>(oHScroll)) {
      bar->SetRange(1, std::max<int64_t>(1, columnCount()));
      int64_t sum = 0;
      if (const ArrayData* w = widths().asArray())
        for (const Value& v : w->items) sum += v.asInt();
      // The range has one step per column, while the page is the total column width over the
      // browse's widthOf. E.g. 1200 pixels of columns with a widthOf of 400 give a page of 3.
      bar->SetPage(sum / std::max<int64_t>(1, widthOf(Value(this))), true);
    }
  }
  keepOwnBars();
  // With a scope set, the area is put on its first record in range before the first paint.
  if (!uValue1.isNil()) eval(bGoTop, Value(this));
  changed();
  return Value();
}

// Closes the area when one is browsed and blanks cAlias, so browsesArea is false afterwards; it
// answers true.
Value TWBrowse::lCloseArea() {
  if (browsesArea()) {
    InWorkArea area(cAlias);
    fn::DBCLOSEAREA();
  }
  cAlias = "";
  return true;
}

// Answers 1 to the erase request and leaves the background as it is.
Value TWBrowse::EraseBkGnd(const Value&) { return 1; }

Value TWBrowse::GetColSizes() { return widths(); }

// In tree mode aColSizes is a block that answers the current item's widths.
Value TWBrowse::widths() { return aColSizes.isBlock() ? eval(aColSizes, Value(this)) : aColSizes; }

Value TWBrowse::RecAdd() { return eval(bAdd, Value(this)); }

Value TWBrowse::nRowCount() { return rowCount(); }

// The rows NWROWS counts for the window and font, less one, and never below 0. It is 0 without a
// window.
int64_t TWBrowse::rowCount() {
  if (!hWnd.asInt()) return 0;
  return std::max<int64_t>(0, fn::NWROWS(hWnd, 0, fontHandle()).asInt() - 1);
}

// The length is also stored in nLen, which the bar scaling reads. Without bLogicLen the length is
// 0, and the moves then do nothing.
int64_t TWBrowse::readLength() {
  nLen = bLogicLen.isBlock() ? eval(bLogicLen, Value(this)).asInt() : 0;
  return nLen.asInt();
}

// bLine is evaluated afresh on each call, for the current row.
int64_t TWBrowse::columnCount() { return lengthOf(eval(bLine, Value(this))); }

Value TWBrowse::cellValue(int64_t n) { return itemAt(eval(bLine, Value(this)), n); }

void TWBrowse::changed() { eval(bChange, Value(this)); }

// oFont's handle, or else the font the window reports through WM_GETFONT.
Value TWBrowse::lineFont() {
  if (const TFont* font = as<TFont>(oFont)) return font->hFont;
  return static_cast<int64_t>(SendMessageA(hwndOf(hWnd), WM_GETFONT, 0, 0));
}

// The type letters SetFilter compares; anything else, nil included, is 'U'.
char TWBrowse::keyType(const Value& v) {
  if (v.isString()) return 'C';
  if (v.isNumber()) return 'N';
  if (v.isDate()) return 'D';
  if (v.isLogical()) return 'L';
  return 'U';
}

// Unlike lineFont, this answers 0 rather than the window's font when there is no TFont.
Value TWBrowse::fontHandle() const {
  const TFont* font = as<TFont>(oFont);
  return font ? font->hFont : Value(0);
}

void TWBrowse::refresh() { Refresh(false); }

// ---- data bindings ----------------------------------------------------

Value TWBrowse::SetArray(const Value& aArray) {
  // Turns the browse onto an array, with nAt as the cursor's index. bSkip clamps the index to
  // 1..length and answers the distance actually moved; e.g. at 8 of 10, a skip of 5 lands on 10
  // and answers 2. For an empty array the clamp gives nAt 0. bLine is left as it was.
  nAt = 1;
  cAlias = "ARRAY";
  const Value array = aArray;
  bLogicLen = block([array](Args& a) -> Value {
    const int64_t n = lengthOf(array);
    if (TWBrowse* b = browseOf(a[1])) b->nLen = n;
    return n;
  });
  bGoTop = block([](Args& a) -> Value {
    if (TWBrowse* b = browseOf(a[1])) b->nAt = 1;
    return Value();
  });
  bGoBottom = block([array](Args& a) -> Value {
    if (TWBrowse* b = browseOf(a[1])) b->nAt = lengthOf(array);
    return Value();
  });
  bSkip = block([array](Args& a) -> Value {
    TWBrowse* b = browseOf(a[2]);
    if (!b) return 0;
    const int64_t len = lengthOf(array), old = b->nAt.asInt();
    const int64_t at = std::clamp<int64_t>(old + a.ni(1), std::min<int64_t>(1, len), len);
    b->nAt = at;
    return at - old;
  });
  return Value();
}

// Turns the browse onto a linked tree. Cargo holds the current item, bLine and aColSizes answer
// its label and widths, and the moves walk the items. A value that isn't a TLinkList changes
// nothing.
Value TWBrowse::SetTree(const Value& oTree) {
  TLinkList* tree = as<TLinkList>(oTree);
  if (!tree) return Value();
  const Value list = oTree;
  lMChange = false;
  Cargo = tree->oFirst;
  bLine = block([](Args& a) -> Value {
    TWBrowse* b = browseOf(a[1]);
    TTreeItem* item = b ? as<TTreeItem>(b->Cargo) : nullptr;
    return item ? item->GetLabel() : Value::array(size_t{0});
  });
  aColSizes = block([](Args& a) -> Value {
    TWBrowse* b = browseOf(a[1]);
    TTreeItem* item = b ? as<TTreeItem>(b->Cargo) : nullptr;
    return item ? item->ColSizes() : Value::array(size_t{0});
  });
  // The blocks hold the tree where the collector sees it.
  bGoTop = block(holding(list), [](Args& a, const Value& list) -> Value {
    if (TWBrowse* b = browseOf(a[1])) b->Cargo = as<TLinkList>(list)->oFirst;
    return Value();
  });
  bGoBottom = block(holding(list), [](Args& a, const Value& list) -> Value {
    if (TWBrowse* b = browseOf(a[1])) b->Cargo = as<TLinkList>(list)->GetLast();
    return Value();
  });
  bSkip = block([](Args& a) -> Value {
    TWBrowse* b = browseOf(a[2]);
    TTreeItem* item = b ? as<TTreeItem>(b->Cargo) : nullptr;
    if (!item) return 0;
    // The count goes by reference to the item's Skip, which writes back how far it moved. The
    // block answers that distance, and the item Skip lands on becomes Cargo.
    Value count = a[1].asInt();
    b->Cargo = invoke<&TTreeItem::Skip>(*item, byRef(count));
    return count;
  });
  bLogicLen = block(holding(list), [](Args& a, const Value& list) -> Value {
    const Value n = as<TLinkList>(list)->nCount();
    if (TWBrowse* b = browseOf(a[1])) b->nLen = n;
    return n;
  });
  // A double click or Enter opens or closes an item that has children;
  // the line codes follow.
  const auto toggle = [](TWBrowse& b, const Value& list) {
    TTreeItem* item = as<TTreeItem>(b.Cargo);
    if (!item || !item->hasChildren()) return;
    item->Toggle();
    as<TLinkList>(list)->Draw("");
    b.readLength();
    b.VSetRange();
    b.refresh();
  };
  // The double-click block gets the browse as its fourth argument.
  bLDblClick = block(holding(list), [toggle](Args& a, const Value& list) -> Value {
    if (TWBrowse* b = browseOf(a[4])) toggle(*b, list);
    return Value();
  });
  // The key block is not given the browse: it holds it, a cycle with the
  // browse that the collector frees once the browse has gone.
  bKeyChar = block(holding(Value(this), list), [toggle](Args& a, const Value& self, const Value& list) -> Value {
    // Only Enter toggles and answers 0; other keys answer nil.
    if (a.ni(1) != VK_RETURN) return Value();
    toggle(*as<TWBrowse>(self), list);
    return 0;
  });
  // The horizontal bar gets an empty range and the browse lets it go.
  if (auto* bar = as<TScrollBar>(oHScroll)) {
    bar->SetRange(0, 0);
    oHScroll = Value();
  }
  tree->Draw("");
  return Value();
}

// Columns come from value blocks: each row is the blocks' results in order. Widths are taken as
// given, or measured as in Default. Every column is unjustified (false), and the horizontal bar
// gets one step per column.
Value TWBrowse::SetCols(const Value& aValueBlocks, const Value& headers, const Value& sizes) {
  const Value blocks = aValueBlocks;
  bLine = block([blocks](Args&) { return fn::_ADATA(blocks); });
  if (!headers.isNil()) aHeaders = headers;
  aColSizes = sizes.isArray() ? sizes : Value::array(size_t{0});
  const Value row = eval(bLine, Value(this));
  const int64_t cells = lengthOf(row);
  for (int64_t i = lengthOf(aColSizes) + 1; i <= cells; ++i) {
    const Value cell = itemAt(row, i);
    const int64_t letters = std::max<int64_t>(static_cast<int64_t>(itemAt(aHeaders, i).asString().size()),
                                              static_cast<int64_t>(cell.asString().size())) + 1;
    aColSizes.asArray()->items.push_back(cell.isString() ? letterWidths(fontHandle(), letters) : int64_t{15});
  }
  aJustify = Value::array(static_cast<size_t>(cells));
  for (Value& j : aJustify.asArray()->items) j = false;
  if (auto* bar = as<TScrollBar>(oHScroll)) bar->SetRange(1, std::max<int64_t>(1, cells));
  return Value();
}

Value TWBrowse::SetFilter(const Value& field, const Value& low, const Value& high) {
  cField = field;
  uValue1 = low;
  // With only low given, high equals low.
  uValue2 = high.isNil() ? low : high;
  // Sources other than a work area get a length block answering 0 and keep their other blocks.
  if (!browsesArea()) {
    bLogicLen = block([](Args&) -> Value { return 0; });
    return Value();
  }
  const bool scoped = !uValue1.isNil();
  if (scoped) {
    InWorkArea area(cAlias);
    // The index key's value, cField's value and both limits must share one type letter. A mismatch
    // only warns, and the scope is installed anyway.
    const std::string keyText = fn::INDEXKEY(0).asString();
    const Value key = keyText.empty() ? Value() : macroEval(keyText);
    const Value own = cField.isString() && !cField.asString().empty() ? macroEval(cField.asString()) : Value();
    const char type = keyType(key);
    if (keyType(own) != type || keyType(uValue1) != type || keyType(uValue2) != type)
      fn::MSGALERT("TWBrowse SetFilter() types don't match with current Index Key type!");
  }
  if (scoped) {
    // In a scope, the top soft-seeks low, the bottom is BRWGOBOTTOM at high, and the length counts
    // the records through RecCount.
    bGoTop = block([](Args& a) -> Value {
      TWBrowse* b = browseOf(a[1]);
      if (!b) return Value();
      InWorkArea area(b->cAlias);
      fn::DBSEEK(b->uValue1, true);
      return Value();
    });
    bGoBottom = block([](Args& a) -> Value {
      TWBrowse* b = browseOf(a[1]);
      if (!b) return Value();
      InWorkArea area(b->cAlias);
      return fn::BRWGOBOTTOM(b->uValue2);
    });
    bSkip = fn::BUILDSKIP(cAlias, cField, uValue1, uValue2);
    bLogicLen = block([](Args& a) -> Value {
      TWBrowse* b = browseOf(a[1]);
      return b ? b->RecCount(b->uValue1) : Value(0);
    });
  } else {
    bGoTop = block([](Args& a) -> Value {
      TWBrowse* b = browseOf(a[1]);
      InWorkArea area(b ? b->cAlias : Value());
      return fn::DBGOTOP();
    });
    bGoBottom = block([](Args& a) -> Value {
      TWBrowse* b = browseOf(a[1]);
      InWorkArea area(b ? b->cAlias : Value());
      return fn::DBGOBOTTOM();
    });
    bSkip = block(areaSkip);
    bLogicLen = block([](Args& a) -> Value {
      TWBrowse* b = browseOf(a[1]);
      InWorkArea area(b ? b->cAlias : Value());
      return fn::RECCOUNT();
    });
  }
  // The hit flags are cleared because the source changed, and a scoped area is moved to its first
  // record.
  readLength();
  lHitTop = lHitBottom = false;
  if (scoped) eval(bGoTop, Value(this));
  return Value();
}

// Counts the records in the scope from low. It soft-seeks low and counts 0 at end of file, or when
// the seek missed and cField's value is past uValue2. Otherwise it steps with Skip(1) until a skip
// moves less than one or nMaxFilter is reached. The area goes back to its record at the end.
Value TWBrowse::RecCount(const Value& low) {
  if (!browsesArea()) return 0;
  InWorkArea area(cAlias);
  const Value record = fn::RECNO();
  Ref<Macro> expr = cField.isString() && !cField.asString().empty() ? macroCompile(cField.asString()) : Ref<Macro>();
  const bool found = fn::DBSEEK(low, true).asLogical();
  int64_t count = 1;
  if (fn::Eof().asLogical() || (!found && expr && opGreater(expr->eval(), uValue2).asLogical())) count = 0;
  const int64_t most = nMaxFilter.isNumber() ? nMaxFilter.asInt() : INT64_MAX;
  if (count > 0)
    while (count < most && Skip(1).asInt() == 1) ++count;
  fn::DBGOTO(record);
  return count;
}

Value TWBrowse::Skip(const Value& n) {
  // bSkip gets the count and the browse. Without a block, the skip is done in the area directly.
  if (bSkip.isBlock()) return eval(bSkip, n, Value(this));
  InWorkArea area(cAlias);
  return fn::DBSKIPPER(n);
}

// Finds the screen row of the current record. It remembers RECNO, goes to the top, walks at most a
// page of rows comparing record numbers, then goes back to the record. Found at step n, the cursor
// row becomes n, so a record three below the first gets row 4. Not found, the old row is kept.
Value TWBrowse::UpStable() {
  const int64_t rows = rowCount();
  Value record;
  {
    InWorkArea area(cAlias);
    record = fn::RECNO();
  }
  const int64_t oldRow = nRowPos.asInt();
  // lHitTop is cleared so GoTop moves even when the browse was already at the top. Both flags are
  // cleared afterwards because the area returns to its record.
  lHitTop = false;
  GoTop();
  lHitTop = lHitBottom = false;
  int64_t position = 0;
  for (int64_t n = 1; n <= rows; ++n) {
    InWorkArea area(cAlias);
    if (fn::RECNO().asInt() == record.asInt()) {
      position = n;
      break;
    }
    if (Skip(1).asInt() != 1) break;
  }
  InWorkArea area(cAlias);
  if (position > 0) {
    nRowPos = position;
  } else {
    nRowPos = oldRow;
  }
  // The work area stays on the record it was on.
  fn::DBGOTO(record);
  changed();
  return Value();
}

// ---- moves ------------------------------------------------------------

void TWBrowse::thumbTo(int64_t pos) {
  if (oVScroll.isObject()) VSetPos(pos);
}

Value TWBrowse::GoUp() {
  if (readLength() < 1) return Value();
  if (!lHitTop.asLogical()) {
    // DrawLine runs before the skip and DrawSelect after it.
    DrawLine(Value());
    // On a successful skip the cursor row moves up, or at row 1 WBRWSCROLL scrolls the shown lines
    // one row instead. A failed skip sets lHitTop, so the next GoUp does nothing until another
    // move clears it.
    if (Skip(-1).asInt() == -1) {
      lHitBottom = false;
      if (nRowPos.asInt() > 1) {
        nRowPos = nRowPos.asInt() - 1;
      } else {
        fn::WBRWSCROLL(hWnd, -1, lineFont());
      }
    } else {
      lHitTop = true;
    }
    DrawSelect();
    if (oVScroll.isObject()) VGoUp();
  }
  changed();
  return Value();
}

Value TWBrowse::GoDown() {
  if (readLength() < 1) return Value();
  if (!lHitBottom.asLogical()) {
    DrawLine(Value());
    // The mirror of GoUp: at the last visible row the lines scroll rather than the cursor moving.
    if (Skip(1).asInt() == 1) {
      lHitTop = false;
      if (nRowPos.asInt() < rowCount()) {
        nRowPos = nRowPos.asInt() + 1;
      } else {
        fn::WBRWSCROLL(hWnd, 1, lineFont());
      }
    } else {
      lHitBottom = true;
    }
    DrawSelect();
    if (oVScroll.isObject()) VGoDown();
  }
  changed();
  return Value();
}

void TWBrowse::hThumb() {
  if (auto* bar = as<TScrollBar>(oHScroll)) bar->SetPos(nColAct.asInt());
}

Value TWBrowse::GoLeft() {
  if (readLength() < 1) return Value();
  if (nColAct.asInt() > 1) {
    // In cell style with the column to the left visible, only the active cell moves. Otherwise the
    // first shown column moves back one with it, and the page is redrawn.
    if (lCellStyle.asLogical() && IsColVisible(nColAct.asInt() - 1).asLogical()) {
      nColAct = nColAct.asInt() - 1;
      DrawSelect();
    } else {
      nColPos = std::max<int64_t>(1, nColPos.asInt() - 1);
      nColAct = nColAct.asInt() - 1;
      refresh();
    }
    hThumb();
  }
  changed();
  return Value();
}

Value TWBrowse::GoRight() {
  if (readLength() < 1) return Value();
  const int64_t columns = columnCount();
  if (nColAct.asInt() < columns) {
    nColAct = nColAct.asInt() + 1;
    const bool wasVisible = IsColVisible(nColAct).asLogical();
    while (nColPos.asInt() < nColAct.asInt() && !IsColVisible(nColAct).asLogical()) nColPos = nColPos.asInt() + 1;
    // Without cell style the active column becomes the first shown. In cell style only the
    // selection is redrawn when the column was already visible.
    if (!lCellStyle.asLogical()) {
      nColPos = nColAct;
      refresh();
    } else if (wasVisible) {
      DrawSelect();
    } else {
      refresh();
    }
    hThumb();
  }
  changed();
  return Value();
}

Value TWBrowse::GoTop() {
  if (readLength() < 1) return Value();
  // Already at the top, nothing moves, but bChange still runs.
  if (!lHitTop.asLogical()) {
    eval(bGoTop, Value(this));
    lHitTop = true;
    lHitBottom = false;
    nRowPos = 1;
    refresh();
    if (oVScroll.isObject()) VGoTop();
  }
  changed();
  return Value();
}

Value TWBrowse::GoBottom() {
  const int64_t before = nLen.asInt();
  if (readLength() < 1) return Value();
  // A length that grew since the last read clears lHitBottom, so the new records can be reached.
  if (nLen.asInt() > before) lHitBottom = false;
  if (!lHitBottom.asLogical()) {
    lHitBottom = true;
    lHitTop = false;
    eval(bGoBottom, Value(this));
    // From the last record it skips back a page less one to find the first shown row. E.g. with 20
    // rows but only 7 records before the last, the skip answers -7 and the cursor lands on row 8
    // after rows 1 to 7 are drawn stepping forward.
    const int64_t back = -Skip(-(std::max<int64_t>(1, rowCount()) - 1)).asInt();
    nRowPos = 1 + back;
    for (int64_t row = 1; row < nRowPos.asInt(); ++row) {
      DrawLine(row);
      Skip(1);
    }
    DrawSelect();
    const int64_t len = readLength();
    if (oVScroll.isObject()) {
      // The bar's maximum is capped at 10000, and the range is reset when it no longer matches the
      // length.
      if (VGetMax().asInt() != std::min<int64_t>(10000, len)) VSetRange();
      VGoBottom();
    }
  }
  changed();
  return Value();
}

Value TWBrowse::PageUp(const Value& nRows) {
  if (readLength() < 1) return Value();
  const int64_t n = nRows.isNumber() ? nRows.asInt() : rowCount();
  // Skips back n rows (a page by default) before looking at the flags. A skip of 0 sets lHitTop. A
  // skip shorter than n means the top was reached, so the cursor goes to row 1. Otherwise the
  // thumb moves by the negative skip.
  const int64_t skipped = Skip(-n).asInt();
  if (!lHitTop.asLogical()) {
    if (skipped == 0) {
      lHitTop = true;
    } else {
      lHitBottom = false;
      if (-skipped < n) {
        nRowPos = 1;
        thumbTo(1);
      } else {
        thumbTo(nVScrollPos.asInt() + skipped);
      }
      refresh();
    }
  } else if (oVScroll.isObject()) {
    VGoTop();
  }
  changed();
  return Value();
}

Value TWBrowse::PageDown(const Value& nRows) {
  if (readLength() < 1) return Value();
  const int64_t n = nRows.isNumber() ? nRows.asInt() : rowCount();
  if (!lHitBottom.asLogical()) {
    const PageDC page(*this);
    const int64_t row = nRowPos.asInt();
    DrawLine(Value());
    // target is the record for the next page's last row. E.g. n 20, row 5 skips 35, draws rows 20
    // down to 1 stepping back, then skips 5 forward, leaving the cursor on row 5 of the new page.
    const int64_t target = 2 * n - row;
    const int64_t moved = Skip(target).asInt();
    if (moved > 0) lHitTop = false;
    if (moved < target) {
      // The end is near: the cursor goes to the last row.
      if (row + moved > n) {
        const int64_t back = -Skip(-(n - 1)).asInt();
        for (int64_t r = 1; r <= back; ++r) {
          DrawLine(r);
          Skip(1);
        }
      }
      nRowPos = std::min(row + moved, n);
      lHitBottom = true;
    } else {
      for (int64_t r = n; r >= 1; --r) {
        DrawLine(r);
        Skip(-1);
      }
      Skip(row);
    }
    DrawSelect();
    if (oVScroll.isObject()) {
      if (lHitBottom.asLogical())
        VGoBottom();
      else
        VSetPos(nVScrollPos.asInt() + moved - (n - row));
    }
  }
  changed();
  return Value();
}

// ---- scroll bars ------------------------------------------------------

Value TWBrowse::VScroll(const Value& wParam, const Value& lParam) {
  SetFocus();
  // Only the browse's own bar (lParam 0) is handled here; messages from a bar control answer nil.
  // The low word is the code and the high word the thumb position.
  if (lParam.asInt() != 0) return Value();
  const int64_t code = wParam.asInt() & 0xFFFF, p = (wParam.asInt() >> 16) & 0xFFFF;
  switch (code) {
    case SB_LINEUP: GoUp(); return 0;
    case SB_LINEDOWN: GoDown(); return 0;
    case SB_PAGEUP: PageUp(Value()); return 0;
    case SB_PAGEDOWN: PageDown(Value()); return 0;
    case SB_TOP: GoTop(); return 0;
    case SB_BOTTOM: GoBottom(); return 0;
    case SB_THUMBPOSITION: break;
    default: return Value();
  }
  const int64_t len = readLength();
  if (len < 1) return 0;
  auto* bar = as<TScrollBar>(oVScroll);
  int64_t low = 0, high = 0;
  if (bar) {
    const Value range = bar->GetRange();
    low = itemAt(range, 1).asInt();
    high = itemAt(range, 2).asInt();
  }
  // A thumb at either end goes to the top or the bottom instead of skipping.
  if (p <= 1) {
    GoTop();
    return 0;
  }
  if (p >= high) {
    GoBottom();
    return 0;
  }
  {
    native::SetWaitCursor();
    // The source skips by the distance between the thumb's record and nVScrollPos. Above 10000
    // records the thumb is scaled, so with 50000 records thumb 2000 means record 10000.
    Skip(VGetThumbPos(p).asInt() - VGetPos().asInt());
    lHitTop = lHitBottom = false;
  }
  VThumbPos(p);
  const int64_t rows = rowCount();
  // Near the top the cursor goes to row 1. Near the end it goes to the row that matches its
  // distance from the end; e.g. high 100, p 97 and 20 rows give row 17.
  if (p - low < rows) nRowPos = 1;
  if (high - p < std::min(rows, len)) nRowPos = std::min(rows, len) - (high - p);
  refresh();
  changed();
  return 0;
}

Value TWBrowse::HScroll(const Value& wParam, const Value&) {
  // An open cell edit is ended before the columns move.
  if (auto* edit = as<TWindow>(oGet)) {
    edit->End();
    oGet = Value();
  }
  const int64_t code = wParam.asInt() & 0xFFFF;
  const int64_t columns = columnCount();
  switch (code) {
    case SB_LINEUP: GoLeft(); return 0;
    case SB_LINEDOWN: GoRight(); return 0;
    case SB_PAGEUP: {
      const int64_t first = nColPos.asInt();
      while (nColPos.asInt() > 1 && (IsColVisible(first).asLogical() || first == 1)) nColPos = nColPos.asInt() - 1;
      break;
    }
    case SB_PAGEDOWN: {
      const int64_t first = nColPos.asInt();
      while (nColPos.asInt() < columns && (IsColVisible(first).asLogical() || first == nColPos.asInt()) &&
             IsColVisible(nColPos.asInt() + 1).asLogical())
        nColPos = nColPos.asInt() + 1;
      break;
    }
    case SB_TOP: nColPos = 1; break;
    case SB_BOTTOM: nColPos = std::max<int64_t>(1, columns); break;
    case SB_THUMBPOSITION: nColPos = std::clamp<int64_t>((wParam.asInt() >> 16) & 0xFFFF, 1, std::max<int64_t>(1, columns)); break;
    default: return Value();
  }
  nColAct = nColPos;
  hThumb();
  refresh();
  return 0;
}

Value TWBrowse::VSetPos(const Value& n) {
  nVScrollPos = n;
  const int64_t len = nLen.asInt();
  // Above 10000 records the position is scaled into the bar's steps, so record 25000 of 50000 sets
  // 5000. nVScrollPos keeps the unscaled record position.
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPos(len <= 10000 ? n.asInt() : n.asInt() * 10000 / len);
  return Value();
}

Value TWBrowse::VThumbPos(const Value& n) {
  // n is a bar position, and nVScrollPos gets the record it stands for.
  nVScrollPos = VGetThumbPos(n);
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPos(n);
  return Value();
}

Value TWBrowse::VGetPos() { return nVScrollPos; }

Value TWBrowse::VSetRange() {
  nVScrollPos = 1;
  const int64_t len = nLen.asInt();
  // The position resets to 1, and the range is 1..length capped at 10000, or 0..0 when the length
  // is 0.
  if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetRange(std::min<int64_t>(1, len), std::min<int64_t>(10000, len));
  keepOwnBars();
  return Value();
}

void TWBrowse::keepOwnBars() {
  HWND h = hwndOf(hWnd);
  if (!h) return;
  const std::pair<const Value*, int> bars[] = {{&oVScroll, SB_VERT}, {&oHScroll, SB_HORZ}};
  for (const auto& [barValue, which] : bars) {
    if (!as<TScrollBar>(*barValue)) continue;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(h, which, &info);
    // A bar with nothing to scroll (an empty range, or a page larger than the range) is kept shown
    // but disabled; other bars are enabled.
    const bool nothing = info.nMax <= info.nMin || info.nPage > static_cast<UINT>(info.nMax - info.nMin);
    if (nothing) ShowScrollBar(h, which, TRUE);
    EnableScrollBar(h, static_cast<UINT>(which), nothing ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
  }
}

Value TWBrowse::VGetMax() {
  auto* bar = as<TScrollBar>(oVScroll);
  if (!bar) return 0;
  const int64_t high = itemAt(bar->GetRange(), 2).asInt(), len = nLen.asInt();
  // Converts the bar's maximum back to records; e.g. 10000 steps at 50000 records give 50000.
  return len <= 10000 ? high : high * len / 10000;
}

Value TWBrowse::VGoDown() {
  // Bounded by nLen, so the thumb doesn't pass the end.
  if (nVScrollPos.asInt() < nLen.asInt()) VSetPos(nVScrollPos.asInt() + 1);
  return Value();
}

Value TWBrowse::VGoUp() {
  if (nVScrollPos.asInt() > 1) VSetPos(nVScrollPos.asInt() - 1);
  return Value();
}

Value TWBrowse::VGetThumbPos(const Value& n) {
  const int64_t len = nLen.asInt();
  return len <= 10000 ? n.asInt() : n.asInt() * len / 10000;
}

Value TWBrowse::VGoBottom() { return VSetPos(nLen); }

Value TWBrowse::VGoTop() { return VSetPos(1); }

}  // namespace xb

using namespace xb;

// _AFIELDS(oBrw): the row of a work area as texts, the columns from nColPos
// on as far as they fit in the browse's width; the others empty.
XB_FUNC(_AFIELDS) {
  TWBrowse* b = as<TWBrowse>(args[1]);
  if (!b || !b->browsesArea()) return Value::array(size_t{0});
  InWorkArea area(b->cAlias);
  const int64_t fields = fn::FCOUNT().asInt();
  const ArrayData* sizes = b->aColSizes.asArray();
  // Without widths the row is that many nils, the shape Default recognises for measuring.
  if (!sizes || sizes->items.empty()) return Value::array(static_cast<size_t>(fields));
  const size_t count = sizes->items.size();
  Value row = Value::array(count);
  auto& cells = row.asArray()->items;
  for (Value& c : cells) c = "";
  const int64_t width = widthOf(args[1]);
  int64_t used = 0;
  // Columns fill from nColPos until the widths used so far exceed the browse's width, checked
  // before each column is added. E.g. widths 100, 100, 100 in 150 pixels fill columns 1 and 2.
  // Columns past the field count stay empty, and memos show a marker, lower case when empty.
  for (size_t col = static_cast<size_t>(std::max<int64_t>(1, b->nColPos.asInt())); col <= count; ++col) {
    if (used > width) break;
    used += sizes->items[col - 1].asInt();
    if (static_cast<int64_t>(col) > fields) continue;
    const Value v = fn::FIELDGET(static_cast<int64_t>(col));
    if (v.isMemo())
      cells[col - 1] = v.asString().empty() ? "<memo>" : "<Memo>";
    else
      cells[col - 1] = cValToChar(v);
  }
  return row;
}

// _ADATA(aBlocks): the values of the blocks.
XB_FUNC(_ADATA) {
  Value row = Value::array(size_t{0});
  if (const ArrayData* blocks = args[1].asArray())
    for (const Value& blk : blocks->items) row.asArray()->items.push_back(eval(blk));
  return row;
}

// GENLOCAL(aHeaders, n): a block answering header n, or two blanks past
// the headers.
XB_FUNC(GENLOCAL) {
  const Value headers = args[1];
  const int64_t n = args.ni(2);
  return block([headers, n](Args&) -> Value {
    const ArrayData* a = headers.asArray();
    return a && n >= 1 && n <= static_cast<int64_t>(a->items.size()) ? a->items[static_cast<size_t>(n) - 1] : Value("  ");
  });
}

// GENBLOCK(bLine, n): a block answering element n of bLine's row.
XB_FUNC(GENBLOCK) {
  const Value line = args[1];
  const int64_t n = args.ni(2);
  return block([line, n](Args&) -> Value {
    // bLine is evaluated with no arguments on each call, so the cell follows the current row.
    const Value row = eval(line);
    const ArrayData* a = row.asArray();
    return a && n >= 1 && n <= static_cast<int64_t>(a->items.size()) ? a->items[static_cast<size_t>(n) - 1] : Value();
  });
}
