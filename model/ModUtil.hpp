// Small helpers on names that many modules share: equality and text of class
// paths, tests of the inner/outer prefix, equality of type specifications.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Absyn.hpp"

namespace ModUtil {

// Runs once, then initialises the modules ModUtil uses.
void initModule();

// True when the identifiers are equal in order; a fully-qualified mark at the
// top of either path is ignored.
bool pathEqual(const Absyn::Path& a, const Absyn::Path& b);
// The identifiers joined by the separator; a fully-qualified mark is dropped.
std::string pathString2(const Absyn::Path& path, const std::string& separator);
// pathString2 with "__" under "+m", else with ".".
std::string pathString(const Absyn::Path& path);
// "" for no path.
std::string optPathString(const std::optional<Absyn::Path>& path);
// The identifiers joined by the separator, each with every occurrence of the
// separator doubled: A.b_c with "_" gives A_b__c.
std::string pathStringReplaceDot(const Absyn::Path& path, const std::string& separator);

bool innerOuterEqual(Absyn::InnerOuter a, Absyn::InnerOuter b);
// INNER or INNEROUTER.
bool isInner(Absyn::InnerOuter io);
// OUTER or INNEROUTER.
bool isOuter(Absyn::InnerOuter io);
// OUTER only.
bool isPureOuter(Absyn::InnerOuter io);
bool isUnspecified(Absyn::InnerOuter io);

// One identifier as a C identifier: a name of letters, digits and "_" that
// does not start with a digit is kept; otherwise every other character (and
// a leading digit) becomes "_" followed by its two hexadecimal digits, so a
// quoted name such as 'f g' gives _27f_20g_27.
std::string cName(const std::string& ident);

// Structural equality of two type specifications.
bool typeSpecEqual(const Absyn::TypeSpec& a, const Absyn::TypeSpec& b);

// A subscript that holds the expression.
Absyn::Subscript makeSubscript(const Absyn::Exp& exp);

// ---------------------------------------------------------------------------
// Prefixing parameter references of a flat model ("params->"), for the C code
// of generated functions.

}  // namespace ModUtil

namespace DAE {
struct DAElist;
struct Element;
struct Exp;
struct ComponentRef;
}  // namespace DAE

namespace ModUtil {

// Succeeds when the reference passes; fails otherwise.
using CrefCondition = void (*)(const DAE::ComponentRef& cref, const std::vector<DAE::Element>& context);

// The element list with "params->" in front of every reference to a
// parameter that the list declares; the function tree unchanged.
DAE::DAElist stringPrefixParams(const DAE::DAElist& dae);
std::vector<DAE::Element> stringPrefixElements(const std::string& prefix, const std::vector<DAE::Element>& context,
                                               const std::vector<DAE::Element>& elements);
// Bindings, definitions and equations rewritten; a component's and a
// function body's own elements are the context inside them.
DAE::Element stringPrefixElement(const std::string& prefix, const std::vector<DAE::Element>& context,
                                 const DAE::Element& element);
DAE::Exp stringPrefixComponentRef(const std::string& prefix, CrefCondition condition,
                                  const std::vector<DAE::Element>& context, const DAE::Exp& exp);
std::vector<DAE::Exp> stringPrefixComponentRefs(const std::string& prefix, CrefCondition condition,
                                                const std::vector<DAE::Element>& context,
                                                const std::vector<DAE::Exp>& exps);
std::vector<std::vector<DAE::Exp>> stringPrefixComponentRefsList(const std::string& prefix, CrefCondition condition,
                                                                 const std::vector<DAE::Element>& context,
                                                                 const std::vector<std::vector<DAE::Exp>>& exps);
// The prefix in front of the first identifier; fails for WILD.
DAE::ComponentRef stringPrefixCref(const std::string& prefix, const DAE::ComponentRef& cref);
// Succeeds when the list itself declares the reference as a parameter.
void isParameterDaelist(const DAE::ComponentRef& cref, const std::vector<DAE::Element>& elements);

}  // namespace ModUtil
