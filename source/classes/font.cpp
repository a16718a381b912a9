/*
 * Implements the font object with a process-wide cache. New fills the attributes from its
 * arguments or from the font chooser. It then answers an existing cached font with equal
 * attributes and a raised use count instead of creating another Windows font. Stock face names map
 * to stock objects, which are never cached. End lowers the use count and, at zero, deletes an
 * owned handle and leaves the cache. modify, Choose and the style helpers build fonts through New,
 * so a derived font can turn out to be a shared cached one.
 */
#include "source/classes/font.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "native/arrays.h"
#include "native/brush.h"
#include "native/font.h"
#include "native/gdi.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"
#include "source/classes/objstream.h"
#include "source/function/logfile.h"

namespace xb {

Value TFont::aProperties = Value::array({"cFaceName", "lBold", "lItalic", "lUnderline", "lStrikeOut", "nOrientation",
                                         "nWeight", "nCharSet",
                                         // the size, so that a saved font is recreated at the same height and width
                                         "nInpHeight", "nInpWidth"});

XB_CLASS(TFont, HBObject) {
  c.data("cFaceName", &TFont::cFaceName)
      .data("hFont", &TFont::hFont)
      .data("hFontOld", &TFont::hFontOld)
      .data("lBold", &TFont::lBold)
      .data("lItalic", &TFont::lItalic)
      .data("lUnderline", &TFont::lUnderline)
      .data("lStrikeOut", &TFont::lStrikeOut)
      .data("nInpHeight", &TFont::nInpHeight)
      .data("nInpWidth", &TFont::nInpWidth)
      .data("nEscapement", &TFont::nEscapement)
      .data("nOrientation", &TFont::nOrientation)
      .data("nWeight", &TFont::nWeight)
      .data("nCharSet", &TFont::nCharSet)
      .data("nOutPrecision", &TFont::nOutPrecision)
      .data("nClipPrecision", &TFont::nClipPrecision)
      .data("nQuality", &TFont::nQuality)
      .data("nPitchFamily", &TFont::nPitchFamily)
      .data("nCount", &TFont::nCount)
      .data("lDestroy", &TFont::lDestroy)
      .data("lNew", &TFont::lNew)
      .classdata("aProperties", &TFont::aProperties)
      .method<&TFont::New>("New")
      .method<&TFont::Choose>("Choose")
      .method<&TFont::End>("End")
      .inlineMethod("Release", [](TFont& self, Args&) { return self.End(); })
      .inlineMethod("Activate", [](TFont& self, Args& a) { return self.Activate(a[1]); })
      .inlineMethod("DeActivate", [](TFont& self, Args& a) { return self.DeActivate(a[1]); })
      .method<&TFont::nSize>("nSize")
      .method<&TFont::nWidth>("nWidth")
      .method<&TFont::_nWidth>("_nWidth")
      .method<&TFont::nHeight>("nHeight")
      .method<&TFont::_nHeight>("_nHeight")
      .method<&TFont::Bold>("Bold")
      .method<&TFont::Italic>("Italic")
      .method<&TFont::Underline>("Underline")
      .method<&TFont::StrikeOut>("StrikeOut")
      .method<&TFont::Escapement>("Escapement")
      .method<&TFont::Rotate>("Rotate")
      .method<&TFont::Modify>("Modify")
      .method<&TFont::cGenPrg>("cGenPrg")
      .method<&TFont::Equals>("==")
      .method<&TFont::Load>("Load")
      .method<&TFont::Save>("Save")
      .method<&TFont::SaveToText>("SaveToText");
}

namespace {

// Stock face names and their stock objects.
struct StockFont {
  const char* name;
  int object;
};
constexpr StockFont kStockFonts[] = {
    {"OEM_FIXED_FONT", OEM_FIXED_FONT}, {"ANSI_FIXED_FONT", ANSI_FIXED_FONT},
    {"ANSI_VAR_FONT", ANSI_VAR_FONT},   {"SYSTEM_FONT", SYSTEM_FONT},
    {"DEVICE_DEFAULT_FONT", DEVICE_DEFAULT_FONT}, {"SYSTEM_FIXED_FONT", SYSTEM_FIXED_FONT},
};

// Face names are compared in upper case, so "system_font" also matches.
const StockFont* stockFont(const std::string& face) {
  const std::string name = upper(face);
  for (const StockFont& s : kStockFonts)
    if (name == s.name) return &s;
  return nullptr;
}

Value orDefault(const Value& v, const Value& def) { return v.isNil() ? def : v; }

Value absValue(const Value& v) {
  // Non-integral numbers keep their width and decimals. Example: -12 gives 12.
  if (v.isIntegral()) return std::abs(v.asInt());
  return Value::number(std::fabs(v.asDouble()), v.width(), v.decimals());
}

// A number as trimmed text, as STR shows it.
std::string numText(const Value& v) {
  std::string s = numberText(v);
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Emptiness as cGenPrg needs it: nil, zero, false or blank text. Values of any other type never
// count as empty.
bool isEmpty(const Value& v) {
  switch (v.type()) {
    case Type::Nil: return true;
    case Type::Number: return v.asDouble() == 0;
    case Type::Logical: return !v.asLogical();
    case Type::String: return v.asString().find_first_not_of(" \t\r\n") == std::string::npos;
    default: return false;
  }
}

const char* flagText(const Value& v) { return v.asLogical() ? ".t." : ".f."; }

// TFont():New(...) with these arguments.
Value newFont(std::vector<Value> values) {
  Ref<TFont> font = make<TFont>();
  Args args(values.data(), values.size());
  return font->New(args);
}

}  // namespace

std::vector<Ref<TFont>>& TFont::cache() {
  static auto* fonts = new std::vector<Ref<TFont>>;  // lives as long as the process
  return *fonts;
}

// The attributes passed to CREATEFONT and as CHOOSEFONT's starting font. lBold is absent because
// the weight carries boldness.
Value TFont::description() const {
  return Value::array({nInpHeight, nInpWidth, nEscapement, nOrientation, nWeight, lItalic, lUnderline, lStrikeOut,
                       nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchFamily, cFaceName});
}

// Used by the cache lookup and by ==. It compares every field of description plus lBold with
// sameAs.
bool TFont::sameAttributes(const TFont& o) const {
  return nInpHeight.sameAs(o.nInpHeight) && nInpWidth.sameAs(o.nInpWidth) && nEscapement.sameAs(o.nEscapement) &&
         nOrientation.sameAs(o.nOrientation) && nWeight.sameAs(o.nWeight) && lItalic.sameAs(o.lItalic) &&
         lUnderline.sameAs(o.lUnderline) && lBold.sameAs(o.lBold) && lStrikeOut.sameAs(o.lStrikeOut) &&
         nCharSet.sameAs(o.nCharSet) && nOutPrecision.sameAs(o.nOutPrecision) &&
         nClipPrecision.sameAs(o.nClipPrecision) && nQuality.sameAs(o.nQuality) &&
         nPitchFamily.sameAs(o.nPitchFamily) && cFaceName.sameAs(o.cFaceName);
}

Value TFont::New(Args& a) {
  static const Value zero(0);
  Value face = orDefault(a[1], "SYSTEM_FONT");
  Value height = orDefault(a[3], 14);
  const bool fromUser = a[4].asLogical();
  Value weight = orDefault(a[8], zero);
  if (nCount.isNil()) nCount = 0;
  if (lDestroy.isNil()) lDestroy = true;

  // The face SYSTAHOMA becomes TAHOMA. A negative height above -12 is raised in size to -12, so -8
  // becomes -12; positive heights, and heights of -12 or lower, stay as they are.
  if (upper(face.asString()) == "SYSTAHOMA") {
    if (height.isNumber() && height.asDouble() < 0 && height.asDouble() > -12) height = -12;
    face = "TAHOMA";
  }

  Value chosen;
  if (fromUser) {
    Value colour;
    // When argument 4 is true, the user picks the font. The colour the chooser returns is
    // discarded.
    chosen = fn::CHOOSEFONT(Value(), byRef(colour));
  }
  // Bold ORs 700 into the weight, so a weight of 0 becomes 700.
  if (a[5].asLogical()) weight = weight.asInt() | 700;

  // The chooser's result is used only when it has a face name (item 14). Without a chooser, or
  // when the chooser was cancelled, the arguments are used.
  if (!native::itemString(chosen, 14).empty()) {
    nInpHeight = native::item(chosen, 1);
    nInpWidth = native::item(chosen, 2);
    nEscapement = native::item(chosen, 3);
    nOrientation = native::item(chosen, 4);
    nWeight = native::item(chosen, 5);
    // Any weight other than 400 sets lBold.
    lBold = nWeight.asInt() != 400;
    lItalic = native::item(chosen, 6);
    lUnderline = native::item(chosen, 7);
    lStrikeOut = native::item(chosen, 8);
    nCharSet = native::item(chosen, 9);
    nOutPrecision = native::item(chosen, 10);
    nClipPrecision = native::item(chosen, 11);
    nQuality = native::item(chosen, 12);
    nPitchFamily = native::item(chosen, 13);
    cFaceName = native::item(chosen, 14);
  } else {
    cFaceName = face;
    nInpWidth = orDefault(a[2], zero);
    nInpHeight = height;
    lBold = a[5].asLogical();
    nEscapement = orDefault(a[6], zero);
    nOrientation = orDefault(a[7], zero);
    nWeight = weight;
    lItalic = a[9].asLogical();
    lUnderline = a[10].asLogical();
    lStrikeOut = a[11].asLogical();
    nCharSet = orDefault(a[12], zero);
    nOutPrecision = orDefault(a[13], zero);
    nClipPrecision = orDefault(a[14], zero);
    nQuality = orDefault(a[15], zero);
    nPitchFamily = orDefault(a[17], zero);
  }
  hFontOld = 0;

  // A printer: the height is taken as points and scaled to the device. The
  // device is any object that answers nLogPixelY (the printer's resolution).
  if (a[16].isObject()) nInpHeight = send(a[16], "nLogPixelY").asDouble() * nInpHeight.asDouble() / 72;

  // The first cached font with equal attributes is shared. Its count rises, its lNew turns false,
  // and the call answers that font instead of this object.
  for (const Ref<TFont>& cached : cache()) {
    if (!sameAttributes(*cached)) continue;
    cached->nCount = cached->nCount.asInt() + 1;
    cached->lNew = false;
    return Value(cached);
  }

  // Stock fonts take their real height, width and boldness from the system. They are neither
  // deleted nor cached.
  if (const StockFont* stock = stockFont(cFaceName.asString())) {
    hFont = fn::GETSTOCKOBJECT(stock->object);
    const Value info = fn::GETFONTINFO(hFont);
    nInpHeight = native::item(info, 1);
    nInpWidth = native::item(info, 2);
    lBold = native::item(info, 3);
    lDestroy = false;
  } else {
    hFont = fn::CREATEFONT(description());
    lDestroy = true;
    // Only created fonts enter the cache.
    cache().push_back(Ref<TFont>(this));
  }
  nCount = nCount.asInt() + 1;
  lNew = true;
  return Value(this);
}

Value TFont::Choose(Args& a) {
  Value colour = a[1];
  const Value chosen =
      a.byRef(1) ? fn::CHOOSEFONT(description(), byRef(colour)) : fn::CHOOSEFONT(description());
  if (a.byRef(1)) a.out(1, colour);
  if (native::item(chosen, 14).isNil()) return Value(this);  // cancelled
  // The current font is released before the new one is made. Because New may return a cached font,
  // the answer can be a different object.
  End();
  const auto at = [&](size_t i) { return native::item(chosen, i); };
  // The chooser's items fill New's slots. The width stays nil, and bold follows from a weight
  // other than 400.
  return newFont({at(14), Value(), at(1), false, at(5).asInt() != 400, at(3), at(4), at(5), at(6), at(7), at(8), at(9),
                  at(10), at(11), at(12), Value(), at(13)});
}

void TFont::leaveCache() {
  auto& fonts = cache();
  // The font leaves the cache and its handle and count are cleared, so it is neither shared nor
  // deleted again.
  const auto it = std::find_if(fonts.begin(), fonts.end(), [&](const Ref<TFont>& f) { return f.get() == this; });
  if (it != fonts.end()) fonts.erase(it);
  hFont = 0;
  nCount = 0;
}

Value TFont::End() {
  // A font that New never ran on has a nil count and is left alone.
  if (nCount.isNil()) return {};
  const Ref<TFont> keep(this);  // the cache may hold the last reference
  nCount = nCount.asInt() - 1;
  // Nothing is deleted while other users remain, when the handle is 0, or for stock fonts
  // (lDestroy false).
  if (nCount.asInt() >= 1 || hFont.asInt() == 0 || !lDestroy.asLogical()) return {};
  if (fn::DELETEOBJECT(hFont).asLogical()) {
    leaveCache();
    return {};
  }
  // A failed delete is logged to resources.txt with the handle, the count and lDestroy.
  appendLogLine("resources.txt", {"DeleteObject( ::hFont ) failed from TFont:End()", std::to_string(hFont.asInt()),
                                  std::to_string(nCount.asInt()), lDestroy.asLogical() ? ".T." : ".F."});
  // A handle that is no longer a GDI object must not be handed out again.
  if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(hFont.asInt()))) == 0) leaveCache();
  return {};
}

Value TFont::Activate(const Value& hDC) {
  // The previously selected font is remembered so that DeActivate can select it back. Each font
  // holds only one such remembered font.
  hFontOld = fn::SELECTOBJECT(hDC, hFont);
  return hFontOld;
}

Value TFont::DeActivate(const Value& hDC) { return fn::SELECTOBJECT(hDC, hFontOld); }

// The point size on the screen, rounded to quarter points.
Value TFont::nSize() {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const double v = -nInpHeight.asDouble() * 72 / pixelsPerInch;
  // Example at 96 pixels per inch: -16 gives 12 points exactly. -13 gives 9.75, whose fraction .75
  // rounds up to 10. A fraction of exactly .25 is dropped.
  const double fraction = v - std::trunc(v);
  if (fraction == 0.25) return v - 0.25;
  if (fraction != 0) return v + 0.25;
  return v;
}

Value TFont::nWidth() {
  // A width of 0 answers 0.44 of the height; for example, height 16 gives 7.04.
  if (nInpWidth.asDouble() == 0) return nHeight().asDouble() * 0.44;
  return nInpWidth;
}

Value TFont::_nWidth(const Value& n) {
  nInpWidth = n;
  return {};
}

Value TFont::nHeight() {
  // A nil height becomes 0. The answer is the magnitude, so -16 and 16 both give 16.
  if (nInpHeight.isNil()) nInpHeight = 0;
  return absValue(nInpHeight);
}

Value TFont::_nHeight(const Value& n) {
  nInpHeight = n;
  return {};
}

// Each helper builds a new font through modify, and a nil argument means "turn on".
Value TFont::Bold(const Value& lOn) { return modify({}, orDefault(lOn, true), {}, {}, {}, {}); }
Value TFont::Italic(const Value& lOn) { return modify({}, {}, orDefault(lOn, true), {}, {}, {}); }
Value TFont::Underline(const Value& lOn) { return modify({}, {}, {}, orDefault(lOn, true), {}, {}); }
Value TFont::StrikeOut(const Value& lOn) { return modify({}, {}, {}, {}, orDefault(lOn, true), {}); }

// The angle modulo 3600, keeping its sign.
Value TFont::Escapement(const Value& nAngle) {
  const Value angle = orDefault(nAngle, nEscapement);
  // The sign is kept: -4000 gives -400, and 4500 gives 900.
  const Value rest = angle.isIntegral() ? Value(angle.asInt() % 3600) : Value(std::fmod(angle.asDouble(), 3600));
  return modify({}, {}, {}, {}, {}, rest);
}

// Turns the escapement by nAngle (default 900).
Value TFont::Rotate(const Value& nAngle) {
  const Value turn = orDefault(nAngle, 900);
  double angle = nEscapement.asDouble() + turn.asDouble();
  while (angle < 0) angle += 3600;
  return Escapement(turn.isIntegral() && nEscapement.isIntegral() ? Value(static_cast<int64_t>(angle)) : Value(angle));
}

Value TFont::Modify(Args& a) { return modify(a[1], a[2], a[3], a[4], a[5], a[6]); }

// A font like this one with the attributes given (nil keeps the current
// one). The size is kept as it is, sign and width included, so that a
// derived font (bold, italic...) has the same size as this one.
Value TFont::modify(Value height, Value bold, Value italic, Value underline, Value strikeOut, Value escapement) {
  if (height.isNil()) height = nInpHeight;
  if (bold.isNil()) bold = lBold;
  if (italic.isNil()) italic = lItalic;
  if (underline.isNil()) underline = lUnderline;
  if (strikeOut.isNil()) strikeOut = lStrikeOut;
  if (escapement.isNil()) escapement = nEscapement;
  // A bold font made normal drops its bold weight.
  const Value weight = (lBold.asLogical() && !bold.asLogical()) ? Value(0) : nWeight;
  // A nil width becomes 0. The device slot (argument 16) is nil, so printer scaling is not applied
  // again.
  return newFont({cFaceName, orDefault(nInpWidth, 0), height, false, bold, escapement, nOrientation, weight, italic,
                  underline, strikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, Value(), nPitchFamily});
}

Value TFont::cGenPrg(const Value& cVarName) {
  const std::string var = cVarName.isString() ? cVarName.asString() : "oFont";
  const std::string face = cFaceName.asString();
  // When all the rarer attributes are empty, the answer is a DEFINE FONT command; otherwise it is
  // a full TFont():New call.
  if (isEmpty(nOrientation) && isEmpty(lStrikeOut) && isEmpty(nCharSet) && isEmpty(nOutPrecision) &&
      isEmpty(nClipPrecision) && isEmpty(nQuality)) {
    std::string s = "DEFINE FONT " + var + " NAME '" + face + "' " + numText(nInpWidth) + "," + numText(nInpHeight);
    if (lBold.asLogical()) s += " BOLD";
    if (lItalic.asLogical()) s += " ITALIC";
    if (lUnderline.asLogical()) s += " UNDERLINE";
    if (nPitchFamily.asDouble() != 0) s += " PITCHFAMILY " + numText(nPitchFamily);
    // WEIGHT is written unless it is 0, or unless it is 700 on a bold font, since BOLD already
    // implies 700.
    if (nWeight.asDouble() != 0 && !(lBold.asLogical() && nWeight.asDouble() == 700))
      s += " WEIGHT " + numText(nWeight);
    if (nEscapement.asDouble() != 0) s += " ESCAPEMENT " + numText(nEscapement);
    return s;
  }
  // This form uses nWidth() and nHeight(), so a width of 0 is written as 0.44 of the height, and
  // the height as its magnitude.
  return var + " := TFont():New( '" + face + "', " + numText(nWidth()) + ", " + numText(nHeight()) + ", .f., " +
         flagText(lBold) + ", " + numText(nEscapement) + ", " + numText(nOrientation) + ", " + numText(nWeight) + ", " +
         flagText(lItalic) + ", " + flagText(lUnderline) + ", " + flagText(lStrikeOut) + ", " + numText(nCharSet) +
         "," + numText(nOutPrecision) + ", " + numText(nClipPrecision) + ", " + numText(nQuality) + ",, " +
         numText(nPitchFamily) + " )";
}

Value TFont::Equals(const Value& other) {
  const HBObject* o = other.asObject();
  // Only objects of exactly the same class compare; for any other object the answer is false.
  if (!o || &o->xbClass() != &xbClass()) return false;
  const auto* font = dynamic_cast<const TFont*>(o);
  return font && sameAttributes(*font);
}

// Loading assigns the stored DATA and then gives the font a Windows font of
// those attributes: the reader's New() left it the stock system font's
// handle, which would draw a form's custom font in the system face.
Value TFont::Load(const Value& cData) {
  objstream::loadPlain(*this, cData.asString());
  // Stock faces keep the handle that New gave them.
  if (stockFont(cFaceName.asString())) return Value();
  const Value previous = hFont;
  const bool ownedPrevious = lDestroy.asLogical();
  hFont = fn::CREATEFONT(description());
  // When CREATEFONT fails, the previous handle stays.
  if (hFont.asInt() == 0) {
    hFont = previous;
    return Value();
  }
  // The previous handle is deleted only when this object owned it.
  if (ownedPrevious && previous.asInt() != 0) fn::DELETEOBJECT(previous);
  lDestroy = true;
  // The font is added to the cache only once, so later New calls with equal attributes can share
  // it.
  if (std::find_if(cache().begin(), cache().end(), [this](const Ref<TFont>& f) { return f.get() == this; }) ==
      cache().end())
    cache().push_back(Ref<TFont>(this));
  return Value();
}

Value TFont::Save() { return Value(objstream::saveRecord(*this)); }

Value TFont::SaveToText(const Value& nIndent) {
  return Value(objstream::objectText(*this, static_cast<int>(nIndent.asInt()), "oFont"));
}

}  // namespace xb
