// Walker rules for the elements of a class body: element lists, public,
// protected and local sections, imports and unit definitions.
#include "parser/modelica_tree_parser.hpp"
#include "parser/walker/glue.hpp"

// Builds the elements of a class body and gathers them into lists. element_list loops over a run
// of siblings and calls element for each one that is not an annotation; element in turn delegates
// imports, extends clauses, class definitions and component clauses to their own rules. The
// public, protected and local rules descend into their section node and reuse element_list on its
// children. Each rule leaves the first unread node in _retTree, which is what keeps the loop
// moving.
Absyn::Element modelica_tree_parser::element(WalkNode _t) {
  switch (la(_t)) {
    case IMPORT: {
      Absyn::ElementSpec spec = import_clause(_t);
      return Absyn::Element(std::in_place_type<Absyn::ELEMENT>, [&] {
        return Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "import",
                              std::move(spec), nodeInfo(_t, false), std::nullopt};
      });
    }
    case EXTENDS: {
      Absyn::ElementSpec spec = extends_clause(_t);
      return Absyn::Element(std::in_place_type<Absyn::ELEMENT>, [&] {
        return Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "extends",
                              std::move(spec), nodeInfo(_t, false), std::nullopt};
      });
    }
    case DEFINEUNIT: {
      WalkNode name = _t->getFirstChild();
      matchType(name, IDENT);
      // The arguments of a unit are optional; without them the list stays empty.
      WalkNode c = name->getNextSibling();
      std::vector<Absyn::NamedArg> args;
      switch (la(c)) {
        case NAMED_ARGUMENTS: args = named_arguments(c); break;
        case NULL_TREE_LOOKAHEAD: break;
        default: noViableAlt(c);
      }
      _retTree = _t->getNextSibling();
      return Absyn::DEFINEUNIT{name->getText(), std::move(args)};
    }
    case DECLARATION: case DEFINITION:
      break;
    default:
      noViableAlt(_t);
  }

  // DECLARATION or DEFINITION: the prefixes, then the clause or definition,
  // plain or replaceable.
  const bool isDefinition = la(_t) == DEFINITION;
  // Tells where the prefixes end. A DEFINITION must lead to a class definition and a DECLARATION
  // to a component clause, so one kind of body cannot appear under the other node.
  auto startsBody = [&](int type) {
    return isDefinition ? type == CLASS_DEFINITION : startsComponentClause(type);
  };
  WalkNode c = _t->getFirstChild();
  bool redeclare = false, final_ = false, inner = false, outer = false;
  // The prefixes are accepted in one order: redeclare, final, inner, outer, replaceable. When a
  // prefix is absent, the node must be a later prefix or the body, so the list of permitted types
  // shrinks by one at each step. A new prefix has to be added to the tests before it as well.
  if (la(c) == REDECLARE) {
    redeclare = true;
    c = c->getNextSibling();
  } else if (la(c) != FINAL && la(c) != INNER && la(c) != OUTER && la(c) != REPLACEABLE &&
             !startsBody(la(c))) {
    noViableAlt(c);
  }
  if (la(c) == FINAL) {
    final_ = true;
    c = c->getNextSibling();
  } else if (la(c) != INNER && la(c) != OUTER && la(c) != REPLACEABLE && !startsBody(la(c))) {
    noViableAlt(c);
  }
  if (la(c) == INNER) {
    inner = true;
    c = c->getNextSibling();
  } else if (la(c) != OUTER && la(c) != REPLACEABLE && !startsBody(la(c))) {
    noViableAlt(c);
  }
  if (la(c) == OUTER) {
    outer = true;
    c = c->getNextSibling();
  } else if (la(c) != REPLACEABLE && !startsBody(la(c))) {
    noViableAlt(c);
  }
  bool replaceable = false;
  if (la(c) == REPLACEABLE) {
    replaceable = true;
    c = c->getNextSibling();
  } else if (!startsBody(la(c))) {
    noViableAlt(c);
  }

  Absyn::ElementSpec spec;
  if (isDefinition)
    spec = Absyn::CLASSDEF{replaceable, class_definition(c, final_)};
  else
    spec = component_clause(c);
  c = _retTree;

  std::optional<Absyn::ConstrainClass> constrain;
  // Only a replaceable element may carry a constraining clause, which follows the body as a
  // sibling. For other elements the remaining children are not examined.
  if (replaceable) {
    switch (la(c)) {
      case EXTENDS: case CONSTRAINEDBY: {
        Absyn::ElementSpec ext = constraining_clause(c);
        std::optional<Absyn::Comment> cmt = comment(_retTree);
        constrain = Absyn::CONSTRAINCLASS{std::move(ext), std::move(cmt)};
        break;
      }
      case NULL_TREE_LOOKAHEAD: break;
      default: noViableAlt(c);
    }
  }

  // The case with both prefixes must be tested first, or "inner outer" would end up as INNER.
  const Absyn::InnerOuter io = inner && outer ? Absyn::InnerOuter::INNEROUTER
                               : inner        ? Absyn::InnerOuter::INNER
                               : outer        ? Absyn::InnerOuter::OUTER
                                              : Absyn::InnerOuter::UNSPECIFIED;
  // Stays empty when neither keyword was written. Both together have a value of their own, so that
  // case also has to come before the single ones.
  std::optional<Absyn::RedeclareKeywords> keywords;
  if (redeclare && replaceable)
    keywords = Absyn::RedeclareKeywords::REDECLARE_REPLACEABLE;
  else if (redeclare)
    keywords = Absyn::RedeclareKeywords::REDECLARE;
  else if (replaceable)
    keywords = Absyn::RedeclareKeywords::REPLACEABLE;
  // This is a fixed label for the kind of element, not the declared name. The definition test
  // comes first, so a replaceable class gets the same label as a plain one.
  const char* name = isDefinition ? "??" : replaceable ? "replaceable_component" : "component";
  _retTree = _t->getNextSibling();
  return Absyn::Element(std::in_place_type<Absyn::ELEMENT>, [&] {
    return Absyn::ELEMENT{final_,          keywords,          io,
                          name,            std::move(spec),   nodeInfo(_t, false),
                          std::move(constrain)};
  });
}

// Keeps elements and annotations in source order and stops without an error at the first node of
// another type. composition relies on this: it continues with that node as the start of a section.
std::vector<Absyn::ElementItem> modelica_tree_parser::element_list(WalkNode _t) {
  std::vector<Absyn::ElementItem> items;
  // Room for the node and its siblings: the sections that may follow the
  // elements are few, and a list without elements makes no room.
  switch (la(_t)) {
    case DEFINEUNIT: case EXTENDS: case IMPORT: case DECLARATION: case DEFINITION: case ANNOTATION:
      items.reserve(runLength(_t));
      break;
    default:
      break;
  }
  for (;;) {
    switch (la(_t)) {
      case DEFINEUNIT: case EXTENDS: case IMPORT: case DECLARATION: case DEFINITION:
        items.push_back(Absyn::ELEMENTITEM{element(_t)});
        _t = _retTree;
        // continue starts the next round of the loop. Other node types break out of the switch and
        // reach the break below it, which ends the loop.
        continue;
      case ANNOTATION:
        items.push_back(Absyn::ANNOTATIONITEM{annotation(_t)});
        _t = _retTree;
        continue;
      default:
        break;
    }
    break;
  }
  _retTree = _t;
  return items;
}

// The elements are children of the section node here, whereas composition passes element_list the
// siblings that stand before the first section.
Absyn::ClassPart modelica_tree_parser::public_element_list(WalkNode _t) {
  matchType(_t, PUBLIC);
  std::vector<Absyn::ElementItem> items = element_list(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return Absyn::PUBLIC{std::move(items)};
}

Absyn::ClassPart modelica_tree_parser::protected_element_list(WalkNode _t) {
  matchType(_t, PROTECTED);
  std::vector<Absyn::ElementItem> items = element_list(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return Absyn::PROTECTED{std::move(items)};
}

// Used for the cases of a match, where the section is optional. If it is missing, the list is
// empty and the same node is handed back unread, so the equations or the result can start there.
std::vector<Absyn::ElementItem> modelica_tree_parser::local_declarations(WalkNode _t) {
  const int type = la(_t);
  if (type == LOCAL) {
    std::vector<Absyn::ElementItem> items = element_list(_t->getFirstChild());
    _retTree = _t->getNextSibling();
    return items;
  }
  // No "local" section: the node may start an expression, a case or an
  // equation of the match.
  const bool mayFollow = inExpressionStartSet(type) || type == CASE ||
                         type == EQUATION_STATEMENT || type == EMPTY;
  if (!mayFollow) noViableAlt(_t);
  _retTree = _t;
  return {};
}

Absyn::ElementSpec modelica_tree_parser::import_clause(WalkNode _t) {
  matchType(_t, IMPORT);
  WalkNode c = _t->getFirstChild();
  Absyn::Import imp;
  // EQUALS is the renaming form "import A = B.C". The other two are the forms without a new name,
  // such as "import B.C" and "import B.*".
  switch (la(c)) {
    case EQUALS: imp = explicit_import_name(c); break;
    case QUALIFIED: case UNQUALIFIED: imp = implicit_import_name(c); break;
    default: noViableAlt(c);
  }
  c = _retTree;
  std::optional<Absyn::Comment> cmt;
  switch (la(c)) {
    case COMMENT: cmt = comment(c); break;
    case NULL_TREE_LOOKAHEAD: break;
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return Absyn::IMPORT{std::move(imp), std::move(cmt)};
}
