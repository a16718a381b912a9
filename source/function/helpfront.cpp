// The help front ends: one set of functions for both help systems. A help
// file whose name holds ".chm" is shown with HTML Help, any other with
// WinHelp; HTML pop-ups may take their text from a file of numbered topics.
#include "source/function/helpfront.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "native/help.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/ascii.h"
#include "runtime/fn_file.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"
#include "runtime/program.h"
#include "source/classes/members.h"

namespace xb {

// Every front end reads its member of this one static set at the moment of the call, so putting
// another function in a member redirects all later calls to that viewer.
HelpViewers& helpViewers() {
  static HelpViewers viewers{&xbfn_SPWINHELP, &xbfn_SPWINHELPC, &xbfn_HTML_HELP, &xbfn_HTMLPOP, &xbfn_HTMLSEARCH};
  return viewers;
}

namespace {

// WinHelp commands.
constexpr int kHelpContext = 1, kHelpContextPopup = 8, kHelpFinder = 11, kHelpKey = 257, kHelpPartialKey = 261;
// HTML Help commands.
constexpr int kHhDisplayTopic = 0, kHhDisplayToc = 1, kHhDisplayIndex = 2, kHhDisplaySearch = 3,
              kHhDisplayTextPopup = 14, kHhHelpContext = 15;

// Until SETHELPPOPUP runs, the file is empty, so a numeric topic in CHMHELPPOPUP stops with a
// message. Row and column are 0 and both colours are -1.
struct PopupSettings {
  Value file{""}, row{0}, col{0}, color1{-1}, color2{-1};
};
PopupSettings& popupSettings() {
  static PopupSettings s;
  return s;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), lowerChar);
  return s;
}
Value activeWindow() { return native::handleValue(GetActiveWindow()); }
std::string helpFile() { return fn::GETHELPFILE().asString(); }
std::string helpTopic() { return fn::GETHELPTOPIC().asString(); }
// The test ignores case and looks anywhere in the name, so "Guide.CHM" and "guide.chm.bak" both
// count as HTML Help.
bool isChm(const std::string& file) { return lower(file).find(".chm") != std::string::npos; }
// A number as STR shows it, without the leading blanks.
std::string trimmedNumber(const Value& n) {
  std::string s = numberText(n);
  // A text of blanks only has no non-blank position (npos), so erase(0, npos) empties it.
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// Cuts at the first ".htm" in any case, so "Intro.HTML" gives "Intro"; extHtm leaves such a name
// unchanged and turns "intro" into "intro.htm".
std::string stripHtm(const std::string& topic) {
  const size_t at = lower(topic).find(".htm");
  return at == std::string::npos ? topic : topic.substr(0, at);
}
std::string extHtm(const std::string& topic) {
  return lower(topic).find(".htm") == std::string::npos ? topic + ".htm" : topic;
}

bool isHelpFile(const std::string& file) {
  // Callers return .F. after this message box, so a missing or unreadable help file never reaches
  // a viewer.
  if (file.empty()) {
    fn::MSGSTOP("No Help file defined with SetHelpFile()!", " Attention");
    return false;
  }
  if (!fn::FILE(file).asLogical()) {
    fn::MSGSTOP("Help file '" + file + "' are not exist\r\nor name (with path) to long!", " Attention");
    return false;
  }
  return true;
}

// The viewer calls, each with the call frame of its native function.
template <class... A>
Value htmlHelp(A&&... a) {
  return detail::callNative("HTML_HELP", helpViewers().htmlHelp, std::forward<A>(a)...);
}
template <class... A>
Value htmlPopup(A&&... a) {
  return detail::callNative("HTMLPOP", helpViewers().htmlPopup, std::forward<A>(a)...);
}
template <class... A>
Value htmlSearch(A&&... a) {
  return detail::callNative("HTMLSEARCH", helpViewers().htmlSearch, std::forward<A>(a)...);
}

// WinHelp with numeric or text data, owned by the active window.
void winHelp(const std::string& file, int command, const Value& data) {
  // Text data goes to the text variant of WinHelp; any other value is passed as an integer.
  if (data.isString())
    detail::callNative("SPWINHELPC", helpViewers().winHelpText, activeWindow(), file, command, data);
  else
    detail::callNative("SPWINHELP", helpViewers().winHelp, activeWindow(), file, command, data.asInt());
}

// The text after the line ".Topic n" (or ".topic n") of a pop-up file, to
// the line's end or the file's; false when the topic is missing.
bool popupText(const std::string& text, const Value& topic, std::string& found) {
  // ".Topic " is tried before ".topic ", so the capitalised mark wins when both exist. The key
  // ends in CR LF, so topic 1 does not match ".Topic 12". Only the single line after the mark is
  // returned.
  for (const char* mark : {".Topic ", ".topic "}) {
    const std::string key = mark + trimmedNumber(topic) + "\r\n";
    const size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const size_t start = at + key.size();
    const size_t end = text.find("\r\n", start);
    found = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
  }
  return false;
}

// With no argument the table of contents is shown. A number is a context id and a string a topic
// file. A value of any other type, nil included, shows the default topic, or the contents when
// there is none.
Value chmHelpTopic(Args& args) {
  const std::string file = helpFile();
  if (args.count() == 0) return htmlHelp(activeWindow(), file, kHhDisplayToc);
  const Value& topic = args[1];
  if (topic.isNumber()) return htmlHelp(activeWindow(), file, kHhHelpContext, topic);
  if (topic.isString()) return htmlHelp(activeWindow(), file, kHhDisplayTopic, extHtm(topic.asString()));
  const std::string standard = helpTopic();
  if (!standard.empty()) return htmlHelp(activeWindow(), file, kHhDisplayTopic, standard);
  return htmlHelp(activeWindow(), file, kHhDisplayToc);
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
  // An empty topic calls CHMHELPTOPIC with no argument, which shows the table of contents rather
  // than the default topic.
  if (isChm(file)) return fn::EMPTY(topic).asLogical() ? fn::CHMHELPTOPIC() : fn::CHMHELPTOPIC(topic);
  // For WinHelp, a number is a context id and a string a keyword. Otherwise the default topic,
  // without ".htm", is looked up as a keyword.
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
  // The argument is always passed, even when nil, so CHMHELPTOPIC sees one argument and falls back
  // to the default topic.
  if (isChm(file)) return fn::CHMHELPTOPIC(args[1]);
  winHelp(file, kHelpFinder, Value(0));
  return Value(true);
}

XB_FUNC(HELPSEARCH) {
  const std::string file = helpFile();
  if (!isHelpFile(file)) return Value(false);
  // Any non-string search value becomes an empty text before either viewer sees it.
  const Value text = args[1].isString() ? args[1] : Value("");
  if (isChm(file)) return fn::CHMHELPINDEX(text);
  winHelp(file, kHelpPartialKey, text);
  return Value(true);
}

// HELPPOPUP(xTopic, nRow, nCol, hWnd): a context pop-up.
XB_FUNC(HELPPOPUP) {
  const std::string file = helpFile();
  if (!isHelpFile(file)) return Value(false);
  if (isChm(file)) {
    // With fewer than four arguments, the row and column are nil, so the stored settings apply,
    // and the focus window becomes the owner.
    if (args.count() >= 4) return fn::CHMHELPPOPUP(args[1], args[2], args[3], args[4]);
    return fn::CHMHELPPOPUP(args[1], Value(), Value(), native::handleValue(GetFocus()));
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
  // Without an argument, the index opens at the default topic's keyword.
  return htmlHelp(activeWindow(), helpFile(), kHhDisplayIndex, argOr(args, 1, Value(helpTopic())));
}

XB_FUNC(CHMHELPSEARCH) {
  return htmlSearch(activeWindow(), helpFile(), kHhDisplaySearch, argOr(args, 1, Value(helpTopic())));
}

// CHMHELPPOPUP(xTopic, nRow, nCol, hWnd, nColor1, nColor2).
XB_FUNC(CHMHELPPOPUP) {
  const PopupSettings& s = popupSettings();
  const Value& topic = args[1];
  const std::string popupFile = s.file.asString();
  if (topic.isNumber() && popupFile.empty()) {
    fn::MSGSTOP("No Help popup file available", " Attention");
    return Value(false);
  }
  // POINT holds x first, so the column (argument 3) becomes x and the row (argument 2) becomes y.
  POINT at{static_cast<LONG>(argOr(args, 3, s.col).asInt()), static_cast<LONG>(argOr(args, 2, s.row).asInt())};
  const Value color1 = argOr(args, 5, s.color1), color2 = argOr(args, 6, s.color2);
  Value owner = activeWindow();
  // A nonzero window handle makes the point client coordinates of that window, converted to the
  // screen; otherwise the point is used as given, owned by the active window.
  if (!args.isNil(4) && args.ni(4) != 0) {
    owner = args[4];
    ClientToScreen(hwndOf(owner), &at);
  }
  Value file, text;
  // A popup file on disk is searched for the topic's text, and a missing topic returns nil without
  // a pop-up. Otherwise the file is addressed inside the compiled help file, e.g.
  // "app.chm::/popups.txt", and the number goes as the topic id.
  if (topic.isNumber()) {
    if (fn::FILE(popupFile).asLogical()) {
      std::string found;
      if (!popupText(fn::MEMOREAD(popupFile).asString(), topic, found)) return Value();
      text = Value(found);
    } else {
      file = Value(helpFile() + "::/" + popupFile);
      text = topic;
    }
  } else if (topic.isString()) {
    const std::string t = fn::ALLTRIM(topic).asString();
    // A text that is blank after trimming leaves the text nil.
    if (!t.empty()) text = Value(t);
  }
  // The row (y) is passed before the column (x).
  return htmlPopup(owner, file, kHhDisplayTextPopup, text, static_cast<int64_t>(at.y),
              static_cast<int64_t>(at.x), color1, color2);
}

XB_FUNC(SETHELPPOPUP) {
  PopupSettings& s = popupSettings();
  // These defaults differ from those in PopupSettings: a file name, row 20, column 10, and -1 for
  // both colours.
  s.file = argOr(args, 1, "popups.txt");
  s.row = argOr(args, 2, 20);
  s.col = argOr(args, 3, 10);
  s.color1 = argOr(args, 4, -1);
  s.color2 = argOr(args, 5, -1);
  return Value();
}

XB_FUNC(GETHELPPOPUP) {
  const PopupSettings& s = popupSettings();
  // The order matches SETHELPPOPUP's arguments, so the array's items can be passed back to restore
  // the settings.
  return Value::array({s.file, s.row, s.col, s.color1, s.color2});
}

// Runs when the program exits, releasing the HTML Help library.
XB_EXIT_PROC(ChmExit, "CHMEXIT$") { fn::FREEHTMLDLL(); }

}  // namespace xb
