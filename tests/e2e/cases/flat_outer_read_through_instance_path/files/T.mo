// An outer variable read through the path of the instances around it names
// its inner: that of the nearest instance on the path that declares it
// (b.T0 for b.a1.T0), else that of the model itself (T0 for c[2].a1.T0).
model T
  inner Real T0 = 3;
  model A outer Real T0; end A;
  model B inner Real T0 = 10; A a1; end B;
  model C A a1; Real q = a1.T0; end C;
  B b;
  C c[2];
  Real z = b.a1.T0 * time;
  Real w = c[2].a1.T0 * time;
end T;
