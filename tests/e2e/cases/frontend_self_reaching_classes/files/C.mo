// Classes that reach themselves while they are built: a local short package
// redeclaring a local model, extended in the model that declares both (Rb,
// and R2 with the local model replaceable); a class inherited through a
// local package that extends another (M2); sizes given by a redeclaration
// that the binding reads (M3), and sizes that only the binding could give,
// which it reads itself (M4).
model Rb
  package P
    replaceable model A Integer x = 2; end A;
  end P;
  model B Integer x = 3; end B;
  package P2 = P(redeclare model A = B);
  extends P2.A;
end Rb;
model R2
  package P
    replaceable model A Integer x = 2; end A;
  end P;
  replaceable model B Integer x = 3; end B;
  package P2 = P(redeclare model A = B);
  extends P2.A;
end R2;
model M2
  package Pk
    constant Integer n = 2;
    model L Real x[n] = ones(n); end L;
  end Pk;
  package Pk2 extends Pk(n = 3); end Pk2;
  model S extends Pk2.L; end S;
  extends S;
end M2;
model M3
  model A Real x[:, :] = ones(size(x, 1), size(x, 2)); end A;
  A a(redeclare Real x[2, 3]);
end M3;
model M4
  Real x[:] = ones(size(x, 1));
end M4;
