// The event and time operators pre, edge, change, initial, terminal, sample
// and noEvent.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::boolType;
using callsDetail::builtinCall;
using callsDetail::elabArg;
using callsDetail::printAbsynExps;

namespace {

// The properties shared by the event operators that yield a Boolean variable. The object is built
// on the first call and never destroyed, so the reference stays valid even while other statics are
// being torn down.
const Types::Properties& boolVar() {
  static const Types::Properties& p =
      *new Types::Properties(Types::PROP{boolType(), Types::Const::C_VAR});
  return p;
}

DAE::Exp preOf(const DAE::Exp& e, const DAE::ExpType& t) { return builtinCall("pre", {e}, t); }

// Wraps each entry in its own pre call and keeps the flag stored beside it, so the shape and the
// flags of the matrix are unchanged.
std::vector<std::vector<DAE::MatrixEntry>> preMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, const DAE::ExpType& t) {
  std::vector<std::vector<DAE::MatrixEntry>> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<DAE::MatrixEntry> r;
    r.reserve(row.size());
    for (const auto& [x, b] : row) r.emplace_back(preOf(x, t), b);
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

BuiltinResult elabBuiltinPre(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  // The fail() that rejects a parameter is caught by this function's own handler. The flag carries
  // the reason past it, so that the message chosen at the end is the exact one instead of the
  // general one.
  bool notVariable = false;
  if (args.size() == 1) {
    try {
      auto [c, e, props, st, dae] = elabExp(cache, env, args.front(), impl, callsDetail::argumentSymbolTable(), true);
      // Properties of another form than PROP match nothing here and end in the general message.
      if (const auto* p = props.is<Types::PROP>()) {
        // A parameter or constant has no left limit of its own (a constant's
        // reference has already become its value).
        if (args.front().is<Absyn::CREF>() && Types::isParameterOrConstant(p->constness)) {
          notVariable = true;
          fail();
        }
        const Types::Type& tp = p->type;
        if (tp.kind.is<Types::T_ARRAY>() && Types::isArray(tp)) {
          // Distributed over the elements of an array or matrix expression.
          const Types::Type t = Types::unliftArray(tp);
          const DAE::ExpType et = Types::elabType(t);
          if (const auto* m = e.is<DAE::MATRIX>())
            return {std::move(c), DAE::MATRIX{m->type, m->rowCount, preMatrix(m->rows, et)},
                    Types::PROP{tp, p->constness}, std::move(dae)};
          std::vector<DAE::Exp> elements;
          bool scalar = false;
          if (const auto* a = e.is<DAE::ARRAY>()) {
            // The flag is taken over from the argument: {a, b} becomes {pre(a), pre(b)} with the
            // same scalar flag and the same array type.
            scalar = a->scalar;
            elements.reserve(a->elements.size());
            for (const DAE::Exp& x : a->elements) elements.push_back(preOf(x, et));
          } else {
            elements.push_back(preOf(e, et));
          }
          return {std::move(c), DAE::ARRAY{Types::elabType(tp), scalar, std::move(elements)},
                  Types::PROP{tp, p->constness}, std::move(dae)};
        }
        const Types::Type et = Types::flattenArrayType(tp).first;
        bool basic = false;
        // Three outcomes have to be kept apart: a basic type gives the call, a type that is not
        // basic gets its own message, and a test that itself failed gets only the general one.
        bool tested = true;
        try {
          basic = Types::basicType(et);
        } catch (const Failure&) {
          tested = false;
        }
        if (tested && basic)
          return {std::move(c), preOf(e, Types::elabType(et)), Types::PROP{et, p->constness},
                  std::move(dae)};
        // This does not leave the function: the general message below is added as well.
        if (tested)
          Error::addMessage(Error::OPERAND_BUILTIN_TYPE, {"pre", Exp::printExpStr(e)});
      }
    } catch (const Failure&) {
    }
  }
  // Replaces the general message, since the form of the call is right and only the variability of
  // its argument is wrong.
  if (notVariable) {
    Error::addMessage(Error::ARGUMENT_MUST_BE_VARIABLE, {"First", "pre"});
    fail();
  }
  Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS, {"pre(" + printAbsynExps(args) + ")"});
  fail();
}

BuiltinResult elabBuiltinEdge(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  // A wrong number of arguments, a failed elaboration and a type other than Boolean all meet in
  // the one message at the end.
  try {
    if (args.size() != 1) fail();
    callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
    // Any Boolean: the attributes a declaration modifies (start, fixed ...)
    // do not change what edge reads.
    if (!a.type.kind.is<Types::T_BOOL>()) fail();
    if (a.constness == Types::Const::C_VAR)
      return {std::move(a.cache), builtinCall("edge", {a.exp}, DAE::ET_BOOL{}), boolVar(),
              std::move(a.dae)};
    // A constant or parameter does not change during simulation, so it has no rising edge and the
    // call folds to false. The constness of the argument is kept, so the result may still stand
    // where a constant or parameter is required.
    return {std::move(a.cache), valueExp(Values::BOOL{false}),
            Types::PROP{boolType(), a.constness}, std::move(a.dae)};
  } catch (const Failure&) {
  }
  Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS, {"edge"});
  fail();
}

BuiltinResult elabBuiltinChange(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>&, bool impl) {
  // A wrong number of arguments fails without a message, unlike a wrong kind of argument.
  if (args.size() != 1) fail();
  if (args.front().is<Absyn::CREF>()) {
    std::optional<callsDetail::TypedArg> a;
    try {
      a = elabArg(cache, env, args.front(), impl);
    } catch (const Failure&) {
    }
    if (a) {
      // Copies from a instead of moving, as a is still read on the paths that do not return.
      auto changeOf = [&] {
        return BuiltinResult{a->cache, builtinCall("change", {a->exp}, DAE::ET_BOOL{}),
                             boolVar(), a->dae};
      };
      // simpleType answers by throwing, so its result is turned into a flag that both the
      // acceptance rules and the message below can use.
      bool simple = true;
      try {
        Types::simpleType(a->type);
      } catch (const Failure&) {
        simple = false;
      }
      // Elaboration may have put a value in place of the written reference. Then cref is null,
      // none of the acceptance rules applies, and the call is reported as not being on a variable.
      const auto* cref = a->exp.is<DAE::CREF>();
      std::optional<Lookup::VarResult> var;
      if (cref) {
        // A failed lookup is no error yet: the rules on type and constness can still accept the
        // reference without var.
        try {
          var = Lookup::lookupVar(a->cache, env, cref->componentRef);
        } catch (const Failure&) {
        }
      }
      if (cref && simple) {
        // The rules go from the declaration to the type to the constness. A variable declared
        // discrete is accepted before its type is looked at, so a discrete Real passes even though
        // Real is no discrete type.
        if (var && var->attributes.variability == SCode::Variability::DISCRETE) return changeOf();
        try {
          Types::discreteType(a->type);
          return changeOf();
        } catch (const Failure&) {
        }
        // What is left here has a type that is not discrete. It passes as a constant or parameter;
        // a continuous variable is refused.
        if (a->constness != Types::Const::C_VAR) return changeOf();
        if (var)
          Error::addMessage(Error::ARGUMENT_MUST_BE_DISCRETE_VAR, {"First", "change"});
      }
      if (!simple) Error::addMessage(Error::TYPE_MUST_BE_SIMPLE, {"operand to change"});
    }
  }
  // Reached by each refusal above too, so a continuous Real gets the message on discreteness first
  // and then this one.
  Error::addMessage(Error::ARGUMENT_MUST_BE_VARIABLE, {"First", "change"});
  fail();
}

namespace {

// Nothing is elaborated, so the cache goes back as it came and the DAE is empty. Named arguments
// count as arguments too: initial(x = 1) is refused.
BuiltinResult noArgumentEvent(const Env::Cache& cache, const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>& nargs, const std::string& name) {
  if (args.empty() && nargs.empty())
    return {cache, builtinCall(name, {}, DAE::ET_BOOL{}), boolVar(), DAEUtil::emptyDae};
  Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS, {name + " takes no arguments"});
  fail();
}

}  // namespace

BuiltinResult elabBuiltinInitial(const Env::Cache& cache, const Env::Env&,
                                 const std::vector<Absyn::Exp>& args,
                                 const std::vector<Absyn::NamedArg>& nargs, bool) {
  return noArgumentEvent(cache, args, nargs, "initial");
}

BuiltinResult elabBuiltinTerminal(const Env::Cache& cache, const Env::Env&,
                                  const std::vector<Absyn::Exp>& args,
                                  const std::vector<Absyn::NamedArg>& nargs, bool) {
  return noArgumentEvent(cache, args, nargs, "terminal");
}

BuiltinResult elabBuiltinSample(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 2) fail();
  // Turns the throwing test into a Boolean, so both arguments can be judged in one condition.
  auto numeric = [](const Types::Type& t) {
    try {
      Types::integerOrReal(t);
      return true;
    } catch (const Failure&) {
      return false;
    }
  };
  try {
    callsDetail::TypedArg start = elabArg(cache, env, args[0], impl);
    callsDetail::TypedArg interval = elabArg(start.cache, env, args[1], impl);
    // The expressions go into the call as elaborated, without conversion to Real, so Integer
    // arguments stay Integer.
    if (numeric(start.type) && numeric(interval.type))
      return {std::move(interval.cache),
              builtinCall("sample", {start.exp, interval.exp}, DAE::ET_BOOL{}), boolVar(),
              DAEUtil::joinDaes(start.dae, interval.dae)};
  } catch (const Failure&) {
  }
  // Reached only when the pair was refused. Each argument is now elaborated alone to name the
  // culprit, and sample(true, false) gets a message for both. The try keeps a failure in the first
  // argument from hiding a fault in the second.
  try {
    if (!numeric(elabArg(cache, env, args[0], impl).type))
      Error::addMessage(Error::ARGUMENT_MUST_BE_INTEGER_OR_REAL, {"First", "sample"});
  } catch (const Failure&) {
  }
  // A failure here needs no handler, since the function ends by failing anyway.
  if (!numeric(elabArg(cache, env, args[1], impl).type))
    Error::addMessage(Error::ARGUMENT_MUST_BE_INTEGER_OR_REAL, {"Second", "sample"});
  fail();
}

BuiltinResult elabBuiltinNoevent(const Env::Cache& cache, const Env::Env& env,
                                 const std::vector<Absyn::Exp>& args,
                                 const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  auto [c, e, props, st, dae] = elabExp(cache, env, args.front(), impl, callsDetail::argumentSymbolTable(), true);
  // The properties of the argument pass through unchanged, so noEvent keeps its type and
  // constness.
  return {std::move(c), builtinCall("noEvent", {e}, DAE::ET_BOOL{}), std::move(props),
          std::move(dae)};
}

}  // namespace Static
