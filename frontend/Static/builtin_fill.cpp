// Filled and generated arrays: fill, zeros, ones (expanded at compile time),
// identity, diagonal and linspace.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::elabArg;
using callsDetail::integerType;
using callsDetail::realType;

namespace {

Types::Type arrayOf(const Types::ArrayDim& d, const Types::Type& t) {
  return Types::Type{Types::T_ARRAY{d, t}, std::nullopt};
}

// The nested arrays of fill: the first size is the outermost dimension. A
// size that is not a non-negative Integer value is reported once for every
// level entered.
std::pair<DAE::Exp, Types::Properties> elabBuiltinFill2(const DAE::Exp& s, const Types::Type& sty,
                                                        const std::vector<Values::Value>& sizes,
                                                        Types::Const c) {
  size_t levels = 0;
  std::vector<long> n(sizes.size());
  bool ok = !sizes.empty();
  for (size_t i = 0; ok && i < sizes.size(); ++i) {
    ++levels;
    const auto* v = sizes[i].is<Values::INTEGER>();
    if (!v || v->integer < 0) ok = false;
    else n[i] = v->integer;
  }
  if (!ok) {
    for (size_t i = 0; i < std::max<size_t>(levels, 1); ++i)
      Error::addMessage(Error::INTERNAL_ERROR, {"elab_builtin_fill_2 failed"});
    fail();
  }
  DAE::Exp e = s;
  Types::Type t = sty;
  for (size_t i = sizes.size(); i-- > 0;) {
    // Only the level whose elements are scalars is an array of scalars: the
    // outer levels (and every level of a filled array) hold arrays.
    const bool scalar = !Types::isArray(t);
    t = arrayOf(n[i], t);
    e = DAE::ARRAY{Types::elabType(t), scalar,
                   std::vector<DAE::Exp>(static_cast<size_t>(n[i]), e)};
  }
  return {std::move(e), Types::PROP{t, c}};
}

}  // namespace

BuiltinResult elabBuiltinFill(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  try {
    if (args.empty()) fail();
    auto [c1, s, sprop, st1, dae1] = elabExp(cache, env, args.front(), impl, callsDetail::argumentSymbolTable(), true);
    auto [c2, sizes, sizeProps, st2, dae2] =
        elabExpList(c1, env, std::vector<Absyn::Exp>(args.begin() + 1, args.end()), impl,
                    callsDetail::argumentSymbolTable(), true);
    const Types::Type sty = Types::getPropType(sprop);
    std::vector<Types::Properties> all{sprop};
    all.insert(all.end(), sizeProps.begin(), sizeProps.end());
    const Types::Const k = Types::elabTypePropToConst(all);
    try {
      auto [c3, values] =
          Ceval::cevalList(c2, env, sizes, impl, std::nullopt, Ceval::ReportMode::REPORT);
      auto [e, p] = elabBuiltinFill2(s, sty, values, k);
      return {std::move(c3), std::move(e), std::move(p), DAEUtil::joinDaes(dae1, dae2)};
    } catch (const Failure&) {
      // Inside a function a size may be known only when the function runs,
      // as in ones(size(u, 1)) for an input u[:]: the call stays a call of
      // fill, with a dimension of unknown size for every size argument.
      if (!impl || sizes.empty()) throw;
      std::vector<DAE::Exp> callArgs{s};
      Types::Type t = sty;
      for (size_t i = 0; i < sizes.size(); ++i) {
        const Types::Type& st = Types::getPropType(sizeProps[i]);
        if (!st.kind.is<Types::T_INTEGER>()) throw;
        callArgs.push_back(sizes[i]);
        t = arrayOf(std::nullopt, t);
      }
      return {c2, builtinCall("fill", std::move(callArgs), Types::elabType(t)), Types::PROP{t, k},
              DAEUtil::joinDaes(dae1, dae2)};
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- elab_builtin_fill: Couldn't elaborate fill(): ");
    Debug::fprintln("failtrace", callsDetail::printAbsynExps(args) + " impl=" +
                                     (impl ? "true" : "false"));
  }
  fail();
}

BuiltinResult elabBuiltinZeros(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>&, bool impl) {
  std::vector<Absyn::Exp> all{Absyn::INTEGER{0}};
  all.insert(all.end(), args.begin(), args.end());
  return elabBuiltinFill(cache, env, all, {}, impl);
}

BuiltinResult elabBuiltinOnes(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  std::vector<Absyn::Exp> all{Absyn::INTEGER{1}};
  all.insert(all.end(), args.begin(), args.end());
  return elabBuiltinFill(cache, env, all, {}, impl);
}

BuiltinResult elabBuiltinIdentity(const Env::Cache& cache, const Env::Env& env,
                                  const std::vector<Absyn::Exp>& args,
                                  const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  try {
    auto [c, n, props, st, dae] = elabExp(cache, env, args.front(), impl, callsDetail::argumentSymbolTable(), true);
    const auto& p = props.as<Types::PROP>();
    p.type.kind.as<Types::T_INTEGER>();
    DAE::Exp call = builtinCall("identity", {n}, DAE::ET_INT{});
    if (p.constness == Types::Const::C_VAR)
      return {std::move(c), std::move(call),
              Types::PROP{arrayOf(std::nullopt, arrayOf(std::nullopt, integerType())),
                          Types::Const::C_VAR},
              std::move(dae)};
    auto [c2, v, st2] = Ceval::ceval(c, env, n, false, std::nullopt, std::nullopt,
                                     Ceval::ReportMode::REPORT);
    const long k = v.as<Values::INTEGER>().integer;
    if (k < 0) {
      Error::addMessage(Error::NEGATIVE_SIZE, {std::to_string(k), "identity(" + callsDetail::printAbsynExps(args) + ")"});
      fail();
    }
    return {std::move(c2), std::move(call),
            Types::PROP{arrayOf(k, arrayOf(k, integerType())), p.constness}, std::move(dae)};
  } catch (const Failure&) {
  }
  print("-elab_builtin_identity failed\n");
  fail();
}

BuiltinResult elabBuiltinDiagonal(const Env::Cache& cache, const Env::Env& env,
                                  const std::vector<Absyn::Exp>& args,
                                  const std::vector<Absyn::NamedArg>&, bool impl) {
  try {
    if (args.size() != 1) fail();
    callsDetail::TypedArg v = elabArg(cache, env, args.front(), impl);
    const auto& a = v.type.kind.as<Types::T_ARRAY>();
    // A function's variable keeps the class path of its declaration (Real
    // for a Real vector): a vector of the built-in types is taken with it,
    // a class of its own is not.
    const Types::TType& k = a.elementType.kind;
    const bool builtinElements = k.is<Types::T_REAL>() || k.is<Types::T_INTEGER>() || k.is<Types::T_BOOL>() ||
                                 k.is<Types::T_STRING>();
    if (v.type.path && !builtinElements) fail();
    // A vector whose size is known only when the code runs (an input v[:])
    // gives a square matrix of that size.
    const Types::Type t = arrayOf(a.dimension, arrayOf(a.dimension, a.elementType));
    if (const auto* arr = v.exp.is<DAE::ARRAY>(); arr && !arr->elements.empty()) {
      // The matrix with the elements on its diagonal and zeros of the
      // element type elsewhere, typed as the matrix (its rows are vectors
      // of the element type).
      const DAE::Exp zero = Exp::makeConstZero(Types::elabType(a.elementType));
      const size_t n = arr->elements.size();
      std::vector<std::vector<DAE::MatrixEntry>> rows;
      rows.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        const DAE::Exp& e = arr->elements[i];
        const bool b = Exp::typeBuiltin(Exp::typeof(e));
        std::vector<DAE::MatrixEntry> row(n, DAE::MatrixEntry{zero, b});
        row[i].first = e;
        rows.push_back(std::move(row));
      }
      return {std::move(v.cache),
              DAE::MATRIX{Types::elabType(t), static_cast<long>(n),
                          std::move(rows)},
              Types::PROP{t, v.constness}, std::move(v.dae)};
    }
    return {std::move(v.cache), builtinCall("diagonal", {v.exp}, Types::elabType(t)),
            Types::PROP{t, v.constness}, std::move(v.dae)};
  } catch (const Failure&) {
  }
  print("#-- elab_builtin_diagonal: Couldn't elaborate diagonal()\n");
  fail();
}

BuiltinResult elabBuiltinLinspace(const Env::Cache& cache, const Env::Env& env,
                                  const std::vector<Absyn::Exp>& args,
                                  const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 3) fail();
  callsDetail::TypedArg x1 = elabArg(cache, env, args[0], impl);
  callsDetail::TypedArg x2 = elabArg(x1.cache, env, args[1], impl);
  auto [x1c, t1] = Types::matchType(x1.exp, x1.type, realType(), true);
  auto [x2c, t2] = Types::matchType(x2.exp, x2.type, realType(), true);
  callsDetail::TypedArg n = elabArg(x2.cache, env, args[2], impl);
  n.type.kind.as<Types::T_INTEGER>();
  DAE::DAElist dae = DAEUtil::joinDaeLst({x1.dae, x2.dae, n.dae});
  if (Types::isParameterOrConstant(n.constness)) {
    auto [c, v, st] = Ceval::ceval(n.cache, env, n.exp, false, std::nullopt, std::nullopt,
                                   Ceval::ReportMode::REPORT);
    const long k = v.as<Values::INTEGER>().integer;
    // A known count below 2 gives no array of points.
    Ceval::verifyLinspaceN(k, {x1c, x2c, n.exp});
    return {std::move(c),
            builtinCall("linspace", {x1c, x2c, n.exp}, DAE::ET_ARRAY{DAE::ET_REAL{}, {k}}),
            Types::PROP{arrayOf(k, t1), Types::constAnd(x1.constness, x2.constness)},
            std::move(dae)};
  }
  return {std::move(n.cache),
          builtinCall("linspace", {x1c, x2c, n.exp}, DAE::ET_ARRAY{DAE::ET_REAL{}, {std::nullopt}}),
          Types::PROP{arrayOf(std::nullopt, t1),
                      Types::constAnd(x1.constness, Types::constAnd(x2.constness, n.constness))},
          std::move(dae)};
}

}  // namespace Static
