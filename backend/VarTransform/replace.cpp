// Adding rules to a replacement set (kept transitive) and applying a set to
// expressions and flat models.
#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "backend/VarTransform.hpp"
#include "runtime/Builtin.hpp"

namespace VarTransform {

namespace {

std::optional<DAE::Exp> findTarget(const VariableReplacements& repl,
                                   const DAE::ComponentRef& cref) {
  if (const DAE::Exp* t = HashTable2::Ops::lookup(cref, repl.forwardTable)) return *t;
  return std::nullopt;
}

// Stores source -> target as given and records source under every
// reference of the target.
VariableReplacements addNoTransitive(const VariableReplacements& repl,
                                     const DAE::ComponentRef& source, const DAE::Exp& target) {
  VariableReplacements out = repl;
  out.forwardTable = HashTable2::add(std::make_pair(source, target), out.forwardTable);
  for (const DAE::ComponentRef& v : Exp::getCrefFromExp(target)) {
    std::vector<DAE::ComponentRef> sources{source};
    if (const std::vector<DAE::ComponentRef>* old = HashTable3::Ops::lookup(v, out.inverseTable))
      sources.insert(sources.end(), old->begin(), old->end());
    out.inverseTable = HashTable3::add(std::make_pair(v, std::move(sources)), out.inverseTable);
  }
  return out;
}

}  // namespace

VariableReplacements addReplacement(const VariableReplacements& repl,
                                    const DAE::ComponentRef& source, const DAE::Exp& target) {
  VariableReplacements r = repl;
  // The older rules that mention the source take the new target.
  if (const std::vector<DAE::ComponentRef>* found = HashTable3::Ops::lookup(source, r.inverseTable)) {
    try {
      const std::vector<DAE::ComponentRef> mentioning = *found;
      VariableReplacements one = addNoTransitive(emptyReplacements(), source, target);
      for (const DAE::ComponentRef& s : mentioning) {
        std::optional<DAE::Exp> old = findTarget(r, s);
        if (!old) break;
        r = addNoTransitive(r, s, replaceExp(*old, one, std::nullopt));
      }
    } catch (const Failure&) {
    }
  }
  try {
    DAE::Exp d1 = target;
    try {
      d1 = replaceExp(target, r, std::nullopt);
    } catch (const Failure&) {
    }
    return addNoTransitive(r, source, Exp::simplify(d1));
  } catch (const Failure&) {
  }
  print("-add_replacement failed\n");
  fail();
}

DAE::Exp getReplacement(const VariableReplacements& repl, const DAE::ComponentRef& cref) {
  std::optional<DAE::Exp> t = findTarget(repl, Exp::convertEnumCref(cref));
  if (!t) fail();
  return *t;
}

DAE::Exp replaceExp(const DAE::Exp& exp, const VariableReplacements& repl,
                    std::optional<ReplaceCondition> cond) {
  auto visit = [&](const std::pair<DAE::Exp, int>& in) -> std::pair<DAE::Exp, int> {
    if (auto c = in.first.is<DAE::CREF>()) {
      if (cond && !(*cond)(in.first)) return in;
      if (std::optional<DAE::Exp> t = findTarget(repl, c->componentRef)) return {*t, in.second};
    }
    return in;
  };
  return Exp::traverseExp(exp, visit, 0).first;
}

DAE::DAElist applyReplacementsDAE(const DAE::DAElist& dae, const VariableReplacements& repl,
                                  std::optional<ReplaceCondition> cond) {
  auto visit = [&](const DAE::Exp& e, int x) -> std::pair<DAE::Exp, int> {
    return {replaceExp(e, repl, cond), x};
  };
  return DAEUtil::traverseDAE(dae, visit, 0).first;
}

}  // namespace VarTransform
