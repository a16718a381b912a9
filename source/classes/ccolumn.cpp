/*
 * The column object of the column browse: its class registration, a constructor that fills each
 * setting from the New arguments with defaults, and stream loading. New works out a pixel width
 * and turns the colour arguments into numbers or per-cell blocks. The browse reads these fields
 * directly and gets a row's value from value(), which evaluates bData. Load passes each stored
 * entry to its assign method, except an OnEdit method name, which becomes a block.
 */
#include "source/classes/ccolumn.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "native/colors.h"
#include "native/font.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "runtime/transform.h"
#include "source/classes/members.h"
#include "source/classes/objstream.h"
#include "source/classes/window.h"
#include "source/function/valtext.h"

namespace xb {

// Heading, picture and width are the listed properties, and OnEdit is the listed event.
Value TCColumn::aProperties = Value::array({"cHeading", "cPicture", "nWidth"});
Value TCColumn::aEvents = Value::array({"OnEdit"});

XB_CLASS(TCColumn, HBObject) {
  c.data("cHeading", &TCColumn::cHeading)
      .data("bData", &TCColumn::bData)
      .data("cData", &TCColumn::cData)
      .data("cPicture", &TCColumn::cPicture)
      .data("bClrFore", &TCColumn::bClrFore)
      .data("bClrBack", &TCColumn::bClrBack)
      .data("nAlign", &TCColumn::nAlign)
      .data("nWidth", &TCColumn::nWidth)
      .data("lBitMap", &TCColumn::lBitMap)
      .data("lEdit", &TCColumn::lEdit)
      .data("lNoLite", &TCColumn::lNoLite)
      .data("cMsg", &TCColumn::cMsg)
      .data("bValid", &TCColumn::bValid)
      .data("cError", &TCColumn::cError)
      .data("cOrder", &TCColumn::cOrder)
      .data("OnEdit", &TCColumn::OnEdit)
      .data("Cargo", &TCColumn::Cargo)
      .classdata("aProperties", &TCColumn::aProperties)
      .classdata("aEvents", &TCColumn::aEvents)
      .method<&TCColumn::New>("New")
      .method<&TCColumn::End>("End")
      .method<&TCColumn::Load>("Load")
      .method<&TCColumn::Save>("Save")
      .method<&TCColumn::SaveToText>("SaveToText");
}

namespace {

bool isEmptyValue(const Value& v) { return fn::EMPTY(v).asLogical(); }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// A number from 0 to 2 passes through; any other number gives 0. A name is trimmed, uppercased and
// matched as a prefix: "c" gives 1 and "Ri" gives 2. An empty or unmatched name gives 0.
int64_t TCColumn::alignmentOf(const Value& align) {
  if (align.isNumber()) {
    const int64_t n = align.asInt();
    return n >= 0 && n <= 2 ? n : 0;
  }
  if (!align.isString()) return 0;
  const std::string name = upper(fn::ALLTRIM(align).asString());
  if (name.empty()) return 0;
  static const char* const names[] = {"LEFT", "CENTER", "RIGHT"};
  for (int64_t i = 0; i < 3; ++i)
    if (std::string(names[i]).starts_with(name)) return i;
  return 0;
}

Value TCColumn::New(Args& a) {
  cHeading = argOr(a, 1, "");
  // Without a data block the column answers nil; without a valid block every value passes.
  bData = a.isNil(2) ? block([](Args&) { return Value(); }) : a[2];
  cPicture = a[3];
  lBitMap = a.isNil(8) ? false : a.lg(8);
  lEdit = a.isNil(9) ? false : a.lg(9);
  // A given message has the Esc hint appended after a comma.
  cMsg = a.isNil(10) ? Value("Press Esc to cancel") : Value(a.cs(10) + ",   press Esc to cancel");
  bValid = a.isNil(11) ? block([](Args&) { return Value(true); }) : a[11];
  cError = a[12];
  lNoLite = a.isNil(13) ? false : a.lg(13);
  cOrder = argOr(a, 14, "");
  nAlign = a.isNil(6) ? int64_t{0} : alignmentOf(a[6]);

  // A given width is in dialog characters: it is multiplied by the horizontal dialog base unit and
  // divided by 8. For example, 10 with a unit of 8 gives 10 pixels.
  if (!a.isNil(7)) {
    const int64_t unit = LOWORD(GetDialogBaseUnits());
    nWidth = static_cast<int64_t>(a[7].asDouble() * static_cast<double>(unit) / 8.0);
  } else if (lBitMap.asLogical()) {
    nWidth = 16;
  } else {
    // Otherwise the width fits the longer of the heading and the value's text, plus one character.
    // It is measured as that many "B" letters and scaled by 0.67. Because the value is read here,
    // bData must already work when the column is created.
    const size_t heading = cHeading.isString() ? cHeading.asString().size() : 0;
    const size_t text = cValToChar(value()).size();
    const std::string letters(std::max(heading, text) + 1, 'B');
    nWidth = static_cast<int64_t>(std::floor(0.67 * static_cast<double>(fn::GETTEXTWIDTH(0, letters, 0).asInt())));
  }

  const Value fore = a[4], back = a[5];
  // A foreground block whose first result is a string is taken as a colour pair: fore and back
  // become blocks that split its result per row and column, and the back argument is ignored. A
  // block with a non-empty, non-string result is kept as the foreground, and back is kept only if
  // it is non-empty. An empty result leaves both colours nil, so the browse's colours apply.
  if (fore.isBlock()) {
    const Value first = eval(fore);
    if (first.isString()) {
      bClrFore = block([fore](Args& b) { return fn::NGETFORERGB(eval(fore, b[1], b[2])); });
      bClrBack = block([fore](Args& b) { return fn::NGETBACKRGB(eval(fore, b[1], b[2])); });
    } else if (!isEmptyValue(first)) {
      bClrFore = fore;
      if (!isEmptyValue(back.isBlock() ? eval(back) : back)) bClrBack = back;
    }
  } else {
    // A colour given as a number holds for every row.
    if (fore.isNumber()) bClrFore = fore;
    if (back.isNumber()) bClrBack = back;
  }
  return Value(this);
}

Value TCColumn::End() { return Value(); }

Value TCColumn::value() { return eval(bData); }

Value TCColumn::Save() { return Value(objstream::saveRecord(*this)); }

// A stored event becomes (outside a design-mode load) a block that sends
// the method name to its first argument with the rest.
Value TCColumn::Load(const Value& data) {
  // Each entry other than OnEdit is sent as "_" plus its name, the assign method for that field.
  const Value self(this);
  objstream::readEntries(data.asString(), [&](const std::string& name, char type, const Value& v) {
    if (type == 'C' && name == "OnEdit" && !objstream::inDesignLoad()) {
      // The method must be the form's (the window being read) now.
      const std::string method = v.asString();
      // An OnEdit whose method the default window lacks is skipped, so OnEdit keeps its earlier
      // value.
      if (!objstream::formHasEventMethod(defaultWindow(), method)) return;
      OnEdit = block([method](Args& b) { return send(b[1], method, b[2], b[3]); });
    } else {
      send(self, "_" + name, v);
    }
  });
  return Value();
}

Value TCColumn::SaveToText() { return Value(""); }

}  // namespace xb
