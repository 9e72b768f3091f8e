// Small helpers on names that many modules share: equality and text of class
// paths, tests of the inner/outer prefix, equality of type specifications.
#pragma once

#include <optional>
#include <string>

#include "frontend/Absyn.hpp"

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

// Structural equality of two type specifications.
bool typeSpecEqual(const Absyn::TypeSpec& a, const Absyn::TypeSpec& b);

// A subscript that holds the expression.
Absyn::Subscript makeSubscript(const Absyn::Exp& exp);

}  // namespace ModUtil
