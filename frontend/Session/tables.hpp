// The name tables of the large classes of the stored program looked up or
// edited last (kept by the program store, read by the navigation).
#pragma once

#include <optional>
#include <string>

#include "model/Absyn.hpp"

namespace Session::tables {

// The local class of the name as getPathedClassInProgram finds it below the
// class, from a table of the class's items (nullptr: there is none); nullopt
// when the class has no table and gets none (a small class, one of another
// shape than one public section and no protected one, or one not looked up
// twice in a row): the caller walks the items.
std::optional<const Absyn::Class*> localClass(const Absyn::Class& cls, const std::string& name);
// The same for a top-level class of the program, from the table of the
// program that the server loop edits in place; nullopt when the program has
// no table or holds a class-extends entry.
std::optional<const Absyn::Class*> topClass(const Absyn::Program& program, const std::string& name);

// What the first element of the class's sections that declares the name
// declares (None: no element does), from the class's name table, which a
// large class of one public section and no protected one gets; nullopt for
// any other class: the caller walks the elements.
enum class Declared { None, Class, Component, Import };
std::optional<Declared> declaredName(const Absyn::Class& cls, const std::string& name);
// Whether a top-level class of the program has the name (as written, not by
// the base class name of a class-extends entry), from the table of the
// program that the server loop edits in place; nullopt when it has none.
std::optional<bool> topClassNamed(const Absyn::Program& program, const std::string& name);

}  // namespace Session::tables
