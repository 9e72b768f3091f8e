// Components that are not replaceable, redeclared with their own type (new
// sizes, a new binding, new prefixes) by a component's modifier, by an
// extends modifier and by an element of the extending class.
package AD
  model A
    Real x[:, :] = ones(size(x, 1), size(x, 2));
  end A;
  model M1
    A a(redeclare Real x[2, 3]);
  end M1;
  model M2
    extends A(redeclare Real x[2, 3]);
  end M2;
  model M3
    extends A;
    redeclare Real x[2, 3];
  end M3;
  model P
    parameter Real k[:] = {1};
    Real s = sum(k)*time;
  end P;
  model M4
    P p(redeclare parameter Real k[3] = {1, 2, 3});
  end M4;
  model M5
    extends P(redeclare parameter Real k[2] = {2, 5});
  end M5;
  model M6
    extends P;
    redeclare final constant Real k[2] = {3, 5};
  end M6;
  model G
    M1 m1;
    M2 m2;
    M3 m3;
    M4 m4;
    M5 m5;
    M6 m6;
  end G;
end AD;
