// The syntax tree as a Graphviz node tree. Failures are caught at three
// levels: an equation becomes "EQ_ERROR", an element specification
// "ELSPEC_ERROR", a class part "PART_ERROR"; only a top-level class that
// cannot be shown fails the whole dump.

#include "model/DumpGraphviz.hpp"

#include "model/Dump.hpp"

namespace DumpGraphviz {

using namespace Absyn;
using Graphviz::Node;

namespace {

// Taken by value so that a freshly built child list can be moved into the node instead of copied;
// the empty braces are the attribute list.
Node node(const std::string& kind, std::vector<Node> children) {
  return Graphviz::TREE_NODE{kind, {}, std::move(children)};
}
Node labelled(const std::string& kind, std::vector<std::string> labels,
              std::vector<Node> children) {
  return Graphviz::LABELLED_NODE{kind, std::move(labels), {}, std::move(children)};
}

}  // namespace

// The tree is complete before output starts, so a failure while building leaves this function
// before Graphviz::dump is reached.
void dump(const Program& program) {
  const Node tree = buildGraphviz(program);
  Graphviz::dump(tree);
}

// ROOT gets one child per top-level class, in program order; a program with no classes gives a
// ROOT without children.
Node buildGraphviz(const Program& program) { return node("ROOT", printClasses(program->classes)); }

Node makeLeaf(const std::string& kind, const std::vector<Graphviz::Attribute>& attributes) {
  return Graphviz::TREE_NODE{kind, attributes, {}};
}

// The value is stored as text, so finalPrefix == true becomes the attribute final with the string
// "true".
Graphviz::Attribute makeBoolAttr(const std::string& name, bool value) {
  return Graphviz::NODE_ATTRIBUTE{name, value ? "true" : "false"};
}

std::vector<Node> printClasses(const std::vector<Class>& classes) {
  std::vector<Node> out;
  out.reserve(classes.size());
  for (const Class& c : classes) out.push_back(printClass(c));
  return out;
}

// Only a PARTS body can be shown. For any other body as<PARTS>() fails, and nothing here catches
// it: a top-level class passes the failure up to dump, while a nested one is stopped in
// printElementspec and becomes ELSPEC_ERROR.
Node printClass(const Class& cls) {
  const PARTS& parts = cls->body.as<PARTS>();
  return node(Absyn::restrString(cls->restriction), printParts(parts.classParts));
}

std::vector<Node> printParts(const std::vector<ClassPart>& parts) {
  std::vector<Node> out;
  out.reserve(parts.size());
  for (const ClassPart& p : parts) out.push_back(printClassPart(p));
  return out;
}

// The try covers a whole section, so one failing item discards the siblings already built and
// leaves a single PART_ERROR leaf. A part of any other kind falls through the tests to the same
// leaf without a failure.
Node printClassPart(const ClassPart& part) {
  try {
    if (const PUBLIC* p = part.is<PUBLIC>()) return node("PUBLIC", printElementitems(p->contents));
    if (const PROTECTED* p = part.is<PROTECTED>())
      return node("PROTECTED", printElementitems(p->contents));
    if (const EQUATIONS* p = part.is<EQUATIONS>())
      return node("EQUATIONS", printEquations(p->contents));
    if (const ALGORITHMS* p = part.is<ALGORITHMS>())
      return node("ALGORITHMS", printAlgorithms(p->contents));
  } catch (const Failure&) {
  }
  return makeLeaf("PART_ERROR", {});
}

// Items other than ELEMENTITEM are skipped, so the result can be shorter than the input.
std::vector<Node> printElementitems(const std::vector<ElementItem>& items) {
  std::vector<Node> out;
  for (const ElementItem& item : items) {
    if (const ELEMENTITEM* e = item.is<ELEMENTITEM>()) out.push_back(printElement(e->element));
  }
  return out;
}

Node printElement(const Element& element) {
  // This runs outside the try in printElementspec, so an element that is not an ELEMENT costs the
  // whole enclosing section, not just this node.
  const ELEMENT& e = element.as<ELEMENT>();
  return Graphviz::TREE_NODE{"ELEMENT", {makeBoolAttr("final", e.finalPrefix)},
                             {printElementspec(e.specification)}};
}

Node printElementspec(const ElementSpec& spec) {
  try {
    if (const CLASSDEF* c = spec.is<CLASSDEF>())
      return Graphviz::TREE_NODE{"CLASSDEF", {makeBoolAttr("replaceable", c->replaceable_)},
                                 {printClass(c->class_)}};
    if (const EXTENDS* e = spec.is<EXTENDS>()) return node("EXTENDS", {printPath(e->path)});
    if (const COMPONENTS* c = spec.is<COMPONENTS>()) {
      // The type comes first and the components follow in declaration order: two components of one
      // type give three children.
      std::vector<Node> children{makeLeaf(Dump::unparseTypeSpec(c->typeSpec), {})};
      for (Node& n : printComponents(c->components)) children.push_back(std::move(n));
      return node("COMPONENTS", std::move(children));
    }
  } catch (const Failure&) {
  }
  return makeLeaf("ELSPEC_ERROR", {});
}

Node printPath(const Path& path) { return makeLeaf(Absyn::pathString(path), {}); }

std::vector<Node> printComponents(const std::vector<ComponentItem>& items) {
  std::vector<Node> out;
  out.reserve(items.size());
  for (const ComponentItem& item : items) out.push_back(printComponentitem(item));
  return out;
}

Node printComponentitem(const ComponentItem& item) {
  const std::string& name = item.component.name;
  return labelled("COMPONENT", {name}, {makeLeaf(name, {})});
}

std::vector<Node> printEquations(const std::vector<EquationItem>& items) {
  std::vector<Node> out;
  out.reserve(items.size());
  for (const EquationItem& item : items) out.push_back(printEquation(item));
  return out;
}

Node printEquation(const EquationItem& item) {
  // Placed before the try on purpose of scope: the failure leaves printEquations too. In an
  // equation section it ends as PART_ERROR, but inside a for equation the outer printEquation
  // catches it and the whole loop becomes one EQ_ERROR.
  const EQUATIONITEM& e = item.as<EQUATIONITEM>();  // an annotation item fails the list
  try {
    if (const EQ_EQUALS* q = e.equation_.is<EQ_EQUALS>())
      return labelled("EQ_EQUALS",
                      {Dump::printExpStr(q->leftSide) + " = " + Dump::printExpStr(q->rightSide)},
                      {});
    if (const EQ_CONNECT* q = e.equation_.is<EQ_CONNECT>())
      return labelled("EQ_CONNECT",
                      {"connect(" + Dump::printComponentRefStr(q->connector1) + "," +
                       Dump::printComponentRefStr(q->connector2) + ")"},
                      {});
    // The recursion gives each nested equation its own try, so an unsupported equation in the loop
    // body becomes an EQ_ERROR child and the EQ_FOR node survives.
    if (const EQ_FOR* q = e.equation_.is<EQ_FOR>())
      return labelled("EQ_FOR", {Dump::printIteratorsStr(q->iterators)},
                      printEquations(q->forEquations));
  } catch (const Failure&) {
  }
  return makeLeaf("EQ_ERROR", {});
}

std::vector<Node> printAlgorithms(const std::vector<AlgorithmItem>& items) {
  std::vector<Node> out;
  out.reserve(items.size());
  for (const AlgorithmItem& item : items) out.push_back(printAlgorithmitem(item));
  return out;
}

Node printAlgorithmitem(const AlgorithmItem& item) {
  if (const ALGORITHMITEM* a = item.is<ALGORITHMITEM>()) return printAlgorithm(a->algorithm_);
  return makeLeaf("ALG_ERROR", {});
}

// Only the kind of statement is shown, not its operands. Other kinds return an ALG_ERROR leaf
// rather than fail, so the rest of the section is kept.
Node printAlgorithm(const Algorithm& algorithm) {
  if (algorithm.is<ALG_ASSIGN>()) return makeLeaf("ALG_ASSIGN", {});
  return makeLeaf("ALG_ERROR", {});
}

}  // namespace DumpGraphviz
