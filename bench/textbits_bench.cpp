// Measures the bit and text helpers that the class code calls by name in
// hot paths (NOR for window styles, NLOWORD/NHIWORD for message
// parameters, STRTOKEN for settings lines, CSTRWORD for the editor's
// colouring) against a call of a function that only answers nil, and
// prints the time per call and the part above that bare call.
#include <chrono>
#include <cstdio>

#include "runtime/functions.h"

using namespace xb;

XB_FUNC(TEXTBITSBENCH_NOTHING) { return Value(); }

namespace {

constexpr int kCalls = 200'000;
int64_t g_sink = 0;  // printed at the end, so that no call is optimised away

template <class F>
double nanosPerCall(F f) {
  for (int i = 0; i < kCalls / 10; ++i) f(i);  // warm up
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) f(i);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kCalls;
}

}  // namespace

int main() {
  const Value line("tool   Editor   c:\\tools\\edit.exe   /n   1");
  const Value code("  nStyle := nOr( WS_CHILD, WS_VISIBLE ) // style");
  const Value seps(" :=(),/");

  const double bare = nanosPerCall([](int) { g_sink += call("TEXTBITSBENCH_NOTHING").isNil(); });
  struct Row {
    const char* what;
    double ns;
  } rows[] = {
      {"NOR of 4 flags", nanosPerCall([](int i) {
         g_sink += call("NOR", 0x40000000, 0x10000000, 0x00010000, i).asInt();
       })},
      {"NHIWORD", nanosPerCall([](int i) { g_sink += call("NHIWORD", int64_t{i} * 65537).asInt(); })},
      {"STRTOKEN 3rd of 5", nanosPerCall([&](int) { g_sink += call("STRTOKEN", line, 3).asString().size(); })},
      {"CSTRWORD, one word", nanosPerCall([&](int i) {
         Value pos = i % 40;
         g_sink += call("CSTRWORD", code, byRef(pos), seps).asString().size();
       })},
  };
  std::printf("bare call by name: %.1f ns\n", bare);
  std::fflush(stdout);
  for (const Row& r : rows) std::printf("%-20s %7.1f ns per call, %6.1f ns above the bare call\n", r.what, r.ns, r.ns - bare);
  std::printf("(checksum %lld)\n", static_cast<long long>(g_sink));
  return 0;
}
