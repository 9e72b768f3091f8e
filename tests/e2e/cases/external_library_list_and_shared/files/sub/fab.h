/* Declares fa alone; its definition also needs fb when linking. */
double fa(double x);
