// The texts a project build writes (batch files, resource script, response
// file) and the checks of the tools' logs for their error lines.
//
// Every path in a batch file is quoted, so a compiler installed under a
// folder with blanks, or a program named with one, stays one word. The
// compiler and include settings are taken without the blanks that pad them
// for their edit fields: inside quotes those blanks would be part of the
// path.
#include <regex>
#include <sstream>

#include "ide/cmdline.h"
#include "ide/prjbuild.h"
#include "runtime/fn_string.h"
#include "source/function/filenames.h"

namespace xb::prjbuild {

namespace {

constexpr const char* kBccFolder = "c:\\bcc55\\bin\\";

// A name of the response file: quoted only when a blank would cut it, as
// the linker reads its response file word by word.
std::string responseWord(const std::string& s) { return s.find(' ') == std::string::npos ? s : quoted(s); }

std::string trimmed(const std::string& s) { return fn::ALLTRIM(s).asString(); }

// A file name without folder and extension (as CFILENOEXT gives it), in
// lower case.
std::string lowerBase(const std::string& file) { return fn::LOWER(fn::CFILENOEXT(file)).asString(); }

// Standard output and standard error both go to the log: the tools write
// their messages to either.
std::string redirected(const std::string& log) { return " > " + quoted(log) + " 2>&1"; }

}  // namespace

std::string mainName(const Project& project) {
  return project.programs.empty() ? "" : lowerBase(project.programs.front());
}

std::string moduleName(const std::string& program) { return upper(fn::CFILENOEXT(program).asString()); }

std::string compilerBatch(const Project& project, const std::string& program, bool debug) {
  return quoted(toolProgram(project, Tool::Compiler)) + " " + quoted(program) + " /n" + (debug ? "/b" : "") + " /i" +
         quoted(trimmed(project.includes)) + redirected("comp_prg.log");
}

std::string cCompilerBatch(const Project& project, const std::string& program) {
  return quoted(toolProgram(project, Tool::CCompiler)) + " -c -I" +
         quoted(std::string(kBccFolder) + "include;" + trimmed(project.includes)) + " " +
         quoted(moduleName(program) + ".c") + redirected("comp_c.log");
}

std::string resourceScript(const Project& project) {
  std::string text = "1 ICON \"form.ico\"\r\n1 24 \"ambrelqx.man\"\r\n";
  for (const Form& form : project.forms)
    text += form.className + " FORMS \"" + lowerBase(form.fileName) + ".ffm\"\r\n";
  return text;
}

std::string resourceBatch(const Project& project) {
  return quoted(toolProgram(project, Tool::ResourceCompiler)) + " -r " + quoted(mainName(project) + ".rc") +
         redirected("comp_rc.log");
}

std::string responseFile(const Project& project) {
  const std::string main = mainName(project);
  std::string text = "c0w32.obj +\r\n";
  for (const std::string& program : project.programs) text += responseWord(moduleName(program) + ".obj") + " ";
  text += ", +\r\n";
  text += responseWord(main + ".exe") + ", +\r\n";
  text += responseWord(main + ".map") + ", +\r\n";
  text += "c:\\QXH\\lib\\TorvaneH.lib c:\\QXH\\lib\\TorvaneHC.lib + \r\n";
  for (const char* lib : {"hbrtl", "hbvm", "gtgui", "hblang", "hbmacro", "hbrdd", "rddntx", "rddcdx", "rddfpt",
                          "hbsix", "hbdebug", "hbcommon", "hbpp", "hbw32"})
    text += std::string("c:\\harbour\\lib\\") + lib + ".lib + \r\n";
  text += "c:\\bcc55\\lib\\cw32.lib + \r\n";
  for (const char* lib : {"odbc32", "nddeapi", "iphlpapi", "msimg32", "rasapi32"})
    text += std::string("c:\\bcc55\\lib\\psdk\\") + lib + ".lib + \r\n";
  text += "c:\\bcc55\\lib\\import32.lib,\r\n";
  text += responseWord(main + ".res") + "\r\n";
  return text;
}

std::string toolProgram(const Project& project, Tool tool) {
  switch (tool) {
    case Tool::Compiler: return trimmed(project.compiler);
    case Tool::CCompiler: return std::string(kBccFolder) + "bcc32";
    case Tool::ResourceCompiler: return std::string(kBccFolder) + "brc32";
    case Tool::Linker: break;
  }
  return std::string(kBccFolder) + "ilink32";
}

std::string toolName(Tool tool) {
  switch (tool) {
    case Tool::Compiler: return "the xBase compiler";
    case Tool::CCompiler: return "the C compiler";
    case Tool::ResourceCompiler: return "the resource compiler";
    case Tool::Linker: break;
  }
  return "the linker";
}

std::string linkerBatch() {
  return quoted(toolProgram(Project{}, Tool::Linker)) + " -Gn -aa -Tpe -s @" + quoted("b32.bc") + redirected("link.log");
}

bool hasErrorLine(Tool tool, const std::string& log) {
  // The xBase compiler: "<file>(<line>) Error E0030  <text>", or without
  // the file for errors of its own ("Error F0002 ..."); the C compiler:
  // "Error E2451 <file> <line>: <text>" and "Fatal F1003 ..."; the
  // resource compiler: "Error <file> <line> <col>: <text>"; the linker:
  // "Error: <text>" and "Fatal: <text>".
  static const std::regex compiler(R"(^(.*\(\d+\) )?(Error|Fatal) [EF]\d{4}\b)");
  static const std::regex cCompiler(R"(^(Error|Fatal) [EF]\d{4}\b)");
  static const std::regex resourceCompiler(R"(^(Error|Fatal) )");
  static const std::regex linker(R"(^(Error|Fatal): )");
  const std::regex& pattern = tool == Tool::Compiler           ? compiler
                              : tool == Tool::CCompiler        ? cCompiler
                              : tool == Tool::ResourceCompiler ? resourceCompiler
                                                               : linker;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, pattern)) return true;
  }
  return false;
}

}  // namespace xb::prjbuild
