// Boolean array elements written and read at positions known only at run
// time: in algorithm for loops (over a literal range and over 1:n with a
// parameter n), and read at a discrete Integer in an equation.
package BA
  model BL
    Real x(start = 0, fixed = true);
    Boolean b[2];
  equation
    der(x) = 1;
  algorithm
    for i in 1:2 loop
      b[i] := x > 0.3*i;
    end for;
  end BL;
  model BN
    parameter Integer n = 2;
    Real x(start = 0, fixed = true);
    Boolean b[n];
  equation
    der(x) = 1;
  algorithm
    for i in 1:n loop
      b[i] := x > 0.3*i;
    end for;
  end BN;
  model RW "each element read back in the loop that writes them"
    Real x(start = 0, fixed = true);
    Boolean b[3];
    Real r[3];
  equation
    der(x) = 1;
  algorithm
    b[1] := x > 0.3;
    for i in 2:3 loop
      b[i] := b[i - 1] and x > 0.3*i;
    end for;
    for i in 1:3 loop
      r[i] := if b[i] then i else -i;
    end for;
  end RW;
  model RK "read at a discrete Integer"
    Real x(start = 0, fixed = true);
    Boolean b[2];
    Integer k(start = 1, fixed = true);
    Real y;
  equation
    der(x) = 1;
    b[1] = x > 0.3;
    b[2] = x > 0.6;
    when sample(0.5, 1) then
      k = 2;
    end when;
    y = if b[k] then 1 else 0;
  end RK;
end BA;
