#include "runtime/Union.hpp"

// Out of line so that every failing case shares one throw site.
void fail() { throw Failure{}; }
