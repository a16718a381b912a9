// The object stream and the object text. An object saves itself as a
// record of bytes: "O", the length of the rest, the class name, and one
// entry per designable property (aProperties) whose value differs from a
// fresh instance of its class, plus one per designer event (aEvents) that
// is set. Arrays nest as "A" blocks, objects as their own records, other
// values as a type letter, a length and their text. Every integer of the
// stream is 2 bytes, little-endian, signed. The object text is the same
// set of properties as a readable block from an "OBJECT" line to an
// "ENDOBJECT" line.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/object.h"

namespace xb::objstream {

// The record of an object (its Save): the properties that differ from a
// fresh instance and the events that are set.
std::string saveRecord(HBObject& self);

// The record Save writes of an object with these entries (name, value);
// empty when it is too long or refused.
std::string recordOf(const HBObject& self, const std::vector<std::pair<std::string, Value>>& entries);

// The array block of a value (ASAVE).
std::string arrayBlock(const Value& array);

// Writing and reading refuse, with an error, arrays and objects nested
// deeper than a fixed limit (256 levels) and, in writing, an array or
// object that contains itself. A write refused answers nothing at all; a
// read refused makes nothing (its nesting is checked before).
// Whether the write under way, or the last one, was refused.
bool writeRefused();

// A writer's step into an array or object while it lives: refused, with
// the error raised once for the whole write, when the item is being
// written already or the nesting is too deep. A writer whose visit is not
// ok answers nothing.
class Visit {
public:
  Visit(const void* item, const std::string& what);
  ~Visit();
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;
  bool ok() const noexcept;

private:
  bool entered_ = false;
};

// A designable property of an object as the writers write it (a window
// answers its own design value).
Value designValue(HBObject& object, const std::string& name);
Value designValue(const Value& object, const std::string& name);

// Reads the entries of a record body that starts at the entry count and
// hands each one that carries a value to `onEntry`, its value decoded: an
// array through readArray, an object through readObject, text as it is,
// "L" true for ".T.", "N" by VAL, "D" by CTOD. Entries of other types are
// skipped. Reading stops where the data ends.
using EntryFn = std::function<void(const std::string& name, char type, const Value& value)>;
void readEntries(std::string_view body, const EntryFn& onEntry);

// A design-mode load (the form designer's): while one lives, the event
// entries that Load reads keep their method names as text, for the
// inspector to show and the next Save to write; outside one, Load makes each
// a block that calls the method. Loads nest: a window in design mode enters
// one for its whole record, its controls and menu included.
class DesignLoad {
public:
  explicit DesignLoad(bool on = true);
  ~DesignLoad();
  DesignLoad(const DesignLoad&) = delete;
  DesignLoad& operator=(const DesignLoad&) = delete;

private:
  bool on_;
};
bool inDesignLoad();

// Whether the form that an event read in a program's load will call has
// the method the event names: when it lacks it, an EG_NOMETHOD error is
// raised at the load, and the caller leaves the event unset. A nil form
// is not known yet: nothing is checked.
bool formHasEventMethod(const Value& form, const std::string& method);

// Assigns every entry of a body to the object ("_" + name).
void loadPlain(HBObject& self, std::string_view body);

// An array from an array block body that starts at the element count
// (AREAD).
Value readArray(std::string_view body);

// An object from a record body that starts at the class-name length
// (OREAD): an instance of the named class made with New() and loaded with
// the rest. The name is only looked up among the classes, never evaluated.
Value readObject(std::string_view body);

// The body of a whole record, from its entry count on; empty when the
// record is too short.
std::string_view recordBody(std::string_view record);

// Whether `data` (a file's bytes: one record and whatever follows it)
// begins with a whole record of the class named, every entry and every
// array and object in it read within its own length and nested no deeper
// than the readers take. Readers that stop where the data ends would make
// an empty or partial object of anything else; a caller checks first.
enum class RecordFault { None, NotARecord, OtherClass, CutShort, TooDeep };
RecordFault recordFault(std::string_view data, std::string_view className);

// Object text.
//
// A fresh instance of the object's class, made with New() without
// arguments (a window's referenceInstance), for the writer to compare with; `body` runs with it and
// the instance is ended afterwards (also when `body` fails). The default
// window that making it changed is put back.
std::string withReference(HBObject& self, const std::function<std::string(const Value& reference)>& body);

// The first line and the empty line after it.
std::string textHeader(int indent, const std::string& varName, const std::string& className);
// One line (or block) per property of aProperties that differs from the
// reference.
std::string propertyLines(HBObject& self, const Value& reference, int indent);
// The closing: an empty line and "ENDOBJECT" (no line end).
std::string textFooter(int indent);
// A class name as nested object text writes it: "TBUTTON" as "TButton".
std::string nestedClassName(const std::string& className);

// The whole text of an object without events under a fixed variable name:
// header (the class name upper case at the top level, as nested text
// writes it below), the differing properties, the closing.
std::string objectText(HBObject& self, int indent, const std::string& varName);

// The object-text lines of an array property (ATOTEXT).
std::string arrayText(const Value& array, const std::string& name, int indent);

// The event entries of aEvents (each an array: the event name, then its
// parameter names; or the name alone).
struct EventInfo {
  std::string name;
  std::vector<std::string> params;
};
std::vector<EventInfo> eventsOf(const HBObject& self);
// The aProperties names of the object's class.
std::vector<std::string> propertiesOf(const HBObject& self);
// The object's list of that name (aProperties, aEvents): its class's
// CLASSDATA, or what the object answers to the name (a design-time
// component carries its lists per object); nil for neither.
Value designList(const HBObject& self, std::string_view name);

}  // namespace xb::objstream
