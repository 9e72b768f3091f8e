/* Returns ten times its argument; fa adds 1 to this result. */
double fb(double x) { return 10 * x; }
