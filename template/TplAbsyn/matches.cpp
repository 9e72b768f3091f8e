// Matches and conditions: the cases translated into a match helper "fun_N"
// whose call stands in place of the expression.
#include <algorithm>

#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

// Binds the argument under its own name when the case uses it or when it is among passedTexts, and
// otherwise gives a wildcard. A passed text is bound even in a case that never touches it, because
// the helper names it among its outputs.
MatchingExp makeExtraArgBinding(const std::pair<Ident, TypeSignature>& extraArg, const TypedIdents& usedArgs,
                                const TypedIdents& passedTexts) {
  if (lookupTuple(passedTexts, extraArg.first) || lookupTuple(usedArgs, extraArg.first))
    return BIND_MATCH{extraArg.first};
  return REST_MATCH{};
}

KXMatchCase makeKXMatchCase(const ElabCase& c, const TypedIdents& extraArgs, const TypedIdents& passedTexts) {
  // The patterns must keep the order of inArgs in makeMatchFun: implicit text, matched value, then
  // the extra arguments. With two extra arguments a case has four patterns.
  std::vector<MatchingExp> patterns{BIND_MATCH{imlicitTxt}, c.pattern};
  patterns.reserve(extraArgs.size() + 2);
  for (const auto& e : extraArgs) patterns.push_back(makeExtraArgBinding(e, c.usedExtraArgs, passedTexts));
  return KXMatchCase{std::move(patterns), c.locals, c.stmts};
}

// A cautious test: a record pattern gives false even when its fields are all wildcards, which
// costs no more than an extra rest case in addRestElabCase.
bool isAlwaysMatched(const MatchingExp& pattern) {
  RuntimeOptions::enter("TplAbsyn.isAlwaysMatched");
  if (pattern.is<BIND_MATCH>() || pattern.is<REST_MATCH>()) return true;
  if (const auto* b = pattern.is<BIND_AS_MATCH>()) return isAlwaysMatched(b->matchingExp);
  if (const auto* t = pattern.is<TUPLE_MATCH>()) {
    for (const MatchingExp& m : t->tupleArgs)
      if (!isAlwaysMatched(m)) return false;
    return true;
  }
  return false;
}

std::vector<ElabCase> addRestElabCase(std::vector<ElabCase> cases) {
  for (const ElabCase& c : cases)
    if (isAlwaysMatched(c.pattern)) return cases;
  cases.push_back(ElabCase{REST_MATCH{}, {}, {}, {}});
  return cases;
}

// The name needs "i_" and at least one more character: "i_x" is kept, while "i_", "x" or an
// expression that is no plain identifier gives "it".
Ident getMatchIdent(const KXExp& valueExp) {
  if (const auto* id = valueExp.is<KX_IDENT>())
    if (const auto* n = id->ident.is<IDENT>(); n && n->ident.size() >= 3 && n->ident[0] == 'i' && n->ident[1] == '_')
      return n->ident;
  return "it";
}

ScopeEnv releaseImmediateLocalScope(const ScopeEnv& scope) {
  const ScopeEnv* s = &scope;
  while (!s->empty() && s->front().is<LOCAL_FRAME>()) s = &s->tail();
  return *s;
}

// New names go to the front and a name already present is skipped, so acc {a} with an assignment
// to b and c gives {c, b, a}. Only assignments at the top level of stmts are seen.
std::vector<Ident> getAssignedTexts(const std::vector<KXExp>& stmts, std::vector<Ident> acc) {
  for (const KXExp& s : stmts) {
    const auto* a = s.is<KX_ASSIGN>();
    if (!a) continue;
    for (const Ident& n : a->lhsArgs)
      if (std::find(acc.begin(), acc.end(), n) == acc.end()) acc.insert(acc.begin(), n);
  }
  return acc;
}

namespace {
// Puts the extra arguments in the order of the enclosing function's own: {b, a} inside a function
// of (a, b, c) becomes {a, b}.
TypedIdents alignExtArgsToScopeEnv(const TypedIdents& extraArgs, const ScopeEnv& scope) {
  if (scope.empty()) return extraArgs;
  const auto* f = scope.front().is<FUNCTION_FRAME>();
  if (!f) return extraArgs;
  TypedIdents aligned;
  for (const auto& [k, ignored] : f->args)
    if (const TypeSignature* t = lookupTuple(extraArgs, k)) aligned.emplace_back(k, *t);
  // A shorter result means that some name is not an argument of that function, so the given order
  // is kept rather than losing an argument.
  return aligned.size() == extraArgs.size() ? aligned : extraArgs;
}

struct Elaborated {
  std::vector<ElabCase> cases;
  ScopeEnv scope;
  Decls decls;
  std::vector<Ident> assigned;
};

// Scope and declarations are threaded through the cases: each case starts from what the one before
// left, so names found further out and nested helpers add up.
Elaborated elabMatchCases(const ArgValue& value, const std::vector<MatchCase>& cases, const ScopeEnv& scope,
                          const TemplatePackage& pkg, const Decls& decls) {
  Elaborated r{{}, scope, decls, {}};
  r.cases.reserve(cases.size());
  std::vector<std::vector<KXExp>> caseStmts;
  try {
    for (const auto& [pattern, body] : cases) {
      // Type checking must come before encoding, since it compares bare names with record tags as
      // they were written.
      MatchingExp enc = encodeMatchingExp(typeCheckMatchingExp(pattern, value.second, pkg.typeViews));
      Ident itName = getItNameFromArg(value.first, value.second, enc, pkg.typeViews);
      TransState st{{}, {}, ScopeEnv::cons(CASE_FRAME{enc, value.second, {}, itName}, r.scope), r.decls};
      StmtsResult b = statementsFromExp(body, {}, st, imlicitTxt, imlicitTxt, pkg);
      ScopeEnv scope3 = releaseImmediateLocalScope(b.state.scope);
      const CASE_FRAME& cf = scope3.front().as<CASE_FRAME>();
      std::vector<KXExp> stmts = b.state.stmts.toVector();
      std::reverse(stmts.begin(), stmts.end());
      // The pattern is read back from the case frame, not from enc, because lookups in the body
      // may have bound further fields in it.
      auto [locals, p2] = localsFromMatchExp(cf.pattern, value.second, b.state.locals, pkg.typeViews);
      r.cases.push_back(ElabCase{p2, cf.extraArgs, locals.toVector(), stmts});
      caseStmts.push_back(std::move(stmts));
      // Only the case frame is dropped; the frames below it keep the arguments recorded while the
      // body was resolved.
      r.scope = scope3.tail();
      r.decls = b.state.decls;
    }
  } catch (const Failure&) {
    // One trace for each level of cases from the first to the failing one.
    if (failtrace())
      for (size_t k = 0; k <= r.cases.size(); ++k) trace("-!!!elabMatchCases failed\n");
    fail();
  }
  // The assigned texts gathered from the last case to the first.
  for (size_t i = caseStmts.size(); i-- > 0;) r.assigned = getAssignedTexts(caseStmts[i], std::move(r.assigned));
  return r;
}
}  // namespace

MatchFun makeMatchFun(const ArgValue& value, const std::vector<MatchCase>& cases, const ScopeEnv& scope,
                      const TemplatePackage& pkg, const Decls& decls) {
  RuntimeOptions::enter("TplAbsyn.makeMatchFun");
  try {
    // The helper starts with an empty function frame. Each name that a case resolves beyond it is
    // recorded there by resolvePathInScopeEnv, and those records become the extra arguments.
    Elaborated e = elabMatchCases(value, cases, ScopeEnv::cons(FUNCTION_FRAME{{}}, scope), pkg, decls);
    const FUNCTION_FRAME& helperFrame = e.scope.front().as<FUNCTION_FRAME>();
    // The tail of the elaborated scope is handed back, not the scope passed in, because lookups
    // may have changed the outer frames too.
    const ScopeEnv& outerScope = e.scope.tail();
    std::vector<ElabCase> elab2 = addRestElabCase(std::move(e.cases));
    TypedIdents extraArgs = alignExtArgsToScopeEnv(helperFrame.args, outerScope);
    const Ident matchName = getMatchIdent(value.first);
    TypedIdents outArgs{imlicitTxtArg()};
    for (const auto& a : extraArgs)
      if (a.second.is<TEXT_TYPE>() && std::find(e.assigned.begin(), e.assigned.end(), a.first) != e.assigned.end())
        outArgs.push_back(a);
    std::vector<KXMatchCase> kxCases;
    kxCases.reserve(elab2.size());
    for (const ElabCase& c : elab2) kxCases.push_back(makeKXMatchCase(c, extraArgs, outArgs));
    // The number is taken after the cases are elaborated, so nested helpers are already counted:
    // with three declarations the name is "fun_3", and adding this helper moves the count on.
    const Ident name = "fun_" + std::to_string(e.decls.size());
    TypedIdents inArgs{imlicitTxtArg(), {matchName, value.second}};
    inArgs.insert(inArgs.end(), extraArgs.begin(), extraArgs.end());
    TypedIdents locals{imlicitTxtArg()};
    locals.insert(locals.end(), extraArgs.begin(), extraArgs.end());
    // The call arguments follow inArgs from its second entry on; the implicit text has no entry
    // here.
    std::vector<ArgValue> callArgs{value};
    for (const auto& a : extraArgs) callArgs.emplace_back(identExp(a.first), a.second);
    KX_FUN fun{false, name, inArgs, outArgs, locals, {KX_MATCH{std::move(kxCases)}}, std::nullopt};
    return MatchFun{std::move(callArgs), FunSignature{IDENT{name}, inArgs, outArgs, {}}, outerScope,
                    Decls::cons(std::move(fun), e.decls)};
  } catch (const Failure&) {
    if (failtrace()) trace("-!!!makeMatchFun failed\n");
    fail();
  }
}

std::vector<MatchCase> elabCasesFromCondition(const TypeSignature& condType, bool isNot,
                                              const std::optional<MatchingExp>& pattern, const TemplateExp& thenExp,
                                              const std::optional<TemplateExp>& elseExp) {
  const TemplateExp elseBranch = elseExp ? *elseExp : TemplateExp(ARG_LIST{{}});
  if (pattern) {
    if (!isNot) return {{*pattern, thenExp}, {REST_MATCH{}, elseBranch}};
    return {{*pattern, elseBranch}, {REST_MATCH{}, thenExp}};
  }
  std::optional<MatchingExp> falsePattern;
  // Without a pattern, the condition is matched against the value that counts as false for its
  // type, such as 0 for an integer or none for an option. Aliases are not followed here, and a
  // type not listed fails.
  if (condType.is<LIST_TYPE>()) falsePattern = LIST_MATCH{{}};
  else if (condType.is<OPTION_TYPE>()) falsePattern = NONE_MATCH{};
  else if (condType.is<STRING_TYPE>()) falsePattern = STRING_MATCH{""};
  else if (condType.is<INTEGER_TYPE>()) falsePattern = LITERAL_MATCH{"0", INTEGER_TYPE{}};
  else if (condType.is<REAL_TYPE>()) falsePattern = LITERAL_MATCH{"0.0", REAL_TYPE{}};
  else if (condType.is<BOOLEAN_TYPE>()) falsePattern = LITERAL_MATCH{"false", BOOLEAN_TYPE{}};
  if (!falsePattern) {
    if (failtrace()) trace("-!!!elabCasesFromCondition failed\n");
    fail();
  }
  // The negated form swaps the branches: for "not n" with an integer n, the case 0 gets thenExp
  // and the rest case gets elseBranch.
  if (isNot) return {{*falsePattern, thenExp}, {REST_MATCH{}, elseBranch}};
  return {{*falsePattern, elseBranch}, {REST_MATCH{}, thenExp}};
}

}  // namespace TplAbsyn
