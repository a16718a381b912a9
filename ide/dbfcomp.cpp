/*
 * Implements the table component: it registers its fields, overrides and accessors with the class
 * system and keeps its table in the work area nArea, which New claims as the first free one
 * without opening it. lOpened, cAlias and cFileName read whether that area is open from ALIAS each
 * time, not from a stored flag, so a table opened or closed elsewhere in that area shows through
 * them. cFileName sets cName and perhaps cIndexName while the area is closed, and lOpened later
 * opens the table from both. lOpened, lSelected and cAlias act on the area only once nArea is
 * above 0, so New must run first.
 */
#include "ide/dbfcomp.h"

#include <string>

#include "native/msgbox.h"
#include "runtime/fn_db.h"
#include "runtime/fn_file.h"
#include "runtime/functions.h"
#include "runtime/workarea.h"

namespace xb {

Value TDbfComp::aProperties = Value::array(
    {"aRelations", "cAlias", "cFileName", "cIndexName", "cVarName", "cTagName", "lOpened", "lSelected", "nWorkArea"});
Value TDbfComp::aEvents = Value::array({"OnOpen", "OnAppend", "OnBoF", "OnEoF", "OnDelete", "OnSkip"});

XB_CLASS(TDbfComp, TComponent) {
  c.data("nArea", &TDbfComp::nArea)
      .data("cName", &TDbfComp::cName)
      .data("cIndexName", &TDbfComp::cIndexName)
      .data("cTagName", &TDbfComp::cTagName)
      .data("aRelations", &TDbfComp::aRelations)
      .data("OnAppend", &TDbfComp::OnAppend)
      .data("OnBoF", &TDbfComp::OnBoF)
      .data("OnDelete", &TDbfComp::OnDelete)
      .data("OnEoF", &TDbfComp::OnEoF)
      .data("OnOpen", &TDbfComp::OnOpen)
      .data("OnSkip", &TDbfComp::OnSkip)
      .overrides<&TDbfComp::New>("New")
      .overrides<&TDbfComp::Inspect>("Inspect")
      .accessAssign<&TDbfComp::lOpened>("lOpened")
      .accessAssign<&TDbfComp::lSelected>("lSelected")
      .accessAssign<&TDbfComp::cAlias>("cAlias")
      .accessAssign<&TDbfComp::cFileName>("cFileName")
      .accessAssign<&TDbfComp::nWorkArea>("nWorkArea");
}

namespace {

// The name without its extension (a dot after the last folder separator).
std::string withoutExtension(const std::string& name) {
  // A dot that sits before the last separator belongs to a folder: "C:\data.v1\cust" is returned
  // whole, while "cust.dbf" gives "cust".
  const size_t dot = name.find_last_of('.');
  const size_t folder = name.find_last_of("\\/:");
  return dot == std::string::npos || (folder != std::string::npos && dot < folder) ? name : name.substr(0, dot);
}

bool endsWithMdx(const std::string& name) {
  // Compares the last four characters upper-cased, so "Cust.mdx" matches and a name shorter than
  // four characters never does.
  return name.size() >= 4 && upper(name.substr(name.size() - 4)) == ".MDX";
}

// An empty name is answered false without asking FILE.
bool fileExists(const std::string& name) { return !name.empty() && fn::FILE(name).asLogical(); }

// The table's file as it is found: the name given, or with ".dbf".
std::string tableFile(const std::string& name) {
  if (fileExists(name)) return name;
  // ".dbf" is tried only for a name without an extension: "cust" gives "cust.dbf" when that
  // exists, while a missing "cust.old" gives the empty string that callers read as no table.
  if (withoutExtension(name) == name && fileExists(name + ".dbf")) return name + ".dbf";
  return std::string();
}

bool driverKnown(const char* name) {
  // The names RDDLIST gives are upper-cased before comparing, so the caller must pass the name in
  // upper case.
  const ArrayData* list = fn::RDDLIST().asArray();
  if (!list) return false;
  for (const Value& d : list->items)
    if (upper(d.asString()) == name) return true;
  return false;
}

}  // namespace

TDbfComp::TDbfComp() { useClassLists(aProperties, aEvents); }

Value TDbfComp::New(Args& a) {
  TComponent::New(a);
  nArea = workAreas().firstFree();
  return Value(this);
}

Value TDbfComp::Inspect(const Value&) {
  fn::MSGBEEP();
  return Value();
}

Value TDbfComp::lOpened(Args& a) {
  if (a.count() >= 1 && nArea.asInt() > 0) {
    // Kept so that the area selected before the call is selected again afterwards.
    const Value previous = fn::SELECT();
    const bool open = !fn::ALIAS(nArea).asString().empty();
    if (a.lg(1) && !open) {
      // A table file that cannot be found leaves the area closed and the result false, with
      // nothing said.
      if (const std::string table = tableFile(cName.asString()); !table.empty()) {
        const std::string index = cIndexName.asString();
        fn::DBSELECTAREA(nArea);
        if (endsWithMdx(index)) {
          // A table with a multiple index opens through the driver that
          // reads it; without that driver it opens plainly.
          fn::DBUSEAREA(false, driverKnown("DBFMDX") ? Value("DBFMDX") : Value(), table);
        } else {
          fn::DBUSEAREA(false, Value(), table);
          // The index is added only when the table really opened in the selected area.
          if (fileExists(index) && !fn::ALIAS().asString().empty()) fn::ORDLISTADD(index);
        }
        fn::DBSELECTAREA(previous);
      }
    } else if (!a.lg(1) && open) {
      fn::DBSELECTAREA(nArea);
      fn::DBCLOSEAREA();
      fn::DBSELECTAREA(previous);
    }
  }
  // Read afresh after any open or close, so a call without an argument reports the area's present
  // state.
  return Value(nArea.asInt() > 0 && !fn::ALIAS(nArea).asString().empty());
}

Value TDbfComp::lSelected(Args& a) {
  // A false argument does nothing: the area is never deselected here.
  if (a.count() >= 1 && a.lg(1) && nArea.asInt() > 0) fn::DBSELECTAREA(nArea);
  return Value(nArea.asInt() > 0 && fn::SELECT().asInt() == nArea.asInt());
}

Value TDbfComp::cAlias(Args&) { return nArea.asInt() > 0 ? fn::ALIAS(nArea) : Value(""); }

Value TDbfComp::cFileName(Args& a) {
  const bool open = nArea.asInt() > 0 && !fn::ALIAS(nArea).asString().empty();
  // While the table is open, a new name is ignored and the present one is only returned.
  if (a.count() >= 1 && a[1].isString() && !open) {
    cName = a[1];
    const std::string base = withoutExtension(a.cs(1));
    // "c:\db\cust.dbf" gives the base "c:\db\cust"; when cust.MDX exists, cIndexName becomes
    // "c:\db\cust.mdx", which later makes lOpened choose the MDX driver.
    if (!base.empty() && fileExists(base + ".MDX")) cIndexName = base + ".mdx";
  }
  // cName starts out unset, and then this returns "".
  return cName.isString() ? cName : Value("");
}

Value TDbfComp::nWorkArea(Args&) { return nArea; }

}  // namespace xb
