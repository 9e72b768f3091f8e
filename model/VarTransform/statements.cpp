// Replacements applied to algorithm statements: every expression of a
// statement, nested bodies included, rewritten with the replacement set.
// Statements without such a rewriting (try, catch, throw, goto, label,
// match cases) are kept as they are, with a warning on standard output.
#include "model/VarTransform.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"

namespace VarTransform {

namespace {

using Algorithm::Statement;

// Rewrites statements by recursion: stmts walks a list, stmt rebuilds one statement, and
// elseBranch follows an else chain, both going back to stmts for nested bodies. Expressions all
// pass through exp, with the same set and condition. A form that cannot be rewritten raises
// Failure, which stmts catches, keeping that statement as it was. The input is never modified; the
// functions after the struct wrap a temporary Replacer.
struct Replacer {
  // Held by reference, so the set must outlive the Replacer.
  const VariableReplacements& repl;
  std::optional<ReplaceCondition> cond;

  DAE::Exp exp(const DAE::Exp& e) const { return replaceExp(e, repl, cond); }

  std::vector<DAE::Exp> exps(const std::vector<DAE::Exp>& es) const {
    std::vector<DAE::Exp> out;
    out.reserve(es.size());
    for (const DAE::Exp& e : es) out.push_back(exp(e));
    return out;
  }

  // The chain is rebuilt from its end: for elseif A, elseif B, else C, the body of C is rewritten
  // first and A's condition last. Warnings from later branches are therefore printed before those
  // from earlier ones.
  Algorithm::Else elseBranch(const Algorithm::Else& e) const {
    if (const auto* ei = e.is<Algorithm::ELSEIF>()) {
      Algorithm::Else rest = elseBranch(ei->elseBranch);
      std::vector<Statement> body = stmts(ei->statements);
      return Algorithm::ELSEIF{exp(ei->condition), std::move(body), std::move(rest)};
    }
    if (const auto* el = e.is<Algorithm::ELSE>()) return Algorithm::ELSE{stmts(el->statements)};
    // Neither elseif nor else: there is nothing to rewrite.
    return e;
  }

  // The statement rewritten; fails when an array assignment's target is
  // replaced by something other than a reference, or for a form without a
  // rewriting.
  Statement stmt(const Statement& s) const {
    RuntimeOptions::enter("VarTransform.replaceEquationsStmts");
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
      DAE::Exp rhs = exp(a->rhs);
      return Algorithm::STMT_ASSIGN{a->type, exp(a->lhs), std::move(rhs)};
    }
    if (const auto* a = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      DAE::Exp rhs = exp(a->rhs);
      return Algorithm::STMT_TUPLE_ASSIGN{a->type, exps(a->lhsExps), std::move(rhs)};
    }
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      DAE::Exp rhs = exp(a->rhs);
      // The target is a bare reference, so it is wrapped as an expression to go through exp. The
      // ET_OTHER type is dropped again, since only the reference is taken from the result.
      DAE::Exp target = exp(DAE::CREF{a->componentRef, DAE::ET_OTHER{}});
      const auto* c = target.is<DAE::CREF>();
      // A rule a -> b gives an assignment to b, but a -> 2*b ends here, and the statement keeps
      // its old right side too.
      if (c == nullptr) fail();
      return Algorithm::STMT_ASSIGN_ARR{a->type, c->componentRef, std::move(rhs)};
    }
    if (const auto* i = s.is<Algorithm::STMT_IF>()) {
      Algorithm::Else e = elseBranch(i->elseBranch);
      std::vector<Statement> body = stmts(i->statements);
      return Algorithm::STMT_IF{exp(i->condition), std::move(body), std::move(e)};
    }
    if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
      std::vector<Statement> body = stmts(f->statements);
      // Only the range and the body are rewritten; the iterator is carried over unchanged.
      return Algorithm::STMT_FOR{f->type, f->isArray, f->iterator, exp(f->range), std::move(body)};
    }
    if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
      std::vector<Statement> body = stmts(w->statements);
      return Algorithm::STMT_WHILE{exp(w->condition), std::move(body)};
    }
    if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
      std::optional<Statement> elseWhen;
      // Going through stmts rather than stmt means that a failure in the else-when keeps only that
      // part unchanged. One statement in gives one out, so front() is valid.
      if (w->elseWhen) elseWhen = stmts({*w->elseWhen}).front();
      std::vector<Statement> body = stmts(w->statements);
      return Algorithm::STMT_WHEN{exp(w->condition), std::move(body), std::move(elseWhen), w->helpVarIndices};
    }
    if (const auto* a = s.is<Algorithm::STMT_ASSERT>()) {
      DAE::Exp condition = exp(a->condition);
      return Algorithm::STMT_ASSERT{std::move(condition), exp(a->message)};
    }
    if (const auto* t = s.is<Algorithm::STMT_TERMINATE>()) return Algorithm::STMT_TERMINATE{exp(t->message)};
    if (const auto* r = s.is<Algorithm::STMT_REINIT>()) {
      DAE::Exp variable = exp(r->variable);
      return Algorithm::STMT_REINIT{std::move(variable), exp(r->value)};
    }
    if (const auto* c = s.is<Algorithm::STMT_NORETCALL>()) return Algorithm::STMT_NORETCALL{exp(c->callExp)};
    // These hold no expression to rewrite; returning them here avoids the warning that fail()
    // would lead to.
    if (s.is<Algorithm::STMT_RETURN>() || s.is<Algorithm::STMT_BREAK>()) return s;
    fail();
  }

  // The result has the length and order of the input. A failure is caught by the innermost list
  // around it: a bad statement inside an if leaves the rest of the if rewritten, while a failing
  // condition of the if keeps the whole statement, body included, in its old form.
  std::vector<Statement> stmts(const std::vector<Statement>& ss) const {
    std::vector<Statement> out;
    out.reserve(ss.size());
    for (const Statement& s : ss) {
      try {
        out.push_back(stmt(s));
        // Skips the warning and the push of the original below, which would otherwise add the
        // statement twice.
        continue;
      } catch (const Failure&) {
      }
      print("Warning, not implemented in replace_equations_stmts\n");
      out.push_back(s);
    }
    return out;
  }
};

}  // namespace

std::vector<Algorithm::Statement> replaceEquationsStmts(const std::vector<Algorithm::Statement>& stmts,
                                                        const VariableReplacements& repl,
                                                        std::optional<ReplaceCondition> cond) {
  return Replacer{repl, cond}.stmts(stmts);
}

}  // namespace VarTransform

namespace VarTransform {

Algorithm::Else replaceEquationsElse(const Algorithm::Else& e, const VariableReplacements& repl,
                                     std::optional<ReplaceCondition> cond) {
  // No stmts call surrounds the branch itself, so a failing elseif condition reaches the caller as
  // Failure; failures inside the bodies are still caught.
  return Replacer{repl, cond}.elseBranch(e);
}

std::optional<Algorithm::Statement> replaceOptEquationsStmts(const std::optional<Algorithm::Statement>& s,
                                                             const VariableReplacements& repl,
                                                             std::optional<ReplaceCondition> cond) {
  if (!s) return std::nullopt;
  std::vector<Algorithm::Statement> l = Replacer{repl, cond}.stmts({*s});
  // Holds for a statement that could not be rewritten as well, since stmts then returns the
  // original in its place.
  if (l.size() != 1) fail();
  return l.front();
}

}  // namespace VarTransform
