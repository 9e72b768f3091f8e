package I
  function pick "a scalar from an element of an input of unknown size"
    input Real v[:];
    input Integer k;
    output Real y;
  algorithm
    y := if k <= size(v, 1) then v[k] else -1.0;
  end pick;
  function choose "an array from arrays: whole inputs, a row and a column"
    input Real a[:];
    input Real b[:];
    input Real m[2, 3];
    input Integer k;
    output Real y[3];
    output Real r[3];
    output Real c[2];
  algorithm
    y := if k == 1 then a else b;
    r := if k <= 2 then m[k, :] else m[1, :];
    c := if k <= 3 then m[:, k] else m[:, 1];
  end choose;
  function nested "ifs in both branches"
    input Real v[:];
    input Integer k;
    output Real y;
  algorithm
    y := if k < 1 then -1.0 else if k <= size(v, 1) then (if v[k] > 0 then v[k] else -v[k]) else -2.0;
  end nested;
  function other "Integer, Boolean and String branches"
    input Integer iv[:];
    input Boolean bv[:];
    input String sv[:];
    input Integer k;
    output Integer i;
    output Boolean b;
    output String s;
  algorithm
    i := if k <= size(iv, 1) then iv[k] else -1;
    b := if k <= size(bv, 1) then bv[k] else false;
    s := if k <= size(sv, 1) then sv[k] else "none";
  end other;
  model M "the same expressions in a simulation"
    parameter Integer k = 2;
    Real v[3] = {1, -2, 3} * time;
    Real m[2, 3] = {{1, 2, 3}, {4, 5, 6}} * time;
    Real y = if k <= 3 then v[k] else -1.0;
    Real z[3] = if k <= 2 then m[k, :] else m[1, :];
    Real n = if k < 1 then -1.0 else if k <= 3 then (if v[k] > 0 then v[k] else -v[k]) else -2.0;
    Real p = pick(v, k);
    Real q = nested(v, k + 2);
    Integer j = if k <= 1 then 10 else 20;
    Boolean f = if k <= 1 then time > 0.5 else time < 0.5;
  end M;
end I;
