// Inner and outer components: the instance hierarchy of inner components,
// the modifiers and flat models of outer ones, and the outer connections
// renamed after the replacement of outer references.
#include <algorithm>
#include <unordered_map>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect/ident_key.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Mod.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// Makes a reference of one identifier, without subscripts and typed ET_OTHER, to be prefixed into
// the full reference that serves as a key of the instance hierarchy.
DAE::ComponentRef nameRef(const std::string& name) { return DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}}; }

// True when no component is left to drop: either the prefix is not a PREFIX at all, or its
// component part is NOCOMPPRE.
bool noComponents(const Prefix::Prefix& pre) {
  auto p = pre.is<Prefix::PREFIX>();
  return !p || p->compPre.is<Prefix::NOCOMPPRE>();
}

}  // namespace

Absyn::InnerOuter removeOuter(Absyn::InnerOuter io) {
  switch (io) {
    case Absyn::InnerOuter::OUTER: return Absyn::InnerOuter::UNSPECIFIED;
    case Absyn::InnerOuter::INNEROUTER: return Absyn::InnerOuter::INNER;
    default: return io;
  }
}

Absyn::InnerOuter convertInnerOuterInnerToOuter(Absyn::InnerOuter io) {
  return io == Absyn::InnerOuter::INNER ? Absyn::InnerOuter::OUTER : io;
}

std::pair<DAE::DAElist, ConnectionGraph::ConnectionGraph> handleInnerOuterEquations(
    Absyn::InnerOuter io, const DAE::DAElist& dae, const ConnectionGraph::ConnectionGraph& graphNew,
    const ConnectionGraph::ConnectionGraph& graphOld) {
  // A component that is not outer passes through with its own flat model and the new graph.
  if (io != Absyn::InnerOuter::OUTER && io != Absyn::InnerOuter::INNEROUTER) return {dae, graphNew};
  try {
    auto [vars, rest] = DAEUtil::splitDAEIntoVarsAndEquations(dae);
    // A plain outer component loses its equations here, while an inner outer one keeps them after
    // nameUniqueOuterVars. Both return graphOld, so what the component added to the graph is
    // dropped.
    if (io == Absyn::InnerOuter::OUTER) return {vars, graphOld};
    return {DAEUtil::joinDaes(vars, DAEUtil::nameUniqueOuterVars(rest)), graphOld};
  } catch (const Failure&) {
    ::print("FAILURE in handleInnerOuterEquations\n");
    throw;
  }
}

std::optional<std::pair<DAE::ComponentRef, Prefix::Prefix>> innerDeclarationWithOwner(
    const InstanceHierarchy::TopInstance& top, const Prefix::Prefix& pre, const std::string& name) {
  // Each candidate drops one more of the innermost components of the
  // outer's prefix (a.b.w, then a.w, then w): the nearest enclosing
  // instance that declares the name is the one searched first.
  Prefix::Prefix current = pre;
  for (;;) {
    const auto* p = current.is<Prefix::PREFIX>();
    const auto* innermost = p != nullptr ? p->compPre.is<Prefix::PRE>() : nullptr;
    // A prefix with no component has no enclosing instance to search, so even the bare name is not
    // looked up.
    if (innermost == nullptr) return std::nullopt;
    // The component is dropped before the first lookup, so the instance of pre itself is not
    // searched. With pre a.b.c and name w the candidates are a.b.w, a.w and w. The shorter prefix
    // is a value of its own because innermost points into current, which is overwritten at the end
    // of the round.
    const Prefix::Prefix outer = Prefix::PREFIX{innermost->next, p->classPrefix};
    DAE::ComponentRef candidate = Prefix::prefixCref(outer, nameRef(name));
    if (InstanceHierarchy::Ops::lookup(candidate, top.ht) != nullptr)
      return std::pair{std::move(candidate), outer};
    // The candidate just tried was the bare name at the top, so the search ends without a result.
    if (noComponents(outer)) return std::nullopt;
    current = outer;
  }
}

std::optional<DAE::ComponentRef> innerDeclarationOf(const InstanceHierarchy::TopInstance& top,
                                                   const Prefix::Prefix& pre, const std::string& name) {
  auto found = innerDeclarationWithOwner(top, pre, name);
  if (!found) return std::nullopt;
  return std::move(found->first);
}

std::pair<SCode::Mod, Types::Mod> lookupModificationsOnInner(const InstanceHierarchy::TopInstance& top,
                                                             const Prefix::Prefix& pre,
                                                             const std::string& name) {
  const std::pair<SCode::Mod, Types::Mod> none{SCode::NOMOD{}, Types::NOMOD{}};
  // The first candidate found ends the search, even when it is not inner.
  const std::optional<DAE::ComponentRef> found = innerDeclarationOf(top, pre, name);
  if (!found) return none;
  // The pointer is used without a null check because innerDeclarationOf returns only references
  // that this same table has just been found to hold.
  const auto* inst = InstanceHierarchy::Ops::lookup(*found, top.ht);
  auto comp = inst->first.is<SCode::COMPONENT>();
  if (!comp || !Absyn::isInner(comp->innerOuter)) return none;
  return {comp->modifications, inst->second};
}

std::pair<SCode::Mod, Types::Mod> handleOuterWithModificationOnInner(
    const Env::Cache&, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Prefix::Prefix& pre, const std::string& name, Absyn::InnerOuter io,
    const SCode::Mod& smod, const Types::Mod& mod, bool) {
  // Only a plain outer component takes modifiers from its inner one, and only when there is a
  // hierarchy to search. An inner outer component is left out by the second test.
  if (!ih.empty() && Absyn::isOuter(io) && !Absyn::isInner(io)) {
    try {
      auto [innerSmod, innerMod] = lookupModificationsOnInner(ih.front(), pre, name);
      // The SCode modifier returned is the inner's alone, while the typed one is the inner's
      // merged with the outer's own. When no inner is found, the first is NOMOD and the merge
      // starts from NOMOD.
      return {innerSmod, Mod::merge(innerMod, mod, env, pre)};
    } catch (const Failure&) {
    }
  }
  // Components that are not outer return here, silently. An outer one gets past this point when it
  // is also inner, when the hierarchy is empty or when the merge failed; it leaves a failtrace
  // line and keeps its modifiers.
  if (!Absyn::isOuter(io)) return {smod, mod};
  std::string text = "Inst.handleOuterWithModificationOnInner failed on component: " +
                     Prefix::printPrefixStr(pre) + "." + name;
  Debug::fprintln("failtrace", text);
  return {smod, mod};
}

InstanceHierarchy::InstanceHierarchy updateInstanceHierarchy(
    const InstanceHierarchy::InstanceHierarchy& ih, const Prefix::Prefix& pre,
    Absyn::InnerOuter io, const std::pair<SCode::Element, Types::Mod>& instance) {
  auto comp = instance.first.is<SCode::COMPONENT>();
  // Only inner components are entered, so for other components the hierarchy goes back as it came.
  if (comp && !Absyn::isInner(io)) return ih;
  if (comp && !ih.empty()) {
    try {
      DAE::ComponentRef key = Prefix::prefixCref(pre, nameRef(comp->name));
      // The entry goes into a copy, and only into the table of its front instance, so the caller's
      // hierarchy does not change.
      InstanceHierarchy::InstanceHierarchy out = ih;
      out.front().ht = InstanceHierarchy::add({key, instance}, ih.front().ht);
      return out;
    } catch (const Failure&) {
    }
  }
  // The first entry needs a top instance to hold it. The call is repeated with one whose table is
  // empty, and since that list is no longer empty the recursion goes no deeper.
  if (ih.empty()) {
    try {
      return updateInstanceHierarchy(
          {InstanceHierarchy::TopInstance{std::nullopt, InstanceHierarchy::emptyInstHierarchyHashTable()}},
          pre, io, instance);
    } catch (const Failure&) {
    }
  }
  // Reached for an element that is not a component, and when entering a component failed.
  std::string text = "Inst.updateInstanceHierarchy failure for: " +
                     Exp::printComponentRefStr(Prefix::prefixCref(pre, nameRef("UNKNOWN"))) +
                     " element: " + SCode::printElementStr(instance.first) + "\n";
  ::print(text);
  fail();
}

bool isInnerOuterMatch(const DAE::ComponentRef& x, const DAE::ComponentRef& y) {
  if (Exp::crefLastIdent(x) != Exp::crefLastIdent(y)) return false;
  auto [xs, ys] = stripCommonCrefPart(x, y);
  return Exp::crefContainedIn(xs, ys);
}

void checkMissingInnerDecl2(const DAE::Element& outerVar, const std::vector<DAE::Element>& innerVars) {
  const DAE::VAR& outer = outerVar.as<DAE::VAR>();
  // The match pairs an outer reference with the inner one it may stand for
  // (a.b.w with w or a.w), so the outer reference goes first.
  size_t matches = 0;
  for (const auto& v : innerVars)
    if (isInnerOuterMatch(outer.componentRef, DAEUtil::varCref(v))) ++matches;
  // Exactly one inner variable may match. An outer a.b.w with both w and a.w among the inner
  // variables counts two matches and falls through to the failure at the end, without a message.
  if (matches == 1) return;
  if (matches == 0) {
    try {
      // When this call returns instead of failing, the missing inner is accepted; when it fails,
      // the message below is queued first.
      failExceptForCheck();
      return;
    } catch (const Failure&) {
    }
    Error::addMessage(Error::MISSING_INNER_PREFIX, {Exp::printComponentRefStr(outer.componentRef),
                                                    Dump::unparseInnerouterStr(outer.innerOuter)});
  }
  fail();
}

VarTransform::VariableReplacements buildInnerOuterReplVar(const DAE::Element& innerVar,
                                                          const std::vector<DAE::Element>& outerVars,
                                                          const VarTransform::VariableReplacements& repl) {
  const DAE::VAR& v = innerVar.as<DAE::VAR>();
  std::vector<DAE::ComponentRef> matches;
  for (const auto& o : outerVars) {
    DAE::ComponentRef r = DAEUtil::varCref(o);
    if (isInnerOuterMatch(r, v.componentRef)) matches.push_back(r);
  }
  // Each call starts again from repl, so a failed attempt leaves no half-made replacements behind
  // for the next one.
  auto fold = [&](const DAE::ComponentRef& target) {
    VarTransform::VariableReplacements out = repl;
    for (const auto& m : matches) out = VarTransform::addReplacement(out, m, DAE::CREF{target, DAE::ET_OTHER{}});
    return out;
  };
  // The outer references of an inner outer variable are redirected to its unique name. If that
  // fails, they get its plain reference, as for an inner variable.
  if (v.innerOuter == Absyn::InnerOuter::INNEROUTER) {
    try {
      return fold(DAEUtil::nameInnerouterUniqueCref(v.componentRef));
    } catch (const Failure&) {
    }
  }
  return fold(v.componentRef);
}

VarTransform::VariableReplacements buildInnerOuterRepl(const std::vector<DAE::Element>& innerVars,
                                                       const std::vector<DAE::Element>& outerVars,
                                                       const VarTransform::VariableReplacements& repl) {
  VarTransform::VariableReplacements out = repl;
  for (const auto& e : innerVars) {
    // buildInnerOuterReplVar reads the element as a VAR without asking, so other kinds are refused
    // before the call.
    if (!e.is<DAE::VAR>()) fail();
    // The result is passed on to the next round, so the replacements of all inner variables add up
    // in one set.
    out = buildInnerOuterReplVar(e, outerVars, out);
  }
  return out;
}

namespace {

// changeOuterReferences4 over the positions of the sources that can have
// cref as prefix, ascending: a prefix of a reference has its identKey (in
// the Modelica output mode every position is given).
DAE::ComponentRef changeOuterReference(const DAE::ComponentRef& cref,
                                       const std::vector<DAE::ComponentRef>& sources,
                                       const std::vector<DAE::ComponentRef>& targets,
                                       const std::unordered_map<std::string, std::vector<size_t>>& byKey,
                                       const std::vector<size_t>* every) {
  const std::vector<size_t>* positions = every;
  // A null every selects the lookup by key; otherwise the given positions are all tried.
  if (!positions) {
    auto it = byKey.find(Connect::identKey(cref));
    if (it == byKey.end()) fail();
    positions = &it->second;
  }
  for (size_t i : *positions) {
    if (!Exp::crefPrefixOf(cref, sources[i])) continue;
    DAE::ComponentRef common = extractCommonPart(cref, targets[i]);
    // The first source that has cref as prefix decides, and later ones are not tried after this
    // failure. For cref a.b.w, a target a.w.x is cut to a.w and accepted, while w.x is cut to the
    // single identifier w and refused.
    if (Exp::crefIsIdent(common)) fail();
    return DAEUtil::nameInnerouterUniqueCref(common);
  }
  fail();
}

}  // namespace

std::vector<Connect::OuterConnect> changeOuterReferences3(
    const std::vector<Connect::OuterConnect>& outerConnects, const VarTransform::VariableReplacements&,
    const std::vector<DAE::ComponentRef>& sources, const std::vector<DAE::ComponentRef>& targets) {
  std::vector<Connect::OuterConnect> out;
  out.reserve(outerConnects.size());
  // Sources and targets are paired by position, so entries beyond the shorter list are ignored.
  const size_t n = std::min(sources.size(), targets.size());
  std::unordered_map<std::string, std::vector<size_t>> byKey;
  std::vector<size_t> every;
  const bool grouped = !ZubOptions::modelicaOutput();
  for (size_t i = 0; i < n; ++i) {
    if (grouped)
      byKey[Connect::identKey(sources[i])].push_back(i);
    else
      every.push_back(i);
  }
  auto change = [&](const DAE::ComponentRef& cref) {
    return changeOuterReference(cref, sources, targets, byKey, grouped ? nullptr : &every);
  };
  for (const auto& oc : outerConnects) {
    Connect::OuterConnect changed = oc;
    bool done = false;
    if (Absyn::isOuter(oc.innerOuter1)) {
      try {
        // The recorded reference is prefixed with the scope of its connection before it is
        // compared with the sources. A failure to find a replacement is caught and leaves this
        // side as it was.
        DAE::ComponentRef r = change(Prefix::prefixCref(oc.scope, oc.ref1));
        // A result that still starts with the same identifier as the recorded reference does not
        // count as a renaming.
        if (!Exp::crefEqual(Exp::crefFirstIdent(r), Exp::crefFirstIdent(oc.ref1))) {
          changed.ref1 = r;
          changed.innerOuter1 = Absyn::InnerOuter::INNER;
          done = true;
        }
      } catch (const Failure&) {
      }
    }
    // The second side is tried only when the first was not renamed, so one call changes at most
    // one side of a connection.
    if (!done && Absyn::isOuter(oc.innerOuter2)) {
      try {
        DAE::ComponentRef r = change(Prefix::prefixCref(oc.scope, oc.ref2));
        if (!Exp::crefEqual(Exp::crefFirstIdent(r), Exp::crefFirstIdent(oc.ref2))) {
          changed.ref2 = r;
          changed.innerOuter2 = Absyn::InnerOuter::INNER;
        }
      } catch (const Failure&) {
      }
    }
    // Connections are kept in their order whether or not they were renamed.
    out.push_back(changed);
  }
  return out;
}

}  // namespace Inst
