package A
  replaceable record S
    Real p;
  end S;
end A;
package B
  extends A;
  redeclare replaceable record extends S
    Real T;
  end S;
end B;
package C
  extends B;
  redeclare record extends S
    Real d;
  end S;
end C;
model M
  C.S s;
equation
  s.p = 1;
  s.T = 2;
  s.d = 3;
end M;
