// The whole document of one equation system: the declaration, the root
// element with its namespaces, then the sections in their fixed order.
#include "interactive/XMLDump.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace XMLDump {

namespace {

// The root element's name and its attributes are built as one string, which dumpDAELow hands to
// dumpStrOpenTag as if it were a tag name, because dumpStrOpenTagAttr takes one attribute only.
// The closing tag must therefore be written with "dae" alone.
std::string rootTag() {
  const std::string indent = "\n\t" + std::string(46, ' ');
  return std::string("dae xmlns:p1=\"") + mathMLNamespace + "\"" + indent + "xmlns:xlink=\"" + xlinkNamespace +
         "\"" + indent + "xmlns:xsi=\"" + schemaInstanceNamespace + "\"" + indent +
         "xsi:noNamespaceSchemaLocation=\"" + schemaLocation + "\"";
}

}  // namespace

void dumpDAELow(const DAELow::DAELow& dlow, const std::vector<Absyn::Path>& functionPaths,
                const std::vector<DAE::Element>& functions, const DAE::Exp& addOriginalIncidenceMatrix,
                const DAE::Exp& addSolvingInfo, const DAE::Exp& addMathMLCode, const DAE::Exp& dumpResiduals,
                const DAELow::DAELow* analysed) {
  // All three lists are fetched before anything is written, since the "variables" element states
  // their total size in its start tag.
  const std::vector<DAELow::Var> ordered = DAELow::varList(dlow.orderedVars);
  const std::vector<DAELow::Var> known = DAELow::varList(dlow.knownVars);
  const std::vector<DAELow::Var> external = DAELow::varList(dlow.externalObjects);
  PrintBuffer::append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  dumpStrOpenTag(rootTag());
  // With 3 ordered, 2 known and 1 external variable the dimension is 6. The external-object
  // classes, though written inside the same element, are not counted.
  const long count = static_cast<long>(ordered.size() + known.size() + external.size());
  dumpStrOpenTagAttr("variables", "dimension", intString(count));
  XMLDump::dumpVars(ordered, dlow.orderedVars.crefIdxLstArr, dlow.orderedVars.strIdxLstArr, "orderedVariables",
           addMathMLCode);
  XMLDump::dumpVars(known, dlow.knownVars.crefIdxLstArr, dlow.knownVars.strIdxLstArr, "knownVariables", addMathMLCode);
  XMLDump::dumpVars(external, dlow.externalObjects.crefIdxLstArr, dlow.externalObjects.strIdxLstArr, "externalVariables",
           addMathMLCode);
  XMLDump::dumpExtObjCls(dlow.extObjClasses);
  dumpStrCloseTag("variables");
  XMLDump::dumpEqns(DAELow::equationList(dlow.orderedEqs), "equations", addMathMLCode, dumpResiduals);
  XMLDump::dumpEqns(DAELow::equationList(dlow.removedEqs), "simpleEquations", addMathMLCode, dumpResiduals);
  XMLDump::dumpEqns(DAELow::equationList(dlow.initialEqs), "initialEquations", addMathMLCode, dumpResiduals);
  dumpZeroCrossing(dlow.eventInfo.zeroCrossingLst, "zeroCrossingList", addMathMLCode);
  XMLDump::dumpArrayEqns(dlow.arrayEqs.vec(), "arrayOfEquations", addMathMLCode, dumpResiduals);
  XMLDump::dumpAlgorithms(dlow.algorithms.vec());
  dumpFunctions(functionPaths, functions);
  // Only this section looks at analysed; everything above is written from dlow. Equations and
  // variables must hold the same positions in both systems, or the numbers given here would point
  // at other elements of the document.
  dumpSolvingInfo(addOriginalIncidenceMatrix, addSolvingInfo, analysed ? *analysed : dlow);
  dumpStrCloseTag("dae");
}

}  // namespace XMLDump
