// The window's object stream and object text (saving and loading designed
// forms and their controls), the generated source of a window, the empty
// control table and the window's image as a BMP file.
#include <algorithm>
#include <string>
#include <vector>

#include "native/brush.h"
#include "native/dib.h"
#include "native/globalmem.h"
#include "native/msgbox.h"
#include "native/paint.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/operators.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/objstream.h"
#include "source/classes/window.h"

namespace xb {

namespace {

constexpr const char* kCrLf = "\r\n";

// The handler of a loaded event: the form method named in the stream, sent
// with the event's arguments (up to four) to the window's owner, or to the
// window itself when it has none. The window is found by its handle when
// the event fires, so the block holds no reference to it.
Value eventHandler(const Value& hWnd, const std::string& method) {
  return block([hWnd, method](Args& a) -> Value {
    const Value wnd = windowObject(hwndOf(hWnd));
    const TWindow* w = as<TWindow>(wnd);
    if (!w) return Value();
    const Value owner = w->oWnd;
    Value passed[4];
    const size_t n = std::min<size_t>(a.count(), 4);
    for (size_t i = 0; i < n; ++i) passed[i] = a[i + 1];
    Args args(passed, n);
    return sendArgs(owner.isObject() ? owner : wnd, method, args);
  });
}

std::string separator() { return "//" + std::string(76, '-') + "//"; }

std::string quoted(const Value& v) { return "\"" + v.asString() + "\""; }

std::string cell(const Value& coordinate, int factor) { return str3(opDivide(coordinate, Value(factor))); }

}  // namespace

Value TWindow::Save() { return Value(objstream::saveRecord(*this)); }

Value TWindow::designValue(const std::string& name) { return send(Value(this), name); }

Value TWindow::referenceInstance() {
  Ref<HBObject> fresh = xbClass().create();
  return fresh ? send(Value(fresh.get()), "New") : Value();
}

Value TWindow::Load(const Value& cBody) {
  Value self(this);
  const objstream::DesignLoad design(lDesign.asLogical());
  const Value menuBefore = oMenu;
  objstream::readEntries(cBody.asString(), [&](const std::string& name, char type, const Value& value) {
    if (type == 'O' && upper(name) == "OMENU") {
      // A menu component read with the controls has set the window's menu
      // already; the record's copy of that menu goes.
      if (!oMenu.sameAs(menuBefore)) {
        if (auto* menu = as<TMenu>(value)) menu->End();
        return;
      }
      SetMenu(value);
      return;
    }
    if (type == 'O' && upper(name) == "OFONT" && as<TFont>(value)) {
      // The reader made this font for the window: the window's use of it is
      // counted where its window takes the font, at once when the window
      // exists, else when it is made.
      auto* font = as<TFont>(value);
      font->nCount = font->nCount.asInt() - 1;
      if (hWnd.asInt() != 0) {
        SetFont(value);
      } else {
        if (auto* held = as<TFont>(oFont); held && held != font) held->End();
        oFont = value;
      }
      return;
    }
    if (type == 'C' && name.starts_with("On") && !objstream::inDesignLoad()) {
      // The method must be the form's now, not at the first event.
      if (!objstream::formHasEventMethod(oWnd.isObject() ? oWnd : self, value.asString())) return;
      send(self, "_" + name, eventHandler(hWnd, value.asString()));
      return;
    }
    send(self, "_" + name, value);
    // The form gets a reference to its control under the control's
    // variable name, when its class has a DATA of that name.
    if (type == 'C' && upper(name) == "CVARNAME") {
      const Value form = defaultWindow();
      const TWindow* holder = as<TWindow>(form);
      if (holder && !form.sameAs(self) && holder->keepsControlsByName() &&
          form.asObject()->xbClass().route("_" + value.asString()).member)
        send(form, "_" + value.asString(), self);
    }
  });
  loadFinished();
  return Value();
}

Value TWindow::LoadFile(const Value& cFile) {
  if (!fn::FILE(cFile).asLogical()) {
    fn::MSGSTOP("File not found: " + cFile.asString());
    return Value();
  }
  const std::string record = fn::MEMOREAD(cFile).asString();
  return Load(std::string(objstream::recordBody(record)));
}

Value TWindow::SaveFile(const Value& cFile) {
  const std::string name = cFile.isString() && !cFile.asString().empty()
                               ? cFile.asString()
                               : cVarName.asString().substr(std::min<size_t>(1, cVarName.asString().size())) + ".ffm";
  return fn::MEMOWRIT(name, Save());
}

Value TWindow::SaveToText(const Value& nIndent) {
  Value self(this);
  const int indent = static_cast<int>(nIndent.asInt());
  if (cVarName.isNil()) cVarName = "noname";
  const std::string cls = indent > 0 ? objstream::nestedClassName(className()) : textClassName();
  const std::string body = objstream::withReference(*this, [&](const Value& reference) {
    std::string lines = objstream::propertyLines(*this, reference, indent);
    const std::string pad(static_cast<size_t>(std::max(indent, 0)), ' ');
    for (const objstream::EventInfo& ev : objstream::eventsOf(*this)) {
      const Value method = send(self, ev.name);
      // Events are written as the designer keeps them: method names.
      if (!method.isString()) continue;
      std::string params;
      for (const std::string& p : ev.params) params += (params.empty() ? " " : ", ") + p;
      lines += pad + "   ::" + ev.name + " = { |" + params + " | " + (oWnd.isObject() ? "::oWnd:" : " ::") +
               method.asString() + "(" + params + " ) }" + kCrLf;
    }
    return lines;
  });
  // A window that holds itself, or nests too deep, has no text.
  if (objstream::writeRefused()) return Value("");
  return Value(objstream::textHeader(indent, cVarName.asString(), cls) + body + objstream::textFooter(indent));
}

Value TWindow::cGenPrg(const Value& cFile) {
  CoorsUpdate();
  std::string prg = std::string("#include \"Torvane.ch\"") + kCrLf + kCrLf + "static oWnd" + kCrLf + kCrLf +
                    separator() + kCrLf + kCrLf + "function Main()" + kCrLf + kCrLf;
  if (oBar.isObject()) prg += std::string("   local oBar") + kCrLf;
  auto* brush = as<TBrush>(oBrush);
  if (brush) prg += std::string("   local oBrush") + kCrLf + kCrLf + "   " + brush->cGenPRG(Value()).asString() + kCrLf;
  prg += std::string(kCrLf) + "   DEFINE WINDOW oWnd TITLE " + quoted(invoke<&TWindow::cTitle>(*this)) + " ;" + kCrLf +
         "      FROM " + cell(nTop, 16) + ", " + cell(nLeft, 8) + " TO " + cell(nBottom, 16) + ", " + cell(nRight, 8);
  if (oMenu.isObject()) prg += std::string(" ;") + kCrLf + "      MENU BuildMenu()";
  if (brush) prg += std::string(" ;") + kCrLf + "      BRUSH oBrush" + kCrLf;
  if (auto* bar = as<TWindow>(oBar)) prg += bar->cGenPrg(Value()).asString();
  if (auto* msgBar = as<TWindow>(oMsgBar); msgBar && msgBar->defaultMessage())
    prg += std::string(kCrLf) + kCrLf + "   SET MESSAGE OF oWnd TO " + quoted(*msgBar->defaultMessage());
  if (const ArrayData* controls = aControls.asArray()) {
    const std::vector<Value> items = controls->items;
    for (const Value& ctrl : items)
      if (auto* c = as<TWindow>(ctrl)) prg += c->cGenPrg(Value()).asString();
  }
  prg += std::string(kCrLf) + "   ACTIVATE WINDOW oWnd" + kCrLf + kCrLf + "return nil" + kCrLf + kCrLf + separator() +
         kCrLf;
  if (cFile.isString() && !cFile.asString().empty()) fn::MEMOWRIT(cFile, prg);
  return Value(prg);
}

Value TWindow::GenDbf(const Value& cFile) {
  std::string name = cFile.asString();
  if (name.empty()) name = fn::RTRIM(GetText().asString().substr(0, 8)).asString() + ".dbf";
  CoorsUpdate();
  if (fn::FILE(name).asLogical() &&
      !fn::MSGYESNO(name + kCrLf + "This file already exists" + kCrLf + "Do you want to overwrite it ?").asLogical())
    return Value();
  auto field = [](const char* fieldName, const char* type, int len) { return Value::array({fieldName, type, len, 0}); };
  const Value fields = Value::array({field("CONTROL", "C", 15), field("CAPTION", "C", 40), field("ID", "N", 4),
                                     field("TOP", "N", 4), field("LEFT", "N", 4), field("WIDTH", "N", 4),
                                     field("HEIGHT", "N", 4), field("STYLE", "N", 15), field("CLRFORE", "N", 8),
                                     field("CLRBACK", "N", 8), field("FNTNAME", "C", 15), field("FNTWIDTH", "N", 4),
                                     field("FNTHEIGHT", "N", 4), field("FNTBOLD", "L", 1), field("FNTITALIC", "L", 1)});
  fn::DBCREATE(name, fields);
  return Value();
}

Value TWindow::SaveToBmp(const Value& cFile) {
  const Value bitmap = fn::WNDBITMAP(hWnd);
  const Value dib = fn::DIBFROMBITMAP(bitmap);
  fn::DIBWRITE(cFile, dib);
  if (dib.asInt()) fn::GLOBALFREE(dib);
  if (bitmap.asInt()) fn::DELETEOBJECT(bitmap);
  return fn::FILE(cFile);
}

}  // namespace xb
