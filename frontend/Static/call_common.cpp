// Helpers shared by the call elaborators and the built-in operator handlers.
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "base/Union.hpp"

namespace Static::callsDetail {

namespace {

// Module constants: built once and never destroyed.
const Types::Type& makeType(Types::TType kind) { return *new Types::Type{std::move(kind), {}}; }

}  // namespace

// The static holds a reference to a heap object, so no destructor runs at exit and callers may
// keep the result for as long as they like.
const Types::Type& integerType() {
  static const Types::Type& t = makeType(Types::T_INTEGER{});
  return t;
}

const Types::Type& realType() {
  static const Types::Type& t = makeType(Types::T_REAL{});
  return t;
}

const Types::Type& boolType() {
  static const Types::Type& t = makeType(Types::T_BOOL{});
  return t;
}

const Types::Type& stringType() {
  static const Types::Type& t = makeType(Types::T_STRING{});
  return t;
}

// Also the innermost placeholder of the skeleton built by elabArrayIterators, which
// constructArrayType replaces with the element type.
const Types::Type& noType() {
  static const Types::Type& t = makeType(Types::T_NOTYPE{});
  return t;
}

// Fails when the typed expression's properties are not a PROP, so callers can use type and
// constness directly.
TypedArg elabArg(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                 bool doVect) {
  // typeCallArgument has no vectorization parameter and types with it on, so a request without it
  // must not share those results.
  if (doVect) {
    // An argument of the call under way is typed once for all its roads.
    auto [c, e, props, dae] = typeCallArgument(cache, env, exp, impl, argumentSymbolTable());
    const auto* p = props.is<Types::PROP>();
    if (!p) fail();
    return TypedArg{std::move(c), std::move(e), p->type, p->constness, std::move(dae)};
  }
  // Typed afresh on each call; the returned symbol table is dropped.
  auto [c, e, props, st, dae] = elabExp(cache, env, exp, impl, argumentSymbolTable(), doVect);
  const auto* p = props.is<Types::PROP>();
  if (!p) fail();
  return TypedArg{std::move(c), std::move(e), p->type, p->constness, std::move(dae)};
}

DAE::Exp builtinCall(const std::string& name, std::vector<DAE::Exp> args,
                     const DAE::ExpType& type) {
  return DAE::CALL{Absyn::IDENT{name}, std::move(args), false, true, type,
                   DAE::InlineType::NO_INLINE};
}

std::string printAbsynExps(const std::vector<Absyn::Exp>& exps, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < exps.size(); ++i) {
    // Separators go only between elements: a and b with "," give "a,b", and an empty list gives
    // "".
    if (i) out += sep;
    out += Dump::printExpStr(exps[i]);
  }
  return out;
}

}  // namespace Static::callsDetail
