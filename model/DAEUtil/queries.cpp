// Element queries and selections: the predicates that code generation, the
// inner/outer handling and the printers ask of flat-model elements, and the
// selections built on them.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace DAEUtil {

namespace {

// Answers questions about elements in two styles: void predicates return normally for yes and fail
// for no, while the bool ones return their answer. The selections run void predicates through
// succeeds(), which turns a failure into "not selected". They are applied to mixed lists, so the
// variable predicates count on as<DAE::VAR>() failing for other elements. Some selections look at
// the given list alone, others descend into COMP contents, and they differ in whether the
// component nesting survives.
const DAE::VAR& var(const DAE::Element& e) { return e.as<DAE::VAR>(); }

// Turns a condition into the success-or-failure answer that ElementPredicate callers expect.
void require(bool holds) {
  if (!holds) fail();
}

}  // namespace

// is<>() yields a pointer that is null for another kind, hence the explicit comparison to get a
// bool.
void isVar(const DAE::Element& element) { require(element.is<DAE::VAR>() != nullptr); }
void isNotVar(const DAE::Element& element) { require(element.is<DAE::VAR>() == nullptr); }
void isComp(const DAE::Element& element) { require(element.is<DAE::COMP>() != nullptr); }
void isAlgorithm(const DAE::Element& element) { require(element.is<DAE::ALGORITHM>() != nullptr); }
void isFunction(const DAE::Element& element) { require(elementIsFunction(element)); }

// Tests the direction alone, so a parameter with input direction passes too; isInputVar also asks
// for kind VARIABLE.
void isInput(const DAE::Element& element) { require(var(element).direction == DAE::VarDirection::INPUT); }

void isInputVar(const DAE::Element& element) {
  const DAE::VAR& v = var(element);
  require(v.kind == DAE::VarKind::VARIABLE && v.direction == DAE::VarDirection::INPUT);
}

void isOutputVar(const DAE::Element& element) {
  const DAE::VAR& v = var(element);
  require(v.kind == DAE::VarKind::VARIABLE && v.direction == DAE::VarDirection::OUTPUT);
}

void isBidirVar(const DAE::Element& element) {
  const DAE::VAR& v = var(element);
  require(v.kind == DAE::VarKind::VARIABLE && v.direction == DAE::VarDirection::BIDIR);
}

void isPublicVar(const DAE::Element& element) { require(var(element).protection == DAE::VarProtection::PUBLIC); }

void isProtectedVar(const DAE::Element& element) {
  require(var(element).protection == DAE::VarProtection::PROTECTED);
}

// A variable declared both inner and outer counts as inner here, and isOuterVar rejects it, so no
// variable satisfies both predicates.
void isInnerVar(const DAE::Element& element) {
  Absyn::InnerOuter io = var(element).innerOuter;
  require(io == Absyn::InnerOuter::INNER || io == Absyn::InnerOuter::INNEROUTER);
}

void isOuterVar(const DAE::Element& element) { require(var(element).innerOuter == Absyn::InnerOuter::OUTER); }

void isParameter(const DAE::Element& element) { require(var(element).kind == DAE::VarKind::PARAM); }

// Returns false for an element that is not a variable, where the void predicates fail; it can be
// called directly on any element.
bool isParameterOrConstant(const DAE::Element& element) {
  auto v = element.is<DAE::VAR>();
  return v && (v->kind == DAE::VarKind::PARAM || v->kind == DAE::VarKind::CONST);
}

bool isFunctionRefVar(const DAE::Element& element) {
  auto v = element.is<DAE::VAR>();
  return v && v->type.kind.is<Types::T_FUNCTION>() != nullptr;
}

DAE::ComponentRef varCref(const DAE::Element& element) { return var(element).componentRef; }

// The element must be a variable: another kind fails instead of giving false.
bool varHasName(const DAE::Element& element, const DAE::ComponentRef& cref) {
  return Exp::crefEqual(var(element).componentRef, cref);
}

// The flow prefix decides first, whatever the class is. Without it the class state matters: a
// plain variable in a connector gives NON_FLOW, the same variable in a model gives NON_CONNECTOR.
DAE::Flow toFlow(bool isFlow, const ClassInf::State& state) {
  if (isFlow) return DAE::Flow::FLOW;
  return state.is<ClassInf::CONNECTOR>() ? DAE::Flow::NON_FLOW : DAE::Flow::NON_CONNECTOR;
}

DAE::Stream toStream(bool isStream, const ClassInf::State& state) {
  if (isStream) return DAE::Stream::STREAM;
  return state.is<ClassInf::CONNECTOR>() ? DAE::Stream::NON_STREAM : DAE::Stream::NON_STREAM_CONNECTOR;
}

DAE::VarProtection boolVarProtection(bool isProtected) {
  return isProtected ? DAE::VarProtection::PROTECTED : DAE::VarProtection::PUBLIC;
}

// Tests the elements of this list alone and keeps their order. A COMP is tested as an element
// itself, but its contents are not searched; getAllMatchingElements does that.
std::vector<DAE::Element> getMatchingElements(const std::vector<DAE::Element>& elements,
                                              const ElementPredicate& predicate) {
  std::vector<DAE::Element> out;
  for (const DAE::Element& e : elements) {
    if (succeeds([&] { predicate(e); })) out.push_back(e);
  }
  return out;
}

// Selects by isInput and so accepts every variable kind, whereas the output and bidir selections
// below keep just kind VARIABLE.
std::vector<DAE::Element> getInputVars(const std::vector<DAE::Element>& elements) {
  return getMatchingElements(elements, isInput);
}

std::vector<DAE::Element> getOutputVars(const std::vector<DAE::Element>& elements) {
  return getMatchingElements(elements, isOutputVar);
}

std::vector<DAE::Element> getBidirVars(const std::vector<DAE::Element>& elements) {
  return getMatchingElements(elements, isBidirVar);
}

std::vector<DAE::Element> getProtectedVars(const std::vector<DAE::Element>& elements) {
  return getMatchingElements(elements, isProtectedVar);
}

// Keeps the variables of this list except those of record type; variables of other complex types
// stay, and COMP contents are not searched.
std::vector<DAE::Element> getVariableList(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Element> out;
  for (const DAE::Element& e : elements) {
    auto v = e.is<DAE::VAR>();
    if (!v) continue;
    auto c = v->type.kind.is<Types::T_COMPLEX>();
    if (c && c->state.is<ClassInf::RECORD>()) continue;
    out.push_back(e);
  }
  return out;
}

// Stops at the first match in list order and gives nullopt when nothing matches. COMP contents are
// not searched.
std::optional<DAE::Element> findElement(const std::vector<DAE::Element>& elements,
                                        const ElementPredicate& predicate) {
  for (const DAE::Element& e : elements) {
    if (succeeds([&] { predicate(e); })) return e;
  }
  return std::nullopt;
}

namespace {

// A COMP is entered but never tested, so a predicate such as isComp selects nothing here. Matches
// from all depths land in one flat list, in the order of the walk, without their enclosing
// components.
void collectMatching(const std::vector<DAE::Element>& elements, const ElementPredicate& predicate,
                     std::vector<DAE::Element>& out) {
  for (const DAE::Element& e : elements) {
    if (auto c = e.is<DAE::COMP>()) {
      collectMatching(c->elements, predicate, out);
    } else if (succeeds([&] { predicate(e); })) {
      out.push_back(e);
    }
  }
}

void collectTwo(const std::vector<DAE::Element>& elements, const ElementPredicate& first,
                const ElementPredicate& second, std::vector<DAE::Element>& a, std::vector<DAE::Element>& b) {
  for (const DAE::Element& e : elements) {
    if (auto c = e.is<DAE::COMP>()) {
      collectTwo(c->elements, first, second, a, b);
      continue;
    }
    // The two tests are independent: an element that satisfies both predicates goes into both
    // lists, and one that satisfies neither is dropped.
    if (succeeds([&] { first(e); })) a.push_back(e);
    if (succeeds([&] { second(e); })) b.push_back(e);
  }
}

// Applies the rules of isInnerVar and isOuterVar in a single walk, with plain comparisons instead
// of failures. An INNEROUTER variable goes to the inner list alone.
void collectInnerAndOuter(const std::vector<DAE::Element>& elements, std::vector<DAE::Element>& inner,
                          std::vector<DAE::Element>& outer) {
  for (const DAE::Element& e : elements) {
    if (auto c = e.is<DAE::COMP>()) {
      collectInnerAndOuter(c->elements, inner, outer);
      continue;
    }
    const auto* v = e.is<DAE::VAR>();
    if (!v) continue;
    if (v->innerOuter == Absyn::InnerOuter::INNER || v->innerOuter == Absyn::InnerOuter::INNEROUTER)
      inner.push_back(e);
    if (v->innerOuter == Absyn::InnerOuter::OUTER) outer.push_back(e);
  }
}

// Collects flow or stream references, depending on the flag, and qualifies each with the
// components around it. A flow variable i in component r inside component c is found as i, becomes
// r.i on leaving r and c.r.i on leaving c.
void collectFlows(const std::vector<DAE::Element>& elements, bool stream, std::vector<DAE::ComponentRef>& out) {
  for (const DAE::Element& e : elements) {
    if (auto v = e.is<DAE::VAR>()) {
      if (stream ? v->stream == DAE::Stream::STREAM : v->flow == DAE::Flow::FLOW) out.push_back(v->componentRef);
    } else if (auto c = e.is<DAE::COMP>()) {
      // The contents need a list of their own, since the prefix belongs to them alone; appending
      // straight to out would mix them with references found earlier in the enclosing list.
      std::vector<DAE::ComponentRef> inner;
      collectFlows(c->elements, stream, inner);
      DAE::ComponentRef prefix = DAE::CREF_IDENT{c->name, DAE::ET_OTHER{}, {}};
      for (const DAE::ComponentRef& r : inner) out.push_back(Exp::joinCrefs(prefix, r));
    }
  }
}

// Variables keep their component nesting, while equations from every depth are gathered into one
// flat list. Functions, record constructors and external object classes go with the variables;
// whatever else is not a COMP counts as an equation.
void split(const std::vector<DAE::Element>& elements, std::vector<DAE::Element>& vars,
           std::vector<DAE::Element>& eqs) {
  for (const DAE::Element& e : elements) {
    if (e.is<DAE::VAR>() || e.is<DAE::FUNCTION>() || e.is<DAE::RECORD_CONSTRUCTOR>() || e.is<DAE::EXTOBJECTCLASS>()) {
      vars.push_back(e);
    } else if (auto c = e.is<DAE::COMP>()) {
      std::vector<DAE::Element> innerVars;
      // The variables go to a local list that becomes the new COMP, but eqs is the caller's list,
      // which is what flattens the equations. The COMP is emitted even if no variables were found
      // in it.
      split(c->elements, innerVars, eqs);
      vars.push_back(DAE::COMP{c->name, std::move(innerVars), c->source});
    } else {
      eqs.push_back(e);
    }
  }
}

}  // namespace

std::vector<DAE::Element> getAllMatchingElements(const std::vector<DAE::Element>& elements,
                                                 const ElementPredicate& predicate) {
  std::vector<DAE::Element> out;
  collectMatching(elements, predicate, out);
  return out;
}

std::pair<DAE::DAElist, DAE::DAElist> findAllMatchingElements(const DAE::DAElist& dae, const ElementPredicate& first,
                                                             const ElementPredicate& second) {
  // Both results start with the same functions and an empty element list, so each half is a
  // complete DAElist.
  std::pair<DAE::DAElist, DAE::DAElist> out{{{}, dae.functions}, {{}, dae.functions}};
  collectTwo(dae.elements, first, second, out.first.elements, out.second.elements);
  return out;
}

// The first result holds the inner variables, the second the outer ones.
std::pair<DAE::DAElist, DAE::DAElist> findInnerAndOuterVars(const DAE::DAElist& dae) {
  std::pair<DAE::DAElist, DAE::DAElist> out{{{}, dae.functions}, {{}, dae.functions}};
  collectInnerAndOuter(dae.elements, out.first.elements, out.second.elements);
  return out;
}

std::vector<DAE::ComponentRef> getFlowVariables(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::ComponentRef> out;
  collectFlows(elements, false, out);
  return out;
}

std::vector<DAE::ComponentRef> getStreamVariables(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::ComponentRef> out;
  collectFlows(elements, true, out);
  return out;
}

std::pair<DAE::DAElist, DAE::DAElist> splitDAEIntoVarsAndEquations(const DAE::DAElist& dae) {
  std::pair<DAE::DAElist, DAE::DAElist> out{{{}, dae.functions}, {{}, dae.functions}};
  split(dae.elements, out.first.elements, out.second.elements);
  return out;
}

// Just the derivative mappers contribute. Each gives its derivative function, then the default
// derivative if there is one, then the lower-order derivatives; a list without mappers gives an
// empty result.
std::vector<Absyn::Path> getDerivativePaths(const std::vector<DAE::FunctionDefinition>& definitions) {
  // Defined as a union with the paths of the later definitions, so folded
  // from the last definition.
  std::vector<Absyn::Path> acc;
  // The index is tested before it is decremented, which is what lets an unsigned counter run down
  // to zero: three definitions are visited as 2, 1, 0, and an empty list skips the loop.
  for (size_t i = definitions.size(); i-- > 0;) {
    auto m = definitions[i].is<DAE::FUNCTION_DER_MAPPER>();
    if (!m) continue;
    std::vector<Absyn::Path> own{m->derivativeFunction};
    if (m->defaultDerivative) own.push_back(*m->defaultDerivative);
    own.insert(own.end(), m->lowerOrderDerivatives.begin(), m->lowerOrderDerivatives.end());
    acc = Util::listUnion(own, acc);
  }
  return acc;
}

}  // namespace DAEUtil
