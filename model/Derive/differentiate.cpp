// The symbolic partial derivative of a typed expression with respect to one
// variable. The result is the raw tree of the rule that applied; callers
// simplify it where they need a small form.
#include <type_traits>

#include "model/Derive.hpp"
#include "model/Derive/internal.hpp"
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Derive {

namespace {

using namespace DAE;

DAE::Exp rc(double v) { return RCONST{v}; }
DAE::Exp bin(const DAE::Exp& a, const Operator& op, const DAE::Exp& b) { return BINARY{a, op, b}; }
const ExpType real = ET_REAL{};

// A call of a short name with the flags, type and inline kind of c.
DAE::Exp like(const CALL& c, const char* name, std::vector<DAE::Exp> args) {
  // The flags come from the original call but the path does not: a call of Modelica.Math.tanh
  // leads to a bare cosh.
  return CALL{Absyn::IDENT{name}, std::move(args), c.tuple, c.builtin, c.type, c.inlineType};
}
// Uses fixed flags instead of those of an existing call: not a tuple, builtin, not inlined.
DAE::Exp plainBuiltin(const char* name, std::vector<DAE::Exp> args, const ExpType& type = real) {
  return CALL{Absyn::IDENT{name}, std::move(args), false, true, type, InlineType::NO_INLINE};
}

// Turns a Failure into an empty optional, which the rules read as "does not apply, try the next".
// Other exceptions pass through.
template <class F>
auto attempt(F&& f) -> std::optional<std::invoke_result_t<F>> {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// Searches for x as a reference expression of type t. A Failure of the search goes on to the
// caller, unlike in holds.
bool contains(const DAE::Exp& e, const ComponentRef& x, const ExpType& t) { return ::Exp::expContains(e, CREF{x, t}); }
// contains where a rule asks it: its failure (an expression it cannot
// search) makes the rule not apply.
std::optional<bool> holds(const DAE::Exp& e, const ComponentRef& x, const ExpType& t) {
  // There are three outcomes: empty when the search failed, otherwise true or false. Callers must
  // test the optional before its value, since empty does not mean that x is absent.
  return attempt([&] { return contains(e, x, t); });
}

// The chain rule of a one-argument elementary function.
std::optional<DAE::Exp> elementary(const CALL& c, const DAE::Exp& u, const ComponentRef& x, bool ifFlag) {
  // A rule applies to its own function of an argument that holds x; only
  // the argument's derivative can then fail.
  const auto rule = [&](const char* shortName, const char* libraryName, auto&& build) -> std::optional<DAE::Exp> {
    // No two rules share a name, so when a rule matches and its argument's derivative fails, the
    // remaining rules decline as well and the result is nullopt.
    if (!detail::namesFunction(c.path, shortName, libraryName)) return std::nullopt;
    // An argument free of x is left to the zero rule for calls in recordRules.
    if (std::optional<bool> h = holds(u, x, real); !h || !*h) return std::nullopt;
    return attempt([&] {
      const DAE::Exp du = differentiateExp(u, x, ifFlag);
      return DAE::Exp(build(du));
    });
  };
  // The terms u*u and sqrt(1 - u*u) serve the inverse functions; they are built even when another
  // rule applies.
  const DAE::Exp uu = bin(u, MUL{real}, u);
  const DAE::Exp s = plainBuiltin("sqrt", {bin(rc(1.0), SUB{real}, uu)});
  std::optional<DAE::Exp> r;
  if ((r = rule("tanh", "tanh", [&](const DAE::Exp& du) {
         return bin(du, DIV{real}, bin(like(c, "cosh", {u}), POW{real}, rc(2.0)));
       })))
    return r;
  if ((r = rule("cosh", "cosh", [&](const DAE::Exp& du) { return bin(du, MUL{real}, like(c, "sinh", {u})); })))
    return r;
  if ((r = rule("sinh", "sinh", [&](const DAE::Exp& du) { return bin(du, MUL{real}, like(c, "cosh", {u})); })))
    return r;
  if ((r = rule("sin", "sin", [&](const DAE::Exp& du) { return bin(like(c, "cos", {u}), MUL{real}, du); })))
    return r;
  if ((r = rule("cos", "cos", [&](const DAE::Exp& du) {
         return bin(UNARY{UMINUS{real}, like(c, "sin", {u})}, MUL{real}, du);
       })))
    return r;
  // The arcsin quotient with its sign turned: for u = x the tree is -(1.0 / sqrt(1.0 - x*x)).
  if ((r = rule("arccos", "acos",
                [&](const DAE::Exp& du) { return DAE::Exp(UNARY{UMINUS{real}, bin(du, DIV{real}, s)}); })))
    return r;
  if ((r = rule("arcsin", "asin", [&](const DAE::Exp& du) { return bin(du, DIV{real}, s); }))) return r;
  if ((r = rule("arctan", "atan",
                [&](const DAE::Exp& du) { return bin(du, DIV{real}, bin(rc(1.0), ADD{real}, uu)); })))
    return r;
  if ((r = rule("exp", "exp", [&](const DAE::Exp& du) {
         // The derivative of exp contains the same call, so it is rebuilt with its own path:
         // Modelica.Math.exp keeps its long name here.
         return bin(CALL{c.path, {u}, c.tuple, c.builtin, c.type, c.inlineType}, MUL{real}, du);
       })))
    return r;
  if ((r = rule("log", "log", [&](const DAE::Exp& du) { return bin(du, MUL{real}, bin(rc(1.0), DIV{real}, u)); })))
    return r;
  if ((r = rule("log10", "log10", [&](const DAE::Exp& du) {
         // Follows from log10(u) = log(u) / log(10). For u = x the tree is 1.0 * (1.0 / (x *
         // log(10.0))).
         return bin(du, MUL{real}, bin(rc(1.0), DIV{real}, bin(u, MUL{real}, like(c, "log", {rc(10.0)}))));
       })))
    return r;
  if ((r = rule("sqrt", "sqrt", [&](const DAE::Exp& du) {
         return bin(bin(rc(1.0), DIV{real}, bin(rc(2.0), MUL{real}, like(c, "sqrt", {u}))), MUL{real}, du);
       })))
    return r;
  return rule("tan", "tan", [&](const DAE::Exp& du) {
    return bin(bin(rc(1.0), DIV{real}, bin(like(c, "cos", {u}), POW{real}, rc(2.0))), MUL{real}, du);
  });
}

std::vector<DAE::Exp> each(const std::vector<DAE::Exp>& list, const ComponentRef& x, bool ifFlag) {
  std::vector<DAE::Exp> out;
  out.reserve(list.size());
  // One failing element makes the whole list fail; attempt at the call sites turns that into a
  // rule that does not apply.
  for (const DAE::Exp& e : list) out.push_back(differentiateExp(e, x, ifFlag));
  return out;
}

// The rules of e's own record; nullopt when none applies.
std::optional<DAE::Exp> recordRules(const DAE::Exp& e, const ComponentRef& x, bool ifFlag) {
  const auto d = [&](const DAE::Exp& s) { return differentiateExp(s, x, ifFlag); };
  if (e.is<ICONST>() || e.is<RCONST>()) return rc(0.0);
  // A reference other than x counts as constant, so this rule gives an answer for both cases and
  // the later contains test is not needed.
  if (auto c = e.is<CREF>()) return rc(::Exp::crefEqual(c->componentRef, x) ? 1.0 : 0.0);
  if (auto b = e.is<BINARY>()) {
    const DAE::Exp& e1 = b->left;
    const DAE::Exp& e2 = b->right;
    // Taking the left derivative in its own statement fixes the order; as two function arguments
    // the calls could run in either order.
    if (auto o = b->op.is<ADD>()) return attempt([&] { DAE::Exp a = d(e1); return bin(a, ADD{o->type}, d(e2)); });
    if (auto o = b->op.is<SUB>()) return attempt([&] { DAE::Exp a = d(e1); return bin(a, SUB{o->type}, d(e2)); });
    if (auto o = b->op.is<MUL>()) {
      const ExpType& tp = o->type;
      return attempt([&] {
        DAE::Exp de1 = d(e1);
        DAE::Exp de2 = d(e2);
        // For x * y with respect to x this gives (x * 0.0) + (1.0 * y); the zero term stays in the
        // tree.
        return bin(bin(e1, MUL{tp}, de2), ADD{tp}, bin(de1, MUL{tp}, e2));
      });
    }
    if (auto o = b->op.is<DIV>()) {
      const ExpType& tp = o->type;
      return attempt([&] {
        DAE::Exp de1 = d(e1);
        DAE::Exp de2 = d(e2);
        // The quotient rule: x / y with respect to x gives ((1.0 * y) - (x * 0.0)) / (y * y).
        return bin(bin(bin(de1, MUL{tp}, e2), SUB{tp}, bin(e1, MUL{tp}, de2)), DIV{tp}, bin(e2, MUL{tp}, e2));
      });
    }
    if (auto o = b->op.is<POW>()) {
      const ExpType& tp = o->type;
      // Three power rules follow, tried in order. The first covers x itself raised to an exponent
      // free of x: x^3.0 gives 3.0 * x^(3.0 - 1.0).
      const DAE::Exp one = rc(1.0);
      if (auto c = e1.is<CREF>(); c && ::Exp::crefEqual(c->componentRef, x) && !contains(e2, x, tp))
        return bin(e2, MUL{tp}, bin(e1, POW{tp}, bin(e2, SUB{tp}, one)));
      // The base's derivative is taken first, whether or not the exponent
      // holds x.
      if (auto de1 = attempt([&] { return d(e1); })) {
        // The chain rule for a base other than plain x: (2.0*x)^3.0 gives (de1 * 3.0) *
        // (2.0*x)^(3.0 - 1.0). A constant power such as 2.0^3.0 also ends here, with de1 = 0.0.
        if (std::optional<bool> h = holds(e2, x, tp); h && !*h)
          return bin(bin(*de1, MUL{tp}, e2), MUL{tp}, bin(e1, POW{tp}, bin(e2, SUB{tp}, one)));
      }
      // The last rule needs a base free of x and an exponent that holds it: a^x gives 1.0 * (a^x *
      // log(a)). When both hold x, no power rule applies.
      if (std::optional<bool> h = holds(e1, x, tp); !h || *h) return std::nullopt;
      if (std::optional<bool> h = holds(e2, x, tp); !h || !*h) return std::nullopt;
      return attempt([&] {
        DAE::Exp de2 = d(e2);
        return bin(de2, MUL{tp}, bin(e, MUL{tp}, plainBuiltin("log", {e1}, tp)));
      });
    }
    return std::nullopt;
  }
  if (auto u = e.is<UNARY>()) return attempt([&] { return DAE::Exp(UNARY{u->op, d(u->operand)}); });
  // A logical operator has no derivative: free of x it is zero without a
  // message, else the message and the failure.
  if (e.is<LBINARY>()) {
    if (!contains(e, x, real)) return rc(0.0);
    Error::addMessage(Error::NON_EXISTING_DERIVATIVE, {::Exp::printExpStr(e)});
    fail();
  }
  if (auto u = e.is<LUNARY>()) return attempt([&] { return DAE::Exp(LUNARY{u->op, d(u->operand)}); });
  if (auto r = e.is<RELATION>())
    return attempt([&] { DAE::Exp a = d(r->left); return DAE::Exp(RELATION{a, r->op, d(r->right)}); });
  if (auto c = e.is<CALL>()) {
    if (c->arguments.size() == 1) {
      if (auto r = elementary(*c, c->arguments.front(), x, ifFlag)) return r;
    }
    // Arguments that are all free of x make the call constant, whatever function it names. A call
    // without arguments is left to the contains test in differentiateExp.
    if (!c->arguments.empty()) {
      bool any = false;
      for (const DAE::Exp& a : c->arguments) any = any || contains(a, x, real);
      if (!any) return rc(0.0);
    }
    // By here the argument is known to hold x, so the result is sign(u) times the derivative of u.
    if (auto i = c->path.is<Absyn::IDENT>(); i && i->name == "abs" && c->arguments.size() == 1) {
      const DAE::Exp& u = c->arguments.front();
      if (auto r = attempt([&] { return bin(plainBuiltin("sign", {u}, ET_INT{}), MUL{real}, d(u)); })) return r;
    }
    if (auto i = c->path.is<Absyn::IDENT>(); i && i->name == "der" && c->arguments.size() == 1) {
      if (auto a = c->arguments.front().is<CREF>(); a && ::Exp::crefEqual(a->componentRef, x))
        return CALL{c->path, {c->arguments.front(), ICONST{2}}, c->tuple, c->builtin, c->type, c->inlineType};
    }
    return std::nullopt;
  }
  if (auto a = e.is<ARRAY>()) return attempt([&] { return DAE::Exp(ARRAY{a->type, a->scalar, each(a->elements, x, ifFlag)}); });
  if (auto t = e.is<TUPLE>()) return attempt([&] { return DAE::Exp(TUPLE{each(t->elements, x, ifFlag)}); });
  if (auto c = e.is<CAST>()) return attempt([&] { return DAE::Exp(CAST{c->type, d(c->operand)}); });
  if (auto a = e.is<ASUB>()) return attempt([&] { return DAE::Exp(ASUB{d(a->array), a->subscripts}); });
  if (auto r = e.is<REDUCTION>())
    return attempt([&] {
      DAE::Exp body = d(r->body);
      return DAE::Exp(REDUCTION{r->path, body, r->iterator, d(r->range)});
    });
  // An if-expression ends here too: its rule depends on the flag and stands in differentiateExp.
  return std::nullopt;
}

}  // namespace

// Strips the fully qualified wrappers, then accepts either the bare short name or exactly
// Modelica.Math plus the library name. For the pair arcsin and asin, both arcsin and
// Modelica.Math.asin match, but Modelica.Math.arcsin does not.
bool detail::namesFunction(const Absyn::Path& path, const char* shortName, const char* libraryName) {
  const Absyn::Path* p = &path;
  while (auto f = p->is<Absyn::FULLYQUALIFIED>()) p = &f->path;
  if (auto i = p->is<Absyn::IDENT>()) return i->name == shortName;
  auto q = p->is<Absyn::QUALIFIED>();
  if (!q || q->name != "Modelica") return false;
  auto q2 = q->path.is<Absyn::QUALIFIED>();
  if (!q2 || q2->name != "Math") return false;
  auto last = q2->path.is<Absyn::IDENT>();
  return last && last->name == libraryName;
}

namespace {
// Turns the yes or no of namesFunction into returning or failing. Where elementary has a rule for
// the function, the pair of names given below equals the pair given there, so a change to one
// belongs in both.
void recognise(const Absyn::Path& path, const char* shortName, const char* libraryName) {
  require(detail::namesFunction(path, shortName, libraryName));
}
}  // namespace

void isSin(const Absyn::Path& p) { recognise(p, "sin", "sin"); }
void isCos(const Absyn::Path& p) { recognise(p, "cos", "cos"); }
void isTan(const Absyn::Path& p) { recognise(p, "tan", "tan"); }
void isASin(const Absyn::Path& p) { recognise(p, "arcsin", "asin"); }
void isACos(const Absyn::Path& p) { recognise(p, "arccos", "acos"); }
void isATan(const Absyn::Path& p) { recognise(p, "arctan", "atan"); }
void isATan2(const Absyn::Path& p) { recognise(p, "arctan2", "atan2"); }
void isSinh(const Absyn::Path& p) { recognise(p, "sinh", "sinh"); }
void isCosh(const Absyn::Path& p) { recognise(p, "cosh", "cosh"); }
void isTanh(const Absyn::Path& p) { recognise(p, "tanh", "tanh"); }
void isExp(const Absyn::Path& p) { recognise(p, "exp", "exp"); }
void isLog(const Absyn::Path& p) { recognise(p, "log", "log"); }
void isLog10(const Absyn::Path& p) { recognise(p, "log10", "log10"); }
void isSqrt(const Absyn::Path& p) { recognise(p, "sqrt", "sqrt"); }

DAE::Exp differentiateExp(const DAE::Exp& e, const DAE::ComponentRef& x, bool differentiateIfExp) {
  RuntimeOptions::enter("Derive.differentiateExp");
  if (auto r = recordRules(e, x, differentiateIfExp)) return *r;
  // Reached when no rule gave a result, so a kind of expression without a rule still gets 0.0 as
  // long as x does not occur in it.
  if (!contains(e, x, real)) return rc(0.0);
  // The condition is kept and not differentiated. Without the flag an if-expression that holds x
  // fails, while one free of x has already returned 0.0.
  if (auto f = e.is<IFEXP>(); f && differentiateIfExp) {
    if (auto r = attempt([&] {
          DAE::Exp t = differentiateExp(f->thenBranch, x, true);
          return DAE::Exp(IFEXP{f->condition, t, differentiateExp(f->elseBranch, x, true)});
        }))
      return *r;
  }
  // An enclosing rule catches this Failure in attempt, finds no other rule that applies and ends
  // here in turn, so the trace lines run from the inner expression outwards.
  Debug::fprint("failtrace", "differentiate_exp " + ::Exp::printExpStr(e) + " w.r.t:" + ::Exp::printComponentRefStr(x) +
                                 " failed\n");
  fail();
}

DAE::Exp differentiateExpCont(const DAE::Exp& e, const DAE::ComponentRef& x) { return differentiateExp(e, x, false); }

}  // namespace Derive
