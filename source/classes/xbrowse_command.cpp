// How application code makes and shapes an extended browse: the function
// behind the browse command, the class factory, inserting, deleting,
// adding and rearranging columns, justification, and the error method by
// which column headers act as data names of the browse.
#include <algorithm>
#include <string>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "source/classes/font.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/msgsend.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// A function-local static, so a block installed by TXBROWS stays in force for every later
// XBROWSENEW; the default block returns a new TXBrowse.
Value& classFactory() {
  static Value factory = block([](Args&) { return Value(make<TXBrowse>()); });
  return factory;
}

// Gives every column its position as creation order, so that no two share
// one after an insertion or a deletion.
void renumber(const Value& cols) {
  // Counts from 1 in aCols order, so after the call each column's creation order equals its
  // position; items that are not columns are skipped and take no number.
  int64_t n = 0;
  for (const Value& v : cols.asArray()->items)
    if (auto* c = as<TXBrwColumn>(v)) c->nCreationOrder = ++n;
}

// Trims only spaces, then upper-cases, so header matching ignores case and padding: "  Name "
// becomes "NAME"; an all-space string becomes empty.
std::string trimmedUpper(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  std::string t = b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
  for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return t;
}

// A 1-based read that gives nil for a non-array or an index out of range, so short optional arrays
// need no length checks; element(pair, 2) of {fore, back} yields back.
Value element(const Value& arr, size_t i) {
  const ArrayData* a = arr.asArray();
  return a && i >= 1 && i <= a->items.size() ? a->items[i - 1] : Value();
}

// Nil and the empty string count as absent; a string of spaces is present and is applied.
bool present(const Value& v) { return !v.isNil() && !(v.isString() && v.asString().empty()); }

}  // namespace

Value TXBrowse::InsCol(const Value& nPos) {
  const int64_t count = static_cast<int64_t>(aCols.asArray()->items.size());
  // The position is clamped to 1..count+1: with three columns, 0 becomes 1 and 9 becomes 4, which
  // appends.
  const int64_t at = std::clamp<int64_t>(nPos.isNil() ? count : nPos.asInt(), 1, count + 1);
  // AddCol appends the new column to aCols; it is popped from the end and reinserted at the wanted
  // position, then renumbered so creation orders follow positions again.
  Value col = AddCol();
  auto& items = aCols.asArray()->items;
  items.pop_back();
  items.insert(items.begin() + static_cast<ptrdiff_t>(at - 1), col);
  renumber(aCols);
  GetDisplayCols();
  if (lCreated.asLogical()) Refresh(Value());
  return col;
}

// An out-of-range position returns nil and changes nothing. The column is kept in a local so it
// can be ended after it has left aCols and the rest are renumbered.
Value TXBrowse::DelCol(const Value& nPos) {
  auto& items = aCols.asArray()->items;
  const int64_t at = nPos.asInt();
  if (at < 1 || at > static_cast<int64_t>(items.size())) return Value();
  const Value col = items[static_cast<size_t>(at - 1)];
  items.erase(items.begin() + static_cast<ptrdiff_t>(at - 1));
  renumber(aCols);
  if (auto* c = as<TXBrwColumn>(col)) c->End();
  GetDisplayCols();
  if (lCreated.asLogical()) Refresh(Value());
  return Value();
}

Value TXBrowse::AddColumn(Args& a) {
  const Value header = a[1], data = a[2], picture = a[3], fore = a[4], back = a[5], align = a[6], width = a[7],
              bitmap = a[8], edit = a[9], postEdit = a[10], bWhenCol = a[12], bValidCol = a[13], sortOrder = a[16],
              at = a[17], bmpData = a[18], bitmaps = a[19], hide = a[20], total = a[21], footer = a[22];
  const int64_t count = static_cast<int64_t>(aCols.asArray()->items.size());
  Value colValue;
  // A column object as position: the new column goes before the column with the same creation
  // order, or is appended when none matches; a number within 1..count inserts there, and anything
  // else appends.
  if (const auto* target = as<TXBrwColumn>(at)) {
    int64_t p = 0;
    for (int64_t i = 1; i <= count && !p; ++i)
      if (as<TXBrwColumn>(aCols.asArray()->items[static_cast<size_t>(i - 1)])->creationOrder() ==
          target->creationOrder())
        p = i;
    colValue = p ? InsCol(Value(p)) : AddCol();
  } else if (at.isNumber() && at.asInt() >= 1 && at.asInt() <= count) {
    colValue = InsCol(at);
  } else {
    colValue = AddCol();
  }
  auto* col = as<TXBrwColumn>(colValue);
  if (!col) return colValue;
  col->cHeader = header;
  if (!picture.isNil()) col->cEditPicture = picture;
  // The data argument's role depends on the others: the bitmap flag without a bmpData block makes
  // it the bitmap block, a number is an array column index, and any other non-nil value becomes
  // the value block.
  if (bitmap.asLogical() && !bmpData.isBlock())
    col->bBmpData = data;
  else if (data.isNumber())
    col->nArrayCol = data;
  else if (!data.isNil())
    col->bEditValue = data;
  if (bmpData.isBlock()) col->bBmpData = bmpData;
  // Only the first letter counts, in any case: "center" gives 2 and "Right" gives 1, set for
  // header, data and footer alike; other letters keep the column's alignments.
  if (align.isString() && !align.asString().empty()) {
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(align.asString()[0])));
    if (first == 'R' || first == 'C') {
      const Value n(int64_t{first == 'R' ? 1 : 2});
      col->nHeadStrAlign = n;
      col->nDataStrAlign = n;
      col->nFootStrAlign = n;
    }
  }
  if (width.isNumber()) col->nWidth = width;
  // Any one of the edit flag, a post-edit, valid or when block makes the column editable with edit
  // type 1.
  if (edit.asLogical() || postEdit.isBlock() || bValidCol.isBlock() || bWhenCol.isBlock()) {
    col->hEditType = 1;
    col->bEditWhen = bWhenCol;
    col->bEditValid = bValidCol;
    if (postEdit.isBlock()) {
      col->bOnPostEdit = postEdit;
    } else {
      // The default post-edit writes the edited value (p[2]) back through ValueAccess and marks
      // the browse edited, unless the closing key (p[3]) was Escape or a bLock block returns
      // false.
      col->bOnPostEdit = block(holding(Value(this)), [](Args& p, const Value& brw) {
        auto* self = as<TXBrowse>(brw);
        auto* c = as<TXBrwColumn>(p[1]);
        if (c && p[3].asInt() != VK_ESCAPE && (!self->bLock.isBlock() || eval(self->bLock).asLogical())) {
          Value v = p[2];
          Args write(&v, 1);
          c->ValueAccess(write);
          self->lEdited = true;
        }
        return Value();
      });
    }
  }
  // The browse's standard background, the second element of its bClrStd pair, read only when a
  // colour call needs it.
  const auto standardBack = [this] {
    const Value pair = eval(bClrStd);
    return element(pair, 2);
  };
  // A numeric foreground gives a fixed pair built now: fore 255 with no back becomes {255, the
  // browse's background at this moment}, and a back block is evaluated just this once.
  if (fore.isNumber()) {
    const Value bg = back.isBlock() ? eval(back) : back.isNumber() ? back : standardBack();
    col->bClrStd = block([pair = Value::array({fore, bg})](Args&) { return pair; });
  } else if (fore.isBlock()) {
    if (!back.isNumber() && !back.isBlock()) {
      // The foreground block is evaluated once as a probe: a two-element result means it already
      // yields the whole pair; otherwise it is wrapped so that each evaluation pairs its colour
      // with the browse's current background.
      const Value probe = eval(fore);
      if (probe.isArray() && probe.asArray()->items.size() == 2) {
        col->bClrStd = fore;
      } else {
        col->bClrStd = block(holding(Value(this), fore), [](Args&, const Value& brw, const Value& fore) {
          return Value::array({eval(fore), element(eval(as<TXBrowse>(brw)->bClrStd), 2)});
        });
      }
    } else {
      // With both given, the foreground block and any back block are evaluated on every call.
      col->bClrStd = block([fore, back](Args&) { return Value::array({eval(fore), back.isBlock() ? eval(back) : back}); });
    }
  }
  if (!sortOrder.isNil()) col->cSortOrder = sortOrder;
  if (const ArrayData* bmps = bitmaps.asArray())
    for (const Value& name : bmps->items) {
      // A name with a dot is loaded as a file, any other name as a resource.
      if (name.asString().find('.') != std::string::npos)
        col->AddBmpFile(name);
      else
        col->AddResource(name);
    }
  if (hide.isLogical()) col->lHide = hide;
  // A numeric total starts totalling; a block total becomes the footer block only when no footer
  // block is given.
  if (total.isNumber()) {
    col->nTotal = total;
    col->lTotal = true;
  }
  if (footer.isBlock())
    col->bFooter = footer;
  else if (total.isBlock())
    col->bFooter = total;
  if (!a[23].isNil()) col->Cargo = a[23];
  // Before the window exists the column is left for the browse's own layout.
  if (lCreated.asLogical()) col->Adjust();
  return colValue;
}

// Names match headers by trimmed upper case and numbers match creation orders; each match leaves
// the pool, so a repeated entry adds nothing and unknown ones are skipped. With A, B, C and {"c",
// 1}, the order becomes C, A, then B unless lRest is false, which drops B.
Value TXBrowse::ReArrangeCols(const Value& aOrder, const Value& lRest) {
  std::vector<Value> rest = aCols.asArray()->items, arranged;
  if (const ArrayData* order = aOrder.asArray())
    for (const Value& name : order->items) {
      auto found = std::find_if(rest.begin(), rest.end(), [&name](const Value& v) {
        const auto* c = as<TXBrwColumn>(v);
        return c && (name.isString() ? trimmedUpper(c->cHeader.asString()) == trimmedUpper(name.asString())
                                     : c->creationOrder() == name.asInt());
      });
      if (found == rest.end()) continue;
      arranged.push_back(*found);
      rest.erase(found);
    }
  if (lRest.isNil() || lRest.asLogical()) arranged.insert(arranged.end(), rest.begin(), rest.end());
  aCols = Value::array(std::move(arranged));
  renumber(aCols);
  if (lCreated.asLogical()) GetDisplayCols();
  return Value();
}

// Entries are indexed by creation order, not display position: true gives 1, false gives 0,
// numbers are clamped to 0..2, other types are ignored. The result reports each column in its slot
// as true for 1, false for 0, and 2 for any other value.
Value TXBrowse::aJustify(Args& a) {
  const std::vector<TXBrwColumn*> cols = columns();
  if (const ArrayData* just = a[1].asArray())
    for (TXBrwColumn* c : cols) {
      const size_t k = static_cast<size_t>(c->creationOrder());
      if (k < 1 || k > just->items.size()) continue;
      const Value& j = just->items[k - 1];
      if (j.isLogical())
        c->nDataStrAlign = int64_t{j.asLogical() ? 1 : 0};
      else if (j.isNumber())
        c->nDataStrAlign = std::clamp<int64_t>(j.asInt(), 0, 2);
    }
  Value result = Value::array(cols.size());
  for (TXBrwColumn* c : cols) {
    const size_t k = static_cast<size_t>(c->creationOrder());
    if (k < 1 || k > cols.size()) continue;
    const int64_t n = c->nDataStrAlign.asInt();
    result.asArray()->items[k - 1] = n == 1 ? Value(true) : n == 0 ? Value(false) : Value(int64_t{2});
  }
  return result;
}

Value TXBrowse::columnMessage(const std::string& message, Args& a) {
  // A leading underscore marks an assignment ("_PRICE" assigns PRICE); a lone "_" is treated as a
  // read.
  const bool assigns = message.size() > 1 && message[0] == '_';
  const std::string name = assigns ? message.substr(1) : message;
  const Value found = oCol(Value(name));
  auto* col = as<TXBrwColumn>(found);
  if (!col) {
    // Assigning a block to an unknown name adds a column with that header and value block; any
    // other unknown name raises error 1005 for an assignment or 1004 for a read.
    if (assigns && a[1].isBlock()) {
      Value added = AddCol();
      auto* c = as<TXBrwColumn>(added);
      c->cHeader = name;
      c->bEditValue = a[1];
      if (lCreated.asLogical()) c->Adjust();
      return added;
    }
    fn::ClsSetError(fn::GenError(assigns ? 1005 : 1004, className(), name));
    return Value();
  }
  if (!assigns) return found;
  if (a[1].isBlock()) {
    col->bEditValue = a[1];
    return a[1];
  }
  // A plain value goes through the column's writer, and the result is read back from the column
  // after the write.
  Value v = a[1];
  Args write(&v, 1);
  col->ValueAccess(write);
  Args read;
  return col->ValueAccess(read);
}

}  // namespace xb

using namespace xb;

// CHECKARRAY(aArray): an array whose only element is an array becomes that
// inner array.
XB_FUNC(CHECKARRAY) {
  // {{1,2,3}} becomes {1,2,3}; {{1},{2}} and non-arrays are returned unchanged.
  const ArrayData* a = args[1].asArray();
  if (a && a->items.size() == 1 && a->items[0].isArray()) return a->items[0];
  return args[1];
}

// XBRWSETDATASOURCE(oBrw, uSource, lAddCols, lAutoSort, aCols).
XB_FUNC(XBRWSETDATASOURCE) {
  auto* b = as<TXBrowse>(args[1]);
  if (!b) return Value();
  const Value source = args[2], sort = args[4], cols = args[5];
  const ArrayData* list = cols.asArray();
  // A non-empty column list implies adding columns even when lAddCols is not true.
  const bool addCols = args.lg(3) || (list && !list->items.empty());
  if (source.isString()) {
    // An empty alias or one that is not open (SELECT not positive) leaves the browse untouched.
    if (source.asString().empty() || fn::SELECT(source).asInt() <= 0) return Value();
    b->cAlias = source;
    b->nDataType = 1;
    if (addCols) b->SetRDD(Value(true), sort, cols);
  } else if (source.isArray()) {
    b->aArrayData = source;
    b->nDataType = 2;
    if (addCols)
      b->SetArray(source, sort, Value(1), cols);
    else
      b->SetArray(source, Value(), Value(), Value(false));
  } else if (HBObject* o = source.asObject()) {
    // Only the TOLEAUTO class is taken as a recordset; every other object is bound as a database
    // object.
    if (o->className() == "TOLEAUTO") {
      b->oRS = source;
      b->nDataType = 4;
      if (addCols) b->SetAdo(source, Value(true), sort, cols);
    } else {
      b->SetoDbf(source, cols, sort, Value(addCols));
    }
  }
  return Value();
}

// TXBROWS(bFactory): the class the factory makes; a block replaces it.
XB_FUNC(TXBROWS) {
  // The replacing block stays for all later calls; the result is what the factory block returns,
  // to which XBROWSENEW sends New.
  if (args[1].isBlock()) classFactory() = args[1];
  return eval(classFactory());
}

XB_FUNC(XBRJUSTIFY) {
  if (auto* b = as<TXBrowse>(args[1])) {
    Value v = args[2];
    Args just(&v, 1);
    b->aJustify(just);
  }
  return Value();
}

// XBROWSENEW(oWnd, nRow, nCol, nWidth, nHeight, aFields, aHeaders,
// aColSizes, bChange, bLDblClick, bRClick, oFont, oCursor, nClrFore,
// nClrBack, cMsg, , uDataSource, bWhen, lDesign, bValid, lPixel, nResId,
// lAutoSort, lAddCols, aPictures, aCols, aJustify, aSortOrders, lFooter,
// lFastEdit, lCell, lLines): a browse, configured, without its window.
XB_FUNC(XBROWSENEW) {
  const Value made = send(eval(classFactory()), "New", args[1]);
  auto* b = as<TXBrowse>(made);
  if (!b) return made;
  if (args[24].isLogical()) b->lAutoSort = args[24];
  if (args[10].isBlock()) b->bLDblClick = args[10];
  if (args[11].isBlock()) b->bRClicked = args[11];
  const auto checked = [&args](int i) { return fn::CHECKARRAY(args[i]); };
  const Value fields = checked(6), headers = checked(7), sizes = checked(8), pictures = checked(26),
              colList = checked(27), just = checked(28), sorts = checked(29);
  // The source is bound first, so its columns come before those from aFields, and headers,
  // pictures, sizes and sort orders below apply by position across all of them.
  fn::XBRWSETDATASOURCE(made, args[18], args[25], args[24], colList);
  if (const ArrayData* f = fields.asArray())
    for (const Value& v : f->items)
      if (auto* c = as<TXBrwColumn>(b->AddCol())) c->bEditValue = v;
  size_t i = 0;
  for (TXBrwColumn* c : b->columns()) {
    ++i;
    if (present(element(headers, i))) c->cHeader = element(headers, i);
    if (present(element(pictures, i))) c->cEditPicture = element(pictures, i);
    // Sizes are applied for every index inside the array, nil entries included, unlike the other
    // lists, which skip absent entries.
    if (sizes.asArray() && i <= sizes.asArray()->items.size()) c->nWidth = element(sizes, i);
    if (present(element(sorts, i))) c->cSortOrder = element(sorts, i);
  }
  if (args[14].isNumber()) {
    // Without a numeric background the standard pair uses white.
    const Value pair = Value::array({args[14], args[15].isNumber() ? args[15] : Value(int64_t{RGB(255, 255, 255)})});
    b->bClrStd = block([pair](Args&) { return pair; });
  }
  if (args[9].isBlock()) b->bChange = args[9];
  if (as<TFont>(args[12])) b->SetFont(args[12]);
  if (args[19].isBlock()) b->bWhen = args[19];
  if (args[21].isBlock()) b->bValid = args[21];
  if (!args[13].isNil()) b->oCursor = args[13];
  if (!args[16].isNil()) b->cMsg = args[16];
  b->lDesign = args.lg(20);
  if (just.isArray()) {
    Value v = just;
    Args j(&v, 1);
    b->aJustify(j);
  }
  if (args[30].isLogical()) b->lFooter = args[30];
  if (args[31].isLogical()) b->lFastEdit = args[31];
  if (args.lg(33)) {
    b->nColDividerStyle = 1;
    b->nRowDividerStyle = 1;
    b->lColDividerComplete = true;
  }
  if (args.lg(32)) b->nMarqueeStyle = 3;
  if (!args[23].isNil()) {
    b->CreateFromResource(args[23]);
  } else {
    const bool pixel = args.lg(22);
    // Without lPixel, rows are 14 pixels and columns 8, while width and height are always pixels:
    // row 2, column 3, width 200, height 100 give top 28, left 24, bottom 127, right 223.
    const int64_t top = args.ni(2) * (pixel ? 1 : 14), left = args.ni(3) * (pixel ? 1 : 8);
    b->nTop = top;
    b->nLeft = left;
    b->nBottom = top + args.ni(5) - 1;
    b->nRight = left + args.ni(4) - 1;
  }
  return made;
}
