// The sample templates of the self-test: expressions, operators, statements
// and an integer matrix, written as text-buffer operations.
#include "template/TplMain.hpp"

#include "base/Builtin.hpp"

namespace TplMain {

namespace {

// Fixed template text goes through writeTok as a string token, while values taken from the data go
// through writeStr.
Tpl::Text tok(const Tpl::Text& txt, const std::string& s) { return Tpl::writeTok(txt, Tpl::ST_STRING{s}); }

// Only the separator varies between the templates here; the other settings match those in the
// pushIter call of the expected text E7.
Tpl::IterOptions iterOptions(std::optional<Tpl::StringToken> separator) {
  return Tpl::ITER_OPTIONS{0, std::nullopt, std::move(separator), 0, 0, Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}};
}

}  // namespace

Tpl::Text oper(const Tpl::Text& txt, Operator o) {
  switch (o) {
    case Operator::PLUS_OP: return tok(txt, "+");
    case Operator::TIMES_OP: return tok(txt, "*");
    case Operator::LESS_OP: return tok(txt, "<");
  }
  // A value outside the three enumerators adds no text.
  return txt;
}

Tpl::Text exp(const Tpl::Text& txt, const Exp& e) {
  try {
    if (const auto* i = e.is<INT_EXP>()) return Tpl::writeStr(txt, intString(i->value));
    if (const auto* n = e.is<IDENT_EXP>()) return Tpl::writeStr(txt, n->name);
    const BINARY_EXP& b = e.as<BINARY_EXP>();
    Tpl::Text t = tok(txt, "(");
    t = exp(t, b.lhs);
    t = tok(t, " ");
    t = oper(t, b.oper);
    t = tok(t, " ");
    t = exp(t, b.rhs);
    // Parentheses are written around every binary node, so grouping needs no precedence rule: x +
    // y * 2 comes out as (x + (y * 2)).
    return tok(t, ")");
  } catch (const Failure&) {
    return txt;
  }
}

Tpl::Text statement(const Tpl::Text& txt, const Statement& s) {
  try {
    if (const auto* a = s.is<ASSIGN_STMT>()) {
      Tpl::Text t = exp(txt, a->lhs);
      t = tok(t, " = ");
      t = exp(t, a->rhs);
      return tok(t, ";");
    }
    const WHILE_STMT& w = s.as<WHILE_STMT>();
    Tpl::Text t = tok(txt, "while(");
    t = exp(t, w.condition);
    t = Tpl::writeTok(t, Tpl::ST_LINE{") {\n"});
    // Pushed after the line break of ") {", so the indent of two falls on the body and not on the
    // while line.
    t = Tpl::pushBlock(t, Tpl::BT_INDENT{2});
    t = Tpl::pushIter(t, iterOptions(Tpl::ST_NEW_LINE{}));
    t = lm_1(t, w.body);
    t = Tpl::popIter(t);
    // The separator stands between statements and not after the last one, so the closing brace
    // needs this line break. Popping the block afterwards puts "}" back at the outer indent.
    t = Tpl::softNewLine(t);
    t = Tpl::popBlock(t);
    return tok(t, "}");
  } catch (const Failure&) {
    return txt;
  }
}

Tpl::Text intMatrix(const Tpl::Text& txt, const std::vector<std::vector<long>>& rows) {
  Tpl::Text t = tok(txt, "[ ");
  // The anchor is set after "[ ", so later rows line up under the first number, two columns in.
  t = Tpl::pushBlock(t, Tpl::BT_ANCHOR{0});
  t = Tpl::pushIter(t, iterOptions(Tpl::ST_LINE{";\n"}));
  t = lm_55(t, rows);
  t = Tpl::popIter(t);
  t = Tpl::popBlock(t);
  return tok(t, " ]");
}

// Each element written, then the iteration advanced; an element that cannot
// be written is left out.
Tpl::Text lm_1(const Tpl::Text& txt, const std::vector<Statement>& items) {
  Tpl::Text t = txt;
  for (const Statement& s : items) {
    try {
      t = Tpl::nextIter(statement(t, s));
    } catch (const Failure&) {
    }
  }
  return t;
}

Tpl::Text lm_54(const Tpl::Text& txt, const std::vector<long>& items) {
  Tpl::Text t = txt;
  for (long v : items) {
    try {
      t = Tpl::nextIter(Tpl::writeStr(t, intString(v)));
    } catch (const Failure&) {
    }
  }
  return t;
}

Tpl::Text lm_55(const Tpl::Text& txt, const std::vector<std::vector<long>>& items) {
  Tpl::Text t = txt;
  for (const std::vector<long>& row : items) {
    try {
      Tpl::Text r = Tpl::pushIter(t, iterOptions(Tpl::ST_STRING{", "}));
      r = lm_54(r, row);
      // The inner iteration has to be popped first, so that nextIter advances the rows and not the
      // numbers within a row.
      r = Tpl::popIter(r);
      t = Tpl::nextIter(r);
    } catch (const Failure&) {
    }
  }
  return t;
}

}  // namespace TplMain
