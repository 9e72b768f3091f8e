model E
  function h "an empty loop whose body takes the iterator as a position"
    input Real u;
    output Real y;
  protected
    Real w[2] = {u, u};
  algorithm
    for i in {} loop
      w[i] := 0;
    end for;
    y := w[1];
  end h;
  Real x[3];
  Real s;
  Integer k;
algorithm
  x := {1, 2, 3};
  for i in {} loop
    x[i] := 0;
    k := i;
  end for;
  for i in {}, j in 1:2 loop
    x[i] := j;
  end for;
  for j in 1:2, i in {} loop
    x[i] := x[j];
  end for;
  s := h(time);
end E;
