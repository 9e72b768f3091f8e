/* Adds 1 to fb(x), which must be supplied at link time. */
double fb(double x);
double fa(double x) { return fb(x) + 1; }
