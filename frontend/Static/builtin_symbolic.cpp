// The symbolic scripting calls simplify(expr, "Real" | "Integer") and
// differentiate(expr, x). Every name in their expressions stands for itself:
// each is declared as a session variable of the requested type whose value
// is the name as quoted code, and the expression is typed in that
// environment. Constant evaluation later carries the calls out.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Static.hpp"
#include "frontend/Session/variables.hpp"
#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::integerType;
using callsDetail::realType;

namespace {

// The reference's path with its subscripts left out: a[1].b is "a.b".
Absyn::Path pathWithoutSubscripts(const Absyn::ComponentRef& cref) {
  if (const auto* q = cref.is<Absyn::CREF_QUAL>())
    return Absyn::QUALIFIED{q->name, pathWithoutSubscripts(q->componentRef)};
  return Absyn::IDENT{cref.as<Absyn::CREF_IDENT>().name};
}

}  // namespace

Session::Symboltable absynCrefListToInteractiveVarList(const std::vector<Absyn::ComponentRef>& crefs,
                                                           const Session::Symboltable& st,
                                                           const Types::Type& type) {
  Session::Symboltable result = st;
  try {
    for (const Absyn::ComponentRef& cref : crefs) {
      const std::string name = Absyn::pathString(pathWithoutSubscripts(cref));
      result = Session::addVarToSymboltable(
          name, Values::CODE{Absyn::C_VARIABLENAME{cref}}, type, result);
    }
  } catch (const Failure&) {
    Debug::fprint("failtrace", "-absyn_cref_list_to_interactive_var_list failed\n");
    fail();
  }
  return result;
}

namespace {

// The expressions' references, in order, declared with the type.
Env::Env symbolicEnv(const std::vector<Absyn::Exp>& exps, const Types::Type& type) {
  std::vector<Absyn::ComponentRef> crefs;
  for (const Absyn::Exp& e : exps) {
    std::vector<Absyn::ComponentRef> c = Absyn::getCrefFromExp(e, true);
    crefs.insert(crefs.end(), c.begin(), c.end());
  }
  return Session::buildEnvFromSymboltable(
      absynCrefListToInteractiveVarList(crefs, Session::emptySymboltable(), type));
}

}  // namespace

BuiltinResult elabBuiltinSimplify(const Env::Cache& cache, const Env::Env&,
                                  const std::vector<Absyn::Exp>& args,
                                  const std::vector<Absyn::NamedArg>&, bool impl) {
  try {
    if (args.size() != 2) fail();
    const auto* typeName = args[1].is<Absyn::STRING>();
    if (!typeName) fail();
    bool isReal = typeName->value == "Real";
    if (!isReal && typeName->value != "Integer") fail();
    const Types::Type& type = isReal ? realType() : integerType();
    const Env::Env env = symbolicEnv({args[0]}, type);
    auto [cache1, e, props, st, dae] = elabExp(cache, env, args[0], impl, callsDetail::argumentSymbolTable(), true);
    const DAE::ExpType et = isReal ? DAE::ExpType{DAE::ET_REAL{}} : DAE::ExpType{DAE::ET_INT{}};
    return {std::move(cache1), builtinCall("simplify", {e}, et), std::move(props),
            DAEUtil::emptyDae};
  } catch (const Failure&) {
  }
  print("#-- elab_builtin_simplify: Couldn't elaborate simplify()\n");
  fail();
}

BuiltinResult elabBuiltinDifferentiate(const Env::Cache& cache, const Env::Env&,
                                       const std::vector<Absyn::Exp>& args,
                                       const std::vector<Absyn::NamedArg>&, bool impl) {
  try {
    if (args.size() != 2) fail();
    const Env::Env env = symbolicEnv(args, realType());
    auto [cache1, e, props1, st1, dae1] = elabExp(cache, env, args[0], impl, callsDetail::argumentSymbolTable(), true);
    auto [cache2, v, props2, st2, dae2] = elabExp(cache1, env, args[1], impl, callsDetail::argumentSymbolTable(), true);
    return {std::move(cache2), builtinCall("differentiate", {e, v}, DAE::ET_REAL{}),
            std::move(props2), DAEUtil::emptyDae};
  } catch (const Failure&) {
  }
  print("#-- elab_builtin_differentiate: Couldn't elaborate differentiate()\n");
  fail();
}

}  // namespace Static
