// DBFNEW(oMru) runs the dialog. The field list box shows one row per field
// and keeps the fields themselves, row for row, in its Cargo: an array of
// {name, type, length, decimals}. The rows are only shown; what is created
// is read from the array, never parsed back from the text.
//
// A field is checked when it is added, against what the table format
// takes: character 1 to 65535 long, numeric 1 to 20 with decimals that
// leave room for the point and a digit, logical 1, date 8, memo 10 (the
// length of a memo field in the table), no decimals but for numeric; its
// name an identifier not used by another field.
//
// Only the DbfNtx driver is in the runtime: choosing another says so, and
// the table is created with DbfNtx. A table that exists is created again only beside
// it, its records copied over (ide/dbfrebuild.h).
#include "ide/dbfbuild.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/attempt.h"
#include "ide/cmdline.h"
#include "ide/dbfrebuild.h"
#include "ide/envresources.h"
#include "ide/heldfull.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/fn_file.h"
#include "runtime/fn_string.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/members.h"
#include "source/classes/mru.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

constexpr int kName = 110, kType = 120, kLen = 130, kDec = 140, kAdd = 150, kExit = 160, kList = 170, kEdit = 180,
              kDelete = 190, kTable = 210, kCreate = 220, kDriver = 230;
// The headers over the type, length and decimals fields.
constexpr int kTypeHeader = 121, kLenHeader = 131, kDecHeader = 141;

Value blanks(size_t n) { return Value(std::string(n, ' ')); }

std::vector<Value>& itemsOf(const Value& array) { return array.asArray()->items; }

int64_t defaultLength(const std::string& type) {
  switch (type.empty() ? 'C' : type[0]) {
    case 'L': return 1;
    case 'D': return 8;
    case 'M': return 10;
    default: return 10;
  }
}

// Why a field cannot be made as given, or "".
std::string lengthFault(char type, int64_t len, int64_t dec) {
  switch (type) {
    case 'C':
      return len >= 1 && len <= 65535 && dec == 0 ? "" : "A character field is 1 to 65535 long, without decimals";
    case 'N':
      return len >= 1 && len <= 20 && dec >= 0 && (dec == 0 || dec <= len - 2)
                 ? ""
                 : "A numeric field is 1 to 20 long, its decimals at least 2 below its length";
    case 'L': return len == 1 && dec == 0 ? "" : "A logical field is 1 long, without decimals";
    case 'D': return len == 8 && dec == 0 ? "" : "A date field is 8 long, without decimals";
    case 'M': return len == 10 && dec == 0 ? "" : "A memo field is 10 long, without decimals";
    default: return "The field type must be C, N, L, D or M";
  }
}

bool isIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The row shown for a field: name, type, length and decimals, each after a
// tab; the list's tab stops put them under the dialog's headers.
Value rowText(const std::string& name, const std::string& type, int64_t len, int64_t dec) {
  return Value(name + "\t" + type + "\t" + std::to_string(len) + "\t" + std::to_string(dec));
}

// The list's columns start where the headers over the fields do, in the
// list's dialog units; the last one early enough for its digit to show
// beside the scroll bar.
void alignColumns(HWND dialog) {
  HWND list = GetDlgItem(dialog, kList);
  RECT unit{0, 0, 4, 8};
  MapDialogRect(dialog, &unit);
  if (unit.right <= 0) return;
  const auto units = [&](LONG pixels) { return static_cast<INT>(pixels * 4 / unit.right); };
  // The list is empty yet: room is kept for the scroll bar rows bring.
  RECT client{};
  GetClientRect(list, &client);
  client.right -= GetSystemMetrics(SM_CXVSCROLL);
  std::vector<INT> stops;
  for (int header : {kTypeHeader, kLenHeader, kDecHeader}) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, header), &r);
    POINT at{r.left, r.top};
    ScreenToClient(list, &at);
    stops.push_back(units(at.x));
  }
  stops.back() = std::min(stops.back(), units(client.right) - 8);
  SendMessageA(list, LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
}

// The fields the list keeps in its Cargo, made on first use.
Value& fieldsOf(TListBox& list) {
  if (!list.Cargo.isArray()) list.Cargo = Value::array(size_t{0});
  return list.Cargo;
}

// The table's file name: ".dbf" added to a name without extension.
std::string tableFile(std::string name) {
  const size_t slash = name.find_last_of("\\/:");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".dbf";
  return name;
}

void refresh(const Value& control) {
  if (auto* w = as<TWindow>(control)) w->Refresh(Value());
}

// What the dialog edits and the controls that show it.
struct Builder {
  Value name = blanks(10), type = Value("C"), len = Value(10), dec = Value(0), selected = Value(0),
        table = blanks(12), driver = Value("DbfNtx"), editing = Value(false);
  // Held while the dialog runs, let go when it ends: the controls' blocks
  // hold this.
  Value dialog, list, nameGet, typeCbx, lenGet, decGet, addBtn, editBtn;
  // The fields (as listed()) of the table last created.
  std::string created;
};

// The fields of the list, one line each, to tell whether they changed.
std::string listed(const Builder& b) {
  std::string text;
  if (auto* list = as<TListBox>(b.list))
    for (const Value& field : itemsOf(fieldsOf(*list))) {
      for (const Value& part : itemsOf(field)) text += cValToChar(part) + "\t";
      text += "\n";
    }
  return text;
}

Value setGet(const std::shared_ptr<Builder>& b, Value Builder::*member) {
  return block([b, member](Args& a) { return a.count() == 0 ? (*b).*member : ((*b).*member = a[1]); });
}

Value action(std::function<void()> f) {
  return block([f = std::move(f)](Args&) {
    f();
    return Value();
  });
}

Value bindButton(const Value& dlg, int id, Value act) {
  Ref<TButton> button = make<TButton>();
  invoke<&TButton::ReDefine>(*button, id, std::move(act), dlg);
  return Value(button.get());
}

Value bindGet(const std::shared_ptr<Builder>& b, const Value& dlg, int id, Value Builder::*member, const char* picture) {
  Ref<TGet> get = make<TGet>();
  invoke<&TGet::ReDefine>(*get, id, setGet(b, member), dlg, Value(), picture ? Value(picture) : Value());
  return Value(get.get());
}

Value stringArray(std::initializer_list<const char*> texts) {
  Value array = Value::array(size_t{0});
  for (const char* t : texts) itemsOf(array).push_back(Value(t));
  return array;
}

// The selected row's field, or nil.
Value selectedField(TListBox& list) {
  const int64_t row = list.GetPos().asInt();
  const std::vector<Value>& fields = itemsOf(fieldsOf(list));
  return row >= 1 && row <= static_cast<int64_t>(fields.size()) ? fields[static_cast<size_t>(row - 1)] : Value();
}

// Delete: the selected row goes with its field; a row being edited is no
// longer edited.
void deleteField(Builder& b) {
  auto* list = as<TListBox>(b.list);
  const int64_t row = list->GetPos().asInt();
  std::vector<Value>& fields = itemsOf(fieldsOf(*list));
  if (row < 1 || row > static_cast<int64_t>(fields.size())) return;
  fields.erase(fields.begin() + (row - 1));
  list->Del(Value(row));
  if (b.editing.asLogical()) {
    as<TButton>(b.addBtn)->SetText("&Add");
    as<TWindow>(b.editBtn)->Enable();
    b.editing = Value(false);
  }
}

}  // namespace

}  // namespace xb

using namespace xb;

// DBFNEW(oMru): the dialog "DbfBuild"; a table created is recorded in the
// recent-tables list.
XB_FUNC(DBFNEW) {
  const Value mru = args[1];
  auto b = std::make_shared<Builder>();
  const Value dlg =
      create<TDialog>(Value(), Value(), Value(), Value(), Value(), "DbfBuild", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  b->dialog = dlg;

  b->nameGet = bindGet(b, dlg, kName, &Builder::name, nullptr);
  // A field name is ten characters at most: typed full, its field keeps the
  // focus (a beep) instead of passing what follows to the type's list,
  // where a letter would choose a type.
  const ide::HeldWhenFull nameHeld(b->nameGet, ide::HeldWhenFull::Holds::Name);
  Ref<TComboBox> types = make<TComboBox>();
  invoke<&TComboBox::ReDefine>(*types, kType, setGet(b, &Builder::type), stringArray({"C", "N", "L", "D", "M"}), dlg,
                               Value(), Value(), block([b](Args&) {
                                 b->len = Value(defaultLength(b->type.asString()));
                                 refresh(b->lenGet);
                                 // Only a numeric field has decimals.
                                 if (b->type.asString() != "N") {
                                   b->dec = Value(0);
                                   refresh(b->decGet);
                                 }
                                 return Value();
                               }));
  b->typeCbx = Value(types.get());
  b->lenGet = bindGet(b, dlg, kLen, &Builder::len, "9999");
  b->decGet = bindGet(b, dlg, kDec, &Builder::dec, "9");
  b->addBtn = bindButton(dlg, kAdd, action([b] {
                           fn::ADDFIELD(b->list, b->nameGet, b->addBtn, b->editBtn, byRef(b->name), b->type, b->len,
                                        b->dec, byRef(b->editing));
                         }));
  Ref<TListBox> list = make<TListBox>();
  invoke<&TListBox::ReDefine>(*list, kList, setGet(b, &Builder::selected), Value::array(size_t{0}), Value(), dlg);
  b->list = Value(list.get());
  fieldsOf(*list);
  b->editBtn = bindButton(dlg, kEdit, action([b] {
                            fn::EDITFIELD(b->addBtn, b->editBtn, selectedField(*as<TListBox>(b->list)),
                                          byRef(b->name), byRef(b->type), byRef(b->len), byRef(b->dec),
                                          byRef(b->editing), b->nameGet, b->typeCbx, b->lenGet, b->decGet);
                          }));
  bindButton(dlg, kDelete, action([b] { deleteField(*b); }));
  const ide::HeldWhenFull tableHeld(bindGet(b, dlg, kTable, &Builder::table, nullptr),
                                    ide::HeldWhenFull::Holds::Name);
  Ref<TComboBox> drivers = make<TComboBox>();
  invoke<&TComboBox::ReDefine>(*drivers, kDriver, setGet(b, &Builder::driver),
                               stringArray({"DbfNtx", "DbfCdx", "DbfMdx", "DbfNdx", "DbPx"}), dlg);
  bindButton(dlg, kCreate, action([b, mru] {
               const std::string name = fn::ALLTRIM(b->table).asString();
               if (!fn::BUILDDBF(name, b->list, b->driver).asLogical()) return;
               b->created = listed(*b);
               // Listed by its full path, as opening it lists it, so it is listed once.
               if (auto* recent = as<TMru>(mru)) recent->Save(Value(fullPath(tableFile(name))));
             }));
  bindButton(dlg, kExit, action([b] { as<TDialog>(b->dialog)->End(); }));

  // Exit, Escape and the close button leave a list of fields that was
  // not made into a table only when the user says so.
  const Value leave = block([b](Args&) {
    const std::string fields = listed(*b);
    return Value(fields.empty() || fields == b->created ||
                 fn::MSGYESNO("The fields listed are not created as a table. Leave them?", "Fields not created").asLogical());
  });
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true, leave, Value(), block([b](Args&) {
                               alignColumns(hwndOf(as<TDialog>(b->dialog)->hWnd));
                               return Value();
                             }));
  b->dialog = b->list = b->nameGet = b->typeCbx = b->lenGet = b->decGet = b->addBtn = b->editBtn = Value();
  return Value();
}

// ADDFIELD(oList, oNameGet, oAddBtn, oEditBtn, @cName, cType, nLen, nDec,
// @lEditing): a new row below the selected one (the new row selected), or
// the edited row replaced in its place; then the name field is emptied and
// takes the focus.
XB_FUNC(ADDFIELD) {
  auto* list = as<TListBox>(args[1]);
  if (!list) return Value();
  const std::string name = fn::ALLTRIM(args[5]).asString();
  if (name.empty()) {
    fn::MSGINFO("I need a field name", "Sorry");
    return Value();
  }
  const std::string type = upper(fn::ALLTRIM(args[6]).asString());
  const int64_t len = args.ni(7), dec = args.ni(8);
  const bool editing = args.lg(9);
  std::vector<Value>& fields = itemsOf(fieldsOf(*list));
  const int64_t row = list->GetPos().asInt();
  const bool replacing = editing && row >= 1 && row <= static_cast<int64_t>(fields.size());

  std::string fault = isIdentifier(name) ? "" : "A field name is a letter followed by up to 9 letters, digits or _";
  for (size_t i = 0; fault.empty() && i < fields.size(); ++i)
    if ((!replacing || static_cast<int64_t>(i) != row - 1) && upper(itemsOf(fields[i])[0].asString()) == upper(name))
      fault = "There is a field " + name + " already";
  if (fault.empty()) fault = lengthFault(type.empty() ? ' ' : type[0], len, dec);
  if (!fault.empty()) {
    fn::MSGALERT(fault, "Sorry");
    return Value();
  }

  Value field = Value::array({Value(name), Value(type), Value(len), Value(dec)});
  const Value text = rowText(name, type, len, dec);
  if (replacing) {
    fields[static_cast<size_t>(row - 1)] = field;
    list->Modify(text, Value(row));
  } else {
    fields.insert(fields.begin() + row, field);
    list->Add(text, Value(row));
  }
  if (editing) {
    if (auto* add = as<TWindow>(args[3])) add->SetText("&Add");
    if (auto* edit = as<TWindow>(args[4])) edit->Enable();
    args.out(9, Value(false));
  }
  args.out(5, blanks(10));
  if (auto* get = as<TWindow>(args[2])) {
    get->Refresh(Value());
    get->SetFocus();
  }
  return Value();
}

// EDITFIELD(oAddBtn, oEditBtn, aField, @cName, @cType, @nLen, @nDec,
// @lEditing, oNameGet, oTypeCbx, oLenGet, oDecGet): the selected row's field
// {name, type, length, decimals} into the four fields, "&Add" turned into
// "&Replace" and Edit disabled until the row is replaced.
XB_FUNC(EDITFIELD) {
  if (!args[3].isArray() || itemsOf(args[3]).size() < 4) {
    fn::MSGINFO("Select a field to edit", "Please");
    return Value();
  }
  const std::vector<Value>& field = itemsOf(args[3]);
  if (auto* add = as<TWindow>(args[1])) add->SetText("&Replace");
  if (auto* edit = as<TWindow>(args[2])) edit->Disable();
  args.out(8, Value(true));
  args.out(4, fn::PADR(field[0], 10));
  args.out(5, field[1]);
  args.out(6, field[2]);
  args.out(7, field[3]);
  for (size_t i = 9; i <= 12; ++i) refresh(args[i]);
  return Value();
}

// BUILDDBF(cFile, oList, cDriver): creates the table from the list's
// fields; answers whether a table was created.
XB_FUNC(BUILDDBF) {
  const std::string name = fn::ALLTRIM(args[1]).asString();
  auto* list = as<TListBox>(args[2]);
  if (name.empty()) {
    fn::MSGALERT("I need a DBF name", "Sorry");
    return Value(false);
  }
  if (!list || itemsOf(fieldsOf(*list)).empty()) {
    fn::MSGALERT("No fields defined", "Sorry");
    return Value(false);
  }
  const std::string driver = fn::ALLTRIM(args[3]).asString();
  // Said, and the table is created as the message says.
  if (!driver.empty() && upper(driver) != "DBFNTX")
    fn::MSGALERT("The " + driver + " driver is not available: tables are created with DbfNtx", "Sorry");
  const std::string path = fullPath(tableFile(name));
  Value structure = Value::array(size_t{0});
  for (const Value& field : itemsOf(fieldsOf(*list))) itemsOf(structure).push_back(Value::array(itemsOf(field)));

  if (fn::FILE(path).asLogical()) {
    if (!fn::MSGYESNO("Create it again?", "That DBF already exists").asLogical()) return Value(false);
    const std::string failure = ide::recreateTable(path, structure);
    if (!failure.empty()) {
      fn::MSGSTOP("The table was not created again, the old one is kept as it was.\n" + failure, "Sorry");
      return Value(false);
    }
  } else {
    // A name the system cannot make a file of is the user's mistake: said,
    // and nothing is created.
    bool created = false;
    if (!ide::attemptOrSay("The table " + path + " was not created.", "Sorry",
                           [&] { created = fn::DBCREATE(path, structure, "DBFNTX").asLogical(); }) ||
        !created)
      return Value(false);
  }
  fn::MSGINFO("DBF created!", "AllRight");
  return Value(true);
}

// FLDINFO(cRow): {name, type, length, decimals} of a row as the list shows
// it: the name before the first tab, the type right after it, then the
// length and the decimals, apart by blanks or tabs.
XB_FUNC(FLDINFO) {
  const std::string row = args.cs(1);
  const size_t tab = row.find('\t');
  const std::string name = fn::ALLTRIM(row.substr(0, tab)).asString();
  std::string type, rest;
  if (tab != std::string::npos && tab + 1 < row.size()) {
    type = row.substr(tab + 1, 1);
    rest = row.substr(tab + 2);
  }
  std::vector<int64_t> numbers;
  size_t at = 0;
  while (numbers.size() < 2) {
    at = rest.find_first_not_of(" \t", at);
    if (at == std::string::npos) break;
    const size_t end = rest.find_first_of(" \t", at);
    numbers.push_back(std::atoll(rest.substr(at, end - at).c_str()));
    at = end;
  }
  numbers.resize(2, 0);
  return Value::array({Value(name), Value(type), Value(numbers[0]), Value(numbers[1])});
}
