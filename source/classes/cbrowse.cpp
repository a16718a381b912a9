// The column browse's construction, its data bindings (work area, array,
// database object), its orders and the incremental seek in them.
#include "source/classes/cbrowse.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_db.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/fn_tone.h"
#include "runtime/macro.h"
#include "runtime/set.h"
#include "source/classes/brwscope.h"
#include "source/classes/ccolumn.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/function/valtext.h"

namespace xb {

// The class's property names: the columns, the variable name, and the position and size.
Value TCBrowse::aProperties =
    Value::array({"aColumns", "cVarName", "nTop", "nLeft", "nWidth", "nHeight"});

// Each DATA is reachable by its name. Methods registered with overrides take the place of the row
// browse's own. ReDefine and nAtCol are registered with replaces, and the rest are new methods.
XB_CLASS(TCBrowse, TWBrowse) {
  c.classdata("aProperties", &TCBrowse::aProperties)
      .data("aColumns", &TCBrowse::aColumns)
      .data("aArray", &TCBrowse::aArray)
      .data("lNoHScroll", &TCBrowse::lNoHScroll)
      .data("lNoLiteBar", &TCBrowse::lNoLiteBar)
      .data("lNoGrayBar", &TCBrowse::lNoGrayBar)
      .data("lLogicDrop", &TCBrowse::lLogicDrop)
      .data("nAdjColumn", &TCBrowse::nAdjColumn)
      .data("lRePaint", &TCBrowse::lRePaint)
      .data("nFreeze", &TCBrowse::nFreeze)
      .data("oDbf", &TCBrowse::oDbf)
      .data("oCtx", &TCBrowse::oCtx)
      .data("lColDrag", &TCBrowse::lColDrag)
      .data("lLineDrag", &TCBrowse::lLineDrag)
      .data("nDragCol", &TCBrowse::nDragCol)
      .data("lAutoCtx", &TCBrowse::lAutoCtx)
      .data("hBmpCursor", &TCBrowse::hBmpCursor)
      .data("bSeekChange", &TCBrowse::bSeekChange)
      .data("cSeek", &TCBrowse::cSeek)
      .data("nColOrder", &TCBrowse::nColOrder)
      .data("nOClrForeHead", &TCBrowse::nOClrForeHead)
      .data("nOClrBackHead", &TCBrowse::nOClrBackHead)
      .data("cOrderType", &TCBrowse::cOrderType)
      .data("aImages", &TCBrowse::aImages)
      .data("aBitmaps", &TCBrowse::aBitmaps)
      .overrides<&TCBrowse::New>("New")
      .replaces<&TCBrowse::ReDefine>("ReDefine")
      .overrides<&TCBrowse::Destroy>("Destroy")
      .overrides<&TCBrowse::GotFocus>("GotFocus")
      .overrides<&TCBrowse::Inspect>("Inspect")
      .method<&TCBrowse::LoadFields>("LoadFields")
      .overrides<&TCBrowse::LostFocus>("LostFocus")
      .overrides<&TCBrowse::Paint>("Paint")
      .overrides<&TCBrowse::Default>("Default")
      .overrides<&TCBrowse::DrawLine>("DrawLine")
      .overrides<&TCBrowse::DrawSelect>("DrawSelect")
      .method<&TCBrowse::DrawHeaders>("DrawHeaders")
      .method<&TCBrowse::ResetSeek>("ResetSeek")
      .method<&TCBrowse::SetOrder>("SetOrder")
      .overrides<&TCBrowse::GoDown>("GoDown")
      .overrides<&TCBrowse::GoUp>("GoUp")
      .method<&TCBrowse::Seek>("Seek")
      .overrides<&TCBrowse::PageUp>("PageUp")
      .overrides<&TCBrowse::PageDown>("PageDown")
      .overrides<&TCBrowse::KeyChar>("KeyChar")
      .overrides<&TCBrowse::LButtonDown>("LButtonDown")
      .overrides<&TCBrowse::LButtonUp>("LButtonUp")
      .overrides<&TCBrowse::LDblClick>("LDblClick")
      .overrides<&TCBrowse::lEditCol>("lEditCol")
      .replaces<&TCBrowse::nAtCol>("nAtCol")
      .overrides<&TCBrowse::MouseMove>("MouseMove")
      .overrides<&TCBrowse::Report>("Report")
      .method<&TCBrowse::Reset>("Reset")
      .method<&TCBrowse::ResetBarPos>("ResetBarPos")
      .overrides<&TCBrowse::SetArray>("SetArray")
      .method<&TCBrowse::SetoDBF>("SetoDBF")
      .method<&TCBrowse::SetContext>("SetContext")
      .method<&TCBrowse::VertLineTc>("VertLineTc")
      .method<&TCBrowse::AddColumn>("AddColumn")
      .method<&TCBrowse::SwitchCols>("SwitchCols")
      .method<&TCBrowse::Exchange>("Exchange");
}

namespace {

// A non-array counts as empty, so a nil aColumns gives 0 columns rather than failing.
int64_t lengthOf(const Value& v) {
  const ArrayData* a = v.asArray();
  return a ? static_cast<int64_t>(a->items.size()) : 0;
}

// The short tone that every rejected seek key and every full date mask gives.
void beep() { fn::TONE(500, 1); }

// The current date format with its digit places blank: "  /  /    " for
// mm/dd/yyyy.
std::string dateMask() {
  // Only letters are blanked and separators stay, so "dd.mm.yyyy" gives "  .  .    ".
  std::string mask = setDateFormat();
  for (char& c : mask)
    if (std::isalpha(static_cast<unsigned char>(c))) c = ' ';
  return mask;
}

// The column browse's defaults, set before the row browse's constructor
// runs.
void columnDefaults(TCBrowse& b) {
  // These run on every New and ReDefine, so the browse starts with no columns, no images and no
  // active order each time it is built.
  b.lAutoCtx = true;
  b.lRePaint = true;
  b.lNoHScroll = b.lNoLiteBar = b.lNoGrayBar = b.lLogicDrop = false;
  b.nFreeze = 0;
  b.aColumns = Value::array(size_t{0});
  b.nColOrder = 0;
  b.cOrderType = "";
  b.aImages = Value::array(size_t{0});
  b.aBitmaps = Value::array(size_t{0});
}

}  // namespace

// The row browse always receives exactly 25 arguments: slots the caller left out stay nil, and any
// argument past the 25th is dropped. A call with 10 arguments passes nils in slots 11 to 25.
Value TCBrowse::New(Args& a) {
  columnDefaults(*this);
  std::vector<Value> args(25);
  for (size_t i = 1; i <= 25 && i <= a.count(); ++i) args[i - 1] = a[i];
  Args own(args.data(), args.size());
  return TWBrowse::New(own);
}

// The same fixed-size copy as New, with 20 slots.
Value TCBrowse::ReDefine(Args& a) {
  columnDefaults(*this);
  std::vector<Value> args(20);
  for (size_t i = 1; i <= 20 && i <= a.count(); ++i) args[i - 1] = a[i];
  Args own(args.data(), args.size());
  return TWBrowse::ReDefine(own);
}

// Columns are numbered from 1. A number out of range, or a nil aColumns, gives null, so callers
// must check it unless they loop over 1 to columnTotal().
TCColumn* TCBrowse::column(int64_t n) const {
  const ArrayData* cols = aColumns.asArray();
  if (!cols || n < 1 || n > static_cast<int64_t>(cols->items.size())) return nullptr;
  return as<TCColumn>(cols->items[static_cast<size_t>(n) - 1]);
}

int64_t TCBrowse::columnTotal() const { return lengthOf(aColumns); }

// A browse bound to a database object never counts as browsing a work area, whatever the row
// browse's own test says.
bool TCBrowse::browsesArea() const { return !oDbf.isObject() && TWBrowse::browsesArea(); }

Value TCBrowse::Default() {
  if (!aColumns.isArray()) aColumns = Value::array(size_t{0});
  // Ordered headers default to red text on blue when their colours were not set.
  if (nOClrForeHead.isNil()) nOClrForeHead = static_cast<int64_t>(RGB(255, 0, 0));
  if (nOClrBackHead.isNil()) nOClrBackHead = static_cast<int64_t>(RGB(0, 0, 255));
  const int64_t count = columnTotal();
  // The nAdjColumn column absorbs the difference between the control's width less 16 and the sum
  // of all widths. It can grow or shrink, but never to zero or less. With a width of 400 and
  // columns of 100 and 150, adjusting column 2 gives 150 + (400 - 16 - 250) = 284.
  if (TCColumn* adjust = nAdjColumn.isNumber() ? column(nAdjColumn.asInt()) : nullptr) {
    int64_t sum = 0;
    for (int64_t i = 1; i <= count; ++i) sum += column(i)->nWidth.asInt();
    const int64_t grown = adjust->nWidth.asInt() + (widthOf(Value(this)) - 16 - sum);
    if (grown > 0) adjust->nWidth = grown;
  }
  // The sizes and headings are rebuilt from the column objects, which replaces any earlier
  // aColSizes and aHeaders.
  Value sizes = Value::array(size_t{0}), headings = Value::array(size_t{0});
  for (int64_t i = 1; i <= count; ++i) {
    sizes.asArray()->items.push_back(column(i)->nWidth);
    headings.asArray()->items.push_back(column(i)->cHeading);
  }
  aColSizes = sizes;
  aHeaders = headings;
  // The row the inherited moves and the report read: the cells as texts.
  if (bLine.isNil())
    bLine = block([](Args& a) -> Value {
      auto* b = as<TCBrowse>(a[1]);
      Value row = Value::array(size_t{0});
      if (!b) return row;
      for (int64_t i = 1; i <= b->columnTotal(); ++i)
        row.asArray()->items.push_back(b->column(i)->lBitMap.asLogical() ? Value(0) : b->cellText(*b->column(i)));
      return row;
    });
  // Only for a non-array source with no order chosen yet: the first column whose order can be
  // applied becomes the active order.
  if (cAlias.asString() != "ARRAY" && nColOrder.asInt() == 0)
    for (int64_t i = 1; i <= count; ++i)
      if (!fn::EMPTY(column(i)->cOrder).asLogical() && applyOrder(i)) break;
  // The length is read before the bars are set, so the page and range use the current nLen.
  readLength();
  HWND h = hwndOf(hWnd);
  const int64_t style = GetWindowLongA(h, GWL_STYLE);
  if (style & WS_VSCROLL) {
    if (!oVScroll.isObject()) oVScroll = ownBar(true);
    // The page is capped at one less than the length. With 20 visible rows and 5 records the page
    // is 4.
    if (auto* bar = as<TScrollBar>(oVScroll)) bar->SetPage(std::min(rowCount(), nLen.asInt() - 1), true);
    ResetBarPos();
  }
  // lNoHScroll hides the horizontal bar and drops its object even when the window style has one.
  if (lNoHScroll.asLogical()) {
    ShowScrollBar(h, SB_HORZ, FALSE);
    oHScroll = Value();
  } else if (style & WS_HSCROLL) {
    if (!oHScroll.isObject()) oHScroll = ownBar(false);
    // One horizontal step per column. The range is at least 1, so an empty browse still gets a
    // valid range.
    if (auto* bar = as<TScrollBar>(oHScroll)) bar->SetRange(1, std::max<int64_t>(1, count));
  }
  if (oFont.isNil())
    if (auto* parent = as<TWindow>(oWnd)) oFont = parent->oFont;
  changed();
  return Value();
}

// ---- columns ----------------------------------------------------------

Value TCBrowse::AddColumn(const Value& oCol) {
  // Anything that is not a column object is ignored and nil is returned. Otherwise aColumns,
  // aColSizes and aHeaders each get one entry, which keeps the three arrays parallel by index.
  auto* col = as<TCColumn>(oCol);
  if (!col) return Value();
  if (!aColumns.isArray()) aColumns = Value::array(size_t{0});
  if (!aColSizes.isArray()) aColSizes = Value::array(size_t{0});
  if (!aHeaders.isArray()) aHeaders = Value::array(size_t{0});
  aColumns.asArray()->items.push_back(oCol);
  aColSizes.asArray()->items.push_back(col->nWidth);
  aHeaders.asArray()->items.push_back(col->cHeading);
  return oCol;
}

// One column per field of cAlias's work area, selected for the duration of the loop, in field
// order. A field whose value in the current record is a number passes 2 as the sixth constructor
// argument.
Value TCBrowse::LoadFields() {
  const Value alias = cAlias;
  InWorkArea area(alias);
  const int64_t fields = fn::FCOUNT().asInt();
  for (int64_t i = 1; i <= fields; ++i) {
    const Value name = fn::FIELDNAME(i);
    const bool number = fn::FIELDGET(i).isNumber();
    const Value col = create<TCColumn>(name, fn::FIELDSETGETBLOCK(alias, i), Value(), Value(), Value(),
                                       number ? Value(int64_t{2}) : Value(), Value(), false, true);
    // cData keeps the field as "alias->name" text.
    if (auto* c = as<TCColumn>(col)) c->cData = alias.asString() + "->" + name.asString();
    AddColumn(col);
  }
  return Value();
}

Value TCBrowse::SwitchCols(const Value& nFirst, const Value& nSecond) {
  const int64_t a = nFirst.asInt(), b = nSecond.asInt(), frozen = nFreeze.asInt();
  // Nothing happens if the two numbers are equal, if either is within the frozen columns, or if
  // either does not exist. With nFreeze 1, switching columns 1 and 3 does nothing.
  if (a == b || a <= frozen || b <= frozen || !column(a) || !column(b)) return Value();
  // Each array is swapped only when both indexes fit it, so a shorter sizes or headings array is
  // left as it is.
  auto swapIn = [a, b](Value& array) {
    if (ArrayData* items = array.asArray(); items && std::max(a, b) <= static_cast<int64_t>(items->items.size()))
      std::swap(items->items[static_cast<size_t>(a) - 1], items->items[static_cast<size_t>(b) - 1]);
  };
  swapIn(aColumns);
  swapIn(aColSizes);
  swapIn(aHeaders);
  // The active order follows its column to its new place.
  if (nColOrder.asInt() == a)
    nColOrder = b;
  else if (nColOrder.asInt() == b)
    nColOrder = a;
  return Value();
}

Value TCBrowse::Exchange(const Value& nFirst, const Value& nSecond) {
  // SwitchCols alone does not repaint; Exchange adds the repaint and puts the focus back on the
  // browse.
  SwitchCols(nFirst, nSecond);
  refresh();
  SetFocus();
  return Value();
}

Value TCBrowse::Inspect(const Value& cData) {
  // For aColumns the inspector gets a block that only beeps; every other property gets nil.
  if (cData.isString() && cData.asString() == "aColumns") return block([](Args&) { return fn::MSGBEEP(); });
  return Value();
}

// ---- data bindings ----------------------------------------------------

Value TCBrowse::SetArray(const Value& array) {
  // A non-array is browsed as an empty array. Any database object binding is dropped first.
  const Value items = array.isArray() ? array : Value::array(size_t{0});
  oDbf = Value();
  TWBrowse::SetArray(items);
  aArray = items;
  // The cursor returns to the first row and column, and both bars return to their start.
  nRowPos = nColPos = nColAct = 1;
  readLength();
  if (oVScroll.isObject()) {
    VSetRange();
    VSetPos(1);
  }
  if (auto* bar = as<TScrollBar>(oHScroll)) {
    bar->SetRange(1, std::max<int64_t>(1, columnTotal()));
    bar->SetPos(1);
  }
  return Value();
}

// The database object answers RecCount, GoTop, GoBottom and Skipper(n):
// it is the application's own, reached by those names.
Value TCBrowse::SetoDBF(const Value& db) {
  if (!db.isObject()) return Value();
  oDbf = db;
  cAlias = "DBFOBJECT";
  bLogicLen = block([](Args& a) -> Value {
    auto* b = as<TCBrowse>(a[1]);
    return b ? send(b->oDbf, "RecCount") : Value(0);
  });
  bGoTop = block([](Args& a) -> Value {
    auto* b = as<TCBrowse>(a[1]);
    return b ? send(b->oDbf, "GoTop") : Value();
  });
  bGoBottom = block([](Args& a) -> Value {
    auto* b = as<TCBrowse>(a[1]);
    return b ? send(b->oDbf, "GoBottom") : Value();
  });
  // The skip block receives the count first and the browse second, and returns what Skipper gives.
  bSkip = block([](Args& a) -> Value {
    auto* b = as<TCBrowse>(a[2]);
    return b ? send(b->oDbf, "Skipper", a[1]) : Value(0);
  });
  // The object's own blocks for running into its first and last record
  // (DATA bBoF and bEoF, where its class has them) are cleared: the browse
  // runs into both ends as it moves and tells the user itself, and what the
  // object would do there (a message, a beep) must not interrupt it.
  if (const HBObject* obj = db.asObject())
    for (const char* end : {"bBoF", "bEoF"})
      if (obj->xbClass().hasData(end)) send(db, std::string("_") + end, Value());
  // The length is read after bLogicLen is installed, so it comes from RecCount. Neither end counts
  // as reached yet.
  readLength();
  lHitTop = lHitBottom = false;
  return Value();
}

Value TCBrowse::SetContext(const Value& ctx) {
  // A nil context turns automatic saving and restoring off, but the object held in oCtx is kept.
  if (ctx.isNil())
    lAutoCtx = false;
  else
    oCtx = ctx;
  return Value();
}

Value TCBrowse::Reset() {
  // The cursor goes back to the first row and column, the length is reread, and the bar and rows
  // are repainted.
  nRowPos = nColPos = nColAct = 1;
  readLength();
  if (oVScroll.isObject()) VSetRange();
  ResetBarPos();
  refresh();
  return Value();
}

// ---- the context object around focus changes --------------------------

namespace {

void toContext(TCBrowse& b, const char* message) {
  // The context object gets a message only while lAutoCtx is set and oCtx holds an object.
  if (b.lAutoCtx.asLogical() && b.oCtx.isObject()) send(b.oCtx, message);
}

}  // namespace

Value TCBrowse::Destroy() {
  // The context is ended before the row browse is destroyed, and the reference is then dropped.
  toContext(*this, "End");
  oCtx = Value();
  return TWBrowse::Destroy();
}

Value TCBrowse::GotFocus(const Value& hWndOld) {
  // The context is restored before the inherited focus handling runs.
  toContext(*this, "Restore");
  return TWBrowse::GotFocus(hWndOld);
}

Value TCBrowse::LostFocus(const Value& hWndNew) {
  // The context is saved after the inherited handling, so it records the state the browse is left
  // in.
  const Value result = TWBrowse::LostFocus(hWndNew);
  toContext(*this, "Save");
  return result;
}

// ---- orders and the thumb ---------------------------------------------

void TCBrowse::readOrderType() {
  // With a database object, the key value is the active column's value. With a work area, it is
  // the current index expression evaluated in that area. An empty expression leaves the key nil,
  // which gives an empty cOrderType.
  Value key;
  if (oDbf.isObject()) {
    if (TCColumn* col = column(nColOrder.asInt())) key = col->value();
  } else {
    InWorkArea area(cAlias);
    const std::string text = fn::INDEXKEY(0).asString();
    if (!text.empty()) key = macroEval(text);
  }
  cOrderType = key.isNil() ? std::string() : std::string(1, keyType(key));
}

bool TCBrowse::applyOrder(int64_t n) {
  TCColumn* col = column(n);
  // The row browse's own test is called here, not this class's, which would reject every database
  // object. A column without an order name is refused.
  if (!col || fn::EMPTY(col->cOrder).asLogical() || !TWBrowse::browsesArea()) return false;
  if (oDbf.isObject()) {
    send(oDbf, "SetOrder", col->cOrder);
  } else {
    InWorkArea area(cAlias);
    fn::ORDSETFOCUS(col->cOrder);
  }
  nColOrder = n;
  readOrderType();
  // The seek text is reset after the type is read, so a date order starts with its mask.
  ResetSeek();
  return true;
}

Value TCBrowse::SetOrder(const Value& nCol) {
  // This returns false for arrays and for columns whose order cannot be applied; the state is then
  // unchanged.
  if (cAlias.asString() == "ARRAY" || !applyOrder(nCol.asInt())) return false;
  toContext(*this, "Save");
  ResetBarPos();
  refresh();
  SetFocus();
  seekChanged();
  return true;
}

Value TCBrowse::ResetBarPos() {
  // The bar position comes from RecNo for a database object and from nAt for an array. For a work
  // area it is the last position at end of file, otherwise the key number under an index or else
  // the record number.
  const int64_t len = readLength();
  int64_t pos = 1;
  if (oDbf.isObject()) {
    pos = send(oDbf, "RecNo").asInt();
  } else if (cAlias.asString() == "ARRAY") {
    pos = nAt.asInt();
  } else if (browsesArea()) {
    InWorkArea area(cAlias);
    if (fn::Eof().asLogical())
      pos = len;
    else
      pos = fn::INDEXORD().asInt() > 0 ? fn::ORDKEYNO().asInt() : fn::RECNO().asInt();
  }
  // The position is kept within 1 to the length, so an empty source gives position 1.
  pos = std::clamp<int64_t>(pos, 1, std::max<int64_t>(1, len));
  if (oVScroll.isObject()) {
    VSetRange();
    VSetPos(pos);
  }
  // The current row is never put on the header line.
  if (pos < nRowPos.asInt()) nRowPos = pos;
  return Value();
}

// ---- incremental seek -------------------------------------------------

void TCBrowse::seekChanged() { eval(bSeekChange, Value(this)); }

Value TCBrowse::ResetSeek() {
  // A date order starts from the blank date mask; every other order starts from empty text.
  cSeek = nColOrder.asInt() > 0 && cOrderType.asString() == "D" ? dateMask() : std::string();
  return cSeek;
}

Value TCBrowse::KeyChar(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  // Without a bKeyChar block, characters 33 to 126 (space excluded) go to the seek, and so does
  // Backspace unless the source is an array. The key is reported as handled with 0 in every case.
  if (bKeyChar.isNil() && ((key >= 33 && key <= 126) || (key == VK_BACK && cAlias.asString() != "ARRAY"))) {
    Seek(nKey);
    return 0;
  }
  TWBrowse::KeyChar(nKey, nFlags);
  return 0;
}

Value TCBrowse::Seek(const Value& nKey) {
  const std::string type = cOrderType.asString();
  // No seek runs without an active order, with an unknown key type, or on an array.
  if (nColOrder.asInt() == 0 || type.empty() || cAlias.asString() == "ARRAY") return Value();
  const int64_t key = nKey.asInt();
  std::string text = cSeek.isString() ? cSeek.asString() : std::string();
  const std::string before = text;
  if (type == "D") {
    // DATESEEK returns the text unchanged for a rejected key; no seek runs then.
    text = fn::DATESEEK(text, key).asString();
    if (text == before) return Value();
  } else if (key == VK_BACK) {
    if (text.empty()) {
      beep();
      return Value();
    }
    text.pop_back();
  } else if (type == "N") {
    if (!std::isdigit(static_cast<int>(key))) {
      beep();
      return Value();
    }
    text += static_cast<char>(key);
  } else if (type == "C") {
    Value keyValue;
    if (oDbf.isObject()) {
      if (TCColumn* col = column(nColOrder.asInt())) keyValue = col->value();
    } else {
      InWorkArea area(cAlias);
      keyValue = macroEval(fn::INDEXKEY(0).asString());
    }
    // Character seek text can grow only up to the length of the current key value. With a
    // 10-character key and 10 characters typed, the next key beeps.
    const size_t longest = keyValue.isString() ? keyValue.asString().size() : 0;
    if (text.size() >= longest || key < 0 || key > 255) {
      beep();
      return Value();
    }
    // Keys are upper-cased before they are appended.
    text += static_cast<char>(std::toupper(static_cast<int>(key)));
  } else {
    beep();
    return Value();
  }

  const bool dateOrder = type == "D";
  // A date is sought only once every blank place is filled. "12/31/19  " is still incomplete.
  const bool complete = !dateOrder || text.find_first_of(' ') == std::string::npos;
  if (complete) {
    // A date order holds its keys as DTOS text.
    const Value sought = dateOrder ? fn::DTOS(fn::CTOD(text)) : type == "N" ? fn::VAL(text) : Value(text);
    // The seek is soft. At end of file, or when a character key is not found, the record from
    // before the seek is restored. A number or date that is not found leaves the nearest record
    // current.
    bool atEnd = false, found = false;
    int64_t record = 0, now = 0;
    if (oDbf.isObject()) {
      record = send(oDbf, "RecNo").asInt();
      found = send(oDbf, "Seek", sought, true).asLogical();
      atEnd = send(oDbf, "Eof").asLogical();
      if (atEnd || (type == "C" && !found)) send(oDbf, "GoTo", record);
      now = send(oDbf, "RecNo").asInt();
    } else {
      InWorkArea area(cAlias);
      record = fn::RECNO().asInt();
      found = fn::DBSEEK(sought, true).asLogical();
      atEnd = fn::Eof().asLogical();
      if (atEnd || (type == "C" && !found)) fn::DBGOTO(record);
      now = fn::RECNO().asInt();
    }
    if (atEnd || (type == "C" && !found)) {
      beep();
      // On failure the last character is taken off again. For a date, DATESEEK blanks the last
      // digit.
      text = dateOrder ? fn::DATESEEK(text, VK_BACK).asString() : text.substr(0, text.size() - 1);
    } else if (now != record) {
      ResetBarPos();
      refresh();
    }
  }
  // The text is stored and bSeekChange runs even when no seek was made yet, as with a part-filled
  // date.
  cSeek = text;
  toContext(*this, "Save");
  seekChanged();
  return Value();
}

}  // namespace xb

using namespace xb;

// DATESEEK(cText, nKey): the date mask of an incremental seek edited by a
// key: a digit fills the first blank place, Backspace blanks the digit
// before it (over a separator); other keys beep. The mask follows the
// current date format.
XB_FUNC(DATESEEK) {
  const std::string mask = dateMask();
  std::string text = args.cs(1);
  // The text is padded with blanks or cut to the mask's length, so every place can be addressed.
  text.resize(mask.size(), ' ');
  const int64_t key = args.ni(2);
  // A blank marks the first unfilled place. Example: with mask "  /  /    ", the text "12/3 /    "
  // has its first blank at index 4, and the digit 1 gives "12/31/    ".
  const size_t blank = text.find(' ');
  if (key >= '0' && key <= '9') {
    if (blank == std::string::npos)
      beep();
    else
      text[blank] = static_cast<char>(key);
  } else if (key == VK_BACK) {
    // When no place is blank, Backspace clears the last character. When the first blank is at
    // index 0, there is nothing to clear.
    if (blank == std::string::npos) {
      text.back() = ' ';
    } else if (blank > 0) {
      size_t at = blank - 1;
      // Backspace steps back over a separator. From "12/31/    " (blank at 6), index 5 holds '/'
      // in the mask, so index 4 is cleared and the text becomes "12/3 /    ".
      if (mask[at] != ' ' && at > 0) --at;
      text[at] = ' ';
    }
  } else {
    beep();
  }
  return Value(text);
}

// FIELDSETGETBLOCK(cAlias, nField): a block that reads field nField of the
// work area without an argument and writes it with one.
XB_FUNC(FIELDSETGETBLOCK) {
  const Value alias = args[1];
  const int64_t field = args.ni(2);
  // The alias and field number are captured by value, and each call selects that area only for its
  // own duration.
  return block([alias, field](Args& a) -> Value {
    InWorkArea area(alias);
    // A nil argument reads the field instead of writing it, so this block never writes nil.
    if (a.count() > 0 && !a.isNil(1)) return fn::FIELDPUT(field, a[1]);
    return fn::FIELDGET(field);
  });
}
