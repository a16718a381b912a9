// The stock message boxes, the about box and the beeps.
#include "native/msgbox.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "native/native.h"
#include "runtime/fn_date.h"
#include "runtime/functions.h"

namespace xb::native {

std::string ValueToText(const Value& value) {
  char buf[320];
  switch (value.type()) {
    case Type::Nil: return "nil";
    case Type::Number:
      if (value.numKind() == NumKind::Int) {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value.asInt()));
      } else {
        const double d = value.numKind() == NumKind::Long ? static_cast<double>(value.asInt()) : value.asDouble();
        std::snprintf(buf, sizeof buf, "%f", d);
        if (value.numKind() == NumKind::Long)
          if (char* point = std::strchr(buf, '.')) *point = '\0';
      }
      return buf;
    case Type::Date: return fn::DTOC(value).asString();
    case Type::Logical: return value.asLogical() ? ".T." : ".F.";
    case Type::String: return value.asString();
    case Type::Object: return "Object";
    case Type::Array: return "Array";
    default: return "ValtoChar not suported type yet";
  }
}

namespace {

// A box's text or title: a string as it is, anything else converted.
std::string boxText(const Value& v) { return v.isString() ? v.asString() : ValueToText(v); }

// Shows a modal box owned by the active window: the text is the first
// argument, the title the second when exactly two are given.
int showBox(const Args& args, UINT flags, const char* defaultTitle) {
  const std::string text = args.count() >= 1 ? boxText(args[1]) : std::string();
  const std::string title = args.count() == 2 ? boxText(args[2]) : std::string(defaultTitle);
  return MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), flags);
}

const char* textOrNull(const Value& v) { return v.isString() ? v.asString().c_str() : nullptr; }

}  // namespace
}  // namespace xb::native

using namespace xb::native;

XB_FUNC(MSGINFO) {
  showBox(args, MB_ICONINFORMATION | MB_OK, "Information");
  return {};
}
XB_FUNC(MSGALERT) {
  showBox(args, MB_ICONEXCLAMATION | MB_OK, "Alert");
  return {};
}
XB_FUNC(MSGWARNING) {
  showBox(args, MB_ICONEXCLAMATION | MB_OK, "Alert");
  return {};
}
XB_FUNC(MSGSTOP) {
  showBox(args, MB_ICONSTOP | MB_OK, "Stop");
  return {};
}
XB_FUNC(MSGYESNO) { return showBox(args, MB_ICONQUESTION | MB_YESNO, "Select an option") == IDYES; }
XB_FUNC(MSGYESNODEFNO) {
  return showBox(args, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, "Select an option") == IDYES;
}
XB_FUNC(MSGASKRETRY) { return showBox(args, MB_ICONQUESTION | MB_RETRYCANCEL, "Select an option") == IDRETRY; }

XB_FUNC(MSGABOUT) {
  const std::string app = args.count() >= 1 ? boxText(args[1]) : std::string();
  const std::string other = args.count() == 2 ? boxText(args[2]) : std::string("About");
  ShellAboutA(GetActiveWindow(), app.c_str(), other.c_str(), nullptr);
  return {};
}

// The application text is required by the shell; a non-string gives none.
XB_FUNC(MSGABOUTICON) {
  ShellAboutA(GetActiveWindow(), args[1].isString() ? args.cs(1).c_str() : "", textOrNull(args[2]),
              handleArg<HICON>(args, 3));
  return {};
}

XB_FUNC(MESSAGEBOX) {
  return MessageBoxA(handleArg<HWND>(args, 1), textOrNull(args[2]), textOrNull(args[3]),
                     static_cast<UINT>(args.ni(4)));
}

XB_FUNC(MESSAGEBEEP) {
  MessageBeep(static_cast<UINT>(args.ni(1)));
  return {};
}
XB_FUNC(MSGBEEP) {
  MessageBeep(0);
  return {};
}
