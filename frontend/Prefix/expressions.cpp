// Prefixing typed expressions and the declarations and statements of value
// blocks: a reference is prefixed when it names a variable of the innermost
// scope, and stays as it is otherwise.
//
// Iterators are never prefixed: one found in a for-loop scope names no
// component of the instance (a.i for the i of `for i in 1:2 loop` would be
// a variable that does not exist), and inside a reduction's body or a value
// block's for statement the iterator's name means the iterator even where a
// local variable of that name exists.
#include <string>
#include <utility>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Prefix.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Prefix {

namespace {

// A reference is judged by its first name alone, so x.y.z counts as x. Kinds without a name give
// none, and localCref then leaves them without a prefix.
std::optional<std::string> firstIdent(const DAE::ComponentRef& cref) {
  if (auto q = cref.is<DAE::CREF_QUAL>()) return q->ident;
  if (auto i = cref.is<DAE::CREF_IDENT>()) return i->ident;
  return std::nullopt;
}

// Whether a reference with this first name is a variable of the innermost
// scope: the for-loop scopes in front of it are passed through, and a name
// found in one of them is a loop iterator, which is not.
bool isLocalVariable(const Env::Env& env, const std::string& name) {
  for (const Env::Frame& frame : env) {
    const Env::Item* item = Env::avlTreeFind(frame->classesAndVars, name);
    bool isVar = item && item->is<Env::VAR>();
    // The first frame that is not a for-loop scope decides the answer, and frames beyond it are
    // not consulted. With a loop scope holding i in front of a scope holding i and x, the name x
    // gives true, while i gives false because the loop scope hides the outer one.
    if (frame->scopeName != std::optional<std::string>(Env::forScopeName)) return isVar;
    if (isVar) return false;
  }
  return false;
}

void traceFailure(const DAE::Exp& exp) {
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprint("failtrace", "-prefix_exp failed on exp:" + Exp::printExpStr(exp) + "\n");
}

// One walk: the environment and prefix stay, the cache is threaded, and the
// iterator names bound by the enclosing reductions and for statements stay
// unprefixed.
struct Walker {
  // The environment and prefix are held by reference, so a Walker may only live as long as the
  // arguments of the call that creates it. The bound names act as a stack: nested constructs may
  // push the same name twice, and each pops exactly its own entry.
  const Env::Env& env;
  const Prefix& prefix;
  Env::Cache cache;
  std::vector<std::string> bound;

  bool isBound(const std::string& name) const {
    for (const auto& b : bound)
      if (b == name) return true;
    return false;
  }

  // The prefixed reference when it names a local variable; none otherwise.
  std::optional<DAE::ComponentRef> localCref(const DAE::ComponentRef& cref) {
    std::optional<std::string> first = firstIdent(cref);
    // The bound names are checked before the environment, since the environment is not extended
    // while walking and could still show a component with the iterator's name. With prefix a.b, a
    // local x.y becomes a.b.x.y.
    if (!first || isBound(*first) || !isLocalVariable(env, *first)) return std::nullopt;
    return prefixCref(prefix, cref);
  }

  // The subscripts of a reference are expressions of the scope where the
  // reference is written, whatever the reference names: a.b.v[k] and a
  // package's Data.gain[k] inside component a read a.k.
  std::vector<DAE::Subscript> subscripts(const std::vector<DAE::Subscript>& subs) {
    std::vector<DAE::Subscript> out;
    out.reserve(subs.size());
    for (const DAE::Subscript& s : subs) {
      if (const auto* i = s.is<DAE::INDEX>())
        out.push_back(DAE::INDEX{exp(i->exp)});
      else if (const auto* l = s.is<DAE::SLICE>())
        out.push_back(DAE::SLICE{exp(l->exp)});
      else
        out.push_back(s);
    }
    return out;
  }

  // Literal subscripts and those without an expression come out of the walk unchanged. Telling
  // them apart here lets crefSubscripts keep the original reference instead of rebuilding it.
  static bool readsNames(const std::vector<DAE::Subscript>& subs) {
    for (const DAE::Subscript& s : subs) {
      const DAE::Exp* e = nullptr;
      if (const auto* i = s.is<DAE::INDEX>()) e = &i->exp;
      if (const auto* l = s.is<DAE::SLICE>()) e = &l->exp;
      if (e && !(e->is<DAE::ICONST>() || e->is<DAE::BCONST>() || e->is<DAE::RCONST>() || e->is<DAE::SCONST>()))
        return true;
    }
    return false;
  }

  DAE::ComponentRef crefSubscripts(const DAE::ComponentRef& cref) {
    bool reads = false;
    // The loop goes down the qualified reference and stops at the first component whose subscripts
    // need walking, or at the last component. Returning cref itself when none does matters to
    // record, which compares identities to decide whether the expression can be kept.
    for (const DAE::ComponentRef* c = &cref; !reads;) {
      if (const auto* q = c->is<DAE::CREF_QUAL>()) {
        reads = readsNames(q->subscripts);
        c = &q->rest;
      } else {
        if (const auto* i = c->is<DAE::CREF_IDENT>()) reads = readsNames(i->subscripts);
        break;
      }
    }
    if (!reads) return cref;
    return rebuiltSubscripts(cref);
  }

  // Names and types are kept, and only the subscripts are replaced, from the outermost component
  // inwards. No prefix is put in front here; that is left to localCref.
  DAE::ComponentRef rebuiltSubscripts(const DAE::ComponentRef& cref) {
    if (const auto* q = cref.is<DAE::CREF_QUAL>()) {
      std::vector<DAE::Subscript> subs = subscripts(q->subscripts);
      return DAE::CREF_QUAL{q->ident, q->type, std::move(subs), rebuiltSubscripts(q->rest)};
    }
    if (const auto* i = cref.is<DAE::CREF_IDENT>()) return DAE::CREF_IDENT{i->ident, i->type, subscripts(i->subscripts)};
    return cref;
  }

  std::vector<DAE::Exp> list(const std::vector<DAE::Exp>& exps) {
    std::vector<DAE::Exp> out;
    out.reserve(exps.size());
    for (const auto& e : exps) out.push_back(exp(e));
    return out;
  }

  DAE::Exp exp(const DAE::Exp& e) {
    // Binary operations take the loop in binaryChain, which writes its own trace lines. Every
    // other kind goes through record, and its failure is traced here before it travels on, so the
    // innermost expression is reported first.
    if (e.is<DAE::BINARY>()) return binaryChain(e);
    RuntimeOptions::enter("Prefix.prefixExp");
    try {
      return record(e);
    } catch (const Failure&) {
      traceFailure(e);
      throw;
    }
  }

  // A left-nested chain of binary operations (a long sum) is walked in a
  // loop: the leftmost operand first, then each right operand from the
  // inside out, as the recursion would; a failure writes the line of every
  // enclosing operation, innermost first.
  DAE::Exp binaryChain(const DAE::Exp& top) {
    RuntimeOptions::enter("Prefix.prefixExp");
    std::vector<const DAE::BINARY*> spine;
    const DAE::Exp* cur = &top;
    // For ((a + b) + c) + d the spine holds the operations ending in d, c and b, in that order,
    // and cur stops at a. The pointers refer to nodes inside top, which stays alive during the
    // walk. A right operand that is itself binary starts a chain of its own through exp.
    while (const DAE::BINARY* b = cur->is<DAE::BINARY>()) {
      spine.push_back(b);
      cur = &b->left;
    }
    size_t level = spine.size();
    auto traceFrom = [&](size_t k) {
      if (!ZubOptions::debugFlag("failtrace")) return;
      // spine[k] is the operation built from the node at that depth.
      std::vector<DAE::Exp> nodes;
      // The nodes are gathered again from the top, so nodes[k] matches spine[k]. If c fails in ((a
      // + b) + c) + d, k is 1, and the lines are for (a + b) + c and then for the whole sum; a + b
      // was already complete and is not reported.
      for (const DAE::Exp* n = &top; n->is<DAE::BINARY>(); n = &n->as<DAE::BINARY>().left)
        nodes.push_back(*n);
      for (size_t j = k + 1; j-- > 0;) traceFailure(nodes[j]);
    };
    DAE::Exp acc;
    try {
      acc = exp(*cur);
    } catch (const Failure&) {
      // The leftmost operand lies inside every operation of the chain, so all of them are traced.
      // Since top is a binary operation, the spine has at least one entry and level - 1 cannot
      // wrap around.
      traceFrom(level - 1);
      throw;
    }
    // The chain is rebuilt from the innermost operation outwards, with acc as the finished left
    // side. After the test, level is the index of the current operation, which is the depth
    // traceFrom expects if the right operand fails.
    while (level-- > 0) {
      const DAE::BINARY* b = spine[level];
      try {
        DAE::Exp right = exp(b->right);
        acc = DAE::BINARY{acc, b->op, right};
      } catch (const Failure&) {
        traceFrom(level);
        throw;
      }
    }
    return acc;
  }

  DAE::Exp record(const DAE::Exp& e) {
    using namespace DAE;
    if (e.is<ICONST>() || e.is<RCONST>() || e.is<SCONST>() || e.is<BCONST>()) return e;
    if (auto c = e.is<CREF>()) {
      // The subscripts are walked before the prefix is added, so the indices that the prefix
      // itself brings in are not walked again. With prefix a and local variables v and k, v[k]
      // first becomes v[a.k] and then a.v[a.k].
      const DAE::ComponentRef cref = crefSubscripts(c->componentRef);
      if (auto p = localCref(cref)) return CREF{*p, c->type};
      // Nothing changed if crefSubscripts returned the reference it was given, so the original
      // expression is handed back. Otherwise the reference keeps its unprefixed name but carries
      // the rewritten subscripts.
      if (cref.identity() == c->componentRef.identity()) return e;
      return CREF{cref, c->type};
    }
    if (auto b = e.is<LBINARY>()) {
      DAE::Exp l = exp(b->left);
      return LBINARY{l, b->op, exp(b->right)};
    }
    if (auto b = e.is<RELATION>()) {
      DAE::Exp l = exp(b->left);
      return RELATION{l, b->op, exp(b->right)};
    }
    if (auto u = e.is<UNARY>()) return UNARY{u->op, exp(u->operand)};
    if (auto u = e.is<LUNARY>()) return LUNARY{u->op, exp(u->operand)};
    if (auto i = e.is<IFEXP>()) {
      DAE::Exp c = exp(i->condition);
      DAE::Exp t = exp(i->thenBranch);
      return IFEXP{c, t, exp(i->elseBranch)};
    }
    if (auto c = e.is<CALL>())
      return CALL{c->path, list(c->arguments), c->tuple, c->builtin, c->type, c->inlineType};
    if (auto a = e.is<ARRAY>()) return ARRAY{a->type, a->scalar, list(a->elements)};
    if (auto m = e.is<MATRIX>()) {
      std::vector<std::vector<MatrixEntry>> rows;
      rows.reserve(m->rows.size());
      for (const auto& row : m->rows) {
        std::vector<MatrixEntry> r;
        r.reserve(row.size());
        for (const auto& [x, scalar] : row) r.emplace_back(exp(x), scalar);
        rows.push_back(std::move(r));
      }
      return MATRIX{m->type, m->rowCount, std::move(rows)};
    }
    if (auto r = e.is<RANGE>()) {
      DAE::Exp start = exp(r->start);
      std::optional<DAE::Exp> step;
      // A range without a step stays without one, and the step is walked between start and stop.
      if (r->step) step = exp(*r->step);
      return RANGE{r->type, start, step, exp(r->stop)};
    }
    if (auto t = e.is<TUPLE>()) return TUPLE{list(t->elements)};
    if (auto c = e.is<CAST>()) return CAST{c->type, exp(c->operand)};
    if (auto a = e.is<ASUB>()) return asub(*a);
    if (auto s = e.is<SIZE>()) {
      DAE::Exp array = exp(s->array);
      std::optional<DAE::Exp> dim;
      if (s->dimension) dim = exp(*s->dimension);
      return SIZE{array, dim};
    }
    if (auto r = e.is<REDUCTION>()) {
      // The iterator is bound for the body only. In a reduction of i * x over 1:i with prefix a
      // and local variables x and i, the body becomes i * a.x, while the range, walked after the
      // pop, becomes 1:a.i.
      bound.push_back(r->iterator);
      DAE::Exp body;
      try {
        body = exp(r->body);
      } catch (const Failure&) {
        // The name must be popped on failure too, because asub can catch the exception and go on
        // with the same Walker. A leftover entry would keep later references of that name from
        // being prefixed.
        bound.pop_back();
        throw;
      }
      bound.pop_back();
      return REDUCTION{r->path, body, r->iterator, exp(r->range)};
    }
    if (auto v = e.is<VALUEBLOCK>()) {
      std::vector<DAE::Element> decls = declarations(v->declarations);
      std::vector<Algorithm::Statement> stmts = statements(v->statements);
      return VALUEBLOCK{v->type, decls, stmts, exp(v->result)};
    }
    if (auto l = e.is<LIST>()) return LIST{l->type, list(l->elements)};
    if (auto c = e.is<CONS>()) {
      DAE::Exp head = exp(c->head);
      return CONS{c->type, head, exp(c->tail)};
    }
    if (auto t = e.is<META_TUPLE>()) return META_TUPLE{list(t->elements)};
    if (auto o = e.is<META_OPTION>()) {
      if (!o->value) return e;
      return META_OPTION{exp(*o->value)};
    }
    // PARTEVALFUNCTION, CODE, END, METARECORDCALL.
    fail();
  }

  // An indexed local variable is tried first. If the reference is not local, or a subscript fails,
  // the cache is restored and the general form below walks everything again. A failing subscript
  // is therefore walked and traced a second time, and it is this second failure that reaches the
  // caller.
  DAE::Exp asub(const DAE::ASUB& a) {
    if (auto c = a.array.is<DAE::CREF>()) {
      Env::Cache before = cache;
      try {
        if (auto p = localCref(crefSubscripts(c->componentRef))) {
          std::vector<DAE::Exp> subs = list(a.subscripts);
          return DAE::ASUB{DAE::CREF{*p, c->type}, subs};
        }
      } catch (const Failure&) {
      }
      cache = before;
    }
    std::vector<DAE::Exp> subs = list(a.subscripts);
    return DAE::ASUB{exp(a.array), subs};
  }

  std::vector<DAE::Element> declarations(const std::vector<DAE::Element>& decls) {
    std::vector<DAE::Element> out;
    out.reserve(decls.size());
    for (const DAE::Element& d : decls) {
      try {
        if (auto v = d.is<DAE::VAR>()) {
          DAE::VAR nv = *v;
          // A declared name gets the prefix without a scope test, since it is the declaration
          // itself and not a use to be resolved. The copy keeps the variable's other fields as
          // they were.
          nv.componentRef = prefixCref(prefix, v->componentRef);
          out.push_back(std::move(nv));
          continue;
        }
        // Elements that are neither variables nor equations are expected to fail at this
        // conversion, which leads to the printed message below. With nested value blocks, each
        // enclosing declaration list prints the message again.
        const DAE::EQUATION& eq = d.as<DAE::EQUATION>();
        DAE::Exp lhs = exp(eq.lhs);
        DAE::Exp rhs = exp(eq.rhs);
        out.push_back(DAE::EQUATION{lhs, rhs, eq.source});
      } catch (const Failure&) {
        print("Prefix.prefixDecls failed\n");
        throw;
      }
    }
    return out;
  }

  std::vector<Algorithm::Statement> statements(const std::vector<Algorithm::Statement>& stmts) {
    std::vector<Algorithm::Statement> out;
    out.reserve(stmts.size());
    for (const auto& s : stmts) out.push_back(statement(s));
    return out;
  }

  Algorithm::Statement statement(const Algorithm::Statement& s) {
    using namespace Algorithm;
    RuntimeOptions::enter("Prefix.prefixStatements");
    if (auto a = s.is<STMT_ASSIGN>()) {
      DAE::Exp lhs = exp(a->lhs);
      return STMT_ASSIGN{a->type, lhs, exp(a->rhs)};
    }
    if (auto a = s.is<STMT_TUPLE_ASSIGN>()) {
      // The right side is walked before the targets, so if both would fail, it is the right side
      // that is reported.
      DAE::Exp rhs = exp(a->rhs);
      return STMT_TUPLE_ASSIGN{a->type, list(a->lhsExps), rhs};
    }
    if (auto a = s.is<STMT_ASSIGN_ARR>()) {
      // The target of an array assignment is prefixed unconditionally. This differs from
      // STMT_ASSIGN, whose left side goes through exp and is prefixed only if it names a local
      // variable that is not bound as an iterator.
      DAE::ComponentRef target = prefixCref(prefix, a->componentRef);
      return STMT_ASSIGN_ARR{a->type, target, exp(a->rhs)};
    }
    if (auto i = s.is<STMT_IF>()) {
      DAE::Exp cond = exp(i->condition);
      std::vector<Statement> body = statements(i->statements);
      return STMT_IF{cond, body, elsePart(i->elseBranch)};
    }
    if (auto f = s.is<STMT_FOR>()) {
      // The range is walked before the iterator is bound, so a use of the same name in it still
      // means the surrounding variable. As with reductions, the binding is removed on both ways
      // out of the body.
      DAE::Exp range = exp(f->range);
      bound.push_back(f->iterator);
      std::vector<Statement> body;
      try {
        body = statements(f->statements);
      } catch (const Failure&) {
        bound.pop_back();
        throw;
      }
      bound.pop_back();
      return STMT_FOR{f->type, f->isArray, f->iterator, range, body};
    }
    if (auto w = s.is<STMT_WHILE>()) {
      DAE::Exp cond = exp(w->condition);
      return STMT_WHILE{cond, statements(w->statements)};
    }
    if (auto a = s.is<STMT_ASSERT>()) {
      DAE::Exp cond = exp(a->condition);
      return STMT_ASSERT{cond, exp(a->message)};
    }
    if (auto t = s.is<STMT_TRY>()) return STMT_TRY{statements(t->statements)};
    if (auto c = s.is<STMT_CATCH>()) return STMT_CATCH{statements(c->statements)};
    if (s.is<STMT_RETURN>() || s.is<STMT_BREAK>() || s.is<STMT_THROW>() || s.is<STMT_GOTO>() ||
        s.is<STMT_LABEL>())
      return s;
    // when, terminate, reinit, no-return calls and the later kinds.
    fail();
  }

  Algorithm::Else elsePart(const Algorithm::Else& e) {
    using namespace Algorithm;
    if (e.is<NOELSE>()) return e;
    if (auto ei = e.is<ELSEIF>()) {
      RuntimeOptions::enter("Prefix.prefixElse");
      DAE::Exp cond = exp(ei->condition);
      // The rest of the else chain is walked before this branch's own statements, so a failure in
      // a later branch shows up first. The recursion ends at NOELSE or ELSE.
      Else rest = elsePart(ei->elseBranch);
      return ELSEIF{cond, statements(ei->statements), rest};
    }
    return ELSE{statements(e.as<ELSE>().statements)};
  }
};

}  // namespace

std::pair<Env::Cache, DAE::Exp> prefixExp(const Env::Cache& cache, const Env::Env& env,
                                          const DAE::Exp& exp, const Prefix& prefix) {
  // Without a prefix the expression is returned unwalked. Kinds that record rejects therefore pass
  // here, although they fail under a real prefix.
  if (prefix.is<NOPRE>()) return {cache, exp};
  // Every call starts with no bound names. Iterators of reductions or for statements around the
  // expression are not known here, unless the environment holds them in a for-loop scope.
  Walker w{env, prefix, cache, {}};
  DAE::Exp result = w.exp(exp);
  return {w.cache, result};
}

std::pair<Env::Cache, std::vector<DAE::Exp>> prefixExpList(const Env::Cache& cache,
                                                           const Env::Env& env,
                                                           const std::vector<DAE::Exp>& exps,
                                                           const Prefix& prefix) {
  if (prefix.is<NOPRE>()) return {cache, exps};
  Walker w{env, prefix, cache, {}};
  std::vector<DAE::Exp> result = w.list(exps);
  return {w.cache, result};
}

std::pair<Env::Cache, std::vector<DAE::Element>> prefixDecls(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Element>& decls,
    const std::vector<DAE::Element>& acc, const Prefix& prefix) {
  // There is no shortcut for NOPRE here, nor in prefixStatements and prefixElse. The walk still
  // takes place, so unsupported kinds fail even when there is no prefix to add.
  Walker w{env, prefix, cache, {}};
  std::vector<DAE::Element> result = acc;
  // The whole list is walked before the first result is appended, and acc is only copied, so a
  // failure part way leaves the caller with its own lists untouched.
  for (auto& d : w.declarations(decls)) result.push_back(std::move(d));
  return {w.cache, result};
}

std::pair<Env::Cache, std::vector<Algorithm::Statement>> prefixStatements(
    const Env::Cache& cache, const Env::Env& env, const std::vector<Algorithm::Statement>& stmts,
    const std::vector<Algorithm::Statement>& acc, const Prefix& prefix) {
  Walker w{env, prefix, cache, {}};
  std::vector<Algorithm::Statement> result = acc;
  for (auto& s : w.statements(stmts)) result.push_back(std::move(s));
  return {w.cache, result};
}

std::pair<Env::Cache, Algorithm::Else> prefixElse(const Env::Cache& cache, const Env::Env& env,
                                                  const Algorithm::Else& elseBranch,
                                                  const Prefix& prefix) {
  Walker w{env, prefix, cache, {}};
  Algorithm::Else result = w.elsePart(elseBranch);
  return {w.cache, result};
}

}  // namespace Prefix
