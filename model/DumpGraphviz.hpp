// The syntax tree of a program as a Graphviz tree (the debug flag
// "dumpgraphviz"): classes, their sections, elements and equations; much of
// the tree shows only as a kind word or as an error leaf.
#pragma once

#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "model/Graphviz.hpp"

namespace DumpGraphviz {

// Builds the whole tree first, then writes it on standard output; fails,
// writing nothing, when a top-level class is not a class with parts.
void dump(const Absyn::Program& program);
Graphviz::Node buildGraphviz(const Absyn::Program& program);

Graphviz::Node makeLeaf(const std::string& kind, const std::vector<Graphviz::Attribute>& attributes);
Graphviz::Attribute makeBoolAttr(const std::string& name, bool value);

std::vector<Graphviz::Node> printClasses(const std::vector<Absyn::Class>& classes);
// Fails for a class whose body is not PARTS.
Graphviz::Node printClass(const Absyn::Class& cls);
std::vector<Graphviz::Node> printParts(const std::vector<Absyn::ClassPart>& parts);
Graphviz::Node printClassPart(const Absyn::ClassPart& part);
// Annotation items are skipped; fails for unit definitions and text elements.
std::vector<Graphviz::Node> printElementitems(const std::vector<Absyn::ElementItem>& items);
Graphviz::Node printElement(const Absyn::Element& element);
Graphviz::Node printElementspec(const Absyn::ElementSpec& spec);
Graphviz::Node printPath(const Absyn::Path& path);
std::vector<Graphviz::Node> printComponents(const std::vector<Absyn::ComponentItem>& items);
Graphviz::Node printComponentitem(const Absyn::ComponentItem& item);
// Fails for an annotation item.
std::vector<Graphviz::Node> printEquations(const std::vector<Absyn::EquationItem>& items);
Graphviz::Node printEquation(const Absyn::EquationItem& item);
std::vector<Graphviz::Node> printAlgorithms(const std::vector<Absyn::AlgorithmItem>& items);
Graphviz::Node printAlgorithmitem(const Absyn::AlgorithmItem& item);
Graphviz::Node printAlgorithm(const Absyn::Algorithm& algorithm);

}  // namespace DumpGraphviz
