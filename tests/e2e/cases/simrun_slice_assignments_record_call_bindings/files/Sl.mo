// A slice or ":" target in a model's algorithm section assigns each
// element it names.
package Sl
  model W1 Real y[3]; algorithm y[1:3] := {time, 2, 3}; end W1;
  model W2 Real y[3]; algorithm y[2:3] := {time, 2}; y[1] := 5; end W2;
  model W3 Real y[3]; algorithm y[{3, 2, 1}] := {time, 2, 3}; end W3;
  model W4 Real y[3]; algorithm y[3:-1:1] := {time, 2, 3}; end W4;
  model W5 Real y[3]; algorithm y[:] := {time, 2, 3}; end W5;
  model Mat Real m[2, 3];
  algorithm
    m[1, :] := {time, 2, 3}; m[2, {3, 1}] := {4, 5}; m[2, 2] := 6;
  end Mat;
  model Rows Real m[3, 2];
  algorithm
    m := {{1, 2}, {3, 4}, {5, 6}}; m[{3, 1}, :] := {{time, 7}, {8, 9}};
  end Rows;
  model Kinds Integer k[3]; Boolean b[2]; Real r;
  algorithm
    k[2:3] := {7, 8}; k[1] := 1; b[:] := {time > 0.5, true};
    r := if b[1] then k[3] else k[2];
  end Kinds;
  model InWhen Real y[3];
  algorithm
    y[1] := 0;
    when time > 0.5 then y[2:3] := {time, 1}; end when;
  end InWhen;
  model Field record P Real a; Real v[2]; end P; P p;
  algorithm p.v[:] := {time, 2}; p.a := 1;
  end Field;
end Sl;
