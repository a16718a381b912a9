// The extended browse's data sources: the binding methods that build the
// navigation blocks and the columns for a work area, an array, a recordset
// reached by automation and a database object; the choice Initiate makes;
// the repositioning after deleted or filtered records; and the module
// functions over the sources (numeric pictures, column from a field, the
// recordset skip, seeking in arrays, structure comparisons).
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/set.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// The numeric format of the browse module: thousands grouping and "A"
// plain, "E" European, "I" Indian.
bool gThousands = false;
std::string gNumFormat = "A";

// True only for a non-empty alias whose SELECT answers an area number above zero; an empty alias
// is false without asking the runtime.
bool isOpenAlias(const std::string& alias) { return !alias.empty() && fn::SELECT(Value(alias)).asInt() > 0; }

// The index order names of the current work area, upper-cased.
bool namesOrder(const std::string& name) {
  // Order numbers are tried from 1 upward until ORDNAME answers an empty name, so the first
  // unnamed slot ends the search; both sides are trimmed and upper-cased, so a header "Name "
  // matches an order NAME.
  for (int64_t i = 1;; ++i) {
    const std::string order = upper(allTrimmed(fn::ORDNAME(Value(i)).asString()));
    if (order.empty()) return false;
    if (order == upper(allTrimmed(name))) return true;
  }
}

}  // namespace

// Runs f with the browse's alias selected, then selects the previous area again; with no alias f
// runs in whatever area is current. When the alias already names the current area, neither switch
// happens.
Value TXBrowse::inArea(const std::function<Value()>& f) const {
  const std::string& alias = cAlias.asString();
  if (alias.empty()) return f();
  const Value previous = fn::SELECT();
  const int64_t target = fn::SELECT(cAlias).asInt();
  if (target != previous.asInt()) fn::DBSELECTAREA(Value(target));
  Value result = f();
  if (target != previous.asInt()) fn::DBSELECTAREA(previous);
  return result;
}

// Also clears the stretch column and the header and footer heights. Every binding method fills
// only nil blocks, so clearing here is what makes a rebind build fresh ones. Answers the browse
// itself.
Value TXBrowse::ClearBlocks() {
  for (Value* v : {&bGoTop, &bGoBottom, &bSkip, &bBof, &bEof, &bBookMark, &bKeyNo, &bKeyCount, &nStretchCol,
                   &nHeaderHeight, &nFooterHeight})
    *v = Value();
  return Value(this);
}

// ---- work areas ----

Value TXBrowse::SetRDD(const Value& lAddColsArg, const Value& lSortArg, const Value& aColList) {
  // Without an alias the current area's alias is adopted; if no area is open at all, nothing is
  // bound and nil is answered.
  if (cAlias.asString().empty()) {
    const Value current = fn::ALIAS();
    if (current.asString().empty()) return Value();
    cAlias = current;
  }
  // On a created browse, a work-area browse whose fields match the current alias by name and type
  // keeps everything. Otherwise it moves to the current alias (if any), and its old blocks and
  // columns are dropped.
  if (lCreated.asLogical()) {
    const Value current = fn::ALIAS();
    if (!current.asString().empty()) {
      if (nDataType.asInt() == 1 && fn::SAMEDBFSTRUCT(Value(this), current).asLogical()) return Value();
      cAlias = current;
    }
    ClearBlocks();
    dropColumns();
  }
  // By default columns are added when there are none or an explicit list is given; a non-nil
  // lAddCols overrides both.
  const bool addCols = lAddColsArg.isNil() ? (columns().empty() || aColList.isArray()) : lAddColsArg.asLogical();
  const bool sort = lSortArg.isNil() ? lAutoSort.asLogical() : lSortArg.asLogical();
  nDataType = 1;
  Value self(this);
  // Each navigation action becomes a block holding the browse value, so the action runs inside the
  // browse's work area through inArea; if the held value no longer is a browse, the block answers
  // nil.
  const auto inSelf = [self](auto f) {
    return block(holding(self), [f](Args& a, const Value& self) -> Value {
      const TXBrowse* b = as<TXBrowse>(self);
      return b ? b->inArea([&] { return f(a, b); }) : Value();
    });
  };
  // Only nil blocks are filled, so blocks a caller assigned before binding stay in place.
  if (bGoTop.isNil()) bGoTop = inSelf([](Args&, const TXBrowse*) { return fn::DBGOTOP(); });
  if (bGoBottom.isNil()) bGoBottom = inSelf([](Args&, const TXBrowse*) { return fn::DBGOBOTTOM(); });
  if (bSkip.isNil())
    bSkip = inSelf([](Args& a, const TXBrowse*) { return fn::DBSKIPPER(a.isNil(1) ? Value(1) : a[1]); });
  if (bBof.isNil()) bBof = inSelf([](Args&, const TXBrowse*) { return fn::BOF(); });
  if (bEof.isNil()) bEof = inSelf([](Args&, const TXBrowse*) { return fn::Eof(); });
  // With no argument the block answers the record number; with one it goes to that record.
  if (bBookMark.isNil())
    bBookMark = inSelf([](Args& a, const TXBrowse*) { return a.isNil(1) ? fn::RECNO() : fn::DBGOTO(a[1]); });
  if (bKeyNo.isNil())
    bKeyNo = inSelf([](Args& a, const TXBrowse*) { return a.isNil(1) ? fn::ORDKEYNO() : fn::ORDKEYGOTO(a[1]); });
  if (bKeyCount.isNil()) bKeyCount = inSelf([](Args&, const TXBrowse*) { return fn::ORDKEYCOUNT(); });
  if (addCols) {
    // The structure is read in the browse's own area even when another area is current.
    const Value structure = inArea([] { return fn::DBSTRUCT(); });
    // List items may be field names or positions; SETCOLFROMRDD resolves either.
    if (const ArrayData* list = aColList.asArray()) {
      for (const Value& field : list->items) fn::SETCOLFROMRDD(AddCol(), field, cAlias, structure, Value(sort));
    } else if (const ArrayData* fields = structure.asArray()) {
      for (size_t i = 1; i <= fields->items.size(); ++i)
        fn::SETCOLFROMRDD(AddCol(), Value(static_cast<int64_t>(i)), cAlias, structure, Value(sort));
    }
  } else if (sort) {
    // With columns already present, sorting only marks those whose header names an index order of
    // the area. For example, a header "Name" becomes the sort order when an order NAME exists.
    inArea([this] {
      for (TXBrwColumn* c : columns())
        if (c->cHeader.isString() && namesOrder(c->cHeader.asString())) c->cSortOrder = c->cHeader;
      return Value();
    });
  }
  // A seek block exists only when sorting; lock and unlock blocks are replaced on every call.
  if (sort) bSeek = inSelf([](Args& a, const TXBrowse*) { return fn::DBSEEK(a[1]); });
  bLock = inSelf([](Args&, const TXBrowse*) { return fn::DBRLOCK(); });
  bUnLock = inSelf([](Args&, const TXBrowse*) { return fn::DBRUNLOCK(); });
  if (lCreated.asLogical()) {
    Adjust();
    Refresh(Value());
  }
  return Value();
}

// Applies only when bit 1 of nDataType is set and the browse has rows. The current record is left
// behind when it is deleted while deleted records are hidden, or when it fails the area's filter
// expression. The browse then moves one record on, or to the last record if that runs off the end,
// and answers true; otherwise it answers false.
Value TXBrowse::DelRePos() {
  if (!(nDataType.asInt() & 1) || len() == 0) return Value(false);
  return inArea([] {
    const bool hidden = setDeleted() && fn::DELETED().asLogical();
    const std::string filter = fn::DBFILTER().asString();
    bool fails = false;
    if (!filter.empty()) fails = !macroEval(filter).asLogical();
    if (!hidden && !fails) return Value(false);
    fn::DBSKIPPER(Value(1));
    if (fn::Eof().asLogical()) fn::DBGOBOTTOM();
    return Value(true);
  });
}

// ---- arrays ----

Value TXBrowse::SetArray(const Value& aData, const Value& lSortArg, const Value& nColOrderArg, const Value& aColList) {
  // A non-array or empty array binds nothing and changes nothing.
  const ArrayData* data = aData.asArray();
  if (!data || data->items.empty()) return Value();
  bool dropped = false;
  if (lCreated.asLogical()) {
    if (nDataType.asInt() == 2) {
      // Rebinding to an array whose first row has the same shape only swaps the data. Columns,
      // blocks and the current row are kept, and nil is answered instead of the browse.
      if (fn::SAMEARRAYSTRUCT(Value(this), aData).asLogical()) {
        aArrayData = aData;
        return Value();
      }
    } else {
      ClearBlocks();
    }
    dropColumns();
    dropped = true;
  }
  const bool sort = lSortArg.isNil() ? lAutoSort.asLogical() : lSortArg.asLogical();
  // nColOrder defaults to 1, the element sorted first.
  const int64_t colOrder = nColOrderArg.isNil() ? 1 : nColOrderArg.asInt();
  nRowSel = 1;
  nArrayAt = 1;
  aArrayData = aData;
  nDataType = 2;
  Value self(this);
  // The row count is read from aArrayData each time a block runs, so a later change to the bound
  // array is seen without rebinding.
  const auto length = [](const TXBrowse* b) {
    const ArrayData* rows = b->aArrayData.asArray();
    return rows ? static_cast<int64_t>(rows->items.size()) : int64_t{0};
  };
  const auto on = [self](auto f) {
    return block(holding(self), [f](Args& a, const Value& self) -> Value {
      TXBrowse* b = as<TXBrowse>(self);
      return b ? f(a, b) : Value();
    });
  };
  // The blocks the caller set before binding stay.
  if (bGoTop.isNil()) bGoTop = on([length](Args&, TXBrowse* b) { return b->nArrayAt = length(b) > 0 ? 1 : 0; });
  // On an empty array the position becomes 0, which counts as Bof but not as Eof.
  if (bGoBottom.isNil()) bGoBottom = on([length](Args&, TXBrowse* b) { return b->nArrayAt = length(b); });
  if (bSkip.isNil())
    bSkip = on([length](Args& a, TXBrowse* b) {
      const int64_t n = a.isNil(1) ? 1 : a.ni(1), at = b->nArrayAt.asInt();
      // The target is held within 1..length and the block answers the rows actually moved. With 5
      // rows, at 4, a skip of 3 lands on 5 and answers 1. An empty array clamps to 0.
      const int64_t to = std::clamp<int64_t>(at + n, length(b) > 0 ? 1 : 0, length(b));
      b->nArrayAt = to;
      return Value(to - at);
    });
  if (bBof.isNil()) bBof = on([](Args&, TXBrowse* b) { return Value(b->nArrayAt.asInt() < 1); });
  if (bEof.isNil()) bEof = on([length](Args&, TXBrowse* b) { return Value(b->nArrayAt.asInt() > length(b)); });
  if (bBookMark.isNil())
    bBookMark = on([](Args& a, TXBrowse* b) {
      if (!a.isNil(1)) b->nArrayAt = a[1];
      return b->nArrayAt;
    });
  // Key numbers are row numbers here, so the key block is the bookmark block itself.
  if (bKeyNo.isNil()) bKeyNo = bBookMark;
  if (bKeyCount.isNil()) bKeyCount = on([length](Args&, TXBrowse* b) { return Value(length(b)); });
  // A logical aColList decides directly. Any other value adds columns only when there are none,
  // and then an array aColList names the elements to show.
  const bool addCols = aColList.isLogical() ? aColList.asLogical() : columns().empty();
  // The shape of the first row decides for the whole array.
  const bool rowsAreArrays = data->items[0].isArray();
  if (addCols) {
    // Each added column shows one element; element 3 gets the header "Col-3".
    const auto add = [this](int64_t element) {
      auto* c = as<TXBrwColumn>(AddCol());
      c->nArrayCol = element;
      c->cHeader = "Col-" + std::to_string(element);
      return c;
    };
    if (const ArrayData* list = aColList.asArray()) {
      for (const Value& v : list->items) add(v.asInt());
    } else if (rowsAreArrays) {
      for (size_t i = 1; i <= data->items[0].asArray()->items.size(); ++i) add(static_cast<int64_t>(i));
    } else {
      // Rows that are not arrays get a single column with element 0.
      add(0);
    }
  }
  if (sort) {
    const std::vector<TXBrwColumn*> cols = columns();
    if (rowsAreArrays) {
      // Every column sorts on its own element. Each column whose element equals colOrder gets
      // cOrder "D", is adjusted, and sorts the data by itself.
      for (TXBrwColumn* c : cols) c->cSortOrder = c->nArrayCol;
      for (TXBrwColumn* c : cols)
        if (c->nArrayCol.asInt() == colOrder) {
          c->cOrder = "D";
          c->Adjust();
          c->SortArrayData();
        }
      // Seeking is only set up for rows that are arrays.
      bSeek = on([](Args& a, TXBrowse* b) { return fn::SEEKONARRAY(Value(b), b->aArrayData, a[1]); });
    } else if (!cols.empty()) {
      // For rows that are not arrays, only the first column is made sortable and the data is
      // sorted by it.
      cols[0]->cSortOrder = 1;
      cols[0]->cOrder = "D";
      cols[0]->Adjust();
      cols[0]->SortArrayData();
    }
  }
  // Columns were dropped only on a created browse, and only then is it re-laid out and repainted.
  if (dropped) {
    Adjust();
    Refresh(Value());
  }
  return Value(this);
}

// ---- recordsets ----

Value TXBrowse::SetAdo(const Value& oRs, const Value& lAddColsArg, const Value& lSortArg, const Value& aColList) {
  if (lCreated.asLogical()) {
    if (nDataType.asInt() == 4) {
      // A created recordset browse given a recordset with matching fields keeps its whole binding,
      // including its current recordset.
      if (fn::SAMEADOSTRUCT(Value(this), oRs).asLogical()) return Value();
    } else {
      ClearBlocks();
    }
    dropColumns();
  }
  oRS = oRs;
  const bool addCols = lAddColsArg.isNil() ? (columns().empty() || aColList.isArray()) : lAddColsArg.asLogical();
  const bool sort = lSortArg.isNil() ? lAutoSort.asLogical() : lSortArg.asLogical();
  Value self(this);
  // Every block answers 0 without touching the recordset when the browse is gone or RecordCount is
  // zero or less.
  const auto withRows = [self](auto f) {
    return block(holding(self), [f](Args& a, const Value& self) -> Value {
      const TXBrowse* b = as<TXBrowse>(self);
      if (!b || send(b->oRS, "RecordCount").asInt() <= 0) return Value(0);
      return f(a, b->oRS);
    });
  };
  if (bGoTop.isNil()) bGoTop = withRows([](Args&, const Value& rs) { return send(rs, "MoveFirst"); });
  if (bGoBottom.isNil()) bGoBottom = withRows([](Args&, const Value& rs) { return send(rs, "MoveLast"); });
  if (bSkip.isNil())
    bSkip = withRows([](Args& a, const Value& rs) { return fn::ADOSKIP(rs, a.isNil(1) ? Value(1) : a[1]); });
  if (bBof.isNil()) bBof = withRows([](Args&, const Value& rs) { return send(rs, "Bof"); });
  if (bEof.isNil()) bEof = withRows([](Args&, const Value& rs) { return send(rs, "Eof"); });
  if (bBookMark.isNil())
    bBookMark = withRows([](Args& a, const Value& rs) {
      // Reading the bookmark uses Bookmark; setting it goes through the "_Bookmark" property
      // setter.
      return a.isNil(1) ? send(rs, "Bookmark") : send(rs, "_Bookmark", a[1]);
    });
  if (bKeyNo.isNil())
    bKeyNo = withRows([](Args& a, const Value& rs) {
      return a.isNil(1) ? send(rs, "AbsolutePosition") : send(rs, "_AbsolutePosition", a[1]);
    });
  if (bKeyCount.isNil()) bKeyCount = withRows([](Args&, const Value& rs) { return send(rs, "RecordCount"); });
  nDataType = 4;
  if (addCols) {
    if (const ArrayData* list = aColList.asArray()) {
      for (const Value& f : list->items) SetColFromADO(f, Value(sort));
    } else {
      // Automation field indices run from 0 to Count-1.
      const int64_t count = send(send(oRS, "Fields"), "Count").asInt();
      for (int64_t i = 0; i < count; ++i) SetColFromADO(Value(i), Value(sort));
    }
  }
  // A lock type of 4 saves with UpdateBatch on leaving a row; any other lock type above 1 uses
  // Update. Lock types of 1 or below leave bOnRowLeave as it was.
  const int64_t lock = send(oRS, "LockType").asInt();
  if (lock == 4) {
    bOnRowLeave =
        block(holding(self), [](Args&, const Value& self) { return send(as<TXBrowse>(self)->oRS, "UpdateBatch"); });
  } else if (lock > 1) {
    bOnRowLeave =
        block(holding(self), [](Args&, const Value& self) { return send(as<TXBrowse>(self)->oRS, "Update"); });
  }
  if (lCreated.asLogical()) {
    Adjust();
    Refresh(Value());
  }
  return Value(this);
}

Value TXBrowse::SetColFromADO(const Value& uField, const Value& lSort) {
  auto* col = as<TXBrwColumn>(AddCol());
  const Value field = send(send(oRS, "Fields"), "Item", uField);
  // A string field keeps the name it was given as its header; an index asks the field for its
  // Name.
  col->cHeader = uField.isString() ? uField : send(field, "Name");
  const int64_t type = send(field, "Type").asInt();
  std::string kind = "C";
  int64_t length = 0, decimals = 0;
  bool known = true;
  // Type codes fall into these groups: numeric with a precision; numeric with precision and scale;
  // numeric with two decimals; date; logical; and text whose width is DefinedSize capped at 100,
  // so a size of 255 shows 100 characters. Any other code stays "C" but shows "..." and gets no
  // edit block.
  switch (type) {
    case 2: case 3: case 4: case 16: case 17: case 18: case 19: case 20: case 21:
      kind = "N";
      length = send(field, "Precision").asInt();
      break;
    case 14: case 131: case 139:
      kind = "N";
      length = send(field, "Precision").asInt();
      decimals = send(field, "NumericScale").asInt();
      break;
    case 5: case 6:
      kind = "N";
      length = send(field, "Precision").asInt();
      decimals = 2;
      break;
    case 7: case 133: case 135: kind = "D"; break;
    case 11: kind = "L"; break;
    case 8: case 128: case 129: case 130: case 200: case 202: case 204: case 205:
      length = std::min<int64_t>(send(field, "DefinedSize").asInt(), 100);
      break;
    default: known = false;
  }
  Value self(this), name = uField;
  if (!known) {
    col->bStrData = block([](Args&) { return Value("..."); });
  } else {
    // The block keeps the field name, kind and width. With no rows it answers a blank of the kind;
    // for a text of width 10 that is ten spaces.
    col->bEditValue = block(holding(self), [name, kind, length](Args& a, const Value& self) -> Value {
      const TXBrowse* b = as<TXBrowse>(self);
      const bool rows = b && send(b->oRS, "RecordCount").asInt() > 0;
      const auto blank = [&]() -> Value {
        if (kind == "N") return Value(int64_t{0});
        if (kind == "D") return Value::date(0);
        if (kind == "L") return Value(false);
        return Value(std::string(static_cast<size_t>(length), ' '));
      };
      if (!rows) return blank();
      const Value f = send(send(b->oRS, "Fields"), "Item", name);
      if (a.count() > 0) {
        // Texts go back as they were typed, without the padding they were
        // shown with, and are never cut.
        Value v = a[1];
        if (kind == "C" && v.isString()) {
          std::string s = v.asString();
          // Only trailing spaces go: "abc  " becomes "abc", and a text of spaces only becomes
          // empty, since npos plus one is zero.
          s.erase(s.find_last_not_of(' ') + 1);
          v = Value(s);
        }
        send(f, "_Value", v);
        return v;
      }
      const Value v = send(f, "Value");
      // Reads are coerced to the kind. A non-number gives 0, a non-date gives an empty date, and a
      // non-logical gives true unless nil. Text shorter than the width is padded, so "ab" at width
      // 5 becomes "ab   ", while longer text is kept whole.
      if (kind == "N") return v.isNumber() ? v : Value(int64_t{0});
      if (kind == "D") return v.isDate() ? v : Value::date(0);
      if (kind == "L") return Value(v.isLogical() ? v.asLogical() : !v.isNil());
      std::string s = v.isString() ? v.asString() : std::string();
      if (s.size() < static_cast<size_t>(length)) s.resize(static_cast<size_t>(length), ' ');
      return Value(s);
    });
    // The length passed here does not count a decimal point, so NUMPICT gets false for
    // lLenHasPoint.
    if (kind == "N") col->cEditPicture = fn::NUMPICT(length, decimals, false, gThousands);
    // The column arrives first, the edited value second and a key code third. Any key code but 27
    // writes the value through the edit block and marks the browse edited.
    col->bOnPostEdit = block(holding(self), [name](Args& a, const Value& self) {
      auto* c = as<TXBrwColumn>(a[1]);
      if (c && a.ni(3) != 27) {
        eval(c->bEditValue, a[2]);
        if (auto* b = as<TXBrowse>(self)) b->lEdited = true;
      }
      return Value();
    });
  }
  // Unknown types still record "C" as their data type.
  col->cDataType = kind;
  if (lSort.asLogical()) col->cSortOrder = col->cHeader;
  return Value(col);
}

// ---- database objects ----

Value TXBrowse::SetoDbf(const Value& oDb, const Value& aColList, const Value& lSortArg, const Value& lAddColsArg) {
  // Unlike the other bindings, lSort and lAddCols take no defaults here. Existing columns and
  // blocks are not dropped, so new columns are added after any already present.
  const bool sort = lSortArg.asLogical(), addCols = lAddColsArg.asLogical();
  oDbf = oDb;
  const HBObject* obj = oDb.asObject();
  // Both checks ask the object's class and are false when oDb is not an object.
  const auto has = [obj](const char* name) { return obj && obj->xbClass().hasMethod(name); };
  const auto hasData = [obj](const char* name) { return obj && obj->xbClass().hasData(name); };
  Value self(this);
  const auto on = [self](auto f) {
    return block(holding(self), [f](Args& a, const Value& self) -> Value {
      const TXBrowse* b = as<TXBrowse>(self);
      return b ? f(a, b->oDbf) : Value();
    });
  };
  if (bGoTop.isNil()) bGoTop = on([](Args&, const Value& d) { return send(d, "GoTop"); });
  if (bGoBottom.isNil()) bGoBottom = on([](Args&, const Value& d) { return send(d, "GoBottom"); });
  if (bSkip.isNil()) bSkip = on([](Args& a, const Value& d) { return send(d, "Skipper", a.isNil(1) ? Value(1) : a[1]); });
  if (bBof.isNil()) bBof = on([](Args&, const Value& d) { return send(d, "Bof"); });
  if (bEof.isNil()) bEof = on([](Args&, const Value& d) { return send(d, "Eof"); });
  // The object's BookMark method is used when it has one; otherwise RecNo and GoTo serve as the
  // bookmark.
  if (bBookMark.isNil()) {
    if (has("BOOKMARK"))
      bBookMark = on([](Args& a, const Value& d) { return a.isNil(1) ? send(d, "BookMark") : send(d, "BookMark", a[1]); });
    else
      bBookMark = on([](Args& a, const Value& d) { return a.isNil(1) ? send(d, "RecNo") : send(d, "GoTo", a[1]); });
  }
  // Real key blocks need all three methods. Without them the key number is the bookmark and the
  // count is RecCount.
  if (has("KEYNO") && has("KEYCOUNT") && has("KEYGOTO")) {
    if (bKeyNo.isNil())
      bKeyNo = on([](Args& a, const Value& d) { return a.isNil(1) ? send(d, "KeyNo") : send(d, "KeyGoto", a[1]); });
    if (bKeyCount.isNil()) bKeyCount = on([](Args&, const Value& d) { return send(d, "KeyCount"); });
  } else {
    if (bKeyNo.isNil()) bKeyNo = bBookMark;
    if (bKeyCount.isNil()) bKeyCount = on([](Args&, const Value& d) { return send(d, "RecCount"); });
  }
  nDataType = 16;
  std::vector<std::string> names;
  // An explicit name list is used even when lAddCols is false.
  if (const ArrayData* list = aColList.asArray()) {
    for (const Value& v : list->items) names.push_back(v.asString());
  } else if (addCols) {
    const Value alias = hasData("cAlias") ? send(oDb, "cAlias") : Value();
    const Value area = hasData("nArea") ? send(oDb, "nArea") : Value();
    // Field names come from the DBF structure only when the object's alias is open in exactly the
    // area it reports. Otherwise they come from its oRs or oRecSet recordset, and with neither no
    // columns are added.
    if (alias.isString() && !alias.asString().empty() && area.asInt() > 0 &&
        fn::SELECT(alias).asInt() == area.asInt()) {
      const Value previous = fn::SELECT();
      fn::DBSELECTAREA(area);
      const Value structure = fn::DBSTRUCT();
      fn::DBSELECTAREA(previous);
      // The first element of each structure row is the field name.
      for (const Value& f : structure.asArray()->items) names.push_back(elementAt(f, 0).asString());
    } else {
      Value rs = hasData("oRs") ? send(oDb, "oRs") : Value();
      if (!rs.isObject() && hasData("oRecSet")) rs = send(oDb, "oRecSet");
      if (rs.isObject()) {
        const Value fields = send(rs, "Fields");
        const int64_t count = send(fields, "Count").asInt();
        for (int64_t i = 0; i < count; ++i) names.push_back(send(send(fields, "Item", Value(i)), "Name").asString());
      }
    }
  }
  for (const std::string& n : names) {
    const Value col = fn::ADDODBFCOL(Value(this), Value(n));
    if (sort) as<TXBrwColumn>(col)->cSortOrder = n;
  }
  // Leaving a row always calls the object's Save.
  bOnRowLeave = on([](Args&, const Value& d) { return send(d, "Save"); });
  // A created browse adjusts and repaints as after the other bindings.
  if (lCreated.asLogical()) {
    Adjust();
    Refresh(Value());
  }
  return Value(this);
}

// ---- the choice at Initiate ----

void TXBrowse::bindSource() {
  // Runs when nothing is bound or there are no columns. The first usable source wins, in this
  // order: a non-empty array, a recordset, a database object, then the browse's own alias or the
  // current one.
  if (nDataType.asInt() == 0 || columns().empty()) {
    if (aArrayData.isArray() && !aArrayData.asArray()->items.empty())
      SetArray(aArrayData, Value(), Value(), Value());
    else if (oRS.isObject())
      SetAdo(oRS, Value(), Value(), Value());
    else if (oDbf.isObject())
      SetoDbf(oDbf, Value(), Value(), Value(columns().empty()));
    else if (!cAlias.asString().empty() || !fn::ALIAS().asString().empty())
      SetRDD(Value(), Value(), Value());
  }
  // An alias whose key-number block is still nil is bound as a work area again.
  if (!cAlias.asString().empty() && bKeyNo.isNil()) SetRDD(Value(), Value(), Value());
  // With no source at all, placeholder blocks make the browse empty. Bof and Eof answer true, and
  // key number, key count and bookmark share one block that answers 0.
  if (nDataType.asInt() == 0) {
    bBof = block([](Args&) { return Value(true); });
    bEof = bBof;
    bKeyCount = block([](Args&) { return Value(0); });
    bKeyNo = bKeyCount;
    bBookMark = bKeyCount;
  }
}

}  // namespace xb

using namespace xb;

// NUMPICT(nLen, nDec, lLenHasPoint, lThousands): a numeric picture.
XB_FUNC(NUMPICT) {
  // The width starts at nLen+2. Decimals come off it, and one more when nLen counts the point, and
  // the result is held within 1..14. For nLen 10 and nDec 2 with a counted point, n is 9, giving
  // "999999999.99"; without a counted point it gives "9999999999.99".
  const int64_t dec = args.ni(2);
  int64_t n = args.ni(1) + 2;
  if (dec > 0) n = n - dec - (args.lg(3) ? 1 : 0);
  n = std::clamp<int64_t>(n, 1, 14);
  std::string picture(static_cast<size_t>(n), '9');
  // Grouping applies only with decimals. The mask is read from the right until n nines are taken,
  // so n=9 gives "999,999,999", and n=6 with the "I" format gives "9,99,999".
  if (args.lg(4) && dec > 0) {
    const std::string mask = gNumFormat == "I" ? "99,999,99,99,99,999" : "99,999,999,999,999";
    std::string grouped;
    int nines = 0;
    for (auto it = mask.rbegin(); it != mask.rend() && nines < n; ++it) {
      grouped.insert(grouped.begin(), *it);
      if (*it == '9') ++nines;
    }
    picture = grouped;
    const size_t first = picture.find_first_not_of(',');
    picture = first == std::string::npos ? picture : picture.substr(first);
  }
  if (gNumFormat == "E") picture = "@E " + picture;
  if (dec > 0) picture += "." + std::string(static_cast<size_t>(dec), '9');
  return Value(picture);
}

// SETCOLFROMRDD(oCol, uField, cAlias, aStruct, lAutoSort): fills a column
// for a field of the work area.
XB_FUNC(SETCOLFROMRDD) {
  // A first argument that is not a column makes the call answer nil.
  auto* col = as<TXBrwColumn>(args[1]);
  if (!col) return Value();
  const Value alias = args[3];
  const ArrayData* structure = args[4].asArray();
  int64_t n = args[2].asInt();
  const Value previous = fn::SELECT();
  // An empty alias means the current area.
  const int64_t area = alias.asString().empty() ? previous.asInt() : fn::SELECT(alias).asInt();
  if (area != previous.asInt()) fn::DBSELECTAREA(Value(area));
  // A name is turned into its field position and kept as the header; a position takes its header
  // from the structure. A position outside the structure leaves the entry nil, and so the type
  // empty.
  if (args[2].isString()) {
    n = fn::FIELDPOS(args[2]).asInt();
    col->cHeader = args[2];
  } else if (structure && n >= 1 && n <= static_cast<int64_t>(structure->items.size())) {
    col->cHeader = elementAt(structure->items[n - 1], 0);
  }
  const Value entry = structure && n >= 1 && n <= static_cast<int64_t>(structure->items.size()) ? structure->items[n - 1]
                                                                                                   : Value();
  std::string type = upper(elementAt(entry, 1).asString());
  int64_t length = elementAt(entry, 2).asInt(), decimals = elementAt(entry, 3).asInt();
  Value shown;
  // Single-letter types are mapped: "I" becomes numeric with 6 digits for length 2 and 13
  // otherwise, "Y" becomes numeric 15.2, and "U" becomes "C".
  if (type.size() == 1) {
    if (type == "I") {
      length = length == 2 ? 6 : 13;
      decimals = 0;
      type = "N";
    } else if (type == "Y") {
      type = "N";
      length = 15;
      decimals = 2;
    } else if (type == "U") {
      type = "C";
    }
  } else {
    const std::string name = type;
    // For longer type names, the value in the current record decides the type. Numbers get width
    // 15, with 2 decimals when the name contains DOUBLE or MONEY. Texts or memos whose type name
    // starts with IMAGE or RAW show a fixed label.
    type = fn::VALTYPE(fn::FIELDGET(Value(n))).asString();
    if (type == "N") {
      length = 15;
      decimals = name.find("DOUBLE") != std::string::npos || name.find("MONEY") != std::string::npos ? 2 : 0;
    } else if ((type == "C" || type == "M") && name.rfind("IMAGE", 0) == 0) {
      shown = "<Image>";
    } else if ((type == "C" || type == "M") && name.rfind("RAW", 0) == 0) {
      shown = "<Binary>";
    }
  }
  if (area != previous.asInt()) fn::DBSELECTAREA(previous);
  const Value brw = col->oBrw;
  // The edit block keeps the field number and runs in the browse's area. With an argument it
  // writes through FIELDPUT, and without one it reads.
  col->bEditValue = block(holding(brw), [n](Args& a, const Value& brw) -> Value {
    const TXBrowse* b = as<TXBrowse>(brw);
    const auto get = [&] { return a.count() > 0 ? fn::FIELDPUT(Value(n), a[1]) : fn::FIELDGET(Value(n)); };
    return b ? b->inArea(get) : get();
  });
  if (shown.isString()) col->bStrData = block([shown](Args&) { return shown; });
  col->cDataType = type;
  // Here the length counts the point, so N 10.2 gives "999999999.99".
  if (type == "N") col->cEditPicture = fn::NUMPICT(length, decimals, true, gThousands);
  if (type == "D") col->cEditPicture = "@D";
  // A key code of 27 or a lost browse writes nothing. A lock block that answers false also stops
  // the write, and the unlock block runs only after a write.
  col->bOnPostEdit = block(holding(Value(col), brw), [](Args& a, const Value& column, const Value& brw) {
    auto* self = as<TXBrwColumn>(column);
    auto* b = as<TXBrowse>(brw);
    if (a.ni(3) == 27 || !b) return Value();
    if (b->bLock.isBlock() && !eval(b->bLock).asLogical()) return Value();
    eval(self->bEditValue, a[2]);
    b->lEdited = true;
    // The lock taken for the write goes as soon as the write is done.
    if (b->bUnLock.isBlock()) eval(b->bUnLock);
    return Value();
  });
  // With lAutoSort, the header becomes the sort order when it names an index order of the column's
  // area.
  if (args.lg(5) && col->cHeader.isString()) {
    const Value prev = fn::SELECT();
    if (area != prev.asInt()) fn::DBSELECTAREA(Value(area));
    if (namesOrder(col->cHeader.asString())) col->cSortOrder = col->cHeader;
    if (area != prev.asInt()) fn::DBSELECTAREA(prev);
  }
  return args[1];
}

// ADOSKIP(oRs, n): moves by up to n rows and answers the change of the
// position.
XB_FUNC(ADOSKIP) {
  // An empty recordset answers 0 without moving.
  const Value rs = args[1];
  if (send(rs, "RecordCount").asInt() <= 0) return Value(0);
  const int64_t before = send(rs, "AbsolutePosition").asInt();
  send(rs, "Move", args.isNil(2) ? Value(1) : args[2]);
  // A move past either end is pulled back to the last or first row. With 10 rows, at row 8, a move
  // of 5 ends on row 10 and answers 2.
  if (send(rs, "Eof").asLogical())
    send(rs, "MoveLast");
  else if (send(rs, "Bof").asLogical())
    send(rs, "MoveFirst");
  return Value(send(rs, "AbsolutePosition").asInt() - before);
}

// ADDODBFCOL(oBrw, cName): a column over the data cName of the browse's
// database object.
XB_FUNC(ADDODBFCOL) {
  auto* b = as<TXBrowse>(args[1]);
  if (!b) return Value();
  const Value col = b->AddCol();
  auto* c = as<TXBrwColumn>(col);
  const std::string name = args.cs(2);
  const Value brw = args[1];
  c->cHeader = name;
  // Reading sends the name to the object; writing sends the value to "_" followed by the name,
  // then answers the value read back.
  c->bEditValue = block(holding(brw), [name](Args& a, const Value& brw) {
    const Value db = as<TXBrowse>(brw)->oDbf;
    if (a.count() > 0) send(db, "_" + name, a[1]);
    return send(db, name);
  });
  c->bOnPostEdit = block(holding(brw), [](Args& a, const Value& brw) {
    auto* cc = as<TXBrwColumn>(a[1]);
    if (cc && a.ni(3) != 27) {
      eval(cc->bEditValue, a[2]);
      as<TXBrowse>(brw)->lEdited = true;
    }
    return Value();
  });
  return col;
}

// SEEKONARRAY(oBrw, aData, cText): the first row whose sorted column's text
// begins with cText (any case) becomes current.
XB_FUNC(SEEKONARRAY) {
  auto* b = as<TXBrowse>(args[1]);
  const ArrayData* rows = args[2].asArray();
  if (!b || !rows) return Value(false);
  const std::string text = upper(args.cs(3));
  const auto matches = [&](const Value& v) { return upper(cValToChar(v)).compare(0, text.size(), text) == 0; };
  // For rows that are arrays, each column with a non-blank cOrder and a positive element is
  // searched in turn until one matches. An empty text matches the first row.
  if (!rows->items.empty() && rows->items[0].isArray()) {
    for (TXBrwColumn* c : b->columns()) {
      if (allTrimmed(c->cOrder.asString()).empty() || c->nArrayCol.asInt() <= 0) continue;
      const size_t element = static_cast<size_t>(c->nArrayCol.asInt() - 1);
      for (size_t i = 0; i < rows->items.size(); ++i)
        if (matches(elementAt(rows->items[i], element))) {
          b->nArrayAt = static_cast<int64_t>(i + 1);
          return Value(true);
        }
    }
    return Value(false);
  }
  for (size_t i = 0; i < rows->items.size(); ++i)
    if (matches(rows->items[i])) {
      b->nArrayAt = static_cast<int64_t>(i + 1);
      return Value(true);
    }
  return Value(false);
}

// SAMEDBFSTRUCT(oBrw, cAlias): the browse's work area has the structure of
// cAlias (names and types, in order).
XB_FUNC(SAMEDBFSTRUCT) {
  const auto* b = as<TXBrowse>(args[1]);
  // A browse without an open alias never matches.
  if (!b || !isOpenAlias(b->cAlias.asString())) return Value(false);
  const Value previous = fn::SELECT();
  const auto structureOf = [](const Value& alias) {
    fn::DBSELECTAREA(fn::SELECT(alias));
    return fn::DBSTRUCT();
  };
  // Each alias is selected in turn to read its structure, and the previous area is selected again
  // afterwards.
  const Value mine = structureOf(b->cAlias), theirs = structureOf(args[2]);
  fn::DBSELECTAREA(previous);
  const ArrayData *x = mine.asArray(), *y = theirs.asArray();
  if (!x || !y || x->items.size() != y->items.size()) return Value(false);
  // Names are compared in any case and types exactly; lengths and decimals are not compared.
  for (size_t i = 0; i < x->items.size(); ++i)
    if (upper(elementAt(x->items[i], 0).asString()) != upper(elementAt(y->items[i], 0).asString()) ||
        elementAt(x->items[i], 1).asString() != elementAt(y->items[i], 1).asString())
      return Value(false);
  return Value(true);
}

// SAMEADOSTRUCT(oBrw, oRs): both recordsets have the same fields.
XB_FUNC(SAMEADOSTRUCT) {
  const auto* b = as<TXBrowse>(args[1]);
  if (!b || !b->oRS.isObject() || !args[2].isObject()) return Value(false);
  const Value f1 = send(b->oRS, "Fields"), f2 = send(args[2], "Fields");
  const int64_t n = send(f1, "Count").asInt();
  if (n != send(f2, "Count").asInt()) return Value(false);
  // Fields are compared by index: names in any case, types exactly.
  for (int64_t i = 0; i < n; ++i) {
    const Value a = send(f1, "Item", Value(i)), c = send(f2, "Item", Value(i));
    if (upper(send(a, "Name").asString()) != upper(send(c, "Name").asString()) ||
        send(a, "Type").asInt() != send(c, "Type").asInt())
      return Value(false);
  }
  return Value(true);
}

// SAMEARRAYSTRUCT(oBrw, aData): the new array's first row is like the
// bound one's.
XB_FUNC(SAMEARRAYSTRUCT) {
  const auto* b = as<TXBrowse>(args[1]);
  const ArrayData* old = b ? b->aArrayData.asArray() : nullptr;
  const ArrayData* now = args[2].asArray();
  if (!old || !now || old->items.empty() || now->items.empty()) return Value(false);
  const ArrayData* r1 = old->items[0].asArray();
  const ArrayData* r2 = now->items[0].asArray();
  // Two first rows that are not arrays always match.
  if (!r1 && !r2) return Value(true);
  if (!r1 || !r2) return Value(false);
  // The new first row may be longer. Only the old row's elements are compared by VALTYPE, so
  // {1,"a"} matches {2,"b",.T.}.
  if (r2->items.size() < r1->items.size()) return Value(false);
  for (size_t i = 0; i < r1->items.size(); ++i)
    if (fn::VALTYPE(r1->items[i]).asString() != fn::VALTYPE(r2->items[i]).asString()) return Value(false);
  return Value(true);
}

// XBRNUMFORMAT(cFormat, lThousands): {old format, old thousands switch}; a
// format of "A", "E" or "I" and a logical replace them.
XB_FUNC(XBRNUMFORMAT) {
  // The pair answered holds the values from before this call.
  const Value old = Value::array({Value(gNumFormat), Value(gThousands)});
  const std::string format = upper(args[1].asString());
  // The format is upper-cased first, so "e" is accepted; any other text leaves the format
  // unchanged.
  if (format.size() == 1 && std::string("AEI").find(format) != std::string::npos) gNumFormat = format;
  if (args[2].isLogical()) gThousands = args[2].asLogical();
  return old;
}
