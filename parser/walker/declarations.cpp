// Walker rules for declarations and component clauses, including the
// flattened names of flat-model input, which become one identifier text.
#include "parser/modelica_tree_parser.hpp"

// Turns declaration nodes into components with a name text, dimensions and a modification, and
// joins them under the prefixes and type of their clause. component_clause reads prefixes and
// type, and component_list then repeats component_declaration, which calls declaration and adds an
// optional condition and comment. Subscripts inside flat names are printed into the name by
// flat_array_subscripts, one flat_subscript at a time. Position travels through _retTree, so it
// has to be read before another rule is called.
std::string modelica_tree_parser::flat_subscript(WalkNode _t) {
  const int type = la(_t);
  if (type != UNSIGNED_INTEGER && type != IDENT && type != COLON) noViableAlt(_t);
  _retTree = _t->getNextSibling();
  return type == COLON ? std::string(":") : _t->getText();
}

// Rebuilds the source text of the subscripts: children 1, i and a colon give "[1,i,:]". The first
// subscript is read without a test, so an empty bracket node is rejected by flat_subscript.
std::string modelica_tree_parser::flat_array_subscripts(WalkNode _t) {
  matchType(_t, LBRACK);
  std::string text = "[";
  text += flat_subscript(_t->getFirstChild());
  WalkNode child = _retTree;
  while (inFlatSubscriptStartSet(la(child))) {
    text += ',';
    text += flat_subscript(child);
    child = _retTree;
  }
  text += ']';
  _retTree = _t->getNextSibling();
  return text;
}

namespace {

bool startsModification(int type) {
  using T = modelica_tree_parserTokenTypes;
  return type == T::ASSIGN || type == T::EQUALS || type == T::CLASS_MODIFICATION;
}

}  // namespace

// A name comes in three shapes. For IDENT and FLAT_IDENT the modification is a child of the name
// node, so the result position is simply the next sibling. For DOT the position depends on whether
// a modification was consumed.
Absyn::Component modelica_tree_parser::declaration(WalkNode _t) {
  const WalkNode start = _t;
  switch (la(_t)) {
    case IDENT: {
      WalkNode child = _t->getFirstChild();
      Absyn::ArrayDim dims;
      if (la(child) == LBRACK) {
        dims = array_subscripts(child);
        child = _retTree;
      } else if (la(child) != NULL_TREE_LOOKAHEAD && !startsModification(la(child))) {
        noViableAlt(child);
      }
      std::optional<Absyn::Modification> mod;
      // The test is repeated because reading the subscripts may have moved child to a node that
      // has not been checked yet.
      if (startsModification(la(child)))
        mod = modification(child);
      else if (la(child) != NULL_TREE_LOOKAHEAD)
        noViableAlt(child);
      _retTree = start->getNextSibling();
      return Absyn::COMPONENT{_t->getText(), std::move(dims), std::move(mod)};
    }
    case FLAT_IDENT: {
      // Subscripts that the call puts in last become the dimensions of the component instead of
      // part of its name. If it stays empty, the component has no dimensions.
      std::optional<Absyn::ArrayDim> last;
      std::string name = flat_component_reference(_t->getFirstChild(), last);
      WalkNode child = _retTree;
      std::optional<Absyn::Modification> mod;
      if (startsModification(la(child)))
        mod = modification(child);
      else if (la(child) != NULL_TREE_LOOKAHEAD)
        noViableAlt(child);
      _retTree = start->getNextSibling();
      return Absyn::COMPONENT{std::move(name), last ? std::move(*last) : Absyn::ArrayDim{},
                              std::move(mod)};
    }
    case DOT: {
      WalkNode first = _t->getFirstChild();
      matchType(first, IDENT);
      std::string name = first->getText();
      // The subscripts of the first name segment hang below its IDENT. For "a[1].b" the text grows
      // from "a" to "a[1]", and the dot and the rest "b" complete it.
      WalkNode sub = first->getFirstChild();
      if (la(sub) == LBRACK)
        name += flat_array_subscripts(sub);
      else if (la(sub) != NULL_TREE_LOOKAHEAD)
        noViableAlt(sub);
      std::optional<Absyn::ArrayDim> last;
      std::string rest = flat_component_reference(first->getNextSibling(), last);
      name += '.';
      name += rest;
      // The modification of the dotted form is the node after the "." node.
      WalkNode next = _t->getNextSibling();
      std::optional<Absyn::Modification> mod;
      switch (la(next)) {
        case ASSIGN: case EQUALS: case CLASS_MODIFICATION:
          mod = modification(next);
          next = _retTree;
          break;
        // Since the modification is a sibling here, these are the nodes that may stand in its
        // place: a condition, a comment, a constraining clause or the next component of the list.
        case NULL_TREE_LOOKAHEAD: case EXTENDS: case CONSTRAINEDBY: case IF: case DOT: case IDENT:
        case COMMENT: case FLAT_IDENT:
          break;
        default:
          noViableAlt(next);
      }
      _retTree = next;
      return Absyn::COMPONENT{std::move(name), last ? std::move(*last) : Absyn::ArrayDim{},
                              std::move(mod)};
    }
    default:
      noViableAlt(_t);
  }
}

// Reads the name, then an optional condition, then an optional comment, in that order. These are
// siblings without a common node, so the returned position is the first one not consumed.
Absyn::ComponentItem modelica_tree_parser::component_declaration(WalkNode _t) {
  Absyn::Component component = declaration(_t);
  _t = _retTree;
  std::optional<Absyn::Exp> condition;
  switch (la(_t)) {
    case IF:
      condition = condition_attribute(_t);
      _t = _retTree;
      break;
    // IDENT, DOT and FLAT_IDENT begin the next component of the same clause, while EXTENDS and
    // CONSTRAINEDBY belong to a surrounding replaceable element. They must stay unconsumed for
    // those callers.
    case NULL_TREE_LOOKAHEAD: case EXTENDS: case CONSTRAINEDBY: case DOT: case IDENT: case COMMENT:
    case FLAT_IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  std::optional<Absyn::Comment> cmt;
  switch (la(_t)) {
    case COMMENT:
      cmt = comment(_t);
      _t = _retTree;
      break;
    case NULL_TREE_LOOKAHEAD: case EXTENDS: case CONSTRAINEDBY: case DOT: case IDENT: case FLAT_IDENT:
      break;
    default:
      noViableAlt(_t);
  }
  _retTree = _t;
  return Absyn::COMPONENTITEM{std::move(component), std::move(condition), std::move(cmt)};
}

// Needs at least one component, as the first is read without a test. "Real x, y" gives two items.
std::vector<Absyn::ComponentItem> modelica_tree_parser::component_list(WalkNode _t) {
  std::vector<Absyn::ComponentItem> items;
  items.push_back(component_declaration(_t));
  _t = _retTree;
  while (inDeclarationStartSet(la(_t))) {
    items.push_back(component_declaration(_t));
    _t = _retTree;
  }
  _retTree = _t;
  return items;
}

Absyn::ElementSpec modelica_tree_parser::component_clause(WalkNode _t) {
  TypePrefix prefix;
  type_prefix(_t, prefix);
  TypeSpecParts parts = type_specifier_parts(_retTree);
  std::vector<Absyn::ComponentItem> items = component_list(_retTree);
  // Dimensions written on the type belong to the attributes; the type
  // specification keeps NONE.
  Absyn::ArrayDim dims;
  // For "Real[3] x, y" the dimension 3 goes into the shared attributes and applies to both
  // components. Their own dimensions stay with the individual items.
  if (parts.dims) dims = std::move(*parts.dims);
  // Type arguments decide the form: a type such as list<Integer> keeps them in TPATH_ARGS, a plain
  // name becomes TPATH. The path is moved in whichever branch runs, so parts must not be used
  // afterwards.
  Absyn::TypeSpec typeSpec =
      parts.typeArgs
          ? Absyn::TypeSpec(Absyn::TPATH_ARGS{std::move(parts.path), std::move(*parts.typeArgs), std::nullopt})
          : Absyn::TypeSpec(Absyn::TPATH{std::move(parts.path), std::nullopt});
  return Absyn::ElementSpec(std::in_place_type<Absyn::COMPONENTS>, [&] {
    return Absyn::COMPONENTS{
        Absyn::ATTR{prefix.flow, prefix.stream, prefix.variability, prefix.direction, std::move(dims)},
        std::move(typeSpec), std::move(items)};
  });
}

// The variant for exactly one component. The type is a bare path here, without arguments or
// dimensions, and _retTree stays where component_declaration left it.
Absyn::ElementSpec modelica_tree_parser::component_clause1(WalkNode _t) {
  TypePrefix prefix;
  type_prefix(_t, prefix);
  Absyn::Path path = name_path(_retTree);
  // The item is moved in: a braced list would copy it.
  std::vector<Absyn::ComponentItem> items;
  items.push_back(component_declaration(_retTree));
  return Absyn::COMPONENTS{
      Absyn::ATTR{prefix.flow, prefix.stream, prefix.variability, prefix.direction, {}},
      Absyn::TPATH{std::move(path), std::nullopt}, std::move(items)};
}
