// Statements from template expressions: constant texts, bound values,
// calls, escapes, indentation blocks, text variables and sequences; values
// written by their types.
#include "template/TplAbsyn/Internal.hpp"
#include "template/TplCodegen.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
// Lets a call site that holds just the package hand its type views to deAliasedType.
const std::vector<TypeView>& viewsOf(const TemplatePackage& pkg) { return pkg.typeViews; }

// Puts the statement at the front of the list, so the newest statement stands first and the list
// reads backwards in execution order. The returned text is outTxt because after a write that
// variable holds the current text; the next expression must start from it, not from the old input
// text.
StmtsResult written(TransState st, KXExp stmt, const Ident& outTxt) {
  st.stmts = KXStmts::cons(std::move(stmt), st.stmts);
  return {std::move(st), outTxt};
}

// The context for writing plain values: each element is matched against a binding called "it", and
// the body just writes "it". ARG_LIST and list-typed values both go through it, so their elements
// are written by their own types.
MAP_CONTEXT itMapContext(const Options& options) {
  return MAP_CONTEXT{BIND_MATCH{"it"}, BOUND_VALUE{IDENT{"it"}}, options, {}, false};
}

// The cases made into a match helper, and its call in place of the match.
StmtsResult fromMatch(const ArgValue& value, const std::vector<MatchCase>& cases, const TransState& st,
                      const Ident& inTxt, const Ident& outTxt, const TemplatePackage& pkg) {
  // The helper gets the current scope and declarations and hands back extended ones. They must go
  // into the returned state, while the locals come from the call statement; keeping the old
  // declarations would lose the helper that the call refers to.
  MatchFun m = makeMatchFun(value, cases, st.scope, pkg, st.decls);
  FunStatement f = statementFromFun(m.callArgs, m.fn, inTxt, outTxt, st.locals, pkg);
  return {TransState{KXStmts::cons(f.stmt, st.stmts), f.locals, m.scope, m.decls}, f.txt};
}

// Works in three steps whose order matters: statements that compute the arguments, then the call,
// then a write of the call's value if it has one. Each step takes the state left by the one before
// it, so temporaries made for arguments exist before the call uses them.
StmtsResult fromFunCall(const FUN_CALL& c, const Options& options, const TransState& st, const Ident& inTxt,
                        const Ident& outTxt, const TemplatePackage& pkg) {
  if (failtrace()) trace("\n FUN_CALL fname = " + pathIdentString(c.name) + "\n");
  FunSignature fn = getFunSignature(c.name, pkg);
  std::vector<TemplateExp> args1 = addImplicitArgument(c.args, fn.inArgs, fn.outArgs, pkg);
  auto [values, st1] = statementsFromArgList(args1, st, pkg);
  if (failtrace()) trace(" FUN_CALL argList stmts generation passed\n");
  FunStatement f = statementFromFun(values, fn, inTxt, outTxt, st1.locals, pkg);
  if (failtrace()) trace(" FUN_CALL stmt =\n" + stmtsString({f.stmt}) + "\n");
  // Aliases are followed before the write, because addWriteCallFromKXExp picks the write call by
  // the outermost kind of type and does not follow a named alias itself.
  TypeSignature dType = deAliasedType(f.valueType, viewsOf(pkg));
  st1.stmts = KXStmts::cons(f.stmt, st1.stmts);
  st1.locals = f.locals;
  // The write starts from f.txt, the text as the call left it, rather than inTxt. For a call
  // without a value this adds no statement and f.txt becomes the result.
  return addWriteCallFromKXExp(f.hasValue, f.valueExp, dType, options, st1, f.txt, outTxt, pkg);
}

// Encloses the translated expression in block pushes and pops. The options of the escape itself
// are evaluated first; those handed in from outside are not merged with them and go just to
// warnIfSomeOptions.
StmtsResult fromEscape(const ESCAPE_EXP& e, const Options& options, const TransState& st, const Ident& inTxt,
                       const Ident& outTxt, const TemplatePackage& pkg) {
  warnIfSomeOptions(options);
  auto [options1, st1] = statementsFromEscOptions(e.options, {}, st, pkg);
  // Carries options, statements, pops and current text through the four calls below. Each call
  // takes the whole struct and returns it, so the pushes are chained in the fixed order absolute
  // indent, indent, relative indent, anchor.
  BlockPush b{options1, st1.stmts, {}, inTxt};
  b = pushPopBlock(std::move(b), absIndentOptionId, "BT_ABS_INDENT", outTxt);
  b = pushPopBlock(std::move(b), indentOptionId, "BT_INDENT", outTxt);
  b = pushPopBlock(std::move(b), relIndentOptionId, "BT_REL_INDENT", outTxt);
  b = pushPopBlock(std::move(b), anchorOptionId, "BT_ANCHOR", outTxt);
  st1.stmts = b.stmts;
  // Options still held in b.options after the block options were handled go on to the inner
  // expression, which may use them, for instance as map options.
  StmtsResult r = statementsFromExp(e.exp, b.options, st1, b.txt, outTxt, pkg);
  // Goes from the last pop to the first while prepending, so the entry at index 0 ends up at the
  // head of the list as the statement that runs last. With two pops, index 1 is added first and
  // runs first. The resulting text stays the one the expression returned.
  for (size_t i = b.pops.size(); i-- > 0;) r.state.stmts = KXStmts::cons(b.pops[i], r.state.stmts);
  return r;
}

// Translates an assignment to a new text variable. The name counts as new when looking it up gives
// UNRESOLVED_TYPE, so here a failed lookup is the good case. The body is written into the new
// variable and the surrounding text passes through unchanged.
StmtsResult fromTextCreate(const TEXT_CREATE& c, const Options& options, const TransState& st, const Ident& inTxt,
                           const TemplatePackage& pkg) {
  try {
    warnIfSomeOptions(options);
    auto [ignored, type, scope1] = resolveBoundPath(IDENT{c.name}, st.scope, pkg);
    const auto* u = type.is<UNRESOLVED_TYPE>();
    if (!u) fail();
    if (failtrace()) trace("\n TEXT_CREATE ident = " + c.name + " is fresh (reason = " + u->reason + ")\n");
    // The encoded form is what the local, the scope frame and the generated assignment all use;
    // for example "buf" becomes "i_buf". The three must agree or the variable would be declared
    // under one name and written under another.
    const Ident txtName = encodeIdent(c.name);
    TransState s = st;
    s.locals = addLocalValue(txtName, TEXT_TYPE{}, st.locals);
    s.scope = ScopeEnv::cons(LOCAL_FRAME{txtName, TEXT_TYPE{}}, scope1);
    // The body starts from the empty text and writes to the new variable, so its first write reads
    // emptyTxt and assigns txtName, and later writes read and assign txtName.
    StmtsResult r = statementsFromExp(c.exp, {}, s, emptyTxt, txtName, pkg);
    // If the text is still emptyTxt, the body wrote nothing, for example because it was an empty
    // string. The variable would then have no value, so it is assigned the empty text explicitly.
    if (r.txt == emptyTxt) r.state.stmts = KXStmts::cons(KX_ASSIGN{{txtName}, identExp(emptyTxt)}, r.state.stmts);
    // The assignment adds nothing to the surrounding output, so the caller goes on with the text
    // it had before.
    r.txt = inTxt;
    return r;
  } catch (const Failure&) {
  }
  // Reached after any failure above, including one inside the body. The lookup is repeated just to
  // tell whether the name was already taken, which is the one cause reported here.
  if (failtrace()) {
    auto [ignored, type, s] = resolveBoundPath(IDENT{c.name}, st.scope, pkg);
    if (!type.is<UNRESOLVED_TYPE>())
      trace("\nError - TEXT_CREATE ident = '" + c.name + "' is NOT fresh (type = " + typeSignatureString(type) +
            ")\n Only new (fresh) variable can be used in a Text assignment (creation).\n");
  }
  fail();
}

// Appends to an existing text variable. The path must resolve to a plain identifier of text type;
// anything else fails, since the generated statements have to assign to it.
StmtsResult fromTextAdd(const TEXT_ADD& a, const Options& options, const TransState& st, const Ident& inTxt,
                        const TemplatePackage& pkg) {
  warnIfSomeOptions(options);
  auto [valueExp, valueType, scope1] = resolveBoundPath(IDENT{a.name}, st.scope, pkg);
  ensureResolvedType(IDENT{a.name}, valueType, " TEXT_ADD");
  const auto* id = valueExp.is<KX_IDENT>();
  const auto* plain = id ? id->ident.is<IDENT>() : nullptr;
  if (!plain || !valueType.is<TEXT_TYPE>()) fail();
  TransState s = st;
  s.scope = scope1;
  // The variable is both input and output text, so each write reads it and assigns it back, which
  // is what makes this an addition and not a new value.
  StmtsResult r = statementsFromExp(a.exp, {}, s, plain->ident, plain->ident, pkg);
  r.txt = inTxt;
  return r;
}

// Translates a call made for its effect alone. A function with output arguments is refused, as
// nothing here would receive them.
StmtsResult fromNoretCall(const NORET_CALL& c, const TransState& st, const Ident& inTxt, const Ident& outTxt,
                          const TemplatePackage& pkg) {
  try {
    if (failtrace()) trace("\n NORET_CALL fname = " + pathIdentString(c.name) + "\n");
    FunSignature fn = getFunSignature(c.name, pkg);
    if (!fn.outArgs.empty()) fail();
    std::vector<TemplateExp> args1 = addImplicitArgument(c.args, fn.inArgs, fn.outArgs, pkg);
    auto [values, st1] = statementsFromArgList(args1, st, pkg);
    if (failtrace()) trace(" NORET_CALL argList stmts generation passed.\n");
    FunStatement f = statementFromFun(values, fn, inTxt, outTxt, st1.locals, pkg);
    if (failtrace()) trace(" NORET_CALL stmt =\n" + stmtsString({f.stmt}) + "\n");
    st1.stmts = KXStmts::cons(f.stmt, st1.stmts);
    st1.locals = f.locals;
    // Unlike fromFunCall no value is written afterwards; the text is whatever the call statement
    // gives back.
    return {std::move(st1), f.txt};
  } catch (const Failure&) {
  }
  // The signature is looked up again to choose the message. If that lookup is what failed, it
  // fails here as well and its own failure goes to the caller.
  FunSignature fn = getFunSignature(c.name, pkg);
  if (!fn.outArgs.empty() && failtrace())
    trace("Error - NORET_CALL with a '" + pathIdentString(fn.name) +
          "' template or function that has output argument(s).\n");
  fail();
}

// Chooses the translation by the kind of expression. Cases that cannot use options pass them to
// warnIfSomeOptions; bound values, calls and maps pass them on, because a list found there may
// need them.
StmtsResult statementsFromExpCase(const TemplateExp& exp, const Options& options, const TransState& st,
                                  const Ident& inTxt, const Ident& outTxt, const TemplatePackage& pkg) {
  if (const auto* b = exp.is<TEXT_BLOCK>()) {
    warnIfSomeOptions(options);
    return statementsFromExpList(b->items, st, inTxt, outTxt, pkg);
  }
  if (const auto* t = exp.is<TOKEN_TEXT>()) {
    const auto* s = t->token.is<Tpl::ST_STRING>();
    // An empty string produces no write call and keeps the input text, so later code can still see
    // that nothing was written; fromTextCreate relies on this. If the options check fails, the
    // token is written like any other.
    if (s && s->value.empty()) {
      try {
        warnIfSomeOptions(options);
        return {st, inTxt};
      } catch (const Failure&) {
      }
    }
    warnIfSomeOptions(options);
    return written(st, tplStatement("writeTok", {KX_STR_TOKEN{t->token}}, inTxt, outTxt), outTxt);
  }
  if (const auto* l = exp.is<LITERAL_VALUE>()) {
    warnIfSomeOptions(options);
    return written(st, tplStatement("writeTok", {KX_STR_TOKEN{Tpl::ST_STRING{l->value}}}, inTxt, outTxt), outTxt);
  }
  if (exp.is<SOFT_BREAK>()) {
    warnIfSomeOptions(options);
    return written(st, tplStatement("softNewLine", {}, inTxt, outTxt), outTxt);
  }
  if (const auto* b = exp.is<BOUND_VALUE>()) {
    auto [valueExp, valueType, scope1] = resolveBoundPath(b->boundPath, st.scope, pkg);
    ensureResolvedType(b->boundPath, valueType, " BOUND_VALUE");
    // A text must not be read while it is being built from itself, so a path that resolves to the
    // current input text ends the translation.
    if (!ensureNotUsingTheSameText(b->boundPath, valueExp, valueType, inTxt)) fail();
    TypeSignature dType = deAliasedType(valueType, viewsOf(pkg));
    if (failtrace())
      trace("\n BOUND_VALUE resolved kxexp = " + kxExpString(valueExp) + " : " + typeSignatureString(valueType) +
            " (dealiased: " + typeSignatureString(dType) + ")\n");
    TransState s = st;
    // The lookup may hand back a changed scope, so the state continues with scope1 instead of the
    // one it came with.
    s.scope = scope1;
    return addWriteCallFromKXExp(true, valueExp, dType, options, s, inTxt, outTxt, pkg);
  }
  if (const auto* c = exp.is<FUN_CALL>()) return fromFunCall(*c, options, st, inTxt, outTxt, pkg);
  if (const auto* e = exp.is<ESCAPE_EXP>()) return fromEscape(*e, options, st, inTxt, outTxt, pkg);
  if (const auto* ib = exp.is<INDENT_BLOCK>()) {
    warnIfSomeOptions(options);
    // The push reads inTxt and assigns outTxt, which is why the items and the pop below use outTxt
    // on both sides. The width becomes a literal: 4 gives "4".
    KXExp push = pushBlockStatement("BT_INDENT", KX_LITERAL{std::to_string(ib->width)}, inTxt, outTxt);
    TransState s = st;
    s.stmts = KXStmts::cons(push, s.stmts);
    StmtsResult r = statementsFromExpList(ib->items, s, outTxt, outTxt, pkg);
    // The pop is added even when the block has no items, because the push has already been written
    // and the two must balance.
    return written(std::move(r.state), tplStatement("popBlock", {}, outTxt, outTxt), outTxt);
  }
  if (const auto* c = exp.is<TEXT_CREATE>()) return fromTextCreate(*c, options, st, inTxt, pkg);
  if (const auto* a = exp.is<TEXT_ADD>()) return fromTextAdd(*a, options, st, inTxt, pkg);
  if (const auto* n = exp.is<NORET_CALL>()) return fromNoretCall(*n, st, inTxt, outTxt, pkg);
  if (const auto* i = exp.is<IF_EXP>()) {
    warnIfSomeOptions(options);
    // A condition is turned into a match: its value is computed first, a text value is adapted to
    // a string, and the then and else parts become cases. The de-aliased type is needed to build
    // those cases, while the adapted value keeps its own type.
    auto [cond, st1] = statementsFromArg(i->condition, st, pkg);
    auto [adapted, stmts2, locals2] = adaptTextToString(cond, st1.stmts, st1.locals, pkg);
    TypeSignature dType = deAliasedType(adapted.second, viewsOf(pkg));
    std::vector<MatchCase> cases = elabCasesFromCondition(dType, i->isNot, i->pattern, i->thenExp, i->elseExp);
    return fromMatch(adapted, cases, TransState{stmts2, locals2, st1.scope, st1.decls}, inTxt, outTxt, pkg);
  }
  if (const auto* m = exp.is<MATCH_EXP>()) {
    warnIfSomeOptions(options);
    auto [value, st1] = statementsFromArg(m->matched, st, pkg);
    auto [adapted, stmts2, locals2] = adaptTextToString(value, st1.stmts, st1.locals, pkg);
    // The cases come straight from the expression; otherwise the path is the same as for a
    // condition, including the adaptation of a text value before matching.
    return fromMatch(adapted, m->cases, TransState{stmts2, locals2, st1.scope, st1.decls}, inTxt, outTxt, pkg);
  }
  if (const auto* m = exp.is<MAP_EXP>()) {
    // The arguments are evaluated before the map, so their statements run ahead of it. Options
    // travel inside the map context here and are not checked by warnIfSomeOptions.
    auto [values, st1] = statementsFromArgList(getExpListForMap(m->argExp), st, pkg);
    return statementsFromMapExp(true, values, MAP_CONTEXT{m->pattern, m->mapExp, options, {}, false}, st1, inTxt,
                                outTxt, pkg);
  }
  if (const auto* a = exp.is<ARG_LIST>()) {
    auto [values, st1] = statementsFromArgList(a->parts, st, pkg);
    return statementsFromMapExp(true, values, itMapContext(options), st1, inTxt, outTxt, pkg);
  }
  // The parser's error placeholder never translates.
  fail();
}
}  // namespace

// The entry for every nested expression. It adds a trace line on failure and fails again, so a
// deeply nested failure leaves one such line per level on the way out.
StmtsResult statementsFromExp(const TemplateExp& exp, const Options& options, const TransState& st,
                              const Ident& inTxt, const Ident& outTxt, const TemplatePackage& pkg) {
  RuntimeOptions::enter("TplAbsyn.statementsFromExp");
  try {
    return statementsFromExpCase(exp, options, st, inTxt, outTxt, pkg);
  } catch (const Failure&) {
    if (failtrace()) trace("-!!!statementsFromExp failed\n");
    fail();
  }
}

// Threads state and text from one element to the next. With inTxt "a", outTxt "b" and two strings,
// the first write goes from "a" to "b" and the second from "b" to "b". An empty list returns the
// input text and adds no statement.
StmtsResult statementsFromExpList(const std::vector<TemplateExp>& exps, const TransState& st, const Ident& inTxt,
                                  const Ident& outTxt, const TemplatePackage& pkg) {
  StmtsResult r{st, inTxt};
  size_t i = 0;
  try {
    for (; i < exps.size(); ++i) r = statementsFromExp(exps[i], {}, r.state, r.txt, outTxt, pkg);
  } catch (const Failure&) {
    // Once for every element from the first to the one that failed.
    if (failtrace())
      for (size_t k = 0; k <= i; ++k) trace("-!!!statementsFromExpList failed\n");
    fail();
  }
  return r;
}

// Gives the map a list in both cases: an argument list yields its parts, and any other expression
// becomes a list of one.
std::vector<TemplateExp> getExpListForMap(const TemplateExp& exp) {
  if (const auto* a = exp.is<ARG_LIST>()) return a->parts;
  return {exp};
}

// Writes a value by its type, which the caller must have de-aliased. Text and string tokens have
// write calls of their own, lists are mapped element by element, options are matched, and the rest
// is converted to a string. Without a value the state and text come back unchanged.
StmtsResult addWriteCallFromKXExp(bool hasValue, const KXExp& valueExp, const TypeSignature& valueType,
                                  const Options& options, const TransState& st, const Ident& inTxt,
                                  const Ident& outTxt, const TemplatePackage& pkg) {
  if (!hasValue) return {st, inTxt};
  try {
    if (valueType.is<TEXT_TYPE>()) {
      warnIfSomeOptions(options);
      return written(st, tplStatement("writeText", {valueExp}, inTxt, outTxt), outTxt);
    }
    if (valueType.is<STRING_TOKEN_TYPE>()) {
      warnIfSomeOptions(options);
      return written(st, tplStatement("writeTok", {valueExp}, inTxt, outTxt), outTxt);
    }
  } catch (const Failure&) {
  }
  // A failure in the list or option attempt is dropped and control reaches the string write at the
  // end. There kxExpToString fails for these types too, unless the expression is a string token or
  // a literal.
  if (valueType.is<LIST_TYPE>()) {
    try {
      return statementsFromMapExp(true, {ArgValue{valueExp, valueType}}, itMapContext(options), st, inTxt, outTxt, pkg);
    } catch (const Failure&) {
    }
  }
  if (valueType.is<OPTION_TYPE>()) {
    try {
      warnIfSomeOptions(options);
      // Only a SOME case is supplied. The content is bound to "val" and written as a bound value,
      // so an option of a list is in turn written as a list.
      return fromMatch(ArgValue{valueExp, valueType}, {{SOME_MATCH{BIND_MATCH{"val"}}, BOUND_VALUE{IDENT{"val"}}}}, st,
                       inTxt, outTxt, pkg);
    } catch (const Failure&) {
    }
  }
  try {
    warnIfSomeOptions(options);
    // The conversion may fail for a type without a string form, and that failure is what normally
    // ends this function.
    return written(st, tplStatement("writeStr", {kxExpToString(valueExp, valueType)}, inTxt, outTxt), outTxt);
  } catch (const Failure&) {
    if (failtrace()) trace("-!!!addWriteCallFromKXExp failed\n");
    fail();
  }
}

// Gives false when a plain identifier of text type is the very text now being extended. With inTxt
// "b", reading "b" is refused while reading "c" is allowed. Other expressions and other types pass
// without a comparison of names.
bool ensureNotUsingTheSameText(const PathIdent& path, const KXExp& valueExp, const TypeSignature& valueType,
                               const Ident& inTxt) {
  const auto* id = valueExp.is<KX_IDENT>();
  const auto* plain = id ? id->ident.is<IDENT>() : nullptr;
  if (plain && valueType.is<TEXT_TYPE>() && plain->ident == inTxt) {
    if (failtrace())
      trace("Error - trying to use '" + pathIdentString(path) +
            "' Text recursively during self evaluation. Use an additional Text variable if a self "
            "addition/duplication is needed, like  # b = a # a += 'pref<b>' ... \n");
    return false;
  }
  return true;
}

std::string stmtsString(const std::vector<KXExp>& stmts) {
  return Tpl::textString(TplCodegen::kxStatements(Tpl::emptyTxt(), stmts));
}

}  // namespace TplAbsyn
