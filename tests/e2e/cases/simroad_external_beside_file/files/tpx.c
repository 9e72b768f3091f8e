/* Triples its argument, then subtracts one: 2 gives 5, 0 gives -1. */
double tpx(double x) { return 3*x - 1; }
