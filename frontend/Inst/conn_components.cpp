// Recording one accepted connection of two connector variables, by the
// inner/outer prefixes, the flow prefix and the two types.
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

bool outerPrefix(Absyn::InnerOuter io) {
  return io == Absyn::InnerOuter::OUTER || io == Absyn::InnerOuter::INNEROUTER;
}

DAE::ElementSource connectSource(const Env::Env& env, const Prefix::Prefix& pre, const DAE::ComponentRef& d1,
                                 const DAE::ComponentRef& d2) {
  return DAEUtil::createElementSource(Env::getEnvPath(env), Prefix::prefixToCrefOpt(pre),
                                      std::make_pair(d1, d2), std::nullopt);
}

template <class K>
bool both(const Types::Type& t1, const Types::Type& t2) {
  return t1.kind.is<K>() && t2.kind.is<K>();
}

std::optional<long> knownDim(const Types::Type& t) {
  if (auto a = t.kind.is<Types::T_ARRAY>()) return a->dimension;
  return std::nullopt;
}

// Two variables of one enumeration type: the same literals in the same
// order.
bool sameEnumeration(const Types::Type& t1, const Types::Type& t2) {
  const auto* e1 = t1.kind.is<Types::T_ENUM>();
  const auto* e2 = t2.kind.is<Types::T_ENUM>();
  return e1 && e2 && !e1->index && !e2->index && e1->names == e2->names;
}

bool elementIs(const Types::Type& arrayType, bool complex) {
  const Types::Type elt = Types::arrayElementType(arrayType.kind.as<Types::T_ARRAY>().elementType);
  return complex ? elt.kind.is<Types::T_COMPLEX>() != nullptr : elt.kind.is<Types::T_REAL>() != nullptr;
}

// The assertion that two connected parameters (or constants) of one basic
// type agree. Integers, Booleans, Strings and enumerations compare with the
// operator of their own type. Two Reals compare under an operator typed
// Boolean: simulation code refuses == of Reals, and takes that form as the
// comparison of the numbers.
DAE::Element agreementAssert(const DAE::ComponentRef& p1, const DAE::ComponentRef& p2, const Types::Type& t,
                             const DAE::ElementSource& source) {
  DAE::ExpType et = DAE::ET_REAL{};
  DAE::ExpType op = DAE::ET_BOOL{};
  if (!t.kind.is<Types::T_REAL>()) {
    et = Types::elabType(t);
    op = et;
  }
  DAE::Exp cond = DAE::RELATION{DAE::CREF{p1, et}, DAE::EQUAL{op}, DAE::CREF{p2, et}};
  return DAE::ASSERT{cond, DAE::SCONST{"automatically generated from connect"}, source};
}

// Two arrays of equal known sizes whose elements are of one basic type (of
// one enumeration type).
bool parameterArrays(const Types::Type& t1, const Types::Type& t2) {
  if (!both<Types::T_ARRAY>(t1, t2)) return false;
  const auto [e1, d1] = Types::flattenArrayTypeOpt(t1);
  const auto [e2, d2] = Types::flattenArrayTypeOpt(t2);
  if (d1 != d2 || std::any_of(d1.begin(), d1.end(), [](const std::optional<long>& d) { return !d; }))
    return false;
  if (sameEnumeration(e1, e2)) return true;
  return Types::basicType(e1) && Types::basicType(e2) && e1.kind.ctor() == e2.kind.ctor();
}

ConnectResult withSets(const Env::Cache& cache, const Env::Env& env,
                       const InstanceHierarchy::InstanceHierarchy& ih, const Connect::Sets& sets,
                       const ConnectionGraph::ConnectionGraph& graph) {
  return ConnectResult{cache, env, ih, sets, DAEUtil::emptyDae, graph};
}

}  // namespace

bool outerConnection(Absyn::InnerOuter io1, Absyn::InnerOuter io2) {
  return outerPrefix(io1) || outerPrefix(io2);
}

std::pair<bool, bool> referOuter(Absyn::InnerOuter io1, Absyn::InnerOuter io2) {
  if (io1 == Absyn::InnerOuter::INNEROUTER && io2 == Absyn::InnerOuter::UNSPECIFIED) return {true, false};
  if (io1 == Absyn::InnerOuter::INNEROUTER && io2 == Absyn::InnerOuter::OUTER) return {false, true};
  return {outerPrefix(io1), outerPrefix(io2)};
}

namespace {

// The function elements of an overconstrained type's equalityConstraint
// function, instantiated where the type is declared; none when the function
// cannot be found from here (the call then names it as before).
std::vector<DAE::Element> equalityConstraintFunction(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& function) {
  ErrorQueue::setCheckpoint();
  auto elements = tryCall([&] {
    const Lookup::ClassResult found = Lookup::lookupClass(cache, env, function, false);
    return implicitFunctionInstantiation(found.cache, found.env, InstanceHierarchy::emptyInstHierarchy,
                                         Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, found.cls, {})
        .dae.elements;
  });
  if (!elements) {
    ErrorQueue::rollBack();
    return {};
  }
  ErrorQueue::deleteCheckpoint();
  return std::move(*elements);
}

}  // namespace

ConnectResult connectComponents(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const Connect::Sets& sets, const Prefix::Prefix& pre,
                                const DAE::ComponentRef& c1, Connect::Face f1,
                                const Types::Type& t1, SCode::Variability vt1,
                                const DAE::ComponentRef& c2, Connect::Face f2,
                                const Types::Type& t2, SCode::Variability vt2, bool flow,
                                Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                                const ConnectionGraph::ConnectionGraph& graph,
                                const DirectionFaces& directionFaces) {
  auto prefixed = [&] {
    DAE::ComponentRef p1 = Prefix::prefixCref(pre, c1);
    DAE::ComponentRef p2 = Prefix::prefixCref(pre, c2);
    return std::make_pair(p1, p2);
  };
  // A connection with an outer connector waits for its inner declaration;
  // the outer side stays relative to the class.
  if (outerConnection(io1, io2)) {
    try {
      auto [p1, p2] = prefixed();
      auto [o1, o2] = referOuter(io1, io2);
      DAE::ComponentRef d1 = o1 ? c1 : p1;
      DAE::ComponentRef d2 = o2 ? c2 : p2;
      DAE::ElementSource source = connectSource(env, pre, d1, d2);
      return withSets(cache, env, ih, Connect::addOuterConnection(pre, sets, d1, d2, io1, io2, f1, f2, source),
                      graph);
    } catch (const Failure&) {
    }
  }
  // Two Real flow variables.
  if (flow && both<Types::T_REAL>(t1, t2)) {
    try {
      auto [p1, p2] = prefixed();
      DAE::ElementSource source = connectSource(env, pre, p1, p2);
      return withSets(cache, env, ih, Connect::addFlow(sets, p1, f1, p2, f2, source), graph);
    } catch (const Failure&) {
    }
  }
  // Flow arrays of Reals, by the first array's outermost size.
  if (flow && both<Types::T_ARRAY>(t1, t2) && knownDim(t1)) {
    try {
      if (elementIs(t1, false) && elementIs(t2, false)) {
        auto [p1, p2] = prefixed();
        DAE::ElementSource source = connectSource(env, pre, p1, p2);
        return withSets(cache, env, ih, Connect::addArrayFlow(sets, p1, f1, p2, f2, *knownDim(t1), source),
                        graph);
      }
    } catch (const Failure&) {
    }
  }
  if (!flow && SCode::isParameterOrConst(vt1) && SCode::isParameterOrConst(vt2)) {
    // Two parameters or constants: their values must agree.
    try {
      auto [p1, p2] = prefixed();
      bool kept = !sets.deletedComponents.covers(p1) && !sets.deletedComponents.covers(p2);
      if (kept && ((Types::basicType(t1) && Types::basicType(t2)) || sameEnumeration(t1, t2))) {
        DAE::ElementSource source = connectSource(env, pre, p1, p2);
        DAE::DAElist dae{{agreementAssert(p1, p2, t1, source)}, DAEUtil::avlTreeNew()};
        return ConnectResult{cache, env, ih, sets, dae, graph};
      }
    } catch (const Failure&) {
    }
    // Two parameter arrays of one size and basic element type: each pair of
    // elements must agree.
    try {
      auto [p1, p2] = prefixed();
      bool kept = !sets.deletedComponents.covers(p1) && !sets.deletedComponents.covers(p2);
      if (kept && parameterArrays(t1, t2)) {
        DAE::ElementSource source = connectSource(env, pre, p1, p2);
        DAE::DAElist dae{{}, DAEUtil::avlTreeNew()};
        for (const std::vector<long>& at : Connect::generateSubscriptList(Types::getDimensionSizes(t1))) {
          const std::vector<DAE::Subscript> subs = Exp::intSubscripts(at);
          dae.elements.push_back(agreementAssert(Exp::replaceCrefSliceSub(p1, subs),
                                                 Exp::replaceCrefSliceSub(p2, subs),
                                                 Types::flattenArrayTypeOpt(t1).first,
                                                 source));
        }
        return ConnectResult{cache, env, ih, sets, dae, graph};
      }
    } catch (const Failure&) {
    }
    // One of them lies in a removed conditional component.
    try {
      if ((Types::basicType(t1) && Types::basicType(t2)) || sameEnumeration(t1, t2) || parameterArrays(t1, t2))
        return withSets(cache, env, ih, sets, graph);
    } catch (const Failure&) {
    }
  }
  // Equal non-flow scalars of one kind (an enumeration: of one type).
  if (!flow && (both<Types::T_REAL>(t1, t2) || both<Types::T_INTEGER>(t1, t2) ||
                both<Types::T_BOOL>(t1, t2) || both<Types::T_STRING>(t1, t2) || sameEnumeration(t1, t2))) {
    try {
      auto [p1, p2] = prefixed();
      DAE::ElementSource source = connectSource(env, pre, p1, p2);
      return withSets(cache, env, ih, Connect::addEqu(sets, p1, p2, source), graph);
    } catch (const Failure&) {
    }
  }
  // Arrays of records, element by element.
  if (both<Types::T_ARRAY>(t1, t2) && knownDim(t1) && knownDim(t2)) {
    try {
      if (elementIs(t1, true) && elementIs(t2, true) && *knownDim(t1) == *knownDim(t2)) {
        const Types::Type& e1 = t1.kind.as<Types::T_ARRAY>().elementType;
        const Types::Type& e2 = t2.kind.as<Types::T_ARRAY>().elementType;
        ConnectResult r = connectArrayComponents(cache, env, ih, sets, pre, c1, f1, e1, vt1, c2, f2, e2, vt2,
                                                 flow, io1, io2, *knownDim(t1), 1, graph, directionFaces);
        r.env = env;
        return r;
      }
    } catch (const Failure&) {
    }
  }
  // Non-flow arrays of equal known sizes, every element.
  if (!flow && both<Types::T_ARRAY>(t1, t2) && knownDim(t1) && knownDim(t2)) {
    try {
      auto [p1, p2] = prefixed();
      DAE::ExpType et1 = Types::elabType(t1);
      DAE::ExpType et2 = Types::elabType(t2);
      auto a1 = et1.is<DAE::ET_ARRAY>();
      auto a2 = et2.is<DAE::ET_ARRAY>();
      if (a1 && a2) {
        std::vector<long> dims1, dims2;
        for (const auto& d : a1->dimensions)
          if (d) dims1.push_back(*d);
        for (const auto& d : a2->dimensions)
          if (d) dims2.push_back(*d);
        if (dims1 == dims2) {
          DAE::ElementSource source = connectSource(env, pre, p1, p2);
          return withSets(cache, env, ih, Connect::addMultiArrayEqu(sets, p1, p2, dims1, source), graph);
        }
      }
    } catch (const Failure&) {
    }
  }
  const auto* x1 = t1.kind.is<Types::T_COMPLEX>();
  const auto* x2 = t2.kind.is<Types::T_COMPLEX>();
  // Connectors with an equality constraint: their parts, and an edge of the
  // connection graph that stands for the connection when it is broken.
  if (x1 && x2 && x1->equalityConstraint && x2->equalityConstraint && graph.update) {
    try {
      auto [p1, p2] = prefixed();
      ConnectResult r = connectComponents(cache, env, ih, sets, pre, c1, f1, t1, vt1, c2, f2, t2, vt2, flow,
                                          io1, io2, ConnectionGraph::NOUPDATE_EMPTY, directionFaces);
      DAE::ElementSource source = connectSource(r.env, pre, p1, p2);
      DAE::Exp zeros = Exp::makeRealArrayOfZeros(x1->equalityConstraint->second);
      DAE::Exp call = DAE::CALL{x1->equalityConstraint->first,
                                {DAE::CREF{p1, DAE::ET_OTHER{}}, DAE::CREF{p2, DAE::ET_OTHER{}}},
                                false,
                                false,
                                DAE::ET_REAL{},
                                DAE::InlineType::NO_INLINE};
      std::vector<DAE::Element> breaking{DAE::EQUATION{zeros, call, source}};
      // When the connection is broken its equation calls the constraint
      // function, which then goes into the flat model as any called function.
      for (DAE::Element& f : equalityConstraintFunction(r.cache, env, x1->equalityConstraint->first))
        breaking.push_back(std::move(f));
      r.graph = ConnectionGraph::addConnection(graph, p1, p2, breaking);
      return r;
    } catch (const Failure&) {
    }
  }
  // Record types that extend a base type.
  if (x1 && x1->baseType) {
    try {
      ConnectResult r = connectComponents(cache, env, ih, sets, pre, c1, f1, *x1->baseType, vt1, c2, f2, t2, vt2,
                                          flow, io1, io2, graph, directionFaces);
      r.env = env;
      return r;
    } catch (const Failure&) {
    }
  }
  if (x2 && x2->baseType) {
    try {
      ConnectResult r = connectComponents(cache, env, ih, sets, pre, c1, f1, t1, vt1, c2, f2, *x2->baseType, vt2,
                                          flow, io1, io2, graph, directionFaces);
      r.env = env;
      return r;
    } catch (const Failure&) {
    }
  }
  // Record connectors, field by field.
  if (x1 && x2) {
    try {
      auto [p1, p2] = prefixed();
      ConnectResult r = connectVars(cache, env, ih, sets, p1, f1, x1->components, vt1, p2, f2, x2->components,
                                    vt2, io1, io2, graph, directionFaces);
      r.env = env;
      return r;
    } catch (const Failure&) {
    }
  }
  try {
    std::string s1 = Exp::printComponentRefStr(c1);
    std::string y1 = Types::unparseType(t1);
    std::string s2 = Exp::printComponentRefStr(c2);
    std::string y2 = Types::unparseType(t2);
    Error::addMessage(Error::INVALID_CONNECTOR_VARIABLE, {s1 + " and " + s2, y1 + " and " + y2});
  } catch (const Failure&) {
  }
  ::print("-Inst.connectComponents failed\n");
  fail();
}

}  // namespace Inst
