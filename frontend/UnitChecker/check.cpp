// Unification of unit terms against the store, the consistency check of a
// class and the completeness test. Term walks and the normalisation along
// chains of solved unknowns use explicit stacks: a long sum or a long chain
// of equal unknowns costs no stack depth.
#include <algorithm>
#include <type_traits>
#include <unordered_set>

#include "frontend/UnitAbsynBuilder.hpp"
#include "frontend/UnitChecker.hpp"
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace UnitChecker {

using MMath::Rational;
using UnitAbsyn::SpecUnit;
using UnitAbsyn::Store;
using UnitAbsyn::UnitCheckResult;
using UnitAbsyn::UnitTerm;

namespace {

void failtrace(const char* name) {
  Debug::fprint("failtrace", std::string("UnitChecker::") + name + "() failed\n");
}

// The unit of a location whose unit is not known yet.
SpecUnit unknownAt(long loc) {
  return SpecUnit{{{Rational{1, 1}, UnitAbsyn::TYPEPARAMETER{"", loc}}}, {}};
}

bool isInconsistent(const UnitCheckResult& r) { return r.is<UnitAbsyn::INCONSISTENT>() != nullptr; }

const UnitCheckResult& consistent() {
  static const UnitCheckResult c = UnitAbsyn::CONSISTENT{};
  return c;
}

// Unifications in which the unknowns of both sides cancelled, so that
// nothing was compared: the check counts them per term.
thread_local long cancellations = 0;

}  // namespace

bool hasUnknown(const SpecUnit& u) { return !u.typeParameters.empty(); }

bool unitHasUnknown(const UnitAbsyn::Unit& u) {
  const UnitAbsyn::SPECIFIED* s = u.is<UnitAbsyn::SPECIFIED>();
  return !s || hasUnknown(s->specified);
}

std::pair<UnitAbsyn::Unit, Store> normalize(long loc, const Store& store) {
  // One frame per location under way: its entry's pairs, the next pair to
  // resolve and the unit accumulated so far. A location met again while it
  // is under way is a cycle of unknowns, which has no normal form.
  struct Frame {
    long loc;
    UnitAbsyn::Params pairs;
    size_t next;
    SpecUnit acc;
  };
  std::vector<Frame> stack;
  std::unordered_set<long> underWay;
  std::optional<UnitAbsyn::Unit> delivered;
  auto open = [&](long k) {
    UnitAbsyn::Unit u = UnitAbsynBuilder::find(k, store);
    const UnitAbsyn::SPECIFIED* s = u.is<UnitAbsyn::SPECIFIED>();
    if (!s) {
      UnitAbsynBuilder::update(u, k, store);
      delivered = u;
      return;
    }
    if (!underWay.insert(k).second) fail();
    stack.push_back(Frame{k, s->specified.typeParameters, 0, SpecUnit{{}, s->specified.units}});
  };
  open(loc);
  UnitAbsyn::Unit result = UnitAbsyn::UNSPECIFIED{};
  while (!stack.empty() || delivered) {
    if (delivered) {
      UnitAbsyn::Unit u = std::move(*delivered);
      delivered.reset();
      if (stack.empty()) {
        result = std::move(u);
        break;
      }
      // The unit of the current pair's location is known: fold it in.
      Frame& f = stack.back();
      const auto& pair = f.pairs[f.next];
      try {
        if (const UnitAbsyn::SPECIFIED* s = u.is<UnitAbsyn::SPECIFIED>()) {
          try {
            f.acc = mulSpecUnit(f.acc, powSpecUnit(s->specified, pair.first));
          } catch (const Failure&) {
            failtrace("mulSpecUnitWithNorm");
            throw;
          }
        } else {
          f.acc.typeParameters.insert(f.acc.typeParameters.begin(), pair);
        }
      } catch (const Failure&) {
        failtrace("normalizeParamsValues");
        failtrace("normalizeOnUnit");
        throw;
      }
      ++f.next;
      continue;
    }
    Frame& f = stack.back();
    if (f.next < f.pairs.size()) {
      open(f.pairs[f.next].second.indx);
      continue;
    }
    SpecUnit done;
    try {
      done = SpecUnit{normalizeParamsExponents(f.acc.typeParameters), std::move(f.acc.units)};
    } catch (const Failure&) {
      failtrace("normalizeOnUnit");
      throw;
    }
    UnitAbsyn::Unit u = UnitAbsyn::SPECIFIED{std::move(done)};
    UnitAbsynBuilder::update(u, f.loc, store);
    underWay.erase(f.loc);
    stack.pop_back();
    delivered = std::move(u);
  }
  return {result, store};
}

std::pair<UnitAbsyn::Unit, Store> normalizeOnUnit(const UnitAbsyn::Unit& unit, const Store& store) {
  const UnitAbsyn::SPECIFIED* s = unit.is<UnitAbsyn::SPECIFIED>();
  if (!s) return {unit, store};
  // Each unknown's location is normalised (and written back) in turn.
  SpecUnit acc{{}, s->specified.units};
  for (const auto& pair : s->specified.typeParameters) {
    UnitAbsyn::Unit u = normalize(pair.second.indx, store).first;
    try {
      if (const UnitAbsyn::SPECIFIED* w = u.is<UnitAbsyn::SPECIFIED>()) {
        try {
          acc = mulSpecUnit(acc, powSpecUnit(w->specified, pair.first));
        } catch (const Failure&) {
          failtrace("mulSpecUnitWithNorm");
          throw;
        }
      } else {
        acc.typeParameters.insert(acc.typeParameters.begin(), pair);
      }
    } catch (const Failure&) {
      failtrace("normalizeParamsValues");
      failtrace("normalizeOnUnit");
      throw;
    }
  }
  try {
    return {UnitAbsyn::SPECIFIED{SpecUnit{normalizeParamsExponents(acc.typeParameters), acc.units}},
            store};
  } catch (const Failure&) {
    failtrace("normalizeOnUnit");
    throw;
  }
}

std::pair<long, SpecUnit> getUnknown(const SpecUnit& q) {
  try {
    require(!q.typeParameters.empty());
    const auto& [e, tp] = q.typeParameters.front();
    SpecUnit rest{UnitAbsyn::Params(q.typeParameters.begin() + 1, q.typeParameters.end()), q.units};
    SpecUnit d = powSpecUnit(divSpecUnit(newDimlessSpecUnit(), rest),
                             MMath::divRational(Rational{1, 1}, e));
    return {tp.indx, std::move(d)};
  } catch (const Failure&) {
    failtrace("getUnknown");
    throw;
  }
}

std::pair<UnitCheckResult, Store> unify(const SpecUnit& u1, const SpecUnit& u2, const Store& store) {
  auto [n1, s1] = normalizeOnUnit(UnitAbsyn::SPECIFIED{u1}, store);
  const SpecUnit x = n1.as<UnitAbsyn::SPECIFIED>().specified;
  auto [n2, s2] = normalizeOnUnit(UnitAbsyn::SPECIFIED{u2}, s1);
  const SpecUnit y = n2.as<UnitAbsyn::SPECIFIED>().specified;
  if (!hasUnknown(x) && !hasUnknown(y)) {
    if (isSpecUnitEq(x, y)) return {consistent(), s2};
    return {UnitAbsyn::INCONSISTENT{x, y}, s2};
  }
  try {
    SpecUnit q = divSpecUnit(y, x);
    if (!hasUnknown(q)) ++cancellations;
    auto [k, d] = getUnknown(q);
    Store s3 = UnitAbsynBuilder::update(UnitAbsyn::SPECIFIED{std::move(d)}, k, s2);
    return {consistent(), s3};
  } catch (const Failure&) {
  }
  return {consistent(), s2};
}

UnitCheckResult chooseResult(const UnitCheckResult& r1, const UnitCheckResult& r2,
                             const UnitCheckResult& r3) {
  if (isInconsistent(r1)) return r1;
  if (isInconsistent(r2)) return r2;
  if (isInconsistent(r3)) return r3;
  return consistent();
}

TermResult checkTerm(const UnitTerm& term, const Store& store) {
  // Post-order over the term: a frame waits for its left side, then for its
  // right side, then combines.
  struct Frame {
    const UnitTerm* term;
    int done;  // sides finished
    std::optional<TermResult> left;
  };
  std::vector<Frame> stack;
  Store s = store;
  std::optional<TermResult> result;
  const UnitTerm* cur = &term;
  try {
    for (;;) {
      // Descend to the leftmost leaf.
      for (;;) {
        if (const UnitAbsyn::LOC* l = cur->is<UnitAbsyn::LOC>()) {
          UnitAbsyn::Unit u = UnitAbsynBuilder::find(l->loc, s);
          const UnitAbsyn::SPECIFIED* sp = u.is<UnitAbsyn::SPECIFIED>();
          result = TermResult{consistent(), sp ? sp->specified : unknownAt(l->loc), s};
          break;
        }
        stack.push_back(Frame{cur, 0, std::nullopt});
        cur = cur->visit([](const auto& r) -> const UnitTerm* {
          using R = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<R, UnitAbsyn::POW>)
            return &r.base;
          else if constexpr (std::is_same_v<R, UnitAbsyn::LOC>)
            return nullptr;
          else
            return &r.left;
        });
      }
      // Ascend.
      bool descend = false;
      while (!stack.empty()) {
        Frame& f = stack.back();
        if (const UnitAbsyn::POW* p = f.term->is<UnitAbsyn::POW>()) {
          result = TermResult{result->result, powSpecUnit(result->unit, p->exponent), s};
          stack.pop_back();
          continue;
        }
        if (f.done == 0) {
          f.done = 1;
          f.left = std::move(result);
          cur = f.term->visit([](const auto& r) -> const UnitTerm* {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, UnitAbsyn::POW> || std::is_same_v<R, UnitAbsyn::LOC>)
              return nullptr;
            else
              return &r.right;
          });
          descend = true;
          break;
        }
        TermResult& l = *f.left;
        TermResult& r = *result;
        if (f.term->is<UnitAbsyn::MUL>()) {
          result = TermResult{chooseResult(l.result, r.result, consistent()), mulSpecUnit(l.unit, r.unit), s};
        } else if (f.term->is<UnitAbsyn::DIV>()) {
          result = TermResult{chooseResult(l.result, r.result, consistent()), divSpecUnit(l.unit, r.unit), s};
        } else {
          auto [r3, s3] = unify(l.unit, r.unit, s);
          result = TermResult{chooseResult(l.result, r.result, r3), l.unit, s3};
        }
        stack.pop_back();
      }
      if (!descend) return std::move(*result);
    }
  } catch (const Failure&) {
    for (size_t i = 0; i <= stack.size(); ++i) failtrace("checkTerm");
    throw;
  }
}

UnitAbsyn::InstStore check(const std::vector<UnitTerm>& terms, const UnitAbsyn::InstStore& instStore) {
  if (!OptionsMap::getOption("unitChecking")) return instStore;
  // The walk over the terms nests in the definition: a failure is reported
  // once for every term checked before it and once for itself.
  auto failed = [](size_t times) {
    for (size_t i = 0; i < times; ++i) {
      failtrace("check");
      print("check failed\n");
    }
    fail();
  };
  const UnitAbsyn::INSTSTORE* is = instStore.is<UnitAbsyn::INSTSTORE>();
  if (!is) failed(1);
  auto inconsistent = [&](const UnitTerm& t, const UnitAbsyn::INCONSISTENT& bad, const Store& s) {
    const std::string term = UnitAbsynBuilder::printTermsStr({t});
    const std::string a = UnitAbsynBuilder::unit2str(UnitAbsyn::SPECIFIED{bad.unit1});
    const std::string b = UnitAbsynBuilder::unit2str(UnitAbsyn::SPECIFIED{bad.unit2});
    Error::addMessage(Error::INCONSISTENT_UNITS, {term, a, b});
    return UnitAbsyn::INSTSTORE{s, is->ht, UnitCheckResult(bad)};
  };
  // The terms in which unknowns cancelled compared nothing: k*x = k*y says
  // nothing while k is unknown, and m against s once k is known. They are
  // checked again at the end of the pass, when later terms may have made
  // their unknowns known, so that the verdict does not hang on the order of
  // the terms; again while that makes any of them compare.
  std::vector<size_t> cancelled;
  Store s = is->store;
  for (size_t i = 0; i < terms.size(); ++i) {
    std::optional<TermResult> r;
    const long before = cancellations;
    try {
      r = checkTerm(terms[i], s);
    } catch (const Failure&) {
      failed(i + 1);
    }
    if (const UnitAbsyn::INCONSISTENT* bad = r->result.is<UnitAbsyn::INCONSISTENT>())
      return inconsistent(terms[i], *bad, s);
    if (cancellations != before) cancelled.push_back(i);
    s = std::move(r->store);
  }
  for (size_t pending = cancelled.size() + 1; !cancelled.empty() && cancelled.size() < pending;) {
    pending = cancelled.size();
    std::vector<size_t> still;
    for (size_t i : cancelled) {
      std::optional<TermResult> r;
      const long before = cancellations;
      try {
        r = checkTerm(terms[i], s);
      } catch (const Failure&) {
        // Checked once already: a term that cannot be checked again keeps
        // the verdict of its first check.
        continue;
      }
      if (const UnitAbsyn::INCONSISTENT* bad = r->result.is<UnitAbsyn::INCONSISTENT>())
        return inconsistent(terms[i], *bad, s);
      if (cancellations != before) still.push_back(i);
      s = std::move(r->store);
    }
    cancelled = std::move(still);
  }
  return UnitAbsyn::INSTSTORE{s, is->ht, consistent()};
}

bool isComplete(const Store& store, long passOver) {
  // The used locations, up to the first empty slot.
  const long n = std::min(store.numElts, static_cast<long>(store.storeVector.size()));
  for (long k = 1; k <= n; ++k) {
    if (!store.storeVector.get(k)) return true;
    if (k == passOver) continue;
    if (unitHasUnknown(normalize(k, store).first)) return false;
  }
  return true;
}

void printSpecUnitParams(const UnitAbsyn::Params& params) {
  std::string out;
  for (const auto& [e, tp] : params)
    out += "(\"" + tp.name + "\"," + intString(tp.indx) + ")^(" + intString(e.numerator) + "/" +
           intString(e.denominator) + "),";
  print(out);
}

void printSpecUnit(const std::string& label, const SpecUnit& unit) {
  print(label + " \"" + UnitAbsynBuilder::unit2str(UnitAbsyn::SPECIFIED{unit}) + "\" {");
  printSpecUnitParams(unit.typeParameters);
  print("}\n");
}

void printResult(const UnitCheckResult& result) {
  if (const UnitAbsyn::INCONSISTENT* r = result.is<UnitAbsyn::INCONSISTENT>()) {
    print("\n---\nThe system of units is inconsistent. \"" +
          UnitAbsynBuilder::unit2str(UnitAbsyn::SPECIFIED{r->unit1}) + "\" != \"" +
          UnitAbsynBuilder::unit2str(UnitAbsyn::SPECIFIED{r->unit2}) + "\"\n---\n");
    return;
  }
  print("\n---\nThe system of units is consistent.\n---\n");
}

void testUnitOp() { print("test"); }

}  // namespace UnitChecker
