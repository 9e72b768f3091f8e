// Variable attribute accessors: single attributes of the optional attribute
// record of a flat variable, read with a neutral value when absent, and
// replaced by building a new record.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"

namespace DAEUtil {

namespace {

// Reads and replaces single fields of an optional attribute record that comes in several kinds,
// such as real, integer, enumeration and string. The start getters share startOf and differ in
// what an absent value gives: this zero, the caller's fallback, a failure or false. Setters change
// a copy, so the input stays as it was and callers must use the returned value. Without a record,
// some setters begin with a real one from freshReal and others fail.
const DAE::Exp realZero = DAE::RCONST{0.0};

std::optional<DAE::Exp> startOf(const OptAttributes& attributes) {
  if (!attributes) return std::nullopt;
  // An absent record and a record without a start value both come out as nullopt, so callers
  // cannot tell them apart.
  return attributes->visit([](const auto& r) { return r.start; });
}

// A record of the same kind with one field changed.
template <class F>
DAE::VariableAttributes rebuild(const DAE::VariableAttributes& attributes, F&& change) {
  // The visitor is compiled for each kind of record, so the change passed in may only touch fields
  // that all kinds have; setFixedAttr needs its own visit for that reason.
  return attributes.visit([&](const auto& r) -> DAE::VariableAttributes {
    auto copy = r;
    change(copy);
    return copy;
  });
}

DAE::REAL_ATTRIBUTES freshReal() { return DAE::REAL_ATTRIBUTES{}; }

}  // namespace

DAE::Exp getStartAttr(const OptAttributes& attributes) {
  std::optional<DAE::Exp> s = startOf(attributes);
  return s ? *s : realZero;
}

DAE::Exp getStartAttrEmpty(const OptAttributes& attributes, const DAE::Exp& fallback) {
  std::optional<DAE::Exp> s = startOf(attributes);
  return s ? *s : fallback;
}

DAE::Exp getStartAttrFail(const OptAttributes& attributes) {
  std::optional<DAE::Exp> s = startOf(attributes);
  if (!s) fail();
  return *s;
}

bool hasStartAttr(const OptAttributes& attributes) { return startOf(attributes).has_value(); }

// Only real and integer start values are printed. Other kinds give the same empty text as a
// missing start, so hasStartAttr can be true while this returns "".
std::string getStartAttrString(const OptAttributes& attributes) {
  if (!attributes) return "";
  std::optional<DAE::Exp> s;
  if (auto r = attributes->is<DAE::REAL_ATTRIBUTES>()) s = r->start;
  if (auto r = attributes->is<DAE::INT_ATTRIBUTES>()) s = r->start;
  if (!s) return "";
  return Exp::printExpStr(*s);
}

bool getProtectedAttr(const OptAttributes& attributes) {
  if (!attributes) return false;
  std::optional<bool> p = attributes->visit([](const auto& r) { return r.protectedFlag; });
  return p.value_or(false);
}

// The result has either no entries or exactly two, minimum then maximum, and each of the two may
// itself be empty. Callers must check the size before indexing.
std::vector<std::optional<DAE::Exp>> getMinMax(const OptAttributes& attributes) {
  if (!attributes) return {};
  const DAE::MinMax* mm = nullptr;
  if (auto r = attributes->is<DAE::REAL_ATTRIBUTES>()) mm = &r->minMax;
  if (auto r = attributes->is<DAE::INT_ATTRIBUTES>()) mm = &r->minMax;
  if (auto r = attributes->is<DAE::ENUM_ATTRIBUTES>()) mm = &r->minMax;
  if (!mm) return {};
  return {mm->first, mm->second};
}

DAE::Exp getUnitAttr(const OptAttributes& attributes) {
  if (attributes) {
    if (auto r = attributes->is<DAE::REAL_ATTRIBUTES>(); r && r->unit) return *r->unit;
  }
  return DAE::SCONST{""};
}

DAE::Exp getBoundStartEquation(const DAE::VariableAttributes& attributes) {
  // String records are refused before the field is looked at; for other kinds a missing equation
  // fails too.
  if (attributes.is<DAE::STRING_ATTRIBUTES>()) fail();
  std::optional<DAE::Exp> b = attributes.visit([](const auto& r) { return r.boundStartEquation; });
  if (!b) fail();
  return *b;
}

OptAttributes setFinalAttr(const OptAttributes& attributes, bool finalFlag) {
  if (!attributes) {
    // Only the attributes are known here, not the variable's type, so an absent record becomes a
    // real one whatever the variable is.
    DAE::REAL_ATTRIBUTES r = freshReal();
    r.finalFlag = finalFlag;
    return DAE::VariableAttributes{r};
  }
  return rebuild(*attributes, [&](auto& r) { r.finalFlag = finalFlag; });
}

OptAttributes setProtectedAttr(const OptAttributes& attributes, bool protectedFlag) {
  if (!attributes) {
    DAE::REAL_ATTRIBUTES r = freshReal();
    r.protectedFlag = protectedFlag;
    return DAE::VariableAttributes{r};
  }
  return rebuild(*attributes, [&](auto& r) { r.protectedFlag = protectedFlag; });
}

OptAttributes setStartAttr(const OptAttributes& attributes, const DAE::Exp& start) {
  if (!attributes) {
    DAE::REAL_ATTRIBUTES r = freshReal();
    r.start = start;
    return DAE::VariableAttributes{r};
  }
  return rebuild(*attributes, [&](auto& r) { r.start = start; });
}

OptAttributes setUnitAttr(const OptAttributes& attributes, const DAE::Exp& unit) {
  DAE::REAL_ATTRIBUTES r = freshReal();
  // An existing record must be of the real kind, the one getUnitAttr reads the unit from; its
  // other fields are kept.
  if (attributes) r = attributes->as<DAE::REAL_ATTRIBUTES>();
  r.unit = unit;
  return DAE::VariableAttributes{r};
}

OptAttributes setFixedAttr(const OptAttributes& attributes, const std::optional<DAE::Exp>& fixed) {
  // Unlike the setters for final, protected, start and unit, this one does not create a missing
  // record.
  if (!attributes) fail();
  if (attributes->is<DAE::STRING_ATTRIBUTES>()) return attributes;
  return attributes->visit([&](const auto& r) -> DAE::VariableAttributes {
    auto copy = r;
    // The requires test drops the assignment at compile time for kinds without a fixed field,
    // which come back unchanged. Passing nullopt clears the field in the others.
    if constexpr (requires { copy.fixed; }) copy.fixed = fixed;
    return copy;
  });
}

OptAttributes addEquationBoundString(const DAE::Exp& bound, const OptAttributes& attributes) {
  // Absent attributes and enumeration records are both rejected, so no real record is made up for
  // them here.
  if (!attributes || attributes->is<DAE::ENUM_ATTRIBUTES>()) {
    print("-failur DAE.add_Equation_Bound_String\n");
    fail();
  }
  return rebuild(*attributes, [&](auto& r) { r.boundStartEquation = bound; });
}

DAE::Element setVariableAttributes(const DAE::Element& element, const OptAttributes& attributes) {
  DAE::VAR v = element.as<DAE::VAR>();
  v.attributes = attributes;
  return v;
}

DAE::Element replaceCrefInVar(const DAE::ComponentRef& cref, const DAE::Element& element) {
  DAE::VAR v = element.as<DAE::VAR>();
  v.componentRef = cref;
  return v;
}

// A non-variable at position k fails the walk; each of the k levels on the
// way back prints the line.
std::pair<std::vector<DAE::ComponentRef>, std::vector<DAE::Exp>> getBindings(
    const std::vector<DAE::Element>& elements) {
  std::pair<std::vector<DAE::ComponentRef>, std::vector<DAE::Exp>> out;
  for (size_t i = 0; i < elements.size(); ++i) {
    auto v = elements[i].is<DAE::VAR>();
    if (!v) {
      // The bound includes i, so a non-variable at index 2 prints the line three times. Pairs
      // gathered before it are lost with the failure.
      for (size_t k = 0; k <= i; ++k) print(" error in getBindings \n");
      fail();
    }
    // Skipping unbound variables keeps both lists equally long and paired by index: a = 1, b, c =
    // 3 gives {a, c} and {1, 3}. Positions therefore need not match those in elements.
    if (!v->binding) continue;
    out.first.push_back(v->componentRef);
    out.second.push_back(*v->binding);
  }
  return out;
}

}  // namespace DAEUtil
