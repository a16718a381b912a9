// What the object stream and the object text need of windows: the fresh
// instance of its class an object is compared with (saving a record and
// writing the text of an object make one and end it afterwards) and the
// designable values a window answers for its properties.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/functions.h"
#include "source/classes/members.h"
#include "source/classes/objstream.h"
#include "source/function/valtext.h"
#include "source/classes/window.h"

namespace xb::objstream {

namespace {

constexpr const char* kCrLf = "\r\n";

// Ends a reference window and handles at once the close its End posted:
// the window is gone when the writer returns, and no close of it waits in
// the queue for after the command that saved.
void endAtOnce(TWindow& window) {
  const HWND h = hwndOf(window.hWnd);
  window.End();
  MSG msg;
  if (h)
    while (PeekMessageA(&msg, h, WM_CLOSE, WM_CLOSE, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace

Value designValue(HBObject& object, const std::string& name) {
  if (auto* window = dynamic_cast<TWindow*>(&object)) return window->designValue(name);
  return send(Value(&object), name);
}

Value designValue(const Value& object, const std::string& name) {
  HBObject* o = object.asObject();
  return o ? designValue(*o, name) : Value();
}

std::string withReference(HBObject& self, const std::function<std::string(const Value& reference)>& body) {
  const Value savedDefault = defaultWindow();
  Value reference;
  if (auto* window = dynamic_cast<TWindow*>(&self))
    reference = window->referenceInstance();
  else if (Ref<HBObject> fresh = self.xbClass().create())
    reference = send(Value(fresh.get()), "New");
  auto finish = [&] {
    // A reference that made itself the default window gives the place
    // back before it ends (its end would leave the place empty).
    if (reference.isObject() && defaultWindow().sameAs(reference)) defaultWindow() = savedDefault;
    // A window's reference is ended directly; an instance of another
    // class, whatever class the object streamed is, by name.
    if (auto* window = as<TWindow>(reference))
      endAtOnce(*window);
    else if (reference.isObject())
      send(reference, "End");
  };
  std::string result;
  try {
    result = body(reference);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

std::string saveRecord(HBObject& self) {
  return withReference(self, [&](const Value& reference) {
    const Value me(&self);
    std::vector<std::pair<std::string, Value>> entries;
    for (const std::string& name : propertiesOf(self)) {
      Value mine = designValue(self, name);
      if (reference.isObject() && mine.sameAs(designValue(reference, name))) continue;
      entries.emplace_back(name, std::move(mine));
    }
    for (const EventInfo& ev : eventsOf(self)) {
      Value handler = send(me, ev.name);
      if (handler.isNil()) continue;
      // A method name (the designer's form of an event) is text; a block
      // set in code keeps its own type, which readers skip.
      entries.emplace_back(ev.name, std::move(handler));
    }
    return recordOf(self, entries);
  });
}

std::string propertyLines(HBObject& self, const Value& reference, int indent) {
  const Visit visit(&self, self.className());
  if (!visit.ok()) return std::string();
  std::string text;
  for (const std::string& name : propertiesOf(self)) {
    const Value v = designValue(self, name);
    if (reference.isObject() && v.sameAs(designValue(reference, name))) continue;
    if (v.isString()) {
      text += std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + "   ::" + name + " = \"" + v.asString() + "\"" + kCrLf;
    } else if (const ArrayData* a = v.asArray()) {
      text += std::string(static_cast<size_t>(std::max(indent + 3, 0)), ' ') + "::" + name + " = Array( " + std::to_string(a->items.size()) + " )" +
              kCrLf + kCrLf;
      text += arrayText(v, name, indent + 3);
      if (!text.ends_with("ENDOBJECT\r\n\r\n")) text += kCrLf;
    } else if (v.isObject()) {
      text += kCrLf + send(v, "SaveToText", indent + 3).asString();
      // The nested text ends at its "ENDOBJECT": the next line starts anew.
      if (!text.ends_with(kCrLf)) text += kCrLf;
    } else {
      text += std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + "   ::" + name + " = " + cValToChar(v) + kCrLf;
    }
  }
  return visit.ok() ? text : std::string();
}

std::string objectText(HBObject& self, int indent, const std::string& varName) {
  const std::string cls = indent > 0 ? nestedClassName(self.className()) : self.className();
  const std::string lines =
      withReference(self, [&](const Value& reference) { return propertyLines(self, reference, indent); });
  if (writeRefused()) return std::string();
  return textHeader(indent, varName, cls) + lines + textFooter(indent);
}

}  // namespace xb::objstream
