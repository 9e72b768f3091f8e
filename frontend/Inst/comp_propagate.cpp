// The prefixes written on a structured component (direction, variability,
// inner/outer) pushed down onto the flat variables of its class, and the
// bindings of a record parameter handed to its field variables.
#include "frontend/Inst.hpp"

#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Inst {

namespace {

// Each function below changes VAR elements and walks into COMP elements; every
// other element stays as it is, in place.
DAE::Element directionOf(const DAE::Element& el, Absyn::Direction d) {
  if (auto c = el.is<DAE::COMP>())
    return DAE::COMP{c->name, propagateDirection(c->elements, d), c->source};
  if (auto v = el.is<DAE::VAR>()) {
    if (v->direction != DAE::VarDirection::BIDIR) {
      // A variable with a direction of its own keeps it; the conflict is
      // reported whatever the two directions are.
      Error::addMessage(Error::COMPONENT_INPUT_OUTPUT_MISMATCH,
                        {Dump::directionSymbol(d), Exp::printComponentRefStr(v->componentRef)});
      return el;
    }
    DAE::VAR var = *v;
    var.direction = d == Absyn::Direction::INPUT ? DAE::VarDirection::INPUT : DAE::VarDirection::OUTPUT;
    return var;
  }
  return el;
}

DAE::Element variabilityOf(const DAE::Element& el, SCode::Variability v) {
  if (auto c = el.is<DAE::COMP>())
    return DAE::COMP{c->name, propagateVariability(c->elements, v), c->source};
  if (auto var = el.is<DAE::VAR>()) {
    if (v == SCode::Variability::PARAM) {
      if (var->kind == DAE::VarKind::CONST) return el;
      DAE::VAR r = *var;
      r.kind = DAE::VarKind::PARAM;
      return r;
    }
    if (v == SCode::Variability::CONST) {
      DAE::VAR r = *var;
      r.kind = DAE::VarKind::CONST;
      return r;
    }
  }
  // A discrete prefix changes no variable.
  return el;
}

DAE::Element innerOuterOf(const DAE::Element& el, Absyn::InnerOuter io) {
  if (auto c = el.is<DAE::COMP>())
    return DAE::COMP{c->name, propagateInnerOuter(c->elements, io), c->source};
  if (auto var = el.is<DAE::VAR>()) {
    if (ModUtil::isUnspecified(var->innerOuter)) {
      DAE::VAR r = *var;
      r.innerOuter = io;
      return r;
    }
  }
  return el;
}

}  // namespace

std::vector<DAE::Element> propagateDirection(const std::vector<DAE::Element>& elements,
                                             Absyn::Direction direction) {
  if (direction == Absyn::Direction::BIDIR) return elements;
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const auto& el : elements) out.push_back(directionOf(el, direction));
  return out;
}

std::vector<DAE::Element> propagateVariability(const std::vector<DAE::Element>& elements,
                                               SCode::Variability variability) {
  if (variability == SCode::Variability::VAR) return elements;
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const auto& el : elements) out.push_back(variabilityOf(el, variability));
  return out;
}

std::vector<DAE::Element> propagateInnerOuter(const std::vector<DAE::Element>& elements,
                                              Absyn::InnerOuter innerOuter) {
  if (innerOuter == Absyn::InnerOuter::UNSPECIFIED) return elements;
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const auto& el : elements) out.push_back(innerOuterOf(el, innerOuter));
  return out;
}

std::vector<DAE::Element> propagateAllAttributes2(const std::vector<DAE::Element>& elements,
                                                  Absyn::Direction direction,
                                                  Absyn::InnerOuter innerOuter,
                                                  SCode::Variability variability) {
  // Element by element: the direction first, then the variability, then the
  // inner/outer prefix, so the messages of one element come before those of
  // the next.
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const auto& el : elements) {
    DAE::Element e1 = direction == Absyn::Direction::BIDIR ? el : directionOf(el, direction);
    DAE::Element e2 = variability == SCode::Variability::VAR ? e1 : variabilityOf(e1, variability);
    out.push_back(innerOuter == Absyn::InnerOuter::UNSPECIFIED ? e2 : innerOuterOf(e2, innerOuter));
  }
  return out;
}

DAE::DAElist propagateAllAttributes(const DAE::DAElist& dae, Absyn::Direction direction,
                                    Absyn::InnerOuter innerOuter,
                                    SCode::Variability variability) {
  return DAE::DAElist{propagateAllAttributes2(dae.elements, direction, innerOuter, variability),
                      dae.functions};
}

DAE::DAElist propagateAttributes(const DAE::DAElist& dae, Absyn::Direction direction,
                                 Absyn::InnerOuter innerOuter, SCode::Variability variability) {
  return propagateAllAttributes(dae, direction, innerOuter, variability);
}

SCode::Attributes propagateClassPrefix(const SCode::Attributes& attr, const Prefix::Prefix& pre) {
  const auto* p = pre.is<Prefix::PREFIX>();
  if (!p) return attr;
  if (p->classPrefix == SCode::Variability::VAR) return attr;
  // A constant stays a constant.
  if (attr.variability == SCode::Variability::CONST) return attr;
  SCode::Attributes r = attr;
  r.variability = p->classPrefix;
  return r;
}

DAE::DAElist propagateBinding(const DAE::DAElist& vars, const DAE::DAElist& equations) {
  if (equations.elements.empty()) return vars;
  std::vector<DAE::Element> out;
  out.reserve(vars.elements.size());
  for (const auto& el : vars.elements) {
    if (auto v = el.is<DAE::VAR>(); v && !v->binding) {
      if (auto e = findCorrespondingBinding(v->componentRef, equations.elements)) {
        DAE::VAR r = *v;
        r.binding = *e;
        out.push_back(std::move(r));
        continue;
      }
    }
    out.push_back(el);
  }
  return DAE::DAElist{std::move(out), vars.functions};
}

}  // namespace Inst
