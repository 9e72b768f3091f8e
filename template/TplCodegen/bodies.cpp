// Match-function bodies, statement lists, expressions and patterns.
#include "template/TplCodegen/Internal.hpp"

namespace TplCodegen {

using namespace TplAbsyn;
using namespace detail;

namespace {
// The names of the pairs, each with the prefix: one name alone, otherwise
// in parentheses with ", " between them.
Text resultNames(const Text& txt, const TypedIdents& outArgs, const std::string& prefix) {
  // With two pairs a and b and the prefix "in_" the result is "(in_a, in_b)", with the single pair
  // a it is "in_a", and an empty list still gets its parentheses, "()".
  if (outArgs.size() == 1) return val(val(txt, prefix), outArgs.front().first);
  Text t = iterate(str(txt, "("), commaSep(), outArgs,
                   [&](const Text& x, const std::pair<Ident, TypeSignature>& p) { return val(val(x, prefix), p.first); });
  return str(t, ")");
}

// The leading new line adds to the separator that kxMatchFunBody puts between cases, which leaves
// a blank line between one case's "then" line and the next "case".
Text matchCase(const Text& txt, const KXMatchCase& c, const TypedIdents& outArgs) {
  // Plain references, not a structured binding: the blocks below capture them.
  const auto& patterns = std::get<0>(c);
  const auto& locals = std::get<1>(c);
  const auto& statements = std::get<2>(c);
  return block(nl(txt), BT_INDENT{2}, [&](Text t) {
    t = str(t, "case ( ");
    // The patterns are joined by ",\n", so each stands on its own line; those line breaks have to
    // fall inside the anchor block to be laid out from the point where the first pattern starts.
    t = block(t, BT_ANCHOR{0}, [&](const Text& x) {
      return iterate(x, lineCommaSep(), patterns, [](const Text& y, const MatchingExp& m) { return kxMatchingExp(y, m); });
    });
    t = line(t, " )\n");
    if (!locals.empty()) {
      t = line(t, "  local\n");
      t = block(t, BT_INDENT{4}, [&](const Text& x) { return typedIdents(x, locals); });
    }
    t = softNewLine(t);
    if (!statements.empty()) {
      t = line(t, "  equation\n");
      t = block(t, BT_INDENT{4}, [&](const Text& x) { return kxStatements(x, statements); });
    }
    t = softNewLine(t);
    return block(t, BT_INDENT{2}, [&](Text x) {
      x = str(x, "then ");
      // A case yields the plain output names, while the head of the match assigns to the names
      // with outPrefix. The plain ones are not declared among the outputs, so the locals, patterns
      // or statements must supply them.
      x = resultNames(x, outArgs, "");
      return str(x, ";");
    });
  });
}
}  // namespace

// Inputs are declared with "in_" and outputs with outPrefix, and the match head below has to use
// the same prefixes. That leaves the plain names free for patterns and locals: for an input x of
// type Integer this writes "input Integer in_x;" and later "matchcontinue(in_x)", and a case can
// then bind x itself.
Text kxMatchFunBody(const Text& txt, const TypedIdents& inArgs, const TypedIdents& outArgs, const TypedIdents& locals,
                    const std::vector<KXMatchCase>& cases) {
  Text t = block(txt, BT_INDENT{2}, [&](Text x) {
    x = typedIdentsEx(x, inArgs, "input", "in_");
    x = softNewLine(x);
    x = nl(x);
    x = typedIdentsEx(x, outArgs, "output", outPrefix);
    return softNewLine(x);
  });
  t = line(t, "algorithm\n");
  return block(t, BT_INDENT{2}, [&](Text x) {
    x = resultNames(x, outArgs, outPrefix);
    // The flag tells whether the last string ends in a new line and must agree with it: false
    // here, since the arguments follow "matchcontinue(" on the same line, and true for the list
    // that ends in "  local\n".
    x = writeTok(x, ST_STRING_LIST{{" :=\n", "matchcontinue("}, false});
    // The arguments keep the order of inArgs. Patterns carry no argument names, so each case must
    // list its patterns in this same order.
    x = iterate(x, commaSep(), inArgs,
                [](const Text& y, const std::pair<Ident, TypeSignature>& p) { return val(val(y, "in_"), p.first); });
    x = writeTok(x, ST_STRING_LIST{{")\n", "  local\n"}, true});
    x = block(x, BT_INDENT{4}, [&](const Text& y) { return softNewLine(typedIdents(y, locals)); });
    x = iterate(x, ST_NEW_LINE{}, cases, [&](const Text& y, const KXMatchCase& c) { return matchCase(y, c, outArgs); });
    x = softNewLine(x);
    return str(x, "end matchcontinue;");
  });
}

// Statements of a case are equations, hence "=", where plainFunBody writes ":=" for the same tree.
// An assignment of f(y) to x becomes "x = f(y);", and the last line is left open for the caller to
// end.
Text kxStatements(const Text& txt, const std::vector<KXExp>& statements) {
  return iterate(txt, ST_NEW_LINE{}, statements, [](const Text& t, const KXExp& s) { return str(kxExp(t, s, "="), ";"); });
}

// The operator is handed down to the right-hand side and to call arguments, so one choice at the
// statement level holds for the whole expression. With ":=", the names a and b and a call f(x)
// give "(a, b) := f(x)".
Text kxExp(const Text& txt, const KXExp& exp, const std::string& assignOper) {
  RuntimeOptions::enter("TplCodegen.kxExp");
  if (const auto* x = exp.is<KX_ASSIGN>()) {
    Text t = x->lhsArgs.size() == 1
                 ? val(txt, x->lhsArgs.front())
                 : str(iterate(str(txt, "("), commaSep(), x->lhsArgs, [](const Text& y, const Ident& n) { return val(y, n); }),
                       ")");
    t = str(t, " ");
    t = val(t, assignOper);
    t = str(t, " ");
    return kxExp(t, x->rhs, assignOper);
  }
  if (const auto* x = exp.is<KX_FN_CALL>()) {
    Text t = str(pathIdent(txt, x->fnName), "(");
    t = iterate(t, commaSep(), x->args, [&](const Text& y, const KXExp& a) { return kxExp(y, a, assignOper); });
    return str(t, ")");
  }
  if (const auto* x = exp.is<KX_IDENT>()) return pathIdent(txt, x->ident);
  if (const auto* x = exp.is<KX_STR_TOKEN>()) return kxStringTokenConstant(txt, x->value);
  if (const auto* x = exp.is<KX_STRING>()) {
    // The string is written with real line breaks, so indentation added to its later lines would
    // become part of the constant. The absolute indent of 0 keeps the surrounding blocks from
    // adding any.
    return block(txt, BT_ABS_INDENT{0}, [&](Text t) {
      t = str(t, "\"");
      t = kxEscapeStringConst(t, x->value, false);
      return str(t, "\"");
    });
  }
  if (const auto* x = exp.is<KX_LITERAL>()) return val(txt, x->value);
  return txt;
}

Text kxMatchingExp(const Text& txt, const MatchingExp& mexp) {
  RuntimeOptions::enter("TplCodegen.kxMatchingExp");
  if (const auto* x = mexp.is<BIND_AS_MATCH>()) {
    // The parentheses keep the binding together when it stands inside a larger pattern, as in
    // "(all as x :: rest)".
    Text t = val(str(txt, "("), x->bindIdent);
    t = kxMatchingExp(str(t, " as "), x->matchingExp);
    return str(t, ")");
  }
  if (const auto* x = mexp.is<BIND_MATCH>()) return val(txt, x->bindIdent);
  if (const auto* x = mexp.is<RECORD_MATCH>()) {
    Text t = str(pathIdent(txt, x->tagName), "(");
    // Fields are matched by name, not by position, so their order is free; a record without field
    // patterns becomes "Tag()".
    t = iterate(t, commaSep(), x->fieldMatchings, [](Text y, const std::pair<Ident, MatchingExp>& f) {
      y = str(val(y, f.first), " = ");
      return kxMatchingExp(y, f.second);
    });
    return str(t, ")");
  }
  if (const auto* x = mexp.is<SOME_MATCH>()) return str(kxMatchingExp(str(txt, "SOME("), x->value), ")");
  if (mexp.is<NONE_MATCH>()) return str(txt, "NONE");
  // Tuples and lists differ only in the brackets the callers put around this; with no members they
  // come out as "()" and "{}".
  auto members = [](const Text& t, const std::vector<MatchingExp>& ms) {
    return iterate(t, commaSep(), ms, [](const Text& y, const MatchingExp& m) { return kxMatchingExp(y, m); });
  };
  if (const auto* x = mexp.is<TUPLE_MATCH>()) return str(members(str(txt, "("), x->tupleArgs), ")");
  if (const auto* x = mexp.is<LIST_MATCH>()) return str(members(str(txt, "{"), x->listElts), "}");
  // A chain nested in the rest comes out flat, without parentheses: x, then y, then a rest match
  // gives "x :: y :: _".
  if (const auto* x = mexp.is<LIST_CONS_MATCH>()) return kxMatchingExp(str(kxMatchingExp(txt, x->head), " :: "), x->rest);
  // New lines are escaped here, so the pattern stays on one line and needs no absolute indent,
  // unlike KX_STRING in kxExp.
  if (const auto* x = mexp.is<STRING_MATCH>()) return str(kxEscapeStringConst(str(txt, "\""), x->value, true), "\"");
  if (const auto* x = mexp.is<LITERAL_MATCH>()) return val(txt, x->value);
  if (mexp.is<REST_MATCH>()) return str(txt, "_");
  return txt;
}

}  // namespace TplCodegen
