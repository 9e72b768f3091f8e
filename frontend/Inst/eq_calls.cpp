// Assert, terminate, reinit, calls used as equations and the operators of
// the connection graph (Connections.root, Connections.potentialRoot and
// Connections.branch, which record roots and branches and add no element).
// None of them moves the class state.
#include "model/DAEUtil.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/Error.hpp"

namespace Inst::eqcases {

namespace {

// Properties of any shape other than PROP give false instead of failing, so the callers below get
// to report the arguments before they give up.
bool isPropOf(const Types::Properties& p, bool (*kind)(const Types::TType&)) {
  const auto* pp = p.is<Types::PROP>();
  return pp && kind(pp->type.kind);
}
bool isString(const Types::TType& t) { return t.is<Types::T_STRING>() != nullptr; }
bool isBool(const Types::TType& t) { return t.is<Types::T_BOOL>() != nullptr; }

// The element gets a new function tree of its own; functions met while its expressions were
// elaborated come in only when the caller joins this list with theirs.
DAE::DAElist single(DAE::Element element) { return DAE::DAElist{{std::move(element)}, DAEUtil::avlTreeNew()}; }

// The reference of a graph operator's argument, elaborated and prefixed.
struct GraphRef {
  Env::Cache cache;
  DAE::ComponentRef cref;
  DAE::DAElist dae;
};
// Fails for any argument that is not written as a plain reference, such as a literal or a call.
// The returned cache is the one to use for the next step.
GraphRef graphRef(const EquationArgs& a, const Env::Cache& cache, const Absyn::Exp& arg) {
  const auto* c = arg.is<Absyn::CREF>();
  if (!c) fail();
  auto [cache1, exp, prop, access, dae] = Static::elabCref(cache, a.env, c->componentRef, false, false);
  const auto& ref = exp.as<DAE::CREF>();
  return {cache1, Prefix::prefixCref(a.prefix, ref.componentRef), dae};
}

// The name after "Connections." of a graph operator's call, or "".
std::string graphOperator(const Absyn::ComponentRef& name) {
  const auto* q = name.is<Absyn::CREF_QUAL>();
  // The qualifier must carry no subscripts and be followed by exactly one unsubscripted name:
  // Connections.root gives "root", while Connections[1].root and Connections.a.root both give "",
  // which the caller treats as no graph operator.
  if (!q || q->name != "Connections" || !q->subScripts.empty()) return "";
  const auto* id = q->componentRef.is<Absyn::CREF_IDENT>();
  if (!id || !id->subscripts.empty()) return "";
  return id->name;
}

// Only the cache, the elements and the graph differ from what came in; the instance hierarchy and
// connect sets are handed back from the arguments as they were.
SectionResult graphResult(const EquationArgs& a, const Env::Cache& cache, const DAE::DAElist& dae,
                           const ConnectionGraph::ConnectionGraph& graph) {
  return {cache, a.env, a.ih, dae, a.sets, a.state, graph};
}

// Cases of the graph operators; fails when the call has none of their
// shapes or a step fails.
SectionResult graphOperatorEquation(const EquationArgs& a, const SCode::EQ_NORETCALL& eq) {
  std::string op = graphOperator(eq.functionName);
  const auto* args = eq.functionArgs.is<Absyn::FUNCTIONARGS>();
  if (op.empty() || !args) fail();
  const std::vector<Absyn::Exp>& pos = args->args;
  const std::vector<Absyn::NamedArg>& named = args->argNames;
  if (op == "root" && pos.size() == 1 && named.empty()) {
    GraphRef r = graphRef(a, a.cache, pos[0]);
    return graphResult(a, r.cache, r.dae, ConnectionGraph::addDefiniteRoot(a.graph, r.cref));
  }
  if (op == "potentialRoot") {
    if (pos.size() == 1 && named.size() == 1 && named[0].argName == "priority") {
      // Only a literal Real is taken here. With a named argument present, none of the later shapes
      // can match, so anything else ends at the fail below.
      if (const auto* p = named[0].argValue.is<Absyn::REAL>()) {
        try {
          GraphRef r = graphRef(a, a.cache, pos[0]);
          return graphResult(a, r.cache, r.dae, ConnectionGraph::addPotentialRoot(a.graph, r.cref, p->value));
        } catch (const Failure&) {
        }
      }
    }
    if (pos.size() == 1 && named.empty()) {
      GraphRef r = graphRef(a, a.cache, pos[0]);
      // Without a priority the root is recorded with 0.0.
      return graphResult(a, r.cache, r.dae, ConnectionGraph::addPotentialRoot(a.graph, r.cref, 0.0));
    }
    if (pos.size() == 2 && named.empty()) {
      // An Integer literal is widened, so potentialRoot(x, 2) records the priority 2.0. If the
      // reference fails, the Real test below cannot match the same literal, and the operator
      // fails.
      if (const auto* i = pos[1].is<Absyn::INTEGER>()) {
        try {
          GraphRef r = graphRef(a, a.cache, pos[0]);
          return graphResult(a, r.cache, r.dae,
                             ConnectionGraph::addPotentialRoot(a.graph, r.cref, static_cast<double>(i->value)));
        } catch (const Failure&) {
        }
      }
      if (const auto* x = pos[1].is<Absyn::REAL>()) {
        GraphRef r = graphRef(a, a.cache, pos[0]);
        return graphResult(a, r.cache, r.dae, ConnectionGraph::addPotentialRoot(a.graph, r.cref, x->value));
      }
    }
    fail();
  }
  if (op == "branch" && pos.size() == 2 && named.empty()) {
    GraphRef r1 = graphRef(a, a.cache, pos[0]);
    // The second reference continues from the first one's cache. The branch is added only once
    // both have elaborated, so a failure in either leaves the graph unchanged.
    GraphRef r2 = graphRef(a, r1.cache, pos[1]);
    return graphResult(a, r2.cache, DAEUtil::joinDaes(r1.dae, r2.dae),
                       ConnectionGraph::addBranch(a.graph, r1.cref, r2.cref));
  }
  fail();
}

// The arguments of an assert or terminate that its typing rejects, reported
// as those of any other built-in operator.
void reportBuiltinArguments(const std::string& name, const std::vector<Absyn::Exp>& args) {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + Dump::printExpStr(args[i]);
  Error::addMessage(Error::WRONG_TYPE_OR_NO_OF_ARGS, {text + ")'.\n"});
}

}  // namespace

// The type is tested on the elaborated message, before prefixing. A mismatch is reported with the
// message as it was written in the source, then fails.
SectionResult terminateEquation(const EquationArgs& a, const SCode::EQ_TERMINATE& eq) {
  Elaborated m = elabEquationExp(a.cache, a.env, eq.message, a.impl, true);
  if (!isPropOf(m.prop, isString)) {
    reportBuiltinArguments("terminate", {eq.message});
    fail();
  }
  auto [cache1, message] = Prefix::prefixExp(m.cache, a.env, m.exp, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  return {cache1, a.env, a.ih, DAEUtil::joinDaes(single(DAE::TERMINATE{message, source}), m.dae), a.sets, a.state,
          a.graph};
}

SectionResult assertEquation(const EquationArgs& a, const SCode::EQ_ASSERT& eq) {
  Elaborated c = elabEquationExp(a.cache, a.env, eq.condition, a.impl, true);
  // Both arguments are elaborated before either type is looked at, so one report covers a wrong
  // condition, a wrong message or both. Each step takes the cache of the step before it, through
  // to cache2 in the result.
  Elaborated m = elabEquationExp(c.cache, a.env, eq.message, a.impl, true);
  if (!isPropOf(c.prop, isBool) || !isPropOf(m.prop, isString)) {
    reportBuiltinArguments("assert", {eq.condition, eq.message});
    fail();
  }
  auto [cache1, condition] = Prefix::prefixExp(m.cache, a.env, c.exp, a.prefix);
  auto [cache2, message] = Prefix::prefixExp(cache1, a.env, m.exp, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  return {cache2, a.env, a.ih, DAEUtil::joinDaeLst({single(DAE::ASSERT{condition, message, source}), c.dae, m.dae}),
          a.sets, a.state, a.graph};
}

SectionResult reinitEquation(const EquationArgs& a, const SCode::EQ_REINIT& eq) {
  Absyn::Exp refSyntax = Absyn::CREF{eq.cref};
  // The target is elaborated twice: here as an expression, whose result becomes the left side
  // given to condenseArrayEquation, and next as a reference, whose properties tell whether it may
  // be reinitialised and which type the value must have.
  Elaborated e1 = elabEquationExp(a.cache, a.env, refSyntax, a.impl, true);
  auto [cache1, refExp, refProp, access, refDae] = Static::elabCref(e1.cache, a.env, eq.cref, a.impl, false);
  // Only a variable can be given a new value (a constant's reference has
  // already become its value).
  if (const auto* rp = refProp.is<Types::PROP>(); rp && Types::isParameterOrConstant(rp->constness)) {
    Error::addMessage(Error::REINIT_NOT_VARIABLE,
                      {Dump::printComponentRefStr(eq.cref),
                       rp->constness == Types::Const::C_CONST ? "constant" : "parameter"});
    fail();
  }
  // This comes after the constness test because a constant has already turned into its value and
  // is no longer a reference; tested first, it would fail without the REINIT_NOT_VARIABLE message.
  if (!refExp.is<DAE::CREF>()) fail();
  Elaborated e2 = elabEquationExp(cache1, a.env, eq.expReinit, a.impl, true);
  // The value in the reference's type.
  DAE::Exp value = Types::matchProp(e2.exp, e2.prop, refProp, true).first;
  CondenseResult c =
      condenseArrayEquation(e2.cache, a.env, refSyntax, eq.expReinit, e1.exp, value, refProp, e2.prop, a.impl);
  auto [cache2, rhs] = Prefix::prefixExp(c.cache, a.env, c.rhs, a.prefix);
  auto [cache3, lhs] = Prefix::prefixExp(cache2, a.env, c.lhs, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  // The reinit is first built as an ordinary equality between target and value, by the same call
  // that plain equations use, and so may give several elements.
  DAE::DAElist d = instEqEquation(lhs, c.lprop, rhs, e2.prop, source, a.initial);
  // Rewriting happens before the join, so only the elements of this equality are turned into
  // reinit form, and not those that came from elaborating the two sides.
  for (DAE::Element& element : d.elements) element = makeDAEArrayEqToReinitForm(element);
  return {cache3, a.env, a.ih, DAEUtil::joinDaeLst({d, e1.dae, refDae, e2.dae, c.dae}), a.sets, a.state, a.graph};
}

// Graph operators are tried first, and any failure there, whether a wrong shape or a failed step,
// falls through to the general case. Connections.root(x, y), for example, has one argument too
// many and is elaborated as a normal call. That second attempt starts again from the caller's
// cache and graph, so nothing of the failed one is kept; a failure in it does reach the caller.
SectionResult callEquation(const EquationArgs& a, const SCode::EQ_NORETCALL& eq) {
  try {
    return graphOperatorEquation(a, eq);
  } catch (const Failure&) {
  }
  // Any call: one NORETCALL per call it elaborates to.
  Absyn::Exp call = Absyn::CALL{eq.functionName, eq.functionArgs};
  // Vectorising is switched off here, unlike for the other equations in this file; the split into
  // single calls is left to instEquationNoRetCallVectorization, after prefixing.
  Elaborated e = elabEquationExp(a.cache, a.env, call, a.impl, false);
  auto [cache1, exp] = Prefix::prefixExp(e.cache, a.env, e.exp, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  DAE::DAElist d = instEquationNoRetCallVectorization(exp, source);
  return {cache1, a.env, a.ih, DAEUtil::joinDaes(d, e.dae), a.sets, a.state, a.graph};
}

}  // namespace Inst::eqcases
