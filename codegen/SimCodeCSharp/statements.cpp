// Equations, algorithm statements and helper-variable assignments of the
// C# target.
#include "codegen/SimCodeCSharp/internal.hpp"

namespace SimCodeCSharp {

using namespace detail;

Text equation_(const Text& txt, const SimEqSystem& eq, const Context& context) {
  if (const auto* a = eq.is<SimCode::SIMEQ_ASSIGN>()) {
    try {
      auto [e, p] = expTexts(a->exp, context);
      Text t = varRef(soft(Tpl::writeText(txt, p)), a->cref);
      return str(writeAsDouble(str(t, " = "), a->exp, e), ";");
    } catch (const Failure&) {
    }
  }
  return str(txt, "equation_NOT_YET_IMPLEMENTED");
}

namespace {

// The statements of a branch, one per line, indented by 2, then a soft new line.
template <class Helper>
Text branch(const Text& txt, const std::vector<Algorithm::Statement>& stmts, const Context& context, Helper helper) {
  Text t = iterate(indent(txt, 2), newLineIter(), [&](const Text& in) { return helper(in, stmts, context); });
  return Tpl::popBlock(soft(t));
}

}  // namespace

Text algStatement(const Text& txt, const Algorithm::Statement& statement, const Context& context) {
  RuntimeOptions::enter("SimCodeCSharp.algStatement");
  try {
    if (const auto* a = statement.is<Algorithm::STMT_ASSIGN>()) {
      const auto* lhs = a->lhs.is<DAE::CREF>();
      if (lhs && lhs->componentRef.is<DAE::WILD>()) {
        auto [e, p] = expTexts(a->rhs, context);
        return Tpl::writeText(soft(Tpl::writeText(txt, p)), e);
      }
      if (lhs) {
        auto [e, p] = expTexts(a->rhs, context);
        auto [t, p2] = scalarLhsCref(soft(Tpl::writeText(txt, p)), a->lhs, context, p);
        return str(Tpl::writeText(str(t, " = "), e), ";");
      }
      auto [l, lp] = daeExp(Tpl::emptyTxt(), a->lhs, context, Tpl::emptyTxt());
      auto [r, p] = daeExp(Tpl::emptyTxt(), a->rhs, context, lp);
      Text t = Tpl::writeText(soft(Tpl::writeText(txt, p)), l);
      return str(Tpl::writeText(str(t, " = "), r), ";");
    }
    if (const auto* i = statement.is<Algorithm::STMT_IF>()) {
      auto [c, p] = expTexts(i->condition, context);
      Text t = line(Tpl::writeText(str(soft(Tpl::writeText(txt, p)), "if ("), c), ") {\n");
      t = line(branch(t, i->statements, context, &lm_81), "}\n");
      return elseExpr(t, i->elseBranch, context);
    }
  } catch (const Failure&) {
  }
  return str(txt, "NOT_IMPLEMENTED_ALG_STATEMENT");
}

Text elseExpr(const Text& txt, const Algorithm::Else& elseBranch, const Context& context) {
  RuntimeOptions::enter("SimCodeCSharp.elseExpr");
  if (const auto* ei = elseBranch.is<Algorithm::ELSEIF>()) {
    auto [c, p] = expTexts(ei->condition, context);
    Text t = line(txt, "else {\n");
    t = line(Tpl::writeText(str(soft(Tpl::writeText(t, p)), "if ("), c), ") {\n");
    t = line(branch(t, ei->statements, context, &lm_83), "}\n");
    return str(soft(elseExpr(t, ei->elseBranch, context)), "}");
  }
  if (const auto* e = elseBranch.is<Algorithm::ELSE>()) {
    return str(branch(line(txt, "else {\n"), e->statements, context, &lm_84), "}");
  }
  return txt;
}

TextPair scalarLhsCref(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp) {
  const auto* c = exp.is<DAE::CREF>();
  if (!c || !c->componentRef.is<DAE::CREF_IDENT>()) return {str(txt, "ONLY IDENT SUPPORTED"), preExp};
  try {
    if (!SimCode::crefNoSub(c->componentRef)) return daeExpCrefRhs(txt, exp, context, preExp);
  } catch (const Failure&) {
  }
  return {varRef(txt, c->componentRef), preExp};
}

Text foo(const Text& txt, const std::vector<DAE::Exp>& exps, const std::vector<long>& indices) {
  Text t = txt;
  for (size_t k = 0; k < exps.size() && k < indices.size(); ++k) {
    auto [e, p] = expTexts(exps[k], SimCode::contextSimulationDescrete);
    t = str(num(str(soft(Tpl::writeText(t, p)), "localData->helpVars["), indices[k]), "] = ");
    t = line(Tpl::writeText(t, e), ";\n");
  }
  return t;
}

namespace {

Text statements(const Text& txt, const std::vector<Algorithm::Statement>& stmts, const Context& context) {
  return eachElement(txt, stmts, [&](const Text& t, const Algorithm::Statement& s) { return algStatement(t, s, context); });
}

}  // namespace

Text lm_81(const Text& txt, const std::vector<Algorithm::Statement>& s, const Context& c) { return statements(txt, s, c); }
Text lm_83(const Text& txt, const std::vector<Algorithm::Statement>& s, const Context& c) { return statements(txt, s, c); }
Text lm_84(const Text& txt, const std::vector<Algorithm::Statement>& s, const Context& c) { return statements(txt, s, c); }

}  // namespace SimCodeCSharp
