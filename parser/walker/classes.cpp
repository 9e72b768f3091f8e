// Walker rules for class definitions and class bodies: the long form with its
// parts, the short (derived) form, enumerations, derivatives, overload sets,
// "subtypeof" and class-extends bodies, and the external clause.
#include "parser/modelica_tree_parser.hpp"
#include "parser/walker/glue.hpp"

namespace {

using T = modelica_tree_parserTokenTypes;

// The node types with which a body with parts can begin.
bool inPartsSet(int type) {
  // The end of the siblings counts as a beginning, so a class with nothing after its name is
  // accepted; composition then yields one empty public part for it. STRING_COMMENT is in the set
  // because class_specifier reads that comment before it reads the parts.
  switch (type) {
    case T::NULL_TREE_LOOKAHEAD: case T::ALGORITHM: case T::ANNOTATION: case T::DEFINEUNIT:
    case T::EQUATION: case T::EXTENDS: case T::EXTERNAL: case T::IMPORT: case T::PROTECTED:
    case T::PUBLIC: case T::DECLARATION: case T::DEFINITION: case T::INITIAL_EQUATION:
    case T::INITIAL_ALGORITHM: case T::STRING_COMMENT:
      return true;
    default:
      return false;
  }
}

// The node types that can begin a class restriction. class_definition tests them while it skips
// the optional prefixes, so ENCAPSULATED and PARTIAL are deliberately not members.
bool isClassKeyword(int type) {
  switch (type) {
    case T::BLOCK: case T::CLASS: case T::CONNECTOR: case T::EXPANDABLE: case T::FUNCTION:
    case T::MODEL: case T::PACKAGE: case T::RECORD: case T::TYPE: case T::UNIONTYPE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Reads the children in order: prefixes, restriction, optional name, body. The caller supplies
// final_ because a FINAL node stands before the CLASS_DEFINITION node as a sibling, not among its
// children, so stored_definition and element have already consumed it.
Absyn::Class modelica_tree_parser::class_definition(WalkNode _t, bool final_) {
  matchType(_t, CLASS_DEFINITION);
  WalkNode c = _t->getFirstChild();
  bool encapsulated = false, partial = false;
  // The prefixes are looked for in a fixed order, encapsulated and then partial. When one is
  // missing, the node must already be something that may come later, otherwise the tree is
  // rejected at that point.
  if (la(c) == ENCAPSULATED) {
    encapsulated = true;
    c = c->getNextSibling();
  } else if (!isClassKeyword(la(c)) && la(c) != PARTIAL) {
    noViableAlt(c);
  }
  if (la(c) == PARTIAL) {
    partial = true;
    c = c->getNextSibling();
  } else if (!isClassKeyword(la(c))) {
    noViableAlt(c);
  }
  Absyn::Restriction restriction = class_restriction(c);
  c = _retTree;
  std::optional<std::string> name;
  // The name may be a dotted path. name_path_text flattens it to one text and leaves the start of
  // the body in _retTree.
  if (la(c) == DOT || la(c) == IDENT) {
    name = name_path_text(c);
    c = _retTree;
  } else if (!inPartsSet(la(c)) && la(c) != SUBTYPEOF && la(c) != EQUALS &&
             la(c) != CLASS_EXTENDS) {
    noViableAlt(c);
  }
  // A class without a name node takes the base name of its class-extends
  // body; any other body needs a name.
  if (!name && la(c) != CLASS_EXTENDS) noViableAlt(c);
  // An output slot that class_specifier fills for a class-extends body and leaves empty for the
  // others. Together with the check above, this guarantees that name or extendsName holds a value
  // when the result is built. An explicit name wins if both do.
  std::optional<std::string> extendsName;
  Absyn::ClassDef body = class_specifier(c, extendsName);
  const bool readOnly = walker_glue::currentFileReadOnly();
  Absyn::Info info = nodeInfo(_t, readOnly);
  // The rules called above left _retTree among the children of this node, so it has to be set to
  // the next sibling before the caller continues from it.
  _retTree = _t->getNextSibling();
  return Absyn::CLASS{name ? std::move(*name) : std::move(*extendsName),
                      partial,
                      final_,
                      encapsulated,
                      std::move(restriction),
                      std::move(body),
                      std::move(info)};
}

// Chooses the kind of body from the node type. A body with parts has no node of its own: its parts
// are the remaining children of the class, starting at _t. The other three kinds are wrapped in
// one node, so they descend into it and then return its sibling.
Absyn::ClassDef modelica_tree_parser::class_specifier(WalkNode _t, std::optional<std::string>& name) {
  const int type = la(_t);
  if (inPartsSet(type)) {
    // The string comment comes first in the tree. This call leaves _retTree at the first part,
    // where composition must start.
    std::optional<std::string> cmt = string_comment(_t);
    std::vector<Absyn::ClassPart> parts = composition(_retTree);
    return Absyn::PARTS{std::move(parts), std::move(cmt)};
  }
  switch (type) {
    // "subtypeof T" has no representation of its own. It becomes a derived class of polymorphic<T>
    // with neutral attributes, no modifications and no comment.
    case SUBTYPEOF: {
      Absyn::TypeSpec base = type_specifier(_t->getFirstChild());
      _retTree = _t->getNextSibling();
      return Absyn::DERIVED{
          Absyn::TPATH_ARGS{Absyn::IDENT{"polymorphic"}, {std::move(base)}, std::nullopt},
          Absyn::ATTR{false, false, Absyn::Variability::VAR, Absyn::Direction::BIDIR, {}},
          {},
          std::nullopt};
    }
    case EQUALS: {
      WalkNode c = _t->getFirstChild();
      Absyn::ClassDef body;
      // The first child decides between the forms after "=". A type prefix or a name means a short
      // class, and der, enumeration and overload each have their own node.
      switch (la(c)) {
        case CONSTANT: case DISCRETE: case FLOW: case INPUT: case OUTPUT: case PARAMETER:
        case STREAM: case DOT: case IDENT:
          body = short_class_specifier(c);
          break;
        case DER: body = der_class_specifier(c); break;
        case ENUMERATION: body = enumeration(c); break;
        case OVERLOAD: body = overloading(c); break;
        default: noViableAlt(c);
      }
      _retTree = _t->getNextSibling();
      return body;
    }
    case CLASS_EXTENDS: {
      // The first child is the name of the extended class. An optional modification, the string
      // comment and the parts follow it as siblings inside this node.
      WalkNode base = _t->getFirstChild();
      matchType(base, IDENT);
      WalkNode c = base->getNextSibling();
      std::vector<Absyn::ElementArg> mods;
      if (la(c) == CLASS_MODIFICATION) {
        mods = class_modification(c);
        c = _retTree;
      } else if (!inPartsSet(la(c))) {
        noViableAlt(c);
      }
      std::optional<std::string> cmt = string_comment(c);
      std::vector<Absyn::ClassPart> parts = composition(_retTree);
      _retTree = _t->getNextSibling();
      // The base name is handed out as well as stored in the body. For "class extends Foo",
      // class_definition finds no name node and names the class Foo from this value.
      name = base->getText();
      return Absyn::CLASS_EXTENDS{base->getText(), std::move(mods), std::move(cmt), std::move(parts)};
    }
    default:
      // noViableAlt must not return: this branch has no value to give back.
      noViableAlt(_t);
  }
}

// Collects the parts in source order from a run of siblings. The sections may repeat and mix
// freely, but an external clause can only come after them.
std::vector<Absyn::ClassPart> modelica_tree_parser::composition(WalkNode _t) {
  std::vector<Absyn::ClassPart> parts;
  // Elements written before any section keyword are public. This part is added even when it is
  // empty, so a body with just an equation section gives an empty PUBLIC followed by EQUATIONS.
  parts.push_back(Absyn::PUBLIC{element_list(_t)});
  _t = _retTree;
  for (;;) {
    switch (la(_t)) {
      case PUBLIC: parts.push_back(public_element_list(_t)); break;
      case PROTECTED: parts.push_back(protected_element_list(_t)); break;
      case EQUATION: case INITIAL_EQUATION: parts.push_back(equation_clause(_t)); break;
      case ALGORITHM: case INITIAL_ALGORITHM: parts.push_back(algorithm_clause(_t)); break;
      // A break here would leave just the switch and go round the loop again on the same node,
      // hence the jump.
      default: goto sections_done;
    }
    _t = _retTree;
  }
sections_done:
  switch (la(_t)) {
    case NULL_TREE_LOOKAHEAD:
      break;
    case EXTERNAL: {
      // external_clause works on the children of the EXTERNAL node and stops at an
      // EXTERNAL_ANNOTATION or at the end. An ANNOTATION is stored inside the declaration, while
      // an EXTERNAL_ANNOTATION is stored beside it in the class part.
      Absyn::ExternalDecl decl = external_clause(_t->getFirstChild());
      WalkNode c = _retTree;
      std::optional<Absyn::Annotation> ann;
      switch (la(c)) {
        case NULL_TREE_LOOKAHEAD: break;
        case EXTERNAL_ANNOTATION: ann = external_annotation(c); break;
        default: noViableAlt(c);
      }
      parts.push_back(Absyn::EXTERNAL{std::move(decl), std::move(ann)});
      _t = _t->getNextSibling();
      break;
    }
    default:
      noViableAlt(_t);
  }
  _retTree = _t;
  return parts;
}

// Reads prefix, type, modification and comment as one run of siblings, each rule starting where
// the last one left _retTree. The attribute dimensions stay empty here, unlike in
// component_clause, which moves the dimensions of the type there.
Absyn::ClassDef modelica_tree_parser::short_class_specifier(WalkNode _t) {
  TypePrefix prefix;
  type_prefix(_t, prefix);
  Absyn::TypeSpec typeSpec = type_specifier(_retTree);
  WalkNode c = _retTree;
  std::vector<Absyn::ElementArg> args;
  switch (la(c)) {
    case CLASS_MODIFICATION:
      args = class_modification(c);
      c = _retTree;
      break;
    // A comment is accepted but not consumed, because the next switch reads it.
    case COMMENT: case NULL_TREE_LOOKAHEAD: break;
    default: noViableAlt(c);
  }
  std::optional<Absyn::Comment> cmt;
  switch (la(c)) {
    case COMMENT:
      cmt = comment(c);
      c = _retTree;
      break;
    case NULL_TREE_LOOKAHEAD: break;
    default: noViableAlt(c);
  }
  // This rule has no node of its own, so it returns the place where it stopped. class_specifier
  // then replaces that with the sibling of the EQUALS node.
  _retTree = c;
  return Absyn::DERIVED{
      std::move(typeSpec),
      Absyn::ATTR{prefix.flow, prefix.stream, prefix.variability, prefix.direction, {}},
      std::move(args), std::move(cmt)};
}

namespace {

// The optional COMMENT after the mandatory children of an import,
// enumeration, derivative or overload node.
template <class W>
std::optional<Absyn::Comment> optionalComment(W& walker, const WalkNode& c, int type) {
  // Callers have already rejected types other than COMMENT and the end of the siblings, so an
  // empty result means that no comment was written.
  if (type == T::COMMENT) return walker.comment(c);
  return std::nullopt;
}

}  // namespace

// Leaves _retTree at the next literal, which lets enumeration loop over the run.
Absyn::EnumLiteral modelica_tree_parser::enumeration_literal(WalkNode _t) {
  matchType(_t, ENUMERATION_LITERAL);
  WalkNode name = _t->getFirstChild();
  matchType(name, IDENT);
  WalkNode c = name->getNextSibling();
  if (la(c) != COMMENT && la(c) != NULL_TREE_LOOKAHEAD) noViableAlt(c);
  std::optional<Absyn::Comment> cmt = optionalComment(*this, c, la(c));
  _retTree = _t->getNextSibling();
  return Absyn::ENUMLITERAL{name->getText(), std::move(cmt)};
}

Absyn::ClassDef modelica_tree_parser::enumeration(WalkNode _t) {
  matchType(_t, ENUMERATION);
  WalkNode c = _t->getFirstChild();
  Absyn::EnumDef literals;
  switch (la(c)) {
    // "enumeration(:)" leaves the literals open, which is kept apart from a list by ENUM_COLON.
    case COLON:
      literals = Absyn::ENUM_COLON{};
      c = c->getNextSibling();
      break;
    // At least one literal is needed to get here. An enumeration node with neither a colon nor a
    // literal is rejected by the default branch.
    case ENUMERATION_LITERAL: {
      std::vector<Absyn::EnumLiteral> list;
      while (la(c) == ENUMERATION_LITERAL) {
        list.push_back(enumeration_literal(c));
        c = _retTree;
      }
      literals = Absyn::ENUMLITERALS{std::move(list)};
      break;
    }
    default:
      noViableAlt(c);
  }
  if (la(c) != COMMENT && la(c) != NULL_TREE_LOOKAHEAD) noViableAlt(c);
  std::optional<Absyn::Comment> cmt = optionalComment(*this, c, la(c));
  _retTree = _t->getNextSibling();
  return Absyn::ENUMERATION{std::move(literals), std::move(cmt)};
}

// For "der(f, x, y)" the first child gives the function f, and ident_list, starting behind it,
// gives the variables x and y.
Absyn::ClassDef modelica_tree_parser::der_class_specifier(WalkNode _t) {
  matchType(_t, DER);
  Absyn::Path function = name_path(_t->getFirstChild());
  std::vector<Absyn::Ident> vars = ident_list(_retTree);
  WalkNode c = _retTree;
  if (la(c) != COMMENT && la(c) != NULL_TREE_LOOKAHEAD) noViableAlt(c);
  std::optional<Absyn::Comment> cmt = optionalComment(*this, c, la(c));
  _retTree = _t->getNextSibling();
  return Absyn::PDER{std::move(function), std::move(vars), std::move(cmt)};
}

Absyn::ClassDef modelica_tree_parser::overloading(WalkNode _t) {
  matchType(_t, OVERLOAD);
  std::vector<Absyn::Path> names;
  // The first name is read without a test, so the set holds at least one. The loop adds further
  // names: "overload(a, b.c)" gives two paths, the second from a DOT node.
  names.push_back(name_path(_t->getFirstChild()));
  WalkNode c = _retTree;
  while (la(c) == DOT || la(c) == IDENT) {
    names.push_back(name_path(c));
    c = _retTree;
  }
  if (la(c) != COMMENT && la(c) != NULL_TREE_LOOKAHEAD) noViableAlt(c);
  std::optional<Absyn::Comment> cmt = optionalComment(*this, c, la(c));
  _retTree = _t->getNextSibling();
  return Absyn::OVERLOAD{std::move(names), std::move(cmt)};
}

// Handles three optional pieces in order: language, call, annotation. Each switch lets the node
// types of the later pieces pass untouched, so a bare "external" returns a declaration with all
// fields empty.
Absyn::ExternalDecl modelica_tree_parser::external_clause(WalkNode _t) {
  Absyn::ExternalDecl decl{std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt};
  switch (la(_t)) {
    case STRING:
      decl.lang = _t->getText();
      _t = _t->getNextSibling();
      break;
    case EXTERNAL_FUNCTION_CALL: case ANNOTATION: case EXTERNAL_ANNOTATION: case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(_t);
  }
  switch (la(_t)) {
    case EXTERNAL_FUNCTION_CALL: {
      WalkNode c = _t->getFirstChild();
      // The argument list is an optional sibling of the function name. Without it, decl.args keeps
      // its empty list.
      auto callArgs = [&](WalkNode args) {
        if (la(args) == EXPRESSION_LIST)
          decl.args = expression_list(args);
        else if (la(args) != NULL_TREE_LOOKAHEAD)
          noViableAlt(args);
      };
      switch (la(c)) {
        case IDENT:
          decl.funcName = c->getText();
          callArgs(c->getNextSibling());
          break;
        // The form "y = foo(x)": the output reference comes first, then the function name and its
        // arguments, all inside the EQUALS node. In the plain form "foo(x)" the name and the
        // arguments are direct children of the call node.
        case EQUALS: {
          WalkNode out = c->getFirstChild();
          decl.output_ = component_reference(out);
          WalkNode fn = _retTree;
          matchType(fn, IDENT);
          decl.funcName = fn->getText();
          callArgs(fn->getNextSibling());
          break;
        }
        default:
          noViableAlt(c);
      }
      _t = _t->getNextSibling();
      break;
    }
    case ANNOTATION: case EXTERNAL_ANNOTATION: case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(_t);
  }
  switch (la(_t)) {
    case ANNOTATION:
      decl.annotation_ = annotation(_t);
      _t = _retTree;
      break;
    // An external annotation is left in place for composition to read from _retTree.
    case EXTERNAL_ANNOTATION: case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(_t);
  }
  _retTree = _t;
  return decl;
}
