// Building and taking apart run-time values, the record predicates and
// negation.

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"

namespace ValuesUtil {

using namespace Values;

Value makeArray(std::vector<Value> elements) { return ARRAY{std::move(elements)}; }

Value makeReal(double r) { return REAL{r}; }

// The reference points into v, so v must outlive it.
const std::vector<Value>& arrayValues(const Value& v) { return v.as<ARRAY>().elements; }

Value intlistToValue(const std::vector<long>& ints) {
  std::vector<Value> elements;
  elements.reserve(ints.size());
  for (long i : ints) elements.push_back(INTEGER{i});
  return ARRAY{std::move(elements)};
}

// Only the first element of each level is followed, so the sizes describe a rectangular array:
// {{1, 2, 3}, {4, 5, 6}} gives 2, 3. A scalar gives an empty list.
std::vector<long> arraySizes(const Value& v) {
  std::vector<long> sizes;
  for (const Value* e = &v; const auto* a = e->is<Values::ARRAY>();) {
    sizes.push_back(static_cast<long>(a->elements.size()));
    // An empty level has added its 0 and must end the walk here, as it has no front element.
    if (a->elements.empty()) break;
    e = &a->elements.front();
  }
  return sizes;
}

std::optional<Value> enumerationLiteral(const Absyn::Path& enumeration, const EnumNames& names, long position) {
  // Positions count from 1, so with two names 1 and 2 are accepted. Position 0 would pass the size
  // test alone, and its index would then wrap around.
  if (position < 1 || static_cast<size_t>(position) > names.size()) return std::nullopt;
  return ENUM{position, Absyn::joinPaths(enumeration, Absyn::IDENT{names[static_cast<size_t>(position) - 1]}), names};
}

namespace {

// Which records the predicates answer for: the scalars, arrays, lists,
// tuples and records; the others have no answer.
bool hasRecordKind(const Value& v) {
  return !(v.is<ENUM>() || v.is<META_ARRAY>() || v.is<OPTION>() || v.is<CODE>() ||
           v.is<NORETCALL>());
}

}  // namespace

bool isArray(const Value& v) {
  // A kind without an answer fails instead of giving false.
  require(hasRecordKind(v));
  return v.is<ARRAY>() != nullptr;
}

bool isRecord(const Value& v) {
  require(hasRecordKind(v));
  return v.is<RECORD>() != nullptr;
}

// Values other than numbers give false without failing, so divArrayeltScalar can ask this of
// whatever divisor it got. Negative zero counts as zero.
bool isZero(const Value& v) {
  if (const INTEGER* i = v.is<INTEGER>()) return i->integer == 0;
  if (const REAL* r = v.is<REAL>()) return r->real == 0.0;
  return false;
}

bool valueBool(const Value& v) { return v.as<BOOL>().boolean; }

double valueReal(const Value& v) {
  if (const REAL* r = v.is<REAL>()) return r->real;
  return intReal(v.as<INTEGER>().integer);
}

// Other kinds, nested arrays included, are skipped, so the result can be shorter than the input
// and positions may shift: {1, "a", 2.5} gives {1.0, 2.5}.
std::vector<double> valueReals(const std::vector<Value>& values) {
  std::vector<double> reals;
  reals.reserve(values.size());
  for (const Value& v : values) {
    if (const INTEGER* i = v.is<INTEGER>())
      reals.push_back(intReal(i->integer));
    else if (const REAL* r = v.is<REAL>())
      reals.push_back(r->real);
  }
  return reals;
}

Value valueNeg(const Value& v) {
  if (const INTEGER* i = v.is<INTEGER>()) return INTEGER{intNeg(i->integer)};
  if (const REAL* r = v.is<REAL>()) return REAL{-r->real};
  const ARRAY& a = v.as<ARRAY>();
  std::vector<Value> negated;
  negated.reserve(a.elements.size());
  // Recursion keeps the nesting: {1, {-2.5}} becomes {-1, {2.5}}.
  for (const Value& e : a.elements) negated.push_back(valueNeg(e));
  return ARRAY{std::move(negated)};
}

}  // namespace ValuesUtil
