// Equality of modifiers, and the test whether an outer modifier may meet a
// final inner one: bindings compare as expressions, a typed one turned back
// into syntax when the other is untyped.
#include "model/Exp.hpp"
#include "frontend/Mod.hpp"

namespace Mod {

namespace {

// Either way round, a typed binding against an untyped one.
bool typedUntypedEqual(const Types::TYPED& t, const Types::UNTYPED& u) {
  return Absyn::expEqual(u.exp, Exp::unelabExp(t.exp));
}

}  // namespace

bool eqModEqual(const std::optional<Types::EqMod>& a, const std::optional<Types::EqMod>& b) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  try {
    const auto* ta = a->is<Types::TYPED>();
    const auto* tb = b->is<Types::TYPED>();
    if (ta && tb) return Exp::expEqual(ta->exp, tb->exp);
    if (ta) return typedUntypedEqual(*ta, b->as<Types::UNTYPED>());
    if (tb) return typedUntypedEqual(*tb, a->as<Types::UNTYPED>());
    return Absyn::expEqual(a->as<Types::UNTYPED>().exp, b->as<Types::UNTYPED>().exp);
  } catch (const Failure&) {
    return false;
  }
}

bool eqModSubsetOrEqual(const std::optional<Types::EqMod>& a,
                        const std::optional<Types::EqMod>& b) {
  if (!a) return true;
  return eqModEqual(a, b);
}

bool modEqual(const Types::Mod& a, const Types::Mod& b) {
  if (a.is<Types::NOMOD>() && b.is<Types::NOMOD>()) return true;
  if (a.is<Types::REDECL>() && b.is<Types::REDECL>()) return false;
  const auto& m1 = a.as<Types::MOD>();
  const auto& m2 = b.as<Types::MOD>();
  bool finals = m1.finalPrefix == m2.finalPrefix;
  bool eaches = Absyn::eachEqual(m1.eachPrefix, m2.eachPrefix);
  bool subs = subModsEqual(m1.subModLst, m2.subModLst);
  bool bindings = eqModEqual(m1.eqModOption, m2.eqModOption);
  return finals && eaches && subs && bindings;
}

// Position by position; an empty first list is equal to any list.
bool subModsEqual(const SubMods& a, const SubMods& b) {
  try {
    for (size_t i = 0; i < a.size(); ++i) {
      if (i >= b.size()) return false;
      if (auto n1 = a[i].is<Types::NAMEMOD>()) {
        const auto* n2 = b[i].is<Types::NAMEMOD>();
        if (!n2 || n1->ident != n2->ident) return false;
        if (!modEqual(n1->modification, n2->modification)) return false;
        continue;
      }
      const auto& i1 = a[i].as<Types::IDXMOD>();
      const auto* i2 = b[i].is<Types::IDXMOD>();
      if (!i2 || i1.indices.size() != i2->indices.size()) return false;
      bool indices = i1.indices == i2->indices;
      bool mods = modEqual(i1.modification, i2->modification);
      if (!indices || !mods) return false;
    }
    return true;
  } catch (const Failure&) {
    return false;
  }
}

bool modSubsetOrEqualOrNonOverlap(const Types::Mod& outer, const Types::Mod& inner) {
  if (outer.is<Types::NOMOD>() && inner.is<Types::NOMOD>()) return true;
  if (outer.is<Types::REDECL>() && inner.is<Types::REDECL>()) return false;
  const auto& m1 = outer.as<Types::MOD>();
  const auto& m2 = inner.as<Types::MOD>();
  // The outer one only adds submodifiers, the inner one only binds: only
  // the final flags must agree.
  if (!m1.eqModOption && m2.eachPrefix == Absyn::Each::NON_EACH && m2.subModLst.empty() &&
      m2.eqModOption)
    return m1.finalPrefix == m2.finalPrefix;
  bool finals = m1.finalPrefix == m2.finalPrefix;
  bool eaches = Absyn::eachEqual(m1.eachPrefix, m2.eachPrefix);
  bool subs = subModsEqual(m1.subModLst, m2.subModLst);
  bool bindings = eqModSubsetOrEqual(m1.eqModOption, m2.eqModOption);
  return finals && eaches && subs && bindings;
}

}  // namespace Mod
