// Walker rules for expressions: the general expression rule with
// if-expressions, match expressions and quoted code, and the operator chain
// from list construction down to the primaries.
//
// Left-nested operator chains (a + b + c ...) and right-nested list
// constructions are walked with loops, so long chains do not deepen the
// stack; operands are still walked left to right, in source order.
#include "parser/modelica_tree_parser.hpp"

namespace {

// The node types that primary walks and that no operator level above it
// takes: literals, references and calls, parentheses, matrices and arrays.
bool isPrimaryNode(int type) {
  using T = modelica_tree_parserTokenTypes;
  switch (type) {
    case T::UNSIGNED_INTEGER: case T::UNSIGNED_REAL: case T::STRING: case T::FALSE_: case T::TRUE_:
    case T::END: case T::DER: case T::IDENT: case T::DOT: case T::WILD: case T::FUNCTION_CALL:
    case T::INITIAL_FUNCTION_CALL: case T::LPAR: case T::LBRACK: case T::LBRACE:
      return true;
    default:
      return false;
  }
}

}  // namespace

Absyn::Exp modelica_tree_parser::expression(WalkNode _t) {
  switch (la(_t)) {
    case IF:
      return if_expression(_t);
    case MATCH: case MATCHCONTINUE: {
      const Absyn::MatchType ty =
          la(_t) == MATCH ? Absyn::MatchType::MATCH : Absyn::MatchType::MATCHCONTINUE;
      Absyn::Exp input = expression_or_empty(_t->getFirstChild());
      std::vector<Absyn::ElementItem> locals = local_declarations(_retTree);
      std::vector<Absyn::Case> cases = match_cases(_retTree);
      _retTree = _t->getNextSibling();
      return Absyn::MATCHEXP{ty, std::move(input), std::move(locals), std::move(cases), std::nullopt};
    }
    case FUNCTION:
      return partial_function_call(_t);
    case CODE_EXPRESSION: case CODE_MODIFICATION: case CODE_ELEMENT: case CODE_EQUATION:
    case CODE_INITIALEQUATION: case CODE_ALGORITHM: case CODE_INITIALALGORITHM:
      return code_expression(_t);
    default: {
      const int type = la(_t);
      if (!inExpressionStartSet(type)) noViableAlt(_t);
      // An operand with no operator above it is walked as the primary it is
      // at once: every level from cons_expression down would only pass it on.
      if (isPrimaryNode(type)) {
        Absyn::Exp e = primary(_t);
        _retTree = _t->getNextSibling();
        return e;
      }
      return cons_expression(_t);
    }
  }
}

Absyn::Exp modelica_tree_parser::if_expression(WalkNode _t) {
  matchType(_t, IF);
  Absyn::Exp cond = expression(_t->getFirstChild());
  Absyn::Exp value = expression(_retTree);
  WalkNode c = _retTree;
  std::vector<std::pair<Absyn::Exp, Absyn::Exp>> branches;
  while (la(c) == ELSEIF) {
    branches.push_back(elseif_expression(c));
    c = _retTree;
  }
  // The elseif branches fold into the else value, the first one outermost.
  Absyn::Exp acc = expression(c);
  for (auto it = branches.rbegin(); it != branches.rend(); ++it)
    acc = Absyn::IFEXP{std::move(it->first), std::move(it->second), std::move(acc), {}};
  _retTree = _t->getNextSibling();
  return Absyn::IFEXP{std::move(cond), std::move(value), std::move(acc), {}};
}

std::pair<Absyn::Exp, Absyn::Exp> modelica_tree_parser::elseif_expression(WalkNode _t) {
  matchType(_t, ELSEIF);
  Absyn::Exp cond = expression(_t->getFirstChild());
  Absyn::Exp value = expression(_retTree);
  _retTree = _t->getNextSibling();
  return {std::move(cond), std::move(value)};
}

Absyn::Exp modelica_tree_parser::expression_or_empty(WalkNode _t) {
  if (la(_t) == EMPTY) {
    _retTree = _t->getNextSibling();
    return Absyn::TUPLE{{}};
  }
  if (!inExpressionStartSet(la(_t))) noViableAlt(_t);
  return expression(_t);
}

Absyn::Exp modelica_tree_parser::case_pattern(WalkNode _t) { return expression_or_empty(_t); }

Absyn::Exp modelica_tree_parser::tuple_expression_list(WalkNode _t) {
  // The same node shape as an expression list; one element is no tuple, and
  // is returned without a list being made for it.
  matchType(_t, EXPRESSION_LIST);
  const WalkNode first = _t->getFirstChild();
  Absyn::Exp e = expression(first);
  WalkNode c = _retTree;
  if (!inExpressionStartSet(la(c))) {
    _retTree = _t->getNextSibling();
    return e;
  }
  std::vector<Absyn::Exp> exps;
  exps.reserve(runLength(first));
  exps.push_back(std::move(e));
  while (inExpressionStartSet(la(c))) {
    exps.push_back(expression(c));
    c = _retTree;
  }
  _retTree = _t->getNextSibling();
  return Absyn::TUPLE{std::move(exps)};
}

Absyn::Exp modelica_tree_parser::code_expression(WalkNode _t) {
  const int type = la(_t);
  WalkNode c = _t->getFirstChild();
  Absyn::Code code;
  switch (type) {
    case CODE_EXPRESSION: code = Absyn::C_EXPRESSION{expression(c)}; break;
    case CODE_MODIFICATION: code = Absyn::C_MODIFICATION{modification(c)}; break;
    case CODE_ELEMENT: code = Absyn::C_ELEMENT{element(c)}; break;
    case CODE_EQUATION: case CODE_INITIALEQUATION: {
      Absyn::ClassPart part = equation_clause(c);
      std::vector<Absyn::EquationItem> items;
      if (auto* p = part.is<Absyn::EQUATIONS>()) items = p->contents;
      else if (auto* q = part.is<Absyn::INITIALEQUATIONS>()) items = q->contents;
      code = Absyn::C_EQUATIONSECTION{type == CODE_INITIALEQUATION, std::move(items)};
      break;
    }
    case CODE_ALGORITHM: case CODE_INITIALALGORITHM: {
      Absyn::ClassPart part = algorithm_clause(c);
      std::vector<Absyn::AlgorithmItem> items;
      if (auto* p = part.is<Absyn::ALGORITHMS>()) items = p->contents;
      else if (auto* q = part.is<Absyn::INITIALALGORITHMS>()) items = q->contents;
      code = Absyn::C_ALGORITHMSECTION{type == CODE_INITIALALGORITHM, std::move(items)};
      break;
    }
    default:
      noViableAlt(_t);
  }
  _retTree = _t->getNextSibling();
  return Absyn::CODE{std::move(code)};
}

// ---- List construction, ranges, logical operators, relations.

Absyn::Exp modelica_tree_parser::cons_expression(WalkNode _t) {
  const WalkNode start = _t;
  // CONS nests to the right and "as" binds a whole cons expression: walk the
  // spine with a loop, keeping the heads and names in source order.
  struct Link {
    bool isAs;
    std::string id;   // for "as"
    Absyn::Exp head;  // for "::"
  };
  std::vector<Link> spine;
  for (;;) {
    if (la(_t) == COLONCOLON) {
      Absyn::Exp head = simple_expression(_t->getFirstChild());
      spine.push_back(Link{false, {}, std::move(head)});
      _t = _retTree;
    } else if (la(_t) == AS) {
      WalkNode id = _t->getFirstChild();
      matchType(id, IDENT);
      spine.push_back(Link{true, id->getText(), Absyn::Exp{}});
      _t = id->getNextSibling();
    } else {
      break;
    }
  }
  Absyn::Exp e = simple_expression(_t);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    if (it->isAs)
      e = Absyn::AS{std::move(it->id), std::move(e)};
    else
      e = Absyn::CONS{std::move(it->head), std::move(e)};
  }
  _retTree = start->getNextSibling();
  return e;
}

Absyn::Exp modelica_tree_parser::simple_expression(WalkNode _t) {
  switch (la(_t)) {
    case RANGE2: {
      Absyn::Exp start = logical_expression(_t->getFirstChild());
      Absyn::Exp stop = logical_expression(_retTree);
      _retTree = _t->getNextSibling();
      return Absyn::RANGE{std::move(start), std::nullopt, std::move(stop)};
    }
    case RANGE3: {
      Absyn::Exp start = logical_expression(_t->getFirstChild());
      Absyn::Exp step = logical_expression(_retTree);
      Absyn::Exp stop = logical_expression(_retTree);
      _retTree = _t->getNextSibling();
      return Absyn::RANGE{std::move(start), std::move(step), std::move(stop)};
    }
    default:
      return logical_expression(_t);
  }
}

namespace {

// Walks a left-nested chain of binary operator nodes of one level: `isOp`
// tells the level's operator types, `left` walks the innermost first operand,
// `right` each second operand, `make` builds one record. The operator nodes go
// on `stack` above the size found there, and the stack is cut back to it.
template <class IsOp, class Left, class Right, class Make>
Absyn::Exp leftChain(WalkNode t, IsOp isOp, Left left, Right right, Make make, WalkNode& resume,
                     std::vector<WalkNode>& stack) {
  const WalkNode start = t;
  const std::size_t base = stack.size();
  while (t && isOp(t->getType())) {
    stack.push_back(t);
    t = t->getFirstChild();
  }
  Absyn::Exp e = left(t);
  for (std::size_t i = stack.size(); i > base; --i) {
    // The operands' own chains push and cut back above this one.
    const WalkNode op = stack[i - 1];
    Absyn::Exp rhs = right(op->getFirstChild()->getNextSibling());
    e = make(op->getType(), std::move(e), std::move(rhs));
  }
  stack.resize(base);
  resume = start->getNextSibling();
  return e;
}

}  // namespace

Absyn::Exp modelica_tree_parser::logical_expression(WalkNode _t) {
  if (la(_t) != OR) return logical_term(_t);
  WalkNode resume;
  Absyn::Exp e = leftChain(
      _t, [](int type) { return type == OR; },
      [this](WalkNode n) { return logical_term(n); }, [this](WalkNode n) { return logical_term(n); },
      [](int, Absyn::Exp a, Absyn::Exp b) -> Absyn::Exp {
        return Absyn::LBINARY{std::move(a), Absyn::Operator::OR, std::move(b)};
      },
      resume, nodeStack_);
  _retTree = resume;
  return e;
}

Absyn::Exp modelica_tree_parser::logical_term(WalkNode _t) {
  if (la(_t) != AND) return logical_factor(_t);
  WalkNode resume;
  Absyn::Exp e = leftChain(
      _t, [](int type) { return type == AND; },
      [this](WalkNode n) { return logical_factor(n); }, [this](WalkNode n) { return logical_factor(n); },
      [](int, Absyn::Exp a, Absyn::Exp b) -> Absyn::Exp {
        return Absyn::LBINARY{std::move(a), Absyn::Operator::AND, std::move(b)};
      },
      resume, nodeStack_);
  _retTree = resume;
  return e;
}

Absyn::Exp modelica_tree_parser::logical_factor(WalkNode _t) {
  if (la(_t) != NOT) return relation(_t);
  Absyn::Exp e = relation(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return Absyn::LUNARY{Absyn::Operator::NOT, std::move(e)};
}

Absyn::Exp modelica_tree_parser::relation(WalkNode _t) {
  Absyn::Operator op;
  switch (la(_t)) {
    case LESS: case RLESS: op = Absyn::Operator::LESS; break;
    case LESSEQ: op = Absyn::Operator::LESSEQ; break;
    case GREATER: case RGREATER: op = Absyn::Operator::GREATER; break;
    case GREATEREQ: op = Absyn::Operator::GREATEREQ; break;
    case EQEQ: op = Absyn::Operator::EQUAL; break;
    case LESSGT: op = Absyn::Operator::NEQUAL; break;
    default: return arithmetic_expression(_t);
  }
  Absyn::Exp a = arithmetic_expression(_t->getFirstChild());
  Absyn::Exp b = arithmetic_expression(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::RELATION{std::move(a), op, std::move(b)};
}

// ---- Arithmetic operators.

namespace {

using T = modelica_tree_parserTokenTypes;

bool isAdditive(int type) {
  return type == T::PLUS || type == T::MINUS || type == T::PLUS_EW || type == T::MINUS_EW;
}

bool isMultiplicative(int type) {
  return type == T::STAR || type == T::SLASH || type == T::STAR_EW || type == T::SLASH_EW;
}

Absyn::Operator binaryOperator(int type) {
  switch (type) {
    case T::PLUS: return Absyn::Operator::ADD;
    case T::MINUS: return Absyn::Operator::SUB;
    case T::PLUS_EW: return Absyn::Operator::ADD_EW;
    case T::MINUS_EW: return Absyn::Operator::SUB_EW;
    case T::STAR: return Absyn::Operator::MUL;
    case T::SLASH: return Absyn::Operator::DIV;
    case T::STAR_EW: return Absyn::Operator::MUL_EW;
    case T::SLASH_EW: return Absyn::Operator::DIV_EW;
    case T::POWER: return Absyn::Operator::POW;
    default: return Absyn::Operator::POW_EW;
  }
}

Absyn::Exp makeBinary(int type, Absyn::Exp a, Absyn::Exp b) {
  return Absyn::BINARY{std::move(a), binaryOperator(type), std::move(b)};
}

}  // namespace

Absyn::Exp modelica_tree_parser::arithmetic_expression(WalkNode _t) {
  if (!isAdditive(la(_t))) return unary_arithmetic_expression(_t);
  WalkNode resume;
  Absyn::Exp e = leftChain(
      _t, isAdditive, [this](WalkNode n) { return unary_arithmetic_expression(n); },
      [this](WalkNode n) { return term(n); }, makeBinary, resume, nodeStack_);
  _retTree = resume;
  return e;
}

Absyn::Exp modelica_tree_parser::unary_arithmetic_expression(WalkNode _t) {
  Absyn::Operator op;
  switch (la(_t)) {
    case UNARY_PLUS: op = Absyn::Operator::UPLUS; break;
    case UNARY_MINUS: op = Absyn::Operator::UMINUS; break;
    case UNARY_PLUS_EW: op = Absyn::Operator::UPLUS_EW; break;
    case UNARY_MINUS_EW: op = Absyn::Operator::UMINUS_EW; break;
    default: return term(_t);
  }
  Absyn::Exp e = term(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return Absyn::UNARY{op, std::move(e)};
}

Absyn::Exp modelica_tree_parser::term(WalkNode _t) {
  if (!isMultiplicative(la(_t))) return factor(_t);
  WalkNode resume;
  Absyn::Exp e = leftChain(
      _t, isMultiplicative, [this](WalkNode n) { return factor(n); },
      [this](WalkNode n) { return factor(n); }, makeBinary, resume, nodeStack_);
  _retTree = resume;
  return e;
}

Absyn::Exp modelica_tree_parser::factor(WalkNode _t) {
  const int type = la(_t);
  if (type != POWER && type != POWER_EW) return primary(_t);
  Absyn::Exp a = primary(_t->getFirstChild());
  Absyn::Exp b = primary(_retTree);
  _retTree = _t->getNextSibling();
  return makeBinary(type, std::move(a), std::move(b));
}
