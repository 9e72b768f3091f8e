// Typing the untyped bindings of a modifier once the components they name
// exist, turning elaborated modifiers back into simplified ones, and
// renaming top-level submodifiers.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "frontend/Static.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/IdentityCache.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Mod {

namespace {

// Whether updating the modifier gives it back as it is: every binding in it
// typed, no subscripts kept as written, no entries kept apart for another
// side, and no two neighbouring entries addressing the same element (those
// the update merges). Such a modifier is the same after the update, with no
// elements and the cache untouched, and it is given back at once: the
// modifier of a class instance is updated again for each of its components.
bool unchangedByUpdate(const Types::Mod& mod) {
  if (mod.is<Types::NOMOD>() || mod.is<Types::REDECL>()) return true;
  if (internal::keptSides(mod)) return false;
  const auto& m = mod.as<Types::MOD>();
  if (m.eqModOption && m.eqModOption->is<Types::UNTYPED>()) return false;
  for (size_t k = 0; k < m.subModLst.size(); ++k) {
    const Types::SubMod& s = m.subModLst[k];
    const Types::NAMEMOD* n = s.is<Types::NAMEMOD>();
    const Types::IDXMOD* i = n ? nullptr : &s.as<Types::IDXMOD>();
    if (i && internal::keptSubscripts(i->modification)) return false;
    if (!unchangedByUpdate(n ? n->modification : i->modification)) return false;
    if (k + 1 < m.subModLst.size()) {
      const Types::SubMod& next = m.subModLst[k + 1];
      if (n) {
        const Types::NAMEMOD* n2 = next.is<Types::NAMEMOD>();
        if (n2 && n2->ident == n->ident) return false;
      } else {
        const Types::IDXMOD* i2 = next.is<Types::IDXMOD>();
        if (i2 && i2->indices == i->indices) return false;
      }
    }
  }
  return true;
}

// The same test, remembered for the modifiers asked about lately (the
// components of one instance ask about one modifier in turn, and about the
// modifiers of the instances around it in between).
bool knownUnchangedByUpdate(const Types::Mod& mod) {
  static IdentityCache<Types::Mod, bool, 64>& recent = *new IdentityCache<Types::Mod, bool, 64>;
  if (const bool* unchanged = recent.find(mod)) return *unchanged;
  return recent.put(mod, unchangedByUpdate(mod));
}

// The indices that subscripts kept as written stand for, evaluated where
// the modifier is typed: each must be a constant or parameter integer
// expression with a value. Anything else (a slice, a parameter with no
// value yet, a name not yet known here) gives nothing and leaves no
// message; the entry then addresses no element. Subscripts that are
// variables are reported and fail.
std::optional<std::vector<long>> evaluateSubscripts(const Env::Cache& cache, const Env::Env& env,
                                                    const std::vector<Absyn::Subscript>& subscripts,
                                                    bool impl, const Types::Mod& mod) {
  ErrorQueue::setCheckpoint();
  bool variable = false;
  try {
    Lookup::EnclosingScopesFirst written(env);
    auto [cache1, typed, constness, dae] = Static::elabSubscripts(cache, env, subscripts, impl);
    variable = constness == Types::Const::C_VAR;
    require(!variable);
    std::vector<long> indices;
    indices.reserve(typed.size());
    for (const DAE::Subscript& sub : typed) {
      const DAE::Exp& e = sub.as<DAE::INDEX>().exp;
      auto result = Ceval::ceval(cache1, env, e, false, std::nullopt, std::nullopt,
                                 Ceval::ReportMode::QUIET);
      indices.push_back(std::get<1>(result).as<Values::INTEGER>().integer);
    }
    ErrorQueue::rollBack();
    return indices;
  } catch (const Failure&) {
    ErrorQueue::rollBack();
    if (!variable) return std::nullopt;
  }
  internal::reportSubscriptNotParameter(subscripts, SCode::printModStr(unelabMod(internal::withoutKeptSubscripts(mod))));
  fail();
}

// A merged modifier that keeps the two it came from, typed: as the merged
// modifier, unless its binding then turns out to be a whole record, whose
// fields the typed pair, merged again, decides by the fields the other one
// names. Typing the pair repeats what typing the merged modifier said, so
// its messages go; when the pair cannot be typed or merged, the merged
// modifier stands.
std::tuple<Env::Cache, Types::Mod, DAE::DAElist> updateKeptSides(
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre, const Types::Mod& mod,
    const std::pair<Types::Mod, Types::Mod>& sides, bool impl) {
  auto merged = updateMod(cache, env, pre, internal::withoutKeptSides(mod), impl);
  const auto* typed = std::get<1>(merged).is<Types::MOD>();
  if (!typed || !internal::bindsRecordValue(typed->eqModOption)) return merged;
  ErrorQueue::setCheckpoint();
  try {
    auto [cache1, outer, dae1] = updateMod(std::get<0>(merged), env, pre, sides.first, impl);
    auto [cache2, inner, dae2] = updateMod(cache1, env, pre, sides.second, impl);
    Types::Mod both = merge(outer, inner, env, pre);
    ErrorQueue::rollBack();
    return {cache2, both, std::get<2>(merged)};
  } catch (const Failure&) {
    ErrorQueue::rollBack();
    return merged;
  }
}

}  // namespace

void internal::checkUnevaluatedSubscripts(const Env::Cache& cache, const Env::Env& env, const std::string& name,
                                          const Types::Mod& mod, bool impl) {
  const auto* m = mod.is<Types::MOD>();
  if (!m) return;
  ModifiedName named(name);
  for (const Types::SubMod& s : m->subModLst) {
    const auto* i = s.is<Types::IDXMOD>();
    std::optional<std::vector<Absyn::Subscript>> kept = i ? keptSubscripts(i->modification) : std::nullopt;
    if (!kept) continue;
    Lookup::EnclosingScopesFirst written(env);
    auto [cache1, typed, constness, dae] = Static::elabSubscripts(cache, env, *kept, impl);
    const Env::Cache subscriptCache = cache1;
    if (constness == Types::Const::C_VAR) {
      reportSubscriptNotParameter(*kept, SCode::printModStr(unelabMod(withoutKeptSubscripts(i->modification))));
      fail();
    }
    for (const DAE::Subscript& sub : typed) {
      const auto* index = sub.is<DAE::INDEX>();
      if (!index) continue;
      std::optional<Values::Value> value = tryCall([&] {
        return std::get<1>(Ceval::ceval(subscriptCache, env, index->exp, false, std::nullopt, std::nullopt,
                                        Ceval::ReportMode::QUIET));
      });
      if (!value || !value->is<Values::INTEGER>()) {
        Error::addMessage(Error::UNBOUND_VALUE, {Exp::printExpStr(index->exp)});
        fail();
      }
    }
  }
}

std::tuple<Env::Cache, Types::Mod, DAE::DAElist> updateMod(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const Prefix::Prefix& pre,
                                                           const Types::Mod& mod, bool impl) {
  // Redeclarations are not looked into.
  if (mod.is<Types::REDECL>() || mod.is<Types::NOMOD>()) return {cache, mod, DAEUtil::emptyDae};
  // Under the call trace every step of the update is shown.
  if (!RuntimeOptions::traceFlag() && knownUnchangedByUpdate(mod)) return {cache, mod, DAEUtil::emptyDae};
  RuntimeOptions::enter("Mod.updateMod");
  if (std::optional<std::pair<Types::Mod, Types::Mod>> sides = internal::keptSides(mod))
    return updateKeptSides(cache, env, pre, mod, *sides, impl);
  const auto& m = mod.as<Types::MOD>();
  try {
    auto [cache1, subs1, dae1] = updateSubmods(cache, env, pre, m.subModLst, impl);
    const Types::UNTYPED* untyped = m.eqModOption ? m.eqModOption->is<Types::UNTYPED>() : nullptr;
    // A typed binding is neither typed nor evaluated again.
    if (!untyped) return {cache1, Types::MOD{m.finalPrefix, m.eachPrefix, subs1, m.eqModOption}, dae1};
    // An untyped binding comes from an extends clause of the class, or of a
    // class it extends, not from the base class whose element it modifies.
    std::optional<Lookup::EnclosingScopesFirst> written(std::in_place, env);
    auto [cache2, x1, props, symbolTable, dae2] =
        Static::elabExp(cache1, env, untyped->exp, impl, std::nullopt, true);
    auto [cache3, value] = elabModValue(cache2, env, x1, props);
    written.reset();
    auto [cache4, x2] = Prefix::prefixExp(cache3, env, x1, pre);
    if (ZubOptions::debugFlag("updmod")) {
      Debug::fprint("updmod", "Updated mod: ");
      // The traced modifier shows no value.
      Debug::fcall("updmod", printMod,
                   Types::Mod(Types::MOD{m.finalPrefix, m.eachPrefix, subs1,
                                         Types::EqMod(Types::TYPED{x2, std::nullopt, props})}));
    }
    return {cache4,
            Types::MOD{m.finalPrefix, m.eachPrefix, subs1,
                       Types::EqMod(Types::TYPED{x2, value, props,
                                               internal::bindingOrigin(cache3, env, x1, props, value)})},
            internal::joinDaes(dae1, dae2)};
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) Debug::traceln("- Mod.updateMod failed mod: " + printModStr(mod));
    throw;
  }
}

std::tuple<Env::Cache, SubMods, DAE::DAElist> updateSubmods(const Env::Cache& cache,
                                                            const Env::Env& env,
                                                            const Prefix::Prefix& pre,
                                                            const SubMods& subs, bool impl) {
  // Updated front to back, assembled back to front with insertSubmods.
  std::vector<SubMods> parts;
  std::vector<DAE::DAElist> daes;
  parts.reserve(subs.size());
  Env::Cache c = cache;
  bool evaluated = false;
  for (const auto& s : subs) {
    if (auto n = s.is<Types::NAMEMOD>()) {
      internal::ModifiedName named(n->ident);
      auto [cache1, m1, dae1] = updateMod(c, env, pre, n->modification, impl);
      c = cache1;
      parts.push_back({Types::NAMEMOD{n->ident, m1}});
      daes.push_back(dae1);
      continue;
    }
    const auto& i = s.as<Types::IDXMOD>();
    std::optional<std::vector<Absyn::Subscript>> kept = internal::keptSubscripts(i.modification);
    std::optional<std::vector<long>> indices;
    if (kept) indices = evaluateSubscripts(c, env, *kept, impl, i.modification);
    if (kept && !indices) {
      // Still unknown: the entry stays as it is, untyped.
      parts.push_back({s});
      daes.push_back(DAEUtil::emptyDae);
      continue;
    }
    auto [cache1, m1, dae1] =
        updateMod(c, env, pre, kept ? internal::withoutKeptSubscripts(i.modification) : i.modification, impl);
    c = cache1;
    parts.push_back({Types::IDXMOD{indices ? *indices : i.indices, m1}});
    if (indices) evaluated = true;
    daes.push_back(dae1);
  }
  // An element named by evaluated subscripts may also be named by another
  // entry; the earlier entry is the outer one (outer modifiers come first,
  // and of two written together the first wins), so the later one is
  // merged under it.
  if (evaluated) {
    for (size_t k = 0; k < parts.size(); ++k) {
      const auto* earlier = parts[k].front().is<Types::IDXMOD>();
      if (!earlier || internal::keptSubscripts(earlier->modification)) continue;
      for (size_t j = k + 1; j < parts.size(); ++j) {
        const auto* later = parts[j].front().is<Types::IDXMOD>();
        if (!later || internal::keptSubscripts(later->modification) || later->indices != earlier->indices)
          continue;
        std::optional<Types::Mod> both =
            tryCall([&] { return merge(earlier->modification, later->modification, env, pre); });
        if (!both) continue;
        parts[k] = {Types::IDXMOD{earlier->indices, *both}};
        earlier = parts[k].front().is<Types::IDXMOD>();
        parts.erase(parts.begin() + static_cast<long>(j));
        daes[k] = internal::joinDaes(daes[k], daes[j]);
        daes.erase(daes.begin() + static_cast<long>(j));
        --j;
      }
    }
  }
  SubMods reversed;
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (size_t k = parts.size(); k-- > 0;) {
    internal::insertSubmodsReversed(parts[k], reversed, env, pre);
    dae = internal::joinDaes(daes[k], dae);
  }
  return {c, SubMods(reversed.rbegin(), reversed.rend()), dae};
}

SCode::Mod unelabMod(const Types::Mod& mod) {
  if (mod.is<Types::NOMOD>()) return SCode::NOMOD{};
  RuntimeOptions::enter("Mod.unelabMod");
  try {
    if (auto r = mod.is<Types::REDECL>()) {
      std::vector<SCode::Element> elements;
      for (const auto& [element, _] : r->elements) elements.push_back(element);
      return SCode::REDECL{r->finalPrefix, elements};
    }
    const auto& m = mod.as<Types::MOD>();
    std::vector<SCode::SubMod> subs = unelabSubmods(internal::withoutKeptSides(m.subModLst));
    std::optional<std::pair<Absyn::Exp, bool>> binding;
    if (m.eqModOption) {
      // The typed, prefixed expression back in syntax form; never the value.
      if (auto t = m.eqModOption->is<Types::TYPED>())
        binding = std::make_pair(Exp::unelabExp(t->exp), false);
      else
        binding = std::make_pair(m.eqModOption->as<Types::UNTYPED>().exp, false);
    }
    return SCode::MOD{m.finalPrefix, m.eachPrefix, subs, binding};
  } catch (const Failure&) {
    std::string text = printModStr(mod);
    PrintBuffer::append("#-- Mod.elabUntypedMod failed: " + text + "\n");
    print("- Mod.elabUntypedMod failed :" + text + "\n");
    throw;
  }
}

std::vector<SCode::SubMod> unelabSubmods(const SubMods& subs) {
  std::vector<SCode::SubMod> result;
  result.reserve(subs.size());
  for (const auto& s : subs) {
    if (auto n = s.is<Types::NAMEMOD>()) {
      result.push_back(SCode::NAMEMOD{n->ident, unelabMod(n->modification)});
      continue;
    }
    const auto& i = s.as<Types::IDXMOD>();
    if (std::optional<std::vector<Absyn::Subscript>> kept = internal::keptSubscripts(i.modification)) {
      result.push_back(SCode::IDXMOD{*kept, unelabMod(internal::withoutKeptSubscripts(i.modification))});
      continue;
    }
    std::vector<Absyn::Subscript> subscripts = unelabSubscript(i.indices);
    result.push_back(SCode::IDXMOD{subscripts, unelabMod(i.modification)});
  }
  return result;
}

std::vector<Absyn::Subscript> unelabSubscript(const std::vector<long>& indices) {
  std::vector<Absyn::Subscript> subs;
  subs.reserve(indices.size());
  for (long i : indices) subs.push_back(Absyn::SUBSCRIPT{Absyn::INTEGER{i}});
  return subs;
}

Types::Mod renameTopLevelNamedSubMod(const Types::Mod& mod, const std::string& oldName,
                                     const std::string& newName) {
  const auto* m = mod.is<Types::MOD>();
  if (!m) return mod;
  SubMods subs;
  subs.reserve(m->subModLst.size());
  for (const auto& s : m->subModLst) subs.push_back(renameNamedSubMod(s, oldName, newName));
  return Types::MOD{m->finalPrefix, m->eachPrefix, subs, m->eqModOption};
}

Types::SubMod renameNamedSubMod(const Types::SubMod& sub, const std::string& oldName,
                                const std::string& newName) {
  if (auto n = sub.is<Types::NAMEMOD>(); n && n->ident == oldName)
    return Types::NAMEMOD{newName, n->modification};
  return sub;
}

}  // namespace Mod
