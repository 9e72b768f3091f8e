package P
  record R
    Real a;
  end R;
  package Data
    constant R N2(a = 10);
    constant R O2(a = 100);
  end Data;
  package Mix
    constant R[2] data = {Data.N2, Data.O2};
    function total
      input Real T;
      output Real h;
    algorithm
      h := sum({data[i].a * T for i in 1:2});
    end total;
    function looped
      input Real T;
      output Real h;
    algorithm
      h := 0;
      for i in 1:2 loop
        h := h + data[i].a * T;
      end for;
    end looped;
  end Mix;
end P;
model T
  Real h = P.Mix.total(time);
  Real g = P.Mix.looped(time);
  Real x[2];
  Real y;
equation
  for i in 1:2 loop
    x[i] = P.Mix.data[i].a * time;
  end for;
algorithm
  y := 0;
  for i in 1:2 loop
    y := y + P.Mix.data[i].a;
  end for;
end T;
