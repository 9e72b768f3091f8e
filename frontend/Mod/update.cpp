// Typing the untyped bindings of a modifier once the components they name
// exist, turning elaborated modifiers back into simplified ones, and
// renaming top-level submodifiers.
#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "frontend/Static.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Mod {

std::tuple<Env::Cache, Types::Mod, DAE::DAElist> updateMod(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const Prefix::Prefix& pre,
                                                           const Types::Mod& mod, bool impl) {
  // Redeclarations are not looked into.
  if (mod.is<Types::REDECL>() || mod.is<Types::NOMOD>()) return {cache, mod, DAEUtil::emptyDae};
  RuntimeOptions::enter("Mod.updateMod");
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
            Types::MOD{m.finalPrefix, m.eachPrefix, subs1, Types::EqMod(Types::TYPED{x2, value, props})},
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
  for (const auto& s : subs) {
    if (auto n = s.is<Types::NAMEMOD>()) {
      auto [cache1, m1, dae1] = updateMod(c, env, pre, n->modification, impl);
      c = cache1;
      parts.push_back({Types::NAMEMOD{n->ident, m1}});
      daes.push_back(dae1);
      continue;
    }
    const auto& i = s.as<Types::IDXMOD>();
    auto [cache1, m1, dae1] = updateMod(c, env, pre, i.modification, impl);
    c = cache1;
    parts.push_back({Types::IDXMOD{i.indices, m1}});
    daes.push_back(dae1);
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
    std::vector<SCode::SubMod> subs = unelabSubmods(m.subModLst);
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
