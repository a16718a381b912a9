// Character case by the Windows rules of the ANSI code page, conversion
// between the OEM and the Windows code pages, and tests of which code page
// a text seems to be written in.
#include "native/charcodes.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/functions.h"

namespace {

using CaseFn = DWORD(WINAPI*)(LPSTR, DWORD);

// A copy of the whole text (embedded NULs included) through CharUpperBuff
// or CharLowerBuff.
std::string cased(const std::string& text, CaseFn fn) {
  std::string out = text;
  if (!out.empty()) fn(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

// True when the first character (NUL for an empty text) equals its own form
// after `fn`.
bool firstKeepsCase(const std::string& text, CaseFn fn) {
  char c[1] = {text.empty() ? '\0' : text[0]};
  const char before = c[0];
  fn(c, 1);
  return c[0] == before;
}

bool anyByte(const std::string& text, bool (*test)(unsigned char)) {
  return std::any_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)); });
}

}  // namespace

// CHARUPPER(cText) answers an upper-case copy; CHARUPPER(nChar) the code of
// the upper-case form of the character nChar (its low 8 bits), so that key
// codes stay numbers.
XB_FUNC(CHARUPPER) {
  if (args[1].isNumber()) {
    char c[1] = {static_cast<char>(args.ni(1) & 0xFF)};
    CharUpperBuffA(c, 1);
    return xb::Value(static_cast<int>(static_cast<unsigned char>(c[0])));
  }
  return xb::Value(cased(args.cs(1), CharUpperBuffA));
}

XB_FUNC(CUPPERTEXT) { return xb::Value(cased(args.cs(1), CharUpperBuffA)); }
XB_FUNC(CLOWERTEXT) { return xb::Value(cased(args.cs(1), CharLowerBuffA)); }
XB_FUNC(LISUPPERCHAR) { return xb::Value(firstKeepsCase(args.cs(1), CharUpperBuffA)); }
XB_FUNC(LISLOWERCHAR) { return xb::Value(firstKeepsCase(args.cs(1), CharLowerBuffA)); }

XB_FUNC(OEMTOANSI) {
  if (!args[1].isString()) return xb::Value("");
  std::string out = args.cs(1);
  if (!out.empty()) OemToCharBuffA(out.c_str(), out.data(), static_cast<DWORD>(out.size()));
  return xb::Value(std::move(out));
}

XB_FUNC(ANSITOOEM) {
  if (!args[1].isString()) return xb::Value("");
  std::string out = args.cs(1);
  if (!out.empty()) CharToOemBuffA(out.c_str(), out.data(), static_cast<DWORD>(out.size()));
  return xb::Value(std::move(out));
}

XB_FUNC(ISANSI) {
  return xb::Value(anyByte(args.cs(1), [](unsigned char c) { return c > 223 || c == 128; }));
}

XB_FUNC(LOEMTEXT) {
  return xb::Value(anyByte(args.cs(1), [](unsigned char c) { return c >= 129 && c <= 168; }));
}
