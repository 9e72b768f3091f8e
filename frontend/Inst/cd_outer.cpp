// Around the instantiation of a class's elements: the one constant a package
// lookup asks for with what it depends on, the connect references of the
// current instance, and outer references replaced by their inner ones.
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "util/Debug.hpp"

namespace Inst {

namespace {

// The references a constant's modifier reads. A binding that holds a
// reduction gives no references to the shared search, which would leave
// the constants the reduction reads out of the one-constant instantiation:
// its references are taken here, those of the iterators left out.
std::vector<Absyn::ComponentRef> constantDependencies(const SCode::Mod& mod) {
  std::vector<Absyn::ComponentRef> out = getCrefFromMod(mod);
  // References found mean the binding was read; only an empty result can
  // hide a reduction.
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (!out.empty() || m == nullptr || !m->binding ||
      succeeds([&] { Absyn::getCrefFromExp(m->binding->first, true); }))
    return out;
  std::vector<std::string> iterators;
  std::vector<Absyn::ComponentRef> found;
  auto visit = [&](const std::pair<Absyn::Exp, int>& p) {
    auto take = [&](const Absyn::Exp& e) {
      if (std::optional<std::vector<Absyn::ComponentRef>> r =
              tryCall([&] { return Absyn::getCrefFromExp(e, true); }))
        found.insert(found.end(), r->begin(), r->end());
    };
    if (const Absyn::CALL* call = p.first.is<Absyn::CALL>()) {
      if (const Absyn::FOR_ITER_FARG* f = call->functionArgs.is<Absyn::FOR_ITER_FARG>())
        for (const Absyn::ForIterator& it : f->iterators) {
          iterators.push_back(it.first);
          if (it.second) take(*it.second);
        }
    } else if (p.first.is<Absyn::CREF>()) {
      take(p.first);
    }
    return p;
  };
  Absyn::traverseExp(m->binding->first, visit, 0);
  for (const Absyn::ComponentRef& r : found) {
    const Absyn::CREF_IDENT* id = r.is<Absyn::CREF_IDENT>();
    if (id && std::find(iterators.begin(), iterators.end(), id->name) != iterators.end()) continue;
    out.push_back(r);
  }
  return out;
}

// Whether a constant's binding calls a function that the class itself
// defines. Such a function may read any constant of the class, which the
// references of the binding do not show.
bool callsOwnFunction(const SCode::Mod& mod, const std::vector<SCode::Element>& elements) {
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr || !m->binding) return false;
  bool found = false;
  auto visit = [&](const std::pair<Absyn::Exp, int>& p) {
    if (const Absyn::CALL* call = p.first.is<Absyn::CALL>()) {
      const std::string name = Absyn::crefFirstIdent(call->function_);
      for (const SCode::Element& e : elements)
        if (const auto* cd = e.is<SCode::CLASSDEF>(); cd && cd->name == name) found = true;
    }
    return p;
  };
  Absyn::traverseExp(m->binding->first, visit, 0);
  return found;
}

// The constants of a class (elements) that the fields of component c read
// when c's type is a class declared in the same class: a record R of a
// package whose field binding reads the package's constant. The component's
// own modifier does not name them.
std::vector<Absyn::ComponentRef> readsOfOwnType(const SCode::COMPONENT& c,
                                                const std::vector<SCode::Element>& elements) {
  std::vector<Absyn::ComponentRef> out;
  const auto* tp = c.typeSpec.is<Absyn::TPATH>();
  const auto* id = tp != nullptr ? tp->path.is<Absyn::IDENT>() : nullptr;
  if (id == nullptr) return out;
  const SCode::PARTS* parts = nullptr;
  for (const SCode::Element& e : elements)
    if (const auto* cd = e.is<SCode::CLASSDEF>(); cd && cd->name == id->name)
      parts = cd->class_->classDef.is<SCode::PARTS>();
  if (parts == nullptr) return out;
  auto declares = [](const std::vector<SCode::Element>& es, const std::string& name, bool classes) {
    return std::any_of(es.begin(), es.end(), [&](const SCode::Element& e) {
      if (const auto* comp = e.is<SCode::COMPONENT>()) return comp->name == name;
      if (const auto* cd = e.is<SCode::CLASSDEF>()) return classes && cd->name == name;
      return false;
    });
  };
  for (const SCode::Element& f : parts->elements) {
    const auto* field = f.is<SCode::COMPONENT>();
    if (field == nullptr) continue;
    for (const Absyn::ComponentRef& r : constantDependencies(field->modifications)) {
      const std::string name = Absyn::crefFirstIdent(r);
      if (!declares(parts->elements, name, true) && declares(elements, name, false))
        out.push_back(Absyn::CREF_IDENT{name, {}});
    }
  }
  return out;
}

// The names a constant's dimensions read (v[n], Real[n] v): the constant
// cannot be instantiated without them, whatever its binding reads.
std::vector<Absyn::ComponentRef> readsOfDimensions(const SCode::COMPONENT& c) {
  std::vector<Absyn::ComponentRef> out;
  try {
    out = getCrefFromDim(c.attributes.arrayDims);
    if (const auto* tp = c.typeSpec.is<Absyn::TPATH>(); tp != nullptr && tp->arrayDim)
      for (Absyn::ComponentRef& r : getCrefFromDim(*tp->arrayDim)) out.push_back(std::move(r));
  } catch (const Failure&) {
  }
  return out;
}

}  // namespace

std::vector<SCode::Element> extractConstantPlusDeps(
    const std::vector<SCode::Element>& elements, const std::optional<DAE::ComponentRef>& wanted,
    const std::vector<SCode::Element>& visited, const std::string& className) {
  if (!wanted) return elements;
  try {
    std::vector<SCode::Element> found =
        extractConstantPlusDeps2(elements, wanted, visited, className, {});
    // A constant taken that is worked out by a function of the class: the
    // whole class is instantiated, as without a wanted constant.
    for (const SCode::Element& e : found)
      if (const auto* c = e.is<SCode::COMPONENT>(); c && callsOwnFunction(c->modifications, elements))
        return elements;
    if (!found.empty()) return std::vector<SCode::Element>(found.rbegin(), found.rend());
  } catch (const Failure&) {
  }
  if (!ZubOptions::debugFlag("failtrace")) fail();
  Debug::fprint("failtrace", "ExtractConstantPlusDeps::Failure to find " +
                                 Exp::printComponentRefStr(*wanted) + ", returning \n");
  Debug::fprint("failtrace",
                "Elements to instantiate:" + std::to_string(elements.size()) + "\n");
  return elements;
}

std::vector<SCode::Element> extractConstantPlusDeps2(
    const std::vector<SCode::Element>& elements, const std::optional<DAE::ComponentRef>& wanted,
    const std::vector<SCode::Element>& visited, const std::string& className,
    const std::vector<std::string>& names) {
  if (!wanted) return elements;
  const DAE::CREF_IDENT* id = wanted->is<DAE::CREF_IDENT>();
  if (id == nullptr) {
    print(" failure in get_Constant_PlusDeps \n");
    fail();
  }
  // The elements passed over, most recent first, as the dependency
  // searches read them.
  std::vector<SCode::Element> seen(visited.rbegin(), visited.rend());
  std::vector<std::string> names1 = names;
  std::vector<SCode::Element> out;
  for (size_t i = 0; i < elements.size(); ++i) {
    const SCode::Element& e = elements[i];
    if (auto c = e.is<SCode::COMPONENT>()) {
      if (c->name == id->ident) {
        std::vector<SCode::Element> others(elements.begin() + static_cast<long>(i) + 1,
                                           elements.end());
        others.insert(others.end(), seen.rbegin(), seen.rend());
        names1.push_back(c->name);
        out.push_back(e);
        std::vector<Absyn::ComponentRef> reads = constantDependencies(c->modifications);
        const std::vector<Absyn::ComponentRef> typeReads = readsOfOwnType(*c, elements);
        reads.insert(reads.end(), typeReads.begin(), typeReads.end());
        const std::vector<Absyn::ComponentRef> dimReads = readsOfDimensions(*c);
        reads.insert(reads.end(), dimReads.begin(), dimReads.end());
        std::vector<SCode::Element> deps = extractConstantPlusDeps3(reads, others, className, names1);
        out.insert(out.end(), deps.begin(), deps.end());
        return out;
      }
      seen.push_back(e);
      continue;
    }
    // The names taken are only asked whether they hold a name: their order
    // does not count, and a name is added at the end.
    if (auto cd = e.is<SCode::CLASSDEF>()) names1.push_back(cd->name);
    seen.push_back(e);
    out.push_back(e);
  }
  // The wanted component is inherited: the components of this class that
  // the extends modifiers name (extends Base(k = my)) are kept, with what
  // they depend on, so that the inherited one can take its value from them.
  std::vector<std::string> taken = names1;
  for (const SCode::Element& e : elements) {
    const auto* ext = e.is<SCode::EXTENDS>();
    if (!ext) continue;
    for (const Absyn::ComponentRef& r : getCrefFromModIndexed(ext->modifications)) {
      const std::string first = Absyn::crefFirstIdent(r);
      if (std::find(taken.begin(), taken.end(), first) != taken.end()) continue;
      bool declared = false;
      for (const SCode::Element& x : elements)
        if (auto c = x.is<SCode::COMPONENT>(); c && c->name == first) declared = true;
      if (!declared) continue;
      for (const SCode::Element& x : extractConstantPlusDeps2(
               elements, DAE::ComponentRef(DAE::CREF_IDENT{first, DAE::ET_OTHER{}, {}}), {},
               className, taken)) {
        const auto* c = x.is<SCode::COMPONENT>();
        if (!c || std::find(taken.begin(), taken.end(), c->name) != taken.end()) continue;
        taken.push_back(c->name);
        out.push_back(x);
      }
    }
  }
  return out;
}

Connect::Sets filterConnectionSetCrefs(const Connect::Sets& csets, const Prefix::Prefix& pre) {
  if (pre.is<Prefix::NOPRE>()) return csets;
  DAE::ComponentRef p = Prefix::prefixToCref(Prefix::prefixFirst(pre));
  Connect::Sets out = csets;
  out.connectionRefs = csets.connectionRefs.withPrefix(p);
  return out;
}

std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addConnectionSetToEnv(
    const Connect::Sets& csets, const Prefix::Prefix& pre, const Env::Env& env,
    const InstanceHierarchy::InstanceHierarchy& ih) {
  if (env.empty()) fail();
  // A prefix without components has no reference: the instance stays unnamed.
  const auto* p = pre.is<Prefix::PREFIX>();
  DAE::ComponentRef instance = p && p->compPre.is<Prefix::PRE>()
                                   ? Prefix::prefixToCref(pre)
                                   : DAE::ComponentRef(DAE::CREF_IDENT{"", DAE::ET_OTHER{}, {}});
  Env::FRAME f = *env.front();
  f.connectionRefs = Env::ConnectionRefs{csets.connectionRefs, std::move(instance)};
  return {env.withFront(Env::Frame(std::move(f))), ih};
}

std::tuple<DAE::DAElist, Connect::Sets, ConnectionGraph::ConnectionGraph> changeOuterReferences(
    const DAE::DAElist& dae, const Connect::Sets& csets,
    const ConnectionGraph::ConnectionGraph& graph) {
  if (!System::getHasInnerOuterDefinitions()) return {dae, csets, graph};
  try {
    auto [inner, outer] =
        DAEUtil::findInnerAndOuterVars(dae);
    VarTransform::VariableReplacements repl = buildInnerOuterRepl(
        inner.elements, outer.elements, VarTransform::emptyReplacements());
    std::vector<DAE::ComponentRef> src = VarTransform::replacementSources(repl);
    std::vector<DAE::ComponentRef> tgt = VarTransform::replacementTargets(repl);
    DAE::DAElist dae1 = DAEUtil::removeInnerAttrs(DAEUtil::removeVariables(dae, src), tgt);
    DAE::DAElist dae2 = VarTransform::applyReplacementsDAE(dae1, repl, std::nullopt);
    Connect::Sets csets1 = changeOuterReferences2(csets, repl, src, tgt);
    return {std::move(dae2), std::move(csets1), graph};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.changeOuterReferences failed!");
  fail();
}

Connect::Sets changeOuterReferences2(const Connect::Sets& csets,
                                     const VarTransform::VariableReplacements& repl,
                                     const std::vector<DAE::ComponentRef>& sources,
                                     const std::vector<DAE::ComponentRef>& targets) {
  if (csets.outerConnections.empty() || targets.empty()) return csets;
  const std::vector<Connect::OuterConnect> old = csets.outerConnections.toVector();
  const std::vector<Connect::OuterConnect> changed = changeOuterReferences3(old, repl, sources, targets);
  // The connections after the last one changed stay the same nodes: an
  // instance tells the connections recorded inside it from those it was
  // given by the nodes it was given.
  size_t n = changed.size();
  while (n > 0 && changed[n - 1] == old[n - 1]) --n;
  if (n == 0) return csets;
  Connect::Sets out = csets;
  out.outerConnections = csets.outerConnections.drop(n);
  for (size_t i = n; i-- > 0;) out.outerConnections = out.outerConnections.pushFront(changed[i]);
  return out;
}

}  // namespace Inst
