// The dimension queries size, ndims and scalar.
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Static {

using callsDetail::elabArg;
using callsDetail::integerType;

namespace {

// C_CONST when every dimension of the type has a known size (a scalar has
// none unknown), C_VAR otherwise.
Types::Const dimensionConst(const Types::Type& t) {
  for (const std::optional<long>& d : Types::flattenArrayTypeOpt(t).second)
    if (!d) return Types::Const::C_VAR;
  return Types::Const::C_CONST;
}

// A constant dimension argument of size(a, d) must name one of a's
// dimensions: 1 <= d <= ndims(a). An argument that does not evaluate, or
// an array whose dimensions are not plain (a meta-language or function
// type), is left alone.
bool dimensionOutOfRange(const Env::Cache& cache, const Env::Env& env,
                         const callsDetail::TypedArg& a, const callsDetail::TypedArg& d,
                         bool impl) {
  if (d.constness != Types::Const::C_CONST) return false;
  long k = 0;
  try {
    auto [c, v, st] = Ceval::ceval(cache, env, d.exp, impl, std::nullopt, std::nullopt,
                                   Ceval::ReportMode::QUIET);
    const auto* i = v.is<Values::INTEGER>();
    if (i == nullptr) return false;
    k = i->integer;
  } catch (const Failure&) {
    return false;
  }
  if (k < 1) return true;
  const Types::Type elt = Types::arrayElementType(a.type);
  const bool plain = elt.kind.is<Types::T_INTEGER>() || elt.kind.is<Types::T_REAL>() ||
                     elt.kind.is<Types::T_STRING>() || elt.kind.is<Types::T_BOOL>() ||
                     elt.kind.is<Types::T_ENUM>() || elt.kind.is<Types::T_COMPLEX>();
  return plain && k > Types::ndims(a.type);
}

// The elaborated reference with the subscripts of every part that was
// written without subscripts taken away: those are the whole ranges that
// elaboration filled in (a field of a record, state.X[{1,2}]). Fails when
// the two references do not name the same parts.
DAE::ComponentRef withWrittenSubscripts(const Absyn::ComponentRef& written,
                                        const DAE::ComponentRef& cref) {
  if (const auto* w = written.is<Absyn::CREF_IDENT>()) {
    const auto* c = cref.is<DAE::CREF_IDENT>();
    if (!c || c->ident != w->name) fail();
    if (!w->subscripts.empty()) return cref;
    return DAE::CREF_IDENT{c->ident, c->type, {}};
  }
  const auto* w = written.is<Absyn::CREF_QUAL>();
  const auto* c = cref.is<DAE::CREF_QUAL>();
  if (!w || !c || c->ident != w->name) fail();
  std::vector<DAE::Subscript> subs;
  if (!w->subScripts.empty()) subs = c->subscripts;
  return DAE::CREF_QUAL{c->ident, c->type, std::move(subs),
                        withWrittenSubscripts(w->componentRef, c->rest)};
}

// The array argument of size. A written reference is kept as the
// reference, with the subscripts written: its dimensions are in its type,
// and expanding it into its elements would only change the text of the
// call.
callsDetail::TypedArg elabSizeArray(const Env::Cache& cache, const Env::Env& env,
                                    const Absyn::Exp& a, bool impl) {
  const auto* written = a.is<Absyn::CREF>();
  callsDetail::TypedArg r = elabArg(cache, env, a, impl, written == nullptr);
  if (!written) return r;
  if (const auto* c = r.exp.is<DAE::CREF>()) {
    try {
      DAE::ComponentRef cr = withWrittenSubscripts(written->componentRef, c->componentRef);
      const DAE::ExpType et = c->type;
      r.exp = DAE::CREF{std::move(cr), et};
    } catch (const Failure&) {
    }
  }
  return r;
}

}  // namespace

BuiltinResult elabBuiltinSize(const Env::Cache& cache, const Env::Env& env,
                              const std::vector<Absyn::Exp>& args,
                              const std::vector<Absyn::NamedArg>&, bool impl) {
  try {
    if (args.size() == 2) {
      // The dimension first, then the array.
      callsDetail::TypedArg d = elabArg(cache, env, args[1], impl);
      callsDetail::TypedArg a = elabSizeArray(d.cache, env, args[0], impl);
      if (dimensionOutOfRange(a.cache, env, a, d, impl)) fail();
      return {std::move(a.cache), DAE::SIZE{a.exp, d.exp},
              Types::PROP{integerType(), Types::constAnd(d.constness, dimensionConst(a.type))},
              DAEUtil::joinDaes(d.dae, a.dae)};
    }
    if (args.size() == 1) {
      callsDetail::TypedArg a = elabSizeArray(cache, env, args[0], impl);
      const Types::Type t =
          Types::Type{Types::T_ARRAY{Types::ndims(a.type), integerType()}, std::nullopt};
      return {std::move(a.cache), DAE::SIZE{a.exp, std::nullopt},
              Types::PROP{t, dimensionConst(a.type)}, std::move(a.dae)};
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace",
                    "- Static.elabBuiltinSize failed on: " + Dump::printExpLstStr(args));
  fail();
}

BuiltinResult elabBuiltinNDims(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<Absyn::Exp>& args,
                               const std::vector<Absyn::NamedArg>&, bool impl) {
  try {
    if (args.size() == 1) {
      callsDetail::TypedArg a = elabArg(cache, env, args[0], impl);
      return {std::move(a.cache), DAE::ICONST{Types::ndims(a.type)},
              Types::PROP{integerType(), dimensionConst(a.type)}, std::move(a.dae)};
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace",
                  "- Static.elabBuiltinNdims failed for: ndims(" + Dump::printExpLstStr(args));
  fail();
}

BuiltinResult elabBuiltinScalar(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<Absyn::Exp>& args,
                                const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args[0], impl);
  std::optional<DAE::Exp> element;
  Types::Type t = a.type;
  if (const auto* arr = a.exp.is<DAE::ARRAY>(); arr && arr->elements.size() == 1) {
    element = arr->elements.front();
    t = Types::unliftArray(t);
  } else if (const auto* m = a.exp.is<DAE::MATRIX>();
             m && m->rows.size() == 1 && m->rows.front().size() == 1) {
    element = m->rows.front().front().first;
    t = Types::unliftArray(Types::unliftArray(t));
  } else {
    fail();
  }
  Types::simpleType(t);
  return {std::move(a.cache), std::move(*element), Types::PROP{t, a.constness}, std::move(a.dae)};
}

}  // namespace Static
