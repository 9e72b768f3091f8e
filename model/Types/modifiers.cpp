// Taking parts out of elaborated modifiers before instantiation passes them
// on. Only the top level of a modifier is looked at; nothing here fails.
#include <string>
#include <vector>

#include "model/Types.hpp"

namespace Types {

Mod removeMod(const Mod& m, const std::string& name) {
  if (m.is<NOMOD>()) return m;
  if (const auto* r = m.is<REDECL>()) {
    std::vector<std::pair<SCode::Element, Mod>> kept = removeRedeclareMods(r->elements, name);
    if (kept.empty()) return NOMOD{};
    return REDECL{r->finalPrefix, std::move(kept)};
  }
  const auto& mod = m.as<MOD>();
  return MOD{mod.finalPrefix, mod.eachPrefix, removeModInSubs(mod.subModLst, name), mod.eqModOption};
}

Mod removeModList(const Mod& m, const std::vector<std::string>& names) {
  Mod out = m;
  for (const std::string& n : names) out = removeMod(out, n);
  return out;
}

Mod removeFirstSubsRedecl(const Mod& m) {
  const auto* mod = m.is<MOD>();
  if (!mod) return m;
  if (mod->subModLst.empty()) return MOD{mod->finalPrefix, mod->eachPrefix, {}, mod->eqModOption};
  std::vector<SubMod> kept = removeRedecl(mod->subModLst);
  if (!mod->eqModOption && kept.empty()) return NOMOD{};
  return MOD{mod->finalPrefix, mod->eachPrefix, std::move(kept), mod->eqModOption};
}

Mod stripSubmod(const Mod& m) {
  if (const auto* mod = m.is<MOD>()) return MOD{mod->finalPrefix, mod->eachPrefix, {}, mod->eqModOption};
  return m;
}

}  // namespace Types
