model S
  model B
    parameter Integer m = 100;
    parameter Integer k = 1;
    parameter Integer j = k + 1;
    Real x[j];
  end B;
  model E
    extends B(k = m);
  end E;
  model C
    parameter Integer m = 2;
    B b(k = m);
    B b2(final k = 2 * m);
  end C;
  parameter Integer m = 3;
  C c;
  B b(k = m);
  E e(m = 5);
end S;
