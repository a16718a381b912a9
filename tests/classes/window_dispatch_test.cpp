// Every message of the root event table, sent to a real window, reaches
// the event method of its row with the row's arguments; a method's answer
// decides how the message ends.
#include <windows.h>
#include <dde.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "source/classes/window.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// Tests that window messages sent to a TWindow reach the right event method with decoded
// arguments, and that the value a method answers becomes the message's result. TRecorder logs
// every event call with its arguments and answers 0, while rows() lists each message with its
// wParam, lParam and expected calls. The first test creates a real window through New, sends every
// row, checks the logged calls, and then destroys the window. Other tests call the table by name
// as WNDHANDLEEVENT, and check through TAnswering and previousProc how an answer, or nil, sets the
// result once Link has subclassed a window.
HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

// A window whose event methods record their calls and answer 0, so that no
// message goes on to the default procedure.
class TRecorder : public TWindow {
  XB_OBJECT(TRecorder)
public:
  // One logged event call: the method name and its arguments in the order the dispatcher passed
  // them.
  struct Call {
    std::string method;
    std::vector<Value> args;
  };
  // Tests clear this log before each message, so it holds only the calls that message caused.
  std::vector<Call> calls;
  // While false, Destroy logs and answers 0 without calling TWindow::Destroy, so the table's
  // WM_DESTROY row leaves the window alive. The test sets it to true only before the real
  // DestroyWindow.
  bool destroying = false;

  Value Destroy() override {
    record("Destroy", {});
    // Reaching TWindow::Destroy is what clears hWnd, which the end of the first test checks as 0.
    return destroying ? TWindow::Destroy() : Value(0);
  }
  Value Moved(const Value& a0, const Value& a1) override { return record("Moved", {a0, a1}); }
  Value ReSize(const Value& a0, const Value& a1, const Value& a2) override { return record("ReSize", {a0, a1, a2}); }
  Value GotFocus(const Value& a0) override { return record("GotFocus", {a0}); }
  Value LostFocus(const Value& a0) override { return record("LostFocus", {a0}); }
  // WM_PAINT is expected to produce BeginPaint, Paint and EndPaint as three calls in that order,
  // so each is logged separately.
  Value BeginPaint() override { return record("BeginPaint", {}); }
  Value Paint() override { return record("Paint", {}); }
  Value EndPaint() override { return record("EndPaint", {}); }
  Value Close(const Value& a0) override { return record("Close", {a0}); }
  Value QueryEndSession() override { return record("QueryEndSession", {}); }
  Value EraseBkGnd(const Value& a0) override { return record("EraseBkGnd", {a0}); }
  Value GetMinMaxInfo(const Value& a0) override { return record("GetMinMaxInfo", {a0}); }
  Value DrawItem(const Value& a0, const Value& a1) override { return record("DrawItem", {a0, a1}); }
  Value MeasureItem(const Value& a0, const Value& a1) override { return record("MeasureItem", {a0, a1}); }
  Value QueryDragIcon() override { return record("QueryDragIcon", {}); }
  Value CommNotify(const Value& a0, const Value& a1) override { return record("CommNotify", {a0, a1}); }
  Value Notify(const Value& a0, const Value& a1) override { return record("Notify", {a0, a1}); }
  Value Help(const Value& a0, const Value& a1) override { return record("Help", {a0, a1}); }
  Value NcActivate(const Value& a0) override { return record("NcActivate", {a0}); }
  Value GetDlgCode(const Value& a0) override { return record("GetDlgCode", {a0}); }
  Value NcMouseMove(const Value& a0, const Value& a1, const Value& a2) override { return record("NcMouseMove", {a0, a1, a2}); }
  Value KeyDown(const Value& a0, const Value& a1) override { return record("KeyDown", {a0, a1}); }
  Value KeyChar(const Value& a0, const Value& a1) override { return record("KeyChar", {a0, a1}); }
  Value Command(const Value& a0, const Value& a1) override { return record("Command", {a0, a1}); }
  Value SysCommand(const Value& a0, const Value& a1) override { return record("SysCommand", {a0, a1}); }
  Value Timer(const Value& a0, const Value& a1) override { return record("Timer", {a0, a1}); }
  Value HScroll(const Value& a0, const Value& a1) override { return record("HScroll", {a0, a1}); }
  Value VScroll(const Value& a0, const Value& a1) override { return record("VScroll", {a0, a1}); }
  Value InitMenuPopup(const Value& a0, const Value& a1, const Value& a2) override { return record("InitMenuPopup", {a0, a1, a2}); }
  Value MenuSelect(const Value& a0, const Value& a1, const Value& a2) override { return record("MenuSelect", {a0, a1, a2}); }
  Value MenuChar(const Value& a0, const Value& a1, const Value& a2) override { return record("MenuChar", {a0, a1, a2}); }
  Value CtlColor(const Value& a0, const Value& a1) override { return record("CtlColor", {a0, a1}); }
  Value MouseMove(const Value& a0, const Value& a1, const Value& a2) override { return record("MouseMove", {a0, a1, a2}); }
  Value LButtonDown(const Value& a0, const Value& a1, const Value& a2) override { return record("LButtonDown", {a0, a1, a2}); }
  Value LButtonUp(const Value& a0, const Value& a1, const Value& a2) override { return record("LButtonUp", {a0, a1, a2}); }
  Value LDblClick(const Value& a0, const Value& a1, const Value& a2) override { return record("LDblClick", {a0, a1, a2}); }
  Value RButtonDown(const Value& a0, const Value& a1, const Value& a2) override { return record("RButtonDown", {a0, a1, a2}); }
  Value RButtonUp(const Value& a0, const Value& a1, const Value& a2) override { return record("RButtonUp", {a0, a1, a2}); }
  Value MButtonDown(const Value& a0, const Value& a1, const Value& a2) override { return record("MButtonDown", {a0, a1, a2}); }
  Value MButtonUp(const Value& a0, const Value& a1, const Value& a2) override { return record("MButtonUp", {a0, a1, a2}); }
  Value MouseWheel(const Value& a0, const Value& a1, const Value& a2, const Value& a3) override { return record("MouseWheel", {a0, a1, a2, a3}); }
  Value DropFiles(const Value& a0) override { return record("DropFiles", {a0}); }
  Value QueryNewPalette() override { return record("QueryNewPalette", {}); }
  Value PaletteChanged(const Value& a0) override { return record("PaletteChanged", {a0}); }
  Value DdeInitiate(const Value& a0, const Value& a1, const Value& a2) override { return record("DdeInitiate", {a0, a1, a2}); }
  Value DdeTerminate(const Value& a0) override { return record("DdeTerminate", {a0}); }
  Value DdeAck(const Value& a0, const Value& a1) override { return record("DdeAck", {a0, a1}); }
  Value DdeExecute(const Value& a0, const Value& a1) override { return record("DdeExecute", {a0, a1}); }
  Value HelpF1() override { return record("HelpF1", {}); }
  Value DropOver(const Value& a0, const Value& a1, const Value& a2) override { return record("DropOver", {a0, a1, a2}); }
  Value AsyncSelect(const Value& a0, const Value& a1) override { return record("AsyncSelect", {a0, a1}); }
  Value TaskBar(const Value& a0, const Value& a1) override { return record("TaskBar", {a0, a1}); }

private:
  // Moves the arguments into the log and answers numeric 0. sameArgs later compares this copy,
  // value type included.
  Value record(const char* method, std::vector<Value> args) {
    calls.push_back({method, std::move(args)});
    return Value(0);
  }
};

// Binds each recording method under the same name the rows use in their expected calls, so the
// dispatcher reaches these versions and not TWindow's.
XB_CLASS(TRecorder, TWindow) {
  c.overrides<&TRecorder::Destroy>("Destroy")
      .overrides<&TRecorder::Moved>("Moved")
      .overrides<&TRecorder::ReSize>("ReSize")
      .overrides<&TRecorder::GotFocus>("GotFocus")
      .overrides<&TRecorder::LostFocus>("LostFocus")
      .overrides<&TRecorder::BeginPaint>("BeginPaint")
      .overrides<&TRecorder::Paint>("Paint")
      .overrides<&TRecorder::EndPaint>("EndPaint")
      .overrides<&TRecorder::Close>("Close")
      .overrides<&TRecorder::QueryEndSession>("QueryEndSession")
      .overrides<&TRecorder::EraseBkGnd>("EraseBkGnd")
      .overrides<&TRecorder::GetMinMaxInfo>("GetMinMaxInfo")
      .overrides<&TRecorder::DrawItem>("DrawItem")
      .overrides<&TRecorder::MeasureItem>("MeasureItem")
      .overrides<&TRecorder::QueryDragIcon>("QueryDragIcon")
      .overrides<&TRecorder::CommNotify>("CommNotify")
      .overrides<&TRecorder::Notify>("Notify")
      .overrides<&TRecorder::Help>("Help")
      .overrides<&TRecorder::NcActivate>("NcActivate")
      .overrides<&TRecorder::GetDlgCode>("GetDlgCode")
      .overrides<&TRecorder::NcMouseMove>("NcMouseMove")
      .overrides<&TRecorder::KeyDown>("KeyDown")
      .overrides<&TRecorder::KeyChar>("KeyChar")
      .overrides<&TRecorder::Command>("Command")
      .overrides<&TRecorder::SysCommand>("SysCommand")
      .overrides<&TRecorder::Timer>("Timer")
      .overrides<&TRecorder::HScroll>("HScroll")
      .overrides<&TRecorder::VScroll>("VScroll")
      .overrides<&TRecorder::InitMenuPopup>("InitMenuPopup")
      .overrides<&TRecorder::MenuSelect>("MenuSelect")
      .overrides<&TRecorder::MenuChar>("MenuChar")
      .overrides<&TRecorder::CtlColor>("CtlColor")
      .overrides<&TRecorder::MouseMove>("MouseMove")
      .overrides<&TRecorder::LButtonDown>("LButtonDown")
      .overrides<&TRecorder::LButtonUp>("LButtonUp")
      .overrides<&TRecorder::LDblClick>("LDblClick")
      .overrides<&TRecorder::RButtonDown>("RButtonDown")
      .overrides<&TRecorder::RButtonUp>("RButtonUp")
      .overrides<&TRecorder::MButtonDown>("MButtonDown")
      .overrides<&TRecorder::MButtonUp>("MButtonUp")
      .overrides<&TRecorder::MouseWheel>("MouseWheel")
      .overrides<&TRecorder::DropFiles>("DropFiles")
      .overrides<&TRecorder::QueryNewPalette>("QueryNewPalette")
      .overrides<&TRecorder::PaletteChanged>("PaletteChanged")
      .overrides<&TRecorder::DdeInitiate>("DdeInitiate")
      .overrides<&TRecorder::DdeTerminate>("DdeTerminate")
      .overrides<&TRecorder::DdeAck>("DdeAck")
      .overrides<&TRecorder::DdeExecute>("DdeExecute")
      .overrides<&TRecorder::HelpF1>("HelpF1")
      .overrides<&TRecorder::DropOver>("DropOver")
      .overrides<&TRecorder::AsyncSelect>("AsyncSelect")
      .overrides<&TRecorder::TaskBar>("TaskBar");
}

// One message to send, its wParam and lParam, and the calls it must produce in order. The first
// expected call is where the check starts matching.
struct Row {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::vector<TRecorder::Call> expected;
};

// Handles and flags travel at full width (wider than 32 bits in the 64-bit build).
constexpr WPARAM kW = sizeof(WPARAM) == 8 ? static_cast<WPARAM>(0x123456789Aull) : static_cast<WPARAM>(0x12345678u);
// Low and high words differ (0x56, 0x78), so a row that swaps or mixes the two halves fails.
constexpr LPARAM kL = 0x00780056;    // low word 0x56, high word 0x78
// Low word 0x012C is x = 300 and high word 0x0014 is y = 20. Mouse rows expect (20, 300, flags),
// which is y first.
constexpr LPARAM kPoint = 0x0014012C;  // client x 300, y 20
// W and L are the whole parameters as 64-bit integers. Lo and Hi are kL's low and high words, so
// an argument expected as W shows the handler passed wParam without truncating it.
const Value W(static_cast<int64_t>(kW)), L(static_cast<int64_t>(kL)), Lo(0x56), Hi(0x78);

// The three pointers must address live structures, because those messages carry a pointer that
// handlers may read through. Every other row uses the shared constants.
std::vector<Row> rows(LPARAM minMax, LPARAM notify, LPARAM help) {
  // Mouse rows share wParam 9 and kPoint. For example, WM_LBUTTONDOWN must call LButtonDown(20,
  // 300, 9): high word, then low word, then the key flags.
  auto mouse = [](UINT msg, const char* m) { return Row{msg, 9, kPoint, {{m, {20, 300, 9}}}}; };
  // Worked cases from the rows: WM_MOVE gives Moved(0x78, 0x56). WM_INITMENUPOPUP's high word 1
  // arrives as logical true. The words of WM_MOUSEWHEEL arrive sign-extended, as 8, -120, -5, -7.
  // The WM_CTLCOLOR rows pass lParam before wParam.
  return {
      {WM_DESTROY, kW, kL, {{"Destroy", {}}}},
      {WM_MOVE, kW, kL, {{"Moved", {Hi, Lo}}}},
      {WM_SIZE, kW, kL, {{"ReSize", {W, Lo, Hi}}}},
      {WM_SETFOCUS, kW, kL, {{"GotFocus", {W}}}},
      {WM_KILLFOCUS, kW, kL, {{"LostFocus", {W}}}},
      {WM_PAINT, kW, kL, {{"BeginPaint", {}}, {"Paint", {}}, {"EndPaint", {}}}},
      {WM_CLOSE, kW, kL, {{"Close", {W}}}},
      {WM_QUERYENDSESSION, kW, kL, {{"QueryEndSession", {}}}},
      {WM_ERASEBKGND, kW, kL, {{"EraseBkGnd", {W}}}},
      {WM_GETMINMAXINFO, 0, minMax, {{"GetMinMaxInfo", {static_cast<int64_t>(minMax)}}}},
      {WM_DRAWITEM, kW, kL, {{"DrawItem", {W, L}}}},
      {WM_MEASUREITEM, kW, kL, {{"MeasureItem", {W, L}}}},
      {WM_QUERYDRAGICON, kW, kL, {{"QueryDragIcon", {}}}},
      {WM_COMMNOTIFY, kW, kL, {{"CommNotify", {W, L}}}},
      {WM_NOTIFY, kW, notify, {{"Notify", {W, static_cast<int64_t>(notify)}}}},
      {WM_HELP, 0, help, {{"Help", {0, static_cast<int64_t>(help)}}}},
      {WM_NCACTIVATE, 1, kL, {{"NcActivate", {true}}}},
      {WM_GETDLGCODE, kW, kL, {{"GetDlgCode", {W}}}},
      {WM_NCMOUSEMOVE, kW, kL, {{"NcMouseMove", {W, Hi, Lo}}}},
      {WM_KEYDOWN, kW, kL, {{"KeyDown", {W, L}}}},
      {WM_CHAR, kW, kL, {{"KeyChar", {W, L}}}},
      {WM_COMMAND, kW, kL, {{"Command", {W, L}}}},
      {WM_SYSCOMMAND, kW, kL, {{"SysCommand", {W, L}}}},
      {WM_TIMER, kW, 0, {{"Timer", {W, 0}}}},
      {WM_HSCROLL, kW, kL, {{"HScroll", {W, L}}}},
      {WM_VSCROLL, kW, kL, {{"VScroll", {W, L}}}},
      {WM_INITMENUPOPUP, kW, 0x00010056, {{"InitMenuPopup", {W, Lo, true}}}},
      {WM_MENUSELECT, 0x00AB0042, kL, {{"MenuSelect", {0x42, 0xAB, L}}}},
      {WM_MENUCHAR, 0x00AB0046, kL, {{"MenuChar", {0x46, Hi, L}}}},
      {WM_CTLCOLOREDIT, kW, kL, {{"CtlColor", {L, W}}}},
      {WM_CTLCOLORLISTBOX, kW, kL, {{"CtlColor", {L, W}}}},
      {WM_CTLCOLORSTATIC, kW, kL, {{"CtlColor", {L, W}}}},
      mouse(WM_MOUSEMOVE, "MouseMove"),
      mouse(WM_LBUTTONDOWN, "LButtonDown"),
      mouse(WM_LBUTTONUP, "LButtonUp"),
      mouse(WM_LBUTTONDBLCLK, "LDblClick"),
      mouse(WM_RBUTTONDOWN, "RButtonDown"),
      mouse(WM_RBUTTONUP, "RButtonUp"),
      mouse(WM_MBUTTONDOWN, "MButtonDown"),
      mouse(WM_MBUTTONUP, "MButtonUp"),
      // A turn away from the user: delta -120; screen x -5, y -7.
      {WM_MOUSEWHEEL, MAKEWPARAM(8, static_cast<WORD>(-120)), MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-7)),
       {{"MouseWheel", {8, -120, -5, -7}}}},
      {WM_DROPFILES, kW, kL, {{"DropFiles", {W}}}},
      {WM_QUERYNEWPALETTE, kW, kL, {{"QueryNewPalette", {}}}},
      {WM_PALETTECHANGED, kW, kL, {{"PaletteChanged", {W}}}},
      {WM_DDE_INITIATE, kW, kL, {{"DdeInitiate", {W, Lo, Hi}}}},
      {WM_DDE_TERMINATE, kW, kL, {{"DdeTerminate", {W}}}},
      {WM_DDE_ACK, kW, kL, {{"DdeAck", {W, L}}}},
      {WM_DDE_EXECUTE, kW, kL, {{"DdeExecute", {W, L}}}},
      {0x0808, kW, kL, {{"DrawItem", {W, L}}}},
      {0x080D, kW, kL, {{"HelpF1", {}}}},
      {0x080F, kW, kL, {{"DropOver", {Lo, Hi, L}}}},
      {0x0811, kW, kL, {{"AsyncSelect", {W, L}}}},
      {0x0813, kW, kL, {{"TaskBar", {W, L}}}},
  };
}

// Renders calls as "Name(a, b) " with each argument read as an integer. Only failure messages use
// it.
std::string describe(const std::vector<TRecorder::Call>& calls) {
  std::string s;
  for (const auto& c : calls) {
    s += c.method + "(";
    for (size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + std::to_string(c.args[i].asInt());
    s += ") ";
  }
  return s;
}

// Types must match before values are compared. Logical values are compared as logicals and all
// others as integers, so logical true never equals numeric 1.
bool sameArgs(const std::vector<Value>& a, const std::vector<Value>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].valType() != b[i].valType()) return false;
    if (a[i].isLogical() ? a[i].asLogical() != b[i].asLogical() : a[i].asInt() != b[i].asInt()) return false;
  }
  return true;
}

TEST(RootEventTable, EveryRowReachesItsMethodWithItsArguments) {
  // Every argument of New not set below stays nil. Only the five slots set here carry values.
  auto rec = make<TRecorder>();
  Value self(rec.get());
  Value args[21];
  args[15] = "NONE";
  args[16] = args[17] = args[18] = args[19] = false;
  Args a(args, 21);
  // Running New creates the real window whose handle is stored in hWnd. The assertion below stops
  // the test if creation produced none.
  sendArgs(self, "New", a);
  HWND h = hwndOf(rec->hWnd);
  ASSERT_NE(h, nullptr);

  // Zero-filled structures that the pointer-carrying rows point at. NMHDR names this window as
  // sender, with id 1 and code 2.
  MINMAXINFO mmi{};
  NMHDR nm{h, 1, 2};
  HELPINFO hi{};
  hi.cbSize = sizeof hi;
  std::vector<Row> table = rows(reinterpret_cast<LPARAM>(&mmi), reinterpret_cast<LPARAM>(&nm),
                                reinterpret_cast<LPARAM>(&hi));
  // The row for WM_DESTROY last: the window then goes for real.
  std::rotate(table.begin(), table.begin() + 1, table.end());
  for (const Row& row : table) {
    // Each row is judged only by the calls its own message caused.
    rec->calls.clear();
    // Each recorded method answers numeric 0, so every row's result must be 0.
    EXPECT_EQ(SendMessageA(h, row.msg, row.wParam, row.lParam), 0);
    // The row's calls, in order, with nothing between them.
    auto first = std::find_if(rec->calls.begin(), rec->calls.end(),
                              [&](const TRecorder::Call& c) { return c.method == row.expected[0].method; });
    ASSERT_NE(first, rec->calls.end()) << "message 0x" << std::hex << row.msg << " gave " << describe(rec->calls);
    // Guarantees first[i] stays inside the log for every expected call, so the loop below never
    // reads past the end.
    ASSERT_GE(static_cast<size_t>(rec->calls.end() - first), row.expected.size());
    for (size_t i = 0; i < row.expected.size(); ++i) {
      EXPECT_EQ(first[i].method, row.expected[i].method) << std::hex << row.msg;
      EXPECT_TRUE(sameArgs(first[i].args, row.expected[i].args))
          << "message 0x" << std::hex << row.msg << ": " << describe({first[i]}) << " expected "
          << describe({row.expected[i]});
    }
  }
  // A message outside the table calls nothing.
  rec->calls.clear();
  // WM_USER + 1 has no row, so dispatch must reach no recorded method.
  SendMessageA(h, WM_USER + 1, 0, 0);
  EXPECT_TRUE(rec->calls.empty()) << describe(rec->calls);

  // This must be set before DestroyWindow, otherwise Destroy would answer 0 without calling
  // TWindow::Destroy, and hWnd would stay set.
  rec->destroying = true;
  DestroyWindow(h);
  EXPECT_EQ(rec->hWnd.asInt(), 0);
}

// WNDHANDLEEVENT is the root table called by name, bound as a method: Self
// is the window; without a window it answers nil.
TEST(RootEventTable, ByNameItServesTheBoundWindowOnly) {
  // Without a bound Self, the call must answer nil and dispatch nothing.
  EXPECT_TRUE(call("WNDHANDLEEVENT", WM_LBUTTONDOWN, 1, 0x00140012).isNil());
  // Looks up the same entry the name call used, so that Self can be supplied through Args.
  const FunctionEntry* f = FunctionTable::instance().find("WNDHANDLEEVENT");
  ASSERT_NE(f, nullptr);
  // lParam 0x00140012 holds x = 0x12 in its low word and y = 0x14 in its high word.
  Value a[3] = {Value(WM_LBUTTONDOWN), Value(1), Value(0x00140012)};
  // Self is a plain HBObject, which is not a TWindow, so the call must answer nil.
  Ref<HBObject> other = HBObject::staticClass().create();
  Args notAWindow(a, 3, nullptr, other.get());
  EXPECT_TRUE(f->fn(notAWindow).isNil());
  // This recorder never ran New and has no window handle. Binding it as Self is still enough for
  // dispatch to reach LButtonDown.
  auto rec = make<TRecorder>();
  Args bound(a, 3, nullptr, rec.get());
  EXPECT_EQ(f->fn(bound).asInt(), 0);
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0].method, "LButtonDown");
  // The expected order is high word, low word, then wParam, the same order as the mouse rows.
  EXPECT_TRUE(sameArgs(rec->calls[0].args, {0x14, 0x12, 1}));
}

// A window whose HandleEvent answers a test's value for one message.
class TAnswering : public TWindow {
  XB_OBJECT(TAnswering)
public:
  // The one message whose answer is overridden. At 0 and with a nil answer, every message passes
  // to TWindow::HandleEvent.
  UINT message = 0;
  Value answer;
  // Answers the stored value as it stands for the chosen message, so a test can hand the
  // dispatcher nil, a number, a logical or a string.
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override {
    if (nMsg.asInt() == message) return answer;
    return TWindow::HandleEvent(nMsg, wParam, lParam);
  }
};
XB_CLASS(TAnswering, TWindow) {}

// The procedure a window had before it was linked: it answers 777.
LRESULT CALLBACK previousProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // A result that only this procedure gives, so reaching it shows that the message passed on to
  // the procedure the window had before Link.
  if (msg == WM_USER + 5) return 777;
  return DefWindowProcA(h, msg, wp, lp);
}

TEST(Dispatch, ANumericAnswerIsTheResultAndNilFallsThroughToThePreviousProcedure) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &previousProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "XbPreviousProc";
  // With a background brush, the default procedure erases and answers nonzero. The nil case for
  // WM_ERASEBKGND depends on that.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "XbPreviousProc", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  auto w = make<TAnswering>();
  // The handle is set directly, with no New, so that Link subclasses a window whose class
  // procedure is previousProc.
  w->hWnd = static_cast<int64_t>(reinterpret_cast<intptr_t>(h));
  w->Link(Value());
  // Link must have kept the replaced procedure, and nil answers are passed on to it.
  EXPECT_EQ(w->nOldProc.asInt(), reinterpret_cast<intptr_t>(&previousProc));
  w->message = WM_USER + 5;
  struct Case {
    Value answer;
    LRESULT result;
  } cases[] = {{Value(), 777}, {Value(12), 12}, {Value(-3.5), -3}, {Value(true), 0}, {Value("x"), 0}};
  for (const Case& c : cases) {
    w->answer = c.answer;
    EXPECT_EQ(SendMessageA(h, WM_USER + 5, 0, 0), c.result) << c.answer.valType();
  }
  // WM_ERASEBKGND: .T. ends it with 0, 1 with 1, nil lets the default erase.
  w->message = WM_ERASEBKGND;
  // The default erase needs a real device context in wParam.
  HDC dc = GetDC(h);
  // For this message, a logical true ends it with 0 and a numeric 1 is passed back as 1.
  w->answer = Value(true);
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  w->answer = Value(1);
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  w->answer = Value();
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);  // DefWindowProc erased
  ReleaseDC(h, dc);
  // Destroying the window sends WM_DESTROY through the linked procedure to TWindow::Destroy, which
  // clears hWnd.
  DestroyWindow(h);
  EXPECT_EQ(w->hWnd.asInt(), 0);  // WM_DESTROY reached Destroy
}

}  // namespace
