// Simple flat-model equations back into syntax-tree assignment statements,
// for the local bindings of value blocks. Only literals and references
// convert; everything else stays in the flat model.
#pragma once

#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"

namespace Convert {

// The convertible equations as assignments, in order, and the flat model of
// the other elements with the same functions. Never fails.
std::pair<std::vector<Absyn::AlgorithmItem>, DAE::DAElist> fromDAEEqsToAbsynAlg(const DAE::DAElist& dae);
// The items and kept elements so far, extended by the elements in order.
std::pair<std::vector<Absyn::AlgorithmItem>, std::vector<DAE::Element>> fromDAEEqsToAbsynAlgElts(
    const std::vector<DAE::Element>& elements, const std::vector<Absyn::AlgorithmItem>& items,
    const std::vector<DAE::Element>& kept);
// A literal or reference; fails for other expressions.
Absyn::Exp fromExpExpToAbsynExp(const DAE::Exp& exp);
// Fails for WILD and for subscripts other than INDEX of a convertible index.
Absyn::ComponentRef fromExpCrefToAbsynCref(const DAE::ComponentRef& cref);
// The subscripts so far followed by the converted ones.
std::vector<Absyn::Subscript> fromExpSubsToAbsynSubs(const std::vector<DAE::Subscript>& subscripts,
                                                     const std::vector<Absyn::Subscript>& done);

}  // namespace Convert
