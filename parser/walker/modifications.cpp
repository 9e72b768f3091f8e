// Walker rules for class modifications and their arguments, redeclarations,
// replaceable elements, constraining clauses, annotations, comments and
// extends clauses.
#include "parser/modelica_tree_parser.hpp"

namespace {

Absyn::Each eachOf(bool each) { return each ? Absyn::Each::EACH : Absyn::Each::NON_EACH; }

}  // namespace

// Like the other rules for a single node, it leaves _retTree at the sibling after the node it was
// given, and the caller goes on from there. A node without children gives an empty argument list,
// which is no error.
std::vector<Absyn::ElementArg> modelica_tree_parser::class_modification(WalkNode _t) {
  matchType(_t, CLASS_MODIFICATION);
  WalkNode child = _t->getFirstChild();
  std::vector<Absyn::ElementArg> args;
  switch (la(child)) {
    case NULL_TREE_LOOKAHEAD: break;
    case ARGUMENT_LIST: args = argument_list(child); break;
    default: noViableAlt(child);
  }
  // Has to come after the children are walked, since argument_list moves _retTree itself.
  _retTree = _t->getNextSibling();
  return args;
}

std::vector<Absyn::ElementArg> modelica_tree_parser::argument_list(WalkNode _t) {
  matchType(_t, ARGUMENT_LIST);
  std::vector<Absyn::ElementArg> args;
  args.reserve(runLength(_t->getFirstChild()));
  // The first argument is walked without a test, so a list needs at least one; an empty one is
  // rejected by argument. Only the later ones are optional.
  args.push_back(argument(_t->getFirstChild()));
  WalkNode child = _retTree;
  while (la(child) == ELEMENT_MODIFICATION || la(child) == ELEMENT_REDECLARATION) {
    args.push_back(argument(child));
    child = _retTree;
  }
  _retTree = _t->getNextSibling();
  return args;
}

// Both argument kinds are wrapper nodes: the inner rule starts at the first child and leaves
// _retTree somewhere inside the wrapper, so it is set again to the wrapper's own sibling before
// returning.
Absyn::ElementArg modelica_tree_parser::argument(WalkNode _t) {
  Absyn::ElementArg arg;
  switch (la(_t)) {
    case ELEMENT_MODIFICATION: arg = element_modification_or_replaceable(_t->getFirstChild()); break;
    case ELEMENT_REDECLARATION: arg = element_redeclaration(_t->getFirstChild()); break;
    default: noViableAlt(_t);
  }
  _retTree = _t->getNextSibling();
  return arg;
}

// Reads the children of REDECLARE in a fixed order: an optional EACH, an optional FINAL, then the
// element itself. Each step also checks what may follow, so an error names the first node that
// does not fit.
Absyn::ElementArg modelica_tree_parser::element_redeclaration(WalkNode _t) {
  matchType(_t, REDECLARE);
  WalkNode c = _t->getFirstChild();
  bool each = false, final_ = false;
  if (la(c) == EACH) {
    each = true;
    c = c->getNextSibling();
  } else if (la(c) != FINAL && la(c) != REPLACEABLE && la(c) != CLASS_DEFINITION &&
             !startsComponentClause(la(c))) {
    noViableAlt(c);
  }
  // The order matters: for FINAL followed by EACH, the step above accepts FINAL, this one consumes
  // it, and the EACH that remains matches none of the element kinds below and raises the error.
  if (la(c) == FINAL) {
    final_ = true;
    c = c->getNextSibling();
  } else if (la(c) != REPLACEABLE && la(c) != CLASS_DEFINITION && !startsComponentClause(la(c))) {
    noViableAlt(c);
  }
  Absyn::ElementArg result;
  if (la(c) == REPLACEABLE) {
    // The true marks the redeclare keyword, giving REDECLARE_REPLACEABLE. A constraining clause is
    // read in there too, which is why the two direct cases below pass no constraint.
    result = element_replaceable(c, each, final_, true);
  } else if (la(c) == CLASS_DEFINITION) {
    Absyn::Class cls = class_definition(c, false);
    result = Absyn::REDECLARATION{final_, Absyn::RedeclareKeywords::REDECLARE, eachOf(each),
                                  Absyn::CLASSDEF{false, std::move(cls)}, std::nullopt};
  } else if (startsComponentClause(la(c))) {
    result = Absyn::REDECLARATION{final_, Absyn::RedeclareKeywords::REDECLARE, eachOf(each),
                                  component_clause1(c), std::nullopt};
  } else {
    noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return result;
}

// The flags are parameters because EACH and FINAL are siblings in front of the REPLACEABLE node,
// already consumed by the caller.
Absyn::ElementArg modelica_tree_parser::element_replaceable(WalkNode _t, bool each, bool final_,
                                                           bool redeclare) {
  matchType(_t, REPLACEABLE);
  WalkNode c = _t->getFirstChild();
  Absyn::ElementSpec spec;
  if (startsComponentClause(la(c))) {
    spec = component_clause1(c);
  } else if (la(c) == CLASS_DEFINITION) {
    spec = Absyn::CLASSDEF{true, class_definition(c, false)};
  } else {
    noViableAlt(c);
  }
  // Both spec rules leave _retTree at the node after the element: either the end or a constraining
  // clause.
  c = _retTree;
  std::optional<Absyn::ConstrainClass> constrain;
  switch (la(c)) {
    case NULL_TREE_LOOKAHEAD: break;
    case EXTENDS: case CONSTRAINEDBY: {
      Absyn::ElementSpec ext = constraining_clause(c);
      // The COMMENT node must be there after a constraining clause, even if it is empty; comment
      // then returns no value and the constraint is stored without one.
      std::optional<Absyn::Comment> cmt = comment(_retTree);
      constrain = Absyn::CONSTRAINCLASS{std::move(ext), std::move(cmt)};
      break;
    }
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return Absyn::REDECLARATION{final_,
                              redeclare ? Absyn::RedeclareKeywords::REDECLARE_REPLACEABLE
                                        : Absyn::RedeclareKeywords::REPLACEABLE,
                              eachOf(each), std::move(spec), std::move(constrain)};
}

// Both keywords give the same EXTENDS record, so the result does not tell which one was written.
// Unlike in extends_clause, an ANNOTATION child is rejected here and the annotation field stays
// empty.
Absyn::ElementSpec modelica_tree_parser::constraining_clause(WalkNode _t) {
  if (la(_t) != EXTENDS && la(_t) != CONSTRAINEDBY) noViableAlt(_t);
  Absyn::Path path = name_path(_t->getFirstChild());
  WalkNode c = _retTree;
  std::vector<Absyn::ElementArg> args;
  switch (la(c)) {
    case NULL_TREE_LOOKAHEAD: break;
    case CLASS_MODIFICATION: args = class_modification(c); break;
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return Absyn::EXTENDS{std::move(path), std::move(args), std::nullopt};
}

Absyn::Annotation modelica_tree_parser::annotation(WalkNode _t) {
  matchType(_t, ANNOTATION);
  std::vector<Absyn::ElementArg> args = class_modification(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return Absyn::ANNOTATION{std::move(args)};
}

// Only unwraps: the result is the inner annotation, and nothing in it records that it came from an
// external clause.
Absyn::Annotation modelica_tree_parser::external_annotation(WalkNode _t) {
  matchType(_t, EXTERNAL_ANNOTATION);
  Absyn::Annotation ann = annotation(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return ann;
}

std::optional<Absyn::Comment> modelica_tree_parser::comment(WalkNode _t) {
  matchType(_t, COMMENT);
  std::optional<std::string> text = string_comment(_t->getFirstChild());
  WalkNode c = _retTree;
  std::optional<Absyn::Annotation> ann;
  switch (la(c)) {
    case NULL_TREE_LOOKAHEAD: break;
    case ANNOTATION: ann = annotation(c); break;
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  // A COMMENT node with neither part counts as no comment at all, so callers get no empty record.
  // One part is enough: a text alone gives a COMMENT whose annotation is unset.
  if (!text && !ann) return std::nullopt;
  return Absyn::COMMENT{std::move(ann), std::move(text)};
}

// The modification and the annotation are both optional, hence two switches. The first lets an
// ANNOTATION pass without consuming it, so that the second finds it whether or not a modification
// came before.
Absyn::ElementSpec modelica_tree_parser::extends_clause(WalkNode _t) {
  matchType(_t, EXTENDS);
  Absyn::Path path = name_path(_t->getFirstChild());
  WalkNode c = _retTree;
  std::vector<Absyn::ElementArg> args;
  switch (la(c)) {
    case CLASS_MODIFICATION:
      args = class_modification(c);
      c = _retTree;
      break;
    case ANNOTATION: case NULL_TREE_LOOKAHEAD: break;
    default: noViableAlt(c);
  }
  std::optional<Absyn::Annotation> ann;
  switch (la(c)) {
    case ANNOTATION: ann = annotation(c); break;
    case NULL_TREE_LOOKAHEAD: break;
    default: noViableAlt(c);
  }
  _retTree = _t->getNextSibling();
  return Absyn::EXTENDS{std::move(path), std::move(args), std::move(ann)};
}

// The two forms have different shapes. A CLASS_MODIFICATION may be followed by an EQUALS and its
// expression as further siblings, while a leading EQUALS or ASSIGN holds the expression as its
// child. For x(start = 1) = 2 the run is CLASS_MODIFICATION, EQUALS, expression.
Absyn::Modification modelica_tree_parser::modification(WalkNode _t) {
  switch (la(_t)) {
    case CLASS_MODIFICATION: {
      std::vector<Absyn::ElementArg> args = class_modification(_t);
      WalkNode c = _retTree;
      std::optional<Absyn::Exp> binding;
      switch (la(c)) {
        case EQUALS:
          // Here the value is the sibling after EQUALS, not its child, so the expression is
          // entered from there.
          binding = expression(c->getNextSibling());
          c = _retTree;
          break;
        // Node types that may stand after a modification without a binding. They are left
        // unconsumed for the caller.
        case NULL_TREE_LOOKAHEAD: case EXTENDS: case CONSTRAINEDBY: case IF: case DOT: case IDENT:
        case COMMENT: case STRING_COMMENT: case FLAT_IDENT:
          break;
        default:
          noViableAlt(c);
      }
      // Not the sibling of _t as in most rules: with a binding, three siblings have been consumed,
      // and going back to the one after _t would make the caller read EQUALS again.
      _retTree = c;
      return Absyn::CLASSMOD{std::move(args), std::move(binding)};
    }
    case EQUALS: case ASSIGN: {
      // EQUALS and ASSIGN end in the same record, with no arguments and only the binding set.
      Absyn::Exp e = expression(_t->getFirstChild());
      _retTree = _t->getNextSibling();
      return Absyn::CLASSMOD{{}, std::move(e)};
    }
    default:
      noViableAlt(_t);
  }
}

// Walks a run of siblings, not one node: the name, an optional modification and an optional string
// comment. A name alone leaves mod unset, which differs from a CLASSMOD without arguments.
Absyn::ElementArg modelica_tree_parser::element_modification(WalkNode _t, bool each, bool final_) {
  Absyn::ComponentRef cref = component_reference(_t);
  WalkNode c = _retTree;
  std::optional<Absyn::Modification> mod;
  switch (la(c)) {
    case ASSIGN: case EQUALS: case CLASS_MODIFICATION:
      mod = modification(c);
      c = _retTree;
      break;
    case NULL_TREE_LOOKAHEAD: case STRING_COMMENT: break;
    default: noViableAlt(c);
  }
  std::optional<std::string> text = string_comment(c);
  // _retTree is where string_comment left it.
  return Absyn::ElementArg(std::in_place_type<Absyn::MODIFICATION>, [&] {
    return Absyn::MODIFICATION{final_, eachOf(each), std::move(cref), std::move(mod), std::move(text)};
  });
}

// Peels off the prefixes in the order EACH, FINAL and then chooses by what is left. For "each
// final x" the first switch sets each, the second sets final_, and the third sees IDENT and calls
// element_modification with both true.
Absyn::ElementArg modelica_tree_parser::element_modification_or_replaceable(WalkNode _t) {
  bool each = false, final_ = false;
  switch (la(_t)) {
    case EACH: each = true; _t = _t->getNextSibling(); break;
    case FINAL: case REPLACEABLE: case DOT: case WILD: case IDENT: break;
    default: noViableAlt(_t);
  }
  switch (la(_t)) {
    case FINAL: final_ = true; _t = _t->getNextSibling(); break;
    case REPLACEABLE: case DOT: case WILD: case IDENT: break;
    default: noViableAlt(_t);
  }
  switch (la(_t)) {
    case DOT: case WILD: case IDENT: return element_modification(_t, each, final_);
    // The false means no redeclare keyword came first, so the record gets REPLACEABLE.
    case REPLACEABLE: return element_replaceable(_t, each, final_, false);
    default: noViableAlt(_t);
  }
}

// This IF node has the condition as its first child and no branches. It must not be passed to
// expression, which would take it for an if-expression and look for the values of its branches.
Absyn::Exp modelica_tree_parser::condition_attribute(WalkNode _t) {
  matchType(_t, IF);
  Absyn::Exp e = expression(_t->getFirstChild());
  _retTree = _t->getNextSibling();
  return e;
}
