// The texts of the equations and variables a failed matching singles out:
// the tokens of the structural-singularity message and the equations the
// diagnosis of index reduction prints.
#include "backend/DAELow.hpp"
#include "backend/Exp.hpp"
#include "runtime/Builtin.hpp"

namespace DAELow {

std::string markedEqnsText(const DAELow& dlow, const std::vector<long>& eqns) {
  std::string out;
  for (long e : eqns) out += equationStr(equationNth(dlow.orderedEqs, e - 1)) + ";\n";
  return out;
}

std::string markedVarsText(const DAELow& dlow, const std::vector<long>& vars) {
  std::string out;
  for (long v : vars) out += Exp::printComponentRefStr(getVarAt(dlow.orderedVars, v).varName) + "(" + intString(v) + "), ";
  return out;
}

void printEquationsOf(const std::vector<long>& eqns, const DAELow& dlow) {
  // Last number first, as the listing walks back from the end.
  for (size_t k = eqns.size(); k-- > 0;) {
    Equation q = equationNth(dlow.orderedEqs, eqns[k] - 1);
    if (const auto* e = q.is<EQUATION>()) {
      print(Exp::printExpStr(e->exp) + " = " + Exp::printExpStr(e->scalar) + "\n");
      continue;
    }
    if (const auto* w = q.is<WHEN_EQUATION>()) {
      const WHEN_EQ& we = w->whenEquation.as<WHEN_EQ>();
      print(Exp::printComponentRefStr(we.left) + " =  " + Exp::printExpStr(we.right) + "\n");
      continue;
    }
    fail();
  }
}

}  // namespace DAELow
