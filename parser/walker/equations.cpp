// Walker rules for equation sections, equations and the cases of match
// expressions.
#include "parser/modelica_tree_parser.hpp"

// Builds equation sections, the equations in them and the cases of match expressions.
// equation_clause and equation_list loop over sibling statements, and equation_statement picks the
// rule for each kind of equation; the if, for and when rules call equation_list again for their
// nested bodies. match_cases uses the same list for the equations of a case. Rules with a node of
// their own set _retTree to its sibling at the end, because the nested calls leave it among the
// children.
Absyn::ClassPart modelica_tree_parser::equation_clause(WalkNode _t) {
  // The items of an "equation" node: equations and annotations, up to the
  // first child of another kind.
  auto items = [this](WalkNode c) {
    std::vector<Absyn::EquationItem> list;
    if (la(c) == EQUATION_STATEMENT || la(c) == ANNOTATION) list.reserve(runLength(c));
    for (;;) {
      if (la(c) == EQUATION_STATEMENT)
        list.push_back(equation_statement(c));
      else if (la(c) == ANNOTATION)
        list.push_back(Absyn::EQUATIONITEMANN{annotation(c)});
      else
        break;
      c = _retTree;
    }
    return list;
  };
  switch (la(_t)) {
    case EQUATION: {
      auto list = items(_t->getFirstChild());
      _retTree = _t->getNextSibling();
      return Absyn::EQUATIONS{std::move(list)};
    }
    case INITIAL_EQUATION: {
      // An initial section wraps a complete EQUATION node, so its items lie one level deeper than
      // those of a plain section.
      WalkNode inner = _t->getFirstChild();
      matchType(inner, EQUATION);
      auto list = items(inner->getFirstChild());
      _retTree = _t->getNextSibling();
      return Absyn::INITIALEQUATIONS{std::move(list)};
    }
    default:
      noViableAlt(_t);
  }
}

// Takes statements only, so an annotation ends the list. The stopping node is returned unread, and
// callers look there for an ELSEIF, an ELSE, an ELSEWHEN or the result of a case.
std::vector<Absyn::EquationItem> modelica_tree_parser::equation_list(WalkNode _t) {
  std::vector<Absyn::EquationItem> items;
  if (la(_t) == EQUATION_STATEMENT) items.reserve(runLength(_t));
  while (la(_t) == EQUATION_STATEMENT) {
    items.push_back(equation_statement(_t));
    _t = _retTree;
  }
  _retTree = _t;
  return items;
}

Absyn::EquationItem modelica_tree_parser::equation_statement(WalkNode _t) {
  // "failure" equations nest; the chain is walked with a loop and the items
  // are built from the innermost one outwards.
  std::vector<WalkNode> failures;  // the "failure" nodes, outermost first
  matchType(_t, EQUATION_STATEMENT);
  WalkNode c = _t->getFirstChild();
  // For failure(failure(a = b)) this collects two nodes and ends with c at the equation a = b. The
  // loop keeps deep nesting from using up the call stack.
  while (la(c) == FAILURE) {
    failures.push_back(c);
    WalkNode inner = c->getFirstChild();
    matchType(inner, EQUATION_STATEMENT);
    c = inner->getFirstChild();
  }

  // A comment is the sibling after the equation it belongs to. Anything else in that place is
  // rejected.
  auto statementComment = [this](WalkNode after) -> std::optional<Absyn::Comment> {
    switch (la(after)) {
      case NULL_TREE_LOOKAHEAD: return std::nullopt;
      case COMMENT: return comment(after);
      default: noViableAlt(after);
    }
  };

  Absyn::Equation eq;
  switch (la(c)) {
    case EQUALS: eq = equality_equation(c); break;
    case CONNECT: eq = connect_clause(c); break;
    case IF: eq = if_equation(c); break;
    case FOR: eq = for_equation(c); break;
    case WHEN: eq = when_equation(c); break;
    case FUNCTION_CALL: eq = function_call_equation(c); break;
    // "equality(a, b)" has no equation type of its own. It becomes a call of the function
    // "equality" with two positional arguments, and _retTree must be set by hand because no
    // separate rule does it.
    case EQUALITY: {
      Absyn::Exp e1 = expression(c->getFirstChild());
      Absyn::Exp e2 = expression(_retTree);
      eq = Absyn::EQ_NORETCALL{Absyn::CREF_IDENT{"equality", {}},
                               Absyn::FUNCTIONARGS{{std::move(e1), std::move(e2)}, {}}};
      _retTree = c->getNextSibling();
      break;
    }
    default: noViableAlt(c);
  }
  Absyn::EquationItem item(std::in_place_type<Absyn::EQUATIONITEM>, [&] {
    // The comment is looked up at _retTree, so the rule chosen above must have left it at the
    // sibling of its equation and no other rule may run in between.
    return Absyn::EQUATIONITEM{std::move(eq), statementComment(_retTree)};
  });
  // Going backwards wraps the innermost failure first. Each level takes the comment that follows
  // its own FAILURE node, so comments at different depths are not mixed up.
  for (auto it = failures.rbegin(); it != failures.rend(); ++it) {
    std::optional<Absyn::Comment> cmt = statementComment((*it)->getNextSibling());
    item = Absyn::EQUATIONITEM{Absyn::EQ_FAILURE{std::move(item)}, std::move(cmt)};
  }
  _retTree = _t->getNextSibling();
  return item;
}

Absyn::Equation modelica_tree_parser::equality_equation(WalkNode _t) {
  matchType(_t, EQUALS);
  // The left side goes through cons_expression and the right side through expression, so the two
  // sides do not accept input by the same rule.
  Absyn::Exp left = cons_expression(_t->getFirstChild());
  Absyn::Exp right = expression(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::EQ_EQUALS{std::move(left), std::move(right)};
}

// The condition and the equations of the first branch are direct children of the IF node. Each
// ELSEIF that follows is a node holding its own condition and equations.
Absyn::Equation modelica_tree_parser::if_equation(WalkNode _t) {
  matchType(_t, IF);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::EquationItem> thenPart = equation_list(_retTree);
  WalkNode c = _retTree;
  std::vector<std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>> branches;
  while (la(c) == ELSEIF) {
    branches.push_back(equation_elseif(c));
    c = _retTree;
  }
  std::vector<Absyn::EquationItem> elsePart;
  switch (la(c)) {
    case NULL_TREE_LOOKAHEAD: break;
    // ELSE is just a marker here: its equations are the siblings behind it, not its children. In
    // match_cases the ELSE node does contain its parts.
    case ELSE: elsePart = equation_list(c->getNextSibling()); break;
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return Absyn::EQ_IF{std::move(cond), std::move(thenPart), std::move(branches),
                      std::move(elsePart)};
}

std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>> modelica_tree_parser::equation_elseif(
    WalkNode _t) {
  matchType(_t, ELSEIF);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::EquationItem> eqs = equation_list(_retTree);
  _retTree = _t->getNextSibling();
  return {std::move(cond), std::move(eqs)};
}

Absyn::Equation modelica_tree_parser::for_equation(WalkNode _t) {
  matchType(_t, FOR);
  std::vector<Absyn::ForIterator> iterators = for_indices(_t->getFirstChild());
  std::vector<Absyn::EquationItem> eqs = equation_list(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::EQ_FOR{std::move(iterators), std::move(eqs)};
}

// Works like if_equation but has no final else branch; the ELSEWHEN nodes are collected in source
// order.
Absyn::Equation modelica_tree_parser::when_equation(WalkNode _t) {
  matchType(_t, WHEN);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::EquationItem> eqs = equation_list(_retTree);
  WalkNode c = _retTree;
  std::vector<std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>>> branches;
  while (la(c) == ELSEWHEN) {
    branches.push_back(equation_elsewhen(c));
    c = _retTree;
  }
  _retTree = _t->getNextSibling();
  return Absyn::EQ_WHEN_E{std::move(cond), std::move(eqs), std::move(branches)};
}

std::pair<Absyn::Exp, std::vector<Absyn::EquationItem>> modelica_tree_parser::equation_elsewhen(
    WalkNode _t) {
  matchType(_t, ELSEWHEN);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::EquationItem> eqs = equation_list(_retTree);
  _retTree = _t->getNextSibling();
  return {std::move(cond), std::move(eqs)};
}

std::vector<Absyn::Case> modelica_tree_parser::match_cases(WalkNode _t) {
  std::vector<Absyn::Case> cases;
  while (la(_t) == CASE) {
    WalkNode c = _t->getFirstChild();
    // The parts of a case are read strictly in this order: pattern, string comment, local
    // declarations, equations, result. Each call starts at the _retTree of the one before, so
    // moving a line would make a rule start at the wrong node.
    Absyn::Exp pattern = case_pattern(c);
    std::optional<std::string> cmt = string_comment(_retTree);
    std::vector<Absyn::ElementItem> locals = local_declarations(_retTree);
    std::vector<Absyn::EquationItem> eqs = equation_list(_retTree);
    Absyn::Exp result = expression_or_empty(_retTree);
    cases.push_back(Absyn::CASE{std::move(pattern), std::move(locals), std::move(eqs),
                                std::move(result), std::move(cmt)});
    // The next case is the sibling of this CASE node; _retTree still points inside it.
    _t = _t->getNextSibling();
  }
  // At least one case is required before an else, so a match with nothing but an else branch is
  // rejected.
  if (cases.empty()) noViableAlt(_t);
  switch (la(_t)) {
    case NULL_TREE_LOOKAHEAD: break;
    // The else branch has the same parts as a case except for the pattern. It is read once, after
    // the cases, and so becomes the last entry of the list.
    case ELSE: {
      WalkNode c = _t->getFirstChild();
      std::optional<std::string> cmt = string_comment(c);
      std::vector<Absyn::ElementItem> locals = local_declarations(_retTree);
      std::vector<Absyn::EquationItem> eqs = equation_list(_retTree);
      Absyn::Exp result = expression_or_empty(_retTree);
      cases.push_back(
          Absyn::ELSE{std::move(locals), std::move(eqs), std::move(result), std::move(cmt)});
      _t = _t->getNextSibling();
      break;
    }
    default: noViableAlt(_t);
  }
  _retTree = _t;
  return cases;
}
