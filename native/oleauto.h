// The automation client. A TOleAuto holds one IDispatch interface of an
// automation server, made from a ProgID (or a "{CLSID}" text) by New,
// taken from the running object table by GetActiveObject, or answered by a
// call of another automation object. Every message that the class does not
// answer itself goes to the server by name (the class's error method):
//
//   o:Name(args)        DISPATCH_METHOD | DISPATCH_PROPERTYGET
//   o:Name := x         DISPATCH_PROPERTYPUT (PROPERTYPUTREF when the
//   (the "_Name" form)  server takes an object only by reference)
//
// so oExcel:Workbooks:Add() chains and oSheet:Cells(1, 2):Value := "x"
// writes a cell. Arguments and results convert as native/variant.h says;
// an argument passed by reference (@x) goes as a typed VT_BYREF (VT_BYREF |
// VT_VARIANT for nil) and comes back with what the server left there.
//
// Failures raise the runtime's error through the error block, subsystem
// "TOLEAUTO", OsCode the HRESULT:
//
//   subcode  gencode          description                          operation
//   1        EG_CREATE        "Cannot create the automation object"  ProgID
//   2        EG_CREATE        "No running automation object"         ProgID
//   3        EG_NOMETHOD      "No exported method"                   member
//            EG_NOVARMETHOD   "No exported variable" (assignment)    member
//   4        EG_ARG           the server's own description, else the
//                             system's text of the HRESULT           member
//   5        EG_ARG           "Argument has no automation form"      member
//   6        EG_NOMETHOD      "No automation object" (ended, or New
//                             failed)                                member
//
// Creation errors may be retried (the server started meanwhile) or
// defaulted (New answers the object without a server); the block's value
// substitutes the result of a failed call. The interface is released when
// the object ends (End) or dies. COM is initialised (single-threaded
// apartment) on each thread at its first object and stays so for the
// thread's life.
//
// The class's own messages (New, GetActiveObject, End, ClassName,
// IsKindOf) do not reach the server.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>

#include "runtime/object.h"

namespace xb::native {

class TOleAuto : public HBObject {
  XB_OBJECT(TOleAuto)
public:
  TOleAuto() = default;
  TOleAuto(const TOleAuto&) = delete;  // an interface is shared, never copied
  ~TOleAuto() override;

  Value New(Args& a);              // (cProgID): a new server object; answers Self
  Value GetActiveObject(Args& a);  // (cProgID): the running one; answers Self
  Value End();                     // releases the interface; answers nil
  Value OnError(const std::string& message, Args& a);

  IDispatch* dispatch() const noexcept { return disp_; }
  // A new object holding `disp` (its own reference); nil for null.
  static Value wrap(IDispatch* disp);

private:
  void attach(IDispatch* disp) noexcept;  // takes over the caller's reference
  void letGo() noexcept;

  IDispatch* disp_ = nullptr;
};

}  // namespace xb::native
