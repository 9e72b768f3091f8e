package P
  import Modelica.Math.*;
  type E = enumeration(a, b "second", c);
  function f
    input Real u;
    output Real y;
  external "C" y = f_impl(u);
  end f;
  model N
    extends Base(k = 1);
    Real v[3];
  equation
    for i in 1:3 loop
      v[i] = f(i);
    end for;
  end N;
end P;
