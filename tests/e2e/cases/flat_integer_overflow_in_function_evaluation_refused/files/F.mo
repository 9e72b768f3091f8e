model F
  function fact
    input Integer n;
    output Integer f;
  algorithm
    f := if n <= 1 then 1 else n * fact(n - 1);
  end fact;
  constant Integer f20 = fact(20);
  constant Integer f21 = fact(21);
end F;
