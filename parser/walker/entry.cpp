// The walker's entry rules: a whole file or program text, and interactive
// input.
#include <ctime>

#include "parser/modelica_tree_parser.hpp"

// Turns the root of a parsed text into a program or a list of interactive statements.
// stored_definition reads an optional within clause and then the classes, passing each one to
// class_definition; without a within clause the program belongs to the top level.
Absyn::Program modelica_tree_parser::stored_definition(WalkNode _t) {
  matchType(_t, STORED_DEFINITION);
  WalkNode c = _t->getFirstChild();
  Absyn::Within within = Absyn::TOP{};
  switch (la(c)) {
    case WITHIN:
      within = within_clause(c);
      c = _retTree;
      break;
    case FINAL: case CLASS_DEFINITION: case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(c);
  }
  std::vector<Absyn::Class> classes;
  while (la(c) == FINAL || la(c) == CLASS_DEFINITION) {
    bool final_ = false;
    // FINAL is a separate node before its class. The flag is declared inside the loop so that it
    // applies to that one class.
    if (la(c) == FINAL) {
      final_ = true;
      c = c->getNextSibling();
    }
    classes.push_back(class_definition(c, final_));
    c = _retTree;
  }
  const double now = static_cast<double>(std::time(nullptr));
  _retTree = _t->getNextSibling();
  return Absyn::PROGRAM{std::move(classes), std::move(within), Absyn::TIMESTAMP{0.0, now}};
}

Absyn::InteractiveStmts modelica_tree_parser::interactive_statements(WalkNode _t) {
  std::vector<Absyn::InteractiveStmt> statements;
  for (;;) {
    if (la(_t) == INTERACTIVE_ALG) {
      statements.push_back(Absyn::IALG{algorithm_statement(_t->getFirstChild())});
    } else if (la(_t) == INTERACTIVE_EXP) {
      statements.push_back(Absyn::IEXP{expression(_t->getFirstChild())});
    } else {
      break;
    }
    // The position advances from the wrapper node itself, since the statement and expression rules
    // leave _retTree among its children.
    _t = _t->getNextSibling();
  }
  // Records whether the input ended with a semicolon. An empty input gives no statements and
  // false.
  bool endsWithSemicolon = false;
  switch (la(_t)) {
    case SEMICOLON:
      endsWithSemicolon = true;
      _t = _t->getNextSibling();
      break;
    case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(_t);
  }
  _retTree = _t;
  return Absyn::STATEMENTS{std::move(statements), endsWithSemicolon};
}
