/*
 * StandIn is a scriptable COM object for tests: handlers are added by name with on(),
 * GetIDsOfNames maps a name to its 1-based position, and Invoke checks the form of the call,
 * writes "kind.member" (with "=" for a property write) to a shared log and runs the handler. The
 * handler gets a Call whose arguments are in left-to-right order, fills the result with the answer
 * helpers and reads arguments with intArg and textArg. StandInFactory builds objects through
 * make_, and RegisteredServer registers the factory under a ProgID for as long as it lives.
 */
#include "tests/native/standin.h"

#include <oleauto.h>

namespace xbtest {

namespace {

// Raised by each constructor and lowered by each destructor, so tests can check that every StandIn
// was released.
int g_alive = 0;

void registerProgId(const std::wstring& progId, const CLSID& clsid) {
  wchar_t text[40] = {};
  // The braced CLSID text takes 39 wide characters with its NUL, which fits in 40; it becomes the
  // default value of the ProgID's CLSID subkey.
  StringFromGUID2(clsid, text, 40);
  const std::wstring key = progId + L"\\CLSID";
  RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, text,
                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

void unregisterProgId(const std::wstring& progId) {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
}

// Copies each wide character into a char, so only ASCII names come through intact.
std::string narrowAscii(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

StandIn::StandIn(std::string kind) : kind_(std::move(kind)) { ++g_alive; }
StandIn::~StandIn() { --g_alive; }

StandIn& StandIn::on(const std::wstring& name, Member m) {
  // The order of registration fixes each DISPID; with duplicate names, GetIDsOfNames finds the
  // first.
  members_.emplace_back(name, std::move(m));
  return *this;
}

int StandIn::alive() { return g_alive; }

std::vector<std::string>& StandIn::log() {
  // A function-local static, so the log exists before any first use.
  static std::vector<std::string> calls;
  return calls;
}

HRESULT StandIn::QueryInterface(REFIID iid, void** out) {
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG StandIn::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

ULONG StandIn::Release() {
  const LONG n = InterlockedDecrement(&refs_);
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT StandIn::GetTypeInfoCount(UINT* n) {
  *n = 0;
  return S_OK;
}

HRESULT StandIn::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT StandIn::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count != 1) return E_INVALIDARG;
  for (size_t i = 0; i < members_.size(); ++i) {
    // Names match without regard to case; the DISPID is the index plus 1, so the first member gets
    // 1.
    if (_wcsicmp(members_[i].first.c_str(), names[0]) == 0) {
      ids[0] = static_cast<DISPID>(i + 1);
      return S_OK;
    }
  }
  ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT StandIn::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT*) {
  // This accepts exactly the range GetIDsOfNames hands out: 1 up to the member count.
  if (id < 1 || static_cast<size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
  const bool puts = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // A write names its value DISPID_PROPERTYPUT; nothing else is named.
  if (puts != (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
    return DISP_E_PARAMNOTFOUND;
  Call c{flags, {}, puts ? nullptr : result, exception};
  // COM stores arguments last-first in rgvarg, so the loop walks down from the end: with cArgs 2,
  // rgvarg[1] is pushed first and becomes args[0].
  for (UINT i = params->cArgs; i > 0; --i) c.args.push_back(&params->rgvarg[i - 1]);
  // Checked before logging, so a get without a result slot is not recorded.
  if (!puts && !result) return E_POINTER;
  log().push_back(kind_ + "." + narrowAscii(members_[static_cast<size_t>(id) - 1].first) + (puts ? "=" : ""));
  return members_[static_cast<size_t>(id) - 1].second(c);
}

HRESULT answerObject(StandIn::Call& c, StandIn* o) {
  V_VT(c.result) = VT_DISPATCH;
  V_DISPATCH(c.result) = o;
  return S_OK;
}

HRESULT answerInt(StandIn::Call& c, LONG n) {
  V_VT(c.result) = VT_I4;
  V_I4(c.result) = n;
  return S_OK;
}

HRESULT answerText(StandIn::Call& c, const std::wstring& s) {
  V_VT(c.result) = VT_BSTR;
  V_BSTR(c.result) = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return S_OK;
}

// A missing argument, or one that cannot become VT_I4, reads as 0.
LONG intArg(const StandIn::Call& c, size_t i) {
  VARIANT v;
  VariantInit(&v);
  if (i >= c.args.size() || FAILED(VariantChangeType(&v, c.args[i], 0, VT_I4))) return 0;
  return V_I4(&v);
}

std::wstring textArg(const StandIn::Call& c, size_t i) {
  VARIANT v;
  VariantInit(&v);
  if (i >= c.args.size() || FAILED(VariantChangeType(&v, c.args[i], 0, VT_BSTR))) return L"";
  // The converted BSTR is copied into a std::wstring and then freed by VariantClear.
  std::wstring s(V_BSTR(&v), SysStringLen(V_BSTR(&v)));
  VariantClear(&v);
  return s;
}

HRESULT StandInFactory::QueryInterface(REFIID iid, void** out) {
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT StandInFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  *out = nullptr;
  // Aggregation is refused before any object is made.
  if (outer) return CLASS_E_NOAGGREGATION;
  StandIn* o = make_();
  const HRESULT hr = o->QueryInterface(iid, out);
  // Drops the reference from make_, so a failed query does not leave the object alive.
  o->Release();
  return hr;
}

RegisteredServer::RegisteredServer(const std::wstring& progId, const CLSID& clsid, StandInFactory& factory)
    : progId_(progId) {
  registerProgId(progId, clsid);
  // Registered once, for many uses, from this process only; the destructor revokes the class
  // object and then deletes the ProgID key.
  CoRegisterClassObject(clsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

RegisteredServer::~RegisteredServer() {
  CoRevokeClassObject(cookie_);
  unregisterProgId(progId_);
}

}  // namespace xbtest
