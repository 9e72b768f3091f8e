// DAEExt: the mutable marks and integer vectors of the structural analysis
// (matching, index reduction, strongly connected components), kept as
// process-wide state. Vector positions count from 1.
#pragma once

#include <vector>

namespace DAEExt {

void initModule();
// Back to the state at program start (tests).
void resetState();

// Empties the variable and equation marks (not the differentiated equations).
void initMarks();
void vMark(long v);
void eMark(long e);
bool getVMark(long v);
bool getEMark(long e);
// The marked numbers in decreasing order.
std::vector<long> getVMarks();
std::vector<long> getEMarks();
void markDifferentiated(long e);
std::vector<long> getDifferentiatedEqns();
void clearDifferentiated();
// Prints the marks in increasing order on standard output.
void dumpMarkedVariables();
void dumpMarkedEquations();

// The vector gets at least n entries (lengthened with zeros) and its first n
// entries become 0; a longer vector keeps the rest.
void initNumber(long n);
void initLowLink(long n);
// Entry i; these four fail for a position outside 1..length.
long getNumber(long i);
void setNumber(long i, long x);
long getLowLink(long i);
void setLowLink(long i, long x);

// Reserve room for n entries; the length is unchanged.
void initV(long unused, long n);
void initF(long unused, long n);
// Entry i; fails for a position outside 1..length.
long getV(long i);
long getF(long i);
// Lengthens the vector with zeros to i entries when shorter, then sets entry i.
void setV(long i, long x);
void setF(long i, long x);

}  // namespace DAEExt
