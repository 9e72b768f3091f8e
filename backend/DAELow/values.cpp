// The bindings of the known variables evaluated to values. Unqualified
// known variables are put into an environment over the built-in one; each
// binding is then evaluated there, from the last variable to the first, and
// a binding that does not evaluate keeps its variable as it was.
#include "backend/DAELow.hpp"
#include "backend/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Env.hpp"
#include "runtime/PrintBuffer.hpp"

#include <algorithm>

namespace DAELow {

namespace {

// The variable of the environment that stands for v.
Types::Var envVar(const Var& v, const std::string& ident) {
  Types::Binding binding =
      v.bindExp ? Types::Binding(Types::EQBOUND{*v.bindExp, std::nullopt, Types::Const::C_CONST})
                : Types::Binding(Types::UNBOUND{});
  return Types::Var{ident,
                    Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::CONST,
                                      Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
                    false, generateDaeType(v.varType), binding};
}

// The variable's one identifier; for any other name, its warning and
// nothing.
const DAE::CREF_IDENT* unqualified(const Var& v) {
  if (const auto* ident = v.varName.is<DAE::CREF_IDENT>()) return ident;
  if (v.varName.is<DAE::CREF_QUAL>()) {
    PrintBuffer::append("Warning, skipping a variable qualified:");
    PrintBuffer::append(Exp::printComponentRefStr(v.varName));
  } else {
    PrintBuffer::append("Warning, skipping a variable :");
  }
  return nullptr;
}

// Each variable added to the innermost frame in turn, as extendFrameV adds
// it.
Env::Env addVariablesInTurn(const std::vector<Var>& vs, Env::Env env) {
  for (const Var& v : vs) {
    const auto* ident = unqualified(v);
    if (!ident) continue;
    try {
      env = Env::extendFrameV(env, envVar(v, ident->ident), std::nullopt, Env::InstStatus::UNTYPED, Env::Env{});
    } catch (const Failure&) {
      PrintBuffer::append("Warning, skipping a variable :");
    }
  }
  return env;
}

// The entries of a well-formed tree in key order; false for a node without
// entry that has children.
bool entriesInOrder(const Env::AvlTree& tree, std::vector<const Env::AvlEntry*>& out) {
  std::vector<const Env::AVL_NODE*> walk;
  const Env::AVL_NODE* n = &*tree;
  auto child = [](const std::optional<Env::AvlTree>& c) -> const Env::AVL_NODE* {
    return c ? &**c : nullptr;
  };
  while (n || !walk.empty()) {
    while (n) {
      if (!n->entry) {
        if (n->left || n->right) return false;
        n = nullptr;
        break;
      }
      walk.push_back(n);
      n = child(n->left);
    }
    if (walk.empty()) break;
    n = walk.back();
    walk.pop_back();
    out.push_back(&*n->entry);
    n = child(n->right);
  }
  return true;
}

// A balanced tree of the entries [lo, hi), which are in key order.
std::optional<Env::AvlTree> balancedTree(std::vector<Env::AvlEntry>& entries, size_t lo, size_t hi) {
  if (lo == hi) return std::nullopt;
  const size_t mid = lo + (hi - lo) / 2;
  std::optional<Env::AvlTree> left = balancedTree(entries, lo, mid);
  std::optional<Env::AvlTree> right = balancedTree(entries, mid + 1, hi);
  const long height = 1 + std::max(left ? (*left)->height : 0L, right ? (*right)->height : 0L);
  return Env::AvlTree(Env::AVL_NODE{std::move(entries[mid]), height, std::move(left), std::move(right)});
}

// The environment with the unqualified variables in its innermost frame,
// their warnings as addVariablesInTurn gives them. The frame's tree is
// built once from its entries and the variables in key order (a later
// variable of a name taking the place of an earlier entry), instead of one
// insertion each: lookups in it find what they find after the insertions.
Env::Env addVariablesToEnv(const std::vector<Var>& vs, const Env::Env& env) {
  std::vector<const Env::AvlEntry*> old;
  if (env.empty() || !entriesInOrder(env[0]->classesAndVars, old)) return addVariablesInTurn(vs, env);
  std::vector<Env::AvlEntry> added;
  for (const Var& v : vs) {
    const auto* ident = unqualified(v);
    if (!ident) continue;
    added.push_back(Env::AvlEntry{
        ident->ident, Env::VAR{envVar(v, ident->ident), std::nullopt, Env::InstStatus::UNTYPED, Env::Env{}, std::nullopt}});
  }
  // The variables by name, the last of each name kept.
  std::vector<size_t> order(added.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return added[a].key.compare(added[b].key) < 0; });
  std::vector<Env::AvlEntry> merged;
  merged.reserve(old.size() + added.size());
  size_t o = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + 1 < order.size() && added[order[k]].key == added[order[k + 1]].key) continue;
    Env::AvlEntry& e = added[order[k]];
    while (o < old.size() && old[o]->key.compare(e.key) < 0) merged.push_back(*old[o++]);
    if (o < old.size() && old[o]->key == e.key) {
      // The frame's key stays, the variable takes its place.
      merged.push_back(Env::AvlEntry{old[o++]->key, std::move(e.item)});
    } else {
      merged.push_back(std::move(e));
    }
  }
  while (o < old.size()) merged.push_back(*old[o++]);
  std::optional<Env::AvlTree> tree = balancedTree(merged, 0, merged.size());
  Env::FRAME frame = *env[0];
  frame.classesAndVars = tree ? std::move(*tree) : Env::avlTreeNew();
  return env.withFront(Env::Frame(std::move(frame)));
}

// Whether nothing was stored into the shared parts of a cache made by
// emptyCache: a store into its scope tree fills the tree's one slot, and
// every pair added to its table of instantiated functions, or to a table
// made from it by adding, goes into one of its buckets, which nothing
// empties again. Such a cache is as good as a new empty one.
bool untouched(const Env::Cache& cache) {
  if (cache->scopeTree.size() != 1 || cache->scopeTree.get(1)) return false;
  for (const auto& bucket : cache->instantiatedFunctions.buckets.vec())
    if (!bucket.empty()) return false;
  return true;
}

}  // namespace

DAELow calculateValues(const DAELow& dlow) {
  const Env::Env builtin = Builtin::initialEnv(Env::emptyCache()).second;
  std::vector<Var> known = varList(dlow.knownVars);
  const Env::Env env = addVariablesToEnv(known, builtin);
  // Evaluated from the last variable to the first, results in list order.
  std::vector<Var> updated = std::move(known);
  // Each binding is evaluated with an empty cache: one made here, and made
  // again only after an evaluation stored something into it.
  std::optional<Env::Cache> cache;
  for (size_t k = updated.size(); k-- > 0;) {
    Var& v = updated[k];
    if (!v.bindExp) continue;
    if (!cache || !untouched(*cache)) cache = Env::emptyCache();
    try {
      auto result = Ceval::ceval(*cache, env, *v.bindExp, false, std::nullopt, std::nullopt,
                                 Ceval::ReportMode::REPORT);
      v.bindValue = std::get<1>(result);
    } catch (const Failure&) {
      PrintBuffer::append("Warning, ceval failed for parameter: ");
      PrintBuffer::append(Exp::printComponentRefStr(v.varName));
      PrintBuffer::append("\n");
    }
  }
  DAELow out = dlow;
  out.knownVars = addVars(std::move(updated), emptyVars());
  return out;
}

}  // namespace DAELow
