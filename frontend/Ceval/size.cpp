// size(a, i) and size(a). Sizes are taken wherever they are known without
// evaluating the array: the declared type of a variable, its modifier, the
// written form of an array or matrix; only then is the array evaluated and
// measured.
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/PrintBuffer.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Ceval {

using Values::Value;

namespace {

// The dimension number: the value of dim, which must be an INTEGER.
long dimensionOf(Env::Cache& cache, SymbolTable& table, const Env::Env& env, const DAE::Exp& dim,
                 bool impl, const SymbolTable& st, ReportMode mode) {
  // The evaluation starts from st, while table only receives the resulting symbol table. The
  // number is read before cache and table are replaced, so a failure leaves the caller's two
  // objects as they were.
  auto [c1, v, st1] = ceval(cache, env, dim, impl, st, std::nullopt, mode);
  const long i = v.as<Values::INTEGER>().integer;
  cache = std::move(c1);
  table = std::move(st1);
  return i;
}

// The i-th size (from 1) of the list.
long nthSize(const std::vector<long>& sizes, long i) {
  // For the sizes 3 and 4, i = 2 gives 4, while 0 and 3 fail instead of reading outside the list.
  if (i < 1 || i > static_cast<long>(sizes.size())) fail();
  return sizes[i - 1];
}

// Each step is tried only when the one before it failed, and starts again from the caller's cache.
// The last step has no handler, so its failure reaches cevalBuiltinSize, which then evaluates the
// whole expression.
Result sizeOfReference(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                       const DAE::Exp& exp, const DAE::Exp& dim, bool impl, const SymbolTable& st,
                       ReportMode mode) {
  // The declared type.
  try {
    const Lookup::VarResult found = Lookup::lookupVar(cache, env, cref);
    // A type with an unknown dimension is given up here, even if the one asked for is known, so
    // that the later steps can find the size.
    if (!Types::dimensionsKnown(found.type)) fail();
    const std::vector<long> sizes = Types::getDimensionSizes(found.type);
    Env::Cache c = found.cache;
    SymbolTable t;
    const long i = dimensionOf(c, t, env, dim, impl, st, mode);
    return {c, Values::INTEGER{nthSize(sizes, i)}, t};
  } catch (const Failure&) {
  }
  // The dimensions of the component's modifier.
  if (!impl) {
    // The dimension number is evaluated anew, because a failure in the first step discarded it.
    try {
      auto [c, dims] = Inst::elabComponentArraydimFromEnv(cache, env, cref);
      SymbolTable t;
      const long i = dimensionOf(c, t, env, dim, impl, st, mode);
      return {c, cevalBuiltinSize3(dims, i), t};
    } catch (const Failure&) {
    }
  }
  // Dimensions without sizes and variables without value are reported.
  try {
    // This step returns nothing and only adds messages; the binding below may still yield a size.
    // Its own lookup failure is swallowed because the lookup is repeated afterwards.
    const Lookup::VarResult found = Lookup::lookupVar(cache, env, cref);
    const bool known = Types::dimensionsKnown(found.type);
    if (!impl && mode == ReportMode::REPORT) {
      if (!known)
        Error::addMessage(Error::DIMENSION_NOT_KNOWN,
                          {"size(" + Exp::printComponentRefStr(cref) + ", " + Exp::printExpStr(dim) + ")"});
      if (found.binding.is<Types::UNBOUND>())
        Error::addMessage(Error::UNBOUND_VALUE, {Exp::printExpStr(exp)});
    }
  } catch (const Failure&) {
  }
  // The value of the binding.
  const Lookup::VarResult found = Lookup::lookupVar(cache, env, cref);
  Env::Cache c = found.cache;
  SymbolTable t;
  const long i = dimensionOf(c, t, env, dim, impl, st, mode);
  // The binding's value is measured by descending into it, so the dimension asked for must exist
  // in the value itself.
  auto [c1, v] = cevalCrefBinding(c, env, cref, found.binding, impl, mode);
  return {c1, cevalBuiltinSize2(v, i), t};
}

// An ARRAY answers only for dimension 1: three elements give 3. Dimension 2, or an array without
// elements, fails, and cevalBuiltinSize evaluates the array instead.
Result sizeOfWrittenArray(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                          const DAE::Exp& dim, bool impl, const SymbolTable& st, ReportMode mode) {
  if (const auto* a = exp.is<DAE::ARRAY>()) {
    if (a->elements.empty()) fail();
    Exp::typeof(a->elements.front());
    Env::Cache c = cache;
    SymbolTable t;
    if (dimensionOf(c, t, env, dim, impl, st, mode) != 1) fail();
    return {c, Values::INTEGER{static_cast<long>(a->elements.size())}, t};
  }
  const auto& m = exp.as<DAE::MATRIX>();
  // For a matrix the dimension must be written as an Integer constant; any other expression is
  // left to the evaluation in cevalBuiltinSize.
  const auto* d = dim.is<DAE::ICONST>();
  if (!d) fail();
  // The row count is answered before the check for empty rows, since a matrix without rows still
  // has the size 0 here.
  if (d->value == 1) return {cache, Values::INTEGER{static_cast<long>(m.rows.size())}, st};
  if (m.rows.empty()) fail();
  if (d->value == 2) return {cache, Values::INTEGER{static_cast<long>(m.rows.front().size())}, st};
  if (d->value < 3 || m.rows.front().empty()) fail();
  // Dimensions from the third on belong to the entries, so the first entry stands for all of them:
  // dimension 3 of the matrix is dimension 1 of that entry.
  auto [c1, v, ignored] = cevalBuiltinSize(cache, env, m.rows.front().front().first,
                                           DAE::ICONST{d->value - 2}, impl, st, mode);
  return {c1, Values::INTEGER{v.as<Values::INTEGER>().integer}, st};
}

}  // namespace

Result cevalBuiltinSize(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                        const DAE::Exp& dim, bool impl, const SymbolTable& st, ReportMode mode) {
  if (const auto* c = exp.is<DAE::CREF>()) {
    try {
      return sizeOfReference(cache, env, c->componentRef, exp, dim, impl, st, mode);
    } catch (const Failure&) {
    }
  } else if (exp.is<DAE::ARRAY>() || exp.is<DAE::MATRIX>()) {
    try {
      return sizeOfWrittenArray(cache, env, exp, dim, impl, st, mode);
    } catch (const Failure&) {
    }
  }
  // The array evaluated and measured.
  try {
    auto [c1, v, st1] = ceval(cache, env, exp, impl, st, std::nullopt, mode);
    const auto* a = v.is<Values::ARRAY>();
    // An empty array has no first element to descend into, so its sizes are taken from the
    // expression's type. For a type with dimensions 0 and 3, dimension 2 gives 3. If the type does
    // not know the size, the value is measured below, which can only answer dimension 1, with 0.
    if (a && a->elements.empty()) {
      try {
        Env::Cache c = c1;
        SymbolTable t;
        const long i = dimensionOf(c, t, env, dim, impl, st, mode);
        const auto dims = Exp::arrayTypeDimensions(Exp::typeof(exp));
        if (i < 1 || i > static_cast<long>(dims.size()) || !dims[i - 1]) fail();
        return {c, Values::INTEGER{*dims[i - 1]}, t};
      } catch (const Failure&) {
      }
    }
    Env::Cache c = c1;
    SymbolTable t;
    const long i = dimensionOf(c, t, env, dim, impl, st, mode);
    return {c, cevalBuiltinSize2(v, i), t};
  } catch (const Failure&) {
  }
  // The mode decides only whether the message is written; the failure is raised either way.
  if (mode == ReportMode::REPORT)
    PrintBuffer::appendError("#-- Ceval.cevalBuiltinSize failed: " + Exp::printExpStr(exp) + "\n");
  fail();
}

// For {{1,2,3},{4,5,6}} and dim 2, the first step moves to {1,2,3} with dim 1, which gives 3. A
// dim below 1 never becomes 1 on the way down, so the walk ends at a scalar or an empty array and
// fails.
Value cevalBuiltinSize2(const Value& value, long dim) {
  // Sizes below the first are read from the first element; each level of
  // the descent leaves its line when the size is not there.
  long levels = 0;
  const Value* v = &value;
  while (true) {
    ++levels;
    const auto* a = v->is<Values::ARRAY>();
    if (a && dim == 1) return Values::INTEGER{static_cast<long>(a->elements.size())};
    if (!a || a->elements.empty()) break;
    v = &a->elements.front();
    --dim;
  }
  for (long l = 0; l < levels; ++l) Debug::fprint("failtrace", "- Ceval.cevalBuiltinSize2 failed\n");
  fail();
}

// The dimension counts from 1, and the entry it picks must be a DIMSIZE. In sizeOfReference a
// failure here leads on to the variable's binding.
Value cevalBuiltinSize3(const std::vector<Inst::DimExp>& dims, long dim) {
  if (dim < 1 || dim > static_cast<long>(dims.size())) fail();
  return Values::INTEGER{dims[dim - 1].as<Inst::DIMSIZE>().size};
}

// All sizes are returned as one list. A reference is answered from its declared type and a matrix
// from its written type; if that fails, the expression is evaluated.
Result cevalBuiltinSizeMatrix(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                              bool impl, const SymbolTable& st, ReportMode mode) {
  if (const auto* c = exp.is<DAE::CREF>()) {
    try {
      const Lookup::VarResult found = Lookup::lookupVar(cache, env, c->componentRef);
      return {found.cache, ValuesUtil::intlistToValue(Types::getDimensionSizes(found.type)), st};
    } catch (const Failure&) {
    }
  }
  if (const auto* m = exp.is<DAE::MATRIX>()) {
    if (const auto* t = m->type.is<DAE::ET_ARRAY>()) {
      try {
        std::vector<long> sizes;
        for (const auto& d : t->dimensions) {
          // One unknown dimension gives up the whole list, because leaving it out would move the
          // later sizes to wrong positions.
          if (!d) fail();
          sizes.push_back(*d);
        }
        return {cache, ValuesUtil::intlistToValue(sizes), st};
      } catch (const Failure&) {
      }
    }
  }
  // There is no handler here, so an expression without a value fails the call. The sizes come from
  // the type derived from the value.
  auto [c1, v, st1] = ceval(cache, env, exp, impl, st, std::nullopt, mode);
  return {c1, ValuesUtil::intlistToValue(Types::getDimensionSizes(Types::typeOfValue(v))), st1};
}

}  // namespace Ceval
