/*
 * Tests the class engine: C++ classes derived from HBObject register their DATA, CLASSDATA and
 * methods in XB_CLASS builders, and the tests reach them by name through send and call or directly
 * through C++. Members are listed parent first, and an override answers a send and a call through
 * the base type alike. CLASSDATA is shared down the hierarchy unless a class redeclares it.
 * Unknown messages go to an onError method or the error block. A builder table that would give one
 * message two routes stops the program while the class is defined. ErrorBlockScope puts back the
 * previous error block, and HBObject::liveCount tracks when objects end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

namespace {
// Its Value fields become DATA in XB_CLASS(TShape) below; the static nCount and lRegistered are
// CLASSDATA, shared by every subclass that does not declare its own.
class TShape : public HBObject {
  XB_OBJECT(TShape)
public:
  // lNewRan stays false unless New runs, which lets a test see that the class function and
  // creation by name skip New.
  Value nTop{0}, cName{"shape"}, lNewRan{false}, oLink;
  static Value nCount, lRegistered;
  // Returns Self, so a chained send can read lNewRan from the result.
  Value New() {
    lNewRan = true;
    return Value(this);
  }
  // Virtual, so TBox's override answers both a send of "Area" and a C++ call through TShape&; a
  // plain TShape answers 0.
  virtual Value Area() { return 0; }
  virtual Value Describe() { return "shape"; }
  // Adds n to nTop and returns Self; from a fresh object, Move 5 followed by a read of nTop gives
  // 5.
  Value Move(const Value& n) {
    nTop = nTop.asInt() + n.asInt();
    return Value(this);
  }
  // Registered with accessAssign, so "cTitle" and "_cTitle" both land here; a setter send carries
  // one argument, so a.count() is nonzero and cName takes a[1]. Sending _cTitle "x" answers "x"
  // and leaves cName as "x".
  Value cTitle(Args& a) {
    if (a.count()) cName = a[1];
    return cName;
  }
  // Class code reads CLASSDATA through the object's class.
  Value Register() {
    // The name is looked up through the receiver's class, not through TShape::lRegistered, so a
    // TCircle reaches its own flag while a TBox reaches TShape's. The first call per flag answers
    // true and every later call false.
    Value* reg = classData("lRegistered");
    if (reg->asLogical()) return false;
    *reg = true;
    return true;
  }
  // Registered under "_Hidden", which shows that a leading underscore can name a method as well as
  // a setter.
  Value Hidden(const Value& x) { return "hidden " + x.asString(); }
  // Bound to "==": compares nTop only, and a non-object argument answers false.
  Value Same(const Value& o) { return o.isObject() && static_cast<TShape*>(o.asObject())->nTop.asInt() == nTop.asInt(); }
  // Bound to "++"; Dec below is bound to "--". Both change nTop by one and return Self.
  Value Inc() {
    nTop = nTop.asInt() + 1;
    return Value(this);
  }
  Value Dec() {
    nTop = nTop.asInt() - 1;
    return Value(this);
  }
  // Drops the only reference to Self held elsewhere, then goes on using Self.
  Value Detach(Args& a) {
    // a[1] is the holder whose oLink is cleared; the test then expects nTop (9) back, so the
    // receiver is still alive when the method returns.
    static_cast<TShape*>(a[1].asObject())->oLink = Value();
    return nTop;
  }
  Value Measure(Args& a) {
    // Fills argument slots 1 and 2; only an argument sent with byRef sees the change, which is why
    // the test's unit keeps "in".
    a.out(1, 42);
    a.out(2, "cm");
    return true;
  }
};
// Storage for TShape's CLASSDATA, which TBox and TStretchBox also use; TCircle defines its own
// below.
Value TShape::nCount{0};
Value TShape::lRegistered{false};

class TBox : public TShape {
  XB_OBJECT(TBox)
public:
  // With a width of 2 a fresh box's Area is 4; the tests change it with _nWidth.
  Value nWidth{2};
  Value Area() override { return nWidth.asInt() * nWidth.asInt(); }
  // Calls TShape::Describe explicitly, so the answer is "box of shape".
  Value Describe() override { return "box of " + TShape::Describe().asString(); }  // Super
};

// Moves by a number of steps of a size: other arguments than TShape's Move.
class TStretchBox : public TShape {
  XB_OBJECT(TStretchBox)
public:
  // Multiplies before delegating: Move 2, 3 adds 6 to nTop. It has a different signature from
  // TShape::Move, so it is registered with replaces.
  Value Move(const Value& nSteps, const Value& nSize) { return TShape::Move(nSteps.asInt() * nSize.asInt()); }
};

// Code of the base class that calls Area through its own type.
Value areaThroughBase(TShape& shape) { return shape.Area(); }

// Declares its own lRegistered and its own nCount.
class TCircle : public TShape {
  XB_OBJECT(TCircle)
public:
  Value nRadius{1};
  static Value nCount, lRegistered;
};
// Starts at 100, not TShape's 0, so a test can tell which class's storage a send reached.
Value TCircle::nCount{100};
Value TCircle::lRegistered{false};

// Answers unknown messages through its error method: fields held by name.
class TBag : public HBObject {
  XB_OBJECT(TBag)
public:
  // Keys are upper-cased by Put; the tests' sends of "_cname" and "CNAME" both find "CNAME", and
  // the error operation reads "TBAG:MISSING", so messages reach OnError upper-cased.
  std::map<std::string, Value> fields;
  Value Put(const Value& name) {
    fields[upper(name.asString())] = Value();
    return Value(this);
  }
  Value OnError(const std::string& msg, Args& a) {
    // A leading "_" followed by at least one character is an assignment, and the rest of the name
    // is looked up; a lone "_" is looked up as it is.
    bool assign = msg.size() > 1 && msg[0] == '_';
    auto it = fields.find(assign ? msg.substr(1) : msg);
    if (it == fields.end()) {
      ErrorInfo e;
      e.genCode = EG_NOMETHOD;
      // 1005 for an assignment and 1004 for a read, the same subcodes the engine's own
      // unknown-message errors carry in the tests below.
      e.subCode = assign ? 1005 : 1004;
      e.description = "Message not found";
      e.operation = className() + ":" + msg;
      return errorSubst(std::move(e));
    }
    // An assignment stores its one argument and answers it; a read answers the stored value.
    if (assign) it->second = a[1];
    return it->second;
  }
};
}  // namespace

// Registration order is the member order: after the root's members, these follow as written, so
// Paint comes last. Paint is declared with no C++ body, and a send of it answers NIL.
XB_CLASS(TShape, HBObject) {
  c.data("nTop", &TShape::nTop)
      .data("cName", &TShape::cName)
      .data("lNewRan", &TShape::lNewRan)
      .data("oLink", &TShape::oLink)
      .classdata("nCount", &TShape::nCount)
      .classdata("lRegistered", &TShape::lRegistered)
      .method<&TShape::New>("New")
      .method<&TShape::Area>("Area")
      .method<&TShape::Describe>("Describe")
      .method<&TShape::Move>("Move")
      .accessAssign<&TShape::cTitle>("cTitle")
      .method<&TShape::Register>("Register")
      .method<&TShape::Hidden>("_Hidden")
      .method<&TShape::Same>("==")
      .method<&TShape::Inc>("++")
      .method<&TShape::Dec>("--")
      .method<&TShape::Detach>("Detach")
      .method<&TShape::Measure>("Measure")
      .inlineMethod("Twice", [](TShape& self, Args&) { return self.nTop.asInt() * 2; })
      .virtualMethod("Paint");
}

XB_CLASS(TBox, TShape) {
  // overrides keeps TShape's entries for Area and Describe rather than adding new ones, so
  // find("Area") names TShape as the owner.
  c.data("nWidth", &TBox::nWidth).overrides<&TBox::Area>("Area").overrides<&TBox::Describe>("Describe");
}

// replaces hands the inherited Move entry to TStretchBox at the same place in the member list.
XB_CLASS(TStretchBox, TShape) { c.replaces<&TStretchBox::Move>("Move"); }

XB_CLASS(TCircle, TShape) {
  // Redeclaring nCount and lRegistered as CLASSDATA gives TCircle its own storage for both.
  c.data("nRadius", &TCircle::nRadius)
      .classdata("nCount", &TCircle::nCount)
      .classdata("lRegistered", &TCircle::lRegistered)
      .data("cName", &TCircle::cName);  // redeclared: keeps its place
}

// Messages that no declared member answers go to OnError; declared ones such as ClassName are
// answered first.
XB_CLASS(TBag, HBObject) { c.method<&TBag::Put>("Put").onError<&TBag::OnError>(); }

namespace {
// Installs an error block for one test and restores the previous one.
struct ErrorBlockScope {
  // The block that setErrorBlock returned, put back by the destructor even when a failed ASSERT
  // ends the test early.
  Value old;
  explicit ErrorBlockScope(const Value& blk) : old(setErrorBlock(blk)) {}
  ~ErrorBlockScope() { setErrorBlock(old); }
};
}  // namespace

TEST(ClassEngine, DataInDeclarationOrderParentFirst) {
  Value box = call("TBOX");
  ASSERT_TRUE(box.isObject());
  EXPECT_EQ(box.asObject()->className(), "TBOX");
  // The parent's DATA come first, in declaration order, followed by TBox's nWidth.
  EXPECT_EQ(box.asObject()->xbClass().dataNames(), (std::vector<std::string>{"nTop", "cName", "lNewRan", "oLink", "nWidth"}));
  // A redeclared DATA stays where the parent declared it.
  EXPECT_EQ(TCircle::staticClass().dataNames(),
            (std::vector<std::string>{"nTop", "cName", "lNewRan", "oLink", "nRadius"}));
  auto& members = TShape::staticClass().members();
  EXPECT_EQ(members.front()->name, "ClassName");  // the root's members come first
  EXPECT_EQ(members.back()->name, "Paint");
}

TEST(ClassEngine, SendsByNameReachTheSameCodeAsCpp) {
  Value box = call("TBOX");
  send(box, "_nWidth", 3);
  // Width 3 gives 9; the message name matches in any case.
  EXPECT_EQ(send(box, "area").asInt(), 9);  // virtual dispatch, any case
  EXPECT_EQ(send(box, "DESCRIBE").asString(), "box of shape");
  // Move answers Self, so the nested send reads nTop 5; Twice then answers 10.
  EXPECT_EQ(send(send(box, "Move", 5), "nTop").asInt(), 5);
  EXPECT_EQ(send(box, "Twice").asInt(), 10);
  EXPECT_TRUE(send(box, "Paint").isNil());
  EXPECT_EQ(send(box, "_cTitle", "x").asString(), "x");
  EXPECT_EQ(send(box, "cTitle").asString(), "x");
  EXPECT_EQ(static_cast<TBox*>(box.asObject())->cName.asString(), "x");
  // A method named with a leading "_" is a method, not a setter.
  EXPECT_EQ(send(box, "_Hidden", "y").asString(), "hidden y");
  EXPECT_EQ(send(box, "ClassName").asString(), "TBOX");
}

// One route: the subclass's C++ override answers a send by name and a call
// through the base type alike.
TEST(ClassEngine, AnOverrideAnswersBothRoutes) {
  Value box = call("TBOX");
  send(box, "_nWidth", 4);
  EXPECT_EQ(send(box, "Area").asInt(), 16);
  // The same 16 through a plain C++ call on the base type.
  EXPECT_EQ(areaThroughBase(*static_cast<TShape*>(box.asObject())).asInt(), 16);
  // The inherited entry answers: the table holds one member for Area.
  const Member* area = TBox::staticClass().find("Area");
  ASSERT_NE(area, nullptr);
  // Owner TShape: overrides reused the inherited member.
  EXPECT_EQ(area->owner, &TShape::staticClass());
  EXPECT_EQ(send(call("TSHAPE"), "Area").asInt(), 0);
}

// Tables that would give a message two routes stop the program while the
// class is defined, naming the class, the message and the ancestor.
class TBadBox : public TShape {
public:
  Value nHeight;
  Value Area() override { return 1; }
  Value Move(const Value&) { return 2; }  // hides TShape::Move: not virtual
  Value Other() { return 3; }
};

template <class F>
void defineBadBox(F describe) {
  // A class with TShape as parent, so each describe passed in runs the builder's checks against
  // TShape's members inside the EXPECT_DEATH child process.
  auto* info = new ClassInfo("TBADBOX", &TShape::staticClass(), nullptr);
  ClassBuilder<TBadBox, TShape> b(*info);
  describe(b);
}

TEST(ClassEngineDeathTest, ASecondEntryForAnInheritedMessageStopsTheProgram) {
  using B = ClassBuilder<TBadBox, TShape>;
  // Each case is one mistake: a second entry for an inherited method, DATA reusing an inherited
  // name, an inline method over an inherited one, overriding a non-virtual function, overriding
  // with an unrelated function, and overriding or replacing a message that no ancestor answers.
  EXPECT_DEATH(defineBadBox([](B& c) { c.method<&TBadBox::Area>("Area"); }),
               "TBADBOX declares \"Area\" again, which TSHAPE answers already");
  EXPECT_DEATH(defineBadBox([](B& c) { c.data("nTop", &TBadBox::nHeight); }), "TBADBOX declares \"nTop\" again");
  EXPECT_DEATH(defineBadBox([](B& c) { c.inlineMethod("Describe", [](TBadBox&, Args&) { return 0; }); }),
               "TBADBOX declares \"Describe\" again, which TSHAPE answers already");
  EXPECT_DEATH(defineBadBox([](B& c) { c.overrides<&TBadBox::Move>("Move"); }),
               "TBADBOX overrides \"Move\", but the member function that TSHAPE answers it with is not virtual");
  EXPECT_DEATH(defineBadBox([](B& c) { c.overrides<&TBadBox::Other>("Describe"); }),
               "TBADBOX overrides \"Describe\" with a member function that does not override TSHAPE's");
  EXPECT_DEATH(defineBadBox([](B& c) { c.overrides<&TBadBox::Area>("Volume"); }),
               "TBADBOX overrides \"Volume\", which no ancestor answers");
  EXPECT_DEATH(defineBadBox([](B& c) { c.replaces<&TBadBox::Other>("Volume"); }),
               "TBADBOX replaces \"Volume\", which no ancestor answers");
}

TEST(ClassEngine, ReplacesTakesTheInheritedPlace) {
  // Starting from 0, 2 steps of size 3 give nTop 6.
  Value moved = send(call("TSTRETCHBOX"), "Move", 2, 3);
  EXPECT_EQ(send(moved, "nTop").asInt(), 6);
  const Member* move = TStretchBox::staticClass().find("Move");
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->owner, &TStretchBox::staticClass());
  const auto& shape = TShape::staticClass().members();
  const auto& stretched = TStretchBox::staticClass().members();
  // Equal size and names in the same order: replaces added no member.
  ASSERT_EQ(shape.size(), stretched.size());
  for (size_t i = 0; i < shape.size(); ++i) EXPECT_EQ(shape[i]->name, stretched[i]->name);
}

TEST(ClassEngine, OperatorMessages) {
  Value a = call("TSHAPE"), b = call("TSHAPE");
  EXPECT_TRUE(send(a, "==", b).asLogical());
  send(a, "++");
  send(a, "++");
  send(b, "--");
  EXPECT_EQ(send(a, "nTop").asInt(), 2);
  EXPECT_EQ(send(b, "nTop").asInt(), -1);
  EXPECT_FALSE(send(a, "==", b).asLogical());
}

TEST(ClassEngine, ClassDataSharedUnlessRedeclared) {
  Value shape = call("TSHAPE"), box = call("TBOX"), circle = call("TCIRCLE");
  // Reset first, because CLASSDATA is static and keeps its value across tests in the process.
  TShape::nCount = 0;
  send(box, "_nCount", 7);
  EXPECT_EQ(TShape::nCount.asInt(), 7);  // TBox shares TShape's
  EXPECT_EQ(send(shape, "nCount").asInt(), 7);
  EXPECT_EQ(send(circle, "nCount").asInt(), 100);  // TCircle has its own
  send(circle, "_nCount", 101);
  EXPECT_EQ(TShape::nCount.asInt(), 7);
  EXPECT_EQ(TCircle::nCount.asInt(), 101);

  // lRegistered: once per declaring class, even from the parent's code.
  TShape::lRegistered = false;
  TCircle::lRegistered = false;
  EXPECT_TRUE(send(shape, "Register").asLogical());
  EXPECT_FALSE(send(box, "Register").asLogical());   // shared with TShape
  EXPECT_TRUE(send(circle, "Register").asLogical());  // its own
  EXPECT_FALSE(send(circle, "Register").asLogical());
  // classData matches names in any case and finds only CLASSDATA.
  EXPECT_EQ(box.asObject()->classData("NCOUNT"), &TShape::nCount);
  EXPECT_EQ(box.asObject()->classData("nTop"), nullptr);  // not CLASSDATA
}

TEST(ClassEngine, ClassFunctionAndCreationByNameSkipNew) {
  // The class function builds the object without running New, so lNewRan is still false.
  Value a = call("TShape");
  ASSERT_TRUE(a.isObject());
  EXPECT_FALSE(send(a, "lNewRan").asLogical());
  EXPECT_TRUE(send(send(a, "New"), "lNewRan").asLogical());
  const ClassInfo* cls = ClassInfo::byName("tcircle");
  ASSERT_NE(cls, nullptr);
  // create() also skips New; nRadius holds its initializer 1.
  Ref<HBObject> c = cls->create();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->className(), "TCIRCLE");
  EXPECT_EQ(send(Value(c), "nRadius").asInt(), 1);
  EXPECT_EQ(ClassInfo::byName("TNOSUCH"), nullptr);
}

TEST(ClassEngine, ClassesEnumerateInDefinitionOrder) {
  auto& all = ClassInfo::all();
  // Answers a class's position in all(), or all.size() when the name is unknown, which is what the
  // ASSERT below guards against.
  auto at = [&](const char* n) { return std::find(all.begin(), all.end(), ClassInfo::byName(n)) - all.begin(); };
  ASSERT_LT(at("TCIRCLE"), static_cast<ptrdiff_t>(all.size()));
  EXPECT_EQ(at("HBOBJECT"), 0);
  EXPECT_LT(at("TSHAPE"), at("TBOX"));
  EXPECT_LT(at("TBOX"), at("TCIRCLE"));
  EXPECT_LT(at("TCIRCLE"), at("TBAG"));
}

TEST(ClassEngine, KindAndMemberTests) {
  const ClassInfo& box = TBox::staticClass();
  EXPECT_TRUE(box.isKindOf(TShape::staticClass()));
  EXPECT_TRUE(box.isKindOf(HBObject::staticClass()));
  EXPECT_FALSE(box.isKindOf(TCircle::staticClass()));
  // Names match in any case; a parent is never a kind of its child.
  EXPECT_TRUE(box.isKindOf("tshape"));
  EXPECT_FALSE(TShape::staticClass().isKindOf("TBOX"));
  Value b = call("TBOX");
  EXPECT_TRUE(send(b, "IsKindOf", "TSHAPE").asLogical());
  EXPECT_TRUE(send(b, "IsKindOf", call("TSHAPE")).asLogical());
  EXPECT_FALSE(send(b, "IsKindOf", "TCIRCLE").asLogical());
  EXPECT_TRUE(box.hasMethod("area"));
  EXPECT_TRUE(box.hasMethod("cTitle"));
  EXPECT_TRUE(box.hasMethod("_cTitle"));
  EXPECT_TRUE(box.hasMethod("++"));
  // DATA are not methods, and a setter name like "_nWidth" is not DATA.
  EXPECT_FALSE(box.hasMethod("nWidth"));
  EXPECT_TRUE(box.hasData("nwidth"));
  EXPECT_TRUE(box.hasData("nCount"));  // CLASSDATA too
  EXPECT_FALSE(box.hasData("_nWidth"));
  EXPECT_FALSE(box.hasData("Area"));
}

TEST(ClassEngine, UnknownMessagesRaiseThroughTheErrorBlock) {
  Value seen;
  ErrorBlockScope scope(block([&](Args& a) {
    seen = a[1];
    return Value("subst");
  }));
  Value box = call("TBOX");
  // The error block's answer stands in for the missing method's answer.
  EXPECT_EQ(send(box, "Nothing", 1).asString(), "subst");
  EXPECT_EQ(send(seen, "GenCode").asInt(), EG_NOMETHOD);
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1004);
  EXPECT_EQ(send(seen, "SubSystem").asString(), "BASE");
  EXPECT_EQ(send(seen, "Description").asString(), "No exported method");
  EXPECT_EQ(send(seen, "Operation").asString(), "NOTHING");
  Value errArgs = send(seen, "Args");
  ASSERT_TRUE(errArgs.isArray());
  // The error's Args hold the receiver and the one argument sent, two items in all.
  ASSERT_EQ(errArgs.asArray()->items.size(), 2u);
  EXPECT_TRUE(errArgs.asArray()->items[0].sameAs(box));
  EXPECT_TRUE(send(seen, "CanSubstitute").asLogical());

  EXPECT_EQ(send(box, "_Nothing", 1).asString(), "subst");
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1005);
  EXPECT_EQ(send(seen, "GenCode").asInt(), EG_NOVARMETHOD);
  EXPECT_EQ(send(seen, "Description").asString(), "No exported variable");
  EXPECT_EQ(send(seen, "Operation").asString(), "NOTHING");
  // "_" + a method name is not an assignment.
  send(box, "_Area", 1);
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1005);

  // Values that are not objects answer no message; blocks answer EVAL.
  EXPECT_EQ(send(Value("abc"), "upper").asString(), "subst");
  EXPECT_EQ(send(seen, "Operation").asString(), "UPPER");
  // EVAL on a number is an unknown message too, raised with "EVAL" as the operation.
  EXPECT_EQ(call("EVAL", 1).asString(), "subst");
  EXPECT_EQ(send(seen, "Operation").asString(), "EVAL");
  EXPECT_EQ(send(block([](Args& a) { return a.ni(1) + 1; }), "Eval", 2).asInt(), 3);
}

TEST(ClassEngine, UnknownMessageWithoutErrorBlockThrows) {
  ErrorBlockScope scope{Value()};
  // With NIL as the error block, the error leaves send as an UnhandledError.
  EXPECT_THROW(send(call("TBOX"), "Nothing"), UnhandledError);
}

TEST(ClassEngine, ErrorMethodAnswersUnknownMessages) {
  Value bag = call("TBAG");
  send(bag, "Put", "cName");
  send(bag, "_cname", "Ann");
  EXPECT_EQ(send(bag, "CNAME").asString(), "Ann");
  EXPECT_EQ(send(bag, "ClassName").asString(), "TBAG");  // declared messages first
  Value seen;
  ErrorBlockScope scope(block([&](Args& a) {
    seen = a[1];
    return Value();
  }));
  send(bag, "Missing");
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1004);
  EXPECT_EQ(send(seen, "Description").asString(), "Message not found");
  EXPECT_EQ(send(seen, "Operation").asString(), "TBAG:MISSING");
  send(bag, "_Missing", 1);
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1005);
}

TEST(ClassEngine, ByReferenceArgumentsThroughSend) {
  Value shape = call("TSHAPE");
  Value n, unit = "in";
  // Only n is passed with byRef, so Measure's 42 reaches it.
  EXPECT_TRUE(send(shape, "Measure", byRef(n), unit).asLogical());
  EXPECT_EQ(n.asInt(), 42);
  EXPECT_EQ(unit.asString(), "in");  // passed by value: unchanged
}

TEST(ClassEngine, CloneCopiesData) {
  Value a = call("TBOX");
  Value arr = Value::array({1});
  send(a, "_nWidth", 5);
  send(a, "_oLink", arr);
  Ref<HBObject> b = a.asObject()->clone();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->className(), "TBOX");
  EXPECT_EQ(send(Value(b), "nWidth").asInt(), 5);
  // The clone's DATA are independent, as the nWidth change shows, but the array in oLink is the
  // same one.
  EXPECT_TRUE(send(Value(b), "oLink").sameAs(arr));  // shared, not copied
  send(Value(b), "_nWidth", 6);
  EXPECT_EQ(send(a, "nWidth").asInt(), 5);
}

TEST(ClassEngine, ObjectsEndWithTheirLastReference) {
  int64_t before = HBObject::liveCount();
  {
    Value a = call("TBOX");
    // Two array references to the same object still count as one live object, which ends when the
    // scope closes.
    Value arr = Value::array({a, a});
    EXPECT_EQ(HBObject::liveCount(), before + 1);
  }
  EXPECT_EQ(HBObject::liveCount(), before);
  {
    // A method that drops the last other reference to its receiver runs to
    // its end on a live object.
    Value holder = call("TSHAPE");
    send(holder, "_oLink", call("TBOX"));
    const Value& link = static_cast<TShape*>(holder.asObject())->oLink;
    send(link, "_nTop", 9);
    // Detach clears the holder's oLink and still answers nTop 9.
    EXPECT_EQ(send(link, "Detach", holder).asInt(), 9);
    EXPECT_TRUE(send(holder, "oLink").isNil());
  }
  // Both the holder and the box it linked have ended.
  EXPECT_EQ(HBObject::liveCount(), before);
}
