// Differentiation of typed expressions: the partial derivative with respect
// to a variable. Results are not simplified.
#pragma once

#include "backend/DAE.hpp"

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
