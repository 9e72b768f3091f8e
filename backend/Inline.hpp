// Inlining of function calls: a call of a function marked for inlining is
// replaced by the right-hand expression of the function's single-assignment
// body, the call's arguments in place of its inputs.
#pragma once

#include <utility>
#include <vector>

#include "backend/DAE.hpp"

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

}  // namespace Inline
