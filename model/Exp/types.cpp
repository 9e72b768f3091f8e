// The types that expressions carry, and the algebra of array types.
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Exp {

using namespace DAE;

// Logical operators have a fixed result type and are settled first. For the rest, the type stored
// in the operator record is the answer.
DAE::ExpType typeofOp(const Operator& op) {
  if (op.is<AND>() || op.is<OR>() || op.is<NOT>()) return ET_BOOL{};
  if (op.is<USERDEFINED>()) return ET_OTHER{};
  return op.visit([](const auto& r) -> ExpType {
    // The test runs at compile time for each operator record, so a record without a type field
    // selects the ET_OTHER branch instead of breaking the build.
    if constexpr (requires { r.type; })
      return r.type;
    else
      return ET_OTHER{};
  });
}

namespace {

// Types are read from the node or from one child, not checked for consistency. Children go through
// typeof rather than this function, so a nested failure is traced at each level on its way out.
ExpType typeofCase(const DAE::Exp& e) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): return ET_INT{};
    case ctorIndex<DAE::Exp, RCONST>(): return ET_REAL{};
    case ctorIndex<DAE::Exp, SCONST>(): return ET_STRING{};
    case ctorIndex<DAE::Exp, BCONST>(): return ET_BOOL{};
    case ctorIndex<DAE::Exp, CREF>(): return e.as<CREF>().type;
    case ctorIndex<DAE::Exp, BINARY>(): return typeofOp(e.as<BINARY>().op);
    case ctorIndex<DAE::Exp, UNARY>(): return typeofOp(e.as<UNARY>().op);
    case ctorIndex<DAE::Exp, LBINARY>(): return typeofOp(e.as<LBINARY>().op);
    case ctorIndex<DAE::Exp, LUNARY>(): return typeofOp(e.as<LUNARY>().op);
    case ctorIndex<DAE::Exp, RELATION>(): return typeofOp(e.as<RELATION>().op);
    // The then branch alone decides; the else branch is not looked at.
    case ctorIndex<DAE::Exp, IFEXP>(): return typeof(e.as<IFEXP>().thenBranch);
    case ctorIndex<DAE::Exp, CALL>(): return e.as<CALL>().type;
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): return e.as<PARTEVALFUNCTION>().type;
    case ctorIndex<DAE::Exp, ARRAY>(): return e.as<ARRAY>().type;
    case ctorIndex<DAE::Exp, MATRIX>(): return e.as<MATRIX>().type;
    case ctorIndex<DAE::Exp, RANGE>(): return e.as<RANGE>().type;
    case ctorIndex<DAE::Exp, CAST>(): return e.as<CAST>().type;
    case ctorIndex<DAE::Exp, ASUB>(): return typeof(e.as<ASUB>().array);
    case ctorIndex<DAE::Exp, SIZE>():
      // size(a, i) is one integer, while size(a) is a vector of integers whose length is not known
      // here, hence the empty dimension.
      if (e.as<SIZE>().dimension) return ET_INT{};
      return ET_ARRAY{ET_INT{}, {std::nullopt}};
    case ctorIndex<DAE::Exp, CODE>(): return e.as<CODE>().type;
    case ctorIndex<DAE::Exp, REDUCTION>(): return typeof(e.as<REDUCTION>().body);
    case ctorIndex<DAE::Exp, END>(): return ET_OTHER{};
    case ctorIndex<DAE::Exp, LIST>(): return ET_LIST{e.as<LIST>().type};
    case ctorIndex<DAE::Exp, CONS>(): return ET_LIST{e.as<CONS>().type};
    case ctorIndex<DAE::Exp, META_TUPLE>(): {
      std::vector<ExpType> types;
      for (const auto& x : e.as<META_TUPLE>().elements) types.push_back(typeof(x));
      return ET_METATUPLE{std::move(types)};
    }
    case ctorIndex<DAE::Exp, META_OPTION>(): {
      const auto& v = e.as<META_OPTION>().value;
      return ET_METAOPTION{v ? typeof(*v) : ExpType(ET_OTHER{})};
    }
    case ctorIndex<DAE::Exp, METARECORDCALL>(): return ET_UNIONTYPE{};
    default: fail();  // TUPLE, VALUEBLOCK
  }
}

}  // namespace

// The Failure is caught only to write the trace, then raised again, so callers still have to
// expect one for TUPLE and VALUEBLOCK.
DAE::ExpType typeof(const DAE::Exp& exp) {
  RuntimeOptions::enter("Exp.typeof");
  try {
    return typeofCase(exp);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Exp.typeof failed for " + printExpStr(exp));
  fail();
}

std::string typeOfString(const DAE::Exp& exp) { return typeString(typeof(exp)); }

// Enumerations, arrays and records all answer false.
bool typeBuiltin(const ExpType& t) {
  return t.is<ET_INT>() || t.is<ET_REAL>() || t.is<ET_BOOL>() || t.is<ET_STRING>();
}

// Removes one box only; a box inside a box stays boxed.
DAE::ExpType unboxExpType(const ExpType& t) {
  if (auto b = t.is<ET_BOXED>()) return b->type;
  return t;
}

// Goes through arrays nested in the element type as well, as liftArrayRight builds them, so the
// result is never an ET_ARRAY.
DAE::ExpType arrayEltType(const ExpType& type) {
  const ExpType* t = &type;
  while (auto a = t->is<ET_ARRAY>()) t = &a->elementType;
  return *t;
}

// A type that is not an array gives an empty list here, whereas arrayTypeDimensions requires an
// array. Both report the outermost ET_ARRAY only.
std::vector<std::optional<long>> arrayDimension(const ExpType& t) {
  if (auto a = t.is<ET_ARRAY>()) return a->dimensions;
  return {};
}

std::vector<std::optional<long>> arrayTypeDimensions(const ExpType& t) {
  return t.as<ET_ARRAY>().dimensions;
}

bool arrayContainZeroDimension(const std::vector<std::optional<long>>& dims) {
  for (const auto& d : dims)
    if (d && *d >= 1) return false;
  return true;
}

// Drops the first dimension: REAL[2,3] becomes REAL[3], and that becomes REAL. The last step
// returns the element type itself, so no array with an empty dimension list is made. Other types
// come back unchanged.
DAE::ExpType unliftArray(const ExpType& t) {
  const ET_ARRAY* a = t.is<ET_ARRAY>();
  if (!a || a->dimensions.empty()) return t;
  if (a->dimensions.size() == 1) return a->elementType;
  return ET_ARRAY{a->elementType, {a->dimensions.begin() + 1, a->dimensions.end()}};
}

DAE::ExpType unliftArrayX(const ExpType& t, long count) {
  // A negative count would never end: it is refused.
  if (count < 0) fail();
  // A count beyond the number of dimensions does no harm: REAL[2,3] is REAL after two rounds and
  // stays REAL after five.
  ExpType r = t;
  for (long i = 0; i < count; ++i) r = unliftArray(r);
  return r;
}

// Only the number of subscripts matters; their kinds are not examined.
DAE::ExpType unliftArrayTypeWithSubs(const std::vector<Subscript>& subs, const ExpType& t) {
  ExpType r = t;
  for (size_t i = 0; i < subs.size(); ++i) r = unliftArray(r);
  return r;
}

// The new dimension goes in front, so unliftArray undoes it: REAL[3] lifted by 2 is REAL[2,3].
DAE::ExpType liftArrayR(const ExpType& t, std::optional<long> dim) {
  if (auto a = t.is<ET_ARRAY>()) {
    std::vector<std::optional<long>> dims{dim};
    dims.insert(dims.end(), a->dimensions.begin(), a->dimensions.end());
    return ET_ARRAY{a->elementType, std::move(dims)};
  }
  return ET_ARRAY{t, {dim}};
}

DAE::ExpType liftArrayRight(const ExpType& t, std::optional<long> dim) {
  if (!dim) fail();
  RuntimeOptions::enter("Exp.liftArrayRight");
  // The new dimension is put innermost, as a nested array: REAL[3] lifted by 2 becomes an array of
  // 3 whose element type is REAL[2], not one ET_ARRAY with two dimensions.
  if (auto a = t.is<ET_ARRAY>()) return ET_ARRAY{liftArrayRight(a->elementType, dim), a->dimensions};
  return ET_ARRAY{t, {dim}};
}

std::vector<DAE::Exp> listCreateExp(long n, const DAE::Exp& exp) {
  // Tested before the cast, which would turn a negative count into a huge size.
  if (n < 0) fail();
  return std::vector<DAE::Exp>(static_cast<size_t>(n), exp);
}

// No dimensions give exp itself, and a single known one gives a vector: {3} with 0.5 makes three
// elements of type REAL[3]. An unknown size, several dimensions, a negative size or an untypable
// exp all end at the message and the failure below.
DAE::Exp arrayFill2(const std::vector<std::optional<long>>& dims, const DAE::Exp& exp) {
  if (dims.empty()) return exp;
  if (dims.size() == 1 && dims[0]) {
    try {
      ExpType t = typeof(exp);
      std::vector<DAE::Exp> elts = listCreateExp(*dims[0], exp);
      return ARRAY{ET_ARRAY{t, {dims[0]}}, true, std::move(elts)};
    } catch (const Failure&) {
    }
  }
  print(" arrayFill2 not implemented for matrixes, only single arrays \n");
  fail();
}

DAE::Exp arrayFill(const std::vector<std::optional<long>>& dims, const DAE::Exp& exp) {
  return arrayFill2(dims, exp);
}

long sizeOf(const ExpType& t) {
  RuntimeOptions::enter("Exp.sizeOf");
  if (auto a = t.is<ET_ARRAY>()) {
    // Unknown dimensions are skipped, which counts them as 1: sizes 2, unknown and 3 give 6.
    long n = 1;
    for (const auto& d : a->dimensions)
      if (d) n *= *d;
    return n;
  }
  if (auto c = t.is<ET_COMPLEX>()) {
    if (c->variables.empty()) {
      // The sum over no variables fails in the reduction, which says so.
      Debug::fprintln("failtrace", "- Util.listReduce failed on empty list!");
      return 1;
    }
    // A record counts the scalars of its fields: one REAL and one REAL[3] give 1 + 3 = 4.
    long n = 0;
    for (const auto& v : c->variables) n += sizeOf(v.type);
    return n;
  }
  return 1;
}

DAE::ExpType varType(const ExpVar& var) { return var.type; }
std::string varName(const ExpVar& var) { return var.name; }

}  // namespace Exp
