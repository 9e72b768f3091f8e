// Expressions: the dispatch, references, operators, relations, if-expressions
// and casts.
#include <algorithm>
#include <utility>

#include "backend/DAELow.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodeC/internal.hpp"
#include "model/Exp.hpp"

namespace SimCodeC {

using namespace DAE;
using namespace detail;

namespace {

// A read of a package constant that the functions file defines (see
// SimCode.createFunctions), as on the default road: the whole array by its C
// name, an element of an array of scalars through the element address, a
// record of an array of records through its element function.
Text3 packageConstantRead(const Text& txt, const CREF& c, const std::string& name, const Context& context,
                          const Text& preExp, const Text& varDecls) {
  std::vector<Subscript> subs;
  const ComponentRef* part = &c.componentRef;
  for (;;) {
    if (const auto* q = part->is<CREF_QUAL>()) {
      subs.insert(subs.end(), q->subscripts.begin(), q->subscripts.end());
      part = &q->rest;
      continue;
    }
    const auto& id = part->as<CREF_IDENT>();
    subs.insert(subs.end(), id.subscripts.begin(), id.subscripts.end());
    break;
  }
  if (subs.empty()) return {str(txt, name), preExp, varDecls};
  if (!SimCode::subsToScalar(subs)) fail();
  auto [ix, d, p] = lm_227(Tpl::pushIter(empty(), commaSep()), subs, varDecls, preExp, context);
  if (c.type.is<ET_COMPLEX>() && Codegen::isPackageRecordConstant(name)) {
    if (subs.size() != 1) fail();
    return {lit(text(str(lit(txt, "(*"), name + "_element("), Tpl::popIter(ix)), "))"), p, d};
  }
  if (c.type.is<ET_ARRAY>() || c.type.is<ET_COMPLEX>()) fail();
  Text o = lit(text(lit(txt, "(*"), expTypeArray(empty(), c.type)), "_element_addr(&");
  o = num(lit(str(o, name), ", "), static_cast<long>(subs.size()));
  o = lit(text(lit(o, ", "), Tpl::popIter(ix)), "))");
  return {o, p, d};
}

// A record variable of simulation code is no C variable (its fields are
// variables of their own): its value, as on the default road, is a
// temporary of the record's structure filled field by field from the
// fields' variables, a record field from its own temporary.
Text3 assembleRecord(const Text& txt, const ComponentRef& record, const ET_COMPLEX& type, const Context& context,
                     const Text& preExp, const Text& varDecls) {
  auto [r, d] = tempDecl(empty(), render(expTypeModelica(empty(), type)), varDecls);
  Text p = preExp;
  // The fields are model variables: an array field is read as its array box.
  const Context& fields = isSimulation(context) ? context : SimCode::contextSimulationNonDescrete;
  for (const ExpVar& v : type.variables) {
    const ComponentRef field = ::Exp::joinCrefs(record, CREF_IDENT{v.name, v.type, {}});
    const auto* inner = v.type.is<ET_COMPLEX>();
    auto [value, p2, d2] =
        inner && inner->state.is<ClassInf::RECORD>()
            ? assembleRecord(empty(), field, *inner, fields, p, d)
            : expr(CREF{CREF_IDENT{DAELow::generatedName(::Exp::printComponentRefStr(field)), v.type, {}}, v.type},
                   fields, p, d);
    p = nl(lit(text(lit(str(text(p2, r), "." + v.name), " = "), value), ";"));
    d = d2;
  }
  return {text(txt, r), p, d};
}

// One level of the elements of an array constructor kept as a reduction: an
// array literal of a known length, or an array constructor of its own,
// whose length the code counts when it runs.
struct ElementLevel {
  bool counted;
  long length;
  bool operator==(const ElementLevel&) const = default;
};

bool isArrayConstructor(const DAE::Exp& e) {
  const auto* r = e.is<REDUCTION>();
  const auto* id = r ? r->path.is<Absyn::IDENT>() : nullptr;
  return id && id->name == "array" && r->range.is<RANGE>();
}

// The levels of an element of an array constructor, outermost first; false
// when the element is not made of scalars in one shape (literals whose
// elements differ in shape, a matrix, an array value of another kind).
bool elementShape(const DAE::Exp& e, std::vector<ElementLevel>& out) {
  if (const auto* a = e.is<ARRAY>()) {
    if (a->elements.empty()) return false;
    out.push_back({false, static_cast<long>(a->elements.size())});
    std::vector<ElementLevel> first;
    if (!elementShape(a->elements.front(), first)) return false;
    for (size_t i = 1; i < a->elements.size(); ++i) {
      std::vector<ElementLevel> other;
      if (!elementShape(a->elements[i], other) || other != first) return false;
    }
    out.insert(out.end(), first.begin(), first.end());
    return true;
  }
  if (isArrayConstructor(e)) {
    out.push_back({true, 0});
    return elementShape(e.as<REDUCTION>().body, out);
  }
  const ExpType t = ::Exp::typeof(e);
  return !(e.is<REDUCTION>() || e.is<MATRIX>() || (t.is<ET_ARRAY>() && !e.is<ASUB>()));
}

// The first scalar of an element (its type is the element type).
const DAE::Exp& firstScalar(const DAE::Exp& e) {
  if (const auto* a = e.is<ARRAY>()) return firstScalar(a->elements.front());
  if (isArrayConstructor(e)) return firstScalar(e.as<REDUCTION>().body);
  return e;
}

DAE::Exp intCref(const Text& name) { return CREF{CREF_IDENT{render(name), ET_INT{}, {}}, ET_INT{}}; }

DAE::Exp increment(const DAE::Exp& x) { return BINARY{x, ADD{ET_INT{}}, ICONST{1}}; }

// A loop of an array constructor's iterator over its range: a Real range
// gives a Real iterator, every other an Integer one.
Algorithm::Statement constructorLoop(const REDUCTION& r, std::vector<Algorithm::Statement> body) {
  const ExpType rangeType = ::Exp::arrayEltType(::Exp::typeof(r.range));
  const ExpType iteratorType = rangeType.is<ET_REAL>() ? rangeType : ExpType(ET_INT{});
  return Algorithm::STMT_FOR{iteratorType, false, r.iterator, r.range, std::move(body)};
}

// The statements that count the lengths of the counted levels below level j
// of an element (along its first elements): lengths[j] for each.
std::vector<Algorithm::Statement> measureLevels(const DAE::Exp& e, size_t j, const std::vector<DAE::Exp>& lengths) {
  if (const auto* a = e.is<ARRAY>()) return measureLevels(a->elements.front(), j + 1, lengths);
  if (!isArrayConstructor(e)) return {};
  const REDUCTION& r = e.as<REDUCTION>();
  const DAE::Exp& m = lengths.at(j);
  std::vector<Algorithm::Statement> pass{Algorithm::STMT_ASSIGN{ET_INT{}, m, increment(m)}};
  std::vector<Algorithm::Statement> deeper = measureLevels(r.body, j + 1, lengths);
  if (!deeper.empty())
    pass.push_back(Algorithm::STMT_IF{RELATION{m, EQUAL{ET_INT{}}, ICONST{1}}, std::move(deeper), Algorithm::NOELSE{}});
  return {Algorithm::STMT_ASSIGN{ET_INT{}, m, ICONST{0}}, constructorLoop(r, std::move(pass))};
}

// The statements that store the scalars of an element at its position:
// literals element by element, an array constructor by a loop that counts
// its passes in positions[j] and stops the run when their number is not the
// length of the first element's.
struct ElementStore {
  std::string array;
  const ExpType& arrayType;
  const ExpType& elem;
  const std::vector<DAE::Exp>& lengths;
  const std::vector<DAE::Exp>& positions;
  std::vector<Algorithm::Statement> operator()(const DAE::Exp& e, size_t j, const std::vector<Subscript>& at) const {
    if (const auto* a = e.is<ARRAY>()) {
      std::vector<Algorithm::Statement> out;
      for (size_t i = 0; i < a->elements.size(); ++i) {
        std::vector<Subscript> inner = at;
        inner.push_back(INDEX{ICONST{static_cast<long>(i + 1)}});
        for (Algorithm::Statement& s : (*this)(a->elements[i], j + 1, inner)) out.push_back(std::move(s));
      }
      return out;
    }
    if (isArrayConstructor(e)) {
      const REDUCTION& r = e.as<REDUCTION>();
      const DAE::Exp& k = positions.at(j);
      const DAE::Exp& m = lengths.at(j);
      const DAE::Exp message = SCONST{"array constructor elements differ in size"};
      std::vector<Algorithm::Statement> pass{
          Algorithm::STMT_ASSIGN{ET_INT{}, k, increment(k)},
          Algorithm::STMT_ASSERT{RELATION{k, LESSEQ{ET_INT{}}, m}, message}};
      std::vector<Subscript> inner = at;
      inner.push_back(INDEX{k});
      for (Algorithm::Statement& s : (*this)(r.body, j + 1, inner)) pass.push_back(std::move(s));
      return {Algorithm::STMT_ASSIGN{ET_INT{}, k, ICONST{0}}, constructorLoop(r, std::move(pass)),
              Algorithm::STMT_ASSERT{RELATION{k, EQUAL{ET_INT{}}, m}, message}};
    }
    return {Algorithm::STMT_ASSIGN{elem, CREF{CREF_IDENT{array, arrayType, at}, elem}, e}};
  }
};

// array(e for i in start:step:stop), an array constructor whose range is
// known only at run time, as on the default road: a first loop over the
// range counts its passes (and, in its first pass, the lengths of the array
// constructors the element holds), the array is allocated from those
// counts, and a second loop stores each pass's element in its place.
// Elements are scalars, or array literals and array constructors of them in
// one shape.
Text3 daeExpArrayReduction(const Text& txt, const REDUCTION& r, const Context& context, const Text& preExp,
                           const Text& varDecls) {
  if (!r.range.is<RANGE>()) fail();
  std::vector<ElementLevel> levels;
  if (!elementShape(r.body, levels)) fail();
  const DAE::Exp& scalar = firstScalar(r.body);
  ExpType elem = ::Exp::arrayEltType(::Exp::typeof(scalar));
  if (scalar.is<RELATION>()) elem = ET_BOOL{};
  if (!elem.is<ET_REAL>() && !elem.is<ET_INT>() && !elem.is<ET_BOOL>()) fail();
  const std::string at = typeArrayStr(elem);
  auto [n, d1] = tempDecl(empty(), "modelica_integer", varDecls);
  auto [k, d2] = tempDecl(empty(), "modelica_integer", d1);
  auto [a, d3] = tempDecl(empty(), at, d2);
  Text d = d3;
  // A length and a position for each level counted.
  std::vector<DAE::Exp> lengths, positions;
  std::vector<std::optional<long>> dims{std::nullopt};
  Text p = nl(lit(text(preExp, n), " = 0;"));
  std::string shape = render(n);
  for (const ElementLevel& l : levels) {
    if (!l.counted) {
      lengths.push_back(ICONST{l.length});
      positions.push_back(ICONST{0});
      dims.push_back(l.length);
      shape += ", " + intString(l.length);
      continue;
    }
    auto [m, dm] = tempDecl(empty(), "modelica_integer", d);
    auto [q, dq] = tempDecl(empty(), "modelica_integer", dm);
    d = dq;
    lengths.push_back(intCref(m));
    positions.push_back(intCref(q));
    dims.push_back(std::nullopt);
    shape += ", " + render(m);
    p = nl(lit(text(p, m), " = 0;"));
  }
  const ExpType arrayType = ET_ARRAY{elem, dims};
  const DAE::Exp N = intCref(n);
  const DAE::Exp K = intCref(k);
  std::vector<Algorithm::Statement> counting{Algorithm::STMT_ASSIGN{ET_INT{}, N, increment(N)}};
  std::vector<Algorithm::Statement> measure = measureLevels(r.body, 0, lengths);
  if (!measure.empty())
    counting.push_back(Algorithm::STMT_IF{RELATION{N, EQUAL{ET_INT{}}, ICONST{1}}, std::move(measure), Algorithm::NOELSE{}});
  const Algorithm::Statement count = constructorLoop(r, std::move(counting));
  const ElementStore store{render(a), arrayType, elem, lengths, positions};
  std::vector<Algorithm::Statement> storing{Algorithm::STMT_ASSIGN{ET_INT{}, K, increment(K)}};
  for (Algorithm::Statement& s : store(r.body, 0, {INDEX{K}})) storing.push_back(std::move(s));
  const Algorithm::Statement fill = constructorLoop(r, std::move(storing));
  auto [p1, d4] = algStatement(soft(p), count, context, d);
  Text p2 = nl(str(soft(nl(p1)), "alloc_" + at + "(&" + render(a) + ", " + intString(static_cast<long>(dims.size())) +
                                   ", " + shape + ");"));
  p2 = nl(lit(text(p2, k), " = 0;"));
  auto [p3, d5] = algStatement(soft(p2), fill, context, d4);
  return {text(txt, a), nl(p3), d5};
}

// A scalar reduction (sum, product, max, min over an iterator) as on the
// default road: an accumulator set to the start value, then a for loop that
// evaluates the body into a temporary and combines it into the accumulator;
// the accumulator is the value. An array constructor kept as a reduction is
// the array it builds (above).
Text3 daeExpReduction(const Text& txt, const REDUCTION& r, const Context& context, const Text& preExp,
                      const Text& varDecls) {
  const auto* name = r.path.is<Absyn::IDENT>();
  if (!name) fail();
  if (name->name == "array") return daeExpArrayReduction(txt, r, context, preExp, varDecls);
  // A subscripted array variable as the body carries the array's type.
  const ExpType et = ::Exp::unliftArray(::Exp::typeof(r.body));
  const bool isInt = et.is<ET_INT>() != nullptr;
  if (!isInt && !et.is<ET_REAL>()) fail();
  const char* start = nullptr;
  if (name->name == "sum") start = "0";
  else if (name->name == "product") start = "1";
  else if (name->name == "max") start = isInt ? "(-2147483647 - 1)" : "(-HUGE_VAL)";
  else if (name->name == "min") start = isInt ? "2147483647" : "HUGE_VAL";
  else fail();
  const std::string ct = render(expTypeModelica(empty(), et));
  auto [x, d1] = tempDecl(empty(), ct, varDecls);
  auto [a, d2] = tempDecl(empty(), ct, d1);
  const DAE::Exp X = CREF{CREF_IDENT{render(x), et, {}}, et};
  const DAE::Exp A = CREF{CREF_IDENT{render(a), et, {}}, et};
  const DAE::Exp combined = name->name == "sum"       ? DAE::Exp(BINARY{A, ADD{et}, X})
                            : name->name == "product" ? DAE::Exp(BINARY{A, MUL{et}, X})
                                                      : DAE::Exp(CALL{r.path, {A, X}, false, true, et,
                                                                      InlineType::NO_INLINE});
  // The iterator takes the type of the range's elements when they are Real.
  const ExpType rangeType = ::Exp::arrayEltType(::Exp::typeof(r.range));
  const ExpType iteratorType = rangeType.is<ET_REAL>() ? rangeType : ExpType(ET_INT{});
  const Algorithm::Statement loop = Algorithm::STMT_FOR{
      iteratorType, false, r.iterator, r.range,
      {Algorithm::STMT_ASSIGN{et, X, r.body}, Algorithm::STMT_ASSIGN{et, A, combined}}};
  const Text p = nl(lit(lit(lit(text(preExp, a), " = "), start), ";"));
  auto [p2, d3] = algStatement(soft(p), loop, context, d2);
  return {text(txt, a), nl(p2), d3};
}

// A range as an array value (the positions y[n:-1:1] names), its elements
// made at run time as on the default road.
Text3 daeExpRange(const Text& txt, const RANGE& r, const Context& context, const Text& preExp, const Text& varDecls) {
  auto [start, p1, d1] = expr(r.start, context, preExp, varDecls);
  Text step = lit(empty(), "1"), p2 = p1, d2 = d1;
  if (r.step) std::tie(step, p2, d2) = expr(*r.step, context, p1, d1);
  auto [stop, p3, d3] = expr(r.stop, context, p2, d2);
  const Text at = expTypeArray(empty(), r.type);
  auto [v, d4] = tempDecl(empty(), render(at), d3);
  Text p = lit(text(lit(soft(p3), "range_alloc_"), at), "(");
  p = lit(text(lit(text(lit(text(p, start), ", "), stop), ", "), step), ", &");
  p = nl(lit(text(p, v), ");"));
  return {text(txt, v), p, d4};
}

}  // namespace

Text3 daeExp(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp, const Text& varDecls) {
  RuntimeOptions::enter("SimCodeC.daeExp");
  try {
    switch (exp.ctor()) {
      case ctorIndex<DAE::Exp, ICONST>(): return {str(txt, intString(exp.as<ICONST>().value)), preExp, varDecls};
      case ctorIndex<DAE::Exp, RCONST>(): return {str(txt, realString(exp.as<RCONST>().value)), preExp, varDecls};
      case ctorIndex<DAE::Exp, SCONST>(): return daeExpSconst(txt, exp.as<SCONST>().value, preExp, varDecls);
      case ctorIndex<DAE::Exp, BCONST>(): return {lit(txt, exp.as<BCONST>().value ? "(1)" : "(0)"), preExp, varDecls};
      case ctorIndex<DAE::Exp, CREF>(): return daeExpCrefRhs(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, BINARY>(): return daeExpBinary(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, UNARY>(): return daeExpUnary(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, LBINARY>(): return daeExpLbinary(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, LUNARY>(): return daeExpLunary(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, RELATION>(): return daeExpRelation(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, IFEXP>(): return daeExpIf(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, CALL>(): return daeExpCall(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, ARRAY>(): return daeExpArray(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, MATRIX>(): return daeExpMatrix(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, CAST>(): return daeExpCast(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, ASUB>(): return daeExpAsub(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, SIZE>(): return daeExpSize(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, VALUEBLOCK>(): return daeExpValueblock(txt, exp, context, preExp, varDecls);
      case ctorIndex<DAE::Exp, REDUCTION>(): return daeExpReduction(txt, exp.as<REDUCTION>(), context, preExp, varDecls);
      case ctorIndex<DAE::Exp, RANGE>(): return daeExpRange(txt, exp.as<RANGE>(), context, preExp, varDecls);
      default: break;
    }
  } catch (const Failure&) {
  }
  return {lit(txt, "UNKNOWN_EXP"), preExp, varDecls};
}

// --- references --------------------------------------------------------------------

// Whether a reference is read at index subscripts of which some are not
// constants (x[k]).
static bool runtimeIndexed(const DAE::ComponentRef& cr) {
  const auto* id = cr.is<CREF_IDENT>();
  return id && !id->subscripts.empty() && SimCode::subsToScalar(id->subscripts) &&
         std::any_of(id->subscripts.begin(), id->subscripts.end(),
                     [](const Subscript& s) { return !::Exp::isConst(s.as<INDEX>().exp); });
}

// The C name of the whole model variable that a reference read at subscripts
// that are not constants names. The back end gives every other reference of
// the model its C name; this one still has its Modelica name, from which the
// variable's C name is made in the same way.
std::string detail::modelVariableName(const DAE::ComponentRef& cr) {
  const std::string name = render(cref(empty(), cr));
  if (name.starts_with("$")) return name;
  return DAELow::generatedName(::Exp::printComponentRefStr(::Exp::crefStripSubs(cr)));
}

// The box (an array structure over the variable's values) of a whole array
// variable of model code; the text unchanged when it cannot be made. An
// element read names the variable by its C name (indexed).
static Text3 arrayVariableBox(const Text& txt, const DAE::CREF& whole, const Text& preExp, const Text& varDecls,
                              bool indexed = false) {
  try {
    const CREF& c = whole;
    const ET_ARRAY& a = c.type.as<ET_ARRAY>();
    const std::string at = typeArrayStr(a.elementType);
    auto [t, d] = tempDecl(empty(), at, varDecls);
    Text dims = Tpl::popIter(lm_236(Tpl::pushIter(empty(), commaSep()), a.dimensions));
    const std::string name = indexed ? modelVariableName(c.componentRef) : render(cref(empty(), c.componentRef));
    if (Codegen::integerValuedElement(a.elementType) && !indexed) {
      // Model data holds Integers as Reals: the box is a Real array,
      // converted.
      auto [box, d2] = tempDecl(empty(), "real_array", d);
      Text p = lit(text(lit(preExp, "real_array_create(&"), box), ", &");
      p = num(lit(str(p, name), ", "), static_cast<long>(a.dimensions.size()));
      p = nl(lit(text(lit(p, ", "), dims), ");"));
      p = nl(lit(text(lit(text(lit(p, "cast_real_array_to_integer(&"), box), ", &"), t), ");"));
      return {text(txt, t), p, d2};
    }
    // Model data holds Strings as texts it may change (char*), the box as
    // modelica_string.
    Text p = lit(expTypeShort(preExp, a.elementType), "_array_create(&");
    p = lit(str(lit(text(p, t), a.elementType.is<DAE::ET_STRING>() ? ", (modelica_string*)&" : ", &"), name), ", ");
    p = num(p, static_cast<long>(a.dimensions.size()));
    p = nl(lit(text(lit(p, ", "), dims), ");"));
    return {text(txt, t), p, d};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// A part of a model array variable at positions known only at run time
// (v[2*k - 1:2*k] in a for loop): the part is taken from a box of the whole
// variable, whose elements lie in model data one after the other.
static Text3 modelSliceRead(const Text& txt, const CREF& c, const Context& context, const Text& preExp,
                            const Text& varDecls) {
  const auto* id = c.componentRef.is<CREF_IDENT>();
  const auto* whole = id ? id->type.is<ET_ARRAY>() : nullptr;
  if (!whole || id->subscripts.size() > whole->dimensions.size()) fail();
  std::string sizes;
  for (const auto& n : whole->dimensions) {
    if (!n) fail();
    sizes += ", " + std::to_string(*n);
  }
  const ExpType& element = whole->elementType;
  // Model data holds Integers and Booleans as Reals: the part is read from a
  // Real box, then converted.
  const bool boxed = Codegen::realBoxedElement(element);
  if (!boxed && !element.is<ET_REAL>() && !element.is<ET_STRING>()) fail();
  const ExpType boxElement = boxed ? ExpType(ET_REAL{}) : element;
  const std::string boxArray = typeArrayStr(boxElement);
  auto [box, d] = tempDecl(empty(), boxArray, varDecls);
  const std::string address = (element.is<ET_STRING>() ? "(modelica_string*)&" : "&") + modelVariableName(c.componentRef);
  Text p = str(preExp, Codegen::expShortTypeStr(boxElement) + "_array_create(&" + render(box) + ", " + address + ", " +
                           std::to_string(whole->dimensions.size()) + sizes + ");");
  p = nl(p);
  // The dimensions the subscripts leave out are taken whole.
  std::vector<Subscript> all = id->subscripts;
  while (all.size() < whole->dimensions.size()) all.push_back(WHOLEDIM{});
  auto [spec, p2, d2] = daeExpCrefRhsIndexSpec(empty(), all, context, p, d);
  auto [part, d3] = tempDecl(empty(), boxArray, d2);
  p2 = nl(str(p2, "index_alloc_" + boxArray + "(&" + render(box) + ", &" + render(spec) + ", &" + render(part) + ");"));
  if (!boxed) return {text(txt, part), p2, d3};
  auto [r, d4] = tempDecl(empty(), typeArrayStr(element), d3);
  p2 = nl(str(p2, std::string(element.is<ET_BOOL>() ? "cast_real_array_to_boolean(&" : "cast_real_array_to_integer(&") +
                      render(part) + ", &" + render(r) + ");"));
  return {text(txt, r), p2, d4};
}

Text3 daeExpCrefRhsArrayBox(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                            const Text& varDecls) {
  // Only an array variable of model code has a box (tested first: the
  // common scalar reference costs no failure). functionODE and
  // bound_parameters read whole array variables of the model outside the
  // simulation context (A*x).
  const auto* cp = exp.is<CREF>();
  if (!cp || !cp->type.is<ET_ARRAY>()) return {txt, preExp, varDecls};
  if (!isSimulation(context)) {
    const auto* whole = cp->componentRef.is<CREF_IDENT>();
    if (!writingModelFile() || !whole || !whole->subscripts.empty()) return {txt, preExp, varDecls};
  }
  if (const auto* id = cp->componentRef.is<CREF_IDENT>();
      id && !id->subscripts.empty() && !SimCode::subsToScalar(id->subscripts)) {
    try {
      return modelSliceRead(txt, *cp, context, preExp, varDecls);
    } catch (const Failure&) {
    }
  }
  return arrayVariableBox(txt, *cp, preExp, varDecls, runtimeIndexed(cp->componentRef));
}

Text3 daeExpCrefRhsIndexSpec(const Text& txt, const std::vector<Subscript>& subs, const Context& context,
                             const Text& preExp, const Text& varDecls) {
  auto [entries, d, p] = lm_234(Tpl::pushIter(empty(), commaSep()), subs, varDecls, preExp, context);
  entries = Tpl::popIter(entries);
  auto [s, d2] = tempDecl(empty(), "index_spec_t", d);
  Text p2 = num(lit(text(lit(p, "create_index_spec(&"), s), ", "), static_cast<long>(subs.size()));
  p2 = nl(lit(text(lit(p2, ", "), entries), ");"));
  return {text(txt, s), p2, d2};
}

Text3 daeExpCrefRhs(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                    const Text& varDecls) {
  const bool written = std::exchange(nextCrefWritten(), false);
  const CREF* c = exp.is<CREF>();
  // An enumeration literal (E.b) is its ordinal, as on the default road.
  if (c && c->type.is<ET_ENUM>()) {
    const ComponentRef* last = &c->componentRef;
    while (const auto* q = last->is<CREF_QUAL>()) last = &q->rest;
    const auto* i = last->is<CREF_IDENT>();
    const auto* e = i ? i->type.is<ET_ENUM>() : nullptr;
    if (e && e->index) return {str(txt, intString(*e->index)), preExp, varDecls};
  }
  if (c)
    if (const std::optional<std::string> constant = Codegen::packageConstantName(c->componentRef)) {
      try {
        return packageConstantRead(txt, *c, *constant, context, preExp, varDecls);
      } catch (const Failure&) {
      }
    }
  if (c && (isSimulation(context) || writingModelFile()))
    if (const auto* record = c->type.is<ET_COMPLEX>(); record && record->state.is<ClassInf::RECORD>()) {
      try {
        return assembleRecord(txt, c->componentRef, *record, context, preExp, varDecls);
      } catch (const Failure&) {
      }
    }
  if (c && c->componentRef.is<CREF_IDENT>()) {
    const CREF_IDENT& id = c->componentRef.as<CREF_IDENT>();
    std::optional<Text3> box;
    try {
      box = daeExpCrefRhsArrayBox(empty(), exp, context, preExp, varDecls);
    } catch (const Failure&) {
    }
    if (box) {
      const auto& [b, bp, bd] = *box;
      if (!isEmpty(b)) return {text(txt, b), bp, bd};
      // The slice, then the element read, then the plain name.
      if (!SimCode::crefNoSub(c->componentRef) && !SimCode::crefSubIsScalar(c->componentRef)) {
        try {
          const Text n = cref(empty(), c->componentRef);
          const std::string a = typeArrayStr(c->type);
          auto [t, d] = tempDecl(empty(), a, bd);
          auto [s, p, d2] = daeExpCrefRhsIndexSpec(empty(), id.subscripts, context, bp, d);
          Text p2 = str(lit(p, "index_alloc_"), a);
          p2 = nl(lit(text(lit(text(lit(text(lit(p2, "(&"), n), ", &"), s), ", &"), t), ");"));
          return {text(txt, t), p2, d2};
        } catch (const Failure&) {
        }
      }
      // The element of the array that the text names, at the subscripts.
      // An Integer read from its Real box is an Integer again (cast to
      // modelica_integer): it may stand as a subscript, which the element
      // functions take as one; a Boolean is a Boolean again.
      auto elementRead = [&](const Text& array, const ExpType& elementType, const Text& p0, const Text& d0,
                             const char* cast = nullptr) {
        auto [ix, d, p] = lm_227(Tpl::pushIter(empty(), commaSep()), id.subscripts, d0, p0, context);
        Text o = lit(text(lit(cast ? lit(lit(lit(txt, "(("), cast), ")") : txt, "(*"),
                          expTypeArray(empty(), elementType)), "_element_addr(&");
        o = num(lit(text(o, array), ", "), static_cast<long>(id.subscripts.size()));
        o = lit(text(lit(o, ", "), Tpl::popIter(ix)), "))");
        if (cast) o = lit(o, ")");
        return Text3{o, p, d};
      };
      // An element of a model array variable read with subscripts that are
      // not constants: the variable's values are no array structure in model
      // code, so the element is read from a box of the whole variable.
      const ExpType& wholeType = c->type.is<ET_ARRAY>() ? c->type : id.type;
      if ((isSimulation(context) || writingModelFile()) && wholeType.is<ET_ARRAY>() &&
          SimCode::crefSubIsScalar(c->componentRef) &&
          std::any_of(id.subscripts.begin(), id.subscripts.end(), [](const Subscript& s) {
            const auto* ix = s.is<INDEX>();
            return ix && !::Exp::isConst(ix->exp);
          })) {
        try {
          // Model data holds Integers and Booleans as Reals: the element is
          // read (or written) in a Real box.
          const ET_ARRAY& wa = wholeType.as<ET_ARRAY>();
          const ExpType boxType = Codegen::realBoxedElement(wa.elementType) ? ExpType(ET_ARRAY{ET_REAL{}, wa.dimensions}) : wholeType;
          const CREF named{CREF_IDENT{modelVariableName(c->componentRef), boxType, {}}, boxType};
          auto [b, bp2, bd2] = arrayVariableBox(empty(), named, bp, bd);
          if (!isEmpty(b)) {
            const char* cast = written || boxType == wholeType      ? nullptr
                               : wa.elementType.is<ET_BOOL>() ? "modelica_boolean"
                                                               : "modelica_integer";
            return elementRead(b, boxType.as<ET_ARRAY>().elementType, bp2, bd2, cast);
          }
        } catch (const Failure&) {
        }
      }
      if (!SimCode::crefNoSub(c->componentRef)) {
        try {
          return elementRead(cref(empty(), c->componentRef), c->type, bp, bd);
        } catch (const Failure&) {
        }
      }
      try {
        // Model data holds Integers and enumeration values as Reals (a
        // function's enumeration variable is an Integer already).
        const bool integer =
            c->type.is<ET_INT>() || (c->type.is<ET_ENUM>() && (isSimulation(context) || writingModelFile()));
        Text o = integer ? lit(txt, "(modelica_integer)") : txt;
        return {cref(o, c->componentRef), bp, bd};
      } catch (const Failure&) {
        return {txt, preExp, varDecls};
      }
    }
  } else if (c && c->componentRef.is<CREF_QUAL>()) {
    // An element of a record's array member (data.alow[2]) is read from the
    // member's array, as on the default road: the name alone is the whole
    // array. Only the last identifier may be subscripted.
    if (const CREF_IDENT* member = recordArrayMemberElement(c->componentRef, c->type)) {
      try {
        const Text n = cref(empty(), c->componentRef);
        const Text a = expTypeArray(empty(), c->type);
        auto [ix, d, p] = lm_227(Tpl::pushIter(empty(), commaSep()), member->subscripts, varDecls, preExp, context);
        Text o = lit(text(lit(txt, "(*"), a), "_element_addr(&");
        o = num(lit(text(o, n), ", "), static_cast<long>(member->subscripts.size()));
        o = lit(text(lit(o, ", "), Tpl::popIter(ix)), "))");
        return {o, p, d};
      } catch (const Failure&) {
      }
    }
    return {cref(txt, c->componentRef), preExp, varDecls};
  }
  return {lit(txt, "UNKNOWN RHS CREF: ONLY IDENT SUPPORTED"), preExp, varDecls};
}

Text3 daeExpSize(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp, const Text& varDecls) {
  // size(A): the vector of all sizes of A, as on the default road.
  if (const auto* s = exp.is<SIZE>(); s && !s->dimension)
    if (const auto* at = ::Exp::typeof(s->array).is<ET_ARRAY>()) {
      try {
        const std::string w = render(expTypeArray(empty(), ::Exp::typeof(s->array)));
        auto [e, p, d] = expr(s->array, context, preExp, varDecls);
        auto [t, d2] = tempDecl(empty(), "integer_array", d);
        const std::string r = render(e), v = render(t);
        const long nd = static_cast<long>(at->dimensions.size());
        Text p2 = nl(str(p, "alloc_integer_array(&" + v + ", 1, " + intString(nd) + ");"));
        for (long k = 1; k <= nd; ++k)
          p2 = nl(str(p2, "*integer_array_element_addr1(&" + v + ", 1, " + intString(k) + ") = size_of_dimension_" +
                              w + "(" + r + ", " + intString(k) + ");"));
        return {text(txt, t), p2, d2};
      } catch (const Failure&) {
      }
    }
  // size(x[i], d) of a reference subscripted by scalar indices (a row of a
  // matrix), or written nested (x[i][j]): a size of the whole reference.
  if (const auto* s = exp.is<SIZE>(); s && s->dimension) {
    std::vector<DAE::Exp> indices;
    const DAE::Exp* base = &s->array;
    while (const auto* a = base->is<ASUB>()) {
      indices.insert(indices.begin(), a->subscripts.begin(), a->subscripts.end());
      base = &a->array;
    }
    const auto* c = base->is<CREF>();
    const auto* id = c ? c->componentRef.is<CREF_IDENT>() : nullptr;
    if (id) {
      std::vector<DAE::Exp> all;
      bool scalars = true;
      for (const Subscript& sub : id->subscripts) {
        const auto* i = sub.is<INDEX>();
        if (!i) scalars = false;
        else all.push_back(i->exp);
      }
      all.insert(all.end(), indices.begin(), indices.end());
      for (const DAE::Exp& i : all) scalars = scalars && !::Exp::typeof(i).is<ET_ARRAY>();
      if (scalars && !all.empty() && (isSimulation(context) || writingModelFile())) {
        // A row of a variable of the model: its sizes are those of its type
        // (the whole variable is not boxed, its sizes are not at hand here).
        const std::optional<ExpType> t =
            tryCall([&] { return ::Exp::unliftArrayX(c->type, static_cast<long>(indices.size())); });
        const auto* at = t ? t->is<ET_ARRAY>() : nullptr;
        const auto* k = s->dimension->is<ICONST>();
        if (at && k && k->value >= 1 && static_cast<size_t>(k->value) <= at->dimensions.size() &&
            at->dimensions[static_cast<size_t>(k->value - 1)])
          return {str(txt, intString(*at->dimensions[static_cast<size_t>(k->value - 1)])), preExp, varDecls};
      } else if (scalars && !all.empty()) {
        const ExpType whole = ET_ARRAY{::Exp::arrayEltType(c->type), {std::nullopt}};
        const DAE::Exp dim = ::Exp::simplify(BINARY{*s->dimension, ADD{ET_INT{}}, ICONST{static_cast<long>(all.size())}});
        return daeExpSize(txt, SIZE{CREF{CREF_IDENT{id->ident, whole, {}}, whole}, dim}, context, preExp, varDecls);
      }
    }
  }
  // size(e, d) of an array that another expression yields (a call, a
  // literal, an array constructor): the size of the value built, as on the
  // default road.
  if (const auto* s = exp.is<SIZE>(); s && s->dimension && !s->array.is<CREF>()) {
    try {
      const auto* r = s->array.is<REDUCTION>();
      const auto* name = r ? r->path.is<Absyn::IDENT>() : nullptr;
      const ExpType t = ::Exp::typeof(s->array);
      if ((name && name->name == "array") || t.is<ET_ARRAY>()) {
        const std::string w = render(expTypeArray(empty(), ::Exp::arrayEltType(t)));
        auto [e, p, d] = expr(s->array, context, preExp, varDecls);
        auto [dim, p2, d2] = expr(*s->dimension, context, p, d);
        auto [v, d3] = tempDecl(empty(), "modelica_integer", d2);
        Text p3 = nl(str(p2, render(v) + " = size_of_dimension_" + w + "(" + render(e) + ", " + render(dim) + ");"));
        return {text(txt, v), p3, d3};
      }
    } catch (const Failure&) {
    }
  }
  try {
    const SIZE& s = exp.as<SIZE>();
    const CREF& c = s.array.as<CREF>();
    require(s.dimension.has_value());
    auto [e, p, d] = expr(s.array, context, preExp, varDecls);
    auto [dim, p2, d2] = expr(*s.dimension, context, p, d);
    // A signed Integer, as on the default road: 1 - size(a, 1) and the
    // comparisons of sizes keep their sign.
    auto [t, d3] = tempDecl(empty(), "modelica_integer", d2);
    Text p3 = lit(text(p2, t), " = size_of_dimension_");
    p3 = nl(lit(text(lit(text(lit(expTypeArray(p3, c.type), "("), e), ", "), dim), ");"));
    return {text(txt, t), p3, d3};
  } catch (const Failure&) {
    return {lit(txt, "size(X) not implemented"), preExp, varDecls};
  }
}

// --- if-expressions -------------------------------------------------------------------

Text3 daeExpIf(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp, const Text& varDecls) {
  try {
    const IFEXP& e = exp.as<IFEXP>();
    auto [cond, p, d] = expr(e.condition, context, preExp, varDecls);
    auto [c, d1] = tempDecl(empty(), "modelica_boolean", d);
    // An operator that a rewriting pass built may carry no type (ET_OTHER,
    // "modelica_complex"): the temporary then takes the else branch's type,
    // as on the default road.
    const auto untyped = [](const DAE::Exp& b) {
      try {
        return ::Exp::typeof(b).is<ET_OTHER>() != nullptr;
      } catch (const Failure&) {
        return false;
      }
    };
    const DAE::Exp& typed = untyped(e.thenBranch) ? e.elseBranch : e.thenBranch;
    // A comparison of Strings is a Boolean; an element of an array at
    // positions known at run time (r[i - 1] in a loop) is no array.
    std::string type;
    if (typed.is<RELATION>() && Codegen::valueType(typed).is<ET_BOOL>())
      type = "modelica_boolean";
    else if (const auto* a = typed.is<ASUB>())
      type = render(expTypeArrayIf(
          empty(), ::Exp::unliftArrayX(::Exp::typeof(a->array), static_cast<long>(a->subscripts.size()))));
    else
      type = render(expTypeFromExpArrayIf(empty(), typed));
    auto [r, d2] = tempDecl(empty(), type, d1);
    auto [et, pt, d3] = expr(e.thenBranch, context, empty(), d2);
    auto [ee, pe, d4] = expr(e.elseBranch, context, empty(), d3);
    Text o = nl(lit(text(lit(text(p, c), " = "), cond), ";"));
    o = nl(lit(text(lit(o, "if ("), c), ") {"));
    o = indent2(o);
    o = soft(text(o, pt));
    o = nl(lit(text(lit(text(o, r), " = "), et), ";"));
    o = Tpl::popBlock(o);
    o = nl(lit(o, "} else {"));
    o = indent2(o);
    o = soft(text(o, pe));
    o = nl(lit(text(lit(text(o, r), " = "), ee), ";"));
    o = Tpl::popBlock(o);
    o = nl(lit(o, "}"));
    return {text(txt, r), o, d4};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// --- operators ----------------------------------------------------------------------------

namespace {

Text infix(const Text& txt, const char* open, const Text& a, const char* mid, const Text& b, const char* close) {
  return lit(text(lit(text(lit(txt, open), a), mid), b), close);
}

bool isIntArray(const ExpType& t) {
  const auto* a = t.is<ET_ARRAY>();
  return a && a->elementType.is<ET_INT>();
}

// The array type word of an array operator's type (an array, or its element
// type), or nullptr for elements other than Integer and Real.
const char* arrayWord(const ExpType& t) {
  const ExpType* e = &t;
  while (const auto* a = e->is<ET_ARRAY>()) e = &a->elementType;
  if (e->is<ET_INT>()) return "integer_array";
  if (e->is<ET_REAL>()) return "real_array";
  return nullptr;
}

// tmp = routine(x, y, &tmp) in the pre-expression text; an array operand is
// passed by address, a scalar by value.
Text3 arrayCall(const Text& txt, const std::string& routine, const char* type, const Text& a, bool aByAddress,
                const Text& b, bool bByAddress, const Text& preExp, const Text& varDecls) {
  auto [t, d] = tempDecl(empty(), type, varDecls);
  Text p = str(preExp, routine);
  p = text(lit(p, aByAddress ? "(&" : "("), a);
  p = text(lit(p, bByAddress ? ", &" : ", "), b);
  p = nl(lit(text(lit(p, ", &"), t), ");"));
  return {text(txt, t), p, d};
}

template <class Op>
const ExpType& opType(const Operator& op) {
  return op.as<Op>().type;
}

}  // namespace

Text3 daeExpBinary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                   const Text& varDecls) {
  const BINARY* e = exp.is<BINARY>();
  if (!e) return {txt, preExp, varDecls};
  try {
    auto [a, p1, d1] = expr(e->left, context, preExp, varDecls);
    auto [b, p, d] = expr(e->right, context, p1, d1);
    const Operator& op = e->op;
    switch (op.ctor()) {
      case ctorIndex<Operator, ADD>():
        if (opType<ADD>(op).is<ET_STRING>()) {
          auto [t, d2] = tempDecl(empty(), "modelica_string", d);
          Text p2 = lit(text(lit(p, "cat_modelica_string(&"), t), ",&");
          p2 = nl(lit(text(lit(text(p2, a), ",&"), b), ");"));
          return {text(txt, t), p2, d2};
        }
        return {infix(txt, "(", a, " + ", b, ")"), p, d};
      case ctorIndex<Operator, SUB>(): return {infix(txt, "(", a, " - ", b, ")"), p, d};
      case ctorIndex<Operator, MUL>():
        // Integer products are checked for overflow.
        if (opType<MUL>(op).is<ET_INT>()) return {infix(txt, "checked_integer_mul(", a, ", ", b, ")"), p, d};
        return {infix(txt, "(", a, " * ", b, ")"), p, d};
      case ctorIndex<Operator, DIV>():
        // A Real division by zero stops the run with the expression's text,
        // which names the model's variables by their own names in model
        // code (where they carry the names of the generated code).
        if (opType<DIV>(op).is<ET_REAL>()) {
          Text o = infix(txt, "checked_real_div(", a, ", ", b, ", \"");
          std::string division = ::Exp::printExpStr(exp);
          if (isSimulation(context) || writingModelFile()) division = DAELow::modelNamesIn(division);
          return {lit(str(o, cStringLiteral(division)), "\")"), p, d};
        }
        return {infix(txt, "(", a, " / ", b, ")"), p, d};
      case ctorIndex<Operator, POW>():
        if (::Exp::typeof(e->left).is<ET_INT>() && ::Exp::typeof(e->right).is<ET_INT>())
          return {infix(txt, "checked_integer_pow(", a, ", ", b, ")"), p, d};
        return {infix(txt, "pow((modelica_real)", a, ", (modelica_real)", b, ")"), p, d};
      case ctorIndex<Operator, POW_ARR>(): {
        // A square matrix to an Integer power, as on the default road.
        const auto* at = ::Exp::typeof(e->left).is<ET_ARRAY>();
        if (!at || !::Exp::typeof(e->right).is<ET_INT>()) return {lit(txt, "daeExpBinary:ERR"), p, d};
        const char* ty = at->elementType.is<ET_INT>() ? "integer_array" : "real_array";
        auto [t, d2] = tempDecl(empty(), ty, d);
        Text p2 = infix(lit(lit(p, "pow_alloc_"), ty), "_scalar(&", a, ", ", b, ", &");
        return {text(txt, t), nl(lit(text(p2, t), ");")), d2};
      }
      case ctorIndex<Operator, ADD_ARR>():
      case ctorIndex<Operator, SUB_ARR>():
      case ctorIndex<Operator, MUL_ARRAY_SCALAR>():
      case ctorIndex<Operator, DIV_ARRAY_SCALAR>(): {
        const ExpType ot = ::Exp::typeofOp(op);
        const char* ty = isIntArray(ot) ? "integer_array" : "real_array";
        auto [t, d2] = tempDecl(empty(), ty, d);
        Text p2 = p;
        switch (op.ctor()) {
          case ctorIndex<Operator, ADD_ARR>(): p2 = infix(lit(lit(p2, "add_alloc_"), ty), "(&", a, ", &", b, ", &"); break;
          case ctorIndex<Operator, SUB_ARR>(): p2 = infix(lit(lit(p2, "sub_alloc_"), ty), "(&", a, ", &", b, ", &"); break;
          case ctorIndex<Operator, MUL_ARRAY_SCALAR>():
            p2 = infix(lit(lit(p2, "mul_alloc_"), ty), "_scalar(&", a, ", ", b, ", &");
            break;
          default: p2 = infix(lit(lit(p2, "div_alloc_"), ty), "_scalar(&", a, ", ", b, ", &"); break;
        }
        return {text(txt, t), nl(lit(text(p2, t), ");")), d2};
      }
      case ctorIndex<Operator, MUL_MATRIX_PRODUCT>(): {
        const char* ty = arrayWord(opType<MUL_MATRIX_PRODUCT>(op));
        if (!ty) return {lit(txt, "daeExpBinary:ERR"), p, d};
        const std::string w = ty == std::string("integer_array") ? "integer" : "real";
        return arrayCall(txt, "mul_alloc_" + w + "_matrix_product_smart", ty, a, true, b, true, p, d);
      }
      // The element-wise operators make a new array of the operands' shape.
      case ctorIndex<Operator, MUL_ARR>():
      case ctorIndex<Operator, ADD_ARRAY_SCALAR>():
      case ctorIndex<Operator, SUB_ARRAY_SCALAR>():
      case ctorIndex<Operator, ADD_SCALAR_ARRAY>():
      case ctorIndex<Operator, SUB_SCALAR_ARRAY>():
      case ctorIndex<Operator, MUL_SCALAR_ARRAY>():
      case ctorIndex<Operator, DIV_ARR>():
      case ctorIndex<Operator, DIV_SCALAR_ARRAY>():
      case ctorIndex<Operator, POW_ARR2>():
      case ctorIndex<Operator, POW_ARRAY_SCALAR>():
      case ctorIndex<Operator, POW_SCALAR_ARRAY>(): {
        const ExpType ot = ::Exp::typeofOp(op);
        const char* ty = arrayWord(ot);
        if (!ty) return {lit(txt, "daeExpBinary:ERR"), p, d};
        const std::string w = ty;
        const bool real = w == "real_array";
        switch (op.ctor()) {
          case ctorIndex<Operator, MUL_ARR>(): return arrayCall(txt, "mul_alloc_" + w, ty, a, true, b, true, p, d);
          case ctorIndex<Operator, ADD_ARRAY_SCALAR>():
            return arrayCall(txt, "add_alloc_" + w + "_scalar", ty, a, true, b, false, p, d);
          case ctorIndex<Operator, SUB_ARRAY_SCALAR>():
            return arrayCall(txt, "sub_alloc_" + w + "_scalar", ty, a, true, b, false, p, d);
          case ctorIndex<Operator, ADD_SCALAR_ARRAY>():
            return arrayCall(txt, "add_alloc_scalar_" + w, ty, a, false, b, true, p, d);
          case ctorIndex<Operator, SUB_SCALAR_ARRAY>():
            return arrayCall(txt, "sub_alloc_scalar_" + w, ty, a, false, b, true, p, d);
          case ctorIndex<Operator, MUL_SCALAR_ARRAY>():
            return arrayCall(txt, "mul_alloc_scalar_" + w, ty, a, false, b, true, p, d);
          default: break;
        }
        if (!real) return {lit(txt, "daeExpBinary:ERR"), p, d};
        switch (op.ctor()) {
          case ctorIndex<Operator, DIV_ARR>(): return arrayCall(txt, "div_alloc_real_array", ty, a, true, b, true, p, d);
          case ctorIndex<Operator, DIV_SCALAR_ARRAY>():
            return arrayCall(txt, "div_alloc_scalar_real_array", ty, a, false, b, true, p, d);
          case ctorIndex<Operator, POW_ARR2>():
            return arrayCall(txt, "pow_elementwise_alloc_real_array", ty, a, true, b, true, p, d);
          case ctorIndex<Operator, POW_ARRAY_SCALAR>():
            return arrayCall(txt, "pow_elementwise_alloc_real_array_scalar", ty, a, true, b, false, p, d);
          default: return arrayCall(txt, "pow_elementwise_alloc_scalar_real_array", ty, a, false, b, true, p, d);
        }
      }
      case ctorIndex<Operator, MUL_SCALAR_PRODUCT>(): {
        // The scalar product of two vectors (X * invMMX), as on the default road.
        const ExpType* t = &opType<MUL_SCALAR_PRODUCT>(op);
        while (const auto* arr = t->is<ET_ARRAY>()) t = &arr->elementType;
        const char* f = t->is<ET_INT>() ? "integer" : t->is<ET_REAL>() ? "real" : nullptr;
        if (!f) return {lit(txt, "daeExpBinary:ERR"), p, d};
        return {infix(lit(lit(txt, "mul_"), f), "_scalar_product(&", a, ", &", b, ")"), p, d};
      }
      default: return {lit(txt, "daeExpBinary:ERR"), p, d};
    }
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

Text3 daeExpUnary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                  const Text& varDecls) {
  const UNARY* e = exp.is<UNARY>();
  if (!e) return {txt, preExp, varDecls};
  try {
    auto [a, p, d] = expr(e->operand, context, preExp, varDecls);
    switch (e->op.ctor()) {
      case ctorIndex<Operator, UMINUS>(): {
        // A negative number as the operand: "(-(-1.0))", never "(--1.0)".
        const std::string operand = Tpl::textString(a);
        if (Codegen::signedOperand(operand) != operand) return {lit(text(lit(txt, "(-("), a), "))"), p, d};
        return {lit(text(lit(txt, "(-"), a), ")"), p, d};
      }
      case ctorIndex<Operator, UPLUS>(): return {lit(text(lit(txt, "("), a), ")"), p, d};
      case ctorIndex<Operator, UMINUS_ARR>(): {
        // The negation is a new array: the operand may be an input or a
        // variable read again later.
        const char* ty = arrayWord(e->op.as<UMINUS_ARR>().type);
        if (!ty) return {lit(txt, "UMINUS_ARR_NOT_IMPLEMENTED"), p, d};
        auto [t, d2] = tempDecl(empty(), ty, d);
        Text p2 = lit(text(lit(lit(lit(p, "usub_alloc_"), ty), "(&"), a), ", &");
        return {text(txt, t), nl(lit(text(p2, t), ");")), d2};
      }
      case ctorIndex<Operator, UPLUS_ARR>(): {
        if (!arrayWord(e->op.as<UPLUS_ARR>().type)) return {lit(txt, "UPLUS_ARR_NOT_IMPLEMENTED"), p, d};
        return {text(txt, a), p, d};
      }
      default: return {lit(txt, "daeExpUnary:ERR"), p, d};
    }
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

Text3 daeExpLbinary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                    const Text& varDecls) {
  const LBINARY* e = exp.is<LBINARY>();
  if (!e) return {txt, preExp, varDecls};
  try {
    auto [a, p1, d1] = expr(e->left, context, preExp, varDecls);
    auto [b, p, d] = expr(e->right, context, p1, d1);
    if (e->op.is<AND>()) return {infix(txt, "(", a, " && ", b, ")"), p, d};
    if (e->op.is<OR>()) return {infix(txt, "(", a, " || ", b, ")"), p, d};
    return {lit(txt, "daeExpLbinary:ERR"), p, d};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

Text3 daeExpLunary(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                   const Text& varDecls) {
  const LUNARY* e = exp.is<LUNARY>();
  if (!e) return {txt, preExp, varDecls};
  try {
    auto [a, p, d] = expr(e->operand, context, preExp, varDecls);
    if (e->op.is<NOT>()) return {lit(text(lit(txt, "(!"), a), ")"), p, d};
    return {txt, p, d};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

// --- relations --------------------------------------------------------------------------------

Text3 daeExpRelationSim(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                        const Text& varDecls) {
  const RELATION* e = exp.is<RELATION>();
  if (!e) return {txt, preExp, varDecls};
  // A relation of a zero crossing keeps its value between events, in all
  // the model's code (its equations in every context).
  // A crossing at its statement has the number of its mark.
  std::string atStatement;
  const bool marked = Codegen::atStatementOperand(exp, atStatement);
  const std::optional<std::string> crossing =
      marked ? (atStatement.empty() ? std::nullopt : std::optional<std::string>(atStatement))
             : Codegen::zeroCrossingText(exp);
  if (!isSimulation(context) && !crossing) return {txt, preExp, varDecls};
  try {
    auto [a, p1, d1] = expr(e->left, context, preExp, varDecls);
    auto [b, p, d2] = expr(e->right, context, p1, d1);
    auto [t, d] = tempDecl(empty(), "modelica_boolean", d2);
    const char* macro = nullptr;
    switch (e->op.ctor()) {
      case ctorIndex<Operator, LESS>(): macro = crossing ? "HELDLESS(" : "RELATIONLESS("; break;
      case ctorIndex<Operator, LESSEQ>(): macro = crossing ? "HELDLESSEQ(" : "RELATIONLESSEQ("; break;
      case ctorIndex<Operator, GREATER>(): macro = crossing ? "HELDGREATER(" : "RELATIONGREATER("; break;
      case ctorIndex<Operator, GREATEREQ>(): macro = crossing ? "HELDGREATEREQ(" : "RELATIONGREATEREQ("; break;
      default: return {txt, p, d};
    }
    const std::string atStatementMacro = Codegen::statementRelationMacro(macro);
    if (marked && crossing) macro = atStatementMacro.c_str();
    Text p2 = lit(text(lit(p, macro), t), ", ");
    if (crossing) p2 = lit(str(p2, *crossing), ", ");
    p2 = lit(text(lit(text(p2, a), ", "), b), ");");
    return {text(txt, t), nl(p2), d};
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
}

Text3 daeExpRelation(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp,
                     const Text& varDecls) {
  const RELATION* e = exp.is<RELATION>();
  if (!e) return {txt, preExp, varDecls};
  auto [s, p0, d0] = daeExpRelationSim(empty(), exp, context, preExp, varDecls);
  if (!render(s).empty()) return {text(txt, s), p0, d0};
  try {
    auto [a, p1, d1] = expr(e->left, context, p0, d0);
    auto [b, p, d] = expr(e->right, context, p1, d1);
    const ExpType type = e->op.visit([](const auto& r) -> ExpType {
      if constexpr (requires { r.type; }) return r.type;
      else fail();
    });
    enum Kind { NUM, BOOL, STR, NONE };
    // An operator typed Boolean between two Real operands (the front end
    // types the assertion that two connected parameters agree so) compares
    // the numbers: the Boolean form would take any two non-zero values as
    // equal.
    const auto real = [](const DAE::Exp& x) {
      try {
        return ::Exp::typeof(x).is<ET_REAL>() != nullptr;
      } catch (const Failure&) {
        return false;
      }
    };
    const bool realOperands = type.is<ET_BOOL>() && real(e->left) && real(e->right);
    // An enumeration value is its ordinal in C, so it compares as a number.
    const Kind k = (type.is<ET_INT>() || type.is<ET_REAL>() || type.is<ET_ENUM>() || realOperands) ? NUM
                   : type.is<ET_BOOL>()                                                    ? BOOL
                   : type.is<ET_STRING>()                                                  ? STR
                                                                                           : NONE;
    const Text3 err{lit(txt, "daeExpRelation:ERR"), p, d};
    if (k == NONE) return err;
    switch (e->op.ctor()) {
      case ctorIndex<Operator, LESS>():
        if (k == NUM) return {infix(txt, "(", a, " < ", b, ")"), p, d};
        if (k == BOOL) return {infix(txt, "(!", a, " && ", b, ")"), p, d};
        return {lit(infix(txt, "(strcmp(", a, ", ", b, ")"), " < 0)"), p, d};
      case ctorIndex<Operator, LESSEQ>():
        if (k == NUM) return {infix(txt, "(", a, " <= ", b, ")"), p, d};
        if (k == BOOL) return {infix(txt, "(!", a, " || ", b, ")"), p, d};
        return {lit(infix(txt, "(strcmp(", a, ", ", b, ")"), " <= 0)"), p, d};
      case ctorIndex<Operator, GREATER>():
        if (k == NUM) return {infix(txt, "(", a, " > ", b, ")"), p, d};
        if (k == BOOL) return {infix(txt, "(", a, " && !", b, ")"), p, d};
        return {lit(infix(txt, "(strcmp(", a, ", ", b, ")"), " > 0)"), p, d};
      case ctorIndex<Operator, GREATEREQ>():
        if (k == NUM) return {infix(txt, "(", a, " >= ", b, ")"), p, d};
        if (k == BOOL) return {infix(txt, "(", a, " || !", b, ")"), p, d};
        return {lit(infix(txt, "(strcmp(", a, ", ", b, ")"), " >= 0)"), p, d};
      case ctorIndex<Operator, EQUAL>():
        if (k == NUM) return {infix(txt, "(", a, " == ", b, ")"), p, d};
        if (k == BOOL)
          return {lit(infix(infix(txt, "((!", a, " && !", b, ") || ("), "", a, " && ", b, ")"), ")"), p, d};
        return {infix(txt, "(!strcmp(", a, ", ", b, "))"), p, d};
      case ctorIndex<Operator, NEQUAL>():
        if (k == NUM) return {infix(txt, "(", a, " != ", b, ")"), p, d};
        if (k == BOOL)
          return {lit(infix(infix(txt, "((!", a, " && ", b, ") || ("), "", a, " && !", b, ")"), ")"), p, d};
        return {infix(txt, "(strcmp(", a, ", ", b, "))"), p, d};
      default: return err;
    }
  } catch (const Failure&) {
    return {txt, p0, d0};
  }
}

// --- casts --------------------------------------------------------------------------------------

Text3 daeExpCast(const Text& txt, const DAE::Exp& exp, const Context& context, const Text& preExp, const Text& varDecls) {
  const CAST* e = exp.is<CAST>();
  if (!e) return {txt, preExp, varDecls};
  // An Integer power wanted as a Real is the Real power for a negative
  // exponent.
  if (const auto* b = e->operand.is<BINARY>(); b && e->type.is<ET_REAL>() && b->op.is<POW>()) {
    try {
      if (::Exp::typeof(b->left).is<ET_INT>() && ::Exp::typeof(b->right).is<ET_INT>()) {
        auto [a, p1, d1] = expr(b->left, context, preExp, varDecls);
        auto [x, p, d] = expr(b->right, context, p1, d1);
        return {infix(txt, "integer_real_pow(", a, ", ", x, ")"), p, d};
      }
    } catch (const Failure&) {
      return {txt, preExp, varDecls};
    }
  }
  std::optional<Text3> op;
  try {
    op = expr(e->operand, context, preExp, varDecls);
  } catch (const Failure&) {
    return {txt, preExp, varDecls};
  }
  const auto& [o, p, d] = *op;
  try {
    if (e->type.is<ET_INT>()) return {lit(text(lit(txt, "((modelica_int)"), o), ")"), p, d};
    if (const auto* a = e->type.is<ET_ARRAY>()) {
      auto [t, d2] = tempDecl(empty(), typeArrayStr(a->elementType), d);
      Text p2 = lit(expTypeFromExpShort(lit(p, "cast_"), e->operand), "_array_to_");
      p2 = nl(lit(text(lit(text(lit(expTypeShort(p2, a->elementType), "(&"), o), ", &"), t), ");"));
      return {text(txt, t), p2, d2};
    }
    if (e->type.is<ET_REAL>()) return {lit(text(lit(txt, "((modelica_real)"), o), ")"), p, d};
  } catch (const Failure&) {
  }
  return {txt, p, d};
}

namespace detail {

const CREF_IDENT* recordArrayMemberElement(const ComponentRef& cr, const ExpType& type) {
  const ComponentRef* last = &cr;
  bool outerSubs = false;
  while (const auto* q = last->is<CREF_QUAL>()) {
    outerSubs = outerSubs || !q->subscripts.empty();
    last = &q->rest;
  }
  const auto* member = last->is<CREF_IDENT>();
  const bool scalar = type.is<ET_REAL>() || type.is<ET_INT>() || type.is<ET_BOOL>() || type.is<ET_STRING>();
  if (last == &cr || !member || outerSubs || member->subscripts.empty() || !SimCode::crefSubIsScalar(*last) || !scalar)
    return nullptr;
  return member;
}

}  // namespace detail

}  // namespace SimCodeC
