// The builtin attributes of a flat variable (quantity, unit, min, max, start,
// fixed, nominal, stateSelect ...): each taken from the variable's modifier,
// element by element for arrays, or else from the attribute values its type
// carries; and the right-hand side a list of flat equations gives a
// reference.
#include "frontend/Inst.hpp"

#include "model/Exp.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// The typed binding of m converted to the expected type; none when m has
// none or it does not convert. Most attributes have no modifier, so the
// absent binding is answered without raising a failure.
std::optional<DAE::Exp> typedBindingAs(const Types::Mod& m, const Types::Type& expected, bool useConstValue) {
  // Each step down to the property may end in none without throwing; only the conversion further
  // on can raise a failure.
  std::optional<Types::EqMod> eq = Mod::modEquation(m);
  if (!eq) return std::nullopt;
  const auto* typed = eq->is<Types::TYPED>();
  if (!typed) return std::nullopt;
  // Just a PROP carries the single type that matchType needs here; a typed binding with any other
  // kind of properties counts as no binding.
  const auto* prop = typed->properties.is<Types::PROP>();
  if (!prop) return std::nullopt;
  // A failure of the match becomes none through tryCall. The match runs even when the constant
  // value is wanted, so a binding that does not convert to the expected type gives no answer,
  // whatever its value.
  return tryCall([&] {
    DAE::Exp converted = Types::matchType(typed->exp, prop->type, expected, true).first;
    return checkUseConstValue(useConstValue, converted, typed->value);
  });
}

Types::Type plain(Types::TType kind) { return Types::Type{std::move(kind), std::nullopt}; }

}  // namespace

// Gives the value as an expression when the caller asks for it and there is one. A value that
// valueExp cannot express falls back to exp, so a Failure never leaves this function.
DAE::Exp checkUseConstValue(bool useConstValue, const DAE::Exp& exp,
                            const std::optional<Values::Value>& value) {
  if (!useConstValue || !value) return exp;
  try {
    return Static::valueExp(*value);
  } catch (const Failure&) {
    return exp;
  }
}

std::optional<DAE::Exp> bindingExp(const Types::Binding& binding) {
  if (binding.is<Types::UNBOUND>()) return std::nullopt;
  // The equation's expression is returned as it stands; only a VALBOUND binding, which has no
  // expression, is built from its value, and that step may fail.
  if (auto eq = binding.is<Types::EQBOUND>()) return eq->exp;
  return Static::valueExp(binding.as<Types::VALBOUND>().value);
}

// The two ways of giving no expression mean different things to instBinding: none ends its search,
// while a failure sends it on to the values the type carries. With indices {2, 3}, the modifier is
// narrowed to element 2, then to element 3 within it, and only that last part is asked for a typed
// binding.
std::optional<DAE::Exp> instBinding2(const Types::Mod& mod, const Types::Type& expected,
                                     const std::vector<long>& indices, const std::string& name,
                                     bool useConstValue) {
  // The modifier is narrowed index by index; the innermost part must carry a
  // typed binding. A loop over the indices.
  Types::Mod m = mod;
  if (indices.empty()) fail();
  for (size_t k = 0; k < indices.size(); ++k) {
    if (k + 1 == indices.size()) {
      std::optional<Types::Mod> part = tryCall([&] { return Mod::lookupIdxModification(m, indices[k]); });
      if (part) {
        if (auto e = typedBindingAs(*part, expected, useConstValue)) return e;
      }
      // The last index without a usable binding: a failing lookup answers
      // none, a successful one leaves nothing to narrow and fails.
      if (!part) return std::nullopt;
      fail();
    }
    std::optional<Types::Mod> part = tryCall([&] { return Mod::lookupIdxModification(m, indices[k]); });
    if (!part) return std::nullopt;
    // The next index is looked up inside the part just found, so the indices must run from the
    // outermost dimension to the innermost.
    m = *part;
  }
  fail();
}

// Looks for one attribute by name, first in the modifier and then among vars, the attributes the
// type carries. For a scalar, a modifier on the attribute that has no usable binding still lets
// the search go on to vars.
std::optional<DAE::Exp> instBinding(const Types::Mod& mod, const std::vector<Types::Var>& vars,
                                    const Types::Type& expected,
                                    const std::vector<long>& indices, const std::string& name,
                                    bool useConstValue) {
  // A failing lookup leaves m2 empty, which is treated differently below depending on whether
  // there are indices.
  std::optional<Types::Mod> m2 = tryCall([&] { return Mod::lookupCompModification(mod, name); });
  if (indices.empty() && m2) {
    if (auto e = typedBindingAs(*m2, expected, useConstValue)) return e;
  }
  // Without indices the narrowing below has nothing to narrow and fails.
  if (m2 && !indices.empty()) {
    // An answer of none from instBinding2 is returned as the final result here; vars are consulted
    // only after it has failed.
    if (auto r = tryCall([&] { return instBinding2(*m2, expected, indices, name, useConstValue); }))
      return *r;
  }
  // A scalar whose lookup failed stops here without a look at vars, whereas an array element goes
  // on: with indices {2} and a failed lookup, the loop below still runs.
  if (indices.empty() && !m2) return std::nullopt;
  for (const Types::Var& v : vars) {
    if (v.name != name) continue;
    // An unbound variable of this name answers none and ends the search. If its value cannot be
    // made an expression, the loop goes on to a later variable of the same name.
    if (auto r = tryCall([&] { return bindingExp(v.binding); })) return *r;
  }
  return std::nullopt;
}

// Accepts only the form StateSelect.x, without subscripts, where x is typed as an enumeration
// literal. Everything else answers none instead of failing, so an unrecognised expression leaves
// the attribute unset.
std::optional<DAE::StateSelect> getStateSelectFromExpOption(const std::optional<DAE::Exp>& exp) {
  if (!exp) return std::nullopt;
  const auto* cref = exp->is<DAE::CREF>();
  if (!cref) return std::nullopt;
  const auto* q = cref->componentRef.is<DAE::CREF_QUAL>();
  if (!q || q->ident != "StateSelect" || !q->subscripts.empty()) return std::nullopt;
  const auto* id = q->rest.is<DAE::CREF_IDENT>();
  if (!id || !id->subscripts.empty()) return std::nullopt;
  // The index tells a literal from a variable of enumeration type; a reference without one has no
  // fixed choice to read off.
  const auto* et = id->type.is<DAE::ET_ENUM>();
  if (!et || !et->index) return std::nullopt;
  static const std::pair<const char*, DAE::StateSelect> names[] = {
      {"avoid", DAE::StateSelect::AVOID},     {"prefer", DAE::StateSelect::PREFER},
      {"always", DAE::StateSelect::ALWAYS},   {"default", DAE::StateSelect::DEFAULT},
      {"never", DAE::StateSelect::NEVER}};
  // StateSelect.prefer reaches this loop with the identifier prefer and gives PREFER; a name not
  // in the table gives none.
  for (const auto& [text, value] : names)
    if (id->ident == text) return value;
  return std::nullopt;
}

// Asks instBinding for the constant value where there is one, because getStateSelectFromExpOption
// recognises a literal and cannot follow a reference to, say, a parameter.
std::optional<DAE::StateSelect> instEnumerationBinding(const Types::Mod& mod,
                                                       const std::vector<Types::Var>& vars,
                                                       const std::vector<long>& indices,
                                                       const std::string& name,
                                                       const Types::Type& expected) {
  try {
    return getStateSelectFromExpOption(instBinding(mod, vars, expected, indices, name, true));
  } catch (const Failure&) {
    // The error is reported before failing, since instDaeVariableAttributes catches the failure
    // and would leave no trace of it.
    Error::addMessage(Error::TYPE_ERROR, {"stateSelect", "enumeration type"});
    fail();
  }
}

// Picks the attribute record by the kind of the type and fills each field through instBinding. The
// cache is handed back unchanged on every path. The indices name the array element whose
// attributes are wanted and are empty for a scalar.
std::pair<Env::Cache, std::optional<DAE::VariableAttributes>> instDaeVariableAttributes(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod, const Types::Type& type,
    const std::vector<long>& indices) {
  const Types::Type str = plain(Types::T_STRING{{}});
  const Types::Type integer = plain(Types::T_INTEGER{{}});
  const Types::Type real = plain(Types::T_REAL{{}});
  const Types::Type boolean = plain(Types::T_BOOL{{}});
  try {
    const Types::TType& kind = type.kind;
    if (auto k = kind.is<Types::T_INTEGER>()) {
      const auto& vars = k->attributes;
      // The false keeps a binding as its converted expression, so start = p stays a reference to p
      // even when the value of p is known.
      auto get = [&](const char* n, const Types::Type& t) { return instBinding(mod, vars, t, indices, n, false); };
      auto quantity = get("quantity", str);
      auto min = get("min", integer);
      auto max = get("max", integer);
      auto start = get("start", integer);
      auto fixed = get("fixed", boolean);
      return {cache, DAE::VariableAttributes(DAE::INT_ATTRIBUTES{quantity, {min, max}, start, fixed,
                                                                 std::nullopt, std::nullopt,
                                                                 std::nullopt})};
    }
    if (auto k = kind.is<Types::T_REAL>()) {
      const auto& vars = k->attributes;
      auto get = [&](const char* n, const Types::Type& t) { return instBinding(mod, vars, t, indices, n, false); };
      auto quantity = get("quantity", str);
      auto unit = get("unit", str);
      auto displayUnit = get("displayUnit", str);
      auto min = get("min", real);
      auto max = get("max", real);
      auto start = get("start", real);
      auto fixed = get("fixed", boolean);
      auto nominal = get("nominal", real);
      const Types::Type stateSelectType =
          plain(Types::T_ENUM{std::nullopt, Absyn::IDENT{""}, {}, {}});
      // A failure here discards the whole set: the quantity, unit and limits already gathered are
      // lost, and the result is none.
      auto stateSelect = instEnumerationBinding(mod, vars, indices, "stateSelect", stateSelectType);
      return {cache, DAE::VariableAttributes(DAE::REAL_ATTRIBUTES{
                         quantity, unit, displayUnit, {min, max}, start, fixed, nominal,
                         stateSelect, std::nullopt, std::nullopt, std::nullopt})};
    }
    if (auto k = kind.is<Types::T_STRING>()) {
      const auto& vars = k->attributes;
      // The expected type is the variable's own type, which suits both fields because quantity and
      // start are strings here. The Boolean case below needs str for quantity.
      auto quantity = instBinding(mod, vars, type, indices, "quantity", false);
      auto start = instBinding(mod, vars, type, indices, "start", false);
      return {cache, DAE::VariableAttributes(DAE::STRING_ATTRIBUTES{
                         quantity, start, std::nullopt, std::nullopt, std::nullopt})};
    }
    if (auto k = kind.is<Types::T_BOOL>()) {
      const auto& vars = k->attributes;
      auto quantity = instBinding(mod, vars, str, indices, "quantity", false);
      auto start = instBinding(mod, vars, type, indices, "start", false);
      auto fixed = instBinding(mod, vars, type, indices, "fixed", false);
      return {cache, DAE::VariableAttributes(DAE::BOOL_ATTRIBUTES{
                         quantity, start, fixed, std::nullopt, std::nullopt, std::nullopt})};
    }
    if (auto k = kind.is<Types::T_ENUM>()) {
      // The attributes the type carries follow its literals, which are
      // constants: a literal named start is no start value.
      std::vector<Types::Var> vars;
      for (const Types::Var& v : k->literals)
        if (v.attributes.variability != SCode::Variability::CONST) vars.push_back(v);
      auto quantity = instBinding(mod, vars, str, indices, "quantity", false);
      // The limits and the start value are matched against the enumeration itself, so they must be
      // literals or expressions of that type, not integers.
      auto min = instBinding(mod, vars, type, indices, "min", false);
      auto max = instBinding(mod, vars, type, indices, "max", false);
      auto start = instBinding(mod, vars, type, indices, "start", false);
      auto fixed = instBinding(mod, vars, boolean, indices, "fixed", false);
      return {cache, DAE::VariableAttributes(DAE::ENUM_ATTRIBUTES{quantity, {min, max}, start, fixed,
                                                                  std::nullopt, std::nullopt,
                                                                  std::nullopt})};
    }
  } catch (const Failure&) {
  }
  // Reached by a type of another kind, such as an array or a record, and also after any failure
  // above; the caller cannot tell the two apart.
  return {cache, std::nullopt};
}

// The first matching element in list order wins. Only the left side is compared, so for a
// reference b the equation a = b gives nothing, while for a it gives b.
std::optional<DAE::Exp> findCorrespondingBinding(const DAE::ComponentRef& cref,
                                                 const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& el : elements) {
    if (auto d = el.is<DAE::DEFINE>()) {
      if (Exp::crefEqual(cref, d->componentRef)) return d->exp;
    } else if (auto e = el.is<DAE::EQUATION>()) {
      if (auto c = e->lhs.is<DAE::CREF>(); c && Exp::crefEqual(cref, c->componentRef)) return e->rhs;
    } else if (auto q = el.is<DAE::EQUEQUATION>()) {
      // Both sides are bare references here, so the second has to be wrapped as an expression to
      // fit the result.
      if (Exp::crefEqual(cref, q->cref1)) return Exp::crefExp(q->cref2);
    } else if (auto c = el.is<DAE::COMPLEX_EQUATION>()) {
      if (auto l = c->lhs.is<DAE::CREF>(); l && Exp::crefEqual(cref, l->componentRef)) return c->rhs;
    }
  }
  return std::nullopt;
}

}  // namespace Inst
