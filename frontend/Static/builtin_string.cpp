// String(x, minimumLength, leftJustified, significantDigits), cardinality
// and rooted.
#include <string>
#include <vector>

#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::elabArg;

namespace {

// The three formatting slots after the value, with their preset values;
// one list shared by every call.
const std::vector<Slot>& stringFormatSlots() {
  // Built on the first call and held through a reference to a heap object, so no destructor runs
  // for it at program exit. Each preset stands in the slot as a literal expression, and the filled
  // flag starts false.
  static const std::vector<Slot>& slots = *new std::vector<Slot>{
      Slot{{"minimumLength", callsDetail::integerType()}, false, DAE::Exp(DAE::ICONST{0}), {}},
      Slot{{"leftJustified", callsDetail::boolType()}, false, DAE::Exp(DAE::BCONST{true}), {}},
      Slot{{"significantDigits", callsDetail::integerType()}, false, DAE::Exp(DAE::ICONST{6}),
           {}}};
  return slots;
}

}  // namespace

BuiltinResult elabBuiltinString(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>& nargs, bool impl) {
  // The value has to be given by position: String(x = 3) has an empty args list and fails here,
  // before front() is read.
  if (args.empty()) fail();
  callsDetail::TypedArg x = elabArg(cache, env, args.front(), impl);
  // The parameter takes the type of the actual argument, which is why a value of any type that
  // elabArg accepts can fit. It has no preset, unlike the slots after it.
  std::vector<Slot> slots{Slot{{"x", x.type}, false, std::nullopt, {}}};
  const std::vector<Slot>& format = stringFormatSlots();
  // The value's slot must stay first, because positional arguments fill slots by index: in
  // String(x, 8) the 8 lands in minimumLength. The shared list is copied, so filling the slots
  // leaves it unchanged.
  slots.insert(slots.end(), format.begin(), format.end());
  // From the first cache: the slots find the value typed (CallArguments),
  // and what it brought comes with them.
  InputArgsResult in = elabInputArgs(cache, env, args, nargs, slots, true, impl, {});
  const Types::Const c = calculateConstantness(in.consts);
  return {std::move(in.cache), builtinCall("String", std::move(in.exps), DAE::ET_STRING{}),
          Types::PROP{callsDetail::stringType(), c}, std::move(in.dae)};
}

BuiltinResult elabBuiltinCardinality(const Env::Cache& cache, const Env::Env& env,
                                     const std::vector<Absyn::Exp>& args,
                                     const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1 || !args.front().is<Absyn::CREF>()) fail();
  callsDetail::TypedArg c = elabArg(cache, env, args.front(), impl);
  // Checked again after typing, since the call is built from the typed expression and that has to
  // be a reference too.
  if (!c.exp.is<DAE::CREF>()) fail();
  // The constness is fixed at C_CONST, whatever the constness of the reference itself.
  return {std::move(c.cache), builtinCall("cardinality", {c.exp}, DAE::ET_INT{}),
          Types::PROP{callsDetail::integerType(), Types::Const::C_CONST}, std::move(c.dae)};
}

BuiltinResult elabBuiltinRooted(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>& nargs, bool) {
  if (args.size() != 1 || !nargs.empty()) fail();
  // The argument is typed for its cache and elements and so that a bad one fails; its expression
  // and properties do not reach the result.
  auto [c, e, p, st, dae] = elabExp(cache, env, args.front(), false, callsDetail::argumentSymbolTable(), false);
  return {std::move(c), DAE::BCONST{true},
          Types::PROP{callsDetail::boolType(), Types::Const::C_CONST}, std::move(dae)};
}

}  // namespace Static
