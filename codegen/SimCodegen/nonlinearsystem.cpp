// The code of an algebraic loop solved by the runtime's nonlinear solver: a
// residual function that reads the unknowns from the solver's guess xloc and
// writes res, and the statements that seed the solver, call it with that
// function and copy the solution back into the unknowns.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/filetext.hpp"
#include "codegen/SimCodegen/systems.hpp"
#include "base/Builtin.hpp"

#include <functional>

namespace SimCodegen {

namespace {

// A whole-array reference of an array equation with the dimensions dims,
// whose elements are all unknowns, as the array of its element references
// (nested by dimension, row-major), so that the replacement reaches them
// (the unknowns are the elements, never the whole array; the stored array
// would hold the values before the solver's guess). An element is the
// reference with the subscripts, or, in translated names, the identifier
// followed by "$lB" i "$c" j ... "$rB".
DAE::Exp expandUnknownArrays(const DAE::Exp& e, const VarTransform::VariableReplacements& repl,
                             const std::vector<long>& dims) {
  if (dims.empty()) return e;
  for (long d : dims)
    if (d < 1) return e;
  auto isUnknown = [&](const DAE::ComponentRef& cr) {
    return succeeds([&] { VarTransform::getReplacement(repl, cr); });
  };
  // Builds the elements below the subscripts chosen so far; fails when an
  // element is not an unknown.
  struct Builder {
    const std::vector<long>& dims;
    const DAE::ComponentRef& whole;
    const DAE::CREF_IDENT* id;
    bool translated;
    const std::function<bool(const DAE::ComponentRef&)>& isUnknown;
    DAE::Exp build(std::vector<long>& subs) const {
      const size_t level = subs.size();
      if (level == dims.size()) {
        DAE::ComponentRef el = whole;
        if (translated) {
          std::string name = id->ident + DAELow::leftBraketStr;
          for (size_t k = 0; k < subs.size(); ++k) name += (k ? DAELow::commaStr : "") + intString(subs[k]);
          el = DAE::CREF_IDENT{name + DAELow::rightBraketStr, DAE::ET_REAL{}, {}};
        } else {
          std::vector<DAE::Subscript> ss;
          for (long i : subs) ss.push_back(DAE::INDEX{DAE::ICONST{i}});
          el = Exp::subscriptCref(whole, ss);
        }
        if (!isUnknown(el)) fail();
        return DAE::CREF{el, DAE::ET_REAL{}};
      }
      std::vector<DAE::Exp> items;
      for (long i = 1; i <= dims[level]; ++i) {
        subs.push_back(i);
        items.push_back(build(subs));
        subs.pop_back();
      }
      const std::vector<std::optional<long>> rest(dims.begin() + static_cast<long>(level), dims.end());
      return DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_REAL{}, rest}, level + 1 == dims.size(), items};
    }
  };
  const std::function<bool(const DAE::ComponentRef&)> unknown = isUnknown;
  auto visit = [&](const std::pair<DAE::Exp, bool>& in) -> std::pair<DAE::Exp, bool> {
    const auto* c = in.first.is<DAE::CREF>();
    if (!c || !Exp::crefLastSubs(c->componentRef).empty()) return in;
    const auto* id = c->componentRef.is<DAE::CREF_IDENT>();
    for (bool translated : {false, true}) {
      if (translated && !id) continue;
      std::vector<long> subs;
      const Builder b{dims, c->componentRef, id, translated, unknown};
      if (auto r = tryCall([&] { return b.build(subs); })) return {*r, in.second};
    }
    return in;
  };
  return Exp::traverseExp(e, visit, true).first;
}

}  // namespace

Codegen::StmtResult generateOdeSystem2NonlinearResiduals2(const std::vector<DAELow::Equation>& eqns,
                                                          const Array<DAELow::MultiDimEquation>& arrayEqs,
                                                          long first, const VarTransform::VariableReplacements& repl,
                                                          long cgId) {
  std::vector<Codegen::CFunction> parts;
  std::vector<DAELow::Equation> work = eqns;
  size_t pos = 0;
  long i = first;
  while (pos < work.size()) {
    const DAELow::Equation& eq = work[pos];
    if (const auto* e = eq.is<DAELow::EQUATION>()) {
      const DAE::Exp r = Exp::simplify(DAE::BINARY{e->exp, DAE::SUB{Exp::typeof(e->exp)}, e->scalar});
      const DAE::Exp r2 = VarTransform::replaceExp(r, repl, skipPreOperator);
      auto [c, v, cg] = Codegen::generateExpression(r2, cgId, Codegen::simContext);
      parts.push_back(Codegen::cAddStatements(c, {"    res[" + intString(i) + "] = " + v + ";"}));
      cgId = cg;
      ++i;
      ++pos;
    } else if (const auto* re = eq.is<DAELow::RESIDUAL_EQUATION>()) {
      const DAE::Exp r2 = VarTransform::replaceExp(Exp::simplify(re->exp), repl, skipPreOperator);
      auto [c, v, cg] = Codegen::generateExpression(r2, cgId, Codegen::simContext);
      parts.push_back(Codegen::cAddStatements(c, {"    res[" + intString(i) + "] = " + v + ";"}));
      cgId = cg;
      ++i;
      ++pos;
    } else if (const auto* a = eq.is<DAELow::ARRAY_EQUATION>()) {
      // One statement fills the residuals of all entries of the array
      // equation; its other entries leave the list.
      const long index = a->index;
      std::vector<DAELow::Equation> rest(work.begin() + static_cast<long>(pos), work.end());
      rest = removeArrayEquationIndex(rest, index);
      const DAELow::MultiDimEquation& md = arrayEqs.get(index + 1);
      const DAE::Exp left = VarTransform::replaceExp(expandUnknownArrays(md.left, repl, md.dimSize), repl, skipPreOperator);
      const DAE::Exp right =
          VarTransform::replaceExp(expandUnknownArrays(md.right, repl, md.dimSize), repl, skipPreOperator);
      auto [c1, lt, cg1] = Codegen::generateExpression(left, cgId, Codegen::simContext);
      auto [c2, rt, cg2] = Codegen::generateExpression(right, cg1, Codegen::simContext);
      parts.push_back(Codegen::cAddStatements(
          Codegen::cMergeFns({c1, c2}),
          {"sub_real_array_data_mem(&" + lt + ", &" + rt + ", &res[" + intString(i) + "]);"}));
      if (md.dimSize.empty()) fail();
      long size = 1;
      for (long d : md.dimSize) size = intMul(size, d);
      cgId = cg2;
      i += size;
      work = std::move(rest);
      pos = 0;
    } else {
      fail();
    }
  }
  return {Codegen::cMergeFns(parts), cgId};
}

namespace {

// The walk shared by the seeding and the copy-back: the statements of each
// unknown, the last unknown's first. A failure prints text once for the
// failing unknown and once for each before it.
template <class F>
Codegen::StmtResult perUnknownFromLast(const std::vector<DAE::ComponentRef>& unknowns, long first, long cgId,
                                       const std::string& failText, F&& lines) {
  std::vector<std::string> stmts;
  for (size_t j = unknowns.size(); j-- > 0;) {
    try {
      const std::string s = Exp::printComponentRefStr(unknowns[j]);
      for (std::string& l : lines(s, first + static_cast<long>(j))) stmts.push_back(std::move(l));
    } catch (const Failure&) {
      for (size_t k = 0; k <= j; ++k) print(failText);
      throw;
    }
  }
  return {Codegen::cAddStatements(Codegen::cEmptyFunction, stmts), cgId};
}

}  // namespace

Codegen::StmtResult generateOdeSystem2NonlinearSetvector(const std::vector<DAE::ComponentRef>& unknowns, long first,
                                                         long cgId) {
  return perUnknownFromLast(unknowns, first, cgId, "generateOdeSystem2NonlinearSetvector failed\n",
                            [](const std::string& s, long i) {
                              return std::vector<std::string>{"nls_x[" + intString(i) + "] = extraPolate(" + s + ");",
                                                              "nls_xold[" + intString(i) + "] = old(&" + s + ");"};
                            });
}

Codegen::StmtResult generateOdeSystem2NonlinearStoreResults(const std::vector<DAE::ComponentRef>& unknowns,
                                                            long first, long cgId) {
  return perUnknownFromLast(unknowns, first, cgId, "-generateOdeSystem2NonlinearStoreResults failed\n",
                            [](const std::string& s, long i) {
                              return std::vector<std::string>{s + " = nls_x[" + intString(i) + "];"};
                            });
}

Codegen::StmtResult generateOdeSystem2NonlinearCall(bool mixed, const std::string& k, long cgId) {
  const std::string fn = mixed ? "solve_nonlinear_system_mixed(residualFunc" : "solve_nonlinear_system(residualFunc";
  return {Codegen::cAddStatements(Codegen::cEmptyFunction, {fn + k + ", " + k + ");"}), cgId};
}

Codegen::CFunction residualFunctionHeader(const std::string& k) {
  return Codegen::cMakeFunction("void", "residualFunc" + k, {},
                                {"int *n", "double* xloc", "double* res", "int* iflag"});
}

Codegen::CFunction nonlinearSolverCode(long numResiduals, const Codegen::CFunction& seed,
                                       const Codegen::CFunction& call, const Codegen::CFunction& store) {
  return Codegen::cMergeFns(
      {Codegen::cAddStatements(Codegen::cEmptyFunction, {"start_nonlinear_system(" + intString(numResiduals) + ");"}),
       seed, call, store, Codegen::cAddStatements(Codegen::cEmptyFunction, {"end_nonlinear_system();"})});
}

BlockCode generateOdeSystem2NonlinearResiduals(bool mixed, const std::vector<DAE::ComponentRef>& unknowns,
                                               const std::vector<DAELow::Equation>& eqns,
                                               const Array<DAELow::MultiDimEquation>& arrayEqs, long cgId,
                                               const std::string& note) {
  try {
    const VarTransform::VariableReplacements repl = makeResidualReplacements(unknowns);
    auto [body, cg1] = generateOdeSystem2NonlinearResiduals2(eqns, arrayEqs, 0, repl, cgId);
    // The number is drawn only once the residual statements exist.
    const std::string k = intString(tick());
    const Codegen::CFunction residual =
        addMemoryManagement(Codegen::cMergeFns({residualFunctionHeader(k), body}));
    auto [seed, cg2] = generateOdeSystem2NonlinearSetvector(unknowns, 0, cg1);
    auto [call0, cg3] = generateOdeSystem2NonlinearCall(mixed, k, cg2);
    Codegen::CFunction call = call0;
    if (!note.empty())
      call = Codegen::cMergeFns(
          {Codegen::cAddStatements(Codegen::cEmptyFunction,
                                   {"sim_nonlinear_note(" + k + ", \"" + filetext::literal(note) + "\");"}),
           call0});
    auto [store, cg4] = generateOdeSystem2NonlinearStoreResults(unknowns, 0, cg3);
    return {nonlinearSolverCode(static_cast<long>(eqns.size()), seed, call, store), cg4, {residual}};
  } catch (const Failure&) {
  }
  print("generate_ode_system2_nonlinear_residuals failed\n");
  fail();
}

}  // namespace SimCodegen
