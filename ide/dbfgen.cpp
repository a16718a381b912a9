// The program's file name is made from the alias's letters, digits and
// underscores only, so an alias never names a file outside "Programs".
#include "ide/dbfgen.h"

#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "ide/prgedit.h"
#include "native/msgbox.h"
#include "runtime/fn_db.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_string.h"
#include "source/classes/brwscope.h"
#include "source/function/filenames.h"

namespace xb {
namespace {

// A rule of 79 characters: two slashes, 75 dashes and two slashes.
std::string separator() { return "//" + std::string(75, '-') + "//"; }

// The program for a table of the given alias and structure.
std::string program(const std::string& alias, const Value& structure) {
  std::vector<std::string> lines = {"// Torvane: Automatic code generation ",
                                    "// for " + alias + ".dbf",
                                    "",
                                    "#include \"Torvane.ch\"",
                                    "",
                                    separator(),
                                    "",
                                    "function Main()",
                                    "",
                                    "   SET 3DLOOK ON",
                                    "",
                                    "   if ! File( \"" + alias + ".dbf\" )",
                                    "      DbCreate( \"" + alias + "\",;"};
  const auto& fields = structure.asArray()->items;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i].asArray()->items;
    // Fields NAME C 20 0 and AGE N 3 0 give `{ { "NAME", "C", 20, 0},;` and then `  { "AGE", "N",
    // 3, 0} } )`, both indented by twenty spaces, so the array closes the DbCreate call on its
    // last field.
    lines.push_back(std::string(20, ' ') + (i == 0 ? "{ " : "  ") + "{ \"" + f[0].asString() + "\", \"" +
                    f[1].asString() + "\", " + std::to_string(f[2].asInt()) + ", " + std::to_string(f[3].asInt()) +
                    "}" + (i + 1 < fields.size() ? ",;" : " } )"));
  }
  for (const std::string& line :
       {std::string("   endif"), std::string(), "   USE " + alias,
        "   Browse( \"DataBase: " + alias + "\",, { ||" + alias + "->( DbAppend() ) } )", std::string("   USE"),
        std::string(), std::string("return nil"), std::string(), separator()})
    lines.push_back(line);
  std::string text;
  // Every line ends in CR LF, the last line too.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace
}  // namespace xb

using namespace xb;

// DBFGEN(cAlias): the browse program of the table written and opened.
XB_FUNC(DBFGEN) {
  const std::string alias = args.cs(1);
  Value structure;
  {
    // The braces bound the InWorkArea, so the alias check and DBSTRUCT run in the alias's work
    // area.
    InWorkArea area(args[1]);
    // ALIAS reads back upper-cased, so the argument is compared upper-cased; an alias that no open
    // area carries is refused here.
    if (alias.empty() || fn::ALIAS().asString() != fn::UPPER(alias).asString()) {
      fn::MSGALERT("No table is open under the alias " + alias, "DBFGEN");
      return Value();
    }
    structure = fn::DBSTRUCT();
  }
  std::string root;
  // At most the first six characters are kept, then filtered: "my-db.x" yields "mydb".
  for (char c : alias.substr(0, 6))
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') root += c;
  // An existing folder makes this call fail harmlessly; a folder that could not be made surfaces
  // as the failed write below.
  CreateDirectoryA("Programs", nullptr);
  const std::string file = fn::CNEWFILENAME("Programs\\" + root, "prg").asString();
  // When the write fails, the user is told and nothing is opened in the editor.
  if (!fn::MEMOWRIT(file, program(alias, structure)).asLogical()) {
    fn::MSGALERT("The program " + file + " could not be written", "DBFGEN");
    return Value();
  }
  return fn::PRGOPEN(file);
}
