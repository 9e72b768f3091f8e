// Conversion of a typed expression to the type its place expects: Integer
// to Real by a cast, known and unknown array dimensions, array literals,
// matrices, ranges and tuples element by element, and for the Tarsk grammar
// boxing, unboxing, lists, options and function references. Parts are
// matched through the match function of the outer match, so a conversion runs
// in its mode (regular or polymorphic).
//
// The cases are tried in order; a case whose step fails gives way to the
// next one that fits, starting again from the given arguments.
#include <string>
#include <tuple>
#include <vector>

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {

Type withPath(TType k, const std::optional<Absyn::Path>& p) { return Type{std::move(k), p}; }
Type noPath(TType k) { return Type{std::move(k), std::nullopt}; }

// Ends the current case with a failure when the Tarsk grammar is off. For typeConvert this has the
// same effect as a case that does not fit: the next one is tried.
void tarsk() { require(ZubOptions::acceptTarskGrammar()); }

// A call of a built-in runtime function of one argument, not inlined.
DAE::Exp runtimeCall(const std::string& name, const DAE::Exp& arg, const DAE::ExpType& type) {
  return DAE::CALL{Absyn::IDENT{name}, {arg}, false, true, type, DAE::InlineType::NO_INLINE};
}

bool isRecordState(const T_COMPLEX& c) { return c.state.is<ClassInf::RECORD>() != nullptr; }

// Drops the argument names, because matchTypeTuple works on types alone; functionReference puts
// the names back afterwards.
std::vector<Type> argTypes(const std::vector<FuncArg>& args) {
  std::vector<Type> out;
  for (const FuncArg& a : args) out.push_back(a.second);
  return out;
}

// The list form of array literals and list literals (cases 11, 19, 20).
MatchResult listOf(const std::vector<DAE::Exp>& els, const Type& t1, const Type& t2, const PolymorphicBindings& b,
                   MatchFunc mf, bool rf) {
  // Works in two passes. The first matches every element against t2 and gives each its own type;
  // the second brings these to one common type t, which becomes the element type of the list. The
  // second pass must start from the expressions and bindings of the first, or what the first one
  // bound would be lost.
  auto [es1, ts, b1] = matchTypeList(els, t1, t2, b, mf, rf);
  auto [es2, t, b2] = listMatchSuperType(es1, ts, b1, mf, rf);
  return {DAE::LIST{elabType(t), std::move(es2)}, noPath(T_LIST{t}), std::move(b2)};
}

using Case = std::optional<MatchResult> (*)(const DAE::Exp& e, const Type& actual, const Type& expected,
                                            const PolymorphicBindings& b, MatchFunc mf, bool rf);

// Cases 1 to 3: array literals element by element.
std::optional<MatchResult> arrayLiteral(const DAE::Exp& e, const Type& actual, const Type& expected,
                                        const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  // Covers three pairs of dimensions: unknown to known, known to unknown, and equal known ones. If
  // both are unknown no branch applies and the pair is left to arrayByDimension. Sizes 2 and 3 are
  // turned down here and there as well.
  const auto* arr = e.is<DAE::ARRAY>();
  const auto* a1 = actual.kind.is<T_ARRAY>();
  const auto* a2 = expected.kind.is<T_ARRAY>();
  if (!arr || !a1 || !a2) return std::nullopt;
  const ArrayDim& d1 = a1->dimension;
  const ArrayDim& d2 = a2->dimension;
  const Type& t2 = a2->elementType;
  // The expression gets the expected type while the result type keeps the unknown dimension: a
  // literal of type Integer[:] for Real[3] is typed Real[3] as an expression, but the match
  // reports Real[:].
  if (!d1 && d2) {
    auto [els, b1] = typeConvertArray(arr->elements, a1->elementType, t2, d1, b, mf, rf);
    // The second field is true when the elements are no arrays themselves; it follows from the
    // expected element type.
    return MatchResult{DAE::ARRAY{elabType(expected), !isArray(t2), std::move(els)},
                       withPath(T_ARRAY{std::nullopt, t2}, expected.path), std::move(b1)};
  }
  // The expected type has no size here, so the expression type is put together from its element
  // type and the known size: Integer[3] for Real[:] gives Real[3], both in the expression and in
  // the result type.
  if (d1 && !d2) {
    auto [els, b1] = typeConvertArray(arr->elements, a1->elementType, t2, d1, b, mf, rf);
    return MatchResult{DAE::ARRAY{DAE::ET_ARRAY{elabType(t2), {*d1}}, !isArray(t2), std::move(els)},
                       withPath(T_ARRAY{d1, t2}, expected.path), std::move(b1)};
  }
  if (d1 && d2 && *d1 == *d2) {
    auto [els, b1] = typeConvertArray(arr->elements, a1->elementType, t2, d1, b, mf, rf);
    return MatchResult{DAE::ARRAY{elabType(expected), !isArray(t2), std::move(els)},
                       withPath(T_ARRAY{d1, t2}, expected.path), std::move(b1)};
  }
  return std::nullopt;
}

// Cases 4 and 5: matrices with the same inner size.
std::optional<MatchResult> matrix(const DAE::Exp& e, const Type& actual, const Type& expected,
                                  const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* m = e.is<DAE::MATRIX>();
  const auto* o1 = actual.kind.is<T_ARRAY>();
  const auto* o2 = expected.kind.is<T_ARRAY>();
  // The actual outer dimension must be known because the result type takes it over. The expected
  // one may be open, which is tested further down.
  if (!m || !o1 || !o2 || !o1->dimension) return std::nullopt;
  const auto* i1 = o1->elementType.kind.is<T_ARRAY>();
  const auto* i2 = o2->elementType.kind.is<T_ARRAY>();
  // Both inner dimensions must be known and equal. A matrix for Real[:,:] therefore does not fit
  // here and goes on to arrayByDimension, which converts it as a whole and not entry by entry.
  if (!i1 || !i2 || !i1->dimension || !i2->dimension || *i1->dimension != *i2->dimension) return std::nullopt;
  // Integer[2,3] passes for Real[2,3] and for Real[:,3], and gives Real[2,3] both times; for
  // Real[4,3] the case does not apply.
  if (o2->dimension && *o2->dimension != *o1->dimension) return std::nullopt;
  const Type& t2 = i2->elementType;
  auto [rows, b1] = typeConvertMatrix(m->rows, i1->elementType, t2, o1->dimension, i1->dimension, b, mf, rf);
  // The two array levels are built anew, and each takes its path from the same level of the
  // expected type.
  const Type inner = withPath(T_ARRAY{i1->dimension, t2}, o2->elementType.path);
  return MatchResult{DAE::MATRIX{elabType(expected), m->rowCount, std::move(rows)},
                     withPath(T_ARRAY{o1->dimension, inner}, expected.path), std::move(b1)};
}

// Cases 6 and 7: ranges of the same known size.
std::optional<MatchResult> range(const DAE::Exp& e, const Type& actual, const Type& expected,
                                 const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* r = e.is<DAE::RANGE>();
  const auto* a1 = actual.kind.is<T_ARRAY>();
  const auto* a2 = expected.kind.is<T_ARRAY>();
  // Ranges with an unknown or a different size are not handled here; arrayByDimension may still
  // take them, without looking at start, step and stop.
  if (!r || !a1 || !a2 || !a1->dimension || !a2->dimension || *a1->dimension != *a2->dimension) return std::nullopt;
  const Type& t1 = a1->elementType;
  const Type& t2 = a2->elementType;
  // The parts are scalars, so they are converted between the element types: 1:3 as Real[3] gets a
  // cast around 1 and another around 3. The bindings run from start through step to stop, so each
  // part sees what the earlier ones bound.
  auto [start, ts, b1] = typeConvert(r->start, t1, t2, b, mf, rf);
  std::optional<DAE::Exp> step;
  PolymorphicBindings bs = std::move(b1);
  // A range without a step stays without one, and the bindings of start then pass directly to
  // stop.
  if (r->step) {
    auto [s, tst, b2] = typeConvert(*r->step, t1, t2, bs, mf, rf);
    step = std::move(s);
    bs = std::move(b2);
  }
  auto [stop, tsp, b3] = typeConvert(r->stop, t1, t2, bs, mf, rf);
  return MatchResult{DAE::RANGE{elabType(expected), std::move(start), std::move(step), std::move(stop)},
                     withPath(T_ARRAY{a1->dimension, t2}, expected.path), std::move(b3)};
}

// Cases 8 to 10: tuples.
std::optional<MatchResult> tuple(const DAE::Exp& e, const Type& actual, const Type& expected,
                                 const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  // The expected type decides the form. A T_TUPLE keeps the TUPLE and converts its elements with
  // typeConvertList. A T_METATUPLE turns it into a META_TUPLE, needs the Tarsk grammar and matches
  // the elements through mf.
  if (const auto* tu = e.is<DAE::TUPLE>()) {
    if (const auto* ts1 = actual.kind.is<T_TUPLE>()) {
      if (const auto* ts2 = expected.kind.is<T_TUPLE>()) {
        auto [es, ts, b1] = typeConvertList(tu->elements, ts1->elementTypes, ts2->elementTypes, b, mf, rf);
        return MatchResult{DAE::TUPLE{std::move(es)}, withPath(T_TUPLE{std::move(ts)}, expected.path), std::move(b1)};
      }
      if (const auto* ms2 = expected.kind.is<T_METATUPLE>()) {
        tarsk();
        auto [es, ts, b1] = matchTypeTuple(tu->elements, ts1->elementTypes, ms2->elementTypes, b, mf, rf);
        return MatchResult{DAE::META_TUPLE{std::move(es)}, withPath(T_METATUPLE{std::move(ts)}, expected.path),
                           std::move(b1)};
      }
    }
  }
  // An expression that already is a META_TUPLE keeps its form; only its elements are matched. It
  // needs T_METATUPLE on both sides.
  if (const auto* mt = e.is<DAE::META_TUPLE>()) {
    const auto* ms1 = actual.kind.is<T_METATUPLE>();
    const auto* ms2 = expected.kind.is<T_METATUPLE>();
    if (ms1 && ms2) {
      auto [es, ts, b1] = matchTypeTuple(mt->elements, ms1->elementTypes, ms2->elementTypes, b, mf, rf);
      return MatchResult{DAE::META_TUPLE{std::move(es)}, withPath(T_METATUPLE{std::move(ts)}, expected.path),
                         std::move(b1)};
    }
  }
  return std::nullopt;
}

// Case 11: list literals.
std::optional<MatchResult> listLiteral(const DAE::Exp& e, const Type& actual, const Type& expected,
                                       const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* l = e.is<DAE::LIST>();
  const auto* l1 = actual.kind.is<T_LIST>();
  const auto* l2 = expected.kind.is<T_LIST>();
  if (!l || !l1 || !l2) return std::nullopt;
  // Checked after the forms, so the grammar matters only for expressions that are list literals
  // with list types on both sides.
  tarsk();
  return listOf(l->elements, l1->elementType, l2->elementType, b, mf, rf);
}

// Case 12: a present option.
std::optional<MatchResult> someOption(const DAE::Exp& e, const Type& actual, const Type& expected,
                                      const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* o = e.is<DAE::META_OPTION>();
  const auto* o1 = actual.kind.is<T_METAOPTION>();
  const auto* o2 = expected.kind.is<T_METAOPTION>();
  // Takes only an option that holds a value, which the dereference below relies on; an absent one
  // is left to noneOption.
  if (!o || !o->value || !o1 || !o2) return std::nullopt;
  tarsk();
  // The value goes through mf and not through typeConvert, because typeConvert only knows real
  // conversions: an Integer value for an Integer option would fit none of its cases.
  auto [e1, t, b1] = mf(*o->value, o1->elementType, o2->elementType, b, rf);
  return MatchResult{DAE::META_OPTION{std::move(e1)}, withPath(T_METAOPTION{std::move(t)}, expected.path),
                     std::move(b1)};
}

// Case 13: function references.
std::optional<MatchResult> functionReference(const DAE::Exp& e, const Type& actual, const Type& expected,
                                             const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* f1 = actual.kind.is<T_FUNCTION>();
  const auto* f2 = expected.kind.is<T_FUNCTION>();
  if (!e.is<DAE::CREF>() || !f1 || !f2) return std::nullopt;
  // matchTypeTuple wants one expression per type, and a function reference has none for its
  // arguments. The reference itself is repeated as a filler; the converted expressions are dropped
  // and only types and bindings are used.
  const std::vector<DAE::Exp> es(f1->arguments.size(), e);
  auto [ignored, ts, b1] = matchTypeTuple(es, argTypes(f1->arguments), argTypes(f2->arguments), b, mf, rf);
  // The result types are matched after the arguments and with their bindings, so a polymorphic
  // type bound by an argument has the same meaning in the result.
  auto [ignored2, r, b2] = mf(e, f1->resultType, f2->resultType, b1, rf);
  std::vector<FuncArg> args;
  // Pairs the argument names of the actual function with the matched types. The loop stops at the
  // shorter list so that it reads past neither; the next line then makes the case fail if the
  // lengths differ.
  for (size_t i = 0; i < f1->arguments.size() && i < ts.size(); ++i) args.emplace_back(f1->arguments[i].first, ts[i]);
  if (args.size() != f1->arguments.size() || ts.size() != f1->arguments.size()) fail();
  // The reference is handed back unchanged, and the type keeps the path of the actual function,
  // where most cases here take the expected path.
  return MatchResult{e, withPath(T_FUNCTION{std::move(args), std::move(r), DAE::InlineType::NO_INLINE}, actual.path),
                     std::move(b2)};
}

// Cases 14 to 17: any expression of an array type, by its dimensions.
std::optional<MatchResult> arrayByDimension(const DAE::Exp& e, const Type& actual, const Type& expected,
                                            const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  // Needs only array types and accepts any expression, such as a variable or a call. It has to
  // come after the literal, matrix and range cases, which can convert the single elements.
  const auto* a1 = actual.kind.is<T_ARRAY>();
  const auto* a2 = expected.kind.is<T_ARRAY>();
  if (!a1 || !a2) return std::nullopt;
  const ArrayDim& d1 = a1->dimension;
  const ArrayDim& d2 = a2->dimension;
  ArrayDim d;
  // The result takes the dimension of the actual type where the two agree: [3] for [:] gives [3],
  // [:] for [3] stays [:], and [2] for [3] does not fit.
  if (!d1) d = std::nullopt;
  else if (!d2 || *d1 == *d2) d = d1;
  else return std::nullopt;
  // Each call takes one dimension off both types but passes e on whole. For a variable x of type
  // Integer[2,3] and Real[2,3] expected, the innermost call puts one cast around x itself, and
  // liftExpType is then applied with 3 and after that with 2 on the way out.
  auto [e1, t, b1] = typeConvert(e, a1->elementType, a2->elementType, b, mf, rf);
  return MatchResult{liftExpType(e1, d), withPath(T_ARRAY{d, std::move(t)}, expected.path), std::move(b1)};
}

// Case 18: Integer to Real.
std::optional<MatchResult> integerToReal(const DAE::Exp& e, const Type& actual, const Type& expected,
                                         const PolymorphicBindings& b, MatchFunc, bool) {
  const auto* i = actual.kind.is<T_INTEGER>();
  if (!i || !expected.kind.is<T_REAL>()) return std::nullopt;
  // The attributes of the Integer type move over to the Real type, so they are not lost by the
  // cast. Nothing polymorphic is involved and the bindings stay as they came.
  return MatchResult{DAE::CAST{DAE::ET_REAL{}, e}, withPath(T_REAL{i->attributes}, expected.path), b};
}

// Cases 19 and 20: array literals as lists.
std::optional<MatchResult> arrayAsList(const DAE::Exp& e, const Type& actual, const Type& expected,
                                       const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* arr = e.is<DAE::ARRAY>();
  const auto* a1 = actual.kind.is<T_ARRAY>();
  // Besides the ARRAY form, the expression type noted in the literal must be an ET_ARRAY as well.
  if (!arr || !arr->type.is<DAE::ET_ARRAY>() || !a1) return std::nullopt;
  const Type* t2 = nullptr;
  if (const auto* l2 = expected.kind.is<T_LIST>()) t2 = &l2->elementType;
  else if (const auto* b2 = expected.kind.is<T_BOXED>()) t2 = &b2->type;
  if (!t2) return std::nullopt;
  tarsk();
  return listOf(arr->elements, a1->elementType, *t2, b, mf, rf);
}

// Case 21: a uniontype record to its uniontype.
std::optional<MatchResult> recordToUniontype(const DAE::Exp& e, const Type& actual, const Type& expected,
                                             const PolymorphicBindings& b, MatchFunc, bool) {
  const auto* u = expected.kind.is<T_UNIONTYPE>();
  if (!actual.kind.is<T_METARECORD>() || !actual.path || !u) return std::nullopt;
  // The record belongs to the uniontype if its path is among the record paths. Then the expression
  // stays as it is and only its type changes to the whole expected type. A record with another
  // path fails, and the later cases are tried.
  for (const Absyn::Path& p : u->recordPaths)
    if (p == *actual.path) return MatchResult{e, expected, b};
  fail();
}

// Cases 22 and 23: types that extend a basic type or an array.
std::optional<MatchResult> actualBase(const DAE::Exp& e, const Type& actual, const Type& expected,
                                      const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* c = actual.kind.is<T_COMPLEX>();
  if (!c || !c->baseType) return std::nullopt;
  // Starts the full list of cases again with the base type in place of the class. Each such step
  // goes one base type down, so a chain of extending types is worked off one by one.
  return typeConvert(e, *c->baseType, expected, b, mf, rf);
}
std::optional<MatchResult> expectedBase(const DAE::Exp& e, const Type& actual, const Type& expected,
                                        const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* c = expected.kind.is<T_COMPLEX>();
  if (!c || !c->baseType) return std::nullopt;
  // Comes after actualBase, so if both types have a base the actual one is replaced first and the
  // expected one in the nested call. The type in the result is the one matched to the base, not
  // the extending class.
  return typeConvert(e, actual, *c->baseType, b, mf, rf);
}

// Case 24: an absent option.
std::optional<MatchResult> noneOption(const DAE::Exp& e, const Type&, const Type& expected,
                                      const PolymorphicBindings& b, MatchFunc, bool) {
  const auto* o = e.is<DAE::META_OPTION>();
  const auto* o2 = expected.kind.is<T_METAOPTION>();
  if (!o || o->value || !o2) return std::nullopt;
  tarsk();
  // There is no value whose type could be matched, so the element type is taken from the expected
  // option and the actual type is not looked at.
  return MatchResult{e, withPath(T_METAOPTION{o2->elementType}, expected.path), b};
}

// Case 25: an enumeration literal to an enumeration type.
std::optional<MatchResult> enumLiteral(const DAE::Exp& e, const Type& actual, const Type& expected,
                                       const PolymorphicBindings& b, MatchFunc, bool) {
  const auto* e1 = actual.kind.is<T_ENUM>();
  const auto* e2 = expected.kind.is<T_ENUM>();
  // Only a type with an index is a literal; a value of a whole enumeration type has none and does
  // not fit here.
  if (!e1 || !e1->index || !e2) return std::nullopt;
  // A literal of another enumeration type stands for the literal of this
  // one at its position only where that has its name: mapped by position to
  // another literal (the same literals in another order) or past the end, it
  // is no value of this type.
  if (!e1->names.empty() && !e2->names.empty()) {
    const long i = *e1->index;
    // Positions count from 1, hence the - 1, and the range tests must come before the names are
    // read. Literal 2 of {a, b, c} fits {x, b}, since both have b at that position, but not {b,
    // a}; literal 3 does not fit {a, b}, which ends before it.
    if (i < 1 || i > static_cast<long>(e1->names.size()) || i > static_cast<long>(e2->names.size()) ||
        e1->names[i - 1] != e2->names[i - 1])
      return std::nullopt;
  }
  // The result carries the expected enumeration type, not the type of the single literal. If one
  // of the two name lists is empty, the names are not compared and the literal is accepted.
  return MatchResult{e, withPath(*e2, expected.path), b};
}

// Case 26: matrices as lists of lists.
std::optional<MatchResult> matrixAsList(const DAE::Exp& e, const Type& actual, const Type& expected,
                                        const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* m = e.is<DAE::MATRIX>();
  if (!m || !m->type.is<DAE::ET_ARRAY>()) return std::nullopt;
  tarsk();
  std::vector<std::vector<DAE::Exp>> rows;
  // A matrix entry is a pair and only its first part is an expression. The rows are copied without
  // the second part, because typeConvertMatrixToList takes plain expressions.
  for (const auto& row : m->rows) {
    std::vector<DAE::Exp> r;
    for (const DAE::MatrixEntry& x : row) r.push_back(x.first);
    rows.push_back(std::move(r));
  }
  // The actual and expected types have not been looked at up to here; whether they fit is left to
  // typeConvertMatrixToList, whose failure sends typeConvert on to the next case.
  auto [rls, t, b1] = typeConvertMatrixToList(rows, actual, expected, b, mf, rf);
  return MatchResult{DAE::LIST{elabType(t), std::move(rls)}, t, std::move(b1)};
}

// Cases 27 and 28: the element types of lists and meta arrays.
std::optional<MatchResult> containerElements(const DAE::Exp& e, const Type& actual, const Type& expected,
                                             const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  if (const auto* l1 = actual.kind.is<T_LIST>()) {
    if (const auto* l2 = expected.kind.is<T_LIST>()) {
      tarsk();
      auto [ignored, t, b1] = mf(e, l1->elementType, l2->elementType, b, rf);
      return MatchResult{e, withPath(T_LIST{std::move(t)}, expected.path), std::move(b1)};
    }
  }
  if (const auto* a1 = actual.kind.is<T_META_ARRAY>()) {
    if (const auto* a2 = expected.kind.is<T_META_ARRAY>()) {
      tarsk();
      auto [ignored, t, b1] = mf(e, a1->elementType, a2->elementType, b, rf);
      return MatchResult{e, withPath(T_META_ARRAY{std::move(t)}, expected.path), std::move(b1)};
    }
  }
  return std::nullopt;
}

// Cases 29 to 32: unboxing.
std::optional<MatchResult> unbox(const DAE::Exp& e, const Type& actual, const Type& expected,
                                 const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* bx = actual.kind.is<T_BOXED>();
  if (!bx) return std::nullopt;
  const char* name = nullptr;
  DAE::ExpType et = DAE::ET_OTHER{};
  // The comma operator keeps both assignments under the one condition, so the function name and
  // the expression type change together. Booleans use the integer function and differ only in the
  // expression type, just as box makes Integer and Boolean values with the same function.
  if (expected.kind.is<T_REAL>()) name = "qvx_unbox_real", et = DAE::ET_REAL{};
  else if (expected.kind.is<T_STRING>()) name = "qvx_unbox_string", et = DAE::ET_STRING{};
  else if (expected.kind.is<T_BOOL>()) name = "qvx_unbox_integer", et = DAE::ET_BOOL{};
  else if (expected.kind.is<T_INTEGER>()) name = "qvx_unbox_integer", et = DAE::ET_INT{};
  else return std::nullopt;
  // The content of the box must be a subtype of the expected scalar, otherwise the case fails
  // before a call is built.
  require(subtype(bx->type, expected));
  // Matching the content may change the expression and add bindings, so the call is put around e1
  // and not around e.
  auto [e1, ignored, b1] = mf(e, bx->type, expected, b, rf);
  return MatchResult{runtimeCall(name, e1, et), expected, std::move(b1)};
}

// Cases 33 to 36: boxing of scalars without attribute variables.
std::optional<MatchResult> box(const DAE::Exp& e, const Type& actual, const Type& expected,
                               const PolymorphicBindings& b, MatchFunc, bool) {
  const auto* b2 = expected.kind.is<T_BOXED>();
  if (!b2) return std::nullopt;
  const char* name = nullptr;
  // A scalar with attribute variables leaves name null, and the case then does not apply; so does
  // any type that is not one of these four scalars.
  if (const auto* i = actual.kind.is<T_INTEGER>()) name = i->attributes.empty() ? "qvx_mk_icon" : nullptr;
  else if (const auto* r = actual.kind.is<T_REAL>()) name = r->attributes.empty() ? "qvx_mk_rcon" : nullptr;
  else if (const auto* s = actual.kind.is<T_STRING>()) name = s->attributes.empty() ? "qvx_mk_scon" : nullptr;
  else if (const auto* bo = actual.kind.is<T_BOOL>()) name = bo->attributes.empty() ? "qvx_mk_icon" : nullptr;
  if (!name) return std::nullopt;
  require(subtype(actual, b2->type));
  // The box is built around the actual type, not around the content of the expected box, so the
  // more exact type is kept. The box has no path.
  const Type boxed = noPath(T_BOXED{actual});
  return MatchResult{runtimeCall(name, e, elabType(boxed)), boxed, b};
}

// Case 37: unboxing records.
std::optional<MatchResult> unboxRecord(const DAE::Exp& e, const Type& actual, const Type& expected,
                                       const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* bx = actual.kind.is<T_BOXED>();
  const auto* c = expected.kind.is<T_COMPLEX>();
  // Other classes share T_COMPLEX with records, so the state is tested too; only records can be
  // taken out of a box here.
  if (!bx || !c || !isRecordState(*c)) return std::nullopt;
  require(subtype(bx->type, expected));
  // The type that mf returns is used for both the call and the result, so the two agree even if it
  // differs from the expected record type.
  auto [e1, t, b1] = mf(e, bx->type, expected, b, rf);
  return MatchResult{runtimeCall("qvx_unbox_record", e1, elabType(t)), t, std::move(b1)};
}

// Cases 38 to 40: records as boxed values.
std::optional<MatchResult> boxRecord(const DAE::Exp& e, const Type& actual, const Type& expected,
                                     const PolymorphicBindings& b, MatchFunc mf, bool rf) {
  const auto* c = actual.kind.is<T_COMPLEX>();
  const auto* b2 = expected.kind.is<T_BOXED>();
  if (!c || !isRecordState(*c) || !b2) return std::nullopt;
  // Fills three lists that run in parallel: at each index stand the name, the type and the boxed
  // type of the same component. They must be empty on entry. The first line makes sure of a class
  // path, which both branches below read.
  auto prepared = [&](std::vector<std::string>& names, std::vector<Type>& types, std::vector<Type>& boxed) {
    require(actual.path.has_value() && subtype(actual, b2->type));
    for (const Var& v : c->components) {
      names.push_back(getVarName(v));
      types.push_back(getVarType(v));
    }
    // Components that are boxed already keep their type, so no component gets two boxes.
    for (const Type& t : types) boxed.push_back(boxIfUnboxedType(t));
  };
  const Type boxedType = noPath(T_BOXED{actual});
  if (const auto* call = e.is<DAE::CALL>()) {
    try {
      std::vector<std::string> names;
      std::vector<Type> types, boxed;
      prepared(names, types, boxed);
      // A call is taken as a constructor call only if it names the record type itself. Its
      // arguments then stand for the components in their order and can be boxed one by one; the
      // result of any other function has no such arguments.
      require(call->path == *actual.path);
      auto [args, ignored, b1] = matchTypeTuple(call->arguments, types, boxed, b, mf, rf);
      return MatchResult{DAE::METARECORDCALL{call->path, std::move(args), std::move(names), 0}, boxedType,
                         std::move(b1)};
    } catch (const Failure&) {
    }
    // Every failure in the block above ends here, also an argument that cannot be boxed, so the
    // message does not prove that the call was no constructor.
    Debug::fprintln("failtrace", "- Not yet implemented: Converting record calls (not constructor) into boxed records");
    fail();
  }
  // A record variable is taken apart into one reference per component: r with the components x and
  // y gives r.x and r.y. These are boxed against the component types and become the arguments of
  // the new METARECORDCALL.
  if (const auto* cr = e.is<DAE::CREF>()) {
    std::vector<std::string> names;
    std::vector<Type> types, boxed;
    prepared(names, types, boxed);
    std::vector<DAE::Exp> fields;
    for (size_t i = 0; i < names.size(); ++i) {
      const DAE::ComponentRef field =
          Exp::joinCrefs(cr->componentRef, Exp::pathToCref(Absyn::makeIdentPathFromString(names[i])));
      fields.push_back(Exp::makeCrefExp(field, elabType(types[i])));
    }
    // Fields, types and boxed types must have the same length and order here, which holds because
    // all of them come from the one list of components.
    auto [args, ignored, b1] = matchTypeTuple(fields, types, boxed, b, mf, rf);
    return MatchResult{DAE::METARECORDCALL{*actual.path, std::move(args), std::move(names), 0}, boxedType,
                       std::move(b1)};
  }
  // Records given by any other kind of expression are not boxed, since neither arguments nor
  // component references can be had from them.
  return std::nullopt;
}

// The cases in their order; the overlaps that matter are kept: array
// literals before arrays by dimension, those before matrices as lists, the
// base-type cases before the record and boxing cases.
constexpr Case kCases[] = {arrayLiteral,      matrix,       range,         tuple,           listLiteral,
                           someOption,        functionReference, arrayByDimension, integerToReal, arrayAsList,
                           recordToUniontype, actualBase,   expectedBase,  noneOption,      enumLiteral,
                           matrixAsList,      containerElements, unbox,    box,             unboxRecord,
                           boxRecord};

}  // namespace

MatchResult typeConvert(const DAE::Exp& exp, const Type& actual, const Type& expected,
                        const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report) {
  // An empty result and a Failure both lead to the next case, and the first result wins. The
  // arguments are constant references and bindings travel in the results, so a case that fails
  // halfway leaves nothing behind. Equal scalar types have no case: a variable of type Integer
  // with Integer expected fails, so callers have to deal with types that already match.
  for (Case c : kCases) {
    try {
      if (std::optional<MatchResult> r = c(exp, actual, expected, bindings, matchFunc, report)) return std::move(*r);
    } catch (const Failure&) {
    }
  }
  fail();
}

std::pair<std::vector<DAE::Exp>, PolymorphicBindings> typeConvertArray(
    const std::vector<DAE::Exp>& elements, const Type& actual, const Type& expected, const ArrayDim& dim,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report) {
  // The bindings pass from the last element to the first.
  std::vector<DAE::Exp> out(elements.size());
  PolymorphicBindings b = bindings;
  // Runs backwards because of the bindings but writes by index, so the order of the elements is
  // kept: {1, 2} for Real converts 2 first and still gives the casts of 1 and 2 in that order. An
  // empty literal returns no elements and the bindings as they came.
  for (size_t i = elements.size(); i-- > 0;) {
    // One element that cannot be converted makes the whole literal fail. The type t is not passed
    // on; arrayLiteral uses the expected element type instead.
    auto [e, t, b1] = typeConvert(elements[i], actual, expected, b, matchFunc, report);
    out[i] = std::move(e);
    b = std::move(b1);
  }
  return {std::move(out), std::move(b)};
}

}  // namespace Types
