// The help front ends: one set of functions for both help systems. A help
// file whose name holds ".chm" is shown with HTML Help, any other with
// WinHelp; HTML pop-ups may take their text from a file of numbered topics.
#include "source/function/helpfront.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/functions.h"
#include "runtime/program.h"
#include "source/classes/members.h"

namespace xb {

namespace {

// WinHelp commands.
constexpr int kHelpContext = 1, kHelpContextPopup = 8, kHelpFinder = 11, kHelpKey = 257, kHelpPartialKey = 261;
// HTML Help commands.
constexpr int kHhDisplayTopic = 0, kHhDisplayToc = 1, kHhDisplayIndex = 2, kHhDisplaySearch = 3,
              kHhDisplayTextPopup = 14, kHhHelpContext = 15;

struct PopupSettings {
  Value file{""}, row{0}, col{0}, color1{-1}, color2{-1};
};
PopupSettings& popupSettings() {
  static PopupSettings s;
  return s;
}

std::string lower(const std::string& s) { return call("LOWER", s).asString(); }
Value activeWindow() { return call("GETACTIVEWINDOW"); }
std::string helpFile() { return call("GETHELPFILE").asString(); }
std::string helpTopic() { return call("GETHELPTOPIC").asString(); }
bool isChm(const std::string& file) { return lower(file).find(".chm") != std::string::npos; }
std::string numberText(const Value& n) { return call("ALLTRIM", call("STR", n)).asString(); }

std::string stripHtm(const std::string& topic) {
  const size_t at = lower(topic).find(".htm");
  return at == std::string::npos ? topic : topic.substr(0, at);
}
std::string extHtm(const std::string& topic) {
  return lower(topic).find(".htm") == std::string::npos ? topic + ".htm" : topic;
}

bool isHelpFile(const std::string& file) {
  if (file.empty()) {
    call("MSGSTOP", "No Help file defined with SetHelpFile()!", " Attention");
    return false;
  }
  if (!call("FILE", file).asLogical()) {
    call("MSGSTOP", "Help file '" + file + "' are not exist\r\nor name (with path) to long!", " Attention");
    return false;
  }
  return true;
}

// WinHelp with numeric or text data, owned by the active window.
void winHelp(const std::string& file, int command, const Value& data) {
  if (data.isString())
    call("SPWINHELPC", activeWindow(), file, command, data);
  else
    call("SPWINHELP", activeWindow(), file, command, data.asInt());
}

// The text after the line ".Topic n" (or ".topic n") of a pop-up file, to
// the line's end or the file's; false when the topic is missing.
bool popupText(const std::string& text, const Value& topic, std::string& found) {
  for (const char* mark : {".Topic ", ".topic "}) {
    const std::string key = mark + numberText(topic) + "\r\n";
    const size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const size_t start = at + key.size();
    const size_t end = text.find("\r\n", start);
    found = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
  }
  return false;
}

Value chmHelpTopic(Args& args) {
  const std::string file = helpFile();
  if (args.count() == 0) return call("HTML_HELP", activeWindow(), file, kHhDisplayToc);
  const Value& topic = args[1];
  if (topic.isNumber()) return call("HTML_HELP", activeWindow(), file, kHhHelpContext, topic);
  if (topic.isString()) return call("HTML_HELP", activeWindow(), file, kHhDisplayTopic, extHtm(topic.asString()));
  const std::string standard = helpTopic();
  if (!standard.empty()) return call("HTML_HELP", activeWindow(), file, kHhDisplayTopic, standard);
  return call("HTML_HELP", activeWindow(), file, kHhDisplayToc);
}

}  // namespace

XB_FUNC(ISHELPFILE) { return Value(isHelpFile(args.cs(1))); }
XB_FUNC(ISCHM) { return Value(isChm(args.cs(1))); }
XB_FUNC(STRIP_HTM) { return Value(stripHtm(args.cs(1))); }
XB_FUNC(EXTHTM) { return Value(extHtm(args.cs(1))); }

// HELPTOPIC(xTopic): the topic, or the default topic, of the help file.
XB_FUNC(HELPTOPIC) {
  const std::string file = helpFile();
  if (!isHelpFile(file)) return Value(false);
  const Value& topic = args[1];
  if (isChm(file)) return call("EMPTY", topic).asLogical() ? call("CHMHELPTOPIC") : call("CHMHELPTOPIC", topic);
  if (topic.isNumber())
    winHelp(file, kHelpContext, topic);
  else if (topic.isString())
    winHelp(file, kHelpKey, topic);
  else
    winHelp(file, kHelpKey, Value(stripHtm(helpTopic())));
  return Value(true);
}

XB_FUNC(HELPINDEX) {
  const std::string file = helpFile();
  if (!isHelpFile(file)) return Value(false);
  if (isChm(file)) return call("CHMHELPTOPIC", args[1]);
  winHelp(file, kHelpFinder, Value(0));
  return Value(true);
}

XB_FUNC(HELPSEARCH) {
  const std::string file = helpFile();
  if (!isHelpFile(file)) return Value(false);
  const Value text = args[1].isString() ? args[1] : Value("");
  if (isChm(file)) return call("CHMHELPINDEX", text);
  winHelp(file, kHelpPartialKey, text);
  return Value(true);
}

// HELPPOPUP(xTopic, nRow, nCol, hWnd): a context pop-up.
XB_FUNC(HELPPOPUP) {
  const std::string file = helpFile();
  if (!isHelpFile(file)) return Value(false);
  if (isChm(file)) {
    if (args.count() >= 4) return call("CHMHELPPOPUP", args[1], args[2], args[3], args[4]);
    return call("CHMHELPPOPUP", args[1], Value(), Value(), call("GETFOCUS"));
  }
  winHelp(file, kHelpContextPopup, args[1]);
  return Value(true);
}

// WINHELP(cFile, nCmd, nData): WinHelp for a file that is not HTML Help.
XB_FUNC(WINHELP) {
  const std::string file = args.cs(1);
  if (isChm(file)) return Value();
  winHelp(file, static_cast<int>(argOr(args, 2, 3).asInt()), argOr(args, 3, 0));
  return Value();
}

XB_FUNC(CHMHELPTOPIC) { return chmHelpTopic(args); }

XB_FUNC(CHMHELPINDEX) {
  return call("HTML_HELP", activeWindow(), helpFile(), kHhDisplayIndex, argOr(args, 1, Value(helpTopic())));
}

XB_FUNC(CHMHELPSEARCH) {
  return call("HTMLSEARCH", activeWindow(), helpFile(), kHhDisplaySearch, argOr(args, 1, Value(helpTopic())));
}

// CHMHELPPOPUP(xTopic, nRow, nCol, hWnd, nColor1, nColor2).
XB_FUNC(CHMHELPPOPUP) {
  const PopupSettings& s = popupSettings();
  const Value& topic = args[1];
  const std::string popupFile = s.file.asString();
  if (topic.isNumber() && popupFile.empty()) {
    call("MSGSTOP", "No Help popup file available", " Attention");
    return Value(false);
  }
  POINT at{static_cast<LONG>(argOr(args, 3, s.col).asInt()), static_cast<LONG>(argOr(args, 2, s.row).asInt())};
  const Value color1 = argOr(args, 5, s.color1), color2 = argOr(args, 6, s.color2);
  Value owner = activeWindow();
  if (!args.isNil(4) && args.ni(4) != 0) {
    owner = args[4];
    ClientToScreen(hwndOf(owner), &at);
  }
  Value file, text;
  if (topic.isNumber()) {
    if (call("FILE", popupFile).asLogical()) {
      std::string found;
      if (!popupText(call("MEMOREAD", popupFile).asString(), topic, found)) return Value();
      text = Value(found);
    } else {
      file = Value(helpFile() + "::/" + popupFile);
      text = topic;
    }
  } else if (topic.isString()) {
    const std::string t = call("ALLTRIM", topic).asString();
    if (!t.empty()) text = Value(t);
  }
  return call("HTMLPOP", owner, file, kHhDisplayTextPopup, text, static_cast<int64_t>(at.y),
              static_cast<int64_t>(at.x), color1, color2);
}

XB_FUNC(SETHELPPOPUP) {
  PopupSettings& s = popupSettings();
  s.file = argOr(args, 1, "popups.txt");
  s.row = argOr(args, 2, 20);
  s.col = argOr(args, 3, 10);
  s.color1 = argOr(args, 4, -1);
  s.color2 = argOr(args, 5, -1);
  return Value();
}

XB_FUNC(GETHELPPOPUP) {
  const PopupSettings& s = popupSettings();
  return Value::array({s.file, s.row, s.col, s.color1, s.color2});
}

XB_EXIT_PROC(ChmExit, "CHMEXIT$") { call("FREEHTMLDLL"); }

}  // namespace xb
