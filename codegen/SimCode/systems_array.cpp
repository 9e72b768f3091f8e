// Blocks of several equations in two special forms, tried before the
// Jacobian forms: the scalar equations of one array equation, written as
// the assignment of the whole array, and the outputs of one algorithm
// section, written as the section itself.
#include "codegen/SimCode.hpp"
#include "codegen/SimCodegen.hpp"

#include "base/Builtin.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

namespace SimCode {

namespace {

const std::string arrayFormText = "array equations currently only supported on form v = functioncall(...)";


bool isRefTo(const DAE::Exp& e, const DAE::ComponentRef& v) {
  const auto* c = e.is<DAE::CREF>();
  return c && Exp::crefEqual(v, c->componentRef);
}

}  // namespace

void singleArrayEquation(const std::vector<DAELow::Equation>& eqns) { singleArrayEquation2(eqns); }

void singleArrayEquation2(const std::vector<DAELow::Equation>& eqns) {
  for (const DAELow::Equation& e : eqns)
    if (!e.is<DAELow::ARRAY_EQUATION>()) fail();
}

void singleAlgorithmSection(const std::vector<DAELow::Equation>& eqns) { singleAlgorithmSection2(eqns); }

void singleAlgorithmSection2(const std::vector<DAELow::Equation>& eqns) {
  for (const DAELow::Equation& e : eqns)
    if (!e.is<DAELow::ALGORITHM>()) fail();
}

SimEqSystem createSingleArrayEqnCode(const std::vector<DAELow::Equation>& eqns, const DAELow::Variables& vars,
                                     const Array<DAELow::MultiDimEquation>& arrayEqs) {
  try {
    if (eqns.empty()) fail();
    const auto* a = eqns.front().is<DAELow::ARRAY_EQUATION>();
    if (!a) fail();
    const DAELow::MultiDimEquation& md = arrayNth(arrayEqs, a->index);
    const std::vector<DAELow::Var> vs = DAELow::varList(vars);
    if (vs.empty()) fail();
    // The array's name as an identifier of generated code, the same
    // conversion the indexed system's names went through.
    const std::string name =
        DAELow::generatedName(Exp::printComponentRefStr(Exp::crefStripLastSubs(DAELow::varOrigCref(vs.front()))));
    const DAE::ComponentRef v = DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}};
    auto [e1, e2] = solveTrivialArrayEquation(v, md.left, md.right);
    return createSingleArrayEqnCode2(v, e1, e2);
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {arrayFormText});
  fail();
}

// The array forms are the default road's: one solver of the trivial form and
// one reading of a vectorised reference serve both roads.
std::pair<DAE::Exp, DAE::Exp> solveTrivialArrayEquation(const DAE::ComponentRef& v, const DAE::Exp& e1,
                                                        const DAE::Exp& e2) {
  return SimCodegen::solveTrivialArrayEquation(v, e1, e2);
}

SimEqSystem createSingleArrayEqnCode2(const DAE::ComponentRef& v, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (isRefTo(e1, v)) return SIMEQ_ARRAY_ASSIGN{v, e2};
  if (isRefTo(e2, v)) return SIMEQ_ARRAY_ASSIGN{v, e1};
  if (auto w = tryCall([&e2] { return getVectorizedCrefFromExp(e2); })) return SIMEQ_ARRAY_ASSIGN{*w, e1};
  if (auto w = tryCall([&e1] { return getVectorizedCrefFromExp(e1); })) return SIMEQ_ARRAY_ASSIGN{*w, e2};
  Error::addMessage(Error::INTERNAL_ERROR, {"createSingleArrayEqnCode2 failed"});
  fail();
}

DAE::ComponentRef getVectorizedCrefFromExp(const DAE::Exp& e) { return SimCodegen::getVectorizedCrefFromExp(e); }

DAE::ComponentRef getVectorizedCrefFromExpMatrix(const std::vector<DAE::MatrixEntry>& row) {
  return SimCodegen::getVectorizedCrefFromExpMatrix(row);
}

SimEqSystem createSingleAlgorithmCode(const std::vector<DAELow::Equation>& eqns, const DAELow::Variables& vars,
                                      const Array<Algorithm::Algorithm>& algorithms) {
  if (eqns.empty()) fail();
  const auto* a = eqns.front().is<DAELow::ALGORITHM>();
  if (!a) fail();
  const Algorithm::Algorithm& alg = arrayNth(algorithms, a->index);
  std::vector<DAE::ComponentRef> solved;
  for (const DAELow::Var& v : DAELow::varList(vars)) solved.push_back(DAELow::varCref(v));
  std::vector<DAE::ComponentRef> outs;
  outs.reserve(a->out.size());
  for (const DAE::Exp& o : a->out) outs.push_back(Exp::expCref(o));
  if (Util::listSetEqualOnTrue(solved, outs, [](const DAE::ComponentRef& x, const DAE::ComponentRef& y) {
        return Exp::crefEqual(x, y);
      }))
    return SIMEQ_ALGORITHM{alg.statementLst};
  const DAE::Element element = DAE::ALGORITHM{alg, a->source};
  Error::addMessage(Error::INTERNAL_ERROR, {"Inverse Algorithm needs to be solved for in " +
                                            DAEUtil::dumpAlgorithmsStr({element}) +
                                            ". This is not implemented yet.\n"});
  fail();
}

}  // namespace SimCode
