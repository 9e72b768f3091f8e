// The instruction forms of the LASM program.
#include "ladder/Varnet.hpp"

namespace Varnet::Lasm {

// Prints one line of LASM per call into the shared output file, in call order, with operands
// passed through unchecked. Jumps work by number: a caller takes one, hands it to chkl or jmpl,
// and places it with label.
static OutFile& file() { return state().lasm; }

// Returns the old value and then counts up, so a run gets 0, 1, 2. readLadder refuses rung labels
// of the same _J form, which keeps these unique.
long take() { return state().labelCounter++; }
void setv(long d, long s, long v) { file().print("\tsetv %ld,%ld,%ld\n", d, s, v); }
void andv(long d, long s, long v) { file().print("\tandv %ld,%ld,%ld\n", d, s, v); }
void orv(long d, long s, long v) { file().print("\torv %ld,%ld,%ld\n", d, s, v); }
void sumv(long d, long s, long v) { file().print("\tsumv %ld,%ld,%ld\n", d, s, v); }
void subv(long d, long s, long v) { file().print("\tsubv %ld,%ld,%ld\n", d, s, v); }
void mulv(long d, long s, long v) { file().print("\tmulv %ld,%ld,%ld\n", d, s, v); }
void divv(long d, long s, long v) { file().print("\tdivv %ld,%ld,%ld\n", d, s, v); }
void absv(long d, long s, long v) { file().print("\tabsv %ld,%ld,%ld\n", d, s, v); }
void chkl(long s1, long v1, long relation, long s2, long v2, long label) {
  file().print("\tchkl %ld,%ld,%ld,%ld,%ld,_J%ld\n", s1, v1, relation, s2, v2, label);
}
void jmpl(long label) { file().print("\tjmpl _J%ld\n", label); }
void label(long label) { file().print("_J%ld:\n", label); }
void out(long code, long mask) { file().print("\tout %ld,%ld\n", code, mask); }
void dir(long code, long mask) { file().print("\tdir %ld,%ld\n", code, mask); }
void pwr(long mask, long s, long v) { file().print("\tpwr %ld,%ld,%ld\n", mask, s, v); }

}  // namespace Varnet::Lasm
