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

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "util/ScopedValue.hpp"

namespace Lookup {

using Ident = std::string;

// A class and the environment whose innermost frame holds it.
struct ClassResult {
  Env::Cache cache;
  SCode::Class cls;
  Env::Env env;
};

// Where a variable found outside the scope it was looked up from is
// declared: the environment whose innermost frame declares it, and how many
// trailing parts of the reference name it there. Empty (no parts) for a
// variable of the innermost scope, loop scopes looked through.
struct Declaration {
  Env::Env scope;
  size_t parts = 0;
};

// What lookupVar answers: the attributes, type and binding of the variable
// (of the last part of a qualified reference), the reference expression, the
// environment of the package it was found in (empty when the scopes held
// it), and where it is declared.
struct VarResult {
  Env::Cache cache;
  Types::Attributes attributes;
  Types::Type type;
  Types::Binding binding;
  std::optional<DAE::Exp> exp;
  Env::Env packageEnv;
  Declaration declaredIn;
  // For a field of one element of the first array of records the reference
  // passes through: whether the element's own parts gave the field its
  // binding (the element's binding); nullopt where the lookup did not work
  // that out.
  std::optional<bool> elementOwn = std::nullopt;
};

// The first five values of VarResult, and whether the element's own parts
// gave the binding.
struct LocalVarResult {
  Env::Cache cache;
  Types::Attributes attributes;
  Types::Type type;
  Types::Binding binding;
  std::optional<DAE::Exp> exp;
  std::optional<bool> elementOwn = std::nullopt;
};

// A variable found on the package route, with the environment it was found
// in and where it is declared.
struct PackageVarResult {
  Env::Cache cache;
  Env::Env env;
  Types::Attributes attributes;
  Types::Type type;
  Types::Binding binding;
  Declaration declaredIn;
};

// The four fields of a VAR entry.
struct IdentResult {
  Env::Cache cache;
  Types::Var variable;
  std::optional<Env::Declaration> declaration;
  Env::InstStatus status;
  Env::Env componentEnv;
  std::optional<Types::Mod> elementsMod = std::nullopt;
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
// Marks the class whose scope is env while the bases of its extends clauses
// are looked up. A base found only through the class itself (extends A.B in
// A, where A's own bases are searched for B) needs that lookup again and
// again: past a few such lookups of one class at once the next one fails.
class BaseLookup {
 public:
  explicit BaseLookup(const Env::Env& env);
  BaseLookup(const BaseLookup&) = delete;
  BaseLookup& operator=(const BaseLookup&) = delete;

 private:
  Util::ScopedCount<std::string> count_;
};

// env is the environment whose innermost frame is frame.
ClassResult lookupClassInFrame(const Env::Cache& cache, const Env::Frame& frame,
                               const Env::Env& env, const Ident& id);
std::pair<Env::Cache, Env::Env> lookupAndInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& path,
                                                     const SCode::Mod& mod, bool msg);
// As above with a modifier elaborated already (in a scope of the caller's
// choice); no cached environment stands in for it.
std::pair<Env::Cache, Env::Env> lookupAndInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& path,
                                                     const Types::Mod& mod, bool msg);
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
// What the imports met on the way out from the innermost scope of env,
// before a scope that holds id itself, make of id:
// - MISSING: an import names id (import P.id, import id = P.c) whose class
//   is not found, or no unqualified import supplies it and one of them is of
//   a package that is not found;
// - THROUGH_NOT_WHOLE: no import supplies it and an unqualified import is of
//   a package not loaded whole (SCodeUtil::skippedText), whose skipped text
//   may be where id is declared;
// - NOT_BOUND otherwise (an import supplies it, or none is met).
// A call of a MISSING or THROUGH_NOT_WHOLE id is bound to no function,
// whatever an enclosing scope or the built-ins hold. Never fails.
enum class ImportedName { NOT_BOUND, MISSING, THROUGH_NOT_WHOLE };
ImportedName importNamesMissingClass(const Env::Cache& cache, const Env::Env& env, const Ident& id);
// Adds warning 107 when the class is not a package; never fails.
void assertPackage(const SCode::Class& cls, const std::string& name);
// Adds message 57 when unique is false; never fails.
void reportSeveralNamesError(bool unique, const std::string& name);

// ---------------------------------------------------------------------------
// Subscripts and slices.

Types::Type checkSubscripts(const Types::Type& type, const std::vector<DAE::Subscript>& subs);
bool checkSubscriptsRange(const std::vector<DAE::Exp>& elements, long size);
bool checkSubscriptsRange2(const std::vector<DAE::Exp>& elements, long size);
Types::Type sliceDimensionType(const Types::Type& subscripted, const Types::Type& inner);
std::vector<DAE::Subscript> addArrayDimensions(const Types::Type& declared,
                                               const Types::Type& subscripted,
                                               const std::vector<DAE::Subscript>& subs);
std::vector<DAE::Subscript> expandWholeDimSubScript(const std::vector<DAE::Subscript>& subs,
                                                    const std::vector<DAE::Subscript>& slices);
std::vector<DAE::Subscript> makeExpIntegerArray(const std::vector<long>& sizes);
std::vector<DAE::Exp> makeExpIntegerArray2(long n, long i);

// ---------------------------------------------------------------------------
// Variables.

// A name in an element inherited from a base class (the innermost class
// frame has base-class frames) that the extending class does not hold itself
// is found where the base class is declared before the scopes enclosing the
// extending class, as long as no EnclosingScopesFirst names that scope.
VarResult lookupVar(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref);

// While one lives, names looked up from the scope of env's innermost class
// frame are found in the scopes enclosing it before its base-class frames:
// a modifier of an extends clause is written in the extending class, not in
// the base class whose element it modifies.
class EnclosingScopesFirst {
 public:
  explicit EnclosingScopesFirst(const Env::Env& env);
  ~EnclosingScopesFirst();
  EnclosingScopesFirst(const EnclosingScopesFirst&) = delete;
  EnclosingScopesFirst& operator=(const EnclosingScopesFirst&) = delete;

 private:
  bool pushed_ = false;
};

// While one lives, the default of a function's input is read: it may read a
// parameter or variable of the model around the function, as a call that
// leaves the input out reads it in the caller's scope. Elsewhere a function
// reads only the constants of the classes around it.
class FunctionInputDefault {
 public:
  explicit FunctionInputDefault(bool on);
  ~FunctionInputDefault();
  FunctionInputDefault(const FunctionInputDefault&) = delete;
  FunctionInputDefault& operator=(const FunctionInputDefault&) = delete;

 private:
  bool on_;
};

LocalVarResult lookupVarInternal(const Env::Cache& cache, const Env::Env& env,
                                 const DAE::ComponentRef& cref);
LocalVarResult lookupVarLocal(const Env::Cache& cache, const Env::Env& env,
                              const DAE::ComponentRef& cref);
LocalVarResult lookupVarF(const Env::Cache& cache, const Env::AvlTree& tree,
                          const DAE::ComponentRef& cref);
IdentResult lookupVar2(const Env::Cache& cache, const Env::AvlTree& tree, const Ident& id);
IdentResult lookupIdent(const Env::Cache& cache, const Env::Env& env, const Ident& id);
IdentResult lookupIdentLocal(const Env::Cache& cache, const Env::Env& env, const Ident& id);
// lookupIdent and lookupIdentLocal, with no result where they fail: for the
// many callers that only ask whether a scope holds a variable.
std::optional<IdentResult> tryLookupIdent(const Env::Cache& cache, const Env::Env& env,
                                          const Ident& id);
std::optional<IdentResult> tryLookupIdentLocal(const Env::Cache& cache, const Env::Env& env,
                                               const Ident& id);
struct ConnectorVarResult {
  Env::Cache cache;
  Types::Attributes attributes;
  Types::Type type;
};
ConnectorVarResult lookupConnectorVar(const Env::Cache& cache, const Env::Env& env,
                                      const DAE::ComponentRef& cref);
std::vector<DAE::ComponentRef> elabComponentRecursive(const std::optional<DAE::Exp>& exp);

// ---------------------------------------------------------------------------
// Package constants and imported variables.

PackageVarResult lookupVarInPackages(const Env::Cache& cache, const Env::Env& env,
                                     const DAE::ComponentRef& cref);
// Adds message 91 and fails unless the variable is a constant.
void checkPackageVariableConstant(const Env::Env& env, const Types::Attributes& attributes,
                                  const DAE::ComponentRef& cref);
PackageVarResult lookupQualifiedImportedVarInFrame(const Env::Cache& cache,
                                                   const std::vector<Env::Item>& imports,
                                                   const Env::Env& env, const Ident& id);
struct UnqualifiedVarResult {
  PackageVarResult found;
  bool unique;
};
UnqualifiedVarResult lookupUnqualifiedImportedVarInFrame(const Env::Cache& cache,
                                                         const std::vector<Env::Item>& imports,
                                                         const Env::Env& env, const Ident& id);
std::pair<Env::Cache, bool> moreLookupUnqualifiedImportedVarInFrame(
    const Env::Cache& cache, const std::vector<Env::Item>& imports, const Env::Env& env,
    const Ident& id);

// ---------------------------------------------------------------------------
// Types and functions.

TypeResult lookupType(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                      bool msg);
TypeResult lookupType2(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path,
                       const SCode::Class& cls);
TypeResult lookupTypeInEnv(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path);
TypeResult lookupTypeInFrame(const Env::Cache& cache, const Env::AvlTree& types,
                             const Env::Env& env, const Ident& id);
TypeResult lookupTypeInFrame2(const Env::Cache& cache, const Env::Item& item, const Env::Env& env,
                              const Ident& id);
std::pair<Env::Cache, std::vector<Types::Type>> lookupFunctionsInEnv(const Env::Cache& cache,
                                                                     const Env::Env& env,
                                                                     const Absyn::Path& path);
std::pair<Env::Cache, std::vector<Types::Type>> lookupFunctionsInFrame(
    const Env::Cache& cache, const Env::AvlTree& classesAndVars, const Env::AvlTree& functionTypes,
    const Env::Env& env, const Ident& id);
std::pair<Env::Cache, bool> isInBuiltinEnv(const Env::Cache& cache, const Absyn::Path& path);
bool isPrimitive(const Absyn::Path& path);

// The type of the built-in functions rooted and Connections.isRoot.
const Types::Type& rootedType();
// The two overloads of cardinality, the non-expandable connector first.
const std::vector<Types::Type>& cardinalityTypes();

// ---------------------------------------------------------------------------
// Record constructors and uniontype records.

std::pair<Env::Env, SCode::Class> buildRecordConstructorClass(const Env::Env& env,
                                                              const SCode::Class& record);
std::pair<Env::Env, SCode::Class> buildRecordConstructorClass2(const Env::Env& env,
                                                               const SCode::Class& record);
std::vector<SCode::Element> buildRecordConstructorElts(
    const std::vector<std::pair<SCode::Element, Types::Mod>>& pairs, const Types::Mod& outerMod,
    const Env::Env& env);
std::pair<Env::Env, Types::Type> buildRecordType(const Env::Env& env, const SCode::Class& record);
std::pair<SCode::Class, Env::Env> lookupRecordConstructorClass(const Env::Env& env,
                                                               const Absyn::Path& path);
std::pair<Env::Cache, std::vector<Types::Type>> lookupMetarecordsRecursive(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Path>& paths,
    const std::vector<Absyn::Path>& visited);

}  // namespace Lookup
