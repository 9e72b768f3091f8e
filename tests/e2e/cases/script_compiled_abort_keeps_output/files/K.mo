package K
  // Compiled code that ends the process with a fatal signal.
  function boom
    input Integer x;
    output Integer y;
  external "C" y = boom_now(x) annotation(Include = "#include <stdlib.h>
static int boom_now(int x) { if (x > 0) abort(); return x; }");
  end boom;
end K;
