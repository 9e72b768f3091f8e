// Helpers shared by the editing commands: the walk down to a class's parts and
// element lists and the write-back of a changed class into the stored program.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "interactive/Interactive.hpp"

namespace Interactive::edit {

// The sections of a class body (Session's).
using Session::classParts;
using Session::requireParts;
using Session::withParts;

// The prefixes a new component of the type gets from the type's
// defaultComponentPrefixes annotation: inner/outer, redeclare keywords and
// attributes. Fails when the text names both inner and outer.
std::tuple<Absyn::InnerOuter, std::optional<Absyn::RedeclareKeywords>, Absyn::ElementAttributes> getDefaultPrefixes(
    const Absyn::Program& program, const Absyn::Path& typePath);

// The program with the changed class stored back at the place the within
// clause names.
Absyn::Program storeClass(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Program& program);
// The class path of a reference (fails for subscripts), the class it names
// and the within clause for storing it back.
struct FoundClass {
  Absyn::Path path;
  Absyn::Within within;
  Absyn::Class cls;
};
FoundClass findClass(const Absyn::ComponentRef& classRef, const Absyn::Program& program);
FoundClass findClass(const Absyn::Path& path, const Absyn::Program& program);

// What the name names already among the elements of the class at `scope`
// (a class, a component or an import, in words), or among the top-level
// classes without a scope; nullopt when it is free or the class is not there.
std::optional<std::string> nameInUse(const Absyn::Program& program, const std::optional<Absyn::Path>& scope,
                                     const std::string& name);

// A one-identifier reference without subscripts.
Absyn::ComponentRef identRef(const std::string& name);
// Whether the reference is the empty one (CREF_IDENT("", {})).
bool isEmptyRef(const Absyn::ComponentRef& cref);

}  // namespace Interactive::edit

namespace Interactive {

// The extends clause with its base class named by its full path from the top
// of the program, looked up from env (as written when nothing is found); fails
// for any other specification.
Absyn::ElementSpec makeExtendsFullyQualified(const Absyn::ElementSpec& spec, const Env::Env& env);

// The path of an import clause named from the top of the program, looked up
// from env with a fresh cache (as written when nothing is found); qualifies
// exactly as absynMakeFullyQualified does for the other paths of a class.
Absyn::Path absynCheckFullyQualified(const Absyn::Path& path, const Env::Env& env);

// The first identifier of every name the class reads in its own sections
// (references, called functions, types, base classes, iterators; local
// classes are not entered). A construct that cannot be searched ends the
// gathering there.
std::unordered_set<std::string> namesReadInClass(const Absyn::Class& cls);

}  // namespace Interactive
