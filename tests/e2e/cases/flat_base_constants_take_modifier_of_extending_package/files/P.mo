package P
  package Base
    constant Real k = 0;
    constant Real k2 = 2*k;
    model State
      Real v = k2;
    end State;
  end Base;
  package X
    extends Base(k = my);
    constant Real my = 2;
  end X;
  model M
    package Medium = X;
    Medium.State s;
  end M;
end P;
model T
  extends P.M;
end T;
