model R
  record B
    parameter Real a = 1;
    final parameter Real c = a + 1;
  end B;
  parameter B p = B(a = 3, c = 5);
end R;
