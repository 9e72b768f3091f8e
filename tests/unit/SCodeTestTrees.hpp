// Small builders of syntax trees for the tests of the simplified classes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Absyn.hpp"

namespace scodetest {

namespace A = Absyn;

// "A.B.C" as a path.
inline A::Path path(const std::string& dotted) {
  // Splits at the first dot and recurses on the rest, so "A.B.C" becomes QUALIFIED "A" around
  // QUALIFIED "B" around IDENT "C". No FULLYQUALIFIED mark is made here; a test that needs one has
  // to add it.
  size_t dot = dotted.find('.');
  if (dot == std::string::npos) return A::IDENT{dotted};
  return A::QUALIFIED{dotted.substr(0, dot), path(dotted.substr(dot + 1))};
}

// The subscripts are handed down the recursion to the final identifier, and the qualifiers in
// front get empty lists. So "a.b" with the subscript 1 stands for a.b[1]; a reference such as
// a[1].b has to be built by hand.
inline A::ComponentRef cref(const std::string& dotted, std::vector<A::Subscript> lastSubs = {}) {
  size_t dot = dotted.find('.');
  if (dot == std::string::npos) return A::CREF_IDENT{dotted, std::move(lastSubs)};
  return A::CREF_QUAL{dotted.substr(0, dot), {}, cref(dotted.substr(dot + 1), std::move(lastSubs))};
}

inline A::Exp i(long v) { return A::INTEGER{v}; }
inline A::Exp r(double v) { return A::REAL{v}; }
inline A::Exp s(const std::string& v) { return A::STRING{v}; }
inline A::Exp c(const std::string& dotted, std::vector<A::Subscript> subs = {}) {
  return A::CREF{cref(dotted, std::move(subs))};
}
inline A::Subscript sub(const A::Exp& e) { return A::SUBSCRIPT{e}; }
inline A::Exp add(const A::Exp& a, const A::Exp& b) { return A::BINARY{a, A::Operator::ADD, b}; }
inline A::Exp call(const std::string& f, std::vector<A::Exp> args,
                   std::vector<A::NamedArg> named = {}) {
  return A::CALL{cref(f), A::FUNCTIONARGS{std::move(args), std::move(named)}};
}

// Absent dimensions and an empty dimension list are different values, so leave dims out for a
// plain type name.
inline A::TypeSpec tpath(const std::string& dotted,
                         std::optional<A::ArrayDim> dims = std::nullopt) {
  return A::TPATH{path(dotted), std::move(dims)};
}

inline A::ElementAttributes attr(A::Variability v = A::Variability::VAR,
                                 A::ArrayDim dims = {}) {
  return A::ATTR{false, false, v, A::Direction::BIDIR, std::move(dims)};
}

// A modification: sub-arguments and an optional binding.
inline A::Modification mod(std::vector<A::ElementArg> args, std::optional<A::Exp> binding = {}) {
  return A::CLASSMOD{std::move(args), std::move(binding)};
}
inline A::Modification bind(const A::Exp& e) { return A::CLASSMOD{{}, e}; }
inline A::ElementArg arg(const A::ComponentRef& target, std::optional<A::Modification> m,
                         bool final_ = false, A::Each each = A::Each::NON_EACH) {
  return A::MODIFICATION{final_, each, target, std::move(m), std::nullopt};
}

// The given line is stored twice and the rest is fixed, so two infos differ only if their lines
// do. dummyTimeStamp keeps the clock out of comparisons.
inline A::Info info(long line) { return A::INFO{"M.mo", false, line, 1, line, 10, A::dummyTimeStamp}; }

inline A::Element element(const A::ElementSpec& spec, bool final_ = false,
                          std::optional<A::RedeclareKeywords> redecl = std::nullopt,
                          A::InnerOuter io = A::InnerOuter::UNSPECIFIED) {
  return A::ELEMENT{final_, redecl, io, "component", spec, info(1), std::nullopt};
}

inline A::ComponentItem compItem(const std::string& name, std::optional<A::Modification> m = {},
                                 A::ArrayDim dims = {}) {
  return A::COMPONENTITEM{A::COMPONENT{name, std::move(dims), std::move(m)}, std::nullopt,
                          std::nullopt};
}

// The items share one attribute record and one type. Array dimensions can come from the
// attributes, for the whole declaration, or from a single compItem; the type itself is given none.
inline A::ElementSpec components(const std::string& type, std::vector<A::ComponentItem> items,
                                 A::ElementAttributes at = attr()) {
  return A::COMPONENTS{std::move(at), tpath(type), std::move(items)};
}

// A plain component declaration as an element item.
inline A::ElementItem comp(const std::string& type, const std::string& name,
                           std::optional<A::Modification> m = {}) {
  return A::ELEMENTITEM{element(components(type, {compItem(name, std::move(m))}))};
}

inline A::ElementItem item(const A::Element& e) { return A::ELEMENTITEM{e}; }
inline A::ElementItem annItem(std::vector<A::ElementArg> args) {
  return A::ANNOTATIONITEM{A::ANNOTATION{std::move(args)}};
}

inline A::ClassDef parts(std::vector<A::ClassPart> p, std::optional<std::string> comment = {}) {
  return A::PARTS{std::move(p), std::move(comment)};
}

// The flag between partial and encapsulated is fixed at false; a test that needs it set must build
// the CLASS itself.
inline A::Class cls(const std::string& name, const A::Restriction& restriction,
                    const A::ClassDef& body, bool partial = false, bool encapsulated = false) {
  return A::CLASS{name, partial, false, encapsulated, restriction, body, info(1)};
}

// The replaceable flag is stored in the CLASSDEF, while the surrounding element keeps its
// defaults: not final and no redeclare keywords.
inline A::ElementItem localClass(const A::Class& c, bool replaceable = false) {
  return A::ELEMENTITEM{element(A::CLASSDEF{replaceable, c})};
}

inline A::Program program(std::vector<A::Class> classes) {
  return A::PROGRAM{std::move(classes), A::TOP{}, A::dummyTimeStamp};
}

inline A::EquationItem eqItem(const A::Equation& e, std::optional<A::Comment> comment = {}) {
  return A::EQUATIONITEM{e, std::move(comment)};
}
inline A::EquationItem equals(const A::Exp& a, const A::Exp& b) {
  return eqItem(A::EQ_EQUALS{a, b});
}
inline A::EquationItem noretcall(const std::string& f, std::vector<A::Exp> args,
                                 std::vector<A::NamedArg> named = {}) {
  return eqItem(A::EQ_NORETCALL{cref(f), A::FUNCTIONARGS{std::move(args), std::move(named)}});
}
// The target is an expression rather than a ComponentRef, so a TUPLE can stand on the left as well
// as a reference.
inline A::AlgorithmItem assign(const A::Exp& a, const A::Exp& b) {
  return A::ALGORITHMITEM{A::ALG_ASSIGN{a, b}, std::nullopt};
}

}  // namespace scodetest
