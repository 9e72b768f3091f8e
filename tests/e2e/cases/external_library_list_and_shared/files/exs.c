/* Returns 4x - 1, so an argument of 2 gives 7. */
double exs(double x) { return 4 * x - 1; }
