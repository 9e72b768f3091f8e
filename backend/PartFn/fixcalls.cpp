// The body of a specialised function: its bound inputs chosen, renamed and
// inserted, and its calls rewritten.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "backend/PartFn.hpp"
#include "util/Debug.hpp"

namespace PartFn {

namespace {

// What the rewriting of one body needs, held by reference only. fixCalls, fixCallsAlg and
// fixCallsElse each build one on their own stack from their parameters, so it must not be kept
// beyond that call.
struct Context {
  const Absyn::Path& gpath;
  const std::vector<DAE::Element>& boundInputs;
  const Functions& functions;
  const Absyn::Path& fpath;
};

// References to the bound inputs as they are named inside the specialised body, for example g_k.
// They pass the bound values on to g or to a recursive call.
std::vector<DAE::Exp> boundArgs(const Context& c) {
  std::vector<DAE::Exp> out;
  out.reserve(c.boundInputs.size());
  for (const DAE::Element& e : c.boundInputs) out.push_back(Exp::crefExp(DAEUtil::varCref(e)));
  return out;
}

// A path shorter than three characters simply compares unequal, since compare clamps the length to
// the string.
bool isBoxingPath(const Absyn::Path& p) { return Absyn::pathString(p).compare(0, 3, "qvx") == 0; }

// Visitor for Exp::traverseExp. The context pointer is handed back unchanged in every case, and an
// expression that is not a call returns as it came. The order of the three tests below matters.
std::pair<DAE::Exp, const Context*> fixCall(const std::pair<DAE::Exp, const Context*>& in) {
  const auto& [e, ctx] = in;
  const auto* call = e.is<DAE::CALL>();
  if (call == nullptr) return in;
  const Context& c = *ctx;
  // This test comes first because such a call, if not builtin and not in the function list, would
  // otherwise be taken below for a call of the function-valued input and redirected to g.
  if (isSimpleArg(call->arguments) && isBoxingPath(call->path)) return {call->arguments.front(), ctx};
  // A recursive call that hands the function on must go to the specialisation: inside f, f(x, fn)
  // becomes f_g(x, g_k). Paths are compared as component references.
  if (Exp::crefEqual(Exp::pathToCref(call->path), Exp::pathToCref(c.fpath))) {
    try {
      Absyn::Path p = makeNewFnPath(call->path, c.gpath);
      std::vector<DAE::Exp> args = replaceFnRef(call->arguments, boundArgs(c));
      // Only path and arguments change; the result type stays, as the specialisation returns what
      // f returns.
      return {DAE::CALL{std::move(p), std::move(args), call->tuple, call->builtin, call->type, call->inlineType}, ctx};
    } catch (const Failure&) {
    }
  }
  // A call that is not builtin and names no listed function is taken for a call through the
  // function-valued input. With g_k bound, fn(y) becomes g(y, g_k): the arguments of the call come
  // first, then the bound ones, matching the trailing inputs chosen in buildNewFunctionParts. This
  // relies on the list holding every ordinary function that the body calls.
  if (!call->builtin && DAEUtil::getNamedFunction(call->path, c.functions).empty()) {
    std::vector<DAE::Exp> args = call->arguments;
    for (DAE::Exp& a : boundArgs(c)) args.push_back(std::move(a));
    // The call now goes to a known function, so the boxed result type used for calls through a
    // function value is unboxed.
    return {DAE::CALL{c.gpath, std::move(args), call->tuple, false, Exp::unboxExpType(call->type), call->inlineType},
            ctx};
  }
  return in;
}

DAE::Exp fix(const DAE::Exp& e, const Context& c) { return Exp::traverseExp(e, fixCall, &c).first; }

// One failing expression fails the whole list. fixCallsAlg then keeps the entire statement, so a
// tuple assignment or a match is never half rewritten.
std::vector<DAE::Exp> handleExpList(const std::vector<DAE::Exp>& es, const Context& c) {
  std::vector<DAE::Exp> out;
  out.reserve(es.size());
  for (const DAE::Exp& e : es) {
    try {
      out.push_back(fix(e, c));
    } catch (const Failure&) {
      Debug::fprintln("failtrace", "PartFn.handleExpList2 failed");
      throw;
    }
  }
  return out;
}

// Shared by the equation kinds that have lhs and rhs. Copying first carries over their remaining
// fields.
template <class R>
DAE::Element fixTwo(const R& q, const Context& c) {
  R o = q;
  o.lhs = fix(q.lhs, c);
  o.rhs = fix(q.rhs, c);
  return o;
}

DAE::Element fixElement(const DAE::Element& x, const Context& c) {
  using namespace DAE;
  // A variable without a binding holds no expression to rewrite and reaches the final return
  // unchanged.
  if (const auto* v = x.is<VAR>(); v != nullptr && v->binding) {
    VAR o = *v;
    o.binding = fix(*v->binding, c);
    return o;
  }
  if (const auto* d = x.is<DEFINE>()) return DEFINE{d->componentRef, fix(d->exp, c), d->source};
  if (const auto* d = x.is<INITIALDEFINE>()) return INITIALDEFINE{d->componentRef, fix(d->exp, c), d->source};
  if (const auto* q = x.is<EQUATION>()) return fixTwo(*q, c);
  if (const auto* q = x.is<INITIALEQUATION>()) return fixTwo(*q, c);
  if (const auto* q = x.is<ARRAY_EQUATION>()) return fixTwo(*q, c);
  if (const auto* q = x.is<COMPLEX_EQUATION>()) return fixTwo(*q, c);
  if (const auto* q = x.is<INITIAL_COMPLEX_EQUATION>()) return fixTwo(*q, c);
  if (const auto* a = x.is<ALGORITHM>())
    return ALGORITHM{Algorithm::ALGORITHM{fixCallsAlg(a->algorithm.statementLst, c.functions, c.gpath, c.boundInputs,
                                                      c.fpath)},
                     a->source};
  if (const auto* a = x.is<INITIALALGORITHM>())
    return INITIALALGORITHM{Algorithm::ALGORITHM{fixCallsAlg(a->algorithm.statementLst, c.functions, c.gpath,
                                                             c.boundInputs, c.fpath)},
                            a->source};
  // Element kinds without a case above are passed through as they are.
  return x;
}

Algorithm::Statement fixStatement(const Algorithm::Statement& s, const Context& c) {
  using namespace Algorithm;
  // Nested statements go back through fixCallsAlg, which handles failures one statement at a time.
  // A failure inside a loop body therefore keeps only that inner statement, while a failure in the
  // loop's own condition or range keeps the whole loop.
  auto stmts = [&](const std::vector<Statement>& l) { return fixCallsAlg(l, c.functions, c.gpath, c.boundInputs, c.fpath); };
  if (const auto* a = s.is<STMT_ASSIGN>()) return STMT_ASSIGN{a->type, fix(a->lhs, c), fix(a->rhs, c)};
  if (const auto* a = s.is<STMT_TUPLE_ASSIGN>()) return STMT_TUPLE_ASSIGN{a->type, handleExpList(a->lhsExps, c), fix(a->rhs, c)};
  if (const auto* a = s.is<STMT_ASSIGN_ARR>()) return STMT_ASSIGN_ARR{a->type, a->componentRef, fix(a->rhs, c)};
  if (const auto* i = s.is<STMT_IF>()) {
    DAE::Exp cond = fix(i->condition, c);
    std::vector<Statement> body = stmts(i->statements);
    return STMT_IF{std::move(cond), std::move(body),
                   fixCallsElse(i->elseBranch, c.functions, c.gpath, c.boundInputs, c.fpath)};
  }
  if (const auto* x = s.is<STMT_FOR>()) return STMT_FOR{x->type, x->isArray, x->iterator, fix(x->range, c), stmts(x->statements)};
  if (const auto* w = s.is<STMT_WHILE>()) return STMT_WHILE{fix(w->condition, c), stmts(w->statements)};
  if (const auto* w = s.is<STMT_WHEN>()) {
    DAE::Exp cond = fix(w->condition, c);
    std::vector<Statement> body = stmts(w->statements);
    std::optional<Statement> elseWhen;
    if (w->elseWhen) {
      // The else-when part is a single statement, so it travels as a list of one. fixCallsAlg
      // gives back one statement for each it receives, which is why exactly one is expected here.
      std::vector<Statement> l = stmts({*w->elseWhen});
      if (l.size() != 1) fail();
      elseWhen = std::move(l.front());
    }
    return STMT_WHEN{std::move(cond), std::move(body), std::move(elseWhen), w->helpVarIndices};
  }
  if (const auto* a = s.is<STMT_ASSERT>()) return STMT_ASSERT{fix(a->condition, c), fix(a->message, c)};
  if (const auto* t = s.is<STMT_TERMINATE>()) return STMT_TERMINATE{fix(t->message, c)};
  if (const auto* r = s.is<STMT_REINIT>()) return STMT_REINIT{fix(r->variable, c), fix(r->value, c)};
  if (const auto* n = s.is<STMT_NORETCALL>()) return STMT_NORETCALL{fix(n->callExp, c)};
  if (const auto* t = s.is<STMT_TRY>()) return STMT_TRY{stmts(t->statements)};
  if (const auto* k = s.is<STMT_CATCH>()) return STMT_CATCH{stmts(k->statements)};
  if (const auto* m = s.is<STMT_MATCHCASES>()) return STMT_MATCHCASES{handleExpList(m->caseExps, c)};
  // Statement kinds without a case above come back unchanged.
  return s;
}

bool isInputVar(const DAE::Element& e) {
  const auto* v = e.is<DAE::VAR>();
  return v != nullptr && v->direction == DAE::VarDirection::INPUT;
}

}  // namespace

// The call site in elabExp, the new function and the recursive calls in its body all get their
// name here, so the three agree. A.f with B.g gives the single identifier "A.f_B.g"; any change to
// the scheme must stay in this one place.
Absyn::Path makeNewFnPath(const Absyn::Path& f, const Absyn::Path& g) {
  return Absyn::makeIdentPathFromString(Absyn::pathString(f) + "_" + Absyn::pathString(g));
}

std::vector<DAE::Element> fixCalls(const std::vector<DAE::Element>& elements, const Functions& functions,
                                   const Absyn::Path& gpath, const std::vector<DAE::Element>& boundInputs,
                                   const Absyn::Path& fpath) {
  const Context c{gpath, boundInputs, functions, fpath};
  std::vector<DAE::Element> out;
  out.reserve(elements.size());
  for (const DAE::Element& x : elements) {
    // An element that fails is kept in its old form, so the result has the same length and order
    // as the input and the declarations of the inputs stay in front.
    try {
      out.push_back(fixElement(x, c));
    } catch (const Failure&) {
      out.push_back(x);
    }
  }
  return out;
}

std::vector<Algorithm::Statement> fixCallsAlg(const std::vector<Algorithm::Statement>& stmts,
                                              const Functions& functions, const Absyn::Path& gpath,
                                              const std::vector<DAE::Element>& boundInputs, const Absyn::Path& fpath) {
  const Context c{gpath, boundInputs, functions, fpath};
  std::vector<Algorithm::Statement> out;
  out.reserve(stmts.size());
  for (const Algorithm::Statement& s : stmts) {
    // The same rule for statements: one out for each one in, which the else-when case of
    // fixStatement depends on.
    try {
      out.push_back(fixStatement(s, c));
    } catch (const Failure&) {
      out.push_back(s);
    }
  }
  return out;
}

Algorithm::Else fixCallsElse(const Algorithm::Else& e, const Functions& functions, const Absyn::Path& gpath,
                             const std::vector<DAE::Element>& boundInputs, const Absyn::Path& fpath) {
  const Context c{gpath, boundInputs, functions, fpath};
  // Each branch of an else-if chain is handled by its own call with its own catch. A failing
  // condition keeps that branch and everything after it unchanged, while earlier branches keep
  // their rewriting.
  try {
    if (const auto* i = e.is<Algorithm::ELSEIF>()) {
      DAE::Exp cond = fix(i->condition, c);
      std::vector<Algorithm::Statement> body = fixCallsAlg(i->statements, functions, gpath, boundInputs, fpath);
      return Algorithm::ELSEIF{std::move(cond), std::move(body),
                               fixCallsElse(i->elseBranch, functions, gpath, boundInputs, fpath)};
    }
    if (const auto* l = e.is<Algorithm::ELSE>())
      return Algorithm::ELSE{fixCallsAlg(l->statements, functions, gpath, boundInputs, fpath)};
  } catch (const Failure&) {
  }
  // Reached by an empty else branch as well as after a failure.
  return e;
}

// Exactly one argument is required: a literal, a reference of builtin type, or a call yielding a
// builtin type. Since fixCall puts the argument in place of the call around it, anything else,
// such as a record or an arithmetic expression, makes it keep the call.
bool isSimpleArg(const std::vector<DAE::Exp>& args) {
  if (args.size() != 1) return false;
  const DAE::Exp& a = args.front();
  if (a.is<DAE::ICONST>() || a.is<DAE::RCONST>() || a.is<DAE::SCONST>() || a.is<DAE::BCONST>()) return true;
  if (const auto* c = a.is<DAE::CREF>()) return Exp::typeBuiltin(c->type);
  if (const auto* c = a.is<DAE::CALL>()) {
    // One level of boxing is looked through, so a call returning a boxed Real counts like one
    // returning Real.
    if (const auto* b = c->type.is<DAE::ET_BOXED>()) return Exp::typeBuiltin(b->type);
    return Exp::typeBuiltin(c->type);
  }
  return false;
}

std::vector<DAE::Exp> replaceFnRef(const std::vector<DAE::Exp>& args, const std::vector<DAE::Exp>& newArgs) {
  for (size_t k = 0; k < args.size(); ++k) {
    const auto* c = args[k].is<DAE::CREF>();
    // The type of the reference decides, not its name. Ordinary variables passed along are
    // skipped.
    if (c == nullptr || !(c->type.is<DAE::ET_FUNCTION>() || c->type.is<DAE::ET_FUNCTION_NAME>())) continue;
    // For arguments a, fn and new arguments p, q the result is a, p, q. With no new arguments the
    // reference just disappears. Later function references stay.
    std::vector<DAE::Exp> out(args.begin(), args.begin() + static_cast<long>(k));
    out.insert(out.end(), newArgs.begin(), newArgs.end());
    out.insert(out.end(), args.begin() + static_cast<long>(k) + 1, args.end());
    return out;
  }
  fail();
}

bool isInput(const DAE::Element& e) { return isInputVar(e); }

// Both conditions must hold for an element to be dropped: it is an input and its type is a
// function. Outputs and local variables of function type stay, as do elements that are not
// variables.
bool isNotFunctionInput(const DAE::Element& e) {
  const auto* v = e.is<DAE::VAR>();
  return !(v != nullptr && v->direction == DAE::VarDirection::INPUT && v->type.kind.is<Types::T_FUNCTION>());
}

bool isNotFunctionType(const Types::FuncArg& arg) { return !arg.second.kind.is<Types::T_FUNCTION>(); }

DAE::Element renameInput(const DAE::Element& e, const std::string& prefix) {
  if (!isInputVar(e)) {
    Debug::fprintln("failtrace", "PartFn.renameInput failed - expected input variable");
    fail();
  }
  // The prefix keeps inputs of g apart from variables of f with the same name: input k of g
  // becomes g_k, so an f that has its own k is not disturbed.
  return DAEUtil::replaceCrefInVar(Exp::prependStringCref(prefix + "_", e.as<DAE::VAR>().componentRef), e);
}

// The elements are not checked for being inputs; the caller passes a list already filtered. A
// negative n takes the whole list, and an n beyond the end is cut to its length.
std::vector<DAE::Element> getFirstNInputs(const std::vector<DAE::Element>& list, long n) {
  const size_t k = n < 0 ? list.size() : std::min(list.size(), static_cast<size_t>(n));
  return std::vector<DAE::Element>(list.begin(), list.begin() + static_cast<long>(k));
}

std::vector<DAE::Element> insertAfterInputs(const std::vector<DAE::Element>& elements,
                                            const std::vector<DAE::Element>& newInputs) {
  // Only the unbroken run at the start counts. In x, y, output r, input z the run is 2, and the
  // new inputs go between y and r.
  size_t run = 0;
  while (run < elements.size() && isInputVar(elements[run])) ++run;
  if (run == 0) {
    Debug::fprintln("failtrace", "PartFn.insertAfterInputs failed - no inputs found");
    if (elements.empty()) Debug::fprintln("failtrace", "PartFn.insertAfterInputs failed - no inputs found");
    fail();
  }
  std::vector<DAE::Element> out(elements.begin(), elements.begin() + static_cast<long>(run));
  out.insert(out.end(), newInputs.begin(), newInputs.end());
  out.insert(out.end(), elements.begin() + static_cast<long>(run), elements.end());
  return out;
}

// The variable is named by the printed component reference, so it carries the renamed form such as
// g_k. It keeps the declared type and is marked as an unbound input.
Types::Var buildTypeVar(const DAE::Element& e) {
  const auto* v = e.is<DAE::VAR>();
  if (v == nullptr) {
    Debug::fprintln("failtrace", "- PartFn.buildTypeVar failed");
    fail();
  }
  Types::Attributes attr{false, false, SCode::Accessibility::READ_ONLY, SCode::Variability::VAR,
                         Absyn::Direction::INPUT, Absyn::InnerOuter::UNSPECIFIED};
  return Types::Var{Exp::printComponentRefStr(v->componentRef), attr, false, v->type, Types::UNBOUND{}};
}

}  // namespace PartFn
