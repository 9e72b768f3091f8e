// Inlining of function calls: a call of a function marked for inlining is
// replaced by the right-hand expression of the function's single-assignment
// body, the call's arguments in place of its inputs.
#pragma once

#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "backend/DAELow.hpp"
#include "model/Algorithm.hpp"

namespace Inline {

// exp with every inlinable call replaced, arguments before the call (a
// substituted body is not searched again); never fails.
DAE::Exp inlineExp(const DAE::Exp& exp, const std::vector<DAE::Element>& functions);
// One call node replaced, or the expression as it is.
std::pair<DAE::Exp, std::vector<DAE::Element>> inlineCall(const std::pair<DAE::Exp, std::vector<DAE::Element>>& in);
// The reference of an input variable, WILD for every other element.
DAE::ComponentRef getInputCrefs(const DAE::Element& e);
bool removeWilds(const DAE::ComponentRef& cr);
// The right side of the first algorithm section that is one assignment;
// fails (a line under failtrace) when there is none.
DAE::Exp getRhsExp(const std::vector<DAE::Element>& body);
// The argument bound to an input (the reference without its subscripts);
// fails (a line under failtrace) for any other reference.
DAE::Exp getExpFromArgMap(const std::vector<std::pair<DAE::ComponentRef, DAE::Exp>>& map, const DAE::ComponentRef& cr);

// The elements with every expression inlined, same length and order; an
// element without a case (EQUEQUATION, RECORD_CONSTRUCTOR, ...) stays.
std::vector<DAE::Element> inlineDAEElements(const std::vector<DAE::Element>& elements,
                                            const std::vector<DAE::Element>& functions);
// The calls inside the listed functions inlined from the list as passed.
std::vector<DAE::Element> inlineCallsInFunctions(const std::vector<DAE::Element>& functions);
Algorithm::Algorithm inlineAlgorithm(const Algorithm::Algorithm& section, const std::vector<DAE::Element>& functions);
Algorithm::Statement inlineStatement(const Algorithm::Statement& s, const std::vector<DAE::Element>& functions);
Algorithm::Else inlineElse(const Algorithm::Else& e, const std::vector<DAE::Element>& functions);
// Every expression of the equation system inlined (bindings, equations of
// every container, array equations, algorithms, when clauses, zero
// crossings, external-object classes); fails (a line under failtrace) when
// a step does.
DAELow::DAELow inlineCalls(const std::vector<DAE::Element>& functions, const DAELow::DAELow& dlow);

}  // namespace Inline
