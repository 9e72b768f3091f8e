// The session's records of instantiated classes and compiled functions, and
// the operations on those lists. Kept apart from Session.hpp because they
// name the flat model, environments and types.
#pragma once

#include <vector>

#include "frontend/Env.hpp"
#include "frontend/Session.hpp"
#include "frontend/Session/compiled.hpp"
#include "model/DAE.hpp"

namespace Session {

// A class a scripting command instantiated: the name it was given, its flat
// model and the environment instantiation returned.
struct InstantiatedClass {
  Absyn::Path path;
  DAE::DAElist flatModel;
  Env::Env env;
  bool operator==(const InstantiatedClass&) const = default;
};

const std::vector<InstantiatedClass>& instantiatedClassesOf(const Symboltable& st);
const std::vector<CompiledCFunction>& compiledFunctionsOf(const Symboltable& st);
Symboltable withInstantiatedClasses(const Symboltable& st, std::vector<InstantiatedClass> list);
Symboltable withCompiledFunctions(const Symboltable& st, std::vector<CompiledCFunction> list);

// The entry replaces the first of an equal path in place, or goes last.
std::vector<InstantiatedClass> addInstantiatedClass(const std::vector<InstantiatedClass>& list,
                                                    const InstantiatedClass& entry);
// The first entry of an equal path; fails when there is none.
InstantiatedClass getInstantiatedClass(const std::vector<InstantiatedClass>& list, const Absyn::Path& path);
// The list without the entries of the path whose functions could be
// released; an entry whose release fails stays.
std::vector<CompiledCFunction> removeCf(const Absyn::Path& path, const std::vector<CompiledCFunction>& list);

}  // namespace Session
