model F3
  function total "sum of the first n elements"
    input Real u[3];
    input Integer n;
    output Real s;
  algorithm
    s := 0;
    for i in 1:n loop
      s := s + u[i];
    end for;
  end total;
  function note
    input Real u;
  algorithm
    assert(u < 10, "too large");
  end note;
  Real v[3] = {1, 2, 3};
  Real t;
equation
  t = total(v, 3);
algorithm
  note(t);
end F3;
