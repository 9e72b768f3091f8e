// The derivative of a typed expression, and of an equation's two sides, with
// respect to time. Whether a reference depends on time is answered by a
// lookup (found, dummy state, not found), which the entry points over the
// equation system ask its variables (DAELow::differentiateExpTime).
#include "model/Derive.hpp"
#include "model/Derive/internal.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Derive {

namespace {

using namespace DAE;

// Type of the nodes built here that have no operator of the input to take a type from.
const ExpType real = ET_REAL{};

DAE::Exp bin(const DAE::Exp& a, const Operator& op, const DAE::Exp& b) { return BINARY{a, op, b}; }
DAE::Exp plainBuiltin(Absyn::Path path, std::vector<DAE::Exp> args) {
  // The two flags are the call's tuple and builtin fields, in that order, as the copy of a der
  // call in rules shows.
  return CALL{std::move(path), std::move(args), false, true, real, InlineType::NO_INLINE};
}
DAE::Exp plainBuiltin(const char* name, std::vector<DAE::Exp> args) {
  return plainBuiltin(Absyn::IDENT{name}, std::move(args));
}

// Turns a Failure thrown by f into an empty result, the form in which rules reports that it has no
// derivative. Other exceptions pass through.
template <class F>
std::optional<DAE::Exp> attempt(F&& f) {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// d and rules call each other down the expression tree: rules picks the formula for the top node
// and calls d on the operands. The lookup is held by reference, so it must outlive the object.
struct TimeDerivative {
  const TimeVarLookup& lookup;

  // An empty result from rules becomes a Failure here, and attempt in the enclosing rule turns it
  // back into an empty result. One underivable operand therefore prints a trace for itself and
  // then for each expression around it, innermost first.
  DAE::Exp d(const DAE::Exp& e) const {
    RuntimeOptions::enter("Derive.differentiateExpTime");
    if (auto r = rules(e)) return *r;
    ::print("-differentiate_exp_time on ");
    ::print(::Exp::printExpStr(e));
    ::print(" failed\n");
    fail();
  }

  std::vector<DAE::Exp> each(const std::vector<DAE::Exp>& es) const {
    std::vector<DAE::Exp> out;
    out.reserve(es.size());
    for (const DAE::Exp& e : es) out.push_back(d(e));
    return out;
  }

  std::optional<DAE::Exp> reference(const DAE::Exp& e, const CREF& c) const {
    // Handled before the lookup, which is thus never asked about plain time. A subscripted or
    // qualified name does go to the lookup.
    if (auto i = c.componentRef.is<CREF_IDENT>(); i && i->ident == "time" && i->subscripts.empty())
      return RCONST{1.0};
    switch (lookup(c.componentRef)) {
      case TimeVar::DUMMY_STATE:
        // The whole printed reference, subscripts included, is folded into one identifier, so x
        // becomes a variable named der(x) with an empty subscript list.
        return CREF{CREF_IDENT{changeNameForDerivative(::Exp::printComponentRefStr(c.componentRef)),
                               ::Exp::crefType(c.componentRef), {}},
                    real};
      case TimeVar::FOUND:
        // Here der stays a call on the reference, unlike the renamed variable of a dummy state.
        return plainBuiltin("der", {e});
      case TimeVar::NOT_FOUND:
        break;
    }
    // A reference the lookup does not find counts as constant in time.
    return RCONST{0.0};
  }

  std::optional<DAE::Exp> elementary(const CALL& c, const DAE::Exp& u) const {
    // A rule applies to its own function; only the argument's derivative
    // can then fail.
    const auto rule = [&](const char* shortName, const char* libraryName, auto&& build) -> std::optional<DAE::Exp> {
      // The name is tested before d(u) runs, because d prints and fails when the argument has no
      // derivative.
      if (!detail::namesFunction(c.path, shortName, libraryName)) return std::nullopt;
      return attempt([&] {
        DAE::Exp du = d(u);
        return DAE::Exp(build(du));
      });
    };
    // The root sqrt(1 - u*u) shared by the arccos and arcsin rules, built only when one of them
    // applies.
    const auto s = [&] { return plainBuiltin("sqrt", {bin(RCONST{1.0}, SUB{real}, bin(u, MUL{real}, u))}); };
    if (auto r = rule("sin", "sin", [&](const DAE::Exp& du) { return bin(du, MUL{real}, plainBuiltin("cos", {u})); }))
      return r;
    if (auto r = rule("cos", "cos", [&](const DAE::Exp& du) {
          return DAE::Exp(UNARY{UMINUS{real}, bin(du, MUL{real}, plainBuiltin("sin", {u}))});
        }))
      return r;
    if (auto r = rule("arccos", "acos", [&](const DAE::Exp& du) { return DAE::Exp(UNARY{UMINUS{real}, bin(du, DIV{real}, s())}); }))
      return r;
    if (auto r = rule("arcsin", "asin", [&](const DAE::Exp& du) { return bin(du, DIV{real}, s()); })) return r;
    if (auto r = rule("arctan", "atan", [&](const DAE::Exp& du) {
          return bin(du, DIV{real}, bin(RCONST{1.0}, ADD{real}, bin(u, MUL{real}, u)));
        }))
      return r;
    // The library's exp is the built-in one: its derivative calls that,
    // which every road's generated code knows by its own name.
    if (auto r = rule("exp", "exp", [&](const DAE::Exp& du) { return bin(du, MUL{real}, plainBuiltin("exp", {u})); }))
      return r;
    return rule("log", "log", [&](const DAE::Exp& du) { return bin(du, DIV{real}, u); });
  }

  std::optional<DAE::Exp> rules(const DAE::Exp& e) const {
    if (e.is<ICONST>() || e.is<RCONST>()) return RCONST{0.0};
    if (auto c = e.is<CREF>()) return reference(e, *c);
    if (auto b = e.is<BINARY>()) {
      const DAE::Exp &e1 = b->left, &e2 = b->right;
      const Operator& op = b->op;
      // The left derivative gets its own statement because C++ leaves the evaluation order of call
      // arguments open; this fixes the order of traces and messages.
      if (op.is<ADD>()) return attempt([&] { DAE::Exp a = d(e1); return bin(a, op, d(e2)); });
      if (op.is<SUB>()) return attempt([&] { DAE::Exp a = d(e1); return bin(a, op, d(e2)); });
      // Product rule, e1*e2' + e1'*e2, with the sum typed like the product. For time * 2.0 it
      // gives time * 0.0 + 1.0 * 2.0, not simplified here.
      if (auto o = op.is<MUL>())
        return attempt([&] {
          DAE::Exp de1 = d(e1), de2 = d(e2);
          return bin(bin(e1, op, de2), ADD{o->type}, bin(de1, op, e2));
        });
      // Quotient rule, (e1'*e2 - e1*e2') / (e2*e2).
      if (auto o = op.is<DIV>())
        return attempt([&] {
          DAE::Exp de1 = d(e1), de2 = d(e2);
          const Operator mul = MUL{o->type};
          return bin(bin(bin(de1, mul, e2), SUB{o->type}, bin(e1, mul, de2)), op, bin(e2, mul, e2));
        });
      // Only a real literal is accepted as exponent; an integer literal or a variable falls
      // through to the failure below. x ^ 3.0 gives (x' * 3.0) * x ^ (3.0 - 1.0), with the
      // subtraction left as an expression.
      if (auto o = op.is<POW>(); o && e2.is<RCONST>())
        return attempt([&] {
          const Operator mul = MUL{o->type};
          return bin(bin(d(e1), mul, e2), mul, bin(e1, op, bin(e2, SUB{o->type}, RCONST{1.0})));
        });
      return std::nullopt;
    }
    if (auto u = e.is<UNARY>()) return attempt([&] { return DAE::Exp(UNARY{u->op, d(u->operand)}); });
    if (auto u = e.is<LUNARY>()) return attempt([&] { return DAE::Exp(LUNARY{u->op, d(u->operand)}); });
    if (e.is<LBINARY>()) {
      Error::addMessage(Error::NON_EXISTING_DERIVATIVE, {::Exp::printExpStr(e)});
      return std::nullopt;
    }
    if (auto r = e.is<RELATION>())
      return attempt([&] { DAE::Exp a = d(r->left); return DAE::Exp(RELATION{a, r->op, d(r->right)}); });
    // The condition is kept as it is and only the branches are differentiated: if c then time else
    // 2.0 becomes if c then 1.0 else 0.0.
    if (auto i = e.is<IFEXP>())
      return attempt([&] { DAE::Exp t = d(i->thenBranch); return DAE::Exp(IFEXP{i->condition, t, d(i->elseBranch)}); });
    if (auto c = e.is<CALL>()) {
      if (c->arguments.size() == 1) {
        // An empty result means either that no name matched or that the argument failed; both go
        // on to the der test and then to the message.
        if (auto r = elementary(*c, c->arguments.front())) return r;
      }
      // Differentiates inside the call: der(x) with x found by the lookup becomes der(der(x)).
      if (auto i = c->path.is<Absyn::IDENT>(); i && i->name == "der") {
        if (auto r = attempt([&] {
              return DAE::Exp(CALL{c->path, each(c->arguments), c->tuple, c->builtin, c->type, c->inlineType});
            }))
          return r;
      }
      Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                        {"differentiation of function " + ModUtil::pathString(c->path), "no suggestion"});
      return std::nullopt;
    }
    if (auto a = e.is<ARRAY>()) return attempt([&] { return DAE::Exp(ARRAY{a->type, a->scalar, each(a->elements)}); });
    if (auto t = e.is<TUPLE>()) return attempt([&] { return DAE::Exp(TUPLE{each(t->elements)}); });
    if (auto c = e.is<CAST>()) return attempt([&] { return DAE::Exp(CAST{c->type, d(c->operand)}); });
    // Subscripts select an element and are carried over undifferentiated.
    if (auto a = e.is<ASUB>()) return attempt([&] { return DAE::Exp(ASUB{d(a->array), a->subscripts}); });
    if (auto r = e.is<REDUCTION>())
      return attempt([&] {
        DAE::Exp body = d(r->body);
        return DAE::Exp(REDUCTION{r->path, body, r->iterator, d(r->range)});
      });
    if (e.is<MATRIX>()) {
      // No derivative of a matrix literal: report it and fail rather than
      // hand the matrix back as its own derivative.
      Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                        {"differentiation of matrix expressions", "use nested vectors instead"});
      return std::nullopt;
    }
    // Any expression form without a rule above ends here, and d turns that into a Failure.
    return std::nullopt;
  }
};

}  // namespace

// Returns the derivative as the rules build it, without simplification, and throws Failure when
// some part has none.
DAE::Exp differentiateExpTime(const DAE::Exp& e, const TimeVarLookup& lookup) {
  return TimeDerivative{lookup}.d(e);
}

// Both sides are differentiated before either is simplified, so a failure on one side yields no
// pair at all.
std::pair<DAE::Exp, DAE::Exp> differentiateEquationSidesTime(const DAE::Exp& lhs, const DAE::Exp& rhs,
                                                             const TimeVarLookup& lookup) {
  try {
    DAE::Exp dl = differentiateExpTime(lhs, lookup);
    DAE::Exp dr = differentiateExpTime(rhs, lookup);
    return {::Exp::simplify(dl), ::Exp::simplify(dr)};
  } catch (const Failure&) {
    ::print("-differentiate_equation_time failed\n");
    // Rethrows the same exception, so the caller still has to handle the failure after the trace
    // line.
    throw;
  }
}

}  // namespace Derive
