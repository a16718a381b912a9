// A build can be cancelled from the dialog while it runs: the key block
// then ends it with a BREAK before the index file is written (the runtime
// writes the file only once all the keys are read), so a cancelled build
// leaves no new file and an existing one as it was.
#include "ide/idxbuild.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "ide/attempt.h"
#include "ide/envresources.h"
#include "ide/heldfull.h"
#include "native/commdlg.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/fn_file.h"
#include "runtime/fn_string.h"
#include "runtime/macro.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/meter.h"
#include "source/classes/say.h"
#include "source/function/expbuilder.h"
#include "source/function/filenames.h"
#include "source/function/rawfiles.h"
#include "source/function/workareas.h"

namespace xb {

namespace {

constexpr const char* kTitle = "Index Builder";
constexpr int kFile = 110, kFind = 120, kExpr = 130, kReview = 140, kArea = 150, kMeter = 160, kFor = 170,
              kBuild = 180;

Value blanks(size_t n) { return Value(std::string(n, ' ')); }

// What the dialog edits; the controls are held while it runs.
struct Builder {
  Value file = fn::PADR("*.ntx", 50), expr = blanks(100), cond = blanks(100), area = fn::ALIAS(), progress = Value(0);
  Value dialog, fileGet, exprGet, condGet, meter;
  bool building = false;
  std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

Value setGet(const std::shared_ptr<Builder>& b, Value Builder::*member) {
  return block([b, member](Args& a) { return a.count() == 0 ? (*b).*member : ((*b).*member = a[1]); });
}

Value bindGet(const std::shared_ptr<Builder>& b, const Value& dlg, int id, Value Builder::*member) {
  Ref<TGet> get = make<TGet>();
  invoke<&TGet::ReDefine>(*get, id, setGet(b, member), dlg);
  return Value(get.get());
}

void bindButton(const Value& dlg, int id, std::function<void()> f) {
  Ref<TButton> button = make<TButton>();
  invoke<&TButton::ReDefine>(*button, id, block([f = std::move(f)](Args&) {
                               f();
                               return Value();
                             }),
                             dlg);
}

void refresh(const Value& control) {
  if (auto* w = as<TWindow>(control)) w->Refresh(Value());
}

void assign(const Value& get) {
  if (auto* g = as<TGet>(get)) g->Assign();
}

// Why the key or the condition typed cannot be built on: "" when the
// expression builder's Check takes it in the current work area, else the
// runtime's reason when evaluating it gives one.
std::string expressionFault(const std::string& expr) {
  if (expressionChecks(expr)) return "";
  const std::string why = ide::attempt([&] { macroEval(expr); }, ide::Input::Expression);
  return why.empty() ? "Invalid expression" : why;
}

// What a value of the type letter TYPE() answers is, for the user.
std::string kindOfType(const std::string& type) {
  if (type == "N") return "a number";
  if (type == "C" || type == "M") return "a text";
  if (type == "D") return "a date";
  if (type == "T") return "a date and time";
  if (type == "A") return "an array";
  if (type == "B") return "a code block";
  if (type == "O") return "an object";
  return "no value";
}

// Why the condition typed cannot choose the records: besides what the key
// is checked for, it must give a logical value, read on the table's first
// record (the current one of an empty table).
std::string conditionFault(const std::string& cond) {
  if (std::string fault = expressionFault(cond); !fault.empty()) return fault;
  const Value record = fn::RECNO();
  if (fn::RECCOUNT().asInt() > 0) fn::DBGOTO(1);
  const std::string type = macroType(cond);
  fn::DBGOTO(record);
  if (type == "L") return "";
  return "It gives " + kindOfType(type) + ", not a logical value (.T. or .F.).";
}

// The meter is repainted and the messages handled this often while a
// build reads the records: often enough for Cancel to stop it at once,
// seldom enough not to slow the build.
constexpr ULONGLONG kProgressEveryMs = 50;

// BUILDINDEX with a cancel flag that the progress block reads. The meter
// moves and the messages are handled from ORDCONDSET's block, which runs
// only while the build reads the records; the order keeps the key as the
// expression alone, so a later key (a skip finding the current record's
// entry) pumps no messages from inside whatever moves the table.
// The key and the condition are checked before anything is built, and
// what the build itself meets (a file name that cannot be made, a key
// that fails on a record) is said in a stop box: the user's mistakes leave
// the dialog open, with nothing built.
void build(const std::string& file, const std::string& expr, const std::string& cond, const Value& meter,
           const std::shared_ptr<bool>& cancelled) {
  for (const auto& [label, text, fault] :
       {std::tuple<const char*, std::string, std::string>{"The key ", expr, expr.empty() ? "" : expressionFault(expr)},
        {"The condition ", cond, cond.empty() ? "" : conditionFault(cond)}})
    if (!fault.empty()) {
      fn::MSGSTOP(label + text + " cannot be used:\r\n" + fault, kTitle);
      return;
    }
  auto* m = as<TMeter>(meter);
  const auto showRecord = [](const Value& meter, const Value& record) {
    if (auto* bar = as<TMeter>(meter)) {
      invoke<&TMeter::Set>(*bar, record);
      bar->Refresh(false);
    }
  };
  auto shown = std::make_shared<ULONGLONG>(GetTickCount64());
  const Value progress = block(holding(meter), [cancelled, shown, showRecord](Args&, const Value& meter) {
    if (const ULONGLONG now = GetTickCount64(); now - *shown >= kProgressEveryMs) {
      *shown = now;
      showRecord(meter, fn::RECNO());
      fn::SYSREFRESH();
    }
    if (*cancelled) doBreak(Value());
    return Value();
  });
  if (m) m->SetTotal(fn::RECCOUNT());
  *cancelled = false;
  // The key and the condition the user wrote are evaluated for every record.
  const bool built = ide::attemptOrSay(
      "The index " + file + " was not built.", kTitle,
      [&] {
        fn::ORDCONDSET(cond.empty() ? Value() : Value(cond), Value(), Value(), Value(), progress, 1);
        fn::ORDCREATE(file, Value(), expr, Value(), false);
      },
      ide::Input::Expression);
  if (!built) return;
  if (*cancelled) {
    fn::MSGINFO("The index was not built");
    return;
  }
  // Every record read: the meter full.
  showRecord(meter, fn::RECCOUNT());
  if (fn::INDEXORD().asInt() > 0) fn::MSGINFO("Index successfully created");
}

// The order of the index file `name` open in the current work area, else 0.
int64_t orderOfFile(const std::string& name) {
  const std::string wanted = fn::UPPER(fn::CFILENOEXT(fn::CFILENOPATH(name))).asString();
  for (int64_t i = 1; !fn::ORDNAME(i).asString().empty(); ++i)
    if (fn::UPPER(fn::ORDBAGNAME(i)).asString() == wanted) return i;
  return 0;
}

}  // namespace

bool ide::useIndex(const std::string& name) {
  if (orderOfFile(name) == 0)
    ide::attemptOrSay("The index " + name + " could not be opened.", "Indexes", [&] { fn::ORDLISTADD(name); });
  const int64_t order = orderOfFile(name);
  if (order) fn::ORDSETFOCUS(order);
  return order != 0;
}

}  // namespace xb

using namespace xb;

// IDXBUILDER(): the dialog "IdxBuilder" over the current work area.
XB_FUNC(IDXBUILDER) {
  auto b = std::make_shared<Builder>();
  const Value dlg =
      create<TDialog>(Value(), Value(), Value(), Value(), Value(), "IdxBuilder", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  b->dialog = dlg;
  b->fileGet = bindGet(b, dlg, kFile, &Builder::file);
  // The mask proposed gives way to the name typed.
  const ide::HeldWhenFull fileHeld(b->fileGet, ide::HeldWhenFull::Holds::Name);
  b->exprGet = bindGet(b, dlg, kExpr, &Builder::expr);
  b->condGet = bindGet(b, dlg, kFor, &Builder::cond);
  bindButton(dlg, kFind, [b] {
    // A cancelled choice answers "" and leaves the fields as they were; an
    // index that exists proposes its key and its condition, so building
    // it again makes the same index.
    const std::string name = fn::CGETFILE("*.ntx", "Select Index file").asString();
    if (name.empty()) return;
    // A path longer than the field's fifty places is kept whole.
    b->file = fn::PADR(name, std::max<int64_t>(50, static_cast<int64_t>(name.size())));
    if (fn::FILE(name).asLogical()) {
      b->expr = fn::PADR(fn::CNTXKEY(name), 100);
      b->cond = fn::PADR(ntxCondition(name), 100);
    }
    refresh(b->fileGet);
    refresh(b->exprGet);
    refresh(b->condGet);
  });
  bindButton(dlg, kReview, [b] {
    assign(b->exprGet);
    b->expr = fn::PADR(fn::CGETEXPRESSION(b->expr), 100);
    refresh(b->exprGet);
  });
  Ref<TComboBox> areas = make<TComboBox>();
  invoke<&TComboBox::ReDefine>(*areas, kArea, setGet(b, &Builder::area), fn::AGETWORKAREAS(), dlg);
  Ref<TMeter> meter = make<TMeter>();
  invoke<&TMeter::ReDefine>(*meter, kMeter, setGet(b, &Builder::progress), 0, dlg, false, Value(),
                            "This is a meter", true, 12632256, 8421504, 16711680, 65535);
  b->meter = Value(meter.get());
  bindButton(dlg, kBuild, [b] {
    if (b->building) return;
    assign(b->fileGet);
    assign(b->exprGet);
    assign(b->condGet);
    const std::string area = fn::ALLTRIM(b->area).asString(), expr = fn::ALLTRIM(b->expr).asString();
    if (area.empty() || expr.empty()) return;
    fn::DBSELECTAREA(area);
    b->building = true;
    build(fn::ALLTRIM(b->file).asString(), expr, fn::ALLTRIM(b->cond).asString(), b->meter, b->cancelled);
    b->building = false;
  });
  // Cancel during a build stops the build; otherwise it closes the dialog,
  // as "&Use" does.
  bindButton(dlg, IDCANCEL, [b] {
    if (b->building)
      *b->cancelled = true;
    else
      as<TDialog>(b->dialog)->End();
  });
  // Use closes the dialog; an index file named that exists (one found and
  // not built again) becomes the work area's order.
  bindButton(dlg, IDOK, [b] {
    if (b->building) return;
    assign(b->fileGet);
    const std::string file = fn::ALLTRIM(b->file).asString(), area = fn::ALLTRIM(b->area).asString();
    if (!area.empty() && file.find('*') == std::string::npos && fn::FILE(file).asLogical()) {
      fn::DBSELECTAREA(area);
      ide::useIndex(file);
    }
    as<TDialog>(b->dialog)->End();
  });
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  b->dialog = b->fileGet = b->exprGet = b->condGet = b->meter = Value();
  return Value();
}

// BUILDINDEX(cFile, cExpr, oMeter, [cFor]): the index built in the current
// work area, the meter following the records.
XB_FUNC(BUILDINDEX) {
  build(fn::ALLTRIM(args.cs(1)).asString(), fn::ALLTRIM(args.cs(2)).asString(), fn::ALLTRIM(args.cs(4)).asString(), args[3],
        std::make_shared<bool>(false));
  return Value();
}

// EXPRSELECT(cTitle, aItems): the items listed under the title; what is
// chosen is not returned.
XB_FUNC(EXPRSELECT) {
  const Value dlg =
      create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Functions", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  Ref<TSay> title = make<TSay>();
  invoke<&TSay::ReDefine>(*title, 240, block([t = args[1]](Args&) { return t; }), dlg);
  auto selected = std::make_shared<Value>(Value(int64_t{1}));
  Ref<TListBox> list = make<TListBox>();
  invoke<&TListBox::ReDefine>(*list, 250,
                              block([selected](Args& a) { return a.count() == 0 ? *selected : (*selected = a[1]); }),
                              args[2].isArray() ? args[2] : Value::array(size_t{0}), Value(), dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}
