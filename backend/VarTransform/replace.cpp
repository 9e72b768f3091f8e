// Adding rules to a replacement set (kept transitive) and applying a set to
// expressions.
#include "backend/Exp.hpp"
#include "backend/VarTransform.hpp"
#include "runtime/Builtin.hpp"

namespace VarTransform {

namespace {

// Looks cref up exactly as given. replaceExp and getReplacement convert enum references before
// calling, while addReplacement passes sources that the inverse table recorded. A missing rule
// gives an empty result, not a failure.
std::optional<DAE::Exp> findTarget(const VariableReplacements& repl, const DAE::ComponentRef& cref) {
  if (const DAE::Exp* t = HashTable2::Ops::lookup(cref, repl.forwardTable)) return *t;
  return std::nullopt;
}

// The inverse table with source recorded under every reference of target.
// An entry lists its sources oldest first, so that recording one more is
// an append to the entry in place (the table is changed in place anyway);
// the newest-first order of the listing is read backwards.
HashTable3::HashTable addReplacementInv(const HashTable3::HashTable& inv, const DAE::ComponentRef& source,
                                        const DAE::Exp& target) {
  HashTable3::HashTable out = inv;
  // Records are added and none removed. When a source gets a new target, it stays listed under the
  // references of the old one, so an entry can name a source whose current target no longer
  // mentions v. Substituting into that target then changes nothing.
  for (const DAE::ComponentRef& v : Exp::getCrefFromExp(target)) {
    if (const std::vector<DAE::ComponentRef>* old = HashTable3::Ops::lookup(v, out)) {
      const_cast<std::vector<DAE::ComponentRef>*>(old)->push_back(source);
      continue;
    }
    // First mention of v. With empty tables, recording x for the target y + z gives y the list {x}
    // and z the list {x}.
    out = HashTable3::add(std::make_pair(v, std::vector<DAE::ComponentRef>{source}), out);
  }
  return out;
}

// Puts target in place of every reference equal to source (one rule, one
// pass): the substitution of a one-rule set, without building its tables.
DAE::Exp substituteOne(const DAE::Exp& e, const DAE::ComponentRef& source, const DAE::Exp& target) {
  // The target put in is not walked again, so a rule that mentions its own source still ends: with
  // x -> x + 1, the expression x * 2 becomes (x + 1) * 2.
  auto lookup = [&](const DAE::ComponentRef& cr) -> std::optional<DAE::Exp> {
    if (Exp::crefEqual(Exp::convertEnumCref(cr), source)) return target;
    return std::nullopt;
  };
  return replaceExpWith(e, lookup, std::nullopt);
}

}  // namespace

// Stores one rule and leaves the other rules' targets alone. A failure is printed here and raised
// again. addReplacement swallows it in its first step, so the message can appear although that
// call succeeds.
VariableReplacements addReplacementNoTransitive(const VariableReplacements& repl,
                                                const DAE::ComponentRef& source, const DAE::Exp& target) {
  try {
    VariableReplacements out = repl;
    out.forwardTable = HashTable2::add(std::make_pair(source, target), out.forwardTable);
    out.inverseTable = addReplacementInv(out.inverseTable, source, target);
    return out;
  } catch (const Failure&) {
  }
  print("-add_replacement failed\n");
  fail();
}

// Take the rule a -> b + 1 and add b -> c * 2. The inverse table lists a under b, so a becomes c *
// 2 + 1 and is recorded under c. Then b -> c * 2 is stored and b joins a under c.
VariableReplacements addReplacement(const VariableReplacements& repl,
                                    const DAE::ComponentRef& source, const DAE::Exp& target) {
  VariableReplacements r = repl;
  // Step 1: the older rules that mention the source take the new target as
  // it was given. A failing step ends this step and keeps what it did.
  if (const std::vector<DAE::ComponentRef>* found = HashTable3::Ops::lookup(source, r.inverseTable)) {
    try {
      // Most recently recorded first.
      const std::vector<DAE::ComponentRef> mentioning(found->rbegin(), found->rend());
      // The loop runs over a copy because r, which owns the list that found points into, is
      // reassigned in the body. If c is then given a target, its list {a, b} is handled as b, a.
      // The rewritten older targets are stored without being simplified.
      for (const DAE::ComponentRef& s : mentioning) {
        std::optional<DAE::Exp> old = findTarget(r, s);
        if (!old) break;
        r = addReplacementNoTransitive(r, s, substituteOne(*old, source, target));
      }
    } catch (const Failure&) {
    }
  }
  // Steps 2 to 5: the existing rules substituted into the new target once.
  try {
    DAE::Exp d1 = replaceExp(target, r, std::nullopt);
    DAE::Exp d2 = Exp::simplify(d1);
    VariableReplacements out = r;
    out.forwardTable = HashTable2::add(std::make_pair(source, d2), out.forwardTable);
    out.inverseTable = addReplacementInv(out.inverseTable, source, d2);
    return out;
  } catch (const Failure&) {
  }
  print("-add_replacement failed\n");
  fail();
}

DAE::Exp getReplacement(const VariableReplacements& repl, const DAE::ComponentRef& cref) {
  // Converts the reference just as replaceExp does, so both find the same rule.
  std::optional<DAE::Exp> t = findTarget(repl, Exp::convertEnumCref(cref));
  if (!t) fail();
  return *t;
}

bool replaceExpCond(std::optional<ReplaceCondition> cond, const DAE::Exp& exp) {
  if (!cond) return true;
  return (*cond)(exp);
}

DAE::Exp avoidDoubleHashLookup(const DAE::Exp& target, const DAE::ExpType& type) {
  // Only a target that is a reference of type ET_OTHER is changed: it takes the type of the
  // reference it replaces. Other targets keep their own type.
  if (const auto* c = target.is<DAE::CREF>())
    if (c->type.is<DAE::ET_OTHER>()) return DAE::CREF{c->componentRef, type};
  return target;
}

// Rebuilds the expression in one pass from the top down. The condition is asked again at the nodes
// below, and refusing one keeps that whole subtree. A target that has been put in is not searched
// for further references.
DAE::Exp replaceExpWith(const DAE::Exp& e, const CrefLookup& lookup, std::optional<ReplaceCondition> cond) {
  // A refusing or failing condition keeps the expression whole.
  auto entered = [&](const DAE::Exp& x) {
    try {
      return replaceExpCond(cond, x);
    } catch (const Failure&) {
      return false;
    }
  };
  auto rec = [&](const DAE::Exp& x) { return replaceExpWith(x, lookup, cond); };
  auto recAll = [&](const std::vector<DAE::Exp>& xs) {
    std::vector<DAE::Exp> out;
    out.reserve(xs.size());
    for (const DAE::Exp& x : xs) out.push_back(rec(x));
    return out;
  };
  if (const auto* c = e.is<DAE::CODE>()) {
    print("replace_exp on CODE not impl.\n");
    return DAE::CODE{c->code, c->type};
  }
  // Handled before the condition is asked, so a condition cannot protect a relation as a whole,
  // though it still decides for the operands. If it refuses sums, x + 1 < x keeps its left side
  // while the x on the right can be replaced.
  if (const auto* r = e.is<DAE::RELATION>()) {
    DAE::Exp l = rec(r->left);
    return DAE::RELATION{std::move(l), r->op, rec(r->right)};
  }
  if (!entered(e)) return e;
  if (const auto* c = e.is<DAE::CREF>()) {
    // The reference is looked up as a whole, and its subscripts are not walked for references of
    // their own.
    std::optional<DAE::Exp> t = lookup(c->componentRef);
    if (!t) return e;
    return avoidDoubleHashLookup(*t, c->type);
  }
  if (const auto* b = e.is<DAE::BINARY>()) {
    DAE::Exp l = rec(b->left);
    return DAE::BINARY{std::move(l), b->op, rec(b->right)};
  }
  if (const auto* u = e.is<DAE::UNARY>()) return DAE::UNARY{u->op, rec(u->operand)};
  if (const auto* b = e.is<DAE::LBINARY>()) {
    DAE::Exp l = rec(b->left);
    return DAE::LBINARY{std::move(l), b->op, rec(b->right)};
  }
  if (const auto* u = e.is<DAE::LUNARY>()) return DAE::LUNARY{u->op, rec(u->operand)};
  if (const auto* i = e.is<DAE::IFEXP>()) {
    DAE::Exp c = rec(i->condition);
    DAE::Exp t = rec(i->thenBranch);
    return DAE::IFEXP{std::move(c), std::move(t), rec(i->elseBranch)};
  }
  if (const auto* c = e.is<DAE::CALL>()) {
    // The copy keeps the call's other fields, and only the arguments are replaced.
    DAE::CALL out = *c;
    out.arguments = recAll(c->arguments);
    return out;
  }
  if (const auto* a = e.is<DAE::ARRAY>()) return DAE::ARRAY{a->type, a->scalar, recAll(a->elements)};
  if (const auto* m = e.is<DAE::MATRIX>()) {
    std::vector<std::vector<DAE::MatrixEntry>> rows;
    rows.reserve(m->rows.size());
    for (const auto& row : m->rows) {
      std::vector<DAE::MatrixEntry> r;
      r.reserve(row.size());
      for (const DAE::MatrixEntry& x : row) r.emplace_back(rec(x.first), x.second);
      rows.push_back(std::move(r));
    }
    return DAE::MATRIX{m->type, m->rowCount, std::move(rows)};
  }
  if (const auto* r = e.is<DAE::RANGE>()) {
    DAE::Exp start = rec(r->start);
    DAE::Exp stop = rec(r->stop);
    std::optional<DAE::Exp> step;
    if (r->step) step = rec(*r->step);
    return DAE::RANGE{r->type, std::move(start), std::move(step), std::move(stop)};
  }
  if (const auto* t = e.is<DAE::TUPLE>()) return DAE::TUPLE{recAll(t->elements)};
  if (const auto* c = e.is<DAE::CAST>()) return DAE::CAST{c->type, rec(c->operand)};
  if (const auto* a = e.is<DAE::ASUB>()) return DAE::ASUB{rec(a->array), a->subscripts};
  if (const auto* s = e.is<DAE::SIZE>()) {
    DAE::Exp arr = rec(s->array);
    std::optional<DAE::Exp> dim;
    if (s->dimension) dim = rec(*s->dimension);
    return DAE::SIZE{std::move(arr), std::move(dim)};
  }
  if (const auto* r = e.is<DAE::REDUCTION>()) {
    DAE::Exp body = rec(r->body);
    return DAE::REDUCTION{r->path, std::move(body), r->iterator, rec(r->range)};
  }
  // Kinds not handled above are returned unchanged, without a failure.
  return e;
}

DAE::Exp replaceExp(const DAE::Exp& exp, const VariableReplacements& repl, std::optional<ReplaceCondition> cond) {
  auto lookup = [&](const DAE::ComponentRef& cr) { return findTarget(repl, Exp::convertEnumCref(cr)); };
  return replaceExpWith(exp, lookup, cond);
}

std::optional<DAE::Exp> replaceExpOpt(const std::optional<DAE::Exp>& exp, const VariableReplacements& repl,
                                      std::optional<ReplaceCondition> cond) {
  if (!exp) return std::nullopt;
  return replaceExp(*exp, repl, cond);
}

std::vector<DAE::MatrixEntry> replaceExpMatrix2(const std::vector<DAE::MatrixEntry>& row,
                                                const VariableReplacements& repl,
                                                std::optional<ReplaceCondition> cond) {
  std::vector<DAE::MatrixEntry> out;
  out.reserve(row.size());
  for (const DAE::MatrixEntry& x : row) out.emplace_back(replaceExp(x.first, repl, cond), x.second);
  return out;
}

std::vector<std::vector<DAE::MatrixEntry>> replaceExpMatrix(const std::vector<std::vector<DAE::MatrixEntry>>& rows,
                                                            const VariableReplacements& repl,
                                                            std::optional<ReplaceCondition> cond) {
  std::vector<std::vector<DAE::MatrixEntry>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(replaceExpMatrix2(row, repl, cond));
  return out;
}

DAE::Exp replaceExpRepeated2(const DAE::Exp& exp, const VariableReplacements& repl,
                             std::optional<ReplaceCondition> cond, long maxPasses, long pass, bool unchanged) {
  DAE::Exp e = exp;
  // With the rules a -> b and b -> c and a limit of 10, a becomes b, then c, and the third pass
  // finds no change and stops. A rule such as x -> x + 1 never settles, so maxPasses is what ends
  // the loop. A limit of 0 returns exp as it was.
  while (pass <= maxPasses && !unchanged) {
    DAE::Exp next = replaceExp(e, repl, cond);
    unchanged = Exp::expEqual(e, next);
    e = std::move(next);
    ++pass;
  }
  return e;
}

DAE::Exp replaceExpRepeated(const DAE::Exp& exp, const VariableReplacements& repl,
                            std::optional<ReplaceCondition> cond, long maxPasses) {
  return replaceExpRepeated2(exp, repl, cond, maxPasses, 1, false);
}

std::vector<DAE::ComponentRef> applyReplacementList(const VariableReplacements& repl,
                                                    const std::vector<DAE::ComponentRef>& crefs) {
  std::vector<DAE::ComponentRef> out;
  out.reserve(crefs.size());
  for (const DAE::ComponentRef& cr : crefs) {
    // The type is just a filler, since only the componentRef of the result is kept. A reference
    // without a rule comes back as itself.
    DAE::Exp x = replaceExp(DAE::CREF{cr, DAE::ET_REAL{}}, repl, std::nullopt);
    const auto* c = x.is<DAE::CREF>();
    // A rule whose target is not a plain reference, such as a constant or a sum, fails the whole
    // list.
    if (c == nullptr) fail();
    out.push_back(c->componentRef);
  }
  return out;
}

std::pair<DAE::ComponentRef, DAE::ComponentRef> applyReplacements(const VariableReplacements& repl,
                                                                  const DAE::ComponentRef& cr1,
                                                                  const DAE::ComponentRef& cr2) {
  std::vector<DAE::ComponentRef> both = applyReplacementList(repl, {cr1, cr2});
  // The list keeps order and length, so the two positions belong to cr1 and cr2.
  return {both[0], both[1]};
}

std::pair<DAE::Exp, DAE::Exp> applyReplacementsExp(const VariableReplacements& repl, const DAE::Exp& e1,
                                                   const DAE::Exp& e2) {
  // One pass over each expression, then simplification. References inside the targets that were
  // put in are left as they are.
  DAE::Exp a = replaceExp(e1, repl, std::nullopt);
  DAE::Exp b = replaceExp(e2, repl, std::nullopt);
  DAE::Exp a1 = Exp::simplify(a);
  DAE::Exp b1 = Exp::simplify(b);
  return {a1, b1};
}

}  // namespace VarTransform
