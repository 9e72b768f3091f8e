// What the files of the scripting-command executor share: the branch
// signature, reading the typed arguments back, and the branches of each
// concern.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"

namespace CevalScript::detail {

using Answer = std::tuple<Env::Cache, Values::Value, Interactive::Symboltable>;

// One command call as a branch sees it.
struct Command {
  const Env::Cache& cache;
  const Env::Env& env;
  const std::vector<DAE::Exp>& args;
  const Interactive::Symboltable& st;
  ReportMode mode;

  Answer answer(const Values::Value& v) const { return {cache, v, st}; }
  Answer answer(const Values::Value& v, const Interactive::Symboltable& table) const { return {cache, v, table}; }
};

// Argument readers: each fails when the argument is absent or of another
// form.
const std::string& stringArg(const Command& c, size_t i);
bool boolArg(const Command& c, size_t i);
long intArg(const Command& c, size_t i);
const Absyn::Path& classArg(const Command& c, size_t i);
void requireArity(const Command& c, size_t n);

// The one-class program a class prints and saves as.
Absyn::Program oneClassProgram(const Absyn::Class& cls);
// The stored class the path names; fails when there is none.
Absyn::Class storedClass(const Absyn::Path& path, const Interactive::Symboltable& st);
bool existClass(const Absyn::Path& path, const Interactive::Symboltable& st);

// The branches, by concern; each fails when the call has no form of its
// command.
std::optional<Answer> programCommand(const std::string& name, const Command& c);
std::optional<Answer> settingsCommand(const std::string& name, const Command& c);
std::optional<Answer> modelCommand(const std::string& name, const Command& c);

// The services of later modules (pending.cpp): each fails with a note under
// failtrace.
// What a model build gives: the executable's prefix, the method, the table
// and the initial-values file, and the directory the build ran in (the
// temporary directory under storeInTemp, else the current one).
struct BuiltModel {
  Env::Cache cache;
  std::string prefix;
  std::string method;
  Interactive::Symboltable st;
  std::string initFile;
  std::string directory;
};
BuiltModel buildModel(const Command& c);
BuiltModel buildModelGrivel(const Command& c);
Answer checkModel(const Command& c, const Absyn::Path& path);
Answer translateModel(const Command& c, const Absyn::Path& path, const DAE::Exp& prefix);
// (cache, table, XML text, the note naming the written file).
std::tuple<Env::Cache, Interactive::Symboltable, std::string, std::string> dumpXMLDAE(const Command& c);
Answer getIncidenceMatrix(const Command& c, const Absyn::Path& path, const DAE::Exp& prefix);
Answer translateGraphics(const Command& c, const Absyn::Path& path);

}  // namespace CevalScript::detail
