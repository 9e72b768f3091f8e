// The escapes of quoted syntax trees: Eval(e) inside a quoted expression or
// component declaration is replaced by the quoted expression that e
// evaluates to.
#include "frontend/Static.hpp"
#include "interactive/CevalScript.hpp"
#include "base/Union.hpp"

namespace CevalScript {

namespace {

// Rebuilds a syntax tree from the leaves up, swapping escapes for the code they evaluate to. The
// entry points copy the caller's cache, and the helpers update that copy by reference, so each
// evaluation continues from the cache the one before left. Ctx holds what stays fixed during a
// walk. A Failure inside an escape keeps the escape, one inside a component item or nested
// modification keeps that part, and others reach the caller.
struct Ctx {
  // References to the entry point's parameters, so a Ctx must not be kept beyond that call.
  const Env::Env& env;
  bool impl;
  const SymbolTable& st;
  ReportMode mode;
};

Absyn::Exp subst(Env::Cache& cache, const Ctx& c, const Absyn::Exp& exp);

std::vector<Absyn::Exp> substList(Env::Cache& cache, const Ctx& c, const std::vector<Absyn::Exp>& exps) {
  std::vector<Absyn::Exp> out;
  out.reserve(exps.size());
  for (const Absyn::Exp& e : exps) out.push_back(subst(cache, c, e));
  return out;
}

// An escape: Eval without subscripts and with exactly one positional
// argument.
const Absyn::Exp* escapeArgument(const Absyn::CALL& call) {
  const auto* id = call.function_.is<Absyn::CREF_IDENT>();
  // Eval(x) passes; Eval(x, y), Eval(e = x) and a subscripted Eval do not.
  if (!id || id->name != "Eval" || !id->subscripts.empty()) return nullptr;
  const auto* args = call.functionArgs.is<Absyn::FUNCTIONARGS>();
  if (!args || args->args.size() != 1 || !args->argNames.empty()) return nullptr;
  return &args->args.front();
}

// The quoted expression the argument evaluates to; the escape as written
// when it cannot be typed or evaluated or gives another value.
Absyn::Exp replaceEscape(Env::Cache& cache, const Ctx& c, const Absyn::Exp& escape, const Absyn::Exp& arg) {
  try {
    auto [c1, typed, props, st1, dae] = Static::elabExp(cache, c.env, arg, c.impl, c.st, true);
    // Typing and evaluation both start from c.st, and the tables they return are dropped, so one
    // escape does not see symbol table changes made by another.
    auto [c2, value, st2] = Ceval::ceval(c1, c.env, typed, c.impl, c.st, std::nullopt, c.mode);
    // If x evaluates to the integer 3, Eval(x) stays as written, since 3 is a value and not quoted
    // code.
    if (const auto* code = value.is<Values::CODE>())
      if (const auto* quoted = code->code.is<Absyn::C_EXPRESSION>()) {
        // The cache moves on only with a successful replacement; on the other paths the caller's
        // cache is untouched. The quoted expression is returned without another walk, so an Eval
        // inside it remains.
        cache = c2;
        return quoted->exp;
      }
  } catch (const Failure&) {
  }
  return escape;
}

Absyn::Exp subst(Env::Cache& cache, const Ctx& c, const Absyn::Exp& exp) {
  if (const auto* e = exp.is<Absyn::BINARY>()) {
    // The left operand is walked first, and the right one then starts from the cache it leaves.
    Absyn::Exp l = subst(cache, c, e->exp1);
    return Absyn::BINARY{std::move(l), e->op, subst(cache, c, e->exp2)};
  }
  if (const auto* e = exp.is<Absyn::LBINARY>()) {
    Absyn::Exp l = subst(cache, c, e->exp1);
    return Absyn::LBINARY{std::move(l), e->op, subst(cache, c, e->exp2)};
  }
  if (const auto* e = exp.is<Absyn::RELATION>()) {
    Absyn::Exp l = subst(cache, c, e->exp1);
    return Absyn::RELATION{std::move(l), e->op, subst(cache, c, e->exp2)};
  }
  if (const auto* e = exp.is<Absyn::UNARY>()) return Absyn::UNARY{e->op, subst(cache, c, e->exp)};
  if (const auto* e = exp.is<Absyn::LUNARY>()) return Absyn::LUNARY{e->op, subst(cache, c, e->exp)};
  if (const auto* e = exp.is<Absyn::IFEXP>()) {
    Absyn::Exp cond = subst(cache, c, e->ifExp);
    Absyn::Exp then = subst(cache, c, e->trueBranch);
    Absyn::Exp otherwise = subst(cache, c, e->elseBranch);
    std::vector<std::pair<Absyn::Exp, Absyn::Exp>> elseIfs;
    for (const auto& [ec, eb] : e->elseIfBranch) {
      // Walked in its own statement because function arguments have no fixed order: with both
      // walks inside emplace_back, the branch could be evaluated before its condition.
      Absyn::Exp ec1 = subst(cache, c, ec);
      elseIfs.emplace_back(std::move(ec1), subst(cache, c, eb));
    }
    return Absyn::IFEXP{std::move(cond), std::move(then), std::move(otherwise), std::move(elseIfs)};
  }
  if (const auto* e = exp.is<Absyn::CALL>()) {
    if (const Absyn::Exp* arg = escapeArgument(*e)) return replaceEscape(cache, c, exp, *arg);
    // Arguments of other calls are not walked: sin(Eval(x)) comes back unchanged.
    return exp;
  }
  if (const auto* e = exp.is<Absyn::ARRAY>()) return Absyn::ARRAY{substList(cache, c, e->arrayExp)};
  if (const auto* e = exp.is<Absyn::TUPLE>()) return Absyn::TUPLE{substList(cache, c, e->expressions)};
  if (const auto* e = exp.is<Absyn::MATRIX>()) {
    std::vector<std::vector<Absyn::Exp>> rows;
    for (const std::vector<Absyn::Exp>& row : e->matrix) rows.push_back(substList(cache, c, row));
    return Absyn::MATRIX{std::move(rows)};
  }
  if (const auto* e = exp.is<Absyn::RANGE>()) {
    Absyn::Exp start = subst(cache, c, e->start);
    std::optional<Absyn::Exp> step;
    // An absent step stays absent, so 1:n does not turn into a range with an explicit step.
    if (e->step) step = subst(cache, c, *e->step);
    return Absyn::RANGE{std::move(start), std::move(step), subst(cache, c, e->stop)};
  }
  // One such node fails the whole walk however deep it sits, because subst does not catch the
  // Failure on the way up.
  if (exp.is<Absyn::PARTEVALFUNCTION>() || exp.is<Absyn::AS>() || exp.is<Absyn::CONS>() ||
      exp.is<Absyn::MATCHEXP>() || exp.is<Absyn::LIST>() || exp.is<Absyn::VALUEBLOCK>())
    fail();
  return exp;  // literals, references, end, code
}

// A class modification: the binding first, then the element arguments; an
// argument whose modification cannot be walked stays as written.
Absyn::Modification substModification(Env::Cache& cache, const Ctx& c, const Absyn::Modification& mod) {
  Absyn::Modification out = mod;
  // A Failure here leaves this function: for a nested modification the loop of the enclosing call
  // catches it, for the outermost one substItems does.
  if (mod.expOption) out.expOption = subst(cache, c, *mod.expOption);
  for (Absyn::ElementArg& arg : out.elementArgLst) {
    const auto* m = arg.is<Absyn::MODIFICATION>();
    if (!m || !m->modification) continue;
    // Escapes replaced before a Failure have already moved the cache on, so it is put back
    // together with the argument they belonged to.
    Env::Cache before = cache;
    try {
      Absyn::MODIFICATION changed = *m;
      changed.modification = substModification(cache, c, *m->modification);
      arg = changed;
    } catch (const Failure&) {
      cache = before;
    }
  }
  return out;
}

// The component items, the last first as the rest of a list is walked
// before its head; an item whose modification or dimensions cannot be
// walked stays as written.
std::vector<Absyn::ComponentItem> substItems(Env::Cache& cache, const Ctx& c,
                                             const std::vector<Absyn::ComponentItem>& items) {
  std::vector<Absyn::ComponentItem> out = items;
  // Testing before decrementing lets the unsigned index reach 0 without wrapping: three items give
  // 2, 1, 0, and an empty list gives no pass.
  for (size_t k = out.size(); k-- > 0;) {
    Env::Cache before = cache;
    try {
      // Changes go to a copy, so when a dimension fails after the modification was rewritten,
      // out[k] still holds the item entirely as written.
      Absyn::ComponentItem item = out[k];
      if (item.component.modification)
        item.component.modification = substModification(cache, c, *item.component.modification);
      Absyn::ArrayDim& dims = item.component.arrayDim;
      // Dimensions are walked last first too; one that is not a SUBSCRIPT is left alone.
      for (size_t j = dims.size(); j-- > 0;)
        if (const auto* sub = dims[j].is<Absyn::SUBSCRIPT>()) dims[j] = Absyn::SUBSCRIPT{subst(cache, c, sub->subScript)};
      out[k] = std::move(item);
    } catch (const Failure&) {
      cache = before;
    }
  }
  return out;
}

}  // namespace

std::pair<Env::Cache, Absyn::Exp> cevalAstExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp,
                                              bool impl, const SymbolTable& st, ReportMode mode) {
  Env::Cache c = cache;
  Absyn::Exp out = subst(c, Ctx{env, impl, st, mode}, exp);
  return {c, std::move(out)};
}

std::pair<Env::Cache, std::vector<Absyn::Exp>> cevalAstExpList(const Env::Cache& cache, const Env::Env& env,
                                                               const std::vector<Absyn::Exp>& exps, bool impl,
                                                               const SymbolTable& st, ReportMode mode) {
  Env::Cache c = cache;
  // Unlike component items, expressions are not kept one by one: a Failure in one fails the whole
  // list.
  std::vector<Absyn::Exp> out = substList(c, Ctx{env, impl, st, mode}, exps);
  return {c, std::move(out)};
}

std::pair<Env::Cache, Absyn::Element> cevalAstElt(const Env::Cache& cache, const Env::Env& env,
                                                  const Absyn::Element& element, bool impl, const SymbolTable& st,
                                                  ReportMode mode) {
  const auto* el = element.is<Absyn::ELEMENT>();
  if (!el) fail();
  const auto* comps = el->specification.is<Absyn::COMPONENTS>();
  // Elements other than component declarations are refused, not returned unchanged.
  if (!comps) fail();
  Env::Cache c = cache;
  const Ctx ctx{env, impl, st, mode};
  Absyn::COMPONENTS changed = *comps;
  // Just the items are walked; the rest of the declaration is carried over by the copy.
  changed.components = substItems(c, ctx, comps->components);
  Absyn::ELEMENT out = *el;
  out.specification = changed;
  return {c, Absyn::Element(std::move(out))};
}

}  // namespace CevalScript
