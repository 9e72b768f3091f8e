// Name lookup: classes, imports, variables, package constants, types,
// functions, record constructors and uniontype records, resolved through the
// scopes of an environment, base-class frames, imports and packages.
//
// Every lookup takes the environment cache first and returns the cache its
// last step produced; callers go on with the returned cache. A lookup that
// finds nothing fails without a message unless a message is named for the
// case (class not found beyond an encapsulated scope, several unqualified
// imports, a component where a type was expected, a non-constant package
// variable, a literal slice out of range, an import from a class that is not
// a package).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/Absyn.hpp"
#include "frontend/Env.hpp"
#include "frontend/SCode.hpp"

namespace Lookup {

using Ident = std::string;

// A class and the environment whose innermost frame holds it.
struct ClassResult {
  Env::Cache cache;
  SCode::Class cls;
  Env::Env env;
};

// What lookupVar answers: the attributes, type and binding of the variable
// (of the last part of a qualified reference), the reference expression, and
// the environment of the package it was found in (empty when the scopes held
// it).
struct VarResult {
  Env::Cache cache;
  Types::Attributes attributes;
  Types::Type type;
  Types::Binding binding;
  std::optional<DAE::Exp> exp;
  Env::Env packageEnv;
};

// The first five values of VarResult.
struct LocalVarResult {
  Env::Cache cache;
  Types::Attributes attributes;
  Types::Type type;
  Types::Binding binding;
  std::optional<DAE::Exp> exp;
};

// A variable found on the package route, with the environment it was found in.
struct PackageVarResult {
  Env::Cache cache;
  Env::Env env;
  Types::Attributes attributes;
  Types::Type type;
  Types::Binding binding;
};

// The four fields of a VAR entry.
struct IdentResult {
  Env::Cache cache;
  Types::Var variable;
  std::optional<Env::Declaration> declaration;
  Env::InstStatus status;
  Env::Env componentEnv;
};

struct TypeResult {
  Env::Cache cache;
  Types::Type type;
  Env::Env env;
};

// Runs once, then initialises the modules Lookup uses.
void initModule();

// ---------------------------------------------------------------------------
// Classes.

ClassResult lookupClass(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                        bool msg);
ClassResult lookupClass2(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                         bool msg);
ClassResult lookupClassInEnv(const Env::Cache& cache, const Env::Env& env,
                             const Absyn::Path& path, bool msg);
// env is the environment whose innermost frame is frame.
ClassResult lookupClassInFrame(const Env::Cache& cache, const Env::Frame& frame,
                               const Env::Env& env, const Ident& id);
// (true, the rest of path) when the scope path of env is a prefix of path.
std::pair<bool, Absyn::Path> scopePrefixOf(const Env::Env& env, const Absyn::Path& path);

// ---------------------------------------------------------------------------
// Classes through imports.

ClassResult lookupQualifiedImportedClassInFrame(const Env::Cache& cache,
                                                const std::vector<Env::Item>& items,
                                                const Env::Env& env, const Ident& id);
struct UnqualifiedClassResult {
  Env::Cache cache;
  SCode::Class cls;
  Env::Env env;
  bool unique;
};
UnqualifiedClassResult lookupUnqualifiedImportedClassInFrame(const Env::Cache& cache,
                                                             const std::vector<Env::Item>& items,
                                                             const Env::Env& env, const Ident& id);
std::pair<Env::Cache, bool> moreLookupUnqualifiedImportedClassInFrame(
    const Env::Cache& cache, const std::vector<Env::Item>& items, const Env::Env& env,
    const Ident& id);
// Adds warning 107 when the class is not a package; never fails.
void assertPackage(const SCode::Class& cls, const std::string& name);
// Adds message 57 when unique is false; never fails.
void reportSeveralNamesError(bool unique, const std::string& name);

}  // namespace Lookup
