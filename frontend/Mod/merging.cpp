// Merging modifiers (the outer one wins, a final inner one may not be
// overridden), inserting freshly elaborated submodifiers among their
// siblings, and index submodifiers from subscripts.
#include <algorithm>

#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "model/Error.hpp"

namespace Mod {

namespace {

// The structural fallback of doMerge: the outer modifier when both are
// alike, else a failure.
Types::Mod equalOrFail(const Types::Mod& outer, const Types::Mod& inner) {
  require(outer == inner);
  return outer;
}

const SCode::COMPONENT* singleComponent(const Types::REDECL& r) {
  if (r.elements.size() != 1) return nullptr;
  return r.elements.front().first.is<SCode::COMPONENT>();
}

bool firstIsClass(const Types::REDECL& r) {
  return !r.elements.empty() && r.elements.front().first.is<SCode::CLASSDEF>();
}

// Whether the outer redeclaration of a class replaces the inner one: both
// redeclare the same one class, and the inner one declares it replaceable
// and not final.
bool replacesRedeclaredClass(const Types::REDECL& outer, const Types::REDECL& inner) {
  if (outer.elements.size() != 1 || inner.elements.size() != 1 || outer.finalPrefix || inner.finalPrefix)
    return false;
  const SCode::CLASSDEF* c1 = outer.elements.front().first.is<SCode::CLASSDEF>();
  const SCode::CLASSDEF* c2 = inner.elements.front().first.is<SCode::CLASSDEF>();
  return c1 != nullptr && c2 != nullptr && c1->name == c2->name && c2->replaceablePrefix &&
         !c2->finalPrefix;
}

// Two redeclarations of the same component: their own modifiers merged
// untyped, the element's own modifier emptied and its last field taken from
// the inner one.
Types::Mod mergeComponentRedeclarations(const Types::REDECL& outer, const SCode::COMPONENT& c1,
                                        const SCode::COMPONENT& c2, const Env::Env& env,
                                        const Prefix::Prefix& pre) {
  Types::Mod r1 = elabUntypedMod(c1.modifications, env, pre);
  Types::Mod r2 = elabUntypedMod(c2.modifications, env, pre);
  Types::Mod m = merge(r1, r2, env, pre);
  SCode::COMPONENT c = c1;
  c.modifications = SCode::NOMOD{};
  c.constrainClass = c2.constrainClass;
  return Types::REDECL{outer.finalPrefix, {{SCode::Element(c), m}}};
}

// Whether an outer redeclaration of a component gives it a new type over an
// inner one that left it not replaceable (extends HC(redeclare Sub4 m), then
// redeclare Sub m): only its own type (new sizes, modifiers, prefixes) may be
// given to it again. A merge may meet either of the two still as written in
// its own scope and the other written out from its scope (Sub4 and P.Sub4,
// U.Voltage through an import and P.Units.Voltage), so only the class's own
// name tells them apart.
bool retypesComponentLeftNotReplaceable(const SCode::COMPONENT& outer, const SCode::COMPONENT& inner) {
  if (inner.replaceablePrefix) return false;
  const Absyn::TPATH* t1 = outer.typeSpec.is<Absyn::TPATH>();
  const Absyn::TPATH* t2 = inner.typeSpec.is<Absyn::TPATH>();
  return t1 != nullptr && t2 != nullptr && Absyn::pathLastIdent(t1->path) != Absyn::pathLastIdent(t2->path);
}

// The component's name as seen from the instance the merge is made for.
std::string componentText(const std::string& name, const Prefix::Prefix& pre) {
  if (pre.is<Prefix::NOPRE>()) return name;
  const std::string text = Prefix::printPrefixStr(pre);
  return text.empty() ? name : text + "." + name;
}

bool sameTarget(const Types::SubMod& a, const Types::SubMod& b) {
  if (auto n1 = a.is<Types::NAMEMOD>()) {
    auto n2 = b.is<Types::NAMEMOD>();
    return n2 && n1->ident == n2->ident;
  }
  auto i2 = b.is<Types::IDXMOD>();
  const auto& i1 = a.as<Types::IDXMOD>();
  return i2 && i1.indices == i2->indices &&
         internal::keptSubscripts(i1.modification) == internal::keptSubscripts(i2->modification);
}

// The submodifier with its modifier merged with the other's (the first one
// outer).
Types::SubMod mergeSame(const Types::SubMod& outer, const Types::SubMod& inner, const Env::Env& env,
                        const Prefix::Prefix& pre) {
  if (auto n = outer.is<Types::NAMEMOD>())
    return Types::NAMEMOD{n->ident, merge(n->modification, inner.as<Types::NAMEMOD>().modification, env, pre)};
  const auto& i = outer.as<Types::IDXMOD>();
  return Types::IDXMOD{i.indices, merge(i.modification, inner.as<Types::IDXMOD>().modification, env, pre)};
}

// The field names of a plain record binding with a value (the record's
// type gives them); nothing for any other binding.
std::optional<std::vector<std::string>> recordFieldNames(const std::optional<Types::EqMod>& binding) {
  const auto* t = binding ? binding->is<Types::TYPED>() : nullptr;
  if (!t || !t->value) return std::nullopt;
  const auto* record = t->value->is<Values::RECORD>();
  const auto* prop = t->properties.is<Types::PROP>();
  if (!record || record->index != -1 || !prop) return std::nullopt;
  const auto* complex = prop->type.kind.is<Types::T_COMPLEX>();
  if (!complex) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(complex->components.size());
  for (const Types::Var& v : complex->components) names.push_back(v.name);
  return names;
}

bool namesAnyOf(const SubMods& subs, const std::vector<std::string>& names) {
  for (const auto& s : subs)
    if (auto n = s.is<Types::NAMEMOD>())
      if (std::find(names.begin(), names.end(), n->ident) != names.end()) return true;
  return false;
}

// The two modifiers when one of them sets some fields of a record and the
// other binds the whole record: the outer one decides each field it
// names. An outer field modifier over an inner record binding turns the
// binding into one constant modifier per field, so that the fields the
// outer one leaves keep the binding's values; an outer record binding
// over inner field modifiers drops those. Nothing when the two are not of
// these shapes; a record binding and field modifiers written together stay
// as they are, to be reported as duplicates (an outer one of that kind
// still drops the inner field modifiers, which are not among them).
std::optional<Types::Mod> mergeRecordFields(const Types::MOD& outer, const Types::MOD& inner,
                                            const Env::Env& env, const Prefix::Prefix& pre) {
  if (!outer.eqModOption && inner.eqModOption) {
    std::optional<std::vector<std::string>> names = recordFieldNames(inner.eqModOption);
    if (!names || !namesAnyOf(outer.subModLst, *names) || namesAnyOf(inner.subModLst, *names))
      return std::nullopt;
    Types::Mod binding = Types::MOD{inner.finalPrefix, inner.eachPrefix, {}, inner.eqModOption};
    SubMods fields = inner.subModLst;
    for (const std::string& name : *names) {
      Types::Mod field = lookupCompModification(binding, name);
      if (field.is<Types::NOMOD>()) return std::nullopt;
      fields.push_back(Types::NAMEMOD{name, field});
    }
    return Types::MOD{outer.finalPrefix, outer.eachPrefix,
                      mergeSubs(outer.subModLst, fields, env, pre), std::nullopt};
  }
  if (outer.eqModOption) {
    std::optional<std::vector<std::string>> names = recordFieldNames(outer.eqModOption);
    if (!names || !namesAnyOf(inner.subModLst, *names)) return std::nullopt;
    // A final field modifier may not be overridden.
    SubMods rest;
    for (const auto& s : inner.subModLst) {
      auto n = s.is<Types::NAMEMOD>();
      if (n && std::find(names->begin(), names->end(), n->ident) != names->end()) {
        if (!merge2(n->modification)) return std::nullopt;
        continue;
      }
      rest.push_back(s);
    }
    return Types::MOD{outer.finalPrefix, outer.eachPrefix, mergeSubs(outer.subModLst, rest, env, pre),
                      outer.eqModOption};
  }
  return std::nullopt;
}

// The usual merge of two modifiers that keep no merged pair themselves.
Types::Mod mergeMods(const Types::MOD& outer, const Types::MOD& inner, const Env::Env& env,
                     const Prefix::Prefix& pre) {
  if (std::optional<Types::Mod> fields = mergeRecordFields(outer, inner, env, pre)) return *fields;
  SubMods subs = mergeSubs(outer.subModLst, inner.subModLst, env, pre);
  return Types::MOD{outer.finalPrefix, outer.eachPrefix, subs,
                    outer.eqModOption ? outer.eqModOption : inner.eqModOption};
}

bool untypedBinding(const Types::MOD& m) {
  return m.eqModOption && m.eqModOption->is<Types::UNTYPED>();
}

// Whether the merge of the two turns on the type of an untyped binding:
// submodifiers over it, or it over submodifiers.
bool undecided(const Types::MOD& outer, const Types::MOD& inner) {
  if (!outer.eqModOption) return !outer.subModLst.empty() && untypedBinding(inner);
  return untypedBinding(outer) && !inner.subModLst.empty();
}

bool keepsSides(const Types::MOD& m) {
  if (m.subModLst.empty()) return false;
  const auto* n = m.subModLst.back().is<Types::NAMEMOD>();
  return n && n->ident == internal::mergedSides;
}

Types::Mod withSides(const Types::Mod& merged, const Types::Mod& outer, const Types::Mod& inner) {
  Types::MOD m = merged.as<Types::MOD>();
  m.subModLst.push_back(Types::NAMEMOD{
      internal::mergedSides,
      Types::MOD{false, Absyn::Each::NON_EACH,
                 {Types::NAMEMOD{"outer", outer}, Types::NAMEMOD{"inner", inner}}, std::nullopt}});
  return m;
}

std::string subscriptsText(const std::vector<DAE::Subscript>& subscripts) {
  std::string s;
  for (size_t i = 0; i < subscripts.size(); ++i) {
    if (i) s += ",";
    s += Exp::printSubscriptStr(subscripts[i]);
  }
  return s;
}

}  // namespace

namespace internal {

std::optional<std::pair<Types::Mod, Types::Mod>> keptSides(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  if (!m || !keepsSides(*m)) return std::nullopt;
  const auto& kept = m->subModLst.back().as<Types::NAMEMOD>().modification.as<Types::MOD>();
  return std::make_pair(kept.subModLst[0].as<Types::NAMEMOD>().modification,
                        kept.subModLst[1].as<Types::NAMEMOD>().modification);
}

Types::Mod withoutKeptSides(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  if (!m || !keepsSides(*m)) return mod;
  Types::MOD out = *m;
  out.subModLst.pop_back();
  return out;
}

SubMods withoutKeptSides(const SubMods& subs) {
  if (subs.empty()) return subs;
  const auto* n = subs.back().is<Types::NAMEMOD>();
  if (!n || n->ident != mergedSides) return subs;
  return SubMods(subs.begin(), subs.end() - 1);
}

bool bindsRecordValue(const std::optional<Types::EqMod>& binding) {
  return recordFieldNames(binding).has_value();
}

Types::Mod keepSubscripts(const std::vector<Absyn::Subscript>& subscripts, const Types::Mod& mod) {
  Absyn::ARRAY written;
  for (const Absyn::Subscript& s : subscripts) {
    const auto* sub = s.is<Absyn::SUBSCRIPT>();
    if (!sub) return mod;
    written.arrayExp.push_back(sub->subScript);
  }
  if (written.arrayExp.empty() || mod.is<Types::REDECL>()) return mod;
  Types::SubMod kept = Types::NAMEMOD{
      writtenSubscripts,
      Types::MOD{false, Absyn::Each::NON_EACH, {}, Types::EqMod(Types::UNTYPED{Absyn::Exp(written)})}};
  if (mod.is<Types::NOMOD>()) return Types::MOD{false, Absyn::Each::NON_EACH, {kept}, std::nullopt};
  Types::MOD m = mod.as<Types::MOD>();
  m.subModLst.insert(m.subModLst.begin(), kept);
  return m;
}

std::optional<std::vector<Absyn::Subscript>> keptSubscripts(const Types::Mod& mod) {
  const auto* m = mod.is<Types::MOD>();
  if (!m || m->subModLst.empty()) return std::nullopt;
  const auto* n = m->subModLst.front().is<Types::NAMEMOD>();
  if (!n || n->ident != writtenSubscripts) return std::nullopt;
  const auto* k = n->modification.is<Types::MOD>();
  const auto* u = k && k->eqModOption ? k->eqModOption->is<Types::UNTYPED>() : nullptr;
  const auto* a = u ? u->exp.is<Absyn::ARRAY>() : nullptr;
  if (!a) return std::nullopt;
  std::vector<Absyn::Subscript> subscripts;
  subscripts.reserve(a->arrayExp.size());
  for (const Absyn::Exp& e : a->arrayExp) subscripts.push_back(Absyn::SUBSCRIPT{e});
  return subscripts;
}

void reportSubscriptNotParameter(const std::vector<Absyn::Subscript>& subscripts, const std::string& modText) {
  const std::string* name = ModifiedName::current();
  const std::string target = (name ? *name : std::string()) + Dump::printSubscriptsStr(subscripts);
  const std::string statement =
      modText.empty() ? target : target + (modText.front() == '=' ? " " : "") + modText;
  Error::addMessage(Error::CONNECTOR_ARRAY_NONCONSTANT, {statement, Dump::printSubscriptsStr(subscripts)});
}

Types::Mod withoutKeptSubscripts(const Types::Mod& mod) {
  if (!keptSubscripts(mod)) return mod;
  Types::MOD m = mod.as<Types::MOD>();
  m.subModLst.erase(m.subModLst.begin());
  if (m.subModLst.empty() && !m.eqModOption && !m.finalPrefix && m.eachPrefix == Absyn::Each::NON_EACH)
    return Types::NOMOD{};
  return m;
}

void insertSubmodsReversed(const SubMods& newSubs, SubMods& reversed, const Env::Env& env,
                           const Prefix::Prefix& pre) {
  // Several new ones go in from the last to the first, each compared with
  // the first entry at that time, so they keep their order in front.
  for (size_t k = newSubs.size(); k-- > 0;) {
    const Types::SubMod& s = newSubs[k];
    if (!reversed.empty() && sameTarget(s, reversed.back())) {
      try {
        reversed.back() = mergeSame(s, reversed.back(), env, pre);
        continue;
      } catch (const Failure&) {
      }
    }
    reversed.push_back(s);
  }
}

}  // namespace internal

Types::Mod merge(const Types::Mod& outer, const Types::Mod& inner, const Env::Env& env,
                 const Prefix::Prefix& pre) {
  RuntimeOptions::enter("Mod.merge");
  if (outer.is<Types::NOMOD>()) return inner;
  if (inner.is<Types::NOMOD>()) return outer;
  bool overridable = merge2(inner);
  if (overridable) {
    try {
      return doMerge(outer, inner, env, pre);
    } catch (const Failure&) {
    }
  }
  // A test of modifiers of different kinds fails, and the merge with it,
  // without a message.
  bool compatible = modSubsetOrEqualOrNonOverlap(outer, inner);
  if (compatible) return doMerge(outer, inner, env, pre);
  if (!overridable) {
    Error::addMessage(Error::FINAL_OVERRIDE, {Absyn::optPathString(Env::getEnvPath(env))});
  }
  fail();
}

bool merge2(const Types::Mod& mod) {
  if (auto m = mod.is<Types::MOD>()) return !m->finalPrefix;
  if (auto r = mod.is<Types::REDECL>()) {
    const SCode::COMPONENT* c = singleComponent(*r);
    return !(c && c->finalPrefix);
  }
  return true;
}

Types::Mod doMerge(const Types::Mod& outer, const Types::Mod& inner, const Env::Env& env,
                   const Prefix::Prefix& pre) {
  if (inner.is<Types::NOMOD>()) return outer;
  if (outer.is<Types::NOMOD>()) return equalOrFail(outer, inner);
  if (auto m1 = outer.is<Types::MOD>()) {
    if (auto m2 = inner.is<Types::MOD>()) {
      if (outer == inner) return outer;
      // Modifiers that keep a merged pair merge as the usual modifiers they
      // are, and keep both of them, so that typing can merge again.
      const bool kept = keepsSides(*m1) || keepsSides(*m2);
      if (!kept && !undecided(*m1, *m2)) return mergeMods(*m1, *m2, env, pre);
      const Types::Mod o = internal::withoutKeptSides(outer);
      const Types::Mod i = internal::withoutKeptSides(inner);
      return withSides(mergeMods(o.as<Types::MOD>(), i.as<Types::MOD>(), env, pre), outer, inner);
    }
    const auto& r2 = inner.as<Types::REDECL>();
    if (r2.elements.size() == 1 && r2.elements.front().first.is<SCode::CLASSDEF>()) {
      if (outer == inner) return outer;
      require(!r2.finalPrefix);
      const auto& [element, m2] = r2.elements.front();
      return Types::REDECL{false, {{element, merge(outer, m2, env, pre)}}};
    }
    if (singleComponent(r2)) {
      // The redeclaration's own modifier is the outer one of this merge.
      try {
        const auto& [element, m2] = r2.elements.front();
        return Types::REDECL{r2.finalPrefix, {{element, merge(m2, outer, env, pre)}}};
      } catch (const Failure&) {
        return equalOrFail(outer, inner);
      }
    }
    return equalOrFail(outer, inner);
  }
  const auto& r1 = outer.as<Types::REDECL>();
  if (firstIsClass(r1)) {
    if (inner.is<Types::MOD>()) {
      if (outer == inner) return outer;
      require(r1.elements.size() == 1 && !r1.finalPrefix);
      const auto& [element, m1] = r1.elements.front();
      return Types::REDECL{false, {{element, merge(m1, inner, env, pre)}}};
    }
    // A class redeclared again: an inner redeclaration that left the class
    // replaceable (redeclare replaceable model M = ...) gives way to the
    // outer one.
    const Types::REDECL& r2 = inner.as<Types::REDECL>();
    if (replacesRedeclaredClass(r1, r2)) return outer;
    // One that left it not replaceable, or final, is not redeclared again.
    if (outer != inner && r1.elements.size() == 1 && r2.elements.size() == 1)
      if (const SCode::CLASSDEF* c2 = r2.elements.front().first.is<SCode::CLASSDEF>();
          c2 != nullptr && c2->name == r1.elements.front().first.as<SCode::CLASSDEF>().name) {
        Error::addMessage(Error::REDECLARE_NON_REPLACEABLE, {c2->name});
        fail();
      }
    return equalOrFail(outer, inner);
  }
  if (const SCode::COMPONENT* c1 = singleComponent(r1)) {
    if (inner.is<Types::MOD>()) return outer;
    const SCode::COMPONENT* c2 = singleComponent(inner.as<Types::REDECL>());
    if (c2 && c2->name == c1->name) {
      if (retypesComponentLeftNotReplaceable(*c1, *c2)) {
        const std::string path = componentText(c1->name, pre);
        Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                          {"the component " + path + " is redeclared, but the component " + path +
                           " is not replaceable"});
        fail();
      }
      try {
        return mergeComponentRedeclarations(r1, *c1, *c2, env, pre);
      } catch (const Failure&) {
      }
    }
    return equalOrFail(outer, inner);
  }
  return equalOrFail(outer, inner);
}

SubMods mergeSubs(const SubMods& outer, const SubMods& inner, const Env::Env& env,
                  const Prefix::Prefix& pre) {
  if (outer.empty()) return inner;
  if (inner.empty()) return outer;
  SubMods result;
  result.reserve(outer.size() + inner.size());
  SubMods rest = inner;
  for (const auto& s : outer) {
    if (rest.empty()) {
      result.push_back(s);
      continue;
    }
    auto [merged, remaining] = mergeSubs2_2(s, rest, env, pre);
    result.push_back(std::move(merged));
    rest = std::move(remaining);
  }
  for (auto& s : rest) result.push_back(std::move(s));
  return result;
}

std::pair<Types::SubMod, SubMods> mergeSubs2_2(const Types::SubMod& sub, const SubMods& list,
                                               const Env::Env& env, const Prefix::Prefix& pre) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!sameTarget(sub, list[i])) continue;
    // The namesake: a failed merge fails the whole operation.
    Types::SubMod merged = mergeSame(sub, list[i], env, pre);
    SubMods rest;
    rest.reserve(list.size() - 1);
    for (size_t j = 0; j < list.size(); ++j)
      if (j != i) rest.push_back(list[j]);
    return {merged, rest};
  }
  return {sub, list};
}

bool verifySubMerge(const Types::SubMod& a, const Types::SubMod& b) { return !sameTarget(a, b); }

SubMods insertSubmods(const SubMods& newSubs, const SubMods& existing, const Env::Env& env,
                      const Prefix::Prefix& pre) {
  SubMods reversed(existing.rbegin(), existing.rend());
  internal::insertSubmodsReversed(newSubs, reversed, env, pre);
  return SubMods(reversed.rbegin(), reversed.rend());
}

SubMods insertSubmod(const Types::SubMod& sub, const SubMods& existing, const Env::Env& env,
                     const Prefix::Prefix& pre) {
  return insertSubmods({sub}, existing, env, pre);
}

SubMods makeIdxmods(const std::vector<DAE::Subscript>& subscripts, const Types::Mod& mod) {
  try {
    require(!subscripts.empty());
    const DAE::Subscript& first = subscripts.front();
    std::vector<DAE::Subscript> rest(subscripts.begin() + 1, subscripts.end());
    if (first.is<DAE::WHOLEDIM>()) {
      print("# Sorry, [:] slices are not handled in modifications\n");
      fail();
    }
    if (auto s = first.is<DAE::SLICE>()) {
      const auto& array = s->exp.as<DAE::ARRAY>();
      PrintBuffer::append("= expand_slice\n");
      return expandSlice(array.elements, rest, 1, mod);
    }
    long i = first.as<DAE::INDEX>().exp.as<DAE::ICONST>().value;
    if (rest.empty()) return {Types::IDXMOD{{i}, mod}};
    return prefixIdxmods(makeIdxmods(rest, mod), i);
  } catch (const Failure&) {
    print("Mod.makeIdxmods failed for mod:");
    print(printModStr(mod));
    print("\n");
    print("subs =");
    print(subscriptsText(subscripts));
    print("\n");
    throw;
  }
}

SubMods expandSlice(const std::vector<DAE::Exp>& elements,
                    const std::vector<DAE::Subscript>& remaining, long position,
                    const Types::Mod& mod) {
  SubMods result;
  try {
    long n = position;
    for (const DAE::Exp& el : elements) {
      const auto& m = mod.as<Types::MOD>();
      require(m.subModLst.empty() && m.eqModOption.has_value());
      const auto& t = m.eqModOption->as<Types::TYPED>();
      const auto& prop = t.properties.as<Types::PROP>();
      DAE::Exp x1 = internal::simplify(DAE::ASUB{t.exp, {DAE::ICONST{n}}});
      Types::Type t1 = Types::unliftArray(prop.type);
      std::optional<Values::Value> value1;
      if (t.value) value1 = ValuesUtil::nthArrayelt(*t.value, n);
      std::vector<DAE::Subscript> subs{DAE::INDEX{el}};
      subs.insert(subs.end(), remaining.begin(), remaining.end());
      Types::Mod elementMod = Types::MOD{m.finalPrefix, m.eachPrefix, {},
                                         Types::EqMod(Types::TYPED{x1, value1, Types::PROP{t1, prop.constness}, t.origin})};
      for (auto& s : makeIdxmods(subs, elementMod)) result.push_back(std::move(s));
      ++n;
    }
  } catch (const Failure&) {
    Error::addMessage(Error::ILLEGAL_SLICE_MOD, {printModStr(mod)});
    throw;
  }
  return result;
}

SubMods prefixIdxmods(const SubMods& subs, long index) {
  SubMods result;
  result.reserve(subs.size());
  for (const auto& s : subs) {
    const auto& i = s.as<Types::IDXMOD>();
    std::vector<long> indices{index};
    indices.insert(indices.end(), i.indices.begin(), i.indices.end());
    result.push_back(Types::IDXMOD{indices, i.modification});
  }
  return result;
}

}  // namespace Mod
