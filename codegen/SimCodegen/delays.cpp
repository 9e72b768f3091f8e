// Delayed expressions ("function_storeDelayed"), and the selections of
// continuous equations and of the output blocks that solve discrete
// variables.
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"

namespace SimCodegen {

using detail::at1;

// Turns each delay call into one statement that stores the current value of its expression. The
// temporary number runs on from call to call, so the merged code has no clashes, and the next free
// one is returned. An empty list gives an empty function and the number unchanged.
std::pair<Codegen::CFunction, long> generateStoreDelayed2(const std::vector<DAE::Exp>& delayCalls, long cgId) {
  std::vector<Codegen::CFunction> codes;
  for (size_t k = 0; k < delayCalls.size(); ++k) {
    try {
      const auto* c = delayCalls[k].is<DAE::CALL>();
      const auto* id = c != nullptr ? c->path.is<Absyn::IDENT>() : nullptr;
      // Only an unqualified "delay" with exactly four arguments is accepted; the check also
      // protects the fixed argument indices used below.
      if (id == nullptr || id->name != "delay" || c->arguments.size() != 4) fail();
      // The last two arguments change places: delay(a, b, c, d) becomes storeDelayedExpression(a,
      // b, d, c).
      const DAE::Exp store = DAE::CALL{Absyn::IDENT{"storeDelayedExpression"},
                                       {c->arguments[0], c->arguments[1], c->arguments[3], c->arguments[2]},
                                       false,
                                       true,
                                       DAE::ET_NORETCALL{},
                                       DAE::InlineType::NORMAL_INLINE};
      auto [f, v, cg1] = Codegen::generateExpression(store, cgId, Codegen::simContext);
      codes.push_back(Codegen::cAddStatements(f, {v + ";"}));
      cgId = cg1;
    } catch (const Failure&) {
      // Once for the bad call and once for every call before it, as each
      // level of a walk over the list reports.
      for (size_t i = 0; i <= k; ++i) detail::internalError("generateStoreDelayed2 failed");
      throw;
    }
  }
  return {Codegen::cMergeFns(codes), cgId};
}

// Builds the whole C function. Temporaries start at 0 because the function shares its body with no
// other code, and the final number is not needed.
std::string generateStoreDelayed(const DAELow::DAELow& dae) {
  const std::vector<DAE::Exp> calls = DAELow::delayCalls(dae);
  Codegen::CFunction f = detail::withMemoryState(detail::intFunction("function_storeDelayed", {""}));
  auto [stores, cg] = generateStoreDelayed2(calls, 0);
  // The return is added last, after head and stores are merged. A return ahead of the memory-state
  // clean-up would leave the generated function before the state was restored.
  f = Codegen::cAddCleanups(Codegen::cMergeFns({f, stores}), {"return 0;"});
  return Codegen::cPrintFunctionsStr({f});
}

// equations[k] is taken to be equation number first + k, so the list must be one unbroken run in
// equation order. An equation is dropped when the variable it solves is discrete.
std::vector<DAELow::Equation> selectContinuousEquations(const std::vector<DAELow::Equation>& equations, long first,
                                                        const std::vector<long>& eqnToVar,
                                                        const DAELow::DAELow& dae) {
  std::vector<DAELow::Equation> kept;
  for (size_t k = 0; k < equations.size(); ++k) {
    // Both numbers are 1-based, while the variable array is read from 0. With first = 5 and k = 0,
    // entry 5 of eqnToVar is read; if it holds 3, the variable at index 2 is tested.
    const long v = at1(eqnToVar, first + static_cast<long>(k));
    const DAELow::Var x = DAELow::vararrayNth(dae.orderedVars.varArr, v - 1);
    if (!hasDiscreteVar({x})) kept.push_back(equations[k]);
  }
  return kept;
}

namespace {

// The variables the block's equations solve, looked up in vars.
std::optional<std::vector<DAELow::Var>> solvedVars(const std::vector<long>& block, const DAELow::EquationArray& eqns,
                                                   const DAELow::Variables& vars, const std::vector<long>& eqnToVar,
                                                   std::vector<DAELow::Equation>* equations) {
  // A failure for any equation makes the whole result empty. The equations list may then be partly
  // filled, so it is used only when a result came back.
  return tryCall([&] {
    std::vector<DAELow::Var> out;
    for (long e : block) {
      auto [eq, var] = getEquationAndSolvedVar(e, eqns, vars, eqnToVar);
      out.push_back(var);
      if (equations != nullptr) equations->push_back(eq);
    }
    return out;
  });
}

// A container of its own: adding to a container stores into the arrays it
// shares with the one it came from.
DAELow::Variables copyVars(const DAELow::Variables& vars) {
  DAELow::Variables out = DAELow::emptyVars();
  for (const DAELow::Var& v : DAELow::varList(vars)) out = DAELow::addVar(v, out);
  return out;
}

}  // namespace

// Sorts each block into discrete or continuous, keeping block order. The discrete set grows along
// the way, so the outcome for a block can depend on the blocks before it.
SplitBlocks splitOutputBlocks2(const DAELow::Variables& discreteVars, const DAELow::Variables& vars,
                               const DAELow::Variables& knownVars, const DAELow::EquationArray& eqns,
                               const std::vector<long>& eqnToVar, const std::vector<std::vector<long>>& blocks) {
  // The set is copied first because later additions would otherwise write into the caller's
  // discreteVars.
  SplitBlocks out{{}, {}, copyVars(discreteVars)};
  DAELow::Variables& d = out.discreteVars;
  for (const std::vector<long>& b : blocks) {
    if (auto solved = solvedVars(b, eqns, vars, eqnToVar, nullptr)) {
      bool anyDiscrete = false;
      for (const DAELow::Var& v : *solved) anyDiscrete = anyDiscrete || DAELow::isVarDiscrete(v);
      if (anyDiscrete) {
        if (auto added = tryCall([&] { return DAELow::addVars(*solved, d); })) {
          d = *added;
          out.discrete.push_back(b);
          continue;
        }
      }
    }
    // The block's variables looked up by their numbers in the discrete set.
    std::vector<DAELow::Equation> equations;
    if (auto found = solvedVars(b, eqns, d, eqnToVar, &equations)) {
      // The block counts as discrete if at least one of its equations is discrete once its own
      // variables are assumed to be so.
      const bool isDiscrete = [&] {
        try {
          std::vector<DAELow::Var> marked;
          for (const DAELow::Var& v : *found) marked.push_back(DAELow::setVarKind(v, DAELow::DISCRETE{}));
          // The trial runs on a copy, so a block that proves continuous, or a failure, leaves the
          // gathered set as it was.
          const DAELow::Variables d1 = DAELow::addVars(marked, copyVars(d));
          bool any = false;
          for (const DAELow::Equation& eq : equations) any = any || DAELow::isDiscreteEquation(eq, d1, knownVars);
          if (!any) return false;
          // Only now does the trial set become the gathered one, and later blocks see these
          // variables as discrete.
          d = DAELow::addVars(marked, d1);
          return true;
        } catch (const Failure&) {
          return false;
        }
      }();
      if (isDiscrete) {
        out.discrete.push_back(b);
        continue;
      }
    }
    // Blocks whose lookups failed end up here as well, so every input block lands in exactly one
    // of the two lists.
    out.continuous.push_back(b);
  }
  return out;
}

}  // namespace SimCodegen
