/* Multiplies its argument by seven, so 2 gives 14. */
double fd(double x) { return 7 * x; }
