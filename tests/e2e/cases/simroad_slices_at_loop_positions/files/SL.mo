// Parts of arrays assigned (and read) in algorithm for loops at subscripts
// of the loop variable, and at a discrete Integer.
package SL
  model SR
    Real m[2, 3];
  algorithm
    for i in 1:2 loop
      m[i, :] := {1, 2, 3}*i*time;
    end for;
  end SR;
  model SC "a column, and a row's range"
    Real m[3, 2];
    Real w[2, 3];
  algorithm
    for i in 1:2 loop
      m[:, i] := {1, 2, 3}*i*time;
      w[i, 2:3] := {2, 3}*i*time;
      w[i, 1] := -i;
    end for;
  end SC;
  model IB "Integer rows and Boolean columns, changed at events"
    Real x(start = 0, fixed = true);
    Integer k[2, 3];
    Boolean b[2, 3];
  equation
    der(x) = 1;
  algorithm
    for i in 1:2 loop
      k[i, :] := {1, 2, 3}*i + fill(if x > 0.5 then 10 else 0, 3);
    end for;
    for j in 1:3 loop
      b[:, j] := {x > 0.2*j, x > 0.1*j};
    end for;
  end IB;
  model NR "a parameter range, a range of the loop variable, a row read"
    parameter Integer n = 2;
    Real v[2*n];
    Real m[n, 3];
    Real s[n];
  equation
    m = {{1, 2, 3}, {4, 5, 6}}*time;
  algorithm
    for i in 1:n loop
      v[2*i - 1:2*i] := {i, -i}*time;
      s[i] := sum(m[i, :]);
    end for;
  end NR;
  model KD "a row at a discrete Integer, outside a loop"
    Real m[2, 3];
    Integer k(start = 1, fixed = true);
  equation
    when sample(0.5, 1) then
      k = 2;
    end when;
  algorithm
    m := zeros(2, 3);
    m[k, :] := {1, 2, 3}*time;
  end KD;
  model SH "the loop variable hides a variable of its name"
    Real m[2, 3];
    Real i = 5*time;
  algorithm
    for i in 1:2 loop
      m[i, :] := {1, 2, 3}*i*time;
    end for;
  end SH;
  model S
    String m[2, 2];
  algorithm
    for i in 1:2 loop
      m[i, :] := {"a", "b"};
    end for;
  end S;
  model SK
    String m[2, 2];
    Integer k(start = 1, fixed = true);
  equation
    when sample(0.5, 1) then
      k = 2;
    end when;
  algorithm
    m[k, :] := {"a", "b"};
  end SK;
end SL;
