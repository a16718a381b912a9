#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

namespace {
class TShape : public HBObject {
  XB_OBJECT(TShape)
public:
  Value nTop{0}, cName{"shape"};
  static Value nCount;
  virtual Value Area() { return 0; }
  Value Move(const Value& n) {
    nTop = nTop.asInt() + n.asInt();
    return Value(this);
  }
  Value cTitle(Args& a) {
    if (a.count()) cName = a[1];
    return cName;
  }
};
Value TShape::nCount{0};

class TBox : public TShape {
  XB_OBJECT(TBox)
public:
  Value nWidth{2};
  Value Area() override { return nWidth.asInt() * nWidth.asInt(); }
};
}  // namespace

XB_CLASS(TShape, HBObject) {
  c.data("nTop", &TShape::nTop)
      .data("cName", &TShape::cName)
      .classdata("nCount", &TShape::nCount)
      .method<&TShape::Area>("Area")
      .method<&TShape::Move>("Move")
      .accessAssign<&TShape::cTitle>("cTitle")
      .virtualMethod("Paint");
}

XB_CLASS(TBox, TShape) { c.data("nWidth", &TBox::nWidth); }

TEST(ClassEngine, DataOrderInheritanceAndVirtualDispatch) {
  Value box = call("TBOX");
  ASSERT_TRUE(box.isObject());
  EXPECT_EQ(box.asObject()->className(), "TBOX");
  auto names = box.asObject()->xbClass().dataNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "nTop");
  EXPECT_EQ(names[2], "nWidth");
  send(box, "_nWidth", 3);
  EXPECT_EQ(send(box, "area").asInt(), 9);
  EXPECT_EQ(send(send(box, "Move", 5), "nTop").asInt(), 5);
  EXPECT_EQ(send(box, "_cTitle", "x").asString(), "x");
  EXPECT_EQ(send(box, "cTitle").asString(), "x");
  EXPECT_TRUE(send(box, "Paint").isNil());
  send(box, "_nCount", 7);
  EXPECT_EQ(TShape::nCount.asInt(), 7);
}

TEST(ClassEngine, UnknownMessageRaisesThroughErrorBlock) {
  Value seen;
  Value old = setErrorBlock(block([&](Args& a) {
    seen = a[1];
    return Value("subst");
  }));
  Value box = call("TBOX");
  EXPECT_EQ(send(box, "Nothing").asString(), "subst");
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1004);
  EXPECT_EQ(send(seen, "Operation").asString(), "NOTHING");
  send(box, "_Nothing", 1);
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1005);
  setErrorBlock(old);
}

TEST(ClassEngine, ObjectsEndWithTheirLastReference) {
  int64_t before = HBObject::liveCount();
  {
    Value a = call("TBOX");
    Value arr = Value::array({a, a});
    EXPECT_EQ(HBObject::liveCount(), before + 1);
  }
  EXPECT_EQ(HBObject::liveCount(), before);
}
