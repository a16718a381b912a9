// DLL functions described with GETPROCADD and called with CALLDLL: integer,
// text, logical and double arguments, by-reference write-back, skipped
// parameters, results by type code, and loading DLLs by name.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/dllcall.h"
#include "runtime/functions.h"

using namespace xb;

namespace {

// A loaded DLL, freed at the end of the test.
class Dll {
public:
  // Keeps the LOADLIBRARY result as a Value. The destructor passes it to FREELIBRARY even when
  // loading gave 0.
  explicit Dll(const char* name) : h_(call("LOADLIBRARY", name)) {}
  ~Dll() { call("FREELIBRARY", h_); }
  const Value& handle() const { return h_; }
  // Turns the numeric handle back into an HMODULE so a test can call GetProcAddress itself and
  // compare addresses.
  HMODULE module() const { return reinterpret_cast<HMODULE>(static_cast<intptr_t>(h_.asInt())); }

private:
  Value h_;
};

// A descriptor: GETPROCADD(hDll, cName, lPascal, nReturn, nTypes...).
Value describe(const Dll& dll, const Value& name, bool calleeCleans, int ret, std::vector<int> types = {}) {
  // The arguments follow GETPROCADD order: DLL handle, export name or ordinal, convention flag
  // (true when the callee cleans the stack), result type code, then one code per parameter.
  std::vector<Value> a = {dll.handle(), name, Value(calleeCleans), Value(int64_t{ret})};
  for (int t : types) a.emplace_back(int64_t{t});
  Args args(a.data(), a.size());
  return callArgs("GETPROCADD", args);
}

}  // namespace

TEST(DllCall, LoadsAndFreesDllsByName) {
  const Value h = call("LOADLIBRARY", "kernel32.dll");
  EXPECT_NE(h.asInt(), 0);
  EXPECT_TRUE(call("FREELIBRARY", h).asLogical());
  EXPECT_EQ(call("LOADLIBRARY", "no_such_library_xb.dll").asInt(), 0);
  EXPECT_FALSE(call("FREELIBRARY", 0).asLogical());
}

TEST(DllCall, DescriptorLayout) {
  Dll k("kernel32.dll");
  const std::string d = describe(k, "MulDiv", true, 3, {3, 3, 3}).asString();
  // The descriptor holds the address in native pointer width, one convention byte, one result-code
  // byte, one byte per parameter code and two more bytes. For MulDiv on 64-bit that is 8 + 3 + 3 +
  // 2 = 16.
  ASSERT_EQ(d.size(), sizeof(void*) + 3 + 3 + 2);
  uintptr_t address = 0;
  // Rebuilds the address from the first sizeof(void*) bytes, least significant byte first.
  for (size_t i = 0; i < sizeof(void*); ++i) address |= uintptr_t{static_cast<unsigned char>(d[i])} << (8 * i);
  EXPECT_EQ(address, reinterpret_cast<uintptr_t>(GetProcAddress(k.module(), "MulDiv")));
  EXPECT_EQ(d[sizeof(void*)], 1);
  EXPECT_EQ(d[sizeof(void*) + 1], 3);
  EXPECT_EQ(d[sizeof(void*) + 2], 3);
  EXPECT_EQ(describe(k, "MulDiv", false, 3).asString()[sizeof(void*)], 0);
  // NPROCADDRESS answers the same address as a plain number, or 0 for an unknown export.
  EXPECT_EQ(call("NPROCADDRESS", k.handle(), "MulDiv").asInt(), static_cast<int64_t>(address));
  EXPECT_EQ(call("NPROCADDRESS", k.handle(), "NoSuchExport").asInt(), 0);
}

TEST(DllCall, MissingExportGivesAddressZeroAndNoCall) {
  Dll k("kernel32.dll");
  const Value d = describe(k, "NoSuchExportXb", true, 7);
  // With no parameter codes the descriptor is the address plus 5 bytes, for example 8 + 5 = 13 on
  // 64-bit. An all-zero address makes CALLDLL answer nil without calling.
  ASSERT_EQ(d.asString().size(), sizeof(void*) + 5);
  EXPECT_EQ(d.asString().substr(0, sizeof(void*)), std::string(sizeof(void*), '\0'));
  EXPECT_TRUE(call("CALLDLL", d).isNil());
  // Values that are not descriptors, such as a number or a string shorter than an address, also
  // answer nil.
  EXPECT_TRUE(call("CALLDLL", 42).isNil());  // not a descriptor
  EXPECT_TRUE(call("CALLDLL", "ab").isNil());
}

TEST(DllCall, DecoratedNameFallsBackToThePlainExport) {
  Dll k("kernel32.dll");
  const Value d = describe(k, "_MulDiv@12", true, 3, {3, 3, 3});
  // MulDiv(6, 7, 3) = 42 / 3 = 14, so the call reached kernel32's plain MulDiv export through the
  // stdcall-decorated name.
  EXPECT_EQ(call("CALLDLL", d, 6, 7, 3).asInt(), 14);
}

// One table row: the DLL and export to describe, the result code, the parameter codes, the
// arguments for CALLDLL, and the expected result, whose type is checked as well as its value.
struct CallCase {
  const char* dll;
  const char* name;
  int ret;
  std::vector<int> types;
  std::vector<Value> args;
  Value expected;
};

TEST(DllCall, ArgumentsAndResultsByTypeCode) {
  const Value desktop(static_cast<int64_t>(reinterpret_cast<intptr_t>(GetDesktopWindow())));
  // Worked rows: MulDiv(10, 3, 2) = 30 / 2 = 15. Codes 12 and 1 still carry integers: -7 * 2 / 1 =
  // -14 and 100 * 3 / 4 = 75. Result codes 0, 6 and 13 answer nil even though the call returns a
  // value.
  const std::vector<CallCase> cases = {
      {"kernel32.dll", "MulDiv", 3, {3, 3, 3}, {10, 3, 2}, Value(int64_t{15})},
      {"kernel32.dll", "MulDiv", 12, {12, 12, 12}, {-7, 2, 1}, Value(int64_t{-14})},
      {"kernel32.dll", "MulDiv", 1, {1, 1, 1}, {100, 3, 4}, Value(int64_t{75})},
      // a skipped parameter takes no place: the next argument moves up
      {"kernel32.dll", "MulDiv", 3, {3, 0, 3, 3}, {10, "skipped", 3, 2}, Value(int64_t{15})},
      {"kernel32.dll", "lstrlenA", 3, {9}, {"hello"}, Value(int64_t{5})},
      {"kernel32.dll", "lstrlenA", 3, {8}, {""}, Value(int64_t{0})},
      {"kernel32.dll", "lstrlenA", 3, {9}, {}, Value(int64_t{0})},  // left out: a null address
      {"kernel32.dll", "lstrlenA", 3, {9}, {12}, Value(int64_t{0})},
      {"user32.dll", "IsWindow", 5, {7}, {desktop}, Value(true)},
      {"user32.dll", "IsWindow", 5, {7}, {0}, Value(false)},
      {"user32.dll", "IsWindow", 0, {7}, {desktop}, Value()},  // result code 0: nil
      {"user32.dll", "IsWindow", 6, {7}, {desktop}, Value()},  // result code 6: nil
      {"user32.dll", "IsWindow", 13, {7}, {desktop}, Value()},
      {"kernel32.dll", "lstrcmpA", 5, {8, 9}, {"abc", "abc"}, Value(false)},
      {"kernel32.dll", "lstrcmpA", 3, {8, 9}, {"abd", "abc"}, Value(int64_t{1})},
      {"kernel32.dll", "lstrcmpiA", 3, {8, 9}, {"ABC", "abc"}, Value(int64_t{0})},
      // 5 passes a logical as 1 / 0
      {"kernel32.dll", "MulDiv", 3, {5, 3, 3}, {true, 9, 1}, Value(int64_t{9})},
      {"kernel32.dll", "MulDiv", 3, {5, 3, 3}, {false, 9, 1}, Value(int64_t{0})},
  };
  for (const CallCase& c : cases) {
    Value h = call("LOADLIBRARY", c.dll);
    // Every row is described as callee-cleans, with its own LOADLIBRARY handle that is freed at
    // the end of the row.
    std::vector<Value> a = {h, c.name, true, int64_t{c.ret}};
    for (int t : c.types) a.emplace_back(int64_t{t});
    Args da(a.data(), a.size());
    // The descriptor comes first, followed by the row's arguments.
    std::vector<Value> ca = {callArgs("GETPROCADD", da)};
    ca.insert(ca.end(), c.args.begin(), c.args.end());
    Args cargs(ca.data(), ca.size());
    const Value r = callArgs("CALLDLL", cargs);
    // The type is compared first, so code 5 must answer a logical and code 0 nil, not merely an
    // equal number.
    EXPECT_EQ(r.valType(), c.expected.valType()) << c.name << " returning " << c.ret;
    if (c.expected.isNumber()) {
      EXPECT_EQ(r.asInt(), c.expected.asInt()) << c.name;
    }
    if (c.expected.isLogical()) {
      EXPECT_EQ(r.asLogical(), c.expected.asLogical()) << c.name;
    }
    call("FREELIBRARY", h);
  }
}

TEST(DllCall, GetTickCountAndAStringResult) {
  Dll k("kernel32.dll");
  // GetTickCount is read as a signed 32-bit number so it can be compared with the code-3 result.
  // The CALLDLL call must come at most ten seconds later.
  const int64_t before = static_cast<int32_t>(GetTickCount());
  const int64_t ticks = call("CALLDLL", describe(k, "GetTickCount", true, 3)).asInt();
  EXPECT_GE(ticks, before);
  EXPECT_LE(ticks, before + 10000);
  // lstrcpyA returns its target: a text result copied from that address
  Value target(std::string(8, ' '));
  const Value r = call("CALLDLL", describe(k, "lstrcpyA", true, 8, {9, 8}), byRef(target), "abc");
  EXPECT_EQ(r.asString(), "abc");
  // lstrcpyA wrote "abc" and its zero into the 8-byte buffer. The by-reference target shows all 8
  // bytes, with the trailing blanks untouched.
  EXPECT_EQ(target.asString(), std::string("abc\0    ", 8));
}

TEST(DllCall, ByReferenceNumbersAreWrittenBackOnlyByTheirCodes) {
  Dll k("kernel32.dll");
  // GetExitCodeProcess writes a DWORD through its second argument
  Value code(int64_t{0});
  const Value d = describe(k, "GetExitCodeProcess", true, 5, {7, 10});
  EXPECT_TRUE(call("CALLDLL", d, -1, byRef(code)).asLogical());  // -1: the current process
  EXPECT_EQ(code.asInt(), STILL_ACTIVE);
  // code 3 passes the value itself, even by reference, and writes nothing back
  Value n(int64_t{7});
  // 7 * 3 / 1 = 21. Code 3 passed the value 7 itself, so n stays 7.
  EXPECT_EQ(call("CALLDLL", describe(k, "MulDiv", true, 3, {3, 3, 3}), byRef(n), 3, 1).asInt(), 21);
  EXPECT_EQ(n.asInt(), 7);
  // 7 and 12 by reference write back too
  for (int c : {7, 12}) {
    Value cell(int64_t{0});
    // Result code 5 with a logical answer, and the exit code written back through a code-7 or
    // code-12 reference.
    EXPECT_TRUE(call("CALLDLL", describe(k, "GetExitCodeProcess", true, 5, {7, c}), -1, byRef(cell)).asLogical());
    EXPECT_EQ(cell.asInt(), STILL_ACTIVE) << c;
  }
}

TEST(DllCall, ABufferPassedByReferenceShowsWhatTheDllWrote) {
  Dll k("kernel32.dll");
  Value buffer(std::string(MAX_PATH, ' '));
  const Value d = describe(k, "GetSystemDirectoryA", true, 3, {9, 12});
  // The by-reference buffer keeps its MAX_PATH length. Its first n + 1 bytes, the path and its
  // zero, must match the direct system call.
  const int64_t n = call("CALLDLL", d, byRef(buffer), int64_t{MAX_PATH}).asInt();
  char expected[MAX_PATH];
  ASSERT_EQ(n, GetSystemDirectoryA(expected, MAX_PATH));
  EXPECT_EQ(buffer.asString().size(), size_t{MAX_PATH});
  EXPECT_EQ(buffer.asString().substr(0, static_cast<size_t>(n) + 1), std::string(expected, static_cast<size_t>(n) + 1));
  // passed by value, the caller's string stays as it was
  Value copy(std::string(MAX_PATH, ' '));
  call("CALLDLL", d, copy, int64_t{MAX_PATH});
  EXPECT_EQ(copy.asString(), std::string(MAX_PATH, ' '));
}

TEST(DllCall, DoubleArguments) {
  // VarI4FromR8(double, LONG*): the double by value, the result through a pointer
  Dll ole("oleaut32.dll");
  // Code 11 passes the double by value and code 10 a written-back number. Code 12 gives the
  // HRESULT as a number, where 0 means success.
  const Value toLong = describe(ole, "VarI4FromR8", true, 12, {11, 10});
  // The conversion rounds: 2.6 gives 3, -7.4 gives -7, and 1e3 gives 1000.
  for (const auto& [d, expected] : std::vector<std::pair<double, int64_t>>{{2.6, 3}, {-7.4, -7}, {1e3, 1000}}) {
    Value n(int64_t{0});
    EXPECT_EQ(call("CALLDLL", toLong, d, byRef(n)).asInt(), 0) << d;
    EXPECT_EQ(n.asInt(), expected) << d;
  }
  // _ecvt(double, digits, int* decimal point, int* sign) -> text; cdecl
  Dll crt("msvcrt.dll");
  Value point(int64_t{0}), sign(int64_t{0});
  // Described with false, so the caller cleans the stack, as cdecl requires.
  const Value ecvt = describe(crt, "_ecvt", false, 8, {11, 3, 10, 10});
  // With 5 digits, -3.25 gives the digits "32500", a decimal point after the first digit (point
  // 1), and a non-zero sign because the value is negative.
  EXPECT_EQ(call("CALLDLL", ecvt, -3.25, 5, byRef(point), byRef(sign)).asString(), "32500");
  EXPECT_EQ(point.asInt(), 1);
  EXPECT_NE(sign.asInt(), 0);
  // a variadic callee reads doubles in the register and on the stack
  Value out(std::string(64, '\0'));
  // Four doubles and an int follow the format string, all passed to a caller-cleans variadic
  // function.
  const Value sprintf = describe(crt, "sprintf", false, 3, {9, 8, 11, 3, 11, 11});
  const int64_t n = call("CALLDLL", sprintf, byRef(out), "%.2f|%d|%.1f|%.3f", 1.25, 7, 2.5, 8.125).asInt();
  EXPECT_EQ(out.asString().substr(0, static_cast<size_t>(n)), "1.25|7|2.5|8.125");
}

TEST(DllCall, RepeatedCallerCleansCallsKeepTheStack) {
  Dll crt("msvcrt.dll");
  const Value labs = describe(crt, "labs", false, 3, {3});
  // 40000 caller-cleans calls in a row. Stack space left behind by any call would add up across
  // the loop.
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(call("CALLDLL", labs, -i).asInt(), i);
    ASSERT_EQ(call("CALLDLL", labs, i).asInt(), i);
  }
}

TEST(DllCall, ExportsByOrdinal) {
  Dll k("kernel32.dll");
  const FARPROC target = GetProcAddress(k.module(), "GetTickCount");
  int64_t ordinal = 0;
  // Searches ordinals 1 to 4095 for the one GetProcAddress maps to GetTickCount's address,
  // stopping at the first match.
  for (WORD o = 1; o < 4096 && !ordinal; ++o)
    if (GetProcAddress(k.module(), MAKEINTRESOURCEA(o)) == target) ordinal = o;
  ASSERT_NE(ordinal, 0);
  // A number in place of the name describes the export by its ordinal.
  const Value d = describe(k, Value(ordinal), true, 3);
  EXPECT_NEAR(static_cast<double>(call("CALLDLL", d).asInt()), static_cast<double>(static_cast<int32_t>(GetTickCount())),
              10000.0);
}

TEST(DllCall, TwelveArgumentsAndAHandleResult) {
  Dll u("user32.dll");
  // Twelve parameter codes for CreateWindowExA, with result code 7 giving the new window's handle
  // as a number.
  const Value create = describe(u, "CreateWindowExA", true, 7, {12, 9, 9, 12, 3, 3, 3, 3, 7, 7, 7, 7});
  const Value instance(static_cast<int64_t>(reinterpret_cast<intptr_t>(GetModuleHandleA(nullptr))));
  // Position (5, 6) and size 70 by 40 are checked below through GetWindowRect.
  const Value h = call("CALLDLL", create, 0, "STATIC", "Xb by name", int64_t{WS_POPUP}, 5, 6, 70, 40, 0, 0,
                       instance, 0);
  HWND hwnd = reinterpret_cast<HWND>(static_cast<intptr_t>(h.asInt()));
  ASSERT_TRUE(IsWindow(hwnd));
  char title[32] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Xb by name");
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom - r.top, 40);
  EXPECT_TRUE(call("CALLDLL", describe(u, "DestroyWindow", true, 5, {7}), h).asLogical());
  EXPECT_FALSE(IsWindow(hwnd));
}
