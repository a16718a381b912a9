/*
 * Makes Windows brushes and shares them among their users. New first searches the class-wide cache
 * aBrushes for a brush made for the same style, colour, file and resource. If one is found, New
 * raises that brush's nCount and returns it in place of this object; otherwise make builds a
 * stock, solid, hatch or pattern brush, and the new brush joins the cache. End lowers the count
 * and, at zero, drops the brush from the cache and deletes its handles, except a stock object
 * marked by lSystem. cGenPRG, Load, Save and SaveToText turn the keys into source text or the
 * object stream, and loading makes no handle.
 */
#include "source/classes/brush.h"

#include <windows.h>

#include <array>
#include <string>

#include "native/bitmappair.h"
#include "native/brush.h"
#include "native/dib.h"
#include "native/resources.h"
#include "runtime/functions.h"
#include "runtime/operators.h"
#include "runtime/os.h"
#include "source/classes/objstream.h"
#include "source/function/colorcode.h"
#include "source/function/logfile.h"

namespace xb {

// Live brushes, searched by New and pruned by End; an entry stays here until its count falls below
// one.
Value TBrush::aBrushes = Value::array(size_t{0});
Value TBrush::aProperties = Value::array({"cStyle", "cBmpFile", "cBmpRes", "nRGBColor", "lSystem"});

// Release is registered as End under another name, so either one lowers the use count.
XB_CLASS(TBrush, HBObject) {
  c.data("hBrush", &TBrush::hBrush)
      .data("hBitmap", &TBrush::hBitmap)
      .data("nCount", &TBrush::nCount)
      .data("cStyle", &TBrush::cStyle)
      .data("nRGBColor", &TBrush::nRGBColor)
      .data("cBmpFile", &TBrush::cBmpFile)
      .data("cBmpRes", &TBrush::cBmpRes)
      .data("lSystem", &TBrush::lSystem)
      .classdata("aBrushes", &TBrush::aBrushes)
      .classdata("aProperties", &TBrush::aProperties)
      .method<&TBrush::New>("New")
      .method<&TBrush::cGenPRG>("cGenPRG")
      .method<&TBrush::End>("End")
      .method<&TBrush::Load>("Load")
      .inlineMethod("Release", [](TBrush& self, Args&) { return self.End(); })
      .method<&TBrush::Save>("Save")
      .method<&TBrush::SaveToText>("SaveToText");
}

namespace {

// Stock brushes by colour.
struct StockBrush {
  int64_t colour;
  int object;
};
// Colours that make answers with a stock object instead of a new solid brush; lSystem then keeps
// End from deleting it.
constexpr StockBrush kStockBrushes[] = {
    {0xFFFFFF, WHITE_BRUSH}, {0x000000, BLACK_BRUSH}, {0xC0C0C0, LTGRAY_BRUSH},
    {0x808080, GRAY_BRUSH},  {0x404040, DKGRAY_BRUSH},
};

// Order matters: a pattern name's 1-based index goes to QXBRUSHES, and a hatch name's index less
// one is passed to CREATEHATCHBRUSH, so 'CROSS' (5) gives 4.
constexpr std::array<const char*, 4> kPatternStyles = {"BORLAND", "BRICKS", "TILED", "TABS"};
constexpr std::array<const char*, 6> kHatchStyles = {"HORIZONTAL", "VERTICAL", "FDIAGONAL",
                                                     "BDIAGONAL",  "CROSS",    "DIAGCROSS"};

// The 1-based position of the first name that the style matches as the
// language's `name = style` does (with SET EXACT OFF a leading part of the
// name matches, the empty text included), or 0.
template <size_t N>
int styleIndex(const std::array<const char*, N>& names, const std::string& style) {
  // Names are tried in table order, so 'TI' gives 3 ('TILED') and 'B' stops at 'BORLAND' (1).
  for (size_t i = 0; i < N; ++i)
    if (compareStrings(names[i], style, false) == 0) return static_cast<int>(i + 1);
  return 0;
}

bool isSet(const Value& handle) { return handle.asInt() != 0; }

// A non-text, empty or missing name answers false, and make then leaves the brush at 0.
bool fileExists(const Value& name) { return name.isString() && !name.asString().empty() && os::exists(name.asString()); }

}  // namespace

bool TBrush::madeFor(const Value& style, const Value& colour, const Value& bmpFile, const Value& bmpRes) const {
  return madeStyle_.sameAs(style) && madeColour_.sameAs(colour) && madeFile_.sameAs(bmpFile) &&
         madeRes_.sameAs(bmpRes);
}

Value TBrush::New(const Value& style, const Value& colour, const Value& bmpFile, const Value& bmpRes) {
  hBrush = 0;
  hBitmap = 0;
  cStyle = style;
  nRGBColor = colour;
  cBmpFile = bmpFile;
  cBmpRes = bmpRes;
  lSystem = false;
  // The public fields are set before the search, so on a hit this object carries the requested
  // keys but has a zero handle, no count and no cache entry.
  for (const Value& entry : aBrushes.asArray()->items) {
    auto* cached = dynamic_cast<TBrush*>(entry.asObject());
    if (!cached || !cached->madeFor(style, colour, bmpFile, bmpRes)) continue;
    // The caller must keep the returned shared brush, not this object.
    cached->nCount = cached->nCount.asInt() + 1;
    return entry;
  }
  // The keys are recorded before make, and only for a brush that is actually built.
  madeStyle_ = style;
  madeColour_ = colour;
  madeFile_ = bmpFile;
  madeRes_ = bmpRes;
  make();
  // The new brush starts with one holder, and the cache keeps it alive until End.
  nCount = 1;
  aBrushes.asArray()->items.push_back(Value(this));
  return Value(this);
}

// The pattern brush of a bitmap; no brush when there is no bitmap.
void TBrush::patternFrom(const Value& bitmap) {
  hBitmap = bitmap;
  // hBitmap is kept so that End can delete the pattern bitmap; a zero bitmap leaves hBrush nil.
  hBrush = isSet(hBitmap) ? fn::CREATEPATTERNBRUSH(hBitmap) : Value();
}

void TBrush::make() {
  // Without a style text, a colour wins over a file and a file over a resource: 0xC0C0C0 gives the
  // stock light-grey brush, and any other number a solid brush.
  if (!cStyle.isString()) {
    if (!nRGBColor.isNil()) {
      for (const StockBrush& stock : kStockBrushes) {
        if (nRGBColor.isNumber() && nRGBColor.asDouble() == static_cast<double>(stock.colour)) {
          hBrush = fn::GETSTOCKOBJECT(stock.object);
          lSystem = true;
          return;
        }
      }
      hBrush = fn::CREATESOLIDBRUSH(nRGBColor);
    } else if (cBmpFile.isString() && !cBmpFile.asString().empty()) {
      // A file that is named but missing makes no brush, and the resource is not tried.
      if (fileExists(cBmpFile)) patternFrom(fn::READBITMAP(0, cBmpFile));
    } else if (cBmpRes.isString() && !cBmpRes.asString().empty()) {
      patternFrom(fn::LOADBITMAP(fn::GETRESOURCES(), cBmpRes));
    }
    return;
  }
  const std::string& style = cStyle.asString();
  // Style texts are tried in this order: the exact 'NULL', then pattern names, then hatch names
  // (both by leading part), then the file. A style that matches none, with no file present, leaves
  // hBrush at 0.
  if (style == "NULL") {
    hBrush = fn::GETSTOCKOBJECT(NULL_BRUSH);
    lSystem = true;
  } else if (const int pattern = styleIndex(kPatternStyles, style)) {
    patternFrom(fn::QXBRUSHES(pattern));
  } else if (const int hatch = styleIndex(kHatchStyles, style)) {
    hBrush = fn::CREATEHATCHBRUSH(hatch - 1, nRGBColor.asInt());
  } else if (fileExists(cBmpFile)) {
    patternFrom(fn::READBITMAP(0, cBmpFile));
  }
}

Value TBrush::End() {
  const Ref<TBrush> keep(this);  // the cache may hold the last reference
  // A nil count, as after Load, counts as one holder, so a single End still releases the brush.
  nCount = (nCount.isNil() ? 1 : nCount.asInt()) - 1;
  if (nCount.asInt() >= 1) return {};
  auto& brushes = aBrushes.asArray()->items;
  // Only the first cache entry that is this object is removed.
  for (auto it = brushes.begin(); it != brushes.end(); ++it) {
    if (it->asObject() == this) {
      brushes.erase(it);
      break;
    }
  }
  // Stock brushes are never deleted; a failed DeleteObject is logged to resources.txt together
  // with the handle value.
  if (isSet(hBrush) && !lSystem.asLogical() && !fn::DELETEOBJECT(hBrush).asLogical())
    appendLogLine("resources.txt",
                  {"DeleteObject( ::hBrush ) failed from TBrush:End()", std::to_string(hBrush.asInt())});
  if (isSet(hBitmap)) fn::DELETEOBJECT(hBitmap);
  // The handles are zeroed, so a further End has nothing to delete.
  hBrush = 0;
  hBitmap = 0;
  return {};
}

Value TBrush::cGenPRG(const Value& cVarName) {
  std::string s = "DEFINE BRUSH " + (cVarName.isString() ? cVarName.asString() : std::string("oBrush"));
  if (cStyle.isString() && !cStyle.asString().empty()) s += " STYLE '" + cStyle.asString() + "'";
  // A zero colour is left out of the generated text, and a file takes precedence over a resource.
  if (nRGBColor.asDouble() != 0) s += " COLOR " + fn::CCLRTOCODE(nRGBColor).asString();
  if (cBmpFile.isString() && !cBmpFile.asString().empty())
    s += " FILE '" + cBmpFile.asString() + "'";
  else if (cBmpRes.isString() && !cBmpRes.asString().empty())
    s += " RESOURCE '" + cBmpRes.asString() + "'";
  return s;
}

// Loading assigns the stored keys only: no Windows brush is made.
Value TBrush::Load(const Value& cData) {
  objstream::loadPlain(*this, cData.asString());
  return Value();
}

Value TBrush::Save() { return Value(objstream::saveRecord(*this)); }

Value TBrush::SaveToText(const Value& nIndent) {
  return Value(objstream::objectText(*this, static_cast<int>(nIndent.asInt()), "oBrush"));
}

}  // namespace xb
