// Support of the Tarsk grammar's uniontypes. So far this module holds the
// program rewrite that gives every member record of a uniontype a class of
// its own beside the uniontype, with the restriction R_METARECORD naming the
// uniontype and the record's position in it.
#pragma once

#include <vector>

#include "backend/DAE.hpp"
#include "frontend/Absyn.hpp"

namespace MetaUtil {

void initModule();

// The program unchanged unless the Tarsk grammar is accepted ("+g=Tarsk");
// otherwise each class rewritten by createMetaClassesFromPackage, followed by
// the meta classes of the top-level uniontypes. Never fails.
Absyn::Program createMetaClassesInProgram(const Absyn::Program& program);
// The meta classes of one uniontype in record order; empty unless the class
// is a uniontype whose only section is a non-empty public section of class
// definitions. Never fails.
std::vector<Absyn::Class> createMetaClasses(const Absyn::Class& cls);
// The class with the meta classes of nested uniontypes placed directly after
// each uniontype, at every depth. Never fails.
Absyn::Class createMetaClassesFromPackage(const Absyn::Class& cls);

// LIST(type, head followed by the elements) when rest is a LIST, otherwise
// CONS(type, head, rest). Never fails.
DAE::Exp simplifyListExp(const DAE::ExpType& type, const DAE::Exp& head, const DAE::Exp& rest);
// The accumulator followed by the expressions, every array constructor among
// them, nested ones included, turned into a list constructor.
std::vector<Absyn::Exp> transformArrayNodesToListNodes(const std::vector<Absyn::Exp>& exps,
                                                       const std::vector<Absyn::Exp>& accumulator);

// True for single properties whose type is a list type.
bool isList(const Types::Properties& props);
// The type written as a type specifier for a generated declaration: the
// builtin scalars and the Tarsk list, tuple, option and array types by name,
// type variables by their name, anything else by its class path. Fails when
// there is none; under "matchcase" each failing level writes a debug line.
Absyn::TypeSpec typeConvert(const Types::Type& type);
// The type of single properties; a tuple of several results becomes the
// Tarsk tuple of the same element types. Fails for tuple properties whose
// type is not a tuple.
Types::Type fixMetaTuple(const Types::Properties& props);

}  // namespace MetaUtil
