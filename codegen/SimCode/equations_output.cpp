// The output blocks (those no state derivative needs) split into the blocks
// that compute continuous variables and those that compute discrete ones.
// A block is discrete when it solves a variable of a discrete kind, or when
// one of its equations involves only discrete quantities once its own
// variables are taken as discrete; every discrete block's variables join
// the discrete set that later blocks are tested against.
#include "codegen/SimCode.hpp"

#include <unordered_map>

#include "base/Builtin.hpp"
#include "model/Exp.hpp"

namespace SimCode {

namespace {

// A container of its own: adding to a container stores into the arrays it
// shares with the one it was made from.
DAELow::Variables copyVars(const DAELow::Variables& vars) { return DAELow::listVar(DAELow::varList(vars)); }

// The name a reference shares with every variable a lookup of it can find:
// the reference without the subscripts of its last identifier (an array's
// elements, and the rows of a matrix, have the array's name).
std::string baseName(const DAE::ComponentRef& cr) {
  return Exp::printComponentRefStr(Exp::crefStripLastSubs(cr));
}

// The references that the discreteness test of the equations can look up:
// those of every expression it reads, wherever they stand.
std::vector<DAE::ComponentRef> lookedUp(const std::vector<DAELow::Equation>& eqns) {
  std::vector<DAE::Exp> work;
  std::vector<DAE::ComponentRef> out;
  for (const DAELow::Equation& eq : eqns) {
    if (const auto* e = eq.is<DAELow::EQUATION>()) {
      work.push_back(e->exp);
      work.push_back(e->scalar);
    } else if (const auto* a = eq.is<DAELow::ARRAY_EQUATION>()) {
      work.insert(work.end(), a->crefOrDerCref.begin(), a->crefOrDerCref.end());
    } else if (const auto* s = eq.is<DAELow::SOLVED_EQUATION>()) {
      out.push_back(s->componentRef);
      work.push_back(s->exp);
    } else if (const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>()) {
      work.push_back(r->exp);
    } else if (const auto* al = eq.is<DAELow::ALGORITHM>()) {
      work.insert(work.end(), al->in.begin(), al->in.end());
    } else if (const auto* c = eq.is<DAELow::COMPLEX_EQUATION>()) {
      work.push_back(c->lhs);
      work.push_back(c->rhs);
    }
  }
  while (!work.empty()) {
    const DAE::Exp e = std::move(work.back());
    work.pop_back();
    auto push = [&work](const std::vector<DAE::Exp>& es) { work.insert(work.end(), es.begin(), es.end()); };
    if (const auto* c = e.is<DAE::CREF>()) {
      out.push_back(c->componentRef);
    } else if (const auto* b = e.is<DAE::BINARY>()) {
      push({b->left, b->right});
    } else if (const auto* b = e.is<DAE::LBINARY>()) {
      push({b->left, b->right});
    } else if (const auto* r = e.is<DAE::RELATION>()) {
      push({r->left, r->right});
    } else if (const auto* u = e.is<DAE::UNARY>()) {
      work.push_back(u->operand);
    } else if (const auto* u = e.is<DAE::LUNARY>()) {
      work.push_back(u->operand);
    } else if (const auto* c = e.is<DAE::CAST>()) {
      work.push_back(c->operand);
    } else if (const auto* i = e.is<DAE::IFEXP>()) {
      push({i->condition, i->thenBranch, i->elseBranch});
    } else if (const auto* c = e.is<DAE::CALL>()) {
      push(c->arguments);
    } else if (const auto* a = e.is<DAE::ARRAY>()) {
      push(a->elements);
    } else if (const auto* t = e.is<DAE::TUPLE>()) {
      push(t->elements);
    } else if (const auto* m = e.is<DAE::MATRIX>()) {
      for (const auto& row : m->rows)
        for (const DAE::MatrixEntry& x : row) work.push_back(x.first);
    } else if (const auto* r = e.is<DAE::RANGE>()) {
      push({r->start, r->stop});
      if (r->step) work.push_back(*r->step);
    } else if (const auto* a = e.is<DAE::ASUB>()) {
      work.push_back(a->array);
    } else if (const auto* s = e.is<DAE::SIZE>()) {
      work.push_back(s->array);
      if (s->dimension) work.push_back(*s->dimension);
    } else if (const auto* r = e.is<DAE::REDUCTION>()) {
      push({r->body, r->range});
    }
  }
  return out;
}

// The discrete set, and beside it its variables by the name they share
// with the references that can find them, each variable once by its own
// name (a later one replaces it, as in the set).
class DiscreteSet {
 public:
  explicit DiscreteSet(DAELow::Variables vars) : vars_(std::move(vars)) { index(DAELow::varList(vars_)); }

  const DAELow::Variables& vars() const { return vars_; }

  void add(const std::vector<DAELow::Var>& vs) {
    vars_ = DAELow::addVars(vs, vars_);
    index(vs);
  }

  // Whether an equation of the block involves only discrete quantities
  // when the marked variables are added to the set. The test runs on a
  // small set of the marked variables and the variables that the equations'
  // references can find, which answers every lookup the test makes as the
  // whole set with the marked variables would, and leaves the set alone.
  bool discreteWith(const std::vector<DAELow::Var>& marked, const std::vector<DAELow::Equation>& eqns,
                    const DAELow::Variables& knownVars) const {
    std::vector<DAELow::Var> found;
    std::unordered_map<std::string, bool> seen;
    for (const DAE::ComponentRef& cr : lookedUp(eqns)) {
      std::string base = baseName(cr);
      if (!seen.emplace(base, true).second) continue;
      const auto group = byBase_.find(base);
      if (group == byBase_.end()) continue;
      for (const auto& entry : group->second) found.push_back(entry.second);
    }
    const DAELow::Variables trial = DAELow::addVars(marked, DAELow::listVar(found));
    for (const DAELow::Equation& eq : eqns)
      if (DAELow::isDiscreteEquation(eq, trial, knownVars)) return true;
    return false;
  }

 private:
  void index(const std::vector<DAELow::Var>& vs) {
    for (const DAELow::Var& v : vs)
      byBase_[baseName(v.varName)].insert_or_assign(Exp::printComponentRefStr(v.varName), v);
  }

  DAELow::Variables vars_;
  std::unordered_map<std::string, std::unordered_map<std::string, DAELow::Var>> byBase_;
};

// The block's equations and the variables they solve.
std::pair<std::vector<DAELow::Equation>, std::vector<DAELow::Var>> blockEquations(
    const DAELow::Variables& vars, const DAELow::EquationArray& eqns, const std::vector<long>& ass2,
    const std::vector<long>& block) {
  std::vector<DAELow::Equation> blockEqns;
  std::vector<DAELow::Var> solved;
  for (long n : block) {
    auto [eq, v] = getEquationAndSolvedVar(n, eqns, vars, ass2);
    blockEqns.push_back(std::move(eq));
    solved.push_back(std::move(v));
  }
  return {std::move(blockEqns), std::move(solved)};
}

// Adds the block's variables to the set when the block is discrete; false
// (the set unchanged) when it is not.
bool addWhenDiscrete(DiscreteSet& set, const DAELow::Variables& vars, const DAELow::Variables& knownVars,
                     const DAELow::EquationArray& eqns, const std::vector<long>& ass2,
                     const std::vector<long>& block) {
  auto [blockEqns, solved] = blockEquations(vars, eqns, ass2, block);
  for (const DAELow::Var& v : solved)
    if (DAELow::isVarDiscrete(v)) {
      set.add(solved);
      return true;
    }
  std::vector<DAELow::Var> marked;
  marked.reserve(solved.size());
  for (const DAELow::Var& v : solved) marked.push_back(DAELow::setVarKind(v, DAELow::DISCRETE{}));
  if (!set.discreteWith(marked, blockEqns, knownVars)) return false;
  set.add(marked);
  return true;
}

}  // namespace

std::pair<Blocks, Blocks> splitOutputBlocks(const DAELow::DAELow& dlow, const std::vector<long>& ass1,
                                            const std::vector<long>& ass2, const DAELow::IncidenceMatrix& m,
                                            const DAELow::IncidenceMatrixT& mt, const Blocks& blocks) {
  std::vector<DAELow::Var> discrete;
  for (const DAELow::Var& v : DAELow::varList(dlow.orderedVars))
    if (DAELow::isVarDiscrete(v)) discrete.push_back(v);
  auto [continuousBlocks, discreteBlocks, set] =
      splitOutputBlocks2(DAELow::listVar(discrete), dlow.orderedVars, dlow.knownVars, dlow.orderedEqs, ass1, ass2,
                         m, mt, blocks);
  return {std::move(continuousBlocks), std::move(discreteBlocks)};
}

std::tuple<Blocks, Blocks, DAELow::Variables> splitOutputBlocks2(
    const DAELow::Variables& discrete, const DAELow::Variables& vars, const DAELow::Variables& knownVars,
    const DAELow::EquationArray& eqns, const std::vector<long>&, const std::vector<long>& ass2,
    const DAELow::IncidenceMatrix&, const DAELow::IncidenceMatrixT&, const Blocks& blocks) {
  Blocks continuousBlocks;
  Blocks discreteBlocks;
  // The set grows as blocks are found discrete; the caller's set stays as
  // it was given.
  DiscreteSet set(copyVars(discrete));
  for (const std::vector<long>& block : blocks) {
    // Any failure while classifying a block makes it continuous.
    if (tryCall([&] { return addWhenDiscrete(set, vars, knownVars, eqns, ass2, block); }).value_or(false))
      discreteBlocks.push_back(block);
    else
      continuousBlocks.push_back(block);
  }
  return {std::move(continuousBlocks), std::move(discreteBlocks), set.vars()};
}

DAELow::Variables blockSolvesDiscrete(const DAELow::Variables& discrete, const DAELow::Variables& vars,
                                      const DAELow::Variables& knownVars, const DAELow::EquationArray& eqns,
                                      const std::vector<long>& ass2, const std::vector<long>& block) {
  DiscreteSet set(discrete);
  if (!addWhenDiscrete(set, vars, knownVars, eqns, ass2, block)) fail();
  return set.vars();
}

}  // namespace SimCode
