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

}  // namespace MetaUtil
