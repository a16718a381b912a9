#include "source/function/logfile.h"

#include "runtime/callstack.h"
#include "runtime/fn_date.h"
#include "runtime/functions.h"
#include "runtime/os.h"
#include "source/function/valtext.h"

namespace xb {
namespace {

// Appends text to the end of file, creating it when missing; a file that
// cannot be opened is skipped.
void appendText(const std::string& file, const std::string& text) {
  os::File f(os::open(file, os::FO_WRITE | os::FO_DENYNONE));
  if (!f.valid() && !os::exists(file)) f.reset(os::create(file, os::FO_READWRITE | os::FO_DENYNONE));
  if (!f.valid()) return;
  os::seek(f.get(), 0, os::FS_END);
  os::write(f.get(), text.data(), text.size());
}

}  // namespace

void appendLogLine(const std::string& file, const std::vector<std::string>& texts) {
  std::string line = fn::DTOC(fn::DATE()).asString() + " " + fn::TIME().asString() + ": ";
  for (const std::string& text : texts) line += text + "\t";
  line += "\r\n";
  appendText(file, line);
}

}  // namespace xb

using namespace xb;

// LOGFILE(cFile, aValues): one dated line with the text of each value.
XB_FUNC(LOGFILE) {
  std::vector<std::string> texts;
  if (const ArrayData* values = args[2].asArray())
    for (const Value& v : values->items) texts.push_back(cValToChar(v));
  appendLogLine(args.cs(1), texts);
  return Value();
}

// LOGSTACK(): the running procedures from the innermost caller out,
// each with its parameters, appended to "stack.txt".
XB_FUNC(LOGSTACK) {
  std::string text = "\r\nLogStack() called\r\n=================\r\n";
  for (size_t level = 1; const Frame* frame = callFrameAt(level); ++level) {
    text += procName(level) + "(";
    const size_t count = frame->params ? frame->params->count() : 0;
    for (size_t i = 1; i <= count; ++i) text += (i > 1 ? ", " : " ") + cValToChar((*frame->params)[i]);
    text += count ? " )\r\n" : ")\r\n";
  }
  appendText("stack.txt", text);
  return Value();
}
