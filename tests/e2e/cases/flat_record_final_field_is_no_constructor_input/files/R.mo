model R
  record B
    parameter Real a = 1;
    // Bound in the record and final: the constructor computes it.
    final parameter Real c = a + 1;
    parameter Real d = 4;
  end B;
  parameter B m = B();
  parameter B n = B(d = 7);
  parameter B p = B(2, 8);
  constant B k = B(d = 5);
  constant Real z = k.c + k.d;
end R;
