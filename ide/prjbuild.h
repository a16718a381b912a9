// Building a project into a Windows executable: the batch files, the
// resource script and the linker's response file that a build writes into
// the current folder, the checks of each tool's log for its error lines,
// and the build itself, which runs the steps one after another (the
// xBase compiler and the C compiler on each program, the resource
// compiler, the linker) while the modeless dialog "Building" shows the
// logs. TWndPrj's Build, Run and Debug run it over the project's data.
#pragma once
#include <string>
#include <vector>

#include "runtime/value.h"

namespace xb::prjbuild {

// A form of the project: its class name and its form file.
struct Form {
  std::string className, fileName;
};

// What a build reads of the project.
struct Project {
  std::string name;                   // the project file, shown in the dialog
  std::vector<std::string> programs;  // file names; the first is the main program
  std::vector<Form> forms;
  std::string compiler;               // the xBase compiler's program
  std::string includes;               // the include folders, separated by ";"
};

// The main program's name without folder and extension, in lower case: the
// executable, map, resource script and resource file are named after it.
std::string mainName(const Project& project);
// A program's name without folder and extension, in upper case: its C
// source and object file are named after it.
std::string moduleName(const std::string& program);

// The one line of each batch file (every path in it quoted), the resource
// script and the response file.
std::string compilerBatch(const Project& project, const std::string& program, bool debug);
std::string cCompilerBatch(const Project& project, const std::string& program);
std::string resourceScript(const Project& project);
std::string resourceBatch(const Project& project);
std::string responseFile(const Project& project);
std::string linkerBatch();

// The tools of the steps, each with its own format of error lines.
enum class Tool { Compiler, CCompiler, ResourceCompiler, Linker };
// Whether a log of the tool holds one of its error lines.
bool hasErrorLine(Tool tool, const std::string& log);
// The program a step runs, as its batch file names it (the xBase
// compiler's from the project's setup, the others in the C tools' folder),
// and what the tool is called in messages ("the C compiler").
std::string toolProgram(const Project& project, Tool tool);
std::string toolName(Tool tool);
// Where the command shell would find a tool's program: a path as it stands
// or, without an extension, with one of PATHEXT's; a bare name in the
// current folder or along PATH. Answers the file found, or "" with
// `lookedAt` saying where it was looked for.
std::string findTool(const std::string& program, std::string& lookedAt);

// How a build ended: `ok` when no log held an error line, nobody cancelled
// and the linker made a new executable; otherwise what stopped it.
struct Outcome {
  bool ok = false;
  std::string reason;
};

// Builds the project in the current folder. An earlier dialog held in
// `dialog` is ended; the new one is kept there and stays open after the
// build, its button captioned "&Close".
Outcome build(const Project& project, bool debug, Value& dialog);

// The executable a build of the project makes, by its full path.
std::string executablePath(const Project& project);

}  // namespace xb::prjbuild
