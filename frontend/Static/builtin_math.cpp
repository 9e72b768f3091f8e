// The scalar mathematical built-ins abs, sign, sqrt, ceil, floor, integer,
// Integer, div, mod and rem: the argument types are guarded, then the call
// is typed as the declared function of that name.
#include <string>
#include <vector>

#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Union.hpp"

namespace Static {

using callsDetail::elabArg;

namespace {

using Predicate = bool (*)(const Types::Type&);

// The argument, typed from the cache, must pass the predicate; then the
// call, from the same cache: it finds the argument typed (CallArguments),
// and what the argument brought comes with it.
BuiltinResult typedCall(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& args,
                        const callsDetail::TypedArg& a, bool impl, Predicate predicate,
                        const std::string& name) {
  if (!predicate(Types::arrayElementType(a.type))) fail();
  BuiltinResult r =
      elabCallArgs(cache, env, Absyn::IDENT{name}, args, {}, impl, callsDetail::argumentSymbolTable());
  std::get<2>(r).as<Types::PROP>();
  return r;
}

// One argument whose element type passes the predicate, then the call.
BuiltinResult verifyBuiltInHandlerType(const Env::Cache& cache, const Env::Env& env,
                                       const std::vector<Absyn::Exp>& args, bool impl,
                                       Predicate predicate, const std::string& name) {
  if (args.size() != 1) fail();
  return typedCall(cache, env, args, elabArg(cache, env, args.front(), impl), impl, predicate, name);
}

// The Real guard first, then the Integer one: the argument typed once picks
// the guard it passes.
BuiltinResult realThenInteger(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args, bool impl,
                              const std::string& name) {
  if (args.size() != 1) fail();
  const callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  const Predicate guard = Types::isRealOrSubTypeReal(Types::arrayElementType(a.type))
                              ? Types::isRealOrSubTypeReal
                              : Types::isIntegerOrSubTypeInteger;
  return typedCall(cache, env, args, a, impl, guard, name);
}

bool isEnumeration(const Types::Type& t) { return Types::isEnumeration(t); }

// An Integer that counts the literals of an enumeration (the iterator of a
// loop over an enumeration): no attributes, and a class path that names an
// enumeration. A type derived from Integer carries its own class's path.
bool countsEnumerationLiterals(const Env::Cache& cache, const Env::Env& env, const Types::Type& t) {
  const auto* i = t.kind.is<Types::T_INTEGER>();
  if (i == nullptr || !i->attributes.empty() || !t.path) return false;
  try {
    return SCode::enumerationLiterals(Lookup::lookupClass(cache, env, *t.path, false).cls).has_value();
  } catch (const Failure&) {
    return false;
  }
}

// div, mod and rem: two arguments of Integer or Real element type.
BuiltinResult twoNumbers(const Env::Cache& cache, const Env::Env& env,
                         const std::vector<Absyn::Exp>& args, bool impl,
                         const std::string& name) {
  if (args.size() != 2) fail();
  callsDetail::TypedArg x = elabArg(cache, env, args[0], impl);
  callsDetail::TypedArg y = elabArg(x.cache, env, args[1], impl);
  Types::integerOrReal(Types::arrayElementType(x.type));
  Types::integerOrReal(Types::arrayElementType(y.type));
  // From the first cache: the call finds both arguments typed, and the
  // functions they call come with it.
  return elabCallArgs(cache, env, Absyn::IDENT{name}, args, {}, impl, callsDetail::argumentSymbolTable());
}

}  // namespace

BuiltinResult elabBuiltinAbs(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  return realThenInteger(cache, env, args, impl, "abs");
}

BuiltinResult elabBuiltinSqrt(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  return realThenInteger(cache, env, args, impl, "sqrt");
}

BuiltinResult elabBuiltinCeil(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  return verifyBuiltInHandlerType(cache, env, args, impl, Types::isRealOrSubTypeReal, "ceil");
}

BuiltinResult elabBuiltinFloor(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>&, bool impl) {
  return verifyBuiltInHandlerType(cache, env, args, impl, Types::isRealOrSubTypeReal, "floor");
}

BuiltinResult elabBuiltinInteger(const Env::Cache& cache, const Env::Env& env,
                                 const std::vector<Absyn::Exp>& args,
                                 const std::vector<Absyn::NamedArg>&, bool impl) {
  return verifyBuiltInHandlerType(cache, env, args, impl, Types::isIntegerOrRealOrSubTypeOfEither,
                                  "integer");
}

Types::Type enumerationPositionType(const Absyn::Path& enumeration) {
  return Types::Type{Types::T_INTEGER{{}}, enumeration};
}

std::optional<Types::Type> enumerationRangeIteratorType(const Types::Type& element) {
  // The values of the bounds name a literal of the enumeration.
  const auto* e = element.kind.is<Types::T_ENUM>();
  if (e == nullptr || !e->path.is<Absyn::QUALIFIED>()) return std::nullopt;
  return enumerationPositionType(Absyn::stripLast(e->path));
}

Types::Type enumerationVariableType(const Types::Type& t) {
  const auto* e = t.kind.is<Types::T_ENUM>();
  if (e == nullptr || !e->index) return t;
  return Types::Type{Types::T_ENUM{std::nullopt, e->path, e->names, e->literals}, t.path};
}

std::optional<Values::Value> enumerationLiteral(const Types::Type& t, long index) {
  const auto* e = t.kind.is<Types::T_ENUM>();
  if (e == nullptr) return std::nullopt;
  // The type of a range of literals names its first literal; the type of
  // one literal carries the enumeration as its class path.
  std::optional<Absyn::Path> enumeration;
  if (e->path.is<Absyn::QUALIFIED>())
    enumeration = Absyn::stripLast(e->path);
  else if (t.path)
    enumeration = t.path->is<Absyn::FULLYQUALIFIED>() ? t.path->as<Absyn::FULLYQUALIFIED>().path : *t.path;
  if (!enumeration) return std::nullopt;
  return ValuesUtil::enumerationLiteral(*enumeration, e->names, index);
}

DAE::Exp enumerationLiteralArray(const Types::Type& element, const DAE::Exp& range) {
  const auto* a = range.is<DAE::ARRAY>();
  if (a == nullptr || !element.kind.is<Types::T_ENUM>()) return range;
  std::vector<DAE::Exp> literals;
  literals.reserve(a->elements.size());
  for (const DAE::Exp& x : a->elements) {
    const auto* i = x.is<DAE::ICONST>();
    if (i == nullptr) return range;
    const std::optional<Values::Value> literal = enumerationLiteral(element, i->value);
    if (!literal) return range;
    literals.push_back(valueExp(*literal));
  }
  return DAE::ARRAY{a->type, a->scalar, std::move(literals)};
}

std::optional<Absyn::Exp> enumerationTypeRange(const Env::Cache& cache, const Env::Env& env,
                                               const Absyn::Exp& exp) {
  const auto* c = exp.is<Absyn::CREF>();
  if (c == nullptr) return std::nullopt;
  std::optional<std::vector<SCode::Ident>> names;
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, Absyn::crefToPath(c->componentRef), false);
    names = SCode::enumerationLiterals(r.cls);
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (!names || names->empty()) return std::nullopt;
  const auto literal = [c](const std::string& id) -> Absyn::Exp {
    return Absyn::CREF{Absyn::joinCrefs(c->componentRef, Absyn::CREF_IDENT{id, {}})};
  };
  return Absyn::RANGE{literal(names->front()), std::nullopt, literal(names->back())};
}

// Integer(e) of an enumeration value is the call; of a loop iterator that
// already runs over the literals' positions it is the iterator itself.
BuiltinResult elabBuiltinIntegerEnum(const Env::Cache& cache, const Env::Env& env,
                                     const std::vector<Absyn::Exp>& args,
                                     const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  if (countsEnumerationLiterals(a.cache, env, a.type))
    return {std::move(a.cache), std::move(a.exp), Types::PROP{Types::Type{Types::T_INTEGER{{}}, std::nullopt}, a.constness},
            std::move(a.dae)};
  return typedCall(cache, env, args, a, impl, isEnumeration, "Integer");
}

BuiltinResult elabBuiltinSign(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  Types::integerOrReal(Types::arrayElementType(a.type));
  return typedCall(cache, env, args, a, impl, [](const Types::Type&) { return true; }, "sign");
}

BuiltinResult elabBuiltinDiv(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  return twoNumbers(cache, env, args, impl, "div");
}

BuiltinResult elabBuiltinMod(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  return twoNumbers(cache, env, args, impl, "mod");
}

BuiltinResult elabBuiltinRem(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  return twoNumbers(cache, env, args, impl, "rem");
}

}  // namespace Static
