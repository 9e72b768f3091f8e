// For-equations, unrolled during instantiation: the range (written, taken
// from the size of an array the iterator subscripts, or the literals of an
// enumeration type) is evaluated to Integer values or enumeration literals
// and the body instantiated once per value with the iterator a constant
// bound to it.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

const Types::Type& integerType() {
  static const Types::Type& t = *new Types::Type{Types::T_INTEGER{{}}, std::nullopt};
  return t;
}

void traceUnrollFailure(const Values::Value& value) {
  Debug::fprint("failtrace", "- Inst.unroll ");
  Debug::fcall("failtrace", ValuesUtil::printVal, value);
  Debug::fprint("failtrace", " failed\n");
}

}  // namespace

UnrollResult unroll(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod, const Prefix::Prefix& prefix,
                    const Connect::Sets& sets, const ClassInf::State& state, const std::string& iterator,
                    const Values::Value& range, const std::vector<SCode::EEquation>& body, SCode::Initial initial,
                    bool impl, const ConnectionGraph::ConnectionGraph& graph,
                    const std::optional<Types::Type>& iteratorType) {
  const auto* array = range.is<Values::ARRAY>();
  const Types::Type& type = iteratorType ? *iteratorType : integerType();
  if (!array) {
    traceUnrollFailure(range);
    fail();
  }
  const std::vector<Values::Value>& values = array->elements;
  UnrollResult acc{cache, DAEUtil::emptyDae, sets, graph};
  ClassInf::State currentState = state;
  std::vector<DAE::DAElist> daes;
  daes.reserve(values.size());
  for (size_t k = 0; k < values.size(); ++k) {
    try {
      // Each value in a fresh loop scope on the environment given.
      Env::Env scope = Env::openScope(env, false, std::string(Env::forScopeName));
      scope = Env::extendFrameForIterator(scope, iterator, type, Types::VALBOUND{values[k]},
                                          SCode::Variability::CONST);
      SectionResult r = instEquationList(acc.cache, scope, InstanceHierarchy::InstanceHierarchy{}, mod, prefix,
                                          acc.sets, currentState, body, initial, impl, acc.graph);
      daes.push_back(std::move(r.dae));
      acc.cache = std::move(r.cache);
      acc.sets = std::move(r.sets);
      acc.graph = std::move(r.graph);
      currentState = std::move(r.state);
    } catch (const Failure&) {
      // Each step of the walk over the values reports the values it was
      // given, the innermost first.
      if (ZubOptions::debugFlag("failtrace"))
        for (size_t j = k + 1; j-- > 0;)
          traceUnrollFailure(Values::ARRAY{std::vector<Values::Value>(values.begin() + static_cast<long>(j), values.end())});
      fail();
    }
  }
  if (!daes.empty()) acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

namespace eqcases {

namespace {

const DAE::ComponentRef iteratorRef(const std::string& name) { return DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}}; }

// Succeeds when the name is an unbound Integer or enumeration variable of
// variability VAR (the iterator of a loop scope whose range has Integer or
// enumeration elements); gives the lookup's cache.
Env::Cache checkIterator(const Env::Cache& cache, const Env::Env& env, const std::string& name) {
  Lookup::VarResult v = Lookup::lookupVar(cache, env, iteratorRef(name));
  const Types::Attributes& at = v.attributes;
  if (at.flowPrefix || at.streamPrefix || at.accessibility != SCode::Accessibility::READ_WRITE ||
      at.variability != SCode::Variability::VAR)
    fail();
  const auto* e = v.type.kind.is<Types::T_ENUM>();
  if (!(v.type.kind.is<Types::T_INTEGER>() || (e != nullptr && !e->index)) || !v.binding.is<Types::UNBOUND>()) fail();
  return v.cache;
}

// The element type of a range elaborated to an array.
const Types::Type& rangeElementType(const Types::Properties& prop) {
  const auto& p = prop.as<Types::PROP>();
  return p.type.kind.as<Types::T_ARRAY>().elementType;
}

SectionResult unrolled(const EquationArgs& a, const SCode::EQ_FOR& eq, const Env::Cache& cache,
                        const Env::Env& scope, const Values::Value& range, const DAE::DAElist& rangeDae,
                        const std::optional<Types::Type>& iteratorType = std::nullopt) {
  UnrollResult u = unroll(cache, scope, a.mod, a.prefix, a.sets, a.state, eq.index, range, eq.equations, a.initial,
                          a.impl, a.graph, iteratorType);
  ClassInf::State state = instEquationCommonCiTrans(a.state, a.initial);
  return {u.cache, a.env, a.ih, DAEUtil::joinDaes(u.dae, rangeDae), u.sets, state, u.graph};
}

// The literals of the enumeration of a range's element type for the values
// of the range: a range of literals evaluates to their positions, and the
// iterator takes the literal at each position.
Values::Value enumerationLiterals(const Types::T_ENUM& element, const Values::Value& range) {
  const auto* array = range.is<Values::ARRAY>();
  if (array == nullptr || !element.path.is<Absyn::QUALIFIED>()) return range;
  const Absyn::Path enumeration = Absyn::stripLast(element.path);
  std::vector<Values::Value> literals;
  literals.reserve(array->elements.size());
  for (const Values::Value& v : array->elements) {
    const auto* i = v.is<Values::INTEGER>();
    if (i == nullptr) {
      literals.push_back(v);
      continue;
    }
    std::optional<Values::Value> literal = ValuesUtil::enumerationLiteral(enumeration, element.names, i->integer);
    if (!literal) fail();
    literals.push_back(std::move(*literal));
  }
  return Values::ARRAY{std::move(literals)};
}

// A range expression evaluated in a loop scope typed by its elements. The
// iterator of a range of enumeration literals has the enumeration's type and
// takes each literal in turn.
SectionResult explicitRange(const EquationArgs& a, const SCode::EQ_FOR& eq, const Absyn::Exp& rangeSyntax) {
  Elaborated r = elabEquationExp(a.cache, a.env, rangeSyntax, a.impl, true);
  // A range that is no array (for i in x with x a scalar) is the writer's
  // mistake, reported as the same loop in an algorithm is.
  if (const auto* p = r.prop.is<Types::PROP>(); p && !p->type.kind.is<Types::T_ARRAY>()) {
    Error::addMessage(Error::FOR_EXPRESSION_TYPE_ERROR, {Exp::printExpStr(r.exp), Types::unparseType(p->type)});
    fail();
  }
  const Types::Type element = Static::enumerationVariableType(rangeElementType(r.prop));
  // The iterator of an unrolled loop takes Integer values or enumeration
  // literals only; a loop over the elements of any other type is refused
  // with a reason instead of failing quietly. A range without elements ({}
  // is typed Real[0]) runs no step whatever its element type: the body is
  // not instantiated, as for an enumeration without literals.
  if (!element.kind.is<Types::T_INTEGER>() && !element.kind.is<Types::T_ENUM>()) {
    const Types::ArrayDim& size = r.prop.as<Types::PROP>().type.kind.as<Types::T_ARRAY>().dimension;
    if (size && *size == 0) return unrolled(a, eq, r.cache, a.env, Values::ARRAY{{}}, r.dae);
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"Iteration over " + Exp::printExpStr(r.exp) + " of type " +
                           Types::unparseType(r.prop.as<Types::PROP>().type) + " in a for-equation",
                       "Iterate over the indices of the array"});
    fail();
  }
  Env::Env scope = addForLoopScope(a.env, eq.index, element);
  Env::Cache cache2 = checkIterator(r.cache, scope, eq.index);
  const Ceval::StartOfUnboundParameter startTaken;
  auto [cache3, value, st] =
      Ceval::ceval(cache2, a.env, r.exp, a.impl, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
  if (const auto* e = element.kind.is<Types::T_ENUM>()) {
    const Values::Value literals = enumerationLiterals(*e, value);
    return unrolled(a, eq, cache3, scope, literals, r.dae, element);
  }
  return unrolled(a, eq, cache3, scope, value, r.dae);
}

// for i loop ... end for: the range is 1:size(x, k) of the first array x the
// iterator subscripts (at position k).
SectionResult implicitRange(const EquationArgs& a, const SCode::EQ_FOR& eq) {
  std::vector<SCode::IteratorUse> uses = SCode::findIteratorInEEquationLst(eq.index, eq.equations);
  if (uses.empty()) {
    Error::addMessage(Error::IMPLICIT_ITERATOR_NOT_FOUND_IN_LOOP_BODY, {eq.index});
    fail();
  }
  return explicitRange(a, eq, rangeExpression(uses.front()));
}

// The literals of the enumeration type a range names, with the lookup's
// cache and the enumeration's full path; fails for any other range.
struct EnumerationClass {
  Env::Cache cache;
  std::vector<SCode::Ident> literals;
  Absyn::Path path;
};
EnumerationClass enumerationClass(const EquationArgs& a, const Absyn::ComponentRef& name) {
  Lookup::ClassResult c = Lookup::lookupClass(a.cache, a.env, Absyn::crefToPath(name), false);
  std::optional<std::vector<SCode::Ident>> names = SCode::enumerationLiterals(c.cls);
  if (!names) fail();
  Absyn::Path path = Absyn::FULLYQUALIFIED{Absyn::joinPathsOpt(Env::getEnvPath(c.env), Absyn::IDENT{c.cls->name})};
  return {c.cache, std::move(*names), std::move(path)};
}

// for e in E loop ... end for with E an enumeration type: e runs over the
// range from the first literal of E to its last. An enumeration without
// literals runs no step.
SectionResult enumerationRange(const EquationArgs& a, const SCode::EQ_FOR& eq, const Absyn::ComponentRef& name,
                               const EnumerationClass& e) {
  if (e.literals.empty()) {
    const Types::Type type = Static::enumerationPositionType(e.path);
    Env::Env scope = addForLoopScope(a.env, eq.index, type);
    Env::Cache cache2 = checkIterator(e.cache, scope, eq.index);
    return unrolled(a, eq, cache2, scope, Values::ARRAY{{}}, DAEUtil::emptyDae, type);
  }
  const auto literal = [&name](const std::string& id) -> Absyn::Exp {
    return Absyn::CREF{Absyn::joinCrefs(name, Absyn::CREF_IDENT{id, {}})};
  };
  return explicitRange(a, eq, Absyn::RANGE{literal(e.literals.front()), std::nullopt, literal(e.literals.back())});
}

// A range that cannot be evaluated while the iterator is also an Integer
// variable of the class: an unsupported loop. Always fails.
[[noreturn]] void nonConstantRange(const EquationArgs& a, const SCode::EQ_FOR& eq) {
  Env::Cache cache1 = checkIterator(a.cache, a.env, eq.index);
  Elaborated r = elabEquationExp(cache1, a.env, eq.range, a.impl, true);
  const auto& p = r.prop.as<Types::PROP>();
  const auto& array = p.type.kind.as<Types::T_ARRAY>();
  if (!array.elementType.kind.is<Types::T_INTEGER>() || p.constness != Types::Const::C_VAR) fail();
  Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE, {"Non-constant iteration bounds", "No suggestion"});
  fail();
}

}  // namespace

SectionResult forEquation(const EquationArgs& a, const SCode::EQ_FOR& eq) {
  if (eq.range.is<Absyn::END>()) {
    try {
      return implicitRange(a, eq);
    } catch (const Failure&) {
    }
  } else if (const auto* c = eq.range.is<Absyn::CREF>()) {
    // A name of an enumeration type is no range expression: when its body
    // fails, the loop fails with the body's messages alone.
    std::optional<EnumerationClass> e;
    try {
      e = enumerationClass(a, c->componentRef);
    } catch (const Failure&) {
    }
    if (e) return enumerationRange(a, eq, c->componentRef, *e);
  }
  try {
    return explicitRange(a, eq, eq.range);
  } catch (const Failure&) {
  }
  nonConstantRange(a, eq);
}

}  // namespace eqcases

}  // namespace Inst
