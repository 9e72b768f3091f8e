// Walker rules for algorithm sections, statements, structured statements and
// the iterators of for loops and reductions.
#include "parser/modelica_tree_parser.hpp"

namespace {

// The items of an "algorithm" node's children: statements and annotations,
// up to the first child of another kind.
template <class W>
std::vector<Absyn::AlgorithmItem> sectionItems(W& walker, WalkNode c, int statementType,
                                               int annotationType) {
  std::vector<Absyn::AlgorithmItem> items;
  // The count runs over every sibling from the first child, so it is an upper bound for the
  // reservation. With no child, or a first child of another kind, nothing is reserved and the list
  // stays empty.
  if (c && (c->getType() == statementType || c->getType() == annotationType)) {
    std::size_t n = 0;
    for (WalkNode s = c; s; s = s->getNextSibling()) ++n;
    items.reserve(n);
  }
  for (;;) {
    const int type = c ? c->getType() : modelica_tree_parserTokenTypes::NULL_TREE_LOOKAHEAD;
    if (type == statementType) {
      items.push_back(walker.algorithm_statement(c));
    } else if (type == annotationType) {
      items.push_back(Absyn::ALGORITHMITEMANN{walker.annotation(c)});
    } else {
      // A child of another kind ends the list without an error. Both callers then set the resume
      // node themselves, so where this loop stopped does not reach their caller.
      break;
    }
    // Each rule called above leaves the node after its item as the resume node. This is a free
    // function, so it reads that node through the public accessor.
    c = walker.resumeNode();
  }
  return items;
}

}  // namespace

// The resume node is set only after the items are collected, because each statement rule
// overwrites `_retTree`.
Absyn::ClassPart modelica_tree_parser::algorithm_clause(WalkNode _t) {
  switch (la(_t)) {
    case ALGORITHM: {
      auto items = sectionItems(*this, _t->getFirstChild(), ALGORITHM_STATEMENT, ANNOTATION);
      _retTree = _t->getNextSibling();
      return Absyn::ALGORITHMS{std::move(items)};
    }
    case INITIAL_ALGORITHM: {
      // An initial section wraps an ordinary ALGORITHM node. The items hang below that inner node,
      // but the walk resumes after the outer one.
      WalkNode inner = _t->getFirstChild();
      matchType(inner, ALGORITHM);
      auto items = sectionItems(*this, inner->getFirstChild(), ALGORITHM_STATEMENT, ANNOTATION);
      _retTree = _t->getNextSibling();
      return Absyn::INITIALALGORITHMS{std::move(items)};
    }
    default:
      noViableAlt(_t);
  }
}

// Ends at the first node that is no statement and leaves that node in `_retTree`, so an if or when
// statement can go on with its branches there. An empty run gives an empty list.
std::vector<Absyn::AlgorithmItem> modelica_tree_parser::algorithm_list(WalkNode _t) {
  std::vector<Absyn::AlgorithmItem> items;
  // The run also counts branch nodes that follow the statements: three statements and two ELSEIF
  // nodes reserve room for five.
  if (la(_t) == ALGORITHM_STATEMENT) items.reserve(runLength(_t));
  while (la(_t) == ALGORITHM_STATEMENT) {
    items.push_back(algorithm_statement(_t));
    _t = _retTree;
  }
  _retTree = _t;
  return items;
}

Absyn::AlgorithmItem modelica_tree_parser::algorithm_statement(WalkNode _t) {
  // "failure" statements nest; the chain of outer statements is walked with
  // a loop and their items are built from the innermost one outwards.
  std::vector<std::pair<WalkNode, WalkNode>> failures;  // (statement node, "failure" node)
  matchType(_t, ALGORITHM_STATEMENT);
  WalkNode statement = _t;
  WalkNode c = statement->getFirstChild();
  // Each turn goes one "failure" level down, and the child of a FAILURE node must again be a
  // statement. Afterwards `c` is the first child of the innermost statement, which is not a
  // FAILURE node.
  while (la(c) == FAILURE) {
    failures.emplace_back(statement, c);
    statement = c->getFirstChild();
    matchType(statement, ALGORITHM_STATEMENT);
    c = statement->getFirstChild();
  }

  // The comment that follows a statement's alternative inside its node.
  auto statementComment = [this](WalkNode after) -> std::optional<Absyn::Comment> {
    // No node means no comment. Any node other than COMMENT is an error here, so a statement
    // cannot carry unexpected trailing children.
    switch (la(after)) {
      case NULL_TREE_LOOKAHEAD: return std::nullopt;
      case COMMENT: return comment(after);
      default: noViableAlt(after);
    }
  };

  Absyn::Algorithm alg;
  // Every alternative must leave the sibling after `c` in `_retTree`, since the comment is looked
  // up there. The structured statements and the call rule do this themselves; the others set it
  // here.
  switch (la(c)) {
    case FOR: alg = for_statement(c); break;
    case IF: alg = if_statement(c); break;
    case WHEN: alg = when_statement(c); break;
    case WHILE: alg = while_statement(c); break;
    case RETURN: alg = Absyn::ALG_RETURN{}; _retTree = c->getNextSibling(); break;
    case BREAK: alg = Absyn::ALG_BREAK{}; _retTree = c->getNextSibling(); break;
    case ASSIGN: {
      // The left side must be walked first, because it leaves the right side's first node in
      // `_retTree`.
      Absyn::Exp left = cons_expression(c->getFirstChild());
      Absyn::Exp right = expression(_retTree);
      alg = Absyn::ALG_ASSIGN{std::move(left), std::move(right)};
      _retTree = c->getNextSibling();
      break;
    }
    case EQUALITY: {
      Absyn::Exp e1 = expression(c->getFirstChild());
      Absyn::Exp e2 = expression(_retTree);
      // An equality statement has no form of its own in the result: it becomes a call of
      // "equality" with its two operands as positional arguments.
      alg = Absyn::ALG_NORETCALL{Absyn::CREF_IDENT{"equality", {}},
                                 Absyn::FUNCTIONARGS{{std::move(e1), std::move(e2)}, {}}};
      _retTree = c->getNextSibling();
      break;
    }
    case FUNCTION_CALL: alg = function_call_statement(c); break;
    default: noViableAlt(c);
  }
  Absyn::AlgorithmItem item(std::in_place_type<Absyn::ALGORITHMITEM>, [&] {
    return Absyn::ALGORITHMITEM{std::move(alg), statementComment(_retTree)};
  });
  // The innermost level is wrapped first. For two nested levels the stack holds outer, inner; the
  // inner one wraps the plain statement and the outer one wraps that result. Each level's comment
  // is the sibling of its own FAILURE node.
  for (auto it = failures.rbegin(); it != failures.rend(); ++it) {
    std::optional<Absyn::Comment> cmt = statementComment(it->second->getNextSibling());
    item = Absyn::ALGORITHMITEM{Absyn::ALG_FAILURE{std::move(item)}, std::move(cmt)};
  }
  // The comment lookups above may have moved the resume node inside the statement, so it is set
  // from the outermost node last.
  _retTree = _t->getNextSibling();
  return item;
}

Absyn::Algorithm modelica_tree_parser::for_statement(WalkNode _t) {
  matchType(_t, FOR);
  // Iterators and body statements are siblings below the FOR node. The iterator rule stops at the
  // first statement, where the body list starts.
  std::vector<Absyn::ForIterator> iterators = for_indices(_t->getFirstChild());
  std::vector<Absyn::AlgorithmItem> body = algorithm_list(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::ALG_FOR{std::move(iterators), std::move(body)};
}

Absyn::Algorithm modelica_tree_parser::while_statement(WalkNode _t) {
  matchType(_t, WHILE);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::AlgorithmItem> body = algorithm_list(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::ALG_WHILE{std::move(cond), std::move(body)};
}

Absyn::Algorithm modelica_tree_parser::when_statement(WalkNode _t) {
  matchType(_t, WHEN);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::AlgorithmItem> body = algorithm_list(_retTree);
  WalkNode c = _retTree;
  std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>> branches;
  // The branches follow the body as siblings, and each call leaves the next one in `_retTree`.
  // Their order is kept, and without a branch the vector stays empty.
  while (la(c) == ELSEWHEN) {
    branches.push_back(algorithm_elsewhen(c));
    c = _retTree;
  }
  _retTree = _t->getNextSibling();
  return Absyn::ALG_WHEN_A{std::move(cond), std::move(body), std::move(branches)};
}

std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>> modelica_tree_parser::algorithm_elsewhen(
    WalkNode _t) {
  matchType(_t, ELSEWHEN);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::AlgorithmItem> body = algorithm_list(_retTree);
  _retTree = _t->getNextSibling();
  return {std::move(cond), std::move(body)};
}

Absyn::Algorithm modelica_tree_parser::if_statement(WalkNode _t) {
  matchType(_t, IF);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::AlgorithmItem> body = algorithm_list(_retTree);
  WalkNode c = _retTree;
  std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>> branches;
  while (la(c) == ELSEIF) {
    branches.push_back(algorithm_elseif(c));
    c = _retTree;
  }
  std::vector<Absyn::AlgorithmItem> elseBody;
  switch (la(c)) {
    case NULL_TREE_LOOKAHEAD: break;
    // ELSE is only a marker: its statements are the siblings after it, whereas an ELSEIF node
    // holds its condition and statements as children. A missing else and an else without
    // statements both give an empty `elseBody`.
    case ELSE: elseBody = algorithm_list(c->getNextSibling()); break;
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return Absyn::ALG_IF{std::move(cond), std::move(body), std::move(branches), std::move(elseBody)};
}

std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>> modelica_tree_parser::algorithm_elseif(
    WalkNode _t) {
  matchType(_t, ELSEIF);
  Absyn::Exp cond = expression(_t->getFirstChild());
  std::vector<Absyn::AlgorithmItem> body = algorithm_list(_retTree);
  _retTree = _t->getNextSibling();
  return {std::move(cond), std::move(body)};
}

std::vector<Absyn::ForIterator> modelica_tree_parser::for_indices(WalkNode _t) {
  std::vector<Absyn::ForIterator> iterators;
  // The body runs before the test, so at least one iterator is required and a missing IDENT is a
  // mismatch error.
  do {
    matchType(_t, IDENT);
    std::string name = _t->getText();
    _t = _t->getNextSibling();
    std::optional<Absyn::Exp> range;
    // IN is a marker whose next sibling is the range. The nodes i, IN, range, j, statement give i
    // with its range and j without one, and leave the statement as the resume node.
    switch (la(_t)) {
      case IN:
        range = expression(_t->getNextSibling());
        _t = _retTree;
        break;
      // These are the nodes that may follow an iterator without a range: the end of the siblings,
      // another iterator, or the first statement of an algorithm or equation body.
      case NULL_TREE_LOOKAHEAD: case IDENT: case ALGORITHM_STATEMENT: case EQUATION_STATEMENT:
        break;
      default:
        noViableAlt(_t);
    }
    iterators.emplace_back(std::move(name), std::move(range));
  } while (la(_t) == IDENT);
  _retTree = _t;
  return iterators;
}

Absyn::FunctionArgs modelica_tree_parser::for_iterator(WalkNode _t) {
  matchType(_t, FOR);
  // The iterated expression comes before its iterators in the tree, the reverse of a for
  // statement, where the iterators come first.
  Absyn::Exp e = expression(_t->getFirstChild());
  std::vector<Absyn::ForIterator> iterators = for_indices(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::FOR_ITER_FARG{std::move(e), std::move(iterators)};
}
