// The class dependency collection and the services of the total-program
// extraction. Kept apart from Interactive.hpp because it names environments.
#pragma once

#include <optional>

#include "frontend/Env.hpp"
#include "model/AbsynDep.hpp"
#include "interactive/Interactive.hpp"

namespace Interactive {

// The path qualified in the environment (as written when nothing is found).
Absyn::Path absynMakeFullyQualified(const Absyn::Path& path, const Env::Env& env);

// The environment inside the class at the path, looked up in env and
// partially instantiated (fully, when that fails); fails when the class is
// not found.
Env::Env getClassEnvNoElaboration(const Absyn::Path& path, const Env::Env& env);
// The same with the cache given, which then holds what the lookup and the
// instantiation stored (instantiated functions, scope environments), so that
// the environments of many classes share that work.
Env::Env getClassEnvNoElaboration(const Absyn::Path& path, const Env::Env& env, Env::Cache& cache);
// The environment of the class sought from env outwards, frame by frame;
// env itself without a path. Fails when no scope gives one.
Env::Env getClassEnvNoElaborationScope(const Absyn::Program& program, const std::optional<Absyn::Path>& path,
                                       const Env::Env& env);

// The uses of one class body or one package constant recorded in the table
// under classPath, its names qualified in env.
AbsynDep::Depends buildClassDependsInClassDef(const Absyn::ClassDef& def, const std::optional<Absyn::Path>& classPath,
                                              const Absyn::Path& className, const AbsynDep::Depends& table,
                                              const Absyn::Program& program, const Env::Env& env);
AbsynDep::Depends buildClassDependsInEltSpec(bool descend, const Absyn::ElementSpec& spec,
                                             const std::optional<Absyn::Path>& classPath, const Absyn::Path& className,
                                             const AbsynDep::Depends& table, const Absyn::Program& program,
                                             const Env::Env& env);

// The program with the classes whose full paths the set holds (and the
// enclosing classes kept for their local classes).
Absyn::Program extractProgram(const Absyn::Program& program, const AbsynDep::AvlTree& classSet);
// The records of the uniontypes of each top-level class copied out beside
// them.
Absyn::Program expandUnionTypes(const Absyn::Program& program);

// The public component element named by the last name of the path in the
// class named by the rest; fails when there is none.
Absyn::ElementSpec getPathedComponentElementInProgram(const Absyn::Path& path, const Absyn::Program& program);

}  // namespace Interactive
