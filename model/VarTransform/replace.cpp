// Adding rules to a replacement set (kept transitive) and applying a set to
// expressions.
#include <algorithm>

#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "model/VarTransform/aliases.hpp"
#include "base/Builtin.hpp"

namespace VarTransform {

namespace {

using Groups = AliasGroups;

// The groups of a set while they are in use, or nullptr.
Groups* liveGroups(const VariableReplacements& repl) {
  return repl.aliases && !repl.aliases->writtenOut ? repl.aliases.get() : nullptr;
}

// The current target of the rule at a position (that of a found key).
const DAE::Exp& targetAt(const VariableReplacements& repl, long pos) {
  const size_t p = static_cast<size_t>(pos);
  if (const Groups* g = liveGroups(repl); g != nullptr && p < g->groupOf.size() && g->groupOf[p] >= 0)
    return g->groups[static_cast<size_t>(g->groupOf[p])].value;
  return repl.forwardTable.entries.slots.vec()[p]->second;
}

std::optional<long> positionOf(const VariableReplacements& repl, const DAE::ComponentRef& key) {
  return HashTable2::Ops::find(key, repl.forwardTable);
}

std::optional<DAE::Exp> findTarget(const VariableReplacements& repl, const DAE::ComponentRef& cref) {
  if (std::optional<long> p = positionOf(repl, cref)) return targetAt(repl, *p);
  return std::nullopt;
}

// The inverse table with source recorded under every reference of target.
// An entry lists its sources oldest first, so that recording one more is
// an append to the entry in place (the table is changed in place anyway);
// the newest-first order of the listing is read backwards.
HashTable3::HashTable addReplacementInv(const HashTable3::HashTable& inv, const DAE::ComponentRef& source,
                                        const DAE::Exp& target) {
  HashTable3::HashTable out = inv;
  for (const DAE::ComponentRef& v : Exp::getCrefFromExp(target)) {
    if (const std::vector<DAE::ComponentRef>* old = HashTable3::Ops::lookup(v, out)) {
      const_cast<std::vector<DAE::ComponentRef>*>(old)->push_back(source);
      continue;
    }
    out = HashTable3::add(std::make_pair(v, std::vector<DAE::ComponentRef>{source}), out);
  }
  return out;
}

// Puts target in place of every reference equal to source (one rule, one
// pass): the substitution of a one-rule set, without building its tables.
DAE::Exp substituteOne(const DAE::Exp& e, const DAE::ComponentRef& source, const DAE::Exp& target) {
  auto lookup = [&](const DAE::ComponentRef& cr) -> std::optional<DAE::Exp> {
    if (Exp::crefEqual(Exp::convertEnumCref(cr), source)) return target;
    return std::nullopt;
  };
  return replaceExpWith(e, lookup, std::nullopt);
}

// Stores source -> target in both tables as given.
VariableReplacements storeRule(const VariableReplacements& repl, const DAE::ComponentRef& source,
                               const DAE::Exp& target) {
  VariableReplacements out = repl;
  out.forwardTable = HashTable2::add(std::make_pair(source, target), out.forwardTable);
  out.inverseTable = addReplacementInv(out.inverseTable, source, target);
  return out;
}

// The reference of a target that a group may hold for the rule of source:
// a plain reference that the enumeration conversion leaves as it is (so
// that the inverse table and the substitution match it alike) and that is
// not the source itself.
const DAE::ComponentRef* groupHead(const DAE::Exp& target, const DAE::ComponentRef& source) {
  const auto* c = target.is<DAE::CREF>();
  if (c == nullptr) return nullptr;
  if (!Exp::convertEnumCref(c->componentRef).sameNode(c->componentRef)) return nullptr;
  if (Exp::crefEqual(c->componentRef, source)) return nullptr;
  return &c->componentRef;
}

// A rule that each member of a group had since it joined is recorded under
// the group's head, as storing it there would have done; a member that
// joined under another head is recorded now.
void recordUnderHead(VariableReplacements& r, const Groups& g, const Groups::Group& group, long pos) {
  if (Exp::crefEqual(g.recordedUnder[static_cast<size_t>(pos)], group.head)) return;
  const DAE::ComponentRef& source = r.forwardTable.entries.slots.vec()[static_cast<size_t>(pos)]->first;
  r.inverseTable = addReplacementInv(r.inverseTable, source, group.value);
}

// The group leaves: each member's rule is stored in the tables with target.
void writeOutGroup(VariableReplacements& r, Groups& g, long id, const DAE::Exp& target) {
  std::vector<long> members;
  members.swap(g.groups[static_cast<size_t>(id)].members);
  const Groups::Group& group = g.groups[static_cast<size_t>(id)];
  for (long pos : members) {
    g.groupOf[static_cast<size_t>(pos)] = -1;
    recordUnderHead(r, g, group, pos);
    const DAE::ComponentRef source = r.forwardTable.entries.slots.vec()[static_cast<size_t>(pos)]->first;
    r = storeRule(r, source, target);
  }
}

// Every group is written out into the forward table with its current
// target; the set keeps no groups from then on.
void writeOutAll(VariableReplacements& r) {
  Groups* g = liveGroups(r);
  if (g == nullptr) return;
  for (size_t id = 0; id < g->groups.size(); ++id) {
    std::vector<long> members;
    members.swap(g->groups[id].members);
    const Groups::Group& group = g->groups[id];
    for (long pos : members) {
      g->groupOf[static_cast<size_t>(pos)] = -1;
      recordUnderHead(r, *g, group, pos);
      const DAE::ComponentRef source = r.forwardTable.entries.slots.vec()[static_cast<size_t>(pos)]->first;
      r.forwardTable = HashTable2::add(std::make_pair(source, group.value), r.forwardTable);
    }
  }
  g->writtenOut = true;
  g->groups.clear();
  g->byHead.clear();
}

// The group with that value under its printed head, or -1.
long groupWithValue(const Groups& g, const std::string& headText, const DAE::Exp& value) {
  auto it = g.byHead.find(headText);
  if (it == g.byHead.end()) return -1;
  for (long id : it->second)
    if (g.groups[static_cast<size_t>(id)].value == value) return id;
  return -1;
}

// The rule at pos (its target a CREF of head) joins the group of its
// target, or starts one.
void joinGroup(Groups& g, long pos, const DAE::Exp& target, const DAE::ComponentRef& head) {
  const size_t p = static_cast<size_t>(pos);
  if (g.groupOf.size() <= p) {
    g.groupOf.resize(p + 1, -1);
    g.recordedUnder.resize(p + 1);
  }
  g.recordedUnder[p] = head;
  const std::string text = Exp::printComponentRefStr(head);
  long id = groupWithValue(g, text, target);
  if (id < 0) {
    id = static_cast<long>(g.groups.size());
    g.groups.push_back(Groups::Group{target, head, {}});
    g.byHead[text].push_back(id);
  }
  g.groups[static_cast<size_t>(id)].members.push_back(pos);
  g.groupOf[p] = id;
}

// The groups whose members' targets mention source take target, as the
// rules recorded under source do in step 1 of addReplacement: a target
// that a group may hold moves the group under its head (merged with the
// group of the same target there, the smaller into the larger), any other
// writes the group's rules out.
void moveGroups(VariableReplacements& r, Groups& g, const DAE::ComponentRef& source, const DAE::Exp& target) {
  auto it = g.byHead.find(Exp::printComponentRefStr(source));
  if (it == g.byHead.end()) return;
  std::vector<long> moving, staying;
  for (long id : it->second)
    (Exp::crefEqual(g.groups[static_cast<size_t>(id)].head, source) ? moving : staying).push_back(id);
  if (moving.empty()) return;
  if (staying.empty())
    g.byHead.erase(it);
  else
    it->second = std::move(staying);
  for (long id : moving) {
    Groups::Group& group = g.groups[static_cast<size_t>(id)];
    const DAE::Exp value = avoidDoubleHashLookup(target, group.value.as<DAE::CREF>().type);
    const DAE::ComponentRef* head = groupHead(value, source);
    if (head == nullptr) {
      writeOutGroup(r, g, id, value);
      continue;
    }
    const std::string text = Exp::printComponentRefStr(*head);
    const long into = groupWithValue(g, text, value);
    if (into < 0) {
      group.value = value;
      group.head = *head;
      g.byHead[text].push_back(id);
      continue;
    }
    // The merged group keeps the target node of the one it joins.
    Groups::Group& other = g.groups[static_cast<size_t>(into)];
    long big = into, small = id;
    if (group.members.size() > other.members.size()) {
      std::swap(big, small);
      group.value = other.value;
      group.head = other.head;
      std::replace(g.byHead[text].begin(), g.byHead[text].end(), into, id);
    }
    Groups::Group& from = g.groups[static_cast<size_t>(small)];
    Groups::Group& to = g.groups[static_cast<size_t>(big)];
    for (long pos : from.members) {
      to.members.push_back(pos);
      g.groupOf[static_cast<size_t>(pos)] = big;
    }
    std::vector<long>().swap(from.members);
  }
}

}  // namespace

std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> ruleList(const VariableReplacements& repl) {
  std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> out;
  const auto& va = repl.forwardTable.entries;
  if (va.count <= 0) return out;
  for (long p = 0; p < va.count; ++p) {
    if (p < 0 || static_cast<size_t>(p) >= va.slots.size()) fail();
    const auto& slot = va.slots.vec()[static_cast<size_t>(p)];
    if (slot) out.emplace_back(slot->first, targetAt(repl, p));
  }
  return out;
}

std::optional<DAE::Exp> findReplacement(const VariableReplacements& repl, const DAE::ComponentRef& key) {
  return findTarget(repl, key);
}

std::optional<DAE::Exp> findReplacementHashed(const VariableReplacements& repl, const DAE::ComponentRef& key,
                                              uint64_t hash) {
  if (std::optional<long> p = HashTable2::Ops::findHashed(key, hash, repl.forwardTable)) return targetAt(repl, *p);
  return std::nullopt;
}

VariableReplacements addReplacementNoTransitive(const VariableReplacements& repl,
                                                const DAE::ComponentRef& source, const DAE::Exp& target) {
  try {
    VariableReplacements r = repl;
    if (liveGroups(r) != nullptr && positionOf(r, source)) writeOutAll(r);
    return storeRule(r, source, target);
  } catch (const Failure&) {
  }
  print("-add_replacement failed\n");
  fail();
}

VariableReplacements addReplacement(const VariableReplacements& repl,
                                    const DAE::ComponentRef& source, const DAE::Exp& target) {
  VariableReplacements r = repl;
  // A second rule for a source: the rules are kept in the forward table
  // from now on, as they were before the groups.
  if (liveGroups(r) != nullptr && positionOf(r, source)) writeOutAll(r);
  Groups* groups = liveGroups(r);
  // Step 1: the older rules that mention the source take the new target as
  // it was given. A failing step ends this step and keeps what it did.
  if (const std::vector<DAE::ComponentRef>* found = HashTable3::Ops::lookup(source, r.inverseTable)) {
    try {
      // Most recently recorded first.
      const std::vector<DAE::ComponentRef> mentioning(found->rbegin(), found->rend());
      for (const DAE::ComponentRef& s : mentioning) {
        std::optional<long> p = positionOf(r, s);
        if (!p) break;
        // A rule of a group follows its group below.
        if (groups != nullptr && static_cast<size_t>(*p) < groups->groupOf.size() &&
            groups->groupOf[static_cast<size_t>(*p)] >= 0)
          continue;
        const DAE::Exp old = targetAt(r, *p);
        r = storeRule(r, s, substituteOne(old, source, target));
      }
    } catch (const Failure&) {
    }
  }
  if (groups != nullptr) {
    try {
      moveGroups(r, *groups, source, target);
    } catch (const Failure&) {
    }
  }
  // Steps 2 to 5: the existing rules substituted into the new target once.
  try {
    DAE::Exp d1 = replaceExp(target, r, std::nullopt);
    DAE::Exp d2 = Exp::simplify(d1);
    const long pos = r.forwardTable.entries.count;
    VariableReplacements out = storeRule(r, source, d2);
    if (groups != nullptr)
      if (const DAE::ComponentRef* head = groupHead(d2, source))
        if (out.forwardTable.entries.count == pos + 1) joinGroup(*groups, pos, d2, *head);
    return out;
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

bool replaceExpCond(std::optional<ReplaceCondition> cond, const DAE::Exp& exp) {
  if (!cond) return true;
  return (*cond)(exp);
}

DAE::Exp avoidDoubleHashLookup(const DAE::Exp& target, const DAE::ExpType& type) {
  if (const auto* c = target.is<DAE::CREF>())
    if (c->type.is<DAE::ET_OTHER>()) return DAE::CREF{c->componentRef, type};
  return target;
}

// An expression in which nothing is replaced is given back as it is (the
// same node), and a node is rebuilt only when one of its operands changed:
// the result is the same tree either way, without copies of the parts that
// no rule touches.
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
  // The replaced list, or nothing when every element stays the same node.
  auto recAll = [&](const std::vector<DAE::Exp>& xs) -> std::optional<std::vector<DAE::Exp>> {
    std::optional<std::vector<DAE::Exp>> out;
    for (size_t k = 0; k < xs.size(); ++k) {
      DAE::Exp x = rec(xs[k]);
      if (!out) {
        if (x.sameNode(xs[k])) continue;
        out.emplace();
        out->reserve(xs.size());
        out->insert(out->end(), xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(k));
      }
      out->push_back(std::move(x));
    }
    return out;
  };
  if (const auto* c = e.is<DAE::CODE>()) {
    print("replace_exp on CODE not impl.\n");
    return DAE::CODE{c->code, c->type};
  }
  if (const auto* r = e.is<DAE::RELATION>()) {
    DAE::Exp l = rec(r->left);
    DAE::Exp x = rec(r->right);
    if (l.sameNode(r->left) && x.sameNode(r->right)) return e;
    return DAE::RELATION{std::move(l), r->op, std::move(x)};
  }
  if (!entered(e)) return e;
  if (const auto* c = e.is<DAE::CREF>()) {
    std::optional<DAE::Exp> t = lookup(c->componentRef);
    if (!t) return e;
    return avoidDoubleHashLookup(*t, c->type);
  }
  if (const auto* b = e.is<DAE::BINARY>()) {
    DAE::Exp l = rec(b->left);
    DAE::Exp r = rec(b->right);
    if (l.sameNode(b->left) && r.sameNode(b->right)) return e;
    return DAE::BINARY{std::move(l), b->op, std::move(r)};
  }
  if (const auto* u = e.is<DAE::UNARY>()) {
    DAE::Exp x = rec(u->operand);
    if (x.sameNode(u->operand)) return e;
    return DAE::UNARY{u->op, std::move(x)};
  }
  if (const auto* b = e.is<DAE::LBINARY>()) {
    DAE::Exp l = rec(b->left);
    DAE::Exp r = rec(b->right);
    if (l.sameNode(b->left) && r.sameNode(b->right)) return e;
    return DAE::LBINARY{std::move(l), b->op, std::move(r)};
  }
  if (const auto* u = e.is<DAE::LUNARY>()) {
    DAE::Exp x = rec(u->operand);
    if (x.sameNode(u->operand)) return e;
    return DAE::LUNARY{u->op, std::move(x)};
  }
  if (const auto* i = e.is<DAE::IFEXP>()) {
    DAE::Exp c = rec(i->condition);
    DAE::Exp t = rec(i->thenBranch);
    DAE::Exp f = rec(i->elseBranch);
    if (c.sameNode(i->condition) && t.sameNode(i->thenBranch) && f.sameNode(i->elseBranch)) return e;
    return DAE::IFEXP{std::move(c), std::move(t), std::move(f)};
  }
  if (const auto* c = e.is<DAE::CALL>()) {
    std::optional<std::vector<DAE::Exp>> args = recAll(c->arguments);
    if (!args) return e;
    DAE::CALL out = *c;
    out.arguments = std::move(*args);
    return out;
  }
  if (const auto* a = e.is<DAE::ARRAY>()) {
    std::optional<std::vector<DAE::Exp>> elements = recAll(a->elements);
    if (!elements) return e;
    return DAE::ARRAY{a->type, a->scalar, std::move(*elements)};
  }
  if (const auto* m = e.is<DAE::MATRIX>()) {
    std::vector<std::vector<DAE::MatrixEntry>> rows;
    rows.reserve(m->rows.size());
    bool same = true;
    for (const auto& row : m->rows) {
      std::vector<DAE::MatrixEntry> r;
      r.reserve(row.size());
      for (const DAE::MatrixEntry& x : row) {
        r.emplace_back(rec(x.first), x.second);
        same = same && r.back().first.sameNode(x.first);
      }
      rows.push_back(std::move(r));
    }
    if (same) return e;
    return DAE::MATRIX{m->type, m->rowCount, std::move(rows)};
  }
  if (const auto* r = e.is<DAE::RANGE>()) {
    DAE::Exp start = rec(r->start);
    DAE::Exp stop = rec(r->stop);
    std::optional<DAE::Exp> step;
    if (r->step) step = rec(*r->step);
    if (start.sameNode(r->start) && stop.sameNode(r->stop) && (!step || step->sameNode(*r->step))) return e;
    return DAE::RANGE{r->type, std::move(start), std::move(step), std::move(stop)};
  }
  if (const auto* t = e.is<DAE::TUPLE>()) {
    std::optional<std::vector<DAE::Exp>> elements = recAll(t->elements);
    if (!elements) return e;
    return DAE::TUPLE{std::move(*elements)};
  }
  if (const auto* c = e.is<DAE::CAST>()) {
    DAE::Exp x = rec(c->operand);
    if (x.sameNode(c->operand)) return e;
    return DAE::CAST{c->type, std::move(x)};
  }
  if (const auto* a = e.is<DAE::ASUB>()) {
    DAE::Exp x = rec(a->array);
    if (x.sameNode(a->array)) return e;
    return DAE::ASUB{std::move(x), a->subscripts};
  }
  if (const auto* s = e.is<DAE::SIZE>()) {
    DAE::Exp arr = rec(s->array);
    std::optional<DAE::Exp> dim;
    if (s->dimension) dim = rec(*s->dimension);
    if (arr.sameNode(s->array) && (!dim || dim->sameNode(*s->dimension))) return e;
    return DAE::SIZE{std::move(arr), std::move(dim)};
  }
  if (const auto* r = e.is<DAE::REDUCTION>()) {
    DAE::Exp body = rec(r->body);
    DAE::Exp range = rec(r->range);
    if (body.sameNode(r->body) && range.sameNode(r->range)) return e;
    return DAE::REDUCTION{r->path, std::move(body), r->iterator, std::move(range)};
  }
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
    DAE::Exp x = replaceExp(DAE::CREF{cr, DAE::ET_REAL{}}, repl, std::nullopt);
    const auto* c = x.is<DAE::CREF>();
    if (c == nullptr) fail();
    out.push_back(c->componentRef);
  }
  return out;
}

std::pair<DAE::ComponentRef, DAE::ComponentRef> applyReplacements(const VariableReplacements& repl,
                                                                  const DAE::ComponentRef& cr1,
                                                                  const DAE::ComponentRef& cr2) {
  std::vector<DAE::ComponentRef> both = applyReplacementList(repl, {cr1, cr2});
  return {both[0], both[1]};
}

std::pair<DAE::Exp, DAE::Exp> applyReplacementsExp(const VariableReplacements& repl, const DAE::Exp& e1,
                                                   const DAE::Exp& e2) {
  DAE::Exp a = replaceExp(e1, repl, std::nullopt);
  DAE::Exp b = replaceExp(e2, repl, std::nullopt);
  DAE::Exp a1 = Exp::simplify(a);
  DAE::Exp b1 = Exp::simplify(b);
  return {a1, b1};
}

}  // namespace VarTransform
