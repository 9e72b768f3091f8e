// Differentiation of typed expressions: the partial derivative with respect
// to a variable. Results are not simplified.
#pragma once

#include <functional>
#include <utility>

#include "model/DAE.hpp"

namespace Derive {

// Runs once, then initialises the modules Derive uses.
void initModule();

// d e / d x; if-expressions are differentiated branch by branch only when
// differentiateIfExp is set. Fails when no rule applies (one failtrace line
// per enclosing level).
DAE::Exp differentiateExp(const DAE::Exp& e, const DAE::ComponentRef& x, bool differentiateIfExp);
// differentiateExp without differentiating if-expressions.
DAE::Exp differentiateExpCont(const DAE::Exp& e, const DAE::ComponentRef& x);

// Recognisers of elementary function names: the short name, the library name
// below Modelica.Math, either fully qualified. Fail for other paths.
void isSin(const Absyn::Path& path);
void isCos(const Absyn::Path& path);
void isTan(const Absyn::Path& path);
void isASin(const Absyn::Path& path);
void isACos(const Absyn::Path& path);
void isATan(const Absyn::Path& path);
void isATan2(const Absyn::Path& path);
void isSinh(const Absyn::Path& path);
void isCosh(const Absyn::Path& path);
void isTanh(const Absyn::Path& path);
void isExp(const Absyn::Path& path);
void isLog(const Absyn::Path& path);
void isLog10(const Absyn::Path& path);
void isSqrt(const Absyn::Path& path);

}  // namespace Derive

namespace Derive {

// How a reference stands in the equation system: a time-dependent variable,
// a dummy state, or absent (constant in time).
enum class TimeVar { FOUND, DUMMY_STATE, NOT_FOUND };
using TimeVarLookup = std::function<TimeVar(const DAE::ComponentRef&)>;

// d e / dt, the references classified by the lookup: der(v) for a variable,
// the variable "der(v)" for a dummy state, 0.0 for an absent reference, 1.0
// for time. Not simplified. Fails when no rule applies, printing one line per
// enclosing level on standard output.
DAE::Exp differentiateExpTime(const DAE::Exp& e, const TimeVarLookup& lookup);
// Both sides of lhs = rhs differentiated with respect to time, then
// simplified; on failure prints "-differentiate_equation_time failed".
std::pair<DAE::Exp, DAE::Exp> differentiateEquationSidesTime(const DAE::Exp& lhs, const DAE::Exp& rhs,
                                                             const TimeVarLookup& lookup);
// The name of the variable that holds the derivative of the variable
// printed s: "der(s)".
std::string changeNameForDerivative(const std::string& s);

}  // namespace Derive
