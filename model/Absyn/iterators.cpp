// The iterator search for implicit for-ranges: every reference that uses the
// iterator name as a plain subscript, with that subscript's position.
#include "model/Absyn.hpp"

namespace Absyn {

namespace {

using Occurrences = std::vector<IteratorOccurrence>;

// Later results go behind earlier ones, which is what keeps the search order throughout these
// functions; the elements are moved out of the by-value parameter.
void appendTo(Occurrences& out, Occurrences more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Exactly SUBSCRIPT(CREF(CREF_IDENT(name, {}))).
bool isIteratorSubscript(const Ident& name, const Subscript& sub) {
  auto s = sub.is<SUBSCRIPT>();
  if (!s) return false;
  auto c = s->subScript.is<CREF>();
  if (!c) return false;
  auto id = c->componentRef.is<CREF_IDENT>();
  // The reference must be the bare name: with i as the iterator, x[i] matches, while x[i+1],
  // x[r.i] and x[i[1]] do not.
  return id && id->subscripts.empty() && id->name == name;
}

}  // namespace

// Every subscript advances the position, matching or not, so it stays the subscript's place in the
// list. For x[i,1,i] and start 1 the result is 1 and 3.
std::vector<long> findIteratorInSubscripts(const Ident& name, const std::vector<Subscript>& subs, long start) {
  std::vector<long> positions;
  long pos = start;
  for (const Subscript& s : subs) {
    if (isIteratorSubscript(name, s)) positions.push_back(pos);
    ++pos;
  }
  return positions;
}

// Reports one pair for each matching subscript: the reference up to the part that holds it, and
// its place there counted from 1. That part is given without its own subscripts, while the parts
// before it keep theirs. For a[i].b[3,i] the result is (a,1) and (a[i].b,2).
Occurrences findIteratorInCRef(const Ident& name, const ComponentRef& cref) {
  if (auto id = cref.is<CREF_IDENT>())
    return combineCRefAndIntLst(CREF_IDENT{id->name, {}}, findIteratorInSubscripts(name, id->subscripts, 1));
  auto q = cref.is<CREF_QUAL>();
  // Other forms, such as WILD, have no subscripts and give an empty result instead of a failure.
  if (!q) return {};
  Occurrences out =
      combineCRefAndIntLst(CREF_IDENT{q->name, {}}, findIteratorInSubscripts(name, q->subScripts, 1));
  // The inner search knows nothing of the parts before it, so this part is put in front of
  // whatever it found.
  appendTo(out, qualifyCRefIntLst(q->name, q->subScripts, findIteratorInCRef(name, q->componentRef)));
  return out;
}

// Sends each kind of expression to the search for its operands and joins the results in order,
// repeats included: a[i] + b[i] gives (a,1) and (b,1). Kinds without a case yield nothing, where
// getCrefFromExp would fail.
Occurrences findIteratorInExp(const Ident& name, const Exp& exp) {
  Occurrences out;
  switch (exp.ctor()) {
    case ctorIndex<Exp, CREF>():
      return findIteratorInCRef(name, exp.as<CREF>().componentRef);
    case ctorIndex<Exp, BINARY>(): {
      const BINARY& b = exp.as<BINARY>();
      out = findIteratorInExp(name, b.exp1);
      appendTo(out, findIteratorInExp(name, b.exp2));
      return out;
    }
    case ctorIndex<Exp, LBINARY>(): {
      const LBINARY& b = exp.as<LBINARY>();
      out = findIteratorInExp(name, b.exp1);
      appendTo(out, findIteratorInExp(name, b.exp2));
      return out;
    }
    case ctorIndex<Exp, RELATION>(): {
      const RELATION& b = exp.as<RELATION>();
      out = findIteratorInExp(name, b.exp1);
      appendTo(out, findIteratorInExp(name, b.exp2));
      return out;
    }
    case ctorIndex<Exp, UNARY>():
      return findIteratorInExp(name, exp.as<UNARY>().exp);
    case ctorIndex<Exp, LUNARY>():
      return findIteratorInExp(name, exp.as<LUNARY>().exp);
    case ctorIndex<Exp, IFEXP>(): {
      const IFEXP& i = exp.as<IFEXP>();
      out = findIteratorInExp(name, i.ifExp);
      appendTo(out, findIteratorInExp(name, i.trueBranch));
      appendTo(out, findIteratorInExp(name, i.elseBranch));
      // Occurrences from the elseif branches come last, behind those of the else branch.
      appendTo(out, findIteratorInElseIfExpBranch(name, i.elseIfBranch));
      return out;
    }
    case ctorIndex<Exp, CALL>():
      return findIteratorInFunctionArgs(name, exp.as<CALL>().functionArgs);
    case ctorIndex<Exp, PARTEVALFUNCTION>():
      return findIteratorInFunctionArgs(name, exp.as<PARTEVALFUNCTION>().functionArgs);
    case ctorIndex<Exp, ARRAY>():
      return findIteratorInExpLst(name, exp.as<ARRAY>().arrayExp);
    case ctorIndex<Exp, MATRIX>():
      return findIteratorInExpLstLst(name, exp.as<MATRIX>().matrix);
    case ctorIndex<Exp, RANGE>(): {
      const RANGE& r = exp.as<RANGE>();
      out = findIteratorInExp(name, r.start);
      // Without a step there is nothing to search, and dereferencing it would be undefined.
      if (r.step) appendTo(out, findIteratorInExp(name, *r.step));
      appendTo(out, findIteratorInExp(name, r.stop));
      return out;
    }
    case ctorIndex<Exp, TUPLE>():
      return findIteratorInExpLst(name, exp.as<TUPLE>().expressions);
    case ctorIndex<Exp, LIST>():
      return findIteratorInExpLst(name, exp.as<LIST>().exps);
    default:
      return out;
  }
}

Occurrences findIteratorInExpLst(const Ident& name, const std::vector<Exp>& exps) {
  Occurrences out;
  for (const Exp& e : exps) appendTo(out, findIteratorInExp(name, e));
  return out;
}

// Goes row by row, so the occurrences of a matrix come out in reading order.
Occurrences findIteratorInExpLstLst(const Ident& name, const std::vector<std::vector<Exp>>& rows) {
  Occurrences out;
  for (const auto& row : rows) appendTo(out, findIteratorInExpLst(name, row));
  return out;
}

// Handles both argument forms: plain lists, searched positional before named, and an expression
// with its own iterators, which may hide the searched name.
Occurrences findIteratorInFunctionArgs(const Ident& name, const FunctionArgs& args) {
  if (auto f = args.is<FUNCTIONARGS>()) {
    Occurrences out = findIteratorInExpLst(name, f->args);
    appendTo(out, findIteratorInNamedArgs(name, f->argNames));
    return out;
  }
  const FOR_ITER_FARG& r = args.as<FOR_ITER_FARG>();
  // The iterators are looked at first because they decide whether the expression may be searched
  // at all.
  auto [shadowed, inRanges] = findIteratorInForIteratorsBounds2(name, r.iterators);
  // Under an inner iterator of the same name, the name in the expression means that inner one.
  // Searching for i in a[i] for i in 1:n therefore finds nothing.
  Occurrences out = shadowed ? Occurrences{} : findIteratorInExp(name, r.exp);
  // Range occurrences count even when the name is hidden further on, and they go behind those of
  // the expression.
  appendTo(out, std::move(inRanges));
  return out;
}

Occurrences findIteratorInNamedArgs(const Ident& name, const std::vector<NamedArg>& args) {
  Occurrences out;
  for (const NamedArg& a : args) appendTo(out, findIteratorInExp(name, a.argValue));
  return out;
}

// Each branch gives the occurrences of its condition, then those of its value, before the next
// branch is looked at.
Occurrences findIteratorInElseIfExpBranch(const Ident& name, const std::vector<std::pair<Exp, Exp>>& branches) {
  Occurrences out;
  for (const auto& [cond, value] : branches) {
    appendTo(out, findIteratorInExp(name, cond));
    appendTo(out, findIteratorInExp(name, value));
  }
  return out;
}

// Returns whether one of the iterators has the searched name, with the occurrences in the ranges
// before it. For j in 1:b[i], i in 1:c[i] and the name i, that is true and (b,1): the range of the
// hiding iterator itself is left out too.
std::pair<bool, Occurrences> findIteratorInForIteratorsBounds2(const Ident& name,
                                                               const std::vector<ForIterator>& iterators) {
  Occurrences inRanges;
  for (const auto& [iterName, range] : iterators) {
    // An iterator of the same name hides the searched one; later ranges are
    // not searched.
    if (iterName == name) return {true, std::move(inRanges)};
    // An iterator may come without a range and then adds nothing.
    if (range) appendTo(inRanges, findIteratorInExp(name, *range));
  }
  return {false, std::move(inRanges)};
}

Occurrences findIteratorInAlgorithmItemLst(const Ident& name, const std::vector<AlgorithmItem>& items) {
  Occurrences out;
  for (const AlgorithmItem& item : items) appendTo(out, findIteratorInAlgorithmItem(name, item));
  return out;
}

// Items that hold no algorithm give an empty result.
Occurrences findIteratorInAlgorithmItem(const Ident& name, const AlgorithmItem& item) {
  if (auto a = item.is<ALGORITHMITEM>()) return findIteratorInAlgorithm(name, a->algorithm_);
  return {};
}

// Tries the statement kinds in turn and searches the expressions and nested statements of the one
// that fits. A kind not listed gives an empty result, so a new kind with nested parts needs a
// branch here.
Occurrences findIteratorInAlgorithm(const Ident& name, const Algorithm& alg) {
  Occurrences out;
  if (auto a = alg.is<ALG_ASSIGN>()) {
    // The assigned side is searched as well, so x[i] := 0 yields (x,1).
    out = findIteratorInExp(name, a->assignComponent);
    appendTo(out, findIteratorInExp(name, a->value));
  } else if (auto i = alg.is<ALG_IF>()) {
    out = findIteratorInExp(name, i->ifExp);
    appendTo(out, findIteratorInAlgorithmItemLst(name, i->trueBranch));
    // Here the elseif branches come before the else branch, the reverse of the order for an if
    // expression.
    appendTo(out, findIteratorInElseIfBranch(name, i->elseIfAlgorithmBranch));
    appendTo(out, findIteratorInAlgorithmItemLst(name, i->elseBranch));
  } else if (auto f = alg.is<ALG_FOR>()) {
    auto [shadowed, inRanges] = findIteratorInForIteratorsBounds2(name, f->iterators);
    // The body is skipped if the loop declares the same name; occurrences in its earlier ranges
    // are still added below.
    if (!shadowed) out = findIteratorInAlgorithmItemLst(name, f->forBody);
    appendTo(out, std::move(inRanges));
  } else if (auto w = alg.is<ALG_WHILE>()) {
    out = findIteratorInExp(name, w->boolExpr);
    appendTo(out, findIteratorInAlgorithmItemLst(name, w->whileBody));
  } else if (auto w = alg.is<ALG_WHEN_A>()) {
    out = findIteratorInExp(name, w->boolExpr);
    appendTo(out, findIteratorInAlgorithmItemLst(name, w->whenBody));
    // The elsewhen branches have the same shape as elseif branches, a condition with statements,
    // and share their search.
    appendTo(out, findIteratorInElseIfBranch(name, w->elseWhenAlgorithmBranch));
  } else if (auto c = alg.is<ALG_NORETCALL>()) {
    out = findIteratorInFunctionArgs(name, c->functionArgs);
  } else if (auto t = alg.is<ALG_TRY>()) {
    out = findIteratorInAlgorithmItemLst(name, t->tryBody);
  } else if (auto c = alg.is<ALG_CATCH>()) {
    out = findIteratorInAlgorithmItemLst(name, c->catchBody);
  }
  return out;
}

// The counterpart of findIteratorInElseIfExpBranch for statements: the condition's occurrences
// precede those of the statements it guards.
Occurrences findIteratorInElseIfBranch(const Ident& name,
                                       const std::vector<std::pair<Exp, std::vector<AlgorithmItem>>>& branches) {
  Occurrences out;
  for (const auto& [cond, items] : branches) {
    appendTo(out, findIteratorInExp(name, cond));
    appendTo(out, findIteratorInAlgorithmItemLst(name, items));
  }
  return out;
}

}  // namespace Absyn
