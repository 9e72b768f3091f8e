package P
  package A
    extends B;
    constant Real c = 1;
  end A;
  package B
    extends A;
    constant Real d = 2;
  end B;
end P;
model M
  Real x = P.A.c;
end M;
