/*
 * Wraps a windowless object as a control. In design mode it appears on a design form as a small
 * painted tile; a built program keeps only the wrapped object. build sets the component up;
 * wrapped() makes the object on first use from cClsName when a form file gave only the class name.
 * Error and ownOrWrapped pass unknown messages, lActive and Cargo on to that object.
 * PropertiesAccess and useClassLists decide which entries the form file stores.
 */
#include "ide/component.h"

#include <windows.h>

#include <string>
#include <vector>

#include "ide/envresources.h"
#include "native/bitmappair.h"
#include "native/brush.h"
#include "native/frames.h"
#include "native/msgbox.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "runtime/fn_tone.h"
#include "runtime/functions.h"
#include "source/classes/objstream.h"
#include "source/classes/members.h"
#include "source/classes/timer.h"

namespace xb {

namespace {

// An object of the named class: made with New, or only with its initial
// DATA; nil for a name that is no class.
Value freshObject(const Value& cClass, bool made) {
  const ClassInfo* cls = ClassInfo::byName(cClass.asString());
  // A class that is found but cannot create an instance gives an empty Ref and so nil, the same as
  // an unknown name.
  Ref<HBObject> fresh = cls ? cls->create() : Ref<HBObject>();
  if (!fresh) return Value();
  return made ? send(Value(fresh.get()), "New") : Value(fresh.get());
}

// Whether a list of names (or of {name, parameters} entries) has `name`,
// compared in upper case.
bool listed(const Value& list, const std::string& name) {
  const ArrayData* items = list.asArray();
  if (!items) return false;
  for (const Value& entry : items->items) {
    // An entry that is an array counts by its first item; an empty array counts as the entry
    // itself, which is not a string and so never matches.
    const Value& first = entry.isArray() && !entry.asArray()->items.empty() ? entry.asArray()->items[0] : entry;
    if (first.isString() && upper(first.asString()) == name) return true;
  }
  return false;
}

}  // namespace

XB_CLASS(TComponent, TControl) {
  c.data("oObject", &TComponent::oObject)
      .replaces<&TComponent::PropertiesAccess>("aProperties")
      .method<&TComponent::PropertiesAccess>("_aProperties")
      .replaces("aEvents", &TComponent::aEvents)
      .replaces<&TComponent::ActiveAccess>("lActive")
      .method<&TComponent::ActiveAccess>("_lActive")
      .replaces<&TComponent::CargoAccess>("Cargo")
      .method<&TComponent::CargoAccess>("_Cargo")
      .data("hBmp", &TComponent::hBmp)
      .data("cResBmp", &TComponent::cResBmp)
      .data("bInspect", &TComponent::bInspect)
      .data("nOption", &TComponent::nOption)
      .data("cClsName", &TComponent::cClsName)
      .data("aVarNames", &TComponent::aVarNames)
      .data("aItems", &TComponent::aItems)
      .data("OnChange", &TComponent::OnChange)
      .overrides<&TComponent::New>("New")
      .overrides<&TComponent::Paint>("Paint")
      .overrides<&TComponent::Destroy>("Destroy")
      .overrides<&TComponent::LDblClick>("LDblClick")
      .onError<&TComponent::Error>();
}

const ControlKind& TComponent::kind() const {
  static constexpr ControlKind kKind{
      .style = WS_CHILD | WS_BORDER | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, .paints = true};
  return kKind;
}

Value TComponent::New(Args& a) { return build(a[1], a[2], a[3], a[4], a[5], a[6]); }

Value TComponent::build(const Value& nRow, const Value& nCol, const Value& oWndArg, const Value& lDesign,
                        const Value& object, const Value& cBmpRes) {
  const Value wnd = oWndArg.isNil() ? defaultWindow() : oWndArg;
  // With lDesign omitted, the component is in design mode exactly while a design form is being
  // read.
  const bool design = lDesign.isNil() ? objstream::inDesignLoad() : lDesign.asLogical();
  // Only a tile has a parent: a component without a window, which no
  // window's end reaches, holds no reference to the form that holds it.
  if (design) oWnd = wnd;
  place(nRow.isNil() ? 10 : nRow.asDouble(), nCol.isNil() ? 10 : nCol.asDouble(), true, 30, 30);
  nStyle = Value(styleWith(0, design));
  nId = GetNewId();
  lDrag = design;
  oObject = object;
  if (const HBObject* wrapped = object.asObject()) cClsName = wrapped->className();
  cResBmp = cBmpRes;
  // Outside design mode no colours, window class or window are set up; the position, style and id
  // above are still kept.
  if (!design) return Value(this);
  SetColor(Value("N/W"), Value(), Value());
  Register(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  createControl(wnd, true);
  Refresh(Value());
  // The grid the dots snap to may have changed the size.
  Move(nTop, nLeft, 30, 29, true);
  return Value(this);
}

const Value& TComponent::wrapped() {
  // Made with New and stored in oObject, so later messages reach the same instance and it is not
  // made again.
  if (!oObject.isObject() && cClsName.isString()) oObject = freshObject(cClsName, true);
  return oObject;
}

Value TComponent::Error(const std::string& message, Args& a) {
  const HBObject* object = wrapped().asObject();
  // A listed event is read with no arguments; if the object has no member or error hook for it,
  // forwarding would raise an error, so it reads as nil.
  if (object && a.count() == 0 && !object->xbClass().route(message).member && !object->xbClass().errorHook() &&
      listed(aEvents, message))
    return Value();
  // Uses oObject rather than the local pointer because wrapped() may have just replaced oObject.
  return sendArgs(oObject, message, a);
}

Value TComponent::ActiveAccess(Args& a) { return ownOrWrapped(lActive, "lActive", a); }

Value TComponent::CargoAccess(Args& a) { return ownOrWrapped(Cargo, "Cargo", a); }

Value TComponent::ownOrWrapped(Value& own, const char* name, Args& a) {
  const HBObject* object = wrapped().asObject();
  // A member found by route decides the case: a write is sent as "_" plus the name, a read as the
  // plain name. Otherwise the component's own field is read or set.
  if (object && object->xbClass().route(name).member)
    return a.count() >= 1 ? send(oObject, std::string("_") + name, a[1]) : send(oObject, name);
  if (a.count() >= 1) own = a[1];
  return own;
}

Value TComponent::PropertiesAccess(Args& a) {
  std::vector<Value> fixed{"nTop", "nLeft", "cResBmp"};
  // With class lists, the class supplies both lists, so the file does not repeat cClsName,
  // aProperties or aEvents for each component.
  if (!classLists_) fixed.insert(fixed.end(), {"cClsName", "aProperties", "aEvents"});
  if (a.count() >= 1) {
    // A list read back from a form file starts with the fixed entries (or
    // with empty slots for them, while the object text fills it in).
    std::vector<Value> names;
    if (const ArrayData* given = a[1].asArray()) names = given->items;
    size_t same = 0;
    // Counts leading slots that are nil or match the fixed names, ignoring case. For example,
    // {nil, nil, nil, "cClsName", "aProperties", "aEvents", "nInterval"} without class lists gives
    // same = 6 and keeps only {"nInterval"}. A partial match removes nothing.
    while (same < fixed.size() && same < names.size() &&
           (names[same].isNil() ||
            (names[same].isString() && upper(names[same].asString()) == upper(fixed[same].asString()))))
      ++same;
    if (same == fixed.size()) names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(same));
    properties_ = Value::array(std::move(names));
  }
  if (const ArrayData* own = properties_.asArray()) fixed.insert(fixed.end(), own->items.begin(), own->items.end());
  return Value::array(std::move(fixed));
}

void TComponent::useClassLists(const Value& properties, const Value& events) {
  properties_ = properties;
  aEvents = events;
  classLists_ = true;
}

Value TComponent::referenceInstance() {
  // The reference is made with create and without New, so it has no window, and its wrapped object
  // is made without New too; the writer compares values against these initial DATA values.
  Ref<HBObject> fresh = xbClass().create();
  auto* reference = dynamic_cast<TComponent*>(fresh.get());
  if (!reference) return Value();
  if (const HBObject* wrapped = oObject.asObject()) reference->oObject = freshObject(wrapped->className(), false);
  return Value(fresh.get());
}

Value TComponent::Paint() {
  if (!hBmp.asInt() && cResBmp.isString() && !cResBmp.asString().empty())
    hBmp = fn::LOADBITMAP(environmentResources(), cResBmp);
  if (hBmp.asInt()) {
    HDC dc = handleOf<HDC>(hDC);
    // The previous colours are saved and put back after TRANSBMP, so the control's own text and
    // background colours are unchanged.
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    fn::TRANSBMP(hBmp, 16, 16, static_cast<int64_t>(RGB(255, 0, 255)), hDC, 5, 5, 16, 16);
    SetBkColor(dc, back);
    SetTextColor(dc, text);
  }
  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  fn::WNDBOXRAISED(hDC, 0, 0, client.bottom - 1, client.right - 1);
  return Value(0);
}

TComponent::~TComponent() { endWrapped(); }

Value TComponent::Destroy() {
  fn::MSGBEEP();
  if (hBmp.asInt()) {
    fn::DELETEOBJECT(hBmp);
    for (int hz : {100, 200, 300}) fn::TONE(hz, 1);
    // Zeroing stops the next Paint from drawing with the deleted handle, and a later Destroy from
    // deleting it again.
    hBmp = 0;
  }
  // Runs here and again from the destructor, so a timer also ends when no Destroy comes, as in a
  // built program.
  endWrapped();
  return TControl::Destroy();
}

void TComponent::endWrapped() {
  if (auto* timer = as<TTimer>(oObject)) timer->End();
}

Value TComponent::LDblClick(const Value&, const Value&, const Value&) {
  // Does nothing when bInspect is not a block.
  if (bInspect.isBlock()) eval(bInspect, oObject);
  return Value();
}

}  // namespace xb
