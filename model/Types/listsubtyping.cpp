// Subtyping of lists of types and of lists of named variables, and the
// removal of entries from the parts of elaborated modifiers.

#include "model/Types.hpp"

namespace Types {

namespace {

bool isSubtype(const Type& a, const Type& b) {
  try {
    return subtype(a, b);
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

// Pair by pair from the left; lists of different lengths are not subtypes.
bool subtypeTypelist(const std::vector<Type>& left, const std::vector<Type>& right) {
  const size_t n = left.size() < right.size() ? left.size() : right.size();
  for (size_t i = 0; i < n; ++i)
    if (!isSubtype(left[i], right[i])) return false;
  return left.size() == right.size();
}

// Every variable of right needs a variable of that name in left whose type
// is a subtype of its own; left may hold more, in any order.
bool subtypeVarlist(const std::vector<Var>& left, const std::vector<Var>& right) {
  for (const Var& v : right) {
    try {
      const Var w = varlistLookup(left, v.name);
      if (!isSubtype(w.type, v.type)) return false;
    } catch (const Failure&) {
      return false;
    }
  }
  return true;
}

std::vector<SubMod> removeRedecl(const std::vector<SubMod>& subs) {
  std::vector<SubMod> kept;
  kept.reserve(subs.size());
  for (const SubMod& s : subs) {
    const NAMEMOD* named = s.is<NAMEMOD>();
    if (named && named->modification.is<REDECL>()) continue;
    kept.push_back(s);
  }
  return kept;
}

std::vector<SubMod> removeModInSubs(const std::vector<SubMod>& subs, const std::string& name) {
  std::vector<SubMod> kept;
  kept.reserve(subs.size());
  for (const SubMod& s : subs) {
    const NAMEMOD* named = s.is<NAMEMOD>();
    if (named && named->ident == name) continue;
    kept.push_back(s);
  }
  return kept;
}

// Elements without a name (neither classes nor components) have the empty
// name, so they stay unless the name is empty too.
std::vector<std::pair<SCode::Element, Mod>> removeRedeclareMods(
    const std::vector<std::pair<SCode::Element, Mod>>& pairs, const std::string& name) {
  std::vector<std::pair<SCode::Element, Mod>> kept;
  kept.reserve(pairs.size());
  for (const auto& p : pairs)
    if (SCode::elementName(p.first) != name) kept.push_back(p);
  return kept;
}

}  // namespace Types
