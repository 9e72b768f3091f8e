// The structural analysis of the equation system: incidence matrix,
// matching, index reduction, block sorting and tearing. These declarations
// join the module's header once its containers are there.
#pragma once

#include <vector>

#include "runtime/Union.hpp"

namespace DAELow {

// Row e (1-based) lists the variable numbers of equation e, one entry per
// occurrence in scan order: +v, or -v for a state used as itself.
using IncidenceMatrix = Array<std::vector<long>>;
// Row v lists the equations that hold variable v: +e, or -e when the row
// holds only -v. As many rows as the matrix it was built from.
using IncidenceMatrixT = Array<std::vector<long>>;

// The entries that are 0 or greater, order kept.
std::vector<long> removeNegative(const std::vector<long>& l);

// The flat position of an array element from its subscript values and the
// sizes of its array: i for one subscript, i*d2 + j for two, and p*d_k + i_k
// folded over the rest; prints "-calcPlace failed\n" and fails when there
// are fewer sizes than subscripts (beyond the first).
long calcPlace(const std::vector<long>& subscripts, const std::vector<long>& dimensions);

// The other equations that use the variable equation e computes
// (ass2[e]), ascending; fails (a text under failtrace) when they cannot be
// computed.
std::vector<long> reachableNodes(long e, const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                 const std::vector<long>& ass1, const std::vector<long>& ass2);

// The blocks of the matched equations in evaluation order, each in the
// order its equations left the search stack (its root last); reports error
// 63 and fails when the successors of an equation cannot be computed.
std::vector<std::vector<long>> strongComponents(const IncidenceMatrix& m, const IncidenceMatrixT& mt,
                                                const std::vector<long>& ass1, const std::vector<long>& ass2);

}  // namespace DAELow
