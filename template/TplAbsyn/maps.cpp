// Map expressions: each value's template made into a helper ("lm_N" for a
// list, "smf_N" for a single value) called in its place, with the text
// runtime's iteration around the calls where options or indexes need it.
#include <algorithm>

#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
const std::pair<Ident, TypeSignature> kI0{"i_i0", INTEGER_TYPE{}};
const std::pair<Ident, TypeSignature> kI1{"i_i1", INTEGER_TYPE{}};

bool isIndexArg(const std::pair<Ident, TypeSignature>& a) { return a.first == "i_i1" || a.first == "i_i0"; }

KXExp optionValue(const Options& opts, const char* name) {
  for (const OptionValue& o : opts)
    if (o.first == name) return o.second.first;
  for (const OptionValue& o : nonSpecifiedIterOptions())
    if (o.first == name) return o.second.first;
  return KX_LITERAL{""};
}
// Compares the literal's text, so a computed expression does not count as "0" even if it would
// yield zero.
bool isLiteral(const KXExp& e, const char* v) {
  const auto* l = e.is<KX_LITERAL>();
  return l && l->value == v;
}

// The index statements in program order, and the locals with the used
// index variables.
std::pair<std::vector<KXExp>, Locals> addGetIndex(const std::pair<Ident, TypeSignature>& indexArg,
                                                  const TypedIdents& usedIndexArgs, const Ident& indexName,
                                                  std::vector<KXExp> stmts, const Ident& txtName, const Locals& locals) {
  // An index that the body does not use costs neither a statement nor a local.
  if (std::find(usedIndexArgs.begin(), usedIndexArgs.end(), indexArg) == usedIndexArgs.end()) return {stmts, locals};
  const std::string f = "getIter" + indexArg.first;
  // Goes to the front so the index is set before the body reads it.
  stmts.insert(stmts.begin(),
               KX_ASSIGN{{indexName}, KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{f}}, {identExp(txtName)}}});
  return {std::move(stmts), addLocalValue(indexName, indexArg.second, locals)};
}
}  // namespace

// The first value decides for the whole map and later values repeat that decision, so pushIter,
// nextIter and popIter stay matched.
bool shouldUseIterFunctions(bool isFirst, bool previous, bool isList, const TypedIdents& usedIndexArgs,
                            const Options& options, size_t remaining) {
  if (!isFirst) return previous;
  // A list with no index in use can do without the iterator when these four options are at their
  // literal defaults; a separator alone is enough to require it.
  if (usedIndexArgs.empty() && isList) {
    if (isLiteral(optionValue(options, emptyOptionId), "NONE") &&
        isLiteral(optionValue(options, separatorOptionId), "NONE") &&
        isLiteral(optionValue(options, alignNumOptionId), "0") && isLiteral(optionValue(options, wrapWidthOptionId), "0"))
      return false;
  }
  // A lone single value has no neighbour to be separated from, so the empty option is the one that
  // counts.
  if (usedIndexArgs.empty() && !isList && remaining == 0) {
    if (isLiteral(optionValue(options, emptyOptionId), "NONE")) return false;
  }
  return true;
}

// Lets the template refer to a mapped variable by its own name. If the pattern already binds that
// name the pattern wins and "it" is returned, so a failed lookup is the case in which the name can
// be used.
Ident getItNameFromArg(const KXExp& argExp, const TypeSignature& argType, const MatchingExp& pattern,
                       const std::vector<TypeView>& views) {
  const auto* id = argExp.is<KX_IDENT>();
  const auto* n = id ? id->ident.is<IDENT>() : nullptr;
  if (!n) return "it";
  try {
    lookupUpdateMatchingExp(n->ident, IDENT{n->ident}, pattern, argType, views);
    return "it";
  } catch (const Failure&) {
    return n->ident;
  }
}

// Makes one helper for each value and chains their calls through the text, so each call continues
// where the previous one ended. Declarations, scope and locals are carried from value to value in
// s.
StmtsResult statementsFromMapExp(bool isFirst, const std::vector<ArgValue>& values, const MAP_CONTEXT& first,
                                 const TransState& st, const Ident& inTxt, const Ident& outTxt,
                                 const TemplatePackage& pkg) {
  const std::vector<TypeView>& views = pkg.typeViews;
  MAP_CONTEXT ctx = first;
  TransState s = st;
  Ident txt = inTxt;
  for (size_t vi = 0; vi < values.size(); ++vi, isFirst = false) {
    const auto& [argExp, argType] = values[vi];
    const size_t remaining = values.size() - vi - 1;
    try {
      const TypeSignature t = deAliasedType(argType, views);
      const LIST_TYPE* lt = t.is<LIST_TYPE>();
      const TypeSignature matched = lt ? lt->ofType : argType;
      MatchingExp enc = encodeMatchingExp(typeCheckMatchingExp(ctx.ofPattern, matched, views));
      const Ident itName = lt ? Ident("it") : getItNameFromArg(argExp, argType, enc, views);
      // The case frame lies over the index frame, which lies over the outer scope, so pattern
      // variables are found ahead of the indexes.
      ScopeEnv scope = ScopeEnv::cons(CASE_FRAME{enc, matched, {}, itName},
                                      ScopeEnv::cons(FUNCTION_FRAME{{kI0, kI1}}, s.scope));
      // Statements and locals start empty because the body belongs to the helper, but declarations
      // continue so that nested helpers are kept and counted.
      StmtsResult b = statementsFromExp(ctx.mapTemplate, {}, TransState{{}, {}, scope, s.decls}, imlicitTxt,
                                        imlicitTxt, pkg);
      ScopeEnv scope2 = releaseImmediateLocalScope(b.state.scope);
      const CASE_FRAME& cf = scope2.front().as<CASE_FRAME>();
      // Drops exactly the two frames pushed above and keeps the outer scope as the body's
      // translation left it.
      const ScopeEnv outerScope = scope2.tail().tail();
      TypedIdents usedIndexArgs, extraArgs;
      // Indexes are read from the iterator inside the helper, so they are split off from the
      // variables passed in as arguments.
      for (const auto& a : cf.extraArgs) (isIndexArg(a) ? usedIndexArgs : extraArgs).push_back(a);
      const bool use = shouldUseIterFunctions(isFirst, ctx.useIterFunctions, lt != nullptr, usedIndexArgs,
                                              ctx.iterOptions, remaining);
      // The list is newest first, so consing nextIter makes it the last statement of the body.
      KXStmts body2 = use ? KXStmts::cons(tplStatement("nextIter", {}, imlicitTxt, imlicitTxt), b.state.stmts)
                          : b.state.stmts;
      std::vector<KXExp> bodyOrder = body2.toVector();
      std::reverse(bodyOrder.begin(), bodyOrder.end());
      // Nested helpers are already counted: with four declarations before and one added by the
      // body, a list helper becomes lm_5.
      const Ident name = (lt ? "lm_" : "smf_") + std::to_string(b.state.decls.size());
      TypedIdents inArgs{imlicitTxtArg(), {lt ? "items" : "it", argType}};
      inArgs.insert(inArgs.end(), extraArgs.begin(), extraArgs.end());
      const std::vector<Ident> assigned = getAssignedTexts(bodyOrder, {});
      TypedIdents outArgs{imlicitTxtArg()};
      // An outer text that the body assigns must also be an output, or the caller would lose what
      // was written to it; texts that are only read stay inputs.
      for (const auto& a : extraArgs)
        if (a.second.is<TEXT_TYPE>() && std::find(assigned.begin(), assigned.end(), a.first) != assigned.end())
          outArgs.push_back(a);
      std::vector<ArgValue> argValues{values[vi]};
      for (const auto& a : extraArgs) argValues.emplace_back(identExp(a.first), a.second);
      std::vector<KXExp> caseStmts = bodyOrder;
      Locals caseLocals = b.state.locals;
      if (lt) {
        std::vector<Ident> names;
        for (const auto& o : outArgs) names.push_back(o.first);
        std::vector<KXExp> args{identExp(imlicitTxt), identExp("rest")};
        for (const auto& a : extraArgs) args.push_back(identExp(a.first));
        // The helper walks the list by calling itself on the rest, after the body has handled the
        // current element.
        caseStmts.push_back(KX_ASSIGN{names, KX_FN_CALL{IDENT{name}, args}});
      }
      std::tie(caseStmts, caseLocals) = addGetIndex(kI0, usedIndexArgs, "i_i0", caseStmts, imlicitTxt, caseLocals);
      std::tie(caseStmts, caseLocals) = addGetIndex(kI1, usedIndexArgs, "i_i1", caseStmts, imlicitTxt, caseLocals);
      const TypeSignature restType = argType;
      std::vector<ElabCase> cases;
      MAP_CONTEXT next{ctx.ofPattern, ctx.mapTemplate, ctx.iterOptions, usedIndexArgs, use};
      if (lt) {
        auto [L, p] = localsFromMatchExp(cf.pattern, matched, caseLocals, views);
        std::vector<KXExp> recurse{caseStmts.back()};
        // An empty list ends the recursion, a matching element runs the body, and any other
        // element is skipped by the recursive call alone. The skipping case accepts everything, so
        // it must come last.
        cases.push_back(ElabCase{LIST_MATCH{{}}, {}, {}, {}});
        TypedIdents withRest = L.toVector();
        withRest.insert(withRest.begin(), {"rest", restType});
        cases.push_back(ElabCase{LIST_CONS_MATCH{p, BIND_MATCH{"rest"}}, extraArgs, withRest, caseStmts});
        cases.push_back(ElabCase{LIST_CONS_MATCH{REST_MATCH{}, BIND_MATCH{"rest"}}, extraArgs, {{"rest", restType}},
                                 recurse});
      } else {
        auto [L, p] = localsFromMatchExp(cf.pattern, matched, caseLocals, views);
        cases = addRestElabCase({ElabCase{p, extraArgs, L.toVector(), caseStmts}});
      }
      std::vector<KXMatchCase> kxCases;
      for (const ElabCase& c : cases) kxCases.push_back(makeKXMatchCase(c, extraArgs, outArgs));
      TypedIdents funLocals{imlicitTxtArg()};
      funLocals.insert(funLocals.end(), extraArgs.begin(), extraArgs.end());
      KX_FUN helper{false, name, inArgs, outArgs, funLocals, {KX_MATCH{std::move(kxCases)}},
                    std::pair<TypeSignature, MAP_CONTEXT>{argType, next}};
      KXStmts stmts1 = s.stmts;
      Ident txt1 = txt;
      // The iterator is opened once, ahead of the first call, and from then on the text lives in
      // outTxt.
      if (isFirst && use) {
        stmts1 = KXStmts::cons(
            tplStatement("pushIter", {KX_FN_CALL{PATH_IDENT{"Tpl", IDENT{"ITER_OPTIONS"}},
                                                 makeKXExpOptions(nonSpecifiedIterOptions(), ctx.iterOptions)}},
                         txt, outTxt),
            stmts1);
        txt1 = outTxt;
      }
      FunStatement call =
          statementFromFun(argValues, FunSignature{IDENT{name}, inArgs, outArgs, {}}, txt1, outTxt, s.locals, pkg);
      s.stmts = KXStmts::cons(call.stmt, stmts1);
      s.locals = call.locals;
      s.scope = outerScope;
      // Consed after the body's own declarations, so nested helpers come before the helper that
      // uses them.
      s.decls = Decls::cons(std::move(helper), b.state.decls);
      txt = call.txt;
      ctx = next;
    } catch (const Failure&) {
      if (failtrace()) trace("-!!!statementsFromMapExp failed\n");
      fail();
    }
  }
  // Closes the iterator after the calls for all values, so the values share one iteration.
  if (ctx.useIterFunctions) {
    s.stmts = KXStmts::cons(tplStatement("popIter", {}, txt, outTxt), s.stmts);
    txt = outTxt;
  }
  return {std::move(s), txt};
}

}  // namespace TplAbsyn
