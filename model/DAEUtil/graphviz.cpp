// The element list of a flat model as a Graphviz graph on standard output:
// one node per element under the root "DAE", the top-level variables listed
// in one box-shaped node last.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Graphviz.hpp"
#include "base/Union.hpp"

namespace DAEUtil {

namespace {

const Graphviz::Attribute box{"shape", "box"};

// Wraps a node without attributes; leaving out the children makes it a leaf.
Graphviz::Node lnode(const std::string& kind, std::vector<std::string> lines,
                     std::vector<Graphviz::Node> children = {}) {
  return Graphviz::LABELLED_NODE{kind, std::move(lines), {}, std::move(children)};
}

std::string crefExpText(const DAE::ComponentRef& c) {
  return printExpStrSpecial(DAE::CREF{c, DAE::ET_OTHER{}});
}

}  // namespace

// A string literal gets a backslash before each of its enclosing quotes, so that abc becomes
// \"abc\" and the quotes can stand inside a quoted label. Other expressions print as Exp prints
// them.
std::string printExpStrSpecial(const DAE::Exp& exp) {
  if (exp.is<DAE::SCONST>()) return "\\\"" + exp.as<DAE::SCONST>().value + "\\\"";
  return ::Exp::printExpStr(exp);
}

// Accepts only a VAR. A variable x bound to 3 gives "x = 3", and one without a binding gives its
// name alone.
std::string buildGrVarStr(const DAE::Element& element) {
  require(element.is<DAE::VAR>());
  const auto& v = element.as<DAE::VAR>();
  std::string text = ::Exp::printComponentRefStr(v.componentRef);
  if (v.binding) text += " = " + printExpStrSpecial(*v.binding);
  return text;
}

std::vector<std::string> buildGrStrlist(const std::vector<DAE::Element>& elements,
                                        const std::function<std::string(const DAE::Element&)>& line,
                                        long limit) {
  std::vector<std::string> lines;
  for (const DAE::Element& e : elements) {
    // The test comes before the push, so the marker appears only when an element is left over:
    // with a limit of 10, ten elements give ten lines, and twelve give ten lines and "...".
    if (static_cast<long>(lines.size()) >= limit) {
      lines.push_back("...");
      break;
    }
    lines.push_back(line(e));
  }
  return lines;
}

// Returns a list of at most one node, so that a model without top-level variables adds no empty
// box to the graph.
std::vector<Graphviz::Node> buildGrVars(const std::vector<DAE::Element>& vars) {
  if (vars.empty()) return {};
  return {Graphviz::LABELLED_NODE{"VARS", buildGrStrlist(vars, buildGrVarStr, 10), {box}, {}}};
}

// Recurses through buildGrList for components and functions, whose elements become child nodes.
// The VAR case serves variables nested there, since buildGraphviz takes the top-level ones out
// beforehand.
Graphviz::Node buildGrElement(const DAE::Element& e) {
  using namespace DAE;
  if (e.is<VAR>()) {
    const auto& v = e.as<VAR>();
    std::vector<std::string> lines{::Exp::printComponentRefStr(v.componentRef), dumpKindStr(v.kind)};
    if (v.binding) lines.push_back("= " + printExpStrSpecial(*v.binding));
    return lnode("VAR", lines);
  }
  if (e.is<DEFINE>())
    return lnode("DEFINE", {::Exp::printComponentRefStr(e.as<DEFINE>().componentRef),
                            "= " + printExpStrSpecial(e.as<DEFINE>().exp)});
  if (e.is<INITIALDEFINE>())
    return lnode("INITIALDEFINE", {::Exp::printComponentRefStr(e.as<INITIALDEFINE>().componentRef),
                                   "= " + printExpStrSpecial(e.as<INITIALDEFINE>().exp)});
  if (e.is<EQUATION>())
    return lnode("EQUATION", {printExpStrSpecial(e.as<EQUATION>().lhs), "=",
                              printExpStrSpecial(e.as<EQUATION>().rhs)});
  if (e.is<INITIALEQUATION>())
    return lnode("INITIALEQUATION", {printExpStrSpecial(e.as<INITIALEQUATION>().lhs), "=",
                                     printExpStrSpecial(e.as<INITIALEQUATION>().rhs)});
  if (e.is<EQUEQUATION>())
    return lnode("EQUEQUATION",
                 {crefExpText(e.as<EQUEQUATION>().cref1), "=", crefExpText(e.as<EQUEQUATION>().cref2)});
  // Algorithms become bare nodes; their statements are not shown.
  if (e.is<ALGORITHM>()) return Graphviz::TREE_NODE{"ALGORITHM", {}, {}};
  if (e.is<INITIALALGORITHM>()) return Graphviz::TREE_NODE{"INITIALALGORITHM", {}, {}};
  if (e.is<COMP>()) return lnode("COMP", {e.as<COMP>().name}, buildGrList(e.as<COMP>().elements));
  if (e.is<FUNCTION>()) {
    const auto& f = e.as<FUNCTION>();
    // The emptiness test must come first, as front() on an empty vector is undefined. Only the
    // first definition supplies the children.
    require(!f.definitions.empty() && f.definitions.front().is<FUNCTION_DEF>());
    return lnode("FUNCTION", {Absyn::pathString(f.path)},
                 buildGrList(f.definitions.front().as<FUNCTION_DEF>().body));
  }
  if (e.is<RECORD_CONSTRUCTOR>())
    return lnode("RECORD_CONSTRUCTOR", {Absyn::pathString(e.as<RECORD_CONSTRUCTOR>().path)});
  // An element of another kind, such as an IF_EQUATION, ends here. Nothing in the callers below
  // catches the failure, and since dump runs only after all nodes are built, no partial graph is
  // written.
  fail();
}

std::vector<Graphviz::Node> buildGrList(const std::vector<DAE::Element>& elements) {
  std::vector<Graphviz::Node> nodes;
  nodes.reserve(elements.size());
  for (const DAE::Element& e : elements) nodes.push_back(buildGrElement(e));
  return nodes;
}

void buildGraphviz(const std::vector<DAE::Element>& elements) {
  std::vector<DAE::Element> vars, others;
  // Both lists keep the model's order.
  for (const DAE::Element& e : elements) (e.is<DAE::VAR>() ? vars : others).push_back(e);
  std::vector<Graphviz::Node> children = buildGrList(others);
  for (Graphviz::Node& n : buildGrVars(vars)) children.push_back(std::move(n));
  Graphviz::dump(Graphviz::TREE_NODE{"DAE", {}, std::move(children)});
}

// Functions held only in the function tree are not drawn.
void dumpGraphviz(const DAE::DAElist& dae) { buildGraphviz(dae.elements); }

}  // namespace DAEUtil
