// Support of the Tarsk grammar's uniontypes. So far this module holds the
// program rewrite that gives every member record of a uniontype a class of
// its own beside the uniontype, with the restriction R_METARECORD naming the
// uniontype and the record's position in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "model/SCode.hpp"

namespace MetaUtil {

// The most records a uniontype can have: a value keeps its record's position
// plus 3 as the constructor index, 8 bits of its header, and the index 255
// stands for an array.
inline constexpr size_t maxUniontypeRecords = 252;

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

// The class names of simplified class definitions, in order (a uniontype's
// members). Fails at the first element that is no class definition.
std::vector<std::string> getListOfStrings(const std::vector<SCode::Element>& elements);
// The field names and types of a constructor: of a uniontype record type its
// fields, of a record constructor's function type its arguments, in order.
// Fails for any other type.
std::pair<std::vector<std::string>, std::vector<Types::Type>> constructorCallTypeToNamesAndTypes(
    const Types::Type& type);

// ---------------------------------------------------------------------------
// C text that builds boxed Tarsk values at run time, from the C texts of the
// parts.

// The value boxed by its expression type: Integer and Boolean
// "qvx_mk_icon(", Real "qvx_mk_rcon(", String "qvx_mk_scon(", a record its
// fields boxed (listToBoxes, position -1); any other type unchanged.
std::string createConstantCExp2(const DAE::ExpType& type, const std::string& text);
// createConstantCExp2 by the expression's type; fails when it has none.
std::string createConstantCExp(const DAE::Exp& exp, const std::string& text);
// "," and the boxed text of each pair; fails for lists of different lengths.
std::string createExpStr(const std::vector<std::string>& texts, const std::vector<DAE::ExpType>& types);
// "qvx_mk_nil()" for no text, else nested "qvx_mk_cons(" cells of the boxed
// elements; fails when a text has no expression.
std::string listToConsCell(const std::vector<std::string>& texts, const std::vector<DAE::Exp>& exps);
// The boxed record: position + 3, the record's description (named as the
// record declarations name it) and the boxed fields.
std::string listToBoxes(const std::vector<std::string>& texts, const std::vector<DAE::ExpType>& types, long index,
                        const std::string& pathText);
// "qvx_mk_box" n "(" args ")" for n up to 9, else "qvx_mk_box(" n "," args ")".
std::string qvx_mk_box(long n, const std::string& args);

}  // namespace MetaUtil
