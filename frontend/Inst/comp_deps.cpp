// The components a declaration depends on: the references in its modifier
// (bindings, submodifiers, redeclared components), its array dimensions and
// its condition; the modifier to hand a referenced component; and the guard
// that gives a component already being updated no modifiers.
#include "frontend/Inst.hpp"

#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Inst {

namespace {

void append(std::vector<Absyn::ComponentRef>& to, const std::vector<Absyn::ComponentRef>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Works only for named submodifiers. A single indexed one fails the whole list, which
// getCrefFromMod catches and turns into an empty result.
std::vector<Absyn::ComponentRef> getCrefFromSubmods(const std::vector<SCode::SubMod>& subs) {
  std::vector<Absyn::ComponentRef> out;
  for (const auto& s : subs) {
    const auto* n = s.is<SCode::NAMEMOD>();
    if (!n) fail();
    append(out, getCrefFromMod(n->modification));
  }
  return out;
}

// The binding's references come before those of the submodifiers: x(start = a) = b gives b, then
// a. Each nested modifier catches its own failure, so an index deep inside empties only the
// modifier that directly holds it.
std::vector<Absyn::ComponentRef> getCrefFromMod(const SCode::Mod& mod) {
  if (auto m = mod.is<SCode::MOD>()) {
    try {
      std::vector<Absyn::ComponentRef> out;
      if (m->binding) out = Absyn::getCrefFromExp(m->binding->first, true);
      append(out, getCrefFromSubmods(m->subModLst));
      return out;
    } catch (const Failure&) {
      // An indexed submodifier: the whole modifier contributes nothing.
      return {};
    }
  }
  if (auto r = mod.is<SCode::REDECL>()) {
    // The later redeclared components come first.
    std::vector<Absyn::ComponentRef> out;
    // The test comes before the decrement, so k runs from the last index down to 0 and an empty
    // list is not entered, though size_t has no negative values.
    for (size_t k = r->elements.size(); k-- > 0;) {
      if (auto c = r->elements[k].is<SCode::COMPONENT>()) append(out, getCrefFromMod(c->modifications));
    }
    return out;
  }
  return {};
}

namespace {

// Looks through named submodifiers at any depth. A redeclaration answers false, even if a
// component in it has an indexed modifier.
bool holdsIndexed(const SCode::Mod& mod) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr) return false;
  for (const SCode::SubMod& sub : m->subModLst) {
    const SCode::NAMEMOD* n = sub.is<SCode::NAMEMOD>();
    if (n == nullptr || holdsIndexed(n->modification)) return true;
  }
  return false;
}

// Collects as getCrefFromMod does but drops only the expression that fails, keeping the references
// gathered around it.
void addIndexedRefs(const SCode::Mod& mod, std::vector<Absyn::ComponentRef>& out) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr) {
    append(out, getCrefFromMod(mod));
    return;
  }
  if (m->binding)
    if (auto refs = tryCall([&] { return Absyn::getCrefFromExp(m->binding->first, true); }))
      append(out, *refs);
  for (const SCode::SubMod& sub : m->subModLst) {
    const SCode::NAMEMOD* n = sub.is<SCode::NAMEMOD>();
    if (n == nullptr) {
      // What the subscripts read tells which element is meant (j[k] = 1).
      for (const Absyn::Subscript& s : sub.as<SCode::IDXMOD>().subscripts)
        if (const auto* e = s.is<Absyn::SUBSCRIPT>())
          if (auto refs = tryCall([&] { return Absyn::getCrefFromExp(e->subScript, true); }))
            append(out, *refs);
    }
    // Both kinds of submodifier are followed, after any subscripts: j[k] = a adds k and then a.
    addIndexedRefs(n ? n->modification : sub.as<SCode::IDXMOD>().modification, out);
  }
}

}  // namespace

// Modifiers without an index take the plain path, so their result and its order are exactly those
// of getCrefFromMod.
std::vector<Absyn::ComponentRef> getCrefFromModIndexed(const SCode::Mod& mod) {
  if (!holdsIndexed(mod)) return getCrefFromMod(mod);
  std::vector<Absyn::ComponentRef> out;
  addIndexedRefs(mod, out);
  return out;
}

std::vector<Absyn::ComponentRef> getCrefFromDim(const std::vector<Absyn::Subscript>& subs) {
  // The last dimension's references come first.
  std::vector<Absyn::ComponentRef> out;
  for (size_t k = subs.size(); k-- > 0;) {
    const auto* s = subs[k].is<Absyn::SUBSCRIPT>();
    // A dimension left open with a colon has no expression and so no references.
    if (!s) continue;
    try {
      append(out, Absyn::getCrefFromExp(s->subScript, true));
    } catch (const Failure&) {
      // One line for each level of the list the failure passes through.
      for (size_t j = 0; j <= k; ++j) Debug::fprintln("failtrace", "- Inst.getCrefFromDim failed");
      fail();
    }
  }
  return out;
}

std::vector<Absyn::ComponentRef> getCrefFromCond(const std::optional<Absyn::Exp>& cond) {
  if (!cond) return {};
  return Absyn::getCrefFromExp(*cond, true);
}

// Drops every match, not just the first. Removing a drops a and a.b, but keeps a[1], since a
// simple reference must be without subscripts to match. If cref is itself qualified, nothing is
// removed.
std::vector<Absyn::ComponentRef> removeCrefFromCrefs(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const Absyn::ComponentRef& cref) {
  std::vector<Absyn::ComponentRef> out;
  const auto* r = cref.is<Absyn::CREF_IDENT>();
  for (const auto& c : crefs) {
    if (r) {
      if (auto id = c.is<Absyn::CREF_IDENT>();
          id && id->subscripts.empty() && r->subscripts.empty() && id->name == r->name)
        continue;
      if (auto q = c.is<Absyn::CREF_QUAL>(); q && q->name == r->name) continue;
    }
    out.push_back(c);
  }
  return out;
}

// Gives the element's own name as a bare reference, without its array dimensions. Extends and
// import elements have no such name and give an empty list; any other kind fails.
std::vector<Absyn::ComponentRef> getCrefFromComp(const SCode::Element& element) {
  if (element.is<SCode::EXTENDS>()) {
    Debug::fprint("inst", "-Inst.get_Cref_From_Comp not implemented for SCode.EXTENDS(_,_)\n");
    return {};
  }
  if (auto c = element.is<SCode::CLASSDEF>()) return {Absyn::CREF_IDENT{c->name, {}}};
  if (element.is<SCode::IMPORT>()) {
    Debug::fprint("inst", "-Inst.get_Cref_From_Comp not implemented for SCode.IMPORT(_,_)\n");
    return {};
  }
  if (auto c = element.is<SCode::COMPONENT>()) return {Absyn::CREF_IDENT{c->name, {}}};
  fail();
}

std::vector<Absyn::ComponentRef> getCrefFromCompDim(const SCode::Element& element) {
  const auto* c = element.is<SCode::COMPONENT>();
  if (!c) return {};
  try {
    // Unlike in getCrefFromDim, a failure here is absorbed and the dimensions contribute nothing.
    return Absyn::getCrefsFromSubs(c->attributes.arrayDims);
  } catch (const Failure&) {
    return {};
  }
}

// The first entry of that name with a real modifier wins; one with NOMOD is skipped and a later
// entry may still match.
Types::Mod getModsForDep(const Absyn::ComponentRef& dep,
                         std::span<const std::pair<SCode::Element, Types::Mod>> elements) {
  // A reference into a component (data.x) depends on the component it
  // starts with, which is updated with the modifier the list gives it.
  const std::string name = Absyn::crefFirstIdent(dep);
  for (const auto& [el, mod] : elements) {
    if (mod.is<Types::NOMOD>()) continue;
    const auto* c = el.is<SCode::COMPONENT>();
    if (!c || c->name != name) continue;
    // The modifier is wrapped under the component's name: for data.x and an entry data with (x =
    // 1), the result is (data(x = 1)), from which the modifier can be looked up by name.
    return Types::MOD{false, Absyn::Each::NON_EACH, {Types::NAMEMOD{name, mod}}, std::nullopt};
  }
  return Types::NOMOD{};
}

std::tuple<Types::Mod, Types::Mod, SCode::Mod> noModForUpdatedComponents(
    const PendingTable& pending, const Absyn::ComponentRef& cref, const Types::Mod& m1,
    const Types::Mod& m2, const SCode::Mod& m3) {
  // All three modifiers are dropped together when cref is in the pending table; otherwise they
  // pass through unchanged. The table is only read here, so entries must be made and removed by
  // the callers.
  if (HashTable5::Ops::lookup(cref, pending)) return {Types::NOMOD{}, Types::NOMOD{}, SCode::NOMOD{}};
  return {m1, m2, m3};
}

}  // namespace Inst
