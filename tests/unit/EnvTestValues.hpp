// Small values for the environment and lookup tests: types, variables,
// classes and environments built by hand.
#pragma once

#include <string>

#include "frontend/Env.hpp"

namespace envtest {

// Splits at the first dot and recurses on the rest, so "A.B.C" becomes QUALIFIED(A, QUALIFIED(B,
// IDENT(C))). Text without a dot ends the recursion as one IDENT, even when it is empty, so "A."
// gives an empty last name.
inline Absyn::Path path(const std::string& dotted) {
  const size_t dot = dotted.find('.');
  if (dot == std::string::npos) return Absyn::IDENT{dotted};
  return Absyn::QUALIFIED{dotted.substr(0, dot), path(dotted.substr(dot + 1))};
}

inline Types::Type realType() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }
inline Types::Type intType() { return Types::Type{Types::T_INTEGER{{}}, std::nullopt}; }

// The parameter order is not the record's: flow comes last here but is the first member. The
// second flag, the access and the direction are fixed, so a test that varies them must build the
// record itself.
inline Types::Attributes attrs(SCode::Variability v = SCode::Variability::VAR,
                               Absyn::InnerOuter io = Absyn::InnerOuter::UNSPECIFIED,
                               bool flow = false) {
  return Types::Attributes{flow, false, SCode::Accessibility::READ_WRITE, v,
                           Absyn::Direction::BIDIR, io};
}

// The binding is fixed to UNBOUND; a variable with a value has to be built directly.
inline Types::Var var(const std::string& name, const Types::Type& type,
                      const Types::Attributes& a = attrs()) {
  return Types::Var{name, a, false, type, Types::UNBOUND{}};
}
inline Types::Var realVar(const std::string& name) { return var(name, realType()); }

// Only the first list of PARTS is filled, from elements; the other sections stay empty. Note that
// encapsulated is the last parameter but goes in before the restriction.
inline SCode::Class cls(const std::string& name,
                        const SCode::Restriction& r = SCode::MODEL{},
                        std::vector<SCode::Element> elements = {}, bool encapsulated = false) {
  return SCode::CLASS{name, false, encapsulated, r,
                      SCode::PARTS{std::move(elements), {}, {}, {}, {}, std::nullopt, {},
                                   std::nullopt}};
}

// The type is just the name Real as a syntax path, not the finished type that realType() gives.
inline SCode::Element component(const std::string& name) {
  return SCode::COMPONENT{name,
                          Absyn::InnerOuter::UNSPECIFIED,
                          false,
                          false,
                          false,
                          SCode::ATTR{{}, false, false, SCode::Accessibility::READ_WRITE,
                                      SCode::Variability::VAR, Absyn::Direction::BIDIR},
                          Absyn::TPATH{Absyn::IDENT{"Real"}, std::nullopt},
                          SCode::NOMOD{},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt};
}

inline Env::Item classItem(const std::string& name) { return Env::CLASS{cls(name), {}}; }
// The variable already has the type Real although its status says UNTYPED.
inline Env::Item varItem(const std::string& name) {
  return Env::VAR{realVar(name), std::nullopt, Env::InstStatus::UNTYPED, {}};
}

// One unnamed, not encapsulated top-level frame.
inline Env::Env topEnv() { return Env::openScope(Env::emptyEnv, false, std::nullopt); }

}  // namespace envtest
