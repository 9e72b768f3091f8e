// For-loop scopes and the rewriting of an array constructor with iterators,
// x = array(e for i in r1, j in r2), into nested for-equations around
// x[i, j] = e.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"

namespace Inst {

// Opens the scope a loop body is looked up in, and rewrites an array constructor with iterators as
// nested for-equations. For the rewriting, createForIteratorEquations has the iterator names made
// into subscripts by createArrayIndexing and attached to the target by createArrayReference, then
// wraps the resulting equality in one loop per iterator. Nothing is shared between the functions:
// each works on its arguments and returns a new value.
Env::Env addForLoopScope(const Env::Env& env, const std::string& iterator, const Types::Type& type) {
  Env::Env scope = Env::openScope(env, false, std::string(Env::forScopeName));
  return Env::extendFrameForIterator(scope, iterator, type, Types::UNBOUND{}, SCode::Variability::VAR);
}

std::vector<std::string> extractLoopVars(const std::vector<Absyn::ForIterator>& iterators,
                                         const std::vector<std::string>& acc) {
  std::vector<std::string> out = acc;
  for (const Absyn::ForIterator& it : iterators) out.push_back(it.first);
  return out;
}

// The subscripts follow names while the loops follow iterators, so names must list the iterators
// in the same order; the two are not compared here.
std::pair<SCode::EEquation, DAE::DAElist> createForIteratorEquations(const Absyn::Exp& exp,
                                                                     const std::vector<Absyn::ForIterator>& iterators,
                                                                     const std::vector<std::string>& names,
                                                                     const Absyn::ComponentRef& cref) {
  if (iterators.empty()) fail();
  // Every range is checked before anything is built, because the loop below dereferences it.
  for (const Absyn::ForIterator& it : iterators)
    if (!it.second) fail();
  // Built from the innermost loop outwards.
  SCode::EEquation eq = SCode::EQ_EQUALS{createArrayReference(cref, createArrayIndexing(names, {})), exp, std::nullopt};
  // Testing before decrementing lets the unsigned k reach 0 without wrapping. For i, j the pass k
  // = 1 wraps the equality in the loop over j, and k = 0 wraps that in the loop over i.
  for (size_t k = iterators.size(); k-- > 0;)
    eq = SCode::EQ_FOR{iterators[k].first, *iterators[k].second, {eq}, std::nullopt};
  return {eq, DAEUtil::emptyDae};
}

std::vector<Absyn::Subscript> createArrayIndexing(const std::vector<std::string>& names,
                                                  const std::vector<Absyn::Subscript>& acc) {
  std::vector<Absyn::Subscript> out = acc;
  for (const std::string& name : names) out.push_back(Absyn::SUBSCRIPT{Absyn::CREF{Absyn::CREF_IDENT{name, {}}}});
  return out;
}

Absyn::Exp createArrayReference(const Absyn::ComponentRef& cref, const std::vector<Absyn::Subscript>& subscripts) {
  if (const auto* id = cref.is<Absyn::CREF_IDENT>()) {
    // Subscripts already written stay in front: x[2] with i, j becomes x[2, i, j].
    Absyn::CREF_IDENT out = *id;
    out.subscripts.insert(out.subscripts.end(), subscripts.begin(), subscripts.end());
    return Absyn::CREF{out};
  }
  const auto& q = cref.as<Absyn::CREF_QUAL>();
  Absyn::CREF_QUAL out = q;
  out.subScripts.insert(out.subScripts.end(), subscripts.begin(), subscripts.end());
  return Absyn::CREF{out};
}

}  // namespace Inst
