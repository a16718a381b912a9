// What the object stream and the object text compare an object with: a
// fresh instance of its class. Saving a record and writing the whole text
// of an object make one and end it afterwards.
#include <string>
#include <utility>
#include <vector>

#include "runtime/functions.h"
#include "source/classes/objstream.h"
#include "source/classes/window.h"

namespace xb::objstream {

std::string withReference(HBObject& self, const std::function<std::string(const Value& reference)>& body) {
  const Value savedDefault = defaultWindow();
  Value reference;
  if (auto* window = dynamic_cast<TWindow*>(&self))
    reference = window->referenceInstance();
  else if (Ref<HBObject> fresh = self.xbClass().create())
    reference = send(Value(fresh.get()), "New");
  auto finish = [&] {
    // A window's reference is ended directly; an instance of another
    // class, whatever class the object streamed is, by name.
    if (auto* window = as<TWindow>(reference))
      window->End();
    else if (reference.isObject())
      send(reference, "End");
    if (reference.isObject() && defaultWindow().sameAs(reference)) defaultWindow() = savedDefault;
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
      Value mine = send(me, name);
      if (reference.isObject() && mine.sameAs(send(reference, name))) continue;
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

std::string objectText(HBObject& self, int indent, const std::string& varName) {
  const std::string cls = indent > 0 ? nestedClassName(self.className()) : self.className();
  const std::string lines =
      withReference(self, [&](const Value& reference) { return propertyLines(self, reference, indent); });
  if (writeRefused()) return std::string();
  return textHeader(indent, varName, cls) + lines + textFooter(indent);
}

}  // namespace xb::objstream
