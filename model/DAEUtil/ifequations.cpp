// If-equations to if-expressions before lowering: leading literal conditions
// select or drop their branches; an undecided if-equation becomes one
// residual equation per position, 0.0 = if c1 then l1 - r1 elseif ... else
// le - re, after the if-equations within its branches became equations so.
// An if-equation that fits neither stays as it is.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace DAEUtil {

namespace {

std::vector<DAE::Element> transformList(const std::vector<DAE::Element>& elements, bool constantSelectionOnly) {
  return transformIfEqToExpr(DAE::DAElist{elements, avlTreeNew()}, constantSelectionOnly).elements;
}

std::vector<DAE::Element> selectBranches(const std::vector<DAE::Exp>& conditions,
                                         const std::vector<std::vector<DAE::Element>>& branches,
                                         const std::vector<DAE::Element>& elseBranch,
                                         const DAE::ElementSource& source, bool branchDropped,
                                         bool constantSelectionOnly) {
  if (conditions.empty() && branches.empty()) return elseBranch;
  try {
    if (!branches.empty() && !conditions.empty()) {
      if (auto b = conditions.front().is<DAE::BCONST>()) {
        if (b->value) return transformList(branches.front(), constantSelectionOnly);
        std::vector<DAE::Exp> restConds(conditions.begin() + 1, conditions.end());
        std::vector<std::vector<DAE::Element>> restBranches(branches.begin() + 1, branches.end());
        return transformList(
            selectBranches(restConds, restBranches, elseBranch, source, true, constantSelectionOnly),
            constantSelectionOnly);
      }
    }
  } catch (const Failure&) {
  }
  // The flag stops this and ifEqToExpr from handing an undecided equation
  // back and forth.
  if (!branchDropped) fail();
  return ifEqToExpr(DAE::IF_EQUATION{conditions, branches, elseBranch, source}, constantSelectionOnly);
}

// The common number of equations of the branches, -1 when two differ.
long ifEqToExpr2(const std::vector<std::vector<DAE::Element>>& branches) {
  if (branches.empty()) fail();
  long n = static_cast<long>(branches.back().size());
  for (size_t i = branches.size() - 1; i-- > 0;) {
    if (static_cast<long>(branches[i].size()) != n) n = -1;
  }
  return n;
}

std::vector<DAE::Element> makeEquationsFromIf(const std::vector<DAE::Exp>& conditions,
                                              const std::vector<std::vector<DAE::Element>>& branches,
                                              const std::vector<DAE::Element>& elseBranch,
                                              const DAE::ElementSource& source) {
  if (conditions.size() != branches.size()) fail();
  for (const auto& b : branches) {
    if (b.size() != elseBranch.size()) fail();
  }
  std::vector<DAE::Element> out;
  out.reserve(elseBranch.size());
  for (size_t i = 0; i < elseBranch.size(); ++i) {
    std::vector<DAE::Exp> residuals;
    residuals.reserve(branches.size());
    for (const auto& b : branches) residuals.push_back(makeEquationToResidualExp(b[i]));
    DAE::Exp e = Exp::makeNestedIf(conditions, residuals, makeEquationToResidualExp(elseBranch[i]));
    out.push_back(DAE::EQUATION{DAE::RCONST{0.0}, e, source});
  }
  return out;
}

bool numericType(const DAE::ExpType& t) { return t.is<DAE::ET_INT>() || t.is<DAE::ET_REAL>(); }

}  // namespace

DAE::DAElist transformIfEqToExpr(const DAE::DAElist& dae, bool constantSelectionOnly) {
  // Rewritten elements stand where the if-equation stood. The pieces carry
  // no functions of their own, so the tree is the given one.
  DAE::DAElist out{{}, dae.functions};
  out.elements.reserve(dae.elements.size());
  for (const DAE::Element& e : dae.elements) {
    if (auto c = e.is<DAE::COMP>()) {
      out.elements.push_back(DAE::COMP{c->name, transformList(c->elements, constantSelectionOnly), c->source});
      continue;
    }
    try {
      std::vector<DAE::Element> replaced = ifEqToExpr(e, constantSelectionOnly);
      out.elements.insert(out.elements.end(), replaced.begin(), replaced.end());
    } catch (const Failure&) {
      out.elements.push_back(e);
    }
  }
  return out;
}

std::vector<DAE::Element> ifEqToExpr(const DAE::Element& element, bool constantSelectionOnly) {
  const DAE::IF_EQUATION& ifeq = element.as<DAE::IF_EQUATION>();
  try {
    return transformList(selectBranches(ifeq.conditions, ifeq.trueBranches, ifeq.elseBranch, ifeq.source, false,
                                        constantSelectionOnly),
                         constantSelectionOnly);
  } catch (const Failure&) {
  }
  if (constantSelectionOnly) return {element};
  try {
    // An if-equation inside a branch is rewritten first: where it becomes
    // equations, they count and pair up as the branch's own.
    std::vector<std::vector<DAE::Element>> branches;
    branches.reserve(ifeq.trueBranches.size());
    for (const std::vector<DAE::Element>& b : ifeq.trueBranches) branches.push_back(transformList(b, false));
    const std::vector<DAE::Element> elseBranch = transformList(ifeq.elseBranch, false);
    long n = ifEqToExpr2(branches);
    if (n == static_cast<long>(elseBranch.size()))
      return makeEquationsFromIf(ifeq.conditions, branches, elseBranch, ifeq.source);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- DAE.ifEqToExpr failed " + dumpElementsStr({element}));
  fail();
}

// Only equations whose two sides are Integer or Real have a residual: a
// difference of Booleans or strings is no expression, so such an
// if-equation is kept.
DAE::Exp makeEquationToResidualExp(const DAE::Element& element) {
  const DAE::EQUATION& eq = element.as<DAE::EQUATION>();
  if (!numericType(Exp::typeof(eq.lhs)) || !numericType(Exp::typeof(eq.rhs))) fail();
  // The residual equation of an if-equation within a branch is its own
  // residual.
  if (const auto* zero = eq.lhs.is<DAE::RCONST>(); zero && zero->value == 0.0 && eq.rhs.is<DAE::IFEXP>())
    return eq.rhs;
  return DAE::BINARY{eq.lhs, DAE::SUB{DAE::ET_REAL{}}, eq.rhs};
}

DAE::Exp crefToExp(const DAE::ComponentRef& cref) { return DAE::CREF{cref, DAE::ET_OTHER{}}; }

}  // namespace DAEUtil
