// The structural analysis of the equation system: incidence matrix,
// matching, index reduction, block sorting and tearing. These declarations
// join the module's header once its containers are there.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Union.hpp"

namespace DAELow {

// Row e (1-based) lists the variable numbers of equation e, one entry per
// occurrence in scan order: +v, or -v for a state used as itself.
using IncidenceMatrix = Array<std::vector<long>>;
// Row v lists the equations that hold variable v: +e, or -e when the row
// holds only -v. As many rows as the matrix it was built from.
using IncidenceMatrixT = Array<std::vector<long>>;

// A growable integer vector: size entries in use out of capacity slots;
// slot k (1-based) holds the value for number k, 0 for none. Writes go into
// the shared array in place; only growth past the capacity makes a new one.
struct Assignments {
  long size;
  long capacity;
  Array<long> entries;
};

// How a matching treats an equation without an augmenting path, the sizes
// of the system, and the differentiated set.
enum class IndexReductionChoice : uint8_t { WITH_INDEX_REDUCTION, WITHOUT_INDEX_REDUCTION };
enum class SizeCheckChoice : uint8_t { SKIP_SIZE_CHECK, CHECK_SIZES };
enum class RematchChoice : uint8_t { REMATCH, SINGLE_PASS };
struct MatchingOptions {
  IndexReductionChoice indexReduction;
  SizeCheckChoice sizeCheck;
  RematchChoice rematch;
};

Assignments assignmentsCreate(long n, long capacity, long initial);
// Writes slot p + 1 in place; prints "-assignments_setnth failed\n" and
// fails when it does not exist.
Assignments assignmentsSetnth(const Assignments& a, long p, long x);
// One more entry; a full vector grows by 40 percent of its size, at least
// one slot. Prints "-assignments_add failed\n" and fails when it cannot.
Assignments assignmentsAdd(const Assignments& a, long x);
// n more entries of 0; fails for a negative n.
Assignments assignmentsExpand(const Assignments& a, long n);
// Slots 1..size as a new array.
std::vector<long> assignmentsVector(const Assignments& a);

// Slot v of the variable vector; fails outside 1..capacity.
long getAssigned(long v, const Assignments& ass1, const Assignments& ass2);
// Variable v is computed from equation e: both vectors written.
void assign(long v, long e, const Assignments& ass1, const Assignments& ass2);
// An augmenting path from equation e: a free variable of its row, or a
// variable re-routed from the equation that holds it. Marks the visited
// equations and variables; fails, changing no slot, when there is none.
void pathFound(const IncidenceMatrix& m, const IncidenceMatrixT& mt, long e, const Assignments& ass1,
               const Assignments& ass2);

// The entries of row e that are 0 or greater, in row order; prints
// "vars_in_eqn failed, indx=" e and fails outside 1..length.
std::vector<long> varsInEqn(const IncidenceMatrix& m, long e);

// Row v of the transpose from the rows numbered from e on: +number where a
// row holds v, else -number where it holds -v.
std::vector<long> transposeRow(const std::vector<std::vector<long>>& rows, long v, long e);
// As many rows as the matrix; equation numbers ascend, each at most once.
IncidenceMatrixT transposeMatrix(const IncidenceMatrix& m);
// Every entry by its absolute value, order and repeats kept.
IncidenceMatrix absIncidenceMatrix(const IncidenceMatrix& m);
// All entries, row after row.
std::vector<long> varsIncidenceMatrix(const IncidenceMatrix& m);
// Row v of the transpose by absolute values; prints
// "eqnsForVarWithStates failed, indx=" v and fails outside it.
std::vector<long> eqnsForVarWithStates(const IncidenceMatrixT& mt, long v);
// The transposed rows of vars rebuilt after the rows of the changed
// equations were: each from its old row, with the entries of the changed
// equations taken from their new rows. Written in place where they fit.
IncidenceMatrixT updateTransposedMatrix(const std::vector<long>& vars, const IncidenceMatrix& m,
                                        const IncidenceMatrixT& mt, const std::vector<long>& changed);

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
