// GETPROCADD builds a DLL-function descriptor; CALLDLL calls the function it
// describes with a run-time list of arguments and converts the result.
//
// The call frame:
// - x64: one calling convention. Every argument takes one 8-byte slot; the
//   first four go in registers, the rest on the stack. A small thunk loads
//   each of the first four slots into both its integer and its XMM
//   register, so that a double reaches plain and variadic callees alike
//   (a call through a C++ function-pointer type puts it in one of the two).
// - x86: arguments are 4-byte stack words (a double two words), first word
//   at the lowest address, passed through a function-pointer type of the
//   right shape. A stdcall function removes exactly the words it takes, so
//   there is one stdcall shape per word count; a cdecl call goes through a
//   shape of the most words and the caller removes them.
#include "native/dllcall.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

struct Descriptor {
  void* address = nullptr;
  bool calleeCleans = false;
  unsigned char result = kDllNone;
  size_t count = 0;
  const unsigned char* codes = nullptr;
};

// The descriptor held in a value: one that is not a string, or too short to
// hold its header, has address 0; the count is limited to the codes present.
Descriptor readDescriptor(const Value& v) {
  Descriptor d;
  if (!v.isString()) return d;
  const std::string& s = v.asString();
  if (s.size() < kDllHeader) return d;
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  uintptr_t address = 0;
  for (size_t i = 0; i < sizeof(void*); ++i) address |= static_cast<uintptr_t>(b[i]) << (8 * i);
  d.address = reinterpret_cast<void*>(address);
  d.calleeCleans = b[sizeof(void*)] == 1;
  d.result = b[sizeof(void*) + 1];
  d.count = b[sizeof(void*) + 2];
  if (d.count > kDllMaxParams) d.count = kDllMaxParams;
  if (d.count > s.size() - kDllHeader) d.count = s.size() - kDllHeader;
  d.codes = b + kDllHeader;
  return d;
}

// The export `name` of a module; a 32-bit decorated name ("_Name@8") falls
// back to the undecorated name when the module has no decorated export.
FARPROC exportAddress(HMODULE module, const std::string& name) {
  FARPROC p = GetProcAddress(module, name.c_str());
  if (p || name.size() < 3 || name[0] != '_') return p;
  const size_t at = name.rfind('@');
  if (at == std::string::npos || at < 2 || at + 1 == name.size()) return p;
  if (name.find_first_not_of("0123456789", at + 1) != std::string::npos) return p;
  return GetProcAddress(module, name.substr(1, at - 1).c_str());
}

#if defined(_WIN64)

}  // namespace
}  // namespace xb::native

// Calls fn with kDllMaxParams 8-byte argument slots. The first four go in
// RCX, RDX, R8, R9 and, the same bits, in XMM0-3: a plain callee reads each
// from the register its type names, and a variadic one finds a double in
// its integer register as the ABI asks; the other 15 go on the stack above
// the 32-byte home area.
extern "C" uintptr_t xb_dllcall_slots(void* fn, const uint64_t* slots);

asm(R"(
  .text
  .globl xb_dllcall_slots
  .def xb_dllcall_slots; .scl 2; .type 32; .endef
  .seh_proc xb_dllcall_slots
xb_dllcall_slots:
  .intel_syntax noprefix
  sub rsp, 168
  .seh_stackalloc 168
  .seh_endprologue
  mov r11, rcx
  mov r10, rdx
  xor eax, eax
1:
  mov r9, QWORD PTR [r10 + 32 + rax*8]
  mov QWORD PTR [rsp + 32 + rax*8], r9
  inc eax
  cmp eax, 15
  jb 1b
  mov rcx, QWORD PTR [r10]
  mov rdx, QWORD PTR [r10 + 8]
  mov r8, QWORD PTR [r10 + 16]
  mov r9, QWORD PTR [r10 + 24]
  movq xmm0, rcx
  movq xmm1, rdx
  movq xmm2, r8
  movq xmm3, r9
  call r11
  add rsp, 168
  ret
  .att_syntax prefix
  .seh_endproc
)");

namespace xb::native {
namespace {

static_assert(kDllMaxParams == 19, "the call thunk copies 4 register and 15 stack slots");

class CallFrame {
public:
  void addInt(int64_t v) { add(static_cast<uint64_t>(v)); }
  void addDouble(double d) { add(std::bit_cast<uint64_t>(d)); }
  // One calling convention: the caller removes the arguments either way.
  uintptr_t call(void* fn, bool /*calleeCleans*/) const { return xb_dllcall_slots(fn, slots_.data()); }

private:
  void add(uint64_t s) {
    if (n_ < slots_.size()) slots_[n_++] = s;
  }
  std::array<uint64_t, kDllMaxParams> slots_{};
  size_t n_ = 0;
};

#else  // x86

// Every parameter a double: two words each.
constexpr size_t kMaxWords = 2 * kDllMaxParams;
using Words = std::array<uint32_t, kMaxWords>;

template <size_t>
using Word = uint32_t;

template <size_t... I>
uint32_t callStdcall(void* fn, const Words& w, std::index_sequence<I...>) {
  using Fn = uint32_t(__stdcall*)(Word<I>...);
  return reinterpret_cast<Fn>(fn)(w[I]...);
}

template <size_t... I>
uint32_t callCdecl(void* fn, const Words& w, std::index_sequence<I...>) {
  using Fn = uint32_t(__cdecl*)(Word<I>...);
  return reinterpret_cast<Fn>(fn)(w[I]...);
}

using Shape = uint32_t (*)(void*, const Words&);

template <size_t... K>
constexpr std::array<Shape, sizeof...(K)> stdcallShapes(std::index_sequence<K...>) {
  return {+[](void* fn, const Words& w) { return callStdcall(fn, w, std::make_index_sequence<K>{}); }...};
}

class CallFrame {
public:
  void addInt(int64_t v) { add(static_cast<uint32_t>(v)); }
  void addDouble(double d) {
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    add(static_cast<uint32_t>(bits));
    add(static_cast<uint32_t>(bits >> 32));
  }
  uintptr_t call(void* fn, bool calleeCleans) const {
    static constexpr auto table = stdcallShapes(std::make_index_sequence<kMaxWords + 1>{});
    if (calleeCleans) return table[n_](fn, words_);
    return callCdecl(fn, words_, std::make_index_sequence<kMaxWords>{});
  }

private:
  void add(uint32_t w) {
    if (n_ < words_.size()) words_[n_++] = w;
  }
  Words words_{};
  size_t n_ = 0;
};

#endif

bool isCellCode(unsigned char c) { return c == kDllHandle || c == kDllLongPtr || c == kDllDword; }
bool isTextCode(unsigned char c) { return c == kDllText || c == kDllBuffer; }

// A cell's value as the code reads it back: pointer-sized for code 7,
// a signed 32-bit value for 10 and 12.
int64_t cellValue(unsigned char code, uint64_t cell) {
  if (code == kDllHandle) return static_cast<intptr_t>(static_cast<uintptr_t>(cell));
  return static_cast<int32_t>(static_cast<uint32_t>(cell));
}

Value resultValue(unsigned char code, uintptr_t r) {
  switch (code) {
    case 1: case 2: case 3: case 4: case kDllLongPtr: case kDllDword:
      return Value(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(r))));
    case kDllBool: return Value(static_cast<uint32_t>(r) != 0);
    case kDllHandle: return Value(static_cast<int64_t>(static_cast<intptr_t>(r)));
    case kDllText: case kDllBuffer:
      return Value(r ? std::string(reinterpret_cast<const char*>(r)) : std::string());
    case kDllDouble:
      if (!r) return {};
      return Value(*reinterpret_cast<const double*>(r));
    default: return {};
  }
}

}  // namespace
}  // namespace xb::native

using namespace xb::native;
using xb::Value;

XB_FUNC(GETPROCADD) {
  const size_t n = args.count() > 4 ? std::min(args.count() - 4, kDllMaxParams) : 0;
  const auto module = handleArg<HMODULE>(args, 1);
  FARPROC address = nullptr;
  if (module) {
    if (args[2].isNumber())
      address = GetProcAddress(module, MAKEINTRESOURCEA(static_cast<WORD>(args.ni(2))));
    else if (args[2].isString())
      address = exportAddress(module, args.cs(2));
  }
  std::string d(kDllHeader + n + 2, '\0');
  const auto a = reinterpret_cast<uintptr_t>(address);
  for (size_t i = 0; i < sizeof(void*); ++i) d[i] = static_cast<char>((a >> (8 * i)) & 0xFF);
  d[sizeof(void*)] = args.lg(3) ? 1 : 0;
  d[sizeof(void*) + 1] = static_cast<char>(args.ni(4) & 0xFF);
  d[sizeof(void*) + 2] = static_cast<char>(n);
  for (size_t i = 0; i < n; ++i) d[kDllHeader + i] = static_cast<char>(args.ni(5 + i) & 0xFF);
  return Value(std::move(d));
}

XB_FUNC(CALLDLL) {
  const Descriptor d = readDescriptor(args[1]);
  if (!d.address) return {};
  // Write-back cells and private copies of text arguments, one per
  // parameter; a cell is 8 bytes so that no callee writes past it.
  std::array<uint64_t, kDllMaxParams> cells{};
  std::array<std::string, kDllMaxParams> texts;
  std::array<bool, kDllMaxParams> isText{};
  CallFrame frame;
  for (size_t i = 0; i < d.count; ++i) {
    const size_t pos = i + 2;
    const unsigned char code = d.codes[i];
    switch (code) {
      case 1: case 2: frame.addInt(static_cast<int16_t>(args.ni(pos))); break;
      case 3: case 4: case kDllVoid: frame.addInt(static_cast<int32_t>(args.ni(pos))); break;
      case kDllBool: frame.addInt(args.lg(pos) ? 1 : 0); break;
      case kDllHandle: case kDllLongPtr: case kDllDword:
        if (args.byRef(pos)) {
          cells[i] = static_cast<uint64_t>(args.ni(pos));
          frame.addInt(static_cast<int64_t>(reinterpret_cast<intptr_t>(&cells[i])));
        } else if (code == kDllHandle) {
          frame.addInt(static_cast<intptr_t>(args.ni(pos)));
        } else {
          frame.addInt(static_cast<int32_t>(args.ni(pos)));
        }
        break;
      case kDllText: case kDllBuffer:
        if (args[pos].isString()) {
          // The runtime's strings are shared: the callee gets a private
          // copy, given back to the argument when it is passed by reference.
          texts[i] = args.cs(pos);
          isText[i] = true;
          frame.addInt(static_cast<int64_t>(reinterpret_cast<intptr_t>(texts[i].data())));
        } else {
          frame.addInt(0);
        }
        break;
      case kDllDouble: frame.addDouble(args.nd(pos)); break;
      default: break;  // pushes nothing
    }
  }
  // The result first: a text result may point into a text argument.
  Value result = resultValue(d.result, frame.call(d.address, d.calleeCleans));
  for (size_t i = d.count; i-- > 0;) {
    const size_t pos = i + 2;
    if (!args.byRef(pos)) continue;
    const unsigned char code = d.codes[i];
    if (isCellCode(code)) args.out(pos, Value(cellValue(code, cells[i])));
    else if (isTextCode(code) && isText[i]) args.out(pos, Value(std::move(texts[i])));
  }
  return result;
}

XB_FUNC(NPROCADDRESS) {
  const auto module = handleArg<HMODULE>(args, 1);
  if (!module || !args[2].isString()) return Value(int64_t{0});
  return handleValue(GetProcAddress(module, args.cs(2).c_str()));
}
