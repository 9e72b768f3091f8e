// Fixed questions about an expression: the references it reads, whether it
// calls a function, the relations it holds.
#include "model/Exp.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Appends in the order of the walk and keeps duplicates: x + y * x adds x, y, x. A reference is
// taken whole, so one that stands inside its subscripts is not listed. Whatever out already holds
// stays in front.
void collectCrefs(const DAE::Exp& e, std::vector<ComponentRef>& out) {
  RuntimeOptions::enter("Exp.getCrefFromExp");
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, CREF>(): out.push_back(e.as<CREF>().componentRef); return;
    case ctorIndex<DAE::Exp, BINARY>():
      collectCrefs(e.as<BINARY>().left, out);
      collectCrefs(e.as<BINARY>().right, out);
      return;
    case ctorIndex<DAE::Exp, LBINARY>():
      collectCrefs(e.as<LBINARY>().left, out);
      collectCrefs(e.as<LBINARY>().right, out);
      return;
    case ctorIndex<DAE::Exp, RELATION>():
      collectCrefs(e.as<RELATION>().left, out);
      collectCrefs(e.as<RELATION>().right, out);
      return;
    case ctorIndex<DAE::Exp, UNARY>(): collectCrefs(e.as<UNARY>().operand, out); return;
    case ctorIndex<DAE::Exp, LUNARY>(): collectCrefs(e.as<LUNARY>().operand, out); return;
    case ctorIndex<DAE::Exp, CAST>(): collectCrefs(e.as<CAST>().operand, out); return;
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      collectCrefs(i.condition, out);
      collectCrefs(i.thenBranch, out);
      collectCrefs(i.elseBranch, out);
      return;
    }
    case ctorIndex<DAE::Exp, CALL>():
      for (const auto& a : e.as<CALL>().arguments) collectCrefs(a, out);
      return;
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>():
      for (const auto& a : e.as<PARTEVALFUNCTION>().arguments) collectCrefs(a, out);
      return;
    case ctorIndex<DAE::Exp, ARRAY>():
      for (const auto& a : e.as<ARRAY>().elements) collectCrefs(a, out);
      return;
    case ctorIndex<DAE::Exp, LIST>():
      for (const auto& a : e.as<LIST>().elements) collectCrefs(a, out);
      return;
    case ctorIndex<DAE::Exp, MATRIX>():
      for (const auto& row : e.as<MATRIX>().rows)
        for (const auto& entry : row) collectCrefs(entry.first, out);
      return;
    case ctorIndex<DAE::Exp, RANGE>(): {
      // The step comes last.
      const RANGE& r = e.as<RANGE>();
      collectCrefs(r.start, out);
      collectCrefs(r.stop, out);
      // The order is visible in the result: i:s:n is listed as i, n, s. Without a step just the
      // two bounds are searched.
      if (r.step) collectCrefs(*r.step, out);
      return;
    }
    case ctorIndex<DAE::Exp, TUPLE>():
      // A tuple adds nothing and does not fail: the message goes to the print buffer and the walk
      // of the enclosing expression goes on.
      PrintBuffer::append("Exp.getCrefFromExp(Exp.DAE.TUPLE(...)): Not implemented yet\n");
      return;
    // The subscripts of an ASUB are not searched, just the array under them.
    case ctorIndex<DAE::Exp, ASUB>(): collectCrefs(e.as<ASUB>().array, out); return;
    case ctorIndex<DAE::Exp, CONS>():
      collectCrefs(e.as<CONS>().head, out);
      collectCrefs(e.as<CONS>().tail, out);
      return;
    // Constants end here, and so do SIZE and REDUCTION, whose parts are not entered.
    default: return;
  }
}

// Matches one-part names alone. A path of another form gives a null id and counts as an ordinary
// call, whatever its last name is.
bool isPreOrDer(const CALL& c) {
  auto id = c.path.is<Absyn::IDENT>();
  return id && (id->name == "pre" || id->name == "der");
}

// The common recursion of the two call tests; `counts` decides for a call
// other than pre and der.
template <class Counts>
bool containsCall(const DAE::Exp& e, Counts counts) {
  RuntimeOptions::enter("Exp.containFunctioncall");
  // Goes on through the whole list after a hit, so RuntimeOptions::enter runs for each element.
  // The matrix case below returns at its first hit instead.
  auto any = [&](const std::vector<DAE::Exp>& l) {
    bool found = false;
    for (const auto& x : l)
      if (containsCall(x, counts)) found = true;
    return found;
  };
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      // A call is settled here and its arguments are not entered: der(f(x)) gives false, and for
      // g(f(x)) the answer rests on what counts says of g.
      return !isPreOrDer(c) && counts(c);
    }
    // A tuple gives true whatever its elements are, and counts is not asked.
    case ctorIndex<DAE::Exp, TUPLE>(): return true;
    case ctorIndex<DAE::Exp, BINARY>():
      return containsCall(e.as<BINARY>().left, counts) || containsCall(e.as<BINARY>().right, counts);
    case ctorIndex<DAE::Exp, LBINARY>():
      return containsCall(e.as<LBINARY>().left, counts) || containsCall(e.as<LBINARY>().right, counts);
    case ctorIndex<DAE::Exp, RELATION>():
      return containsCall(e.as<RELATION>().left, counts) || containsCall(e.as<RELATION>().right, counts);
    case ctorIndex<DAE::Exp, UNARY>(): return containsCall(e.as<UNARY>().operand, counts);
    case ctorIndex<DAE::Exp, LUNARY>(): return containsCall(e.as<LUNARY>().operand, counts);
    case ctorIndex<DAE::Exp, CAST>(): return containsCall(e.as<CAST>().operand, counts);
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      return containsCall(i.condition, counts) || containsCall(i.thenBranch, counts) ||
             containsCall(i.elseBranch, counts);
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): return any(e.as<PARTEVALFUNCTION>().arguments);
    case ctorIndex<DAE::Exp, ARRAY>(): return any(e.as<ARRAY>().elements);
    case ctorIndex<DAE::Exp, MATRIX>(): {
      for (const auto& row : e.as<MATRIX>().rows)
        for (const auto& entry : row)
          if (containsCall(entry.first, counts)) return true;
      return false;
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      // The step is tested before it is dereferenced, since a range may have none.
      return containsCall(r.start, counts) || containsCall(r.stop, counts) ||
             (r.step && containsCall(*r.step, counts));
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& s = e.as<SIZE>();
      return containsCall(s.array, counts) || (s.dimension && containsCall(*s.dimension, counts));
    }
    // References and constants end here, as do ASUB, LIST, CONS and REDUCTION, whose parts are not
    // entered.
    default: return false;
  }
}

void collectRelations(const DAE::Exp& e, std::vector<DAE::Exp>& out) {
  RuntimeOptions::enter("Exp.getRelations");
  switch (e.ctor()) {
    // The relation is added whole and its operands are not searched, so a relation nested in
    // another one is not listed on its own.
    case ctorIndex<DAE::Exp, RELATION>(): out.push_back(e); return;
    case ctorIndex<DAE::Exp, BINARY>():
      collectRelations(e.as<BINARY>().left, out);
      collectRelations(e.as<BINARY>().right, out);
      return;
    case ctorIndex<DAE::Exp, LBINARY>():
      collectRelations(e.as<LBINARY>().left, out);
      collectRelations(e.as<LBINARY>().right, out);
      return;
    case ctorIndex<DAE::Exp, UNARY>(): collectRelations(e.as<UNARY>().operand, out); return;
    case ctorIndex<DAE::Exp, LUNARY>(): collectRelations(e.as<LUNARY>().operand, out); return;
    case ctorIndex<DAE::Exp, IFEXP>(): {
      // The else-branch first.
      const IFEXP& i = e.as<IFEXP>();
      // The order shows in the result: `if a < b then c < d else e < f` adds e < f, a < b, c < d.
      collectRelations(i.elseBranch, out);
      collectRelations(i.condition, out);
      collectRelations(i.thenBranch, out);
      return;
    }
    case ctorIndex<DAE::Exp, ARRAY>(): {
      // The elements' relations come last element first.
      const auto& elts = e.as<ARRAY>().elements;
      // Testing k before it is lowered keeps the unsigned index from wrapping at zero, and an
      // empty array does nothing. {a < b, c < d} adds c < d and then a < b.
      for (size_t k = elts.size(); k-- > 0;) collectRelations(elts[k], out);
      return;
    }
    // Casts, calls, ranges and matrices are among the records not entered, so relations inside
    // them are not listed.
    default: return;
  }
}

}  // namespace

std::vector<ComponentRef> getCrefFromExp(const DAE::Exp& e) {
  std::vector<ComponentRef> out;
  collectCrefs(e, out);
  return out;
}

// Uses the general traversal with a finder that gathers into the vector passed along, not
// collectCrefs. A change to collectCrefs therefore does not reach this result.
std::vector<ComponentRef> extractCrefsFromExp(const DAE::Exp& e) {
  return traverseExp(e, traversingComponentRefFinder, std::vector<ComponentRef>{}).second;
}

// Each call that gets as far as the test counts, since pre and der are sorted out before it is
// asked.
bool containFunctioncall(const DAE::Exp& e) {
  return containsCall(e, [](const CALL&) { return true; });
}

// A call counts when its own result type is an array type. A tuple gives true here as well,
// because containsCall answers for it without the test.
bool containVectorFunctioncall(const DAE::Exp& e) {
  return containsCall(e, [](const CALL& c) { return c.type.is<ET_ARRAY>() != nullptr; });
}

std::vector<DAE::Exp> getRelations(const DAE::Exp& e) {
  std::vector<DAE::Exp> out;
  collectRelations(e, out);
  return out;
}

// The arguments swap places: the question is whether a occurs in b. A failure of expContains
// reaches the caller.
bool containsExp(const DAE::Exp& a, const DAE::Exp& b) { return expContains(b, a); }

// Gives the values of a literal Integer array or range, or nothing when the form is another one or
// there would be more than most values. An empty array gives an empty list, which is not the same
// as nothing.
std::optional<std::vector<long>> constantIntegerValues(const DAE::Exp& e, long most) {
  std::vector<long> out;
  if (const auto* a = e.is<ARRAY>()) {
    if (static_cast<long>(a->elements.size()) > most) return std::nullopt;
    for (const DAE::Exp& element : a->elements) {
      const auto* i = element.is<ICONST>();
      // One element that is no Integer literal, a nested array included, discards the values
      // gathered so far.
      if (!i) return std::nullopt;
      out.push_back(i->value);
    }
    return out;
  }
  const auto* r = e.is<RANGE>();
  if (!r) return std::nullopt;
  const auto* start = r->start.is<ICONST>();
  const auto* stop = r->stop.is<ICONST>();
  const ICONST* step = r->step ? r->step->is<ICONST>() : nullptr;
  // A null step pointer means either no step or a step that is no literal. Testing r->step again
  // tells them apart, and just the second case gives nothing.
  if (!start || !stop || (r->step && !step)) return std::nullopt;
  const long by = step ? step->value : 1;
  if (by == 0) return std::nullopt;
  // Taken in 128 bits because the distance between two long bounds may not fit in a long.
  const __int128 span = static_cast<__int128>(stop->value) - start->value;
  const __int128 count = span / by < 0 ? 0 : span / by + 1;
  // Checked before the loop, so a huge range costs nothing and the count fits in a long when it is
  // cast below.
  if (count > most) return std::nullopt;
  // For 1:2:6 the span is 5, the count 5 / 2 + 1 = 3, and the values are 1, 3 and 5.
  for (long n = 0; n < static_cast<long>(count); ++n) out.push_back(start->value + n * by);
  return out;
}

}  // namespace Exp
