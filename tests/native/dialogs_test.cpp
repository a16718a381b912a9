// Modal and modeless dialogs from in-memory templates: each dialog's
// messages reach the object its creating call received.
#include <windows.h>

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/native/dlgtemplate.h"
#include "tests/native/probe.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::TProbe;

namespace {

constexpr UINT kOpenNested = WM_APP;
constexpr UINT kAfterNested = WM_APP + 1;

int64_t num(HWND h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }
HWND hwndOf(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }

const std::string& simpleTemplate() {
  static const std::string t =
      xbtest::dialogTemplate("Probe", {{0x80, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 50, 14, IDOK, "OK"}});
  return t;
}

Value dialogBox(const Ref<TProbe>& probe) {
  return call("DIALOGBOXINDIRECT", 0, simpleTemplate(), 0, Value(probe.get()));
}

// Ends, from a thread timer, every dialog of this thread that no probe
// knows (a dialog that runs without its object cannot end itself).
std::set<HWND>& knownDialogs() {
  static std::set<HWND> s;
  return s;
}
int64_t& strayEndCode() {
  static int64_t c = 0;
  return c;
}

BOOL CALLBACK endIfStray(HWND h, LPARAM) {
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::string(cls) == "#32770" && !knownDialogs().count(h)) EndDialog(h, strayEndCode());
  return TRUE;
}

void CALLBACK endStrayDialogs(HWND, UINT, UINT_PTR id, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), &endIfStray, 0);
  KillTimer(nullptr, id);
}

TEST(ModalDialog, FromATemplateReachesItsObject) {
  auto probe = make<TProbe>();
  bool runningInside = false;
  probe->answer = [&](TProbe& p, const TProbe::Event& e) -> Value {
    if (e.msg == WM_INITDIALOG) {
      p.hWnd = e.lParam;  // the dialog's handle stands in lParam's place
      runningInside = call("LWRUNNING").asLogical();
      call("ENDDIALOG", e.lParam, 0x12345);
      return true;
    }
    return Value();
  };
  const bool runningBefore = call("LWRUNNING").asLogical();
  EXPECT_EQ(dialogBox(probe).asInt(), 0x2345);  // the low 16 bits of the end code
  EXPECT_EQ(probe->count(WM_INITDIALOG), 1);
  EXPECT_TRUE(IsWindow(hwndOf(probe->hWnd.asInt())) == FALSE);
  EXPECT_TRUE(runningInside);
  EXPECT_EQ(call("LWRUNNING").asLogical(), runningBefore);
}

TEST(ModalDialog, AnswersReturnNumbersUnchangedAndLogicalsAsOneOrZero) {
  auto probe = make<TProbe>();
  LRESULT number = 0, yes = -1, text = -1;
  probe->answer = [&](TProbe&, const TProbe::Event& e) -> Value {
    switch (e.msg) {
      case WM_INITDIALOG: {
        HWND h = hwndOf(e.lParam);
        number = SendMessageA(h, WM_QUERYDRAGICON, 0, 0);
        yes = SendMessageA(h, WM_CHARTOITEM, 1, 0);
        text = SendMessageA(h, WM_VKEYTOITEM, 1, 0);
        call("ENDDIALOG", e.lParam, 1);
        return Value();
      }
      case WM_QUERYDRAGICON: return Value(1234);
      case WM_CHARTOITEM: return Value(true);
      case WM_VKEYTOITEM: return Value("text");
      default: return Value();
    }
  };
  dialogBox(probe);
  EXPECT_EQ(number, 1234);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(text, 0);
}

// Each dialog opens the next from its own handler; after the inner one has
// ended, the outer one's messages still reach the outer object.
void nest(std::vector<Ref<TProbe>>& probes, size_t withObjects) {
  for (size_t i = 0; i < probes.size(); ++i) {
    probes[i]->answer = [&probes, i, withObjects](TProbe& p, const TProbe::Event& e) -> Value {
      HWND h = hwndOf(p.hWnd.asInt());
      if (e.msg == WM_INITDIALOG) {
        p.hWnd = e.lParam;
        knownDialogs().insert(hwndOf(e.lParam));
        PostMessageA(hwndOf(e.lParam), kOpenNested, 0, 0);
      } else if (e.msg == kOpenNested) {
        if (i + 1 < probes.size()) {
          if (i + 1 >= withObjects) {
            strayEndCode() = static_cast<int64_t>(i + 2);
            SetTimer(nullptr, 0, 100, &endStrayDialogs);
          }
          const int64_t inner = dialogBox(probes[i + 1]).asInt();
          EXPECT_EQ(inner, static_cast<int64_t>(i + 2));
        }
        SendMessageA(h, kAfterNested, 0, 0);
        call("ENDDIALOG", num(h), static_cast<int64_t>(i + 1));
      }
      return Value();
    };
  }
  EXPECT_EQ(dialogBox(probes[0]).asInt(), 1);
}

TEST(ModalDialog, ThreeNestedDialogsEachReachTheirOwnObject) {
  std::vector<Ref<TProbe>> probes{make<TProbe>(), make<TProbe>(), make<TProbe>()};
  nest(probes, probes.size());
  std::set<int64_t> handles;
  for (auto& p : probes) {
    EXPECT_EQ(p->count(WM_INITDIALOG), 1);
    EXPECT_EQ(p->count(kOpenNested), 1);
    EXPECT_EQ(p->count(kAfterNested), 1);
    handles.insert(p->hWnd.asInt());
  }
  EXPECT_EQ(handles.size(), 3u);
}

TEST(ModalDialog, ADialogNestedPastTheFiftiethRunsWithoutObjectAndLeavesTheOthersTheirs) {
  std::vector<Ref<TProbe>> probes;
  for (int i = 0; i < 51; ++i) probes.push_back(make<TProbe>());
  nest(probes, 50);
  EXPECT_TRUE(probes[50]->events.empty());
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(probes[i]->count(WM_INITDIALOG), 1) << i;
    EXPECT_EQ(probes[i]->count(kAfterNested), 1) << "dialog " << i + 1 << " lost its object";
  }
  // The stack is whole again: a new dialog reaches its object.
  std::vector<Ref<TProbe>> again{make<TProbe>()};
  nest(again, 1);
  EXPECT_EQ(again[0]->count(kAfterNested), 1);
}

TEST(ModalDialog, WithoutAnObjectAnsweringHandleEventTheDialogStillRuns) {
  strayEndCode() = 7;
  SetTimer(nullptr, 0, 100, &endStrayDialogs);
  Value plain = call("HBOBJECT");
  EXPECT_EQ(call("DIALOGBOXINDIRECT", 0, simpleTemplate(), 0, plain).asInt(), 7);
}

TEST(ModalDialog, FailuresAnswerSixteenBitValues) {
  EXPECT_EQ(call("DIALOGBOX", 0, "NO_SUCH_DIALOG", 0, Value()).asInt(), 65535);
  EXPECT_EQ(call("DIALOGBOX", 0, 4321, 0, Value()).asInt(), 65535);
  EXPECT_EQ(call("DIALOGBOXINDIRECT", 0, "", 0, Value()).asInt(), 0);
  EXPECT_EQ(call("CREATEDLGINDIRECT", 0, "", 0, Value()).asInt(), 0);
  EXPECT_EQ(call("CREATEDLG", 0, "NO_SUCH_DIALOG", 0, Value()).asInt(), 0);
}

// A template cut short anywhere, one that counts more items than it holds
// and texts without their end are refused before the system reads them;
// whole ones, plain and extended, are taken.
TEST(ModelessDialog, BrokenTemplatesAreRefused) {
  const std::string& whole = simpleTemplate();
  for (size_t k = 1; k < whole.size(); ++k) {
    HWND h = hwndOf(call("CREATEDLGINDIRECT", 0, whole.substr(0, k), 0, Value()).asInt());
    EXPECT_EQ(h, nullptr) << k;
    if (h) DestroyWindow(h);
  }
  std::string counted = whole;
  counted[8] = '\xFF', counted[9] = '\xFF';
  std::string unended = xbtest::dialogTemplate("Probe", {});
  unended.resize(unended.size() - 2);
  unended += "\x41";  // half a character where the title's end would be
  // An extended template: version 1, signature, help id, extended style,
  // style, 40000 items, box, no menu, the dialog class, an empty title.
  std::string extended("\x01\x00\xFF\xFF", 4);
  extended += std::string(8, '\0') + std::string("\x00\x00\xC8\x80", 4) + "\x40\x9C" + std::string(8, '\0') +
              std::string(6, '\0');
  for (const std::string& broken : {counted, unended, extended}) {
    EXPECT_EQ(call("CREATEDLGINDIRECT", 0, broken, 0, Value()).asInt(), 0);
    EXPECT_EQ(call("DIALOGBOXINDIRECT", 0, broken, 0, Value()).asInt(), 65535);
  }
  HWND h = hwndOf(call("CREATEDLGINDIRECT", 0, whole, 0, Value()).asInt());
  EXPECT_NE(h, nullptr);
  DestroyWindow(h);
  extended[16] = 0;  // no items
  extended[17] = 0;
  h = hwndOf(call("CREATEDLGINDIRECT", 0, extended, 0, Value()).asInt());
  EXPECT_NE(h, nullptr);
  DestroyWindow(h);
}

TEST(ModelessDialog, ItsObjectAnswersWhileItIsCreatedAndThroughSubclassingAfterwards) {
  auto probe = make<TProbe>();
  LRESULT creationAnswer = -1;
  probe->answer = [&](TProbe&, const TProbe::Event& e) -> Value {
    if (e.msg == WM_INITDIALOG) creationAnswer = SendMessageA(hwndOf(e.lParam), WM_QUERYDRAGICON, 0, 0);
    if (e.msg == WM_QUERYDRAGICON) return Value(1234);
    return Value();
  };
  HWND h = hwndOf(call("CREATEDLGINDIRECT", 0, simpleTemplate(), 0, Value(probe.get())).asInt());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(probe->count(WM_INITDIALOG), 1);
  EXPECT_EQ(creationAnswer, 1);  // a non-zero number answers 1 while the dialog is created

  SendMessageA(h, WM_APP + 7, 0, 0);
  EXPECT_EQ(probe->count(WM_APP + 7), 0);  // after creation the dialog procedure calls nobody
  probe->link(h);
  SendMessageA(h, WM_APP + 7, 0, 0);
  EXPECT_EQ(probe->count(WM_APP + 7), 1);
  probe->unlink();
  DestroyWindow(h);
}

}  // namespace
