// Constness arithmetic and the small operations on expression properties.
// C_CONST is above C_PARAM, which is above C_VAR: constAnd gives the lower of
// two values, constOr the higher.
#include <vector>

#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {
// The enumeration is declared most constant first.
int rank(Const c) { return static_cast<int>(c); }

// Brings both property forms down to a single constness: a PROP holds one, and the tupleConst of a
// PROP_TUPLE goes through elabTypePropToConst2.
Const propConst(const Properties& p) {
  if (const auto* pr = p.is<PROP>()) return pr->constness;
  return elabTypePropToConst2(p.as<PROP_TUPLE>().tupleConst);
}
}  // namespace

// A larger rank is less constant, hence the >= here and the <= in constOr: C_PARAM with C_VAR
// gives C_VAR here and C_PARAM there. Both depend on the order in which Const declares its values.
Const constAnd(Const a, Const b) { return rank(a) >= rank(b) ? a : b; }

Const constOr(Const a, Const b) { return rank(a) <= rank(b) ? a : b; }

Const boolConst(bool b) { return b ? Const::C_CONST : Const::C_VAR; }

bool isParameterOrConstant(Const c) { return c != Const::C_VAR; }

// The fold starts at C_CONST, the neutral value of constAnd, so an empty list gives C_CONST and a
// single C_VAR element makes the result C_VAR.
Const elabTypePropToConst(const std::vector<Properties>& props) {
  Const c = Const::C_CONST;
  for (const Properties& p : props) c = constAnd(c, propConst(p));
  return c;
}

std::vector<Const> getConstList(const std::vector<Properties>& props) {
  std::vector<Const> out;
  for (const Properties& p : props) out.push_back(propConst(p));
  return out;
}

Const propAllConst(const Properties& p) {
  if (const auto* pr = p.is<PROP>()) return pr->constness;
  try {
    return propTupleAllConst(p.as<PROP_TUPLE>().tupleConst);
  } catch (const Failure&) {
  }
  // The Failure was caught only to leave this trace; fail() below raises it again. The flag is
  // tested first so that printPropStr does no work when tracing is off.
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- prop_all_const failed: ");
    Debug::fprintln("failtrace", printPropStr(p));
  }
  fail();
}

Const propAnyConst(const Properties& p) {
  if (const auto* pr = p.is<PROP>()) return pr->constness;
  try {
    return propTupleAnyConst(p.as<PROP_TUPLE>().tupleConst);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- prop_any_const failed: ");
    Debug::fprintln("failtrace", printPropStr(p));
  }
  fail();
}

// One element comes back unchanged, even a PROP_TUPLE. From two elements on, each must be a PROP
// and neighbours in the fold must have equivalent types, or the whole call fails.
Properties propsAnd(const std::vector<Properties>& props) {
  if (props.empty()) fail();
  // Folded from the end: the last element alone, then each earlier PROP
  // joined with what follows it.
  Properties acc = props.back();
  // The test i-- > 0 lowers the unsigned index before the body runs: with three elements i is 1,
  // then 0, and it does not wrap inside the loop.
  for (size_t i = props.size() - 1; i-- > 0;) {
    const auto* p1 = props[i].is<PROP>();
    const auto* p2 = acc.is<PROP>();
    if (!p1 || !p2) fail();
    if (!equivtypes(p1->type, p2->type)) fail();
    acc = PROP{p1->type, constAnd(p1->constness, p2->constness)};
  }
  return acc;
}

Type getPropType(const Properties& p) {
  if (const auto* pr = p.is<PROP>()) return pr->type;
  return p.as<PROP_TUPLE>().type;
}

Properties setTypeInProps(const Type& t, const Properties& p) {
  if (const auto* pr = p.is<PROP>()) return PROP{t, pr->constness};
  return PROP_TUPLE{t, p.as<PROP_TUPLE>().tupleConst};
}

// Looks at the type and not at the form of the property, so a PROP whose type is a T_TUPLE counts
// as well.
bool isPropTuple(const Properties& p) { return getPropType(p).kind.is<T_TUPLE>() != nullptr; }

bool isPropArray(const Properties& p) { return isArray(getPropType(p)); }

bool isPropTupleArray(const Properties& p) { return isPropTuple(p) || isPropArray(p); }

// There is no result value: the answer is yes if the call returns and no if require fails.
void isParameter(const Var& v) {
  require(v.attributes.variability == SCode::Variability::PARAM && !v.protected_);
}

// Precondition: p holds a PROP, since there is no branch for PROP_TUPLE.
Properties makePropsNotConst(const Properties& p) {
  const auto& pr = p.as<PROP>();
  return PROP{pr.type, Const::C_VAR};
}

}  // namespace Types
