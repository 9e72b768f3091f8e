// Variables of components that only a when-clause defines: their initial
// equations (in the block or in an enclosing model, at any depth, on
// subscripted variables) give their values until the clause first acts.
model X1
  block P
    Integer k;
    discrete Real y;
  initial equation
    k = 3;
    y = 0.2;
  equation
    when time > 0.5 then
      k = pre(k) + 1;
      y = time;
    end when;
  end P;
  P b;
end X1;
model X1o
  block P
    Integer k;
    discrete Real y;
    Boolean on;
  equation
    when time > 0.5 then
      k = pre(k) + 1;
      y = time;
      on = not pre(on);
    end when;
  end P;
  block Q
    P p;
  end Q;
  P b;
  Q q;
initial equation
  b.k = 3;
  b.y = 0.2;
  b.on = true;
  q.p.k = 7;
  q.p.y = 0.4;
  q.p.on = false;
end X1o;
block Cnt
  parameter Integer k0 = 5;
  Integer k;
initial equation
  k = k0;
equation
  when sample(0.25, 0.5) then
    k = pre(k) + 1;
  end when;
end Cnt;
model UseCnt
  Cnt c;
end UseCnt;
model C14
  Integer k[2];
initial equation
  k = {10, 20};
equation
  when sample(0.05, 0.1) then
    k = pre(k) + {1, 1};
  end when;
end C14;
model C14c
  C14 a;
end C14c;
