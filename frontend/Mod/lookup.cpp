// The parts of a modifier that concern one component, one class path or
// one element of an array component.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "model/Exp.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/IdentityCache.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Mod {

namespace {

Types::Mod lookupCompModification2(const SubMods& subs, const std::string& name) {
  for (const auto& s : subs)
    if (auto n = s.is<Types::NAMEMOD>(); n && n->ident == name) return n->modification;
  return Types::NOMOD{};
}

// The position of the first named entry of each name in a long entry list:
// each component of an instance looks its own entry up in the instance's
// modifier, and a modifier of n entries would otherwise cost n per
// component. Kept for the modifiers asked about lately, by node, from the
// second time a modifier is asked about on (one asked about once, as a
// modifier made anew for each lookup is, is searched as it stands).
using NamedPositions = std::unordered_map<std::string, size_t>;
constexpr size_t kIndexedEntries = 16;

const NamedPositions* namedPositions(const Types::Mod& mod, const SubMods& subs) {
  using Recent = IdentityCache<Types::Mod, std::shared_ptr<const NamedPositions>, 16>;
  static Recent& recent = *new Recent;
  const std::shared_ptr<const NamedPositions>* known = recent.find(mod);
  if (!known) {
    recent.put(mod, nullptr);
    return nullptr;
  }
  if (*known) return known->get();
  auto positions = std::make_shared<NamedPositions>();
  positions->reserve(subs.size());
  for (size_t k = 0; k < subs.size(); ++k)
    if (auto n = subs[k].is<Types::NAMEMOD>()) positions->emplace(n->ident, k);
  return recent.put(mod, std::move(positions)).get();
}

Types::Mod namedEntry(const Types::Mod& mod, const SubMods& subs, const std::string& name) {
  const NamedPositions* positions = subs.size() > kIndexedEntries ? namedPositions(mod, subs) : nullptr;
  if (!positions) return lookupCompModification2(subs, name);
  const auto at = positions->find(name);
  if (at == positions->end()) return Types::NOMOD{};
  return subs[at->second].as<Types::NAMEMOD>().modification;
}

// The field of a plain record binding, as a constant binding with the outer
// modifier's flags; fails when the value or the type has no such field. The
// value's fields are found by name: a record built by a constructor that
// computes a final field itself holds only the fields it was given.
Types::Mod lookupComplexCompModification2(const std::vector<Values::Value>& values,
                                          const std::vector<std::string>& names,
                                          const std::vector<Types::Var>& vars,
                                          const std::string& name, bool finalPrefix,
                                          Absyn::Each each) {
  const size_t n = std::min(values.size(), names.size());
  const Types::Var* var = nullptr;
  for (const Types::Var& v : vars)
    if (v.name == name) var = &v;
  for (size_t i = 0; var != nullptr && i < n; ++i) {
    if (names[i] != name) continue;
    std::optional<DAE::Exp> e = tryCall([&] { return Static::valueExp(values[i]); });
    if (!e) continue;
    return Types::MOD{finalPrefix, each, {},
                      Types::EqMod(Types::TYPED{*e, values[i],
                                                Types::PROP{var->type, Types::Const::C_CONST}})};
  }
  fail();
}

Types::Mod lookupComplexCompModification(const std::optional<Types::EqMod>& binding,
                                         const std::string& name, bool finalPrefix,
                                         Absyn::Each each) {
  if (!binding) return Types::NOMOD{};
  const auto* t = binding->is<Types::TYPED>();
  if (!t || !t->value) return Types::NOMOD{};
  const auto* record = t->value->is<Values::RECORD>();
  const auto* prop = t->properties.is<Types::PROP>();
  if (!record || record->index != -1 || !prop) return Types::NOMOD{};
  const auto* complex = prop->type.kind.is<Types::T_COMPLEX>();
  if (!complex) return Types::NOMOD{};
  try {
    return lookupComplexCompModification2(record->values, record->names, complex->components,
                                          name, finalPrefix, each);
  } catch (const Failure&) {
    return Types::NOMOD{};
  }
}

Types::Mod checkDuplicateModifications(const Types::Mod& fromSubs, const Types::Mod& fromBinding) {
  if (fromSubs.is<Types::NOMOD>()) return fromBinding;
  if (fromBinding.is<Types::NOMOD>()) return fromSubs;
  // A field's attributes modified alone (x(start = 1)) do not conflict with
  // the value the record's binding gives the field: the field takes both.
  const auto* subs = fromSubs.is<Types::MOD>();
  const auto* binding = fromBinding.is<Types::MOD>();
  if (subs && binding && !subs->eqModOption && binding->subModLst.empty() && binding->eqModOption)
    return Types::MOD{subs->finalPrefix || binding->finalPrefix, subs->eachPrefix, subs->subModLst,
                      binding->eqModOption};
  std::string first = printModStr(fromSubs);
  std::string second = printModStr(fromBinding);
  Error::addMessage(Error::DUPLICATE_MODIFICATIONS, {first + " and " + second});
  fail();
}

Types::Mod lookupIdxModification3(const Types::Mod& mod, long idx);

// The modifier written for index idx and the submodifiers that still apply
// to the element. The named entries' parts are taken front to back (their
// reports come in list order), then the list is assembled from its end,
// where a single-index entry for idx is consumed unless a later one was.
std::pair<Types::Mod, SubMods> lookupIdxModification2(const SubMods& subs, long idx) {
  std::vector<std::optional<Types::Mod>> named(subs.size());
  for (size_t k = 0; k < subs.size(); ++k)
    if (auto n = subs[k].is<Types::NAMEMOD>())
      named[k] = tryCall([&] { return lookupIdxModification3(n->modification, idx); });
  Types::Mod forIndex = Types::NOMOD{};
  SubMods reversed;
  for (size_t k = subs.size(); k-- > 0;) {
    const Types::SubMod& s = subs[k];
    if (auto n = s.is<Types::NAMEMOD>()) {
      if (!named[k]) reversed.push_back(s);
      else if (!named[k]->is<Types::NOMOD>()) reversed.push_back(Types::NAMEMOD{n->ident, *named[k]});
      continue;
    }
    const auto& i = s.as<Types::IDXMOD>();
    if (i.indices.empty()) {
      reversed.push_back(s);
      continue;
    }
    if (i.indices.front() != idx) continue;  // another element's entry
    if (i.indices.size() == 1 && forIndex.is<Types::NOMOD>()) {
      forIndex = i.modification;
      continue;
    }
    reversed.push_back(Types::IDXMOD{std::vector<long>(i.indices.begin() + 1, i.indices.end()),
                                     i.modification});
  }
  return {forIndex, SubMods(reversed.rbegin(), reversed.rend())};
}

Types::Mod lookupIdxModification3(const Types::Mod& mod, long idx) {
  if (mod.is<Types::NOMOD>()) return mod;
  if (const auto* r = mod.is<Types::REDECL>()) {
    // A redeclaration reaches every element of the array. A redeclared
    // class has no part per element; a redeclared component's modifier is
    // split like any other, and kept whole where its binding has no
    // element for the index.
    std::vector<std::pair<SCode::Element, Types::Mod>> elements;
    elements.reserve(r->elements.size());
    for (const auto& entry : r->elements) {
      const Types::Mod& m = entry.second;
      std::optional<Types::Mod> part;
      if (entry.first.is<SCode::COMPONENT>()) part = tryCall([&] { return lookupIdxModification3(m, idx); });
      elements.emplace_back(entry.first, part ? *part : m);
    }
    return Types::REDECL{r->finalPrefix, std::move(elements)};
  }
  const auto& m = mod.as<Types::MOD>();
  // A modifier marked each applies whole to every element.
  if (m.eachPrefix == Absyn::Each::EACH) return mod;
  try {
    // An element's part is taken from the merged modifier alone; the pair it
    // keeps is not indexed.
    SubMods subs = lookupIdxModification2(internal::withoutKeptSides(m.subModLst), idx).second;
    std::optional<Types::EqMod> b = indexEqmod(m.eqModOption, {idx});
    return Types::MOD{m.finalPrefix, Absyn::Each::NON_EACH, subs, b};
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace"))
      Debug::fprintln("failtrace", "- Mod.lookupIdxModification3 failed for mod: \n" + printModStr(mod) +
                                       "\n for index:" + std::to_string(idx));
    throw;
  }
}

}  // namespace

Types::Mod lookupCompModification(const Types::Mod& mod, const std::string& name) {
  const auto* m = mod.is<Types::MOD>();
  if (!m) return Types::NOMOD{};
  Types::Mod fromSubs = namedEntry(mod, m->subModLst, name);
  Types::Mod fromBinding =
      lookupComplexCompModification(m->eqModOption, name, m->finalPrefix, m->eachPrefix);
  return checkDuplicateModifications(fromSubs, fromBinding);
}

Types::Mod lookupCompModification12(const Types::Mod& mod, const std::string& name) {
  Types::Mod m = lookupCompModification(mod, name);
  if (m.is<Types::NOMOD>()) return m;
  if (auto x = m.is<Types::MOD>(); x && x->subModLst.empty() && x->eqModOption) return m;
  return Types::MOD{false, Absyn::Each::NON_EACH, {Types::NAMEMOD{name, m}}, std::nullopt};
}

Types::Mod lookupModificationP(const Types::Mod& mod, const Absyn::Path& path) {
  try {
    if (auto f = path.is<Absyn::FULLYQUALIFIED>()) return lookupModificationP(mod, f->path);
    if (auto q = path.is<Absyn::QUALIFIED>())
      return lookupModificationP(lookupCompModification(mod, q->name), q->path);
    return lookupCompModification(mod, path.as<Absyn::IDENT>().name);
  } catch (const Failure&) {
    PrintBuffer::append("- lookup_modification_p failed\n");
    throw;
  }
}

Types::Mod lookupIdxModification(const Types::Mod& mod, long idx) {
  if (mod.is<Types::NOMOD>() || mod.is<Types::REDECL>()) return Types::NOMOD{};
  try {
    const auto& m = mod.as<Types::MOD>();
    auto [forIndex, rest] = lookupIdxModification2(internal::withoutKeptSides(m.subModLst), idx);
    // The remaining submodifiers are outer to the modifier written for the
    // index, and the element's part of the array binding is innermost.
    Types::Mod m1 =
        merge(Types::MOD{m.finalPrefix, m.eachPrefix, rest, std::nullopt}, forIndex, Env::emptyEnv,
              Prefix::NOPRE{});
    std::optional<Types::EqMod> b = indexEqmod(m.eqModOption, {idx});
    return merge(m1, Types::MOD{m.finalPrefix, m.eachPrefix, {}, b}, Env::emptyEnv, Prefix::NOPRE{});
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::fprint("failtrace", "- Mod.lookupIdxModification(");
      Debug::fprint("failtrace", printModStr(mod));
      Debug::fprint("failtrace", ", ");
      Debug::fprint("failtrace", std::to_string(idx));
      Debug::fprint("failtrace", ") failed\n");
    }
    throw;
  }
}

std::optional<Types::EqMod> indexEqmod(const std::optional<Types::EqMod>& binding,
                                       const std::vector<long>& indices) {
  if (!binding || indices.empty()) return binding;
  RuntimeOptions::enter("Mod.indexEqmod");
  const auto* t = binding->is<Types::TYPED>();
  if (t && t->value) {
    if (auto a = t->value->is<Values::ARRAY>(); a && a->elements.empty()) return std::nullopt;
  }
  std::vector<long> rest(indices.begin() + 1, indices.end());
  try {
    const auto& typed = binding->as<Types::TYPED>();
    const auto& prop = typed.properties.as<Types::PROP>();
    long i = indices.front();
    Types::Type t1 = Types::unliftArray(prop.type);
    DAE::Exp e1 = internal::simplify(DAE::ASUB{typed.exp, {DAE::ICONST{i}}});
    std::optional<Values::Value> w;
    if (typed.value) w = ValuesUtil::nthArrayelt(*typed.value, i);
    return indexEqmod(Types::EqMod(Types::TYPED{e1, w, Types::PROP{t1, prop.constness}, typed.origin}), rest);
  } catch (const Failure&) {
    // A binding whose type has no array dimension left for the index.
    const auto* prop = t ? t->properties.is<Types::PROP>() : nullptr;
    if (prop && !succeeds([&] { Types::unliftArray(prop->type); }))
      Error::addMessage(Error::MODIFIER_NON_ARRAY_TYPE_WARNING, {Exp::printExpStr(t->exp)});
    if (ZubOptions::debugFlag("failtrace")) {
      std::string list;
      for (size_t k = 0; k < indices.size(); ++k) list += (k ? ", " : "") + std::to_string(indices[k]);
      Debug::fprintln("failtrace", "- Mod.indexEqmod failed for mod:\n " + Types::unparseEqMod(*binding) +
                                       "\n indexes:" + list);
    }
    throw;
  }
}

std::optional<Types::EqMod> modEquation(const Types::Mod& mod) {
  if (auto m = mod.is<Types::MOD>()) return m->eqModOption;
  return std::nullopt;
}

const SCode::COMPONENT* redeclaredComponent(const Types::Mod& mod, const std::string& name) {
  const SCode::COMPONENT* found = nullptr;
  if (const Types::REDECL* r = mod.is<Types::REDECL>())
    for (const auto& [element, m] : r->elements)
      if (const SCode::COMPONENT* c = element.is<SCode::COMPONENT>(); c && c->name == name) found = c;
  return found;
}

}  // namespace Mod
