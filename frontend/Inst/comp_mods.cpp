// Modifier operations of the element loop: marking a modifier final, keeping
// only the modifiers a constraining class allows, taking a local class's part
// out of a class modifier, reporting a component modified twice, handing an
// extends modifier to the inherited components and checking that a class
// modifier names only elements of the class.
#include "frontend/Inst.hpp"

#include <unordered_set>

#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

// ---------------------------------------------------------------------------
// Final marking. A failure (a unit definition among redeclared elements)
// prints a line on standard output at every level it passes through,
// innermost first.

namespace {

std::vector<SCode::SubMod> finalSubmods(const std::vector<SCode::SubMod>& subs, size_t k) {
  if (k == subs.size()) return {};
  try {
    std::vector<SCode::SubMod> rest = finalSubmods(subs, k + 1);
    SCode::SubMod first = subs[k];
    if (auto n = first.is<SCode::NAMEMOD>()) first = SCode::NAMEMOD{n->ident, traverseModAddFinal2(n->modification)};
    else {
      const auto& i = first.as<SCode::IDXMOD>();
      first = SCode::IDXMOD{i.subscripts, traverseModAddFinal2(i.modification)};
    }
    rest.insert(rest.begin(), std::move(first));
    return rest;
  } catch (const Failure&) {
    print(" we failed with traverseModAddFinal4\n");
    fail();
  }
}

std::vector<SCode::Element> finalElements(const std::vector<SCode::Element>& els, size_t k) {
  if (k == els.size()) return {};
  try {
    const SCode::Element& el = els[k];
    if (auto e = el.is<SCode::EXTENDS>()) {
      // The elements after an extends element are not treated.
      std::vector<SCode::Element> out{SCode::EXTENDS{e->path, traverseModAddFinal2(e->modifications), e->annotation}};
      out.insert(out.end(), els.begin() + static_cast<long>(k) + 1, els.end());
      return out;
    }
    if (el.is<SCode::CLASSDEF>() || el.is<SCode::IMPORT>()) {
      std::vector<SCode::Element> rest = finalElements(els, k + 1);
      rest.insert(rest.begin(), el);
      return rest;
    }
    if (auto c = el.is<SCode::COMPONENT>()) {
      std::vector<SCode::Element> rest = finalElements(els, k + 1);
      SCode::COMPONENT comp = *c;
      comp.modifications = traverseModAddFinal2(c->modifications);
      rest.insert(rest.begin(), SCode::Element(std::move(comp)));
      return rest;
    }
    fail();
  } catch (const Failure&) {
    print(" we failed with traverseModAddFinal3\n");
    fail();
  }
}

}  // namespace

SCode::Mod traverseModAddFinal2(const SCode::Mod& mod) {
  try {
    if (auto m = mod.is<SCode::MOD>())
      return SCode::MOD{true, m->eachPrefix, traverseModAddFinal4(m->subModLst), m->binding};
    if (auto r = mod.is<SCode::REDECL>()) return SCode::REDECL{true, traverseModAddFinal3(r->elements)};
    return mod;
  } catch (const Failure&) {
    print(" we failed with traverseModAddFinal2\n");
    fail();
  }
}

std::vector<SCode::Element> traverseModAddFinal3(const std::vector<SCode::Element>& elements) {
  return finalElements(elements, 0);
}

std::vector<SCode::SubMod> traverseModAddFinal4(const std::vector<SCode::SubMod>& subs) {
  return finalSubmods(subs, 0);
}

// ---------------------------------------------------------------------------
// Constraining classes.

std::vector<SCode::Element> extractConstrainingComps(
    const std::optional<Absyn::ConstrainClass>& cc, const Env::Env& env) {
  if (!cc) return {};
  std::optional<Absyn::ConstrainClass> current = cc;
  // A short class definition is followed to its base, as long as the chain
  // is new: a definition met again ends the walk.
  std::vector<Absyn::Path> seen;
  while (true) {
    const auto* ext = current->elementSpec.is<Absyn::EXTENDS>();
    if (!ext) fail();
    for (const auto& p : seen)
      if (p == ext->path) fail();
    seen.push_back(ext->path);
    Lookup::ClassResult found = Lookup::lookupClass(Env::emptyCache(), env, ext->path, false);
    if (auto parts = found.cls->classDef.is<SCode::PARTS>()) {
      SplitElements split = splitElts(parts->elements);
      // The constraining class's bases are named where it stands, in its
      // own scope with its local classes, not in the class that declares
      // the replaceable element.
      const Env::Env classEnv = addClassdefsToEnv(
          Env::openScope(found.env, found.cls->encapsulatedPrefix, found.cls->name),
          InstanceHierarchy::emptyInstHierarchy, split.classDefs, true, std::nullopt).first;
      ExtendsResult inherited = instExtendsAndClassExtendsList(
          Env::emptyCache(), classEnv, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
          split.extendsClauses, split.classExtends,
          ClassInf::UNKNOWN{Absyn::IDENT{""}}, found.cls->name, true);
      std::vector<SCode::Element> out = split.components;
      for (const auto& [el, mod] : inherited.inherited) out.push_back(el);
      return out;
    }
    if (auto d = found.cls->classDef.is<SCode::DERIVED>()) {
      const auto* tp = d->typeSpec.is<Absyn::TPATH>();
      if (!tp) fail();
      current = Absyn::CONSTRAINCLASS{Absyn::EXTENDS{tp->path, {}, ext->annotationOpt}, std::nullopt};
      continue;
    }
    fail();
  }
}

std::vector<Types::SubMod> keepConstrainingTypeModifersOnly2(
    const std::vector<Types::SubMod>& subs, const std::vector<std::string>& names) {
  if (subs.empty()) return {};
  if (names.empty()) return subs;
  std::vector<Types::SubMod> out;
  for (const auto& s : subs) {
    const auto* n = s.is<Types::NAMEMOD>();
    if (!n) continue;
    for (const auto& name : names) {
      if (name == n->ident) {
        out.push_back(s);
        break;
      }
    }
  }
  return out;
}

Types::Mod keepConstrainingTypeModifersOnly(const Types::Mod& mod,
                                            const std::vector<SCode::Element>& elements) {
  if (elements.empty()) return mod;
  const auto* m = mod.is<Types::MOD>();
  if (!m) return mod;
  std::vector<std::string> names;
  for (const auto& el : elements) names.push_back(SCode::elementName(el));
  return Types::MOD{m->finalPrefix, m->eachPrefix, keepConstrainingTypeModifersOnly2(m->subModLst, names),
                    m->eqModOption};
}

// ---------------------------------------------------------------------------
// A local class's part of a class modifier.

std::pair<Types::Mod, std::vector<Types::SubMod>> extractCorrectClassMod2(
    const std::vector<Types::SubMod>& subs, const std::string& className,
    const std::vector<Types::SubMod>& replacement) {
  for (size_t k = 0; k < subs.size(); ++k) {
    const auto* n = subs[k].is<Types::NAMEMOD>();
    if (!n || n->ident != className) continue;
    std::vector<Types::SubMod> rest(subs.begin(), subs.begin() + static_cast<long>(k));
    rest.insert(rest.end(), replacement.begin(), replacement.end());
    rest.insert(rest.end(), subs.begin() + static_cast<long>(k) + 1, subs.end());
    return {n->modification, std::move(rest)};
  }
  std::vector<Types::SubMod> rest = subs;
  rest.insert(rest.end(), replacement.begin(), replacement.end());
  return {Types::NOMOD{}, std::move(rest)};
}

// ---------------------------------------------------------------------------
// Components modified twice.

std::string makePrefixString(const Prefix::Prefix& pre) {
  if (pre.is<Prefix::NOPRE>()) return "from top scope";
  return "from calling scope: " + Prefix::printPrefixStr(pre);
}

void verifySingleMod2(const std::vector<Types::SubMod>& subs,
                      const std::vector<std::string>& seen, const Prefix::Prefix& pre) {
  std::unordered_set<std::string> names(seen.begin(), seen.end());
  for (const auto& s : subs) {
    const auto* n = s.is<Types::NAMEMOD>();
    if (!n) fail();
    if (names.insert(n->ident).second) continue;
    std::string where = makePrefixString(pre);
    Error::addMessage(Error::MULTIPLE_MODIFIER, {n->ident, where});
    fail();
  }
}

namespace {

// Walks the named submodifiers of one written modifier, recording the path
// of every one that gives a value; stops at the first path given twice.
bool findRepeatedValue(const SCode::Mod& mod, const std::string& path, std::unordered_set<std::string>& valued,
                       std::string& repeated) {
  const auto* m = mod.is<SCode::MOD>();
  if (!m) return false;
  if (m->binding && !path.empty() && !valued.insert(path).second) {
    repeated = path;
    return true;
  }
  for (const auto& sub : m->subModLst) {
    const auto* n = sub.is<SCode::NAMEMOD>();
    if (!n) continue;
    const std::string inner = path.empty() ? n->ident : path + "." + n->ident;
    // A redeclared component's own modifier is a scope of its own.
    if (const auto* r = n->modification.is<SCode::REDECL>()) {
      for (const SCode::Element& e : r->elements) {
        const auto* c = e.is<SCode::COMPONENT>();
        if (!c) continue;
        std::unordered_set<std::string> own;
        if (findRepeatedValue(c->modifications, inner, own, repeated)) return true;
      }
      continue;
    }
    if (findRepeatedValue(n->modification, inner, valued, repeated)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> repeatedModifierTarget(const SCode::Mod& mod) {
  std::unordered_set<std::string> valued;
  std::string repeated;
  if (findRepeatedValue(mod, "", valued, repeated)) return repeated;
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Modifier distribution.

std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>, Types::Mod> updateComponents(
    const std::vector<std::pair<SCode::Element, Types::Mod>>& elements, const Types::Mod& mod,
    const Env::Env& env) {
  std::vector<std::pair<SCode::Element, Types::Mod>> out;
  out.reserve(elements.size());
  Types::Mod left = mod;
  // A modifier of named parts without a binding reaches only the components
  // it names: the others keep what they hold, and the modifier stays as it
  // is for them. A long list of inherited elements under a modifier of a
  // few parts costs a look at each name, not a lookup and a removal.
  std::unordered_set<std::string> named;
  const Types::MOD* plain = mod.is<Types::MOD>();
  if (plain != nullptr && !plain->eqModOption) {
    for (const Types::SubMod& sub : plain->subModLst) {
      const Types::NAMEMOD* n = sub.is<Types::NAMEMOD>();
      if (n == nullptr) {
        plain = nullptr;
        break;
      }
      named.insert(n->ident);
    }
  } else {
    plain = nullptr;
  }
  for (size_t k = 0; k < elements.size(); ++k) {
    const auto& [el, stored] = elements[k];
    try {
      if (auto c = el.is<SCode::COMPONENT>()) {
        if (plain != nullptr && named.count(c->name) == 0) {
          out.emplace_back(el, stored);
          continue;
        }
        Types::Mod part = Mod::lookupCompModification(left, c->name);
        Types::Mod merged = Mod::merge(part, stored, env, Prefix::NOPRE{});
        left = Types::removeMod(left, c->name);
        out.emplace_back(el, std::move(merged));
      } else if (el.is<SCode::IMPORT>()) {
        out.emplace_back(el, Types::NOMOD{});
      } else if (el.is<SCode::EXTENDS>() || el.is<SCode::CLASSDEF>()) {
        out.emplace_back(el, stored);
      } else {
        fail();
      }
    } catch (const Failure&) {
      // One line for each level of the list the failure passes through.
      for (size_t j = 0; j <= k; ++j) Debug::fprintln("failtrace", "-Inst.updateComponents failed");
      fail();
    }
  }
  return {std::move(out), left};
}

void matchModificationToComponents(const std::vector<SCode::Element>& elements,
                                   const Types::Mod& mod, const std::string& scopeName) {
  // A class definition's part is removed like a component's. The modifier is
  // checked once: a second check of the rest with the part put back could
  // only fail again and repeat the report.
  Types::Mod left = mod;
  for (const auto& el : elements) {
    if (auto c = el.is<SCode::COMPONENT>()) left = Types::removeMod(left, c->name);
    else if (auto d = el.is<SCode::CLASSDEF>()) left = Types::removeMod(left, d->name);
    else if (el.is<SCode::DEFINEUNIT>()) fail();
  }
  if (left.is<Types::NOMOD>()) return;
  if (auto m = left.is<Types::MOD>(); m && m->subModLst.empty()) return;
  Error::addMessage(Error::UNUSED_MODIFIER,
                    {Mod::prettyPrintMod(left, 0) + " not found in <" + scopeName + ">"});
  fail();
}

std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>,
          std::vector<std::pair<SCode::Element, Types::Mod>>>
modifyInstantiateClass2(const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
                        const Absyn::Path& path) {
  const std::string name = Absyn::pathString(path);
  std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>,
            std::vector<std::pair<SCode::Element, Types::Mod>>>
      out;
  for (const auto& p : elements) {
    const auto* c = p.first.is<SCode::CLASSDEF>();
    if (c && c->name == name) out.first.push_back(p);
    else out.second.push_back(p);
  }
  return out;
}

}  // namespace Inst
