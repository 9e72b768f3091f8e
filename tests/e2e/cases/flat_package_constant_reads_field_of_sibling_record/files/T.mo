package P
  record R
    Real a;
  end R;
  constant R r = R(a = 3);
  constant Real t = r.a;
  constant R[2] data = {R(a = 1), R(a = 2)};
  constant Real w = data[2].a;
  constant Real s = sum({data[i].a for i in 1:2});
  constant Real m = max(data[i].a * r.a for i in 1:2);
  constant Real v[2] = data[:].a;
end P;
model T
  Real t = P.t;
  Real w = P.w;
  Real s = P.s;
  Real m = P.m;
  Real v[2] = P.v;
end T;
