// Automation servers of the tests' own: an IDispatch whose members are a
// table of names (found in any case) and functions of the call, which
// counts the objects alive and logs every call, a class factory that makes
// them, and the registration of a ProgID for a factory or for a running
// object, undone at the end.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

namespace xbtest {

class StandIn final : public IDispatch {
public:
  // One call: the flags, the arguments first one first (by-reference ones as
  // passed, VT_BYREF), the value to answer (null for a property write).
  struct Call {
    WORD flags;
    std::vector<VARIANT*> args;
    VARIANT* result;
    EXCEPINFO* exception;
    bool puts() const { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }
  };
  using Member = std::function<HRESULT(Call&)>;

  explicit StandIn(std::string kind);  // one reference, the caller's
  StandIn& on(const std::wstring& name, Member m);

  // Objects alive, and the calls made ("Kind.Name" for reads and calls,
  // "Kind.Name=" for writes), over all stand-ins.
  static int alive();
  static std::vector<std::string>& log();

  ULONG refs() const { return static_cast<ULONG>(refs_); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;

private:
  ~StandIn();
  LONG refs_ = 1;
  std::string kind_;
  std::vector<std::pair<std::wstring, Member>> members_;
};

// Answers: an object (taking over the caller's reference), a number, a text.
HRESULT answerObject(StandIn::Call& c, StandIn* o);
HRESULT answerInt(StandIn::Call& c, LONG n);
HRESULT answerText(StandIn::Call& c, const std::wstring& s);
// An argument's value, read through a by-reference one; 0 or "" for others.
LONG intArg(const StandIn::Call& c, size_t i);
std::wstring textArg(const StandIn::Call& c, size_t i);

// A class object whose CreateInstance answers a new stand-in.
class StandInFactory final : public IClassFactory {
public:
  explicit StandInFactory(std::function<StandIn*()> make) : make_(std::move(make)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives as long as the test program
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
  std::function<StandIn*()> make_;
};

// ProgID -> CLSID in the classes' registry (HKEY_CLASSES_ROOT: the test
// prefix's machine classes, which Wine's COM reads), with the class object
// registered with COM (CoRegisterClassObject); both undone at the end.
class RegisteredServer {
public:
  RegisteredServer(const std::wstring& progId, const CLSID& clsid, StandInFactory& factory);
  ~RegisteredServer();
  RegisteredServer(const RegisteredServer&) = delete;
  RegisteredServer& operator=(const RegisteredServer&) = delete;

private:
  std::wstring progId_;
  DWORD cookie_ = 0;
};

}  // namespace xbtest
