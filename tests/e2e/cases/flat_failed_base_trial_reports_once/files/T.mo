// The base is tried first as a new name for a basic type, in its own scope;
// what that trial finds wrong is reported once, by the class's own road.
package P
  model A
    Real y;
  end A;
  model X
    A a;
    Real x;
  equation
    x = a.p;
  end X;
end P;
model T
  model TX
    extends P.X;
  end TX;
  TX tx;
end T;
