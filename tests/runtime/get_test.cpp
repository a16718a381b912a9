// The Get class as library code uses it: subclassed in C++, driven by
// message, its buffer, cursor and picture assigned from outside.
#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/get.h"
#include "runtime/set.h"
#include "runtime/valuetext.h"

using namespace xb;

namespace {

// A subclass whose Display records what it was asked to show, as a field
// that shows the buffer in a window does.
class TShownGet : public Get {
  XB_OBJECT(TShownGet)
public:
  Value Display() override {
    ++shown;
    lastShown = buffer;
    return Value(this);
  }
  int shown = 0;
  Value lastShown;
};

}  // namespace

XB_CLASS(TShownGet, Get) {}

namespace {

Value varBlock(Value& var) {
  return block([&var](Args& a) -> Value {
    if (a.count() == 0) return var;
    return var = a[1];
  });
}

}  // namespace

TEST(GetClass, SubclassDisplayIsReachedFromEveryEdit) {
  setResetAll();
  Value var = "abc";
  Ref<TShownGet> g = make<TShownGet>();
  Value obj(g);
  send(obj, "New", 1, 1, varBlock(var), "var", "@!");
  EXPECT_EQ(obj.asObject()->className(), "TSHOWNGET");
  EXPECT_TRUE(obj.asObject()->xbClass().isKindOf("GET"));

  send(obj, "SetFocus");
  EXPECT_EQ(g->lastShown.asString(), "ABC");
  int before = g->shown;
  send(obj, "overstrike", "x");  // by name, in any case
  g->OverStrike(Value("y"));     // and directly
  EXPECT_GT(g->shown, before + 1);
  EXPECT_EQ(g->lastShown.asString(), "XYC");
  g->Assign();
  EXPECT_EQ(var.asString(), "XYC");
}

TEST(GetClass, AssignedBufferPosAndPictureKeepTheEditConsistent) {
  setResetAll();
  Value var = 1234567;
  Value obj = call("GETNEW", 1, 1, varBlock(var), "var", "9,999,999");
  ASSERT_TRUE(obj.isObject());
  EXPECT_EQ(obj.asObject()->className(), "GET");
  send(obj, "SetFocus");
  EXPECT_EQ(send(obj, "buffer").asString(), "1,234,567");

  // The picture without its commas while editing, back with them after.
  send(obj, "_picture", "9999999");
  send(obj, "UpdateBuffer");
  EXPECT_EQ(send(obj, "buffer").asString(), "1234567");
  EXPECT_EQ(send(obj, "decPos").asInt(), 8);
  send(obj, "_pos", 3);
  send(obj, "OverStrike", "0");
  send(obj, "Assign");
  EXPECT_EQ(var.asInt(), 1204567);
  send(obj, "_picture", "9,999,999");
  send(obj, "UpdateBuffer");
  EXPECT_EQ(send(obj, "buffer").asString(), "1,204,567");

  // A cursor past the end rests on the last position with typeOut set; a
  // cursor on a literal moves to the next editable position.
  send(obj, "_pos", 50);
  EXPECT_EQ(send(obj, "pos").asInt(), 9);
  EXPECT_TRUE(send(obj, "typeOut").asLogical());
  send(obj, "_pos", 2);
  EXPECT_EQ(send(obj, "pos").asInt(), 3);

  // The clear flag is plain data: a field sets it to make the next digit
  // replace the number.
  send(obj, "Home");
  send(obj, "_clear", true);
  send(obj, "OverStrike", "5");
  send(obj, "Assign");
  EXPECT_EQ(var.asInt(), 5);
  send(obj, "KillFocus");
  EXPECT_TRUE(send(obj, "buffer").isNil());
}

TEST(GetClass, DateBufferAssignedByMessageIsChecked) {
  setResetAll();
  Value var = Value::date(0);
  Value obj = call("GETNEW", 1, 1, varBlock(var), "var");
  send(obj, "SetFocus");
  send(obj, "_buffer", "02/30/24");
  EXPECT_TRUE(send(obj, "badDate").asLogical());
  send(obj, "_buffer", "02/28/24");
  EXPECT_FALSE(send(obj, "badDate").asLogical());
  send(obj, "Assign");
  EXPECT_EQ(valueText(var), "D:19240228");
  EXPECT_EQ(valueText(send(obj, "original")), "D:EMPTY");
  EXPECT_EQ(send(obj, "type").asString(), "D");
}

// A timestamp is edited as its date and its time of day: the buffer shows
// both, digits typed over it change both, a time that does not exist is a
// bad date, and the value assigned keeps its time.
TEST(GetClass, ATimestampIsEditedWithItsTime) {
  setResetAll();
  call("__SETCENTURY", true);
  Value var = Value::timestamp(julianFromYMD(2021, 7, 4), 49530000);
  Value obj = call("GETNEW", 1, 1, varBlock(var), "var");
  send(obj, "SetFocus");
  EXPECT_EQ(send(obj, "type").asString(), "T");
  EXPECT_EQ(send(obj, "buffer").asString(), "07/04/2021 13:45:30.000");
  send(obj, "_pos", 12);
  for (const char* digit : {"0", "8", "0", "5"}) send(obj, "OverStrike", digit);
  EXPECT_EQ(send(obj, "buffer").asString(), "07/04/2021 08:05:30.000");
  send(obj, "Assign");
  EXPECT_EQ(var.valType(), 'T');
  EXPECT_EQ(var.asDate(), julianFromYMD(2021, 7, 4));
  EXPECT_EQ(var.timeOfDay(), 29130000);
  send(obj, "_buffer", "07/04/2021 25:00:00.000");
  EXPECT_TRUE(send(obj, "badDate").asLogical());
  call("__SETCENTURY", false);
}
