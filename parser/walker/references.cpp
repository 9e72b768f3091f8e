// Walker rules for component references, subscripts, flattened names, type
// specifiers, named arguments and connect clauses.
#include "parser/modelica_tree_parser.hpp"

// A qualified reference nests to the right: "."(a, "."(b, c)). The parts are
// walked with a loop and the reference is built from its last part outwards.
Absyn::ComponentRef modelica_tree_parser::component_reference(WalkNode _t) {
  const WalkNode start = _t;
  // The qualifiers go on the scratch stack above `base`; subscripts may hold
  // references of their own, which push above them and cut back.
  const std::size_t base = refStack_.size();
  // The subscripts of an IDENT node: its optional LBRACK child.
  auto identSubscripts = [this](const WalkNode& ident) {
    WalkNode child = ident->getFirstChild();
    std::vector<Absyn::Subscript> subs;
    if (la(child) == LBRACK)
      subs = array_subscripts(child);
    else if (la(child) != NULL_TREE_LOOKAHEAD)
      noViableAlt(child);
    return subs;
  };
  while (la(_t) == DOT) {
    WalkNode first = _t->getFirstChild();
    matchType(first, IDENT);
    std::vector<Absyn::Subscript> subs = identSubscripts(first);
    refStack_.push_back(RefQualifier{first, std::move(subs)});
    _t = first->getNextSibling();
  }
  Absyn::ComponentRef cref;
  switch (la(_t)) {
    case IDENT:
      cref = Absyn::ComponentRef(std::in_place_type<Absyn::CREF_IDENT>, [&] {
        return Absyn::CREF_IDENT{_t->getText(), identSubscripts(_t)};
      });
      break;
    case WILD: cref = Absyn::WILD{}; break;
    default: noViableAlt(_t);
  }
  for (std::size_t i = refStack_.size(); i > base; --i) {
    RefQualifier& q = refStack_[i - 1];
    cref = Absyn::ComponentRef(std::in_place_type<Absyn::CREF_QUAL>, [&] {
      return Absyn::CREF_QUAL{q.ident->getText(), std::move(q.subscripts), std::move(cref)};
    });
  }
  refStack_.resize(base);
  _retTree = start->getNextSibling();
  return cref;
}

std::vector<Absyn::Subscript> modelica_tree_parser::array_subscripts(WalkNode _t) {
  matchType(_t, LBRACK);
  std::vector<Absyn::Subscript> subs;
  subs.reserve(runLength(_t->getFirstChild()));
  subs.push_back(subscript(_t->getFirstChild()));
  WalkNode child = _retTree;
  while (inSubscriptStartSet(la(child))) {
    subs.push_back(subscript(child));
    child = _retTree;
  }
  _retTree = _t->getNextSibling();
  return subs;
}

Absyn::Subscript modelica_tree_parser::subscript(WalkNode _t) {
  if (la(_t) == COLON) {
    _retTree = _t->getNextSibling();
    return Absyn::NOSUB{};
  }
  if (!inExpressionStartSet(la(_t))) noViableAlt(_t);
  return Absyn::SUBSCRIPT{expression(_t)};
}

std::string modelica_tree_parser::flat_component_reference(
    WalkNode _t, std::optional<std::vector<Absyn::Subscript>>& lastSubscripts) {
  const WalkNode start = _t;
  std::string text;
  while (la(_t) == DOT) {
    WalkNode first = _t->getFirstChild();
    matchType(first, IDENT);
    text += first->getTextView();
    WalkNode sub = first->getFirstChild();
    if (la(sub) == LBRACK)
      text += flat_array_subscripts(sub);
    else if (la(sub) != NULL_TREE_LOOKAHEAD)
      noViableAlt(sub);
    text += '.';
    _t = first->getNextSibling();
  }
  if (la(_t) != IDENT) noViableAlt(_t);
  text += _t->getTextView();
  WalkNode sub = _t->getFirstChild();
  if (la(sub) == LBRACK)
    lastSubscripts = array_subscripts(sub);
  else if (la(sub) == NULL_TREE_LOOKAHEAD)
    lastSubscripts.reset();
  else
    noViableAlt(sub);
  _retTree = start->getNextSibling();
  return text;
}

modelica_tree_parser::TypeSpecParts modelica_tree_parser::type_specifier_parts(WalkNode _t) {
  Absyn::Path path = name_path(_t);
  _t = _retTree;
  std::optional<std::vector<Absyn::TypeSpec>> typeArgs;
  switch (la(_t)) {
    case TYPE_LIST:
      typeArgs = type_specifier_list(_t->getFirstChild());
      _t = _t->getNextSibling();
      break;
    case NULL_TREE_LOOKAHEAD: case DOT: case LBRACK: case COMMA: case IDENT: case CLASS_MODIFICATION:
    case COMMENT: case FLAT_IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  std::optional<Absyn::ArrayDim> dims;
  switch (la(_t)) {
    case LBRACK:
      dims = array_subscripts(_t);
      _t = _retTree;
      break;
    case NULL_TREE_LOOKAHEAD: case DOT: case COMMA: case IDENT: case CLASS_MODIFICATION: case COMMENT:
    case FLAT_IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  _retTree = _t;
  return TypeSpecParts{std::move(path), std::move(typeArgs), std::move(dims)};
}

Absyn::TypeSpec modelica_tree_parser::type_specifier(WalkNode _t) {
  TypeSpecParts parts = type_specifier_parts(_t);
  if (parts.typeArgs)
    return Absyn::TPATH_ARGS{std::move(parts.path), std::move(*parts.typeArgs), std::move(parts.dims)};
  return Absyn::TPATH{std::move(parts.path), std::move(parts.dims)};
}

std::vector<Absyn::TypeSpec> modelica_tree_parser::type_specifier_list(WalkNode _t) {
  std::vector<Absyn::TypeSpec> specs;
  specs.push_back(type_specifier(_t));
  _t = _retTree;
  while (la(_t) == COMMA) {
    specs.push_back(type_specifier(_t->getNextSibling()));
    _t = _retTree;
  }
  _retTree = _t;
  return specs;
}

Absyn::NamedArg modelica_tree_parser::named_argument(WalkNode _t) {
  matchType(_t, EQUALS);
  WalkNode name = _t->getFirstChild();
  matchType(name, IDENT);
  Absyn::Exp value = expression(name->getNextSibling());
  _retTree = _t->getNextSibling();
  return Absyn::NAMEDARG{name->getText(), std::move(value)};
}

std::vector<Absyn::NamedArg> modelica_tree_parser::named_arguments(WalkNode _t) {
  matchType(_t, NAMED_ARGUMENTS);
  std::vector<Absyn::NamedArg> args;
  args.reserve(runLength(_t->getFirstChild()));
  args.push_back(named_argument(_t->getFirstChild()));
  WalkNode child = _retTree;
  while (la(child) == EQUALS) {
    args.push_back(named_argument(child));
    child = _retTree;
  }
  _retTree = _t->getNextSibling();
  return args;
}

Absyn::Equation modelica_tree_parser::connect_clause(WalkNode _t) {
  matchType(_t, CONNECT);
  Absyn::ComponentRef c1 = connector_ref(_t->getFirstChild());
  Absyn::ComponentRef c2 = connector_ref(_retTree);
  _retTree = _t->getNextSibling();
  return Absyn::EQ_CONNECT{std::move(c1), std::move(c2)};
}

Absyn::ComponentRef modelica_tree_parser::connector_ref(WalkNode _t) {
  switch (la(_t)) {
    case DOT: {
      WalkNode first = _t->getFirstChild();
      matchType(first, IDENT);
      std::vector<Absyn::Subscript> subs;
      WalkNode sub = first->getFirstChild();
      if (la(sub) == LBRACK)
        subs = array_subscripts(sub);
      else if (la(sub) != NULL_TREE_LOOKAHEAD)
        noViableAlt(sub);
      Absyn::ComponentRef rest = connector_ref_2(first->getNextSibling());
      _retTree = _t->getNextSibling();
      return Absyn::CREF_QUAL{first->getText(), std::move(subs), std::move(rest)};
    }
    case IDENT:
      return connector_ref_2(_t);
    default:
      noViableAlt(_t);
  }
}

Absyn::ComponentRef modelica_tree_parser::connector_ref_2(WalkNode _t) {
  matchType(_t, IDENT);
  std::vector<Absyn::Subscript> subs;
  WalkNode sub = _t->getFirstChild();
  if (la(sub) == LBRACK)
    subs = array_subscripts(sub);
  else if (la(sub) != NULL_TREE_LOOKAHEAD)
    noViableAlt(sub);
  _retTree = _t->getNextSibling();
  return Absyn::CREF_IDENT{_t->getText(), std::move(subs)};
}
