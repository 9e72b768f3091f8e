// Elaboration of simplified modifiers: typed (bindings typed, evaluated
// when constant or parameter, and prefixed) and untyped (bindings kept as
// syntax until the components they name exist).
#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Mod/internal.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Mod {

namespace {

struct Elaborated {
  Env::Cache cache;
  SubMods subs;
  DAE::DAElist dae;
};

Elaborated elabSubmod(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                      const SCode::SubMod& sub, bool impl) {
  if (auto n = sub.is<SCode::NAMEMOD>()) {
    internal::ModifiedName named(n->ident);
    auto [cache1, m1, dae] = elabMod(cache, env, pre, n->modification, impl);
    return {cache1, {Types::NAMEMOD{n->ident, m1}}, dae};
  }
  const auto& i = sub.as<SCode::IDXMOD>();
  auto [cache1, subscripts, constness, daeS] = Static::elabSubscripts(cache, env, i.subscripts, impl);
  // Only constant subscripts address elements here; a parameter index is
  // taken by its value when it has one.
  if (constness == Types::Const::C_VAR) {
    internal::reportSubscriptNotParameter(i.subscripts, SCode::printModStr(i.modification));
    fail();
  }
  if (constness == Types::Const::C_PARAM) {
    for (DAE::Subscript& sub : subscripts) {
      const DAE::Exp& e = sub.as<DAE::INDEX>().exp;
      std::optional<Values::Value> value;
      try {
        value = std::get<1>(Ceval::ceval(cache1, env, e, false, std::nullopt, std::nullopt,
                                         Ceval::ReportMode::QUIET));
      } catch (const Failure&) {
      }
      const Values::INTEGER* index = value ? value->is<Values::INTEGER>() : nullptr;
      if (!index) {
        Error::addMessage(Error::UNBOUND_VALUE, {Exp::printExpStr(e)});
        fail();
      }
      sub = DAE::INDEX{DAE::ICONST{index->integer}};
    }
  }
  auto [cache2, m1, daeM] = elabMod(cache1, env, pre, i.modification, impl);
  return {cache2, makeIdxmods(subscripts, m1), internal::joinDaes(daeS, daeM)};
}

// The element an untyped indexed modifier addresses. Subscripts are not
// evaluated here, so only integer literals give indices; any other
// subscript gives the index -1, which addresses no element until the
// subscripts kept with it are evaluated where the modifier is typed.
std::vector<long> literalIndices(const std::vector<Absyn::Subscript>& subscripts) {
  std::vector<long> indices;
  indices.reserve(subscripts.size());
  for (const Absyn::Subscript& s : subscripts) {
    const Absyn::SUBSCRIPT* sub = s.is<Absyn::SUBSCRIPT>();
    const Absyn::INTEGER* i = sub ? sub->subScript.is<Absyn::INTEGER>() : nullptr;
    if (!i) return {-1};
    indices.push_back(i->value);
  }
  if (indices.empty()) return {-1};
  return indices;
}

}  // namespace

std::tuple<Env::Cache, Types::Mod, DAE::DAElist> elabMod(const Env::Cache& cache,
                                                         const Env::Env& env,
                                                         const Prefix::Prefix& pre,
                                                         const SCode::Mod& mod, bool impl) {
  if (auto r = mod.is<SCode::REDECL>()) {
    auto [list, dae] = elabModRedeclareElements(cache, env, pre, r->finalPrefix, r->elements, impl);
    return {cache, Types::REDECL{r->finalPrefix, list}, dae};
  }
  if (mod.is<SCode::NOMOD>()) return {cache, Types::NOMOD{}, DAEUtil::emptyDae};
  const auto& m = mod.as<SCode::MOD>();
  auto [cache1, subs1, dae1] = elabSubmods(cache, env, pre, m.subModLst, impl);
  if (!m.binding) return {cache1, Types::MOD{m.finalPrefix, m.eachPrefix, subs1, std::nullopt}, dae1};
  const auto& [exp, deferred] = *m.binding;
  if (deferred)
    return {cache1, Types::MOD{m.finalPrefix, m.eachPrefix, subs1, Types::EqMod(Types::UNTYPED{exp})},
            dae1};
  auto [cache2, x1, props, symbolTable, dae2] =
      Static::elabExp(cache1, env, exp, impl, std::nullopt, true);
  // The value comes from the expression before it is prefixed.
  auto [cache3, value] = elabModValue(cache2, env, x1, props);
  auto [cache4, x2] = Prefix::prefixExp(cache3, env, x1, pre);
  return {cache4,
          Types::MOD{m.finalPrefix, m.eachPrefix, subs1,
                     Types::EqMod(Types::TYPED{x2, value, props,
                                               internal::bindingOrigin(cache3, env, x1, props, value)})},
          internal::joinDaes(dae1, dae2)};
}

std::tuple<Env::Cache, SubMods, DAE::DAElist> elabSubmods(const Env::Cache& cache,
                                                          const Env::Env& env,
                                                          const Prefix::Prefix& pre,
                                                          const std::vector<SCode::SubMod>& subs,
                                                          bool impl) {
  // Elaborated front to back (the cache threaded in that order), then
  // inserted from the last to the first, so the first written ends up in
  // front; each new entry is compared with the first one inserted so far.
  std::vector<Elaborated> parts;
  parts.reserve(subs.size());
  Env::Cache c = cache;
  for (const auto& s : subs) {
    parts.push_back(elabSubmod(c, env, pre, s, impl));
    c = parts.back().cache;
  }
  SubMods reversed;
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (size_t k = parts.size(); k-- > 0;) {
    internal::insertSubmodsReversed(parts[k].subs, reversed, env, pre);
    dae = internal::joinDaes(parts[k].dae, dae);
  }
  return {c, SubMods(reversed.rbegin(), reversed.rend()), dae};
}

namespace {

bool unmodified(const SCode::Mod& mod) {
  if (mod.is<SCode::NOMOD>()) return true;
  const SCode::MOD* m = mod.is<SCode::MOD>();
  return m != nullptr && m->subModLst.empty() && !m->binding;
}

// The fully qualified path of the class path names in env, and whether it
// was followed through a class the instance received (see receivedClassPath).
// With carried, a class received with a modifier (M, where the instance got
// redeclare package M = P1(c = 3)) is followed as well, to the class it
// names, and its modifier is put in carried.
std::tuple<Env::Cache, Absyn::Path, bool> qualifyReceived(const Env::Cache& cache, const Env::Env& env,
                                                          const Absyn::Path& path, int depth,
                                                          std::optional<SCode::Mod>* carried = nullptr) {
  auto [cache1, qualified] = Inst::makeFullyQualified(cache, env, path);
  if (depth >= 32) return {cache1, qualified, false};
  try {
    Lookup::ClassResult found = Lookup::lookupClass(cache1, env, path, false);
    const SCode::DERIVED* d = found.cls->classDef.is<SCode::DERIVED>();
    const Absyn::TPATH* named = d != nullptr ? d->typeSpec.is<Absyn::TPATH>() : nullptr;
    const bool plain = named != nullptr && unmodified(d->modifications);
    if (named == nullptr || named->arrayDim || (!plain && carried == nullptr) ||
        !(d->attributes == Absyn::ElementAttributes{false, false, Absyn::Variability::VAR,
                                                    Absyn::Direction::BIDIR, {}}))
      return {found.cache, qualified, false};
    Lookup::ClassResult declared =
        Lookup::lookupClass(found.cache, Env::Env{Env::topFrame(env)}, qualified, false);
    if (declared.cls == found.cls) return {declared.cache, qualified, false};
    if (!plain) {
      auto [cache2, target] = Inst::makeFullyQualified(declared.cache, found.env, named->path);
      *carried = d->modifications;
      return {cache2, target, true};
    }
    auto [cache2, target, followed] =
        qualifyReceived(declared.cache, found.env, named->path, depth + 1, carried);
    return {cache2, target, true};
  } catch (const Failure&) {
  }
  return {cache1, qualified, false};
}

}  // namespace

std::pair<Redeclarations, DAE::DAElist> elabModRedeclareElements(
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre, bool finalPrefix,
    const std::vector<SCode::Element>& elements, bool impl) {
  // The elements' modifiers are elaborated first to last, the cache
  // threaded; then, last to first, each type specifier is qualified with the
  // cache of its own element's elaboration. An enumeration class is paired
  // with NOMOD and only takes the element's name.
  struct Step {
    Env::Cache cache;
    Types::Mod mod;
    DAE::DAElist dae;
    bool enumeration;
  };
  std::vector<Step> steps;
  steps.reserve(elements.size());
  Env::Cache c = cache;
  for (const SCode::Element& x : elements) {
    const SCode::Mod* own;
    if (auto cd = x.is<SCode::CLASSDEF>()) {
      const SCode::CLASS& cls = cd->class_.as<SCode::CLASS>();
      if (cls.classDef.is<SCode::ENUMERATION>()) {
        steps.push_back({c, Types::NOMOD{}, DAEUtil::emptyDae, true});
        continue;
      }
      own = &cls.classDef.as<SCode::DERIVED>().modifications;
    } else {
      own = &x.as<SCode::COMPONENT>().modifications;
    }
    auto [cache1, m1, dae1] = elabMod(c, env, pre, *own, impl);
    c = cache1;
    steps.push_back({cache1, m1, dae1, false});
  }
  Redeclarations reversed;
  DAE::DAElist dae = DAEUtil::emptyDae;
  for (size_t k = elements.size(); k-- > 0;) {
    const SCode::Element& x = elements[k];
    const Step& step = steps[k];
    if (auto cd = x.is<SCode::CLASSDEF>()) {
      const SCode::CLASS& cls = cd->class_.as<SCode::CLASS>();
      SCode::CLASSDEF x1 = *cd;
      if (step.enumeration) {
        SCode::CLASS renamed = cls;
        renamed.name = cd->name;
        x1.class_ = SCode::Class(renamed);
      } else {
        // Only the type specifier changes; the simplified modifier stays,
        // except that a class handed on unmodified (redeclare package M = M)
        // takes the modifier the instance's class received with it.
        SCode::DERIVED d1 = cls.classDef.as<SCode::DERIVED>();
        const Absyn::TPATH* tp = d1.typeSpec.is<Absyn::TPATH>();
        if (tp != nullptr && unmodified(d1.modifications)) {
          std::optional<SCode::Mod> carried;
          auto [cache1, path, followed] = qualifyReceived(step.cache, env, tp->path, 0, &carried);
          d1.typeSpec = Absyn::TPATH{path, tp->arrayDim};
          if (carried) d1.modifications = *carried;
        } else {
          d1.typeSpec = elabModQualifyTypespec(step.cache, env, d1.typeSpec).second;
        }
        x1.class_ = SCode::Class(
            SCode::CLASS{cd->name, cls.partialPrefix, cls.encapsulatedPrefix, cls.restriction, d1});
      }
      reversed.emplace_back(x1, step.mod);
    } else {
      SCode::COMPONENT x1 = x.as<SCode::COMPONENT>();
      x1.typeSpec = elabModQualifyTypespec(step.cache, env, x1.typeSpec).second;
      reversed.emplace_back(x1, step.mod);
    }
    dae = internal::joinDaes(step.dae, dae);
  }
  return {Redeclarations(reversed.rbegin(), reversed.rend()), dae};
}

std::pair<Env::Cache, std::optional<Absyn::Path>> receivedClassPath(const Env::Cache& cache,
                                                                    const Env::Env& env,
                                                                    const Absyn::Path& path) {
  auto [cache1, target, followed] = qualifyReceived(cache, env, path, 0);
  if (!followed) return {cache1, std::nullopt};
  return {cache1, target};
}

std::pair<Env::Cache, Absyn::TypeSpec> elabModQualifyTypespec(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              const Absyn::TypeSpec& typeSpec) {
  const auto& t = typeSpec.as<Absyn::TPATH>();
  auto [cache1, path, followed] = qualifyReceived(cache, env, t.path, 0);
  return {cache1, Absyn::TPATH{path, t.arrayDim}};
}

namespace {

// The names once each, in their first order.
std::vector<std::string> distinct(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  return out;
}

std::vector<std::string> refIdents(const Absyn::ComponentRef& ref) {
  std::vector<std::string> out;
  const Absyn::ComponentRef* r = &ref;
  while (const auto* q = r->is<Absyn::CREF_QUAL>()) {
    out.push_back(q->name);
    r = &q->componentRef;
  }
  if (const auto* i = r->is<Absyn::CREF_IDENT>()) out.push_back(i->name);
  return out;
}

// The bindings written in a class that are being typed for one of its
// elements, innermost last: the class's scope path, the element and the
// binding.
struct WrittenHere {
  std::string scope;
  std::string name;
  Absyn::Exp binding;
};

std::vector<WrittenHere>& writtenHere() {
  static thread_local std::vector<WrittenHere> bindings;
  return bindings;
}

std::string writtenHereKey(const WrittenHere& w) { return w.scope + "/" + w.name; }

// The extends modifiers' bindings of the element lists being brought up to
// date, innermost last.
std::vector<WrittenHere>& listedHere() {
  static thread_local std::vector<WrittenHere> bindings;
  return bindings;
}

// The messages of faults that the instantiation went past, since it began.
std::vector<std::string>& failingReports() {
  static thread_local std::vector<std::string> reports;
  return reports;
}

// The scopes whose element lists are brought up to date ahead of their
// elements' turns, innermost last.
std::vector<std::string>& aheadOfTurn() {
  static thread_local std::vector<std::string> scopes;
  return scopes;
}

bool updatedAheadOfTurn(const Env::Env& env) {
  return !aheadOfTurn().empty() && aheadOfTurn().back() == Env::printEnvPathStr(env);
}

// The newest of the bindings that gives the element name in env's class,
// if any.
const Absyn::Exp* newestBindingOf(const std::vector<WrittenHere>& bindings, const Env::Env& env,
                                  const std::string& name) {
  if (bindings.empty()) return nullptr;
  const std::string scope = Env::printEnvPathStr(env);
  for (size_t k = bindings.size(); k-- > 0;)
    if (bindings[k].name == name && bindings[k].scope == scope) return &bindings[k].binding;
  return nullptr;
}

// The binding of an extends modifier that the element list of env's class
// gives the element name, if any.
const Absyn::Exp* bindingListedHere(const Env::Env& env, const std::string& name) {
  return newestBindingOf(listedHere(), env, name);
}

// The binding written in env's class that the element name is being bound
// to, if any.
const Absyn::Exp* bindingWrittenHere(const Env::Env& env, const std::string& name) {
  return newestBindingOf(writtenHere(), env, name);
}

// Whether name is a parameter or constant of env's own frame that is not
// typed yet.
bool untypedParameter(const Env::Cache& cache, const Env::Env& env, const std::string& name) {
  std::optional<Lookup::IdentResult> found = Lookup::tryLookupIdentLocal(cache, env, name);
  if (!found || !found->declaration || Env::isTyped(found->status)) return false;
  const auto* comp = found->declaration->first.is<SCode::COMPONENT>();
  return comp != nullptr && SCode::isParameterOrConst(comp->attributes.variability);
}

// The names a parameter of env's own frame is bound to when its binding has
// no value and was written in env's class (the declaration's own, or a
// modifier of an extends clause), so in the terms of env; nothing for
// anything else: a binding with a value ends a chain, and one given from
// outside names another scope's components. A parameter whose binding names
// the whole of itself is entered typed and unbound while that binding is
// elaborated; unless a modifier from outside replaces the binding, it is
// bound to itself.
std::vector<std::string> unvaluedBindingNames(const Env::Cache& cache, const Env::Env& env,
                                              const std::string& name) {
  std::optional<Lookup::IdentResult> found = Lookup::tryLookupIdentLocal(cache, env, name);
  if (!found || !found->declaration) return {};
  if (!Env::isTyped(found->status)) {
    // Not typed yet, it is followed through the binding that an extends
    // modifier of the class gives it, which names env's components.
    const auto* comp = found->declaration->first.is<SCode::COMPONENT>();
    if (comp == nullptr || !SCode::isParameterOrConst(comp->attributes.variability)) return {};
    const Absyn::Exp* listed = bindingListedHere(env, name);
    if (listed == nullptr) return {};
    auto refs = tryCall([&] { return Absyn::getCrefFromExp(*listed, false); });
    if (!refs) return {};
    std::vector<std::string> names;
    for (const Absyn::ComponentRef& r : *refs) names.push_back(Absyn::crefFirstIdent(r));
    return distinct(names);
  }
  const auto* eq = found->variable.binding.is<Types::EQBOUND>();
  const bool typedUnbound = eq == nullptr && found->variable.binding.is<Types::UNBOUND>() &&
                            found->status == Env::InstStatus::TYPED;
  // A modifier of the class itself that binds the element.
  const Absyn::Exp* written = typedUnbound ? bindingWrittenHere(env, name) : nullptr;
  const bool beingBound = typedUnbound && (written != nullptr || !Mod::modEquation(found->declaration->second));
  if ((eq == nullptr && !beingBound) || (eq != nullptr && eq->value)) return {};
  const auto* comp = found->declaration->first.is<SCode::COMPONENT>();
  if (comp == nullptr || (comp->attributes.variability != SCode::Variability::PARAM &&
                          comp->attributes.variability != SCode::Variability::CONST))
    return {};
  // A binding is followed where it was written in this scope: the
  // declaration's own or a modifier of an extends clause of the class.
  if (eq != nullptr) {
    const Types::BindingOrigin& origin = eq->origin;
    if (!origin.scope || *origin.scope != Env::printEnvPathStr(env)) return {};
    return distinct(origin.names);
  }
  const auto* own = comp->modifications.is<SCode::MOD>();
  if (written == nullptr && (own == nullptr || !own->binding)) return {};
  const Absyn::Exp& text = written != nullptr ? *written : own->binding->first;
  auto refs = tryCall([&] { return Absyn::getCrefFromExp(text, false); });
  if (!refs) return {};
  std::vector<std::vector<std::string>> idents;
  for (const Absyn::ComponentRef& r : *refs) idents.push_back(refIdents(r));
  std::vector<std::string> names;
  for (const std::vector<std::string>& i : idents)
    if (!i.empty()) names.push_back(i.front());
  // Only the whole component counts: an element or a field of it may be
  // bound to another one.
  const auto wholeSelf = [&](const Absyn::ComponentRef& r) {
    const auto* i = r.is<Absyn::CREF_IDENT>();
    return i != nullptr && i->name == name && i->subscripts.empty();
  };
  if (beingBound && std::none_of(refs->begin(), refs->end(), wholeSelf)) return {};
  return distinct(names);
}

// Whether the parameters that exp names lead, through bindings without a
// value written in env's own class, back to one of them: parameters bound to
// each other. A binding is followed only in the scope it was written in.
bool reachesBindingCycle(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp) {
  std::vector<std::string> start;
  for (const DAE::ComponentRef& r : Exp::getCrefFromExp(exp)) {
    std::vector<std::string> ids = Exp::crefIdents(r);
    if (!ids.empty()) start.push_back(ids.front());
  }
  // 1 while a name's bindings are followed, 2 once done.
  std::unordered_map<std::string, int> state;
  struct Step {
    std::string name;
    std::vector<std::string> next;
    size_t at = 0;
  };
  for (const std::string& s : distinct(start)) {
    if (state.count(s)) continue;
    std::vector<Step> stack;
    state[s] = 1;
    stack.push_back({s, unvaluedBindingNames(cache, env, s)});
    while (!stack.empty()) {
      Step& top = stack.back();
      if (top.at == top.next.size()) {
        state[top.name] = 2;
        stack.pop_back();
        continue;
      }
      const std::string n = top.next[top.at++];
      auto it = state.find(n);
      if (it != state.end()) {
        if (it->second == 1) return true;
        continue;
      }
      state[n] = 1;
      std::vector<std::string> next = unvaluedBindingNames(cache, env, n);
      stack.push_back({n, std::move(next)});
    }
  }
  return false;
}

}  // namespace

Types::BindingOrigin internal::bindingOrigin(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                                             const Types::Properties& props,
                                             const std::optional<Values::Value>& value) {
  if (value) return {};
  std::optional<Types::Const> c = tryCall([&] { return Types::propAllConst(props); });
  // A parameter not typed yet reads as a variable: a binding that names one
  // (extends Base(a = b, b = a), b brought up to date while a waits for its
  // turn) may still close a cycle through the bindings of an element list.
  const bool readsUntyped = c == Types::Const::C_VAR && !listedHere().empty();
  if (c != Types::Const::C_PARAM && c != Types::Const::C_CONST && !readsUntyped) return {};
  std::vector<std::string> names;
  for (const DAE::ComponentRef& r : Exp::getCrefFromExp(exp)) {
    std::vector<std::string> ids = Exp::crefIdents(r);
    if (!ids.empty()) names.push_back(ids.front());
  }
  names = distinct(names);
  if (readsUntyped &&
      std::none_of(names.begin(), names.end(), [&](const std::string& n) { return untypedParameter(cache, env, n); }))
    return {};
  return {Env::printEnvPathStr(env), std::move(names)};
}

BindingWrittenHere::BindingWrittenHere(const Env::Env& env, const std::string& name, const Absyn::Exp& binding) {
  writtenHere().push_back({Env::printEnvPathStr(env), name, binding});
  Effects::guardEntered("written here", writtenHereKey(writtenHere().back()));
}

BindingWrittenHere::~BindingWrittenHere() {
  Effects::guardLeft("written here", writtenHereKey(writtenHere().back()));
  writtenHere().pop_back();
}

ElementListBindings::ElementListBindings(const Env::Env& env,
                                         const std::vector<std::pair<std::string, Absyn::Exp>>& bindings)
    : count_(bindings.size()) {
  if (bindings.empty()) return;
  const std::string scope = Env::printEnvPathStr(env);
  for (const auto& [name, binding] : bindings) {
    listedHere().push_back({scope, name, binding});
    Effects::guardEntered("listed here", writtenHereKey(listedHere().back()));
  }
}

ElementListBindings::~ElementListBindings() {
  for (size_t k = 0; k < count_; ++k) {
    Effects::guardLeft("listed here", writtenHereKey(listedHere().back()));
    listedHere().pop_back();
  }
}

AheadOfTurn::AheadOfTurn(const Env::Env& env) { aheadOfTurn().push_back(Env::printEnvPathStr(env)); }

AheadOfTurn::~AheadOfTurn() { aheadOfTurn().pop_back(); }

std::pair<Env::Cache, std::optional<Values::Value>> elabModValue(const Env::Cache& cache,
                                                                 const Env::Env& env,
                                                                 const DAE::Exp& exp,
                                                                 const Types::Properties& props) {
  // Variable bindings are never evaluated.
  std::optional<Types::Const> c = tryCall([&] { return Types::propAllConst(props); });
  if (c == Types::Const::C_VAR) return {cache, std::nullopt};
  // A parameter or constant binding that has no value yet (it names a
  // parameter without one, or a constant bound to an external call) is kept
  // as an expression; that is no fault, so the messages of the failed
  // evaluation go. A place that needs the value reads the name and reports
  // there that it has none. Parameters or constants bound to each other are
  // a fault of the model and stay reported.
  const bool parameter = c == Types::Const::C_PARAM || c == Types::Const::C_CONST;
  ErrorQueue::setCheckpoint();
  try {
    auto result = Ceval::ceval(cache, env, exp, false, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
    ErrorQueue::deleteCheckpoint();
    return {std::get<0>(result), std::get<1>(result)};
  } catch (const Failure&) {
    if (!parameter) {
      ErrorQueue::deleteCheckpoint();
    } else if (!reachesBindingCycle(cache, env, exp) || updatedAheadOfTurn(env)) {
      Error::rollBackKeepingFaults();
    } else {
      // Kept, and noted: a model whose flattening ends with one of them
      // still queued fails.
      std::vector<ErrorQueue::ErrorMessage> kept = ErrorQueue::takeSinceCheckpoint();
      for (const ErrorQueue::ErrorMessage& m : kept) noteFailingReport(m.getFullMessage());
      ErrorQueue::putBack(kept);
    }
    return {cache, std::nullopt};
  }
}

void noteFailingReport(const std::string& fullMessage) { failingReports().push_back(fullMessage); }

void forgetFailingReports() { failingReports().clear(); }

bool failingReportQueued() {
  return std::any_of(failingReports().begin(), failingReports().end(),
                     [](const std::string& m) { return ErrorQueue::isQueued(m); });
}

namespace {

// Whether the untyped elaboration of the modifier reads neither the scope
// nor the prefix: every level names distinct components (nothing to merge)
// and holds no redeclaration or subscripted modifier.
bool readsNoScope(const SCode::Mod& mod) {
  if (mod.is<SCode::NOMOD>()) return true;
  const auto* m = mod.is<SCode::MOD>();
  if (m == nullptr) return false;
  std::set<std::string_view> names;
  for (const SCode::SubMod& s : m->subModLst) {
    const auto* n = s.is<SCode::NAMEMOD>();
    if (n == nullptr || !names.insert(n->ident).second || !readsNoScope(n->modification)) return false;
  }
  return true;
}

// The untyped elaborations of long modifiers that read no scope, by the
// modifier's node: a base class's modifier is elaborated again for every
// component the class declares. The node stays alive with its result.
struct KeptUntyped {
  SCode::Mod mod;
  Types::Mod result;
};
constexpr size_t longModifier = 16;
constexpr size_t maxKeptUntyped = 4096;

std::unordered_map<const void*, KeptUntyped>& keptUntyped() {
  static std::unordered_map<const void*, KeptUntyped> kept;
  return kept;
}

Types::Mod elabUntypedModOnce(const SCode::Mod& mod, const Env::Env& env, const Prefix::Prefix& pre);

}  // namespace

void internal::forgetUntypedModifiers() { keptUntyped().clear(); }

Types::Mod elabUntypedMod(const SCode::Mod& mod, const Env::Env& env, const Prefix::Prefix& pre) {
  const auto* m = mod.is<SCode::MOD>();
  if (m == nullptr || m->subModLst.size() < longModifier) return elabUntypedModOnce(mod, env, pre);
  auto& kept = keptUntyped();
  if (auto it = kept.find(mod.identity()); it != kept.end()) return it->second.result;
  if (!readsNoScope(mod)) return elabUntypedModOnce(mod, env, pre);
  const long writes = Effects::writes();
  const long messages = ErrorQueue::getNumMessages();
  Types::Mod result = elabUntypedModOnce(mod, env, pre);
  if (Effects::writes() == writes && ErrorQueue::getNumMessages() == messages) {
    if (kept.size() >= maxKeptUntyped) kept.clear();
    kept.emplace(mod.identity(), KeptUntyped{mod, result});
  }
  return result;
}

namespace {

Types::Mod elabUntypedModOnce(const SCode::Mod& mod, const Env::Env& env, const Prefix::Prefix& pre) {
  if (mod.is<SCode::NOMOD>()) return Types::NOMOD{};
  try {
    if (auto r = mod.is<SCode::REDECL>()) return Types::REDECL{r->finalPrefix, Inst::addNomod(r->elements)};
    const auto& m = mod.as<SCode::MOD>();
    SubMods subs = elabUntypedSubmods(m.subModLst, env, pre);
    std::optional<Types::EqMod> binding;
    if (m.binding) binding = Types::UNTYPED{m.binding->first};
    return Types::MOD{m.finalPrefix, m.eachPrefix, subs, binding};
  } catch (const Failure&) {
    print("- elab_untyped_mod ");
    print(SCode::printModStr(mod));
    print(" failed\n");
    throw;
  }
}

}  // namespace

SubMods elabUntypedSubmods(const std::vector<SCode::SubMod>& subs, const Env::Env& env,
                           const Prefix::Prefix& pre) {
  std::vector<SubMods> parts;
  parts.reserve(subs.size());
  for (const auto& s : subs) {
    if (auto n = s.is<SCode::NAMEMOD>()) {
      parts.push_back({Types::NAMEMOD{n->ident, elabUntypedMod(n->modification, env, pre)}});
    } else {
      const auto& i = s.as<SCode::IDXMOD>();
      std::vector<long> indices = literalIndices(i.subscripts);
      Types::Mod m = elabUntypedMod(i.modification, env, pre);
      if (indices == std::vector<long>{-1}) m = internal::keepSubscripts(i.subscripts, m);
      parts.push_back({Types::IDXMOD{std::move(indices), std::move(m)}});
    }
  }
  SubMods reversed;
  for (size_t k = parts.size(); k-- > 0;) internal::insertSubmodsReversed(parts[k], reversed, env, pre);
  return SubMods(reversed.rbegin(), reversed.rend());
}

}  // namespace Mod
