// Walker rules for type prefixes, class restrictions, relational operators,
// dotted names, imports, within clauses and string comments.
#include "parser/modelica_tree_parser.hpp"

void modelica_tree_parser::type_prefix(WalkNode _t, TypePrefix& prefix) {
  bool flow = false, stream = false;
  int variability = 0, direction = 0;
  switch (la(_t)) {
    case FLOW:
      flow = true;
      _t = _t->getNextSibling();
      break;
    case STREAM:
      stream = true;
      _t = _t->getNextSibling();
      break;
    case CONSTANT: case DISCRETE: case INPUT: case OUTPUT: case PARAMETER: case DOT: case IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  switch (la(_t)) {
    case DISCRETE: case PARAMETER: case CONSTANT:
      variability = la(_t);
      _t = _t->getNextSibling();
      break;
    case INPUT: case OUTPUT: case DOT: case IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  switch (la(_t)) {
    case INPUT: case OUTPUT:
      direction = la(_t);
      _t = _t->getNextSibling();
      break;
    case DOT: case IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  prefix.flow = flow;
  prefix.stream = stream;
  prefix.variability = variability == DISCRETE    ? Absyn::Variability::DISCRETE
                       : variability == PARAMETER ? Absyn::Variability::PARAM
                       : variability == CONSTANT  ? Absyn::Variability::CONST
                                                  : Absyn::Variability::VAR;
  prefix.direction = direction == INPUT    ? Absyn::Direction::INPUT
                     : direction == OUTPUT ? Absyn::Direction::OUTPUT
                                           : Absyn::Direction::BIDIR;
  _retTree = _t;
}

Absyn::Restriction modelica_tree_parser::class_restriction(WalkNode _t) {
  Absyn::Restriction r;
  switch (la(_t)) {
    case CLASS: r = Absyn::R_CLASS{}; break;
    case MODEL: r = Absyn::R_MODEL{}; break;
    case RECORD: r = Absyn::R_RECORD{}; break;
    case BLOCK: r = Absyn::R_BLOCK{}; break;
    case CONNECTOR: r = Absyn::R_CONNECTOR{}; break;
    case EXPANDABLE:
      _t = _t->getNextSibling();
      matchType(_t, CONNECTOR);
      r = Absyn::R_EXP_CONNECTOR{};
      break;
    case TYPE: r = Absyn::R_TYPE{}; break;
    case PACKAGE: r = Absyn::R_PACKAGE{}; break;
    case FUNCTION: r = Absyn::R_FUNCTION{}; break;
    case UNIONTYPE: r = Absyn::R_UNIONTYPE{}; break;
    default: noViableAlt(_t);
  }
  _retTree = _t->getNextSibling();
  return r;
}

Absyn::Operator modelica_tree_parser::relational_operator(WalkNode _t) {
  Absyn::Operator op;
  switch (la(_t)) {
    case LESS: op = Absyn::Operator::LESS; break;
    case LESSEQ: op = Absyn::Operator::LESSEQ; break;
    case GREATER: op = Absyn::Operator::GREATER; break;
    case GREATEREQ: op = Absyn::Operator::GREATEREQ; break;
    case EQEQ: op = Absyn::Operator::EQUAL; break;
    case LESSGT: op = Absyn::Operator::NEQUAL; break;
    default: noViableAlt(_t);
  }
  _retTree = _t->getNextSibling();
  return op;
}

// A dotted name arrives nested to the right: "."(a, "."(b, c)). The parts are
// collected with a loop and the path is built from its last part outwards.
Absyn::Path modelica_tree_parser::name_path(WalkNode _t) {
  const WalkNode start = _t;
  // The qualifiers' identifier nodes go on the scratch stack above `base`.
  const std::size_t base = nodeStack_.size();
  while (la(_t) == DOT) {
    WalkNode first = _t->getFirstChild();
    matchType(first, IDENT);
    nodeStack_.push_back(first);
    _t = first->getNextSibling();
  }
  if (la(_t) != IDENT) noViableAlt(_t);
  Absyn::Path path(std::in_place_type<Absyn::IDENT>, [&] { return Absyn::IDENT{_t->getText()}; });
  for (std::size_t i = nodeStack_.size(); i > base; --i) {
    path = Absyn::Path(std::in_place_type<Absyn::QUALIFIED>, [&] {
      return Absyn::QUALIFIED{nodeStack_[i - 1]->getText(), std::move(path)};
    });
  }
  nodeStack_.resize(base);
  _retTree = start->getNextSibling();
  return path;
}

std::string modelica_tree_parser::name_path_text(WalkNode _t) {
  const WalkNode start = _t;
  std::string text;
  while (la(_t) == DOT) {
    WalkNode first = _t->getFirstChild();
    matchType(first, IDENT);
    text += first->getTextView();
    text += '.';
    _t = first->getNextSibling();
  }
  if (la(_t) != IDENT) noViableAlt(_t);
  text += _t->getTextView();
  _retTree = start->getNextSibling();
  return text;
}

Absyn::Import modelica_tree_parser::implicit_import_name(WalkNode _t) {
  Absyn::Import imp;
  switch (la(_t)) {
    case QUALIFIED: imp = Absyn::QUAL_IMPORT{name_path(_t->getFirstChild())}; break;
    case UNQUALIFIED: imp = Absyn::UNQUAL_IMPORT{name_path(_t->getFirstChild())}; break;
    default: noViableAlt(_t);
  }
  _retTree = _t->getNextSibling();
  return imp;
}

Absyn::Import modelica_tree_parser::explicit_import_name(WalkNode _t) {
  matchType(_t, EQUALS);
  WalkNode alias = _t->getFirstChild();
  matchType(alias, IDENT);
  Absyn::Path path = name_path(alias->getNextSibling());
  _retTree = _t->getNextSibling();
  return Absyn::NAMED_IMPORT{alias->getText(), std::move(path)};
}

Absyn::Within modelica_tree_parser::within_clause(WalkNode _t) {
  matchType(_t, WITHIN);
  WalkNode child = _t->getFirstChild();
  Absyn::Within within;
  switch (la(child)) {
    case DOT: case IDENT: within = Absyn::WITHIN{name_path(child)}; break;
    case NULL_TREE_LOOKAHEAD: within = Absyn::TOP{}; break;
    default: noViableAlt(child);
  }
  _retTree = _t->getNextSibling();
  return within;
}

// "+" nests to the left: PLUS(PLUS(s1, s2), s3). Descend the first children to
// the leading string, then append the strings on the way back out.
std::string modelica_tree_parser::string_concatenation(WalkNode _t) {
  const WalkNode start = _t;
  const std::size_t base = nodeStack_.size();
  while (la(_t) == PLUS) {
    nodeStack_.push_back(_t);
    _t = _t->getFirstChild();
  }
  if (la(_t) != STRING) noViableAlt(_t);
  std::string text = _t->getText();
  for (std::size_t i = nodeStack_.size(); i > base; --i) {
    WalkNode right = nodeStack_[i - 1]->getFirstChild()->getNextSibling();
    matchType(right, STRING);
    text += right->getTextView();
  }
  nodeStack_.resize(base);
  _retTree = start->getNextSibling();
  return text;
}

namespace {

// The 72 node types that may follow an absent string comment.
bool mayFollowStringComment(int type) {
  using T = modelica_tree_parserTokenTypes;
  switch (type) {
    case T::NULL_TREE_LOOKAHEAD: case T::ALGORITHM: case T::AND: case T::ANNOTATION: case T::DER:
    case T::DEFINEUNIT: case T::END: case T::EQUATION: case T::EXTENDS: case T::EXTERNAL:
    case T::FALSE_: case T::FUNCTION: case T::IF: case T::IMPORT: case T::NOT: case T::OR:
    case T::PROTECTED: case T::PUBLIC: case T::TRUE_: case T::UNSIGNED_REAL: case T::DOT:
    case T::LESSEQ: case T::LESSGT: case T::GREATEREQ: case T::EQEQ: case T::PLUS_EW:
    case T::MINUS_EW: case T::STAR_EW: case T::SLASH_EW: case T::POWER_EW: case T::AS:
    case T::LOCAL: case T::MATCH: case T::MATCHCONTINUE: case T::WILD: case T::COLONCOLON:
    case T::LPAR: case T::LBRACK: case T::LBRACE: case T::PLUS: case T::MINUS: case T::STAR:
    case T::LESS: case T::GREATER: case T::POWER: case T::SLASH: case T::IDENT:
    case T::UNSIGNED_INTEGER: case T::STRING: case T::CODE_EXPRESSION: case T::CODE_MODIFICATION:
    case T::CODE_ELEMENT: case T::CODE_EQUATION: case T::CODE_INITIALEQUATION:
    case T::CODE_ALGORITHM: case T::CODE_INITIALALGORITHM: case T::DECLARATION: case T::DEFINITION:
    case T::EQUATION_STATEMENT: case T::INITIAL_EQUATION: case T::INITIAL_ALGORITHM:
    case T::FUNCTION_CALL: case T::INITIAL_FUNCTION_CALL: case T::RANGE2: case T::RANGE3:
    case T::UNARY_MINUS: case T::UNARY_PLUS: case T::UNARY_MINUS_EW: case T::UNARY_PLUS_EW:
    case T::EMPTY: case T::RLESS: case T::RGREATER:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> modelica_tree_parser::string_comment(WalkNode _t) {
  if (la(_t) == STRING_COMMENT) {
    std::string text = string_concatenation(_t->getFirstChild());
    _retTree = _t->getNextSibling();
    return text;
  }
  if (!mayFollowStringComment(la(_t))) noViableAlt(_t);
  _retTree = _t;
  return std::nullopt;
}

// The parser gives a single identifier as an IDENT node and several as
// IDENT_LIST(a, IDENT_LIST(b, c)); both forms, and flat IDENT_LIST children,
// give the identifiers in source order.
std::vector<Absyn::Ident> modelica_tree_parser::ident_list(WalkNode _t) {
  std::vector<Absyn::Ident> names;
  if (la(_t) == IDENT) {
    names.push_back(_t->getText());
    _retTree = _t->getNextSibling();
    return names;
  }
  matchType(_t, IDENT_LIST);
  WalkNode child = _t->getFirstChild();
  matchType(child, IDENT);
  names.push_back(child->getText());
  child = child->getNextSibling();
  for (;;) {
    if (la(child) == IDENT) {
      names.push_back(child->getText());
      child = child->getNextSibling();
    } else if (la(child) == IDENT_LIST) {
      WalkNode first = child->getFirstChild();
      matchType(first, IDENT);
      names.push_back(first->getText());
      child = first->getNextSibling();
    } else {
      break;
    }
  }
  _retTree = _t->getNextSibling();
  return names;
}
