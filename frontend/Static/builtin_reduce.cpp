// The array reductions sum, product, min and max.
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Static {

using callsDetail::builtinCall;
using callsDetail::elabArg;
using callsDetail::integerType;
using callsDetail::realType;

namespace {

// A scalar Integer or Real argument is its own sum or product, with a
// warning.
std::optional<BuiltinResult> scalarReduction(const callsDetail::TypedArg& a,
                                             const Absyn::Exp& syntax, Error::ErrorID warning) {
  for (const Types::Type* t : {&integerType(), &realType()}) {
    try {
      auto [e, te] = Types::matchType(a.exp, a.type, *t, true);
      Error::addMessage(warning, {Dump::printExpStr(syntax)});
      return BuiltinResult{a.cache, std::move(e), Types::PROP{*t, a.constness}, a.dae};
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

// A literal array or matrix whose elements are all scalars is expanded into
// the sum or product of its elements; anything else keeps the call.
// The scalar elements of an array built of literals, in order: nested array
// and matrix literals, and sums, differences and negations of such arrays
// of one size (the values of a script's array variables come as literals).
// False, with the list unusable, when a part is not of that form.
// A sum or difference, and a negation: the operators whose elements are
// those of their operands.
bool isSum(const DAE::BINARY& b, bool& add) {
  add = b.op.is<DAE::ADD>() || b.op.is<DAE::ADD_ARR>();
  return add || b.op.is<DAE::SUB>() || b.op.is<DAE::SUB_ARR>();
}

bool isNegation(const DAE::UNARY& u) { return u.op.is<DAE::UMINUS>() || u.op.is<DAE::UMINUS_ARR>(); }

bool literalElements(const DAE::Exp& e, std::vector<DAE::Exp>& out) {
  if (const auto* a = e.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements)
      if (!literalElements(x, out)) return false;
    return true;
  }
  if (const auto* m = e.is<DAE::MATRIX>()) {
    for (const auto& row : m->rows)
      for (const auto& entry : row)
        if (!literalElements(entry.first, out)) return false;
    return true;
  }
  bool add = false;
  if (const auto* b = e.is<DAE::BINARY>(); b && isSum(*b, add)) {
    std::vector<DAE::Exp> left, right;
    if (!literalElements(b->left, left) || !literalElements(b->right, right) || left.size() != right.size())
      return false;
    for (size_t k = 0; k < left.size(); ++k) {
      const DAE::ExpType t = Exp::typeof(left[k]);
      out.push_back(DAE::BINARY{left[k], add ? DAE::Operator(DAE::ADD{t}) : DAE::Operator(DAE::SUB{t}), right[k]});
    }
    return true;
  }
  if (const auto* u = e.is<DAE::UNARY>(); u && isNegation(*u)) {
    std::vector<DAE::Exp> operand;
    if (!literalElements(u->operand, operand)) return false;
    for (DAE::Exp& x : operand) {
      const DAE::ExpType t = Exp::typeof(x);
      out.push_back(DAE::UNARY{DAE::UMINUS{t}, std::move(x)});
    }
    return true;
  }
  // Another operator's type is that of its elements: only an element of a
  // literal is taken as a scalar by its type.
  if (Exp::typeBuiltin(Exp::typeof(e))) {
    out.push_back(e);
    return true;
  }
  return false;
}

DAE::Exp expandReduction(const DAE::Exp& call, bool sum) {
  if (!call.is<DAE::CALL>()) return call;
  const DAE::Exp& arg = call.as<DAE::CALL>().arguments.front();
  std::vector<DAE::Exp> elements;
  bool add = false;
  const auto* b = arg.is<DAE::BINARY>();
  const auto* u = arg.is<DAE::UNARY>();
  if (!arg.is<DAE::ARRAY>() && !arg.is<DAE::MATRIX>() && !(b && isSum(*b, add)) && !(u && isNegation(*u)))
    return call;
  if (!literalElements(arg, elements)) return call;
  // No elements: the zero or the one of the element type.
  if (elements.empty()) {
    const DAE::ExpType& t = call.as<DAE::CALL>().type;
    if (t.is<DAE::ET_INT>()) return sum ? DAE::Exp(DAE::ICONST{0}) : DAE::Exp(DAE::ICONST{1});
  }
  return sum ? Exp::makeSum(elements) : Exp::makeProductLst(elements);
}

// The reduction of a one-dimensional array constructor kept as such (a call
// vectorised over a dimension of unknown size): the reduction over the
// constructor's range, max(abs(v)) as max(abs(v[i]) for i in 1:size(v, 1)).
DAE::Exp reduceConstructor(const DAE::Exp& call, const Types::Type& argType) {
  const auto& c = call.as<DAE::CALL>();
  const auto* r = c.arguments.front().is<DAE::REDUCTION>();
  if (!r) return call;
  const auto* id = r->path.is<Absyn::IDENT>();
  const auto* a = argType.kind.is<Types::T_ARRAY>();
  if (!id || id->name != "array" || !a || Types::isArray(a->elementType)) return call;
  return DAE::REDUCTION{c.path, r->body, r->iterator, r->range};
}

// The reduction of a slice whose bounds are known only at run time
// (sum(x[i:end])): its size is not known before, so the reduction runs
// over the range itself, reading each element at its position (which the
// element read checks). The iterator's name holds a "$", which no name of a
// model or function has in generated code but at its start (so it is
// captured by no subscript and declared nowhere else). Any other call is kept.
DAE::Exp reduceRuntimeSlice(const DAE::Exp& call) {
  const auto* c = call.is<DAE::CALL>();
  if (!c || c->arguments.size() != 1) return call;
  const auto* x = c->arguments.front().is<DAE::CREF>();
  if (!x) return call;
  const DAE::ComponentRef* last = &x->componentRef;
  while (const auto* q = last->is<DAE::CREF_QUAL>()) {
    if (!q->subscripts.empty()) return call;
    last = &q->rest;
  }
  const auto* id = last->is<DAE::CREF_IDENT>();
  const auto* whole = id ? id->type.is<DAE::ET_ARRAY>() : nullptr;
  if (!whole || whole->dimensions.size() != id->subscripts.size()) return call;
  static const std::string iterator = "i$slice";
  const DAE::Exp index = DAE::CREF{DAE::CREF_IDENT{iterator, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
  std::optional<DAE::Exp> range;
  std::vector<DAE::Subscript> subs;
  for (const DAE::Subscript& sub : id->subscripts) {
    if (sub.is<DAE::INDEX>()) {
      subs.push_back(sub);
      continue;
    }
    const auto* slice = sub.is<DAE::SLICE>();
    const auto* r = slice ? slice->exp.is<DAE::RANGE>() : nullptr;
    if (!r || range || !Exp::typeof(r->start).is<DAE::ET_INT>() || (Exp::isConst(r->start) && Exp::isConst(r->stop)))
      return call;
    range = slice->exp;
    subs.push_back(DAE::INDEX{index});
  }
  if (!range) return call;
  const DAE::ComponentRef own = DAE::CREF_IDENT{id->ident, id->type, std::move(subs)};
  const DAE::ComponentRef element =
      x->componentRef.is<DAE::CREF_IDENT>() ? own : Exp::joinCrefs(Exp::crefStripLastIdent(x->componentRef), own);
  return DAE::REDUCTION{c->path, DAE::CREF{element, whole->elementType}, iterator, *range};
}

BuiltinResult minMax(const Env::Cache& cache, const Env::Env& env,
                     const std::vector<Absyn::Exp>& args, bool impl, const std::string& name) {
  if (args.size() == 1) {
    callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
    // Of literals of an enumeration, the result is any literal of it.
    const Types::Type u = enumerationVariableType(Types::arrayElementType(a.type));
    return {std::move(a.cache),
            reduceRuntimeSlice(reduceConstructor(builtinCall(name, {a.exp}, Types::elabType(u)), a.type)),
            Types::PROP{u, a.constness}, std::move(a.dae)};
  }
  if (args.size() != 2) fail();
  callsDetail::TypedArg x = elabArg(cache, env, args[0], impl);
  callsDetail::TypedArg y = elabArg(x.cache, env, args[1], impl);
  const Types::Const c = Types::constAnd(x.constness, y.constness);
  if (Types::isRealOrSubTypeReal(x.type) || Types::isRealOrSubTypeReal(y.type)) {
    try {
      auto [e1, t1] = Types::matchType(x.exp, x.type, realType(), true);
      auto [e2, t2] = Types::matchType(y.exp, y.type, realType(), true);
      return {y.cache, builtinCall(name, {e1, e2}, Types::elabType(t2)), Types::PROP{t2, c},
              DAEUtil::joinDaes(x.dae, y.dae)};
    } catch (const Failure&) {
    }
  }
  if (Types::isInteger(x.type) && Types::isInteger(y.type))
    return {y.cache, builtinCall(name, {x.exp, y.exp}, Types::elabType(x.type)),
            Types::PROP{x.type, c}, DAEUtil::joinDaes(x.dae, y.dae)};
  // Literals of one enumeration are ordered by their positions; the result
  // is the enumeration's type, not that of either literal.
  const auto* ex = x.type.kind.is<Types::T_ENUM>();
  const auto* ey = y.type.kind.is<Types::T_ENUM>();
  if (ex != nullptr && ey != nullptr && ex->names == ey->names) {
    const Types::Type t = enumerationVariableType(x.type);
    return {y.cache, builtinCall(name, {x.exp, y.exp}, Types::elabType(t)), Types::PROP{t, c},
            DAEUtil::joinDaes(x.dae, y.dae)};
  }
  fail();
}

}  // namespace

BuiltinResult elabBuiltinSum(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() == 1) {
    try {
      const callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
      if (std::optional<BuiltinResult> r = scalarReduction(
              a, args.front(), Error::BUILTIN_FUNCTION_SUM_HAS_SCALAR_PARAMETER))
        return *r;
    } catch (const Failure&) {
    }
  }
  // Like product, sum reduces exactly one array.
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  const Types::Type u = Types::flattenArrayType(a.type).first;
  const DAE::Exp call =
      reduceRuntimeSlice(reduceConstructor(builtinCall("sum", {a.exp}, Types::elabType(u)), a.type));
  return {std::move(a.cache), expandReduction(call, true), Types::PROP{u, a.constness},
          std::move(a.dae)};
}

BuiltinResult elabBuiltinProduct(const Env::Cache& cache, const Env::Env& env,
                                 const std::vector<Absyn::Exp>& args,
                                 const std::vector<Absyn::NamedArg>&, bool impl) {
  if (args.size() != 1) fail();
  callsDetail::TypedArg a = elabArg(cache, env, args.front(), impl);
  if (std::optional<BuiltinResult> r = scalarReduction(
          a, args.front(), Error::BUILTIN_FUNCTION_PRODUCT_HAS_SCALAR_PARAMETER))
    return *r;
  if (!a.type.kind.is<Types::T_ARRAY>()) fail();
  const Types::Type u = Types::arrayElementType(a.type);
  const DAE::Exp call =
      reduceRuntimeSlice(reduceConstructor(builtinCall("product", {a.exp}, Types::elabType(u)), a.type));
  return {std::move(a.cache), expandReduction(call, false), Types::PROP{u, a.constness},
          std::move(a.dae)};
}

BuiltinResult elabBuiltinMin(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  return minMax(cache, env, args, impl, "min");
}

BuiltinResult elabBuiltinMax(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<Absyn::Exp>& args,
                             const std::vector<Absyn::NamedArg>&, bool impl) {
  return minMax(cache, env, args, impl, "max");
}

}  // namespace Static
