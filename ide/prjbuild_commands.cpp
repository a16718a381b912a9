// The project window's build commands: Build, Run and Debug over the
// project's data (its programs, its forms' classes and files, the compiler
// and include settings).
#include "ide/cmdline.h"
#include "ide/designer.h"
#include "ide/prjbuild.h"
#include "ide/wndprj.h"
#include "native/msgbox.h"
#include "native/processes.h"
#include "runtime/object.h"

namespace xb {

namespace {

std::string textOf(const Value& v) { return v.isString() ? v.asString() : ""; }

prjbuild::Project projectOf(const TWndPrj& prj) {
  prjbuild::Project project{textOf(prj.cName), {}, {}, textOf(prj.cCompiler), textOf(prj.cChPath)};
  if (prj.aPrograms.isArray())
    for (const Value& entry : prj.aPrograms.asArray()->items)
      if (entry.isArray() && !entry.asArray()->items.empty())
        project.programs.push_back(textOf(entry.asArray()->items.front()));
  if (prj.aForms.isArray())
    for (const Value& form : prj.aForms.asArray()->items)
      if (auto* designer = as<TDesigner>(form))
        project.forms.push_back({textOf(designer->cClassName), textOf(designer->cFileName)});
  return project;
}

// The project saved, then built; a declined save builds nothing.
prjbuild::Outcome buildOf(TWndPrj& prj, bool debug) {
  if (!prj.SaveProject().asLogical()) return {false, "The project was not saved."};
  return prjbuild::build(projectOf(prj), debug, prj.oDlgBuild);
}

}  // namespace

Value TWndPrj::Build(const Value& lDebug) { return Value(buildOf(*this, lDebug.asLogical()).ok); }

Value TWndPrj::Run(const Value& cArgs, const Value& lDebug) {
  const prjbuild::Outcome outcome = buildOf(*this, lDebug.asLogical());
  if (!outcome.ok) {
    fn::MSGALERT(outcome.reason + "\r\nThe program is not run.", "Run");
    return Value();
  }
  const std::string exe = prjbuild::executablePath(projectOf(*this));
  const std::string args = textOf(cArgs);
  if (fn::WINEXEC(quoted(exe) + (args.empty() ? "" : " " + args)).asInt() < 32)
    fn::MSGSTOP("The program could not be started: " + exe);
  return Value();
}

Value TWndPrj::Debug(const Value& cArgs) { return Run(cArgs, Value(true)); }

}  // namespace xb
