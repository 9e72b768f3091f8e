// Text dumps of the analysis results: incidence matrices, matchings,
// blocks, the block graph and the tearing choices.
#include "backend/DAELow.hpp"
#include "runtime/Builtin.hpp"
#include "util/Util.hpp"

namespace DAELow {

namespace {

void dumpRows(const std::vector<std::vector<long>>& rows) {
  long k = 1;
  for (const std::vector<long>& row : rows) {
    std::string line = intString(k++) + ":";
    for (long x : row) line += intString(x) + " ";
    print(line + "\n");
  }
}

std::string joined(const std::vector<long>& l, const std::string& sep) {
  std::vector<std::string> parts;
  parts.reserve(l.size());
  for (long x : l) parts.push_back(intString(x));
  return Util::stringDelimitList(parts, sep);
}

}  // namespace

void dumpIncidenceMatrix(const IncidenceMatrix& m) {
  print("Incidence Matrix (row == equation)\n");
  print("====================================\n");
  print("number of rows: " + intString(static_cast<long>(m.size())) + "\n");
  dumpRows(m.vec());
}

void dumpIncidenceMatrixT(const IncidenceMatrixT& mt) {
  print("Transpose Incidence Matrix (row == var)\n");
  print("=====================================\n");
  print("number of rows: " + intString(static_cast<long>(mt.size())) + "\n");
  dumpRows(mt.vec());
}

void dumpMatching(const std::vector<long>& ass1) {
  print("Matching\n");
  print("========\n");
  print(intString(static_cast<long>(ass1.size())) + " variables and equations\n");
  for (size_t v = 0; v < ass1.size(); ++v)
    print("var " + intString(static_cast<long>(v + 1)) + " is solved in eqn " + intString(ass1[v]) + "\n");
}

void dumpComponents(const std::vector<std::vector<long>>& blocks) {
  print("Blocks\n");
  print("=======\n");
  for (const std::vector<long>& b : blocks) print("{" + joined(b, ", ") + "}\n");
}

std::string dumpComponentsGraphStr(long n, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                   const std::vector<long>& ass1, const std::vector<long>& ass2) {
  std::vector<std::string> parts;
  for (long i = 1; i <= n; ++i) {
    std::vector<std::string> edges;
    for (long e : reachableNodes(i, m, mt, ass1, ass2)) edges.push_back("{" + intString(i) + "," + intString(e) + "}");
    parts.push_back("{" + Util::stringDelimitList(edges, ",") + "}");
  }
  return "{" + Util::stringDelimitList(parts, ",") + "}";
}

void dumpTearing(const std::vector<std::vector<long>>& residuals, const std::vector<std::vector<long>>& tearVars) {
  const size_t n = std::min(residuals.size(), tearVars.size());
  for (size_t k = 0; k < n; ++k) {
    print("ResidualEqns: " + joined(residuals[k], ", ") + "\nTearingVars: " + joined(tearVars[k], ", ") + "\n");
    print("\n");
  }
  fail();
}

}  // namespace DAELow
