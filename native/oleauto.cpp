/*
 * Wraps one IDispatch interface of an automation server and forwards messages to it by name. New
 * and GetActiveObject resolve the ProgID or "{CLSID}" text through serverObject, which repeats the
 * lookup until it succeeds or the error block stops retrying. OnError passes every unanswered
 * message to dispatchCall. dispatchCall converts the arguments to VARIANTs in reverse order, calls
 * Invoke, and copies by-reference results back. Each failure goes through callError, and the error
 * block's value becomes the call's result. attach and letGo keep exactly one interface reference
 * in disp_.
 */
#include "native/oleauto.h"

#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "native/variant.h"
#include "native/widetext.h"
#include "runtime/error.h"

namespace xb::native {

namespace {

constexpr const char* kSubSystem = "TOLEAUTO";
// Subcodes run from 1 in declaration order, so kNoObject is 6.
enum SubCode : int { kCreate = 1, kNotRunning, kUnknownMember, kCallFailed, kBadArgument, kNoObject };

void ensureCom() {
  // The flag is per thread. If CoInitializeEx fails with any other error, the flag stays false and
  // the next call tries again.
  thread_local bool initialised = false;
  if (initialised) return;
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  initialised = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;  // another apartment kind serves as well
}

ErrorInfo oleError(int genCode, SubCode subCode, std::string description, std::string operation, HRESULT hr) {
  ErrorInfo e;
  e.subSystem = kSubSystem;
  e.genCode = genCode;
  e.subCode = subCode;
  e.description = std::move(description);
  e.operation = std::move(operation);
  e.osCode = static_cast<int>(hr);
  return e;
}

std::string systemText(HRESULT hr) {
  char* buffer = nullptr;
  constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // When FormatMessageA fails, n is 0 and buffer stays null, so the text comes out empty.
  const DWORD n = FormatMessageA(kFlags, nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text(buffer ? buffer : "", n);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

HRESULT classIdOf(const std::string& progId, CLSID& clsid) {
  const std::wstring w = widen(progId);
  // A leading brace selects the CLSID-string parser; any other text is looked up as a ProgID.
  if (!w.empty() && w.front() == L'{') return CLSIDFromString(w.c_str(), &clsid);
  return CLSIDFromProgID(w.c_str(), &clsid);
}

// Finds a server object for `progId` with `make` until it is found or the
// error block gives up; answers the interface or null.
template <class Make>
IDispatch* serverObject(const std::string& progId, SubCode subCode, const char* description, Make make) {
  Ref<ErrorObject> error;
  for (;;) {
    ensureCom();
    CLSID clsid{};
    IDispatch* disp = nullptr;
    HRESULT hr = classIdOf(progId, clsid);
    if (SUCCEEDED(hr)) hr = make(clsid, &disp);
    if (SUCCEEDED(hr) && disp) return disp;
    // The error object is built at the first failure and reused on every retry, so it keeps the
    // first HRESULT.
    if (!error) {
      ErrorInfo e = oleError(EG_CREATE, subCode, description, progId, hr);
      e.canRetry = e.canDefault = true;
      error = makeError(e);
    }
    // Any answer other than Retry, Default included, yields null, which New and GetActiveObject
    // then attach.
    if (errorLaunch(error) != ErrorAnswer::Retry) return nullptr;
  }
}

// Raises a failed call's error; the error block's value is the call's.
Value callError(int genCode, SubCode subCode, std::string description, const std::string& member, HRESULT hr,
                Args& a) {
  ErrorInfo e = oleError(genCode, subCode, std::move(description), member, hr);
  // The error's arguments are Self followed by arguments 1 through count.
  std::vector<Value> operands{Value(a.self())};
  for (size_t i = 1; i <= a.count(); ++i) operands.push_back(a[i]);
  e.args = Value::array(std::move(operands));
  e.canSubstitute = true;
  return errorSubst(std::move(e));
}

// The VARIANTs of one call, cleared when it ends.
struct Variants {
  std::vector<VARIANT> items;
  explicit Variants(size_t n) : items(n) {
    // Every slot is initialised so that the destructor can clear slots left unfilled by an early
    // return.
    for (VARIANT& v : items) VariantInit(&v);
  }
  ~Variants() {
    for (VARIANT& v : items) VariantClear(&v);
  }
  Variants(const Variants&) = delete;
  Variants& operator=(const Variants&) = delete;
};

// A by-reference argument over `v`: of v's own type, so that servers that
// check their parameter types take it; nil goes as a VARIANT to fill.
VARIANT byReference(VARIANT& v) {
  VARIANT r;
  VariantInit(&r);
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) {
    r.vt = VT_BYREF | VT_VARIANT;
    r.pvarVal = &v;
  } else {
    r.vt = static_cast<VARTYPE>(VT_BYREF | v.vt);
    // r points into the caller's VARIANT. values.items is never resized, so the pointer stays
    // valid through Invoke.
    r.byref = &v.llVal;  // every value of the union starts there
  }
  return r;
}

std::string exceptionText(EXCEPINFO& info) {
  if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
  std::string text;
  // Each BSTR is freed here, so the caller must not read them from info afterwards.
  if (info.bstrDescription) text = narrow(std::wstring_view(info.bstrDescription, SysStringLen(info.bstrDescription)));
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  return text;
}

// o:Member(args) as a method call or property read, or o:Member := value
// (with `assigns`) as a property write whose last argument is the value.
Value dispatchCall(IDispatch* disp, const std::string& member, bool assigns, Args& a) {
  if (!disp) return callError(EG_NOMETHOD, kNoObject, "No automation object", member, S_OK, a);
  std::wstring name = widen(member);
  LPOLESTR names[] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) {
    return assigns ? callError(EG_NOVARMETHOD, kUnknownMember, "No exported variable", member, hr, a)
                   : callError(EG_NOMETHOD, kUnknownMember, "No exported method", member, hr, a);
  }

  // Automation takes the arguments last first; an assignment's value is the
  // last one and is named DISPID_PROPERTYPUT.
  const size_t n = std::max(a.count(), size_t{assigns});
  Variants values(n);
  std::vector<VARIANT> passed(n);
  for (size_t i = 0; i < n; ++i) {
    if (!toVariant(a[i + 1], values.items[i]))
      return callError(EG_ARG, kBadArgument, "Argument has no automation form", member, E_INVALIDARG, a);
    // passed holds shallow copies. Only values owns the contents, and only values clears them.
    passed[n - 1 - i] = a.byRef(i + 1) ? byReference(values.items[i]) : values.items[i];
  }
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{passed.data(), assigns ? &putId : nullptr, static_cast<UINT>(n), assigns ? 1u : 0u};
  Variants result(1);
  EXCEPINFO info{};
  UINT argError = 0;
  const WORD flags = assigns ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, assigns ? nullptr : &result.items[0], &info,
                    &argError);
  // An object is retried as a put-by-reference only when the plain put reports that the member is
  // not found. info is reset before the second Invoke.
  if (hr == DISP_E_MEMBERNOTFOUND && assigns && values.items[n - 1].vt == VT_DISPATCH) {
    info = EXCEPINFO{};
    hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUTREF, &params, nullptr, &info, &argError);
  }
  if (FAILED(hr)) {
    // The description comes first from the server, then from the system text for the server's
    // scode or the HRESULT, then from a fixed message.
    std::string text = hr == DISP_E_EXCEPTION ? exceptionText(info) : std::string();
    if (hr == DISP_E_EXCEPTION && info.scode != 0) hr = info.scode;
    if (text.empty()) text = systemText(hr);
    if (text.empty()) text = "Automation call failed";
    const int genCode = hr == DISP_E_MEMBERNOTFOUND ? (assigns ? EG_NOVARMETHOD : EG_NOMETHOD) : EG_ARG;
    return callError(genCode, kCallFailed, text, member, hr, a);
  }
  // By-reference arguments receive the server's values only after a successful call.
  for (size_t i = 0; i < n; ++i)
    if (a.byRef(i + 1)) a.out(i + 1, fromVariant(values.items[i]));
  // An assignment answers the assigned value, which is the last argument.
  return assigns ? a[n] : fromVariant(result.items[0]);
}

}  // namespace

TOleAuto::~TOleAuto() { letGo(); }

void TOleAuto::attach(IDispatch* disp) noexcept {
  // The previous interface is released before the caller's reference is taken over without an
  // AddRef. For this reason wrap calls AddRef first.
  letGo();
  disp_ = disp;
}

void TOleAuto::letGo() noexcept {
  if (disp_) disp_->Release();
  disp_ = nullptr;
}

Value TOleAuto::wrap(IDispatch* disp) {
  if (!disp) return Value();
  Ref<TOleAuto> o = make<TOleAuto>();
  disp->AddRef();
  o->attach(disp);
  return Value(o);
}

Value TOleAuto::New(Args& a) {
  const auto createServer = [](const CLSID& clsid, IDispatch** disp) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(disp));
  };
  // Self is answered even when no server was found. Later messages then raise "No automation
  // object".
  attach(serverObject(a.cs(1), kCreate, "Cannot create the automation object", createServer));
  return Value(this);
}

Value TOleAuto::GetActiveObject(Args& a) {
  const auto findRunning = [](const CLSID& clsid, IDispatch** disp) {
    IUnknown* unk = nullptr;
    HRESULT hr = ::GetActiveObject(clsid, nullptr, &unk);
    if (SUCCEEDED(hr)) {
      hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(disp));
      unk->Release();
    }
    return hr;
  };
  attach(serverObject(a.cs(1), kNotRunning, "No running automation object", findRunning));
  return Value(this);
}

Value TOleAuto::End() {
  letGo();
  return Value();
}

Value TOleAuto::OnError(const std::string& message, Args& a) {
  // Only a name with a leading underscore and at least one more character is an assignment. "_"
  // alone is called as a method.
  const bool assigns = message.size() > 1 && message.front() == '_';
  return dispatchCall(disp_, assigns ? message.substr(1) : message, assigns, a);
}

// Messages other than New, GetActiveObject and End fall through to OnError and reach the server.
XB_CLASS(TOleAuto, HBObject) {
  c.method<&TOleAuto::New>("New")
      .method<&TOleAuto::GetActiveObject>("GetActiveObject")
      .method<&TOleAuto::End>("End")
      .onError<&TOleAuto::OnError>();
}

}  // namespace xb::native
