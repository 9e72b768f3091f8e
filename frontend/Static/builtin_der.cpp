// The derivative der, delay and smooth.
#include <optional>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "frontend/Static/relation_scope.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::elabArg;
using callsDetail::printAbsynExps;
using callsDetail::realType;

namespace {

// Reports a derivative of a constant or parameter expression; fails when the
// argument is a variable expression or the call has another form.
void setUniqueErrorMessageForDer(const Env::Cache& cache, const Env::Env& env,
                                 const std::vector<Absyn::Exp>& args, bool impl) {
  // A call such as der(x, y) fails here without a message, so elabBuiltinDer then ends in its own
  // plain failure.
  if (args.size() != 1) fail();
  const Absyn::Exp& a = args.front();
  if (a.is<Absyn::CREF>()) {
    // Stays false when the reference cannot be elaborated, so that case takes the same message as
    // a constant or parameter.
    bool variable = false;
    try {
      variable = elabArg(cache, env, a, impl).constness == Types::Const::C_VAR;
    } catch (const Failure&) {
    }
    // Thrown outside the try above, so it reaches the caller instead of being swallowed with the
    // elaboration failures.
    if (variable) fail();
    Error::addMessage(Error::DER_APPLIED_TO_CONST, {printAbsynExps(args)});
    return;
  }
  // An expression that is no bare reference is reported only for C_CONST. One of parameter
  // constness fails silently here, while a bare parameter reference is reported above. A failing
  // elabArg also goes straight to the caller.
  if (elabArg(cache, env, a, impl).constness != Types::Const::C_CONST) fail();
  Error::addMessage(Error::DER_APPLIED_TO_CONST, {printAbsynExps(args)});
}

}  // namespace

// The one successful exit is the return of a C_VAR result from elabCallArgs. Every other path,
// whether or not it has added a message, runs on to the final fail(), so callers see the same
// Failure for each kind of bad argument.
BuiltinResult elabBuiltinDer(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() == 1) {
    // An argument that is no subtype of Real is reported. Typed as the
    // call as a function types it (expanding whole arrays changes no
    // type), so that the typing serves both.
    std::optional<callsDetail::TypedArg> a;
    // A failed elaboration leaves a empty and is not reported as a type error; control then takes
    // the else branch.
    try {
      a = elabArg(cache, env, args.front(), impl);
    } catch (const Failure&) {
    }
    if (a && !Types::isRealOrSubTypeReal(a->type)) {
      const std::string s = printAbsynExps(args);
      Error::addMessage(Error::DERIVATIVE_NON_REAL, {s, s, Types::unparseType(a->type)});
    } else {
      // A Real variable expression: der is called as the function it is
      // declared as.
      try {
        callsDetail::TypedArg v = elabArg(cache, env, args.front(), impl);
        if (Types::isRealOrSubTypeReal(Types::arrayElementType(v.type))) {
          BuiltinResult r =
              elabCallArgs(cache, env, Absyn::IDENT{"der"}, args, {}, impl, callsDetail::argumentSymbolTable());
          // A result of constant or parameter constness is dropped on purpose: control falls out
          // of the branch to setUniqueErrorMessageForDer, which words the error. A result whose
          // properties are no PROP goes the same way.
          const auto* p = std::get<2>(r).is<Types::PROP>();
          if (p && p->constness == Types::Const::C_VAR) return r;
        }
      } catch (const Failure&) {
      }
    }
  }
  // The helper signals "nothing to report" by failing. That is caught here so that the function
  // leaves through the single fail() below.
  try {
    setUniqueErrorMessageForDer(cache, env, args, impl);
  } catch (const Failure&) {
  }
  fail();
}

namespace {

// The arguments of delay in their positions, the named ones put after the
// positional ones. Fails on a name delay has not, on a position given twice
// and on a gap.
std::vector<Absyn::Exp> delayArguments(const std::vector<Absyn::Exp>& args,
                                       const std::vector<Absyn::NamedArg>& nargs) {
  // The order of the names is the order of the positions, and the length of the list also limits
  // the number of arguments. Both loops below rely on it.
  static const char* const names[] = {"expr", "delayTime", "delayMax"};
  std::vector<std::optional<Absyn::Exp>> slots(std::size(names));
  if (args.size() > slots.size()) fail();
  for (size_t i = 0; i < args.size(); ++i) slots[i] = args[i];
  for (const Absyn::NamedArg& a : nargs) {
    // For delay(x, delayMax = 2, delayTime = 1), slot 0 holds x, delayMax finds k = 2 and
    // delayTime finds k = 1, giving {x, 1, 2}. A k that reaches slots.size() means an unknown
    // name, and it must be tested before slots[k] is read.
    size_t k = 0;
    while (k < slots.size() && a.argName != names[k]) ++k;
    if (k == slots.size() || slots[k]) fail();
    slots[k] = a.argValue;
  }
  std::vector<Absyn::Exp> all;
  for (const std::optional<Absyn::Exp>& e : slots) {
    if (!e) break;
    all.push_back(*e);
  }
  // The copying stopped at the first empty slot, so a filled one after it is a gap. With delay(x,
  // delayMax = 2), all has one element while slot 2 is filled, and the call fails.
  for (size_t k = all.size(); k < slots.size(); ++k)
    if (slots[k]) fail();
  return all;
}

}  // namespace

BuiltinResult elabBuiltinDelay(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& given,
                               const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  // A function is called without a past of its own: delay() stands in the
  // equations and algorithms of models only.
  if (inFunctionBody()) {
    Error::addMessage(Error::ERROR_BUILTIN_DELAY,
                      {"delay is not allowed in a function (in " + Absyn::optPathString(Env::getEnvPath(env)) + ")"});
    fail();
  }
  // This stands outside the try blocks below, so a bad name, a duplicate or a gap fails without
  // the usage message at the end.
  const std::vector<Absyn::Exp> args = nargs.empty() ? given : delayArguments(given, nargs);
  // The result is a Real variable whatever the constness of the arguments, so a delay of a
  // constant is not itself treated as constant.
  const Types::PROP realVar{realType(), Types::Const::C_VAR};
  if (args.size() == 2) {
    try {
      callsDetail::TypedArg e = elabArg(cache, env, args[0], impl);
      // The cache of one elaboration is handed to the next, and the last one is returned. Keep
      // this chain when adding an argument.
      callsDetail::TypedArg dt = elabArg(e.cache, env, args[1], impl);
      // The inner try exists so that its handler can still read e and dt when it words the
      // message.
      try {
        auto [e2, t1] = Types::matchType(e.exp, e.type, realType(), true);
        auto [dt2, t2] = Types::matchType(dt.exp, dt.type, realType(), true);
        if (!Types::isParameterOrConstant(dt.constness)) fail();
        // The delay time also serves as the maximum: delay(x, 0.5) becomes delay(x, 0.5, 0.5), so
        // the built call has three operands in both forms.
        return {std::move(dt.cache), builtinCall("delay", {e2, dt2, dt2}, DAE::ET_REAL{}),
                realVar, DAEUtil::joinDaes(e.dae, dt.dae)};
      } catch (const Failure&) {
        // This adds the more exact message only when the delay time is variable. Control then goes
        // on to the general usage message, so such a call gets both.
        if (dt.constness == Types::Const::C_VAR)
          Error::addMessage(Error::ERROR_BUILTIN_DELAY,
                            {"delay(" + Exp::printExpStr(e.exp) + ", " + Exp::printExpStr(dt.exp) +
                             ") where argument #2 has to be paramter or constant expression."});
      }
    } catch (const Failure&) {
    }
  } else if (args.size() == 3) {
    try {
      callsDetail::TypedArg e = elabArg(cache, env, args[0], impl);
      callsDetail::TypedArg dt = elabArg(e.cache, env, args[1], impl);
      callsDetail::TypedArg dm = elabArg(dt.cache, env, args[2], impl);
      auto [e2, t1] = Types::matchType(e.exp, e.type, realType(), true);
      auto [dt2, t2] = Types::matchType(dt.exp, dt.type, realType(), true);
      auto [dm2, t3] = Types::matchType(dm.exp, dm.type, realType(), true);
      // With an explicit maximum only that maximum has to be a parameter or constant; the delay
      // time itself may vary.
      if (!Types::isParameterOrConstant(dm.constness)) fail();
      return {std::move(dm.cache), builtinCall("delay", {e2, dt2, dm2}, DAE::ET_REAL{}), realVar,
              DAEUtil::joinDaeLst({e.dae, dt.dae, dm.dae})};
    } catch (const Failure&) {
    }
  }
  Error::addMessage(Error::ERROR_BUILTIN_DELAY,
                    {" use of delay: \n delay(real, real, real as parameter/constant)\n or "
                     "delay(real, real as parameter/constant)."});
  fail();
}

BuiltinResult elabBuiltinSmooth(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>&, bool impl) {
  auto realEnough = [](const Types::Type& t) {
    return Types::isReal(t) || Types::isRecordWithOnlyReals(t);
  };
  if (args.size() == 2) {
    const Absyn::Exp& p = args[0];
    const Absyn::Exp& e = args[1];
    // smooth(0, e) is e itself.
    if (const auto* i = p.is<Absyn::INTEGER>(); i && i->value == 0) {
      // The test is on the written literal, so a parameter whose value is 0 keeps its smooth call.
      // If e is unsuitable or fails, control goes on to the general path, which words the error.
      try {
        callsDetail::TypedArg x = elabArg(cache, env, e, impl);
        if (realEnough(x.type))
          return {std::move(x.cache), std::move(x.exp), Types::PROP{x.type, x.constness},
                  std::move(x.dae)};
      } catch (const Failure&) {
      }
    }
    const std::string text = "smooth(" + Dump::printExpStr(p) + ", " + Dump::printExpStr(e) + ")";
    std::optional<callsDetail::TypedArg> pa;
    try {
      pa = elabArg(cache, env, p, impl);
    } catch (const Failure&) {
    }
    // When the first argument cannot be elaborated at all, no message is added here and the call
    // just fails.
    if (pa) {
      const bool pConst = Types::isParameterOrConstant(pa->constness);
      if (pConst && Types::isInteger(pa->type)) {
        try {
          callsDetail::TypedArg x = elabArg(pa->cache, env, e, impl);
          // Type and constness are those of the second argument; the order p has no influence on
          // them.
          if (realEnough(x.type))
            return {std::move(x.cache), builtinCall("smooth", {pa->exp, x.exp}, Types::elabType(x.type)),
                    Types::PROP{x.type, x.constness}, DAEUtil::joinDaes(pa->dae, x.dae)};
        } catch (const Failure&) {
        }
      }
      if (!(pConst && Types::isInteger(pa->type)))
        Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS,
                          {text + ", first argument must be a constant or parameter expression "
                                  "of type Integer"});
      // The second argument is looked at only for a constant or parameter
      // first argument.
      if (pConst) {
        // The argument is elaborated again because the attempt above is skipped for a p that is no
        // Integer. A constant p of 1.5 with a Boolean e thus gets both messages, one for each
        // argument.
        bool eOk = false;
        try {
          eOk = realEnough(elabArg(cache, env, e, impl).type);
        } catch (const Failure&) {
        }
        if (!eOk)
          Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS,
                            {text + ", second argument must be a Real, array of Reals or record "
                                    "only containg Reals"});
      }
    }
    fail();
  }
  Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS,
                    {"expected smooth(p,expr), got smooth(" + Dump::printExpLstStr(args) + ")"});
  fail();
}

}  // namespace Static
