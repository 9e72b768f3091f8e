/* Doubles then adds one (3 gives 7); static keeps each includer's copy private. */
static double twice_plus(double x) { return 2*x + 1; }
