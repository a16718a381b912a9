// The window-object registry, subclassing, the dispatcher and the root
// event table.
#include "native/winproc.h"

#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "native/libmessages.h"
#include "native/native.h"
#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// The answer pair that every dispatch overwrites: the native side reads it
// right after its own call.
Value& dispatcherAnswer() {
  static Value answer = Value::array(size_t{2});
  return answer;
}

const Value* slotItem(unsigned slot) {
  ArrayData* reg = windowRegistry().asArray();
  if (slot == 0 || slot > reg->items.size()) return nullptr;
  return &reg->items[slot - 1];
}

Value slotObject(unsigned slot) {
  const Value* v = slotItem(slot);
  return v && v->isObject() ? *v : Value();
}

// The message target of each slot's object, kept for the object (of the
// dynamic type) the slot last held: the cross-cast is costly next to a
// message's other work.
struct KnownTarget {
  const HBObject* object = nullptr;
  const std::type_info* type = nullptr;
  MessageTarget* target = nullptr;
};
std::vector<KnownTarget> knownTargets;

MessageTarget* learnTarget(unsigned slot, const Value& v) {
  if (knownTargets.size() < slot) knownTargets.resize(slot);
  const HBObject& o = *v.asObject();
  knownTargets[slot - 1] = {&o, &typeid(o), messageTarget(v)};
  return knownTargets[slot - 1].target;
}

// The message target of a slot's object, held for the message by `hold`
// (a handler may unlink the window and drop the registry's reference).
MessageTarget* slotTarget(unsigned slot, Ref<HBObject>& hold) {
  const Value* v = slotItem(slot);
  HBObject* o = v ? v->asObject() : nullptr;
  if (!o) return nullptr;
  const KnownTarget* k = slot <= knownTargets.size() ? &knownTargets[slot - 1] : nullptr;
  MessageTarget* target = k && k->object == o && k->type == &typeid(*o) ? k->target : learnTarget(slot, *v);
  if (target) hold = Ref<HBObject>(o);
  return target;
}

WNDPROC procOf(const Value& v) noexcept {
  return v.isNumber() ? reinterpret_cast<WNDPROC>(static_cast<intptr_t>(v.asInt())) : nullptr;
}

LRESULT CALLBACK SubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto slot = static_cast<uint16_t>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  return dispatchToObject(hWnd, msg, wParam, lParam, slot);
}

}  // namespace

Value& windowRegistry() {
  static Value registry = Value::array(size_t{0});
  return registry;
}

WNDPROC xchangeProc(HWND hWnd, unsigned slot) noexcept {
  SetWindowLongPtrA(hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(slot));
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

Value windowObjectOf(HWND hWnd) {
  if (!hWnd) return Value();
  // Only a window subclassed here holds a slot in its user data.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) != &SubclassProc) return Value();
  return slotObject(static_cast<unsigned>(GetWindowLongPtrA(hWnd, GWLP_USERDATA) & 0xFFFF));
}

WNDPROC restProc(HWND hWnd, WNDPROC proc) noexcept {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

LRESULT dispatchToObject(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, unsigned slot) {
  // The answer is read inside the guarded call, as _QXH's pair gives it: a
  // numeric result, 0 for another non-nil one, or nil and the previous
  // procedure. That procedure is read before HandleEvent runs: a window
  // that HandleEvent unlinks (WM_DESTROY) still passes the message on to
  // it, and a message whose method fails is left to the procedure that
  // would have had it without the object.
  slot &= 0xFFFF;
  LRESULT result = 0;
  WNDPROC previous = nullptr;
  bool resulted = false;
  guardBoundary([&] {
    // The call of _QXH, with its frame on the call stack.
    Value params[5] = {msg == WM_INITDIALOG ? handleValue(hWnd) : Value(static_cast<int64_t>(lParam)),
                       Value(static_cast<int64_t>(msg)), Value(static_cast<int64_t>(wParam)),
                       Value(static_cast<int64_t>(lParam)), Value(static_cast<int64_t>(slot))};
    Args args(params, 5);
    const CallFrame frame("_QXH", 0, &args);
    Ref<HBObject> hold;
    MessageTarget* target = slotTarget(slot, hold);
    if (!target) return;
    previous = procOf(target->previousProc());
    const Value answer = target->HandleEvent(args[2], args[3], args[4]);
    if (answer.isNil()) return;
    resulted = true;
    result = answer.isNumber() ? static_cast<LRESULT>(answer.asInt()) : 0;
  });

  if (resulted) return result;
  return previous ? CallWindowProcA(previous, hWnd, msg, wParam, lParam) : DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// The exported window procedures: the object of registry slot 1 answers,
// with the message number and wParam cut to 16 bits.
extern "C" __declspec(dllexport) LRESULT CALLBACK __WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return dispatchToObject(hWnd, msg & 0xFFFF, wParam & 0xFFFF, lParam, 1);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK __DbgWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(&__WndProc, hWnd, msg & 0xFFFF, wParam & 0xFFFF, lParam);
}

XB_FUNC(XCHANGEPROC) {
  return handleValue(xchangeProc(handleArg<HWND>(args, 1), static_cast<unsigned>(args.ni(2))));
}

XB_FUNC(RESTPROC) { return handleValue(restProc(handleArg<HWND>(args, 1), handleArg<WNDPROC>(args, 2))); }

XB_FUNC(XFREEPROC) { return Value(); }

// _QXH(nFirst, nMsg, wParam, lParam, nSlot): the class-code side of the
// dispatcher. Answers {HandleEvent's answer, the previous procedure}.
XB_FUNC(_QXH) {
  Ref<HBObject> hold;
  MessageTarget* target = slotTarget(static_cast<uint16_t>(args.ni(5)), hold);
  if (!target) return Value();
  // The previous procedure is read before HandleEvent runs: a window that
  // HandleEvent unlinks (WM_DESTROY) still passes the message on to it.
  Value previous = target->previousProc();
  Value result = target->HandleEvent(args[2], args[3], args[4]);
  Value& answer = dispatcherAnswer();
  answer.asArray()->items[0] = std::move(result);
  answer.asArray()->items[1] = std::move(previous);
  return answer;
}
