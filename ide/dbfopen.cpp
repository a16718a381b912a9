// The deleted-mark bitmaps are loaded once, from the environment's own
// resources, and deleted by the exit procedure FREERESOURCES$. The window
// keeps the alias of its table; every block of it that reads or moves the
// table runs in that work area (InWorkArea), whatever area is current.
//
// A table that cannot be opened (held exclusively by another program, not
// a table, cut short, ...) is said so in a stop box with the reason, and no
// window is made for it.
#include "ide/dbfopen.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ide/attempt.h"
#include "ide/cmdline.h"
#include "ide/dbfpack.h"
#include "ide/envresources.h"
#include "ide/idelayout.h"
#include "native/bitmappair.h"
#include "native/brush.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/fn_file.h"
#include "runtime/fn_string.h"
#include "runtime/macro.h"
#include "runtime/object.h"
#include "runtime/operators.h"
#include "runtime/program.h"
#include "runtime/transform.h"
#include "source/classes/bar.h"
#include "source/classes/brwscope.h"
#include "source/classes/btnbmp.h"
#include "source/classes/font.h"
#include "source/classes/menu.h"
#include "source/classes/mru.h"
#include "source/classes/msgbar.h"
#include "source/classes/msgitem.h"
#include "source/classes/multiget.h"
#include "source/classes/panel.h"
#include "source/classes/tabs.h"
#include "source/classes/members.h"
#include "source/classes/wbrowse.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// {"NoDeleted", "Deleted"} as bitmap handles, once loaded.
Value& marks() {
  static Value bitmaps;
  return bitmaps;
}

void freeMarks() {
  if (!marks().isArray()) return;
  for (const Value& bmp : marks().asArray()->items) fn::DELETEOBJECT(bmp);
  marks() = Value();
}

void loadMarks() {
  if (marks().isArray()) return;
  marks() = Value::array({fn::LOADBITMAP(environmentResources(), "NoDeleted"),
                          fn::LOADBITMAP(environmentResources(), "Deleted")});
  addExitProc("FREERESOURCES$", &freeMarks);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// An empty table, or one moved past its last record, has no current
// record: its number reads 0.
std::string recordText(const Value& alias) {
  InWorkArea area(alias);
  const int64_t record = fn::Eof().asLogical() ? 0 : fn::RECNO().asInt();
  return "Rec: " + std::to_string(record) + "/" + std::to_string(fn::RECCOUNT().asInt());
}

std::string orderText(const Value& alias) {
  InWorkArea area(alias);
  return "Index: " + fn::ORDNAME().asString();
}

// The most decimals a number is shown and edited with.
constexpr int kMostDecimals = 15;

// The decimals a number holds: those its value needs to read back as
// itself (a double field's 33.33 holds two, whatever decimals its header
// gives), at least those the field gives it.
int heldDecimals(const Value& v) {
  if (!v.isNumber() || v.isIntegral()) return v.decimals();
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v.asDouble(), std::chars_format::fixed);
  if (error != std::errc()) return v.decimals();
  const char* point = std::find(text, end, '.');
  const int held = point == end ? 0 : static_cast<int>(end - point - 1);
  return std::max(v.decimals(), std::min(held, kMostDecimals));
}

// A number with the digits it holds.
Value asHeld(const Value& v) {
  const int decimals = heldDecimals(v);
  return decimals == v.decimals() ? v : Value::number(v.asDouble(), v.width(), decimals);
}

// The browse's row: the deleted mark, then the fields' values as text.
Value rowOf(const Value& alias) {
  InWorkArea area(alias);
  std::vector<Value> cells;
  const std::vector<Value>& bitmaps = marks().asArray()->items;
  cells.push_back(bitmaps[fn::DELETED().asLogical() ? 1 : 0]);
  const int64_t fields = fn::FCOUNT().asInt();
  for (int64_t i = 1; i <= fields; ++i) {
    const Value v = fn::FIELDGET(i);
    cells.push_back(v.isMemo() ? Value(v.asString().empty() ? "<memo>" : "<Memo>") : Value(cValToChar(asHeld(v))));
  }
  return Value::array(std::move(cells));
}

// A field as the structure lists it: its kind (the type's letter, without
// the flags that may follow it), length and decimals.
struct FieldKind {
  char letter = 0;
  int64_t len = 0, dec = 0;
};

FieldKind kindOf(const Value& structure, int64_t field) {
  const ArrayData* fields = structure.asArray();
  if (!fields || field < 1 || field > static_cast<int64_t>(fields->items.size())) return {};
  const ArrayData* f = fields->items[static_cast<size_t>(field) - 1].asArray();
  if (!f || f->items.size() < 4 || f->items[1].asString().empty()) return {};
  return {f->items[1].asString()[0], f->items[2].asInt(), f->items[3].asInt()};
}

// A number's picture `width` places wide with `dec` of them decimals.
std::string digits(int64_t width, int64_t dec) {
  if (dec <= 0) return std::string(static_cast<size_t>(std::max<int64_t>(1, width)), '9');
  return std::string(static_cast<size_t>(std::max<int64_t>(0, width - dec - 1)), '9') + "." +
         std::string(static_cast<size_t>(dec), '9');
}

// What a number field's editor takes: as many places as the runtime shows
// the field's numbers in: an N or F field's length and decimals, eleven
// for a four-byte integer (I) and its sign, twenty for a double (B) (other
// fields: their value's own form); and at least the decimals the value
// being edited holds, so that none is lost.
Value pictureOf(const FieldKind& kind, const Value& value) {
  const int64_t dec = std::max<int64_t>(kind.dec, heldDecimals(value));
  switch (kind.letter) {
    case 'N':
    case 'F':
      return Value(digits(std::max(kind.len, dec + 2), dec));
    case 'I':
      return Value(digits(11, 0));
    case 'B':
      return Value(digits(20, dec));
    default:
      return Value();
  }
}

// A currency (Y) field takes no value: the runtime refuses every write of
// one, as the reference's does.
bool writable(const FieldKind& kind) { return kind.letter != 'Y'; }

// The lock of the record a cell's editor is open on: taken before the
// editor opens, so no other program changes the record meanwhile, and
// given back however the edit ends.
class RecordLock {
 public:
  RecordLock(const Value& alias, const Value& record) : alias_(alias), record_(record) {
    InWorkArea area(alias_);
    locked_ = fn::RLOCK().asLogical();
  }
  ~RecordLock() {
    if (!locked_) return;
    InWorkArea area(alias_);
    fn::DBRUNLOCK(record_);
  }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  bool locked() const { return locked_; }

 private:
  Value alias_, record_;
  bool locked_ = false;
};

// Whether an editor gave back the text, memo or number it opened on (the
// number as its picture shows it). A logical or a date chosen is stored
// however it compares: a blank field reads as .F. or as the empty date.
bool unchanged(const Value& was, const Value& edited, const Value& picture) {
  if (was.isLogical() || was.isDate()) return false;
  if (opExactEqual(was, edited).asLogical()) return true;
  return was.isNumber() && edited.isNumber() && picture.isString() &&
         fn::TRANSFORM(was, picture).asString() == fn::TRANSFORM(edited, picture).asString();
}

// Said where there is no record to work on (an empty table, an order that
// holds none of its records): nothing opens.
bool noRecordHere(const Value& alias, const std::string& what) {
  InWorkArea area(alias);
  if (!fn::Eof().asLogical()) return false;
  if (fn::RECCOUNT().asInt() == 0)
    fn::MSGINFO("The table has no records to " + what, "DataBase");
  else
    fn::MSGINFO("The index " + fn::ORDNAME().asString() + " holds no records to " + what, "DataBase");
  return true;
}

// The selected cell's field edited over the cell (a memo in its own
// dialog) with its record locked; the mark column edits the first field.
// A record that another program holds locked is said so once, and
// nothing is edited.
void editCell(TWBrowse& b, const Value& alias) {
  const int64_t column = std::max<int64_t>(2, b.nColAct.asInt()), field = column - 1;
  Value record, name;
  FieldKind kind;
  if (noRecordHere(alias, "edit")) return;
  {
    InWorkArea area(alias);
    if (field > fn::FCOUNT().asInt()) return;
    record = fn::RECNO();
    name = fn::FIELDNAME(field);
    kind = kindOf(fn::DBSTRUCT(), field);
  }
  // What cannot be written is said before an editor takes any typing.
  if (!writable(kind)) {
    fn::MSGSTOP("The field " + name.asString() + " is a currency (Y) field, which cannot be written: it is shown, not edited.",
                "DataBase");
    return;
  }
  const RecordLock lock(alias, record);
  if (!lock.locked()) {
    fn::MSGSTOP("Record locked!", "Please, try again");
    return;
  }
  Value value;
  {
    // Read under the lock: what another program wrote before it is shown.
    InWorkArea area(alias);
    value = fn::FIELDGET(field);
  }
  const Value picture = pictureOf(kind, value);
  b.nColAct = column;
  Value edited = value;
  const bool accepted = value.isMemo() ? fn::MEMOEDIT(byRef(edited), "Editing: " + name.asString()).asLogical()
                                       : invoke<&TWBrowse::lEditCol>(b, column, byRef(edited), picture).asLogical();
  // A text or a number accepted as it opened writes nothing: the field
  // keeps the value, and every digit of it, that it had.
  if (!accepted || unchanged(value, edited, picture)) return;
  value = edited;
  {
    // The value goes to the record it was edited on, also where what ran
    // while the editor closed (a bar button clicked at once) moved the
    // table on; the table is left where it was moved to.
    InWorkArea area(alias);
    const Value current = fn::RECNO();
    const bool moved = current.asInt() != record.asInt();
    if (moved) fn::DBGOTO(record);
    fn::FIELDPUT(field, value);
    if (moved) fn::DBGOTO(current);
  }
  // A key field edited moves its record in the order: every row is
  // painted again as it now is, the record's where the order now puts it.
  b.UpStable();
}

// A cell edit works on the user's data: what it raises (a value the field
// cannot hold, a memo that the memo file does not hold as its table says)
// is said in a stop box and leaves the window as it was.
void editCellOrSay(TWBrowse& b, const Value& alias) {
  std::string field;
  {
    InWorkArea area(alias);
    field = fn::FIELDNAME(std::max<int64_t>(2, b.nColAct.asInt()) - 1).asString();
  }
  ide::attemptOrSay("The field " + field + " of " + alias.asString() + " could not be edited.", "DataBase",
                    [&] { editCell(b, alias); });
}

// A new blank record, at the end, becomes the current one.
Value appender(const Value& alias) {
  return block([alias](Args&) {
    {
      InWorkArea area(alias);
      fn::DBAPPEND();
      fn::DBRUNLOCK(fn::RECNO());
    }
    return Value();
  });
}

struct Command {
  const char* bitmap;
  const char* message;
  bool group;
  const char* toolTip;
  std::function<void(TWBrowse&)> run;  // none: the button does nothing
};

// The buttons reach the browse through the window they hold.
void addCommands(const Value& bar, const Value& window, const Value& alias) {
  const std::vector<Command> commands = {
      // The new record is the current one, on the row where its order
      // puts it; one that the active order leaves out is shown in record
      // order, with a word to the user.
      {"New", "Add a new record", false, "New",
       [alias](TWBrowse& b) {
         b.RecAdd();
         if (!ide::inActiveOrder(alias)) {
           InWorkArea area(alias);
           ide::toRecordOrder(alias, "The new record " + std::to_string(fn::RECNO().asInt()));
         }
         b.UpStable();
       }},
      {"Edit", "Edit current record", false, "Edit", [alias](TWBrowse& b) { editCellOrSay(b, alias); }},
      // A record that another program holds locked keeps its mark, and
      // is said so as the cell editor says it.
      {"Del", "Delete current record", false, "Del",
       [alias](TWBrowse& b) {
         if (noRecordHere(alias, "delete")) return;
         bool toggled = false;
         {
           InWorkArea area(alias);
           const bool was = fn::DELETED().asLogical();
           fn::DELTOGGLE();
           toggled = fn::DELETED().asLogical() != was;
         }
         if (!toggled) fn::MSGSTOP("Record locked!", "Please, try again");
         b.DrawSelect();
       }},
      // The report is titled by the window ("DataBase: NAME"): the browse's
      // own parent is the untitled panel.
      {"Print", nullptr, true, "Print",
       [](TWBrowse& b) { b.Report(Value(native::windowText(GetAncestor(hwndOf(b.hWnd), GA_ROOT))), Value()); }},
      {"PrjAdd", "Add this DataBase to a Project", false, nullptr, nullptr},
      {"Top", "Go to first record", true, "Top", [](TWBrowse& b) { b.GoTop(); }},
      {"Rewind", "Go to previous page", false, "PageUp", [](TWBrowse& b) { b.PageUp(Value()); }},
      {"Prev", "Go previous record", false, "Prev", [](TWBrowse& b) { b.GoUp(); }},
      {"Next", "Go to next record", false, "Next", [](TWBrowse& b) { b.GoDown(); }},
      {"Forward", "Go to next page", false, "PageDown", [](TWBrowse& b) { b.PageDown(Value()); }},
      {"Bottom", "Go to last record", false, "Bottom", [](TWBrowse& b) { b.GoBottom(); }},
      {"Chain", nullptr, true, "Relation", nullptr},
      {"Font", "Select a new font", true, "Font", [](TWBrowse& b) { b.SelFont(); }},
      {"Clr", "Select a new backcolor", false, "Color", [](TWBrowse& b) { b.SelColor(Value()); }},
  };
  for (const Command& c : commands) {
    Value act = c.run ? block(holding(window),
                              [run = c.run](Args&, const Value& w) {
                                if (auto* b = as<TWBrowse>(as<TWndArea>(w)->oBrw)) run(*b);
                                return Value();
                              })
                      : Value();
    Ref<TBtnBmp> button = make<TBtnBmp>();
    invoke<&TBtnBmp::NewBar>(*button, c.bitmap, Value(), Value(), Value(), c.message ? Value(c.message) : Value(),
                             std::move(act), c.group, bar, Value(), Value(), c.toolTip ? Value(c.toolTip) : Value());
  }
}

// Pack or zap from the window's menu; the browse then starts again from
// its first row.
void shrinkFrom(TWndArea& window, const Value& alias, const Value& recItem, ide::Shrink how) {
  const bool zap = how == ide::Shrink::Zap;
  // Both take records away for good: asked first.
  if (!fn::MSGYESNO(zap ? "Remove every record of the table?" : "Remove the deleted records of the table?",
                    zap ? "Zap" : "Pack")
           .asLogical())
    return;
  const std::string failure = ide::shrinkTable(alias, how);
  if (!failure.empty())
    fn::MSGSTOP(failure == ide::kTableInUse ? failure
                                            : std::string(zap ? "The table was not zapped: " : "The table was not packed: ") +
                                                  failure,
                zap ? "Zap" : "Pack");
  if (auto* b = as<TWBrowse>(window.oBrw)) {
    b->nRowPos = 1;
    b->lHitTop = b->lHitBottom = false;
    b->GoTop();
    b->VSetRange();
    b->Refresh(Value());
  }
  if (auto* item = as<TMsgItem>(recItem)) item->SetText(recordText(alias));
}

}  // namespace

namespace ide {

bool inActiveOrder(const Value& alias) {
  InWorkArea area(alias);
  if (fn::INDEXORD().asInt() == 0 || fn::Eof().asLogical()) return true;
  const std::string condition = fn::ORDFOR().asString();
  if (condition.find_first_not_of(' ') == std::string::npos) return true;
  bool holds = true;
  // A condition that cannot be read on this record cannot tell: the order
  // is kept.
  attempt([&] { holds = macroEval(condition).asLogical(); }, Input::Expression);
  return holds;
}

void toRecordOrder(const Value& alias, const std::string& what) {
  std::string order;
  {
    InWorkArea area(alias);
    order = fn::ORDNAME().asString();
    fn::ORDSETFOCUS(0);
  }
  fn::MSGINFO(what + " is not in the index " + order + ", whose condition leaves it out: the table is shown in record order.",
              "DataBase");
}

}  // namespace ide

XB_CLASS(TWndArea, TWindow) {
  c.data("oBrw", &TWndArea::oBrw)
      .data("oTabs", &TWndArea::oTabs)
      .overrides<&TWndArea::New>("New")
      .overrides<&TWndArea::GotFocus>("GotFocus")
      .overrides<&TWndArea::Close>("Close")
      .overrides<&TWndArea::End>("End");
}

Value TWndArea::New(Args& a) {
  const Value alias = fn::ALIAS();
  // The menu's actions reach the record item made below, kept in a slot
  // they hold.
  const Value recItemHolder = Value::array(1);
  const auto shrinkAction = [this, alias, recItemHolder](ide::Shrink how) {
    return block(holding(Value(this), recItemHolder), [alias, how](Args&, const Value& w, const Value& slot) {
      shrinkFrom(*as<TWndArea>(w), alias, slot.asArray()->items[0], how);
      return Value();
    });
  };
  fn::MENUBEGIN();
  fn::MENUADDITEM("&Table");
  fn::MENUBEGIN();
  fn::MENUADDITEM("&Pack", "Remove the deleted records", false, true, shrinkAction(ide::Shrink::Pack));
  fn::MENUADDITEM("&Zap", "Remove every record", false, true, shrinkAction(ide::Shrink::Zap));
  fn::MENUEND();
  const Value menu = fn::MENUEND();
  TWindow::NewWith(WindowArgs{.caption = a[1], .menu = menu});
  const Value self(this);
  SetColor("N/W", Value(), Value());

  const Value bar = create<TBar>(self, 33, 33, true, "TOP", Value(), false);
  addCommands(bar, self, alias);
  const Value msgBar = create<TMsgBar>(self, "", false, false, false, false);
  oMsgBar = msgBar;

  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  const int64_t width = client.right, height = client.bottom;
  const Value panel = create<TPanel>(0, 0, height, width, self);
  oClient = panel;
  oTabs = create<TTabs>(height - 43, 3, Value::array({Value("&Browse"), Value("&Record"), Value("&Indexes"),
                                                       Value("&Relations"), Value("&Scope")}),
                        Value(), panel, Value(), Value(), Value(), true, Value(), width, 18);

  const Value recItem = create<TMsgItem>(msgBar, recordText(alias), 90, Value(), Value(), Value(), true);
  recItemHolder.asArray()->items[0] = recItem;
  {
    InWorkArea area(alias);
    create<TMsgItem>(msgBar, fn::RDDNAME(), 60, Value(), Value(), Value(), true);
  }
  const Value font = create<TFont>("Arial", 6, 15, false, true);
  Value headers = Value::array({Value("")});
  Value justify = Value::array({Value(false)});
  {
    InWorkArea area(alias);
    for (int64_t i = 1; i <= fn::FCOUNT().asInt(); ++i) {
      headers.asArray()->items.push_back(fn::FIELDNAME(i));
      justify.asArray()->items.push_back(Value(fn::FIELDGET(i).isNumber()));
    }
  }
  // The order item, made after the browse, in a slot the change reaction
  // holds: both items follow every move and every change of order.
  const Value orderItemHolder = Value::array(1);
  const Value change = block(holding(recItem, orderItemHolder), [alias](Args&, const Value& recItem,
                                                                         const Value& slot) {
    if (auto* item = as<TMsgItem>(recItem)) item->SetText(recordText(alias));
    if (auto* item = as<TMsgItem>(slot.asArray()->items[0]); item && item->cMsg.asString() != orderText(alias))
      item->SetText(orderText(alias));
    if (auto* other = as<TWindow>(fn::GETWNDAREAS())) other->Refresh(Value());
    return Value();
  });
  const Value browse =
      create<TWBrowse>(34, -1, width, height - 33 - 25 - 18, block([alias](Args&) { return rowOf(alias); }), headers,
                       Value::array({Value(16)}), panel, Value(), Value(), Value(), change, Value(), Value(), font,
                       Value(), Value(), Value(), Value(), Value(), alias, true);
  oBrw = browse;
  if (auto* b = as<TWBrowse>(browse)) {
    b->aJustify = justify;
    b->bAdd = appender(alias);
    // A cell cursor: a click chooses the cell, Enter or a double click
    // edits it, typing goes on after the text it holds. The blocks hold the
    // browse that holds them: a cycle the collector frees once it has gone.
    b->lCellStyle = true;
    b->nColAct = 2;
    b->caretAfterText = true;
    b->bKeyDown = block(holding(browse), [alias](Args& k, const Value& brw) -> Value {
      if (k.ni(1) != VK_RETURN) return Value();
      editCellOrSay(*as<TWBrowse>(brw), alias);
      return 0;
    });
    b->bLDblClick = block(holding(browse), [alias](Args&, const Value& brw) -> Value {
      editCellOrSay(*as<TWBrowse>(brw), alias);
      return Value();
    });
  }

  const Value orderItem = create<TMsgItem>(msgBar, orderText(alias), 100, Value(), Value(), Value(), true);
  as<TMsgItem>(recItem)->bAction =
      block(holding(browse, recItem),
            [](Args&, const Value& browse, const Value& recItem) { return fn::DLGGOTO(browse, recItem); });
  orderItemHolder.asArray()->items[0] = orderItem;
  // An index built or opened from the list moves the table: it goes back
  // to the record it was on (the order's first when the order leaves that
  // one out) and the rows are painted as the order now has them.
  as<TMsgItem>(orderItem)->bAction = block(holding(browse), [alias](Args&, const Value& brw) {
    Value record;
    {
      InWorkArea area(alias);
      record = fn::RECNO();
    }
    fn::INDEXES(alias);
    bool atEnd = false;
    {
      InWorkArea area(alias);
      fn::DBGOTO(record);
      atEnd = fn::Eof().asLogical();
    }
    // From the end of the file (an order that held no record) the browse
    // starts at the order's top too.
    if (atEnd || !ide::inActiveOrder(alias)) {
      InWorkArea area(alias);
      fn::DBGOTOP();
    }
    if (auto* b = as<TWBrowse>(brw)) b->UpStable();
    return Value();
  });

  // The tabs stay along the panel's bottom, the browse fills the rest.
  if (auto* p = as<TWindow>(panel)) {
    p->oBottom = oTabs;
    p->oClient = browse;
  }
  if (auto* b = as<TWBrowse>(browse)) b->SetFocus();
  return self;
}

Value TWndArea::Close(const Value&) {
  if (std::exchange(endValidated_, false)) return Value();
  return lValid().asLogical() ? Value() : Value(0);
}

Value TWndArea::End() {
  const Value valid = TWindow::End();
  endValidated_ = valid.asLogical() && hwndOf(hWnd);
  return valid;
}

namespace {

BOOL CALLBACK collectTableWindow(HWND h, LPARAM found) {
  if (as<TWndArea>(windowObject(h))) reinterpret_cast<std::vector<HWND>*>(found)->push_back(h);
  return TRUE;
}

}  // namespace

bool closeTableWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), &collectTableWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND h : windows) {
    auto* window = IsWindow(h) ? as<TWndArea>(windowObject(h)) : nullptr;
    if (!window) continue;
    // A dialog of the window (Go To, the index list) holds it disabled
    // while it runs: the window cannot close under it.
    if (!IsWindowEnabled(h)) {
      const HWND dialog = GetLastActivePopup(h);
      fn::MSGINFO("End the dialog open over " + native::windowText(h) + " first.", "Ambrel");
      SetForegroundWindow(dialog);
      return false;
    }
    if (!window->End().asLogical()) return false;
  }
  return true;
}

Value TWndArea::GotFocus(const Value& hWndOld) {
  TWindow::GotFocus(hWndOld);
  if (auto* b = as<TWBrowse>(oBrw)) b->SetFocus();
  return Value(0);
}

}  // namespace xb

using namespace xb;

// DBFOPEN([cFile], [cDriver], oMru): the table in a new work area, shared,
// in its browse window.
XB_FUNC(DBFOPEN) {
  loadMarks();
  const Value mru = args[3];
  const std::string driver = args[2].isString() && !args.cs(2).empty() ? args.cs(2) : "DbfNtx";
  std::string file = args.cs(1);
  if (args.isNil(1))
    file = fn::CGETFILE("Standard dbf (*.dbf) | *.dbf |FoxPro cdx (*.dbf) | *.dbf |dBase IV mdx (*.dbf) | *.dbf "
                        "|dBase III+ ndx (*.dbf) | *.dbf |Paradox db (*.db) | *.db",
                        "Select a DataBase to use", 1, "..\\samples\\*.dbf")
               .asString();
  file = fn::ALLTRIM(file).asString();
  if (file.empty() || !fn::FILE(file).asLogical()) {
    fn::MSGALERT("DBF file not found!");
    return Value();
  }
  const std::string name = upper(std::filesystem::path(file).stem().string());
  const Value alias = fn::CCHECKAREA(name);
  const int previous = static_cast<int>(fn::SELECT().asInt());
  // A file that is no table, or one cut short, is the user's: it is said
  // in a stop box, and nothing opens.
  const std::string failure = ide::attempt([&] { fn::DBUSEAREA(true, driver, file, alias, true, false); });
  if (!failure.empty() || fn::NETERR().asLogical() || !fn::USED().asLogical() ||
      fn::ALIAS().asString() != alias.asString()) {
    if (fn::ALIAS().asString() == alias.asString()) fn::DBCLOSEAREA();
    fn::DBSELECTAREA(previous);
    fn::MSGSTOP("The table " + file + " could not be opened: " +
                    (failure.empty() ? "another program may be using it exclusively" : failure),
                "DataBase");
    return Value();
  }
  // A second window on the table is told apart by its alias.
  const Value wnd = create<TWndArea>("DataBase: " + alias.asString());
  auto* window = as<TWndArea>(wnd);
  if (!window) return Value();
  placeDocumentWindow(hwndOf(window->hWnd));
  // The recent-tables list holds a table by its full path, however it was
  // named, so it is listed once.
  const Value valid = block(holding(wnd), [mru, path = fullPath(file)](Args&, const Value& wnd) {
    if (auto* recent = as<TMru>(mru)) recent->Save(path);
    if (auto* w = as<TWndArea>(wnd))
      if (auto* b = as<TWBrowse>(w->oBrw)) b->lCloseArea();
    return Value(true);
  });
  std::vector<Value> activate(17);
  activate[0] = "NORMAL";
  activate[16] = valid;
  Args a(activate.data(), activate.size());
  window->Activate(a);
  return Value();
}

// CCHECKAREA(cName): cName, else cName + "2", "3", ... the first alias no
// work area uses.
XB_FUNC(CCHECKAREA) {
  const std::string name = args.cs(1);
  std::string alias = name;
  for (int n = 2; fn::SELECT(alias).asInt() != 0; ++n) alias = name + std::to_string(n);
  return Value(alias);
}

// DELTOGGLE(): the current record recalled when deleted, deleted
// otherwise, under its lock; without the lock nothing changes.
XB_FUNC(DELTOGGLE) {
  if (!fn::RLOCK().asLogical()) return Value();
  if (fn::DELETED().asLogical())
    fn::DBRECALL();
  else
    fn::DBDELETE();
  fn::DBRUNLOCK(fn::RECNO());
  return Value();
}

// GETWNDAREAS(): there is no registry of the table windows.
XB_FUNC(GETWNDAREAS) { return Value(); }
