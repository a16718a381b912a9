// The texts of the run-time error handler: ERRORMESSAGE, the value column
// of the report, the processor name (GETCPU) and the "Error.log" report.
#include "source/function/errorreport.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/machine.h"
#include "native/memstats.h"
#include "runtime/argerror.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/fn_date.h"
#include "runtime/fn_db.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/transform.h"
#include "source/classes/msgbar.h"
#include "source/classes/reg32.h"
#include "source/function/stackaccess.h"
#include "source/function/sysinfo.h"
#include "source/function/tasklist.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

constexpr size_t kLevels = 72;  // call levels 2 to 73 of the report
constexpr const char* kEol = "\r\n";

std::string trimmed(const Value& v) { return fn::ALLTRIM(v).asString(); }
// Right-justifies the number in 10 columns unless a width is given; strTrim gives the same text
// without the padding.
std::string str(const Value& n, int width = 10) { return fn::STR(n, width).asString(); }
std::string strTrim(const Value& n) { return trimmed(fn::STR(n)); }
std::string pad(const std::string& s, int width) { return fn::PADR(s, width).asString(); }
std::string logical(bool b) { return b ? ".T." : ".F."; }

// The value column of "Variables in use".
std::string infoText(const Value& v) {
  // Strings are quoted, objects show their class and arrays their length in 4 columns, so a 3-item
  // array reads "Len:    3". Any other type goes through cValToChar.
  if (v.isString()) return "\"" + cValToChar(v) + "\"";
  if (v.isObject()) return "Class: " + v.asObject()->className();
  if (v.isArray()) return "Len: " + str(Value(static_cast<int64_t>(v.asArray()->items.size())), 4);
  return cValToChar(v);
}

int64_t fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A file whose attributes can't be read counts as 0 bytes. Otherwise the high and low 32-bit
  // halves are joined into one 64-bit size.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The frames from the raiser outwards, up to the report's last level.
std::vector<const Frame*> reportFrames(size_t firstLevel) {
  std::vector<const Frame*> frames;
  // Reads at most kLevels levels starting at firstLevel, so firstLevel 1 covers levels 1 to 72. It
  // stops at the first level that has no frame. A frame with an empty procedure name is skipped,
  // but it still uses up one of the levels.
  for (size_t level = firstLevel; level < firstLevel + kLevels; ++level) {
    const Frame* f = callFrameAt(level);
    if (!f) break;
    if (!procName(level).empty()) frames.push_back(f);
  }
  return frames;
}

std::string frameName(const Frame& f) {
  // A method frame shows as "CLASS:NAME" and a plain function as its name alone, both upper-cased
  // and trimmed.
  std::string name = f.cls.empty() ? std::string(f.name) : std::string(f.cls) + ":" + std::string(f.name);
  return trimmed(Value(upper(name)));
}

void workAreaLines(std::string& r) {
  // Each used area is selected while its lines are written, so the area that was current is saved
  // here and selected again at the end.
  const int64_t current = fn::SELECT().asInt();
  // Areas 1 to 255 are scanned; an empty alias means the area is not in use and gets no lines.
  for (int64_t n = 1; n <= 255; ++n) {
    const std::string alias = fn::ALIAS(n).asString();
    if (alias.empty()) continue;
    fn::DBSELECTAREA(n);
    const std::string driver = fn::RDDNAME().asString();
    r += kEol;
    // "=> " marks the area that was current when the report began; every other area gets three
    // blanks instead.
    r += str(Value(n), 3) + ": " + (n == current ? "=> " : "   ") + pad(alias, 15) + std::string(20, ' ') +
         "RddName: " + driver + kEol;
    r += std::string("     ==============================") + kEol;
    r += std::string("     RecNo    RecCount    BOF   EOF") + kEol;
    r += "    " + fn::TRANSFORM(fn::RECNO(), "9999999").asString() + std::string(6, ' ') +
         fn::TRANSFORM(fn::RECCOUNT(), "9999999").asString() + std::string(6, ' ') +
         logical(fn::BOF().asLogical()) + "   " + logical(fn::Eof().asLogical()) + kEol + kEol;
    // ARRAYRDD areas stop after the record line and get no index or relation lines.
    if (driver == "ARRAYRDD") continue;
    r += "     Indexes in use " + std::string(23, ' ') + "TagName" + kEol;
    const int64_t controlling = fn::INDEXORD().asInt();
    // Order slots 1 to 15 whose key is empty are skipped. "=> " marks the slot number that
    // INDEXORD reports.
    for (int64_t i = 1; i <= 15; ++i) {
      const std::string key = fn::ORDKEY(i).asString();
      if (key.empty()) continue;
      r += std::string(8, ' ') + (i == controlling ? "=> " : "   ") + pad(key, 35) + fn::ORDNAME(i).asString() + kEol;
    }
    r += std::string(kEol) + "     Relations in use" + kEol;
    for (int64_t i = 1; i <= 8; ++i) {
      // Relation slots 1 to 8; a child area of 0 means the slot holds no relation.
      const int64_t child = fn::DBRSELECT(i).asInt();
      if (child == 0) continue;
      r += std::string(8, ' ') + str(Value(i)) + ": " + "TO " + fn::DBRELATION(i).asString() + " INTO " +
           fn::ALIAS(child).asString() + kEol;
    }
  }
  fn::DBSELECTAREA(current);
}

}  // namespace

std::string errorMessage(const ErrorObject& e) {
  std::string m;
  // With no OS code the word depends on Severity: above 1 gives "Error", otherwise "Warning". With
  // an OS code of 5 the text starts "(DOS Error 5) " instead.
  if (fn::EMPTY(e.OsCode).asLogical())
    m = e.Severity.asDouble() > 1 ? "Error " : "Warning ";
  else
    m = "(DOS Error " + strTrim(e.OsCode) + ") ";
  m += e.SubSystem.isString() ? e.SubSystem.asString() : "???";
  m += e.SubCode.isNumber() ? "/" + strTrim(e.SubCode) : "/???";
  if (e.Description.isString()) m += "  " + e.Description.asString();
  // A file name wins over the operation; at most one of them is appended.
  if (!fn::EMPTY(e.FileName).asLogical())
    m += ": " + cValToChar(e.FileName);
  else if (!fn::EMPTY(e.Operation).asLogical())
    m += ": " + cValToChar(e.Operation);
  return m;
}

std::string errorReport(const ErrorObject& e, size_t firstLevel, std::vector<std::string>& stack) {
  std::string r;
  auto line = [&r](const std::string& s) { r += s + kEol; };
  const std::string exe = fn::GETMODULEFILENAME(0).asString();

  line("Application");
  line("===========");
  // The build's own width; the size in a picture wide enough for any
  // executable, so a big one does not show as stars.
  line("   Path and name: " + exe + (sizeof(void*) == 8 ? " (64 bits)" : " (32 bits)"));
  line("   Size: " + fn::TRANSFORM(Value(fileSize(exe)), "9,999,999,999 bytes").asString());
  line("   Time from start: " + fn::TIMEFROMSTART().asString());
  line("   Error occurred at: " + fn::DTOC(fn::DATE()).asString() + ", " + fn::TIME().asString());
  line("   Error description: " + errorMessage(e));
  // Listed only when Args is an array. Each entry shows its 1-based index in 4 columns, its type
  // and its text.
  if (e.Args.isArray()) {
    line("   Args:");
    const std::vector<Value>& items = e.Args.asArray()->items;
    for (size_t i = 0; i < items.size(); ++i)
      line("     [" + str(Value(static_cast<int64_t>(i + 1)), 4) + "] = " + items[i].valType() + "   " +
           cValToChar(items[i]));
  }

  // Collected once, so the stack section and the variables section list the same procedures in the
  // same order.
  const std::vector<const Frame*> frames = reportFrames(firstLevel);
  line("");
  line("Stack Calls");
  line("===========");
  for (const Frame* f : frames) {
    std::string called = "   Called from: " + std::string(f->file) + " => " + frameName(*f) + "(" +
                         std::to_string(f->line) + ")";
    line(called);
    // The caller receives the same lines as the report, in the same order.
    stack.push_back(std::move(called));
  }

  line("");
  line("System");
  line("======");
  line("   CPU type: " + fn::GETCPU().asString() + " " + strTrim(fn::GETCPUSPEED()) + " Mhz");
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatusEx(&memory);
  // Whole megabytes of physical memory plus one, so 8589934592 bytes shows as 8193 megs.
  line("   Hardware memory: " + std::to_string(memory.ullTotalPhys / 1048576 + 1) + " megs");
  line("");
  const auto resources = [](int n) { return strTrim(fn::GETFREESYSTEMRESOURCES(n)); };
  line("   Free System resources: " + resources(0) + " %");
  line("        GDI    resources: " + resources(1) + " %");
  line("        User   resources: " + resources(2) + " %");
  line("");
  line("   Compiler version: " + fn::VERSION().asString());
  // Items 0, 1, 2 and 4 of GETVERSION are read by index; item 3 is not used.
  const std::vector<Value> version = fn::GETVERSION().asArray()->items;
  line("   Windows version: " + strTrim(version[0]) + "." + strTrim(version[1]) + ", Build " + strTrim(version[2]) +
       " " + version[4].asString());
  line("");
  const Value tasks = fn::GETTASKS();
  // A non-array answer from GETTASKS counts as zero applications.
  const std::vector<Value> titles = tasks.isArray() ? tasks.asArray()->items : std::vector<Value>{};
  line("   Windows total applications running: " + std::to_string(titles.size()));
  for (size_t i = 0; i < titles.size(); ++i)
    line("    " + str(Value(static_cast<int64_t>(i + 1)), 3) + " " + titles[i].asString());

  line("");
  line("Variables in use");
  line("================");
  line("   Procedure     Type   Value");
  line("   ==========================");
  for (const Frame* f : frames) {
    line("   " + frameName(*f));
    // Parameters are 1-based; a frame without a parameter list shows none.
    const size_t params = f->params ? f->params->count() : 0;
    for (size_t i = 1; i <= params; ++i) {
      const Value& v = (*f->params)[i];
      line("     Param " + str(Value(static_cast<int64_t>(i)), 3) + ":    " + v.valType() + "    " + infoText(v));
    }
    for (size_t i = 0; i < f->locals.size(); ++i) {
      // A local slot with no variable behind it is shown as nil.
      const Value v = f->locals[i] ? *f->locals[i] : Value();
      line("     Local " + str(Value(static_cast<int64_t>(i + 1)), 3) + ":    " + v.valType() + "    " + infoText(v));
    }
  }

  line("");
  line("Linked RDDs");
  line("===========");
  const Value rdds = fn::RDDLIST();
  if (rdds.isArray())
    for (const Value& name : rdds.asArray()->items) line("   " + name.asString());

  line("");
  line("DataBases in use");
  line("================");
  // Appends straight to the report text, not through line().
  workAreaLines(r);

  line("");
  line("Classes in use:");
  line("===============");
  const std::vector<const ClassInfo*>& classes = ClassInfo::all();
  // Numbering stops at the first class with an empty name, even if named classes follow it.
  for (size_t i = 0; i < classes.size() && !classes[i]->name().empty(); ++i)
    line("   " + str(Value(static_cast<int64_t>(i + 1)), 3) + " " + classes[i]->name());

  line("");
  line("Memory Analysis");
  line("===============");
  line("      " + strTrim(fn::NSTATICS()) + " Static variables");
  line("");
  line("   Dynamic memory consume:");
  line("      Actual  Value: " + str(fn::MEMUSED()) + " bytes");
  line("      Highest Value: " + str(fn::MEMMAX()) + " bytes");
  return r;
}

void writeErrorLog(const std::string& report) {
  // While the file is written, the error block is replaced by one that breaks out of the sequence.
  // An error in MEMOWRIT therefore ends the write instead of reaching the handler again. The
  // previous block is put back both after a normal return and before an exception is rethrown.
  const Value previous = setErrorBlock(block([](Args&) -> Value { doBreak(Value()); }));
  try {
    sequence([&] { return fn::MEMOWRIT("Error.log", report); });
  } catch (...) {
    setErrorBlock(previous);
    throw;
  }
  setErrorBlock(previous);
}

// ERRORMESSAGE(oError): the text of the error. Any other value answers
// none of an error's messages: it raises the error that the first of them,
// OSCODE, sent to it raises.
XB_FUNC(ERRORMESSAGE) {
  if (const auto* e = as<ErrorObject>(args[1])) return Value(errorMessage(*e));
  return argError(args, 1004, "OSCODE", EG_NOMETHOD, "No exported method");
}

// GETCPU(): the processor's name from the registry; "" when it has none.
XB_FUNC(GETCPU) {
  const Ref<TReg32> reg = make<TReg32>();
  reg->New(static_cast<int64_t>(0x80000002), "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
  const Value name = reg->Get("ProcessorNameString", "");
  reg->Close();
  // A registry answer that is not a string becomes "".
  return Value(name.isString() ? name.asString() : std::string());
}

}  // namespace xb
