package Rc
  record DataRecord
    Real MM;
    Real a;
  end DataRecord;
  constant DataRecord N2(MM = 0.5, a = 3);
  function h_T
    input DataRecord data;
    input Real T;
    output Real h;
  algorithm
    h := data.a*T + data.MM;
  end h_T;
  model M
    Real y = h_T(DataRecord(MM = 0.028, a = 2), time);
    Real z = h_T(N2, time);
  end M;
  // Records returned with array fields filled in the function: as a whole
  // array, and element by element in a nested record.
  record R
    Real a[3];
  end R;
  record Q
    R r;
    Real b;
  end Q;
  function g
    input Real u;
    output R r;
  algorithm
    r.a := {u, 2*u, 3*u};
  end g;
  function gq
    input Real u;
    output Q q;
  algorithm
    for i in 1:3 loop
      q.r.a[i] := i*u;
    end for;
    q.b := 10*u;
  end gq;
  function rd
    input Real u;
    input Integer k;
    output Real y;
  protected
    R r;
    Q q;
  algorithm
    r := g(u);
    q := gq(u);
    y := if k == 1 then sum(r.a) elseif k == 2 then r.a[2] else sum(q.r.a) + q.b;
  end rd;
  model A
    Real y = rd(time, 1);
    Real z = rd(time, 2);
    Real w = rd(time, 3);
  end A;
end Rc;
