// The entry of constant evaluation: the cases of each expression record, in
// the order they are tried; literals, references, calls, conditionals,
// casts, subscripts, quoted code and end. The other records' cases are in
// the files of their concern.
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "frontend/Ceval/later.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Ceval {

using Values::Value;

namespace {

// A reference whose type is a function reference has no value yet; the
// ordinary reference cases still run after this note.
void noteFunctionReference() {
  print(" tarsk non implemented\n");
  Debug::fprintln("failtrace", "Ceval.ceval not working for function references");
}

// The lookup takes no symbol table, so st goes back to the caller as it came and only the cache
// can differ. A failure of the first lookup is swallowed, while one of the last lookup reaches the
// caller.
Result cevalCrefExp(const Env::Cache& cache, const Env::Env& env, const DAE::CREF& c, bool impl,
                    const SymbolTable& st, ReportMode mode) {
  if (c.type.is<DAE::ET_FUNCTION>() || c.type.is<DAE::ET_FUNCTION_NAME>()) noteFunctionReference();
  if (!impl && st) {
    try {
      auto [cache1, v] = cevalCref(cache, env, c.componentRef, false, mode);
      return {cache1, v, st};
    } catch (const Failure&) {
    }
  }
  auto [cache1, v] = cevalCref(cache, env, c.componentRef, impl, mode);
  return {cache1, v, st};
}

// Tries up to three ways in order: the builtin table, an interpreted or compiled function, and,
// with a session, a scripting command. A way that fails is swallowed, and the next starts again
// from the original cache and st, so nothing a failed way had gathered in its cache is carried on.
// When no way gives a value the call fails.
Result cevalCallExp(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                    const DAE::CALL& call, bool impl, const SymbolTable& st,
                    const std::optional<long>& endSize, ReportMode mode) {
  try {
    if (std::optional<Result> r = detail::tryCevalBuiltinCall(cache, env, exp, call, impl, st, mode)) return *r;
  } catch (const Failure&) {
  }
  const std::string* id = detail::singleIdent(call.path);
  // Connection.isRoot is not called as a function: when the builtin attempt gives nothing it goes
  // straight to the scripting step. A path of one identifier is compared without printing it; for
  // a longer one singleIdent gives null and the printed path is compared.
  if (id ? *id != "Connection.isRoot" : Absyn::pathString(call.path) != "Connection.isRoot") {
    try {
      auto [cache1, args] = cevalList(cache, env, call.arguments, impl, st, mode);
      // Made after the arguments are evaluated and alive until the function returns. An index out
      // of range in an argument therefore still counts as the statement's own, while the body of
      // the called function is outside the statement.
      const ScriptStatementEvaluation inCall(false);
      return cevalCallFunction(cache1, env, exp, args, impl, st);
    } catch (const Failure&) {
    }
  }
  // The command needs a session, and *st below may only be read when there is one. The whole call
  // expression is handed over, not the argument values, and the symbol table the command gives
  // back replaces st in the result.
  if (impl && st) {
    try {
      const ScriptStatementEvaluation inCommand(false);
      auto [cache1, v, st1] = later::cevalInteractiveFunctions(cache, env, exp, *st, mode);
      return {cache1, v, SymbolTable(st1)};
    } catch (const Failure&) {
    }
  }
  // The flag is tested here so that the expression is turned into text only when the trace is
  // wanted; failing calls are ordinary while other cases are being tried.
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- Ceval.ceval DAE.CALL failed: ");
    Debug::fprintln("failtrace", Exp::printExpStr(exp));
  }
  fail();
}

// The value of end is the size handed down by the enclosing evaluation: with endSize 5 it is the
// Integer 5. Without a size the evaluation fails in every mode, but the message is added only
// under REPORT.
Result cevalEnd(const Env::Cache& cache, const SymbolTable& st,
                const std::optional<long>& endSize, ReportMode mode) {
  if (endSize) return {cache, Values::INTEGER{*endSize}, st};
  if (mode == ReportMode::REPORT) Error::addMessage(Error::END_ILLEGAL_USE_ERROR, {});
  fail();
}

// Only the chosen branch is evaluated, so the other may be one that would fail: in "if n > 0 then
// a / n else 0" with n = 0 the division is never reached. The cache and symbol table from the
// condition are passed on to the branch.
Result cevalIfExp(const Env::Cache& cache, const Env::Env& env, const DAE::IFEXP& e, bool impl,
                  const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode) {
  auto [cache1, cond, st1] = ceval(cache, env, e.condition, impl, st, endSize, mode);
  const auto* b = cond.is<Values::BOOL>();
  if (!b) fail();
  return ceval(cache1, env, b->boolean ? e.thenBranch : e.elseBranch, impl, st1, endSize, mode);
}

// true for an ARRAY, RANGE or MATRIX expression whose own type is ET_INT.
bool isIntegerArrayExp(const DAE::Exp& e) {
  if (const auto* a = e.is<DAE::ARRAY>()) return a->type.is<DAE::ET_INT>();
  if (const auto* r = e.is<DAE::RANGE>()) return r->type.is<DAE::ET_INT>();
  if (const auto* m = e.is<DAE::MATRIX>()) return m->type.is<DAE::ET_INT>();
  // Other expressions give false even when their value is an Integer array, for example a
  // reference to one; only the form and type of the expression are looked at here, not its value.
  return false;
}

// Evaluates the operand and converts its elements from Integer to Real, so {1, 2} becomes {1.0,
// 2.0}. An operand whose value is not an array fails.
Result castToRealArray(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& operand,
                       bool impl, const SymbolTable& st, const std::optional<long>& endSize,
                       ReportMode mode) {
  auto [cache1, v, st1] = ceval(cache, env, operand, impl, st, endSize, mode);
  const auto* a = v.is<Values::ARRAY>();
  if (!a) fail();
  return {cache1, Values::ARRAY{ValuesUtil::typeConvert(DAE::ET_INT{}, DAE::ET_REAL{}, a->elements)},
          st1};
}

// A cast to a scalar Real tries a power, then an Integer value, then an Integer array expression.
// A cast to an array of Real goes directly to the array conversion, and any other target type
// fails.
Result cevalCast(const Env::Cache& cache, const Env::Env& env, const DAE::CAST& c, bool impl,
                 const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode) {
  if (c.type.is<DAE::ET_REAL>()) {
    // An Integer power wanted as a Real is the Real power for a negative
    // exponent.
    if (const auto* b = c.operand.is<DAE::BINARY>(); b && b->op.is<DAE::POW>()) {
      // This must come before the general case, which would evaluate the power without knowing
      // that a Real is wanted. Inside an interpreted call 2 ^ (-1) then gives 0.5 instead of a
      // run-time error, while 2 ^ 3 gives the Integer 8, turned into 8.0 below. The step stands
      // outside the try, so its failure ends the cast.
      auto [cache1, v, st1] = detail::cevalIntegerPow(cache, env, *b, impl, st, endSize, mode, true);
      if (const auto* i = v.is<Values::INTEGER>()) return {cache1, Values::REAL{intReal(i->integer)}, st1};
      if (!v.is<Values::REAL>()) fail();
      return {cache1, v, st1};
    }
    try {
      auto [cache1, v, st1] = ceval(cache, env, c.operand, impl, st, endSize, mode);
      const auto* i = v.is<Values::INTEGER>();
      // Caught just below, so that an operand with an array value still gets its turn in the array
      // case, which evaluates it again.
      if (!i) fail();
      return {cache1, Values::REAL{intReal(i->integer)}, st1};
    } catch (const Failure&) {
    }
    if (isIntegerArrayExp(c.operand)) return castToRealArray(cache, env, c.operand, impl, st, endSize, mode);
    fail();
  }
  // Here the target type already says that an array is wanted, so the form of the operand does not
  // matter: a reference or a call will do if its value is an array.
  if (const auto* a = c.type.is<DAE::ET_ARRAY>(); a && a->elementType.is<DAE::ET_REAL>())
    return castToRealArray(cache, env, c.operand, impl, st, endSize, mode);
  fail();
}

// One literal subscript is tried first by a short way. Everything else, and also a failure of the
// short way, goes through the general way, which evaluates the array again and can report an index
// error.
Result cevalAsub(const Env::Cache& cache, const Env::Env& env, const DAE::ASUB& a, bool impl,
                 const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode) {
  if (a.subscripts.size() == 1) {
    if (const auto* n = a.subscripts[0].is<DAE::ICONST>()) {
      try {
        auto [cache1, v, st1] = ceval(cache, env, a.array, impl, st, endSize, mode);
        const auto& elements = v.as<Values::ARRAY>().elements;
        // Subscripts count from 1 and the vector from 0, so for {10, 20, 30} the subscript 3 reads
        // elements[2], which is 30. The range must be tested first because the vector access does
        // not check it. A subscript of 0 or 4 fails here and is left to the general way.
        if (n->value < 1 || n->value > static_cast<long>(elements.size())) fail();
        return {cache1, elements[n->value - 1], st1};
      } catch (const Failure&) {
      }
    }
  }
  auto [cache1, v, st1] = ceval(cache, env, a.array, impl, st, endSize, mode);
  if (!v.is<Values::ARRAY>()) fail();
  auto [cache2, indices] = cevalList(cache1, env, a.subscripts, impl, st1, mode);
  // The return below reads indices.front(), which needs at least one element.
  if (indices.empty()) fail();
  // An enumeration literal selects the element at its position.
  for (Values::Value& index : indices)
    if (const auto* literal = index.is<Values::ENUM>()) index = Values::INTEGER{literal->index};
  // Inside a function call, and in a script statement, an index out of
  // range is a run-time error.
  if (detail::reportsIndexErrors()) {
    const Values::Value* level = &v;
    for (const Values::Value& index : indices) {
      const auto* array = level->is<Values::ARRAY>();
      const auto* n = index.is<Values::INTEGER>();
      // More indices than dimensions, or an index that is not an Integer, is no range error; the
      // walk stops and the selection below deals with it.
      if (!array || !n) break;
      if (n->integer < 1 || n->integer > static_cast<long>(array->elements.size()))
        detail::interpretedCallError(Error::ARRAY_INDEX_OUT_OF_BOUNDS,
                                     {std::to_string(n->integer), std::to_string(array->elements.size())});
      level = &array->elements[n->integer - 1];
    }
  }
  return {cache2, ValuesUtil::nthnthArrayelt(indices, v, indices.front()), st1};
}

// Evaluates the escapes in a quoted element or expression. When that fails, also for want of an
// installed service, the code is returned as it was written, with the original cache, so a Failure
// there does not fail the expression. Other kinds of quoted code are returned unchanged at once.
Result cevalCode(const Env::Cache& cache, const Env::Env& env, const DAE::CODE& c, bool impl,
                 const SymbolTable& st, ReportMode mode) {
  if (const auto* el = c.code.is<Absyn::C_ELEMENT>()) {
    try {
      auto [cache1, element] = later::cevalAstElt(cache, env, el->element, impl, st, mode);
      return {cache1, Values::CODE{Absyn::C_ELEMENT{element}}, st};
    } catch (const Failure&) {
    }
  }
  if (const auto* x = c.code.is<Absyn::C_EXPRESSION>()) {
    try {
      auto [cache1, exp] = later::cevalAstExp(cache, env, x->exp, impl, st, mode);
      return {cache1, Values::CODE{Absyn::C_EXPRESSION{exp}}, st};
    } catch (const Failure&) {
    }
  }
  return {cache, Values::CODE{c.code}, st};
}

}  // namespace

// Selects the case by the constructor of exp, which makes each as<> below match its record. Nested
// expressions come back here through the helpers, each handing on the cache it got. Cases built on
// cevalList return st as given, since cevalList yields only a cache and values.
Result ceval(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
             const SymbolTable& st, const std::optional<long>& endSize, ReportMode mode) {
  RuntimeOptions::enter("Ceval.ceval");
  switch (exp.ctor()) {
    case ctorIndex<DAE::Exp, DAE::ICONST>():
      return {cache, Values::INTEGER{exp.as<DAE::ICONST>().value}, st};
    case ctorIndex<DAE::Exp, DAE::RCONST>():
      return {cache, Values::REAL{exp.as<DAE::RCONST>().value}, st};
    case ctorIndex<DAE::Exp, DAE::SCONST>():
      return {cache, Values::STRING{exp.as<DAE::SCONST>().value}, st};
    case ctorIndex<DAE::Exp, DAE::BCONST>():
      return {cache, Values::BOOL{exp.as<DAE::BCONST>().value}, st};
    case ctorIndex<DAE::Exp, DAE::CREF>():
      return cevalCrefExp(cache, env, exp.as<DAE::CREF>(), impl, st, mode);
    case ctorIndex<DAE::Exp, DAE::BINARY>():
      return detail::cevalBinary(cache, env, exp, impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::UNARY>():
      return detail::cevalUnary(cache, env, exp, impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::LBINARY>():
    case ctorIndex<DAE::Exp, DAE::LUNARY>():
    case ctorIndex<DAE::Exp, DAE::RELATION>():
      return detail::cevalLogical(cache, env, exp, impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::IFEXP>():
      return cevalIfExp(cache, env, exp.as<DAE::IFEXP>(), impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::CALL>():
      return cevalCallExp(cache, env, exp, exp.as<DAE::CALL>(), impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::ARRAY>(): {
      auto [cache1, values] = cevalList(cache, env, exp.as<DAE::ARRAY>().elements, impl, st, mode);
      return {cache1, Values::ARRAY{std::move(values)}, st};
    }
    case ctorIndex<DAE::Exp, DAE::MATRIX>(): {
      // The rows become the elements of an ordinary ARRAY value, so later cases such as subscripts
      // treat a matrix as an array of arrays.
      auto [cache1, rows] = cevalMatrixElt(cache, env, exp.as<DAE::MATRIX>().rows, impl, mode);
      return {cache1, Values::ARRAY{std::move(rows)}, st};
    }
    case ctorIndex<DAE::Exp, DAE::RANGE>():
      return detail::cevalRangeExp(cache, env, exp.as<DAE::RANGE>(), impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::TUPLE>():
    case ctorIndex<DAE::Exp, DAE::META_TUPLE>(): {
      // Tuples have a value only in the Tarsk language.
      if (!ZubOptions::acceptTarskGrammar()) fail();
      const auto& elements = exp.is<DAE::TUPLE>() ? exp.as<DAE::TUPLE>().elements
                                                  : exp.as<DAE::META_TUPLE>().elements;
      auto [cache1, values] = cevalList(cache, env, elements, impl, st, mode);
      return {cache1, Values::META_TUPLE{std::move(values)}, st};
    }
    case ctorIndex<DAE::Exp, DAE::CAST>():
      return cevalCast(cache, env, exp.as<DAE::CAST>(), impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::ASUB>():
      return cevalAsub(cache, env, exp.as<DAE::ASUB>(), impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::SIZE>():
      return cevalBuiltin(cache, env, exp, impl, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::CODE>():
      return cevalCode(cache, env, exp.as<DAE::CODE>(), impl, st, mode);
    case ctorIndex<DAE::Exp, DAE::REDUCTION>():
      return detail::cevalReductionExp(cache, env, exp.as<DAE::REDUCTION>(), impl, st, endSize,
                                       mode);
    case ctorIndex<DAE::Exp, DAE::END>():
      return cevalEnd(cache, st, endSize, mode);
    case ctorIndex<DAE::Exp, DAE::LIST>(): {
      auto [cache1, values] = cevalList(cache, env, exp.as<DAE::LIST>().elements, impl, st, mode);
      return {cache1, Values::LIST{std::move(values)}, st};
    }
    case ctorIndex<DAE::Exp, DAE::META_OPTION>(): {
      const auto& o = exp.as<DAE::META_OPTION>();
      // An empty option is a value of its own, not a failure, and nothing is evaluated for it.
      if (!o.value) return {cache, Values::OPTION{std::nullopt}, st};
      // The size of an enclosing subscript is not passed on, so an end standing directly in the
      // option fails.
      auto [cache1, v, st1] = ceval(cache, env, *o.value, impl, st, std::nullopt, mode);
      return {cache1, Values::OPTION{v}, st1};
    }
    case ctorIndex<DAE::Exp, DAE::METARECORDCALL>(): {
      const auto& r = exp.as<DAE::METARECORDCALL>();
      auto [cache1, values] = cevalList(cache, env, r.arguments, impl, st, mode);
      return {cache1, Values::RECORD{r.path, std::move(values), r.fieldNames, r.index}, st};
    }
    default:
      // PARTEVALFUNCTION, VALUEBLOCK, CONS: no value.
      fail();
  }
}

// Passing no endSize keeps an argument apart from a subscript around the call: an end standing as
// the argument itself fails instead of taking the size of the outer array.
Result detail::evalArg(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  return ceval(cache, env, exp, impl, st, std::nullopt, mode);
}

}  // namespace Ceval
