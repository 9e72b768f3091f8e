// The small steps that recur in equation instantiation: the class-state
// transition of an equation, the branch of an if-equation with constant
// conditions, equations in reinit form and calls used as equations.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "base/Builtin.hpp"

namespace Inst {

ClassInf::State instEquationCommonCiTrans(const ClassInf::State& state, SCode::Initial initial) {
  // Equations of initial sections never move the class state.
  if (initial == SCode::Initial::INITIAL) return state;
  return ClassInf::trans(state, ClassInf::Event::FOUND_EQUATION);
}

std::vector<SCode::EEquation> selectList(const std::vector<bool>& conditions,
                                         const std::vector<std::vector<SCode::EEquation>>& branches,
                                         const std::vector<SCode::EEquation>& otherwise) {
  size_t n = std::min(conditions.size(), branches.size());
  for (size_t i = 0; i < n; ++i)
    if (conditions[i]) return branches[i];
  if (conditions.size() != branches.size()) fail();
  return otherwise;
}

DAE::Element makeDAEArrayEqToReinitForm(const DAE::Element& element) {
  if (const auto* d = element.is<DAE::DEFINE>()) return DAE::REINIT{d->componentRef, d->exp, d->source};
  if (const auto* e = element.is<DAE::EQUATION>())
    if (const auto* c = e->lhs.is<DAE::CREF>()) return DAE::REINIT{c->componentRef, e->rhs, e->source};
  if (const auto* q = element.is<DAE::EQUEQUATION>())
    return DAE::REINIT{q->cref1, DAE::CREF{q->cref2, Exp::crefLastType(q->cref2)}, q->source};
  ::print("Failure in: makeDAEArrayEqToReinitForm\n");
  fail();
}

namespace {

// The NORETCALL elements of exp appended to out: an array's elements last
// first, each nested array the same way.
void noRetCalls(const DAE::Exp& exp, const DAE::ElementSource& source, std::vector<DAE::Element>& out) {
  if (const auto* call = exp.is<DAE::CALL>()) {
    out.push_back(DAE::NORETCALL{call->path, call->arguments, source});
    return;
  }
  const auto& array = exp.as<DAE::ARRAY>();
  for (size_t k = array.elements.size(); k-- > 0;) noRetCalls(array.elements[k], source, out);
}

}  // namespace

DAE::DAElist instEquationNoRetCallVectorization(const DAE::Exp& exp, const DAE::ElementSource& source) {
  std::vector<DAE::Element> out;
  noRetCalls(exp, source, out);
  return DAE::DAElist{std::move(out), DAEUtil::avlTreeNew()};
}

}  // namespace Inst
