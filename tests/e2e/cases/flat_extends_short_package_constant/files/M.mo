package PB
  constant Real k = 1;
  model N
    Real z = k;
  end N;
end PB;
package PS = PB(k = 2);
model M
  extends PS;
  Real y = k;
  PS.N n;
end M;
