// The solving information: the incidence matrix as a MathML matrix, the
// equation each variable is solved in and the sorted blocks. The analysis
// runs on the system given, before anything is written.
#include "interactive/XMLDump.hpp"
#include "interactive/XMLDump/internal.hpp"

#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace XMLDump {

namespace {

using detail::flagValue;

void writeOriginalMatrix(const DAELow::IncidenceMatrix& m) {
  dumpStrOpenTag("originalIncidenceMatrix");
  XMLDump::dumpIncidenceMatrix(m);
  dumpStrCloseTag("originalIncidenceMatrix");
}

}  // namespace

// Both flags are read before anything else, so a flag that is no Boolean constant fails with
// nothing written. With both false the whole section is left out.
void dumpSolvingInfo(const DAE::Exp& addOriginalIncidenceMatrix, const DAE::Exp& addSolvingInfo,
                     const DAELow::DAELow& dlow) {
  const bool matrix = flagValue(addOriginalIncidenceMatrix);
  const bool solving = flagValue(addSolvingInfo);
  if (!matrix && !solving) return;
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(dlow);
  // The matrix alone needs neither matching nor sorting.
  if (!solving) {
    dumpStrOpenTag("additionalInfo");
    writeOriginalMatrix(m);
    dumpStrCloseTag("additionalInfo");
    return;
  }
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  const DAELow::MatchingResult matched = DAELow::matchingAlgorithm(
      dlow, m, mt,
      DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION, DAELow::SizeCheckChoice::CHECK_SIZES,
                              DAELow::RematchChoice::REMATCH});
  // The blocks are built from the matched matrices and their two assignments, which belong
  // together. This runs before the first tag, so a failure in the matching or here leaves no
  // additionalInfo element open.
  const std::vector<std::vector<long>> blocks =
      DAELow::strongComponents(matched.m, matched.mt, matched.ass1, matched.ass2);
  dumpStrOpenTag("additionalInfo");
  if (matrix) writeOriginalMatrix(matched.m);
  dumpStrOpenTag("solvingInfo");
  XMLDump::dumpMatching(matched.ass1);
  XMLDump::dumpComponents(blocks);
  dumpStrCloseTag("solvingInfo");
  dumpStrCloseTag("additionalInfo");
}

// Rows are written as stored, with no padding, so they can differ in length.
void dumpIncidenceMatrix(const DAELow::IncidenceMatrix& m) {
  dumpStrOpenTag("MathML");
  dumpStrOpenTagAttr("math", "xmlns", mathMLNamespace);
  dumpStrOpenTag("matrix");
  for (const std::vector<long>& row : m.vec()) {
    dumpStrOpenTag("matrixrow");
    dumpMatrixIntegerRow(row);
    dumpStrCloseTag("matrixrow");
  }
  dumpStrCloseTag("matrix");
  dumpStrCloseTag("math");
  dumpStrCloseTag("MathML");
}

// The position is the variable, counted from 1, and the value is its equation: an ass1 of 2, 1
// says that variable 1 is solved in equation 2 and variable 2 in equation 1.
void dumpMatching(const std::vector<long>& ass1) {
  if (ass1.empty()) return;
  dumpStrOpenTag("matchingAlgorithm");
  long k = 1;
  for (long e : ass1) {
    PrintBuffer::append("\n<solvedIn variableId=\"" + intString(k) + "\" equationId=\"" + intString(e) + "\" />");
    ++k;
  }
  dumpStrCloseTag("matchingAlgorithm");
}

// Ids are positions counted from 1, so the order of the blocks shows in the output. Blocks {2} and
// {1, 3} give bltBlock 1 with equation 2 and bltBlock 2 with equations 1 and 3, which have to be
// solved together.
void dumpComponents(const std::vector<std::vector<long>>& blocks) {
  if (blocks.empty()) return;
  dumpStrOpenTag("bltRepresentation");
  long b = 1;
  for (const std::vector<long>& block : blocks) {
    dumpStrOpenTagAttr("bltBlock", "id", intString(b));
    for (long e : block) dumpStrTagAttrNoChild("involvedEquation", "equationId", intString(e));
    dumpStrCloseTag("bltBlock");
    ++b;
  }
  dumpStrCloseTag("bltRepresentation");
}

}  // namespace XMLDump
