// The expression builder: CGETEXPRESSION runs the dialog template
// "ExpBuilder" of the library's resources over the open work areas; EXPRADD
// and UNDO change the expression it edits, SHOWFIELDS lists the fields of a
// work area, and FUNCTIONS shows the template "Functions".
#include "source/function/expbuilder.h"

#include <windows.h>

#include <memory>
#include <string>

#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/fn_tone.h"
#include "runtime/macro.h"
#include "runtime/object.h"
#include "runtime/workarea.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/function/pixelpad.h"
#include "source/function/workareas.h"

namespace xb {

namespace {

// The edit field shows 100 characters; the expression is padded with blanks
// to them. A longer expression (an index key may be longer) is kept whole.
constexpr size_t kFieldWidth = 100;

Value padded(std::string text) {
  if (text.size() < kFieldWidth) text.resize(kFieldWidth, ' ');
  return Value(std::move(text));
}

// The templates are the library's, linked into the program itself.
Value libraryResources() { return native::handleValue(native::AppInstance()); }

// What the dialog edits: the expression, the chosen alias and field line,
// and the earlier expressions for undo. The edit field and the field list
// are held while the dialog runs and let go when it ends (the controls'
// blocks hold this state).
struct Builder {
  Value expression, alias, fieldLine;
  Value undo = Value::array({Value("")});
  Value get, fields;
};

// A set/get block over one member of the builder.
Value setGet(const std::shared_ptr<Builder>& b, Value Builder::*member) {
  return block([b, member](Args& a) { return a.count() == 0 ? (*b).*member : ((*b).*member = a[1]); });
}

// The operator buttons and what each appends.
struct Operator {
  int id;
  const char* text;
};
constexpr Operator kOperators[] = {{150, " = "},  {160, " <> "}, {170, " .and. "}, {180, " + "},
                                   {190, " < "},  {200, " > "},  {210, " .or. "},  {220, " - "},
                                   {230, " <= "}, {240, " >= "}, {250, " .not. "}, {260, " * "},
                                   {270, " ( "},  {280, " ) "},  {290, " $ "},     {300, " / "}};

// The buttons that show the function lists.
constexpr int kFunctionButtons[] = {310, 320, 330, 340};
constexpr int kUndoButton = 345, kCheckButton = 350;

void bindButton(const Value& dlg, int id, Value action) {
  Ref<TButton> button = make<TButton>();
  invoke<&TButton::ReDefine>(*button, id, std::move(action), dlg);
}

void refresh(const Value& get) {
  if (auto* field = as<TGet>(get)) field->Refresh(Value());
}

}  // namespace

bool expressionChecks(const std::string& text) {
  const std::string type = macroType(text);
  return type.empty() || std::string("UIUE").find(type) == std::string::npos;
}

// CGETEXPRESSION(cExpression, cTitle) -> the expression built, trimmed, when
// the dialog ends with OK; else cExpression as given (100 blanks by default).
XB_FUNC(CGETEXPRESSION) {
  const Value given = args[1].isString() ? args[1] : Value(std::string(kFieldWidth, ' '));
  const Value title = args[2].isString() ? args[2] : Value("Expression builder");
  auto b = std::make_shared<Builder>();
  b->expression = padded(given.asString());
  b->alias = "";
  b->fieldLine = "";

  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), title, "ExpBuilder", libraryResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return given;

  Ref<TGet> get = make<TGet>();
  invoke<&TGet::ReDefine>(*get, 110, setGet(b, &Builder::expression), dlg);
  b->get = Value(get.get());

  Ref<TListBox> areas = make<TListBox>();
  invoke<&TListBox::ReDefine>(*areas, 120, setGet(b, &Builder::alias), fn::AGETWORKAREAS(),
                              block([b](Args&) { return fn::SHOWFIELDS(b->alias, b->fields); }), dlg);
  Ref<TListBox> fields = make<TListBox>();
  invoke<&TListBox::ReDefine>(*fields, 130, setGet(b, &Builder::fieldLine), Value::array(size_t{0}), Value(), dlg,
                              Value(), Value(), Value(), Value(), Value(), Value(), block([b](Args&) {
                                const std::string& line = b->fieldLine.asString();
                                const std::string name = line.substr(0, line.find('\t'));
                                if (name.empty()) return Value();
                                return fn::EXPRADD(" " + b->alias.asString() + "->" + name, byRef(b->expression),
                                                   b->get, b->undo);
                              }));
  b->fields = Value(fields.get());

  for (const Operator& op : kOperators)
    bindButton(dlg, op.id, block([b, text = std::string(op.text)](Args&) {
                 return fn::EXPRADD(text, byRef(b->expression), b->get, b->undo);
               }));
  for (int id : kFunctionButtons) bindButton(dlg, id, block([](Args&) { return fn::FUNCTIONS(); }));
  bindButton(dlg, kUndoButton, block([b](Args&) { return fn::UNDO(byRef(b->expression), b->get, b->undo); }));
  bindButton(dlg, kCheckButton, block([b](Args&) {
               if (!expressionChecks(b->expression.asString()))
                 fn::MSGALERT("Invalid expression");
               else
                 fn::MSGINFO("Correct expression");
               return Value();
             }));

  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  const bool accepted = dialog->nResult.asInt() == IDOK;
  b->get = Value();
  b->fields = Value();
  return accepted ? fn::ALLTRIM(b->expression) : given;
}

// EXPRADD(cText, @cExpression, oGet, aUndo): the expression without its
// trailing blanks goes on the undo list, cText is appended, and the edit
// field shows the result padded to the field.
XB_FUNC(EXPRADD) {
  const std::string current = fn::RTRIM(args[2]).asString();
  if (ArrayData* undo = args[4].asArray()) undo->items.emplace_back(current);
  args.out(2, padded(current + args.cs(1)));
  refresh(args[3]);
  return Value();
}

// UNDO(@cExpression, oGet, aUndo): the last expression of the undo list
// comes back and leaves the list; with the list empty, a tone.
XB_FUNC(UNDO) {
  ArrayData* undo = args[3].asArray();
  if (!undo || undo->items.empty()) return fn::TONE(900, 2);
  args.out(1, padded(undo->items.back().asString()));
  undo->items.pop_back();
  refresh(args[2]);
  return Value();
}

// SHOWFIELDS(cAlias, oList): the list shows one line per field of that work
// area: the name, a tab, the type letter, the length and the decimals; the
// current work area stays as it is.
XB_FUNC(SHOWFIELDS) {
  auto* list = as<TListBox>(args[2]);
  if (!list) return Value();
  list->Reset();
  WorkAreas& areas = workAreas();
  if (const int n = areas.findAlias(fn::ALLTRIM(args[1]).asString()); n && areas.area(n).used()) {
    for (const rdd::Field& f : areas.area(n).table->fields())
      list->Add(Value(f.name + "\t" + f.type + fn::XPADL(fn::STR(static_cast<int64_t>(f.len), 3), 20).asString() +
                      fn::XPADL(fn::STR(static_cast<int64_t>(f.dec), 1), 10).asString()),
                Value());
  }
  list->GoTop();
  return Value();
}

// FUNCTIONS(): the list of functions, modal and centred; its list is empty,
// Select does nothing and Cancel closes it.
XB_FUNC(FUNCTIONS) {
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Functions", libraryResources());
  if (auto* dialog = as<TDialog>(dlg)) invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}

}  // namespace xb
