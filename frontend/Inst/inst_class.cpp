// A class instantiated as an instance of its own: its scope opened where it
// is declared, its contents instantiated, and the work that belongs to the
// whole class (connection equations, zero-flow equations of unconnected
// connectors, inner/outer checks and units at the top, its type).
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/MetaUtil.hpp"
#include "frontend/Mod.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Prefix/shared_reference.hpp"
#include "model/Types.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "frontend/UnitChecker.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"

namespace Inst {

bool isTopCall(CallingScope scope) { return scope == CallingScope::TOP_LEVEL_CALL; }

namespace {

size_t componentCount(const Prefix::Prefix& pre) {
  size_t n = 0;
  if (const Prefix::PREFIX* p = pre.is<Prefix::PREFIX>())
    for (const Prefix::PRE* c = p->compPre.is<Prefix::PRE>(); c != nullptr; c = c->next.is<Prefix::PRE>())
      ++n;
  return n;
}

// The path of the enclosing instance that declares the inners the outer
// components of the class (layers, the class's elements and its bases')
// stand for in the instance pre, where one is not declared in the
// top-level scope: the innermost of those instances. Every instance of the
// class below it finds the same inners for all its outer components. Empty
// when the class holds no short definition with a modifier, which could
// read an outer one.
std::optional<Absyn::Path> enclosingInnerInstance(const InstanceHierarchy::InstanceHierarchy& ih,
                                                  const Prefix::Prefix& pre,
                                                  const std::vector<const SCode::PARTS*>& layers) {
  auto modifiedDefinition = [](const SCode::Element& e) {
    const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
    const SCode::DERIVED* d = cd != nullptr ? cd->class_->classDef.is<SCode::DERIVED>() : nullptr;
    return d != nullptr && !d->modifications.is<SCode::NOMOD>();
  };
  if (std::none_of(layers.begin(), layers.end(), [&](const SCode::PARTS* parts) {
        return std::any_of(parts->elements.begin(), parts->elements.end(), modifiedDefinition);
      }))
    return std::nullopt;
  std::optional<Prefix::Prefix> innermost;
  size_t depth = 0;
  for (const SCode::PARTS* parts : layers)
    for (const SCode::Element& e : parts->elements) {
      const SCode::COMPONENT* c = e.is<SCode::COMPONENT>();
      if (c == nullptr || !Absyn::isOuter(c->innerOuter)) continue;
      try {
        auto found = innerDeclarationWithOwner(ih.front(), pre, c->name);
        if (!found) continue;
        const size_t n = componentCount(found->second);
        if (n > depth) {
          depth = n;
          innermost = found->second;
        }
      } catch (const Failure&) {
      }
    }
  if (!innermost) return std::nullopt;
  std::optional<Absyn::Path> path = componentInstancePath(*innermost);
  if (!path) return std::nullopt;
  return Env::belowInstantiatedClass(*path);
}

// The scope env1 of a component's class. Under a modifier, or with an outer
// component standing for an enclosing instance's inner, the classes declared
// in it may differ from those the class declares, so the scope is marked
// with the component's path, with the short definitions the modifier
// cannot change, and with those of them that read an outer component,
// named through the instance declaring its inner when that is not the
// top-level scope.
Env::Env componentScope(const Env::Cache& cache, const Env::Env& env1, const Types::Mod& mod,
                        const Prefix::Prefix& pre, const SCode::Class& cls,
                        const InstanceHierarchy::InstanceHierarchy& ih) {
  if (SCode::isFunctionOrExtFunction(cls->restriction)) return env1;
  // Only a component inside an instance can reach an inner below the
  // top-level scope.
  std::optional<Absyn::Path> innerInstance;
  if (!ih.empty() && !InstanceHierarchy::Ops::isEmpty(ih.front().ht) && componentCount(pre) > 1)
    innerInstance = enclosingInnerInstance(ih, pre, classAndBases(cache, env1, cls));
  if (mod.is<Types::NOMOD>() && !innerInstance) return env1;
  std::optional<Absyn::Path> path = componentInstancePath(pre);
  if (!path) return env1;
  path = Env::belowInstantiatedClass(*path);
  OutOfReach out = classesOutOfReach(cache, env1, mod, cls);
  std::vector<std::string> functions = functionsInReach(cache, env1, mod, cls);
  if (!innerInstance) {
    out.plain.insert(out.plain.end(), out.throughOuter.begin(), out.throughOuter.end());
    return Env::markComponentScope(env1, *path, std::move(out.plain), {}, std::nullopt, std::move(functions));
  }
  return Env::markComponentScope(env1, *path, std::move(out.plain), std::move(out.throughOuter),
                                 innerInstance, std::move(functions));
}

}  // namespace

void refuseSkippedText(const Env::Env& env, const SCode::Class& cls) {
  const std::optional<SCodeUtil::SkippedText> skipped = SCodeUtil::skippedText(cls);
  if (!skipped) return;
  const std::string name = Absyn::pathString(Absyn::joinPathsOpt(Env::getEnvPath(env), Absyn::IDENT{cls->name}));
  Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                    {"class " + name + " was not loaded whole: a syntax error in " + skipped->file +
                     " at line " + std::to_string(skipped->line) + " skipped part of its text"});
  fail();
}

void queueFailingReports(const std::function<void()>& add) {
  ErrorQueue::setCheckpoint();
  add();
  std::vector<ErrorQueue::ErrorMessage> added = ErrorQueue::takeSinceCheckpoint();
  for (const ErrorQueue::ErrorMessage& m : added) Mod::noteFailingReport(m.getFullMessage());
  ErrorQueue::putBack(added);
}

void reportMissingBase(const std::string& name, const Env::Env& env) {
  queueFailingReports(
      [&] { Error::addMessage(Error::LOOKUP_BASECLASS_ERROR, {name, Env::printEnvPathStr(env)}); });
}

ClassInstanceResult instClass(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                              const Prefix::Prefix& pre, const Connect::Sets& sets,
                              const SCode::Class& cls, const InstDims& instDims, bool impl,
                              CallingScope callingScope,
                              const ConnectionGraph::ConnectionGraph& graph,
                              const std::optional<Absyn::Path>& instance) {
  RuntimeOptions::enter("Inst.instClass");
  refuseSkippedText(env, cls);
  try {
    const Prefix::SharedReference sharedReference(pre);
    const bool isFn = SCode::isFunctionOrExtFunction(cls->restriction);
    require(!cls->partialPrefix || isFn);
    const bool partialFunction = cls->partialPrefix && isFn;
    if (isTopCall(callingScope)) Env::setInstantiatedClass(Env::joinEnvPath(env, Absyn::IDENT{cls->name}));
    Env::Env env1 = Env::openScope(env, cls->encapsulatedPrefix, cls->name);
    env1 = instance ? Env::markComponentScope(env1, *instance) : componentScope(cache, env1, mod, pre, cls, ih);
    ClassInf::State state = ClassInf::start(cls->restriction, Env::getEnvName(env1));
    InstClassResult r = instClassIn(cache, env1, ih, store, mod, pre, sets, state, cls, false,
                                    instDims, impl, graph, std::nullopt);
    auto [cache1, fullPath] = makeFullyQualified(r.cache, env, Absyn::IDENT{cls->name});
    DAE::DAElist tagged = DAEUtil::addComponentType(r.dae, fullPath);
    const bool top = isTopCall(callingScope);
    reportUnitConsistency(top, r.store);
    checkMissingInnerDecl(tagged, top);
    // Only the outer connections recorded inside this instance are resolved
    // here and count for its unconnected connectors: those it was given were
    // recorded in other instances, whose references are relative to them.
    Connect::Sets own = r.sets;
    if (std::optional<std::vector<Connect::OuterConnect>> recorded =
            r.sets.outerConnections.before(sets.outerConnections))
      own.outerConnections = Connect::OuterList(*recorded);
    Connect::Sets resolved = retrieveOuterConnections(cache1, r.env, r.ih, pre, own, top);
    DAE::DAElist connectEqs = Connect::equations(resolved, pre);
    auto [cache2, zeroFlow] =
        Connect::unconnectedFlowEquations(cache1, resolved, r.dae, r.env, pre, top, {});
    DAE::DAElist updated = updateTypesInUnconnectedConnectors(zeroFlow, tagged);
    DAE::DAElist joined = DAEUtil::joinDaeLst({updated, connectEqs, zeroFlow});
    Types::Type type = mktype(fullPath, r.state, r.vars, r.basicType, r.equalityConstraint, cls);
    DAE::DAElist renamed = renameUniqueVarsInTopScope(top, joined);
    DAE::DAElist withUnits = updateDeducedUnits(top, r.store, renamed);
    Types::Type fixedType = fixInstClassType(cls, type, partialFunction);
    Connect::Sets outSets{Connect::SetList{}, r.sets.connectionRefs, r.sets.deletedComponents,
                          r.sets.outerConnections};
    return ClassInstanceResult{std::move(cache2), r.env,      r.ih,    r.store,
                               std::move(withUnits), std::move(outSets), std::move(fixedType),
                               r.state, r.derivedAttr, r.graph};
  } catch (const Failure&) {
  }
  if (cls->partialPrefix && !impl)
    Error::addMessage(Error::INST_PARTIAL_CLASS, {cls->name});
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Inst.instClass: " + cls->name + " failed");
  fail();
}

void reportUnitConsistency(bool topScope, const UnitAbsyn::InstStore& store) {
  if (!OptionsMap::getOption("unitChecking")) return;
  try {
    if (!topScope) return;
    const UnitAbsyn::INSTSTORE* s = store.is<UnitAbsyn::INSTSTORE>();
    if (!s || !s->result || !s->result->is<UnitAbsyn::CONSISTENT>()) return;
    // The location of time counts only through the variables it gave its
    // unit to.
    const long* time = HashTable::Ops::lookup(DAE::CREF_IDENT{"time", DAE::ET_REAL{}, {}}, s->ht);
    if (UnitChecker::isComplete(s->store, time ? *time : 0))
      Error::addMessage(Error::CONSISTENT_UNITS, {});
    else
      Error::addMessage(Error::INCOMPLETE_UNITS, {});
  } catch (const Failure&) {
  }
}

void checkMissingInnerDecl(const DAE::DAElist& dae, bool topScope) {
  if (!System::getHasInnerOuterDefinitions() || !topScope) return;
  auto [inner, outer] =
      DAEUtil::findInnerAndOuterVars(dae);
  checkMissingInnerDecl1(inner, outer);
}

void checkMissingInnerDecl1(const DAE::DAElist& innerVars, const DAE::DAElist& outerVars) {
  const std::vector<DAE::Element>& inner = DAEUtil::daeElements(innerVars);
  for (const DAE::Element& outer : DAEUtil::daeElements(outerVars))
    checkMissingInnerDecl2(outer, inner);
}

Connect::Sets retrieveOuterConnections(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const Prefix::Prefix& pre, const Connect::Sets& sets,
                                       bool topScope) {
  if (sets.outerConnections.empty()) return sets;
  OuterConnectionsResult r = retrieveOuterConnections2(
      cache, env, ih, pre, sets.outerConnections.toVector(), sets.setList, sets.connectionRefs, topScope);
  return Connect::Sets{std::move(r.sets), std::move(r.connectionRefs), sets.deletedComponents,
                       Connect::OuterList(r.outerConnects)};
}

DAE::DAElist renameUniqueVarsInTopScope(bool topScope, const DAE::DAElist& dae) {
  if (!System::getHasInnerOuterDefinitions() || !topScope) return dae;
  return DAEUtil::renameUniqueOuterVars(dae);
}

Types::Type fixInstClassType(const SCode::Class& cls, const Types::Type& type,
                             bool partialFunction) {
  if (cls->restriction.is<SCode::UNIONTYPE>() && cls->classDef.is<SCode::PARTS>() && type.path &&
      !partialFunction) {
    if (!ZubOptions::acceptTarskGrammar()) return type;
    // A value keeps its record's position plus 3 in 8 bits of its header,
    // and the constructor index 255 stands for an array: a uniontype with
    // more records would give some of them the index of another record (or
    // of an array), and its patterns would test the wrong records.
    const size_t records = cls->classDef.as<SCode::PARTS>().elements.size();
    if (records > MetaUtil::maxUniontypeRecords) {
      Error::addMessage(Error::META_UNIONTYPE_TOO_MANY_RECORDS,
                        {Absyn::pathString(*type.path), intString(static_cast<long>(records)),
                         intString(static_cast<long>(MetaUtil::maxUniontypeRecords))});
      fail();
    }
    try {
      std::vector<Absyn::Path> paths;
      for (const SCode::Element& e : cls->classDef.as<SCode::PARTS>().elements)
        paths.push_back(Absyn::pathReplaceIdent(*type.path, SCode::elementName(e)));
      return Types::Type{Types::T_UNIONTYPE{std::move(paths)}, type.path};
    } catch (const Failure&) {
      return type;
    }
  }
  if (partialFunction) return Types::makeFunctionPolymorphicReference(type);
  return type;
}

namespace {

// The connectors of one first identifier: those whose first part is
// subscripted by integer constants only (or not at all) by those constants,
// the others in general. A connector of the first kind is a prefix only of
// variables whose first part has the same subscripts.
struct ConnectorBucket {
  std::vector<size_t> general;
  std::map<std::vector<long>, std::vector<size_t>> byIndices;
};

// The integer constants subscripting the first part of a qualified
// reference; nothing for a single identifier or another subscript.
std::optional<std::vector<long>> indexKey(const DAE::ComponentRef& cref) {
  const auto* q = cref.is<DAE::CREF_QUAL>();
  if (!q) return std::nullopt;
  std::vector<long> key;
  key.reserve(q->subscripts.size());
  for (const DAE::Subscript& s : q->subscripts) {
    const auto* index = s.is<DAE::INDEX>();
    const auto* value = index ? index->exp.is<DAE::ICONST>() : nullptr;
    if (!value) return std::nullopt;
    key.push_back(value->value);
  }
  return key;
}

}  // namespace

DAE::DAElist updateTypesInUnconnectedConnectors(const DAE::DAElist& zeroFlow,
                                                const DAE::DAElist& dae) {
  // Each equation names a flow variable on one side; the connector it
  // belongs to (when one part of the reference is a connector) gets its
  // variables' types updated. The equations are walked in a loop: a step
  // that fails here has no alternative that could succeed later.
  // The connectors, in the order of their equations. When every equation
  // names a reference on one side, each variable is updated by the
  // connectors that are prefixes of its reference, in that order, in one
  // walk of the model: a connector is a prefix only of references that
  // start with its first identifier, and an update of a variable by a
  // prefix never fails. Otherwise the equations are walked one by one.
  const std::vector<DAE::Element>& equations = DAEUtil::daeElements(zeroFlow);
  const bool allNameReferences = std::all_of(equations.begin(), equations.end(), [](const DAE::Element& e) {
    const DAE::EQUATION* eq = e.is<DAE::EQUATION>();
    return eq && (eq->lhs.is<DAE::CREF>() || eq->rhs.is<DAE::CREF>());
  });
  auto firstIdent = [](const DAE::ComponentRef& c) -> const std::string& {
    if (const auto* q = c.is<DAE::CREF_QUAL>()) return q->ident;
    return c.as<DAE::CREF_IDENT>().ident;
  };
  if (allNameReferences) {
    std::vector<DAE::ComponentRef> connectors;
    std::unordered_map<std::string, ConnectorBucket> byFirst;
    for (const DAE::Element& e : equations) {
      if (DAEUtil::daeElements(dae).empty()) print(" error in updateTypesInUnconnectedConnectors\n");
      const DAE::EQUATION& eq = e.as<DAE::EQUATION>();
      for (const DAE::Exp* side : {&eq.lhs, &eq.rhs}) {
        const DAE::CREF* c = side->is<DAE::CREF>();
        if (!c) continue;
        try {
          DAE::ComponentRef connector = extractConnectorPrefix(c->componentRef);
          ConnectorBucket& bucket = byFirst[firstIdent(connector)];
          if (auto key = indexKey(connector))
            bucket.byIndices[*key].push_back(connectors.size());
          else
            bucket.general.push_back(connectors.size());
          connectors.push_back(std::move(connector));
          break;
        } catch (const Failure&) {
        }
      }
    }
    if (byFirst.empty()) return dae;
    DAE::DAElist out{{}, dae.functions};
    out.elements.reserve(dae.elements.size());
    static const std::vector<size_t> none;
    for (const DAE::Element& e : dae.elements) {
      const DAE::VAR* v = e.is<DAE::VAR>();
      auto it = v ? byFirst.find(firstIdent(v->componentRef)) : byFirst.end();
      if (it == byFirst.end()) {
        out.elements.push_back(e);
        continue;
      }
      // The connectors that may be prefixes of the variable, in their order:
      // the general ones and those of the variable's first indices, merged.
      const ConnectorBucket& bucket = it->second;
      auto indexed = [&](const DAE::ComponentRef& cref) -> const std::vector<size_t>& {
        auto key = indexKey(cref);
        if (!key) return none;
        auto found = bucket.byIndices.find(*key);
        return found == bucket.byIndices.end() ? none : found->second;
      };
      DAE::Element updated = e;
      const std::vector<size_t>& general = bucket.general;
      const std::vector<size_t>* byIndex = &indexed(v->componentRef);
      size_t g = 0, k = 0;
      while (g < general.size() || k < byIndex->size()) {
        const bool takeGeneral = k == byIndex->size() || (g < general.size() && general[g] < (*byIndex)[k]);
        const size_t next = takeGeneral ? general[g++] : (*byIndex)[k++];
        const DAE::ComponentRef& connector = connectors[next];
        const DAE::ComponentRef& cref = updated.as<DAE::VAR>().componentRef;
        if (!Exp::crefPrefixOf(connector, cref)) continue;
        updated = DAEUtil::replaceCrefInVar(updateCrefTypesWithConnectorPrefix(connector, cref), updated);
        // The update takes the connector's subscripts: the later connectors
        // are those of the indices the variable has now.
        byIndex = &indexed(updated.as<DAE::VAR>().componentRef);
        k = static_cast<size_t>(std::upper_bound(byIndex->begin(), byIndex->end(), next) - byIndex->begin());
      }
      out.elements.push_back(std::move(updated));
    }
    return out;
  }
  DAE::DAElist current = dae;
  for (const DAE::Element& e : DAEUtil::daeElements(zeroFlow)) {
    if (DAEUtil::daeElements(current).empty())
      print(" error in updateTypesInUnconnectedConnectors\n");
    const DAE::EQUATION* eq = e.is<DAE::EQUATION>();
    const DAE::CREF* lhs = eq ? eq->lhs.is<DAE::CREF>() : nullptr;
    const DAE::CREF* rhs = eq ? eq->rhs.is<DAE::CREF>() : nullptr;
    if (!lhs && !rhs) {
      print(" ERROR -- updateTypesInUnconnectedConnectors\n");
      fail();
    }
    for (const DAE::CREF* side : {lhs, rhs}) {
      if (!side) continue;
      try {
        DAE::ComponentRef connector = extractConnectorPrefix(side->componentRef);
        current = updateTypesInUnconnectedConnectors2(connector, current);
        break;
      } catch (const Failure&) {
      }
    }
  }
  return current;
}

DAE::DAElist updateDeducedUnits(bool topScope, const UnitAbsyn::InstStore& store,
                                const DAE::DAElist& dae) {
  if (!topScope) return dae;
  const UnitAbsyn::INSTSTORE* s = store.is<UnitAbsyn::INSTSTORE>();
  if (!s) return dae;
  std::vector<DAE::Element> elements;
  elements.reserve(DAEUtil::daeElements(dae).size());
  for (const DAE::Element& e : DAEUtil::daeElements(dae)) {
    try {
      const DAE::VAR& v = e.as<DAE::VAR>();
      require(v.attributes.has_value());
      const DAE::REAL_ATTRIBUTES& attr = v.attributes->as<DAE::REAL_ATTRIBUTES>();
      require(!attr.unit.has_value());
      DAE::ComponentRef cref = DAEUtil::varCref(e);
      const long* loc = HashTable::Ops::lookup(cref, s->ht);
      require(loc && *loc >= 1 && *loc <= static_cast<long>(s->store.storeVector.size()) &&
              s->store.storeVector.get(*loc).has_value());
      // Only a unit the check fully deduced is written: not an unspecified
      // one, nor one that still holds unknowns.
      UnitAbsyn::Unit unit = UnitChecker::normalize(*loc, s->store).first;
      require(!UnitChecker::unitHasUnknown(unit));
      std::string text = UnitAbsynBuilder::unit2str(unit);
      DAEUtil::OptAttributes attrs =
          DAEUtil::setUnitAttr(v.attributes, DAE::SCONST{text});
      elements.push_back(DAEUtil::setVariableAttributes(e, attrs));
    } catch (const Failure&) {
      elements.push_back(e);
    }
  }
  return DAE::DAElist{std::move(elements), DAEUtil::daeFunctionTree(dae)};
}

}  // namespace Inst
