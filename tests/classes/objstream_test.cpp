// The object stream and the object text under Wine: the exact bytes of
// small records and array blocks, nested arrays read back, a reader that
// never runs past its data, a form with a static text, a button and a menu
// saved and loaded into a fresh form (the loaded button's click reaching
// the form's method), the object text of a control and of nested arrays,
// and fonts, brushes and menus through their Save and Load.
#include "source/classes/objstream.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "source/classes/window.h"
#include "tests/classes/test_controls.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::newObject;
using xbtest::pixelButton;
using xbtest::rectInParent;
using xbtest::windowOf;

namespace xbtest {

// A designed form: its property list carries its controls, and it has a
// DATA for each control's variable name and the method its button's
// event names.
class TStreamForm : public TWindow {
  XB_OBJECT(TStreamForm)
 public:
  // oSay1 and oButton1 are set on Load to the loaded controls whose cVarName matches. aClicks
  // starts nil and collects what Button1Click receives.
  Value oSay1, oButton1, aClicks;
  static Value aProperties;
};

// Class data shared by every TStreamForm. aControls and oMenu in this list are what carry the
// form's controls and menu into its saved record and its object text.
Value TStreamForm::aProperties =
    Value::array({"aControls", "cTitle", "cVarName", "nTop", "nLeft", "nWidth", "nHeight", "oMenu"});

XB_CLASS(TStreamForm, TWindow) {
  c.data("oSay1", &TStreamForm::oSay1)
      .data("oButton1", &TStreamForm::oButton1)
      .data("aClicks", &TStreamForm::aClicks)
      .classdata("aProperties", &TStreamForm::aProperties)
      .inlineMethod("Button1Click", [](TStreamForm& self, Args& a) {
        // aClicks is nil until the first call, so the empty array is made here and later calls
        // only append.
        if (!self.aClicks.isArray()) self.aClicks = Value::array(size_t{0});
        // a[1] is the sender the event passes on: the tests expect the clicked button, or the menu
        // item whose block was run.
        self.aClicks.asArray()->items.push_back(a[1]);
        return Value();
      });
}

}  // namespace xbtest

namespace {

// Two bytes, low byte first, as the stream writes every length and count: i2(300) is 0x2C then
// 0x01. Only the low 16 bits of n are kept.
std::string i2(int n) {
  std::string s(2, '\0');
  s[0] = static_cast<char>(n & 0xFF);
  s[1] = static_cast<char>((n >> 8) & 0xFF);
  return s;
}

// A simple value as the stream writes it.
std::string simple(char type, const std::string& text) {
  // Type letter, 2-byte text length, then the text: simple('N', "1") is four bytes and simple('L',
  // ".T.") six.
  return std::string(1, type) + i2(static_cast<int>(text.size())) + text;
}

// A named entry: the 2-byte name length, the name, then the value bytes, which carry their own
// type letter and length.
std::string entry(const std::string& name, const std::string& value) {
  return i2(static_cast<int>(name.size())) + name + value;
}

// One entry of a record. bytes holds the value after its type letter and 2-byte length, so for an
// array it starts at the element count.
struct Entry {
  std::string name;
  char type;
  std::string bytes;
};

// The entries of a whole record, as a test reads them.
std::vector<Entry> entriesOf(const std::string& record) {
  // Expects a whole record as Save returns it; the offsets are not checked against the record's
  // size.
  std::vector<Entry> out;
  size_t at = 0;
  auto word = [&]() {
    // Reads a 2-byte little-endian word as signed, so 0xFFFF gives -1 rather than 65535.
    const int v = static_cast<int16_t>(static_cast<uint8_t>(record[at]) | static_cast<uint8_t>(record[at + 1]) << 8);
    at += 2;
    return v;
  };
  // Skips the 'O' tag and the record's 2-byte length.
  at = 3;
  // Skips the class name: for TBRUSH the word is 6, so at moves from 5 to 11, where the entry
  // count starts.
  at += static_cast<size_t>(word());
  const int count = word();
  for (int i = 0; i < count; ++i) {
    Entry e;
    const int n = word();
    e.name = record.substr(at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    // The type letter is kept apart from the bytes; the value's own length word follows it.
    e.type = record[at++];
    const int len = word();
    e.bytes = record.substr(at, static_cast<size_t>(len));
    at += static_cast<size_t>(len);
    out.push_back(std::move(e));
  }
  return out;
}

// The part of a record that Load takes. Elsewhere the tests build such bodies by hand as a 2-byte
// count followed by entries.
std::string bodyOf(const Value& record) { return std::string(objstream::recordBody(record.asString())); }

// An array as readable text, to compare nested arrays.
std::string itemsText(const Value& v) {
  // Nested arrays become braces with a comma after each item, so {7} reads "{N:7,}". Other values
  // become their type letter, a colon and CVALTOCHAR's text, and nil gives "U:".
  if (const ArrayData* a = v.asArray()) {
    std::string s = "{";
    for (const Value& item : a->items) s += itemsText(item) + ",";
    return s + "}";
  }
  return std::string(1, v.valType()) + ":" + call("CVALTOCHAR", v).asString();
}

class Streams : public xbtest::FormTest {
 protected:
  void TearDown() override {
    // Destroys the windows of every object a test put in made before the base fixture tears down.
    // It then runs the messages already queued, without waiting.
    for (const Value& w : made)
      if (HWND h = windowOf(w)) DestroyWindow(h);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    FormTest::TearDown();
  }
  // A shown stream form in pixels (New with the pixel flag).
  Value streamForm() {
    // The fifth argument is the title and the last, true, is the pixel flag.
    Value f = newObject("TSTREAMFORM", {20,      20,      319,     419,     "Designed", Value(), Value(),
                                        Value(), Value(), Value(), false,   false,      Value(), Value(),
                                        Value(), Value(), Value(), Value(), Value(),    Value(), true});
    // The form must be visible, because the round trip checks that loaded controls are visible,
    // and a child counts as visible only while its parents are.
    ShowWindow(windowOf(f), SW_SHOWNORMAL);
    // Registered so that TearDown destroys its window.
    made.push_back(f);
    return f;
  }
  std::vector<Value> made;
};

}  // namespace

TEST(ObjectStream, ArrayBlockBytes) {
  // The items take 4 + 4 + 6 = 14 bytes. The block's length word counts the 2-byte element count
  // plus the items, 16, and leaves out the 'A' tag and the length word itself.
  const std::string items = simple('N', "1") + simple('C', "a") + simple('L', ".T.");
  EXPECT_EQ(call("ASAVE", Value::array({1, "a", true})).asString(), "A" + i2(2 + 14) + i2(3) + items);
  // An empty array is only its count, so its length is 2. In the nested case the inner block is 1
  // + 2 + 2 + 4 = 9 bytes, which makes the outer length 11.
  EXPECT_EQ(call("ASAVE", Value::array(size_t{0})).asString(), "A" + i2(2) + i2(0));
  // A nested block is an item of its own length.
  EXPECT_EQ(call("ASAVE", Value::array({Value::array({1})})).asString(),
            "A" + i2(2 + 9) + i2(1) + "A" + i2(2 + 4) + i2(1) + simple('N', "1"));
}

TEST(ObjectStream, NestedArraysReadBack) {
  // The date format is set so that CTOD reads "24/12/2025" day first, and it is restored at the
  // end. A failing EXPECT does not return, so the restore still runs.
  const Value saved = setGet(SET_DATEFORMAT);
  setPut(SET_DATEFORMAT, "dd/mm/yyyy");
  const Value date = call("CTOD", "24/12/2025");
  struct Case {
    Value array;
  } cases[] = {
      {Value::array({Value::array({1})})},
      {Value::array({Value::array({"x", Value::array({false, Value()})}), 3.25, -7, ""})},
      {Value::array({date, Value::array(size_t{0}), "last"})},
  };
  for (const Case& c : cases) {
    const std::string block = call("ASAVE", c.array).asString();
    // substr(3) drops the 'A' tag and the block length, because AREAD takes the count and the
    // items.
    const Value back = call("AREAD", block.substr(3));
    EXPECT_EQ(itemsText(back), itemsText(c.array));
  }
  // The date is checked again with sameAs, which compares the value itself and not its text.
  const Value back = call("AREAD", call("ASAVE", Value::array({date})).asString().substr(3));
  EXPECT_TRUE(back.asArray()->items[0].sameAs(date));
  setPut(SET_DATEFORMAT, saved);
}

TEST(ObjectStream, ReaderNeverRunsPastTheData) {
  // The body is 21 bytes: a 2-byte count, then N at 4 bytes, C at 6 and the nested block at 9.
  const std::string body = call("ASAVE", Value::array({1, "abc", Value::array({2})})).asString().substr(3);
  for (size_t k = 0; k <= body.size(); ++k) {
    const Value back = call("AREAD", body.substr(0, k));
    ASSERT_TRUE(back.isArray()) << k;
    // Below two bytes the count can't be read and the result is empty. From two bytes on, the
    // count 3 is read and any item that is cut off stays nil, so every such prefix gives three
    // items.
    EXPECT_EQ(back.asArray()->items.size(), k < 2 ? 0u : 3u) << k;
  }
  // A count larger than the elements that follow leaves the rest nil.
  const Value back = call("AREAD", i2(5) + simple('N', "4"));
  EXPECT_EQ(itemsText(back), "{N:4,U:,U:,U:,U:,}");
}

TEST(ObjectStream, UnknownTypesAreSkipped) {
  // A fresh font's nWeight is kept, to show that the 'X' entry leaves it as it was.
  Value font = newObject("TFONT", {});
  const Value weight = send(font, "nWeight");
  // Three entries: one of type 'X', a face name, and lItalic as type 'B' holding block source
  // text. Only the face name may be applied, and the 'B' entry must not become a code block.
  const std::string body = i2(3) + entry("nWeight", simple('X', "zz")) + entry("cFaceName", simple('C', "Tahoma")) +
                           entry("lItalic", simple('B', "{|| ... }"));
  send(font, "Load", body);
  EXPECT_EQ(send(font, "cFaceName").asString(), "Tahoma");
  EXPECT_TRUE(send(font, "nWeight").sameAs(weight));
  EXPECT_FALSE(send(font, "lItalic").isBlock());
  send(font, "End");
}

TEST(ObjectStream, ClassNamesAreOnlyLookedUpNeverCalled) {
  // Each name is tried with a record of zero entries. TIME is a runtime function, not a class, and
  // must be refused like an unknown name (subcode 1001, the name as the operation) rather than
  // run.
  for (const char* name : {"NOSUCHCLASS", "TIME"}) {
    xbtest::ErrorCatcher errors;
    const std::string n(name);
    // OREAD takes the class name with its 2-byte length, then the entry count, here 0.
    const Value obj = call("OREAD", i2(static_cast<int>(n.size())) + n + i2(0));
    EXPECT_TRUE(obj.isNil()) << name;
    ASSERT_EQ(errors.errors().size(), 1u) << name;
    EXPECT_EQ(send(errors.errors()[0], "SubCode").asInt(), 1001);
    EXPECT_EQ(send(errors.errors()[0], "Operation").asString(), n);
  }
}

TEST(ObjectStream, TooLongValueIsReportedAndLeftOut) {
  xbtest::ErrorCatcher errors;
  // The 40000-character string is reported once with EG_LIMIT. It reads back as nil, and the 1
  // after it keeps its place.
  const std::string block = call("ASAVE", Value::array({std::string(40000, 'x'), 1})).asString();
  ASSERT_EQ(errors.errors().size(), 1u);
  EXPECT_EQ(send(errors.errors()[0], "GenCode").asInt(), EG_LIMIT);
  EXPECT_EQ(itemsText(call("AREAD", block.substr(3))), "{U:,N:1,}");
}

// An array nested `depth` levels deep (the outermost counts), with a
// number at the bottom.
Value nestedArray(int depth) {
  // nestedArray(1) is {1}; nestedArray(3) is {{{1}}}.
  Value a = Value::array({1});
  for (int i = 1; i < depth; ++i) a = Value::array({a});
  return a;
}

// The body of an array block nested `depth` levels deep, built as bytes:
// deeper than the writer writes.
std::string nestedBody(int depth) {
  // Each level wraps the body as one 'A' item (2-byte count, tag, 2-byte length), adding 5 bytes,
  // so depth d takes 6 + 5(d - 1) bytes. At 6500 levels that is 32501 bytes, and the outermost
  // nested length written is 32496.
  std::string body = i2(1) + simple('N', "1");
  for (int i = 1; i < depth; ++i) body = i2(1) + "A" + i2(static_cast<int>(body.size())) + body;
  return body;
}

TEST(ObjectStream, SelfContainingOrTooDeepArraysAreRefusedWhole) {
  Value loop = Value::array({1, "a"});
  // The pushed array holds loop itself, so loop reaches itself through a nested array.
  loop.asArray()->items.push_back(Value::array({loop}));
  struct Case {
    const char* what;
    Value array;
    const char* description;
  } cases[] = {
      {"self-containing", loop, "Array or object contains itself"},
      {"too deep", nestedArray(257), "Nested too deeply for the object stream"},
  };
  for (const Case& c : cases) {
    for (const char* fn : {"ASAVE", "ATOTEXT"}) {
      xbtest::ErrorCatcher errors;
      // ATOTEXT also takes the variable name and the indent.
      const Value text = std::string(fn) == "ASAVE" ? call(fn, c.array) : call(fn, c.array, "aX", 0);
      // Both writers give nothing at all for the whole array, not a partial result, and raise
      // exactly one EG_LIMIT error with the expected description.
      EXPECT_EQ(text.asString(), "") << c.what << " " << fn;
      ASSERT_EQ(errors.errors().size(), 1u) << c.what << " " << fn;
      EXPECT_EQ(send(errors.errors()[0], "GenCode").asInt(), EG_LIMIT);
      EXPECT_EQ(send(errors.errors()[0], "Description").asString(), c.description);
    }
  }
  // Emptying loop drops its reference to the array that holds it, which breaks the cycle.
  loop.asArray()->items.clear();
  // The deepest nesting allowed is written and read back.
  const std::string block = call("ASAVE", nestedArray(256)).asString();
  ASSERT_FALSE(block.empty());
  EXPECT_EQ(itemsText(call("AREAD", block.substr(3))), itemsText(nestedArray(256)));
  // The same array met twice side by side is no cycle.
  const Value shared = Value::array({7});
  // The check has to follow the arrays on the path being written, not every array seen so far:
  // shared appears twice but never inside itself.
  EXPECT_EQ(itemsText(call("AREAD", call("ASAVE", Value::array({shared, shared})).asString().substr(3))),
            "{{N:7,},{N:7,},}");
}

TEST(ObjectStream, TooDeepStreamIsRefusedBeforeAnythingIsMade) {
  {
    xbtest::ErrorCatcher errors;
    // About as deep as 2-byte lengths allow.
    EXPECT_TRUE(call("AREAD", nestedBody(6500)).isNil());
    // The refused stream gives nil and a single error, not one error per level.
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(send(errors.errors()[0], "Description").asString(), "Object stream nested too deeply");
  }
  // 256 levels, the deepest the writer writes, still reads.
  EXPECT_TRUE(call("AREAD", nestedBody(256)).isArray());
  // An object's record with a deep array after a face name: the font is
  // left as it was.
  Value font = newObject("TFONT", {});
  const Value face = send(font, "cFaceName");
  // Two entries: a valid face name first, then an array 300 levels deep that the reader refuses.
  const std::string body = i2(2) + entry("cFaceName", simple('C', "Tahoma")) +
                           entry("aDeep", "A" + i2(static_cast<int>(nestedBody(300).size())) + nestedBody(300));
  {
    xbtest::ErrorCatcher errors;
    send(font, "Load", body);
    EXPECT_EQ(errors.errors().size(), 1u);
  }
  // The face name entry came first yet was not applied, so the whole record is checked before any
  // entry is set.
  EXPECT_TRUE(send(font, "cFaceName").sameAs(face));
  send(font, "End");
}

TEST(ObjectText, ArraysNestedInArrays) {
  const Value a = Value::array({1, "a", true, Value(), Value::array({2, Value::array({3})})});
  // Each nesting level indents three more spaces and doubles the leading "::". Each nested array
  // is followed by an empty line.
  EXPECT_EQ(call("ATOTEXT", a, "aX", 0).asString(),
            "::aX[ 1 ] = 1\r\n"
            "::aX[ 2 ] = \"a\"\r\n"
            "::aX[ 3 ] = .T.\r\n"
            "::aX[ 4 ] = nil\r\n"
            "   ::::aX[ 5 ][ 1 ] = 2\r\n"
            "      ::::::aX[ 5 ][ 2 ][ 1 ] = 3\r\n"
            "\r\n"
            "\r\n");
  // Dates and blocks are not written.
  EXPECT_EQ(call("ATOTEXT", Value::array({Value::date(2460000), block([](Args&) { return Value(); }), 5}), "aY", 3)
                .asString(),
            "   ::aY[ 3 ] = 5\r\n");
}

TEST_F(Streams, BrushRecordBytesAndRoundTrip) {
  // New's second argument, 255, is the colour. The record then holds that single entry, nRGBColor.
  Value brush = newObject("TBRUSH", {Value(), 255});
  const std::string record = send(brush, "Save").asString();
  const std::string entries = entry("nRGBColor", simple('N', "255"));
  // The entries take 2 + 9 + 1 + 2 + 3 = 17 bytes. The record length is 2 + 6 + 2 + 17 = 27: the
  // class name's length word, TBRUSH, the count and the entry.
  EXPECT_EQ(record, "O" + i2(2 + 6 + 2 + static_cast<int>(entries.size())) + i2(6) + "TBRUSH" + i2(1) + entries);

  // At indent 0 the name stands alone and the class is upper case. At indent 3 the header is
  // indented, the name gains "::", the class is written TBrush, and the entries move three spaces
  // further in.
  EXPECT_EQ(send(brush, "SaveToText", 0).asString(),
            "OBJECT oBrush AS TBRUSH\r\n\r\n   ::nRGBColor = 255\r\n\r\nENDOBJECT");
  EXPECT_EQ(send(brush, "SaveToText", 3).asString(),
            "   OBJECT ::oBrush AS TBrush\r\n\r\n      ::nRGBColor = 255\r\n\r\n   ENDOBJECT");

  Value fresh = newObject("TBRUSH", {});
  // The handle New gave is kept, to compare with it after Load.
  const Value handle = send(fresh, "hBrush");
  send(fresh, "Load", bodyOf(record));
  EXPECT_EQ(send(fresh, "nRGBColor").asInt(), 255);
  EXPECT_TRUE(send(fresh, "hBrush").sameAs(handle));  // no Windows brush is made
  send(fresh, "End");
  send(brush, "End");
}

TEST_F(Streams, FontRoundTrip) {
  // TFont():New(cFace, nWidth, nHeight, lFromUser, lBold, nEscapement,
  // nOrientation, nWeight, lItalic)
  Value font = newObject("TFONT", {"Arial", 0, -16, false, true, 0, 0, 0, true});
  // Only the presence of the two names is checked, not the order or the number of entries.
  const std::string record = send(font, "Save").asString();
  std::vector<std::string> names;
  for (const Entry& e : entriesOf(record)) names.push_back(e.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "cFaceName"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "lItalic"), names.end());

  Value fresh = newObject("TFONT", {});
  // The handle from New is kept, because Load must replace it with one made from the loaded face
  // and size.
  const Value handle = send(fresh, "hFont");
  send(fresh, "Load", bodyOf(record));
  EXPECT_EQ(send(fresh, "cFaceName").asString(), "Arial");
  EXPECT_TRUE(send(fresh, "lBold").asLogical());
  EXPECT_TRUE(send(fresh, "lItalic").asLogical());
  EXPECT_EQ(send(fresh, "nWeight").asInt(), send(font, "nWeight").asInt());
  // The loaded font draws in its own face, not in the handle its New gave it.
  const Value loadedHandle = send(fresh, "hFont");
  EXPECT_FALSE(loadedHandle.sameAs(handle));
  LOGFONTA lf{};
  // Handles are held as integers; the value is cast back to a GDI handle so GetObjectA can read
  // the font's LOGFONT.
  ASSERT_TRUE(GetObjectA(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(loadedHandle.asInt())), sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_TRUE(lf.lfItalic);

  const std::string top = send(font, "SaveToText", 0).asString();
  // rfind from position 0 can only match at the start, so comparing the result with 0 is a prefix
  // check.
  EXPECT_EQ(top.rfind("OBJECT oFont AS TFONT\r\n\r\n   ::cFaceName = \"Arial\"\r\n", 0), 0u) << top;
  EXPECT_TRUE(top.ends_with("\r\n\r\nENDOBJECT")) << top;
  const std::string nested = send(font, "SaveToText", 3).asString();
  EXPECT_EQ(nested.rfind("   OBJECT ::oFont AS TFont\r\n\r\n      ::cFaceName = \"Arial\"\r\n", 0), 0u) << nested;
  send(fresh, "End");
  send(font, "End");
}

// A control's font read back from the stream is on the loaded control's
// window, and goes with the last of its users.
TEST_F(Streams, ControlFontReadBackIsOnScreenAndEnds) {
  Value f = streamForm();
  // Face, width 0 and height -20.
  Value font = newObject("TFONT", {"Courier New", 0, -20});
  Value btn = pixelButton(f, 40, 12, "&Go", Value(), 90, 26);
  send(btn, "SetFont", font);
  // The test's own reference is ended at once; the button still uses the font when the form is
  // saved.
  send(font, "End");
  const std::string record = send(f, "Save").asString();

  Value g = streamForm();
  send(g, "Load", bodyOf(record));
  const ArrayData* controls = send(g, "aControls").asArray();
  ASSERT_TRUE(controls && controls->items.size() == 1u);
  HWND loaded = windowOf(controls->items[0]);
  ASSERT_TRUE(loaded);
  // WM_GETFONT returns the font that the loaded button's window draws with.
  const auto hFont = reinterpret_cast<HFONT>(SendMessageA(loaded, WM_GETFONT, 0, 0));
  LOGFONTA lf{};
  ASSERT_TRUE(GetObjectA(hFont, sizeof lf, &lf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfHeight, -20);
  // Only the loaded control uses the font it was given, so nCount is 1.
  EXPECT_EQ(send(send(controls->items[0], "oFont"), "nCount").asInt(), 1);

  DestroyWindow(windowOf(g));
  xbtest::pumpFor(std::chrono::milliseconds(0));
  // GetObjectType gives 0 for a handle that no longer names a GDI object, so the font was deleted
  // with the last window using it.
  EXPECT_EQ(GetObjectType(hFont), 0u) << "the loaded font outlived its window";
}

TEST_F(Streams, FreshWindowSavesOnlyArraysAndObjects) {
  Value wnd = newObject("TWINDOW", {});
  made.push_back(wnd);
  const std::string record = send(wnd, "Save").asString();
  // 'O', the length word, the class name's length word and TWINDOW take at least 12 bytes.
  ASSERT_GE(record.size(), 5u + 7u);
  EXPECT_EQ(record[0], 'O');
  EXPECT_EQ(record.substr(3, 9), i2(7) + "TWINDOW");
  // A fresh window's simple values match those of the reference window and are left out. Arrays
  // and objects are still written, because they differ from the reference's by identity.
  for (const Entry& e : entriesOf(record)) EXPECT_TRUE(e.type == 'O' || e.type == 'A') << e.name;
  // The reference window made for the comparison is not left as the
  // default window.
  EXPECT_TRUE(defaultWindow().sameAs(wnd));

  // An array differs from the reference's by identity.
  send(wnd, "_Cargo", Value::array({1, "a", true}));
  std::string cargo;
  // e.bytes starts at the array's element count, so the 'A' tag is put back in front before
  // comparing.
  for (const Entry& e : entriesOf(send(wnd, "Save").asString()))
    if (e.name == "Cargo") cargo = std::string(1, e.type) + e.bytes;
  EXPECT_EQ(cargo, "A" + i2(3) + simple('N', "1") + simple('C', "a") + simple('L', ".T."));
}

TEST_F(Streams, TitleOnlyDifferenceBytes) {
  Value wnd = newObject("TWINDOW", {});
  made.push_back(wnd);
  send(wnd, "_cTitle", "Hello");
  // The entries take 2 + 6 + 1 + 2 + 5 = 16 bytes, so the length is 2 + 7 + 2 + 16 = 27. cTitle is
  // the only entry because everything else matches a fresh window.
  const std::string entries = entry("cTitle", simple('C', "Hello"));
  EXPECT_EQ(send(wnd, "Save").asString(),
            "O" + i2(2 + 7 + 2 + static_cast<int>(entries.size())) + i2(7) + "TWINDOW" + i2(1) + entries);
}

TEST_F(Streams, FormWithControlsAndMenuRoundTrip) {
  Value f = streamForm();
  send(f, "_cVarName", "oForm1");
  send(f, "_cTitle", "Customers");
  // A TSAY whose text comes from a block returning "Name:"; the loaded copy must show the same
  // text.
  Value say = newObject("TSAY", {10, 12, block([](Args&) { return Value("Name:"); }), f, Value(), Value(), false, false,
                                 false, true, Value(), Value(), 60, 16});
  send(say, "_cVarName", "oSay1");
  Value btn = pixelButton(f, 40, 12, "&Go", Value(), 90, 26);
  send(btn, "_cVarName", "oButton1");
  // The event is given as the name of a form method; Load turns that name back into a block that
  // calls it.
  send(btn, "_OnClick", "Button1Click");
  Value menu = newObject("TMENU", {});
  send(menu, "Add", newObject("TMENUITEM", {"&File"}));
  send(menu, "Add", newObject("TMENUITEM", {"&Help"}));
  send(f, "SetMenu", menu);

  const std::string record = send(f, "Save").asString();
  EXPECT_TRUE(defaultWindow().sameAs(f));
  // Lets the saved form's queued messages run before the second form is made.
  xbtest::pumpFor(std::chrono::milliseconds(50));

  Value g = streamForm();
  // Load is given the body of the record, not the whole record.
  send(g, "Load", bodyOf(record));
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(send(g, "cTitle").asString(), "Customers");
  EXPECT_EQ(send(g, "cVarName").asString(), "oForm1");

  const ArrayData* controls = send(g, "aControls").asArray();
  ASSERT_TRUE(controls);
  ASSERT_EQ(controls->items.size(), 2u);
  // The controls come back in the order they were made, the static text first.
  const Value say2 = controls->items[0], btn2 = controls->items[1];
  EXPECT_EQ(say2.asObject()->className(), "TSAY");
  EXPECT_EQ(btn2.asObject()->className(), "TBUTTON");
  // The DATA named by each control's cVarName is set to the loaded control.
  EXPECT_TRUE(send(g, "oSay1").sameAs(say2));
  EXPECT_TRUE(send(g, "oButton1").sameAs(btn2));
  // Each loaded control must be a visible child of the new form, with the same text and the same
  // rectangle in its parent as the original.
  for (auto [from, to] : {std::pair{say, say2}, std::pair{btn, btn2}}) {
    HWND a = windowOf(from), b = windowOf(to);
    ASSERT_TRUE(b);
    EXPECT_EQ(GetParent(b), windowOf(g));
    EXPECT_TRUE(IsWindowVisible(b));
    char ta[64] = {}, tb[64] = {};
    GetWindowTextA(a, ta, sizeof ta);
    GetWindowTextA(b, tb, sizeof tb);
    EXPECT_STREQ(tb, ta);
    const RECT ra = rectInParent(a), rb = rectInParent(b);
    EXPECT_TRUE(EqualRect(&ra, &rb)) << rb.left << "," << rb.top << " " << rb.right << "," << rb.bottom;
  }

  // The menu is attached to the loaded form, its items in order.
  HMENU bar = GetMenu(windowOf(g));
  ASSERT_TRUE(bar);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  const Value menu2 = send(g, "oMenu");
  ASSERT_TRUE(menu2.isObject());
  // The menu object's hMenu is the very menu bar that is now on the loaded form's window.
  EXPECT_EQ(reinterpret_cast<HMENU>(static_cast<intptr_t>(send(menu2, "hMenu").asInt())), bar);
  const ArrayData* items = send(menu2, "aItems").asArray();
  ASSERT_TRUE(items && items->items.size() == 2);
  EXPECT_EQ(send(items->items[1], "cCaption").asString(), "&Help");

  // The loaded event calls the form's method with the button.
  SendMessageA(windowOf(btn2), BM_CLICK, 0, 0);
  XB_WAIT_UNTIL(send(g, "aClicks").isArray());
  ASSERT_EQ(send(g, "aClicks").asArray()->items.size(), 1u);
  // The button handed to the handler is the loaded one, not the original.
  EXPECT_TRUE(send(g, "aClicks").asArray()->items[0].sameAs(btn2));
}

// A record is read whole or found faulty before anything is made of it:
// any cut of a form's record, nested control records and menu included, is
// cut short; a text or another class's record is no record of the class.
TEST_F(Streams, ARecordCutAnywhereIsFoundCutShort) {
  using objstream::RecordFault;
  Value f = streamForm();
  send(f, "_cTitle", "Customers");
  pixelButton(f, 40, 12, "&Go", Value(), 90, 26);
  Value menu = newObject("TMENU", {});
  send(menu, "Add", newObject("TMENUITEM", {"&File"}));
  send(f, "SetMenu", menu);
  const std::string record = send(f, "Save").asString();
  ASSERT_GT(record.size(), 40u);
  // A 0x1A byte after a whole record is accepted.
  EXPECT_EQ(objstream::recordFault(record + "\x1A", "TSTREAMFORM"), RecordFault::None);
  // The class name matches in any letter case.
  EXPECT_EQ(objstream::recordFault(record, "TStreamForm"), RecordFault::None);
  // A whole record of another class gives OtherClass.
  EXPECT_EQ(objstream::recordFault(record, "TDESIGNER"), RecordFault::OtherClass);
  // Every prefix is checked. Below 3 bytes there is no tag and length, so NotARecord; from 3 bytes
  // on, wherever the cut falls, CutShort.
  for (size_t k = 0; k < record.size(); ++k)
    EXPECT_EQ(objstream::recordFault(record.substr(0, k), "TSTREAMFORM"),
              k < 3 ? RecordFault::NotARecord : RecordFault::CutShort)
        << k;
  // A record whose length is right but whose last entry claims more bytes
  // than it has.
  const std::string bad = "O" + i2(2 + 11 + 2 + 11) + i2(11) + "TSTREAMFORM" + i2(1) + entry("cTitle", "C" + i2(9));
  EXPECT_EQ(objstream::recordFault(bad, "TSTREAMFORM"), RecordFault::CutShort);
  // Plain text and an empty string are no record at all.
  EXPECT_EQ(objstream::recordFault("two lines\r\nof text\r\n", "TSTREAMFORM"), RecordFault::NotARecord);
  EXPECT_EQ(objstream::recordFault("", "TSTREAMFORM"), RecordFault::NotARecord);
}

TEST_F(Streams, EventNamingAMethodTheFormLacksIsRefusedAtLoad) {
  Value f = streamForm();
  Value btn = pixelButton(f, 40, 12, "&Go", Value(), 90, 26);
  // An OnClick entry naming a method the form lacks.
  const std::string body = i2(1) + entry("OnClick", simple('C', "NoSuchMethod"));
  {
    xbtest::ErrorCatcher errors;
    send(btn, "Load", body);
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(send(errors.errors()[0], "GenCode").asInt(), EG_NOMETHOD);
    EXPECT_EQ(send(errors.errors()[0], "Operation").asString(), "NoSuchMethod");
  }
  // The refused event stays nil; it does not keep the name.
  EXPECT_TRUE(send(btn, "OnClick").isNil());
  // The form's own method is taken.
  send(btn, "Load", i2(1) + entry("OnClick", simple('C', "Button1Click")));
  EXPECT_TRUE(send(btn, "OnClick").isBlock());
}

// A menu item's and a column's event read for a program are checked as a
// window's are, against the form being read (the default window).
TEST_F(Streams, MenuItemsAndColumnsNamingAMethodTheFormLacksAreRefusedAtLoad) {
  const Value f = streamForm();
  // Items that are not in a form are checked against the default window, so the stream form is
  // made the default window.
  defaultWindow() = f;
  struct Case {
    const char* cls;
    const char* event;
  };
  // A menu item's OnClick and a column's OnEdit must be refused and accepted just as a button's
  // OnClick is.
  for (const Case& c : {Case{"TMENUITEM", "OnClick"}, Case{"TCCOLUMN", "OnEdit"}}) {
    SCOPED_TRACE(c.cls);
    Value item = newObject(c.cls, {});
    {
      xbtest::ErrorCatcher errors;
      send(item, "Load", i2(1) + entry(c.event, simple('C', "NoSuchMethod")));
      ASSERT_EQ(errors.errors().size(), 1u);
      EXPECT_EQ(send(errors.errors()[0], "GenCode").asInt(), EG_NOMETHOD);
      EXPECT_EQ(send(errors.errors()[0], "Operation").asString(), "NoSuchMethod");
    }
    EXPECT_TRUE(send(item, c.event).isNil());
    send(item, "Load", i2(1) + entry(c.event, simple('C', "Button1Click")));
    EXPECT_TRUE(send(item, c.event).isBlock());
  }
}

TEST_F(Streams, ObjectHoldingItselfIsRefusedWhole) {
  Value f = streamForm();
  send(f, "_cTitle", "Loop");
  // The form's oMenu is set to the form itself, so writing it out would never end.
  send(f, "_oMenu", f);
  for (const char* message : {"Save", "SaveToText"}) {
    xbtest::ErrorCatcher errors;
    // Both writers return an empty string and raise a single error for the whole form.
    EXPECT_EQ(send(f, message).asString(), "") << message;
    ASSERT_EQ(errors.errors().size(), 1u) << message;
    EXPECT_EQ(send(errors.errors()[0], "Description").asString(), "Array or object contains itself");
  }
  // Once the self-reference is gone, Save gives a record again.
  send(f, "_oMenu", Value());
  EXPECT_FALSE(send(f, "Save").asString().empty());
}

TEST_F(Streams, ObjectTextOfAControl) {
  // The button is made 80 by 24 but its text shows 81 by 25. The event name becomes a block that
  // passes the sender to the form's method through ::oWnd.
  Value btn = pixelButton(form, 10, 20, "OK", Value(), 80, 24);
  send(btn, "_OnClick", "Button1Click");
  EXPECT_EQ(send(btn, "SaveToText", 0).asString(),
            "OBJECT noname AS TBUTTON\r\n"
            "\r\n"
            "   ::cTitle = \"OK\"\r\n"
            "   ::cVarName = \"noname\"\r\n"
            "   ::nTop = 10\r\n"
            "   ::nLeft = 20\r\n"
            "   ::nWidth = 81\r\n"
            "   ::nHeight = 25\r\n"
            "   ::OnClick = { | Sender | ::oWnd:Button1Click( Sender ) }\r\n"
            "\r\n"
            "ENDOBJECT");
  // Nested at indent 3, the header gets "::" and the mixed-case class name, and ENDOBJECT is
  // indented too.
  const std::string nested = send(btn, "SaveToText", 3).asString();
  EXPECT_EQ(nested.rfind("   OBJECT ::noname AS TButton\r\n\r\n      ::cTitle = \"OK\"\r\n", 0), 0u) << nested;
  EXPECT_TRUE(nested.ends_with("\r\n\r\n   ENDOBJECT")) << nested;
}

TEST_F(Streams, ObjectTextOfAFormNestsControlsAndMenu) {
  Value f = streamForm();
  send(f, "_cVarName", "oForm1");
  Value btn = pixelButton(f, 40, 12, "&Go", Value(), 90, 26);
  send(btn, "_cVarName", "oButton1");
  Value menu = newObject("TMENU", {});
  Value item = newObject("TMENUITEM", {"&File"});
  send(item, "_OnClick", "FileClick");
  send(menu, "Add", item);
  send(f, "SetMenu", menu);
  const std::string text = send(f, "SaveToText", 0).asString();
  // The form's text starts with aControls = Array( 1 ), followed by the button's nested object.
  EXPECT_EQ(text.rfind("OBJECT oForm1 AS TSTREAMFORM\r\n\r\n   ::aControls = Array( 1 )\r\n\r\n"
                       "   OBJECT ::oButton1 AS TButton\r\n\r\n",
                       0),
            0u)
      << text;
  // The menu nests one level deeper: first its aItems array, then each item as an object named by
  // its place in that array.
  EXPECT_NE(text.find("\r\n   OBJECT ::oMenu AS TMenu\r\n\r\n      ::aItems = Array( 1 )\r\n\r\n"
                      "      OBJECT ::aItems[ 1 ] AS TMenuitem\r\n\r\n         ::cCaption = \"&File\"\r\n"),
            std::string::npos)
      << text;
  // A menu item's event block takes Self and the item and passes both to the form method, where a
  // control's block takes only Sender.
  EXPECT_NE(text.find("         ::OnClick = { | Self, oMenuItem |  ::FileClick( Self, oMenuItem ) }\r\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("\r\n\r\nENDOBJECT")) << text;
  // Every "ENDOBJECT" stands on a line of its own.
  size_t at = 0;
  // Each ENDOBJECT (nine characters) must be followed by a line break or by the end of the text.
  while ((at = text.find("ENDOBJECT", at)) != std::string::npos) {
    const size_t end = text.find("\r\n", at);
    EXPECT_EQ(end == std::string::npos ? text.size() : end, at + 9) << text.substr(at, 40);
    // Stepping past the word lets the next search find the following one.
    at += 9;
  }
}

TEST_F(Streams, MenuItemCheckedAndEventThroughSaveAndLoad) {
  Value f = streamForm();
  // The third argument to New sets lChecked.
  Value item = newObject("TMENUITEM", {"&Open", Value(), true});
  send(item, "_OnClick", "Button1Click");
  const std::string record = send(item, "Save").asString();
  bool checked = false;
  for (const Entry& e : entriesOf(record))
    if (e.name == "lChecked") checked = e.type == 'L' && e.bytes == ".T.";
  EXPECT_TRUE(checked);

  Value fresh = newObject("TMENUITEM", {});
  send(fresh, "Load", bodyOf(record));
  EXPECT_TRUE(send(fresh, "lChecked").asLogical());
  EXPECT_EQ(send(fresh, "cCaption").asString(), "&Open");
  const Value onClick = send(fresh, "OnClick");
  ASSERT_TRUE(onClick.isBlock());
  // Evaluating the block with the form and the item must reach the form's Button1Click, which
  // records the item.
  eval(onClick, f, fresh);
  ASSERT_TRUE(send(f, "aClicks").isArray());
  EXPECT_TRUE(send(f, "aClicks").asArray()->items[0].sameAs(fresh));
}

// A loaded item holds the id it was saved with: items made later pass it
// over. Its prompt, set while it is in no menu, is only stored.
TEST_F(Streams, ALoadedMenuItemHoldsItsId) {
  // nInitId is TMENUITEM's class counter for ids; 50 beyond it is an id the counter has not
  // reached yet.
  const int64_t ahead = send(call("TMENUITEM"), "nInitId").asInt() + 50;
  Value saved = newObject("TMENUITEM", {"&Saved"});
  send(saved, "_nId", ahead);
  const std::string record = send(saved, "Save").asString();
  saved = Value();  // the id is free again

  Value loaded = newObject("TMENUITEM", {});
  send(loaded, "Load", bodyOf(record));
  EXPECT_EQ(send(loaded, "nId").asInt(), ahead);
  EXPECT_EQ(send(loaded, "cPrompt").asString(), "&Saved");
  std::vector<Value> later;
  // Sixty items are more than the 50 ids between the counter and the held one, so the counter has
  // to pass the held id without handing it out.
  for (int i = 0; i < 60; ++i) {
    later.push_back(newObject("TMENUITEM", {"&Later"}));
    EXPECT_NE(send(later.back(), "nId").asInt(), ahead) << i;
  }
  EXPECT_GT(send(later.back(), "nId").asInt(), ahead) << "the counter went past the held id";

  // The item belongs to no menu, so SetPrompt only stores the text and returns nil.
  EXPECT_TRUE(send(loaded, "SetPrompt", "&Renamed").isNil());
  EXPECT_EQ(send(loaded, "cPrompt").asString(), "&Renamed");
}

TEST_F(Streams, FilesOfRecords) {
  char temp[MAX_PATH] = {};
  // The file goes in the system temp directory.
  GetTempPathA(sizeof temp, temp);
  const std::string file = std::string(temp) + "objstream_button.ffm";
  Value btn = pixelButton(form, 10, 20, "Saved", Value(), 80, 24);
  send(btn, "_cVarName", "oButton1");
  Value wnd = newObject("TWINDOW", {});
  made.push_back(wnd);
  {
    // A missing file is reported and nothing is loaded.
    xbtest::DialogAnswerer stop(L"Stop", IDOK);
    // The file is erased first so that LoadFile meets a missing file. The Stop dialog is answered
    // with OK, and its text names the path.
    call("FERASE", file);
    EXPECT_TRUE(send(wnd, "LoadFile", file).isNil());
    ASSERT_EQ(stop.answered().size(), 1u);
    EXPECT_EQ(stop.answered()[0].text, L"File not found: " + std::wstring(file.begin(), file.end()));
  }
  // SaveFile returns .T. once the button's record is written.
  ASSERT_TRUE(send(btn, "SaveFile", file).asLogical());
  // A record of another class loads into the window without complaint.
  xbtest::ErrorCatcher errors;
  // A TBUTTON record is loaded into a TWINDOW: no error is raised, and the properties both share,
  // cTitle and cVarName, are taken.
  send(wnd, "LoadFile", file);
  EXPECT_TRUE(errors.errors().empty());
  EXPECT_EQ(send(wnd, "cTitle").asString(), "Saved");
  EXPECT_EQ(send(wnd, "cVarName").asString(), "oButton1");
  call("FERASE", file);

  // Without a name the file is the variable name without its first letter.
  send(wnd, "_cVarName", "oStreamTmp");
  // A file name without a path lands in the current directory, so it is erased both before and
  // after.
  call("FERASE", "StreamTmp.ffm");
  EXPECT_TRUE(send(wnd, "SaveFile").asLogical());
  EXPECT_TRUE(call("FILE", "StreamTmp.ffm").asLogical());
  call("FERASE", "StreamTmp.ffm");
}

TEST_F(Streams, GeneratedSourceOfAWindow) {
  Value wnd = newObject("TWINDOW", {2, 2, 20, 70, "Main"});
  made.push_back(wnd);
  pixelButton(wnd, 36, 24, "Go", Value(), 48, 24);
  const std::string prg = send(wnd, "cGenPrg").asString();
  // The separator is 80 characters: two slashes, 76 dashes, two slashes.
  const std::string sep = "//" + std::string(76, '-') + "//";
  // The program starts with the include and a static oWnd, then Main declares the window's brush
  // and defines it before the window.
  EXPECT_EQ(prg.rfind("#include \"Torvane.ch\"\r\n\r\nstatic oWnd\r\n\r\n" + sep +
                          "\r\n\r\nfunction Main()\r\n\r\n"
                          "   local oBrush\r\n\r\n   DEFINE BRUSH oBrush",
                      0),
            0u)
      << prg;
  // FROM ... TO repeats the window's New arguments, and the button follows the window definition.
  EXPECT_NE(prg.find("\r\n\r\n   DEFINE WINDOW oWnd TITLE \"Main\" ;\r\n      FROM   2,   2 TO  20,  70 ;\r\n"
                     "      BRUSH oBrush\r\n\r\n   @  36,  24 BUTTON \"Go\""),
            std::string::npos)
      << prg;
  // The program ends by activating the window, returning nil and closing with the separator.
  EXPECT_TRUE(prg.ends_with("\r\n   ACTIVATE WINDOW oWnd\r\n\r\nreturn nil\r\n\r\n" + sep + "\r\n")) << prg;
}

TEST_F(Streams, EmptyControlTableAndWindowImage) {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  const std::string dbf = std::string(temp) + "objstream_ctl.dbf", bmp = std::string(temp) + "objstream_wnd.bmp";
  call("FERASE", dbf);
  send(form, "GenDbf", dbf);
  const std::string table = call("MEMOREAD", dbf).asString();
  ASSERT_GT(table.size(), 32u);
  // In a dBASE header, bytes 8 and 9 hold the header size, low byte first.
  const int headerSize = static_cast<uint8_t>(table[8]) | static_cast<uint8_t>(table[9]) << 8;
  // The header is a 32-byte block, plus 32 bytes per field and a 1-byte terminator, so (headerSize
  // - 33) / 32 counts the fields.
  EXPECT_EQ((headerSize - 33) / 32, 15);  // fifteen fields
  // The first field descriptor starts at byte 32 with its name.
  EXPECT_EQ(table.substr(32, 7), "CONTROL");
  {
    // An existing table is replaced only on Yes.
    xbtest::DialogAnswerer no(L"Select an option", IDNO);
    // GenDbf asks before replacing an existing table; answering No must bring up exactly that one
    // dialog.
    send(form, "GenDbf", dbf);
    EXPECT_EQ(no.answered().size(), 1u);
  }
  call("FERASE", dbf);

  call("FERASE", bmp);
  EXPECT_TRUE(send(form, "SaveToBmp", bmp).asLogical());
  // A bitmap file starts with the bytes BM.
  EXPECT_EQ(call("MEMOREAD", bmp).asString().substr(0, 2), "BM");
  call("FERASE", bmp);
}
