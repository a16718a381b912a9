// The class engine. Library classes are C++ classes whose DATA are Value
// members and whose methods are member functions; one table per class,
// written once beside the class with XB_CLASS, makes every DATA and method
// reachable by name in declaration order:
//
//   class TWindow : public HBObject {
//     XB_OBJECT(TWindow)
//   public:
//     Value hWnd, cCaption;
//     static Value lRegistered;                          // CLASSDATA
//     virtual Value New(const Value& nTop, const Value& nLeft);
//     virtual Value Paint();
//     Value cTitle(Args& a);                             // access and assign
//   };
//
//   XB_CLASS(TWindow, HBObject) {
//     c.data("hWnd", &TWindow::hWnd).data("cCaption", &TWindow::cCaption)
//      .classdata("lRegistered", &TWindow::lRegistered)
//      .method<&TWindow::New>("New")
//      .method<&TWindow::Paint>("Paint")
//      .accessAssign<&TWindow::cTitle>("cTitle");
//   }
//
// One route for every message: a message that an ancestor answers is
// answered by the ancestor's entry, which calls a virtual member. A subclass
// overrides that member in C++ and its table says so, reusing the entry:
//
//   class TButton : public TControl { ... Value Paint() override; };
//   XB_CLASS(TButton, TControl) { c.overrides<&TButton::Paint>("Paint"); }
//
// so a C++ call through any base type and a send by name run the same code.
// A message whose arguments really differ in a subclass is declared with
// replaces, which puts a new entry in the inherited one's place. Any other
// second entry for an inherited message (method, DATA, inline or virtual)
// stops the program while the class is defined, naming the class, the
// message and the ancestor. CLASSDATA may be declared again: the subclass
// then has a value of its own.
//
// C++ callers call members directly; the designer, the inspector, the
// object stream and macros use send(obj, "New", ...) and reach the same
// code. Messages are case-insensitive; "_" plus a DATA name assigns that
// DATA.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/args.h"
#include "runtime/names.h"
#include "runtime/value.h"

namespace xb {

class ClassInfo;

// The root object. Objects live while referenced (intrusive counts); the
// references between windows and their controls are broken when they end.
class HBObject : public Collectable {
public:
  HBObject() noexcept;
  HBObject(const HBObject&) noexcept;
  ~HBObject() override;

  // Its DATA, for the cycle collector (class data is not the object's).
  void forEachHeld(HeldVisitor& v) const override;
  void dropGarbage() noexcept override;

  static ClassInfo& staticClass();
  virtual const ClassInfo& xbClass() const { return staticClass(); }
  const std::string& className() const;  // upper case

  // The CLASSDATA of that name as the object's class sees it: a subclass
  // that declares its own CLASSDATA of a name has its own value, so class
  // code reads CLASSDATA through here rather than through the static member
  // of its own C++ class. Null when the class has no such CLASSDATA.
  Value* classData(std::string_view name) const;

  // A copy of the object: its DATA values copied (arrays and objects they
  // hold are shared, not copied). Null for a class that cannot be copied.
  virtual Ref<HBObject> clone() const;

  // Objects alive in the process: tests use it to show that nothing leaks.
  static int64_t liveCount() noexcept;
};

using MethodThunk = Value (*)(HBObject& self, Args& args);
using InlineFn = std::function<Value(HBObject& self, Args& args)>;
// Answers a message that the class does not define (the class's error
// method); `message` is the message name as sent, upper case.
using ErrorHook = Value (*)(HBObject& self, const std::string& message, Args& args);
using Factory = HBObject* (*)();

struct Member {
  enum class Kind : uint8_t { Data, ClassData, Method, Inline, Virtual };
  Kind kind = Kind::Method;
  std::string name;  // as declared
  Value HBObject::* data = nullptr;
  Value* classData = nullptr;
  MethodThunk method = nullptr;
  // A method's place in the table of virtual functions (0 when the member
  // function is not virtual): an override must take the same place.
  uintptr_t virtualSlot = 0;
  InlineFn inlineFn;
  const ClassInfo* owner = nullptr;
};

class ClassInfo {
public:
  ClassInfo(std::string name, const ClassInfo* parent, Factory factory);

  const std::string& name() const noexcept { return name_; }  // upper case
  const ClassInfo* parent() const noexcept { return parent_; }
  // Members in declaration order, the parent's first.
  const std::vector<const Member*>& members() const noexcept { return ordered_; }
  // DATA names (instance DATA only) in declaration order.
  std::vector<std::string> dataNames() const;
  // The instance DATA's members, in declaration order.
  const std::vector<Value HBObject::*>& dataMembers() const noexcept { return dataMembers_; }
  // Finds a declared member by name (any case), inherited members included.
  // "_X" finds only a member declared under that name, not DATA X.
  const Member* find(std::string_view name) const;
  // How a message reaches the class: the member that answers it, and
  // whether it assigns that member's DATA ("_X" for DATA X). Null member
  // when the class does not answer the message.
  struct Route {
    const Member* member = nullptr;
    bool assigns = false;
  };
  Route route(std::string_view message) const noexcept;
  bool isKindOf(const ClassInfo& other) const noexcept;
  bool isKindOf(std::string_view name) const;
  bool hasMethod(std::string_view name) const;
  bool hasData(std::string_view name) const;
  ErrorHook errorHook() const noexcept { return errorHook_; }

  // A fresh instance with its initial DATA; New is not run. Null for a class
  // without a factory (abstract).
  Ref<HBObject> create() const;

  // Every class in the order of definition.
  static const std::vector<const ClassInfo*>& all();
  static const ClassInfo* byName(std::string_view name);

  // Used by ClassBuilder. `add` declares a message the ancestors do not
  // answer; `replace` puts a member in the place of an inherited one;
  // `checkOverride` makes sure that an inherited entry reaches `slot`.
  enum class Declare : uint8_t { New, Replacing };
  void add(Member m, Declare how = Declare::New);
  void checkOverride(std::string_view name, uintptr_t slot) const;
  void setErrorHook(ErrorHook h) noexcept { errorHook_ = h; }

private:
  std::string name_;
  const ClassInfo* parent_;
  Factory factory_;
  ErrorHook errorHook_ = nullptr;
  std::vector<std::unique_ptr<Member>> own_;
  std::vector<const Member*> ordered_;
  std::vector<Value HBObject::*> dataMembers_;
  FlatNameMap<Route> routes_;  // every message the class answers
};

namespace detail {
template <class M>
struct MethodTraits;
template <class R, class C, class... P>
struct MethodTraits<R (C::*)(P...)> {
  using Class = C;
  static constexpr size_t arity = sizeof...(P);
  static constexpr bool takesArgs = (sizeof...(P) == 1 && (std::is_same_v<std::remove_cvref_t<P>, Args> && ...));
};
template <class R, class C, class... P>
struct MethodTraits<R (C::*)(P...) const> : MethodTraits<R (C::*)(P...)> {};

// A member function's place in the table of virtual functions, 0 for a
// non-virtual one. Under the Itanium C++ ABI that GCC and Clang follow on
// x86 (MinGW-w64 included) a pointer to member function is {ptr, adj}, and
// ptr holds 1 plus the function's offset in the table when it is virtual.
template <class M>
uintptr_t virtualSlot(M m) noexcept {
#if !defined(__GNUC__) || !(defined(__x86_64__) || defined(__i386__))
#error "virtualSlot reads member pointers as the Itanium C++ ABI lays them out on x86"
#endif
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } rep;
  static_assert(sizeof(M) == sizeof(rep));
  std::memcpy(&rep, &m, sizeof rep);
  return (rep.ptr & 1) != 0 ? rep.ptr : 0;
}

template <auto M>
Value thunk(HBObject& self, Args& a) {
  using T = MethodTraits<decltype(M)>;
  auto& obj = static_cast<typename T::Class&>(self);
  auto invoke = [&]() -> decltype(auto) {
    if constexpr (T::takesArgs)
      return (obj.*M)(a);
    else
      return [&]<size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
        return (obj.*M)(a[I + 1]...);
      }(std::make_index_sequence<T::arity>{});
  };
  if constexpr (std::is_void_v<decltype(invoke())>) {
    invoke();
    return Value();
  } else {
    return Value(invoke());
  }
}

template <class T>
Ref<HBObject> cloneOf(const T& obj) {
  if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
    return Ref<HBObject>(new T(obj));
  else
    return Ref<HBObject>();
}

template <class T>
HBObject* factory() {
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return nullptr;
  else
    return new T();
}
}  // namespace detail

template <class T, class Parent>
class ClassBuilder {
public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class C>
  ClassBuilder& data(const char* name, Value C::* member) {
    info_.add(dataMember(name, member));
    return *this;
  }
  // CLASSDATA; declared again in a subclass, the subclass has its own value.
  ClassBuilder& classdata(const char* name, Value* shared) {
    Member m;
    m.kind = Member::Kind::ClassData;
    m.name = name;
    m.classData = shared;
    info_.add(std::move(m));
    return *this;
  }
  template <auto M>
  ClassBuilder& method(const char* name) {
    info_.add(methodMember<M>(name));
    return *this;
  }
  // One method answering both `name` (no argument) and `_name` (the value).
  template <auto M>
  ClassBuilder& accessAssign(const char* name) {
    method<M>(name);
    return method<M>((std::string("_") + name).c_str());
  }
  // The class overrides, in C++, the virtual member that an ancestor's
  // entry for `name` calls: the inherited entry answers, no new one is made.
  template <auto M>
  ClassBuilder& overrides(const char* name) {
    static_assert(std::is_same_v<typename detail::MethodTraits<decltype(M)>::Class, T>,
                  "overrides names a member function that the class itself declares");
    info_.checkOverride(name, detail::virtualSlot(M));
    return *this;
  }
  // Both `name` and `_name`, as accessAssign declared them in an ancestor.
  template <auto M>
  ClassBuilder& overridesAccessAssign(const char* name) {
    overrides<M>(name);
    return overrides<M>((std::string("_") + name).c_str());
  }
  // A new entry in the place of an inherited message whose arguments or
  // kind really differ here: a method for an inherited DATA or method...
  template <auto M>
  ClassBuilder& replaces(const char* name) {
    info_.add(methodMember<M>(name), ClassInfo::Declare::Replacing);
    return *this;
  }
  // ... or a DATA for an inherited method.
  template <class C>
  ClassBuilder& replaces(const char* name, Value C::* member) {
    info_.add(dataMember(name, member), ClassInfo::Declare::Replacing);
    return *this;
  }
  // An inline method: a callable taking (T& self, Args&).
  template <class F>
  ClassBuilder& inlineMethod(const char* name, F f) {
    Member m;
    m.kind = Member::Kind::Inline;
    m.name = name;
    m.inlineFn = [f = std::move(f)](HBObject& self, Args& a) -> Value {
      if constexpr (std::is_void_v<std::invoke_result_t<F&, T&, Args&>>) {
        f(static_cast<T&>(self), a);
        return Value();
      } else {
        return Value(f(static_cast<T&>(self), a));
      }
    };
    info_.add(std::move(m));
    return *this;
  }
  // A declared method that does nothing and answers nil.
  ClassBuilder& virtualMethod(const char* name) {
    Member m;
    m.kind = Member::Kind::Virtual;
    m.name = name;
    info_.add(std::move(m));
    return *this;
  }
  template <Value (T::*M)(const std::string&, Args&)>
  ClassBuilder& onError() {
    info_.setErrorHook([](HBObject& self, const std::string& msg, Args& a) -> Value {
      return (static_cast<T&>(self).*M)(msg, a);
    });
    return *this;
  }

private:
  template <class C>
  static Member dataMember(const char* name, Value C::* member) {
    static_assert(std::is_base_of_v<C, T>);
    Member m;
    m.kind = Member::Kind::Data;
    m.name = name;
    m.data = static_cast<Value HBObject::*>(static_cast<Value T::*>(member));
    return m;
  }
  template <auto M>
  static Member methodMember(const char* name) {
    static_assert(std::is_base_of_v<typename detail::MethodTraits<decltype(M)>::Class, T>);
    Member m;
    m.kind = Member::Kind::Method;
    m.name = name;
    m.method = &detail::thunk<M>;
    m.virtualSlot = detail::virtualSlot(M);
    return m;
  }

  ClassInfo& info_;
};

template <class T, class Parent>
ClassInfo& defineClass(const char* name, void (*describe)(ClassBuilder<T, Parent>&)) {
  auto* info = new ClassInfo(name, &Parent::staticClass(), &detail::factory<T>);
  ClassBuilder<T, Parent> b(*info);
  describe(b);
  return *info;
}

// Sends a message by name. A message the class lacks goes to its error
// hook, else raises BASE 1004 "No exported method" (1005 "No exported
// variable" for an assignment) through the error block. Blocks answer EVAL;
// any other non-object raises 1004.
Value sendArgs(const Value& obj, std::string_view message, Args& args);
// The error of a message `msg` (upper case; "_NAME" an assignment) that
// `obj` does not answer, raised through the error block.
Value notFound(const Value& obj, const std::string& msg, Args& args);

template <class... A>
Value send(const Value& obj, std::string_view message, A&&... a) {
  ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  Args args = pack.args();
  return sendArgs(obj, message, args);
}

// Sends a message to each object of an array (ASEND) and answers nil.
void sendEach(const Value& objects, std::string_view message, Args& args);

// The object a value holds, as a T (a library class, or a base of one);
// null for another value or an object of another class.
template <class T>
T* as(const Value& v) noexcept {
  return dynamic_cast<T*>(v.asObject());
}

// Calls the method M of `self` with C++ arguments packed as a send passes
// them: for methods that read their arguments by position (Args&).
template <auto M, class C, class... A>
Value invoke(C& self, A&&... a) {
  ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  Args args = pack.args(&self);
  return detail::thunk<M>(self, args);
}

// A new object of class T made by its New with these arguments: New's
// answer, which may be another object (a shared font found in the cache).
template <class T, class... A>
Value create(A&&... a) {
  Ref<T> obj = make<T>();
  return invoke<&T::New>(*obj, std::forward<A>(a)...);
}

}  // namespace xb

// Inside a class body: ties the class to its table, and gives the class its
// clone (OCLONE) through the copy constructor; a class whose members cannot
// be copied deletes its copy constructor, and its clone is null.
#define XB_OBJECT(T)                                                              \
public:                                                                           \
  static ::xb::ClassInfo& staticClass();                                          \
  const ::xb::ClassInfo& xbClass() const override { return staticClass(); }      \
  ::xb::Ref<::xb::HBObject> clone() const override { return ::xb::detail::cloneOf(*this); }

// Beside the class, in its .cpp: the table of DATA and methods. The body
// receives the builder as `c`. Also registers the class function (the class
// name called as a function returns a fresh instance without running New).
#define XB_CLASS(T, Parent) XB_CLASS_NAMED(T, Parent, #T)
// The same for a class whose name in the language is not its C++ name.
#define XB_CLASS_NAMED(T, Parent, Name)                                                      \
  static void xb_describe_##T(::xb::ClassBuilder<T, Parent>&);                               \
  ::xb::ClassInfo& T::staticClass() {                                                        \
    static ::xb::ClassInfo& info = ::xb::defineClass<T, Parent>(Name, &xb_describe_##T);     \
    return info;                                                                             \
  }                                                                                          \
  [[maybe_unused]] static const ::xb::ClassInfo& xb_class_##T = T::staticClass();           \
  static void xb_describe_##T([[maybe_unused]] ::xb::ClassBuilder<T, Parent>& c)
