// The project build: each step writes its batch file into the current
// folder, runs it hidden and waits (the environment's windows keep working
// meanwhile), and appends the step's log to the dialog's log field.
//
// What stops a build: an error line in the log of the step that just ran
// (in that tool's format, so a program named "errors.prg" stops nothing),
// the Cancel button or the dialog's closing (no step is started after
// either), a file that cannot be written, a step that cannot be started, an
// old executable that cannot be deleted before linking, and a linker that
// made no new executable. A stopped build shows why in the step line and
// leaves the dialog open with its logs.
//
// The batch files hold their line without the end-of-file byte that the
// other generated files end with: the command shell would read that byte as
// part of the last word of the command, the log's name.
#include <windows.h>

#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "ide/cmdline.h"
#include "ide/envresources.h"
#include "ide/prjbuild.h"
#include "native/processes.h"
#include "runtime/block.h"
#include "runtime/fn_memo.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/multiget.h"
#include "source/classes/say.h"

namespace xb::prjbuild {

namespace {

constexpr int kLogField = 102, kProjectLine = 110, kStepLine = 120;

HWND windowOf(const Value& handle) { return reinterpret_cast<HWND>(static_cast<intptr_t>(handle.asInt())); }

bool isFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool writeBatch(const std::string& name, const std::string& line) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << line << "\r\n";
  return static_cast<bool>(out.flush());
}

// The dialog "Building": the project, the step running, the log so far and
// the Cancel button, which closes it. Its blocks share the build's state
// and hold no reference that would keep the dialog alive.
class BuildDialog {
public:
  BuildDialog(const Project& project, Value& slot) : state_(std::make_shared<State>()) {
    if (auto* old = as<TDialog>(slot); old && IsWindow(windowOf(old->hWnd))) old->End();
    dialog_ = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Build", environmentResources());
    slot = dialog_;
    auto* dialog = as<TDialog>(dialog_);
    if (!dialog) return;
    const std::string projectLine = "Project: " + project.name;
    const std::string first = project.programs.empty() ? "" : project.programs.front();
    invoke<&TSay::ReDefine>(*project_, kProjectLine,
                            block([projectLine](Args&) { return Value(projectLine); }), dialog_);
    invoke<&TSay::ReDefine>(*step_, kStepLine,
                            block([first](Args&) { return Value("Compiling: " + first); }), dialog_);
    const auto state = state_;
    invoke<&TMultiGet::ReDefine>(*log_, kLogField,
                                 block([state](Args& a) {
                                   if (a.count() > 0) state->log = a[1].asString();
                                   return Value(state->log);
                                 }),
                                 dialog_, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
    invoke<&TButton::ReDefine>(*button_, IDCANCEL,
                               block(holding(dialog_),
                                     [state](Args&, const Value& d) {
                                       state->cancelled = true;
                                       as<TDialog>(d)->End();
                                       return Value();
                                     }),
                               dialog_);
    invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true, Value(), false);
  }

  // Whether the user cancelled: the Cancel button, or the dialog closed.
  bool cancelled() const {
    auto* dialog = as<TDialog>(dialog_);
    return state_->cancelled || !dialog || !IsWindow(windowOf(dialog->hWnd));
  }

  void step(const std::string& text) {
    if (!cancelled()) step_->SetText(text);
  }

  // The log text grows by a line end and the step's log; the field shows
  // its last line from its first character.
  void append(const std::string& text) {
    state_->log += "\r\n" + text;
    if (cancelled()) return;
    log_->Refresh(Value());
    HWND h = windowOf(log_->hWnd);
    const LRESULT last = SendMessageA(h, EM_LINEINDEX, SendMessageA(h, EM_GETLINECOUNT, 0, 0) - 1, 0);
    SendMessageA(h, EM_SETSEL, last, last);
    SendMessageA(h, EM_SCROLLCARET, 0, 0);
  }

  // The build is over: the step line says how, the button closes.
  void finish(const std::string& text) {
    if (cancelled()) return;
    step(text);
    button_->SetText("&Close");
  }

private:
  struct State {
    std::string log;
    bool cancelled = false;
  };
  std::shared_ptr<State> state_;
  Value dialog_;
  Ref<TSay> project_ = make<TSay>(), step_ = make<TSay>();
  Ref<TMultiGet> log_ = make<TMultiGet>();
  Ref<TButton> button_ = make<TButton>();
};

class Builder {
public:
  Builder(const Project& project, BuildDialog& dialog) : project_(project), dialog_(dialog) {}

  // One step: its batch file written, run and awaited, its log shown.
  // Answers what stopped the build, or nothing when it goes on.
  std::optional<Outcome> run(const std::string& batch, const std::string& line, const std::string& log, Tool tool,
                             const std::string& input) {
    if (dialog_.cancelled()) return cancelled();
    if (auto missing = checkTool(tool)) return missing;
    if (!writeBatch(batch, line)) return stop("The file " + batch + " could not be written.");
    DeleteFileA(log.c_str());
    if (fn::WAITRUN(quoted(fullPath(batch)), 0).asInt() < 0) return stop(batch + " could not be started.");
    const std::string text = fn::MEMOREAD(log).asString();
    dialog_.append(text);
    if (dialog_.cancelled()) return cancelled();
    if (hasErrorLine(tool, text))
      return stop(tool == Tool::Linker ? "Linking errors" : "Errors in " + input,
                  tool == Tool::Linker ? "linking errors" : "errors in " + input);
    return std::nullopt;
  }

  // A file the build writes with its end-of-file byte.
  std::optional<Outcome> write(const std::string& name, const std::string& text) {
    if (fn::MEMOWRIT(name, text).asLogical()) return std::nullopt;
    return stop("The file " + name + " could not be written.");
  }

  // A step whose tool is not installed is not started: the log says which
  // tool is missing and where it was looked for.
  std::optional<Outcome> checkTool(Tool tool) {
    const std::string program = toolProgram(project_, tool);
    std::string lookedAt;
    if (!program.empty() && !findTool(program, lookedAt).empty()) return std::nullopt;
    std::string name = toolName(tool);
    name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    const std::string message =
        program.empty() ? name + " is not set in the project's Setup."
                        : name + " was not found: " + program + " (looked for " + lookedAt + ").";
    dialog_.append(message);
    stop("Missing " + toolName(tool));
    return Outcome{false, "The build stopped: " + message};
  }

  Outcome stop(const std::string& line, const std::string& why = "") {
    dialog_.finish(line);
    return {false, why.empty() ? line : "The build stopped at " + why + "."};
  }

  static Outcome cancelled() { return {false, "The build was cancelled."}; }

private:
  const Project& project_;
  BuildDialog& dialog_;
};

}  // namespace

std::string findTool(const std::string& program, std::string& lookedAt) {
  // The extensions the command shell tries on a name without one.
  std::vector<std::string> extensions;
  const std::string name = program.substr(program.find_last_of("\\/:") + 1);
  if (name.find('.') != std::string::npos) {
    extensions.emplace_back();
  } else {
    char list[512] = {};
    const DWORD n = GetEnvironmentVariableA("PATHEXT", list, sizeof list);
    std::string rest = n > 0 && n < sizeof list ? list : ".COM;.EXE;.BAT;.CMD";
    for (size_t at; !rest.empty(); rest = at == std::string::npos ? "" : rest.substr(at + 1)) {
      at = rest.find(';');
      if (const std::string e = rest.substr(0, at); !e.empty()) extensions.push_back(e);
    }
  }
  const bool hasFolder = name.size() != program.size();
  std::string tried;
  for (const std::string& extension : extensions) {
    if (hasFolder) {
      tried += (tried.empty() ? "" : ", ") + program + extension;
      if (isFile(program + extension)) return program + extension;
    } else {
      char found[MAX_PATH] = {};
      if (SearchPathA(nullptr, (program + extension).c_str(), nullptr, MAX_PATH, found, nullptr) > 0) return found;
    }
  }
  lookedAt = hasFolder ? tried : "the current folder and the folders of PATH";
  return "";
}

std::string executablePath(const Project& project) { return fullPath(mainName(project) + ".exe"); }

Outcome build(const Project& project, bool debug, Value& slot) {
  BuildDialog dialog(project, slot);
  Builder builder(project, dialog);
  for (const std::string& program : project.programs) {
    dialog.step("Compiling: " + program);
    if (auto stop = builder.run("comp_prg.bat", compilerBatch(project, program, debug), "comp_prg.log",
                                Tool::Compiler, program))
      return *stop;
    if (auto stop = builder.run("comp_c.bat", cCompilerBatch(project, program), "comp_c.log", Tool::CCompiler,
                                moduleName(program) + ".c"))
      return *stop;
  }
  const std::string script = mainName(project) + ".rc";
  if (auto stop = builder.write(script, resourceScript(project))) return *stop;
  if (auto stop = builder.run("comp_rc.bat", resourceBatch(project), "comp_rc.log", Tool::ResourceCompiler, script))
    return *stop;

  dialog.step("Linking...");
  if (auto stop = builder.write("b32.bc", responseFile(project))) return *stop;
  const std::string exe = executablePath(project);
  if (isFile(exe) && !DeleteFileA(exe.c_str()))
    return builder.stop("The old executable " + exe + " could not be deleted.");
  if (auto stop = builder.run("link32.bat", linkerBatch(), "link.log", Tool::Linker, "")) return *stop;
  if (!isFile(exe)) return builder.stop("The linker made no executable " + exe + ".");
  dialog.finish("Done");
  return {true, ""};
}

}  // namespace xb::prjbuild
