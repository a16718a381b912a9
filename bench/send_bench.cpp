// Measures the cost of a message send: by name through the class table and
// by a direct C++ call, 10 million each, and prints the cost per send.
#include <chrono>
#include <cstdio>

#include "runtime/object.h"

using namespace xb;

namespace {
class TCounter : public HBObject {
  XB_OBJECT(TCounter)
public:
  Value nCount{0};
  virtual Value Inc(const Value& n) {
    nCount = nCount.asInt() + n.asInt();
    return nCount;
  }
  virtual Value Nop() { return Value(); }
};
}  // namespace

XB_CLASS(TCounter, HBObject) {
  c.data("nCount", &TCounter::nCount).method<&TCounter::Inc>("Inc").method<&TCounter::Nop>("Nop");
}

namespace {
constexpr int kSends = 10'000'000;

template <class F>
double nsPerSend(F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kSends; ++i) f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / kSends;
}
}  // namespace

int main() {
  Ref<TCounter> obj = make<TCounter>();
  Value v(obj);
  Value one(1);
  // The direct call goes through a pointer the compiler cannot see through,
  // as class code calling a virtual method of another object does.
  TCounter* volatile target = obj.get();

  double directNop = nsPerSend([&] { target->Nop(); });
  double nop = nsPerSend([&] { send(v, "Nop"); });
  double direct = nsPerSend([&] { target->Inc(one); });
  double method = nsPerSend([&] { send(v, "Inc", one); });
  double lower = nsPerSend([&] { send(v, "inc", one); });
  double read = nsPerSend([&] { send(v, "nCount"); });
  double assign = nsPerSend([&] { send(v, "_nCount", one); });

  std::printf("%d sends each\n", kSends);
  std::printf("  C++ call  obj->Nop()            %7.2f ns/send\n", directNop);
  std::printf("  by name   send(o, \"Nop\")        %7.2f ns/send\n", nop);
  std::printf("  C++ call  obj->Inc(1)           %7.2f ns/send\n", direct);
  std::printf("  by name   send(o, \"Inc\", 1)     %7.2f ns/send\n", method);
  std::printf("  by name   send(o, \"inc\", 1)     %7.2f ns/send\n", lower);
  std::printf("  by name   send(o, \"nCount\")     %7.2f ns/send\n", read);
  std::printf("  by name   send(o, \"_nCount\", 1) %7.2f ns/send\n", assign);
  std::printf("  (check %lld)\n", static_cast<long long>(obj->nCount.asInt()));
  return 0;
}
